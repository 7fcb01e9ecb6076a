// Output pump and exit watcher. The watcher's wait for the pump is what puts the exit
// message after the last data message: both threads send, never at the same time.
#include "pty/session_threads.h"

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "pty/decoder.h"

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

}  // namespace

void WatcherRegistry::join_done() {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex);
        for (const auto& id : done) {
            auto it = threads.find(id);
            if (it == threads.end()) continue;
            finished.push_back(std::move(it->second));
            threads.erase(it);
        }
        done.clear();
    }
    for (auto& t : finished)
        if (t.joinable()) t.join();
}

void run_output_pump(std::unique_ptr<platform::OutputReader> reader, std::shared_ptr<SessionChannel> channel,
                     std::shared_future<bool> go) {
    if (!go.get()) return;
    std::vector<char> buffer(kReadBufferSize);
    Utf8Decoder decoder;
    std::string text;
    for (;;) {
        // Ends at the end of the stream or on a read error; neither is reported.
        auto n = reader->read(buffer);
        if (!n.ok() || *n == 0) break;
        text.clear();
        decoder.decode(std::string_view(buffer.data(), *n), text);
        if (text.empty()) continue;
        nlohmann::ordered_json message = nlohmann::ordered_json::object();
        message["type"] = "data";
        message["data"] = std::move(text);
        send_ignoring_failure(channel, message);
    }
    decoder.finish();  // an unfinished sequence at the very end is dropped
    reader.reset();
}

void run_exit_watcher(std::shared_ptr<platform::ChildProcess> child, std::string session_id,
                      std::shared_ptr<SessionTable> table, std::shared_ptr<std::thread> pump, std::shared_ptr<SessionChannel> channel,
                      std::shared_ptr<WatcherRegistry> registry, std::shared_future<bool> go) {
    if (!go.get()) return;
    const std::optional<std::uint32_t> code = child->wait();

    // Removing the entry closes the pseudo-console and the input, which lets the pump
    // drain what is left and end. The entry is destroyed outside the table lock.
    decltype(table->sessions)::node_type removed;
    {
        std::lock_guard lock(table->mutex);
        removed = table->sessions.extract(session_id);
    }
    removed = {};

    pump->join();

    nlohmann::ordered_json message = nlohmann::ordered_json::object();
    message["type"] = "exit";
    message["code"] = code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr);
    send_ignoring_failure(channel, message);

    child.reset();
    channel.reset();
    {
        std::lock_guard lock(registry->mutex);
        registry->done.push_back(session_id);
    }
    registry->changed.notify_all();
}

}  // namespace tevra::pty
