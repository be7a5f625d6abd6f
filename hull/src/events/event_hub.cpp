/*
 * Keeps pages' event listeners and delivers emitted events to them, on the UI thread only.
 * registered_ maps each page, event and handler key to a registration number; listeners_ maps that
 * number to the listener, in registration order; held_ counts each page's listeners. remove keeps
 * all three in step, and emit walks listeners_ so delivery follows registration order.
 */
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
        // A label target covers a window or a web view of that label.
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

Status EventHub::listen(Listener listener) {
    expect_ui_thread("a page listener");
    Key key{listener.page, listener.event, listener.handler};
    auto registration = registered_.find(key);
    // Registering the same page, event and handler again replaces the old listener under a new
    // number without counting twice; only new keys are held to the limit.
    if (registration != registered_.end())
        remove(registration);
    else if (held_[listener.page] >= listeners_per_page)
        return Error{"a page holds at most " + std::to_string(listeners_per_page) +
                     " event listeners: unlisten some before adding more"};
    ++held_[listener.page];
    registered_.emplace(std::move(key), ++last_registration_);
    listeners_.emplace(last_registration_, std::move(listener));
    return success();
}

void EventHub::unlisten(const PageRef& page, std::string_view event, std::uint64_t handler) {
    expect_ui_thread("a page listener");
    auto registration = registered_.find(Key{page, std::string(event), handler});
    if (registration != registered_.end())
        remove(registration);
}

void EventHub::remove(std::map<Key, std::uint64_t>::iterator registration) {
    auto held = held_.find(registration->first.page);
    // Counts that reach zero are erased, so held_ lists only pages that still have listeners.
    if (--held->second == 0)
        held_.erase(held);
    listeners_.erase(registration->second);
    registered_.erase(registration);
}

void EventHub::emit(std::string_view event, const EventTarget& target,
                    const nlohmann::json& payload) {
    expect_ui_thread("an event");
    for (const auto& [registration, listener] : listeners_) {
        // A listener with a label filter hears only targets naming that label, while a target or
        // filter of kind any passes this test for every listener.
        bool accepted = listener.filter.kind == EventTarget::Kind::any ||
                        target.kind == EventTarget::Kind::any ||
                        target.label == listener.filter.label;
        if (listener.event == event && accepted &&
            target.covers(listener.window, listener.page.webview))
            pages_.deliver(
                listener.page,
                to_json_text({{"event", event}, {"id", listener.handler}, {"payload", payload}}));
    }
}

void EventHub::forget_page(const PageRef& page) {
    expect_ui_thread("a page listener");
    // Starts from the page's smallest possible key and removes while the page still matches, which
    // reaches all of the page's listeners when keys sort by page first.
    auto registration = registered_.lower_bound(Key{page, {}, 0});
    // The post-increment moves the iterator on before its entry is erased, so the loop never uses
    // an erased iterator.
    while (registration != registered_.end() && registration->first.page == page)
        remove(registration++);
}

void EventHub::forget_webview(std::string_view webview) {
    expect_ui_thread("a page listener");
    // The same scan over every page of one web view, starting from a PageRef with zero numbers.
    auto registration = registered_.lower_bound(Key{PageRef{std::string(webview), 0, 0}, {}, 0});
    while (registration != registered_.end() && registration->first.page.webview == webview)
        remove(registration++);
}

} // namespace hull
