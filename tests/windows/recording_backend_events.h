#pragma once

#include "hull/backend.h"
#include "hull/menu.h"
#include "hull/platform_events.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// What a backend reported to the platform, in the order it did. Its platform facts are recorded
// as the events the pages would hear, through the platform's own translation.
class RecordingBackendEvents final : public hull::BackendEvents {
  public:
    struct Call {
        std::string message;
        hull::CallSender sender;
        hull::ReplyChannel::Sink reply;

        void answer(bool ok, std::string json) {
            reply(hull::Reply{ok, false, std::move(json), {}});
        }
    };
    struct PlatformEvent {
        std::string event;
        hull::EventTarget target;
        nlohmann::json payload;
    };

    void call(std::string_view message, const hull::CallSender& sender,
              hull::ReplyChannel::Sink reply) override {
        calls.push_back({std::string(message), sender, std::move(reply)});
    }
    hull::PlatformEvents& platform_events() override { return *translation_; }
    void page_ended(const hull::PageRef& page) override { pages_ended.push_back(page); }
    void webview_pages_ended(std::string_view webview) override {
        webviews_ended.emplace_back(webview);
    }

    // Follows the facts of `backend`'s windows; the application never lets the loop end.
    void attach(hull::Backend& backend) {
        menus_ = std::make_unique<hull::WindowMenus>(backend);
        translation_ = std::make_unique<hull::PlatformEvents>(
            [this](std::string_view event, const hull::EventTarget& target,
                   const nlohmann::json& payload) {
                recorded_events.push_back({std::string(event), target, payload});
            },
            backend, *menus_, resources_, [] { return false; });
    }

    // The names of the platform events so far, in order.
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& each : recorded_events)
            names.push_back(each.event);
        return names;
    }

    std::vector<Call> calls;
    std::vector<PlatformEvent> recorded_events;
    std::vector<hull::PageRef> pages_ended;
    std::vector<std::string> webviews_ended;

  private:
    hull::ResourceTable resources_;
    std::unique_ptr<hull::WindowMenus> menus_;
    std::unique_ptr<hull::PlatformEvents> translation_;
};
