// Logger registry keyed by target. Every logger writes into one shared distributing
// sink, so the app can replace the real sinks at start-up while other threads log.
#include "support/log.h"

#include <map>
#include <mutex>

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

}  // namespace tevra::log
