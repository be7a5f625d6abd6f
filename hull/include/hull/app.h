#pragma once

#include "hull/app_context.h"
#include "hull/facility.h"
#include "hull/invoke.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hull {

class AppRuntime;

struct RunEvent {
    enum class Kind { ready, exit_requested, exit };
    explicit RunEvent(Kind kind, std::optional<int> exit_code = std::nullopt)
        : kind(kind), exit_code(exit_code) {}

    Kind kind;
    std::optional<int> exit_code;
    bool exit_prevented = false;

    void prevent_exit() { exit_prevented = true; }
};

using RunCallback = std::function<void(RunEvent&)>;

class App {
  public:
    explicit App(std::unique_ptr<AppRuntime> runtime);
    App(App&&) noexcept;
    ~App();

    // Runs the event loop on the first thread; ends the process with the loop's exit code.
    [[noreturn]] void run(RunCallback callback);

  private:
    std::unique_ptr<AppRuntime> runtime_;
};

class Builder {
  public:
    // Draws the per-launch invoke key.
    static Builder create();

    Builder& add_facility(std::unique_ptr<Facility> facility);

    template <class Handler> Builder& set_command_handler(Handler handler) {
        command_handler_ = std::make_unique<Handler>(std::move(handler));
        return *this;
    }

    // Any failure here is fatal: one message, then the process ends.
    App build(AppContext context);

  private:
    Builder() = default;
    std::string invoke_key_;
    std::string bridge_script_;
    std::vector<std::unique_ptr<Facility>> facilities_;
    std::unique_ptr<CommandHandler> command_handler_;
};

} // namespace hull
