// The settings document: strict reading with line and column, the written layout and
// member order, and normalization.
#include <string>

#include <gtest/gtest.h>

#include "commands/settings.h"
#include "support/profiles.h"
#include "support/json_reader.h"

namespace tevra::commands {
namespace {

// One document that must be refused. The detail is compared in full, position included, and the
// name only tells the cases apart in a failure.
struct Refused {
    const char* name;
    std::string text;
    std::string detail;
};

// nested(2) gives "[[]]". An object around it adds one more level, which matters for the limits
// tested below.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(SettingsReader, RefusesInvalidDocumentsWithLineAndColumn) {
    // Lines and columns count from 1 and columns count bytes, so the E2 82 cut by the end gives
    // column 9: seven bytes before it and two of its own. A wrong value is reported at its last
    // byte (-1 at column 14), a missing field at the object's closing brace, and a repeated one at
    // the end of its second key, before its value. The object is level one, so nested(128) exceeds
    // the limit at its 128th bracket, column 6 + 128 = 134.
    const Refused cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"array top level", "[]", "invalid type: sequence, expected struct Settings at line 1 column 2"},
        {"text top level", "\"x\"", "invalid type: string \"x\", expected struct Settings at line 1 column 3"},
        {"trailing text", "{}\n x", "trailing characters at line 2 column 2"},
        {"second value", "{} {}", "trailing characters at line 1 column 4"},
        {"empty file", "", "EOF while parsing a value at line 1 column 0"},
        {"unfinished object", "{\n  \"a\": 1", "EOF while parsing an object at line 2 column 8"},
        {"trailing comma", "{\"a\": 1,}", "trailing comma at line 1 column 9"},
        {"missing colon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"bare key", "{a: 1}", "key must be a string at line 1 column 2"},
        {"leading zero", "{\"a\": 01}", "invalid number at line 1 column 8"},
        {"control character", "{\"a\": \"x\ty\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 9"},
        {"lone low surrogate", "{\"a\": \"\\udc00\"}", "lone leading surrogate in hex escape at line 1 column 13"},
        {"invalid UTF-8", "{\"a\": \"\xC3\x28\"}", "invalid unicode code point at line 1 column 8"},
        // Reported after the maximal subpart, as every UTF-8 reader of the host counts it.
        {"overlong UTF-8", "{\"a\": \"\xE0\x80\x80\"}", "invalid unicode code point at line 1 column 8"},
        {"UTF-8 cut by the end", "{\"a\": \"\xE2\x82", "EOF while parsing a string at line 1 column 9"},
        {"comment", "{} // x", "trailing characters at line 1 column 4"},
        {"too deep", "{\"a\": " + nested(128) + "}", "recursion limit exceeded at line 1 column 134"},
        {"version negative", "{\"version\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 14"},
        {"version fraction", "{\"version\": 1.5}", "invalid type: floating point `1.5`, expected u32 at line 1 column 15"},
        {"version too large", "{\"version\": 4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 22"},
        {"version as text", "{\"version\": \"1\"}", "invalid type: string \"1\", expected u32 at line 1 column 15"},
        {"general null", "{\"general\": null}", "invalid type: null, expected struct GeneralSettings at line 1 column 16"},
        {"defaultProfile number", "{\"general\": {\"defaultProfile\": 3}}", "invalid type: integer `3`, expected a string at line 1 column 32"},
        {"confirmCloseRunning text", "{\"general\": {\"confirmCloseRunning\": \"yes\"}}", "invalid type: string \"yes\", expected a boolean at line 1 column 41"},
        {"profiles null", "{\"profiles\": null}", "invalid type: null, expected a sequence at line 1 column 17"},
        {"profile not an object", "{\"profiles\": [1]}", "invalid type: integer `1`, expected struct Profile at line 1 column 15"},
        {"profile without id",
         "{\n  \"profiles\": [\n    {\n      \"name\": \"Bash\", \"command\": \"/bin/bash\"\n  }\n  ]\n}",
         "missing field `id` at line 5 column 3"},
        {"profile without name", "{\"profiles\": [{\"id\": \"a\", \"command\": \"sh\"}]}", "missing field `name` at line 1 column 42"},
        {"profile without command", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\"}]}", "missing field `command` at line 1 column 38"},
        {"name number", "{\"profiles\": [{\"id\": \"a\", \"name\": 5, \"command\": \"sh\"}]}", "invalid type: integer `5`, expected a string at line 1 column 35"},
        {"args text", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"args\": \"-l\"}]}", "invalid type: string \"-l\", expected a sequence at line 1 column 68"},
        {"env value number", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"env\": {\"X\": 1}}]}", "invalid type: integer `1`, expected a string at line 1 column 70"},
        {"name null", "{\"profiles\": [{\"id\": \"a\", \"name\": null, \"command\": \"sh\"}]}", "invalid type: null, expected a string at line 1 column 38"},
        {"hidden text", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"hidden\": \"no\"}]}", "invalid type: string \"no\", expected a boolean at line 1 column 70"},
        {"unknown source", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"source\": \"user\"}]}", "unknown variant `user`, expected `detected` or `custom` at line 1 column 72"},
        {"repeated version", "{\"version\": 1, \"version\": 2}", "duplicate field `version` at line 1 column 24"},
        {"repeated general member", "{\"general\": {\"defaultProfile\": \"a\", \"defaultProfile\": \"b\"}}", "duplicate field `defaultProfile` at line 1 column 52"},
        {"repeated profile member", "{\"profiles\": [{\"id\": \"a\", \"id\": \"b\", \"name\": \"A\", \"command\": \"sh\"}]}", "duplicate field `id` at line 1 column 30"},
    };
    for (const auto& c : cases) {
        auto r = read_settings_document(c.text);
        // An assertion rather than an expectation, because the lines below ask for an error that a
        // successful result does not have.
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, HostErrorKind::Config) << c.name;
        EXPECT_EQ(r.error().detail, c.detail) << c.name;
    }
}

