// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Field descriptors: every wire record and message payload declares its fields once, in
// wire order, in a static Fields() returning a tuple of them. Offsets, sizes, encoders,
// decoders and length checks are walks over that tuple; nothing else writes an offset.
//
//   struct JoinGameRequest {
//       uint16_t id = 0;
//       Password password;
//       static constexpr auto Fields()
//       {
//           using namespace wire;
//           return std::tuple{U16BE("id", &JoinGameRequest::id), Text("password", &JoinGameRequest::password)};
//       }
//   };
//
// The width comes from the coding (U8, U16BE, U32BE, F32LE) or from the member's type
// (FixedText<N>, a float array, a nested record); Reserved(n) is zero on the wire and
// skipped when read. A payload may end in lists: a Count8 or Count16 field in the fixed
// part says how many elements follow, and every List holds that many, one list after
// the other behind the fixed part.
//
// A range is what the protocol allows; readers keep a value outside it as it came (the
// side that acts on it decides) and OutOfRangeField names it.
//
// Threading: constants and functions on the caller's objects only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/WireIO.h"

// The byte order of the game id inside GameInfo: little-endian in RoundStart only.
enum class IdOrder { BigEndian, LittleEndian };

namespace wire {

// The payload of a message that carries only its header.
struct NoPayload {
    static constexpr auto Fields() { return std::tuple<>{}; }
};

// Inclusive bounds; the default allows every value.
struct Range {
    uint32_t min = 0;
    uint32_t max = std::numeric_limits<uint32_t>::max();

    constexpr bool Holds(uint32_t value) const { return value >= min && value <= max; }
};

// What a walk over the fields carries along.
struct Walk {
    IdOrder ids = IdOrder::BigEndian;
    // The value of the count field, and how many elements every list carries. Equal
    // except for ConfigureLevels, whose remove mode carries one byte behind a count of 0.
    size_t announced = 0;
    size_t carried = 0;
    // Answers refuse a list that did not arrive whole; requests read it as zeros.
    bool zeroShortLists = false;
};

enum class EIntCoding : uint8_t { CODING_U8, CODING_U16BE, CODING_U32BE, CODING_GAME_ID };

constexpr size_t WidthOf(EIntCoding coding)
{
    switch (coding) {
    case EIntCoding::CODING_U8: return 1;
    case EIntCoding::CODING_U16BE:
    case EIntCoding::CODING_GAME_ID: return 2;
    case EIntCoding::CODING_U32BE: return 4;
    }
    return 0;
}

inline uint32_t ReadInt(CWireReader& in, size_t offset, EIntCoding coding, IdOrder ids)
{
    switch (coding) {
    case EIntCoding::CODING_U8: return in.U8(offset);
    case EIntCoding::CODING_U16BE: return in.U16BE(offset);
    case EIntCoding::CODING_GAME_ID: return ids == IdOrder::BigEndian ? in.U16BE(offset) : in.U16LE(offset);
    case EIntCoding::CODING_U32BE: return in.U32BE(offset);
    }
    return 0;
}

inline void WriteInt(CWireWriter& out, size_t offset, EIntCoding coding, IdOrder ids, uint32_t value)
{
    switch (coding) {
    case EIntCoding::CODING_U8: out.U8(offset, static_cast<uint8_t>(value)); break;
    case EIntCoding::CODING_U16BE: out.U16BE(offset, static_cast<uint16_t>(value)); break;
    case EIntCoding::CODING_GAME_ID:
        if (ids == IdOrder::BigEndian) {
            out.U16BE(offset, static_cast<uint16_t>(value));
        } else {
            out.U16LE(offset, static_cast<uint16_t>(value));
        }
        break;
    case EIntCoding::CODING_U32BE: out.U32BE(offset, value); break;
    }
}

// Every field kind has Width() (its bytes in the fixed part) and Stride() (its bytes
// per list element; 0 unless it is a list), Read, Write and OutOfRange.

template <class Owner, class T>
struct IntField {
    const char* name;
    T Owner::*member;
    EIntCoding coding;
    Range range;

    constexpr size_t Width() const { return WidthOf(coding); }
    constexpr size_t Stride() const { return 0; }
    void Read(Owner& owner, CWireReader& in, size_t offset, Walk& walk) const
    {
        owner.*member = static_cast<T>(ReadInt(in, offset, coding, walk.ids));
    }
    void Write(const Owner& owner, CWireWriter& out, size_t offset, const Walk& walk) const
    {
        WriteInt(out, offset, coding, walk.ids, static_cast<uint32_t>(owner.*member));
    }
    const char* OutOfRange(const Owner& owner) const
    {
        return range.Holds(static_cast<uint32_t>(owner.*member)) ? nullptr : name;
    }
};

template <class Owner, class T>
constexpr IntField<Owner, T> MakeInt(const char* name, T Owner::*member, EIntCoding coding, Range range)
{
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "an integer field needs an integer or enum member");
    return {name, member, coding, range};
}

