// The command line's messages (the help and the usage errors) in the three languages
// the interface speaks, and which one a launch speaks: the user's first preferred
// language, as the page picks its own. The host's log and its errors stay Portuguese.
#pragma once

#include <string>
#include <string_view>

#include "support/preferred_languages.h"

namespace tevra::app {

enum class MessageLanguage { Portuguese, English, Spanish };

// The first of the user's preferred languages (support::preferred_languages): Portuguese
// for "pt…", Spanish for "es…", English for any other language and for none.
MessageLanguage message_language(const support::EnvironmentLookup& env);

struct CommandLineTexts {
    std::string_view help;
    // Each takes the argument as its one {} and is followed by the pointer to --help.
    std::string_view unknown_option;
    std::string_view unexpected_argument;
    std::string_view needs_value;
    std::string_view needs_command;
    std::string_view see_help;
};

const CommandLineTexts& command_line_texts(MessageLanguage language);

}  // namespace tevra::app
