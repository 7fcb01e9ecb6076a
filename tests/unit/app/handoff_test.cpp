// The second-launch hand-off: its log line, the "open-tab" event and the window call.
#include "app/handoff.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/logging.h"
#include "support/log.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

// Drives describe_folder and run_handoff, and checks what a second launch leaves behind: one event
// in the sink, one call on the window and one line in the log file. RecordingSink and
// CountingWindow take the places of the real receivers, so each effect can be counted. The log is
// filled during the loop and read back at the end, against the same cases.
struct RecordingSink final : bridge::EventSink {
    std::vector<std::pair<std::string, bridge::Json>> events;
    void emit(const std::string& name, const bridge::Json& payload) override { events.emplace_back(name, payload); }
};

struct CountingWindow final : MainWindowControl {
    int calls = 0;
    void restore_and_focus() override { ++calls; }
};

TEST(Handoff, FolderDescriptionEscapesBackslashesAndQuotes) {
    struct Case {
        std::optional<std::string> folder;
        std::string expected;
    } cases[] = {
        {std::nullopt, "None"},
        {"C:\\x", "Some(\"C:\\\\x\")"},
        {"/a \"b\"", "Some(\"/a \\\"b\\\"\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_folder(c.folder), c.expected);
}

TEST(Handoff, LogsSendsOpenTabAndBringsTheWindowForward) {
    testing::ScratchFolder dir;
    // init_logging replaces the shared sinks, so the former ones are kept to be put back before
    // the scratch folder goes away.
    auto saved = log::sinks();
    ASSERT_TRUE(init_logging(dir.root(), ConsoleStream::Stderr));

    struct Case {
        std::vector<std::string> argv;
        bridge::Json cwd;
        std::string log_folder;
    } cases[] = {
        {{"t", "-d", "C:\\x"}, "C:\\x", "Some(\"C:\\\\x\")"},
        {{"t", "--Directory=x"}, nullptr, "None"},
        {{"t", "-d", "..\\proj"}, "C:\\work\\a\\..\\proj", "Some(\"C:\\\\work\\\\a\\\\..\\\\proj\")"},
    };
    // An absolute folder passes unchanged. The relative `..\proj` is joined to `C:\work\a` without
    // being normalised, so the `..` stays in the event and in the log. `--Directory=x` yields no
    // folder: null in the event, None in the log.
    for (const auto& c : cases) {
        RecordingSink sink;
        CountingWindow window;
        run_handoff(c.argv, "C:\\work\\a", sink, &window, shells::Conventions::windows());
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].first, "open-tab");
        EXPECT_EQ(sink.events[0].second, (bridge::Json{{"cwd", c.cwd}}));
        EXPECT_EQ(window.calls, 1);
    }
    RecordingSink sink;
    run_handoff({"t"}, "/", sink, nullptr, shells::Conventions::posix());  // no window: nothing to restore
    EXPECT_EQ(sink.events.size(), 1u);

    log::set_sinks(saved);
    std::ifstream in(dir.root() / kLogFileName);
    std::stringstream text;
    text << in.rdbuf();
    // Matching through the newline proves nothing follows the folder.
    for (const auto& c : cases)
        EXPECT_NE(text.str().find("] segunda instância: abrindo aba (pasta: " + c.log_folder + ")\n"), std::string::npos)
            << text.str();
}

}  // namespace
}  // namespace tevra::app
