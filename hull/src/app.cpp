/*
 * Assembles and runs the application: a Builder gathers facilities, an invoke key and a bridge
 * script, and its build hands them to AppRuntime, which build() wires up and run() drives. build()
 * claims the single instance, creates the backend, event hub, menus, launch receiver, window
 * memory and platform events, initialises every facility, then makes the dispatcher and bridge and
 * gathers the page scripts. run() fires the ready event, opens the configured windows, runs the
 * backend loop, fires exit and ends the process. Page calls arrive through call() and go on to the
 * bridge.
 */
#include "hull/app.h"

#include "hull/backend.h"
#include "hull/bridge.h"
#include "hull/deep_link.h"
#include "hull/download_file.h"
#include "hull/fatal.h"
#include "hull/invoke_key.h"
#include "hull/menu.h"
#include "hull/permission_gate.h"
#include "hull/platform/image_codec.h"
#include "hull/resource_table.h"
#include "hull/os.h"
#include "hull/scripts.h"
#include "hull/single_instance.h"
#include "hull/task_pool.h"
#include "hull/window_memory.h"
#include "hull/window_address.h"

#include "dispatch/command_key.h"
#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"
#include "facilities/opt_in_facilities.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace hull {
namespace {

// Search resumes just past the inserted value, so a value that itself contains the placeholder is
// not replaced again; for text "a_b", placeholder "_" and value "__", the one match gives "a__b"
// and the next search starts at index 3.
std::string replaced(std::string text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// Fills the invoke key, the OS name and the channel's fetch command key; the external-links
// placeholder is left for collect_page_scripts, which knows the configuration.
std::string prepare_bridge_script(std::string_view invoke_key) {
    std::string script(scripts::bridge);
    script = replaced(std::move(script), "__HULL_INVOKE_KEY__", invoke_key);
    script = replaced(std::move(script), "__HULL_OS_NAME__", os_name());
    return replaced(std::move(script), "__HULL_FETCH_COMMAND__",
                    facility_command_key(channel_facility_name, channel_fetch_command));
}

// Declines every command: the application command handler until the program sets its own.
class DecliningHandler final : public CommandHandler {
  public:
    bool handle(InvokeRequest&&) override { return false; }
};

} // namespace

// The application manager: everything the built application owns for the life of the process.
class AppRuntime final : public FacilityContext, public BackendEvents {
  public:
    // gate_ takes context_.authority out of the already-moved context_, which works only because
    // context_ is declared, and so initialised, before gate_.
    AppRuntime(AppContext context, std::string invoke_key, std::string bridge_script,
               std::vector<std::unique_ptr<Facility>> facilities,
               std::unique_ptr<CommandHandler> handler)
        : context_(std::move(context)), gate_(std::move(context_.authority)),
          facilities_(std::move(facilities)), handler_(std::move(handler)),
          invoke_key_(std::move(invoke_key)), bridge_script_(std::move(bridge_script)) {
        // A development build has the developer tools wherever the configuration leaves them
        // unset.
        if (context_.config.build.development)
            for (WindowSettings& window : context_.config.app.windows)
                window.devtools = window.devtools.value_or(true);
    }

    // Both pools start threads only as tasks need them: at most 4 async workers and 16 blocking
    // ones.
    TaskPool& async_pool() override { return async_pool_; }
    TaskPool& blocking_pool() override { return blocking_pool_; }
    const AppContext& app() const override { return context_; }
    const PermissionGate& permissions() const override { return gate_; }
    // The backend serves as windows, desktop, folders and menus alike; these references are valid
    // only after build() has created it.
    platform::Windows& windows() override { return *backend_; }
    platform::Desktop& desktop() override { return *backend_; }
    const platform::Folders& folders() override { return *backend_; }
    const platform::ImageCodec& image_codec() override { return platform::system_image_codec(); }
    ResourceTable& resources() override { return resources_; }
    platform::Menus& menus() override { return *backend_; }
    WindowMenus& window_menus() override { return *window_menus_; }
    EventHub& events() override { return *events_; }
    const std::optional<std::string>& start_url() const override { return start_url_; }

