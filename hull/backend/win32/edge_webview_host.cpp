// The web view host over the WebView2 SDK's COM interfaces: environment, controller, page
// scripts, navigation, and the per-frame message channel that carries the bridge both ways.
#include "webview_host.h"

#include "hull/popup_window.h"
#include "hull/window_address.h"
#include "hull/windows_text.h"

#include "asset_requests.h"
#include "com_handler.h"
#include "devtools_console.h"
#include "environment_options.h"
#include "failed_load_page.h"
#include "hresult_text.h"
#include "message_pump.h"
#include "page_message.h"
#include "pending_window.h"
#include "runtime_text.h"
#include "subscriptions.h"
#include "win32_downloads.h"
#include "win32_file_drops.h"
#include "win32_page_recovery.h"
#include "win32_scripts.h"
#include "win32_site_prompts.h"

#include <map>
#include <optional>
#include <vector>

namespace hull {
namespace {

// Frame number 0 stands for the top frame. Child frames are numbered from 1 upward, because
// `last_frame_` starts at this value and is incremented before each use.
constexpr std::uint64_t top_frame = 0;

// Turns an HRESULT into a Status; a failure reads "failed to WHAT: TEXT", with the runtime's code
// described by `hresult_text`.
Status check(HRESULT result, std::string_view what) {
    if (SUCCEEDED(result))
        return success();
    return Error{"failed to " + std::string(what) + ": " + hresult_text(result)};
}

// The runtime's versions of its interfaces are cumulative; one missing here means a runtime
// older than the host can work with.
template <class Wanted, class Held>
Result<ComRef<Wanted>> require(const ComRef<Held>& object, std::string_view name) {
    // `as` queries the object for the wanted interface; an empty result becomes an error that
    // names the interface that is missing.
    if (auto wanted = object.template as<Wanted>())
        return wanted;
    return Error{"the web view runtime is too old: it lacks " + std::string(name)};
}

// For example, alpha 128 becomes 255, a fully opaque background, while only alpha 0 stays
// transparent.
COREWEBVIEW2_COLOR runtime_color(const Color& color) {
    // The runtime takes a background that is either opaque or fully transparent.
    return COREWEBVIEW2_COLOR{static_cast<BYTE>(color.alpha == 0 ? 0 : 255), color.red, color.green,
                              color.blue};
}

// One child frame the session can message. `document` counts the documents that frame has shown
// and goes up each time its content starts loading, and the record's subscriptions end when the
// record is erased.
struct FrameRecord {
    ComRef<ICoreWebView2Frame2> frame;
    std::uint64_t document = 0;
    Subscriptions subscriptions;
};

// Everything one web view holds. Runtime callbacks reach it only through a weak reference, so
// one that arrives after the host is gone finds nothing.
class Session final : public std::enable_shared_from_this<Session> {
  public:
    // The page scripts are listed in the order `add_script` installs them: the transport script
    // first, then the file-drop script when drops are on, then the page's own scripts. The asset
    // origin is worked out once, from the window's settings.
    Session(HWND parent, const WebviewHostSetup& setup)
        : parent_(parent), setup_(setup), label_(setup.settings->label),
          assets_(window_asset_origin(asset_origin(), *setup.settings)) {
        scripts_.push_back(widen(win32_scripts::page_transport));
        if (setup.settings->drag_drop_enabled)
            scripts_.push_back(widen(win32_scripts::file_drops));
        for (const std::string& script : setup.page->scripts)
            scripts_.push_back(widen(script));
    }

