// The command table: the fifteen commands, how each reads its arguments, and whether it
// runs on the main executor or the worker executor.
#pragma once

#include <functional>
#include <map>
#include <vector>
#include <string>

#include "bridge/dispatcher.h"
#include "bridge/args.h"
#include "bridge/handlers.h"

namespace tevra::bridge {

class CommandDispatcher final : public Dispatcher {
public:
    // The three references must outlive the dispatcher and every call still running.
    CommandDispatcher(Handlers& handlers, Executor& main, Executor& workers);

    void dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) override;

    // The command names, for tests and documentation.
    std::vector<std::string> command_names() const;

private:
    enum class Runs { Main, Tasks };
    using Job = std::function<Outcome()>;
    struct Command {
        Runs runs;
        // Reads the arguments (recording a rejection in the reader) and returns the job.
        std::function<Job(ArgReader&, const ChannelFactory&)> prepare;
    };

    Handlers& handlers_;
    Executor& main_;
    Executor& workers_;
    std::map<std::string, Command, std::less<>> table_;
};

}  // namespace tevra::bridge
