/*
 * Tests the dispatcher, which decodes each command's arguments, runs the command on the thread its
 * entry names and replies through the request's reply channel. It also tests the channel, the task
 * pool and the UI-thread check. The Probe facility answers with the name it decoded and the
 * thread, window and document it ran for, so a test can see where and for whom an entry ran.
 * Unknown facilities and commands, bad arguments and thrown exceptions all come back as rejections
 * through the same channel.
 */
#include "generated_facility_context.h"

#include "hull/args.h"
#include "hull/thread.h"

#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using nlohmann::json;

struct Named {
    std::string name;
};

// Decoder shared by the probe's entries: it reads the required string "name" and passes any error
// on unchanged. The test below shows the full message built from it.
hull::Result<Named> read_name(const hull::Payload& payload, std::string_view command) {
    auto name = hull::args::string(payload, {command, "name"}, "a string");
    if (!name)
        return hull::Error{name.error()};
    return Named{std::string(*name)};
}

// Answers with the thread it ran on, so that the test sees where each entry ran.
hull::Answer where(const Named& named, hull::Call& call) {
    // document comes from the request's page reference, so the fixture's PageRef gives 9.
    return json{{"name", named.name},
                {"thread", hull::current_thread_name()},
                {"window", call.window},
                {"document", call.page.document}};
}

class Probe final : public hull::Facility {
  public:
    std::string_view name() const override { return "probe"; }
    // The first three entries differ only in RunsOn. throws takes no arguments and throws, so the
    // test can show how an exception in an entry is reported.
    hull::CommandTable commands() const override {
        return {
            hull::command("on_ui", hull::RunsOn::ui, read_name, where),
            hull::command("on_worker", hull::RunsOn::worker, read_name, where),
            hull::command("on_blocking", hull::RunsOn::blocking, read_name, where),
            hull::command(
                "throws", hull::RunsOn::ui,
                +[](hull::Call&) -> hull::Answer { throw std::runtime_error("boom"); }),
        };
    }
};

class NoCommands final : public hull::CommandHandler {
  public:
    bool handle(hull::InvokeRequest&&) override { return false; }
};

class DispatcherTest : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    // Blocks on the future until the sink has run. This keeps the by-reference capture of the
    // local promise valid even when the reply comes from a worker thread.
    std::pair<bool, json> dispatch(const std::string& command, json args) {
        std::promise<std::pair<bool, json>> answer;
        dispatcher_.dispatch(
            hull::InvokeRequest{command,
                                std::move(args),
                                hull::ReplyChannel([&](hull::Reply reply) {
                                    answer.set_value({reply.ok, json::parse(*reply.json())});
                                }),
                                "main",
                                "main",
                                hull::Origin{true, {}},
                                {},
                                hull::PageRef{"main", 4, 9}});
        return answer.get_future().get();
    }

    std::vector<std::unique_ptr<hull::Facility>> facilities_ = [] {
        std::vector<std::unique_ptr<hull::Facility>> list;
        list.push_back(std::make_unique<Probe>());
        return list;
    }();
    NoCommands no_commands_;
    hull::Dispatcher dispatcher_{facilities_, no_commands_, *this};
};

TEST_F(DispatcherTest, DecodesThenRunsEachCommandWhereItsEntrySays) {
    // The test's own thread serves as the UI thread. Worker and blocking entries must report the
    // thread names test-async and test-blocking.
    const std::string ui = hull::current_thread_name();
    struct Case {
        const char* command;
        std::string thread;
    } cases[] = {{"on_ui", ui}, {"on_worker", "test-async"}, {"on_blocking", "test-blocking"}};
    for (const auto& c : cases) {
        auto [ok, value] = dispatch(std::string("plugin:probe|") + c.command, {{"name", "x"}});
        ASSERT_TRUE(ok) << c.command << value;
        EXPECT_EQ(value,
                  (json{{"name", "x"}, {"thread", c.thread}, {"window", "main"}, {"document", 9}}));
    }
}

