#pragma once

#include "com_ref.h"

#include <eventtoken.h>

#include <functional>
#include <utility>
#include <vector>

namespace hull {

// Event subscriptions on runtime objects, all ended together: when asked, or when the holder
// goes, in the order they were added. Each keeps a reference to its source until it is ended.
class Subscriptions {
  public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { end(); }

    template <class Source, class Owner, class Handler>
    HRESULT add(const ComRef<Source>& source,
                HRESULT (STDMETHODCALLTYPE Owner::*subscribe)(Handler*, EventRegistrationToken*),
                HRESULT (STDMETHODCALLTYPE Owner::*unsubscribe)(EventRegistrationToken),
                const ComRef<Handler>& handler) {
        EventRegistrationToken token{};
        HRESULT result = (source.get()->*subscribe)(handler.get(), &token);
        if (SUCCEEDED(result))
            ends_.push_back([source, unsubscribe, token] { (source.get()->*unsubscribe)(token); });
        return result;
    }

    // Runs `end` with the ends of the subscriptions, for what they started and must stop.
    void add_end(std::function<void()> end) { ends_.push_back(std::move(end)); }

    void end() {
        auto ends = std::exchange(ends_, {});
        for (auto& end : ends)
            end();
    }

  private:
    std::vector<std::function<void()>> ends_;
};

} // namespace hull
