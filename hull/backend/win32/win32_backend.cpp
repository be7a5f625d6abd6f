// The Windows engine: Win32 windows, each holding a web view host.
#include "win32_backend.h"

#include "hull/fatal.h"
#include "hull/popup_window.h"
#include "hull/thread.h"
#include "hull/windows_text.h"

#include "hresult_text.h"
#include "webview_host.h"
#include "webview_runtime.h"
#include "win32_clipboard.h"
#include "win32_dialogs.h"
#include "win32_desktop.h"
#include "win32_folders.h"
#include "win32_menu_actions.h"
#include "win32_window_changes.h"
#include "win32_tray.h"
#include "win32_window_events.h"
#include "win32_window_record.h"
#include "win32_window_settings.h"
#include "win32_window_state.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace hull {
namespace {

using win32_window::WindowRecord;

// Posted once by run, so that on_ready runs inside the event loop. Values from WM_APP upward do
// not collide with system messages.
constexpr UINT ready_message = WM_APP + 1;
// Its lparam carries a heap-allocated std::function, which message_procedure takes ownership of
// and deletes after running it.
constexpr UINT task_message = WM_APP + 2;
constexpr const wchar_t* default_class = L"hull-window";

// Implements the backend over Win32 windows kept in windows_. It is privately a WindowOwner so
// that the window procedure can reach find, destroyed, menu_command and platform_events. Every
// member that touches windows_ is meant for the first thread, and other threads reach it through
// post.
class Win32Backend final : public Backend, private win32_window::WindowOwner {
  public:
    // The runtime version is asked once, here. This relies on webview_ being declared before
    // runtime_version_, so that it is already moved in when installed_runtime_version reads it.
    Win32Backend(const AppContext& context, BackendEvents& events, WebviewApi webview,
                 DownloadFolder downloads, DesktopNotice notice)
        : context_(context), events_(events), webview_(std::move(webview)),
          downloads_(std::move(downloads)), notice_(std::move(notice)),
          runtime_version_(installed_runtime_version(webview_)),
          icon_(win32_window::icon_handle(context.default_window_icon)),
          assets_(context.assets, context.config.app.security) {
        // A message-only window class receives the posted ready and task messages. Passing this as
        // the creation parameter lets message_procedure find the backend.
        WNDCLASSEXW messages{};
        messages.cbSize = sizeof messages;
        messages.lpfnWndProc = message_procedure;
        messages.hInstance = GetModuleHandleW(nullptr);
        messages.lpszClassName = L"hull-messages";
        RegisterClassExW(&messages);
        // With HWND_MESSAGE as its parent, the window is never shown but still receives posted
        // messages. It also owns the clipboard, so clipboard calls work with no windows open.
        message_window_ = CreateWindowExW(0, L"hull-messages", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, messages.hInstance, this);
    }

    Status create_window(const WindowSettings& settings, const WebviewSetup& setup) override {
        // Without a runtime, no window is made; the user is told once per attempt.
        if (!runtime_version_) {
            show_missing_runtime_dialog();
            return Error{
                "runtime error: Could not find the webview runtime, make sure it is installed"};
        }
        auto own = std::make_unique<WindowSettings>(settings);
        // The reference is taken before the move, so open reads the same heap object that the
        // record will own.
        const WindowSettings& kept = *own;
        return open(kept, std::move(own), setup, nullptr, nullptr);
    }