    // bridge_ exists only once build() has finished, so pages can call only after that.
    void call(std::string_view message, const CallSender& sender,
              ReplyChannel::Sink reply) override {
        bridge_->receive(message, sender, std::move(reply));
    }

    PlatformEvents& platform_events() override { return *platform_events_; }

    // Drops the event hub's hold on that one page; the web view's resources stay.
    void page_ended(const PageRef& page) override { events_->forget_page(page); }
    // A web view's resources are its pages': they go when its top frame shows another
    // document, and when it closes. A menu shown in a window stays there until replaced.
    void webview_pages_ended(std::string_view webview) override {
        events_->forget_webview(webview);
        resources_.forget_webview(webview);
    }

    // Each step needs those before it: the single-instance check comes first so a handed-over
    // start creates no backend, the hub, menus and launch receiver need the backend, and the
    // bridge needs the initialised facilities and the dispatcher. A failing step returns its error
    // and leaves the rest unbuilt.
    Status build() {
        // Before the backend starts, so that a start that hands over shows nothing.
        if (context_.config.app.single_instance) {
            std::error_code no_folder;
            Launch launch{os_process_arguments(),
                          utf8_text(std::filesystem::current_path(no_folder))};
            // Messages from later starts of the application go to the launch receiver.
            auto claim = claim_instance(context_.config.identifier, [this](std::string message) {
                launches_->receive(message);
            });
            HULL_TRY(start, start_single_instance(std::move(claim), launch));
            // A later start whose launch the first instance took builds nothing more; run() then
            // exits with 0.
            if (start->handed_over) {
                handed_over_ = true;
                return success();
            }
            instance_ = std::move(start->channel);
        }
        if (const auto& schemes = context_.config.app.deep_link_schemes; !schemes.empty())
            start_url_ = find_deep_link(os_process_arguments(), schemes);
        HULL_TRY(backend, create_backend(context_, *this));
        backend_ = std::move(*backend);
        events_ = std::make_unique<EventHub>(*backend_);
        window_menus_ = std::make_unique<WindowMenus>(*backend_);
        launches_ = std::make_unique<LaunchReceiver>(
            *backend_,
            [this](std::string_view event, const EventTarget& target,
                   const nlohmann::json& payload) { events_->emit(event, target, payload); },
            context_.config.app.deep_link_schemes);
        // Needs the backend for the local data folder; the close-request handler below relies on
        // the record it opens.
        remember_windows_in_profile();
        platform_events_ = std::make_unique<PlatformEvents>(
            [this](std::string_view event, const EventTarget& target,
                   const nlohmann::json& payload) {
                // Asked to close, the window is still where the user left it.
                if (event == window_close_requested_event)
                    remember_window(target.label);
                events_->emit(event, target, payload);
            },
            *backend_, *window_menus_, resources_,
            [this] {
                // Asks the program's run callback whether to exit; true means the exit may go
                // ahead. run_callback_ is set only by run().
                RunEvent request{RunEvent::Kind::exit_requested};
                (*run_callback_)(request);
                return !request.exit_prevented;
            });

        // Facilities are initialised in this order: those the program added, the built-in ones,
        // the opt-in ones, the channel and, when a tray is configured and the backend has tray
        // icons, the tray.
        for (auto& facility : builtin_facilities())
            facilities_.push_back(std::move(facility));
        OptInServices services{*backend_, *backend_, [this](std::function<void()> task) {
                                   backend_->post(std::move(task));
                               }};
        for (auto& facility : opt_in_facilities(context_.config.facility_settings, services))
            facilities_.push_back(std::move(facility));
        facilities_.push_back(channel_facility());
        if (const auto& tray = context_.config.app.tray_icon)
            if (platform::TrayIcons* icons = backend_->tray_icons())
                facilities_.push_back(tray_facility(
                    *icons, *tray,
                    context_.default_window_icon
                        ? std::make_shared<const RgbaImage>(*context_.default_window_icon)
                        : nullptr,
                    [this](std::string_view event, const EventTarget& target,
                           const nlohmann::json& payload) {
                        events_->emit(event, target, payload);
                    }));
        for (auto& facility : facilities_) {
            auto settings = context_.config.facility_settings.find(std::string(facility->name()));
            // Each facility gets the settings stored under its name, or a null JSON value when
            // there are none; the first that fails to initialise stops the build with its error.
            auto initialised = facility->init(settings == context_.config.facility_settings.end()
                                                  ? nlohmann::json()
                                                  : settings->second);
            if (!initialised)
                return initialised;
        }

        // Only a frontend location holding a Url reaches the bridge; any other kind leaves it
        // unset.
        std::optional<Url> frontend;
        if (const auto& location = context_.config.build.frontend)
            if (const Url* remote = std::get_if<Url>(&*location))
                frontend = *remote;
        // A window served on the secure scheme has its pages local there, and only there.
        std::map<std::string, AssetOrigin, std::less<>> webview_assets;
        // Entries are keyed by window label.
        for (const WindowSettings& window : context_.config.app.windows)
            if (window.use_https_scheme)
                webview_assets[window.label] = window_asset_origin(asset_origin(), window);
        dispatcher_ = std::make_unique<Dispatcher>(facilities_, *handler_, *this);
        bridge_ = std::make_unique<Bridge>(Bridge::Parts{std::move(invoke_key_), frontend,
                                                         asset_origin(), &gate_, dispatcher_.get(),
                                                         std::move(webview_assets)});
        // Runs last so that every facility, the tray included, contributes its scripts.
        collect_page_scripts();
        return success();
    }

