// A session's start, threads and teardown. The watcher's join of the pump is what puts
// the exit message after the last data message: both threads send, never at the same time.
// The writer is the only thread that waits for the shell to read its input.
#include "pty/session.h"

#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "pty/decoder.h"
#include "support/key_trace.h"
#include "support/log.h"

namespace tevra::pty {
namespace {

// A failed or throwing send changes nothing: the view may have gone away.
void send_ignoring_failure(const std::shared_ptr<SessionChannel>& channel, const nlohmann::ordered_json& message) {
    if (!channel) return;
    try {
        channel->send(message);
    } catch (...) {
    }
}

auto logger() { return log::get(log::kPtyTarget); }

HostError thread_failure(const char* which, const std::system_error& e) {
    return HostError::terminal(std::string("failed to start the ") + which + " thread: " + e.what());
}

}  // namespace

Session::Session(std::string id, std::unique_ptr<platform::PseudoConsole> console,
                 std::shared_ptr<platform::ChildProcess> child, std::shared_ptr<SessionChannel> channel)
    : id_(std::move(id)),
      pid_(child->pid()),
      console_(std::move(console)),
      child_(std::move(child)),
      terminator_(child_->terminator()),
      channel_(std::move(channel)),
      go_(gate_.get_future().share()) {}

Result<std::shared_ptr<Session>> Session::start(std::string id, const shells::Launch& launch, std::uint16_t cols,
                                               std::uint16_t rows, std::shared_ptr<SessionChannel> channel,
                                               Notice ended, Notice finished) {
    // The console, with its own handles on both streams.
    auto console = platform::open_pseudo_console(cols, rows);
    if (!console) return console.error();
    auto reader = (*console)->output_reader();
    if (!reader) return reader.error();
    auto writer = (*console)->input_writer();
    if (!writer) return writer.error();

    // The child runs exactly the file the launch found.
    const platform::ChildCommand command{launch.executable, launch.args, launch.environment.block(), launch.cwd,
                                         launch.program};
    auto child = (*console)->start(command);
    if (!child) return child.error();

    std::shared_ptr<Session> session(
        new Session(std::move(id), std::move(*console), std::move(*child), std::move(channel)));
    try {
        session->pump_ = std::thread(&Session::pump, session.get(), std::move(*reader));
    } catch (const std::system_error& e) {
        session->tear_down(true);  // exit path 5
        return thread_failure("output", e);
    }
    try {
        session->writer_ = std::thread(&Session::feed, session.get(), std::move(*writer));
    } catch (const std::system_error& e) {
        session->tear_down(true);  // exit path 5
        return thread_failure("input", e);
    }
    try {
        // The watcher keeps its session alive until its last act.
        session->watcher_ = std::thread([self = session, ended = std::move(ended), finished = std::move(finished)] {
            self->watch(ended, finished);
        });
    } catch (const std::system_error& e) {
        session->tear_down(true);  // exit path 5
        return thread_failure("exit", e);
    }
    return session;
}

Session::~Session() {
    // The last owner may be the watcher itself, when the table let go first.
    if (!watcher_.joinable()) return;
    if (watcher_.get_id() == std::this_thread::get_id())
        watcher_.detach();
    else
        watcher_.join();
}

void Session::release() { gate_.set_value(true); }

Status Session::write(std::string_view data) {
    key_trace::mark("input queued");
    return input_.push(data);
}

Status Session::resize(std::uint16_t cols, std::uint16_t rows) {
    std::lock_guard lock(console_mutex_);
    if (!console_) return HostError::session_not_found(id_);
    return console_->resize(cols, rows);
}

void Session::kill() {
    (void)terminator_->terminate();  // exit path 2: the watcher's wait reports code 1
}

void Session::join() {
    if (watcher_.joinable() && watcher_.get_id() != std::this_thread::get_id()) watcher_.join();
}

void Session::pump(std::unique_ptr<platform::OutputReader> reader) {
    if (!go_.get()) return;
    std::vector<char> buffer(kReadBufferSize);
    Utf8Decoder decoder;
    std::string text;
    for (;;) {
        // Ends at the end of the stream or on a read error; neither is reported.
        auto n = reader->read(buffer);
        if (!n.ok() || *n == 0) break;
        key_trace::mark("output read");
        text.clear();
        decoder.decode(std::string_view(buffer.data(), *n), text);
        if (text.empty()) continue;
        nlohmann::ordered_json message = nlohmann::ordered_json::object();
        message["type"] = "data";
        message["data"] = std::move(text);
        send_ignoring_failure(channel_, message);
    }
    decoder.finish();  // an unfinished sequence at the very end is dropped
}

void Session::feed(std::unique_ptr<platform::InputWriter> writer) {
    if (!go_.get()) return;
    for (;;) {
        // Empty once the teardown has closed the input.
        const std::string bytes = input_.take();
        if (bytes.empty()) return;
        Status st = writer->write_all(bytes);
        if (st) st = writer->flush();
        if (!st) {
            // A hand-off that fails while the session is still open: the shell's side of
            // the console has gone. What was accepted cannot arrive, and later writes say why.
            if (const auto dropped = input_.close(st.error()))
                logger()->warn("sessão {}: até {} bytes de entrada não entregues: {}", id_, *dropped, st.error().message());
            return;
        }
        key_trace::mark("input written");
        input_.written();
    }
}

void Session::watch(const Notice& ended, const Notice& finished) {
    if (!go_.get()) return;
    // Exit paths 1-4 all end this wait: its own exit code (1), code 1 after kill() (2),
    // 128 + the signal (3), or none when waiting failed (4).
    const std::optional<std::uint32_t> code = child_->wait();
    ended(id_);
    tear_down(false);

    nlohmann::ordered_json message = nlohmann::ordered_json::object();
    message["type"] = "exit";
    message["code"] = code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr);
    send_ignoring_failure(channel_, message);
    channel_.reset();
    finished(id_);
}

void Session::tear_down(bool end_child) {
    // 1. Stop watching: the watcher has seen the shell end, or an abandoned start lets
    //    neither thread run.
    if (end_child) gate_.set_value(false);
    // 2. Close the input and the pseudo-console: later writes find no session, waiting
    //    input is dropped, the writer's wait for room gives up, and the pump drains what
    //    is left and ends.
    if (const auto dropped = input_.close(HostError::session_not_found(id_)); dropped && *dropped > 0)
        logger()->info("sessão {}: até {} bytes de entrada não entregues ao encerrar", id_, *dropped);
    {
        std::lock_guard lock(console_mutex_);
        console_.reset();
    }
    // 3. Join the reader and the writer (the writer's descriptor goes with it).
    if (pump_.joinable()) pump_.join();
    if (writer_.joinable()) writer_.join();
    // 4. Reap the child: the watcher's wait has done so, unless it is ended here.
    if (end_child) {
        (void)terminator_->terminate();
        (void)child_->wait();
    }
}

}  // namespace tevra::pty
