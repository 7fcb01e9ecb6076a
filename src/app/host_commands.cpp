// The host command table. Session and theme commands run on the workers; the settings
// load, the start folder and the first tab's command and title, the app's own facts and
// the folder opener run on the main loop.
#include "app/host_commands.h"

#include <exception>

#include "app/build_info.h"
#include "app/first_session.h"
#include "commands/shells.h"
#include "commands/themes.h"
#include "platform/files.h"
#include "pty/manager.h"
#include "shells/expand.h"

namespace tevra::app {

namespace {

using bridge::ArgReader;
using bridge::ChannelFactory;
using bridge::Job;
using bridge::Json;
using bridge::Outcome;
using bridge::Runs;

// The theme file commands answer null once they have succeeded.
template <class T>
Outcome done(const Result<T>& r) {
    return r ? Outcome::success(nullptr) : Outcome::failure(r.error().message());
}

// Creates the folder (private) when it is missing, then shows it in the desktop's file manager.
Status open_folder(const std::string& path, SystemOpener& opener) {
    if (auto made = platform::files::create_private_folders(platform::files::path_from_utf8(path)); !made) return made;
    return opener.open(path);
}

}  // namespace

bridge::Commands host_commands(const HostServices& s) {
    bridge::Commands table;
    table["pty_spawn"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory& channels) -> Job {
        auto profile = a.text("profileId");
        auto cwd = a.text_or_null("cwd");
        auto cols = a.u16("cols");
        auto rows = a.u16("rows");
        const Json& on_event = a.value("onEvent");
        // Absent or null: the profile's own program.
        auto command = a.texts_or_null("command").value_or(std::vector<std::string>{});
        if (a.failed()) return {};
        std::shared_ptr<SessionChannel> channel;
        try {
            channel = channels ? channels(on_event) : nullptr;
        } catch (const std::exception& e) {
            a.reject("onEvent", e.what());
            return {};
        }
        if (!channel) {
            a.reject("onEvent", "invalid type: " + bridge::describe(on_event) + ", expected a channel");
            return {};
        }
        return [&s, profile, cwd, command, cols, rows, channel] {
            // The process's first request may take over the shell started ahead for it.
            if (s.first_session) {
                if (auto id = s.first_session->claim(profile, cwd, cols, rows, channel, command))
                    return Outcome::success(*id);
            }
            // The lookup takes the settings lock only to copy the profile, before any
            // session work starts.
            const auto& settings = *s.settings;
            auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
            return Outcome::of(s.sessions->spawn(profile, find, cwd, command, cols, rows, channel));
        };
    }};
    table["pty_write"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto data = a.text("data");
        return [&s, id, data] { return Outcome::of(s.sessions->write(id, data)); };
    }};
    // Input that must reach the shell byte for byte (mouse reports in the X10 and normal
    // encodings): each character of data is one byte, never re-encoded as UTF-8.
    table["pty_write_bytes"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto data = a.bytes("data");
        return [&s, id, data] { return Outcome::of(s.sessions->write(id, data)); };
    }};
    table["pty_resize"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto cols = a.u16("cols");
        auto rows = a.u16("rows");
        return [&s, id, cols, rows] { return Outcome::of(s.sessions->resize(id, cols, rows)); };
    }};
    table["pty_kill"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        return [&s, id] {
            s.sessions->kill(id);
            return Outcome::success(nullptr);
        };
    }};
    table["pty_has_running_process"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        return [&s, id] { return Outcome::of(s.sessions->has_running_process(id)); };
    }};
    table["shells_redetect"] = {Runs::Tasks, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] { return Outcome::of(commands::shells_redetect(*s.settings)); };
    }};
    table["settings_load"] = {Runs::Main, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] { return Outcome::success(commands::settings_load_result(*s.settings)); };
    }};
    table["settings_save"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        Json settings = a.value("settings");
        return [&s, settings] { return Outcome::of(commands::settings_save(*s.settings, settings)); };
    }};
    table["themes_list"] = {Runs::Tasks, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] { return Outcome::success(Json(commands::themes_list(s.themes_dir))); };
    }};
    table["themes_read_file"] = {Runs::Tasks, [](ArgReader& a, const ChannelFactory&) -> Job {
        auto path = a.text("path");
        return [path] { return Outcome::of(commands::read_theme_file(std::filesystem::path(path))); };
    }};
    table["themes_save"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        Json theme = a.any("theme");
        return [&s, theme] { return done(commands::themes_save(s.themes_dir, nlohmann::json(theme))); };
    }};
    table["themes_delete"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("id");
        return [&s, id] { return done(commands::themes_delete(s.themes_dir, id)); };
    }};
    table["commands_exist"] = {Runs::Tasks, [](ArgReader& a, const ChannelFactory&) -> Job {
        auto names = a.texts("commands");
        return [names] {
            Json out = Json::array();
            for (const auto& name : names) out.push_back(shells::command_exists(name));
            return Outcome::success(std::move(out));
        };
    }};
    table["app_start_dir"] = {Runs::Main, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] { return Outcome::success(s.start_dir ? Json(*s.start_dir) : Json(nullptr)); };
    }};
    table["app_start_tab"] = {Runs::Main, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] {
            const auto& tab = s.start_tab;
            return Outcome::success(Json{{"command", tab.command.empty() ? Json(nullptr) : Json(tab.command)},
                                         {"title", tab.title ? Json(*tab.title) : Json(nullptr)}});
        };
    }};
    table["app_info"] = {Runs::Main, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] {
            return Outcome::success(Json{{"version", kVersion},
                                         {"configFolder", s.folders.config},
                                         {"logFolder", s.folders.logs},
                                         {"webView", kWebView}});
        };
    }};
    table["open_app_folder"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto name = a.one_of("folder", {"config", "logs"});
        const std::string* path = name && *name == "logs" ? &s.folders.logs : &s.folders.config;
        return [&s, path] { return Outcome::of(open_folder(*path, *s.opener)); };
    }};
    return table;
}

}  // namespace tevra::app
