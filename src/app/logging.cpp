// Sinks, line format and the page's log call.
#include "app/logging.h"

#include <cstdio>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "platform/files.h"
#include "support/log.h"

namespace tevra::app {

namespace {

// The level as an upper-case word: ERROR, WARN, INFO, DEBUG, TRACE.
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
public:
    // Stands in for spdlog's own level flag, which prints lower-case names.
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        std::string_view word = name(msg.level);
        dest.append(word.data(), word.data() + word.size());
    }
    // spdlog clones custom flags along with the formatter that holds them. This one has no state,
    // so a new object is a full copy.
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperLevelFlag>(); }

private:
    // Critical shares ERROR, so the log shows five words; a value outside the listed levels reads
    // as INFO. The views point at literals and stay valid.
    static std::string_view name(spdlog::level::level_enum level) {
        switch (level) {
            case spdlog::level::trace: return "TRACE";
            case spdlog::level::debug: return "DEBUG";
            case spdlog::level::info: return "INFO";
            case spdlog::level::warn: return "WARN";
            case spdlog::level::err:
            case spdlog::level::critical: return "ERROR";
            default: return "INFO";
        }
    }
};

// The message with its control characters escaped (log::escape_controls): a record is
// one line whatever outside text it carries, so no text can forge a record of its own.
class EscapedMessageFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        const std::string_view text(msg.payload.data(), msg.payload.size());
        if (!log::has_controls(text)) {
            dest.append(text.data(), text.data() + text.size());
            return;
        }
        const std::string escaped = log::escape_controls(text);
        dest.append(escaped.data(), escaped.data() + escaped.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<EscapedMessageFlag>(); }
};

}  // namespace

std::unique_ptr<spdlog::formatter> make_log_formatter() {
    // One line feed ends a line on every system (spdlog would end them with CR LF on Windows).
    auto f = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\n");
    f->add_flag<UpperLevelFlag>('*');
    f->add_flag<EscapedMessageFlag>('~');
    f->set_pattern("[%Y-%m-%d][%H:%M:%S][%*][%n] %~");
    return f;
}

Status init_logging(const std::filesystem::path& log_dir, ConsoleStream console) {
    if (auto made = platform::files::create_private_folders(log_dir); !made) return made;
    std::vector<spdlog::sink_ptr> sinks;
    if (console == ConsoleStream::Stdout)
        sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
    else
        sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    // The writer opens the file by name, at start and after each rotation: the file is made
    // owner-only just before, so it never exists with wider modes (the log names folders
    // and commands the user typed).
    spdlog::file_event_handlers events;
    events.before_open = [](const spdlog::filename_t& name) {
        if (auto made = platform::files::create_owner_only(std::filesystem::path(name)); !made)
            std::fprintf(stderr, "log: %s\n", made.error().message().c_str());
    };
    try {
        // The system's own form of the name (UTF-16 on Windows), never a narrow re-encoding.
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            (log_dir / kLogFileName).native(), kLogFileLimit, kLogFilesKept, false, events));
    } catch (const spdlog::spdlog_ex& e) {
        return HostError::io(e.what());
    }
    for (auto& s : sinks) {
        s->set_formatter(make_log_formatter());
        s->set_level(spdlog::level::info);
    }
    log::set_sinks(std::move(sinks));
    return ok_status();
}

void log_from_view(int level, const std::string& message) {
    spdlog::level::level_enum l = spdlog::level::info;
    switch (level) {
        case 1: l = spdlog::level::trace; break;
        case 2: l = spdlog::level::debug; break;
        case 3: l = spdlog::level::info; break;
        case 4: l = spdlog::level::warn; break;
        case 5: l = spdlog::level::err; break;
        default: break;
    }
    // The message is passed as an argument, not as the format string, so braces in the page's text
    // are printed as they are.
    log::get(log::kLibTarget)->log(l, "{}", message);
}

}  // namespace tevra::app