    [[noreturn]] void run(RunCallback callback) {
        // A handed-over start has no backend, so it leaves before touching one.
        if (handed_over_)
            std::exit(0);
        // Points at the parameter, which lives until the process ends because this function never
        // returns.
        run_callback_ = &callback;
        // The ready event reaches the program before any window is created.
        int code = backend_->run([this, &callback] {
            RunEvent ready{RunEvent::Kind::ready};
            callback(ready);
            create_windows();
        });
        // After the loop ends: the exit event with the loop's code, then the platform events' end,
        // the backend's release, and the process exits with that code.
        RunEvent exit{RunEvent::Kind::exit, code};
        callback(exit);
        platform_events_->loop_ended();
        backend_->release();
        std::exit(code);
    }

  private:
    void collect_page_scripts() {
        // The bridge script comes first, with its external-links mode filled in ("browser" when
        // the configuration sends links to the browser, else "window"), then the event script,
        // then facility scripts in facility order, then any global interface scripts.
        page_scripts_ = {
            replaced(bridge_script_, "__HULL_EXTERNAL_LINKS__",
                     context_.config.app.security.external_links_to_browser ? "browser" : "window"),
            std::string(scripts::event)};
        for (const auto& facility : facilities_)
            for (auto& script : facility->page_scripts())
                page_scripts_.push_back(std::move(script));
        // Global interface scripts are added only when the configuration enables them and the
        // context supplies some.
        if (context_.config.app.global_interface && context_.global_interface_scripts)
            for (const auto& script : *context_.global_interface_scripts)
                page_scripts_.push_back(script);
    }

    // The profile's record of the windows that remember their place, when any does.
    void remember_windows_in_profile() {
        const auto& windows = context_.config.app.windows;
        // With no remembering window, window_memory_ stays null and both saving and restoring are
        // skipped.
        if (std::none_of(windows.begin(), windows.end(),
                         [](const WindowSettings& window) { return window.remember_state; }))
            return;
        // The record lives under the local data folder, then the identifier, as window-state.json;
        // without that folder nothing is remembered.
        if (auto data = backend_->folder(platform::Folder::local_data))
            window_memory_ = std::make_unique<WindowMemory>(
                utf8_path(*data) / utf8_path(context_.config.identifier) / "window-state.json");
    }

