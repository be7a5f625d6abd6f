// The Windows engine: Win32 windows, each holding a web view host.
#include "win32_backend.h"

#include "hull/fatal.h"
#include "hull/thread.h"
#include "hull/windows_text.h"

#include "hresult_text.h"
#include "webview_host.h"
#include "webview_runtime.h"

#include <windows.h>

#include <map>

namespace hull {
namespace {

constexpr UINT ready_message = WM_APP + 1;
constexpr UINT task_message = WM_APP + 2;
constexpr const wchar_t* default_class = L"hull-window";

struct WindowRecord {
    const WindowSettings* settings;
    std::unique_ptr<WebviewHost> host;
};

HICON icon_handle(const std::optional<RgbaImage>& icon) {
    if (!icon)
        return nullptr;
    // CreateIcon wants blue-green-red-alpha rows; the image holds red-green-blue-alpha.
    std::vector<std::uint8_t> bgra = icon->pixels;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    std::vector<std::uint8_t> mask(
        static_cast<std::size_t>((icon->width + 15) / 16 * 2) * icon->height, 0);
    return CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(icon->width),
                      static_cast<int>(icon->height), 1, 32, mask.data(), bgra.data());
}

class Win32Backend final : public Backend {
  public:
    Win32Backend(const AppContext& context, CallReceiver receiver, WebviewApi webview)
        : context_(context), receiver_(std::move(receiver)), webview_(std::move(webview)),
          runtime_version_(installed_runtime_version()),
          icon_(icon_handle(context.default_window_icon)) {
        WNDCLASSEXW messages{};
        messages.cbSize = sizeof messages;
        messages.lpfnWndProc = message_procedure;
        messages.hInstance = GetModuleHandleW(nullptr);
        messages.lpszClassName = L"hull-messages";
        RegisterClassExW(&messages);
        message_window_ = CreateWindowExW(0, L"hull-messages", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, messages.hInstance, this);
    }

    Status create_window(const WindowSettings& settings, const WebviewSetup& setup) override {
        if (!runtime_version_) {
            show_missing_runtime_dialog();
            return Error{
                "runtime error: Could not find the webview runtime, make sure it is installed"};
        }
        std::wstring class_name =
            settings.window_classname ? widen(*settings.window_classname) : default_class;
        register_window_class(class_name);

        DWORD style = WS_OVERLAPPEDWINDOW;
        if (!settings.decorations)
            style = WS_POPUP | WS_THICKFRAME;
        if (!settings.resizable)
            style &= ~WS_THICKFRAME;
        if (!settings.maximizable)
            style &= ~WS_MAXIMIZEBOX;
        if (!settings.minimizable)
            style &= ~WS_MINIMIZEBOX;
        DWORD extended = 0;
        if (settings.always_on_top)
            extended |= WS_EX_TOPMOST;
        if (settings.skip_taskbar)
            extended |= WS_EX_TOOLWINDOW;
        if (settings.no_redirection_bitmap)
            extended |= WS_EX_NOREDIRECTIONBITMAP;

        // The inner size is in logical pixels; the frame is added at the monitor's scale.
        double scale = GetDpiForSystem() / 96.0;
        RECT frame{0, 0, static_cast<LONG>(settings.width * scale),
                   static_cast<LONG>(settings.height * scale)};
        AdjustWindowRectEx(&frame, style, FALSE, extended);
        int x = settings.x ? static_cast<int>(*settings.x * scale) : CW_USEDEFAULT;
        int y = settings.y ? static_cast<int>(*settings.y * scale) : CW_USEDEFAULT;
        HWND parent = nullptr;
        if (settings.parent) {
            for (const auto& [window, record] : windows_)
                if (record.settings->label == *settings.parent)
                    parent = window;
            if (!parent)
                return Error{"parent window `" + *settings.parent + "` does not exist"};
        }
        HWND window =
            CreateWindowExW(extended, class_name.c_str(), widen(settings.title).c_str(), style, x,
                            y, frame.right - frame.left, frame.bottom - frame.top, parent, nullptr,
                            GetModuleHandleW(nullptr), this);
        if (!window)
            return Error{system_error_text(GetLastError())};
        if (!settings.closable)
            EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (settings.center)
            center(window);

        auto created = create_host(window, settings, setup);
        if (!created) {
            windows_.erase(window); // not a window closing: no exit request follows
            DestroyWindow(window);
            return Error{created.error()};
        }

        int show = !settings.visible    ? SW_HIDE
                   : settings.maximized ? SW_SHOWMAXIMIZED
                   : settings.focus     ? SW_SHOWNORMAL
                                        : SW_SHOWNOACTIVATE;
        ShowWindow(window, show);
        UpdateWindow(window);
        return success();
    }

