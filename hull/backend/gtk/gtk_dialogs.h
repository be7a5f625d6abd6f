#pragma once

#include "hull/platform/dialogs.h"

#include <gtk/gtk.h>

// The system's file chooser (through the desktop portal where there is one) and message
// dialogs, modal to `parent`.
namespace hull::gtk_dialogs {

void choose_files(GtkWindow* parent, const platform::FileDialogRequest& request,
                  platform::Dialogs::FilesDone done);
void show_message(GtkWindow* parent, const platform::MessageRequest& request,
                  platform::Dialogs::MessageDone done);

} // namespace hull::gtk_dialogs
