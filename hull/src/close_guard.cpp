/*
 * Coordinates closing a window with a page that may ask the user to stay. close_requested starts a
 * timer and asks the page. The page then lets go, asks the user, or stays silent until timed_out
 * closes the window. Once the page asks, the timer stops, so timed_out no longer closes it.
 */
#include "hull/close_guard.h"

namespace hull {

void CloseGuard::close_requested() {
    if (state_ == State::closed)
        return;
    if (closing())
        return close(); // asked twice: close now
    state_ = State::closing;
    window_.start_timer(close_answer_time_ms);
    // When the page cannot be asked, the window closes without waiting for the timer.
    if (!window_.ask_page())
        close();
}

void CloseGuard::page_let_go() {
    // Outside a close, page_may_close_ lets the page close the window on its own.
    if (closing() || (page_may_close_ && state_ != State::closed))
        close();
}

bool CloseGuard::page_asks() {
    if (state_ == State::closing) {
        window_.stop_timer(); // the user decides now, as long as it takes
        state_ = State::asking;
        return true;
    }
    if (state_ == State::open) {
        // A prompt the page raises with no close pending; answering it only returns to open.
        state_ = State::asking_without_close;
        return true;
    }
    return false;
}

void CloseGuard::answered(bool leave) {
    if (state_ == State::asking_without_close) {
        state_ = State::open;
        return;
    }
    if (state_ != State::asking)
        return;
    if (leave)
        return close();
    // The user stays; the next request asks again.
    state_ = State::open;
    window_.page_kept();
}

void CloseGuard::timed_out() {
    if (state_ == State::closing)
        close();
}

// The state becomes closed before the window closes, so any later call finds it closed and does
// nothing further.
void CloseGuard::close() {
    state_ = State::closed;
    window_.stop_timer();
    window_.close_window();
}

} // namespace hull
