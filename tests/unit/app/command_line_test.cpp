// The command line: which arguments start the app, in which mode, with which command and
// title, and the answers given without starting (help, version, usage errors with their
// exit status) in the user's language.
#include "app/command_line.h"

#include <map>

#include <gtest/gtest.h>

#include "app/build_info.h"

namespace tevra::app {
namespace {

// Runs the command line parser over tables of argument lists and compares the mode, command, title
// and early answer it returns. The helper here puts the program name in front, so the tables hold
// just what a user types after it, and it asks for Portuguese unless a test passes another
// language; expected texts with no language beside them are therefore Portuguese. A loop runs many
// cases, so failure messages print the case's arguments in brackets. options_end and
// message_language are also called directly, the first on the same argument lists as the parser
// and the second on made-up environments.
CommandLine parse(std::vector<std::string> args, MessageLanguage language = MessageLanguage::Portuguese) {
    args.insert(args.begin(), "tevra-terminal");
    return parse_command_line(args, language);
}

// Brackets keep the argument boundaries visible: one argument "--directory=/x y" prints as
// [--directory=/x y], while "-d" and "/tmp" print as [-d][/tmp]. An empty list gives an empty
// text.
std::string shown(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += "[" + a + "]";
    return out;
}

TEST(CommandLine, ArgumentsThatStartTheApp) {
    struct Case {
        std::vector<std::string> args;
        RunMode mode;
    };
    // A missing or empty folder is not an error here: "-d" alone and "--directory=" still start a
    // window, unlike "-T" or "--display" without a value. Toolkit options such as --display are
    // accepted both with "=" and with a separate value. In the "-e" row, --stdio-bridge belongs to
    // the command, so the mode stays Window; placed before "--" it does change the mode.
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
        {{"--working-directory", "/tmp"}, RunMode::Window},
        {{"--working-directory=/tmp"}, RunMode::Window},
        {{"--working-directory", "--bogus"}, RunMode::Window},
        {{"-T", "t", "--title", "u", "--title="}, RunMode::Window},
        {{"-e", "--bogus", "--stdio-bridge"}, RunMode::Window},
        {{"--stdio-bridge", "--", "x"}, RunMode::StdioBridge},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        // An answer means the app would not start, so its error text is printed to show which
        // argument was refused.
        EXPECT_FALSE(line.answer.has_value()) << shown(c.args) << " " << (line.answer ? line.answer->err : "");
        EXPECT_EQ(line.mode, c.mode) << shown(c.args);
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    // Built from kVersion, so a new version number needs no change in this test.
    const std::string version = std::string("Tevra Terminal ") + kVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        // True when the help text is expected, which is checked by its start alone; false when the
        // output must be exactly the version line.
        bool help;
    };
    // Arguments are taken from left to right and the first one that settles the answer wins.
    // "--version --help" gives the version, and "--help --bogus" gives the help with status 0
    // because --bogus comes after the answer. Earlier valid options such as --stdio-bridge do not
    // hold the answer back.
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
        ASSERT_TRUE(line.answer.has_value()) << shown(c.args);
        EXPECT_EQ(line.answer->status, 0) << shown(c.args);
        EXPECT_EQ(line.answer->err, "") << shown(c.args);
        if (c.help) {
            EXPECT_TRUE(line.answer->out.starts_with("Uso: tevra-terminal [opções]")) << shown(c.args);
        } else {
            EXPECT_EQ(line.answer->out, version) << shown(c.args);
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionItTakes) {
    // The text is copied into a string of its own because the CommandLine that holds it is
    // destroyed at the end of this statement. It is the Portuguese help, hence placeholders such
    // as PASTA and TÍTULO in the list below.
    const std::string help = parse({"--help"}).answer->out;
    for (const char* option : {"-d, --directory PASTA", "--working-directory PASTA", "-e COMANDO [ARGUMENTOS…]",
                               "-- COMANDO [ARGUMENTOS…]", "-T, --title TÍTULO", "--stdio-bridge", "--automation",
                               "-h, --help", "--version", "--display", "--g-fatal-warnings"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CommandLine, EveryFormOfTheCommandAndTheTitle) {
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        Args command;
        // A title that is absent and one that is blank both give nullopt, not an empty string.
        std::optional<std::string> title;
        std::size_t options_end;  // counting the program path
    };
    // The last column is the index where the options stop, so it equals the argument count when no
    // command or "--" follows. For "-T Build -e make" the program path, -T and Build make 3, and
    // -e sits at index 3. "--title=Mail" is a single argument, so its row gives 2. In "-d -e -e x"
    // the first -e is the folder's value and the second starts the command, again at index 3.
    // Titles lose the spaces around them: " Logs  " becomes "Logs".
    const std::vector<Case> cases{
        {{}, {}, std::nullopt, 1},
        {{"-e", "htop"}, {"htop"}, std::nullopt, 1},
        {{"--", "htop"}, {"htop"}, std::nullopt, 1},
        // Everything after -e is the command, options of the program's own included.
        {{"-e", "sh", "-c", "echo RAN; sleep 30"}, {"sh", "-c", "echo RAN; sleep 30"}, std::nullopt, 1},
        {{"-d", "/tmp", "-e", "ls", "-d", "/x", "--help"}, {"ls", "-d", "/x", "--help"}, std::nullopt, 3},
        {{"-e", "vi", "--", "-e"}, {"vi", "--", "-e"}, std::nullopt, 1},
        {{"--", "-e", "x"}, {"-e", "x"}, std::nullopt, 1},
        // -- alone ends the options and names no command.
        {{"-d", "/tmp", "--"}, {}, std::nullopt, 3},
        // The folder option's value is never the command's start.
        {{"-d", "-e", "-e", "x"}, {"x"}, std::nullopt, 3},
        {{"-d", "--"}, {}, std::nullopt, 3},
        {{"-T", "Build", "-e", "make"}, {"make"}, "Build", 3},
        {{"--title", " Logs  ", "--", "tail", "-f", "/var/log/syslog"}, {"tail", "-f", "/var/log/syslog"}, "Logs", 3},
        {{"--title=Mail", "-e", "mutt"}, {"mutt"}, "Mail", 2},
        // The last title counts; a blank one names none.
        {{"-T", "a", "-T", "b"}, {}, "b", 5},
        {{"-T", "a", "--title=  "}, {}, std::nullopt, 4},
        {{"-T", "-e", "-e", "x"}, {"x"}, "-e", 3},
        // Bytes that are not UTF-8 become U+FFFD, in the title and in the command.
        {{"-T", "a\xff", "-e", "b\xfe"}, {"b\xEF\xBF\xBD"}, "a\xEF\xBF\xBD", 3},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        EXPECT_FALSE(line.answer.has_value()) << shown(c.args) << " " << (line.answer ? line.answer->err : "");
        EXPECT_EQ(line.command, c.command) << shown(c.args);
        EXPECT_EQ(line.title, c.title) << shown(c.args);
        EXPECT_EQ(line.options_end, c.options_end) << shown(c.args);
        // options_end takes the whole argument list, program path included, so the list is rebuilt
        // here as the parse helper builds it.
        Args argv{"tevra-terminal"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The free function and the parsed line must agree on where the options stop. If they
        // drifted apart, code using one could read a command's own "-d" as an option of the
        // terminal.
        EXPECT_EQ(options_end(argv), c.options_end) << shown(c.args);
    }
}

TEST(CommandLine, MessagesSpeakTheUsersLanguage) {
    struct Case {
        std::map<std::string, std::string> env;
        MessageLanguage language;
    };
    // Spanish and Portuguese match whatever the region, and other languages fall back to English.
    // With LANGUAGE "es:pt" the first entry is taken. LANGUAGE overrides a real locale such as
    // de_DE, but under LANG "C" it is ignored, so that row expects English although it asks for
    // pt_BR.
    const std::vector<Case> cases{
        {{{"LANG", "en_US.UTF-8"}}, MessageLanguage::English},
        {{{"LANG", "es_ES.UTF-8"}}, MessageLanguage::Spanish},
        {{{"LANG", "es_MX.UTF-8"}}, MessageLanguage::Spanish},
        {{{"LANG", "pt_BR.UTF-8"}}, MessageLanguage::Portuguese},
        {{{"LANG", "pt_PT.UTF-8"}}, MessageLanguage::Portuguese},
        {{{"LANG", "de_DE.UTF-8"}}, MessageLanguage::English},
        {{{"LANG", "C.UTF-8"}}, MessageLanguage::English},
        {{}, MessageLanguage::English},
        // LANGUAGE comes first, LC_ALL before LC_MESSAGES before LANG, as gettext reads them.
        {{{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "es:pt"}}, MessageLanguage::Spanish},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_BR"}}, MessageLanguage::Portuguese},
        {{{"LANG", "C"}, {"LANGUAGE", "pt_BR"}}, MessageLanguage::English},
        {{{"LANG", "pt_BR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, MessageLanguage::Spanish},
        {{{"LC_MESSAGES", "pt_BR.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, MessageLanguage::English},
    };
    for (const auto& c : cases) {
        // The lookup is passed in, so the test does not depend on the environment it runs in. A
        // variable missing from the map is reported as an empty string.
        auto language = message_language([&](const char* name) {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        });
        // Labels a failure with the variables that were set; it is empty for the case without any.
        std::string env;
        for (const auto& [k, v] : c.env) env += k + "=" + v + " ";
        EXPECT_EQ(language, c.language) << env;
    }

    // Holds the start of the help, but the two error messages in full, with their closing line
    // break.
    struct Text {
        MessageLanguage language;
        std::string help_start;
        std::string unknown;
        std::string needs_command;
    };
    // The program name and the option names stay the same in each language; the words around them
    // and the placeholders change.
    const std::vector<Text> texts{
        {MessageLanguage::English, "Usage: tevra-terminal [options] [-e COMMAND [ARGUMENTS…]]\n",
         "tevra-terminal: unknown option: --bogus (see tevra-terminal --help)\n",
         "tevra-terminal: the option -e needs a command (see tevra-terminal --help)\n"},
        {MessageLanguage::Spanish, "Uso: tevra-terminal [opciones] [-e COMANDO [ARGUMENTOS…]]\n",
         "tevra-terminal: opción desconocida: --bogus (consulte tevra-terminal --help)\n",
         "tevra-terminal: la opción -e necesita un comando (consulte tevra-terminal --help)\n"},
        {MessageLanguage::Portuguese, "Uso: tevra-terminal [opções] [-e COMANDO [ARGUMENTOS…]]\n",
         "tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n",
         "tevra-terminal: a opção -e precisa de um comando (veja tevra-terminal --help)\n"},
    };
    for (const auto& t : texts) {
        const std::string help = parse({"--help"}, t.language).answer->out;
        EXPECT_TRUE(help.starts_with(t.help_start)) << help;
        // Every option is in every language's help.
        for (const char* option : {"-d, --directory", "--working-directory", "-e ", "-- ", "-T, --title", "--stdio-bridge",
                                   "--automation", "-h, --help", "--version", "--display", "--g-fatal-warnings"})
            EXPECT_NE(help.find(option), std::string::npos) << option << "\n" << help;
        // The language has to be passed in each of these calls, as the helper would otherwise ask
        // for Portuguese.
        EXPECT_EQ(parse({"--bogus"}, t.language).answer->err, t.unknown);
        EXPECT_EQ(parse({"-e"}, t.language).answer->err, t.needs_command);
    }
}

TEST(CommandLine, UnknownArgumentsAreOneLineUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The first wrong argument is the one reported, even with --help after it. A text without a
    // leading dash, such as "/tmp", is an unexpected argument, while a lone "-" counts as an
    // unknown option. Options that take no value refuse one, so "--version=2" is unknown as a
    // whole. An option that needs a value gets its own message when it comes last, and "-e" asks
    // for a command instead of a value.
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
        {{"-T"}, "tevra-terminal: a opção -T precisa de um valor (veja tevra-terminal --help)\n"},
        {{"--title"}, "tevra-terminal: a opção --title precisa de um valor (veja tevra-terminal --help)\n"},
        {{"-d", "/tmp", "-e"}, "tevra-terminal: a opção -e precisa de um comando (veja tevra-terminal --help)\n"},
        {{"--bogus", "-e", "x"}, "tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n"},
    };
    for (const auto& c : cases) {
        auto line = parse(c.args);
        // Stops the test when there is no answer, because the checks below read through the
        // optional.
        ASSERT_TRUE(line.answer.has_value()) << shown(c.args);
        EXPECT_EQ(line.answer->status, kUsageStatus) << shown(c.args);
        // A usage error leaves standard output empty, so a script that captures the output does
        // not take the message for a result.
        EXPECT_EQ(line.answer->out, "") << shown(c.args);
        EXPECT_EQ(line.answer->err, c.err) << shown(c.args);
    }
}

}  // namespace
}  // namespace tevra::app
