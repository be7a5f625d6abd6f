#pragma once

#include "hull/platform_events.h"

#include "webview2_sdk.h"

#include <optional>

namespace hull {

// A message of the file-drop script, read into the drag it reports: the phase and position the
// script gives, and for a drop the paths of the files the runtime handed over with it. None for
// any other message, or one that does not read as a drag.
std::optional<FileDrag> read_file_drag(ICoreWebView2WebMessageReceivedEventArgs& args);

} // namespace hull
