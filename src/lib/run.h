#pragma once

namespace solvane {

// Assembles the application and runs its event loop on the calling (first) thread.
[[noreturn]] void run();

} // namespace solvane
