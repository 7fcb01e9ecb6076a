// Command-line reading: the table of accepted options, the version text and the one-line
// usage errors (their texts are in command_line_texts).
#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/build_info.h"
#include "support/utf8.h"

namespace tevra::app {

namespace {

constexpr std::string_view kProgram = "tevra-terminal";

// Options GTK reads from the same argument list when the window starts. Those with a
// value take it as the next argument or after '='.
struct GtkOption {
    std::string_view name;
    bool takes_value;
};
constexpr std::array<GtkOption, 9> kGtkOptions{{
    {"--display", true},
    {"--class", true},
    {"--name", true},
    {"--gtk-module", true},
    {"--gdk-debug", true},
    {"--gdk-no-debug", true},
    {"--gtk-debug", true},
    {"--gtk-no-debug", true},
    {"--g-fatal-warnings", false},
}};

// One usage error: `text` with `arg` in place of its {}.
ImmediateAnswer usage_error(const CommandLineTexts& texts, std::string_view text, std::string_view arg) {
    std::string what(text);
    if (auto at = what.find("{}"); at != std::string::npos) what.replace(at, 2, arg);
    return {kUsageStatus, "", std::string(kProgram) + ": " + what + std::string(texts.see_help) + "\n"};
}

bool is_folder_option(std::string_view arg) {
    return arg == "-d" || arg == "--directory" || arg == "--working-directory";
}

// How many arguments a GTK option at `arg` uses (1 or 2), 0 when it is not one, or -1
// when it needs a value that is missing.
int gtk_option_length(std::string_view arg, bool has_next) {
    for (const auto& option : kGtkOptions) {
        if (arg == option.name) return !option.takes_value ? 1 : has_next ? 2 : -1;
        if (option.takes_value && arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
            arg[option.name.size()] == '=')
            return 1;
    }
    return 0;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& argv, MessageLanguage language) {
    const CommandLineTexts& texts = command_line_texts(language);
    CommandLine line;
    line.options_end = argv.size();
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        const bool has_next = i + 1 < argv.size();
        if (arg == "-h" || arg == "--help") {
            line.answer = ImmediateAnswer{0, std::string(texts.help), ""};
            return line;
        }
        if (arg == "--version") {
            line.answer = ImmediateAnswer{0, "Tevra Terminal " + std::string(kVersion) + "\n", ""};
            return line;
        }
        if (arg == "-e" || arg == "--") {
            if (arg == "-e" && !has_next) {
                line.answer = usage_error(texts, texts.needs_command, arg);
                return line;
            }
            // As text for the page, which shows and hands back the command: bytes that are
            // not UTF-8 become U+FFFD.
            for (std::size_t k = i + 1; k < argv.size(); ++k) line.command.push_back(utf8::to_valid(argv[k]));
            line.options_end = i;
            return line;
        }
        if (arg == "--stdio-bridge") {
            line.mode = RunMode::StdioBridge;
        } else if (arg == "--automation" || arg.starts_with("--directory=") || arg.starts_with("--working-directory=")) {
            continue;
        } else if (is_folder_option(arg)) {
            // The next argument is the folder whatever it looks like; a trailing one alone
            // names no folder, as the folder option rule says.
            ++i;
        } else if (arg == "-T" || arg == "--title" || arg.starts_with("--title=")) {
            std::string_view title;
            if (arg.starts_with("--title=")) {
                title = arg.substr(std::string_view("--title=").size());
            } else if (has_next) {
                title = argv[++i];
            } else {
                line.answer = usage_error(texts, texts.needs_value, arg);
                return line;
            }
            const auto trimmed = utf8::trim_space(title);
            line.title = trimmed.empty() ? std::nullopt : std::optional<std::string>(utf8::to_valid(trimmed));
        } else if (int used = gtk_option_length(arg, has_next); used > 0) {
            i += static_cast<std::size_t>(used - 1);
        } else if (used < 0) {
            line.answer = usage_error(texts, texts.needs_value, arg);
            return line;
        } else if (arg.starts_with("-")) {
            line.answer = usage_error(texts, texts.unknown_option, arg);
            return line;
        } else {
            line.answer = usage_error(texts, texts.unexpected_argument, arg);
            return line;
        }
    }
    return line;
}

std::size_t options_end(const std::vector<std::string>& argv) { return parse_command_line(argv).options_end; }

}  // namespace tevra::app
