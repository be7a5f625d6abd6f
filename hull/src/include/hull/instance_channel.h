#pragma once

#include "hull/result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// The operating system's channel between the first running instance of an application and
// its later starts, one per application identifier and user. It carries opaque messages of at
// most `max_launch_message` bytes; what they mean is the portable policy's
// (`hull/single_instance.h`). Each backend implements `claim_instance`.
namespace hull {

// Held by the first instance: while it lives, later starts find it and their messages arrive.
class InstanceChannel {
  public:
    using OnMessage = std::function<void(std::string message)>;
    virtual ~InstanceChannel() = default;
};

// Held by a later start: the way to the first instance.
class RunningInstance {
  public:
    virtual ~RunningInstance() = default;
    virtual Status send(std::string_view message) = 0;
};

using InstanceClaim =
    std::variant<std::unique_ptr<InstanceChannel>, std::unique_ptr<RunningInstance>>;

// Claims the identifier for this process, on the first thread before the event loop runs.
// The first instance's `on_message` runs on that thread, from the event loop. An error when the
// system offers no channel (no session bus, no mutex).
Result<InstanceClaim> claim_instance(std::string_view identifier,
                                     InstanceChannel::OnMessage on_message);

} // namespace hull
