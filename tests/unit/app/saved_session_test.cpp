// The saved session document: what is written reads back the same; every damaged form
// reads as an empty session with its damage told, and the damaged file is kept as ".bak";
// fields of the wrong type fall back one by one.
#include "app/saved_session.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

// Feeds session documents, as text and as files, to the reader and checks what it hands back: a
// session and an optional damage text. The text tests call read_session_text directly; the file
// tests put something at a path in a scratch folder, call load_session_file and then look at what
// became of the file and its ".bak". Both readers take this predicate to learn which profile ids
// exist, so "sh" and "bash" survive a reading while "gone" falls back to no id.
bool known(const std::string& id) { return id == "sh" || id == "bash"; }

// The tabs differ in which optional fields are set, and the first scroll-back holds escape bytes,
// CR LF and a non-ASCII character, which the JSON text must carry unchanged. The active tab is 1
// because 0 is also the fall-back: an index lost on the way would go unnoticed.
const SavedSession kSession{
    {{"bash", "/tmp", "Build", "\x1b[31mred\x1b[0m\r\nline ✓"}, {"sh", std::nullopt, std::nullopt, ""}, {std::nullopt, "/", std::nullopt, "x"}},
    1};

TEST(SavedSession, WhatIsWrittenReadsBackTheSame) {
    auto reading = read_session_text(session_text(kSession), known);
    EXPECT_FALSE(reading.damage);
    EXPECT_EQ(reading.session, kSession);
}

TEST(SavedSession, DamagedDocumentsReadAsNoTabsWithTheirDamage) {
    struct Case {
        std::string name;
        std::string text;
        std::string damage;
    } cases[] = {
        {"empty", "", "not JSON"},
        {"garbage", "\x01\x02garbage{{", "not JSON"},
        {"cut off midway", session_text(kSession).substr(0, 40), "not JSON"},
        {"an array", "[1,2]", "not a JSON object"},
        {"a string", "\"tabs\"", "not a JSON object"},
        {"no tabs", R"({"version":1,"activeIndex":0})", "no list of tabs"},
        {"tabs of the wrong type", R"({"tabs":{"a":1}})", "no list of tabs"},
    };
    for (const auto& c : cases) {
        auto reading = read_session_text(c.text, known);
        // Comparing the optional with a plain text also fails when no damage was reported at all.
        EXPECT_EQ(reading.damage, c.damage) << c.name;
        EXPECT_TRUE(reading.session.tabs.empty()) << c.name;
    }
}

// Of the entries 1, null, "x" and an object, just the object becomes a tab. With two tabs the
// valid active indexes are 0 and 1, so 2 falls back to 0.
TEST(SavedSession, FieldsOfTheWrongTypeFallBackOneByOne) {
    struct Case {
        std::string name;
        std::string text;
        SavedSession session;
    } cases[] = {
        {"a tab that is not an object is dropped", R"({"tabs":[1,null,"x",{"profileId":"sh"}]})",
         {{{"sh", std::nullopt, std::nullopt, ""}}, 0}},
        {"an unknown profile means the default one", R"({"tabs":[{"profileId":"gone","cwd":"/tmp"}]})",
         {{{std::nullopt, "/tmp", std::nullopt, ""}}, 0}},
        {"wrong types and empty texts take the fall-backs",
         R"({"tabs":[{"profileId":7,"cwd":[],"title":"","scrollback":{"a":1}}],"activeIndex":"1"})",
         {{{std::nullopt, std::nullopt, std::nullopt, ""}}, 0}},
        {"an active index past the tabs means the first", R"({"tabs":[{},{}],"activeIndex":2})",
         {{{}, {}}, 0}},
        {"a negative active index means the first", R"({"tabs":[{},{}],"activeIndex":-1})", {{{}, {}}, 0}},
        {"unknown members are ignored", R"({"version":9,"extra":true,"tabs":[{"more":1}],"activeIndex":0})",
         {{{}}, 0}},
    };
    for (const auto& c : cases) {
        auto reading = read_session_text(c.text, known);
        // A bad field is not damage: damage goes with an empty session, while here the remaining
        // tabs and fields must be kept.
        EXPECT_FALSE(reading.damage) << c.name;
        EXPECT_EQ(reading.session, c.session) << c.name;
    }
}

TEST(SavedSessionFile, AMissingFileIsAnEmptySessionAndNoDamage) {
    testing::ScratchFolder dir;
    auto reading = load_session_file(dir / "session.json", known);
    EXPECT_FALSE(reading.damage);
    EXPECT_TRUE(reading.session.tabs.empty());
}

TEST(SavedSessionFile, ADamagedOrUnreadableFileIsKeptAsBak) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        std::string damage_starts;
        bool moved_aside = true;  // a folder cannot take a file's place
    } cases[] = {
        {"garbage", [](const auto& p) { testing::ScratchFolder::write(p, "garbage"); }, "not JSON"},
        {"too large",
         [](const auto& p) {
             testing::ScratchFolder::write(p, "{}");
             // One byte past the limit. The padded content is no valid JSON either, so the answer
             // "too large" shows that the size is checked before the parsing.
             std::filesystem::resize_file(p, kSessionFileLimit + 1);
         },
         "too large"},
        // The system's own text for opening a folder as a file.
#if defined(_WIN32)
        {"a folder", [](const auto& p) { std::filesystem::create_directories(p); }, "Access denied", false},
#else
        {"a folder", [](const auto& p) { std::filesystem::create_directories(p); }, "Is a directory", false},
#endif
    };
    for (const auto& c : cases) {
        testing::ScratchFolder dir;
        const auto path = dir / "session.json";
        // An earlier backup tells the two outcomes apart: it is replaced when the file is moved
        // aside and keeps "older" when it is not.
        testing::ScratchFolder::write(dir / "session.json.bak", "older");
        c.make(path);
        auto reading = load_session_file(path, known);
        ASSERT_TRUE(reading.damage) << c.name;
        // A search backwards from position 0 can match just at the start, so this tests the
        // beginning of the text and lets details follow.
        EXPECT_EQ(reading.damage->rfind(c.damage_starts, 0), 0u) << c.name << ": " << *reading.damage;
        EXPECT_TRUE(reading.session.tabs.empty()) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), !c.moved_aside) << c.name;
        EXPECT_EQ(testing::ScratchFolder::read(dir / "session.json.bak") != "older", c.moved_aside) << c.name;
    }
}

}  // namespace
}  // namespace tevra::app
