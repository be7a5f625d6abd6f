#pragma once

#include "hull/platform/tray.h"

#include <functional>
#include <memory>
#include <string>

namespace hull {

// Tray icons as StatusNotifierItems on the session bus, each with its menu exported as a
// dbusmenu. Written over GDBus, which the program already links and whose calls arrive on its
// own event loop, rather than through an indicator library: no new dependency, and no second
// model of the menu to keep in step.
//
// Each icon has a connection of its own, so that closing it is how the icon is withdrawn: the
// tray sees its name leave the bus. Where no StatusNotifierWatcher is on the bus, the icon says
// so on stderr and registers once one appears.
std::unique_ptr<platform::TrayIcons> status_notifier_icons(std::string application_id,
                                                           std::function<void()> quit);

} // namespace hull