    // A popup's pending answers already carry the opener's environment, so environment creation is
    // skipped and goes straight on to making the controller. Otherwise creation completes later
    // through the message loop; a request that cannot even be made settles the session as failed
    // at once.
    void start(const WebviewApi& api) {
        if (setup_.answers)
            return on_environment(S_OK, setup_.answers->environment().get());
        auto options = make_environment_options(widen(setup_.browser_arguments));
        auto on_created = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            [weak = weak_from_this()](HRESULT result, ICoreWebView2Environment* environment) {
                if (auto self = weak.lock())
                    self->on_environment(result, environment);
            });
        HRESULT result = api.create_environment(nullptr, setup_.profile_folder.c_str(),
                                                options.get(), on_created.get());
        if (FAILED(result))
            fail(check(result, "start the web view runtime").error());
    }

    // Settled once navigation has been asked for or a failure has been recorded;
    // `create_webview_host` pumps messages until this holds.
    bool settled() const { return ready_ || failure_; }
    const std::optional<std::string>& failure() const { return failure_; }

    // Until the controller exists, resizing, showing, moving and focusing do nothing.
    void resize(const RECT& bounds) {
        if (controller_)
            controller_->put_Bounds(bounds);
    }
    void set_visible(bool visible) {
        if (controller_)
            controller_->put_IsVisible(visible);
    }
    void window_moved() {
        if (controller_)
            controller_->NotifyParentWindowPositionChanged();
    }
    void focus() {
        if (controller_)
            controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }

    // Only pages of this web view, matched by label, are sent the event; `post_to` then also drops
    // the event for any document that has since gone.
    void deliver(const PageRef& page, std::string_view json) {
        if (page.webview == label_)
            post_to(page, event_message(json));
    }

    // The runtime offers no call that closes its inspector again: the user closes its window.
    Status toggle_devtools() {
        return check(webview_->OpenDevToolsWindow(), "open the developer tools");
    }

    // Each change needs the controller and web view, so asking before creation has finished gives
    // an error instead of queuing the change.
    Status apply(const platform::WebviewChange& asked) {
        if (!controller_ || !webview_)
            return Error{"the web view `" + label_ + "` is still being made"};
        namespace change = platform::webview_change;
        struct Apply {
            Session& session;
            Status operator()(const change::Zoom& zoom) {
                return check(session.controller_->put_ZoomFactor(zoom.factor), "set the zoom");
            }
            // No colour means opaque white; `runtime_color` then keeps only full opacity or full
            // transparency.
            Status operator()(const change::Background& asked) {
                HULL_TRY(controller4, require<ICoreWebView2Controller4>(
                                          session.controller_, "ICoreWebView2Controller4"));
                return check((*controller4)
                                 ->put_DefaultBackgroundColor(runtime_color(
                                     asked.color.value_or(Color{255, 255, 255, 255}))),
                             "set the background colour");
            }
            Status operator()(const change::Focus&) {
                return check(
                    session.controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC),
                    "focus the web view");
            }
            // The page's own print dialog, which the runtime shows.
            Status operator()(const change::Print&) {
                return check(session.webview_->ExecuteScript(L"window.print()", nullptr),
                             "print the page");
            }
            Status operator()(const change::Visible& asked) {
                return check(session.controller_->put_IsVisible(asked.on), "show the web view");
            }
            // Clearing reaches the profile through the web view's 13th interface version and needs
            // the profile's second version; the call's completion is not waited on.
            Status operator()(const change::ClearBrowsingData&) {
                HULL_TRY(webview13,
                         require<ICoreWebView2_13>(session.webview_, "ICoreWebView2_13"));
                ComRef<ICoreWebView2Profile> profile;
                if (auto got = check((*webview13)->get_Profile(profile.put()), "reach the profile");
                    !got)
                    return got;
                HULL_TRY(profile2,
                         require<ICoreWebView2Profile2>(profile, "ICoreWebView2Profile2"));
                return check((*profile2)->ClearBrowsingDataAll(nullptr), "clear the browsing data");
            }
        };
        // `std::visit` calls the `Apply` overload for whichever change the variant holds.
        return std::visit(Apply{*this}, asked);
    }

