// Calls through a dispatcher whose executors run posted work at once on the calling
// thread, noting where it ran: every answer has arrived when dispatch() returns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/dispatcher.h"

namespace tevra::testing {

struct InlineExecutor final : bridge::Executor {
    InlineExecutor(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    std::string name;
    std::vector<std::string>* log;
    void post(std::function<void()> task) override {
        log->push_back(name);
        task();
    }
};

// The one outcome of a call that must answer exactly once, at once.
inline bridge::Outcome answer_of(bridge::Dispatcher& dispatcher, const std::string& cmd, bridge::Json args,
                                 const bridge::ChannelFactory& channels) {
    std::optional<bridge::Outcome> got;
    dispatcher.dispatch(cmd, std::move(args), channels, [&](bridge::Outcome o) {
        EXPECT_FALSE(got.has_value()) << cmd << " replied twice";
        got = std::move(o);
    });
    EXPECT_TRUE(got.has_value()) << cmd << " did not answer";
    return got.value_or(bridge::Outcome{});
}

// A call's arguments with one member replaced, or left out, for tables of rejections.
inline bridge::Json with_arg(bridge::Json args, const std::string& key, bridge::Json value) {
    args[key] = std::move(value);
    return args;
}
inline bridge::Json without_arg(bridge::Json args, const std::string& key) {
    args.erase(key);
    return args;
}

}  // namespace tevra::testing
