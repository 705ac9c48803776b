// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a small RGBA PNG without any image library (stored deflate blocks), so tests can
// make images with an alpha channel exactly as the game's data files have them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace png_detail {

// Bitwise CRC over bytes[from..end), with no table: eight shift-and-xor rounds per byte, starting
// from all ones and inverted at the end, as PNG chunk checksums require.
inline uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is xored in only on a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores every multi-byte number big-endian, most significant byte first.
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length just written, so it starts here.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::vector<uint8_t> covered(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    PutU32(out, Crc(covered, 0));
}

} // namespace png_detail

// rgba holds width*height*4 bytes, rows from the top.
inline void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    using namespace png_detail;
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    // The raw rows are wrapped as zlib: a two-byte header, stored (uncompressed) deflate blocks,
    // then an Adler-32 sum of the raw bytes.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // A do-while, so even empty data gets its one final block. For example, a 300 x 300 image
    // gives 300 * 1201 = 360300 raw bytes, cut into five blocks of 65535 and a last block of
    // 32625.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        // Each stored block starts with one byte holding only the final-block bit, then the length
        // little-endian, then its ones' complement.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);

    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}
