// Sites' permission requests on Windows against the runtime's test doubles: the answers kept
// for each origin, the questions put in their place, and the requests left when a page or the
// web view goes while the user is being asked.
#include "win32_site_prompts.h"

#include "fake_webview_runtime.h"

#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace {

namespace fs = std::filesystem;
using doubles::PermissionArgs;
using Answers = std::map<std::string, std::map<std::string, bool>>;

// Short names for the runtime's permission kinds and states; unset is the default state that a
// request holds until it is answered.
constexpr auto geolocation = COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION;
constexpr auto camera = COREWEBVIEW2_PERMISSION_KIND_CAMERA;
constexpr auto allow = COREWEBVIEW2_PERMISSION_STATE_ALLOW;
constexpr auto deny = COREWEBVIEW2_PERMISSION_STATE_DENY;
constexpr auto unset = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
constexpr const wchar_t* maps_page = L"https://maps.example/find?q=1#here";

// Each test gets its own folder for the answers file, a plain window to ask over, and a fake
// runtime whose web view sends the permission requests.
class Win32SitePrompts : public ::testing::Test {
  protected:
    Win32SitePrompts() {
        // The random seed and this object's address make up the folder's name, so separate runs
        // don't share an answers file.
        folder_ = fs::temp_directory_path() /
                  ("solvane-site-prompts-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
        window_ = CreateWindowExW(0, L"STATIC", L"window", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Ending the subscriptions first stops the web view's handlers before the window they ask over
    // and the folder they write to go away.
    ~Win32SitePrompts() override {
        subscriptions_.end();
        DestroyWindow(window_);
        fs::remove_all(folder_);
    }

    // The web view's requests are answered from `answers` from now on.
    void follow(std::shared_ptr<hull::SiteAnswers> answers) {
        // answers_ is kept so tests can query it directly, as the dismissed-question test does.
        answers_ = std::move(answers);
        // The setup's post function queues work on later_ instead of running it, so nothing is
        // asked until run_later; the asker checks the window and the detail text, records the
        // question and lets user_ answer.
        hull::SitePromptsSetup setup{
            window_,
            answers_,
            {},
            "Solvane",
            [this](std::function<void()> task) { later_.push_back(std::move(task)); },
            [this](HWND window, hull::ShownSiteQuestion& shown) -> std::optional<bool> {
                EXPECT_EQ(window, window_);
                EXPECT_EQ(shown.question.detail, "Solvane remembers your answer for this site.");
                asked_.push_back(shown.question.text);
                return user_(shown);
            }};
        // A failed ASSERT in a void helper only leaves follow, so the calling test goes on after
        // it.
        ASSERT_EQ(hull::ask_site_prompts(hull::ComRef<ICoreWebView2>::share(&webview()),
                                         subscriptions_, std::move(setup)),
                  S_OK);
    }
    // Reads and writes permissions.json in the test's folder; following the file again after the
    // subscriptions end acts as a restart that reads the same file.
    void follow_file() { follow(std::make_shared<hull::SiteAnswers>(file())); }

    // Runs what waits on the event loop, as it would once the runtime's event is over.
    void run_later() {
        // Repeats until later_ stays empty, because a task may queue more; exchange moves the
        // current batch out first, so tasks that append don't disturb the loop over it.
        while (!later_.empty())
            for (auto& task : std::exchange(later_, {}))
                task();
    }

    // One request, with a full turn of the event loop after it.
    void request(PermissionArgs& args) {
        webview().request_permission(args);
        run_later();
    }

    fs::path file() const { return folder_ / "permissions.json"; }
    Answers kept_in_file() const {
        std::ifstream in(file());
        // Parses the whole file into a map from origin to permission name to answer.
        return hull::SiteAnswers::parsed(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    doubles::FakeWebview& webview() { return runtime_.webview; }

    fs::path folder_;
    HWND window_ = nullptr;
    doubles::FakeRuntime runtime_;
    hull::Subscriptions subscriptions_;
    std::shared_ptr<hull::SiteAnswers> answers_;
    std::vector<std::function<void()>> later_;
    // What the user does when asked; the questions put, in order.
    std::function<std::optional<bool>(hull::ShownSiteQuestion&)> user_ =
        [](hull::ShownSiteQuestion&) { return true; };
    std::vector<std::string> asked_;
};

TEST_F(Win32SitePrompts, AsksOnceThenAnswersFromTheFileAlsoAfterARestart) {
    follow_file();
    PermissionArgs first(maps_page, geolocation);
    webview().request_permission(first);
    EXPECT_TRUE(asked_.empty()); // never inside the runtime's event
    // Until the queued task runs, the request stays deferred and keeps the default state.
    EXPECT_EQ(first.state, unset);
    run_later();
    EXPECT_EQ(asked_,
              std::vector<std::string>{"https://maps.example wants to know your location."});
    EXPECT_EQ(first.state, allow);
    EXPECT_TRUE(first.answered());
    // saves_in_profile is FALSE: the runtime's profile keeps nothing, and only the answers file
    // does.
    EXPECT_EQ(first.saves_in_profile, FALSE);
    EXPECT_EQ(kept_in_file(), (Answers{{"https://maps.example", {{"geolocation", true}}}}));

    PermissionArgs again(L"https://maps.example/other", geolocation);
    request(again);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(again.state, allow);
    // A kept answer is given at once, with no deferral and no question.
    EXPECT_EQ(again.deferrals, 0);
    EXPECT_EQ(again.saves_in_profile, FALSE);

    // Ending the subscriptions and then following the same file again acts as a restart.
    subscriptions_.end();
    follow_file();
    PermissionArgs restarted(maps_page, geolocation);
    request(restarted);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(restarted.state, allow);
    EXPECT_TRUE(restarted.answered());
}

TEST_F(Win32SitePrompts, KeepsEachKindUnderTheNameLinuxKeepsItUnder) {
    struct Case {
        COREWEBVIEW2_PERMISSION_KIND kind;
        const char* permission;
        const char* wants;
        bool allowed;
    } cases[] = {
        {geolocation, "geolocation", "know your location", false},
        {COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, "notifications", "show notifications", true},
        {camera, "camera", "use your camera", false},
        {COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, "microphone", "use your microphone", true},
        {COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, "clipboard-read", "see what you copied",
         false},
    };
    follow_file();
    Answers expected;
    for (const Case& c : cases) {
        asked_.clear();
        // Each case's answer is read through the captured case, which is rebound on each turn of
        // the loop.
        user_ = [&](hull::ShownSiteQuestion&) { return c.allowed; };
        PermissionArgs asked(maps_page, c.kind);
        request(asked);
        EXPECT_EQ(asked_, std::vector<std::string>{"https://maps.example wants to " +
                                                   std::string(c.wants) + "."})
            << c.permission;
        EXPECT_EQ(asked.state, c.allowed ? allow : deny) << c.permission;
        EXPECT_TRUE(asked.answered()) << c.permission;
        // The file gains one entry per case under the same origin; after the third case it holds
        // geolocation false, notifications true and camera false.
        expected["https://maps.example"][c.permission] = c.allowed;
        EXPECT_EQ(kept_in_file(), expected) << c.permission;

        // The same kind asked for again is answered from what was kept, without a second question.
        PermissionArgs kept(maps_page, c.kind);
        request(kept);
        EXPECT_EQ(asked_.size(), 1u) << c.permission;
        EXPECT_EQ(kept.state, c.allowed ? allow : deny) << c.permission;
    }
}

TEST_F(Win32SitePrompts, DeniesWhatItCannotAskAboutAndKeepsNothing) {
    struct Case {
        const wchar_t* address;
        COREWEBVIEW2_PERMISSION_KIND kind;
    } cases[] = {
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_MIDI_SYSTEM_EXCLUSIVE_MESSAGES},
        {maps_page, COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT},
        {maps_page, static_cast<COREWEBVIEW2_PERMISSION_KIND>(99)},
        // No site to name, and none to keep the answer for.
        {L"about:blank", geolocation},
        {L"data:text/html,<p>x</p>", camera},
        {L"", geolocation},
    };
    follow_file();
    for (const Case& c : cases) {
        PermissionArgs args(c.address, c.kind);
        request(args);
        // Each is denied at once with no deferral, and since nothing is kept the file is never
        // created.
        EXPECT_EQ(args.state, deny) << c.kind;
        EXPECT_EQ(args.deferrals, 0) << c.kind;
    }
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(Win32SitePrompts, ADismissedQuestionDeniesAndKeepsNothing) {
    // Returning nullopt is a question dismissed without an answer: the request is denied, nothing
    // is kept, and the next request is asked again.
    user_ = [](hull::ShownSiteQuestion&) { return std::nullopt; };
    follow_file();
    for (int time = 1; time <= 2; ++time) {
        PermissionArgs args(maps_page, camera);
        request(args);
        EXPECT_EQ(asked_.size(), static_cast<std::size_t>(time));
        EXPECT_EQ(args.state, deny);
        EXPECT_TRUE(args.answered());
    }
    EXPECT_EQ(answers_->answer("https://maps.example", "camera"), std::nullopt);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(Win32SitePrompts, AnswersAreKeptForTheOriginThatAskedAlone) {
    follow_file();
    PermissionArgs first(L"https://a.example/", geolocation);
    request(first);
    ASSERT_EQ(first.state, allow);
    // Scheme, port and host each make a different origin, so each address is asked again; the file
    // ends with five origins, a.example and these four.
    for (const wchar_t* other : {L"https://a.example:8443/", L"http://a.example/",
                                 L"https://b.a.example/", L"https://b.example/"}) {
        asked_.clear();
        PermissionArgs args(other, geolocation);
        request(args);
        EXPECT_EQ(asked_.size(), 1u) << hull::narrow(other);
        EXPECT_EQ(args.state, allow);
    }
    EXPECT_EQ(kept_in_file().size(), 5u);
}

// Questions come one at a time; a second request for what the first was answered gets that
// answer without asking again.
TEST_F(Win32SitePrompts, AsksOneQuestionAtATime) {
    follow_file();
    PermissionArgs first(maps_page, geolocation), same(maps_page, geolocation),
        other(maps_page, camera), during(maps_page, COREWEBVIEW2_PERMISSION_KIND_MICROPHONE);
    // open counts the questions up at once and most_open the highest count, which must stay 1.
    int open = 0, most_open = 0;
    user_ = [&](hull::ShownSiteQuestion&) {
        most_open = std::max(most_open, ++open);
        // The question runs the thread's messages: another request comes in meanwhile.
        if (asked_.size() == 1) {
            webview().request_permission(during);
            run_later();
        }
        --open;
        return true;
    };
    // same repeats first and is given first's answer; other and during are asked together as one
    // question.
    webview().request_permission(first);
    webview().request_permission(same);
    webview().request_permission(other);
    run_later();
    EXPECT_EQ(most_open, 1);
    // The camera and the microphone the site asked for while the first question was up are
    // asked as one.
    EXPECT_EQ(asked_, (std::vector<std::string>{
                          "https://maps.example wants to know your location.",
                          "https://maps.example wants to use your camera and microphone."}));
    for (PermissionArgs* each : {&first, &same, &other, &during}) {
        EXPECT_EQ(each->state, allow);
        EXPECT_TRUE(each->answered());
    }
}

TEST_F(Win32SitePrompts, ANewDocumentDeniesTheQuestionsItsPageLeftAndKeepsNothing) {
    follow_file();
    PermissionArgs shown(maps_page, geolocation), waiting(maps_page, camera);
    int withdrawn = 0;
    user_ = [&](hull::ShownSiteQuestion& question) {
        question.withdraw = [&] { ++withdrawn; };
        // The page goes while its question is up: the question is withdrawn once, the true it
        // returns is ignored, and both requests are denied.
        webview().load_new_document();
        // A user who answers as the page goes answers nothing.
        return true;
    };
    webview().request_permission(shown);
    webview().request_permission(waiting);
    run_later();
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(withdrawn, 1);
    for (PermissionArgs* each : {&shown, &waiting}) {
        EXPECT_EQ(each->state, deny);
        EXPECT_TRUE(each->answered());
        // Every reference to the request has been released.
        EXPECT_EQ(each->references(), 0);
    }
    EXPECT_FALSE(fs::exists(file()));

    // A request the page left before it was asked is never asked.
    PermissionArgs left(maps_page, geolocation);
    webview().request_permission(left);
    // The new document comes before the queue runs, so the request is denied without a question.
    webview().load_new_document();
    run_later();
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(left.state, deny);
    EXPECT_TRUE(left.answered());

    // The new document is asked as any other.
    PermissionArgs next(maps_page, geolocation);
    // A real deny, unlike a dismissal, is kept: the file now holds geolocation false.
    user_ = [](hull::ShownSiteQuestion&) { return false; };
    request(next);
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_EQ(next.state, deny);
    EXPECT_EQ(kept_in_file(), (Answers{{"https://maps.example", {{"geolocation", false}}}}));
}

TEST_F(Win32SitePrompts, TheWebViewClosedWhileAskingDeniesOnceAndReleasesEverything) {
    follow_file();
    PermissionArgs shown(maps_page, geolocation), waiting(maps_page, camera);
    int withdrawn = 0;
    user_ = [&](hull::ShownSiteQuestion& question) {
        question.withdraw = [&] { ++withdrawn; };
        // Ending the subscriptions while the question is up acts as the web view closing.
        subscriptions_.end();
        return true;
    };
    webview().request_permission(shown);
    webview().request_permission(waiting);
    run_later();
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(withdrawn, 1);
    for (PermissionArgs* each : {&shown, &waiting}) {
        EXPECT_EQ(each->state, deny);
        // Each deferral is completed exactly once, and every reference to it and to its request is
        // dropped.
        EXPECT_EQ(each->deferral.completions, 1);
        EXPECT_EQ(each->references(), 0);
        EXPECT_EQ(each->deferral.references(), 0);
    }
    EXPECT_TRUE(webview().released());
    EXPECT_FALSE(fs::exists(file()));

    // Closed before the question was put: nothing is asked once the event loop comes to it.
    follow_file();
    PermissionArgs unasked(maps_page, geolocation);
    webview().request_permission(unasked);
    // Ended before run_later, so the queued task finds the subscriptions gone: the request is
    // denied and never asked.
    subscriptions_.end();
    run_later();
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(unasked.state, deny);
    EXPECT_EQ(unasked.deferral.completions, 1);
    EXPECT_TRUE(webview().released());
}

TEST_F(Win32SitePrompts, APrivateWindowKeepsItsAnswersInMemoryAlone) {
    // A SiteAnswers made with no file keeps its answers in memory: the second request isn't asked,
    // and the folder stays empty.
    follow(std::make_shared<hull::SiteAnswers>());
    for (int time = 0; time < 2; ++time) {
        PermissionArgs args(maps_page, camera);
        request(args);
        EXPECT_EQ(args.state, allow);
    }
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder_));
}

} // namespace
