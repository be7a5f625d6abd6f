#pragma once

#include "hull/platform/window_change.h"

#include "hull/asset_server.h"
#include "hull/backend.h"

#include "close_guard.h"
#include "webview_loader.h"
#include "win32_downloads.h"
#include "win32_page_recovery.h"
#include "win32_site_prompts.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hull {

// A page's request for a window of its own. The runtime holds the asking script until it is
// answered: by a new window's web view taking the page, which keeps `window.opener`, or, when
// the last reference goes unanswered, by opening nothing.
class PendingWindow;

// What the page asked of its new window.
struct NewWindowAsked {
    std::string address; // empty or about:blank for a window the opener fills
    std::optional<platform::Size> size;
};

// What a window's web view is created with.
struct WebviewHostSetup {
    std::wstring profile_folder;
    std::string browser_arguments;
    const WebviewSetup* page = nullptr;
    // Its label names the window and its web view alike.
    const WindowSettings* settings = nullptr;
    // Where the page's calls and the ends of its documents are reported, on the UI thread.
    PageEvents* events = nullptr;
    // Runs a task on the UI thread; replies answered on workers come back through it.
    std::function<void(std::function<void()>)> post;
    // Answers the requests for the window's asset origin; without it nothing answers there.
    const AssetServer* assets = nullptr;
    // Asked, from the event loop once the runtime's event is over, to open a window for a page's
    // request; without it such requests open nothing.
    std::function<void(const NewWindowAsked&, std::shared_ptr<PendingWindow>)> open_window = {};
    // Set for a popup: its web view is made in the opener's environment and takes the waiting
    // page instead of navigating; it names its window after its document, and its page may
    // close it.
    std::shared_ptr<PendingWindow> answers = {};
    // A development build prints the pages' console messages on standard output.
    bool print_console = false;
    // Names the program on the page shown in place of one that could not be loaded, and in the
    // questions sites ask.
    std::string product = {};
    // Runs a task from the event loop, once the runtime's event in progress is over.
    Later later = {};
    // Asks the user whether to leave a page that asked to be kept when its window closes.
    LeaveQuestion ask_leave = ask_leave_page;
    // The answers the user gave to sites' permission requests, for the window's profile. Needed
    // once a page asks for a permission.
    std::shared_ptr<SiteAnswers> site_answers = {};
    // The configuration's answers for the application's own origins.
    SiteGrants site_grants = {};
    // How the user is asked a site's question.
    AskSite ask_site = ask_in_dialog;
    // Where the web view's downloads are saved, and who hears how each goes.
    DownloadSaving downloads = {};
    // Asks the user whether to wait for a page that stopped answering, or reload it.
    HungQuestion ask_hung = ask_wait_or_reload;
    // Hears that the page's process has gone, with the reason's name, once its documents have.
    std::function<void(std::string_view reason)> crashed = {};
    // Hears of the files dragged over the window and dropped there, when it takes file drops.
    std::function<void(const FileDrag&)> file_dragged = {};
};

// The Edge web view inside a window: it fills the window's client area, follows the window,
// and carries the page's calls, their replies and the native side's messages frame by frame.
class WebviewHost {
  public:
    virtual ~WebviewHost() = default;
    virtual void resize(const RECT& bounds) = 0;
    virtual void set_visible(bool visible) = 0;
    // The window moved: what the web view shows outside it (pop-ups, menus) follows.
    virtual void window_moved() = 0;
    virtual void focus() = 0;
    // Native -> page: `json` for one document alone, dropped when that document has gone.
    virtual void deliver(const PageRef& page, const std::string& json) = 0;
    // Brings up the runtime's inspector.
    virtual Status toggle_devtools() = 0;
    // A page's change to the web view; an error while it is still being made.
    virtual Status apply(const platform::WebviewChange& change) = 0;
    // The window's close button: the page may ask the user first, and the window is destroyed
    // once it may go (or the page took too long to answer). The host may be gone on return.
    virtual void request_close() = 0;
};

// Creates the web view in `parent` and waits, running the thread's messages, until its page
// scripts are in place and it has started navigating. A runtime failure comes back as its text.
Result<std::unique_ptr<WebviewHost>> create_webview_host(HWND parent, const WebviewHostSetup& setup,
                                                         const WebviewApi& api);

} // namespace hull
