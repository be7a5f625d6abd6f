// The web view host against test doubles of the runtime's interfaces.
#include "fake_webview_runtime.h"
#include "recording_backend_events.h"

#include "webview_host.h"

#include "hull/close_guard.h"
#include "hull/windows_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <thread>

namespace {

using doubles::FakeFrame;
using doubles::FakeRuntime;
using nlohmann::json;

// The address the runtime reports for the top document in most tests; page_call names app_origin
// by default, so the two agree unless a test says otherwise.
constexpr const wchar_t* app_page = L"https://app.example/index.html";
constexpr const wchar_t* app_origin = L"https://app.example";
// Passed to the runtime as the user data folder, and expected back unchanged in the environment
// request.
constexpr const wchar_t* profile = L"C:\\Users\\me\\AppData\\Local\\com.ruvo.solvane";

// A call as the transport script sends it from a document of `origin`.
std::wstring page_call(std::uint64_t id, const std::wstring& text,
                       const std::wstring& origin = app_origin) {
    return std::to_wstring(id) + L":" + origin + L"\n" + text;
}

// One document of one frame of the web view labelled main. Frame 0 is the top frame and frames the
// tests create are numbered after it in order of creation; a frame's documents count up from 0
// with each new load, so page(0, 1) is the top frame's first loaded document.
hull::PageRef page(std::uint64_t frame, std::uint64_t document) {
    return hull::PageRef{"main", frame, document};
}

class EdgeWebviewHost : public ::testing::Test {
  protected:
    // Each test gets an apartment-threaded COM thread and a real top-level window for the web
    // view, since the host sizes to that window, follows it, and destroys it when a close goes
    // through.
    EdgeWebviewHost() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying the window can leave posted messages and timers behind; running them here keeps
    // one test's leftovers out of the next.
    ~EdgeWebviewHost() override {
        DestroyWindow(parent_);
        doubles::run_queued_messages();
    }

    // Builds a host over the fake runtime with every callback that would post to the UI thread or
    // show a question replaced by one that records into the fixture, so each test decides when
    // posted work runs and how each question is answered.
    hull::Result<std::unique_ptr<hull::WebviewHost>> create() {
        hull::WebviewHostSetup setup{
            profile,  "--first --second",
            &page_,   &settings_,
            &events_, [this](std::function<void()> task) { posted_.push_back(std::move(task)); }};
        // The product name carries < and >, so the tests can see it escaped in the HTML of our
        // error pages and left as it is in plain-text questions.
        setup.product = "Solvane <Test>";
        setup.later = [this](std::function<void()> task) { posted_.push_back(std::move(task)); };
        // The answer is kept, not called: a test answers later, which is how a user taking their
        // time is shown.
        setup.ask_leave = [this](HWND window, std::function<void(bool)> answer) {
            asked_.push_back({window, std::move(answer)});
        };
        setup.site_answers = site_prompts_;
        // Every site question is refused, so a test sees the refusal given to the runtime and kept
        // in site_prompts_.
        setup.ask_site = [this](HWND window, hull::ShownSiteQuestion& shown) {
            questions_.emplace_back(window, shown.question.text + " / " + shown.question.detail);
            return std::optional<bool>(false);
        };
        setup.file_dragged = [this](const hull::FileDrag& drag) { drags_.push_back(drag); };
        setup.ask_hung = [this](HWND window, const std::wstring& question,
                                std::function<void(bool)> answer) {
            hung_.push_back({window, hull::narrow(question), std::move(answer)});
        };
        setup.crashed = [this](std::string_view reason) { crashes_.emplace_back(reason); };
        return hull::create_webview_host(parent_, setup, runtime_->api());
    }

    // Fails the current test with the host's error text when creation fails, and then gives null.
    std::unique_ptr<hull::WebviewHost> created() {
        auto host = create();
        EXPECT_TRUE(host) << host.error();
        return host ? std::move(*host) : nullptr;
    }

    // Runs what was posted to the UI thread, as the event loop would.
    void run_posted() {
        // Takes the whole queue out first, so a task that posts again lands in the next run
        // instead of growing this loop or invalidating its iterators.
        auto tasks = std::exchange(posted_, {});
        for (auto& task : tasks)
            task();
    }

    FakeRuntime& runtime() { return *runtime_; }

    // The text a call's answer reaches the page as: the value stays JSON text inside the string
    // field json. With nlohmann's sorted keys, reply(7, true, "\"Hello\"") is
    // {"hull":"reply","id":7,"json":"\"Hello\"","ok":true}.
    static std::string reply(std::uint64_t id, bool ok, const std::string& value) {
        return json{{"hull", "reply"}, {"id", id}, {"ok", ok}, {"json", value}}.dump();
    }
    // A binary answer carries its bytes as base64 text under bytes in place of json.
    static std::string bytes_reply(std::uint64_t id, const std::string& base64) {
        return json{{"hull", "reply"}, {"id", id}, {"ok", true}, {"bytes", base64}}.dump();
    }
    // What deliver sends to a document: the same envelope, with no id or ok.
    static std::string event(const std::string& value) {
        return json{{"hull", "event"}, {"json", value}}.dump();
    }

