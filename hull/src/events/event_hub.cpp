#include "hull/event_hub.h"

#include "hull/invoke.h"
#include "hull/thread.h"

#include <algorithm>

namespace hull {

bool EventTarget::covers(std::string_view window, std::string_view webview) const {
    switch (kind) {
    case Kind::any:
        return true;
    case Kind::window:
        return label == window;
    case Kind::webview:
        return label == webview;
    case Kind::label:
        return label == window || label == webview;
    }
    return false;
}

bool valid_event_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

void EventHub::listen(Listener listener) {
    expect_ui_thread("a page listener");
    unlisten(listener.page, listener.event, listener.handler);
    listeners_.push_back(std::move(listener));
}

void EventHub::unlisten(const PageRef& page, std::string_view event, std::uint64_t handler) {
    expect_ui_thread("a page listener");
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.page == page && listener.event == event && listener.handler == handler;
    });
}

void EventHub::emit(std::string_view event, const EventTarget& target,
                    const nlohmann::json& payload) {
    expect_ui_thread("an event");
    for (const Listener& listener : listeners_) {
        bool accepted = listener.filter.kind == EventTarget::Kind::any ||
                        target.kind == EventTarget::Kind::any ||
                        target.label == listener.filter.label;
        if (listener.event == event && accepted &&
            target.covers(listener.window, listener.page.webview))
            pages_.deliver(listener.page, to_json_text({{"event", event},
                                                        {"id", listener.handler},
                                                        {"payload", payload}}));
    }
}

void EventHub::forget_page(const PageRef& page) {
    expect_ui_thread("a page listener");
    std::erase_if(listeners_, [&](const Listener& listener) { return listener.page == page; });
}

void EventHub::forget_webview(std::string_view webview) {
    expect_ui_thread("a page listener");
    std::erase_if(listeners_,
                  [&](const Listener& listener) { return listener.page.webview == webview; });
}

} // namespace hull
