/*
 * Tests the application's greet text and its command router. The router claims a request only when
 * the command is exactly greet. It answers the reply channel once, with either the greeting or a
 * rejection when the arguments don't decode. A request it declines is left unanswered, so the
 * caller keeps the duty to reply.
 */
#include "command_router.h"
#include "greet.h"

#include <gtest/gtest.h>

namespace {

// Fills the request's other fields with fixed values, so each test varies only the command, the
// arguments and the sink.
hull::InvokeRequest request(const char* command, nlohmann::json args,
                            hull::ReplyChannel::Sink sink) {
    return hull::InvokeRequest{command,
                               std::move(args),
                               hull::ReplyChannel(std::move(sink)),
                               "main",
                               "main",
                               hull::Origin{true, {}},
                               {},
                               {}};
}

TEST(Greet, WrapsTheNameUnchanged) {
    EXPECT_EQ(solvane::greet("World"),
              "Hello, World! This greeting comes from solvane's native side!");
    // The name is inserted verbatim, whether empty or holding quotes, backslashes, newlines or
    // non-ASCII text.
    EXPECT_EQ(solvane::greet(""), "Hello, ! This greeting comes from solvane's native side!");
    EXPECT_EQ(solvane::greet("\"q\" \\ \n ü 😀"),
              "Hello, \"q\" \\ \n ü 😀! This greeting comes from solvane's native side!");
}

TEST(CommandRouter, ClaimsOnlyGreetAndRepliesOnce) {
    solvane::CommandRouter router;
    // Near misses in case, spacing or length, a facility-style key and the empty name are all
    // declined.
    for (const char* declined : {"Greet", "greet ", "greeting", "gree", "plugin:app|greet", ""}) {
        int replies = 0;
        auto declined_request = request(declined, {{"name", "x"}}, [&](hull::Reply) { ++replies; });
        EXPECT_FALSE(router.handle(std::move(declined_request))) << declined;
        EXPECT_FALSE(declined_request.reply.answered())
            << "a declined request stays with the caller";
        // The sink runs exactly once, on this reject, which shows the router sent nothing for the
        // declined request.
        declined_request.reply.reject("declined");
        EXPECT_EQ(replies, 1);
    }
    std::vector<std::pair<bool, std::string>> replies;
    auto sink = [&](hull::Reply reply) { replies.emplace_back(reply.ok, *reply.json()); };
    EXPECT_TRUE(router.handle(request("greet", {{"name", "a\"b\n"}}, sink)));
    // A name that is not a string is still claimed. The router rejects it with the argument and
    // the type error rather than declining it.
    EXPECT_TRUE(router.handle(request("greet", {{"name", 42}}, sink)));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(
        replies[0],
        std::make_pair(
            true,
            std::string(R"("Hello, a\"b\n! This greeting comes from solvane's native side!")")));
    EXPECT_EQ(
        replies[1],
        std::make_pair(
            false,
            std::string(
                R"("invalid args `name` for command `greet`: invalid type: integer `42`, expected a borrowed string")")));
}

} // namespace
