/*
 * Drives the bridge that takes messages from web pages and checks the single reply each one gets.
 * An envelope holds the key, a kind letter, the command as a JSON string, a newline and the body.
 * BridgeTest joins a Bridge and a Dispatcher over a recording opener, the built-in facilities and
 * the channel facility, using the fixture's gate and fake platform. The tests pin the exact texts
 * for refused origins, windows and grants, for malformed envelopes and for missing keys. They then
 * cover base64 and the reader for payloads with byte members.
 */
#include "command_router.h"
#include "generated_facility_context.h"

#include "hull/bridge.h"
#include "hull/bridge_message.h"

#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Every message must begin with exactly this key, and the bridge receives the same string through
// Parts.
constexpr std::string_view key = "abcdefghij0123456789";
// Its origin matches the served address the bridge is built with, so calls from this page count as
// local by default.
constexpr const char* local_page = "http://127.0.0.1:47813/index.html?x#y";

// Stands in for the opener: serves one command and remembers the grants that reached it.
class RecordingFacility final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }
    // open_url answers with the number of grants the call carried, which shows whether grants
    // reach the handler. The unary plus turns the lambda into a plain function pointer.
    hull::CommandTable commands() const override {
        return {hull::command(
            "open_url", hull::RunsOn::ui,
            +[](hull::Call& call) -> hull::Answer { return json(call.grants.size()); })};
    }
};

class BridgeTest : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    // The recording opener comes first, so it is the opener these tests reach. The dispatcher and
    // bridge are built last because they take the facilities, the router, the gate and this
    // context.
    BridgeTest() {
        hull::platform::WindowState main;
        main.title = "solvane";
        platform_.windows = {{"main", main}};
        facilities_.push_back(std::make_unique<RecordingFacility>());
        for (auto& facility : hull::builtin_facilities())
            facilities_.push_back(std::move(facility));
        facilities_.push_back(hull::channel_facility());
        dispatcher_ = std::make_unique<hull::Dispatcher>(facilities_, router_, *this);
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            std::string(key), hull::Url::parse("http://127.0.0.1:47813/").value(),
            hull::AssetOrigin{"hull", "localhost", {}}, &gate_, dispatcher_.get()});
    }

    // answered stays false when receive returns without replying, which is how a dropped message
    // shows.
    struct Answer {
        bool answered = false;
        bool ok = false;
        json value;
    };

    // A call from a document at `page`, whose origin is that address's unless given.
    Answer send(std::string_view message, const char* page = local_page,
                const char* window = "main", const char* origin = nullptr) {
        Answer answer;
        hull::CallSender sender{window, hull::PageRef{window, 1, 1},
                                origin ? origin : hull::origin_of(page), page};
        // The reply must arrive before receive returns for send to see it, and a second reply
        // fails the test.
        bridge_->receive(message, sender, [&](hull::Reply reply) {
            EXPECT_FALSE(answer.answered) << "answered twice";
            answer = Answer{true, reply.ok, json::parse(*reply.json())};
        });
        return answer;
    }

    static std::string envelope(const std::string& command, const std::string& body) {
        // For example, envelope("greet", "{}") gives the key, then j"greet", a newline and {}.
        // dump() quotes and escapes the command.
        return std::string(key) + "j" + json(command).dump() + "\n" + body;
    }

    Answer call(const std::string& command, const json& args = json::object(),
                const char* page = local_page, const char* window = "main",
                const char* origin = nullptr) {
        return send(envelope(command, args.dump()), page, window, origin);
    }

    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Dispatcher> dispatcher_;
    std::unique_ptr<hull::Bridge> bridge_;
};

TEST_F(BridgeTest, GreetsFromALocalPageInAnyWindow) {
    for (const char* window : {"main", "other"}) {
        auto answer = call("greet", {{"name", "World"}}, local_page, window);
        ASSERT_TRUE(answer.answered && answer.ok) << window;
        EXPECT_EQ(answer.value, "Hello, World! This greeting comes from solvane's native side!");
    }
}

