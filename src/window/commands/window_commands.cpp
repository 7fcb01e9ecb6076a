// The window command table: each entry reads its arguments, then acts on the window,
// its clipboard, the opener or the log, and answers.
#include "window/commands/window_commands.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "support/log.h"
#include "window/page/urls.h"

namespace tevra::window {

namespace {

using bridge::ArgReader;
using bridge::Json;
using bridge::Outcome;
using bridge::Reply;

// Answers the commands a page sends to its own window. The constructor fills a table that maps
// each command name to a function working in two stages: the outer one takes values from an
// ArgReader and records rejections there, and the Job it returns does the work and calls the
// reply. dispatch lets bridge::read_call look up and read the entry, then runs the job it got
// back. Jobs carry copies of their arguments, because file dialog and clipboard answers arrive
// after dispatch has returned.
spdlog::level::level_enum page_log_level(std::int64_t level) {
    switch (level) {
        case 1: return spdlog::level::trace;
        case 2: return spdlog::level::debug;
        case 3: return spdlog::level::info;
        case 4: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}

// The dialog's options are all optional and forgiving: a member of the wrong type is
// left out, as if it were not there.
DialogOptions read_dialog_options(const Json& args) {
    // The type is tested before each get, so a wrong one costs only its own option: {"multiple":
    // "yes", "title": 5} leaves multiple false and the title empty.
    DialogOptions options;
    auto flag = [&](const char* key) {
        auto it = args.find(key);
        return it != args.end() && it->is_boolean() && it->get<bool>();
    };
    options.directory = flag("directory");
    options.multiple = flag("multiple");
    if (auto it = args.find("title"); it != args.end() && it->is_string()) options.title = it->get<std::string>();
    if (auto it = args.find("defaultPath"); it != args.end() && it->is_string()) {
        options.default_path = it->get<std::string>();
    }
    // Folders are chosen without filters.
    if (auto it = args.find("filters"); !options.directory && it != args.end() && it->is_array()) {
        for (const auto& f : *it) {
            // Entries that are not objects are dropped, but an object with nothing usable still
            // adds a filter: {} gives one without name or extensions, and {"extensions": ["txt",
            // 7]} keeps just txt.
            if (!f.is_object()) continue;
            FileFilter filter;
            if (auto n = f.find("name"); n != f.end() && n->is_string()) filter.name = n->get<std::string>();
            if (auto exts = f.find("extensions"); exts != f.end() && exts->is_array()) {
                for (const auto& e : *exts) {
                    if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
                }
            }
            if (auto x = f.find("executables"); x != f.end() && x->is_boolean()) filter.executables = x->get<bool>();
            options.filters.push_back(std::move(filter));
        }
    }
    return options;
}

// One path, a list of paths (multiple), or null when cancelled or nothing was chosen.
Json dialog_answer(bool multiple, const std::optional<std::vector<std::string>>& paths) {
    if (!paths) return nullptr;
    // With multiple set the answer stays a list whatever the count: one path gives a list of one,
    // and an empty choice gives [] rather than null.
    if (multiple) return Json(*paths);
    if (paths->empty()) return nullptr;
    return paths->front();
}

// The "selection" argument: the clipboard or the primary selection.
std::optional<Selection> read_selection(ArgReader& a) {
    auto name = a.one_of("selection", {"clipboard", "primary"});
    if (!name) return std::nullopt;
    return *name == "primary" ? Selection::Primary : Selection::Clipboard;
}

// A job that acts on the window and answers null.
template <class Act>
std::function<void(Reply)> then_null(Act act) {
    return [act = std::move(act)](Reply reply) {
        // The action runs before the reply, so the page's call settles only after the window has
        // been asked.
        act();
        reply(Outcome::success(nullptr));
    };
}

}  // namespace

WindowCommands::WindowCommands(WindowOperations& window, app::SystemOpener* opener) {
    // The table's functions outlive this constructor. Capturing the reference w by reference binds
    // them to the window object itself, not to this local name.
    WindowOperations& w = window;
    table_["log"] = [](ArgReader& a) -> Job {
        const Json& level = a.any("level");
        // The integer test comes before get, which throws on a value that is not a number. 3
        // passes; 0, 6, 3.0 and "3" are rejected.
        if (!a.failed() && !(level.is_number_integer() && level.get<std::int64_t>() >= 1 &&
                             level.get<std::int64_t>() <= 5)) {
            a.reject("level", "expected an integer from 1 to 5");
        }
        auto message = a.text("message");
        if (a.failed()) return {};
        // Needs the failed check above, since get is only valid on an accepted level. 5 becomes
        // err through the default branch. The job captures the converted value because level is
        // local to this function.
        const auto lvl = page_log_level(level.get<std::int64_t>());
        return [lvl, message](Reply reply) {
            // The page's text is an argument to a fixed format, so braces in it are logged as they
            // stand and not read as placeholders.
            log::get(log::kLibTarget)->log(lvl, "{}", message);
            reply(Outcome::success(nullptr));
        };
    };
    table_["opener:open_url"] = [opener](ArgReader& a) -> Job {
        auto url = a.text("url");
        // The address is tested only if it could be read. After a rejection the job is still
        // returned: the refusal is carried by the reader, not by the return value.
        if (!a.failed() && !is_openable_url(url)) a.reject("url", "only http, https and mailto addresses");
        return [opener, url](Reply reply) {
            if (!opener) return reply(Outcome::failure(HostError::config("no system opener").message()));
            reply(Outcome::of(opener->open(url)));
        };
    };
    table_["dialog:open"] = [&w](ArgReader& a) -> Job {
        auto options = read_dialog_options(a.args());
        return [&w, options](Reply reply) {
            // The choice arrives after this job has returned, so the callback keeps its own copy
            // of multiple and owns the reply. A cancelled dialog is still a success, answering
            // null.
            w.choose_files(options, [multiple = options.multiple, reply = std::move(reply)](auto paths) {
                reply(Outcome::success(dialog_answer(multiple, paths)));
            });
        };
    };
    table_["clipboard:read_text"] = [&w](ArgReader& a) -> Job {
        const auto selection = read_selection(a);
        if (!selection) return {};
        return [&w, selection = *selection](Reply reply) {
            w.read_text(selection, [reply = std::move(reply)](std::string text) {
                reply(Outcome::success(std::move(text)));
            });
        };
    };
    table_["clipboard:write_text"] = [&w](ArgReader& a) -> Job {
        const auto selection = read_selection(a);
        auto text = a.text("text");
        if (!selection) return {};
        return then_null([&w, selection = *selection, text = std::move(text)] { w.write_text(selection, text); });
    };
    table_["window:minimize"] = [&w](ArgReader&) -> Job { return then_null([&w] { w.minimize(); }); };
    table_["window:toggle_maximize"] = [&w](ArgReader&) -> Job {
        return then_null([&w] { w.toggle_maximize(); });
    };
    table_["window:is_maximized"] = [&w](ArgReader&) -> Job {
        return [&w](Reply reply) { reply(Outcome::success(w.is_maximized())); };
    };
    table_["window:hardware_acceleration"] = [&w](ArgReader&) -> Job {
        return [&w](Reply reply) { reply(Outcome::success(w.hardware_acceleration())); };
    };
    table_["window:is_fullscreen"] = [&w](ArgReader&) -> Job {
        return [&w](Reply reply) { reply(Outcome::success(w.is_fullscreen())); };
    };
    table_["window:set_fullscreen"] = [&w](ArgReader& a) -> Job {
        const bool fullscreen = a.boolean("fullscreen");
        return then_null([&w, fullscreen] { w.set_fullscreen(fullscreen); });
    };
    table_["window:set_theme"] = [&w](ArgReader& a) -> Job {
        const Json& theme = a.any("theme");
        std::optional<WindowTheme> chosen;
        // Null leaves chosen empty, which hands the look back to the desktop; any other value
        // besides the two names is rejected.
        if (theme == "dark") chosen = WindowTheme::Dark;
        else if (theme == "light") chosen = WindowTheme::Light;
        else if (!theme.is_null()) a.reject("theme", "expected \"dark\", \"light\" or null");
        return then_null([&w, chosen] { w.set_theme(chosen); });
    };
    table_["window:set_focus"] = [&w](ArgReader&) -> Job { return then_null([&w] { w.focus(); }); };
    table_["window:set_title"] = [&w](ArgReader& a) -> Job {
        auto title = a.text("title");
        return then_null([&w, title = std::move(title)] { w.set_title(title); });
    };
    table_["window:set_urgent"] = [&w](ArgReader& a) -> Job {
        const bool urgent = a.boolean("urgent");
        return then_null([&w, urgent] { w.set_urgent(urgent); });
    };
    table_["window:start_dragging"] = [&w](ArgReader&) -> Job {
        return then_null([&w] { w.start_dragging(); });
    };
    table_["window:destroy"] = [&w](ArgReader&) -> Job {
        // Answered first: the page's call settles before the window (and the app) goes.
        return [&w](Reply reply) {
            reply(Outcome::success(nullptr));
            w.destroy();
        };
    };
}

bool WindowCommands::serves(std::string_view cmd) {
    // The log name must match exactly, the groups by prefix including the colon: "window:foo" is
    // served, "windows" and "logger" are not. A new group needs its prefix here as well as its
    // table entries.
    return cmd == "log" || cmd.starts_with("window:") || cmd.starts_with("dialog:") || cmd.starts_with("opener:") ||
           cmd.starts_with("clipboard:");
}

std::vector<std::string> WindowCommands::command_names() const { return bridge::command_names(table_); }

void WindowCommands::dispatch(const std::string& cmd, Json args, bridge::Reply reply) {
    // reply is passed without a move because the job still needs it below. The lambda lets
    // read_call run the entry's reading stage; without a resulting call, no job runs.
    auto call = bridge::read_call(table_, cmd, std::move(args), reply,
                                  [](const Read& read, ArgReader& reader) { return read(reader); });
    if (call) call->second(std::move(reply));
}

}  // namespace tevra::window
