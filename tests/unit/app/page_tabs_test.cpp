// The record of the page's tabs: sessions join as they start, the page's record orders
// and names them, sessions it has not named yet stay after its own, ended ones drop out.
#include "app/page_tabs.h"

#include <gtest/gtest.h>

namespace tevra::app {
namespace {

// The entry expected for a session the page has not named: no folder, title or command, and the
// title unlocked.
PageTab started(const std::string& id, const std::string& profile = "sh") {
    return {id, profile, std::nullopt, std::nullopt, false, {}};
}
// The profile is fixed to "sh" because the sessions these entries stand for are spawned with it.
PageTab named(const std::string& id, const std::string& title, bool locked = false) {
    return {id, "sh", std::nullopt, title, locked, {}};
}

TEST(PageTabs, StartedSessionsAreListedInOrderWithTheirProfileFolderAndCommand) {
    PageTabs tabs;
    tabs.spawned("a", "bash", "/tmp", {"top", "-d", "1"});
    tabs.spawned("b", "sh", std::nullopt);
    // The running ids are passed as b, a and the listing still comes out a, b: the argument
    // selects sessions, while the order comes from the spawns.
    EXPECT_EQ(tabs.live({"b", "a"}),
              (PageTabsListing{{{"a", "bash", "/tmp", std::nullopt, false, {"top", "-d", "1"}}, started("b")}, std::nullopt}));
}

TEST(PageTabs, ThePagesRecordOrdersAndNamesItsTabsAndTheUnnamedFollow) {
    struct Case {
        std::string name;
        std::vector<PageTab> record;
        std::optional<std::string> active;
        std::vector<std::string> running;
        PageTabsListing listing;
    } cases[] = {
        {"the record's order and titles", {named("b", "top", true), named("a", "bash")}, "a", {"a", "b", "c"},
         {{named("b", "top", true), named("a", "bash"), started("c")}, "a"}},
        {"a tab the page closed drops out", {named("a", "bash")}, "a", {"a", "b", "c"},
         {{named("a", "bash"), started("c")}, "a"}},
        {"ended sessions drop out, the active one too", {named("a", "x"), named("b", "y")}, "b", {"a"},
         {{named("a", "x")}, std::nullopt}},
        {"a session named twice has one tab", {named("a", "x"), named("a", "y")}, std::nullopt, {"a", "b", "c"},
         {{named("a", "x"), started("c")}, std::nullopt}},
    };
    for (const auto& c : cases) {
        PageTabs tabs;
        for (const char* id : {"a", "b"}) tabs.spawned(id, "sh", std::nullopt);
        // A first record that the second must replace whole: no "old" title may survive. It also
        // makes b a named tab, so leaving b out later means closed, while c, in neither record, is
        // kept.
        tabs.record({named("a", "old"), named("b", "old")}, "a");
        tabs.spawned("c", "sh", std::nullopt);  // started after the page last told
        tabs.record(c.record, c.active);
        EXPECT_EQ(tabs.live(c.running), c.listing) << c.name;
    }
}

TEST(PageTabs, AForgottenSessionStaysForgotten) {
    PageTabs tabs;
    tabs.spawned("a", "sh", std::nullopt);
    // This call does the forgetting: with nothing running it discards a, so naming a as running
    // again on the next call brings nothing back.
    EXPECT_TRUE(tabs.live({}).tabs.empty());
    EXPECT_TRUE(tabs.live({"a"}).tabs.empty());
}

}  // namespace
}  // namespace tevra::app
