// The one start-up failure a user sees: no Edge web view runtime for this account.
#include "webview_runtime.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

namespace hull {
namespace {

constexpr const wchar_t* download_address = L"https://go.microsoft.com/fwlink/p/?LinkId=2124703";

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
    // The link opens with the shell's default verb; the dialog stays open.
    if (notification == TDN_HYPERLINK_CLICKED)
        ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t*>(lparam), nullptr, nullptr,
                      SW_SHOWNORMAL);
    return S_OK;
}

} // namespace

void show_missing_runtime_dialog() {
    std::wstring text = std::wstring(L"Could not find the WebView2 Runtime.\n\n"
                                     L"Make sure it is installed or download it from <A HREF=\"") +
                        download_address + L"\">" + download_address +
                        L"</A>\n\nYou may have it installed on another user account, but it is not "
                        L"available for this one.";
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = text.c_str();
    config.pfCallback = on_dialog_event;
    TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

} // namespace hull