    HWND parent_ = nullptr;
    hull::WindowSettings settings_;
    // Two page scripts and the front end's address; the host adds its own scripts before these and
    // then navigates to the address.
    hull::WebviewSetup page_{{"first();", "second();"},
                             hull::Url::parse("https://app.example/").value()};
    // Held by pointer so that a test can put a whole new fake runtime in place before creating
    // another host.
    std::unique_ptr<FakeRuntime> runtime_ = std::make_unique<FakeRuntime>();
    // Frames outlive the hosts that the tests make, as the runtime's frames outlive their use.
    std::array<FakeFrame, 3> frames_;
    RecordingBackendEvents events_;
    // Refers to the recorder's own list, so clearing calls_ clears what the host has reported.
    std::vector<RecordingBackendEvents::Call>& calls_ = events_.calls;
    std::vector<std::function<void()>> posted_;
    // The "Leave page?" questions put to the user: over which window, and their answer.
    std::vector<std::pair<HWND, std::function<void(bool)>>> asked_;
    // Shared with the host as setup.site_answers: answers the host keeps can be read here, and
    // answers kept here are seen by the host.
    std::shared_ptr<hull::SiteAnswers> site_prompts_ = std::make_shared<hull::SiteAnswers>();
    std::vector<std::pair<HWND, std::string>> questions_; // the sites' questions put to the user
    std::vector<hull::FileDrag> drags_; // the file drags the window heard of
    // The questions about a hung page put to the user: over which window, the text, the answer.
    struct HungQuestion {
        HWND window;
        std::string text;
        std::function<void(bool)> answer;
    };
    std::vector<HungQuestion> hung_;
    std::vector<std::string> crashes_; // the reasons the host gave for its page process going
};

// Runs the thread's messages, timers included, until `window` has gone or twice the time a page
// has to answer a close request has passed; whether it has gone.
bool closes_in_time(HWND window) {
    // Unsigned DWORD subtraction keeps the elapsed time right even if the tick counter wraps
    // during the wait.
    const DWORD start = GetTickCount();
    while (IsWindow(window) && GetTickCount() - start < 2 * hull::close_answer_time_ms) {
        // Dispatches timer messages as well, which is how the host's close timeout can fire on
        // this test thread.
        doubles::run_queued_messages();
        Sleep(10);
    }
    return !IsWindow(window);
}

// The environment request is what the host passed to the fake loader, and the target version is
// compared with the build's HULL_WEBVIEW2_TARGET_VERSION.
TEST_F(EdgeWebviewHost, StartsTheRuntimeWithTheProfileArgumentsAndTargetVersion) {
    auto host = created();
    ASSERT_TRUE(runtime().environment_request);
    const auto& request = *runtime().environment_request;
    EXPECT_FALSE(request.browser_folder_given)
        << "without a folder of ours the loader applies the fixed-runtime variable";
    EXPECT_EQ(request.user_data_folder, profile);
    EXPECT_EQ(request.browser_arguments, L"--first --second");
    EXPECT_EQ(request.target_version, HULL_WEBVIEW2_TARGET_VERSION);
    EXPECT_EQ(runtime().controller_parent, parent_);
}

// Each pass gets a fresh fake runtime, so its private-mode flag comes only from the host made in
// that pass.
TEST_F(EdgeWebviewHost, AsksForPrivateModeOnlyForAnIncognitoWindow) {
    for (bool incognito : {false, true}) {
        runtime_ = std::make_unique<FakeRuntime>();
        settings_.incognito = incognito;
        auto host = created();
        EXPECT_EQ(runtime().controller_private_mode, incognito ? TRUE : FALSE);
    }
}

// With file drops off, the log holds exactly six steps; the drop script would make it seven, as
// the next test shows.
TEST_F(EdgeWebviewHost, AddsTheTransportThenEveryPageScriptInOrderBeforeNavigating) {
    settings_.drag_drop_enabled = false;
    auto host = created();
    const auto& log = runtime().log;
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "environment");
    EXPECT_EQ(log[1], "controller");
    EXPECT_TRUE(log[2].starts_with("script ") &&
                log[2].find("__hull_connect__") != std::string::npos)
        << "the transport script comes first, for the bridge script to find its connector";
    EXPECT_EQ(log[3], "script first();");
    EXPECT_EQ(log[4], "script second();");
    EXPECT_EQ(log[5], "navigate https://app.example/") << "the front-end address, unchanged";
    EXPECT_FALSE(runtime().webview.scripts_overlapped)
        << "each script waits until the one before is in place";
}

// Drag messages come as objects with file handles beside the JSON. Only the top frame's reach
// file_dragged, and a handle without a path (the nullopt) is left out, so the drop lists two paths
// of three, the second turned into UTF-8.
TEST_F(EdgeWebviewHost, AWindowThatTakesFileDropsHearsOfThemFromItsTopFrameAlone) {
    FakeFrame& child = frames_[0];
    auto host = created();
    const auto& log = runtime().log;
    ASSERT_EQ(log.size(), 7u);
    EXPECT_TRUE(log[3].find("postMessageWithAdditionalObjects") != std::string::npos)
        << "the drop script follows the transport, before any page script";
    EXPECT_EQ(log[4], "script first();");
    runtime().webview.create_frame(child);

    auto& top = runtime().webview;
    top.post_object(app_page, LR"({"hull":"drag","phase":"enter","x":10,"y":20})");
    top.post_object(app_page, LR"({"hull":"drag","phase":"over","x":11,"y":22})");
    top.post_object(app_page, LR"({"hull":"drag","phase":"drop","x":12,"y":24})",
                    {L"C:\\Users\\me\\notes.txt", std::nullopt, L"D:\\d\\pic ü.png"});
    top.post_object(app_page, LR"({"hull":"drag","phase":"leave"})");
    using Phase = hull::FileDrag::Phase;
    // Enter and over carry no paths; leave carries neither paths nor a position.
    const std::vector<hull::FileDrag> expected{
        {Phase::enter, {}, {10, 20}},
        {Phase::over, {}, {11, 22}},
        {Phase::drop, {"C:\\Users\\me\\notes.txt", "D:\\d\\pic \xc3\xbc.png"}, {12, 24}},
        {Phase::leave, {}, {}},
    };
    ASSERT_EQ(drags_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drags_[i].phase, expected[i].phase) << i;
        EXPECT_EQ(drags_[i].paths, expected[i].paths) << i;
        EXPECT_EQ(drags_[i].position, expected[i].position) << i;
    }

    drags_.clear();
    // Each of these is refused: an unknown phase, a fractional coordinate, a missing coordinate, a
    // coordinate given as a string, another hull kind, an array, and text that is no JSON. The
    // attached file must not come through any of them.
    const std::vector<std::wstring> not_drags{
        LR"({"hull":"drag","phase":"fly","x":1,"y":2})",
        LR"({"hull":"drag","phase":"over","x":1.5,"y":2})",
        LR"({"hull":"drag","phase":"over","x":1})",
        LR"({"hull":"drag","phase":"drop","x":"1","y":2})",
        LR"({"hull":"reply","phase":"enter","x":1,"y":2})",
        LR"(["drag","enter",1,2])",
        LR"(not json)",
    };
    for (const auto& message : not_drags)
        top.post_object(app_page, message, {L"C:\\secret.txt"});
    // A child frame's drop message is ignored even with a well-formed drag and a file.
    child.post_object(app_page, LR"({"hull":"drag","phase":"drop","x":1,"y":2})",
                      {L"C:\\a.txt"});
    // The same drag sent as a text message, not as an object, is not a drag either.
    top.post(app_page, LR"({"hull":"drag","phase":"leave"})");
    EXPECT_TRUE(drags_.empty()) << "a frame inside the page reports none, and a text is no drag";
    // None of these messages is taken as a call either.
    EXPECT_TRUE(calls_.empty());
}

