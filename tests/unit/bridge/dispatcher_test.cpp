// The generic dispatcher over a small table of its own: the lookup, argument reading
// and its rejection texts before a command runs, typed arguments reaching the bodies,
// outcomes, the executor each entry names, and a throwing read or body still answering.
#include "bridge/command_dispatcher.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "support/inline_calls.h"

namespace tevra::bridge {
namespace {

using tevra::testing::InlineExecutor;

// Takes every message and drops it. The dispatcher tests only need a channel that is not null.
struct NullChannel final : SessionChannel {
    bool send(const nlohmann::ordered_json&) override { return true; }
};

// One entry per way of reading arguments; each body answers what it received.
Commands test_commands() {
    Commands t;
    // The outer function reads the arguments and the returned job does the work. The job captures
    // copies, not the reader, because it may run after the reader is gone.
    t["texts"] = {Runs::Tasks, [](ArgReader& a, const ChannelFactory&) -> Job {
        auto word = a.text("word");
        auto note = a.text_or_null("note");
        auto list = a.texts("list");
        return [word, note, list] {
            return Outcome::success({{"word", word}, {"note", note ? Json(*note) : Json(nullptr)}, {"list", list}});
        };
    }};
    t["size"] = {Runs::Tasks, [](ArgReader& a, const ChannelFactory&) -> Job {
        // The range is that of 16 unsigned bits: 0 and 65535 pass, while -1 and 65536 are rejected
        // before the job can run.
        auto cols = a.u16("cols");
        auto rows = a.u16("rows");
        return [cols, rows] { return Outcome::success(Json::array({cols, rows})); };
    }};
    t["values"] = {Runs::Main, [](ArgReader& a, const ChannelFactory&) -> Job {
        // value() refuses null, whereas any() lets null through but still requires the key to be
        // present. The rejection cases try both: a null `doc` and a missing `extra`.
        Json doc = a.value("doc");
        Json extra = a.any("extra");
        auto on = a.boolean("on");
        auto folder = a.one_of("folder", {"config", "logs"});
        return [doc, extra, on, folder] {
            // value_or only satisfies the type here: when `folder` is not one of the listed names
            // the call is rejected and this body does not run.
            return Outcome::success({{"doc", doc}, {"extra", extra}, {"on", on}, {"folder", folder.value_or("")}});
        };
    }};
    t["channel"] = {Runs::Tasks, [](ArgReader& a, const ChannelFactory& channels) -> Job {
        const Json& id = a.value("onEvent");
        // Stops before the factory is asked about an id that was not read. For an empty object the
        // caller therefore gets the missing key text and not the one about a channel.
        if (a.failed()) return {};
        // The job below is returned even after this rejection. It is the reader's failed state
        // that keeps it from running, not the lack of a job.
        if (!channels(id)) a.reject("onEvent", "invalid type: " + describe(id) + ", expected a channel");
        return [] { return Outcome::success("attached"); };
    }};
    t["results"] = {Runs::Main, [](ArgReader& a, const ChannelFactory&) -> Job {
        auto which = a.text("which");
        return [which] {
            // Three outcomes: a status without a value answers null, a result with a value answers
            // that value, and an error answers its message text with ok false.
            if (which == "status") return Outcome::of(ok_status());
            if (which == "value") return Outcome::of(Result<bool>(true));
            return Outcome::of(Result<bool>(HostError::profile_not_found("sh")));
        };
    }};
    t["throws"] = {Runs::Tasks, [](ArgReader&, const ChannelFactory&) -> Job {
        // Throws only when the job runs, so the executor has already been used by then. The entry
        // below throws while arguments are read, before any executor is involved.
        return []() -> Outcome { throw std::runtime_error("sem memória"); };
    }};
    t["unreadable"] = {Runs::Tasks, [](ArgReader&, const ChannelFactory&) -> Job {
        throw std::runtime_error("argumentos ilegíveis");
    }};
    return t;
}

class DispatcherTest : public ::testing::Test {
protected:
    Outcome call(const std::string& cmd, Json args) {
        return tevra::testing::answer_of(dispatcher, cmd, std::move(args), channels);
    }

