// A windowed program's user sees no standard error: a loader that is missing beside the
// executable, or cannot be used, is said on screen before start-up ends.
#include "webview_loader.h"
#include "webview_runtime.h"

#include "hull/windows_text.h"

#include <windows.h>

namespace hull {

void show_missing_loader_message(const std::string& reason) {
    std::wstring text = std::wstring(L"The program cannot start because ") + webview_loader_file +
                        L" is missing beside it or cannot be used.\n\n" + widen(reason) +
                        L"\n\nReinstalling the program may fix this.";
    MessageBoxW(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace hull
