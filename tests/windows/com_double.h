#pragma once

#include <windows.h>

#include <WebView2.h>

#include <atomic>
#include <initializer_list>

// A COM object that its test owns: it counts the references others hold and never frees
// itself, so that a test can tell every reference it handed out has come back.
template <class Interface> class ComDouble : public Interface {
  public:
    ComDouble() = default;
    ComDouble(const ComDouble&) = delete;
    ComDouble& operator=(const ComDouble&) = delete;
    virtual ~ComDouble() = default;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

    // References held outside the test; below zero means one was given back twice.
    long references() const { return references_; }

    // This object with one more reference, as the runtime hands out its objects.
    Interface* lend() {
        AddRef();
        return this;
    }

  protected:
    HRESULT answer(REFIID iid, void** out, std::initializer_list<IID> known) {
        if (!out)
            return E_POINTER;
        for (const IID& each : known)
            if (IsEqualIID(iid, each)) {
                AddRef();
                *out = static_cast<Interface*>(this);
                return S_OK;
            }
        *out = nullptr;
        return E_NOINTERFACE;
    }

  private:
    std::atomic<long> references_{0};
};
