// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The programs' log lines. A line's level picks its stream (information to standard
// output, warnings and errors to standard error); its tag names the part of the program
// that wrote it, for a sink that sorts lines. The text is written exactly as formatted,
// with no prefix: the texts are the ones players and tests read. A format is always a
// literal; names and received text go in as "%s" arguments.
//
//     logging::Write(ELogLevel::Error, "settings", "Einstellungen %s zu gross\n", path.c_str());
//
// Threading: any thread; each line is one stdio call, so lines stay whole. A sink is
// set by a test before the threads that log start, and taken back after they end.
#pragma once

#include <string>

enum class ELogLevel { Info, Warning, Error };

namespace logging {

// Receives every line instead of the streams while it is set.
using Sink = void (*)(ELogLevel level, const char* tag, const std::string& text);

void Write(ELogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Null gives the lines back to the streams.
void SetSink(Sink sink);

} // namespace logging
