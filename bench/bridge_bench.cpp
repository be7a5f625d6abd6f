// In-process cost of the permission check and of whole calls through the bridge (envelope
// parsing, origin, check, routing, reply serialisation).
#include "command_router.h"
#include "generated_facility_context.h"

#include "hull/bridge.h"

#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"

#include <benchmark/benchmark.h>

namespace {

const hull::Origin local{true, {}};

hull::PermissionGate& gate() {
    static hull::PermissionGate instance(solvane::generated::context().authority);
    return instance;
}

void check_granted(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gate().check("plugin:window|title", "main", "main", local));
}
BENCHMARK(check_granted);

void check_refused(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gate().check("plugin:window|set_title", "main", "main", local));
}
BENCHMARK(check_refused);

// The whole bridge: envelope, origin, check, table lookup, handler, reply serialisation.
class BridgeBench : public GeneratedFacilityContext {
  public:
    BridgeBench() {
        platform_.windows = {{"main", hull::platform::WindowState{}}};
        dispatcher_ = std::make_unique<hull::Dispatcher>(facilities_, router_, *this);
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            key_, hull::Url::parse("https://solvane.example/").value(),
            hull::AssetOrigin{"hull", "localhost", {}}, &gate_, dispatcher_.get()});
    }

    void run(benchmark::State& state, const std::string& command, const std::string& args) {
        const std::string message = key_ + "j\"" + command + "\"\n" + args;
        const hull::CallSender sender{"main", hull::PageRef{"main", 1, 1},
                                      "https://solvane.example",
                                      "https://solvane.example/index.html"};
        std::size_t replied = 0;
        for (auto _ : state)
            bridge_->receive(message, sender,
                             [&](hull::Reply reply) { replied += reply.json()->size(); });
        benchmark::DoNotOptimize(replied);
    }

  private:
    const std::string key_ = "abcdefghij0123456789";
    std::vector<std::unique_ptr<hull::Facility>> facilities_ = hull::builtin_facilities();
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Dispatcher> dispatcher_;
    std::unique_ptr<hull::Bridge> bridge_;
};

void greet_dispatch(benchmark::State& state) {
    BridgeBench().run(state, "greet", R"({"name":"World"})");
}
BENCHMARK(greet_dispatch);

// A 4 MiB name: read in one pass, greeted, and written back.
void greet_4mib_dispatch(benchmark::State& state) {
    BridgeBench().run(state, "greet", R"({"name":")" + std::string(4u << 20, 's') + "\"}");
}
BENCHMARK(greet_4mib_dispatch)->Unit(benchmark::kMillisecond);

// A 4 MiB member that greet does not read, with a small reply.
void greet_4mib_member_dispatch(benchmark::State& state) {
    BridgeBench().run(state, "greet",
                      R"({"name":"bench","text":")" + std::string(4u << 20, 's') + "\"}");
}
BENCHMARK(greet_4mib_member_dispatch)->Unit(benchmark::kMillisecond);

// A facility command found by one lookup in the command tables.
void window_query_dispatch(benchmark::State& state) {
    BridgeBench().run(state, "plugin:window|is_always_on_top", "{}");
}
BENCHMARK(window_query_dispatch);

void context_creation(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(solvane::generated::context());
}
BENCHMARK(context_creation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