// The counterpart of the refused cases, mostly just inside the same limits: 4294967295 is the
// largest 32-bit version, and nested(127) in an object makes exactly 128 levels. Repeated names
// are refused only for members the reader knows, so `theme` and `colour` may appear twice. Null is
// accepted for `cwd`, though not for `name`.
TEST(SettingsReader, AcceptsWhatTheRulesAllow) {
    struct Accepted {
        const char* name;
        std::string text;
    };
    const Accepted cases[] = {
        {"empty object", "{}"},
        {"white space around", " \r\n\t{}\n\n"},
        {"128 levels", "{\"a\": " + nested(127) + "}"},
        {"largest version", "{\"version\": 4294967295}"},
        {"repeated view member", "{\"theme\": 1, \"theme\": {\"selected\": \"x\"}}"},
        {"unknown profile member", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"colour\": 1, \"colour\": 2}]}"},
        {"null cwd", "{\"profiles\": [{\"id\": \"a\", \"name\": \"A\", \"command\": \"sh\", \"cwd\": null}]}"},
        {"view section of any type", "{\"layout\": 7, \"keybindings\": {\"x\": null}}"},
        {"surrogate pair", "{\"x\": \"\\ud83d\\ude00\"}"},
    };
    for (const auto& c : cases) {
        auto r = read_settings_document(c.text);
        // The conditional matters: the message is built from r.error() only when there is an error
        // to read.
        EXPECT_TRUE(r.ok()) << c.name << ": " << (r.ok() ? "" : r.error().detail);
    }
}

