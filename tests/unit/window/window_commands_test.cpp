// The window's own command table: which names it answers, argument reading and
// rejection before anything happens, the operation each command asks of the window,
// the opener, the page's log call, the file dialog's options and answers, and the
// clipboard's reads and writes.
#include "window/commands/window_commands.h"

#include <gtest/gtest.h>

#include "support/captured_log.h"

namespace tevra::window {
namespace {

using bridge::Json;
using bridge::Outcome;

// Records what the commands asked of the window, in order.
struct FakeWindow final : WindowOperations {
    // Calls that change something append here as plain words, so a test can compare the whole list
    // and catch extra, missing or reordered calls. The three state queries below append no entry.
    std::vector<std::string> calls;
    bool maximized = false;
    bool fullscreen = false;
    bool hardware = false;
    // Options of the latest choose_files call, empty until the first one. A later call overwrites
    // them, so a test that opens two dialogs must check the first before opening the second.
    std::optional<DialogOptions> dialog;
    // The fake answers no dialog or read by itself: it parks the callback, and the test runs it to
    // play the user or the clipboard owner. Whatever the callback refers to must still be alive at
    // that moment.
    FilesChosen answer_dialog;
    TextRead answer_read;

    static std::string name(Selection selection) {
        return selection == Selection::Primary ? "primary" : "clipboard";
    }

    void minimize() override { calls.push_back("minimize"); }
    void toggle_maximize() override { calls.push_back("toggle_maximize"); }
    bool is_maximized() override { return maximized; }
    bool is_fullscreen() override { return fullscreen; }
    bool hardware_acceleration() override { return hardware; }
    void set_fullscreen(bool on) override { calls.push_back(on ? "fullscreen on" : "fullscreen off"); }
    void set_theme(std::optional<WindowTheme> theme) override {
        calls.push_back(!theme ? "theme system" : *theme == WindowTheme::Dark ? "theme dark" : "theme light");
    }
    void focus() override { calls.push_back("focus"); }
    void set_title(const std::string& title) override { calls.push_back("title " + title); }
    void set_urgent(bool urgent) override { calls.push_back(urgent ? "urgent on" : "urgent off"); }
    void start_dragging() override { calls.push_back("start_dragging"); }
    void destroy() override { calls.push_back("destroy"); }
    void choose_files(const DialogOptions& options, FilesChosen chosen) override {
        calls.push_back("choose_files");
        dialog = options;
        answer_dialog = std::move(chosen);
    }
    void read_text(Selection selection, TextRead read) override {
        calls.push_back("read " + name(selection));
        answer_read = std::move(read);
    }
    // Joins the parts with single spaces and adds no quotes, so empty text leaves a trailing
    // space, as in "write primary ".
    void write_text(Selection selection, const std::string& text) override {
        calls.push_back("write " + name(selection) + " " + text);
    }
};

struct FakeOpener final : app::SystemOpener {
    std::vector<std::string> opened;
    Status answer = ok_status();
    Status open(const std::string& uri) override {
        opened.push_back(uri);
        return answer;
    }
};

// Holds one command table wired to a fresh fake window and opener. The framework builds a new
// fixture for each test, so recorded calls and parked callbacks do not leak from one test into
// another.
class WindowCommandsTest : public ::testing::Test {
protected:
    // Calls cmd and returns its outcome, when it answered at once.
    std::optional<Outcome> call(const std::string& cmd, Json args) {
        // Still empty on return when the reply is kept for later, as with dialog:open and the fake
        // window. The reply lambda refers to this local, so a callback parked through call must
        // not be run after call has returned.
        std::optional<Outcome> got;
        commands.dispatch(cmd, std::move(args), [&got](Outcome o) {
            // A command must reply at most once. The check comes before the assignment, since
            // afterwards got would always hold a value.
            EXPECT_FALSE(got.has_value()) << "replied twice";
            got = std::move(o);
        });
        return got;
    }
    Outcome answered(const std::string& cmd, Json args) {
        auto got = call(cmd, std::move(args));
        EXPECT_TRUE(got.has_value()) << cmd << " did not answer";
        // EXPECT_TRUE does not stop the function, so a default outcome stands in for a missing
        // reply and the caller still has something to compare.
        return got.value_or(Outcome{});
    }

