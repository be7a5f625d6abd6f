#pragma once

#include "com_object.h"

#include <utility>

namespace hull {

// A COM callback (a completion or event handler) that runs a C++ function. The runtime calls
// it on the UI thread; it keeps itself alive while it runs, since a handler may end its own
// subscription, and no exception crosses back into the runtime.
template <class Interface, class Function, class Invoke = decltype(&Interface::Invoke)>
class ComHandler;

template <class Interface, class Function, class Owner, class... Args>
class ComHandler<Interface, Function, HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> final
    : public ComObject<Interface> {
  public:
    explicit ComHandler(Function function) : function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        auto keep = ComRef<Interface>::share(this);
        try {
            function_(args...);
            return S_OK;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

  private:
    Function function_;
};

template <class Interface, class Function> ComRef<Interface> make_handler(Function function) {
    return ComRef<Interface>::adopt(new ComHandler<Interface, Function>(std::move(function)));
}

} // namespace hull
