/*
 * Checks the pieces that build the page shown when the app's own page cannot load. Texts are
 * HTML-escaped, each load problem becomes a sentence naming the server's authority, and the page
 * template takes a product name, sentence, address and detail without re-reading values as
 * placeholders. Automatic retries wait a doubling pause capped at thirty seconds, driven by a
 * per-address count of failures in a row. An HTTP error answer gets this page only when it has no
 * body of its own.
 */
#include "hull/offline_page.h"

#include <gtest/gtest.h>

namespace {

using hull::LoadProblem;

// `&` is escaped even when it already starts a reference, and non-ASCII text passes through
// unchanged.
TEST(HtmlEscaped, WritesEveryMeaningfulCharacterAsAReference) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
        {"ünïcode ✓", "ünïcode ✓"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::html_escaped(c.text), c.escaped) << c.text;
}

// Every sentence except the `offline` one names the authority given.
TEST(ProblemSentence, SaysWhatFailedInPlainWords) {
    struct Case {
        LoadProblem problem;
        const char* sentence;
    } cases[] = {
        {LoadProblem::not_answering, "The server at app.example:8443 is not answering."},
        {LoadProblem::refused, "The server at app.example:8443 refused the connection."},
        {LoadProblem::cut_off,
         "The connection to app.example:8443 was cut off before the page was complete."},
        {LoadProblem::timed_out, "The server at app.example:8443 did not answer in time."},
        {LoadProblem::not_found, "The server app.example:8443 could not be found."},
        {LoadProblem::insecure, "A secure connection to app.example:8443 could not be made."},
        {LoadProblem::offline, "This computer is not connected to a network."},
        {LoadProblem::other, "The page at app.example:8443 could not be loaded."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::problem_sentence(c.problem, "app.example:8443"), c.sentence);
}

// User info, path and query are dropped; text with no authority to find comes back whole.
TEST(AuthorityOf, NamesTheHostAndPortOrElseTheWholeAddress) {
    struct Case {
        const char* address;
        const char* authority;
    } cases[] = {
        {"http://127.0.0.1:47813/index.html?x=1", "127.0.0.1:47813"},
        {"https://user@app.example/", "app.example"},
        {"about:blank", "about:blank"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::authority_of(c.address), c.authority) << c.address;
}

// Arguments are, in order, product name, problem sentence, address and detail.
TEST(OfflinePage, CarriesEachTextEscapedAndLeavesNoPlaceholder) {
    std::string page = hull::offline_page({"solvane", "The server at <b>x</b> is not answering.",
                                           "https://x.example/?a=1&b=\"2\"",
                                           "Could not connect: {{product}} <img src=x>"});
    EXPECT_NE(page.find("<h1>solvane cannot show its page</h1>"), std::string::npos);
    // The sentence is escaped, so its markup shows as text.
    EXPECT_NE(page.find("The server at &lt;b&gt;x&lt;/b&gt; is not answering."), std::string::npos);
    // The address appears escaped as visible text followed by a line break…
    EXPECT_NE(page.find("https://x.example/?a=1&amp;b=&quot;2&quot;<br>"), std::string::npos);
    // …and again inside the `data-address` attribute, where the quote must be escaped so the value
    // cannot end the attribute.
    EXPECT_NE(page.find("data-address=\"https://x.example/?a=1&amp;b=&quot;2&quot;\""),
              std::string::npos);
    // A value is never read as a placeholder, and no markup of a value survives.
    EXPECT_NE(page.find("Could not connect: {{product}} &lt;img src=x&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Even with plain values, every template placeholder has been filled.
    std::string without_detail = hull::offline_page({"solvane", "p", "a", "d"});
    EXPECT_EQ(without_detail.find("{{"), std::string::npos);
    EXPECT_NE(without_detail.find(">Retry</button>"), std::string::npos);
}

// With automatic retrying the page carries the first pause and the cap as data attributes for the
// page's own timer.
TEST(OfflinePage, WaitsThePauseItIsGivenBeforeAskingByItself) {
    using std::chrono::seconds;
    std::string page = hull::offline_page(
        {"solvane", "p", "a", "d", hull::Retrying::by_itself, hull::retry_pause(4)});
    EXPECT_NE(page.find("data-retrying=\"by-itself\""), std::string::npos);
    EXPECT_NE(page.find("data-first-pause=\"8\" data-longest-pause=\"30\""), std::string::npos);
    EXPECT_NE(page.find("solvane keeps trying"), std::string::npos);
}

// Index is the number of failures: 0 and 1 give 1 second, then the pause doubles, until 6 would
// give 32 and is capped at 30.
TEST(RetryPause, DoublesFromOneSecondUpToHalfAMinute) {
    const long pauses[] = {1, 1, 2, 4, 8, 16, 30, 30};
    for (unsigned failures = 0; failures < std::size(pauses); ++failures)
        EXPECT_EQ(hull::retry_pause(failures).count(), pauses[failures]) << failures;
    // A very large failure count still gives the cap.
    EXPECT_EQ(hull::retry_pause(1000).count(), 30);
}

// Counts are kept per address, and a successful load resets only that address's count.
TEST(LoadAttempts, CountsFailuresInARowPerAddressUntilOneLoads) {
    hull::LoadAttempts attempts;
    EXPECT_EQ(attempts.failed("http://a/"), 1u);
    EXPECT_EQ(attempts.failed("http://a/"), 2u);
    EXPECT_EQ(attempts.failed("http://b/"), 1u);
    attempts.loaded("http://a/");
    EXPECT_EQ(attempts.failed("http://a/"), 1u);
    EXPECT_EQ(attempts.failed("http://b/"), 2u);
}

// Only a status of 400 or more with an empty body gets our page; 399 and 304 do not, and neither
// does a 500 that has its own 120-byte body.
TEST(ErrorAnswer, OnlyAnErrorWithoutABodyOfItsOwnGetsOurPage) {
    struct Case {
        unsigned status;
        std::size_t body;
        bool ours;
    } cases[] = {
        {500, 0, true},  {404, 0, true},  {400, 0, true},  {500, 120, false},
        {200, 0, false}, {304, 0, false}, {399, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::needs_our_error_page(c.status, c.body), c.ours)
            << c.status << " " << c.body;
    EXPECT_EQ(hull::error_status_sentence(500, "Internal Server Error", "127.0.0.1:47813"),
              "The server at 127.0.0.1:47813 answered with an error (500 Internal Server Error) "
              "and no page.");
    // With an empty reason phrase only the status code goes in the parentheses.
    EXPECT_EQ(hull::error_status_sentence(599, "", "x"),
              "The server at x answered with an error (599) and no page.");
}

} // namespace
