// PtyManager. The table lock is held only to insert, look up or remove a session;
// starting a session, writing input, the process snapshot and every message send
// happen without it, and no other lock is taken while it is held.
#include "pty/manager.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "platform/process_folder.h"
#include "platform/process_snapshot.h"
#include "pty/process_tree.h"
#include "pty/session.h"
#include "pty/session_id.h"
#include "shells/launch.h"
#include "support/log.h"
#include "support/replay_channel.h"

namespace tevra::pty {

// Shared by the manager and every session's exit watcher: `running` holds the sessions
// whose shell has not gone yet; `started` every session whose watcher is not joined,
// and `finished` the ones among them that have sent their exit message. `outputs` holds
// the output channel of each running session.
struct SessionTable {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<Session>> running;
    std::map<std::string, std::shared_ptr<ReplayChannel>> outputs;
    std::map<std::string, std::shared_ptr<Session>> started;
    std::vector<std::string> finished;

    std::shared_ptr<Session> find(const std::string& id) {
        std::lock_guard lock(mutex);
        auto it = running.find(id);
        return it == running.end() ? nullptr : it->second;
    }

    // Joins the watchers that have finished and lets their sessions go.
    void join_finished() {
        std::vector<std::shared_ptr<Session>> done;
        {
            std::lock_guard lock(mutex);
            for (const auto& id : finished) {
                if (auto node = started.extract(id)) done.push_back(std::move(node.mapped()));
            }
            finished.clear();
        }
        for (auto& s : done) s->join();
    }
};

namespace {

auto logger() { return log::get(log::kPtyTarget); }

}  // namespace

PtyManager::PtyManager() : table_(std::make_shared<SessionTable>()) {}

PtyManager::~PtyManager() { table_->join_finished(); }

Result<std::string> PtyManager::spawn(const std::string& profile_id, const ProfileLookup& find_profile,
                                      const std::optional<std::string>& cwd, std::uint16_t cols, std::uint16_t rows,
                                      std::shared_ptr<SessionChannel> channel) {
    return spawn(profile_id, find_profile, cwd, {}, cols, rows, std::move(channel));
}

Result<std::string> PtyManager::spawn(const std::string& profile_id, const ProfileLookup& find_profile,
                                      const std::optional<std::string>& cwd, const std::vector<std::string>& command,
                                      std::uint16_t cols, std::uint16_t rows, std::shared_ptr<SessionChannel> channel) {
    table_->join_finished();

    const std::optional<shells::Profile> profile = find_profile ? find_profile(profile_id) : std::nullopt;
    if (!profile) return HostError::profile_not_found(profile_id);
    auto launch = shells::plan_launch(*profile, cwd, shells::this_machine(), command,
                                      integration_ ? integration_() : std::nullopt);
    if (!launch) return launch.error();

    // The session leaves the running table when its shell has gone, and the started
    // table once its watcher can be joined.
    auto ended = [table = table_](const std::string& id) {
        std::shared_ptr<Session> leaving;  // let go outside the lock
        std::lock_guard lock(table->mutex);
        if (auto node = table->running.extract(id)) leaving = std::move(node.mapped());
        table->outputs.erase(id);
    };
    auto finished = [table = table_](const std::string& id) {
        {
            std::lock_guard lock(table->mutex);
            table->finished.push_back(id);
        }
        table->changed.notify_all();
    };
    auto output = std::make_shared<ReplayChannel>(std::move(channel));
    auto session = Session::start(make_session_id(), *launch, cols, rows, output, ended, finished);
    if (!session) {
        logger()->error("falha ao iniciar o perfil {}: {}", profile_id, session.error().detail);
        return HostError::terminal(session.error().detail);
    }
    const std::string id = (*session)->id();
    {
        std::lock_guard lock(table_->mutex);
        table_->running.emplace(id, *session);
        table_->outputs.emplace(id, output);
        table_->started.emplace(id, *session);
    }
    (*session)->release();
    logger()->info("sessão {} iniciada (perfil {})", id, profile_id);
    if (!command.empty()) logger()->info("sessão {}: comando {} no lugar do programa do perfil", id, command.front());
    return id;
}

Status PtyManager::write(const std::string& session_id, std::string_view data) {
    auto session = table_->find(session_id);
    if (!session) return HostError::session_not_found(session_id);
    return session->write(data);
}

Status PtyManager::resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows) {
    auto session = table_->find(session_id);
    if (!session) return HostError::session_not_found(session_id);
    return session->resize(cols, rows);
}

void PtyManager::kill(const std::string& session_id) {
    if (auto session = table_->find(session_id)) session->kill();
}

void PtyManager::kill_all() {
    // Ending a shell takes that child's lock: copy the sessions out and end them without
    // the table lock. A session that ends meanwhile leaves the table as it always does.
    std::vector<std::shared_ptr<Session>> running;
    {
        std::lock_guard lock(table_->mutex);
        running.reserve(table_->running.size());
        for (const auto& [id, session] : table_->running) running.push_back(session);
    }
    for (const auto& session : running) session->kill();
}

Result<bool> PtyManager::has_running_process(const std::string& session_id) {
    auto session = table_->find(session_id);
    if (!session) return HostError::session_not_found(session_id);
    const auto pid = session->pid();
    if (!pid) return false;
    return has_program_below(*pid, platform::process_snapshot());
}

Status PtyManager::attach(const std::string& session_id, std::shared_ptr<SessionChannel> channel) {
    std::shared_ptr<ReplayChannel> output;
    {
        std::lock_guard lock(table_->mutex);
        if (auto it = table_->outputs.find(session_id); it != table_->outputs.end()) output = it->second;
    }
    if (!output) return HostError::session_not_found(session_id);
    output->reattach(std::move(channel));
    logger()->info("sessão {} reanexada: saída recente reenviada, saída ao vivo a seguir", session_id);
    return ok_status();
}

std::vector<std::string> PtyManager::session_ids() const {
    std::vector<std::string> ids;
    std::lock_guard lock(table_->mutex);
    for (const auto& [id, session] : table_->running) ids.push_back(id);
    return ids;
}

std::size_t PtyManager::session_count() const {
    std::lock_guard lock(table_->mutex);
    return table_->running.size();
}

void PtyManager::wait_idle() {
    {
        std::unique_lock lock(table_->mutex);
        table_->changed.wait(lock, [&] { return table_->finished.size() >= table_->started.size(); });
    }
    table_->join_finished();
}

Result<std::optional<std::string>> PtyManager::current_folder(const std::string& session_id) {
    auto session = table_->find(session_id);
    if (!session) return HostError::session_not_found(session_id);
    const auto pid = session->pid();
    if (!pid) return std::optional<std::string>();
    return platform::process_folder(*pid);
}

}  // namespace tevra::pty
