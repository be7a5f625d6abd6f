/*
 * Waits for a condition by pumping the thread's message loop, the way the runtime's completions
 * arrive.
 */
#include "message_pump.h"

#include <windows.h>

namespace hull {

bool run_messages_until(const std::function<bool()>& done) {
    MSG message;
    while (!done()) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on failure. Only the quit is reposted, with its
        // exit code.
        if (got == 0)
            PostQuitMessage(static_cast<int>(message.wParam));
        if (got <= 0)
            return false;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

} // namespace hull
