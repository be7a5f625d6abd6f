// The bridge's entry as the backend calls it, over the generated context's permission data, the
// platform's facilities and the program's command router. A stand-in takes the opener's place,
// so that nothing reaches the desktop; it records who got through to it.
#include "command_router.h"
#include "fuzz_input.h"
#include "generated_facility_context.h"

#include "hull/bridge.h"

#include "facilities/builtin_facilities.h"

#include <string>

namespace {

constexpr std::string_view key = "fuzzfuzzfuzzfuzzfuzz";

class OpenerStandIn final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }
    bool handle(std::string_view command, hull::InvokeRequest&& request,
                hull::FacilityContext&) override {
        fuzz::require(request.origin.local, "only local pages reach the opener");
        fuzz::require(request.window_label == "main", "only the window main reaches the opener");
        fuzz::require(command == "open_url" || command == "reveal_item_in_dir",
                      "only granted opener commands get through");
        request.reply.resolve(nullptr);
        return true;
    }
};

class Harness : public GeneratedFacilityContext {
  public:
    Harness() {
        facilities_.push_back(std::make_unique<OpenerStandIn>());
        for (auto& facility : hull::builtin_facilities())
            facilities_.push_back(std::move(facility));
        facilities_.push_back(hull::channel_facility());
        std::optional<hull::Url> frontend;
        if (const auto& location = context_.config.build.frontend)
            if (const auto* remote = std::get_if<hull::Url>(&*location))
                frontend = *remote;
        front_page_ = frontend ? frontend->to_string() : "about:blank";
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            std::string(key), frontend, hull::AssetOrigin{"hull", "localhost", {}}, &gate_,
            &facilities_, &router_, this});
    }

    const std::string& front_page() const { return front_page_; }

    // Every message with the key is answered exactly once, with JSON; any other, never.
    void receive(std::string_view message, hull::CallSender sender) {
        int answers = 0;
        bridge_->receive(message, sender, [&](bool, std::string text) {
            ++answers;
            fuzz::require(!nlohmann::json::parse(text, nullptr, false).is_discarded(),
                          "an answer is JSON");
        });
        fuzz::require(answers == (message.starts_with(key) ? 1 : 0),
                      "a call with the key is answered once, and one without it never");
    }

  private:
    std::string front_page_;
    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Bridge> bridge_;
};

} // namespace

// The input: the calling frame's address (empty: the front end), the window label (empty:
// "main"), then the envelope, sent after the key unless it begins with "~".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    auto parts = fuzz::split(data, size, 3);
    std::string frame(parts[0].empty() ? std::string_view(harness.front_page()) : parts[0]);
    std::string window(parts[1].empty() ? "main" : parts[1]);
    std::string message = parts[2].starts_with('~') ? std::string(parts[2].substr(1))
                                                    : std::string(key) + std::string(parts[2]);
    harness.receive(message, hull::CallSender{window, window, frame});
    return 0;
}
