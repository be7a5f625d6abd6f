// The questions sites are asked, against a fake screen: which requests are asked and how, one
// question at a time, the answers kept per origin, the configuration's answers for the
// application's own pages, and what a new document or the window's end leaves.
#include "hull/site_prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using hull::SitePermission;
using P = SitePermission;

// The origin most cases ask from: plain https with no port.
constexpr const char* maps = "https://maps.example";

// Shows questions as a list and runs what is put off when told to.
class FakeScreen : public hull::SiteQuestionScreen {
  public:
    // Records each question's text and detail and marks it as the one open question. on_show lets
    // a test answer from inside show, before show returns.
    void show(std::uint64_t id, const hull::SiteQuestion& question) override {
        shown.push_back(question.text);
        details.push_back(question.detail);
        EXPECT_EQ(question.title, "Permission request");
        open = id;
        if (on_show)
            on_show(id);
    }
    // The prompter may only withdraw the question that is currently open; withdrawn ids are kept
    // in order for the tests to check.
    void withdraw(std::uint64_t id) override {
        EXPECT_EQ(open, id);
        withdrawn.push_back(id);
        open.reset();
    }
    void later(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    // Runs tasks until none remain, including tasks queued by tasks. exchange empties the list
    // first, so a task that calls later() appends to a fresh list instead of the one being
    // iterated.
    void run_later() {
        while (!tasks.empty())
            for (auto& task : std::exchange(tasks, {}))
                task();
    }

    std::vector<std::string> shown, details;
    std::vector<std::uint64_t> withdrawn;
    // The id of the question now on screen. Both withdraw and the fixture's answer helper clear
    // it, so a value here means a question is still waiting for a reply.
    std::optional<std::uint64_t> open;
    std::vector<std::function<void()>> tasks;
    std::function<void(std::uint64_t)> on_show;
};

// What became of one request.
struct Outcome {
    // Stays empty until the settle callback runs.
    std::optional<bool> allowed;
    // Counts calls so tests can check that each request is settled exactly once.
    int settled = 0;
    // The callback captures this, so the Outcome must outlive the request it is passed to.
    hull::SitePrompts::Settle settle() {
        return [this](bool answer) {
            allowed = answer;
            ++settled;
        };
    }
};

class SitePromptsTest : public ::testing::Test {
  protected:
    // emplace destroys any previous prompter first, which counts as that window ending, then
    // builds a new one on the fixture's store and screen with the given configuration grants.
    hull::SitePrompts& prompts(hull::SiteGrants grants = {}) {
        prompts_.emplace(answers_, std::move(grants), "Solvane", screen_);
        return *prompts_;
    }
    // Takes the open question's id and clears open, as a real screen would, then reports the
    // choice. nullopt stands for a dismissed question.
    void answer(std::optional<bool> given) {
        ASSERT_TRUE(screen_.open);
        auto id = *std::exchange(screen_.open, std::nullopt);
        prompts_->answered(id, given);
    }

