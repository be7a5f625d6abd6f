#pragma once

#include "hull/result.h"

#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace hull {

// Names the calling thread for the system and for fatal messages.
void name_current_thread(std::string_view name);
// Records a name for fatal messages only (the first thread keeps the process's name).
void remember_thread_name(std::string_view name);
std::string current_thread_name();
bool on_first_thread();

// The first thread runs the event loop: it is the UI thread, which alone touches windows, web
// views, menus and the pages' listeners. Each primitive that does begins with this call; a debug
// build ends the process, naming `what` and the thread, when it runs anywhere else. A release
// build checks nothing.
#ifdef NDEBUG
inline void expect_ui_thread(std::string_view, std::source_location = {}) {}
#else
void expect_ui_thread(std::string_view what,
                      std::source_location where = std::source_location::current());
#endif

// A thread with an explicit stack reservation; the system commits memory only as it is used.
class ReservedThread {
  public:
    static Result<ReservedThread> start(std::string name, std::size_t stack_reserve,
                                        std::function<void()> body);
    ReservedThread(ReservedThread&& other) noexcept;
    ReservedThread& operator=(ReservedThread&&) = delete;
    ~ReservedThread();

    Status join();

  private:
    explicit ReservedThread(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

} // namespace hull
