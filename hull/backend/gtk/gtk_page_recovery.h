#pragma once

#include "hull/page_recovery.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace hull {

// Follows `view`'s page process and hands its crashes and hangs to a `PageRecovery`, whose
// orders are carried out here: a reload, our page (`show_our_page`, so `view` must show our
// failed-load pages), a question beside the window, or the hung process ended. `process_gone`
// runs first, each time the process has gone, so that nothing pending for its documents is
// sent to the next one. `product` names the program in what the user reads.
void recover_crashed_pages(WebKitWebView* view, std::string product,
                           std::function<void(ProcessEnd)> process_gone);

} // namespace hull