template <class Owner, class T>
constexpr auto U8(const char* name, T Owner::*member, Range range = {})
{
    static_assert(sizeof(T) == 1, "U8 needs an 8-bit member");
    return MakeInt(name, member, EIntCoding::CODING_U8, range);
}

template <class Owner, class T>
constexpr auto U16BE(const char* name, T Owner::*member, Range range = {})
{
    static_assert(sizeof(T) == 2, "U16BE needs a 16-bit member");
    return MakeInt(name, member, EIntCoding::CODING_U16BE, range);
}

template <class Owner, class T>
constexpr auto U32BE(const char* name, T Owner::*member, Range range = {})
{
    static_assert(sizeof(T) == 4, "U32BE needs a 32-bit member");
    return MakeInt(name, member, EIntCoding::CODING_U32BE, range);
}

// A 16-bit game id in the walk's id order.
template <class Owner, class T>
constexpr auto GameId(const char* name, T Owner::*member)
{
    static_assert(sizeof(T) == 2, "GameId needs a 16-bit member");
    return MakeInt(name, member, EIntCoding::CODING_GAME_ID, Range{});
}

// How many floats a member holds; 0 for a member that is neither a float nor an array of them.
template <class T>
inline constexpr size_t kFloatCount = std::is_same_v<T, float> ? 1 : 0;
template <size_t N>
inline constexpr size_t kFloatCount<std::array<float, N>> = N;

// Little-endian IEEE-754 singles: one float or an array of them.
template <class Owner, class T>
struct FloatField {
    const char* name;
    T Owner::*member;

    static constexpr size_t kCount = kFloatCount<T>;

    constexpr size_t Width() const { return 4 * kCount; }
    constexpr size_t Stride() const { return 0; }
    void Read(Owner& owner, CWireReader& in, size_t offset, Walk&) const
    {
        float* values = Values(owner.*member);
        for (size_t i = 0; i < kCount; ++i) {
            values[i] = in.F32LE(offset + 4 * i);
        }
    }
    void Write(const Owner& owner, CWireWriter& out, size_t offset, const Walk&) const
    {
        const float* values = Values(owner.*member);
        for (size_t i = 0; i < kCount; ++i) {
            out.F32LE(offset + 4 * i, values[i]);
        }
    }
    const char* OutOfRange(const Owner&) const { return nullptr; }

private:
    static float* Values(float& value) { return &value; }
    static const float* Values(const float& value) { return &value; }
    template <size_t N>
    static float* Values(std::array<float, N>& values)
    {
        return values.data();
    }
    template <size_t N>
    static const float* Values(const std::array<float, N>& values)
    {
        return values.data();
    }
};

template <class Owner, class T>
constexpr FloatField<Owner, T> F32LE(const char* name, T Owner::*member)
{
    static_assert(kFloatCount<T> > 0, "F32LE needs a float or an array of floats");
    return {name, member};
}

// A fixed-width text (FixedText<N>, from WireRecords.h): N bytes as they are.
template <class Owner, class T>
struct TextField {
    const char* name;
    T Owner::*member;

    constexpr size_t Width() const { return T::kWidth; }
    constexpr size_t Stride() const { return 0; }
    void Read(Owner& owner, CWireReader& in, size_t offset, Walk&) const { (owner.*member).Read(in, offset); }
    void Write(const Owner& owner, CWireWriter& out, size_t offset, const Walk&) const
    {
        (owner.*member).Write(out, offset);
    }
    const char* OutOfRange(const Owner&) const { return nullptr; }
};

template <class Owner, class T>
constexpr TextField<Owner, T> Text(const char* name, T Owner::*member)
{
    static_assert(
        requires { T::kWidth; }, "Text needs a FixedText member");
    return {name, member};
}

struct ReservedField {
    size_t width;

    constexpr size_t Width() const { return width; }
    constexpr size_t Stride() const { return 0; }
    template <class Owner>
    void Read(Owner&, CWireReader& in, size_t offset, Walk&) const
    {
        in.Expect(offset, width); // not read, but part of the length
    }
    template <class Owner>
    void Write(const Owner&, CWireWriter& out, size_t offset, const Walk&) const
    {
        out.Zeros(offset, width);
    }
    template <class Owner>
    const char* OutOfRange(const Owner&) const
    {
        return nullptr;
    }
};

