// Dispatch: look the command up by its exact name, read its arguments, then run it on
// the executor the table names and turn its result or host error into the outcome.
#include "bridge/command_dispatcher.h"

#include <exception>

#include "bridge/args.h"

namespace tevra::bridge {

namespace {

Outcome from(const Status& s) { return s ? Outcome::success(nullptr) : Outcome::failure(s.error().message()); }

template <class T>
Outcome from(Result<T> r) {
    if (!r) return Outcome::failure(r.error().message());
    return Outcome::success(Json(std::move(r).value()));
}

Json optional_text(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

}  // namespace

CommandDispatcher::CommandDispatcher(Handlers& handlers, Executor& main, Executor& workers)
    : handlers_(handlers), main_(main), workers_(workers) {
    Handlers& h = handlers_;
    table_["pty_spawn"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory& channels) -> Job {
        auto profile = a.text("profileId");
        auto cwd = a.text_or_null("cwd");
        auto cols = a.u16("cols");
        auto rows = a.u16("rows");
        const Json& on_event = a.value("onEvent");
        if (a.failed()) return {};
        std::shared_ptr<SessionChannel> channel = channels ? channels(on_event) : nullptr;
        if (!channel) {
            a.reject("onEvent", "invalid type: " + describe(on_event) + ", expected a channel");
            return {};
        }
        return [&h, profile, cwd, cols, rows, channel] { return from(h.pty_spawn(profile, cwd, cols, rows, channel)); };
    }};
    table_["pty_write"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto data = a.text("data");
        return [&h, id, data] { return from(h.pty_write(id, data)); };
    }};
    table_["pty_resize"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto cols = a.u16("cols");
        auto rows = a.u16("rows");
        return [&h, id, cols, rows] { return from(h.pty_resize(id, cols, rows)); };
    }};
    table_["pty_kill"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        return [&h, id] {
            h.pty_kill(id);
            return Outcome::success(nullptr);
        };
    }};
    table_["pty_has_running_process"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        return [&h, id] { return from(h.pty_has_running_process(id)); };
    }};
    table_["shells_redetect"] = {Runs::Tasks, [&h](ArgReader&, const ChannelFactory&) -> Job {
        return [&h] { return from(h.shells_redetect()); };
    }};
    table_["settings_load"] = {Runs::Main, [&h](ArgReader&, const ChannelFactory&) -> Job {
        return [&h] { return Outcome::success(h.settings_load()); };
    }};
    table_["settings_save"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        Json settings = a.value("settings");
        return [&h, settings] { return from(h.settings_save(settings)); };
    }};
    table_["themes_list"] = {Runs::Tasks, [&h](ArgReader&, const ChannelFactory&) -> Job {
        return [&h] { return Outcome::success(h.themes_list()); };
    }};
    table_["themes_read_file"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto path = a.text("path");
        return [&h, path] { return from(h.themes_read_file(path)); };
    }};
    table_["themes_save"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        Json theme = a.any("theme");
        return [&h, theme] { return from(h.themes_save(theme)); };
    }};
    table_["themes_delete"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("id");
        return [&h, id] { return from(h.themes_delete(id)); };
    }};
    table_["commands_exist"] = {Runs::Tasks, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto commands = a.texts("commands");
        return [&h, commands] {
            Json out = Json::array();
            for (bool b : h.commands_exist(commands)) out.push_back(b);
            return Outcome::success(std::move(out));
        };
    }};
    table_["app_start_dir"] = {Runs::Main, [&h](ArgReader&, const ChannelFactory&) -> Job {
        return [&h] { return Outcome::success(optional_text(h.app_start_dir())); };
    }};
    table_["open_app_folder"] = {Runs::Main, [&h](ArgReader& a, const ChannelFactory&) -> Job {
        auto name = a.one_of("folder", {"config", "logs"});
        AppFolder folder = name && *name == "logs" ? AppFolder::Logs : AppFolder::Config;
        return [&h, folder] { return from(h.open_app_folder(folder)); };
    }};
}

std::vector<std::string> CommandDispatcher::command_names() const {
    std::vector<std::string> names;
    for (const auto& [name, c] : table_) names.push_back(name);
    return names;
}

void CommandDispatcher::dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) {
    auto it = find_command(table_, cmd, args, reply);
    if (it == table_.end()) return;
    ArgReader reader(cmd, args);
    Job job;
    try {
        job = it->second.prepare(reader, channels);
    } catch (const std::exception& e) {
        reader.reject("onEvent", e.what());
    }
    if (reader.failed() || !job) {
        reply(Outcome::failure(reader.error().value_or("invalid args for command `" + cmd + "`")));
        return;
    }
    Executor& where = it->second.runs == Runs::Main ? main_ : workers_;
    where.post([job = std::move(job), reply = std::move(reply)] {
        Outcome outcome;
        try {
            outcome = job();
        } catch (const std::exception& e) {
            // A body that throws must still answer its caller.
            outcome = Outcome::failure(e.what());
        }
        reply(std::move(outcome));
    });
}

}  // namespace tevra::bridge
