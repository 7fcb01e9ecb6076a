// The command bridge's entry point as the transports see it: one call (command name +
// argument object) in, exactly one outcome out, plus the executors commands run on and
// the sink for application events. Transports (webview, stdio) code against this file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "support/result.h"
#include "support/session_channel.h"

namespace tevra::bridge {

using Json = nlohmann::ordered_json;

// What a call produced: a result value, or a failure whose value is the error text
// as a JSON string (host error text or bridge-level rejection).
struct Outcome {
    bool ok = true;
    Json value;

    static Outcome success(Json v) { return {true, std::move(v)}; }
    static Outcome failure(const std::string& text) { return {false, Json(text)}; }

    // A host operation's result: its value (null for a Status), or its error's text.
    template <class T>
    static Outcome of(Result<T> r) {
        if (!r) return failure(r.error().message());
        if constexpr (std::is_same_v<T, Unit>) return success(nullptr);
        else return success(Json(std::move(r).value()));
    }
};

// Receives the outcome of one call. Called exactly once, from any thread.
using Reply = std::function<void(Outcome)>;

// Turns the `onEvent` argument of `pty_spawn` (whatever the transport put there: a
// channel id) into the session channel. Called at most once per call, only once the
// arguments have been read successfully. Returning null rejects the call.
using ChannelFactory = std::function<std::shared_ptr<SessionChannel>(const Json& on_event)>;

// Runs posted work. The main executor runs tasks one at a time in posting order
// (GLib main loop in the window build, a loop thread in stdio mode); the worker
// executor may run several at once.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> task) = 0;
};

// Delivers application events ("open-tab") to the page. May be called from any thread.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(const std::string& name, const Json& payload) = 0;
};

// Serves command calls. dispatch() never blocks on the command: it reads the arguments,
// then posts the command to the main or worker executor; the reply comes later.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) = 0;
};

}  // namespace tevra::bridge
