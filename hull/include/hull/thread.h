#pragma once

#include "hull/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace hull {

// Names the calling thread for the system and for fatal messages.
void name_current_thread(std::string_view name);
// Records a name for fatal messages only (the first thread keeps the process's name).
void remember_thread_name(std::string_view name);
std::string current_thread_name();
bool on_first_thread();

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