TEST_F(EdgeWebviewHost, AWindowThatRefusesFileDropsHearsOfNone) {
    settings_.drag_drop_enabled = false;
    auto host = created();
    // Besides ignoring the page's drop messages, the host keeps the controller from taking drops
    // from outside.
    runtime().webview.post_object(app_page, LR"({"hull":"drag","phase":"drop","x":1,"y":2})",
                                  {L"C:\\a.txt"});
    EXPECT_TRUE(drags_.empty());
    EXPECT_FALSE(runtime().controller.external_drop);
}

// Each case starts from default settings and a fresh runtime and checks only what it changed; the
// defaults case checks every field.
TEST_F(EdgeWebviewHost, AppliesTheWindowSettingsTheWebViewOwns) {
    struct Case {
        const char* name;
        std::function<void(hull::WindowSettings&)> change;
        std::function<void(const FakeRuntime&)> expect;
    };
    const std::vector<Case> cases{
        {"defaults", [](hull::WindowSettings&) {},
         [](const FakeRuntime& runtime) {
             EXPECT_TRUE(runtime.settings.scripts);
             EXPECT_TRUE(runtime.settings.web_messages);
             EXPECT_FALSE(runtime.settings.host_objects);
             EXPECT_FALSE(runtime.settings.devtools);
             EXPECT_FALSE(runtime.settings.zoom_keys);
             // With no user agent in the settings the runtime's own is left in place.
             EXPECT_EQ(runtime.settings.user_agent, L"runtime default");
             EXPECT_TRUE(runtime.controller.external_drop);
             EXPECT_FALSE(runtime.controller.background);
             EXPECT_TRUE(runtime.controller.visible);
         }},
        {"scripts off, developer tools and zoom keys on",
         [](hull::WindowSettings& window) {
             window.javascript_disabled = true;
             window.devtools = true;
             window.zoom_hotkeys_enabled = true;
         },
         [](const FakeRuntime& runtime) {
             EXPECT_FALSE(runtime.settings.scripts);
             EXPECT_TRUE(runtime.settings.devtools);
             EXPECT_TRUE(runtime.settings.zoom_keys);
         }},
        {"user agent, no dropping, hidden",
         [](hull::WindowSettings& window) {
             window.user_agent = "solvane-test/1.0";
             window.drag_drop_enabled = false;
             window.visible = false;
         },
         [](const FakeRuntime& runtime) {
             EXPECT_EQ(runtime.settings.user_agent, L"solvane-test/1.0");
             EXPECT_FALSE(runtime.controller.external_drop);
             EXPECT_FALSE(runtime.controller.visible);
         }},
        {"a background colour, made opaque",
         [](hull::WindowSettings& window) {
             // An alpha of 128 is not passed on: the controller gets A 255 with the colour's own R
             // 10, G 20 and B 30.
             window.background_color = hull::Color{10, 20, 30, 128};
         },
         [](const FakeRuntime& runtime) {
             ASSERT_TRUE(runtime.controller.background);
             auto color = *runtime.controller.background;
             EXPECT_EQ(std::vector<int>({color.A, color.R, color.G, color.B}),
                       std::vector<int>({255, 10, 20, 30}));
         }},
        {"a transparent window",
         [](hull::WindowSettings& window) {
             // Transparency wins over a fully opaque colour; only A is checked, and it must be 0.
             window.transparent = true;
             window.background_color = hull::Color{10, 20, 30, 255};
         },
         [](const FakeRuntime& runtime) {
             ASSERT_TRUE(runtime.controller.background);
             EXPECT_EQ(runtime.controller.background->A, 0);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runtime_ = std::make_unique<FakeRuntime>();
        settings_ = {};
        each.change(settings_);
        auto host = created();
        each.expect(runtime());
    }
}

// The web view's bounds start as the parent's client rectangle and then follow each resize; a move
// and a focus request are each passed on once, focus as a programmatic move.
TEST_F(EdgeWebviewHost, FillsTheWindowAndFollowsItsSizeVisibilityPositionAndFocus) {
    auto host = created();
    RECT client;
    GetClientRect(parent_, &client);
    EXPECT_TRUE(EqualRect(&runtime().controller.bounds, &client)) << "fills the client area";

    RECT smaller{0, 0, 300, 200};
    host->resize(smaller);
    EXPECT_TRUE(EqualRect(&runtime().controller.bounds, &smaller));
    host->set_visible(false);
    EXPECT_FALSE(runtime().controller.visible);
    host->set_visible(true);
    EXPECT_TRUE(runtime().controller.visible);
    host->window_moved();
    EXPECT_EQ(runtime().controller.moves, 1);
    host->focus();
    EXPECT_EQ(runtime().controller.focus_moves, std::vector<COREWEBVIEW2_MOVE_FOCUS_REASON>{
                                                    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC});
}

// load_new_document makes the top frame's first document, which is why the sender is page(0, 1);
// the host strips the id and origin line from the call's text.
TEST_F(EdgeWebviewHost, TakesACallFromTheTopFrameWithItsAddressAndRepliesThere) {
    auto host = created();
    runtime().webview.load_new_document();
    runtime().webview.post(app_page, page_call(7, L"KEYj\"greet\"\n{}"));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].message, "KEYj\"greet\"\n{}");
    EXPECT_EQ(calls_[0].sender.window_label, "main");
    EXPECT_EQ(calls_[0].sender.page, page(0, 1)) << "the top frame's first document";
    EXPECT_EQ(calls_[0].sender.document_origin, "https://app.example");
    EXPECT_EQ(calls_[0].sender.document_url, "https://app.example/index.html");

    // Answering writes nothing to the page at once: the reply is posted to the UI thread and
    // reaches the runtime only when run_posted runs it.
    calls_[0].answer(true, "\"Hello\"");
    EXPECT_TRUE(runtime().webview.received.empty()) << "replies go through the UI thread";
    run_posted();
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{reply(7, true, "\"Hello\"")});
}

