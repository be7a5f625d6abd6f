// The bridge's entry as the backend calls it, over the generated context's permission data, the
// platform's facilities and the program's command router. A stand-in takes the opener's place,
// so that nothing reaches the desktop, and checks who got through to it.
#include "command_router.h"
#include "fuzz_input.h"
#include "generated_facility_context.h"

#include "hull/bridge.h"

#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"

#include <string>

namespace {

constexpr std::string_view key = "fuzzfuzzfuzzfuzzfuzz";

hull::Answer reached_opener(hull::Call& call) {
    fuzz::require(call.origin.local, "only local documents reach the opener");
    fuzz::require(call.window == "main", "only the window main reaches the opener");
    return nlohmann::json(nullptr);
}

class OpenerStandIn final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }
    hull::CommandTable commands() const override {
        return {hull::command("open_url", hull::RunsOn::ui, reached_opener),
                hull::command(
                    "open_path", hull::RunsOn::ui,
                    +[](hull::Call&) -> hull::Answer {
                        fuzz::require(false, "open_path is granted to no one");
                        return nlohmann::json(nullptr);
                    }),
                hull::command("reveal_item_in_dir", hull::RunsOn::ui, reached_opener)};
    }
};

class Harness : public GeneratedFacilityContext {
  public:
    Harness() {
        platform_.windows = {{"main", hull::platform::WindowState{}}};
        facilities_.push_back(std::make_unique<OpenerStandIn>());
        for (auto& facility : hull::builtin_facilities())
            facilities_.push_back(std::move(facility));
        facilities_.push_back(hull::channel_facility());
        dispatcher_ = std::make_unique<hull::Dispatcher>(facilities_, router_, *this);
        if (const auto& location = context_.config.build.frontend)
            if (const auto* remote = std::get_if<hull::Url>(&*location))
                frontend_ = *remote;
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            std::string(key), frontend_, hull::AssetOrigin{"hull", "localhost", {}}, &gate_,
            dispatcher_.get()});
    }

    std::string front_page() const { return frontend_ ? frontend_->to_string() : "about:blank"; }

    // Every message with the key is answered exactly once, with JSON or, resolving, bytes; any
    // other, never.
    void receive(std::string_view message, const hull::CallSender& sender) {
        int answers = 0;
        bridge_->receive(message, sender, [&](hull::Reply reply) {
            ++answers;
            const std::string* text = reply.json();
            fuzz::require(text ? !nlohmann::json::parse(*text, nullptr, false).is_discarded()
                               : reply.ok,
                          "an answer is JSON, or bytes that resolve the call");
        });
        fuzz::require(answers == (message.starts_with(key) ? 1 : 0),
                      "a call with the key is answered once, and one without it never");
    }

  private:
    std::optional<hull::Url> frontend_;
    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Dispatcher> dispatcher_;
    std::unique_ptr<hull::Bridge> bridge_;
};

} // namespace

// The input: the calling document's origin and address (empty: the front end's), the window
// label (empty: "main"), then the envelope, sent after the key unless it begins with "~".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    auto parts = fuzz::split(data, size, 4);
    std::string url = parts[1].empty() ? harness.front_page() : std::string(parts[1]);
    std::string origin = parts[0].empty() ? hull::origin_of(url) : std::string(parts[0]);
    std::string window(parts[2].empty() ? "main" : parts[2]);
    std::string message = parts[3].starts_with('~') ? std::string(parts[3].substr(1))
                                                    : std::string(key) + std::string(parts[3]);
    harness.receive(message, hull::CallSender{window, hull::PageRef{window, 1, 1}, origin, url});
    return 0;
}