    int run(std::function<void()> on_ready) override {
        on_ready_ = std::move(on_ready);
        // Posted before the loop starts, so on_ready runs as the loop's first message.
        PostMessageW(message_window_, ready_message, 0, 0);
        MSG message;
        // GetMessage sleeps until a message arrives.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Accelerators are looked up through the message's top-level window, so keys sent to
            // child windows inside it still reach its menus. Thread messages have no window, so
            // they find no record.
            HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (win32_menus::translate_accelerator(root ? find(root) : nullptr, message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // For WM_QUIT this is the code given to PostQuitMessage.
        return static_cast<int>(message.wParam);
    }

    void post(std::function<void()> task) override {
        // On the first thread the task runs at once, before post returns; from any other thread it
        // waits for the loop.
        if (on_first_thread())
            return task();
        queue(std::move(task));
    }

    void release() override {
        // The loop only ends because each DestroyWindow leads to destroyed, which erases that
        // window's record from windows_.
        while (!windows_.empty())
            DestroyWindow(windows_.front()->window);
    }

    platform::TrayIcons* tray_icons() override { return tray_.get(); }

    // Windows.
    std::vector<std::string> window_labels() const override {
        expect_ui_thread("a window");
        // Labels come in creation order.
        std::vector<std::string> labels;
        for (const auto& record : windows_)
            labels.push_back(record->settings->label);
        return labels;
    }

    std::optional<platform::WindowState> window_state(std::string_view label) const override {
        const WindowRecord* record = find(label);
        if (!record)
            return std::nullopt;
        return win32_window::read_window_state(record->window, *record->settings);
    }

    void toggle_maximize(std::string_view label) override {
        const WindowRecord* record = find(label);
        // Does nothing when the label is unknown or the window may not be maximized.
        if (record && win32_window::may_maximize(record->window))
            win32_window::toggle_maximize(record->window);
    }

    Status change_window(std::string_view label, const platform::WindowChange& change) override {
        WindowRecord* record = find(label);
        if (!record)
            return Error{"window `" + std::string(label) + "` not found"};
        HULL_CHECK(win32_window::apply_window_change(*record, change));
        // Only a theme change raises window_theme_set, and only after the change is applied.
        if (std::holds_alternative<platform::window_change::ThemeChange>(change))
            platform_events().window_theme_set(label);
        return success();
    }

    Status change_webview(std::string_view label, const platform::WebviewChange& change) override {
        WindowRecord* record = find(label);
        if (!record)
            return Error{"web view `" + std::string(label) + "` not found"};
        return win32_window::apply_webview_change(*record, change);
    }

    // This makes GetMessage return zero, so run returns `code`.
    void end_loop(int code) override { PostQuitMessage(code); }

    void bring_forward(std::string_view label) override {
        if (const WindowRecord* record = find(label))
            win32_window::bring_forward(record->window);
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
        // For a client area of 800 by 600, this gives the rectangle at 0,0 with size 800 by 600.
        return platform::Rect{{0, 0}, win32_window::client_rect(record->window).size};
    }

    Status toggle_devtools(std::string_view label) override {
        // A window whose web view is still being made has none to inspect yet.
        const WindowRecord* record = find(label);
        if (!record || !record->host)
            return Error{"web view `" + std::string(label) + "` not found"};
        // Developer tools are off unless the setting is explicitly true.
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
        return win32_menus::show_menu_bar(*record, menu);
    }

    Status popup_menu(std::string_view label, const platform::MenuView& menu,
                      std::optional<platform::Position> at) override {
        WindowRecord* record = find(label);
        if (!record)
            return Error{"window `" + std::string(label) + "` not found"};
        // A dismissed menu yields no command and still counts as success. A chosen one runs
        // through the same path as the menu bar's.
        if (auto command = win32_menus::popup(*record, menu, at))
            menu_command(*record, *command);
        return success();
    }

    // Dialogs.
    void choose_files(std::string_view label, const platform::FileDialogRequest& request,
                      FilesDone done) override {
        // `done` is called exactly once: by the dialog when the window exists, otherwise here with
        // an error.
        if (const WindowRecord* record = find(label))
            return win32_dialogs::choose_files(record->window, request, std::move(done));
        done(Error{"no window `" + std::string(label) + "`"});
    }
    void show_message(std::string_view label, const platform::MessageRequest& request,
                      MessageDone done) override {
        if (const WindowRecord* record = find(label))
            return win32_dialogs::show_message(record->window, request, std::move(done));
        done(Error{"no window `" + std::string(label) + "`"});
    }

    Result<std::optional<std::string>> read_text() override {
        return win32_clipboard::read_text(message_window_);
    }
    Status write_text(std::string_view text) override {
        return win32_clipboard::write_text(message_window_, text);
    }

    // Pages.
    void deliver(const PageRef& page, std::string json) override {
        // Pages of an unknown web view, or of one whose host is not made yet, are dropped
        // silently.
        if (const WindowRecord* record = find(page.webview); record && record->host)
            record->host->deliver(page, json);
    }

  private:
    // Runs `task` from the event loop, after whatever runs now.
    void queue(std::function<void()> task) {
        PostMessageW(message_window_, task_message, 0,
                     reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
    }

    // A window with its web view, under settings of its own; a popup answers its opener's request
    // and keeps its sites' answers where its opener does. A popup that cannot be made opens
    // nothing.
    Status open(const WindowSettings& settings, std::unique_ptr<WindowSettings> own_settings,
                const WebviewSetup& setup, std::shared_ptr<PendingWindow> answers,
                std::shared_ptr<SiteAnswers> site_answers) {
        std::wstring class_name =
            settings.window_classname ? widen(*settings.window_classname) : default_class;
        win32_window::register_window_class(class_name, win32_window::window_procedure, icon_);
        HWND parent = nullptr;
        if (settings.parent) {
            // The parent is looked up by label, so it must already be open.
            const WindowRecord* owner = find(*settings.parent);
            if (!owner)
                return Error{"parent window `" + *settings.parent + "` does not exist"};
            parent = owner->window;
        }
        HULL_TRY(built, win32_window::build_window(settings, class_name, parent,
                                                   static_cast<win32_window::WindowOwner*>(this)));
        HWND window = *built;

        if (auto created = create_host(window, settings, std::move(own_settings), setup,
                                       std::move(answers), std::move(site_answers));
            !created) {
            // Not a window closing: it is forgotten first, so no events and no exit request.
            std::erase_if(windows_, [&](const auto& record) { return record->window == window; });
            DestroyWindow(window);
            return created;
        }
        // find(window) cannot be null here, because create_host succeeded and left the record in
        // windows_.
        if (settings.fullscreen)
            win32_window::toggle_fullscreen(window, find(window)->before_fullscreen);
        ShowWindow(window, win32_window::show_command(settings));
        UpdateWindow(window);
        return success();
    }

    std::string product_name() const {
        // Falls back to the package name when the configuration gives no product name.
        return context_.config.product_name.value_or(context_.package.name);
    }

    // A page's new window is a popup owned by its opener's window, under a label of its own:
    // never "main", so that its pages get the grants of no window. Made once the runtime's
    // event is over; by then the opener may have gone, and the page then gets no window.
    void open_popup(std::string opener, const NewWindowAsked& asked,
                    std::shared_ptr<PendingWindow> pending) {
        // Queued so that the popup is made after the runtime's new-window event returns. The
        // opener is then looked up again by label, because its window may have been destroyed
        // meanwhile.
        queue([this, opener = std::move(opener), asked, pending = std::move(pending)]() mutable {
            const WindowRecord* owner = find(opener);
            if (!owner || !owner->host)
                return;
            // A blank or about:blank address titles the popup with the product name; any other
            // address becomes the title itself.
            std::string title = asked.address.empty() || asked.address == "about:blank"
                                    ? product_name()
                                    : asked.address;
            auto settings = std::make_unique<WindowSettings>(win32_window::popup_settings(
                *owner->settings, popup_label(opener, ++last_popup_),
                std::move(title), asked.size));
            const WindowSettings& kept = *settings;
            // The popup takes its opener's page setup and shares its opener's site answers rather
            // than those of its own profile.
            open(kept, std::move(settings), owner->page, std::move(pending), owner->site_answers);
        });
    }

    // The window is known while its web view is made, so that the messages the wait runs find
    // it; the web view then follows it. Its geometry so far is not a change to report.
    Status create_host(HWND window, const WindowSettings& settings,
                       std::unique_ptr<WindowSettings> own_settings, const WebviewSetup& setup,
                       std::shared_ptr<PendingWindow> answers,
                       std::shared_ptr<SiteAnswers> site_answers) {
        // The record is added to windows_ before the profile lookup and the host creation. On any
        // failure after this, open erases it again.
        auto record = std::make_unique<WindowRecord>();
        record->window = window;
        record->own_settings = std::move(own_settings);
        record->settings = record->own_settings.get();
        record->page = setup;
        // The current size and position are stored so that later moves and resizes are compared
        // against them rather than reported as changes.
        record->size = win32_window::client_rect(window).size;
        record->position = win32_window::outer_position(window);
        // windows_ holds unique_ptrs, so the record keeps its address when the vector grows, and
        // the pointers the host takes to added.page and settings stay valid.
        WindowRecord& added = *windows_.emplace_back(std::move(record));
        HULL_TRY(profile, profile_folder(settings, context_.config.identifier));
        // A popup reuses the answers it was given; any other window gets those of its profile.
        added.site_answers =
            site_answers ? std::move(site_answers) : site_answers_for(settings, *profile);
        WebviewHostSetup host{
            *profile,
            browser_arguments(settings, false),
            &added.page,
            &settings,
            &events_,
            [this](std::function<void()> task) { post(std::move(task)); },
            &assets_,
            [this, label = settings.label](const NewWindowAsked& asked,
                                           std::shared_ptr<PendingWindow> pending) {
                open_popup(label, asked, std::move(pending));
            },
            std::move(answers)};
        // Console messages are printed only in development builds.
        host.print_console = context_.config.build.development;
        host.product = product_name();
        host.later = [this](std::function<void()> task) { queue(std::move(task)); };
        host.site_answers = added.site_answers;
        host.site_grants = site_grants(context_.config, asset_origin());
        host.downloads = {downloads_,
                          [this, label = settings.label](const DownloadProgress& state) {
                              platform_events().download_changed(label, state);
                          },
                          [this](const std::string& name) {
                              // Each finished download raises a desktop notice titled with the
                              // product name.
                              notice_(product_name(), download_complete_notice, name);
                          }};
        host.crashed = [this, label = settings.label](std::string_view reason) {
            platform_events().webview_crashed(label, reason);
        };
        host.file_dragged = [this, label = settings.label](const FileDrag& drag) {
            platform_events().file_drag(label, drag);
        };
        // The host is set only on success. Until then record->host stays null, which
        // toggle_devtools, deliver and open_popup check.
        HULL_TRY(created, create_webview_host(window, host, webview_));
        added.host = std::move(*created);
        return success();
    }

    // The windows of one profile keep their sites' answers together, in its folder; a private
    // window's are its own, and in memory alone.
    std::shared_ptr<SiteAnswers> site_answers_for(const WindowSettings& settings,
                                                  const std::wstring& profile) {
        // A private window's answers are neither shared nor saved to disk.
        if (settings.incognito)
            return std::make_shared<SiteAnswers>();
        // The first window of a profile folder creates its answers, backed by permissions.json in
        // that folder. Later windows of the same folder share them, as two windows without a data
        // directory do.
        auto& kept = site_answers_[profile];
        if (!kept)
            kept =
                std::make_shared<SiteAnswers>(std::filesystem::path(profile) / L"permissions.json");
        return kept;
    }

    WindowRecord* find(std::string_view label) const {
        // The search is linear, and with duplicate labels the first record in creation order wins.
        expect_ui_thread("a window");
        for (const auto& record : windows_)
            if (record->settings->label == label)
                return record.get();
        return nullptr;
    }

    // What the windows' messages ask.
    WindowRecord* find(HWND window) override {
        // Unlike the label lookup, this one asserts no thread, because the windows' own messages
        // call it.
        for (const auto& record : windows_)
            if (record->window == window)
                return record.get();
        return nullptr;
    }

    PlatformEvents& platform_events() override { return events_.platform_events(); }

    void menu_command(WindowRecord& record, const win32_menus::MenuCommand& command) override {
        // Passes along a text made of the package name, a space and the version.
        win32_menus::run_command(record, command, platform_events(),
                                 context_.package.name + " " +
                                     context_.package.version.to_string());
    }

    void destroyed(HWND window) override {
        auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const auto& record) { return record->window == window; });
        // The label is copied before the erase, which frees the settings that hold it.
        std::string label = (*found)->settings->label;
        windows_.erase(found);
        // The record is gone before pages end and before the destroyed event, so neither sees the
        // window in windows_.
        events_.webview_pages_ended(label);
        // When the event answers true, the loop ends with code 0.
        if (platform_events().window_destroyed(label))
            PostQuitMessage(0);
    }

    // The message window runs the loop's start and the tasks posted from other threads.
    static LRESULT CALLBACK message_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
        // self is the backend that the constructor passed as the creation parameter.
        auto* self = win32_window::creator_of<Win32Backend>(window, message, lparam);
        if (message == ready_message) {
            self->on_ready_();
            return 0;
        }
        if (message == task_message) {
            // The unique_ptr deletes the task once it has run, even if it throws.
            std::unique_ptr<std::function<void()>> task(
                reinterpret_cast<std::function<void()>*>(lparam));
            (*task)();
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    const AppContext& context_;
    BackendEvents& events_;
    WebviewApi webview_;
    DownloadFolder downloads_;
    DesktopNotice notice_;
    // Must stay declared after webview_, because its initializer reads webview_.
    std::optional<std::string> runtime_version_;
    HICON icon_;
    AssetServer assets_; // every window's asset origin answers from it
    HWND message_window_ = nullptr;
    std::vector<std::unique_ptr<WindowRecord>> windows_; // in creation order
    std::function<void()> on_ready_;
    // Only grows, so it drives the popup labels.
    std::uint64_t last_popup_ = 0;
    std::map<std::wstring, std::shared_ptr<SiteAnswers>> site_answers_; // by profile folder
    // The tray's Quit ends the program as the menus' does.
    std::unique_ptr<platform::TrayIcons> tray_ =
        notification_area_icons([this] { PostQuitMessage(platform_events().quit_chosen()); });
};

} // namespace

std::unique_ptr<Backend> make_win32_backend(const AppContext& context, BackendEvents& events,
                                            WebviewApi webview, DownloadFolder downloads,
                                            DesktopNotice notice) {
    return std::make_unique<Win32Backend>(context, events, std::move(webview),
                                          std::move(downloads), std::move(notice));
}

Result<std::unique_ptr<Backend>> create_backend(const AppContext& context, BackendEvents& events) {
    // The fixed-runtime folder is set before the loader is loaded and before the constructor asks
    // for the runtime version. A failure here is fatal.
    if (auto fixed = apply_fixed_runtime(context.config.packaging.webview_install_mode); !fixed)
        fatal(fixed.error());
    if (!on_first_thread())
        fatal("the event loop must be created on the main thread");
    // The runtime's objects live in the first thread's apartment; its windows follow each
    // monitor's scale.
    if (HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(apartment))
        return Error{"cannot enter a single-threaded apartment: " + hresult_text(apartment)};
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // Loaded only after the apartment and DPI mode are set.
    auto webview = load_webview_loader();
    if (!webview) {
        // The user sees why before the error is returned.
        show_missing_loader_message(webview.error());
        return Error{webview.error()};
    }
    return make_win32_backend(context, events, std::move(*webview));
}

AssetOrigin asset_origin() {
    // Every call builds the same origin, which create_host passes to site_grants.
    return AssetOrigin{"http", "hull.localhost", {}, "https"};
}

} // namespace hull
