// The command table: argument reading and rejection before a command runs, typed
// arguments reaching the bodies, outcomes, and which executor each command runs on.
#include "bridge/command_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::StrictMock;

class MockHandlers : public Handlers {
public:
    MOCK_METHOD(Result<std::string>, pty_spawn,
                (const std::string&, const std::optional<std::string>&, std::uint16_t, std::uint16_t,
                 std::shared_ptr<SessionChannel>),
                (override));
    MOCK_METHOD(Status, pty_write, (const std::string&, const std::string&), (override));
    MOCK_METHOD(Status, pty_resize, (const std::string&, std::uint16_t, std::uint16_t), (override));
    MOCK_METHOD(void, pty_kill, (const std::string&), (override));
    MOCK_METHOD(Result<bool>, pty_has_running_process, (const std::string&), (override));
    MOCK_METHOD(Result<Json>, shells_redetect, (), (override));
    MOCK_METHOD(Result<Json>, settings_save, (const Json&), (override));
    MOCK_METHOD(Json, themes_list, (), (override));
    MOCK_METHOD(Result<Json>, themes_read_file, (const std::string&), (override));
    MOCK_METHOD(Status, themes_save, (const Json&), (override));
    MOCK_METHOD(Status, themes_delete, (const std::string&), (override));
    MOCK_METHOD(std::vector<bool>, commands_exist, (const std::vector<std::string>&), (override));
    MOCK_METHOD(Json, settings_load, (), (override));
    MOCK_METHOD(std::optional<std::string>, app_start_dir, (), (override));
    MOCK_METHOD(Status, open_app_folder, (AppFolder), (override));
};

// Runs posted work at once and remembers that it ran here.
struct InlineExecutor final : Executor {
    InlineExecutor(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    std::string name;
    std::vector<std::string>* log;
    void post(std::function<void()> task) override {
        log->push_back(name);
        task();
    }
};

struct NullChannel final : SessionChannel {
    bool send(const nlohmann::ordered_json&) override { return true; }
};

class DispatcherTest : public ::testing::Test {
protected:
    Outcome call(const std::string& cmd, Json args) {
        std::optional<Outcome> got;
        dispatcher.dispatch(cmd, std::move(args), channels, [&](Outcome o) {
            EXPECT_FALSE(got.has_value()) << "replied twice";
            got = std::move(o);
        });
        EXPECT_TRUE(got.has_value());
        return got.value_or(Outcome{});
    }