constexpr ReservedField Reserved(size_t width)
{
    return {width};
}

// The number of elements of the lists behind the fixed part.
struct CountField {
    const char* name;
    EIntCoding coding;

    constexpr size_t Width() const { return WidthOf(coding); }
    constexpr size_t Stride() const { return 0; }
    constexpr size_t Largest() const { return coding == EIntCoding::CODING_U8 ? 0xFF : 0xFFFF; }
    template <class Owner>
    void Read(Owner&, CWireReader& in, size_t offset, Walk& walk) const
    {
        walk.announced = ReadInt(in, offset, coding, walk.ids);
        walk.carried = walk.announced;
    }
    template <class Owner>
    void Write(const Owner&, CWireWriter& out, size_t offset, const Walk& walk) const
    {
        WriteInt(out, offset, coding, walk.ids, static_cast<uint32_t>(walk.announced));
    }
    template <class Owner>
    const char* OutOfRange(const Owner&) const
    {
        return nullptr;
    }
};

constexpr CountField Count8(const char* name)
{
    return {name, EIntCoding::CODING_U8};
}

constexpr CountField Count16(const char* name)
{
    return {name, EIntCoding::CODING_U16BE};
}

template <class T>
constexpr size_t FixedSize();
template <class T>
void ReadFields(T& value, CWireReader& in, size_t offset, Walk& walk);
template <class T>
void WriteFields(const T& value, CWireWriter& out, size_t offset, const Walk& walk);
template <class T>
const char* OutOfRangeField(const T& value);
template <class T>
constexpr size_t ListStride();

// A record with its own Fields(), inside a record or payload.
template <class Owner, class R>
struct RecordField {
    const char* name;
    R Owner::*member;
    // Set: the record's game ids travel in this order whatever the walk's order is.
    bool forceIds;
    IdOrder ids;

    constexpr size_t Width() const { return FixedSize<R>(); }
    constexpr size_t Stride() const { return 0; }
    void Read(Owner& owner, CWireReader& in, size_t offset, Walk& walk) const
    {
        Walk inner = walk;
        inner.ids = forceIds ? ids : walk.ids;
        ReadFields(owner.*member, in, offset, inner);
    }
    void Write(const Owner& owner, CWireWriter& out, size_t offset, const Walk& walk) const
    {
        Walk inner = walk;
        inner.ids = forceIds ? ids : walk.ids;
        WriteFields(owner.*member, out, offset, inner);
    }
    const char* OutOfRange(const Owner& owner) const { return OutOfRangeField(owner.*member); }
};

template <class Owner, class R>
constexpr RecordField<Owner, R> Record(const char* name, R Owner::*member, IdOrder ids)
{
    static_assert(ListStride<R>() == 0, "a record inside a record or payload has no lists");
    return {name, member, true, ids};
}

template <class Owner, class R>
constexpr RecordField<Owner, R> Record(const char* name, R Owner::*member)
{
    RecordField<Owner, R> field = Record(name, member, IdOrder::BigEndian);
    field.forceIds = false;
    return field;
}

// One list element: a byte, a big-endian 16-bit id, or a record.
template <class E>
constexpr size_t ElementWidth()
{
    if constexpr (std::is_same_v<E, uint8_t>) {
        return 1;
    } else if constexpr (std::is_same_v<E, uint16_t>) {
        return 2;
    } else {
        return FixedSize<E>();
    }
}

template <class Owner, class E>
struct ListField {
    const char* name;
    std::vector<E> Owner::*member;

    constexpr size_t Width() const { return 0; }
    constexpr size_t Stride() const { return ElementWidth<E>(); }
    void Read(Owner& owner, CWireReader& in, size_t offset, Walk& walk) const
    {
        // Checked before anything is made: a count from outside is only believed as far
        // as the bytes that came with it.
        if (!in.Expect(offset, walk.carried * Stride()) && !walk.zeroShortLists) {
            return;
        }
        std::vector<E>& list = owner.*member;
        list.assign(walk.carried, E{});
        if constexpr (std::is_same_v<E, uint8_t>) {
            in.Bytes(offset, list.data(), list.size());
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                if constexpr (std::is_same_v<E, uint16_t>) {
                    list[i] = in.U16BE(offset + i * Stride());
                } else {
                    ReadFields(list[i], in, offset + i * Stride(), walk);
                }
            }
        }
    }
    // Elements the walk carries beyond the list's own stay zero.
    void Write(const Owner& owner, CWireWriter& out, size_t offset, const Walk& walk) const
    {
        const std::vector<E>& list = owner.*member;
        const size_t count = std::min(walk.carried, list.size());
        if constexpr (std::is_same_v<E, uint8_t>) {
            out.Bytes(offset, list.data(), count);
        } else {
            for (size_t i = 0; i < count; ++i) {
                if constexpr (std::is_same_v<E, uint16_t>) {
                    out.U16BE(offset + i * Stride(), list[i]);
                } else {
                    WriteFields(list[i], out, offset + i * Stride(), walk);
                }
            }
        }
    }
    const char* OutOfRange(const Owner& owner) const
    {
        if constexpr (std::is_class_v<E>) {
            for (const E& element : owner.*member) {
                if (const char* field = OutOfRangeField(element)) {
                    return field;
                }
            }
        }
        return nullptr;
    }
    size_t Length(const Owner& owner) const { return (owner.*member).size(); }
};

