// The question a page that asked to be kept puts to the user when its window is closed.
#include "close_guard.h"

#include <commctrl.h>

namespace hull {

void ask_leave_page(HWND window, std::function<void(bool leave)> answer) {
    enum : int { stay = 100, leave = 101 };
    const TASKDIALOG_BUTTON buttons[] = {{stay, L"&Stay"}, {leave, L"&Leave"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    // Escape stays, as closing the question does.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Leave page?";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = L"Leave page?";
    config.pszContent = L"Changes you made may not be saved.";
    config.pButtons = buttons;
    config.cButtons = ARRAYSIZE(buttons);
    config.nDefaultButton = leave;
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        pressed = leave; // no question could be asked: the window closes as asked
    answer(pressed == leave);
}

} // namespace hull
