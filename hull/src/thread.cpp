/*
 * Keeps a per-thread name in a thread-local string for messages, optionally also sets it on the OS
 * thread, and in debug builds checks that UI-only code runs on the first thread.
 */
#include "hull/thread.h"

#include "hull/fatal.h"
#include "hull/os.h"

namespace hull {
namespace {
thread_local std::string thread_name;
}

void remember_thread_name(std::string_view name) {
    thread_name = name;
}

void name_current_thread(std::string_view name) {
    remember_thread_name(name);
    set_os_thread_name(name);
}

// Threads never named report "<unnamed>".
std::string current_thread_name() {
    return thread_name.empty() ? "<unnamed>" : thread_name;
}

#ifndef NDEBUG
// Exists only when NDEBUG is not defined; calling it off the first thread ends the process through
// fatal().
void expect_ui_thread(std::string_view what, std::source_location where) {
    if (!on_first_thread())
        fatal(std::string(what) + " is for the UI thread only", where);
}
#endif

} // namespace hull