    // Declared before commands, which is built from both fakes: members are constructed in
    // declaration order and destroyed in reverse, so the fakes exist before the table and outlive
    // it.
    FakeWindow window;
    FakeOpener opener;
    WindowCommands commands{window, &opener};
};

TEST_F(WindowCommandsTest, AnswersTheWindowsOwnNamesAndLeavesTheRestToTheHost) {
    EXPECT_EQ(commands.command_names(),
              (std::vector<std::string>{"clipboard:read_text", "clipboard:write_text", "dialog:open", "log", "opener:open_url", "window:destroy",
                                        "window:hardware_acceleration", "window:is_fullscreen", "window:is_maximized", "window:minimize",
                                        "window:set_focus", "window:set_fullscreen", "window:set_theme",
                                        "window:set_title", "window:set_urgent",
                                        "window:start_dragging", "window:toggle_maximize"}));
    // A name is claimed by its family, not by being known: window:set_size is claimed although the
    // list above lacks it, so the caller gets the table's own not found error. The prefix must
    // match in lower case and with its colon, so Window:minimize and clipboard are turned down,
    // while log has to match whole and logs does not.
    const struct {
        const char* cmd;
        bool window;
    } cases[] = {
        {"log", true},           {"window:minimize", true}, {"window:set_size", true}, {"dialog:save", true},
        {"opener:reveal", true}, {"logs", false},           {"transport:ready", false}, {"pty_spawn", false},
        {"Window:minimize", false}, {"", false},  {"clipboard:read_text", true}, {"clipboard:clear", true},
        {"clipboard", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowCommands::serves(c.cmd), c.window) << c.cmd;
}

TEST_F(WindowCommandsTest, RejectedCallsNeverReachTheWindowTheOpenerOrTheLog) {
    // The texts are matched in full, so their wording is part of the contract with the page. An
    // absent key and a null one give different messages: set_fullscreen without fullscreen lacks a
    // required key, with null it has an invalid type. For log the level is read first, shown by
    // level 9 without a message, which complains about the level and not about the missing
    // message.
    const struct {
        std::string cmd;
        Json args;
        std::string text;
    } cases[] = {
        {"window:set_size", Json::object(), "Command window:set_size not found"},
        {"window:minimize", Json::array(), "invalid args for command `window:minimize`: expected an object"},
        {"dialog:open", "x", "invalid args for command `dialog:open`: expected an object"},
        {"window:set_fullscreen", Json::object(), "command window:set_fullscreen missing required key fullscreen"},
        {"window:set_fullscreen", {{"fullscreen", "yes"}},
         "invalid args `fullscreen` for command `window:set_fullscreen`: invalid type: string \"yes\", expected a boolean"},
        {"window:set_fullscreen", {{"fullscreen", 1}},
         "invalid args `fullscreen` for command `window:set_fullscreen`: invalid type: integer `1`, expected a boolean"},
        {"window:set_fullscreen", {{"fullscreen", nullptr}},
         "invalid args `fullscreen` for command `window:set_fullscreen`: invalid type: null, expected a value"},
        {"window:set_theme", Json::object(), "command window:set_theme missing required key theme"},
        {"window:set_theme", {{"theme", "blue"}},
         "invalid args `theme` for command `window:set_theme`: expected \"dark\", \"light\" or null"},
        {"window:set_theme", {{"theme", true}},
         "invalid args `theme` for command `window:set_theme`: expected \"dark\", \"light\" or null"},
        {"window:set_title", Json::object(), "command window:set_title missing required key title"},
        {"window:set_title", {{"title", 7}},
         "invalid args `title` for command `window:set_title`: invalid type: integer `7`, expected a string"},
        {"window:set_urgent", Json::object(), "command window:set_urgent missing required key urgent"},
        {"window:set_urgent", {{"urgent", "yes"}},
         "invalid args `urgent` for command `window:set_urgent`: invalid type: string \"yes\", expected a boolean"},
        {"log", {{"message", "m"}}, "command log missing required key level"},
        {"log", {{"level", 0}, {"message", "m"}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", 6}, {"message", "m"}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", 2.5}, {"message", "m"}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", "3"}, {"message", "m"}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", nullptr}, {"message", "m"}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", 3}}, "command log missing required key message"},
        {"log", {{"level", 9}}, "invalid args `level` for command `log`: expected an integer from 1 to 5"},
        {"log", {{"level", 3}, {"message", 5}},
         "invalid args `message` for command `log`: invalid type: integer `5`, expected a string"},
        {"opener:open_url", Json::object(), "command opener:open_url missing required key url"},
        {"opener:open_url", {{"url", 3}}, "invalid args `url` for command `opener:open_url`: invalid type: integer `3`, expected a string"},
        {"opener:open_url", {{"url", "file:///etc/passwd"}},
         "invalid args `url` for command `opener:open_url`: only http, https and mailto addresses"},
        {"opener:open_url", {{"url", "javascript:alert(1)"}},
         "invalid args `url` for command `opener:open_url`: only http, https and mailto addresses"},
        {"clipboard:read_text", Json::object(), "command clipboard:read_text missing required key selection"},
        {"clipboard:read_text", {{"selection", "secondary"}},
         "invalid args `selection` for command `clipboard:read_text`: unknown variant `secondary`, expected `clipboard` or `primary`"},
        {"clipboard:read_text", {{"selection", "PRIMARY"}},
         "invalid args `selection` for command `clipboard:read_text`: unknown variant `PRIMARY`, expected `clipboard` or `primary`"},
        {"clipboard:read_text", {{"selection", 1}},
         "invalid args `selection` for command `clipboard:read_text`: invalid type: integer `1`, expected a string"},
        {"clipboard:write_text", {{"selection", "primary"}}, "command clipboard:write_text missing required key text"},
        {"clipboard:write_text", {{"text", "a"}}, "command clipboard:write_text missing required key selection"},
        {"clipboard:write_text", {{"selection", "secondary"}, {"text", "a"}},
         "invalid args `selection` for command `clipboard:write_text`: unknown variant `secondary`, expected `clipboard` or `primary`"},
        {"clipboard:write_text", {{"selection", "clipboard"}, {"text", nullptr}},
         "invalid args `text` for command `clipboard:write_text`: invalid type: null, expected a value"},
        {"clipboard:write_text", {{"selection", "clipboard"}, {"text", 5}},
         "invalid args `text` for command `clipboard:write_text`: invalid type: integer `5`, expected a string"},
    };
    testing::CapturedLog log;
    for (const auto& c : cases) {
        auto got = answered(c.cmd, c.args);
        EXPECT_FALSE(got.ok) << c.cmd << " " << c.args.dump();
        EXPECT_EQ(got.value, Json(c.text)) << c.cmd << " " << c.args.dump();
    }
    // Checked once after all cases, because the lists only grow here: a call that slipped through
    // in any case would still be in them.
    EXPECT_EQ(window.calls, std::vector<std::string>{});
    EXPECT_EQ(opener.opened, std::vector<std::string>{});
    EXPECT_EQ(log.records(), std::vector<testing::LogRecord>{});
}

TEST_F(WindowCommandsTest, EachWindowOperationIsCarriedOutAndAnswersNull) {
    // Null and an empty object both count as no arguments, as the two minimize cases show, whereas
    // the array in the rejection test is refused. A null theme is a real value here, and empty
    // titles and texts are passed on as they are.
    const struct {
        std::string cmd;
        Json args;
        std::string call;
    } cases[] = {
        {"window:minimize", nullptr, "minimize"},
        {"window:minimize", Json::object(), "minimize"},
        {"window:toggle_maximize", nullptr, "toggle_maximize"},
        {"window:set_fullscreen", {{"fullscreen", true}}, "fullscreen on"},
        {"window:set_fullscreen", {{"fullscreen", false}}, "fullscreen off"},
        {"window:set_theme", {{"theme", "dark"}}, "theme dark"},
        {"window:set_theme", {{"theme", "light"}}, "theme light"},
        {"window:set_theme", {{"theme", nullptr}}, "theme system"},
        {"window:set_focus", nullptr, "focus"},
        {"window:set_title", {{"title", "bash 2 — Tevra Terminal"}}, "title bash 2 — Tevra Terminal"},
        {"window:set_title", {{"title", ""}}, "title "},
        {"window:set_urgent", {{"urgent", true}}, "urgent on"},
        {"window:set_urgent", {{"urgent", false}}, "urgent off"},
        {"window:start_dragging", nullptr, "start_dragging"},
        {"window:destroy", nullptr, "destroy"},
        {"clipboard:write_text", {{"selection", "clipboard"}, {"text", "echo hi"}}, "write clipboard echo hi"},
        {"clipboard:write_text", {{"selection", "primary"}, {"text", "línea\n2"}}, "write primary línea\n2"},
        {"clipboard:write_text", {{"selection", "primary"}, {"text", ""}}, "write primary "},
    };
    for (const auto& c : cases) {
        window.calls.clear();
        auto got = answered(c.cmd, c.args);
        EXPECT_TRUE(got.ok) << c.cmd << " " << got.value.dump();
        EXPECT_EQ(got.value, Json(nullptr)) << c.cmd;
        // Equality with a one-element list proves that the operation ran exactly once, with its
        // argument, and that no other recorded operation came with it. It relies on the list being
        // cleared for each case.
        EXPECT_EQ(window.calls, std::vector<std::string>{c.call}) << c.cmd << " " << c.args.dump();
    }
}

TEST_F(WindowCommandsTest, QueriesAnswerTheWindowsState) {
    for (bool state : {false, true}) {
        window.maximized = state;
        // Kept opposite to the other two flags, so that a command reading the wrong one is caught:
        // with state true, is_fullscreen must answer false while the others answer true.
        window.fullscreen = !state;
        window.hardware = state;
        EXPECT_EQ(answered("window:is_maximized", nullptr).value, Json(state));
        EXPECT_EQ(answered("window:hardware_acceleration", nullptr).value, Json(state));
        EXPECT_EQ(answered("window:is_fullscreen", nullptr).value, Json(!state));
    }
    EXPECT_EQ(window.calls, std::vector<std::string>{});
}

TEST_F(WindowCommandsTest, DestroyAnswersBeforeTheWindowGoes) {
    // The reply writes into the same list the fake window uses, which puts both events on one
    // timeline. The answer has to go out first, since destroy takes the window away.
    commands.dispatch("window:destroy", nullptr, [this](Outcome o) {
        EXPECT_TRUE(o.ok);
        window.calls.push_back("answered");
    });
    EXPECT_EQ(window.calls, (std::vector<std::string>{"answered", "destroy"}));
}

TEST_F(WindowCommandsTest, ThePagesRecordsAreLoggedAtTheirLevel) {
    testing::CapturedLog log;
    // The local variable log does not get in the way here: a name before :: is looked up among
    // namespaces, types and templates, so log::get still finds the namespace.
    auto logger = log::get(log::kLibTarget);
    // Remembered so that it can be put back below, because the logger is fetched by name and may
    // serve other tests in the same process. At a higher threshold spdlog would drop the trace and
    // debug records.
    const auto threshold = logger->level();
    logger->set_level(spdlog::level::trace);
    // The page counts from 1 and spdlog's enum from 0, so each number is one above its level: 1 is
    // trace (0) and 5 is err (4). Passing the number on unchanged would shift each record by one
    // level.
    const std::pair<int, spdlog::level::level_enum> levels[] = {
        {1, spdlog::level::trace}, {2, spdlog::level::debug}, {3, spdlog::level::info},
        {4, spdlog::level::warn},  {5, spdlog::level::err},
    };
    std::vector<testing::LogRecord> expected;
    for (const auto& [level, spd] : levels) {
        const std::string message = "[ui] record " + std::to_string(level);
        auto got = answered("log", {{"level", level}, {"message", message}});
        EXPECT_TRUE(got.ok);
        EXPECT_EQ(got.value, Json(nullptr));
        expected.push_back({log::kLibTarget, spd, message});
    }
    // Reached even when a check above fails, since the loop uses EXPECT and not ASSERT. An ASSERT
    // added there could return early and leave the logger at trace.
    logger->set_level(threshold);
    EXPECT_EQ(log.records(), expected);
}

TEST_F(WindowCommandsTest, WebAndMailAddressesGoToTheSystemOpener) {
    EXPECT_EQ(answered("opener:open_url", {{"url", "https://example.org/a?b"}}).value, Json(nullptr));
    EXPECT_TRUE(answered("opener:open_url", {{"url", "mailto:someone@example.org"}}).ok);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/a?b", "mailto:someone@example.org"}));

    // From here on the opener refuses. The command must turn that status into a failed outcome
    // whose value is the error's full message, prefix included.
    opener.answer = HostError::config("Operation not supported");
    auto failed = answered("opener:open_url", {{"url", "http://example.org"}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, Json("configuração inválida: Operation not supported"));

    // The opener is a pointer and may be null. The command then still replies, with an error, so
    // the page is not left waiting.
    WindowCommands without_opener{window, nullptr};
    std::optional<Outcome> got;
    without_opener.dispatch("opener:open_url", {{"url", "http://example.org"}}, [&](Outcome o) { got = o; });
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->value, Json("configuração inválida: no system opener"));
}

TEST_F(WindowCommandsTest, TheDialogTakesItsOptionsLeavingOutMembersOfTheWrongType) {
    // No reply may come yet, since the fake just stores the callback. Four filters go in: the
    // plain string is dropped whole, while in the others just the misfitting member goes, such as
    // the 7 among the extensions or the "yes" for executables.
    ASSERT_FALSE(call("dialog:open", {{"title", "Importar tema"},
                                      {"multiple", true},
                                      {"defaultPath", "/tmp"},
                                      {"filters", Json::array({{{"name", "Tema"}, {"extensions", {"json", 7, "toml"}}},
                                                               "not a filter",
                                                               {{"extensions", {"txt"}}, {"executables", "yes"}},
                                                               {{"name", "Programas"}, {"executables", true}}})}})
                     .has_value());
    ASSERT_TRUE(window.dialog.has_value());
    EXPECT_EQ(window.dialog->title, "Importar tema");
    EXPECT_FALSE(window.dialog->directory);
    EXPECT_TRUE(window.dialog->multiple);
    EXPECT_EQ(window.dialog->default_path, std::optional<std::string>("/tmp"));
    // Three of the four entries remain, in their original order, so index 1 is the unnamed txt
    // filter and not the dropped string. ASSERT keeps the indexing below in range.
    ASSERT_EQ(window.dialog->filters.size(), 3u);
    EXPECT_EQ(window.dialog->filters[0].name, std::optional<std::string>("Tema"));
    EXPECT_EQ(window.dialog->filters[0].extensions, (std::vector<std::string>{"json", "toml"}));
    EXPECT_FALSE(window.dialog->filters[0].executables);
    EXPECT_EQ(window.dialog->filters[1].name, std::nullopt);
    EXPECT_EQ(window.dialog->filters[1].extensions, std::vector<std::string>{"txt"});
    EXPECT_FALSE(window.dialog->filters[1].executables);
    // Programs by what the system runs, not by a name pattern.
    EXPECT_EQ(window.dialog->filters[2].name, std::optional<std::string>("Programas"));
    EXPECT_TRUE(window.dialog->filters[2].extensions.empty());
    EXPECT_TRUE(window.dialog->filters[2].executables);

    // Folders are chosen without filters; options of the wrong type count as absent.
    call("dialog:open", {{"directory", true}, {"multiple", "yes"}, {"title", 3}, {"defaultPath", false},
                         {"filters", Json::array({{{"extensions", {"json"}}}})}});
    // The first call stored directory as false, so true here also shows that the second call
    // reached the window and replaced the stored options.
    EXPECT_TRUE(window.dialog->directory);
    EXPECT_FALSE(window.dialog->multiple);
    EXPECT_EQ(window.dialog->title, "");
    EXPECT_EQ(window.dialog->default_path, std::nullopt);
    EXPECT_TRUE(window.dialog->filters.empty());
}

TEST_F(WindowCommandsTest, TheDialogAnswersOnceTheUserHasChosen) {
    using Paths = std::optional<std::vector<std::string>>;
    // No choice answers null in both modes. An empty choice differs: a single pick has no path to
    // give and answers null, while a multiple pick answers an empty array. One path in single mode
    // is a bare string, not an array of one.
    const struct {
        bool multiple;
        Paths chosen;
        Json answer;
    } cases[] = {
        {false, std::nullopt, nullptr},
        {false, std::vector<std::string>{"/home/u/a.json"}, "/home/u/a.json"},
        {false, std::vector<std::string>{}, nullptr},
        {true, std::nullopt, nullptr},
        {true, std::vector<std::string>{"/a", "/b"}, Json::array({"/a", "/b"})},
        {true, std::vector<std::string>{}, Json::array()},
    };
    for (const auto& c : cases) {
        std::optional<Outcome> got;
        // Uses dispatch directly, because the reply comes after it returns and needs a variable
        // that lives until then; the local inside call would be gone.
        commands.dispatch("dialog:open", {{"multiple", c.multiple}}, [&](Outcome o) { got = std::move(o); });
        EXPECT_FALSE(got.has_value()) << "answered before the user chose";
        ASSERT_TRUE(window.answer_dialog);
        window.answer_dialog(c.chosen);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->ok);
        EXPECT_EQ(got->value, c.answer) << "multiple " << c.multiple;
    }
}

TEST_F(WindowCommandsTest, AClipboardReadAnswersOnceTheOwnerHasAnsweredWithItsText) {
    // Empty text answers an empty string and not null, unlike the dialog, where no choice gives
    // null.
    const struct {
        const char* selection;
        std::string text;
    } cases[] = {
        {"clipboard", "ls -la\n"},
        {"primary", "seleção"},
        {"clipboard", ""},  // no program offers text
    };
    for (const auto& c : cases) {
        window.calls.clear();
        std::optional<Outcome> got;
        commands.dispatch("clipboard:read_text", {{"selection", c.selection}}, [&](Outcome o) {
            EXPECT_FALSE(got.has_value()) << "replied twice";
            got = std::move(o);
        });
        EXPECT_FALSE(got.has_value()) << "answered before the owner did";
        // The read must already have been asked for, once and from the selection named in the
        // arguments, so a mix-up of the two selections would show here.
        EXPECT_EQ(window.calls, std::vector<std::string>{std::string("read ") + c.selection});
        ASSERT_TRUE(window.answer_read);
        window.answer_read(c.text);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->ok);
        EXPECT_EQ(got->value, Json(c.text)) << c.selection;
    }
}

}  // namespace
}  // namespace tevra::window
