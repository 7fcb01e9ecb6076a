// Dispatch: read the call with the table's entry, then run its job on the executor the
// entry names and answer with what it produced.
#include "bridge/command_dispatcher.h"

#include <exception>

namespace tevra::bridge {

CommandDispatcher::CommandDispatcher(Commands commands, Executor& main, Executor& workers)
    : commands_(std::move(commands)), main_(main), workers_(workers) {}

void CommandDispatcher::dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) {
    auto call = read_call(commands_, cmd, std::move(args), reply,
                          [&channels](const Command& c, ArgReader& reader) { return c.read(reader, channels); });
    if (!call) return;
    auto& [command, job] = *call;
    Executor& where = command->runs == Runs::Main ? main_ : workers_;
    where.post([job = std::move(job), reply = std::move(reply)] {
        Outcome outcome;
        try {
            outcome = job();
        } catch (const std::exception& e) {
            // A body that throws must still answer its caller.
            outcome = Outcome::failure(e.what());
        }
        reply(std::move(outcome));
    });
}

}  // namespace tevra::bridge
