// The user's languages from the environment: locale names to tags, and gettext's order of
// the variables.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/preferred_languages.h"

namespace tevra::support {
namespace {

// The charset and the modifier are dropped, the language goes to lower case and the region to
// upper, so "EN_us" gives "en-US". Languages of two or three letters pass, as do regions of two
// letters or three digits such as 419; "engl", "USA" and an empty region after the underscore give
// no tag at all, not a shortened one.
TEST(PreferredLanguages, LocaleNamesBecomeTags) {
    const struct {
        const char* locale;
        std::optional<std::string> tag;
    } cases[] = {
        {"pt_PT.UTF-8", "pt-PT"},
        {"pt_PT.UTF-8@euro", "pt-PT"},
        {"de_DE@euro", "de-DE"},
        {"es_MX.utf8", "es-MX"},
        {"es", "es"},
        {"ast_ES", "ast-ES"},
        {"EN_us", "en-US"},
        {"es_419.UTF-8", "es-419"},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"engl_US", std::nullopt},
        {"en_USA", std::nullopt},
        {"en_", std::nullopt},
        {"e1_US", std::nullopt},
        {"\xC3\xA9s_ES", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(language_tag(c.locale), c.tag) << c.locale;
}

// The first non-empty one of LC_ALL, LC_MESSAGES and LANG decides the locale. If that is C or
// POSIX the result is empty, even with LANGUAGE set. Otherwise LANGUAGE's usable entries are taken
// in order, without blanks or repeats: "pt_BR:es::pt_BR:en" gives pt-BR, es, en, and the en-US of
// LANG is not added. With no usable entry, as in "C:x", the locale's own tag is used.
TEST(PreferredLanguages, TheEnvironmentInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    const struct {
        const char* name;
        Env env;
        std::vector<std::string> tags;
    } cases[] = {
        {"LANG alone, locale not installed or not", {{"LANG", "pt_PT.UTF-8"}}, {"pt-PT"}},
        {"LC_MESSAGES over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_MX.UTF-8"}}, {"es-MX"}},
        {"LC_ALL over both", {{"LANG", "en_US"}, {"LC_MESSAGES", "es_ES"}, {"LC_ALL", "pt_BR"}}, {"pt-BR"}},
        {"an empty variable counts as unset", {{"LC_ALL", ""}, {"LANG", "es_ES"}}, {"es-ES"}},
        {"LANGUAGE's list first", {{"LANG", "en_US"}, {"LANGUAGE", "pt_BR:es::pt_BR:en"}}, {"pt-BR", "es", "en"}},
        {"LANGUAGE without a usable entry", {{"LANG", "es_ES"}, {"LANGUAGE", "C:x"}}, {"es-ES"}},
        {"the C locale names no language, LANGUAGE aside", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "pt_BR"}}, {}},
        {"LC_ALL=C over a language", {{"LANG", "pt_BR.UTF-8"}, {"LC_ALL", "C"}}, {}},
        {"POSIX", {{"LANG", "POSIX"}}, {}},
        {"nothing set", {}, {}},
    };
    for (const auto& c : cases) {
        // The lookup reads the case's map in place of the process environment, so the machine's
        // own settings can't affect the result. An unset variable comes back as an empty string,
        // the same as one set to nothing.
        const auto tags = preferred_languages([&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        });
        EXPECT_EQ(tags, c.tags) << c.name;
    }
}

}  // namespace
}  // namespace tevra::support
