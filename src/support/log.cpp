// Logger registry keyed by target. Every logger writes into one shared distributing
// sink, so the app can replace the real sinks at start-up while other threads log.
#include "support/log.h"

#include <map>
#include <mutex>

#include <fmt/format.h>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace tevra::log {
namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = [] {
        auto d = std::make_shared<spdlog::sinks::dist_sink_mt>();
        d->add_sink(std::make_shared<spdlog::sinks::stdout_sink_mt>());
        return d;
    }();
    std::vector<spdlog::sink_ptr> current{dist->sinks()};
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

Registry& registry() {
    static Registry* r = new Registry();  // never destroyed: records may be written during exit
    return *r;
}

}  // namespace

std::shared_ptr<spdlog::logger> get(const std::string& target) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.loggers.find(target);
    if (it != r.loggers.end()) return it->second;
    auto logger = std::make_shared<spdlog::logger>(target, r.dist);
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    r.loggers.emplace(target, logger);
    return logger;
}

void set_sinks(std::vector<spdlog::sink_ptr> sinks) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.current = sinks;
    r.dist->set_sinks(std::move(sinks));  // takes the sink's own lock, so loggers may log meanwhile
}

std::vector<spdlog::sink_ptr> sinks() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.current;
}

namespace {

bool is_c0_or_del(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether text[i] starts the UTF-8 form of a character U+0080 to U+009F.
bool is_c1_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

bool has_controls(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_c0_or_del(static_cast<unsigned char>(text[i])) || is_c1_at(text, i)) return true;
    return false;
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (is_c0_or_del(c)) {
            out += fmt::format("\\x{:02x}", c);
        } else if (is_c1_at(text, i)) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace tevra::log
