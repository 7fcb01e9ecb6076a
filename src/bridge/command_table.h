// A command table maps each command's exact name to its entry; the entry reads the call's
// arguments and gives the job that runs the command. The host's bridge and the window's
// own commands both keep such a table and take the same steps before a command runs.
#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/args.h"
#include "bridge/dispatcher.h"

namespace tevra::bridge {

template <class Entry>
using CommandTable = std::map<std::string, Entry, std::less<>>;

// The steps before a command runs: an unknown name is answered "not found"; a call
// without arguments may arrive with none at all; `read(entry, reader)` reads the
// arguments and gives the job, and the first rejection (or no job, or an exception) is
// answered. Gives the entry and its job, or nothing once the call has been answered.
template <class Entry, class Read>
auto read_call(const CommandTable<Entry>& table, const std::string& cmd, Json args, const Reply& reply, Read read)
    -> std::optional<std::pair<const Entry*, std::invoke_result_t<Read&, const Entry&, ArgReader&>>> {
    auto it = table.find(cmd);
    if (it == table.end()) {
        reply(Outcome::failure("Command " + cmd + " not found"));
        return std::nullopt;
    }
    if (args.is_null()) args = Json::object();
    ArgReader reader(cmd, args);
    std::invoke_result_t<Read&, const Entry&, ArgReader&> job;
    try {
        job = read(it->second, reader);
    } catch (const std::exception& e) {
        // A read that throws must still answer its caller.
        reply(Outcome::failure(e.what()));
        return std::nullopt;
    }
    if (reader.failed() || !job) {
        reply(Outcome::failure(reader.error().value_or("invalid args for command `" + cmd + "`")));
        return std::nullopt;
    }
    return std::pair{&it->second, std::move(job)};
}

// The names a table answers, in order.
template <class Entry>
std::vector<std::string> command_names(const CommandTable<Entry>& table) {
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const auto& entry : table) names.push_back(entry.first);
    return names;
}

}  // namespace tevra::bridge
