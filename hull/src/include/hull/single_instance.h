#pragma once

#include "hull/event_hub.h"
#include "hull/instance_channel.h"
#include "hull/launch_message.h"
#include "hull/platform/windows.h"
#include "hull/platform_events.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An application that runs once per user: a later start hands its arguments and working
// directory to the first instance and ends; the first brings its window forward and tells its
// pages.
namespace hull {

// How this process goes on after claiming the application's identifier.
struct InstanceStart {
    // Held while this process is the first instance; none when it runs on its own.
    std::unique_ptr<InstanceChannel> channel;
    // The launch went to the first instance: this process ends with status 0.
    bool handed_over = false;
};

// Goes on from the claim of the application's identifier (`claim_instance`): as the first
// instance, or handing `launch` to the one that has it. Where the system offered no channel, or
// the first instance cannot be reached, this process runs on its own and says so on stderr. An
// error for a launch that may not be handed over (`encode_launch`).
Result<InstanceStart> start_single_instance(Result<InstanceClaim> claim, const Launch& launch);

// The first instance's side: what a later start's message does. UI thread.
class LaunchReceiver {
  public:
    using Emit =
        std::function<void(std::string_view event, const EventTarget&, const nlohmann::json&)>;
    // `deep_link_schemes`: the application's own (`app.deepLinks`).
    LaunchReceiver(platform::Windows& windows, Emit emit,
                   std::vector<std::string> deep_link_schemes)
        : windows_(windows), emit_(std::move(emit)), schemes_(std::move(deep_link_schemes)) {}

    // A message that does not hold a launch is ignored, with the reason on stderr; otherwise
    // the first open window comes forward and every page hears `hull://second-instance`, then
    // `hull://deep-link` when an argument is an address of one of the application's schemes.
    void receive(std::string_view message);

  private:
    platform::Windows& windows_;
    Emit emit_;
    std::vector<std::string> schemes_;
};

} // namespace hull
