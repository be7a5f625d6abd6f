/*
 * Reports a fatal failure with its thread and source position on stderr, then ends the process
 * through fail_fast.
 */
#include "hull/fatal.h"

#include "hull/os.h"
#include "hull/thread.h"

#include <cstdio>
#include <string>

namespace hull {

void fatal(std::string_view message, std::source_location where) {
    std::string text = "thread '" + current_thread_name() + "' failed at " + where.file_name() +
                       ":" + std::to_string(where.line()) + ":\n" + std::string(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    // The flush makes sure the report is written before fail_fast ends the process.
    std::fflush(stderr);
    fail_fast();
}

} // namespace hull
