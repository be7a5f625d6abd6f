#pragma once

#include "hull/platform/dialogs.h"

#include <windows.h>

// The system's open and save dialogs and task dialogs, modal to `parent`; each runs its own
// message loop until answered.
namespace hull::win32_dialogs {

void choose_files(HWND parent, const platform::FileDialogRequest& request,
                  platform::Dialogs::FilesDone done);
void show_message(HWND parent, const platform::MessageRequest& request,
                  platform::Dialogs::MessageDone done);

} // namespace hull::win32_dialogs
