/*
 * Runs a context-building routine to completion on a separate thread with a reserved stack and
 * hands its result back; failing to start or to join that thread is fatal.
 */
#include "hull/context_thread.h"

#include "hull/fatal.h"
#include "hull/thread.h"

#include <optional>

namespace hull {

AppContext make_context_on_thread(AppContext (*routine)()) {
    std::optional<AppContext> slot;
    auto thread =
        ReservedThread::start("hull-generated-context-builder", context_thread_stack_reserve,
                              [&slot, routine] { slot.emplace(routine()); });
    if (!thread)
        fatal("unable to create thread with 8MiB stack: " + thread.error());
    if (auto joined = thread->join(); !joined)
        fatal("failed to join on thread: " + joined.error());
    return std::move(*slot);
}

} // namespace hull
