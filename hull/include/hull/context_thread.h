#pragma once

#include "hull/app_context.h"

#include <cstddef>

namespace hull {

inline constexpr std::size_t context_thread_stack_reserve = 8u * 1024 * 1024;

// Runs the generated context routine on a thread of its own with an 8 MiB stack reserve,
// waits for it, and takes the result out of the one-entry hand-over slot.
AppContext make_context_on_thread(AppContext (*routine)());

} // namespace hull