    // Without a web view yet there is no page to ask.
    void request_close() {
        // The extra reference keeps the session alive through the call, even if destroying the
        // window releases the host that owns it.
        auto keep = shared_from_this();
        if (auto guard = close_guard_)
            guard->request();
        else
            DestroyWindow(parent_);
    }

    // Subscriptions end first, so no runtime handler reaches the session while it is being torn
    // down; clearing the frames ends their own subscriptions. The controller is closed before
    // every runtime reference is dropped.
    void close() {
        subscriptions_.end();
        close_guard_.reset();
        frames_.clear();
        if (controller_)
            controller_->Close();
        webview_ = nullptr;
        controller_ = nullptr;
        environment_ = nullptr;
    }

  private:
    // A message for one document alone: nothing is sent once its frame has gone or holds
    // another document.
    void post_to(const PageRef& page, const std::string& message) {
        // For the top frame the page's document number has to match `top_document_`; a reply meant
        // for an earlier top document is dropped.
        if (page.frame == top_frame) {
            if (webview_ && page.document == top_document_)
                webview_->PostWebMessageAsJson(widen(message).c_str());
            return;
        }
        auto found = frames_.find(page.frame);
        if (found != frames_.end() && page.document == found->second.document)
            found->second.frame->PostWebMessageAsJson(widen(message).c_str());
    }

    // Only the first outcome counts: after the session is ready or has already failed, a later
    // failure is ignored. Failing also closes the session, so nothing half-made stays subscribed.
    void fail(std::string text) {
        if (settled())
            return;
        failure_ = std::move(text);
        close();
    }

