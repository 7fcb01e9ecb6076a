// The host command table. Session and theme commands run on the workers; the settings
// load, the start folder and the first tab's command and title, the app's own facts and
// the folder opener run on the main loop.
#include "app/host_commands.h"

#include <exception>

#include "app/build_info.h"
#include "app/first_session.h"
#include "app/page_tabs.h"
#include "app/saved_session.h"
#include "app/session_keeper.h"
#include "commands/shells.h"
#include "commands/themes.h"
#include "platform/files.h"
#include "pty/manager.h"
#include "shells/expand.h"
#include "support/log.h"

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
    // Drops the value carried by a successful result; a failure keeps its message as the answer.
    return r ? Outcome::success(nullptr) : Outcome::failure(r.error().message());
}

// The size and the message channel of a session call (cols, rows and onEvent, read in
// this order); nothing once the call is rejected.
struct SessionView {
    std::uint16_t cols;
    std::uint16_t rows;
    std::shared_ptr<SessionChannel> channel;
};

// The channel the page made for a session's messages; null once the call is rejected.
std::shared_ptr<SessionChannel> open_channel(ArgReader& a, const ChannelFactory& channels, const Json& on_event) {
    std::shared_ptr<SessionChannel> channel;
    try {
        channel = channels ? channels(on_event) : nullptr;
    } catch (const std::exception& e) {
        a.reject("onEvent", e.what());
        return nullptr;
    }
    if (!channel) a.reject("onEvent", "invalid type: " + bridge::describe(on_event) + ", expected a channel");
    return channel;
}

std::optional<SessionView> read_session_view(ArgReader& a, const ChannelFactory& channels) {
    auto cols = a.u16("cols");
    auto rows = a.u16("rows");
    const Json& on_event = a.value("onEvent");
    if (a.failed()) return std::nullopt;
    auto channel = open_channel(a, channels, on_event);
    if (!channel) return std::nullopt;
    return SessionView{cols, rows, std::move(channel)};
}

// A session pty_spawn answers joins the page's tabs.
Outcome spawned(const HostServices& s, const Result<std::string>& id, const std::string& profile,
                const std::optional<std::string>& cwd, const std::vector<std::string>& command) {
    if (id && s.page_tabs) s.page_tabs->spawned(*id, profile, cwd, command);
    return Outcome::of(id);
}

// One tab of pty_record's list; the first problem rejects the whole call.
std::optional<PageTab> read_page_tab(ArgReader& call, const Json& item) {
    ArgReader tab("pty_record", item);
    PageTab out{tab.text("sessionId"),
                tab.text("profileId"),
                tab.text_or_null("cwd"),
                tab.text_or_null("title"),
                tab.boolean("titleLocked"),
                tab.texts_or_null("command").value_or(std::vector<std::string>{})};
    if (tab.failed()) {
        call.reject("tabs", *tab.error());
        return std::nullopt;
    }
    return out;
}

Json page_tab_json(const PageTab& tab) {
    auto text = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    return Json{{"sessionId", tab.session_id},
                {"profileId", tab.profile_id},
                {"cwd", text(tab.cwd)},
                {"title", text(tab.title)},
                {"titleLocked", tab.title_locked},
                {"command", tab.command.empty() ? Json(nullptr) : Json(tab.command)}};
}

// One session of session_save's list (its scroll-back and, when known, its shell's folder);
// the first problem rejects the whole call.
std::optional<std::pair<std::string, SessionState>> read_scrollback(ArgReader& call, const Json& item) {
    ArgReader entry("session_save", item);
    auto id = entry.text("sessionId");
    auto text = entry.text("scrollback");
    auto cwd = entry.text_or_null("cwd");
    if (entry.failed()) {
        call.reject("scrollbacks", *entry.error());
        return std::nullopt;
    }
    return std::pair{std::move(id), SessionState{std::move(text), std::move(cwd)}};
}

