// The Linux engine: GTK 3 windows holding WebKitGTK web views.
#include "hull/backend.h"
#include "hull/bridge_message.h"
#include "hull/fatal.h"
#include "hull/popup_window.h"
#include "hull/thread.h"

#include "gtk_clipboard.h"
#include "gtk_close_guard.h"
#include "gtk_desktop.h"
#include "gtk_dialogs.h"
#include "gtk_file_drops.h"
#include "gtk_loading_notice.h"
#include "gtk_menus.h"
#include "gtk_navigation_keys.h"
#include "gtk_offline_page.h"
#include "gtk_page_channel.h"
#include "gtk_page_recovery.h"
#include "gtk_idle.h"
#include "gtk_site_prompts.h"
#include "gtk_tray.h"
#include "gtk_popups.h"
#include "linux_folders.h"
#include "gtk_window_changes.h"
#include "gtk_window_events.h"
#include "gtk_window_settings.h"
#include "gtk_window_state.h"
#include "webview_profile.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace hull {
namespace {

// One window and the web view filling it.
struct WindowRecord {
    // Tells a live web view from a new one at a reused address, and its page process from the
    // one before it: a reply carries the id its call came with.
    std::uint64_t id = 0;
    // Its own, made from the configuration's or a popup's, and kept in step with the page's
    // changes.
    std::unique_ptr<WindowSettings> settings;
    std::string label;
    std::string webview_label;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    // Replies and events for the web view's pages, sent together once the event loop is free
    // again.
    page_channel::Outbox outbox;
    guint outbox_source = 0;

    ~WindowRecord() {
        if (outbox_source)
            g_source_remove(outbox_source);
    }

    void send_outbox() {
        if (outbox_source)
            g_source_remove(std::exchange(outbox_source, 0));
        outbox.send(view);
    }

