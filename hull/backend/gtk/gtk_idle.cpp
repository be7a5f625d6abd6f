/*
 * Queues a heap-held task on the GLib main loop at default priority. It runs once, and the destroy
 * notifier frees it afterwards, or if the source is removed before it runs.
 */
#include "gtk_idle.h"

#include <glib.h>

namespace hull {

void run_when_idle(std::function<void()> task) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace hull
