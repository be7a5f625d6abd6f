#pragma once

#include <functional>

namespace hull {

// Runs `task` on the GTK main loop once it is next idle.
void run_when_idle(std::function<void()> task);

} // namespace hull