// The three frames are numbered 1, 2 and 3 in order of creation, nested included, and each loads
// its first document, so second's call comes from page(2, 1) and nested's from page(3, 1).
TEST_F(EdgeWebviewHost, TakesCallsFromChildFramesWithTheirOwnAddressesAndRepliesToTheCallerOnly) {
    auto& [first, second, nested] = frames_;
    auto host = created();
    runtime().webview.create_frame(first);
    runtime().webview.create_frame(second);
    second.create_child(nested);
    for (FakeFrame* frame : {&first, &second, &nested})
        frame->load_new_document();

    // The second frame's document is at another site; its origin is taken from its own address,
    // which agrees with the origin its call names.
    second.post(L"https://other.example/frame.html",
                page_call(3, L"KEY", L"https://other.example"));
    nested.post(L"https://app.example/nested.html", page_call(4, L"KEY"));
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].sender.document_url, "https://other.example/frame.html")
        << "the frame's own address, not the top document's";
    EXPECT_EQ(calls_[0].sender.document_origin, "https://other.example");
    EXPECT_EQ(calls_[1].sender.document_url, "https://app.example/nested.html");
    EXPECT_EQ(calls_[0].sender.page, page(2, 1));
    EXPECT_EQ(calls_[1].sender.page, page(3, 1)) << "each frame is told apart, nested ones too";

    calls_[0].answer(false, "\"refused\"");
    calls_[1].answer(true, "null");
    run_posted();
    // Each reply goes only to the frame its call came from: the first frame and the top frame get
    // nothing.
    EXPECT_EQ(second.received, std::vector<std::string>{reply(3, false, "\"refused\"")});
    EXPECT_EQ(nested.received, std::vector<std::string>{reply(4, true, "null")});
    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(runtime().webview.received.empty());
}

// The origin a call names is kept only when it matches the address the runtime reports for that
// frame, with the default port dropped, so port 443 on https still matches. Otherwise, and for
// addresses that name no host, the origin is null while the address itself is passed on unchanged.
TEST_F(EdgeWebviewHost, TakesEachCallersOriginFromItsOwnAddressUnlessItSeesAnother) {
    struct Case {
        const wchar_t* address; // as the runtime reports it
        const wchar_t* seen;    // as the document's own script reads it
        const char* origin;
    };
    const Case cases[] = {
        {L"https://app.example/frame.html", L"https://app.example", "https://app.example"},
        {L"https://app.example:443/frame.html", L"https://app.example", "https://app.example"},
        {L"http://127.0.0.1:47813/frame.html", L"http://127.0.0.1:47813", "http://127.0.0.1:47813"},
        {L"http://hull.localhost/index.html", L"http://hull.localhost", "http://hull.localhost"},
        {L"https://other.example/frame.html", L"https://other.example", "https://other.example"},
        // A sandboxed frame is opaque at the front end's own address.
        {L"https://app.example/sandboxed.html", L"null", "null"},
        // A blank frame shares its parent's origin, but its address names no host.
        {L"about:blank", L"https://app.example", "null"},
        {L"data:text/html,hello", L"null", "null"},
        // A document that names an origin its address does not have is trusted with neither.
        {L"https://other.example/frame.html", L"https://app.example", "null"},
        {L"https://app.example/frame.html", L"", "null"},
    };
    FakeFrame& frame = frames_[0];
    auto host = created();
    runtime().webview.create_frame(frame);
    for (const auto& each : cases) {
        SCOPED_TRACE(hull::narrow(each.address) + " seen as " + hull::narrow(each.seen));
        calls_.clear();
        // One frame serves every case, so each case clears calls_ and expects exactly one new
        // call.
        frame.post(each.address, page_call(1, L"KEY", each.seen));
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].sender.document_origin, each.origin);
        EXPECT_EQ(calls_[0].sender.document_url, hull::narrow(each.address));
    }
}

TEST_F(EdgeWebviewHost, DropsMessagesThatAreNotCalls) {
    FakeFrame& frame = frames_[0];
    auto host = created();
    runtime().webview.create_frame(frame);
    // Refused in turn: no text, an empty text, no id, an empty id, id 0, a negative id, an id with
    // a letter, a sixteen-digit id, and no line break after the origin. Each is sent from the top
    // frame and from a child frame.
    const std::vector<std::optional<std::wstring>> messages{
        std::nullopt, // an object, not a text
        L"",
        L"KEY{}",
        L":https://app.example\nKEY{}",
        L"0:https://app.example\nKEY{}",
        L"-1:https://app.example\nKEY{}",
        L"1a:https://app.example\nKEY{}",
        L"1234567890123456:https://app.example\nKEY{}",
        L"1:https://app.example", // no line break after the origin
    };
    for (const auto& message : messages) {
        runtime().webview.post(app_page, message);
        frame.post(app_page, message);
    }
    EXPECT_TRUE(calls_.empty());
    // Fifteen digits is the longest id taken; an empty origin gives null, and an empty text after
    // the line break is still a call.
    runtime().webview.post(app_page, L"123456789012345:\n");
    ASSERT_EQ(calls_.size(), 1u) << "fifteen digits still make a call id";
    EXPECT_EQ(calls_[0].message, "");
    EXPECT_EQ(calls_[0].sender.document_origin, "null");
}

// Frames created before any load hold document 0. After a frame loads a new document or is
// destroyed, replies to its earlier calls and deliveries to its earlier page go nowhere.
TEST_F(EdgeWebviewHost, DropsRepliesAndMessagesWhoseDocumentOrFrameIsGone) {
    auto& [replaced, removed, kept] = frames_;
    auto host = created();
    for (FakeFrame* frame : {&replaced, &removed, &kept})
        runtime().webview.create_frame(*frame);
    replaced.post(app_page, page_call(1, L"replaced"));
    removed.post(app_page, page_call(2, L"removed"));
    kept.post(app_page, page_call(3, L"kept"));
    ASSERT_EQ(calls_.size(), 3u);

    replaced.load_new_document();
    removed.destroy();
    // A destroyed frame's handlers are all removed and every reference the host held to it is
    // given back.
    EXPECT_EQ(removed.references(), 0) << "a destroyed frame is let go";
    EXPECT_EQ(removed.messages.size() + removed.content_loading.size() + removed.destroyed.size(),
              0u);
    for (auto& call : calls_)
        call.answer(true, "1");
    run_posted();
    // Each delivery names the sender's page, which for the replaced frame is its old document.
    for (const auto& call : calls_)
        host->deliver(call.sender.page, R"("news")");
    EXPECT_TRUE(replaced.received.empty()) << "the frame holds a new document";
    EXPECT_TRUE(removed.received.empty());
    EXPECT_EQ(kept.received, (std::vector<std::string>{reply(3, true, "1"), event(R"("news")")}));

    // The new document's call carries its own page, document 1, so its reply and the later
    // delivery do reach it.
    replaced.post(app_page, page_call(1, L"again"));
    calls_.back().answer(true, "3");
    run_posted();
    host->deliver(calls_.back().sender.page, "null");
    EXPECT_EQ(replaced.received, (std::vector<std::string>{reply(1, true, "3"), event("null")}))
        << "the new document's own calls and messages reach it";
}

