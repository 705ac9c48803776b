// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace logging {
namespace {

// Each Write loads this once and SetSink replaces it; being atomic, a load sees either the old
// pointer or the new one, never a torn value.
std::atomic<Sink> currentSink{nullptr};

std::string Formatted(const char* format, va_list arguments)
{
    va_list counting;
    va_copy(counting, arguments);
    // The length is measured on a copy because vsnprintf uses up the va_list it reads, and the
    // original is still needed for the real formatting below; a length of 0 or a format error
    // (negative) gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    // size() + 1 leaves room for the terminator vsnprintf always writes, which lands in the slot
    // std::string keeps past its last character.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

} // namespace

void Write(ELogLevel level, const char* tag, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Sink sink = currentSink.load();
    if (sink != nullptr) {
        sink(level, tag, Formatted(format, arguments));
    } else {
        std::vfprintf(level == ELogLevel::Info ? stdout : stderr, format, arguments);
    }
    va_end(arguments);
}

void SetSink(Sink sink)
{
    currentSink.store(sink);
}

} // namespace logging