    int run(std::function<void()> on_ready, ExitRequested on_exit_requested) override {
        on_ready_ = std::move(on_ready);
        on_exit_requested_ = std::move(on_exit_requested);
        PostMessageW(message_window_, ready_message, 0, 0);
        MSG message;
        // GetMessage sleeps until a message arrives.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    }

    void post(std::function<void()> task) override {
        if (on_first_thread())
            return task();
        PostMessageW(message_window_, task_message, 0,
                     reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
    }

    void release() override {
        releasing_ = true;
        while (!windows_.empty())
            DestroyWindow(windows_.begin()->first);
    }

  private:
    // The window is known while its web view is made, so that the messages the wait runs find
    // it; the web view then follows it.
    Status create_host(HWND window, const WindowSettings& settings, const WebviewSetup& setup) {
        auto profile = profile_folder(settings, context_.config.identifier);
        if (!profile)
            return Error{profile.error()};
        windows_[window] = WindowRecord{&settings, nullptr};
        WebviewHostSetup host{*profile,
                              browser_arguments(settings, false),
                              &settings,
                              &setup,
                              CallSender{settings.label, settings.label, {}},
                              receiver_,
                              [this](std::function<void()> task) { post(std::move(task)); }};
        auto created = create_webview_host(window, host, webview_);
        if (!created)
            return Error{created.error()};
        windows_[window].host = std::move(*created);
        return success();
    }

    void register_window_class(const std::wstring& name) {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &window_class))
            return;
        window_class.lpfnWndProc = window_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        window_class.hIcon = icon_;
        window_class.hIconSm = icon_;
        window_class.lpszClassName = name.c_str();
        RegisterClassExW(&window_class);
    }

    static void center(HWND window) {
        RECT bounds;
        GetWindowRect(window, &bounds);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& area = monitor.rcWork;
        int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }

    static Win32Backend* self_of(HWND window, UINT message, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<Win32Backend*>(
                reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            return self;
        }
        return reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }

    static LRESULT CALLBACK message_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
        Win32Backend* self = self_of(window, message, lparam);
        if (message == ready_message) {
            self->on_ready_();
            return 0;
        }
        if (message == task_message) {
            std::unique_ptr<std::function<void()>> task(
                reinterpret_cast<std::function<void()>*>(lparam));
            (*task)();
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
        Win32Backend* self = self_of(window, message, lparam);
        auto found = self ? self->windows_.find(window) : decltype(self->windows_.end()){};
        bool known = self && found != self->windows_.end();
        WebviewHost* host = known ? found->second.host.get() : nullptr;
        switch (message) {
        case WM_SIZE:
            if (host) {
                // A minimised window's web view is hidden, so the runtime can rest it.
                host->set_visible(wparam != SIZE_MINIMIZED && IsWindowVisible(window));
                RECT client;
                GetClientRect(window, &client);
                host->resize(client);
            }
            return 0;
        case WM_SHOWWINDOW:
            if (host)
                host->set_visible(wparam != FALSE && !IsIconic(window));
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_MOVE:
            if (host)
                host->window_moved();
            return 0;
        case WM_SETFOCUS:
            if (host)
                host->focus();
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETMINMAXINFO:
            if (known)
                self->limit_size(*found->second.settings, reinterpret_cast<MINMAXINFO*>(lparam),
                                 window);
            return 0;
        case WM_CLOSE:
            if (known && !found->second.settings->closable)
                return 0;
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            if (known) {
                self->windows_.erase(found);
                if (self->windows_.empty() && !self->releasing_ && self->on_exit_requested_())
                    PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }

    void limit_size(const WindowSettings& settings, MINMAXINFO* limits, HWND window) const {
        double scale = GetDpiForWindow(window) / 96.0;
        auto outer = [&](double width, double height) {
            RECT frame{0, 0, static_cast<LONG>(width * scale), static_cast<LONG>(height * scale)};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
            return POINT{frame.right - frame.left, frame.bottom - frame.top};
        };
        if (settings.min_width || settings.min_height)
            limits->ptMinTrackSize =
                outer(settings.min_width.value_or(0), settings.min_height.value_or(0));
        if (settings.max_width || settings.max_height)
            limits->ptMaxTrackSize =
                outer(settings.max_width.value_or(1e5), settings.max_height.value_or(1e5));
    }

    const AppContext& context_;
    CallReceiver receiver_;
    WebviewApi webview_;
    std::optional<std::string> runtime_version_;
    HICON icon_;
    HWND message_window_ = nullptr;
    std::map<HWND, WindowRecord> windows_;
    std::function<void()> on_ready_;
    ExitRequested on_exit_requested_;
    bool releasing_ = false;
};

} // namespace

std::unique_ptr<Backend> make_win32_backend(const AppContext& context,
                                            Backend::CallReceiver receiver, WebviewApi webview) {
    return std::make_unique<Win32Backend>(context, std::move(receiver), std::move(webview));
}

Result<std::unique_ptr<Backend>> create_backend(const AppContext& context,
                                                Backend::CallReceiver receiver) {
    if (auto fixed = apply_fixed_runtime(context.config.packaging.webview_install_mode); !fixed)
        fatal(fixed.error());
    if (!on_first_thread())
        fatal("the event loop must be created on the main thread");
    // The runtime's objects live in the first thread's apartment; its windows follow each
    // monitor's scale.
    if (HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(apartment))
        return Error{"cannot enter a single-threaded apartment: " + hresult_text(apartment)};
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    auto webview = load_webview_loader();
    if (!webview)
        return Error{webview.error()};
    return make_win32_backend(context, std::move(receiver), std::move(*webview));
}

AssetOrigin asset_origin() {
    return AssetOrigin{"http", "hull.localhost", {}};
}

std::string_view os_name() {
    return "windows";
}

} // namespace hull
