// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/ServerOptions.h"

#include <arpa/inet.h>
#include <getopt.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "net/server/ServerContext.h"

namespace {

// A file bigger than this is no configuration file of ours.
constexpr std::uintmax_t kMaxConfigBytes = 64 * 1024;

// A whole number from `low` to `high`.
bool ParseCount(const std::string& text, long low, long high, long& value)
{
    // An empty text must fail here: strtol on "" returns 0 with end at the first character, so
    // *end == '\0' would pass and "" would read as 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // errno is cleared so that only this call's ERANGE counts. A too-long "99999999999999999999"
    // yields LONG_MAX with ERANGE and fails. "80x" fails because end stops on 'x', and "-1" for a
    // port fails the low bound.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// The format takes two %s: the option name as written, then the value made printable. Anything
// past 511 characters is cut off by snprintf.
std::string Format(const char* format, const std::string& shown, const std::string& value)
{
    char line[512];
    std::snprintf(line, sizeof line, format, shown.c_str(), PrintableText(value).c_str());
    return line;
}

// Each setter takes the option's name as the user wrote it ("--bots" or "bots") for its message.
using Setter = bool (*)(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error);

// Accepts 0 to 65535; the cast cannot wrap because the range is checked first.
bool SetPort(const std::string&, const std::string& value, ServerOptions& options, std::string& error)
{
    long port = 0;
    if (!ParseCount(value, 0, 65535, port)) {
        error = "Ungueltiger Port: " + PrintableText(value);
        return false;
    }
    options.port = static_cast<uint16_t>(port);
    return true;
}

// Takes any text without checking that the folder exists; a relative value from a file is rebased
// afterwards in ApplyServerConfigText.
bool SetLevels(const std::string&, const std::string& value, ServerOptions& options, std::string&)
{
    options.levelDir = value;
    return true;
}

bool SetMultiGame(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error)
{
    // Matching is exact and case-sensitive, so "Yes" fails. The "" entry turns the option on for a
    // bare --multi-game, whose missing optarg is stored as "". A file never gets here with ""
    // because empty values are rejected before.
    static const std::pair<const char*, bool> words[] = {
        {"", true},    {"yes", true},    {"true", true}, {"on", true}, {"1", true},
        {"no", false}, {"false", false}, {"off", false}, {"0", false},
    };
    for (const auto& [word, on] : words) {
        if (value == word) {
            options.multiGame = on;
            return true;
        }
    }
    error = Format("Ungueltiger Wert fuer %s (yes oder no): %s", shown, value);
    return false;
}

bool SetBots(const std::string&, const std::string& value, ServerOptions& options, std::string& error)
{
    long bots = 0;
    // The upper bound is ServerEnvironment::kMaxBots; the value is stored as a count of bots for
    // each new game.
    if (!ParseCount(value, 0, static_cast<long>(ServerEnvironment::kMaxBots), bots)) {
        error = "Ungueltige Zahl von Bots (0 bis " + std::to_string(ServerEnvironment::kMaxBots) +
                "): " + PrintableText(value);
        return false;
    }
    options.bots = static_cast<size_t>(bots);
    return true;
}

bool SetBotSkill(const std::string&, const std::string& value, ServerOptions& options, std::string& error)
{
    long skill = 0;
    if (!ParseCount(value, 0, 3, skill)) {
        error = "Ungueltiges Koennen der Bots (0 bis 3): " + PrintableText(value);
        return false;
    }
    options.botSkill = static_cast<int>(skill);
    return true;
}

// Shared by max-connections and max-per-address, both 1 to kMaxConnections. Nothing here relates
// the two limits to each other.
bool SetConnectionLimit(const std::string& shown, const std::string& value, size_t& limit, std::string& error)
{
    long count = 0;
    if (!ParseCount(value, 1, static_cast<long>(ServerOptions::kMaxConnections), count)) {
        error = Format("Ungueltige Anzahl fuer %s: %s", shown, value);
        return false;
    }
    limit = static_cast<size_t>(count);
    return true;
}

bool SetMaxConnections(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error)
{
    return SetConnectionLimit(shown, value, options.maxConnections, error);
}

bool SetMaxPerAddress(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error)
{
    return SetConnectionLimit(shown, value, options.maxPerAddress, error);
}

bool SetIdleTimeout(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error)
{
    long seconds = 0;
    // 0 is accepted and means never; the message's 86400 is written out and matches
    // kMaxIdleTimeout.
    if (!ParseCount(value, 0, ServerOptions::kMaxIdleTimeout, seconds)) {
        error = Format("Ungueltige Sekundenzahl fuer %s (0 bis 86400): %s", shown, value);
        return false;
    }
    options.idleTimeout = static_cast<uint32_t>(seconds);
    return true;
}

// Only an IPv4 literal: a host name would need a resolver the sandboxed service may lack,
// and would leave unclear which of its addresses is meant.
bool SetBind(const std::string& shown, const std::string& value, ServerOptions& options, std::string& error)
{
    in_addr address = {};
    // inet_pton with AF_INET returns 1 only for a dotted IPv4 literal and leaves the address in
    // network byte order.
    if (inet_pton(AF_INET, value.c_str(), &address) != 1) {
        error = Format("Ungueltige Adresse fuer %s (eine IPv4-Adresse wie 127.0.0.1): %s", shown, value);
        return false;
    }
    options.bindHost = address.s_addr;
    options.bindText = address.s_addr != INADDR_ANY ? value : "";
    return true;
}

// Mapped onto getopt's no_argument, required_argument and optional_argument in
// ParseServerCommandLine.
enum EArgument { ARGUMENT_NONE, ARGUMENT_REQUIRED, ARGUMENT_OPTIONAL };

struct Setting {
    const char* name;
    EArgument argument;
    Setter set; // null: only on the command line (help, version, config)
};

// These names must match the order of the first three kSettings entries, because getopt_long
// returns each entry's index as its value. The indexes must also stay below ':' (58), '?' (63) and
// 'h' (104), which getopt_long returns as well.
enum ESettingIndex { SETTING_HELP, SETTING_VERSION, SETTING_CONFIG, SETTING_FIRST_KEY };

const Setting kSettings[] = {
    {"help", ARGUMENT_NONE, nullptr},
    {"version", ARGUMENT_NONE, nullptr},
    {"config", ARGUMENT_REQUIRED, nullptr},
    {"port", ARGUMENT_REQUIRED, &SetPort},
    {"bind", ARGUMENT_REQUIRED, &SetBind},
    {"levels", ARGUMENT_REQUIRED, &SetLevels},
    {"multi-game", ARGUMENT_OPTIONAL, &SetMultiGame},
    {"bots", ARGUMENT_REQUIRED, &SetBots},
    {"bot-skill", ARGUMENT_REQUIRED, &SetBotSkill},
    {"max-connections", ARGUMENT_REQUIRED, &SetMaxConnections},
    {"max-per-address", ARGUMENT_REQUIRED, &SetMaxPerAddress},
    {"idle-timeout", ARGUMENT_REQUIRED, &SetIdleTimeout},
};
constexpr size_t kSettingCount = sizeof kSettings / sizeof kSettings[0];

// A linear, exact, case-sensitive search that starts at SETTING_FIRST_KEY, so help, version and
// config are unknown keys inside a file.
const Setting* FindKey(const std::string& key)
{
    for (size_t i = SETTING_FIRST_KEY; i < kSettingCount; ++i) {
        if (key == kSettings[i].name) {
            return &kSettings[i];
        }
    }
    return nullptr;
}

std::string Trim(const std::string& text)
{
    // Carriage returns are stripped too, so CRLF files work; getline has already removed the '\n'.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

bool ApplyServerConfigText(const std::string& text, const std::string& name, ServerOptions& options, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    // Every line is counted, blanks and comments included, so the number matches an editor's line.
    // A key given twice keeps its later value. The first error stops the loop, but settings before
    // it are already applied to options.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = PrintableText(name) + ":" + std::to_string(number) + ": ";
        const std::string content = Trim(line);
        // '#' starts a comment only as the first character after trimming; "port = 1 # x" gives
        // the value "1 # x", which fails.
        if (content.empty() || content[0] == '#') {
            continue;
        }
        // The first '=' splits the line, so a value may itself contain '='.
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            error = where + "Zeile ohne '=': " + PrintableText(content) + "\n";
            return false;
        }
        const std::string key = Trim(content.substr(0, equals));
        const std::string value = Trim(content.substr(equals + 1));
        const Setting* setting = FindKey(key);
        if (setting == nullptr) {
            error = where + "Unbekannter Schluessel: " + PrintableText(key) + "\n";
            return false;
        }
        // An empty value is an error here, so "multi-game =" fails even though a bare --multi-game
        // is accepted.
        if (value.empty()) {
            error = where + "Kein Wert fuer " + key + "\n";
            return false;
        }
        std::string message;
        // The key is passed as the shown name, so messages name "bots" rather than "--bots".
        if (!setting->set(key, value, options, message)) {
            error = where + message + "\n";
            return false;
        }
        // The setter is compared by address to find the levels key. With name "/etc/q/server.conf"
        // and "levels = race", levelDir becomes "/etc/q/race". A name without a folder has an
        // empty parent_path and leaves the value as it is.
        if (setting->set == &SetLevels && std::filesystem::path(value).is_relative()) {
            options.levelDir = (std::filesystem::path(name).parent_path() / value).string();
        }
    }
    return true;
}

bool ApplyServerConfigFile(const std::string& path, ServerOptions& options, std::string& error)
{
    std::error_code code;
    // The error_code overloads do not throw; a failed check counts as false, and the open below
    // reports the actual error.
    if (std::filesystem::is_directory(path, code)) {
        error = PrintableText(path) + ": Konfigurationsdatei nicht lesbar: ist ein Ordner\n";
        return false;
    }
    // A FIFO or a device in its place would hold the start up or never end.
    if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code)) {
        error = PrintableText(path) + ": Konfigurationsdatei nicht lesbar: keine gewoehnliche Datei\n";
        return false;
    }
    // Opened in binary mode so bytes arrive unchanged; Trim later removes the '\r' of CRLF lines.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = PrintableText(path) + ": Konfigurationsdatei nicht lesbar: " + std::strerror(errno) + "\n";
        return false;
    }
    std::string text;
    char block[4096];
    // A final partial block fails read() but still has gcount() > 0 and is appended. The next pass
    // reads 0 bytes and ends the loop. The size is checked after each block, so 65536 bytes pass
    // and 65537 fail, and at most one block more than the limit is ever read.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxConfigBytes) {
            error = PrintableText(path) + ": Konfigurationsdatei zu gross (hoechstens 64 KiB)\n";
            return false;
        }
    }
    // Only bad() marks a real read error; eof and fail are expected at the end of the loop.
    if (file.bad()) {
        error = PrintableText(path) + ": Konfigurationsdatei nicht lesbar\n";
        return false;
    }
    return ApplyServerConfigText(text, path, options, error);
}

