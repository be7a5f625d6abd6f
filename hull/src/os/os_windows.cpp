// The operating-system services of the portable core, on Windows.
#include "hull/os.h"
#include "hull/thread.h"
#include "hull/windows_text.h"

#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <process.h>

#include <memory>
#include <string>

namespace hull {
namespace {

// Recorded during static initialisation, before anything can start another thread.
const DWORD first_thread = [] {
    remember_thread_name("main");
    return GetCurrentThreadId();
}();

// This __stdcall signature is the one _beginthreadex calls; the function owns the task that start
// allocated and deletes it once the body returns.
unsigned __stdcall thread_entry(void* data) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(data));
    (*body)();
    return 0;
}

} // namespace

bool on_first_thread() {
    return GetCurrentThreadId() == first_thread;
}

// Zero is success; the size is cast to ULONG, the type the call takes.
bool os_random(std::span<std::uint8_t> out) {
    return BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

void fail_fast() {
    // The fail-fast service: no handlers, no clean-up, straight to error reporting.
    RaiseFailFastException(nullptr, nullptr, 0);
    // RaiseFailFastException does not return; this marks the path as unreachable for the compiler.
    __builtin_unreachable();
}

std::vector<std::string> os_process_arguments() {
    int count = 0;
    // The unique_ptr frees the array from CommandLineToArgvW with LocalFree. Index 0, the program,
    // is skipped, and a failed split gives an empty list.
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> list(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> args;
    for (int i = 1; list && i < count; ++i)
        args.push_back(narrow(list.get()[i]));
    return args;
}

void set_os_thread_name(std::string_view name) {
    // Present from Windows 10 1607; looked up so that older systems still start.
    using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // Static, so the lookup happens once, on the first call.
    static const auto describe = reinterpret_cast<Describe>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (describe)
        describe(GetCurrentThread(), widen(name).c_str());
}

Result<ReservedThread> ReservedThread::start(std::string name, std::size_t stack_reserve,
                                             std::function<void()> body) {
    auto* task = new std::function<void()>([name = std::move(name), body = std::move(body)] {
        name_current_thread(name);
        body();
    });
    // STACK_SIZE_PARAM_IS_A_RESERVATION makes stack_reserve the reserved stack size rather than
    // the committed one.
    uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_reserve), thread_entry,
                                      task, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) {
        // The thread did not start, so the task is freed here.
        delete task;
        return Error{system_error_text(GetLastError())};
    }
    return ReservedThread(reinterpret_cast<void*>(handle));
}

ReservedThread::ReservedThread(ReservedThread&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

ReservedThread::~ReservedThread() {
    // Closing the handle does not stop the thread; it keeps running unjoined.
    if (handle_)
        CloseHandle(handle_);
}

std::string_view os_name() {
    return "windows";
}

Status ReservedThread::join() {
    HANDLE handle = std::exchange(handle_, nullptr);
    DWORD waited = WaitForSingleObject(handle, INFINITE);
    // Read before CloseHandle, which could overwrite it.
    DWORD error = GetLastError();
    CloseHandle(handle);
    if (waited != WAIT_OBJECT_0)
        return Error{system_error_text(error)};
    return success();
}

} // namespace hull
