// Logger registry keyed by target; all loggers share one list of sinks.
#include "support/log.h"

#include <map>
#include <mutex>

#include <spdlog/sinks/stdout_sinks.h>

namespace tevra::log {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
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
    auto logger = std::make_shared<spdlog::logger>(target, r.sinks.begin(), r.sinks.end());
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    r.loggers.emplace(target, logger);
    return logger;
}

void set_sinks(std::vector<spdlog::sink_ptr> sinks) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks = std::move(sinks);
    for (auto& [name, logger] : r.loggers) logger->sinks() = r.sinks;
}

std::vector<spdlog::sink_ptr> sinks() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.sinks;
}

}  // namespace tevra::log
