#pragma once

#include "hull/backend.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What a backend reported to the platform, in the order it did.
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
    void platform_event(std::string_view event, const hull::EventTarget& target,
                        const nlohmann::json& payload) override {
        platform_events.push_back({std::string(event), target, payload});
    }
    void page_ended(const hull::PageRef& page) override { pages_ended.push_back(page); }
    void webview_pages_ended(std::string_view webview) override {
        webviews_ended.emplace_back(webview);
    }

    // The names of the platform events so far, in order.
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& each : platform_events)
            names.push_back(each.event);
        return names;
    }

    std::vector<Call> calls;
    std::vector<PlatformEvent> platform_events;
    std::vector<hull::PageRef> pages_ended;
    std::vector<std::string> webviews_ended;
};