// After two loads of the top frame only its document 2 is current; a reply and a delivery for
// document 1 are dropped.
TEST_F(EdgeWebviewHost, DropsRepliesAndMessagesForTheTopFramesDocumentBefore) {
    auto host = created();
    runtime().webview.load_new_document();
    runtime().webview.post(app_page, page_call(1, L"before"));
    runtime().webview.load_new_document();
    calls_[0].answer(true, "1");
    run_posted();
    host->deliver(page(0, 1), R"("news")");
    EXPECT_TRUE(runtime().webview.received.empty());
    host->deliver(page(0, 2), R"("news")");
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{event(R"("news")")});
}

TEST_F(EdgeWebviewHost, DeliversAMessageToTheNamedDocumentOnly) {
    auto& [first, second, nested] = frames_;
    auto host = created();
    runtime().webview.load_new_document();
    runtime().webview.create_frame(first);
    runtime().webview.create_frame(second);
    second.create_child(nested);
    for (FakeFrame* frame : {&first, &second, &nested})
        frame->load_new_document();

    // Frame 2 is second; frame 99 does not exist, other is another web view's label, and document
    // 0 of the top frame is the one before its first load, so only the first delivery arrives.
    host->deliver(page(2, 1), R"({"event":"tick","id":1,"payload":null})");
    host->deliver(page(99, 1), "1");                  // no such frame
    host->deliver(hull::PageRef{"other", 0, 1}, "2"); // another web view's page
    host->deliver(page(0, 0), "3");                   // the top frame's document before
    EXPECT_EQ(second.received,
              std::vector<std::string>{event(R"({"event":"tick","id":1,"payload":null})")});
    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(nested.received.empty()) << "a child frame is not its parent";
    EXPECT_TRUE(runtime().webview.received.empty());

    host->deliver(page(0, 1), "4");
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{event("4")});
}

// A new top document reports the whole web view ended by its label. A frame's document ends when
// the frame loads another or is destroyed: here frame 1's documents 0 and 1, the nested frame 2's
// documents 0 and 1, and then frame 1's document 2 when it is destroyed.
TEST_F(EdgeWebviewHost, ReportsEachDocumentThatEnds) {
    FakeFrame& frame = frames_[0];
    FakeFrame& nested = frames_[1];
    auto host = created();
    runtime().webview.load_new_document();
    EXPECT_EQ(events_.webviews_ended, std::vector<std::string>{"main"})
        << "a new top document ends every page of the web view";
    runtime().webview.create_frame(frame);
    frame.create_child(nested);
    frame.load_new_document();
    frame.load_new_document();
    nested.load_new_document();
    nested.destroy();
    frame.destroy();
    EXPECT_EQ(events_.pages_ended, (std::vector<hull::PageRef>{page(1, 0), page(1, 1), page(2, 0),
                                                               page(2, 1), page(1, 2)}));
    runtime().webview.load_new_document();
    EXPECT_EQ(events_.webviews_ended, (std::vector<std::string>{"main", "main"}));
}

