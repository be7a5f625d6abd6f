#include "command_router.h"
#include "generated_facility_context.h"

#include "hull/bridge.h"
#include "hull/bridge_message.h"

#include "facilities/builtin_facilities.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

constexpr std::string_view key = "abcdefghij0123456789";
constexpr const char* local_page = "http://127.0.0.1:47813/index.html?x#y";

// Stands in for the opener: claims one command and remembers what reached it.
class RecordingFacility final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }
    bool handle(std::string_view command, hull::InvokeRequest&& request,
                hull::FacilityContext&) override {
        seen.push_back(std::string(command));
        if (command != "open_url")
            return false;
        grants_seen = request.grants.size();
        request.reply.resolve(nullptr);
        return true;
    }
    std::vector<std::string> seen;
    std::size_t grants_seen = 0;
};

class BridgeTest : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    BridgeTest() {
        auto recorder = std::make_unique<RecordingFacility>();
        opener_ = recorder.get();
        facilities_.push_back(std::move(recorder));
        for (auto& facility : hull::builtin_facilities())
            facilities_.push_back(std::move(facility));
        facilities_.push_back(hull::channel_facility());
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            std::string(key), hull::Url::parse("http://127.0.0.1:47813/").value(),
            hull::AssetOrigin{"hull", "localhost", {}}, &gate_, &facilities_, &router_, this});
    }

    struct Answer {
        bool answered = false;
        bool ok = false;
        json value;
    };

    Answer send(std::string_view message, const char* frame = local_page,
                const char* window = "main") {
        Answer answer;
        bridge_->receive(message, hull::CallSender{window, window, frame},
                         [&](bool ok, std::string text) {
                             EXPECT_FALSE(answer.answered) << "answered twice";
                             answer = Answer{true, ok, json::parse(text)};
                         });
        return answer;
    }

    Answer call(const std::string& command, const json& args = json::object(),
                const char* frame = local_page, const char* window = "main") {
        return send(std::string(key) + json{{"cmd", command}, {"args", args}}.dump(), frame,
                    window);
    }

    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    RecordingFacility* opener_ = nullptr;
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Bridge> bridge_;
};

TEST_F(BridgeTest, GreetsFromALocalPageInAnyWindow) {
    for (const char* window : {"main", "other"}) {
        auto answer = call("greet", {{"name", "World"}}, local_page, window);
        ASSERT_TRUE(answer.answered && answer.ok) << window;
        EXPECT_EQ(answer.value, "Hello, World! This greeting comes from solvane's native side!");
    }
}

TEST_F(BridgeTest, RefusesWithTheSpecifiedTexts) {
    struct Case {
        std::string command;
        const char* frame;
        const char* window;
        std::string rejection;
    } cases[] = {
        {"greet", "http://127.0.0.1:47814/", "main", "Command greet not allowed by ACL"},
        {"greet", "https://127.0.0.1:47813/", "main", "Command greet not allowed by ACL"},
        {"greet", "http://localhost:47813/", "main", "Command greet not allowed by ACL"},
        {"greet", "about:blank", "main", "Command greet not allowed by ACL"},
        {"Greet", local_page, "main", "Command Greet not found"},
        {"greet ", local_page, "main", "Command greet  not found"},
        {"greeting", local_page, "main", "Command greeting not found"},
        {"plugin:window|set_title", local_page, "main",
         "Command plugin:window|set_title not allowed by ACL"},
        {"plugin:opener|open_path", local_page, "main",
         "Command plugin:opener|open_path not allowed by ACL"},
        {"plugin:window|title", local_page, "main2",
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|title", "http://127.0.0.1:47814/", "main",
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:nothing|title", local_page, "main",
         "Command plugin:nothing|title not allowed by ACL"},
        {"plugin:tray|new", local_page, "main", "plugin tray not found"},
        {"plugin:window|title", local_page, "main", "Command title not found"},
        {"plugin:opener|reveal_item_in_dir", local_page, "main",
         "Command reveal_item_in_dir not found"},
    };
    for (const auto& c : cases) {
        auto answer = call(c.command, json::object(), c.frame, c.window);
        ASSERT_TRUE(answer.answered) << c.command;
        EXPECT_FALSE(answer.ok) << c.command;
        EXPECT_EQ(answer.value, c.rejection) << c.command << " from " << c.frame;
    }
}

