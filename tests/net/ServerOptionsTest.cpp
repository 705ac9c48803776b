// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dedicated server's configuration file and command line: what a file sets, which
// lines it refuses and how, and that the command line wins whatever its order.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/server/ServerOptions.h"
#include "support/TempDir.h"

namespace {

// Takes the arguments by value so it can put a program name in front as argv[0] and hand out
// pointers into its own strings. The argv array ends with a null pointer, as main's does. argc
// counts the program name but not that null: {"--port", "1"} gives argc 3.
bool ParseArgs(std::vector<std::string> args, ServerOptions& options, std::string& error)
{
    args.insert(args.begin(), "qublo-server");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        // data() on a non-const string gives the writable char* that argv needs. The pointers stay
        // valid because args is not resized after this loop.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return ParseServerCommandLine(static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(ServerConfigFile, SetsEveryKeyAndSkipsCommentsAndBlankLines)
{
    // Every line shape the parser must trim is here: comments with and without indentation, blank
    // lines, spaces around '=', a value with trailing spaces, a CRLF line end, and keys with and
    // without spaces.
    const std::string text = "# the race server\n"
                             "\n"
                             "   # indented comment\n"
                             "port = 23456\n"
                             "bind=127.0.0.2\n"
                             "  levels =  /srv/races  \n"
                             "multi-game = yes\r\n"
                             "bots = 3\n"
                             "bot-skill = 2\n"
                             "max-connections = 64\n"
                             "max-per-address = 4\n"
                             "idle-timeout = 0\n";
    ServerOptions options;
    std::string error;
    // The path only names the file in messages and anchors a relative levels folder. Nothing is
    // read from it here.
    ASSERT_TRUE(ApplyServerConfigText(text, "/etc/q.conf", options, error)) << error;
    EXPECT_EQ(options.port, 23456);
    // inet_addr gives the address in network byte order, so bindHost is compared in that order,
    // while bindText keeps the text as written.
    EXPECT_EQ(options.bindHost, inet_addr("127.0.0.2"));
    EXPECT_EQ(options.bindText, "127.0.0.2");
    // Both sides of the value are trimmed: "  levels =  /srv/races  " becomes "/srv/races".
    EXPECT_EQ(options.levelDir, "/srv/races");
    EXPECT_TRUE(options.multiGame);
    EXPECT_EQ(options.bots, 3u);
    EXPECT_EQ(options.botSkill, 2);
    EXPECT_EQ(options.maxConnections, 64u);
    EXPECT_EQ(options.maxPerAddress, 4u);
    // Zero is an accepted idle timeout; the error text below gives the range as 0 to 86400.
    EXPECT_EQ(options.idleTimeout, 0u);
}

TEST(ServerConfigFile, ARelativeLevelsFolderLiesBesideTheFile)
{
    ServerOptions options;
    std::string error;
    // A relative folder is joined to the file's own directory: "/etc/qublo/server.conf" with
    // "races" gives "/etc/qublo/races".
    ASSERT_TRUE(ApplyServerConfigText("levels = races\n", "/etc/qublo/server.conf", options, error)) << error;
    EXPECT_EQ(options.levelDir, "/etc/qublo/races");
}

// Each bad line is named by file and line, and nothing after it is read.
TEST(ServerConfigFile, ABadLineIsNamedByFileAndLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"port = 1\nbogus = 2\n", "f.conf:2: Unbekannter Schluessel: bogus\n"},
        {"help = yes\n", "f.conf:1: Unbekannter Schluessel: help\n"},
        {"config = other.conf\n", "f.conf:1: Unbekannter Schluessel: config\n"},
        {"--port = 3\n", "f.conf:1: Unbekannter Schluessel: --port\n"},
        {"# c\n\nport 23456\n", "f.conf:3: Zeile ohne '=': port 23456\n"},
        {"port =\n", "f.conf:1: Kein Wert fuer port\n"},
        {"port = 70000\n", "f.conf:1: Ungueltiger Port: 70000\n"},
        {"port = 12345 # usual\n", "f.conf:1: Ungueltiger Port: 12345 # usual\n"},
        {"bind = localhost\n", "f.conf:1: Ungueltige Adresse fuer bind (eine IPv4-Adresse wie 127.0.0.1): localhost\n"},
        {"bind = ::1\n", "f.conf:1: Ungueltige Adresse fuer bind (eine IPv4-Adresse wie 127.0.0.1): ::1\n"},
        {"multi-game = maybe\n", "f.conf:1: Ungueltiger Wert fuer multi-game (yes oder no): maybe\n"},
        {"bots = 16\n", "f.conf:1: Ungueltige Zahl von Bots (0 bis 15): 16\n"},
        {"bot-skill = 4\n", "f.conf:1: Ungueltiges Koennen der Bots (0 bis 3): 4\n"},
        {"max-connections = 0\n", "f.conf:1: Ungueltige Anzahl fuer max-connections: 0\n"},
        {"max-per-address = 513\n", "f.conf:1: Ungueltige Anzahl fuer max-per-address: 513\n"},
        {"idle-timeout = -1\n", "f.conf:1: Ungueltige Sekundenzahl fuer idle-timeout (0 bis 86400): -1\n"},
        {"port = 2\x1b[2J\n", "f.conf:1: Ungueltiger Port: 2?[2J\n"}, // no terminal controls in the message
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so no case starts from values an earlier one set.
        ServerOptions options;
        std::string error;
        EXPECT_FALSE(ApplyServerConfigText(c.text, "f.conf", options, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ServerConfigFile, AFileThatCannotBeReadIsAnError)
{
    TempDir dir;
    // Mode 0 leaves the file unreadable for anyone but root, which is why that case is checked
    // separately below.
    dir.Write("locked.conf", "port = 1\n");
    chmod(dir.File("locked.conf").c_str(), 0);
    // 70 KiB of '#' would parse as one harmless comment, so only the size can refuse it, above the
    // 64 KiB the message names.
    dir.Write("huge.conf", std::string(70 * 1024, '#'));
    // Nothing ever writes to this FIFO, and a blocking open for reading would wait for a writer.
    // The case can only finish if the FIFO is refused as not a regular file.
    ASSERT_EQ(mkfifo(dir.File("fifo.conf").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string error;
    };
    // A missing file reports the system's error text. A directory and non-regular files such as
    // the FIFO or the endless /dev/zero get the server's own wording.
    const Case cases[] = {
        {dir.File("none.conf"),
         dir.File("none.conf") + ": Konfigurationsdatei nicht lesbar: No such file or directory\n"},
        {dir.Path().string(), dir.Path().string() + ": Konfigurationsdatei nicht lesbar: ist ein Ordner\n"},
        {dir.File("fifo.conf"),
         dir.File("fifo.conf") + ": Konfigurationsdatei nicht lesbar: keine gewoehnliche Datei\n"},
        {"/dev/zero", "/dev/zero: Konfigurationsdatei nicht lesbar: keine gewoehnliche Datei\n"},
        {dir.File("huge.conf"), dir.File("huge.conf") + ": Konfigurationsdatei zu gross (hoechstens 64 KiB)\n"},
    };
    for (const Case& c : cases) {
        ServerOptions options;
        std::string error;
        EXPECT_FALSE(ApplyServerConfigFile(c.path, options, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    // root reads any file whatever its mode; everyone else is refused.
    ServerOptions options;
    std::string error;
    if (geteuid() != 0) {
        // The refusal carries the system's text for EACCES.
        EXPECT_FALSE(ApplyServerConfigFile(dir.File("locked.conf"), options, error));
        EXPECT_EQ(error, dir.File("locked.conf") + ": Konfigurationsdatei nicht lesbar: Permission denied\n");
    }
}

// The file the package installs: every key of the server, each at today's default, and
// several games at once as the service always ran.
TEST(ServerConfigFile, TheShippedFileSaysTheDefaultsOfEveryKey)
{
    // The template from the source tree, with @...@ placeholders still in it. The next assertion
    // makes sure an unreadable or missing file cannot pass as an empty file that sets nothing.
    const std::string shipped = ReadFile(std::string(QUBLO_SOURCE_DIR) + "/packaging/qublo-server.conf.in");
    ASSERT_FALSE(shipped.empty());
    ServerOptions options;
    std::string error;
    // The whole file must parse, so any placeholder can only stand on a commented line.
    ASSERT_TRUE(ApplyServerConfigText(shipped, "qublo-server.conf", options, error)) << error;
    ServerOptions expected;
    // Only multi-game differs from the built-in defaults; the file turns it on.
    expected.multiGame = true;
    EXPECT_EQ(options.multiGame, expected.multiGame);
    EXPECT_EQ(options.port, expected.port);
    EXPECT_EQ(options.levelDir, expected.levelDir);

    // Each commented default, taken in, changes nothing but what the default says.
    const std::string keys[] = {
        "port", "bind", "levels", "bots", "bot-skill", "max-connections", "max-per-address", "idle-timeout"};
    for (const std::string& key : keys) {
        // Each default must be a commented line of its own, "#key = value", directly after a
        // newline. at + 2 skips the newline and the '#'. For "\n#port = 23456\n" the line taken is
        // "port = 23456".
        const size_t at = shipped.find("\n#" + key + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        const std::string line = shipped.substr(at + 2, shipped.find('\n', at + 1) - at - 2);
        ServerOptions taken;
        // The placeholder is no real folder, so only its text is checked.
        if (key == "levels") {
            EXPECT_EQ(line, "levels = @QUBLO_SERVER_LEVELS@"); // filled in at install
            continue;
        }
        // The uncommented line alone goes into fresh defaults. If its value is the default, every
        // field compared still equals the default; any other value shows up in one of them.
        ASSERT_TRUE(ApplyServerConfigText(line, "qublo-server.conf", taken, error)) << error;
        EXPECT_EQ(taken.port, expected.port) << line;
        EXPECT_EQ(taken.bindHost, expected.bindHost) << line;
        EXPECT_EQ(taken.bots, expected.bots) << line;
        EXPECT_EQ(taken.botSkill, expected.botSkill) << line;
        EXPECT_EQ(taken.maxConnections, expected.maxConnections) << line;
        EXPECT_EQ(taken.maxPerAddress, expected.maxPerAddress) << line;
        EXPECT_EQ(taken.idleTimeout, expected.idleTimeout) << line;
    }
}

TEST(ServerCommandLine, WinsOverTheFileWhateverTheOrder)
{
    TempDir dir;
    // The file sets four values; the command line overrides some of them in each case below.
    dir.Write("server.conf", "port = 23456\nmulti-game = yes\nbots = 3\nmax-per-address = 4\n");
    const std::string file = dir.File("server.conf");
    struct Case {
        std::vector<std::string> args;
        uint16_t port;
        bool multiGame;
        size_t bots;
    };
    // The command line wins wherever --config stands, before or after, joined with '=' or
    // separate. "--bots=0" placed before the file still beats the file's 3. A bare --multi-game
    // means yes.
    const Case cases[] = {
        {{"--config", file}, 23456, true, 3},
        {{"--port", "23999", "--config", file}, 23999, true, 3},
        {{"--config=" + file, "--port=23999"}, 23999, true, 3},
        {{"--bots=0", "--multi-game=no", "--config", file}, 23456, false, 0},
        {{"--config", file, "--multi-game"}, 23456, true, 3},
    };
    for (const Case& c : cases) {
        ServerOptions options;
        std::string error;
        ASSERT_TRUE(ParseArgs(c.args, options, error)) << error;
        EXPECT_EQ(options.port, c.port) << c.args[0];
        EXPECT_EQ(options.multiGame, c.multiGame) << c.args[0];
        EXPECT_EQ(options.bots, c.bots) << c.args[0];
        // max-per-address never appears on the command line, so seeing the file's 4 proves the
        // file was read.
        EXPECT_EQ(options.maxPerAddress, 4u); // from the file in every case
        EXPECT_EQ(options.configFile, file);
    }
}

TEST(ServerCommandLine, TakesValuesJoinedOrSeparateAndRefusesTheRest)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* error;
    };
    // --multi-game takes no separate value, so "stray" is read as an option and refused. --help
    // takes no value at all. "-hx" is not split into short flags. Successful cases leave error
    // empty.
    const Case cases[] = {
        {{"--port=23456", "--bind", "127.0.0.3"}, true, ""},
        {{"--port", "23456", "--bind=127.0.0.3"}, true, ""},
        {{"--port"}, false, "Option --port braucht einen Wert\n"},
        {{"--bogus"}, false, "Unbekannte Option: --bogus\n"},
        {{"--multi-game", "stray"}, false, "Unbekannte Option: stray\n"},
        {{"--help=1"}, false, "Unbekannte Option: --help=1\n"},
        {{"-x"}, false, "Unbekannte Option: -x\n"},
        {{"-hx"}, false, "Unbekannte Option: -hx\n"},
        {{"--bind", "127.0.0"}, false, "Ungueltige Adresse fuer --bind (eine IPv4-Adresse wie 127.0.0.1): 127.0.0\n"},
        {{"--config", "/nonexistent/q.conf"},
         false,
         "/nonexistent/q.conf: Konfigurationsdatei nicht lesbar: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        ServerOptions options;
        std::string error;
        EXPECT_EQ(ParseArgs(c.args, options, error), c.ok) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
        if (c.ok) {
            EXPECT_EQ(options.port, 23456);
            EXPECT_EQ(options.bindHost, inet_addr("127.0.0.3"));
        }
    }
    // --help answers without reading a file that may be broken.
    ServerOptions options;
    std::string error;
    // --help comes after the broken --config here, so the parser must see the whole command line
    // before reading any file.
    EXPECT_TRUE(ParseArgs({"--config", "/nonexistent/q.conf", "--help"}, options, error)) << error;
    EXPECT_TRUE(options.help);
}

} // namespace
