// The single-instance channel on Windows: a named mutex per identifier and user marks the first
// instance, which keeps a message-only window of the same name; a later start finds that window
// and hands its message over with WM_COPYDATA.
#include "hull/instance_channel.h"
#include "hull/launch_message.h"
#include "hull/windows_text.h"

#include <windows.h>

#include <memory>
#include <string>

namespace hull {
namespace {

// Marks our messages among whatever else WM_COPYDATA may bring.
constexpr ULONG_PTR launch_data_kind = 0x484c4c31;
constexpr wchar_t window_class[] = L"HullSingleInstance";
// The first instance makes its window just after its mutex; a later start waits this long for
// it, and as long again for its answer.
constexpr int find_attempts = 50;
constexpr DWORD find_interval_ms = 100;
constexpr UINT send_timeout_ms = 10000;

// `hull-instance-<identifier>-<user>`: the Local\ namespace is the session's, and the user's
// name keeps two users of one session apart.
std::wstring instance_name(std::string_view identifier) {
    std::wstring name = L"hull-instance-" + widen(identifier);
    wchar_t user[257];
    DWORD size = static_cast<DWORD>(std::size(user));
    if (GetUserNameW(user, &size))
        name += L"-" + std::wstring(user);
    // A kernel object's name holds no backslash after its namespace.
    for (wchar_t& c : name)
        if (c == L'\\')
            c = L'_';
    return name;
}

class WindowInstanceChannel final : public InstanceChannel {
  public:
    WindowInstanceChannel(HANDLE mutex, OnMessage on_message)
        : mutex_(mutex), on_message_(std::move(on_message)) {}
    ~WindowInstanceChannel() override {
        if (window_)
            DestroyWindow(window_);
        CloseHandle(mutex_);
    }

    Status serve(const std::wstring& name) {
        static const ATOM registered = [] {
            WNDCLASSW kind{};
            kind.lpfnWndProc = &WindowInstanceChannel::procedure;
            kind.hInstance = GetModuleHandleW(nullptr);
            kind.lpszClassName = window_class;
            return RegisterClassW(&kind);
        }();
        if (!registered)
            return Error{"cannot register the instance window (" +
                         system_error_text(GetLastError()) + ")"};
        window_ = CreateWindowExW(0, window_class, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), this);
        if (!window_)
            return Error{"cannot make the instance window (" + system_error_text(GetLastError()) +
                         ")"};
        return success();
    }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (message == WM_COPYDATA) {
            auto* self =
                reinterpret_cast<WindowInstanceChannel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            if (!self || data->dwData != launch_data_kind || data->cbData > max_launch_message)
                return FALSE;
            std::string text(static_cast<const char*>(data->lpData), data->cbData);
            // The later start may end before the pages have heard.
            ReplyMessage(TRUE);
            self->on_message_(std::move(text));
            return TRUE;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HANDLE mutex_;
    OnMessage on_message_;
    HWND window_ = nullptr;
};

class WindowRunningInstance final : public RunningInstance {
  public:
    explicit WindowRunningInstance(std::wstring name) : name_(std::move(name)) {}

    Status send(std::string_view message) override {
        HWND target = nullptr;
        for (int attempt = 0; attempt < find_attempts; ++attempt) {
            target = FindWindowExW(HWND_MESSAGE, nullptr, window_class, name_.c_str());
            if (target)
                break;
            Sleep(find_interval_ms);
        }
        if (!target)
            return Error{"its window was not found"};
        // Lets the running instance bring its window to the foreground.
        DWORD process = 0;
        GetWindowThreadProcessId(target, &process);
        AllowSetForegroundWindow(process);
        COPYDATASTRUCT data{launch_data_kind, static_cast<DWORD>(message.size()),
                            const_cast<char*>(message.data())};
        DWORD_PTR answer = FALSE;
        if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                 SMTO_ABORTIFHUNG, send_timeout_ms, &answer))
            return Error{system_error_text(GetLastError())};
        if (answer != TRUE)
            return Error{"it refused the message"};
        return success();
    }

  private:
    std::wstring name_;
};

} // namespace

Result<InstanceClaim> claim_instance(std::string_view identifier,
                                     InstanceChannel::OnMessage on_message) {
    std::wstring name = instance_name(identifier);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    if (!mutex)
        return Error{"cannot make the mutex (" + system_error_text(GetLastError()) + ")"};
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return InstanceClaim{std::make_unique<WindowRunningInstance>(std::move(name))};
    }
    auto channel = std::make_unique<WindowInstanceChannel>(mutex, std::move(on_message));
    HULL_CHECK(channel->serve(name));
    return InstanceClaim{std::move(channel)};
}

} // namespace hull