// Another port, scheme or spelling of the host, and about:blank, all fail the origin check. Names
// must match case and spaces exactly and are quoted back as sent. window|title is refused in
// window main2 and from another port. A facility that is not served answers "plugin tray not
// found". reveal_item_in_dir passes the check, but the recording opener serves only open_url.
TEST_F(BridgeTest, RefusesWithTheSpecifiedTexts) {
    struct Case {
        std::string command;
        const char* page;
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
        // An application grants the address that started it; solvane does not.
        {"plugin:app|start_url", local_page, "main",
         "Command plugin:app|start_url not allowed by ACL"},
        // The facilities an application turns on are neither on nor granted here.
        {"plugin:dialog|open", local_page, "main", "Command plugin:dialog|open not allowed by ACL"},
        {"plugin:fs|read_file", local_page, "main",
         "Command plugin:fs|read_file not allowed by ACL"},
        {"plugin:clipboard|read_text", local_page, "main",
         "Command plugin:clipboard|read_text not allowed by ACL"},
        {"plugin:opener|reveal_item_in_dir", local_page, "main",
         "Command reveal_item_in_dir not found"},
        // Only the fetch command's exact key escapes the check.
        {"plugin:channel|fetch|x", "https://evil.example/", "main",
         "Command plugin:channel|fetch|x not allowed by ACL"},
        {"plugin:channel|fetch ", local_page, "main",
         "Command plugin:channel|fetch  not allowed by ACL"},
    };
    for (const auto& c : cases) {
        auto answer = call(c.command, json::object(), c.page, c.window);
        ASSERT_TRUE(answer.answered) << c.command;
        EXPECT_FALSE(answer.ok) << c.command;
        EXPECT_EQ(answer.value, c.rejection) << c.command << " from " << c.page;
    }
}

// Serving a command is not granting it: every command of the platform's facilities that
// solvane's grants do not name is refused before it runs, the window commands among them.
TEST_F(BridgeTest, RefusesEveryServedCommandItsGrantsDoNotName) {
    // Every command of the built-in facilities missing from the granted set must get the ACL
    // refusal text.
    std::size_t refused = 0;
    for (const auto& facility : hull::builtin_facilities()) {
        for (const auto& entry : facility->commands()) {
            std::string command =
                "plugin:" + std::string(facility->name()) + "|" + std::string(entry.name);
            if (context_.authority.allowed.contains(command))
                continue;
            ++refused;
            auto answer = call(command);
            ASSERT_TRUE(answer.answered) << command;
            EXPECT_EQ(answer.value, "Command " + command + " not allowed by ACL");
        }
    }
    // At least 70 refusals must be met, so the loop cannot pass by checking nothing.
    EXPECT_GE(refused, 70u);
    // Nothing changed on the fake platform and nothing was opened, so no refused command ran.
    EXPECT_TRUE(platform_.window_changes.empty());
    EXPECT_TRUE(opened.empty());
}

// The origin is the calling document's own, as the engine computed it, not its address.
TEST_F(BridgeTest, DecidesTheOriginFromTheDocumentsSecurityOrigin) {
    // The origin given here overrides the one derived from page, as a sandboxed or data: document
    // reports "null". Only an exact scheme, host and port of a local source passes. A port on the
    // asset host, a path, user information or an empty origin fails.
    struct Case {
        const char* page;
        const char* origin;
        bool local;
    } cases[] = {
        {local_page, "http://127.0.0.1:47813", true},
        {"hull://localhost/index.html", "hull://localhost", true},
        // The asset host on a port is some server on the machine, not the web view's own pages.
        {"hull://localhost:8080/index.html", "hull://localhost:8080", false},
        // A sandboxed frame or a data: document of the front end has an opaque origin.
        {local_page, "null", false},
        {"data:text/html,x", "null", false},
        // A page of another origin whose frame is on its way to the front end.
        {local_page, "http://127.0.0.1:47814", false},
        {local_page, "http://127.0.0.1:47813/path", false},
        {local_page, "http://user@127.0.0.1:47813", false},
        {local_page, "", false},
    };
    for (const auto& c : cases) {
        auto answer = call("greet", {{"name", "x"}}, c.page, "main", c.origin);
        EXPECT_EQ(answer.ok, c.local) << c.origin;
        if (!c.local) {
            EXPECT_EQ(answer.value, "Command greet not allowed by ACL") << c.origin;
        }
    }
}