Json saved_session_json(const SessionReading& reading) {
    auto text = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    Json tabs = Json::array();
    for (const auto& tab : reading.session.tabs)
        tabs.push_back(Json{{"profileId", text(tab.profile_id)},
                            {"cwd", text(tab.cwd)},
                            {"title", text(tab.title)},
                            {"scrollback", tab.scrollback}});
    return Json{{"tabs", std::move(tabs)},
                {"activeIndex", reading.session.active},
                {"warning", text(reading.damage)}};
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
        auto channel = open_channel(a, channels, on_event);
        if (!channel) return {};
        return [&s, profile, cwd, command, cols, rows, channel] {
            // The process's first request may take over the shell started ahead for it.
            if (s.first_session) {
                if (auto id = s.first_session->claim(profile, cwd, cols, rows, channel, command))
                    return spawned(s, *id, profile, cwd, command);
            }
            // The lookup takes the settings lock only to copy the profile, before any
            // session work starts.
            const auto& settings = *s.settings;
            auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
            return spawned(s, s.sessions->spawn(profile, find, cwd, command, cols, rows, channel), profile, cwd, command);
        };
    }};
    // The page's tabs in order with the active one's session, kept for a page that comes
    // back after its process died. On the main loop: records arrive in the page's order.
    table["pty_record"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        const Json& list = a.value("tabs");
        auto active = a.text_or_null("activeSessionId");
        if (a.failed()) return {};
        if (!list.is_array()) {
            a.reject("tabs", "invalid type: " + bridge::describe(list) + ", expected a sequence");
            return {};
        }
        std::vector<PageTab> tabs;
        for (const auto& item : list) {
            auto tab = read_page_tab(a, item);
            if (!tab) return {};
            tabs.push_back(std::move(*tab));
        }
        return [&s, tabs = std::move(tabs), active] {
            s.page_tabs->record(tabs, active);
            return Outcome::success(nullptr);
        };
    }};
    // The tabs of the sessions still running, for a page that comes back.
    table["pty_list"] = {Runs::Main, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] {
            const auto listing = s.page_tabs->live(s.sessions->session_ids());
            Json tabs = Json::array();
            for (const auto& tab : listing.tabs) tabs.push_back(page_tab_json(tab));
            return Outcome::success(Json{{"tabs", std::move(tabs)},
                                         {"activeSessionId", listing.active ? Json(*listing.active) : Json(nullptr)}});
        };
    }};
    // The session saved by the last window; a damaged file is moved aside and its damage told.
    table["session_load"] = {Runs::Tasks, [&s](ArgReader&, const ChannelFactory&) -> Job {
        return [&s] {
            const auto& settings = *s.settings;
            auto reading = load_session_file(s.session_file,
                                             [&settings](const std::string& id) { return settings.find_profile(id).has_value(); });
            if (reading.damage)
                log::get(log::kLibTarget)->warn("a sessão salva em {} não pôde ser lida: {}",
                                                platform::files::path_to_utf8(s.session_file), *reading.damage);
            return Outcome::success(saved_session_json(reading));
        };
    }};
    // The newest scroll-backs of some tabs, each with its shell's folder when the page knows
    // it; the session of the recorded tabs goes to the session file's writer. On the workers: composing a large session takes a while.
    table["session_save"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        const Json& list = a.value("scrollbacks");
        if (a.failed()) return {};
        if (!list.is_array()) {
            a.reject("scrollbacks", "invalid type: " + bridge::describe(list) + ", expected a sequence");
            return {};
        }
        std::vector<std::pair<std::string, SessionState>> scrollbacks;
        for (const auto& item : list) {
            auto entry = read_scrollback(a, item);
            if (!entry) return {};
            scrollbacks.push_back(std::move(*entry));
        }
        return [&s, scrollbacks = std::move(scrollbacks)]() mutable {
            s.session_keeper->save(s.page_tabs->live(s.sessions->session_ids()), std::move(scrollbacks));
            return Outcome::success(nullptr);
        };
    }};
    // A running session's output goes to a new channel: its recent output first, then the
    // rest. On the workers: the recent output waits for the page's acknowledgements.
    table["pty_attach"] = {Runs::Tasks, [&s](ArgReader& a, const ChannelFactory& channels) -> Job {
        auto id = a.text("sessionId");
        auto view = read_session_view(a, channels);
        if (!view) return {};
        return [&s, id, view = *view] {
            if (auto st = s.sessions->attach(id, view.channel); !st) return Outcome::of(st);
            // After the recent output, so that what the program draws for its new size
            // comes after what it drew before. A session ending meanwhile shows its end.
            (void)s.sessions->resize(id, view.cols, view.rows);
            return Outcome::success(nullptr);
        };
    }};
    // Input runs on the main loop, which reads the page's messages: pushing to a session's
    // input queue never waits, and a key reaches its writer thread without a worker's wake-up.
    table["pty_write"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        auto data = a.text("data");
        return [&s, id, data] { return Outcome::of(s.sessions->write(id, data)); };
    }};
    // Input that must reach the shell byte for byte (mouse reports in the X10 and normal
    // encodings): each character of data is one byte, never re-encoded as UTF-8.
    table["pty_write_bytes"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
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
    // On the main loop, after what the page asked before it (see `pty_cwd`): ending a shell
    // is a signal and never waits for the shell.
    table["pty_kill"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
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
    // On the main loop, in the order the page asks, as `pty_kill` is: a closing tab asks for
    // its shell's folder and then ends it, and the end must not overtake the question.
    // Reading the folder never waits.
    table["pty_cwd"] = {Runs::Main, [&s](ArgReader& a, const ChannelFactory&) -> Job {
        auto id = a.text("sessionId");
        return [&s, id]() -> Outcome {
            auto folder = s.sessions->current_folder(id);
            if (!folder) return Outcome::failure(folder.error().message());
            return Outcome::success(*folder ? Json(**folder) : Json(nullptr));
        };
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
