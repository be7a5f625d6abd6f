/*
 * Assembles the opener facility, the command router and the generated context into an application,
 * then runs its event loop with a handler that ignores every run event.
 */
#include "lib/run.h"

#include "command_router.h"
#include "generated_context.h"

#include "hull/app.h"
#include "hull/context_thread.h"
#include "opener/facility.h"

namespace solvane {

void run() {
    auto builder = hull::Builder::create(); // draws the invoke key
    builder.add_facility(opener::facility());
    builder.set_command_handler(CommandRouter{});
    auto context = hull::make_context_on_thread(generated::context);
    builder.build(std::move(context)).run([](hull::RunEvent const&) {});
}

} // namespace solvane