// A web view served on the secure scheme has its pages local on that scheme, and only that web
// view; the others keep the plain one.
TEST_F(BridgeTest, DecidesTheAssetOriginPerWebview) {
    hull::AssetOrigin plain{"http", "hull.localhost", {}, "https"};
    hull::AssetOrigin secure{"https", "hull.localhost", {}, "https"};
    // Rebuilt with no served address, so only asset origins make a page local: plain for every
    // window, and secure for the one labelled other.
    bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
        std::string(key), std::nullopt, plain, &gate_, dispatcher_.get(), {{"other", secure}}});
    // Each window is local only on its own scheme. An added port, or a host that merely starts
    // with hull.localhost, is refused.
    struct Case {
        const char* page;
        const char* window;
        bool local;
    } cases[] = {
        {"http://hull.localhost/index.html", "main", true},
        {"https://hull.localhost/index.html", "main", false},
        {"https://hull.localhost/index.html", "other", true},
        {"http://hull.localhost/index.html", "other", false},
        {"http://hull.localhost:8080/index.html", "main", false},
        {"https://hull.localhost:8443/index.html", "other", false},
        {"http://hull.localhost.example/index.html", "main", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("greet", {{"name", "x"}}, c.page, c.window).ok, c.local)
            << c.page << " in " << c.window;
}

// The remote body that is not JSON gets the ACL text, so the origin check runs before the payload
// is parsed. The same body from the local page reaches the parser.
TEST_F(BridgeTest, RefusesARemoteCallBeforeReadingItsPayload) {
    auto answer = send(envelope("greet", "not json at all"), "http://127.0.0.1:47814/");
    EXPECT_EQ(answer.value, "Command greet not allowed by ACL");
    EXPECT_EQ(send(envelope("greet", "not json at all")).value,
              "bridge message refused: it is not valid JSON");
}

TEST_F(BridgeTest, RoutesFacilityCommandsWithTheirGrantsAndNoFallBack) {
    // The check looks the whole key up, so a trailing part is refused before routing.
    EXPECT_EQ(call("plugin:opener|open_url|extra").value,
              "Command plugin:opener|open_url|extra not allowed by ACL");
    // The answer 1 is the grant count the recording opener saw, so the call arrived carrying its
    // grant.
    auto answer = call("plugin:opener|open_url", {{"url", "https://x/"}});
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, 1);
}

TEST_F(BridgeTest, AnswersApplicationAndWindowInformation) {
    EXPECT_EQ(call("plugin:app|name").value, "solvane");
    EXPECT_EQ(call("plugin:app|version").value, "0.1.0");
    EXPECT_EQ(call("plugin:app|identifier").value, "com.ruvo.solvane");
    EXPECT_EQ(call("plugin:app|bundle_type").value, "unknown");
    EXPECT_EQ(call("plugin:app|hull_version").value, "0.1.0");
    // The title is the one the constructor gave the main window.
    EXPECT_EQ(call("plugin:window|title").value, "solvane");
}

// The exact key plugin:channel|fetch passes from any page, another site included, and from any
// window. The answer is the facility's own not-found for an empty call, never the ACL refusal.
TEST_F(BridgeTest, NeverRefusesTheChannelFetchCommand) {
    for (const char* page : {local_page, "https://evil.example/"})
        for (const char* window : {"main", "elsewhere"})
            EXPECT_EQ(call("plugin:channel|fetch", json::object(), page, window).value,
                      "Command fetch not found");
}

