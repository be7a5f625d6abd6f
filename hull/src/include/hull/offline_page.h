#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace hull {

// Why a page could not be shown, in the words the user reads.
enum class LoadProblem {
    not_answering, // unreachable, for no reason the engine names
    refused,       // nothing there takes the connection
    cut_off,       // the connection was reset or closed before the answer was complete
    timed_out,     // no answer in time
    not_found,     // the host name does not resolve
    insecure,      // the secure connection failed
    offline,       // the computer has no network
    other,
};

// One sentence that says what failed, naming the site by `authority` (host and port).
std::string problem_sentence(LoadProblem problem, std::string_view authority);

// The sentence for a server that answered with an error status and no page of its own.
std::string error_status_sentence(unsigned status, std::string_view reason,
                                  std::string_view authority);

// A top-frame load that has shown nothing for this long gets a notice that the window is
// waiting for `waiting_sentence`'s server.
inline constexpr std::chrono::seconds slow_load_notice{3};
std::string waiting_sentence(std::string_view authority);

// Whether the window shows our page in place of a top-frame answer with `status`: an error
// with no body of its own. A server's own error page is shown as it is, as browsers do.
bool needs_our_error_page(unsigned status, std::size_t body_size);

// The pause before our page asks an address again by itself, after it failed `failures` times
// in a row (from 1): 1, 2, 4, 8, 16 s, then `longest_retry_pause`.
inline constexpr std::chrono::seconds longest_retry_pause{30};
std::chrono::seconds retry_pause(unsigned failures);

// How many times in a row each address failed: our page waits longer each time, and only a
// complete answer (a load that finished) starts the count again. An answer that arrived but was
// then cut short is no success, so a server that always does that is asked with growing pauses
// too.
class LoadAttempts {
  public:
    // Counts a failure of `address`; the failures in a row, this one included.
    unsigned failed(const std::string& address) { return ++failures_[address]; }
    void loaded(const std::string& address) { failures_.erase(address); }

  private:
    std::map<std::string, unsigned, std::less<>> failures_;
};

// The host and port an address names, as `problem_sentence` wants them; the address itself when
// it names no host.
std::string authority_of(const std::string& address);

// Whether our page asks the address again by itself, or only when the user presses Retry (for a
// page that would only fail again at once, such as one that crashed).
enum class Retrying { by_itself, on_request };

// What our page in place of a page that could not be loaded says and does.
struct FailedPage {
    std::string_view product;
    std::string_view problem; // one sentence
    std::string_view address;
    std::string_view detail; // the engine's own account
    Retrying retrying = Retrying::by_itself;
    // Before it first asks by itself; each later pause doubles, up to `longest_retry_pause`.
    std::chrono::seconds first_pause = retry_pause(1);
};

// The page the window shows in place of a page that could not be loaded: the product's name,
// the problem, the address and the engine's own account of the failure, each escaped, and a
// Retry button that asks the address again at once.
std::string offline_page(const FailedPage& page);

// `text` with the characters that HTML gives a meaning written as character references.
std::string html_escaped(std::string_view text);

} // namespace hull
