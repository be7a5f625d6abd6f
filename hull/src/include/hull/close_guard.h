#pragma once

namespace hull {

// How long a page has to answer a close request (its unload handlers run, and it may ask the
// user "Leave page?") before its window closes without it, so that no page can hold a window.
inline constexpr unsigned close_answer_time_ms = 1000;

// What the close guard needs from the engine's side of one window.
class CloseGuardWindow {
  public:
    virtual ~CloseGuardWindow() = default;
    // Lets the page's unload handlers run, so that it may ask "Leave page?"; false when the
    // engine could not, and the window closes.
    virtual bool ask_page() = 0;
    // `CloseGuard::timed_out` once `ms` have passed, unless stopped first.
    virtual void start_timer(unsigned ms) = 0;
    virtual void stop_timer() = 0;
    virtual void close_window() = 0;
    // The user chose to stay: the page is left as it was before the close request.
    virtual void page_kept() {}
};

// Closes a window as users expect of a desktop window, without letting any page hold it up. A
// close request first lets the page's unload handlers run: a page the user has worked in may
// ask "Leave page?", and the user decides, as long as it takes. A page that does not answer
// within `close_answer_time_ms` (busy, or hostile) is closed all the same, and a second close
// request closes at once. When `page_may_close`, the page may also close its window itself.
class CloseGuard {
  public:
    CloseGuard(CloseGuardWindow& window, bool page_may_close)
        : window_(window), page_may_close_(page_may_close) {}

    // The window's close button, or the system's close.
    void close_requested();
    // The page let itself go after a close request, or closes itself.
    void page_let_go();
    // The page asks "Leave page?" (while closing, or as it is navigated away): true when the
    // question is to be put to the user, and then answered.
    bool page_asks();
    void answered(bool leave);
    void timed_out();

    bool closing() const { return state_ == State::closing || state_ == State::asking; }

  private:
    enum class State { open, closing, asking, asking_without_close, closed };
    void close();

    CloseGuardWindow& window_;
    bool page_may_close_;
    State state_ = State::open;
};

} // namespace hull