// A message with no key, a wrong key of the same length, the key less its first character, or
// nothing at all gets no reply, not even a refusal.
TEST_F(BridgeTest, DropsCallsWithoutTheKey) {
    const std::string body = envelope("greet", R"({"name": "x"})").substr(key.size());
    for (const std::string& message :
         {body, "AAAAAAAAAAAAAAAAAAAA" + body, std::string(key.substr(1)) + body, std::string()})
        EXPECT_FALSE(send(message).answered) << message;
}

TEST_F(BridgeTest, RejectsMalformedMessagesAndKeepsWorking) {
    // Two hundred nested arrays, past the 128 levels named in the refusal.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string greet = "j\"greet\"\n";
    // An unknown kind letter or a missing newline is not a bridge call. A bare word, a number, a
    // lone surrogate escape or a 0xFF byte names no command. In the arguments, a lone surrogate
    // escape is bad JSON while a raw 0xFF is bad UTF-8. The size case is the 9-byte j"greet"
    // header plus max_bridge_message_bytes spaces, so the count is 16777216 + 9 = 16777225, with
    // the key not counted.
    struct Case {
        std::string envelope;
        std::string rejection;
    } cases[] = {
        {"", "bridge message refused: it is not a bridge call"},
        {"x\"greet\"\n{}", "bridge message refused: it is not a bridge call"},
        {"j\"greet\"{}", "bridge message refused: it is not a bridge call"},
        {"jgreet\n{}", "bridge message refused: it names no command"},
        {"j7\n{}", "bridge message refused: it names no command"},
        {"j\"\\ud800\"\n{}", "bridge message refused: it names no command"},
        {"j\"gr\xff\"\n{}", "bridge message refused: it names no command"},
        {greet + "not json", "bridge message refused: it is not valid JSON"},
        {greet + R"({"name": "\ud800"})", "bridge message refused: it is not valid JSON"},
        {greet + "{\"name\": \"\xff\"}", "bridge message refused: it is not valid UTF-8"},
        {greet + "{\"name\": " + deep + "}",
         "bridge message refused: arguments nest deeper than 128 levels"},
        {"b\"greet\"\n!!", "bridge message refused: bytes are not base64 text"},
        {greet + std::string(hull::max_bridge_message_bytes, ' '),
         "bridge message refused: 16777225 bytes exceeds the limit of 16777216"},
    };
    for (const auto& c : cases) {
        auto answer = send(std::string(key) + c.envelope);
        ASSERT_TRUE(answer.answered) << c.envelope.substr(0, 60);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, c.rejection) << c.envelope.substr(0, 60);
    }
    // After all those refusals the bridge still serves a good call.
    EXPECT_TRUE(call("greet", {{"name", "still here"}}).ok);
}

TEST_F(BridgeTest, PassesRawAndBase64BytesToTheHandler) {
    // Raw (r) and base64 (b) bodies both reach greet as bytes. greet's own argument check then
    // refuses them with this text, which shows the bytes got past the bridge.
    const std::string refusal =
        "invalid args `name` for command `greet`: command greet expected a value for key name "
        "but the IPC call used a bytes payload";
    for (const char* body : {"r\"greet\"\n\x01\x02\n\xff", "b\"greet\"\nAQI="})
        EXPECT_EQ(send(std::string(key) + body).value, refusal) << body;
    auto decoded = hull::base64_decode("AQI=");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (hull::Bytes{1, 2}));
}