    hull::SiteAnswers answers_;
    FakeScreen screen_;
    std::optional<hull::SitePrompts> prompts_;
};

// Each case starts from empty answers and a new screen. storage_access is stored under its name
// followed by the embedded site's host. display_capture stores nothing, so it is asked twice on
// each pass; a stored kind is asked once and answered from the store the second time.
TEST_F(SitePromptsTest, AsksEachKindInItsOwnWordsAndKeepsTheAnswerUnderItsName) {
    struct Case {
        std::vector<SitePermission> asked;
        std::string text;
        std::vector<std::string> kept; // empty: asked each time
    } cases[] = {
        {{P::geolocation}, "wants to know your location.", {"geolocation"}},
        {{P::notifications}, "wants to show notifications.", {"notifications"}},
        {{P::camera}, "wants to use your camera.", {"camera"}},
        {{P::microphone}, "wants to use your microphone.", {"microphone"}},
        {{P::camera, P::microphone},
         "wants to use your camera and microphone.",
         {"camera", "microphone"}},
        {{P::device_info},
         "wants to know which cameras and microphones this computer has.",
         {"device-info"}},
        {{P::pointer_lock}, "wants to hide and hold the mouse pointer.", {"pointer-lock"}},
        {{P::media_key_system}, "wants to play protected media.", {"media-key-system"}},
        {{P::clipboard_read}, "wants to see what you copied.", {"clipboard-read"}},
        {{P::storage_access},
         "wants to let ads.example use its cookies here.",
         {"storage-access ads.example"}},
        {{P::display_capture}, "wants to see your screen.", {}},
    };
    for (const Case& c : cases) {
        hull::SiteAnswers fresh;
        // Swapping an empty store in resets answers_ in place, which is the object the new
        // prompter references.
        std::swap(answers_, fresh);
        screen_ = FakeScreen{};
        auto& asking = prompts();
        for (bool allowed : {true, false}) {
            Outcome first, again;
            asking.request({maps, c.asked, "ads.example"}, first.settle());
            EXPECT_EQ(first.settled, 0) << c.text; // never inside the engine's event
            screen_.run_later();
            answer(allowed);
            EXPECT_EQ(first.allowed, allowed) << c.text;
            EXPECT_EQ(screen_.shown.back(), std::string(maps) + " " + c.text);
            EXPECT_EQ(screen_.details.back(),
                      c.kept.empty() ? "" : "Solvane remembers your answer for this site.");
            for (const std::string& name : c.kept)
                EXPECT_EQ(answers_.answer(maps, name), allowed) << c.text;

            asking.request({maps, c.asked, "ads.example"}, again.settle());
            screen_.run_later();
            if (c.kept.empty()) {
                ASSERT_TRUE(screen_.open) << "screen sharing is asked each time";
                answer(allowed);
            }
            EXPECT_EQ(again.allowed, allowed) << c.text;
            if (!c.kept.empty())
                break; // once kept, a second answer is never asked for
        }
        // Stored kinds stop after the true pass with one question shown. display_capture runs both
        // passes with two questions each, which makes four.
        EXPECT_EQ(screen_.shown.size(), c.kept.empty() ? 4u : 1u) << c.text;
    }
}

// An empty permission list, the origin "null" and an empty origin are all settled false at once.
// No task is queued and nothing is stored.
TEST_F(SitePromptsTest, DeniesWhatItDoesNotAskAboutAtOnce) {
    struct Case {
        std::string origin;
        std::vector<SitePermission> asked;
    } cases[] = {{maps, {}}, {"null", {P::geolocation}}, {"", {P::camera}}};
    auto& asking = prompts();
    for (const Case& c : cases) {
        Outcome outcome;
        asking.request({c.origin, c.asked}, outcome.settle());
        EXPECT_EQ(outcome.allowed, false) << c.origin;
    }
    EXPECT_TRUE(screen_.tasks.empty());
    EXPECT_TRUE(answers_.origins("geolocation", false).empty());
}

// A dismissal settles false but is not remembered, so the same request is shown again on the
// second pass.
TEST_F(SitePromptsTest, ADismissedQuestionDeniesAndKeepsNothing) {
    auto& asking = prompts();
    for (int time = 1; time <= 2; ++time) {
        Outcome outcome;
        asking.request({maps, {P::camera}}, outcome.settle());
        screen_.run_later();
        answer(std::nullopt);
        EXPECT_EQ(outcome.allowed, false);
        EXPECT_EQ(screen_.shown.size(), static_cast<std::size_t>(time));
    }
    EXPECT_EQ(answers_.answer(maps, "camera"), std::nullopt);
}

// One question at a time, in the order asked; what was answered meanwhile is not asked again,
// and a camera and microphone the same site asked for at once are one question.
TEST_F(SitePromptsTest, AsksOneQuestionAtATimeAndGroupsACapture) {
    // Expected flow: location is shown first, and the duplicate geolocation request joins it.
    // maps' camera and microphone merge into one question even though b.example's camera was asked
    // between them. The notifications request made while a question is open waits behind the
    // others. The answers true, false, true, false then fall on those four questions in order.
    auto& asking = prompts();
    Outcome location, same, camera, microphone, other_camera, late;
    asking.request({maps, {P::geolocation}}, location.settle());
    asking.request({maps, {P::geolocation}}, same.settle());
    asking.request({maps, {P::camera}}, camera.settle());
    asking.request({"https://b.example", {P::camera}}, other_camera.settle());
    asking.request({maps, {P::microphone}}, microphone.settle());
    screen_.run_later();
    EXPECT_EQ(screen_.shown,
              std::vector<std::string>{"https://maps.example wants to know your location."});
    asking.request({maps, {P::notifications}}, late.settle());
    screen_.run_later();
    EXPECT_EQ(screen_.shown.size(), 1u);
    answer(true);
    EXPECT_EQ(screen_.shown.size(), 1u); // the next waits a turn too
    screen_.run_later();
    answer(false);
    screen_.run_later();
    answer(true);
    screen_.run_later();
    answer(false);
    EXPECT_EQ(screen_.shown, (std::vector<std::string>{
                                 "https://maps.example wants to know your location.",
                                 "https://maps.example wants to use your camera and microphone.",
                                 "https://b.example wants to use your camera.",
                                 "https://maps.example wants to show notifications."}));
    // same shares location's answer, and camera and microphone share the grouped question's false.
    EXPECT_EQ(std::vector({location.allowed, same.allowed, camera.allowed, microphone.allowed,
                           other_camera.allowed, late.allowed}),
              std::vector<std::optional<bool>>({true, true, false, false, true, false}));
    for (const Outcome* each : {&location, &same, &camera, &microphone, &other_camera, &late})
        EXPECT_EQ(each->settled, 1);
}

// The screen answers from inside show itself. The prompter must accept that reply and still go on
// to show the second question, and both requests end up allowed.
TEST_F(SitePromptsTest, AnAnswerGivenWhileTheQuestionGoesUpCounts) {
    auto& asking = prompts();
    screen_.on_show = [&](std::uint64_t id) {
        screen_.open.reset();
        prompts_->answered(id, true);
    };
    Outcome first, second;
    asking.request({maps, {P::geolocation}}, first.settle());
    asking.request({maps, {P::camera}}, second.settle());
    screen_.run_later();
    EXPECT_EQ(screen_.shown.size(), 2u);
    EXPECT_EQ(first.allowed, true);
    EXPECT_EQ(second.allowed, true);
}

// document_changed withdraws the open question, and both it and the queued request settle false
// once. The late answered call with the withdrawn id changes nothing and stores nothing.
TEST_F(SitePromptsTest, ANewDocumentDeniesWhatItsPageAskedAndIgnoresALateAnswer) {
    auto& asking = prompts();
    Outcome shown, waiting, unasked;
    asking.request({maps, {P::geolocation}}, shown.settle());
    asking.request({maps, {P::camera}}, waiting.settle());
    screen_.run_later();
    auto id = *screen_.open;
    asking.document_changed();
    EXPECT_EQ(screen_.withdrawn, std::vector<std::uint64_t>{id});
    asking.answered(id, true); // the user clicked as the page went
    for (const Outcome* each : {&shown, &waiting}) {
        EXPECT_EQ(each->allowed, false);
        EXPECT_EQ(each->settled, 1);
    }
    EXPECT_EQ(answers_.answer(maps, "geolocation"), std::nullopt);

    // A request whose put-off task runs after a document change is denied without being shown.
    asking.request({maps, {P::geolocation}}, unasked.settle());
    asking.document_changed();
    screen_.run_later();
    EXPECT_EQ(unasked.allowed, false);
    EXPECT_EQ(screen_.shown.size(), 1u);
}

// Destroying the prompter acts as the window's end. The open question is withdrawn once, and every
// pending request settles false exactly once.
TEST_F(SitePromptsTest, TheWindowsEndDeniesEverythingOnce) {
    Outcome shown, waiting, unasked;
    prompts().request({maps, {P::geolocation}}, shown.settle());
    prompts_->request({maps, {P::camera}}, waiting.settle());
    screen_.run_later();
    ASSERT_TRUE(screen_.open);
    prompts_.reset();
    EXPECT_EQ(screen_.withdrawn.size(), 1u);
    for (const Outcome* each : {&shown, &waiting}) {
        EXPECT_EQ(each->allowed, false);
        EXPECT_EQ(each->settled, 1);
    }

    // Ended before the question was put: the put-off task finds nothing to ask.
    prompts().request({maps, {P::geolocation}}, unasked.settle());
    prompts_.reset();
    screen_.run_later();
    EXPECT_EQ(unasked.allowed, false);
    EXPECT_EQ(screen_.shown.size(), 1u);
}

// The configuration allows notifications and denies geolocation. Per the next test, the asset
// origin yields hull.localhost under both http and https, alongside the frontend's origin.
hull::SiteGrants own_grants() {
    hull::AppConfig config;
    config.build.frontend = *hull::Url::parse("http://127.0.0.1:47813/index.html");
    config.app.security.site_permissions = {{"notifications", true}, {"geolocation", false}};
    return hull::site_grants(config, hull::AssetOrigin{"http", "hull.localhost", {}, "https"});
}

// Configured answers apply only to the listed origins, and they outweigh a conflicting stored
// answer. Other permissions on those origins, another port, or another scheme fall back to asking.
// decided_origins lists stored origins before configured ones.
TEST_F(SitePromptsTest, TheConfigurationAnswersForTheApplicationsOwnOriginsAlone) {
    hull::SiteGrants grants = own_grants();
    EXPECT_EQ(grants.origins,
              (std::vector<std::string>{"http://127.0.0.1:47813", "http://hull.localhost",
                                        "https://hull.localhost"}));
    // A kept answer of the past does not outweigh the configuration.
    ASSERT_TRUE(answers_.remember("http://hull.localhost", "notifications", false));
    ASSERT_TRUE(answers_.remember("https://a.example", "notifications", true));
    auto& asking = prompts(grants);
    struct Case {
        std::string origin;
        SitePermission asked;
        std::optional<bool> decided; // nothing: asked
    } cases[] = {
        {"http://127.0.0.1:47813", P::notifications, true},
        {"http://hull.localhost", P::notifications, true},
        {"https://hull.localhost", P::geolocation, false},
        {"http://127.0.0.1:47813", P::camera, std::nullopt},
        {"http://127.0.0.1:47814", P::notifications, std::nullopt},
        {"https://127.0.0.1:47813", P::notifications, std::nullopt},
    };
    for (const Case& c : cases) {
        Outcome outcome;
        asking.request({c.origin, {c.asked}}, outcome.settle());
        screen_.run_later();
        EXPECT_EQ(outcome.allowed, c.decided) << c.origin;
        // A decided case settles before any question opens. An undecided one leaves a question
        // open, which is then dismissed so nothing is stored.
        EXPECT_EQ(screen_.open.has_value(), !c.decided) << c.origin;
        if (screen_.open)
            answer(std::nullopt);
    }
    EXPECT_EQ(hull::decided_origins(answers_, grants, "notifications", true),
              (std::vector<std::string>{"https://a.example", "http://127.0.0.1:47813",
                                        "http://hull.localhost", "https://hull.localhost"}));
    EXPECT_TRUE(hull::decided_origins(answers_, grants, "notifications", false).empty());
    EXPECT_EQ(hull::site_decision(answers_, grants, "http://hull.localhost", "geolocation"), false);
}

// Without site_permissions in the configuration, no origin is granted, whatever the frontend URL.
TEST_F(SitePromptsTest, AConfigurationWithoutAnswersGrantsNoOrigin) {
    hull::AppConfig config;
    config.build.frontend = *hull::Url::parse("https://app.example/");
    EXPECT_TRUE(
        hull::site_grants(config, hull::AssetOrigin{"hull", "localhost", {}}).origins.empty());
}

// Only the exact lower-case names of stored kinds are accepted; every listed name must round-trip
// through both lookups.
TEST(SitePermission, TheConfigurationTakesTheKeptNamesOfWhatIsKept) {
    EXPECT_EQ(hull::configurable_site_permission("clipboard-read"), P::clipboard_read);
    for (const char* name : {"display-capture", "storage-access", "Notifications", ""})
        EXPECT_EQ(hull::configurable_site_permission(name), std::nullopt) << name;
    for (std::string_view name : hull::configurable_site_permission_names())
        EXPECT_EQ(hull::site_permission_name(*hull::configurable_site_permission(name)), name);
}

} // namespace