    // Sends a full outbox now; otherwise once the event loop is next free.
    void schedule_outbox() {
        if (outbox.full())
            return send_outbox();
        if (!outbox_source)
            outbox_source = g_idle_add_full(
                G_PRIORITY_HIGH,
                [](gpointer data) {
                    auto* record = static_cast<WindowRecord*>(data);
                    record->outbox_source = 0;
                    record->send_outbox();
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
    }
};

class GtkBackend final : public Backend {
  public:
    GtkBackend(const AppContext& context, BackendEvents& events)
        : context_(context), events_(events),
          product_(context.config.product_name.value_or(context.package.name)),
          profile_(
              AssetServer(context.assets, context.config.app.security), product_,
              [this](WebKitWebView* view, const DownloadProgress& state) {
                  download_changed(view, state);
              },
              site_grants(context.config, asset_origin())) {
        GtkSettings* settings = gtk_settings_get_default();
        for (const char* property :
             {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
            g_signal_connect(settings, property, G_CALLBACK(on_desktop_theme_changed), this);
    }

    Status create_window(const WindowSettings& settings, const WebviewSetup& setup) override {
        HULL_TRY(web_context, profile_.context_for(settings, context_.config.identifier));

        WebKitUserContentManager* content = webkit_user_content_manager_new();
        for (const std::string& source : setup.scripts) {
            WebKitUserScript* script = webkit_user_script_new(
                source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        }
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", *web_context,
                                                  "user-content-manager", content, nullptr));
        g_object_unref(content);

        GtkWindow* parent = nullptr;
        if (settings.parent) {
            const WindowRecord* owner = find_window(*settings.parent);
            if (!owner)
                return Error{"parent window `" + *settings.parent + "` does not exist"};
            parent = owner->window;
        }
        auto own = std::make_unique<WindowSettings>(settings);
        auto* window = GTK_WINDOW(build_window(*own, view, parent));
        attach(window, view, std::move(own), false);

        webkit_web_view_load_uri(view, setup.address.to_string().c_str());
        if (settings.visible)
            gtk_widget_show_all(GTK_WIDGET(window));
        else
            gtk_widget_show(GTK_WIDGET(view));
        return success();
    }

    int run(std::function<void()> on_ready) override {
        on_ready_ = std::move(on_ready);
        // The ready event is the loop's first event.
        g_idle_add_full(
            G_PRIORITY_HIGH,
            [](gpointer self) {
                static_cast<GtkBackend*>(self)->on_ready_();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        gtk_main();
        return exit_status_;
    }

    void post(std::function<void()> task) override {
        if (on_first_thread())
            return task();
        run_when_idle(std::move(task));
    }

    void release() override {
        while (!windows_.empty())
            gtk_widget_destroy(GTK_WIDGET(windows_.front()->window));
    }

    platform::TrayIcons* tray_icons() override { return tray_.get(); }

    // Windows.
    std::vector<std::string> window_labels() const override {
        expect_ui_thread("a window");
        std::vector<std::string> labels;
        for (const auto& record : windows_)
            labels.push_back(record->label);
        return labels;
    }

    std::optional<platform::WindowState> window_state(std::string_view label) const override {
        const WindowRecord* record = find_window(label);
        if (!record)
            return std::nullopt;
        return read_window_state(record->window, *record->settings);
    }

    void toggle_maximize(std::string_view label) override {
        const WindowRecord* record = find_window(label);
        if (!record || !gtk_window_get_resizable(record->window) || !record->settings->maximizable)
            return;
        if (gtk_window_is_maximized(record->window))
            gtk_window_unmaximize(record->window);
        else
            gtk_window_maximize(record->window);
    }

    Status change_window(std::string_view label, const platform::WindowChange& change) override {
        WindowRecord* record = find_window(label);
        if (!record)
            return Error{"window `" + std::string(label) + "` not found"};
        HULL_CHECK(apply_window_change(record->window, record->view, *record->settings, change));
        if (std::holds_alternative<platform::window_change::ThemeChange>(change))
            events_.platform_events().window_theme_set(label);
        return success();
    }

    Status change_webview(std::string_view label, const platform::WebviewChange& change) override {
        const WindowRecord* record = find_webview(label);
        if (!record)
            return Error{"web view `" + std::string(label) + "` not found"};
        return apply_webview_change(record->view, change);
    }

    void end_loop(int code) override {
        exit_status_ = code;
        gtk_main_quit();
    }

    void bring_forward(std::string_view label) override {
        if (const WindowRecord* record = find_window(label)) {
            gtk_window_deiconify(record->window);
            gtk_window_present(record->window);
        }
    }

    std::vector<platform::WebviewInfo> webviews() const override {
        expect_ui_thread("a window");
        std::vector<platform::WebviewInfo> list;
        for (const auto& record : windows_)
            list.push_back({record->webview_label, record->label});
        return list;
    }

    std::optional<platform::Rect> webview_bounds(std::string_view label) const override {
        const WindowRecord* record = find_webview(label);
        if (!record)
            return std::nullopt;
        int x = 0, y = 0;
        GtkWidget* view = GTK_WIDGET(record->view);
        gtk_widget_translate_coordinates(view, gtk_widget_get_toplevel(view), 0, 0, &x, &y);
        std::int64_t scale = gtk_widget_get_scale_factor(view);
        return platform::Rect{{x * scale, y * scale},
                              {gtk_widget_get_allocated_width(view) * scale,
                               gtk_widget_get_allocated_height(view) * scale}};
    }

    Status toggle_devtools(std::string_view label) override {
        const WindowRecord* record = find_webview(label);
        if (!record)
            return Error{"web view `" + std::string(label) + "` not found"};
        if (!toggle_inspector(record->view))
            return Error{"developer tools are not enabled for the web view `" +
                         record->webview_label + "`"};
        return success();
    }

    // Desktop.
    std::vector<platform::Monitor> monitors() const override { return gtk_desktop::monitors(); }
    std::optional<std::size_t> primary_monitor() const override {
        return gtk_desktop::primary_monitor();
    }
    platform::Position cursor_position() const override { return gtk_desktop::cursor_position(); }
    Theme theme() const override { return gtk_desktop::theme(); }

    // Folders.
    std::optional<std::string> folder(platform::Folder which) const override {
        return linux_folders::folder(which);
    }

    // Menus.
    Status show_window_menu(std::string_view window,
                            const std::optional<platform::MenuView>& menu) override {
        const WindowRecord* record = find_window(window);
        if (!record)
            return Error{"window `" + std::string(window) + "` not found"};
        gtk_menus::show_menu_bar(menu_target(*record), menu);
        return success();
    }

    Status popup_menu(std::string_view window, const platform::MenuView& menu,
                      std::optional<platform::Position> at) override {
        const WindowRecord* record = find_window(window);
        if (!record)
            return Error{"window `" + std::string(window) + "` not found"};
        gtk_menus::popup(menu_target(*record), menu, at);
        return success();
    }

    // Pages. An event joins the replies on their way to the web view, so that the page sees
    // both in the order they were given.
    // Dialogs.
    void choose_files(std::string_view window, const platform::FileDialogRequest& request,
                      FilesDone done) override {
        if (const WindowRecord* record = find_window(window))
            return gtk_dialogs::choose_files(record->window, request, std::move(done));
        done(Error{"no window `" + std::string(window) + "`"});
    }
    void show_message(std::string_view window, const platform::MessageRequest& request,
                      MessageDone done) override {
        if (const WindowRecord* record = find_window(window))
            return gtk_dialogs::show_message(record->window, request, std::move(done));
        done(Error{"no window `" + std::string(window) + "`"});
    }

    Result<std::optional<std::string>> read_text() override { return gtk_clipboard::read_text(); }
    Status write_text(std::string_view text) override { return gtk_clipboard::write_text(text); }

    void deliver(const PageRef& page, std::string json) override {
        if (WindowRecord* record = find_webview(page.webview)) {
            record->outbox.add_event(page, json);
            record->schedule_outbox();
        }
    }

  private:
    // Registers a window and its web view, and gives the web view what every page needs. Only
    // a popup's page may close its window itself.
    void attach(GtkWindow* window, WebKitWebView* view, std::unique_ptr<WindowSettings> own,
                bool popup) {
        const WindowSettings* settings = own.get();
        std::unique_ptr<WindowRecord> record(new WindowRecord{
            ++last_id_, std::move(own), settings->label, settings->label, window, view, {}, 0});
        g_object_set_data(G_OBJECT(window), "hull-window", record.get());
        g_object_set_data(G_OBJECT(view), "hull-window", record.get());
        windows_.push_back(std::move(record));

        g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), this);
        follow_window_events(window, settings->label, events_.platform_events());
        if (settings->drag_drop_enabled)
            report_file_drops(view, settings->label, events_.platform_events());
        bind_navigation_keys(GTK_WIDGET(window), view);
        // In a development build the page's console reaches the terminal, with level and line.
        if (context_.config.build.development)
            webkit_settings_set_enable_write_console_messages_to_stdout(
                webkit_web_view_get_settings(view), TRUE);
        guard_close(GTK_WIDGET(window), view, popup);
        replace_failed_loads(view, product_);
        show_slow_loads(view);
        recover_crashed_pages(view, product_,
                              [this, view](ProcessEnd end) { page_process_gone(view, end); });
        ask_site_prompts(view, product_);
        allow_popups(view, product_,
                     [this](WebKitWebView* opener, GtkWidget* window, WebKitWebView* popup) {
                         return adopt_popup(opener, GTK_WINDOW(window), popup);
                     });
    }

    // Every document of the process has gone: what was still on its way to them is dropped
    // here, never sent (a message to a web view without a process would start an empty one),
    // and the replies still to come find a new id.
    void page_process_gone(WebKitWebView* view, ProcessEnd end) {
        WindowRecord* record = record_of(view);
        if (!record)
            return;
        record->id = ++last_id_;
        if (record->outbox_source)
            g_source_remove(std::exchange(record->outbox_source, 0));
        record->outbox = page_channel::Outbox();
        std::string webview = record->webview_label;
        events_.webview_pages_ended(webview);
        events_.platform_events().webview_crashed(webview, process_end_name(end));
    }

    // A popup's window is a child of its opener's, under a label of its own: never "main", so
    // that its pages get the grants of no window.
    bool adopt_popup(WebKitWebView* opener, GtkWindow* window, WebKitWebView* popup) {
        const WindowRecord* owner = record_of(opener);
        if (!owner)
            return false;
        auto settings = std::make_unique<WindowSettings>();
        settings->label = popup_label(owner->label, ++last_popup_id_);
        settings->create = false;
        settings->parent = owner->label;
        settings->title = gtk_window_get_title(window);
        int width = 0, height = 0;
        gtk_window_get_default_size(window, &width, &height);
        settings->width = width;
        settings->height = height;
        attach(window, popup, std::move(settings), true);
        return true;
    }

    // An activated item tells the window's pages; Quit ends the loop as the platform says.
    gtk_menus::MenuTarget menu_target(const WindowRecord& record) {
        return {record.window, record.view,
                [this, label = record.label](std::uint32_t id) {
                    events_.platform_events().menu_item_activated(label, id);
                },
                [this] { end_loop(events_.platform_events().quit_chosen()); }};
    }

    void download_changed(WebKitWebView* view, const DownloadProgress& state) {
        const WindowRecord* record = view ? record_of(view) : nullptr;
        events_.platform_events().download_changed(
            record ? std::optional<std::string_view>(record->webview_label) : std::nullopt, state);
    }

    const WindowRecord* find_window(std::string_view label) const {
        expect_ui_thread("a window");
        for (const auto& record : windows_)
            if (record->label == label)
                return record.get();
        return nullptr;
    }
    WindowRecord* find_window(std::string_view label) {
        return const_cast<WindowRecord*>(std::as_const(*this).find_window(label));
    }

    const WindowRecord* find_webview(std::string_view label) const {
        expect_ui_thread("a window");
        for (const auto& record : windows_)
            if (record->webview_label == label)
                return record.get();
        return nullptr;
    }
    WindowRecord* find_webview(std::string_view label) {
        return const_cast<WindowRecord*>(std::as_const(*this).find_webview(label));
    }

    static WindowRecord* record_of(gpointer object) {
        return static_cast<WindowRecord*>(g_object_get_data(G_OBJECT(object), "hull-window"));
    }

    static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message,
                                    gpointer data) {
        auto* self = static_cast<GtkBackend*>(data);
        const WindowRecord* record = record_of(view);
        if (!record)
            return TRUE;
        if (auto ended = page_channel::read_page_ended(message)) {
            self->events_.page_ended(PageRef{record->webview_label, ended->first, ended->second});
            return TRUE;
        }
        bool calls = page_channel::read_calls(message, [&](const page_channel::IncomingCall& call) {
            // A call before this one may have closed the window; the rest then go unanswered,
            // as their pages have gone with it.
            const WindowRecord* caller = record_of(view);
            if (!caller)
                return;
            CallSender sender{caller->label,
                              PageRef{caller->webview_label, call.frame, call.document},
                              std::string(call.document_origin), std::string(call.document_url)};
            self->events_.call(call.text, sender,
                               [self, view, view_id = caller->id, id = call.id](Reply reply) {
                                   self->post([self, view, view_id, id,
                                               reply = std::move(reply)]() mutable {
                                       self->queue_reply(view, view_id, id, std::move(reply));
                                   });
                               });
        });
        // What the batch's commands answered at once leaves now, without a turn of the loop.
        if (WindowRecord* open = record_of(view))
            open->send_outbox();
        return calls;
    }

    // A reply joins its web view's outbox; a reply for a web view that has gone is dropped.
    void queue_reply(WebKitWebView* view, std::uint64_t view_id, std::uint64_t call, Reply reply) {
        auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& record) {
            return record->view == view && record->id == view_id;
        });
        if (found == windows_.end())
            return;
        (*found)->outbox.add_reply(call, std::move(reply));
        (*found)->schedule_outbox();
    }

