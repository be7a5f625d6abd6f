// In-process cost of the permission check and of one greet call through the whole bridge
// (envelope parsing, origin, check, routing, reply serialisation).
#include "command_router.h"
#include "generated_context.h"

#include "hull/bridge.h"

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

class NoContext final : public hull::FacilityContext {
  public:
    hull::TaskPool& async_pool() override { return pool; }
    hull::TaskPool& blocking_pool() override { return pool; }
    const hull::AppContext& app() const override { return context; }
    const hull::PermissionGate& permissions() const override { return gate(); }
    hull::TaskPool pool{"bench", 1};
    hull::AppContext context = solvane::generated::context();
};

void greet_dispatch(benchmark::State& state) {
    const std::string key = "abcdefghij0123456789";
    std::vector<std::unique_ptr<hull::Facility>> facilities = hull::builtin_facilities();
    solvane::CommandRouter router;
    NoContext context;
    hull::Bridge bridge(hull::Bridge::Parts{
        key, hull::Url::parse("https://solvane.example/").value(),
        hull::AssetOrigin{"hull", "localhost", {}}, &gate(), &facilities, &router, &context});
    const std::string message = key + R"({"cmd":"greet","args":{"name":"World"}})";
    const hull::CallSender sender{"main", "main", "https://solvane.example/index.html"};
    std::size_t replied = 0;
    for (auto _ : state) {
        bridge.receive(message, sender, [&](bool, std::string json) { replied += json.size(); });
    }
    benchmark::DoNotOptimize(replied);
}
BENCHMARK(greet_dispatch);

void context_creation(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(solvane::generated::context());
}
BENCHMARK(context_creation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
