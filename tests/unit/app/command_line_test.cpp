// The command line: which arguments start the app and in which mode, and the answers
// given without starting (help, version, usage errors with their exit status).
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/build_info.h"

namespace tevra::app {
namespace {

// Feeds argument lists to the command-line parser and checks one of two outcomes: no answer,
// meaning the app starts in the given mode, or an answer holding an exit status, output text and
// error text. The parse helper puts the program name in front, so the tables hold just what
// follows it. The tables are walked case by case, and shown labels a failing case with its
// arguments.
CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tevra-terminal");
    return parse_command_line(args);
}

// Brackets keep argument borders visible: "--directory=/x y" prints as [--directory=/x y], which
// differs from [--directory=/x][y]. An empty list prints as nothing.
std::string shown(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += "[" + a + "]";
    return out;
}

// A folder option with an empty or absent value still starts the app, whereas --display without a
// value is a usage error in the last table below.
TEST(CommandLine, ArgumentsThatStartTheApp) {
    struct Case {
        std::vector<std::string> args;
        RunMode mode;
    };
    // The display and toolkit options must consume their values: if ":3" or "n" were left over, it
    // would be refused as an unexpected argument, as "/tmp" is further down.
    const std::vector<Case> cases{
        {{}, RunMode::Window},
        {{"-d", "/tmp"}, RunMode::Window},
        {{"--directory", "rel/dir"}, RunMode::Window},
        {{"--directory=/x y"}, RunMode::Window},
        {{"--directory="}, RunMode::Window},
        // The folder is the next argument whatever it looks like.
        {{"-d", "--help"}, RunMode::Window},
        {{"--directory", "--bogus"}, RunMode::Window},
        {{"-d"}, RunMode::Window},
        {{"--automation", "-d", "/tmp"}, RunMode::Window},
        {{"--stdio-bridge"}, RunMode::StdioBridge},
        {{"-d", "/tmp", "--stdio-bridge"}, RunMode::StdioBridge},
        {{"--display", ":3", "--class=Foo", "--name", "n", "--g-fatal-warnings"}, RunMode::Window},
        {{"--display=:3", "--gtk-module", "m", "--gdk-debug=events"}, RunMode::Window},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        EXPECT_FALSE(line.answer.has_value()) << shown(c.args) << " " << (line.answer ? line.answer->err : "");
        EXPECT_EQ(line.mode, c.mode) << shown(c.args);
    }
}

// Arguments are taken from left to right and the first one that yields an answer wins. So
// "--version --help" prints the version, and "--help --bogus" prints the help before the unknown
// option counts.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    const std::string version = std::string("Tevra Terminal ") + kVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        // True expects the help text, false the version line.
        bool help;
    };
    const std::vector<Case> cases{
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--stdio-bridge", "--help"}, true},
        {{"-d", "/tmp", "--help", "--bogus"}, true},
        {{"--version"}, false},
        {{"--version", "--help"}, false},
        {{"--automation", "--version"}, false},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        // The lines below dereference the answer, so a missing one has to end the test here; the
        // remaining cases are then not run.
        ASSERT_TRUE(line.answer.has_value()) << shown(c.args);
        EXPECT_EQ(line.answer->status, 0) << shown(c.args);
        EXPECT_EQ(line.answer->err, "") << shown(c.args);
        if (c.help) {
            // Just the first line of the help is pinned here, so its body can change freely; the
            // version line is compared whole, newline included.
            EXPECT_TRUE(line.answer->out.starts_with("Uso: tevra-terminal [opções]\n")) << shown(c.args);
        } else {
            EXPECT_EQ(line.answer->out, version) << shown(c.args);
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionItTakes) {
    const std::string help = parse({"--help"}).answer->out;
    // These are substring searches, so "-d, --directory PASTA" pins both spellings and the
    // placeholder together, as the help prints them.
    for (const char* option : {"-d, --directory PASTA", "--stdio-bridge", "--automation", "-h, --help", "--version",
                               "--display", "--g-fatal-warnings"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// A leading dash picks the message: "-" alone is an unknown option, while "/tmp" is an unexpected
// argument.
TEST(CommandLine, UnknownArgumentsAreOneLineUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Options match whole, not by prefix, so "--helpme" is unknown, and a flag that takes no value
    // refuses "=2". In "-d /tmp --bogus --help" the error comes first and wins over the help.
    const std::vector<Case> cases{
        {{"--bogus"}, "tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n"},
        {{"-x"}, "tevra-terminal: opção desconhecida: -x (veja tevra-terminal --help)\n"},
        {{"-"}, "tevra-terminal: opção desconhecida: - (veja tevra-terminal --help)\n"},
        // Options are case-sensitive, like the folder option rule.
        {{"--Directory=/tmp"}, "tevra-terminal: opção desconhecida: --Directory=/tmp (veja tevra-terminal --help)\n"},
        {{"--helpme"}, "tevra-terminal: opção desconhecida: --helpme (veja tevra-terminal --help)\n"},
        {{"--version=2"}, "tevra-terminal: opção desconhecida: --version=2 (veja tevra-terminal --help)\n"},
        {{"--g-fatal-warnings=1"}, "tevra-terminal: opção desconhecida: --g-fatal-warnings=1 (veja tevra-terminal --help)\n"},
        {{"-d", "/tmp", "--bogus", "--help"}, "tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n"},
        {{"/tmp"}, "tevra-terminal: argumento inesperado: /tmp (veja tevra-terminal --help)\n"},
        {{"--display"}, "tevra-terminal: a opção --display precisa de um valor (veja tevra-terminal --help)\n"},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        ASSERT_TRUE(line.answer.has_value()) << shown(c.args);
        EXPECT_EQ(line.answer->status, kUsageStatus) << shown(c.args);
        // A usage error leaves the output text empty, so a script reading standard output gets no
        // stray line.
        EXPECT_EQ(line.answer->out, "") << shown(c.args);
        EXPECT_EQ(line.answer->err, c.err) << shown(c.args);
    }
}

}  // namespace
}  // namespace tevra::app
