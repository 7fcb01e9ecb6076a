// The profile list rules and the JSON form of a profile.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shells/profile_json.h"
#include "shells/profile_list.h"
#include "support/profiles.h"

namespace tevra::shells {
namespace {

using testing::make_profile;

// The hidden list may be shorter than the ids, and profiles beyond its end are visible. The size
// test must come first, since indexing past the end is undefined.
std::vector<Profile> with_ids(const std::vector<std::string>& ids, const std::vector<bool>& hidden = {}) {
    std::vector<Profile> out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        out.push_back(make_profile(ids[i], "sh", i < hidden.size() && hidden[i]));
    return out;
}

std::vector<std::string> ids_of(const std::vector<Profile>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.id);
    return out;
}

TEST(ProfileListRules, BlankAndRepeatedIds) {
    // Ids are repaired from front to back, and a suffix is checked only against ids already
    // settled. In {"cmd", "cmd", "cmd-2"} the second becomes "cmd-2", so the third, though unique
    // in the input, is now the repeat and becomes "cmd-2-2".
    const struct {
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {{"cmd", "cmd-2", "cmd"}, {"cmd", "cmd-2", "cmd-3"}},
        {{"cmd", "cmd", "cmd-2"}, {"cmd", "cmd-2", "cmd-2-2"}},
        {{"", " \t", "\xE3\x80\x80", "perfil-2"}, {"perfil", "perfil-2", "perfil-3", "perfil-2-2"}},
        {{"a", "A", "a "}, {"a", "A", "a "}},  // exact comparison; only blank ids are repaired
        {{"x", "x", "x", "x"}, {"x", "x-2", "x-3", "x-4"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        auto ps = with_ids(c.in);
        // The rules also update the default through this argument; its value does not matter to
        // the ids checked here.
        std::string def = "zzz";
        apply_profile_list_rules(ps, def);
        EXPECT_EQ(ids_of(ps), c.out);
    }
}

TEST(ProfileListRules, DefaultProfile) {
    // A default that names no visible profile moves to the first visible one: with a and b hidden,
    // "a" becomes "c". If nothing is visible it is left alone, even when it matches no id.
    const struct {
        const char* name;
        std::vector<std::string> ids;
        std::vector<bool> hidden;
        std::string before;
        std::string after;
    } cases[] = {
        {"visible default stays", {"a", "b"}, {}, "b", "b"},
        {"hidden default moves", {"a", "b", "c"}, {true, true, false}, "a", "c"},
        {"unknown default moves", {"a", "b"}, {}, "x", "a"},
        {"all hidden: unchanged", {"a"}, {true}, "x", "x"},
        {"empty list: unchanged", {}, {}, "powershell", "powershell"},
        {"case matters", {"bash"}, {}, "Bash", "bash"},
        {"default follows the repaired ids", {"", "b"}, {}, "", "perfil"},
    };
    for (const auto& c : cases) {
        auto ps = with_ids(c.ids, c.hidden);
        std::string def = c.before;
        apply_profile_list_rules(ps, def);
        EXPECT_EQ(def, c.after) << c.name;
    }
}

TEST(ProfileJson, WritesMembersInOrderAndCwdOnlyWhenPresent) {
    Profile p = make_profile("z", "/bin/zsh");
    // Inserted out of order on purpose: the output is sorted by byte value, so "B" comes before
    // "a" and "b", and names differing only in case both survive.
    p.env = {{"b", "1"}, {"B", "2"}, {"a", "3"}};
    EXPECT_EQ(profile_to_json(p).dump(),
              R"({"id":"z","name":"z","icon":"terminal","command":"/bin/zsh","args":[],"env":{"B":"2","a":"3","b":"1"},"hidden":false,"source":"custom"})");
    // An empty folder is still a present one and must be written as "cwd":"", unlike the absent
    // one above.
    p.cwd = "";
    p.source = ProfileSource::Detected;
    p.args = {"-l"};
    EXPECT_EQ(profile_to_json(p).dump(),
              R"({"id":"z","name":"z","icon":"terminal","command":"/bin/zsh","args":["-l"],"cwd":"","env":{"B":"2","a":"3","b":"1"},"hidden":false,"source":"detected"})");
}

TEST(ProfileJson, ReadsWhatItWrites) {
    Profile p = make_profile("id", "cmd");
    // The fields set here differ from what make_profile gives, so a member lost in writing or
    // reading makes the comparison fail.
    p.name = "Nome";
    p.icon = "git";
    p.args = {"--login", "-i"};
    p.cwd = "~/src";
    p.env = {{"CHERE_INVOKING", "1"}};
    p.hidden = true;
    p.source = ProfileSource::Detected;
    auto back = profile_from_node(json_reader::from_json(profile_to_json(p)));
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, p);
}

}  // namespace
}  // namespace tevra::shells