    // A null environment is treated as E_POINTER, so even a reported success fails here.
    void on_environment(HRESULT result, ICoreWebView2Environment* environment) {
        // A success without an object is a failure all the same.
        if (auto failed =
                check(environment ? result : E_POINTER, "create the web view environment");
            !failed)
            return fail(failed.error());
        // The environment comes borrowed from the completion call, so the session takes a
        // reference of its own.
        environment_ = ComRef<ICoreWebView2Environment>::share(environment);
        auto environment10 =
            require<ICoreWebView2Environment10>(environment_, "ICoreWebView2Environment10");
        if (!environment10)
            return fail(environment10.error());
        ComRef<ICoreWebView2ControllerOptions> options;
        if (auto made = check((*environment10)->CreateCoreWebView2ControllerOptions(options.put()),
                              "make the web view's options");
            !made)
            return fail(made.error());
        // Private mode is set per controller, through the options, before the controller is made.
        options->put_IsInPrivateModeEnabled(setup_.settings->incognito);
        auto on_created = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            [weak = weak_from_this()](HRESULT result, ICoreWebView2Controller* controller) {
                if (auto self = weak.lock())
                    self->on_controller(result, controller);
            });
        if (auto asked = check((*environment10)
                                   ->CreateCoreWebView2ControllerWithOptions(parent_, options.get(),
                                                                             on_created.get()),
                               "create the web view");
            !asked)
            fail(asked.error());
    }

    void on_controller(HRESULT result, ICoreWebView2Controller* controller) {
        if (auto failed = check(controller ? result : E_POINTER, "create the web view"); !failed)
            return fail(failed.error());
        // The controller is also borrowed from the completion call and is shared for the same
        // reason.
        controller_ = ComRef<ICoreWebView2Controller>::share(controller);
        if (auto configured = configure(); !configured)
            return fail(configured.error());
        // Starts the chain of page scripts at the first one; navigation happens only after the
        // last script is in place.
        add_script(0);
    }

    Status configure() {
        // `put` releases any web view held before and hands the slot to the runtime.
        if (auto got = check(controller_->get_CoreWebView2(webview_.put()), "reach the web view");
            !got)
            return got;
        auto controller4 =
            require<ICoreWebView2Controller4>(controller_, "ICoreWebView2Controller4");
        if (!controller4)
            return Error{controller4.error()};
        HULL_TRY(webview4, require<ICoreWebView2_4>(webview_, "ICoreWebView2_4"));
        ComRef<ICoreWebView2Settings> basic;
        if (auto got = check(webview_->get_Settings(basic.put()), "read the web view's settings");
            !got)
            return got;
        HULL_TRY(settings, require<ICoreWebView2Settings2>(basic, "ICoreWebView2Settings2"));

        // Every setter in this list runs while the list is being built, before any result is
        // checked, so a failure stops only the reporting here, not the settings that come after
        // it.
        const WindowSettings& window = *setup_.settings;
        for (auto [result, what] : std::initializer_list<std::pair<HRESULT, const char*>>{
                 {(*settings)->put_IsScriptEnabled(!window.javascript_disabled), "set scripts"},
                 {(*settings)->put_IsWebMessageEnabled(TRUE), "enable page messages"},
                 {(*settings)->put_AreHostObjectsAllowed(FALSE), "refuse host objects"},
                 {(*settings)->put_AreDevToolsEnabled(window.devtools.value_or(false)),
                  "set the developer tools"},
                 {(*settings)->put_IsZoomControlEnabled(window.zoom_hotkeys_enabled),
                  "set the zoom keys"},
                 {(*controller4)->put_AllowExternalDrop(window.drag_drop_enabled),
                  "set dropping files"}})
            if (auto applied = check(result, what); !applied)
                return applied;
        if (window.user_agent)
            if (auto set = check((*settings)->put_UserAgent(widen(*window.user_agent).c_str()),
                                 "set the user agent");
                !set)
                return set;
        // A transparent window overrides any background colour with fully transparent; with
        // neither set, the runtime keeps its own default.
        std::optional<Color> background =
            window.transparent ? Color{0, 0, 0, 0} : window.background_color;
        if (background)
            if (auto set =
                    check((*controller4)->put_DefaultBackgroundColor(runtime_color(*background)),
                          "set the background colour");
                !set)
                return set;

        // The close guard is given the basic settings interface, because it switches the runtime's
        // default script dialogs off and on again.
        close_guard_ = std::make_shared<Win32CloseGuard>(parent_, webview_, basic, setup_.ask_leave,
                                                         setup_.later);

        // The web view starts out filling the parent's whole client area.
        RECT client;
        GetClientRect(parent_, &client);
        controller_->put_Bounds(client);
        controller_->put_IsVisible(window.visible);
        // Subscribing needs the fourth interface version, because that version reports the frames
        // created inside the page.
        return subscribe(*webview4);
    }

    Status subscribe(const ComRef<ICoreWebView2_4>& webview) {
        auto weak = weak_from_this();
        // Every subscription is attempted before any result is looked at; the first failure in
        // this order is the one reported.
        HRESULT results[] = {
            subscriptions_.add(
                webview, &ICoreWebView2::add_WebMessageReceived,
                &ICoreWebView2::remove_WebMessageReceived,
                make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                    [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                        if (auto self = weak.lock())
                            self->on_message(top_frame, args);
                    })),
            subscriptions_.add(webview, &ICoreWebView2::add_ContentLoading,
                               &ICoreWebView2::remove_ContentLoading,
                               make_handler<ICoreWebView2ContentLoadingEventHandler>(
                                   [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                       if (auto self = weak.lock())
                                           self->top_document_changed();
                                   })),
            subscriptions_.add(
                webview, &ICoreWebView2::add_NewWindowRequested,
                &ICoreWebView2::remove_NewWindowRequested,
                make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
                    [weak](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                        // Once the session has gone, the request is marked handled so that the
                        // runtime opens no window of its own.
                        if (auto self = weak.lock())
                            self->on_new_window(args);
                        else
                            args->put_Handled(TRUE);
                    })),
            subscriptions_.add(
                webview, &ICoreWebView2_4::add_FrameCreated, &ICoreWebView2_4::remove_FrameCreated,
                make_handler<ICoreWebView2FrameCreatedEventHandler>(
                    [weak](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                        if (auto self = weak.lock())
                            self->adopt_frame(args);
                    })),
            replace_failed_loads(webview_, subscriptions_, setup_.product),
            recover_crashed_pages(webview_, subscriptions_,
                                  PageRecoverySetup{parent_, setup_.product,
                                                    [weak](ProcessEnd end) {
                                                        if (auto self = weak.lock())
                                                            self->page_process_gone(end);
                                                    },
                                                    setup_.ask_hung, setup_.later}),
            close_guard_->follow(subscriptions_),
            ask_site_prompts(webview_, subscriptions_,
                             SitePromptsSetup{parent_, setup_.site_answers, setup_.site_grants,
                                              setup_.product, setup_.later, setup_.ask_site}),
            save_downloads(webview, subscriptions_, setup_.downloads)};
        for (HRESULT result : results)
            if (auto subscribed = check(result, "follow the web view's events"); !subscribed)
                return subscribed;
        // Console printing is added only when the setup asks for it, and its failure fails the
        // whole creation.
        if (setup_.print_console)
            if (auto printing = check(print_console(webview_, subscriptions_),
                                      "print the page's console");
                !printing)
                return printing;
        // Answers are present only for a popup, which also follows its page's title and its close
        // requests.
        if (setup_.answers)
            if (auto followed = follow_as_popup(); !followed)
                return followed;
        // Serving the assets comes last, after every event is followed.
        return serve_assets();
    }

    // A popup is named after its document, so that it is never taken for the main window, and
    // its page may close it (`window.close()`).
    Status follow_as_popup() {
        auto weak = weak_from_this();
        HRESULT results[] = {
            subscriptions_.add(webview_, &ICoreWebView2::add_DocumentTitleChanged,
                               &ICoreWebView2::remove_DocumentTitleChanged,
                               make_handler<ICoreWebView2DocumentTitleChangedEventHandler>(
                                   [weak](ICoreWebView2*, IUnknown*) {
                                       if (auto self = weak.lock())
                                           self->name_window();
                                   })),
            subscriptions_.add(webview_, &ICoreWebView2::add_WindowCloseRequested,
                               &ICoreWebView2::remove_WindowCloseRequested,
                               make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
                                   [weak](ICoreWebView2*, IUnknown*) {
                                       if (auto self = weak.lock())
                                           DestroyWindow(self->parent_);
                                   }))};
        for (HRESULT result : results)
            if (auto subscribed = check(result, "follow the popup's page"); !subscribed)
                return subscribed;
        return success();
    }

    // An empty title leaves the window's text as it was.
    void name_window() {
        LPWSTR title = nullptr;
        if (FAILED(webview_->get_DocumentTitle(&title)))
            return;
        std::wstring name = take_text(title);
        if (!name.empty())
            SetWindowTextW(parent_, name.c_str());
    }

    // The request waits on the runtime's deferral while the window is made, outside the
    // runtime's event. Anything else opens nothing, and never a window of the runtime's own.
    void on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
        // The request is refused by marking it handled, with no window, when nothing can open
        // windows, the environment is gone, the address may not open a popup, or no deferral can
        // be had.
        NewWindowAsked asked = read_new_window_request(*args);
        ComRef<ICoreWebView2Deferral> deferral;
        if (!setup_.open_window || !environment_ || !may_open_popup(asked.address) ||
            FAILED(args->GetDeferral(deferral.put())) || !deferral) {
            args->put_Handled(TRUE);
            return;
        }
        // The pending window holds the request, its deferral and the environment, so whoever opens
        // the window can complete the request later, outside this event.
        setup_.open_window(asked, std::make_shared<PendingWindow>(
                                      ComRef<ICoreWebView2NewWindowRequestedEventArgs>::share(args),
                                      std::move(deferral), environment_));
    }

    // The asset origin is answered from the executable's own files, whichever frame or worker
    // asks where the runtime can tell those apart.
    Status serve_assets() {
        // Without an asset server nothing is filtered, and every request goes to the runtime.
        if (!setup_.assets)
            return success();
        std::wstring filter = asset_request_filter(assets_);
        // The 22nd interface version can also filter by request source kind, so requests from
        // workers are caught too; an older runtime falls back to the filter by context alone.
        auto webview22 = webview_.as<ICoreWebView2_22>();
        HRESULT filtered =
            webview22 ? webview22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                            filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                            COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                      : webview_->AddWebResourceRequestedFilter(
                            filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        if (auto added = check(filtered, "serve the application's files"); !added)
            return added;
        return check(subscriptions_.add(
                         webview_, &ICoreWebView2::add_WebResourceRequested,
                         &ICoreWebView2::remove_WebResourceRequested,
                         make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
                             [weak = weak_from_this()](
                                 ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                                 auto self = weak.lock();
                                 // The environment is needed to build the response; once it has
                                 // been released by `close`, the request is left to the runtime
                                 // untouched.
                                 if (self && self->environment_)
                                     answer_asset_request(*self->environment_.get(),
                                                          *self->setup_.assets, self->assets_,
                                                          *args);
                             })),
                     "serve the application's files");
    }

    // Page scripts go in one after another, each once the last is in place, so that they run
    // in this order and all of them are there before the first document.
    void add_script(std::size_t index) {
        // When the index reaches the end of the list, every script is in place and the page can be
        // opened.
        if (index == scripts_.size())
            return navigate();
        auto on_added =
            make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
                [weak = weak_from_this(), index](HRESULT result, LPCWSTR) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (auto added = check(result, "add a page script"); !added)
                        return self->fail(added.error());
                    // The next script is asked for only after this one has succeeded, which keeps
                    // their order.
                    self->add_script(index + 1);
                });
        if (auto asked = check(webview_->AddScriptToExecuteOnDocumentCreated(
                                   scripts_[index].c_str(), on_added.get()),
                               "add a page script");
            !asked)
            fail(asked.error());
    }

    // A popup is not navigated: its web view is given to the pending request, and the runtime
    // loads the page. Either way `ready_` only means the page was asked for, not that it has
    // loaded.
    void navigate() {
        if (setup_.answers) {
            if (auto given = check(setup_.answers->give(webview_.get()), "open the page's window");
                !given)
                return fail(given.error());
            ready_ = true;
            return;
        }
        std::string address = setup_.page->address.to_string();
        if (auto navigated =
                check(webview_->Navigate(widen(address).c_str()), "navigate to " + address);
            !navigated)
            return fail(navigated.error());
        ready_ = true;
    }

    void adopt_frame(ICoreWebView2FrameCreatedEventArgs* args) {
        ComRef<ICoreWebView2Frame> created;
        if (FAILED(args->get_Frame(created.put())))
            return;
        // A frame the runtime cannot message gets no bridge: its calls have no way out.
        auto frame = created.as<ICoreWebView2Frame2>();
        if (!frame)
            return;
        // Numbers are never reused: the first frame gets 1 and the second 2, and a frame made
        // after either of them has gone still gets 3.
        std::uint64_t id = ++last_frame_;
        FrameRecord& record = frames_[id];
        record.frame = frame;
        auto weak = weak_from_this();
        record.subscriptions.add(
            frame, &ICoreWebView2Frame2::add_WebMessageReceived,
            &ICoreWebView2Frame2::remove_WebMessageReceived,
            make_handler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
                [weak, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    if (auto self = weak.lock())
                        self->on_message(id, args);
                }));
        record.subscriptions.add(
            frame, &ICoreWebView2Frame2::add_ContentLoading,
            &ICoreWebView2Frame2::remove_ContentLoading,
            make_handler<ICoreWebView2FrameContentLoadingEventHandler>(
                [weak, id](ICoreWebView2Frame*, ICoreWebView2ContentLoadingEventArgs*) {
                    if (auto self = weak.lock())
                        self->frame_document_changed(id);
                }));
        record.subscriptions.add(frame, &ICoreWebView2Frame::add_Destroyed,
                                 &ICoreWebView2Frame::remove_Destroyed,
                                 make_handler<ICoreWebView2FrameDestroyedEventHandler>(
                                     [weak, id](ICoreWebView2Frame*, IUnknown*) {
                                         if (auto self = weak.lock())
                                             self->frame_gone(id);
                                     }));
        // The seventh interface version lets a frame report its own child frames, which are
        // adopted the same way, each with a number of its own; without it, frames nested deeper
        // are not followed.
        if (auto parent = frame.as<ICoreWebView2Frame7>())
            record.subscriptions.add(
                parent, &ICoreWebView2Frame7::add_FrameCreated,
                &ICoreWebView2Frame7::remove_FrameCreated,
                make_handler<ICoreWebView2FrameChildFrameCreatedEventHandler>(
                    [weak](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
                        if (auto self = weak.lock())
                            self->adopt_frame(args);
                    }));
    }

    // A new document in the top frame: every page the web view showed has gone, its child
    // frames' with it.
    void top_document_changed() {
        // Bumping the number makes `post_to` drop any reply or event still addressed to the
        // earlier top document.
        ++top_document_;
        setup_.events->webview_pages_ended(label_);
    }

    // Every document of the page's process has gone with it, its frames' too: a reply or message
    // still on its way to one of them finds no document, and the next top document gets a new
    // number when it starts.
    void page_process_gone(ProcessEnd end) {
        ++top_document_;
        // The frames map is emptied before anyone is told, so each ended page is reported exactly
        // once, and the records and their subscriptions go away when the function returns.
        auto frames = std::exchange(frames_, {});
        for (const auto& [id, frame] : frames)
            setup_.events->page_ended(PageRef{label_, id, frame.document});
        setup_.events->webview_pages_ended(label_);
        if (setup_.crashed)
            setup_.crashed(process_end_name(end));
    }

    void frame_document_changed(std::uint64_t frame) {
        auto found = frames_.find(frame);
        if (found == frames_.end())
            return;
        // The post-increment reports the document that ended; for example, a frame on document 0
        // reports page 0 ended and is then on document 1.
        PageRef ended{label_, frame, found->second.document++};
        setup_.events->page_ended(ended);
    }

    void frame_gone(std::uint64_t frame) {
        auto found = frames_.find(frame);
        if (found == frames_.end())
            return;
        PageRef ended{label_, frame, found->second.document};
        // The record, and its subscriptions with it, is erased before the end is reported, so
        // later messages from that frame find nothing.
        frames_.erase(found);
        setup_.events->page_ended(ended);
    }

    // A message from the page's transport script in one frame. Its address is the one the
    // runtime reports for that frame's document, never one the page supplies; the origin the
    // document reports can only make it remote.
    void on_message(std::uint64_t frame, ICoreWebView2WebMessageReceivedEventArgs* args) {
        // Top-frame messages belong to the current top document; a message from a child frame the
        // session no longer knows is dropped.
        std::uint64_t document = top_document_;
        if (frame != top_frame) {
            auto found = frames_.find(frame);
            if (found == frames_.end())
                return;
            document = found->second.document;
        }
        LPWSTR text = nullptr;
        // `take_text` takes the runtime's text whether or not the read worked; a failed read means
        // the message was not a string.
        HRESULT read = args->TryGetWebMessageAsString(&text);
        std::wstring message = take_text(text);
        if (FAILED(read)) // not a text, so not the transport's
            return on_file_drag(frame, *args);
        auto call = parse_page_call(message);
        if (!call)
            return;
        LPWSTR source = nullptr;
        HRESULT sourced = args->get_Source(&source);
        std::wstring address = take_text(source);
        if (FAILED(sourced))
            return;
        std::string url = narrow(address);
        // The origin comes from `calling_origin`, given both the runtime's address and the origin
        // the page's call claims.
        CallSender sender{label_, PageRef{label_, frame, document},
                          calling_origin(url, call->origin), url};
        // The reply sink is bound to this exact page and call identifier, so the answer goes back
        // to the document that asked.
        setup_.events->call(call->message, sender, reply_to(sender.page, call->id));
    }

    // The drag the top frame's drop script reports, when the window takes file drops. A frame
    // inside the page reports none: it refuses them.
    void on_file_drag(std::uint64_t frame, ICoreWebView2WebMessageReceivedEventArgs& args) {
        if (frame != top_frame || !setup_.settings->drag_drop_enabled || !setup_.file_dragged)
            return;
        if (auto drag = read_file_drag(args))
            setup_.file_dragged(*drag);
    }

    // A reply may come from anywhere, so it is handed to `setup_.post` and sent from there. The
    // weak reference drops it once the session has gone, and `post_to` drops it when its document
    // has ended.
    ReplyChannel::Sink reply_to(PageRef page, std::uint64_t id) {
        return
            [weak = weak_from_this(), post = setup_.post, page = std::move(page), id](Reply reply) {
                post([weak, page, id, reply = std::move(reply)] {
                    if (auto self = weak.lock())
                        self->post_to(page, reply_message(id, reply));
                });
            };
    }

    HWND parent_;
    WebviewHostSetup setup_;
    std::string label_;
    AssetOrigin assets_;
    std::vector<std::wstring> scripts_;
    ComRef<ICoreWebView2Environment> environment_;
    ComRef<ICoreWebView2Controller> controller_;
    ComRef<ICoreWebView2> webview_;
    Subscriptions subscriptions_;
    std::shared_ptr<Win32CloseGuard> close_guard_;
    std::map<std::uint64_t, FrameRecord> frames_;
    std::uint64_t top_document_ = 0;
    std::uint64_t last_frame_ = top_frame;
    bool ready_ = false;
    std::optional<std::string> failure_;
};