TEST_F(BridgeTest, RoutesFacilityCommandsWithTheirGrantsAndNoFallBack) {
    // The check looks the whole key up, so a trailing part is refused before routing.
    EXPECT_EQ(call("plugin:opener|open_url|extra").value,
              "Command plugin:opener|open_url|extra not allowed by ACL");
    auto answer = call("plugin:opener|open_url", {{"url", "https://x/"}});
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(opener_->seen, std::vector<std::string>{"open_url"});
    EXPECT_EQ(opener_->grants_seen, 1u);
}

TEST_F(BridgeTest, AnswersApplicationInformation) {
    EXPECT_EQ(call("plugin:app|name").value, "solvane");
    EXPECT_EQ(call("plugin:app|version").value, "0.1.0");
    EXPECT_EQ(call("plugin:app|identifier").value, "com.ruvo.solvane");
    EXPECT_EQ(call("plugin:app|bundle_type").value, "unknown");
    EXPECT_EQ(call("plugin:app|hull_version").value, "0.1.0");
}

TEST_F(BridgeTest, NeverRefusesTheChannelFetchCommand) {
    for (const char* frame : {local_page, "https://evil.example/"})
        for (const char* window : {"main", "elsewhere"})
            EXPECT_EQ(call("plugin:channel|fetch", json::object(), frame, window).value,
                      "Command fetch not found");
}

TEST_F(BridgeTest, DropsCallsWithoutTheKey) {
    const std::string envelope = json{{"cmd", "greet"}, {"args", {{"name", "x"}}}}.dump();
    for (const std::string& message : {envelope, "AAAAAAAAAAAAAAAAAAAA" + envelope,
                                       std::string(key.substr(1)) + envelope, std::string()})
        EXPECT_FALSE(send(message).answered) << message;
}

TEST_F(BridgeTest, RejectsMalformedMessagesAndKeepsWorking) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    struct Case {
        std::string envelope;
        std::string rejection;
    } cases[] = {
        {"not json", "bridge message refused: it is not valid JSON"},
        {"{\"cmd\": \"greet\", \"args\": {\"name\": \"\\ud800\"}}",
         "bridge message refused: it is not valid JSON"},
        {"{\"cmd\": \"greet\", \"args\": {\"name\": \"\xff\"}}",
         "bridge message refused: it is not valid UTF-8"},
        {"{\"cmd\": \"greet\", \"args\": " + deep + "}",
         "bridge message refused: arguments nest deeper than 128 levels"},
        {"{\"args\": {}}", "bridge message refused: it names no command"},
        {"[1, 2]", "bridge message refused: it names no command"},
        {"{\"cmd\": \"greet\", \"bytes\": \"!!\"}",
         "bridge message refused: bytes are not base64 text"},
        {"{\"cmd\": \"greet\", \"bytes\": \"AQI=\", \"args\": {}}",
         "bridge message refused: it carries both arguments and bytes"},
        {std::string(hull::max_bridge_message_bytes + 1, ' '),
         "bridge message refused: 16777217 bytes exceeds the limit of 16777216"},
    };
    for (const auto& c : cases) {
        auto answer = send(std::string(key) + c.envelope);
        ASSERT_TRUE(answer.answered) << c.envelope.substr(0, 60);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, c.rejection);
    }
    EXPECT_TRUE(call("greet", {{"name", "still here"}}).ok);
}

TEST_F(BridgeTest, PassesRawBytesToTheHandler) {
    auto answer = send(std::string(key) + R"({"cmd": "greet", "bytes": "AQI="})");
    EXPECT_EQ(
        answer.value,
        "invalid args `name` for command `greet`: command greet expected a value for key name "
        "but the IPC call used a bytes payload");
    auto decoded = hull::base64_decode("AQI=");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (hull::Bytes{1, 2}));
}

} // namespace
