/*
 * Builds the options object the WebView2 environment is created with, as a COM implementation of
 * ICoreWebView2EnvironmentOptions that keeps each setting in a field. Getters hand the caller a
 * CoTaskMemAlloc copy of the stored text, and setters replace it. make_environment_options fills
 * in only the browser arguments. The language starts empty, single sign-on starts off, and the
 * target version starts from the build's HULL_WEBVIEW2_TARGET_VERSION.
 */
#include "environment_options.h"

#include "com_object.h"

#include <cstring>

namespace hull {
namespace {

// Hands a text to the runtime in memory that it frees with CoTaskMemFree.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
    // A null out-pointer is rejected before allocating, so no buffer is made that nobody would
    // free.
    if (!out)
        return E_POINTER;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (!*out)
        return E_OUTOFMEMORY;
    // c_str() always ends in a terminator, so copying size()+1 units includes it.
    std::memcpy(*out, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return S_OK;
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
  public:
    explicit EnvironmentOptions(std::wstring arguments) : arguments_(std::move(arguments)) {}

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return copy_out(arguments_, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
        // A null argument is stored as an empty text, so later getters still return an allocated
        // empty string.
        arguments_ = value ? value : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        return copy_out(language_, value);
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
        language_ = value ? value : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return copy_out(target_version_, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
        target_version_ = value ? value : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
        if (!allow)
            return E_POINTER;
        *allow = single_sign_on_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
        // Any nonzero BOOL is kept as given, not narrowed to TRUE.
        single_sign_on_ = allow;
        return S_OK;
    }

  private:
    std::wstring arguments_;
    std::wstring language_;
    std::wstring target_version_ = HULL_WEBVIEW2_TARGET_VERSION;
    BOOL single_sign_on_ = FALSE;
};

} // namespace

ComRef<ICoreWebView2EnvironmentOptions> make_environment_options(const std::wstring& arguments) {
    return ComRef<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(arguments));
}

} // namespace hull
