// A single-instance application: what a later start hands over, how a start goes on from its
// claim, and what the first instance does with a message.
#include "hull/single_instance.h"

#include "generated_facility_context.h"

#include <gtest/gtest.h>

namespace {

using hull::Launch;

TEST(LaunchMessage, ALaunchTravelsUnchanged) {
    // One launch has no arguments and "/" as its directory. The other has non-ASCII text, an empty
    // argument, a quote, a backslash and a newline, and a non-ASCII directory.
    for (const Launch& launch : {Launch{{}, "/"}, Launch{{"--open", "ünï cødé ✓", "", "a\"b\\c\n"},
                                                         "/home/someone/Stück"}}) {
        auto message = hull::encode_launch(launch);
        ASSERT_TRUE(message) << message.error();
        auto decoded = hull::decode_launch(*message);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(*decoded, launch);
    }
}

TEST(LaunchMessage, ALaunchPastItsBoundsOrNotUtf8IsNotHandedOver) {
    struct Case {
        const char* name;
        Launch launch;
        const char* error;
    };
    // Argument numbers in the messages count from 1. A UTF-8-encoded surrogate counts as not
    // UTF-8. A single argument of max_launch_message bytes goes over the limit once it is encoded.
    const Case cases[] = {
        {"too many", Launch{std::vector<std::string>(hull::max_launch_arguments + 1, "x"), "/"},
         "257 arguments, more than the 256 handed over"},
        {"argument not UTF-8", Launch{{"fine", "\xff"}, "/"}, "argument 2 is not UTF-8"},
        {"surrogate", Launch{{"\xed\xa0\x80"}, "/"}, "argument 1 is not UTF-8"},
        {"directory not UTF-8", Launch{{}, "/tmp/\xc3"}, "the working directory is not UTF-8"},
        {"too long", Launch{{std::string(hull::max_launch_message, 'a')}, "/"},
         "more than the 65536 handed over"},
    };
    for (const Case& c : cases) {
        auto message = hull::encode_launch(c.launch);
        ASSERT_FALSE(message) << c.name;
        EXPECT_NE(message.error().find(c.error), std::string::npos)
            << c.name << ": " << message.error();
    }
    // Exactly at the bounds is still handed over.
    EXPECT_TRUE(hull::encode_launch(
        Launch{std::vector<std::string>(hull::max_launch_arguments, "x"), "/"}));
}

// Joins count quoted "x" JSON strings with commas, so 3 gives "x","x","x".
std::string many_arguments(int count) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + "\"x\"";
    return list;
}

TEST(LaunchMessage, AMessageThatHoldsNoLaunchIsRefused) {
    struct Case {
        const char* name;
        std::string message;
        const char* error;
    };
    // Text that fails to parse, including raw invalid bytes and an escaped lone surrogate, is
    // reported as not a JSON object. An object that parses must hold exactly args and cwd, with
    // args a list of strings. The length limit applies even to a message made only of spaces.
    const Case cases[] = {
        {"not JSON", "{args", "not a JSON object"},
        {"array", "[]", "not a JSON object"},
        {"no directory", R"({"args": []})", "not {args, cwd}"},
        {"extra key", R"({"args": [], "cwd": "/", "run": "rm"})", "not {args, cwd}"},
        {"args not a list", R"({"args": "x", "cwd": "/"})", "not {args, cwd}"},
        {"argument a number", R"({"args": [1], "cwd": "/"})", "an argument is not text"},
        {"raw bytes", "{\"args\": [\"\xff\"], \"cwd\": \"/\"}", "not a JSON object"},
        {"lone surrogate", R"({"args": ["\ud800"], "cwd": "/"})", "not a JSON object"},
        {"too many", R"({"args": [)" + many_arguments(300) + R"(], "cwd": "/"})", "300 arguments"},
        {"too long", std::string(hull::max_launch_message + 1, ' '), "more than the 65536"},
    };
    for (const Case& c : cases) {
        auto launch = hull::decode_launch(c.message);
        ASSERT_FALSE(launch) << c.name;
        EXPECT_NE(launch.error().find(c.error), std::string::npos)
            << c.name << ": " << launch.error();
    }
}

// A claim of this kind means this process is the first instance.
class FirstInstance final : public hull::InstanceChannel {};

