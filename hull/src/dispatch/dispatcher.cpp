/*
 * Builds one map from full command key to entry out of every facility's table, then routes each
 * call. Application commands go to the application's handler. Facility commands are prepared from
 * their payload and run as a task on the UI thread, the async pool or the blocking pool. Each
 * call's outcome becomes a single resolve or reject on its reply.
 */
#include "dispatcher.h"

#include "hull/thread.h"

#include <exception>

namespace hull {
namespace {

void answer(Answer&& result, ReplyChannel& reply) {
    if (result)
        reply.resolve(std::move(*result));
    else
        reply.reject(result.error());
}

// Runs a handler; nothing it throws crosses into the event loop or a worker.
Answer run_guarded(const CommandEntry::Work& work) {
    // Only exceptions derived from std::exception are caught here; their message becomes the
    // rejection text.
    try {
        return work();
    } catch (const std::exception& error) {
        return Error{std::string("the command failed: ") + error.what()};
    }
}

} // namespace

Dispatcher::Dispatcher(const std::vector<std::unique_ptr<Facility>>& facilities,
                       CommandHandler& handler, FacilityContext& context)
    : handler_(handler), context_(context) {
    tables_.reserve(facilities.size());
    for (const auto& facility : facilities) {
        facilities_.emplace(facility->name());
        tables_.push_back(facility->commands());
        for (const CommandEntry& entry : tables_.back())
            commands_.emplace(facility_command_key(facility->name(), entry.name), &entry);
    }
}

void Dispatcher::dispatch(InvokeRequest&& request) {
    CommandKey key = CommandKey::parse(request.command);
    dispatch(key, std::move(request));
}

void Dispatcher::dispatch(const CommandKey& key, InvokeRequest&& request) {
    if (key.kind == CommandKey::Kind::application) {
        if (!handler_.handle(std::move(request)))
            request.reply.reject("Command " + request.command + " not found");
        return;
    }
    // The lookup uses the full key text, so "plugin:fs|read|x" finds nothing even though it parses
    // as fs and read; the rejection then names those parsed parts.
    auto found = commands_.find(request.command);
    if (found == commands_.end())
        return reject_unrouted(key, request);
    const CommandEntry& entry = *found->second;

    // prepare decodes the payload on the thread the call arrived on, so a decoding error is
    // rejected before any task is scheduled.
    auto work = entry.prepare(request.payload,
                              Call{std::move(request.window_label), std::move(request.page),
                                   std::move(request.origin), std::move(request.grants), context_});
    if (!work)
        return request.reply.reject(work.error());
    // The task takes ownership of the prepared work and the reply, so it can run after the request
    // is gone and on another thread.
    Task task([work = std::move(*work), reply = std::move(request.reply)]() mutable {
        answer(run_guarded(work), reply);
    });
    switch (entry.runs_on) {
    case RunsOn::ui:
        // The UI case runs the task at once, in this call, after asserting that this is the UI
        // thread.
        expect_ui_thread("a command that runs on the UI thread");
        return task();
    case RunsOn::worker:
        return context_.async_pool().spawn(std::move(task));
    case RunsOn::blocking:
        return context_.blocking_pool().spawn(std::move(task));
    }
}

void Dispatcher::reject_unrouted(const CommandKey& key, InvokeRequest& request) const {
    // An unknown facility and an unknown command of a known facility are rejected with different
    // messages.
    if (!facilities_.contains(key.facility))
        return request.reply.reject("plugin " + std::string(key.facility) + " not found");
    request.reply.reject("Command " + std::string(key.command) + " not found");
}

} // namespace hull
