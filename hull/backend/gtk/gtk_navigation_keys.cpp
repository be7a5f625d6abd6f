/*
 * Turns key presses on the window and thumb-button presses on the web view into reload, history
 * and inspector moves on that view. Both handlers map the event to a Move, and `make` carries it
 * out. `make` returns true only when it acted, and that return stops the event. Any other key or
 * button goes on as usual.
 */
#include "gtk_navigation_keys.h"

#include <gdk/gdkkeysyms.h>

namespace hull {
namespace {

constexpr guint back_button = 8; // the thumb buttons, as X numbers them
constexpr guint forward_button = 9;

enum class Move { none, reload, reload_fresh, back, forward, inspect };

Move move_for_key(guint key, GdkModifierType state) {
    // Only these four modifiers count, so Caps Lock or Num Lock does not block a shortcut.
    auto modifiers = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    switch (key) {
    case GDK_KEY_F5:
        return modifiers == 0                ? Move::reload
               : modifiers == GDK_SHIFT_MASK ? Move::reload_fresh
                                             : Move::none;
    case GDK_KEY_r:
    // With Shift held the keyval is uppercase, so Ctrl+Shift+R arrives as GDK_KEY_R.
    case GDK_KEY_R:
        return modifiers == GDK_CONTROL_MASK                      ? Move::reload
               : modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) ? Move::reload_fresh
                                                                  : Move::none;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return modifiers == GDK_MOD1_MASK ? Move::back : Move::none;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return modifiers == GDK_MOD1_MASK ? Move::forward : Move::none;
    // Dedicated back, forward and reload keys act under any modifiers.
    case GDK_KEY_Back:
        return Move::back;
    case GDK_KEY_Forward:
        return Move::forward;
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
        return Move::reload;
    case GDK_KEY_F12:
        return modifiers == 0 ? Move::inspect : Move::none;
    case GDK_KEY_i:
    case GDK_KEY_I:
        return modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) ? Move::inspect : Move::none;
    default:
        return Move::none;
    }
}

bool make(WebKitWebView* view, Move move) {
    switch (move) {
    case Move::reload:
        webkit_web_view_reload(view);
        return true;
    case Move::reload_fresh:
        webkit_web_view_reload_bypass_cache(view);
        return true;
    case Move::back:
        webkit_web_view_go_back(view);
        return true;
    case Move::forward:
        webkit_web_view_go_forward(view);
        return true;
    case Move::inspect:
        return toggle_inspector(view);
    case Move::none:
        break;
    }
    return false;
}

// Runs before the window hands the key to the page, so that no page can take these keys away.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer view) {
    return make(WEBKIT_WEB_VIEW(view),
                move_for_key(event->keyval, static_cast<GdkModifierType>(event->state)));
}

gboolean on_button_press(GtkWidget* view, GdkEventButton* event, gpointer) {
    // A double click sends two presses and then a 2BUTTON event; skipping the latter keeps it to
    // two moves.
    if (event->type != GDK_BUTTON_PRESS)
        return FALSE;
    return make(WEBKIT_WEB_VIEW(view), event->button == back_button      ? Move::back
                                       : event->button == forward_button ? Move::forward
                                                                         : Move::none);
}

} // namespace

bool toggle_inspector(WebKitWebView* view) {
    if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)))
        return false;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    // The inspector has a web view of its own only while open.
    if (webkit_web_inspector_get_web_view(inspector))
        webkit_web_inspector_close(inspector);
    else
        webkit_web_inspector_show(inspector);
    return true;
}

void bind_navigation_keys(GtkWidget* window, WebKitWebView* view) {
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), view);
    // Connected on the view, so returning TRUE keeps these buttons from the page.
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), nullptr);
}

} // namespace hull
