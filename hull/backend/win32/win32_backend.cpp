// The Windows engine: Win32 windows, each holding a web view host.
#include "win32_backend.h"

#include "hull/fatal.h"
#include "hull/thread.h"
#include "hull/windows_text.h"

#include "hresult_text.h"
#include "webview_host.h"
#include "webview_runtime.h"
#include "win32_desktop.h"
#include "win32_folders.h"
#include "win32_menus.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace hull {
namespace {

constexpr UINT ready_message = WM_APP + 1;
constexpr UINT task_message = WM_APP + 2;
constexpr const wchar_t* default_class = L"hull-window";

struct WindowRecord {
    HWND window = nullptr;
    const WindowSettings* settings = nullptr;
    std::unique_ptr<WebviewHost> host;
    std::unique_ptr<win32_menus::NativeMenu> menu;              // its menu bar
    std::optional<std::pair<LONG_PTR, RECT>> before_fullscreen; // style and place
    platform::Size size;                                        // last reported client size
    platform::Position position;                                // last reported window position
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
    Win32Backend(const AppContext& context, BackendEvents& events, WebviewApi webview)
        : context_(context), events_(events), webview_(std::move(webview)),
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
            const WindowRecord* owner = find(*settings.parent);
            if (!owner)
                return Error{"parent window `" + *settings.parent + "` does not exist"};
            parent = owner->window;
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

        if (auto created = create_host(window, settings, setup); !created) {
            // Not a window closing: it is forgotten first, so no events and no exit request.
            std::erase_if(windows_, [&](const auto& record) { return record->window == window; });
            DestroyWindow(window);
            return created;
        }

        int show = !settings.visible    ? SW_HIDE
                   : settings.maximized ? SW_SHOWMAXIMIZED
                   : settings.focus     ? SW_SHOWNORMAL
                                        : SW_SHOWNOACTIVATE;
        ShowWindow(window, show);
        UpdateWindow(window);
        return success();
    }

    int run(std::function<void()> on_ready) override {
        on_ready_ = std::move(on_ready);
        PostMessageW(message_window_, ready_message, 0, 0);
        MSG message;
        // GetMessage sleeps until a message arrives.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (translate_accelerator(message))
                continue;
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
        while (!windows_.empty())
            DestroyWindow(windows_.front()->window);
    }

    // Windows.
    std::vector<std::string> window_labels() const override {
        expect_ui_thread("a window");
        std::vector<std::string> labels;
        for (const auto& record : windows_)
            labels.push_back(record->settings->label);
        return labels;
    }

