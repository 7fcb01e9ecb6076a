// PtyManager. The table lock is held only to insert, look up, signal or remove an
// entry; starting a session, writing input, the process snapshot and every message send
// happen without it, and no other lock is taken while it is held.
#include "pty/manager.h"

#include <filesystem>
#include <future>
#include <system_error>

#include "platform/process_snapshot.h"
#include "platform/pseudo_console.h"
#include "pty/process_tree.h"
#include "pty/session_id.h"
#include "pty/session_table.h"
#include "pty/session_threads.h"
#include "shells/environment.h"
#include "shells/expand.h"
#include "support/log.h"

namespace tevra::pty {
namespace {

auto logger() { return log::get(log::kPtyTarget); }

bool is_folder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The started child, ended and reaped when a session cannot be completed.
void abandon(platform::ChildProcess& child) {
    if (auto t = child.terminator()) (void)t->terminate();
    child.wait();
}

}  // namespace

PtyManager::PtyManager()
    : table_(std::make_shared<SessionTable>()), watchers_(std::make_shared<WatcherRegistry>()) {}

PtyManager::~PtyManager() {
    watchers_->join_done();
    std::lock_guard lock(watchers_->mutex);
    for (auto& [id, thread] : watchers_->threads)
        if (thread.joinable()) thread.detach();  // they hold the table and registry themselves
}

Result<std::string> PtyManager::spawn(const std::string& profile_id, const ProfileLookup& find_profile,
                                      const std::optional<std::string>& cwd, std::uint16_t cols, std::uint16_t rows,
                                      std::shared_ptr<SessionChannel> channel) {
    watchers_->join_done();

    // 1. The profile, hidden ones included.
    const std::optional<shells::Profile> profile = find_profile ? find_profile(profile_id) : std::nullopt;
    if (!profile) return HostError::profile_not_found(profile_id);

    // 2-4. Starting folder, expanded command and arguments, and the command's presence.
    const std::optional<std::string> start_dir = shells::resolve_cwd(cwd, profile->cwd);
    platform::ChildCommand command;
    command.program = shells::expand_env_vars(profile->command);
    for (const auto& arg : profile->args) command.args.push_back(shells::expand_env_vars(arg));
    if (!shells::command_exists(command.program)) {
        logger()->warn("perfil {}: executável não encontrado: {}", profile_id, command.program);
        return HostError::executable_not_found(command.program);
    }

    auto fail = [&](const HostError& error) -> HostError {
        logger()->error("falha ao iniciar o perfil {}: {}", profile_id, error.detail);
        return HostError::terminal(error.detail);
    };

    // 5. The pseudo-console, with its own handles on both streams.
    auto console = platform::open_pseudo_console(cols, rows);
    if (!console) return fail(console.error());
    auto reader = (*console)->output_reader();
    if (!reader) return fail(reader.error());
    auto writer = (*console)->input_writer();
    if (!writer) return fail(writer.error());

    // 6. The child: its environment is built afresh (profile values are expanded there).
    const shells::EnvironmentMap environment = shells::child_environment(profile->env);
    command.environment = environment.block();
    if (start_dir && is_folder(*start_dir)) {
        command.cwd = start_dir;
    } else if (auto home = environment.get(shells::Conventions::native().home_variable); home && is_folder(*home)) {
        command.cwd = home;
    }
    auto started = (*console)->start(command);
    if (!started) return fail(started.error());

    // 7. What the entry keeps.
    std::shared_ptr<platform::ChildProcess> child = std::move(*started);
    auto input = std::make_shared<SessionInput>();
    input->writer = std::move(*writer);
    SessionEntry entry{child->pid(), std::move(*console), input, child->terminator()};

    // 8-9. Both threads wait at the gate until the session is in the table.
    std::promise<bool> gate;
    std::shared_future<bool> go = gate.get_future().share();
    std::shared_ptr<std::thread> pump;
    try {
        pump = std::make_shared<std::thread>(run_output_pump, std::move(*reader), channel, go);
    } catch (const std::system_error& e) {
        abandon(*child);
        return fail(HostError::terminal(std::string("failed to start the output thread: ") + e.what()));
    }

    const std::string id = make_session_id();
    {
        std::lock_guard lock(table_->mutex);
        table_->sessions.emplace(id, std::move(entry));
    }
    try {
        std::thread watcher(run_exit_watcher, child, id, table_, pump, channel, watchers_, go);
        std::lock_guard lock(watchers_->mutex);
        watchers_->threads.emplace(id, std::move(watcher));
    } catch (const std::system_error& e) {
        decltype(table_->sessions)::node_type removed;
        {
            std::lock_guard lock(table_->mutex);
            removed = table_->sessions.extract(id);
        }
        gate.set_value(false);
        pump->join();
        abandon(*child);
        return fail(HostError::terminal(std::string("failed to start the exit thread: ") + e.what()));
    }
    gate.set_value(true);
    logger()->info("sessão {} iniciada (perfil {})", id, profile_id);
    return id;
}

Status PtyManager::write(const std::string& session_id, std::string_view data) {
    std::shared_ptr<SessionInput> input;
    {
        std::lock_guard lock(table_->mutex);
        auto it = table_->sessions.find(session_id);
        if (it == table_->sessions.end()) return HostError::session_not_found(session_id);
        input = it->second.input;
    }
    // The shell may not be reading its input; waiting for room must not hold up kill,
    // shutdown or other sessions, so only this session's input lock is held.
    std::lock_guard lock(input->mutex);
    if (auto st = input->writer->write_all(data); !st) return st;
    return input->writer->flush();
}

Status PtyManager::resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows) {
    std::lock_guard lock(table_->mutex);
    auto it = table_->sessions.find(session_id);
    if (it == table_->sessions.end()) return HostError::session_not_found(session_id);
    return it->second.console->resize(cols, rows);
}

void PtyManager::kill(const std::string& session_id) {
    std::lock_guard lock(table_->mutex);
    auto it = table_->sessions.find(session_id);
    if (it != table_->sessions.end()) (void)it->second.terminator->terminate();
}

void PtyManager::kill_all() {
    std::lock_guard lock(table_->mutex);
    for (auto& [id, entry] : table_->sessions) (void)entry.terminator->terminate();
}

Result<bool> PtyManager::has_running_process(const std::string& session_id) {
    std::optional<std::uint32_t> pid;
    {
        std::lock_guard lock(table_->mutex);
        auto it = table_->sessions.find(session_id);
        if (it == table_->sessions.end()) return HostError::session_not_found(session_id);
        pid = it->second.pid;
    }
    if (!pid) return false;
    return has_program_below(*pid, platform::process_snapshot());
}

std::size_t PtyManager::session_count() const {
    std::lock_guard lock(table_->mutex);
    return table_->sessions.size();
}

void PtyManager::wait_idle() {
    std::vector<std::thread> all;
    {
        std::unique_lock lock(watchers_->mutex);
        watchers_->changed.wait(lock, [&] { return watchers_->done.size() >= watchers_->threads.size(); });
        for (auto& [id, thread] : watchers_->threads) all.push_back(std::move(thread));
        watchers_->threads.clear();
        watchers_->done.clear();
    }
    for (auto& t : all)
        if (t.joinable()) t.join();
}

}  // namespace tevra::pty
