// The two threads of a session: the output pump (pseudo-console output -> decoded data
// messages) and the exit watcher (waits for the shell, removes the session, waits for
// the pump, sends the one exit message). Both start held back until the session is in
// the table, so a session that fails to start sends nothing.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/pseudo_console.h"
#include "pty/session_table.h"
#include "support/session_channel.h"

namespace tevra::pty {

inline constexpr std::size_t kReadBufferSize = 16384;

// `go` resolves true to start, or false to give up at once (the session did not start;
// whoever started it then ends and reaps the child).
void run_output_pump(std::unique_ptr<platform::OutputReader> reader, std::shared_ptr<SessionChannel> channel,
                     std::shared_future<bool> go);

void run_exit_watcher(std::shared_ptr<platform::ChildProcess> child, std::string session_id,
                      std::shared_ptr<SessionTable> table, std::shared_ptr<std::thread> pump, std::shared_ptr<SessionChannel> channel,
                      std::shared_ptr<WatcherRegistry> registry, std::shared_future<bool> go);

}  // namespace tevra::pty
