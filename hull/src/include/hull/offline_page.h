#pragma once

#include <string>
#include <string_view>

namespace hull {

// Why a page could not be shown, in the words the user reads.
enum class LoadProblem {
    not_answering, // refused, reset or timed out
    not_found,     // the host name does not resolve
    insecure,      // the secure connection failed
    offline,       // the computer has no network
    other,
};

// One sentence that says what failed, naming the site by `authority` (host and port).
std::string problem_sentence(LoadProblem problem, std::string_view authority);

// The host and port an address names, as `problem_sentence` wants them; the address itself when
// it names no host.
std::string authority_of(const std::string& address);

// Whether our page asks the address again by itself, or only when the user presses Retry (for a
// page that would only fail again at once, such as one that crashed).
enum class Retrying { by_itself, on_request };

// The page the window shows in place of a page that could not be loaded: the product's name,
// the problem, the address and the engine's own account of the failure, each escaped, and a
// Retry button that reloads the address.
std::string offline_page(std::string_view product, std::string_view problem,
                         std::string_view address, std::string_view detail,
                         Retrying retrying = Retrying::by_itself);

// `text` with the characters that HTML gives a meaning written as character references.
std::string html_escaped(std::string_view text);

} // namespace hull