TEST(SettingsReader, ReadsMembersWithTheirDefaults) {
    // The first profile has the required members only, plus a null and an unknown one, and the
    // second sets them all. Together they show the defaults and the values given.
    auto r = read_settings_document(R"({
  "profiles": [
    {"id": "a", "name": "A", "command": "sh", "cwd": null, "extra": true},
    {"id": "b", "name": "B", "command": "zsh", "icon": "linux", "args": ["-l", "-i"], "cwd": "~/w",
     "env": {"Z": "1", "A": "2"}, "hidden": true, "source": "detected"}
  ],
  "theme": {"selected": "x"},
  "theme": {"selected": "y"},
  "general": {"copyOnSelect": true}
})");
    ASSERT_TRUE(r.ok()) << r.error().detail;
    const Settings& s = *r;
    // The text has no `version`, `defaultProfile` or `confirmCloseRunning`, so these three checks
    // are of the defaults: 1, "powershell" and true.
    EXPECT_EQ(s.version, 1u);
    EXPECT_EQ(s.general.default_profile, "powershell");
    EXPECT_TRUE(s.general.confirm_close_running);
    // Members of `general` that the host does not know are kept here instead of being dropped, so
    // that writing the document can give them back.
    EXPECT_EQ(s.general.extra, nlohmann::json({{"copyOnSelect", true}}));
    EXPECT_EQ(s.extra, nlohmann::json({{"theme", {{"selected", "y"}}}}));  // last one wins
    ASSERT_EQ(s.profiles.size(), 2u);
    shells::Profile a;
    a.id = "a";
    a.name = "A";
    a.command = "sh";
    // The expected profile sets only the required members, so equality shows that a null `cwd`
    // reads like an absent one and that the unknown `extra` leaves no trace in the comparison.
    EXPECT_EQ(s.profiles[0], a);
    shells::Profile b;
    b.id = "b";
    b.name = "B";
    b.command = "zsh";
    b.icon = "linux";
    b.args = {"-l", "-i"};
    b.cwd = "~/w";
    b.env = {{"A", "2"}, {"Z", "1"}};
    b.hidden = true;
    b.source = shells::ProfileSource::Detected;
    EXPECT_EQ(s.profiles[1], b);
}

TEST(SettingsWriter, WritesThePrescribedLayoutAndOrder) {
    // The members are given out of order on purpose, at every depth, so the layout below cannot
    // come from merely copying the input order.
    auto r = read_settings_document(
        "{\"zeta\": {\"b\": 1, \"a\": [{\"d\": 1, \"c\": 2}]}, \"appearance\": {\"fontSize\": 14.5, \"fontFamily\": \"Fira\"},"
        " \"profiles\": [{\"source\": \"custom\", \"env\": {\"b\": \"2\", \"B\": \"1\"}, \"command\": \"sh\", \"name\": \"Olá\","
        " \"id\": \"s\", \"cwd\": \"~\"}, {\"id\": \"t\", \"name\": \"T\", \"command\": \"sh\"}], \"general\": {\"rightClickPaste\": false,"
        " \"confirmCloseRunning\": false, \"defaultProfile\": \"s\", \"copyOnSelect\": true}, \"version\": 3, \"empty\": {}, \"list\": []}");
    ASSERT_TRUE(r.ok()) << r.error().detail;
    auto text = write_settings_document(*r);
    ASSERT_TRUE(text.ok());
    // Known members come first in a fixed order, then the others sorted by name: `appearance`,
    // `empty`, `list`, `zeta`. The sorting compares bytes, so "B" (0x42) precedes "b" (0x62), and
    // it reaches objects inside arrays. Profile `t` has no `cwd`, so that member is left out,
    // while its empty `args` and `env` are still written.
    EXPECT_EQ(*text, R"({
  "version": 3,
  "general": {
    "defaultProfile": "s",
    "confirmCloseRunning": false,
    "copyOnSelect": true,
    "rightClickPaste": false
  },
  "profiles": [
    {
      "id": "s",
      "name": "Olá",
      "icon": "terminal",
      "command": "sh",
      "args": [],
      "cwd": "~",
      "env": {
        "B": "1",
        "b": "2"
      },
      "hidden": false,
      "source": "custom"
    },
    {
      "id": "t",
      "name": "T",
      "icon": "terminal",
      "command": "sh",
      "args": [],
      "env": {},
      "hidden": false,
      "source": "custom"
    }
  ],
  "appearance": {
    "fontFamily": "Fira",
    "fontSize": 14.5
  },
  "empty": {},
  "list": [],
  "zeta": {
    "a": [
      {
        "c": 2,
        "d": 1
      }
    ],
    "b": 1
  }
}
)");
    // What is written reads back as the same document.
    auto again = read_settings_document(*text);
    ASSERT_TRUE(again.ok());
    // Equality here also means that no member is lost or changed by the reordering, since the
    // whole structures are compared, those the host does not know included.
    EXPECT_EQ(*again, *r);
}