// "plugin:probe" has no command part, so its refusal names an empty command. "greet" is an
// application key, which NoCommands declines, so it is refused as not found.
TEST_F(DispatcherTest, RefusesWhatDoesNotDecodeOrRouteAndWhatThrows) {
    struct Case {
        std::string command;
        json args;
        std::string rejection;
    } cases[] = {
        {"plugin:probe|on_worker", json::object(),
         "invalid args `name` for command `on_worker`: command on_worker missing required key "
         "name"},
        {"plugin:probe|nothing", json::object(), "Command nothing not found"},
        {"plugin:probe|on_ui|more", json::object(), "Command on_ui not found"},
        {"plugin:probe", json::object(), "Command  not found"},
        {"plugin:other|on_ui", json::object(), "plugin other not found"},
        {"greet", json::object(), "Command greet not found"},
        {"plugin:probe|throws", json::object(), "the command failed: boom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dispatch(c.command, c.args), std::make_pair(false, json(c.rejection)))
            << c.command;
}

// A channel replies at most once, so the late reject is dropped. Dropping a channel unanswered
// sends a rejection. Moving a channel hands over the duty to reply, so the moved pair sends one
// rejection, not two.
TEST(ReplyChannel, AnswersOnceAndRejectsWhenDroppedUnanswered) {
    std::vector<std::pair<bool, std::string>> sent;
    auto sink = [&](hull::Reply reply) { sent.emplace_back(reply.ok, *reply.json()); };
    {
        hull::ReplyChannel answered(sink);
        answered.resolve(json{{"a", 1}});
        answered.reject("too late");
    }
    { hull::ReplyChannel dropped(sink); }
    {
        hull::ReplyChannel moved_from(sink);
        hull::ReplyChannel moved_to(std::move(moved_from));
    }
    EXPECT_EQ(sent, (std::vector<std::pair<bool, std::string>>{
                        {true, R"({"a":1})"},
                        {false, R"("the command ended without a reply")"},
                        {false, R"("the command ended without a reply")"}}));
}

// A top-level binary value is sent as its raw bytes with no JSON, even when empty. Binary nested
// inside JSON is serialized as an object of bytes and subtype.
TEST(ReplyChannel, ResolvesABinaryValueWithItsBytesAndAnythingElseWithJson) {
    std::vector<hull::Reply> sent;
    auto sink = [&](hull::Reply reply) { sent.push_back(std::move(reply)); };
    hull::ReplyChannel(sink).resolve(json::binary({0, 1, 255}));
    hull::ReplyChannel(sink).resolve(json{{"nested", json::binary({1})}});
    hull::ReplyChannel(sink).resolve(json::binary({}));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, (hull::Bytes{0, 1, 255}));
    EXPECT_EQ(sent[0].json(), nullptr);
    ASSERT_NE(sent[1].json(), nullptr);
    EXPECT_EQ(*sent[1].json(), R"({"nested":{"bytes":[1],"subtype":null}})");
    EXPECT_TRUE(sent[2].is_bytes);
    EXPECT_EQ(sent[2].bytes, hull::Bytes{});
    EXPECT_TRUE(sent[0].ok && sent[1].ok && sent[2].ok);
}

TEST(TaskPool, RunsEveryTaskOnItsNamedThreadsAndFinishesThemBeforeItEnds) {
    std::atomic<int> ran = 0;
    std::mutex lock;
    std::set<std::string> names;
    {
        // Three threads share fifty tasks. Leaving this scope waits until every task has run, and
        // every thread is named pool-test.
        hull::TaskPool pool("pool-test", 3);
        for (int i = 0; i < 50; ++i)
            pool.spawn([&] {
                std::lock_guard guard(lock);
                names.insert(hull::current_thread_name());
                ++ran;
            });
    }
    EXPECT_EQ(ran, 50);
    EXPECT_EQ(names, std::set<std::string>{"pool-test"});
}

TEST(UiThread, ADebugBuildEndsWhenAUiThreadPrimitiveRunsOnAnotherThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "a release build checks nothing";
#else
    hull::expect_ui_thread("a window"); // the test's first thread is the UI thread
    // EXPECT_DEATH runs the statement in a child process, which must die with the given message
    // when the check runs off the UI thread.
    EXPECT_DEATH(std::thread([] { hull::expect_ui_thread("a window"); }).join(),
                 "a window is for the UI thread only");
#endif
}

TEST(TaskPool, RunsWhatItsTasksSpawnWhileItEnds) {
    std::atomic<int> ran = 0;
    {
        hull::TaskPool pool("pool-ending", 4);
        // The outer task spawns three tasks, and each of those spawns one more, so 1 + 3 + 3 = 7
        // runs. All seven must finish, even though the later spawns happen while the pool is
        // joining its threads.
        pool.spawn([&] {
            // Long enough for the pool to begin ending; the spawns below then start threads
            // while it joins the ones it has.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (int i = 0; i < 3; ++i)
                pool.spawn([&] {
                    pool.spawn([&] { ++ran; });
                    ++ran;
                });
            ++ran;
        });
    }
    EXPECT_EQ(ran, 7);
}

} // namespace
