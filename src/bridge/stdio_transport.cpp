// Line-based JSON transport: request lines in, answer/channel/event lines out.
#include "bridge/stdio_transport.h"

#include "bridge/line_reader.h"
#include "bridge/message_text.h"
#include "platform/stream.h"

namespace tevra::bridge {

namespace {

// Serves calls as lines of JSON: serve cuts the input into lines, handle_line turns each request
// into a dispatch, and the reply writes the answer line. Answers, channel messages and events go
// through one shared LineWriter, whose mutex keeps lines from mixing. A shared count of open calls
// goes up before dispatch and down after the answer is written, and wait_for_answers waits for it
// to reach zero.
class LineChannel final : public SessionChannel {
public:
    LineChannel(std::shared_ptr<LineWriter> writer, std::uint64_t id) : writer_(std::move(writer)), id_(id) {}
    bool send(const nlohmann::ordered_json& message) override {
        Json line = Json::object();
        line["channel"] = id_;
        line["message"] = message;
        return writer_->write(line);
    }

private:
    std::shared_ptr<LineWriter> writer_;
    std::uint64_t id_;
};

// The answer to a request that cannot be read (its id unknown).
Json refusal(MessageFault fault) {
    std::string why = "not a JSON object";
    if (fault == MessageFault::TooDeep) why = "nested deeper than " + std::to_string(kMaxMessageDepth) + " levels";
    if (fault == MessageFault::TooLong) why = "longer than " + std::to_string(kMaxMessageBytes >> 20) + " MiB";
    return Json{{"id", nullptr}, {"error", "invalid request: " + why}};
}

}  // namespace

bool LineWriter::write(const Json& message) {
    // Text that is not valid UTF-8 is replaced rather than failing the whole message.
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The dump is compact and escapes control characters inside strings, so this line feed is the
    // only one in the line.
    text.push_back('\n');
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    if (!platform::write_all(fd_, text)) broken_ = true;
    return !broken_;
}

StdioTransport::StdioTransport(int in_fd, int out_fd)
    : in_fd_(in_fd), writer_(std::make_shared<LineWriter>(out_fd)) {}

std::shared_ptr<SessionChannel> StdioTransport::channel_for(const Json& on_event) {
    if (!on_event.is_number_integer()) return nullptr;
    // An integer may be stored as signed even when it is not negative, so the sign is checked by
    // value: 7 passes in either form, while -1 gives null.
    if (!on_event.is_number_unsigned() && on_event.get<std::int64_t>() < 0) return nullptr;
    return std::make_shared<LineChannel>(writer_, on_event.get<std::uint64_t>());
}

void StdioTransport::emit(const std::string& name, const Json& payload) {
    Json line = Json::object();
    line["event"] = name;
    line["payload"] = payload;
    writer_->write(line);
}

void StdioTransport::handle_line(Dispatcher& dispatcher, std::string_view line) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) return;  // blank lines are allowed
    auto [request, fault] = parse_message(line);
    if (fault != MessageFault::None || !request.is_object()) {
        writer_->write(refusal(fault));
        return;
    }
    Json id = request.contains("id") ? request["id"] : Json(nullptr);
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) {
        writer_->write(Json{{"id", id}, {"error", "invalid request: missing \"cmd\""}});
        return;
    }
    Json args = request.contains("args") ? request["args"] : Json::object();
    auto writer = writer_;
    auto pending = pending_;
    {
        std::lock_guard lock(pending->mutex);
        ++pending->count;
    }
    dispatcher.dispatch(
        cmd->get<std::string>(), std::move(args), [this](const Json& on_event) { return channel_for(on_event); },
        [writer, pending, id](Outcome outcome) {
            Json answer = Json::object();
            answer["id"] = id;
            answer[outcome.ok ? "ok" : "error"] = std::move(outcome.value);
            writer->write(answer);
            std::lock_guard lock(pending->mutex);
            if (--pending->count == 0) pending->idle.notify_all();
        });
}

void StdioTransport::wait_for_answers() {
    std::unique_lock lock(pending_->mutex);
    pending_->idle.wait(lock, [this] { return pending_->count == 0; });
}

void StdioTransport::serve(Dispatcher& dispatcher) {
    LineReader lines(
        kMaxMessageBytes, [&](std::string_view line) { handle_line(dispatcher, line); },
        [this] { writer_->write(refusal(MessageFault::TooLong)); });
    char buf[65536];
    for (;;) {
        const std::size_t n = platform::read_some(in_fd_, buf);
        if (n == 0) break;
        lines.feed(std::string_view(buf, n));
    }
    lines.finish();  // a last line without its line feed
}

}  // namespace tevra::bridge