// A load of the top frame that failed for the site's sake gives its place to our page, which
// names the last address of its redirections; a load the user or the runtime ended, one that
// asks for a login, and a failure of a page given as text (ours) are left as they are.
TEST_F(EdgeWebviewHost, ShowsOurPageInPlaceOfATopFrameLoadThatFailed) {
    // Each case loads through the two-step redirection, so the page names app.example:8443, the
    // last address, and escapes its & and angle brackets in the HTML.
    auto host = created();
    const std::vector<std::wstring> redirected{L"http://127.0.0.1:47813/",
                                               L"https://app.example:8443/start?a=1&b=<2>"};
    struct Case {
        COREWEBVIEW2_WEB_ERROR_STATUS status;
        const char* sentence; // none: no page of ours
        const char* detail = nullptr;
    } cases[] = {
        {COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT,
         "The server at app.example:8443 refused the connection.", "The connection was refused."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT,
         "The server at app.example:8443 did not answer in time.", "The connection timed out."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET,
         "The connection to app.example:8443 was cut off before the page was complete."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE,
         "The server at app.example:8443 is not answering."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED,
         "The server app.example:8443 could not be found."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED,
         "A secure connection to app.example:8443 could not be made."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED,
         "This computer is not connected to a network."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED,
         "The page at app.example:8443 could not be loaded."},
        {COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, nullptr},
        {COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, nullptr},
        {COREWEBVIEW2_WEB_ERROR_STATUS_VALID_AUTHENTICATION_CREDENTIALS_REQUIRED, nullptr},
    };
    auto& webview = runtime().webview;
    UINT64 id = 0;
    for (const Case& c : cases) {
        webview.shown.clear();
        webview.load(++id, redirected, c.status);
        if (!c.sentence) {
            EXPECT_TRUE(webview.shown.empty()) << c.status;
            continue;
        }
        ASSERT_EQ(webview.shown.size(), 1u) << c.status;
        const std::string& shown = webview.shown[0];
        for (const char* text :
             {c.sentence, "Solvane &lt;Test&gt; cannot show its page", ">Retry</button>",
              "https://app.example:8443/start?a=1&amp;b=&lt;2&gt;"})
            EXPECT_NE(shown.find(text), std::string::npos) << c.status << ": " << text;
        // Only some statuses add a second line of detail under the sentence.
        if (c.detail) {
            EXPECT_NE(shown.find(c.detail), std::string::npos) << c.status;
        }
    }

    webview.shown.clear();
    // Each failure in a row waits longer before asking again, until a load completes.
    const std::wstring front = L"http://127.0.0.1:47813/";
    // Three connection failures in a row give first pauses of 1, 2 and then 4: each one doubles
    // the pause before the next retry.
    for (const char* pause :
         {"data-first-pause=\"1\"", "data-first-pause=\"2\"", "data-first-pause=\"4\""}) {
        webview.load(++id, {front}, COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET);
        EXPECT_NE(webview.shown.back().find(pause), std::string::npos) << pause;
    }
    // A load whose status is UNKNOWN counts as completed and shows no page of ours, so the count
    // starts over and the next failure pauses 1 again.
    webview.load(++id, {front}, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    webview.load(++id, {front}, COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET);
    EXPECT_NE(webview.shown.back().find("data-first-pause=\"1\""), std::string::npos);

    webview.shown.clear();
    // Failures of about:blank and data: addresses show nothing, nor does a completion for a
    // navigation id the host never saw start.
    webview.load(++id, {L"about:blank"}, COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR);
    webview.load(++id, {L"data:text/html,x"}, COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR);
    doubles::NavigationCompletedArgs unseen(++id, COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT);
    webview.navigation_completed.raise(&webview, &unseen);
    EXPECT_TRUE(webview.shown.empty());
}

// A render process that exits while the page is loaded reloads the front end's address once, ends
// the web view's pages and reports "crashed". Exits of a frame's process or the GPU process change
// nothing.
TEST_F(EdgeWebviewHost, ACrashedPageLoadsAgainOnceAndNothingPendingReachesTheNextDocument) {
    auto host = created();
    auto& webview = runtime().webview;
    FakeFrame& frame = frames_[0];
    webview.create_frame(frame);
    webview.post(app_page, page_call(1, L"held"));
    frame.post(app_page, page_call(2, L"held in a frame"));
    ASSERT_EQ(calls_.size(), 2u);
    runtime().log.clear();

    // A frame's own process, or a helper's, leaves the page as it is.
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED);
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED);
    EXPECT_TRUE(runtime().log.empty());
    EXPECT_TRUE(events_.webviews_ended.empty());

    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    EXPECT_EQ(runtime().log, std::vector<std::string>{"navigate https://app.example/"});
    EXPECT_EQ(events_.webviews_ended, std::vector<std::string>{"main"});
    // The child frame never loaded a document, so its document 0 is the one that ends.
    EXPECT_EQ(events_.pages_ended, std::vector<hull::PageRef>{page(1, 0)});
    EXPECT_EQ(crashes_, std::vector<std::string>{"crashed"});
    for (auto& call : calls_)
        call.answer(true, "1");
    run_posted();
    // Both earlier pages are gone after the crash: the top frame's document 0 and the child's
    // document 0, so nothing is delivered to either.
    host->deliver(page(0, 0), "null");
    host->deliver(page(1, 0), "null");
    EXPECT_TRUE(webview.received.empty()) << "the dead document's answers are dropped";
    EXPECT_TRUE(frame.received.empty());

    // After the reload a new top document takes calls and gets replies again.
    webview.load_new_document();
    webview.post(app_page, page_call(1, L"after"));
    calls_.back().answer(true, "2");
    run_posted();
    EXPECT_EQ(webview.received, std::vector<std::string>{reply(1, true, "2")});

    // Soon after, a second crash shows our page, which waits for the user's Retry.
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED,
                         COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY);
    // The log still holds only the first reload: the second crash navigates nowhere and instead
    // shows our page, reporting the out-of-memory reason as "memory-limit".
    EXPECT_EQ(runtime().log, std::vector<std::string>{"navigate https://app.example/"});
    ASSERT_EQ(webview.shown.size(), 1u);
    for (const char* text : {"The page at app.example used too much memory and was stopped.",
                             "data-retrying=\"on-request\"", ">Retry</button>"})
        EXPECT_NE(webview.shown[0].find(text), std::string::npos) << text;
    EXPECT_EQ(crashes_, (std::vector<std::string>{"crashed", "memory-limit"}));
}

// An unresponsive page queues a question for after the runtime's event. Waiting changes nothing;
// reloading reloads once, ends the web view, reports "ended" and drops any reply to the hung
// document.
TEST_F(EdgeWebviewHost, AHungPageIsWaitedForOrReloadedAsTheUserChooses) {
    auto host = created();
    auto& webview = runtime().webview;
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    EXPECT_TRUE(hung_.empty()) << "asked once the runtime's event is over";
    run_posted();
    ASSERT_EQ(hung_.size(), 1u);
    EXPECT_EQ(hung_[0].window, parent_);
    EXPECT_NE(hung_[0].text.find("app.example in Solvane <Test> is not responding"),
              std::string::npos);
    hung_[0].answer(false);
    EXPECT_EQ(webview.reloads, 0);

    webview.post(app_page, page_call(1, L"held"));
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    run_posted();
    ASSERT_EQ(hung_.size(), 2u) << "still hung: asked again";
    hung_[1].answer(true);
    EXPECT_EQ(webview.reloads, 1);
    EXPECT_EQ(events_.webviews_ended, std::vector<std::string>{"main"});
    EXPECT_EQ(crashes_, std::vector<std::string>{"ended"});
    calls_[0].answer(true, "1");
    run_posted();
    EXPECT_TRUE(webview.received.empty()) << "the hung document's answer is dropped";

    // A question the page's crash made pointless changes nothing when answered.
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    run_posted();
    ASSERT_EQ(hung_.size(), 3u);
    webview.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    hung_[2].answer(true);
    EXPECT_EQ(webview.reloads, 1);
}

