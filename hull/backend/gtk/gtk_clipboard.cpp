/*
 * Plain text on the desktop's main clipboard. A read waits for the owner's answer, and an empty
 * clipboard gives an empty optional.
 */
#include "gtk_clipboard.h"

#include <gtk/gtk.h>

namespace hull::gtk_clipboard {

Result<std::optional<std::string>> read_text() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!text)
        return std::optional<std::string>();
    std::string read(text);
    g_free(text);
    return std::optional<std::string>(std::move(read));
}

Status write_text(std::string_view text) {
    // The explicit length lets a view that does not end in a null be written.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(),
                           static_cast<gint>(text.size()));
    return success();
}

} // namespace hull::gtk_clipboard
