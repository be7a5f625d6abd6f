#pragma once

#include "hull/invoke.h"
#include "hull/page_ref.h"
#include "hull/result.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

class FacilityContext;

// Where a command's handler runs. Handlers that touch windows, web views or menus run on the
// UI thread; work that may wait on the system runs on a worker, or a blocking worker.
enum class RunsOn { ui, worker, blocking };

// A granted call as its handler sees it: who made it, and what the platform lends.
struct Call {
    std::string window; // the calling window's label
    PageRef page;       // the calling document
    Origin origin;
    std::vector<CommandGrant> grants;
    FacilityContext& platform;
};

// A command's answer: the value the page's promise resolves with, or the error text it is
// rejected with.
using Answer = Result<nlohmann::json>;

// One row of a facility's command table. `prepare` decodes the arguments where the call
// arrived (the UI thread) and gives the work to run where `runs_on` says.
struct CommandEntry {
    using Work = std::function<Answer()>;
    std::string_view name;
    RunsOn runs_on = RunsOn::ui;
    std::function<Result<Work>(const Payload&, Call&&)> prepare;
};

using CommandTable = std::vector<CommandEntry>;

namespace detail {

// The entry that decodes with `decode(payload, name, call)` and hands the arguments to `run`.
template <class Args, class Decode>
CommandEntry decoded_command(std::string_view name, RunsOn runs_on, Decode decode,
                             Answer (*run)(const Args&, Call&)) {
    return CommandEntry{name, runs_on, [name, decode, run](const Payload& payload, Call&& call) {
                            auto args = decode(payload, name, call);
                            if (!args)
                                return Result<CommandEntry::Work>(Error{args.error()});
                            return Result<CommandEntry::Work>(CommandEntry::Work(
                                [run, args = std::move(*args), call = std::move(call)]() mutable {
                                    return run(args, call);
                                }));
                        }};
}

} // namespace detail

// A command whose arguments `decode` reads with the `hull::args` readers.
template <class Args>
CommandEntry command(std::string_view name, RunsOn runs_on,
                     Result<Args> (*decode)(const Payload&, std::string_view command),
                     Answer (*run)(const Args&, Call&)) {
    return detail::decoded_command(
        name, runs_on,
        [decode](const Payload& payload, std::string_view command, Call&) {
            return decode(payload, command);
        },
        run);
}

// A command whose decoder also reads the call as it arrived, on the UI thread, before the
// handler runs where `runs_on` says (for example to claim what the calling page owns now).
template <class Args>
CommandEntry command(std::string_view name, RunsOn runs_on,
                     Result<Args> (*decode)(const Payload&, std::string_view command, Call&),
                     Answer (*run)(const Args&, Call&)) {
    return detail::decoded_command(name, runs_on, decode, run);
}

// A command that reads no arguments.
inline CommandEntry command(std::string_view name, RunsOn runs_on, Answer (*run)(Call&)) {
    return CommandEntry{name, runs_on, [run](const Payload&, Call&& call) {
                            return Result<CommandEntry::Work>(CommandEntry::Work(
                                [run, call = std::move(call)]() mutable { return run(call); }));
                        }};
}

} // namespace hull
