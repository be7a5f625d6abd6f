// The platform's facilities past the permission check, as an application that grants every
// command lets the page reach them: the fuzzer names a command and gives its arguments, over
// the fake operating system. Every call is answered once, and every refusal has a text.
#include "builtin_facility_calls.h"
#include "fuzz_input.h"

#include <string>

namespace {

class Harness : public BuiltinFacilityCalls {
  public:
    Harness() { reset(); }

    // Each input starts from two windows, nothing changed, no window opened.
    void reset() {
        platform_.windows = {{"main", {}}, {"second", {}}};
        platform_.window_changes.clear();
        platform_.webview_changes.clear();
        opened.clear();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    harness.reset();
    auto parts = fuzz::split(data, size, 2);
    auto args = nlohmann::json::parse(parts[1], nullptr, false);
    if (args.is_discarded())
        return 0;
    auto answer = harness.call("plugin:" + std::string(parts[0]), std::move(args));
    fuzz::require(answer.ok || (answer.value.is_string() && !answer.value.get<std::string>().empty()),
                  "every refusal has a text");
    return 0;
}
