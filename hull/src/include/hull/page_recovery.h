#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

// Why a web view's page process went away, as its engine reports it.
enum class ProcessEnd {
    crashed,         // it stopped unexpectedly
    memory_limit,    // the engine ended it for using too much memory
    ended_on_request // ended by the shell itself (a hung page the user chose to reload)
};

// The name a reason is given in the `hull://webview-crashed` event.
std::string_view process_end_name(ProcessEnd end);

// What a backend carries out for one web view when the controller decides. Each order is small
// and concrete; the rules that choose them live in `PageRecovery`.
class RecoveryOrders {
  public:
    virtual ~RecoveryOrders() = default;
    // Loads `address` again, in a new page process.
    virtual void reload(const std::string& address) = 0;
    // Shows our page (`html`, complete and escaped) in place of the page at `address`.
    virtual void show_failure(const std::string& address, const std::string& html) = 0;
    // Asks the user, beside the hung page, whether to wait for it or reload it; the answer
    // comes back through `PageRecovery::answered`.
    virtual void ask_wait_or_reload(const std::string& question) = 0;
    // The page answers again: the question goes without an answer.
    virtual void withdraw_question() = 0;
    // Ends the hung page's process and loads its address again in a new one. True when the
    // engine reports the process's end (`process_ended(ended_on_request)`), after which the
    // controller orders the reload; false when the engine reloads in place by itself.
    virtual bool restart_hung_page(const std::string& address) = 0;
};

// The rules for a web view whose page process crashed or hung, beside the page: the backend
// reports the facts, and this decides what the user sees. UI thread only.
//
// A crash reloads the address once. A second crash within `crash_window` of the first shows our
// page instead, whose Retry the user presses once the cause is gone, so that a page that crashes
// at once never loops. A hung page (the engine reports it after a few seconds without an
// answer) makes the shell ask whether to wait or reload.
class PageRecovery {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds crash_window{30};

    PageRecovery(RecoveryOrders& orders, std::string product,
                 std::function<Clock::time_point()> now = Clock::now)
        : orders_(orders), product_(std::move(product)), now_(std::move(now)) {}

    // The page process of the web view showing `address` has gone, for `end`.
    void process_ended(ProcessEnd end, const std::string& address);
    // The engine's view of whether the page process answers, at `address`.
    void responsiveness_changed(bool responsive, const std::string& address);
    // The user's answer to the question: true to reload the hung page.
    void answered(bool reload);

  private:
    RecoveryOrders& orders_;
    std::string product_;
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> last_crash_;
    bool asking_ = false;
    bool restarting_ = false;
    std::string hung_address_;
};

// The sentence our page and the question give for each case.
std::string stopped_sentence(ProcessEnd end, std::string_view authority);
std::string hung_question(std::string_view product, std::string_view authority);

} // namespace hull
