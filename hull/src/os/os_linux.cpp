// The operating-system services of the portable core, on Linux.
#include "hull/os.h"
#include "hull/thread.h"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace hull {
namespace {

// Recorded during static initialisation, before anything can start another thread.
const pthread_t first_thread = [] {
    // Running inside the initializer records the name "main" before main itself runs.
    remember_thread_name("main");
    return pthread_self();
}();

// Takes ownership of the function that start allocated, so it is deleted when the body returns.
void* thread_entry(void* data) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(data));
    (*body)();
    return nullptr;
}

} // namespace

bool on_first_thread() {
    return pthread_equal(pthread_self(), first_thread) != 0;
}

bool os_random(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // getrandom may return fewer bytes than asked or be interrupted, so the loop continues
        // from where it stopped; an empty span returns true without a call.
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

void fail_fast() {
    std::abort();
}

void set_os_thread_name(std::string_view name) {
    // The kernel keeps 15 characters of a thread's name.
    std::string shortened(name.substr(0, 15));
    // The limit is 16 bytes including the NUL, and a longer name would make pthread_setname_np
    // fail, so "network-worker-1" (16 characters) is cut to "network-worker-".
    pthread_setname_np(pthread_self(), shortened.c_str());
}

std::vector<std::string> os_process_arguments() {
    // Each argument ends with a NUL; the first is the program's name.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    // Example: "prog\0-v\0x\0" splits into "prog", "-v" and "x". The final NUL ends the loop
    // rather than adding an empty argument, and the program's name is then dropped.
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

Result<ReservedThread> ReservedThread::start(std::string name, std::size_t stack_reserve,
                                             std::function<void()> body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_reserve);
    // The name travels into the new thread, which names itself before running the body.
    auto* task = new std::function<void()>([name = std::move(name), body = std::move(body)] {
        name_current_thread(name);
        body();
    });
    // The handle lives on the heap because ReservedThread keeps only an untyped pointer.
    auto* handle = new pthread_t;
    int error = pthread_create(handle, &attributes, thread_entry, task);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // The thread never started, so nothing else owns the task or the handle.
        delete task;
        delete handle;
        return Error{std::strerror(error) + std::string(" (os error ") + std::to_string(error) +
                     ")"};
    }
    return ReservedThread(handle);
}

ReservedThread::ReservedThread(ReservedThread&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

ReservedThread::~ReservedThread() {
    if (auto* handle = static_cast<pthread_t*>(handle_)) {
        // A thread that was never joined is detached, so its resources are freed when it ends.
        pthread_detach(*handle);
        delete handle;
    }
}

std::string_view os_name() {
    return "linux";
}

Status ReservedThread::join() {
    // Taking the handle leaves the object empty, so its destructor neither detaches nor deletes it
    // again; join expects a thread that has not been joined yet.
    auto* handle = static_cast<pthread_t*>(std::exchange(handle_, nullptr));
    int error = pthread_join(*handle, nullptr);
    delete handle;
    if (error != 0)
        return Error{std::strerror(error) + std::string(" (os error ") + std::to_string(error) +
                     ")"};
    return success();
}

} // namespace hull
