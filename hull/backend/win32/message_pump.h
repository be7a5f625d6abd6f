#pragma once

#include <functional>

namespace hull {

// Runs the calling thread's messages until `done()` holds, as the runtime's completions arrive
// through them. A quit message met on the way is put back for the event loop and ends the wait;
// returns whether `done()` held.
bool run_messages_until(const std::function<bool()>& done);

// Runs a task from the event loop, once the runtime's event in progress is over.
using Later = std::function<void(std::function<void()>)>;

} // namespace hull