    std::vector<std::string> ran_on;
    InlineExecutor main{"main", &ran_on};
    InlineExecutor workers{"tasks", &ran_on};
    StrictMock<MockHandlers> h;
    CommandDispatcher dispatcher{h, main, workers};
    ChannelFactory channels = [](const Json& id) -> std::shared_ptr<SessionChannel> {
        if (!id.is_number_integer()) return nullptr;
        return std::make_shared<NullChannel>();
    };
};

TEST_F(DispatcherTest, RejectedCallsNeverReachTheirCommand) {
    struct Case {
        std::string cmd;
        Json args;
        std::string text;
    };
    const Json spawn = {{"profileId", "sh"}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", 1}};
    auto with = [](Json base, const std::string& key, Json v) {
        base[key] = std::move(v);
        return base;
    };
    auto without = [](Json base, const std::string& key) {
        base.erase(key);
        return base;
    };
    std::vector<Case> cases{
        {"nope", Json::object(), "Command nope not found"},
        {"Pty_spawn", spawn, "Command Pty_spawn not found"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", -1}, {"rows", 24}},
         "invalid args `cols` for command `pty_resize`: invalid value: integer `-1`, expected u16"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", 80}, {"rows", 65536}},
         "invalid args `rows` for command `pty_resize`: invalid value: integer `65536`, expected u16"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", 80.5}, {"rows", 24}},
         "invalid args `cols` for command `pty_resize`: invalid type: floating point `80.5`, expected u16"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", "80"}, {"rows", 24}},
         "invalid args `cols` for command `pty_resize`: invalid type: string \"80\", expected u16"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", 80}}, "command pty_resize missing required key rows"},
        {"pty_write", {{"sessionId", nullptr}, {"data", "x"}},
         "invalid args `sessionId` for command `pty_write`: invalid type: null, expected a value"},
        {"pty_write", {{"sessionId", 7}, {"data", "x"}},
         "invalid args `sessionId` for command `pty_write`: invalid type: integer `7`, expected a string"},
        {"pty_spawn", without(spawn, "profileId"), "command pty_spawn missing required key profileId"},
        {"pty_spawn", with(spawn, "cwd", 3),
         "invalid args `cwd` for command `pty_spawn`: invalid type: integer `3`, expected a string or null"},
        {"pty_spawn", without(spawn, "onEvent"), "command pty_spawn missing required key onEvent"},
        {"pty_spawn", with(spawn, "onEvent", "x"),
         "invalid args `onEvent` for command `pty_spawn`: invalid type: string \"x\", expected a channel"},
        {"commands_exist", {{"commands", {"a", 1}}},
         "invalid args `commands` for command `commands_exist`: invalid type: integer `1`, expected a string"},
        {"commands_exist", {{"commands", "a"}},
         "invalid args `commands` for command `commands_exist`: invalid type: string \"a\", expected a sequence"},
        {"open_app_folder", {{"folder", "home"}},
         "invalid args `folder` for command `open_app_folder`: unknown variant `home`, expected `config` or `logs`"},
        {"settings_save", {{"settings", nullptr}},
         "invalid args `settings` for command `settings_save`: invalid type: null, expected a value"},
        {"themes_save", Json::object(), "command themes_save missing required key theme"},
        {"themes_delete", Json::array(), "invalid args for command `themes_delete`: expected an object"},
    };
    for (const auto& c : cases) {
        Outcome o = call(c.cmd, c.args);
        EXPECT_FALSE(o.ok) << c.cmd << " " << c.args.dump();
        EXPECT_EQ(o.value, Json(c.text)) << c.cmd << " " << c.args.dump();
    }
    EXPECT_TRUE(ran_on.empty());
}

TEST_F(DispatcherTest, TypedArgumentsReachTheBodiesAndResultsAreEncoded) {
    EXPECT_CALL(h, pty_spawn("sh", std::optional<std::string>(), 0, 65535, _)).WillOnce(Return(std::string("id-1")));
    EXPECT_CALL(h, pty_spawn("sh", std::optional<std::string>("/w"), 80, 24, _))
        .WillOnce(Return(HostError::profile_not_found("sh")));
    EXPECT_CALL(h, pty_resize("s", 1, 2)).WillOnce(Return(ok_status()));
    EXPECT_CALL(h, pty_kill("s"));
    EXPECT_CALL(h, pty_has_running_process("s")).WillOnce(Return(true));
    EXPECT_CALL(h, commands_exist(std::vector<std::string>{})).WillOnce(Return(std::vector<bool>{}));
    EXPECT_CALL(h, themes_save(Json(nullptr))).WillOnce(Return(HostError::config("tema sem id válido (use a-z, 0-9 e -)")));
    EXPECT_CALL(h, app_start_dir()).WillOnce(Return(std::nullopt));
    EXPECT_CALL(h, open_app_folder(AppFolder::Logs)).WillOnce(Return(ok_status()));
    EXPECT_CALL(h, settings_load()).WillOnce(Return(Json{{"settings", Json::object()}, {"warning", nullptr}}));

    struct Case {
        std::string cmd;
        Json args;
        bool ok;
        Json value;
        const char* runs;
    } cases[] = {
        {"pty_spawn", {{"profileId", "sh"}, {"cols", 0}, {"rows", 65535}, {"onEvent", 4}}, true, "id-1", "tasks"},
        {"pty_spawn", {{"profileId", "sh"}, {"cwd", "/w"}, {"cols", 80}, {"rows", 24}, {"onEvent", 5}}, false,
         "perfil de shell não encontrado: sh", "tasks"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", 1}, {"rows", 2}}, true, nullptr, "tasks"},
        {"pty_kill", {{"sessionId", "s"}}, true, nullptr, "tasks"},
        {"pty_has_running_process", {{"sessionId", "s"}}, true, true, "tasks"},
        {"commands_exist", {{"commands", Json::array()}}, true, Json::array(), "tasks"},
        {"themes_save", {{"theme", nullptr}}, false, "configuração inválida: tema sem id válido (use a-z, 0-9 e -)",
         "tasks"},
        {"app_start_dir", nullptr, true, nullptr, "main"},
        {"open_app_folder", {{"folder", "logs"}}, true, nullptr, "main"},
        {"settings_load", Json::object(), true, {{"settings", Json::object()}, {"warning", nullptr}}, "main"},
    };
    for (const auto& c : cases) {
        ran_on.clear();
        Outcome o = call(c.cmd, c.args);
        EXPECT_EQ(o.ok, c.ok) << c.cmd;
        EXPECT_EQ(o.value, c.value) << c.cmd;
        EXPECT_EQ(ran_on, std::vector<std::string>{c.runs}) << c.cmd;
    }
}

TEST_F(DispatcherTest, TableHoldsTheFifteenCommands) {
    EXPECT_EQ(dispatcher.command_names(),
              (std::vector<std::string>{"app_start_dir", "commands_exist", "open_app_folder", "pty_has_running_process",
                                        "pty_kill", "pty_resize", "pty_spawn", "pty_write", "settings_load",
                                        "settings_save", "shells_redetect", "themes_delete", "themes_list",
                                        "themes_read_file", "themes_save"}));
}

TEST_F(DispatcherTest, ABodyThatThrowsStillAnswersOnce) {
    EXPECT_CALL(h, themes_list()).WillOnce([]() -> Json { throw std::runtime_error("sem memória"); });
    Outcome o = call("themes_list", Json::object());
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.value, "sem memória");
}

}  // namespace
}  // namespace tevra::bridge
