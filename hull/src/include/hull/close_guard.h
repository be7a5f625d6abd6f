#pragma once

namespace hull {

// How long a page has to answer a close request (its unload handlers run, and it may ask the
// user "Leave page?") before its window closes without it, so that no page can hold a window.
inline constexpr unsigned close_answer_time_ms = 1000;

} // namespace hull
