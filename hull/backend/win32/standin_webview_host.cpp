// Stands in for the Edge web view host, whose SDK declarations this build does not have: a
// plain native notice fills the window so that everything around the web view still runs.
#include "webview_host.h"

#include "hull/windows_text.h"

namespace hull {
namespace {

class StandInHost final : public WebviewHost {
  public:
    StandInHost(HWND parent, const WebviewHostSetup& setup) {
        std::wstring text = L"This build carries no Edge web view host.\r\n\r\nThe page " +
                            widen(setup.page->address.to_string()) +
                            L" is not shown.\r\nProfile folder: " + setup.profile_folder;
        label_ = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER, 0,
                                 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     TRUE);
    }

    void resize(const RECT& bounds) override {
        int height = bounds.bottom - bounds.top;
        MoveWindow(label_, bounds.left, bounds.top + height / 3, bounds.right - bounds.left,
                   height * 2 / 3, TRUE);
    }

    // No page runs here, so nothing can be delivered or inspected.
    void deliver(const PageRef&, const std::string&) override {}
    Status toggle_devtools() override { return Error{"this build carries no web view to inspect"}; }

  private:
    HWND label_ = nullptr;
};

} // namespace

std::unique_ptr<WebviewHost> create_webview_host(HWND parent, const WebviewHostSetup& setup) {
    return std::make_unique<StandInHost>(parent, setup);
}

} // namespace hull