class ReachableInstance final : public hull::RunningInstance {
  public:
    ReachableInstance(std::vector<std::string>& sent, bool reachable)
        : sent_(sent), reachable_(reachable) {}
    // Records each message when the instance is reachable, and otherwise fails as a timeout.
    hull::Status send(std::string_view message) override {
        if (!reachable_)
            return hull::Error{"timed out"};
        sent_.emplace_back(message);
        return hull::success();
    }

  private:
    std::vector<std::string>& sent_;
    bool reachable_;
};

TEST(SingleInstanceStart, AStartGoesOnAsFirstHandsOverOrRunsAlone) {
    const Launch launch{{"--x"}, "/work"};
    std::vector<std::string> sent;
    // Builds a claim result that names a running instance, which either accepts messages or times
    // out.
    auto running = [&sent](bool reachable) {
        return hull::Result<hull::InstanceClaim>(
            hull::InstanceClaim{std::make_unique<ReachableInstance>(sent, reachable)});
    };

    auto first =
        hull::start_single_instance(hull::InstanceClaim{std::make_unique<FirstInstance>()}, launch);
    ASSERT_TRUE(first);
    // The first instance keeps its channel so it can receive later launches.
    EXPECT_TRUE(first->channel);
    EXPECT_FALSE(first->handed_over);

    // A later start sends its encoded launch to the running instance and hands over.
    auto later = hull::start_single_instance(running(true), launch);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->handed_over);
    EXPECT_FALSE(later->channel);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hull::decode_launch(sent[0]).value(), launch);

    // false passes a failed claim, and true passes an unreachable instance. Either way the start
    // goes on alone, keeps no channel and says so on stderr.
    for (bool bus : {false, true}) {
        testing::internal::CaptureStderr();
        auto alone = hull::start_single_instance(
            bus ? running(false) : hull::Error{"no session bus"}, launch);
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(alone);
        EXPECT_FALSE(alone->handed_over);
        EXPECT_FALSE(alone->channel);
        EXPECT_NE(said.find("running on its own"), std::string::npos) << said;
    }

    // A launch that cannot be encoded is returned as an error, and nothing more is sent.
    auto refused = hull::start_single_instance(running(true), Launch{{"\xff"}, "/"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "argument 1 is not UTF-8");
    EXPECT_EQ(sent.size(), 1u);
}

TEST(LaunchReceiver, ALaterStartBringsTheFirstWindowForwardAndEveryPageHearsIt) {
    FakePlatform platform;
    platform.windows = {{"main", {}}, {"other", {}}};
    std::vector<std::pair<std::string, nlohmann::json>> emitted;
    // The emitter checks that every event goes to all pages. "myapp" is the scheme whose addresses
    // count as deep links.
    hull::LaunchReceiver receiver(platform,
                                  [&](std::string_view event, const hull::EventTarget& target,
                                      const nlohmann::json& payload) {
                                      EXPECT_EQ(target, hull::EventTarget::any());
                                      emitted.emplace_back(event, payload);
                                  },
                                  {"myapp"});

    receiver.receive(hull::encode_launch(Launch{{"a", "b"}, "/here"}).value());
    // Only the first window, "main", is brought forward.
    EXPECT_EQ(platform.brought_forward, std::vector<std::string>{"main"});
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].first, "hull://second-instance");
    EXPECT_EQ(emitted[0].second, (nlohmann::json{{"args", {"a", "b"}}, {"cwd", "/here"}}));

    // An address of the application's scheme is a deep link too, after the launch itself.
    receiver.receive(hull::encode_launch(Launch{{"--x", "MyApp://Open?x=1"}, "/"}).value());
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[1].first, "hull://second-instance");
    EXPECT_EQ(emitted[2].first, "hull://deep-link");
    EXPECT_EQ(emitted[2].second, (nlohmann::json{{"url", "myapp://open?x=1"}}));

    testing::internal::CaptureStderr();
    // The extra key makes decoding fail. The message is logged and ignored, with no event and no
    // window brought forward.
    receiver.receive(R"({"args": [], "cwd": "/", "run": "x"})");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ignored a message"), std::string::npos);
    EXPECT_EQ(emitted.size(), 3u);
    EXPECT_EQ(platform.brought_forward.size(), 2u);
}

} // namespace
