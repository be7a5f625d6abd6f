#pragma once

#include "hull/page_ref.h"
#include "hull/platform/pages.h"
#include "hull/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hull {

// Whom an event is for, or which events a listener hears.
struct EventTarget {
    enum class Kind { any, window, webview, label }; // `label`: a window or a web view of it
    Kind kind = Kind::any;
    std::string label;

    static EventTarget any() { return {}; }
    static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
    static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
    static EventTarget labelled(std::string label) { return {Kind::label, std::move(label)}; }

    // True when an event for this target reaches a page in that window and web view.
    bool covers(std::string_view window, std::string_view webview) const;
    bool operator==(const EventTarget&) const = default;
};

// Event names hold letters, digits, `-`, `/`, `:` and `_`.
bool valid_event_name(std::string_view name);

// The page listeners of every web view, and the delivery of events to them. UI thread only.
//
// An event emitted to target T reaches a listener when the names are equal, T covers the
// listener's window and web view, and the listener's own filter accepts T (a filter of `any`
// accepts every event; another filter only events for any target or for its own label).
class EventHub {
  public:
    explicit EventHub(platform::Pages& pages) : pages_(pages) {}

    struct Listener {
        std::string event;
        std::uint64_t handler = 0; // the page's own id for its handler
        EventTarget filter;
        std::string window; // where the listening page is
        PageRef page;
    };

    // Each costs memory and every emission a look, so a page holds a bounded number.
    static constexpr std::size_t listeners_per_page = 10000;

    // A page registering the same handler id again replaces its earlier listener.
    Status listen(Listener listener);
    void unlisten(const PageRef& page, std::string_view event, std::uint64_t handler);

    // Each reached listener's page receives {"event", "id", "payload"}, in emission order.
    void emit(std::string_view event, const EventTarget& target, const nlohmann::json& payload);

    // A document has gone: its listeners end with it.
    void forget_page(const PageRef& page);
    // Every document of a web view has gone (it navigated its top frame, or closed).
    void forget_webview(std::string_view webview);

    std::size_t listener_count() const { return listeners_.size(); }

  private:
    // A listener is known by its page, event and handler id; ordered by page first, so that a
    // page's listeners, and a web view's, sit together.
    struct Key {
        PageRef page;
        std::string event;
        std::uint64_t handler = 0;
        auto operator<=>(const Key&) const = default;
    };
    void remove(std::map<Key, std::uint64_t>::iterator registration);

    platform::Pages& pages_;
    // By registration number, so that delivery order is stable; registering, replacing and
    // ending a listener find it by key rather than by a look at every listener.
    std::map<std::uint64_t, Listener> listeners_;
    std::map<Key, std::uint64_t> registered_;
    std::map<PageRef, std::size_t> held_; // listeners per page
    std::uint64_t last_registration_ = 0;
};

} // namespace hull
