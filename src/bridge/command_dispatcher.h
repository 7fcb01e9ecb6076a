// The host's command dispatcher, generic over its command table: each entry says which
// executor its command runs on, reads the call's arguments and gives the job. The app's
// table of the host commands is app/host_commands.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/args.h"
#include "bridge/command_table.h"
#include "bridge/dispatcher.h"

namespace tevra::bridge {

// The main executor runs commands that touch the main loop's state one at a time; the
// worker executor runs the rest, possibly side by side.
enum class Runs { Main, Tasks };

// A command with its arguments read, ready to run.
using Job = std::function<Outcome()>;

struct Command {
    Runs runs;
    // Reads the arguments, recording a rejection in the reader, and gives the job.
    std::function<Job(ArgReader&, const ChannelFactory&)> read;
};

using Commands = CommandTable<Command>;

class CommandDispatcher final : public Dispatcher {
public:
    // The executors must outlive the dispatcher and every call still running.
    CommandDispatcher(Commands commands, Executor& main, Executor& workers);

    void dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) override;

    // The command names, for tests and documentation.
    std::vector<std::string> command_names() const { return bridge::command_names(commands_); }

private:
    Commands commands_;
    Executor& main_;
    Executor& workers_;
};

}  // namespace tevra::bridge