    // A new document in the top frame: every page the web view showed has gone.
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_COMMITTED)
            return;
        if (const WindowRecord* record = record_of(view))
            static_cast<GtkBackend*>(data)->events_.webview_pages_ended(record->webview_label);
    }

    static void on_desktop_theme_changed(GObject*, GParamSpec*, gpointer data) {
        static_cast<GtkBackend*>(data)->events_.platform_events().theme_changed(
            gtk_desktop::theme());
    }

    static void on_window_destroyed(GtkWidget* window, gpointer data) {
        auto* self = static_cast<GtkBackend*>(data);
        WindowRecord* record = record_of(window);
        auto found = std::find_if(self->windows_.begin(), self->windows_.end(),
                                  [&](const auto& owned) { return owned.get() == record; });
        if (found == self->windows_.end())
            return;
        std::string label = record->label, webview = record->webview_label;
        g_object_set_data(G_OBJECT(record->view), "hull-window", nullptr);
        self->windows_.erase(found);
        self->events_.webview_pages_ended(webview);
        if (self->events_.platform_events().window_destroyed(label))
            gtk_main_quit();
    }

    const AppContext& context_;
    BackendEvents& events_;
    std::string product_;
    int exit_status_ = 0; // what Quit or a page's exit asked for
    WebviewProfile profile_;
    std::vector<std::unique_ptr<WindowRecord>> windows_; // in creation order
    std::function<void()> on_ready_;
    std::uint64_t last_id_ = 0;
    std::uint64_t last_popup_id_ = 0;
    // The tray's Quit ends the program as the menus' does.
    std::unique_ptr<platform::TrayIcons> tray_ =
        status_notifier_icons(context_.config.identifier,
                              [this] { end_loop(events_.platform_events().quit_chosen()); });
};

