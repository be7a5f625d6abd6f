/*
 * Checks start-up: that the generated context is built on a separate, named thread with an 8 MiB
 * stack while the caller stays the first thread, named main, plus two death tests of the fatal
 * path. observing_routine records its thread's name, first-thread flag and stack size into
 * globals, which the test compares after make_context_on_thread returns.
 */
#include "generated_context.h"

#include "hull/backend.h"
#include "hull/context_thread.h"
#include "hull/fatal.h"
#include "hull/thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <thread>

namespace {

std::string routine_thread;
std::size_t routine_stack = 0;
bool routine_on_first_thread = true;

hull::AppContext observing_routine() {
    routine_thread = hull::current_thread_name();
    routine_on_first_thread = hull::on_first_thread();
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &routine_stack);
    pthread_attr_destroy(&attributes);
    hull::AppContext context;
    context.config.identifier = "com.example.handed-over";
    return context;
}

// The identifier shows that the routine's returned context reaches the caller. The last two checks
// show that the caller's own thread state is unchanged.
TEST(ContextThread, BuildsTheContextOnANamedThreadWithAnEightMiBReserve) {
    hull::AppContext context = hull::make_context_on_thread(observing_routine);
    EXPECT_EQ(context.config.identifier, "com.example.handed-over");
    EXPECT_EQ(routine_thread, "hull-generated-context-builder");
    EXPECT_FALSE(routine_on_first_thread);
    EXPECT_EQ(routine_stack, 8u * 1024 * 1024);
    EXPECT_TRUE(hull::on_first_thread());
    EXPECT_EQ(hull::current_thread_name(), "main");
}

// The pattern requires the thread name, this file's path and a line number, followed by the
// message on its own line.
TEST(FatalDeathTest, WritesOneMessageWithThreadAndPositionThenAborts) {
    EXPECT_DEATH(
        hull::fatal("the context could not be built"),
        "thread 'main' failed at .*start_up_test.cpp:[0-9]+:\nthe context could not be built");
}

// Hears nothing: the backend is never created.
class Unheard final : public hull::BackendEvents {
    void call(std::string_view, const hull::CallSender&, hull::ReplyChannel::Sink) override {}
    hull::PlatformEvents& platform_events() override { std::abort(); }
    void page_ended(const hull::PageRef&) override {}
    void webview_pages_ended(std::string_view) override {}
};

// The backend is created on a std::thread renamed elsewhere, so creation must abort with that name
// in the message.
TEST(FatalDeathTest, TheEventLoopRefusesAnyThreadButTheFirst) {
    EXPECT_DEATH(
        std::thread([] {
            hull::name_current_thread("elsewhere");
            static const hull::AppContext context = solvane::generated::context();
            static Unheard events;
            (void)hull::create_backend(context, events);
        }).join(),
        "thread 'elsewhere' failed at .*\nthe event loop must be created on the main thread");
}

} // namespace
