/*
 * Decides at start whether this process serves as the running instance or hands its launch to one
 * that already runs, and on the running instance turns messages from later starts into events.
 * Failing to claim, or failing to reach the running instance, falls back to running alone.
 */
#include "hull/single_instance.h"

#include "hull/deep_link.h"

#include <cstdio>
#include <string>

namespace hull {
namespace {

void say(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

Result<InstanceStart> start_single_instance(Result<InstanceClaim> claim, const Launch& launch) {
    // A failed claim is reported but not fatal: the process goes on as if it were the only one.
    if (!claim) {
        say("single instance: " + claim.error() + "; running on its own");
        return InstanceStart{};
    }
    // Holding a channel means this process is the first, so it keeps the channel to hear later
    // starts.
    if (auto* channel = std::get_if<std::unique_ptr<InstanceChannel>>(&*claim))
        return InstanceStart{std::move(*channel), false};
    HULL_TRY(message, encode_launch(launch));
    auto& running = std::get<std::unique_ptr<RunningInstance>>(*claim);
    if (auto sent = running->send(*message); !sent) {
        say("single instance: the running instance cannot be reached (" + sent.error() +
            "); running on its own");
        return InstanceStart{};
    }
    // A null channel with true tells the caller the launch was handed over.
    return InstanceStart{nullptr, true};
}

// A message that does not decode is reported and dropped; otherwise the first window is brought
// forward, a second-instance event carries the args and cwd, and a deep-link event follows when
// the args hold an address for one of schemes_.
void LaunchReceiver::receive(std::string_view message) {
    auto launch = decode_launch(message);
    if (!launch) {
        say("single instance: ignored a message from another start: " + launch.error());
        return;
    }
    if (auto labels = windows_.window_labels(); !labels.empty())
        windows_.bring_forward(labels.front());
    emit_(second_instance_event, EventTarget::any(),
          nlohmann::json{{"args", launch->args}, {"cwd", launch->cwd}});
    if (auto url = find_deep_link(launch->args, schemes_))
        emit_(deep_link_event, EventTarget::any(), nlohmann::json{{"url", *url}});
}

} // namespace hull