// Our page replaces a top-frame answer with an error status and a Content-Length of zero, whatever
// the case of the header name; a body, an unknown length or a success status leaves the server's
// answer in place.
TEST_F(EdgeWebviewHost, AnErrorAnswerWithoutABodyGetsOurPageAndAServersOwnPageIsShown) {
    auto host = created();
    auto& webview = runtime().webview;
    const std::wstring front = L"http://127.0.0.1:47813/";
    struct Case {
        int status;
        std::map<std::wstring, std::wstring> headers;
        bool ours;
    } cases[] = {
        {500, {{L"content-length", L"0"}}, true},
        {404, {{L"Content-Length", L"0"}}, true},
        {503, {{L"Content-Length", L"120"}}, false}, // the server's own page
        {500, {}, false},                            // of unknown length: may have one
        {200, {{L"Content-Length", L"0"}}, false},
    };
    UINT64 id = 0;
    for (const Case& c : cases) {
        webview.shown.clear();
        webview.answer(++id, front, c.status, L"Internal Server Error", c.headers);
        ASSERT_EQ(webview.shown.size(), c.ours ? 1u : 0u) << c.status;
        if (c.ours) {
            EXPECT_NE(webview.shown[0].find(
                          "The server at 127.0.0.1:47813 answered with an error (" +
                          std::to_string(c.status) + " Internal Server Error) and no page."),
                      std::string::npos);
        }
    }
    // An answer for another request than the top frame's load changes nothing.
    webview.shown.clear();
    // An empty 500 for a script of the page, followed by the top load completing, shows nothing:
    // only the answer to the top frame's own load is looked at.
    doubles::FakeRequest request(L"http://127.0.0.1:47813/app.js", {});
    doubles::FakeResponseView response(500, L"", {{L"Content-Length", L"0"}});
    doubles::ResponseReceivedArgs received(request, response);
    webview.response_received.raise(&webview, &received);
    webview.load(++id, {front}, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    EXPECT_TRUE(webview.shown.empty());
}

// A page without an unload handler lets itself go at once: the navigation away is stopped and
// the window goes, with the runtime's own dialogs left off no longer than needed.
TEST_F(EdgeWebviewHost, AClosedWindowWhosePageLetsGoIsDestroyedAtOnce) {
    auto host = created();
    // The close is tried as a navigation to about:blank, which gives the page's unload handlers
    // their turn; with no handler the host cancels that navigation and destroys the parent window
    // before request_close returns.
    host->request_close();
    EXPECT_EQ(runtime().log.back(), "navigate about:blank");
    EXPECT_EQ(runtime().webview.navigations_cancelled, 1);
    EXPECT_FALSE(IsWindow(parent_));
    EXPECT_TRUE(asked_.empty());
}

// A page with a `beforeunload` handler asks "Leave page?" over its window; the user takes as long
// as it takes; leaving closes the window, staying keeps it and the next close asks again.
TEST_F(EdgeWebviewHost, APageThatAsksToBeKeptLetsTheUserDecide) {
    // Each pass needs a fresh runtime and host; the passes differ only in the user's answer.
    for (bool leave : {false, true}) {
        asked_.clear(); // the answers hold the runtime's objects
        runtime_ = std::make_unique<FakeRuntime>();
        auto host = created();
        auto& webview = runtime().webview;
        webview.unload = doubles::Unload::asks;
        host->request_close();
        // While the close waits on the page, the runtime's default dialogs are off, so the
        // beforeunload question comes as an event with a deferral; after a "stay" answer they are
        // on again.
        EXPECT_EQ(runtime().settings.default_dialogs, FALSE) << "the question comes to us";
        ASSERT_EQ(webview.leave_questions.size(), 1u);
        auto& question = webview.leave_questions.back();
        EXPECT_EQ(question.deferrals, 1);
        EXPECT_TRUE(asked_.empty()) << "asked once the runtime's event is over";
        run_posted();
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].first, parent_);
        // closes_in_time runs messages for twice the close answer time, so this also shows that
        // the timeout for a silent page does not run while a question is open.
        EXPECT_FALSE(closes_in_time(parent_)) << "not while the user is asked";

        // The answer completes the runtime's deferral exactly once and accepts the leave only when
        // it is true.
        asked_[0].second(leave);
        EXPECT_EQ(question.accepted, leave ? 1 : 0);
        EXPECT_EQ(question.deferral.completions, 1);
        EXPECT_EQ(IsWindow(parent_), leave ? FALSE : TRUE);
        if (leave)
            continue;
        EXPECT_EQ(runtime().settings.default_dialogs, TRUE);
        host->request_close();
        run_posted();
        EXPECT_EQ(asked_.size(), 2u) << "a later close asks again";
        asked_[1].second(true);
        EXPECT_FALSE(IsWindow(parent_));
        // The second close destroyed the window, so a new parent is made for the fixture's
        // destructor.
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
}

// A page that never answers (busy, or looping in its handler) cannot hold its window: it goes
// after a moment, or at once on a second close.
TEST_F(EdgeWebviewHost, APageThatDoesNotAnswerCannotHoldItsWindow) {
    // A page that never answers holds its window for a time: one close ends only through the
    // timeout that closes_in_time waits out, while a second close destroys the window at once.
    for (int requests : {1, 2}) {
        runtime_ = std::make_unique<FakeRuntime>();
        // The first pass destroys the window, so the second needs a new one.
        if (!IsWindow(parent_))
            parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        auto host = created();
        runtime().webview.unload = doubles::Unload::hangs;
        host->request_close();
        EXPECT_TRUE(IsWindow(parent_));
        if (requests == 2) {
            host->request_close();
            EXPECT_FALSE(IsWindow(parent_)) << "asked twice: closed at once";
        } else {
            EXPECT_TRUE(closes_in_time(parent_));
        }
    }
}

// The web view's permission requests are answered from the window's kept answers, and
// otherwise asked over its window once the runtime's event is over.
TEST_F(EdgeWebviewHost, PutsASitesPermissionRequestToTheUserOverItsWindow) {
    // A geolocation request with no kept answer is put to the user only after run_posted; the
    // refusal that ask_site gives becomes a deny for the runtime and is kept for the site's
    // origin.
    auto host = created();
    doubles::PermissionArgs asked(L"https://app.example/map",
                                  COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION);
    runtime().webview.request_permission(asked);
    EXPECT_TRUE(questions_.empty());
    run_posted();
    EXPECT_EQ(questions_, (std::vector<std::pair<HWND, std::string>>{
                              {parent_, "https://app.example wants to know your location. / "
                                        "Solvane <Test> remembers your answer for this site."}}));
    EXPECT_EQ(asked.state, COREWEBVIEW2_PERMISSION_STATE_DENY);
    EXPECT_TRUE(asked.answered());
    // The answer is kept under the origin, not the full address the request came from.
    EXPECT_EQ(site_prompts_->answer("https://app.example", "geolocation"), false);

    // A kept answer is applied during the runtime's event, with no question: the count of
    // questions stays at one.
    ASSERT_TRUE(site_prompts_->remember("https://app.example", "camera", true));
    doubles::PermissionArgs kept(L"https://app.example/", COREWEBVIEW2_PERMISSION_KIND_CAMERA);
    runtime().webview.request_permission(kept);
    EXPECT_EQ(kept.state, COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    EXPECT_EQ(questions_.size(), 1u);
}

// When the runtime fails to open its inspector the host returns an error whose text starts with a
// fixed sentence, followed by the runtime's own error.
TEST_F(EdgeWebviewHost, OpensTheRuntimesInspector) {
    auto host = created();
    EXPECT_TRUE(host->toggle_devtools());
    EXPECT_EQ(runtime().webview.devtools_opened, 1);
    runtime().webview.devtools_result = E_FAIL;
    auto refused = host->toggle_devtools();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("failed to open the developer tools: "))
        << refused.error();
}