TEST(SettingsWriter, EscapesOnlyWhatJsonRequires) {
    Settings s;
    // Holds the three kinds that must be escaped (quote, backslash and a control character) next
    // to text that must stay as it is: accented and Chinese characters and the slash.
    s.extra["text"] = "quote \" backslash \\ esc \x1b é 中 / end";
    auto text = write_settings_document(s);
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find(R"("text": "quote \" backslash \\ esc \u001b é 中 / end")"), std::string::npos) << *text;
    EXPECT_EQ(text->back(), '\n');
    EXPECT_NE(text->substr(0, 3), "\xEF\xBB\xBF");
}

TEST(SettingsWriter, RefusesTextThatIsNotUtf8) {
    Settings s;
    s.profiles.push_back(testing::make_profile("a"));
    // The byte FF cannot occur in UTF-8, so there is no valid JSON text for this name. The writer
    // has to return an error and not throw or write something altered.
    s.profiles[0].name = "bad \xFF";
    auto text = write_settings_document(s);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().kind, HostErrorKind::Config);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(text.error().message().rfind("configuração inválida: ", 0), 0u);
}

TEST(SettingsFromJson, ChecksValuesWithoutPositions) {
    const auto bad = nlohmann::ordered_json::parse(R"({"profiles": [{"name": "A", "command": "sh"}]})");
    auto r = settings_from_json(bad);
    ASSERT_FALSE(r.ok());
    // The same rule and wording as for text, but without the " at line … column …" ending, since a
    // parsed value has no positions.
    EXPECT_EQ(r.error().detail, "missing field `id`");

    // Starts as one empty array and is wrapped 126 times, which makes 127 levels. The object
    // around it is the 128th and last one allowed, and one more array below makes 129.
    auto deep = nlohmann::ordered_json::array();
    for (int i = 0; i < 126; ++i) deep = nlohmann::ordered_json::array({deep});
    EXPECT_TRUE(settings_from_json({{"a", deep}}).ok());  // 128 levels
    auto too_deep = settings_from_json({{"a", nlohmann::ordered_json::array({deep})}});
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error().detail, "recursion limit exceeded");

    const auto good = nlohmann::ordered_json::parse(R"({"version": 0, "b": {"y": 1, "x": 2}, "a": null})");
    auto s = settings_from_json(good);
    ASSERT_TRUE(s.ok());
    // Reading keeps a version of 0 as it is. Raising it is the work of normalize_settings().
    EXPECT_EQ(s->version, 0u);
    // Missing parts are written with their defaults, the known members lead, and the others follow
    // sorted, with x before y inside `b`. The null of `a` is kept as a value.
    EXPECT_EQ(settings_to_json(*s).dump(),
              R"({"version":0,"general":{"defaultProfile":"powershell","confirmCloseRunning":true},"profiles":[],"a":null,"b":{"x":2,"y":1}})");
}

TEST(NormalizeSettings, AppliesListRulesThenVersion) {
    Settings s;
    s.version = 0;
    s.general.default_profile = "hid";
    // The hidden profile is the chosen default, and the other two have a blank and an empty id.
    // Each of those counts as no id and becomes "perfil", the second with a suffix because the
    // first has taken the name.
    s.profiles = {testing::make_profile("hid", "sh", true), testing::make_profile(" "), testing::make_profile("")};
    const Settings n = normalize_settings(s);
    EXPECT_EQ(n.version, 1u);
    // "hid" is hidden and cannot stay the default, so the first visible profile replaces it. Its
    // id is already the repaired "perfil" and not " ", so ids have to be settled before the
    // default is chosen.
    EXPECT_EQ(n.general.default_profile, "perfil");
    ASSERT_EQ(n.profiles.size(), 3u);
    EXPECT_EQ(n.profiles[1].id, "perfil");
    EXPECT_EQ(n.profiles[2].id, "perfil-2");

    // The version is only ever raised to the minimum: 0 became 1 above, while a higher number such
    // as 7 is left alone.
    s.version = 7;
    EXPECT_EQ(normalize_settings(s).version, 7u);
}

}  // namespace
}  // namespace tevra::commands