class EdgeWebviewHost final : public WebviewHost {
  public:
    explicit EdgeWebviewHost(std::shared_ptr<Session> session) : session_(std::move(session)) {}
    // Destroying the host closes the session: its subscriptions end and the runtime objects are
    // released, even if a pending task still holds a weak reference to it.
    ~EdgeWebviewHost() override { session_->close(); }

    void resize(const RECT& bounds) override { session_->resize(bounds); }
    void set_visible(bool visible) override { session_->set_visible(visible); }
    void window_moved() override { session_->window_moved(); }
    void focus() override { session_->focus(); }
    void deliver(const PageRef& page, const std::string& json) override {
        session_->deliver(page, json);
    }
    Status toggle_devtools() override { return session_->toggle_devtools(); }
    Status apply(const platform::WebviewChange& change) override { return session_->apply(change); }
    void request_close() override { session_->request_close(); }

  private:
    std::shared_ptr<Session> session_;
};

} // namespace

Result<std::unique_ptr<WebviewHost>> create_webview_host(HWND parent, const WebviewHostSetup& setup,
                                                         const WebviewApi& api) {
    // The session has to be owned by a shared pointer before `start`, because every runtime
    // callback reaches it through `weak_from_this`.
    auto session = std::make_shared<Session>(parent, setup);
    session->start(api);
    // Creation completes through runtime callbacks, so messages are pumped here until the session
    // is ready or has failed; if the loop ends first, the session is closed and an error returned.
    if (!run_messages_until([&] { return session->settled(); })) {
        session->close();
        return Error{"the event loop ended while the web view was being created"};
    }
    // A failure recorded by any step of creation is returned as this call's error.
    if (session->failure())
        return Error{*session->failure()};
    return std::unique_ptr<WebviewHost>(std::make_unique<EdgeWebviewHost>(std::move(session)));
}

} // namespace hull