// The executable's name as the configuration gives it; GTK names the windows' class after it,
// which the desktop entry's StartupWMClass names, so a renamed product's windows group under
// its own entry whatever the file was started as.
std::string program_name(const AppContext& context) {
    if (context.config.main_binary_name)
        return *context.config.main_binary_name;
    std::string name = context.config.product_name.value_or(context.package.name);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// A large call or reply passes through buffers of its own size (the message, its arguments, the
// reply's text, the batch). Handed back to the system when freed, as the allocator does by
// default, they are faulted in again page by page on the next such call; kept, they are reused.
void keep_payload_buffers() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(max_bridge_message_bytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * max_bridge_message_bytes));
}

// The engine names the application in the desktop's notifications (their desktop-entry hint)
// after the default application's identifier, and makes a name up without one. Nothing is
// registered on the bus: the object only carries the identifier, for the process's lifetime.
void name_application(const std::string& identifier) {
    if (g_application_id_is_valid(identifier.c_str()))
        g_application_set_default(g_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE));
}

} // namespace

Result<std::unique_ptr<Backend>> create_backend(const AppContext& context, BackendEvents& events) {
    if (!on_first_thread())
        fatal("the event loop must be created on the main thread");
    keep_payload_buffers();
    g_set_prgname(program_name(context).c_str());
    name_application(context.config.identifier);
    if (!gtk_init_check(nullptr, nullptr))
        return Error{"failed to initialise GTK: no display"};
    if (context.default_window_icon)
        set_default_window_icon(*context.default_window_icon);
    return std::unique_ptr<Backend>(std::make_unique<GtkBackend>(context, events));
}

AssetOrigin asset_origin() {
    return AssetOrigin{"hull", "localhost", {}};
}

} // namespace hull
