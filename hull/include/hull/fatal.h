#pragma once

#include <source_location>
#include <string_view>

namespace hull {

// Writes one message naming the thread and source position to the standard error stream,
// then ends the process at once through the system's fail-fast service: no clean-up runs.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

} // namespace hull
