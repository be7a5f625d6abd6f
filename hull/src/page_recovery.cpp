/*
 * Decides what happens when a page's process ends or stops responding: it reloads once, shows a
 * failure page after a repeated crash, or asks whether to wait. The flags asking_ (a question is
 * shown) and restarting_ (we ended a hung page ourselves) link the three handlers. Every request
 * goes through orders_.
 */
#include "hull/page_recovery.h"

#include "hull/offline_page.h"

#include <utility>

namespace hull {

std::string_view process_end_name(ProcessEnd end) {
    switch (end) {
    case ProcessEnd::crashed:
        return "crashed";
    case ProcessEnd::memory_limit:
        return "memory-limit";
    case ProcessEnd::ended_on_request:
        break;
    }
    return "ended";
}

std::string stopped_sentence(ProcessEnd end, std::string_view authority) {
    std::string site(authority);
    if (end == ProcessEnd::memory_limit)
        return "The page at " + site + " used too much memory and was stopped.";
    return "The page at " + site + " stopped unexpectedly.";
}

std::string hung_question(std::string_view product, std::string_view authority) {
    return "The page at " + std::string(authority) + " in " + std::string(product) +
           " is not responding. You can wait for it, or reload it.";
}

void PageRecovery::process_ended(ProcessEnd end, const std::string& address) {
    // Any open wait-or-reload question is stale once the process is gone.
    if (std::exchange(asking_, false))
        orders_.withdraw_question();
    if (end == ProcessEnd::ended_on_request) {
        // Only our own ending of a hung page is followed by a reload; any other (the window
        // closing) is not ours to undo.
        if (std::exchange(restarting_, false))
            orders_.reload(address);
        return;
    }
    Clock::time_point now = now_();
    // A crash or memory stop within crash_window of the previous one shows the failure page
    // instead of reloading. Each end resets the window, so steady repeated crashes keep showing
    // the failure page.
    bool again = last_crash_ && now - *last_crash_ < crash_window;
    last_crash_ = now;
    if (!again)
        return orders_.reload(address);
    std::string problem = stopped_sentence(end, authority_of(address));
    orders_.show_failure(address,
                         offline_page({product_, problem, address, "", Retrying::on_request}));
}

void PageRecovery::responsiveness_changed(bool responsive, const std::string& address) {
    if (responsive) {
        if (std::exchange(asking_, false))
            orders_.withdraw_question();
        return;
    }
    // While a question is open or a restart is pending, further hang reports are ignored.
    if (asking_ || restarting_)
        return;
    asking_ = true;
    hung_address_ = address;
    orders_.ask_wait_or_reload(hung_question(product_, authority_of(address)));
}

void PageRecovery::answered(bool reload) {
    if (!std::exchange(asking_, false) || !reload)
        return;
    // Set first: an engine may report the process's end before the order returns.
    restarting_ = true;
    // A refused restart clears the flag, so a later end is not taken for ours and reloaded.
    if (!orders_.restart_hung_page(hung_address_))
        restarting_ = false;
}

} // namespace hull