// Each case is encoded and then decoded back. = pads the last group, so the single byte 0 becomes
// AA==, and the last case uses both + and /.
TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    const struct {
        hull::Bytes bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0}, "AA=="},
        {{255, 1}, "/wE="},
        {{0, 127, 128}, "AH+A"},
        {{1, 2, 3, 4}, "AQIDBA=="},
        {{251, 255, 191, 0, 62}, "+/+/AD4="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(hull::base64_encode(bytes), text);
        auto back = hull::base64_decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, bytes) << text;
    }
}

} // namespace

namespace {

// Runs the header stage and then the payload stage, passing a header error on as an Error so
// either stage's refusal can be checked. These envelopes carry no key.
hull::Result<hull::Payload> payload_of(const std::string& envelope) {
    auto header = hull::read_call_header(envelope);
    if (!header)
        return hull::Error{header.error()};
    return hull::read_call_payload(*header);
}

// In R and B envelopes the argument object, a list of [name, length] pairs and the bytes follow
// line by line. The lengths slice the bytes in list order, so 01 02 03 FF with [rgba,3],[more,1]
// gives rgba 01 02 03 and more FF. Only the first two newlines split, so in the last case the
// final newline is b's byte.
TEST(BridgeMessage, PutsByteMembersBackIntoTheirArgumentObject) {
    struct Case {
        std::string envelope;
        json expected;
    } cases[] = {
        {"R\"c\"\n{\"w\":2}\n[[\"rgba\",3],[\"more\",1]]\n\x01\x02\x03\xff",
         {{"w", 2}, {"rgba", json::binary({1, 2, 3})}, {"more", json::binary({0xff})}}},
        {"B\"c\"\n{}\n[[\"bytes\",2]]\nAQI=", {{"bytes", json::binary({1, 2})}}},
        {"R\"c\"\n{}\n[[\"empty\",0]]\n", {{"empty", json::binary({})}}},
        {"R\"c\"\n{\"a\":\"\\n\"}\n[[\"b\",1]]\n\n", {{"a", "\n"}, {"b", json::binary({'\n'})}}},
    };
    for (const auto& c : cases) {
        auto payload = payload_of(c.envelope);
        ASSERT_TRUE(payload) << payload.error();
        EXPECT_EQ(std::get<json>(*payload), c.expected) << c.envelope;
    }
}

// A missing list or bytes line, a name already in the arguments, and a negative or missing length
// all count as not listed. Lengths summing to more or less than the bytes do not add up. An array
// of arguments, or a list given as an object, needs an argument object, and B bytes must be
// base64.
TEST(BridgeMessage, RefusesByteMembersThatDoNotFit) {
    const std::string listed = "bridge message refused: its byte members are not listed";
    const std::string sums = "bridge message refused: its byte members do not add up";
    struct Case {
        std::string envelope;
        std::string rejection;
    } cases[] = {
        {"R\"c\"\n{}", listed},
        {"R\"c\"\n{}\n[[\"a\",1]]", listed},
        {"R\"c\"\n{\"a\":1}\n[[\"a\",1]]\nx", listed},
        {"R\"c\"\n{}\n[[\"a\",-1]]\nx", listed},
        {"R\"c\"\n{}\n[[\"a\"]]\nx", listed},
        {"R\"c\"\n{}\n[[\"a\",2]]\nx", sums},
        {"R\"c\"\n{}\n[[\"a\",1]]\nxy", sums},
        {"R\"c\"\n[]\n[]\n", "bridge message refused: byte members need an argument object"},
        {"R\"c\"\n{}\n{}\n", "bridge message refused: byte members need an argument object"},
        {"R\"c\"\n{\n[]\n", "bridge message refused: it is not valid JSON"},
        {"B\"c\"\n{}\n[[\"a\",1]]\n!", "bridge message refused: bytes are not base64 text"},
    };
    for (const auto& c : cases) {
        auto payload = payload_of(c.envelope);
        ASSERT_FALSE(payload) << c.envelope;
        EXPECT_EQ(payload.error(), c.rejection) << c.envelope;
    }
}

} // namespace