    // Declared first because members are built in order: the executors take its address, and the
    // dispatcher in turn takes the executors. Moving it below them would hand out the address of a
    // vector not yet built.
    std::vector<std::string> ran_on;
    InlineExecutor main{"main", &ran_on};
    InlineExecutor workers{"tasks", &ran_on};
    CommandDispatcher dispatcher{test_commands(), main, workers};
    // Any integer is a good channel id here, even a negative one. Everything else gives null,
    // which the `channel` entry turns into a rejection.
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
    // A valid set of arguments for `values`. Each case changes or removes one member of it, so its
    // text can come from one cause only.
    const Json values = {{"doc", Json::object()}, {"extra", nullptr}, {"on", true}, {"folder", "logs"}};
    using tevra::testing::with_arg;
    using tevra::testing::without_arg;
    // Names are matched by exact case, so "Size" is unknown although "size" exists. In the braces,
    // {"a", 1} becomes the array ["a", 1], because nlohmann makes an object only when every
    // element is itself a pair starting with a string. The element 1 is then what `list` rejects.
    std::vector<Case> cases{
        {"nope", Json::object(), "Command nope not found"},
        {"Size", {{"cols", 1}, {"rows", 1}}, "Command Size not found"},
        {"size", {{"cols", -1}, {"rows", 24}},
         "invalid args `cols` for command `size`: invalid value: integer `-1`, expected u16"},
        {"size", {{"cols", 80}, {"rows", 65536}},
         "invalid args `rows` for command `size`: invalid value: integer `65536`, expected u16"},
        {"size", {{"cols", 80.5}, {"rows", 24}},
         "invalid args `cols` for command `size`: invalid type: floating point `80.5`, expected u16"},
        {"size", {{"cols", "80"}, {"rows", 24}},
         "invalid args `cols` for command `size`: invalid type: string \"80\", expected u16"},
        {"size", {{"cols", 80}}, "command size missing required key rows"},
        {"size", Json::array(), "invalid args for command `size`: expected an object"},
        {"texts", {{"word", nullptr}, {"list", Json::array()}},
         "invalid args `word` for command `texts`: invalid type: null, expected a value"},
        {"texts", {{"word", 7}, {"list", Json::array()}},
         "invalid args `word` for command `texts`: invalid type: integer `7`, expected a string"},
        {"texts", {{"word", "w"}, {"note", 3}, {"list", Json::array()}},
         "invalid args `note` for command `texts`: invalid type: integer `3`, expected a string or null"},
        {"texts", {{"word", "w"}, {"list", {"a", 1}}},
         "invalid args `list` for command `texts`: invalid type: integer `1`, expected a string"},
        {"texts", {{"word", "w"}, {"list", "a"}},
         "invalid args `list` for command `texts`: invalid type: string \"a\", expected a sequence"},
        {"values", with_arg(values, "doc", nullptr),
         "invalid args `doc` for command `values`: invalid type: null, expected a value"},
        {"values", without_arg(values, "extra"), "command values missing required key extra"},
        {"values", with_arg(values, "on", "yes"),
         "invalid args `on` for command `values`: invalid type: string \"yes\", expected a boolean"},
        {"values", with_arg(values, "folder", "home"),
         "invalid args `folder` for command `values`: unknown variant `home`, expected `config` or `logs`"},
        {"channel", Json::object(), "command channel missing required key onEvent"},
        {"channel", {{"onEvent", "x"}},
         "invalid args `onEvent` for command `channel`: invalid type: string \"x\", expected a channel"},
        {"unreadable", Json::object(), "argumentos ilegíveis"},
    };
    for (const auto& c : cases) {
        Outcome o = call(c.cmd, c.args);
        EXPECT_FALSE(o.ok) << c.cmd << " " << c.args.dump();
        // A rejection is a plain JSON string, not an object, so the text is compared as a whole.
        EXPECT_EQ(o.value, Json(c.text)) << c.cmd << " " << c.args.dump();
    }
    // The list is not cleared between cases, so this one check covers them all: no rejected call
    // got as far as an executor, including the one whose argument reading throws.
    EXPECT_TRUE(ran_on.empty());
}

// Covers both ends of the 16-bit range, an optional argument left out and given, and the failures
// that arise in a body. The `throws` case passes null as its arguments and still reaches its body,
// while the array in the rejection test is refused.
TEST_F(DispatcherTest, TypedArgumentsReachTheBodiesOnTheirExecutor) {
    struct Case {
        std::string cmd;
        Json args;
        bool ok;
        Json value;
        const char* runs;
    } cases[] = {
        {"size", {{"cols", 0}, {"rows", 65535}}, true, Json::array({0, 65535}), "tasks"},
        {"texts", {{"word", "w"}, {"list", Json::array()}}, true,
         {{"word", "w"}, {"note", nullptr}, {"list", Json::array()}}, "tasks"},
        {"texts", {{"word", "w"}, {"note", "n"}, {"list", {"a", "b"}}}, true,
         {{"word", "w"}, {"note", "n"}, {"list", {"a", "b"}}}, "tasks"},
        {"values", {{"doc", {{"k", 1}}}, {"extra", nullptr}, {"on", false}, {"folder", "config"}}, true,
         {{"doc", {{"k", 1}}}, {"extra", nullptr}, {"on", false}, {"folder", "config"}}, "main"},
        {"channel", {{"onEvent", 4}}, true, "attached", "tasks"},
        {"results", {{"which", "status"}}, true, nullptr, "main"},
        {"results", {{"which", "value"}}, true, true, "main"},
        {"results", {{"which", "error"}}, false, "perfil de shell não encontrado: sh", "main"},
        {"throws", nullptr, false, "sem memória", "tasks"},
    };
    for (const auto& c : cases) {
        // The fixture lives through the whole loop, so names from the previous case would
        // otherwise add up and break the comparison below.
        ran_on.clear();
        Outcome o = call(c.cmd, c.args);
        EXPECT_EQ(o.ok, c.ok) << c.cmd << " " << c.args.dump();
        EXPECT_EQ(o.value, c.value) << c.cmd << " " << c.args.dump();
        // Equality with a list of one name checks two things: the right executor was used, and it
        // was used once, also when the body fails or throws.
        EXPECT_EQ(ran_on, std::vector<std::string>{c.runs}) << c.cmd;
    }
}

TEST_F(DispatcherTest, NamesTheCommandsOfItsTable) {
    // The names come back in alphabetical order, although test_commands adds `texts` first and
    // `channel` fourth.
    EXPECT_EQ(dispatcher.command_names(),
              (std::vector<std::string>{"channel", "results", "size", "texts", "throws", "unreadable", "values"}));
}

}  // namespace
}  // namespace tevra::bridge