bool ParseServerCommandLine(int argc, char** argv, ServerOptions& options, std::string& error)
{
    std::vector<option> longOptions;
    for (size_t i = 0; i < kSettingCount; ++i) {
        const int has = kSettings[i].argument == ARGUMENT_NONE       ? no_argument
                        : kSettings[i].argument == ARGUMENT_REQUIRED ? required_argument
                                                                     : optional_argument;
        // Each entry's val is its kSettings index, which is how the loop below recognises the
        // option.
        longOptions.push_back({kSettings[i].name, has, nullptr, static_cast<int>(i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // Values are kept until the file is read, so the command line wins whatever the order.
    std::vector<std::pair<size_t, std::string>> given;
    bool withConfig = false;
    optind = 0; // a fresh scan on every call
    opterr = 0;
    while (true) {
        // An unknown letter inside "-xyz" leaves optind on that argument.
        const int scanned = std::max(optind, 1);
        // The leading ':' makes a missing required value return ':' instead of '?'; 'h' adds -h as
        // a short form of --help.
        const int found = getopt_long(argc, argv, ":h", longOptions.data(), nullptr);
        if (found == -1) {
            break;
        }
        if (found == 'h' || found == SETTING_HELP) {
            options.help = true;
        } else if (found == ':') {
            // optind already points past the option, so argv[optind - 1] is the option that lacked
            // a value, for example a trailing "--port".
            error = std::string("Option ") + PrintableText(argv[optind - 1]) + " braucht einen Wert\n";
            return false;
        } else if (found == '?') {
            error = std::string("Unbekannte Option: ") + PrintableText(argv[optind == scanned ? optind : optind - 1]) +
                    "\n";
            return false;
        } else if (found == SETTING_VERSION) {
            options.version = true;
        } else if (found == SETTING_CONFIG) {
            // Only the last --config given is kept and read.
            options.configFile = optarg;
            withConfig = true;
        } else {
            given.emplace_back(static_cast<size_t>(found), optarg != nullptr ? optarg : "");
        }
    }
    // getopt_long moves non-options to the end, so any argument left here is one that is not an
    // option, and the first of them is reported.
    if (optind < argc) {
        error = std::string("Unbekannte Option: ") + PrintableText(argv[optind]) + "\n";
        return false;
    }
    // With help or version, the file and the stored values are never checked, so an invalid value
    // next to --help still succeeds.
    if (options.help || options.version) {
        return true;
    }
    // The file is applied first and the stored command-line values afterwards, so the command line
    // overrides the file.
    if (withConfig && !ApplyServerConfigFile(options.configFile, options, error)) {
        return false;
    }
    for (const auto& [index, value] : given) {
        const Setting& setting = kSettings[index];
        // On the command line the name is shown with its dashes, so messages read "--bots".
        if (!setting.set(std::string("--") + setting.name, value, options, error)) {
            error += "\n";
            return false;
        }
    }
    return true;
}
