#pragma once

#include <unknwn.h>

#include <cstddef>
#include <utility>

namespace hull {

// The interface identifier of a COM interface; webview2.h names one for each interface in use.
template <class Interface> const IID& iid_of();

// Owns one reference to a COM object.
template <class T> class ComRef {
  public:
    ComRef() = default;
    ComRef(std::nullptr_t) {}
    ComRef(const ComRef& other) : raw_(other.raw_) {
        if (raw_)
            raw_->AddRef();
    }
    ComRef(ComRef&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~ComRef() {
        if (raw_)
            raw_->Release();
    }

    // Takes over a reference the caller already owns, as an out-parameter hands one over.
    static ComRef adopt(T* raw) {
        ComRef ref;
        ref.raw_ = raw;
        return ref;
    }
    // Takes a reference of its own, as for an object borrowed from an event.
    static ComRef share(T* raw) {
        if (raw)
            raw->AddRef();
        return adopt(raw);
    }

    T* get() const { return raw_; }
    T* operator->() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }

    // The slot for an out-parameter; whatever was held is released first.
    T** put() {
        *this = nullptr;
        return &raw_;
    }

    // Another interface of the same object, or nothing when the object lacks it.
    template <class Other> ComRef<Other> as() const {
        ComRef<Other> other;
        if (raw_)
            raw_->QueryInterface(iid_of<Other>(), reinterpret_cast<void**>(other.put()));
        return other;
    }

  private:
    T* raw_ = nullptr;
};

} // namespace hull