    std::optional<platform::WindowState> window_state(std::string_view label) const override {
        const WindowRecord* record = find(label);
        if (!record)
            return std::nullopt;
        HWND window = record->window;
        auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
        auto extended = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
        platform::WindowState state;
        int length = GetWindowTextLengthW(window);
        std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
        title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
        state.title = narrow(title);
        state.theme = record->settings->theme.value_or(win32_desktop::theme());
        state.theme_fixed = record->settings->theme.has_value();
        state.scale_factor = win32_desktop::scale_of(window);
        state.inner = client_rect(window);
        RECT outer;
        GetWindowRect(window, &outer);
        state.outer = win32_desktop::rect_of(outer);
        state.minimized = IsIconic(window);
        state.maximized = IsZoomed(window);
        state.focused = GetForegroundWindow() == window;
        state.decorated = style & WS_CAPTION;
        state.resizable = style & WS_THICKFRAME;
        state.maximizable = style & WS_MAXIMIZEBOX;
        state.minimizable = style & WS_MINIMIZEBOX;
        state.closable =
            !(GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
        state.visible = IsWindowVisible(window);
        state.enabled = IsWindowEnabled(window);
        state.always_on_top = extended & WS_EX_TOPMOST;
        // Full screen: no caption, covering its whole monitor.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        state.fullscreen =
            !(style & WS_CAPTION) && state.outer == win32_desktop::rect_of(monitor.rcMonitor);
        return state;
    }

    void toggle_maximize(std::string_view label) override {
        const WindowRecord* record = find(label);
        if (!record)
            return;
        auto style = static_cast<DWORD>(GetWindowLongW(record->window, GWL_STYLE));
        if ((style & WS_THICKFRAME) && (style & WS_MAXIMIZEBOX))
            ShowWindow(record->window, IsZoomed(record->window) ? SW_RESTORE : SW_MAXIMIZE);
    }

    std::vector<platform::WebviewInfo> webviews() const override {
        expect_ui_thread("a window");
        std::vector<platform::WebviewInfo> list;
        for (const auto& record : windows_)
            list.push_back({record->settings->label, record->settings->label});
        return list;
    }

    // The web view fills its window's client area.
    std::optional<platform::Rect> webview_bounds(std::string_view label) const override {
        const WindowRecord* record = find(label);
        if (!record)
            return std::nullopt;
        return platform::Rect{{0, 0}, client_rect(record->window).size};
    }

    Status toggle_devtools(std::string_view label) override {
        // A window whose web view is still being made has none to inspect yet.
        const WindowRecord* record = find(label);
        if (!record || !record->host)
            return Error{"web view `" + std::string(label) + "` not found"};
        if (!record->settings->devtools.value_or(false))
            return Error{"developer tools are not enabled for the web view `" +
                         record->settings->label + "`"};
        return record->host->toggle_devtools();
    }

    // Desktop.
    std::vector<platform::Monitor> monitors() const override { return win32_desktop::monitors(); }
    std::optional<std::size_t> primary_monitor() const override {
        return win32_desktop::primary_monitor();
    }
    platform::Position cursor_position() const override { return win32_desktop::cursor_position(); }
    Theme theme() const override { return win32_desktop::theme(); }

    // Folders.
    std::optional<std::string> folder(platform::Folder which) const override {
        return win32_folders::folder(which);
    }

    // Menus.
    Status show_window_menu(std::string_view label,
                            const std::optional<platform::MenuView>& menu) override {
        WindowRecord* record = find(label);
        if (!record)
            return Error{"window `" + std::string(label) + "` not found"};
        auto shown = menu ? std::make_unique<win32_menus::NativeMenu>(*menu, true) : nullptr;
        if (!SetMenu(record->window, shown ? shown->handle() : nullptr))
            return Error{"cannot show the menu: " + system_error_text(GetLastError())};
        record->menu = std::move(shown); // the one it replaced goes only now
        DrawMenuBar(record->window);
        return success();
    }

    // Runs the menu until it is chosen from or dismissed, as context menus do.
    Status popup_menu(std::string_view label, const platform::MenuView& menu,
                      std::optional<platform::Position> at) override {
        WindowRecord* record = find(label);
        if (!record)
            return Error{"window `" + std::string(label) + "` not found"};
        win32_menus::NativeMenu popup(menu, false);
        POINT point{};
        if (at) {
            point = {static_cast<LONG>(at->x), static_cast<LONG>(at->y)};
            ClientToScreen(record->window, &point);
        } else {
            GetCursorPos(&point);
        }
        SetForegroundWindow(record->window);
        auto chosen = static_cast<UINT>(
            TrackPopupMenu(popup.handle(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x,
                           point.y, 0, record->window, nullptr));
        if (auto command = popup.command(chosen))
            menu_command(*record, *command);
        return success();
    }

    // Pages.
    void deliver(const PageRef& page, std::string json) override {
        if (const WindowRecord* record = find(page.webview); record && record->host)
            record->host->deliver(page, json);
    }

  private:
    // The window is known while its web view is made, so that the messages the wait runs find
    // it; the web view then follows it. Its geometry so far is not a change to report.
    Status create_host(HWND window, const WindowSettings& settings, const WebviewSetup& setup) {
        auto record = std::make_unique<WindowRecord>();
        record->window = window;
        record->settings = &settings;
        record->size = client_rect(window).size;
        record->position = outer_position(window);
        WindowRecord& added = *windows_.emplace_back(std::move(record));
        auto profile = profile_folder(settings, context_.config.identifier);
        if (!profile)
            return Error{profile.error()};
        WebviewHostSetup host{
            *profile, browser_arguments(settings, false),
            &setup,   &settings,
            &events_, [this](std::function<void()> task) { post(std::move(task)); }};
        auto created = create_webview_host(window, host, webview_);
        if (!created)
            return Error{created.error()};
        added.host = std::move(*created);
        return success();
    }

    WindowRecord* find(std::string_view label) const {
        expect_ui_thread("a window");
        for (const auto& record : windows_)
            if (record->settings->label == label)
                return record.get();
        return nullptr;
    }

    WindowRecord* find(HWND window) {
        for (const auto& record : windows_)
            if (record->window == window)
                return record.get();
        return nullptr;
    }

    static platform::Rect client_rect(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return {{origin.x, origin.y}, {client.right, client.bottom}};
    }

    static platform::Position outer_position(HWND window) {
        RECT outer;
        GetWindowRect(window, &outer);
        return win32_desktop::rect_of(outer).position;
    }

    PlatformEvents& platform_events() { return events_.platform_events(); }

    // Size and position are reported once per change.
    void follow_geometry(WindowRecord& record) {
        platform::Size size = client_rect(record.window).size;
        if (size != record.size) {
            record.size = size;
            platform_events().window_resized(record.settings->label, size);
        }
        platform::Position position = outer_position(record.window);
        if (position != record.position) {
            record.position = position;
            platform_events().window_moved(record.settings->label, position);
        }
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
        WindowRecord* record = self ? self->find(window) : nullptr;
        WebviewHost* host = record ? record->host.get() : nullptr;
        switch (message) {
        case WM_SIZE:
            if (host) {
                // A minimised window's web view is hidden, so the runtime can rest it.
                host->set_visible(wparam != SIZE_MINIMIZED && IsWindowVisible(window));
                RECT client;
                GetClientRect(window, &client);
                host->resize(client);
            }
            if (record)
                self->follow_geometry(*record);
            return 0;
        case WM_SHOWWINDOW:
            if (host)
                host->set_visible(wparam != FALSE && !IsIconic(window));
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_MOVE:
            if (host)
                host->window_moved();
            if (record)
                self->follow_geometry(*record);
            return 0;
        case WM_ACTIVATE:
            if (record)
                self->platform_events().focus_changed(record->settings->label,
                                                      LOWORD(wparam) != WA_INACTIVE);
            // The default handling gives the activated window the keyboard focus.
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_SETFOCUS:
            if (host)
                host->focus();
            return 0;
        case WM_DPICHANGED: {
            // The window takes the size the system suggests for the new scale; the web view
            // follows it through WM_SIZE.
            const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (record)
                self->platform_events().scale_changed(
                    record->settings->label, HIWORD(wparam) / 96.0, client_rect(window).size);
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (record && lparam &&
                std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet")
                self->platform_events().theme_changed(win32_desktop::theme());
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_GETMINMAXINFO:
            if (record)
                self->limit_size(*record->settings, reinterpret_cast<MINMAXINFO*>(lparam), window);
            return 0;
        case WM_CLOSE:
            if (record && !record->settings->closable)
                return 0;
            if (record)
                self->platform_events().close_requested(record->settings->label);
            DestroyWindow(window);
            return 0;
        case WM_COMMAND:
            // From the menu bar (0) or an accelerator (1); a control's notification has lparam.
            if (record && record->menu && HIWORD(wparam) <= 1 && lparam == 0) {
                if (auto command = record->menu->command(LOWORD(wparam)))
                    self->menu_command(*record, *command);
                return 0;
            }
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_DESTROY:
            // The window would destroy its menu; the record owns it.
            if (record && record->menu)
                SetMenu(window, nullptr);
            if (record)
                self->destroyed(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }

    // A key that one of a window's menu items answers is that item's command, wherever in the
    // window the key went.
    bool translate_accelerator(MSG& message) {
        HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        WindowRecord* record = root ? find(root) : nullptr;
        return record && record->menu && record->menu->accelerators() &&
               TranslateAcceleratorW(root, record->menu->accelerators(), &message);
    }

    // An item the user chose: the page hears of it, or the predefined item does its action.
    void menu_command(WindowRecord& record, const win32_menus::MenuCommand& command) {
        using platform::PredefinedItem;
        if (command.kind != platform::MenuView::Kind::predefined) {
            platform_events().menu_item_activated(record.settings->label, command.id);
            return;
        }
        HWND window = record.window;
        switch (command.predefined) {
        case PredefinedItem::minimize:
            ShowWindow(window, SW_MINIMIZE);
            return;
        case PredefinedItem::maximize:
            ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
            return;
        case PredefinedItem::fullscreen:
            return toggle_fullscreen(record);
        case PredefinedItem::close_window:
            PostMessageW(window, WM_CLOSE, 0, 0);
            return;
        case PredefinedItem::quit:
            PostQuitMessage(0);
            return;
        case PredefinedItem::about:
            MessageBoxW(
                window,
                widen(context_.package.name + " " + context_.package.version.to_string()).c_str(),
                L"About", MB_OK | MB_ICONINFORMATION);
            return;
        case PredefinedItem::copy:
        case PredefinedItem::cut:
        case PredefinedItem::paste:
        case PredefinedItem::select_all:
        case PredefinedItem::undo:
        case PredefinedItem::redo:
            // The web view's own keys: the runtime edits the page it shows.
            return send_editing_keys(record, command.predefined);
        case PredefinedItem::separator:
            return;
        }
    }

    static void send_editing_keys(const WindowRecord& record, platform::PredefinedItem item) {
        using platform::PredefinedItem;
        WORD key = item == PredefinedItem::copy         ? 'C'
                   : item == PredefinedItem::cut        ? 'X'
                   : item == PredefinedItem::paste      ? 'V'
                   : item == PredefinedItem::select_all ? 'A'
                   : item == PredefinedItem::undo       ? 'Z'
                                                        : 'Y';
        SetForegroundWindow(record.window);
        if (record.host)
            record.host->focus();
        INPUT keys[4]{};
        for (INPUT& input : keys)
            input.type = INPUT_KEYBOARD;
        keys[0].ki.wVk = VK_CONTROL;
        keys[1].ki.wVk = key;
        keys[2].ki = {key, 0, KEYEVENTF_KEYUP, 0, 0};
        keys[3].ki = {VK_CONTROL, 0, KEYEVENTF_KEYUP, 0, 0};
        SendInput(4, keys, sizeof(INPUT));
    }

    // Full screen: no frame, covering the window's monitor; again, back as it was.
    static void toggle_fullscreen(WindowRecord& record) {
        HWND window = record.window;
        if (auto before = std::exchange(record.before_fullscreen, std::nullopt)) {
            SetWindowLongPtrW(window, GWL_STYLE, before->first);
            const RECT& place = before->second;
            SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, SWP_NOZORDER | SWP_FRAMECHANGED);
            return;
        }
        RECT place;
        GetWindowRect(window, &place);
        LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        record.before_fullscreen = {style, place};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        SetWindowLongPtrW(window, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_FRAMECHANGED);
    }

    void destroyed(HWND window) {
        auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const auto& record) { return record->window == window; });
        std::string label = (*found)->settings->label;
        windows_.erase(found);
        events_.webview_pages_ended(label);
        if (platform_events().window_destroyed(label))
            PostQuitMessage(0);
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
    BackendEvents& events_;
    WebviewApi webview_;
    std::optional<std::string> runtime_version_;
    HICON icon_;
    HWND message_window_ = nullptr;
    std::vector<std::unique_ptr<WindowRecord>> windows_; // in creation order
    std::function<void()> on_ready_;
};

} // namespace

std::unique_ptr<Backend> make_win32_backend(const AppContext& context, BackendEvents& events,
                                            WebviewApi webview) {
    return std::make_unique<Win32Backend>(context, events, std::move(webview));
}

Result<std::unique_ptr<Backend>> create_backend(const AppContext& context, BackendEvents& events) {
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
    return make_win32_backend(context, events, std::move(*webview));
}

AssetOrigin asset_origin() {
    return AssetOrigin{"http", "hull.localhost", {}};
}

std::string_view os_name() {
    return "windows";
}

} // namespace hull