template <class Owner, class E>
constexpr ListField<Owner, E> List(const char* name, std::vector<E> Owner::*member)
{
    static_assert(std::is_same_v<E, uint8_t> || std::is_same_v<E, uint16_t> || std::is_class_v<E>,
                  "a list holds bytes, 16-bit ids or records");
    if constexpr (std::is_class_v<E>) {
        static_assert(ListStride<E>() == 0, "a record inside a list has no lists");
    }
    return {name, member};
}

template <class F>
inline constexpr bool kIsCount = std::is_same_v<F, CountField>;

template <class F>
inline constexpr bool kIsList = false;
template <class Owner, class E>
inline constexpr bool kIsList<ListField<Owner, E>> = true;

// Lists come last, behind exactly one count; a payload without lists has no count.
template <class... F>
constexpr bool IsWellFormed(const std::tuple<F...>&)
{
    constexpr bool kinds[] = {false, kIsList<F>...};
    bool listSeen = false;
    for (size_t i = 1; i < std::size(kinds); ++i) {
        if (listSeen && !kinds[i]) {
            return false;
        }
        listSeen = listSeen || kinds[i];
    }
    constexpr size_t counts = (size_t{0} + ... + size_t{kIsCount<F>});
    return counts == (listSeen ? 1 : 0);
}

template <class T>
constexpr size_t FixedSize()
{
    static_assert(IsWellFormed(T::Fields()), "lists come last, behind one Count8 or Count16 field");
    return std::apply([](const auto&... field) { return (size_t{0} + ... + field.Width()); }, T::Fields());
}

// The bytes every list element adds, all lists together.
template <class T>
constexpr size_t ListStride()
{
    return std::apply([](const auto&... field) { return (size_t{0} + ... + field.Stride()); }, T::Fields());
}

template <class F>
constexpr size_t LargestCount(const F& field)
{
    if constexpr (kIsCount<F>) {
        return field.Largest();
    } else {
        return 0;
    }
}

template <class Owner, class F>
size_t LengthOfList(const F& field, const Owner& value)
{
    if constexpr (kIsList<F>) {
        return field.Length(value);
    } else {
        return std::numeric_limits<size_t>::max();
    }
}

// The largest value the count field can hold; 0 without lists.
template <class T>
constexpr size_t CountLimit()
{
    return std::apply([](const auto&... field) { return std::max({size_t{0}, LargestCount(field)...}); }, T::Fields());
}

// The elements a value's lists can carry: the shortest list, cut to what the count can
// hold and to what fits in a message whose header and fixed part take fixedBytes.
template <class T>
size_t ListsThatFit(const T& value, size_t fixedBytes, size_t messageLimit)
{
    size_t count = std::apply(
        [&value](const auto&... field) {
            return std::min({CountLimit<T>(), LengthOfList(field, value)...});
        },
        T::Fields());
    if constexpr (ListStride<T>() > 0) {
        count = std::min(count, (messageLimit - fixedBytes) / ListStride<T>());
    }
    return count;
}

template <class T>
void ReadFields(T& value, CWireReader& in, size_t offset, Walk& walk)
{
    std::apply(
        [&](const auto&... field) {
            ((field.Read(value, in, offset, walk), offset += field.Width() + walk.carried * field.Stride()), ...);
        },
        T::Fields());
}

template <class T>
void WriteFields(const T& value, CWireWriter& out, size_t offset, const Walk& walk)
{
    std::apply(
        [&](const auto&... field) {
            ((field.Write(value, out, offset, walk), offset += field.Width() + walk.carried * field.Stride()), ...);
        },
        T::Fields());
}

// The name of the first field, depth first, whose value lies outside its range; null
// when every value is allowed.
template <class T>
const char* OutOfRangeField(const T& value)
{
    const char* found = nullptr;
    std::apply([&](const auto&... field) { ((found = found != nullptr ? found : field.OutOfRange(value)), ...); },
               T::Fields());
    return found;
}

} // namespace wire