// An answer given on another thread only queues the reply; it reaches the page when the UI thread
// runs the posted task.
TEST_F(EdgeWebviewHost, AReplyFromAWorkerReachesThePageThroughTheUiThread) {
    auto host = created();
    runtime().webview.post(app_page, page_call(9, L"KEY"));
    ASSERT_EQ(calls_.size(), 1u);
    std::thread worker([&] { calls_[0].answer(true, "\"late\""); });
    worker.join();
    EXPECT_TRUE(runtime().webview.received.empty());
    run_posted();
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{reply(9, true, "\"late\"")});
}

TEST_F(EdgeWebviewHost, RepliesBytesAsBase64TextOverTheTextChannel) {
    auto host = created();
    runtime().webview.post(app_page, page_call(4, L"KEY"));
    runtime().webview.post(app_page, page_call(5, L"KEY"));
    ASSERT_EQ(calls_.size(), 2u);
    // The bytes 00 7F 80 FF come out as AH+A/w==, and no bytes as an empty string, both under
    // bytes in place of json.
    calls_[0].reply(hull::Reply{true, true, {}, {0, 127, 128, 255}});
    calls_[1].reply(hull::Reply{true, true, {}, {}});
    run_posted();
    EXPECT_EQ(runtime().webview.received,
              (std::vector<std::string>{bytes_reply(4, "AH+A/w=="), bytes_reply(5, "")}));
}

// The request is marked handled with no window given, so the runtime opens no window of its own.
TEST_F(EdgeWebviewHost, AHostThatCannotOpenWindowsAnswersANewWindowRequestWithNone) {
    auto host = created();
    doubles::NewWindowArgs request;
    runtime().webview.new_window.raise(&runtime().webview, &request);
    EXPECT_TRUE(request.handled);
    EXPECT_FALSE(request.window_given);
}

// The host is destroyed while two calls are still waiting. The controller must be closed once,
// every runtime object and frame released, and no frame handler left registered; replies answered
// after that must be dropped.
TEST_F(EdgeWebviewHost, ReleasesEveryReferenceAndClosesTheWebViewWhenGone) {
    FakeFrame& frame = frames_[0];
    FakeFrame& nested = frames_[1];
    {
        auto host = created();
        runtime().webview.create_frame(frame);
        frame.create_child(nested);
        runtime().webview.post(app_page, page_call(1, L"KEY"));
        nested.post(app_page, page_call(2, L"KEY"));
        EXPECT_GT(runtime().webview.references(), 0);
        EXPECT_GT(nested.references(), 0);
    }
    EXPECT_EQ(runtime().controller.closes, 1);
    EXPECT_TRUE(runtime().all_released());
    for (FakeFrame* each : {&frame, &nested}) {
        EXPECT_EQ(each->references(), 0);
        EXPECT_EQ(each->messages.size() + each->content_loading.size() + each->destroyed.size() +
                      each->frame_created.size(),
                  0u);
    }
    // A reply that comes after the web view has gone is dropped, not delivered to freed memory.
    for (auto& call : calls_)
        call.answer(true, "null");
    run_posted();
    EXPECT_TRUE(runtime().webview.received.empty());
    EXPECT_TRUE(nested.received.empty());
}

// Each point of failure makes create fail with the runtime's text and code, except the runtime too
// old for ICoreWebView2_4, whose message has no code; the controller is closed again only when it
// had been made.
TEST_F(EdgeWebviewHost, ARuntimeFailureIsAStartFailureWithTheRuntimesText) {
    struct Case {
        const char* name;
        std::function<void(FakeRuntime&)> break_runtime;
        std::string expected;
        bool controller_made; // and so closed again
    };
    const std::string code = " (HRESULT 0x";
    const std::vector<Case> cases{
        {"the runtime cannot be started",
         [](FakeRuntime& runtime) {
             runtime.start_result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
         },
         "failed to start the web view runtime: ", false},
        {"the environment fails",
         [](FakeRuntime& runtime) { runtime.environment_result = E_ACCESSDENIED; },
         "failed to create the web view environment: ", false},
        {"the controller fails", [](FakeRuntime& runtime) { runtime.controller_result = E_ABORT; },
         "failed to create the web view: ", false},
        {"a page script is refused",
         [](FakeRuntime& runtime) { runtime.webview.script_result = E_INVALIDARG; },
         "failed to add a page script: ", true},
        {"navigation is refused",
         [](FakeRuntime& runtime) { runtime.webview.navigate_result = E_INVALIDARG; },
         "failed to navigate to https://app.example/: ", true},
        {"the runtime is too old for per-frame events",
         [](FakeRuntime& runtime) { runtime.webview.lacks = IID_ICoreWebView2_4; },
         "the web view runtime is too old: it lacks ICoreWebView2_4", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runtime_ = std::make_unique<FakeRuntime>();
        each.break_runtime(runtime());
        auto host = create();
        ASSERT_FALSE(host);
        EXPECT_TRUE(host.error().starts_with(each.expected)) << host.error();
        // The error carries " (HRESULT 0x" exactly when its expected start is one of the "failed
        // to" sentences.
        EXPECT_EQ(host.error().find(code) != std::string::npos, each.expected.starts_with("failed"))
            << "the runtime's own error, with its code: " << host.error();
        // Runs what the failed start left queued before checking that every runtime object was
        // given back.
        doubles::run_queued_messages();
        EXPECT_TRUE(runtime().all_released());
        EXPECT_EQ(runtime().controller.closes, each.controller_made ? 1 : 0);
    }
}

} // namespace