    void remember_window(std::string_view label) {
        if (!window_memory_)
            return;
        // Saves only for a configured, remembering window the backend still knows, combining its
        // present state with any earlier record.
        for (const WindowSettings& window : context_.config.app.windows)
            if (window.label == label && window.remember_state)
                if (auto now = backend_->window_state(label))
                    window_memory_->remember(
                        window.label, remembered_from(*now, window_memory_->find(label), window));
    }

    void create_windows() {
        for (const WindowSettings& configured : context_.config.app.windows) {
            if (!configured.create)
                continue;
            // A remembered place is applied against the current monitors; a window that fails to
            // open ends the process.
            auto place = configured.remember_state && window_memory_
                             ? window_memory_->find(configured.label)
                             : std::nullopt;
            WindowSettings window =
                place ? with_remembered_place(configured, *place, backend_->monitors()) : configured;
            if (auto created = open_window(window); !created)
                fatal("Failed to setup app: " + created.error());
        }
    }

  public:
    Status open_window(const WindowSettings& window) override {
        const auto& frontend = context_.config.build.frontend;
        // With no frontend configured, the address is resolved against an empty string location.
        WebviewSetup setup{page_scripts_,
                           resolve_window_address(
                               window.url, frontend ? *frontend : FrontendLocation{std::string()},
                               window_asset_origin(asset_origin(), window))};
        return backend_->create_window(window, setup);
    }

  private:
    AppContext context_;
    PermissionGate gate_;
    std::vector<std::unique_ptr<Facility>> facilities_;
    std::unique_ptr<CommandHandler> handler_;
    std::string invoke_key_; // moves into the bridge at build
    std::string bridge_script_;
    std::vector<std::string> page_scripts_;
    TaskPool async_pool_{"hull-async-worker", 4};
    TaskPool blocking_pool_{"hull-blocking-worker", 16};
    std::unique_ptr<InstanceChannel> instance_; // while this is the application's first instance
    bool handed_over_ = false;                  // a later start, whose launch the first one took
    std::optional<std::string> start_url_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<EventHub> events_;
    ResourceTable resources_;
    std::unique_ptr<WindowMenus> window_menus_;
    std::unique_ptr<PlatformEvents> platform_events_;
    std::unique_ptr<LaunchReceiver> launches_;
    std::unique_ptr<WindowMemory> window_memory_; // when a window remembers its place
    RunCallback* run_callback_ = nullptr; // the running loop's, asked when the last window goes
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<Bridge> bridge_;
};

// Defined here, where AppRuntime is complete, so the unique_ptr can move and destroy it.
App::App(std::unique_ptr<AppRuntime> runtime) : runtime_(std::move(runtime)) {}
App::App(App&&) noexcept = default;
App::~App() = default;

void App::run(RunCallback callback) {
    runtime_->run(std::move(callback));
}

Builder Builder::create() {
    Builder builder;
    // The same key goes into the bridge script here and into the bridge at build.
    builder.invoke_key_ = draw_invoke_key();
    builder.bridge_script_ = prepare_bridge_script(builder.invoke_key_);
    builder.command_handler_ = std::make_unique<DecliningHandler>();
    return builder;
}

Builder& Builder::add_facility(std::unique_ptr<Facility> facility) {
    facilities_.push_back(std::move(facility));
    return *this;
}

// Moves every part out of the builder; a failed build ends the process.
App Builder::build(AppContext context) {
    auto runtime = std::make_unique<AppRuntime>(std::move(context), std::move(invoke_key_),
                                                std::move(bridge_script_), std::move(facilities_),
                                                std::move(command_handler_));
    if (auto built = runtime->build(); !built)
        fatal("error while running hull application: " + built.error());
    return App(std::move(runtime));
}

} // namespace hull
