/*
 * Builds the texts and the filled page shown when a page cannot be loaded. The sentence helpers
 * turn a problem kind, an HTTP error or a wait into a line naming the site, and authority_of
 * reduces an address to its host and optional port. offline_page escapes its texts and places them
 * into the offline template in a single scan. retry_pause and needs_our_error_page decide how long
 * a retry waits and when the built-in page replaces the server's answer.
 */
#include "hull/offline_page.h"

#include "hull/pages.h"
#include "hull/url.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hull {

// Every sentence names the site except the offline one; LoadProblem::other, and any kind not
// listed, leaves the switch and gets the general sentence at the end.
std::string problem_sentence(LoadProblem problem, std::string_view authority) {
    std::string site(authority);
    switch (problem) {
    case LoadProblem::not_answering:
        return "The server at " + site + " is not answering.";
    case LoadProblem::refused:
        return "The server at " + site + " refused the connection.";
    case LoadProblem::cut_off:
        return "The connection to " + site + " was cut off before the page was complete.";
    case LoadProblem::timed_out:
        return "The server at " + site + " did not answer in time.";
    case LoadProblem::not_found:
        return "The server " + site + " could not be found.";
    case LoadProblem::insecure:
        return "A secure connection to " + site + " could not be made.";
    case LoadProblem::offline:
        return "This computer is not connected to a network.";
    case LoadProblem::other:
        break;
    }
    return "The page at " + site + " could not be loaded.";
}

std::string error_status_sentence(unsigned status, std::string_view reason,
                                  std::string_view authority) {
    // The reason is optional: 503 with "Service Unavailable" gives "(503 Service Unavailable)",
    // and 503 with an empty reason gives just "(503)".
    std::string answer = std::to_string(status);
    if (!reason.empty())
        answer += " " + std::string(reason);
    return "The server at " + std::string(authority) + " answered with an error (" + answer +
           ") and no page.";
}

std::string waiting_sentence(std::string_view authority) {
    return "Waiting for " + std::string(authority) + "…";
}

// Only an error status with an empty body calls for the built-in page: 404 with no body gives
// true, 404 with the server's own page gives false, and a 3xx status never does.
bool needs_our_error_page(unsigned status, std::size_t body_size) {
    return status >= 400 && body_size == 0;
}

// The pause doubles with each failure from 1 second and never exceeds longest_retry_pause.
// Failures 0 and 1 give 1s, 2 gives 2s, 3 gives 4s, 4 gives 8s and 5 gives 16s, each capped. Above
// 5 the cap is returned without shifting, which also keeps the shift small.
std::chrono::seconds retry_pause(unsigned failures) {
    if (failures <= 1)
        return std::chrono::seconds{1};
    if (failures > 5)
        return longest_retry_pause;
    return std::min(std::chrono::seconds{1 << (failures - 1)}, longest_retry_pause);
}

// The result is the host plus ":port" when the parsed URL has a port, otherwise the bare host; an
// address that does not parse or has no host is returned unchanged.
std::string authority_of(const std::string& address) {
    auto url = Url::parse(address);
    if (!url || url->host.empty())
        return address;
    return url->port ? url->host + ":" + std::to_string(*url->port) : url->host;
}

// All five characters are replaced, so the result can sit in element text or in an attribute
// quoted with either quote mark.
std::string html_escaped(std::string_view text) {
    std::string escaped;
    // The input length is only a lower bound, since each escaped character adds up to five bytes.
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string offline_page(const FailedPage& failed) {
    // by_itself chooses both the promise sentence and the data value; in the automatic case the
    // sentence names the product as the one that keeps trying.
    bool by_itself = failed.retrying == Retrying::by_itself;
    std::string promise = by_itself ? std::string(failed.product) +
                                          " keeps trying and shows the page as soon as it answers."
                                    : "Retry loads it again.";
    // The retrying word and the two numbers are inserted unescaped, as they are fixed words or
    // digits; every other value passes through html_escaped.
    const std::array<std::pair<std::string_view, std::string>, 8> fields{{
        {"{{product}}", html_escaped(failed.product)},
        {"{{problem}}", html_escaped(failed.problem)},
        {"{{address}}", html_escaped(failed.address)},
        {"{{detail}}", html_escaped(failed.detail)},
        {"{{promise}}", html_escaped(promise)},
        {"{{retrying}}", by_itself ? "by-itself" : "on-request"},
        {"{{first_pause}}", std::to_string(failed.first_pause.count())},
        {"{{longest_pause}}", std::to_string(longest_retry_pause.count())},
    }};
    // One pass over the template, so that a value can never be read as a placeholder.
    std::string_view page = pages::offline;
    std::string filled;
    // Example: "<p>{{problem}}</p>" copies "<p>" and inserts the escaped problem. Scanning then
    // resumes in the template after the placeholder, never in the inserted text, so a product
    // named "{{address}}" stays literal.
    for (std::size_t at = 0; at < page.size();) {
        std::size_t next = page.find("{{", at);
        if (next == std::string_view::npos) {
            filled.append(page.substr(at));
            break;
        }
        filled.append(page.substr(at, next - at));
        at = next;
        bool replaced = false;
        for (const auto& [placeholder, value] : fields)
            if (page.substr(at).starts_with(placeholder)) {
                filled += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        // An unknown "{{" copies one brace and moves on, so "{{x}}" comes out unchanged, and in
        // "{{{product}}" the placeholder is still found.
        if (!replaced)
            filled += page[at++];
    }
    return filled;
}

} // namespace hull
