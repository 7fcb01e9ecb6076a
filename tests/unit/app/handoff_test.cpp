// The second-launch hand-off: its log line, the "open-tab" event with the later launch's
// folder, command and title, and the window call.
#include "app/handoff.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/logging.h"
#include "platform/handoff_message.h"
#include "support/log.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

struct RecordingSink final : bridge::EventSink {
    std::vector<std::pair<std::string, bridge::Json>> events;
    void emit(const std::string& name, const bridge::Json& payload) override { events.emplace_back(name, payload); }
};

struct CountingWindow final : MainWindowControl {
    int calls = 0;
    void restore_and_focus() override { ++calls; }
};

// Backslashes and quotes are escaped inside the quoted text, so C:\x is shown as Some("C:\\x"). No
// folder is shown as None without quotes.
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
    // init_logging replaces sinks that the whole process shares, so the earlier ones are kept and
    // put back before the scratch folder goes away.
    auto saved = log::sinks();
    ASSERT_TRUE(init_logging(dir.root(), ConsoleStream::Stderr));

    struct Case {
        std::vector<std::string> argv;
        // A null value stands for no folder, matching the None in the log line.
        bridge::Json cwd;
        std::string log_folder;
    } cases[] = {
        {{"t", "-d", "C:\\x"}, "C:\\x", "Some(\"C:\\\\x\")"},
        {{"t", "--Directory=x"}, nullptr, "None"},
        {{"t", "-d", "..\\proj"}, "C:\\work\\a\\..\\proj", "Some(\"C:\\\\work\\\\a\\\\..\\\\proj\")"},
    };
    // Each case gets a fresh sink and window, so the counts of one prove a single event and a
    // single call for each hand-off.
    for (const auto& c : cases) {
        RecordingSink sink;
        CountingWindow window;
        // No folder rule is passed here. The second case shows the effect: with no valid option
        // the payload is null, although the launch came from C:\work\a.
        run_handoff(c.argv, "C:\\work\\a", sink, &window, shells::Conventions::windows());
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].first, "open-tab");
        // The whole payload is compared, so an extra command or title member on a plain launch
        // would fail.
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
    // The text searched for starts at the bracket that closes the line's prefix and ends with the
    // line break, so the message must match as a whole.
    for (const auto& c : cases)
        EXPECT_NE(text.str().find("] segunda instância: abrindo aba (pasta: " + c.log_folder + ")\n"), std::string::npos)
            << text.str();
}

// The hand-off line carries the later launch's whole argument list, so its command and
// title arrive as it gave them; a plain launch's event keeps its one member.
TEST(Handoff, TheLaterLaunchsCommandAndTitleOpenItsTab) {
    using Args = std::vector<std::string>;
    const TabFolderRule desktop{true, "/home/ana"};
    struct Case {
        Args argv;
        std::string cwd;
        // The cwd member is present in each payload, null when no folder applies, while command
        // and title appear when the launch gave them. In the "tail" case the -d before "--" sets
        // the folder and the one after it stays in the command.
        bridge::Json payload;
    } cases[] = {
        {{"t"}, "/home/ana", {{"cwd", nullptr}}},
        {{"t"}, "/srv/site", {{"cwd", "/srv/site"}}},
        {{"t", "-e", "sh", "-c", "echo RAN; sleep 30"}, "/",
         {{"cwd", nullptr}, {"command", {"sh", "-c", "echo RAN; sleep 30"}}}},
        {{"t", "-T", "Logs", "-d", "/var/log", "--", "tail", "-d", "/x"}, "/srv",
         {{"cwd", "/var/log"}, {"command", {"tail", "-d", "/x"}}, {"title", "Logs"}}},
        {{"t", "--title=Shell"}, "/home/ana", {{"cwd", nullptr}, {"title", "Shell"}}},
        {{"t", "-e", "vi", "caf\xc3\xa9 \"x\"\\"}, "/srv", {{"cwd", "/srv"}, {"command", {"vi", "caf\xc3\xa9 \"x\"\\"}}}},
    };
    for (const auto& c : cases) {
        // Through the line as the single-instance guard sends and reads it.
        const std::string line = platform::handoff_line(c.argv, c.cwd);
        // The last character, which ends the line, is cut off, as the reader is given the text
        // without it.
        auto message = platform::read_handoff_line(line.substr(0, line.size() - 1));
        ASSERT_TRUE(message.has_value()) << line;
        RecordingSink sink;
        run_handoff(message->argv, message->cwd, sink, nullptr, shells::Conventions::posix(), desktop);
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].first, "open-tab");
        EXPECT_EQ(sink.events[0].second, c.payload) << line;
    }
}

}  // namespace
}  // namespace tevra::app
