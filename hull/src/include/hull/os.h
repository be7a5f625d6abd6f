#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Services of the operating system that the portable core needs; each backend folder
// implements them.
namespace hull {

// Fills `out` from the system's cryptographic random source; false on failure.
bool os_random(std::span<std::uint8_t> out);

// Ends the process at once, running no clean-up.
[[noreturn]] void fail_fast();

// Names the calling thread for the system's tools.
void set_os_thread_name(std::string_view name);

// The operating-system name the bridge script reports to the page: "linux" or "windows".
std::string_view os_name();

// The process's command-line arguments after the program's name, as the system holds them
// (Windows: converted to UTF-8).
std::vector<std::string> os_process_arguments();

} // namespace hull
