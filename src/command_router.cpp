/*
 * Claims only the "greet" command, reads its "name" argument from the payload and answers with the
 * greeting, or rejects with the argument's error text.
 */
#include "command_router.h"

#include "greet.h"

#include "hull/args.h"

namespace solvane {

bool CommandRouter::handle(hull::InvokeRequest&& request) {
    if (request.command != "greet")
        return false;
    auto name = hull::args::string(request.payload, {"greet", "name"}, "a borrowed string");
    if (!name)
        request.reply.reject(name.error());
    else
        request.reply.resolve(greet(*name));
    return true;
}

} // namespace solvane
