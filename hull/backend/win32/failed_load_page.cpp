/*
 * Replaces the web view's failed top-frame loads with a generated offline page.
 * replace_failed_loads subscribes handlers that share one Loads record. A navigation start records
 * the address by id. A received response, when the view offers ICoreWebView2_2, records the
 * status, reason and length for an address under way. A completion removes both records, then
 * either shows the offline page or reports the address as loaded. load_failure turns the runtime's
 * error statuses into a problem and a detail sentence, and statuses it does not list leave the
 * failed load untouched.
 */
#include "failed_load_page.h"

#include "hull/windows_text.h"

#include "com_handler.h"
#include "runtime_text.h"

#include <map>
#include <memory>
#include <cwchar>
#include <string_view>

namespace hull {
namespace {

// What a server answered a top-frame load under way: its status, and the length it gave its
// body (none when it gave none).
struct Answer {
    unsigned status = 0;
    std::string reason;
    std::optional<std::size_t> length;
};

// The web view's loads under way, by the runtime's id: a load's completion does not say where
// it went, its start does (and again at each redirection); and what each address answered.
struct Loads {
    std::string product;
    std::map<UINT64, std::string> addresses;
    // Keyed by address, because a response names only its request's URI; a later answer for the
    // same address overwrites an earlier one.
    std::map<std::string, Answer> answers;
    LoadAttempts attempts;

    // Searches linearly, since the map is keyed by id; it matches only an exact, identical address
    // string.
    bool under_way(const std::string& address) const {
        for (const auto& [id, each] : addresses)
            if (each == address)
                return true;
        return false;
    }
};

// Our own page, and what a page of ours opens, are never replaced: a failure there would only
// come back.
bool replaceable(std::string_view address) {
    return !address.starts_with("about:") && !address.starts_with("data:");
}

void on_started(Loads& loads, ICoreWebView2NavigationStartingEventArgs& args) {
    UINT64 id = 0;
    LPWSTR uri = nullptr;
    // Both reads must succeed; a repeated id after a redirection overwrites the address, so
    // completion sees the last one.
    if (SUCCEEDED(args.get_NavigationId(&id)) && SUCCEEDED(args.get_Uri(&uri)))
        loads.addresses[id] = narrow(take_text(uri));
}

std::optional<std::size_t> length_of(ICoreWebView2HttpResponseHeaders& headers) {
    LPWSTR value = nullptr;
    // A missing header or a null value means the length is unknown.
    if (FAILED(headers.GetHeader(L"Content-Length", &value)) || !value)
        return std::nullopt;
    std::wstring text = take_text(value);
    // Only plain digits are accepted: "1234" gives 1234, while "", " 12" and "-1" give unknown.
    if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::wcstoull(text.c_str(), nullptr, 10));
}

void on_response(Loads& loads, ICoreWebView2WebResourceResponseReceivedEventArgs& args) {
    ComRef<ICoreWebView2WebResourceRequest> request;
    ComRef<ICoreWebView2WebResourceResponseView> response;
    ComRef<ICoreWebView2HttpResponseHeaders> headers;
    LPWSTR uri = nullptr;
    if (FAILED(args.get_Request(request.put())) || !request || FAILED(request->get_Uri(&uri)))
        return;
    std::string address = narrow(take_text(uri));
    int status = 0;
    // Responses for addresses not under way, such as subresources, are dropped before anything
    // else is read; a response without headers is dropped too.
    if (!loads.under_way(address) || FAILED(args.get_Response(response.put())) || !response ||
        FAILED(response->get_StatusCode(&status)) || FAILED(response->get_Headers(headers.put())) ||
        !headers)
        return;
    LPWSTR reason = nullptr;
    // A reason phrase that cannot be read becomes empty rather than dropping the answer.
    std::string phrase =
        SUCCEEDED(response->get_ReasonPhrase(&reason)) ? narrow(take_text(reason)) : std::string();
    loads.answers[address] =
        Answer{static_cast<unsigned>(status), std::move(phrase), length_of(*headers.get())};
}

void show_failure(Loads& loads, ICoreWebView2& webview, const std::string& address,
                  const std::string& problem, std::string_view detail) {
    // The address's attempt record is told of this failure, and its result sets the pause handed
    // to retry_pause.
    std::string page = offline_page({loads.product, problem, address, detail, Retrying::by_itself,
                                     retry_pause(loads.attempts.failed(address))});
    // The page is built as narrow text and widened for NavigateToString.
    webview.NavigateToString(widen(page).c_str());
}

void on_completed(Loads& loads, ICoreWebView2& webview,
                  ICoreWebView2NavigationCompletedEventArgs& args) {
    UINT64 id = 0;
    if (FAILED(args.get_NavigationId(&id)))
        return;
    auto found = loads.addresses.find(id);
    // A completion whose id never started here is ignored.
    if (found == loads.addresses.end())
        return;
    std::string address = std::move(found->second);
    // Both records are removed before any early return below, so nothing is left behind whatever
    // the outcome.
    loads.addresses.erase(found);
    std::optional<Answer> answer;
    if (auto answered = loads.answers.find(address); answered != loads.answers.end()) {
        answer = std::move(answered->second);
        loads.answers.erase(answered);
    }
    BOOL succeeded = TRUE;
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    // If the success flag cannot be read, or the address is one of ours, the records are still
    // cleared but nothing is replaced.
    if (FAILED(args.get_IsSuccess(&succeeded)) || !replaceable(address))
        return;
    // An error answer without a body of its own; an answer of unknown length may have one.
    if (answer && answer->length && needs_our_error_page(answer->status, *answer->length))
        return show_failure(
            loads, webview, address,
            error_status_sentence(answer->status, answer->reason, authority_of(address)), "");
    // Reached when no error page was chosen above, so an error answer that carries its own body
    // counts as loaded.
    if (succeeded)
        return loads.attempts.loaded(address);
    if (FAILED(args.get_WebErrorStatus(&status)))
        return;
    auto failure = load_failure(status);
    // Statuses that load_failure leaves out keep whatever the runtime showed.
    if (!failure)
        return;
    show_failure(loads, webview, address, problem_sentence(failure->problem, authority_of(address)),
                 failure->detail);
}

} // namespace

std::optional<LoadFailure> load_failure(COREWEBVIEW2_WEB_ERROR_STATUS status) {
    switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
        // All certificate statuses share the insecure problem and differ only in the detail
        // sentence.
        return LoadFailure{LoadProblem::insecure, "The server's certificate names another site."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
        return LoadFailure{LoadProblem::insecure, "The server's certificate has expired."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
        return LoadFailure{LoadProblem::insecure, "The client certificate has errors."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
        return LoadFailure{LoadProblem::insecure, "The server's certificate has been revoked."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
        return LoadFailure{LoadProblem::insecure, "The server's certificate is not valid."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE:
        return LoadFailure{LoadProblem::not_answering, "The server could not be reached."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT:
        return LoadFailure{LoadProblem::timed_out, "The connection timed out."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
        return LoadFailure{LoadProblem::cut_off, "The connection was aborted."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
        return LoadFailure{LoadProblem::cut_off, "The connection was reset."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
        return LoadFailure{LoadProblem::refused, "The connection was refused."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED:
        return LoadFailure{LoadProblem::offline, "The network connection was lost."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED:
        return LoadFailure{LoadProblem::not_found, "The host name could not be resolved."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return LoadFailure{LoadProblem::other, "The server's answer could not be read."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED:
        return LoadFailure{LoadProblem::other, "A redirection failed."};
    case COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR:
        return LoadFailure{LoadProblem::other, "An unexpected error occurred."};
    default:
        // Not the site's failure: cancelled, superseded, or a login the runtime asks for.
        return std::nullopt;
    }
}

HRESULT replace_failed_loads(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                             std::string product) {
    // Shared so that all the handlers work on one record, which lives as long as any of them is
    // held.
    auto loads = std::make_shared<Loads>(Loads{std::move(product), {}, {}, {}});
    HRESULT started = subscriptions.add(
        webview, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
        make_handler<ICoreWebView2NavigationStartingEventHandler>(
            [loads](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                on_started(*loads, *args);
            }));
    // The start handler comes first, because the other handlers look up what it records.
    if (FAILED(started))
        return started;
    // Without ICoreWebView2_2 no answers are recorded, and only the runtime's error status
    // decides.
    if (auto webview2 = webview.as<ICoreWebView2_2>()) {
        HRESULT answered = subscriptions.add(
            webview2, &ICoreWebView2_2::add_WebResourceResponseReceived,
            &ICoreWebView2_2::remove_WebResourceResponseReceived,
            make_handler<ICoreWebView2WebResourceResponseReceivedEventHandler>(
                [loads](ICoreWebView2*, ICoreWebView2WebResourceResponseReceivedEventArgs* args) {
                    on_response(*loads, *args);
                }));
        if (FAILED(answered))
            return answered;
    }
    // The completion handler is subscribed last, and its result is what the caller gets.
    return subscriptions.add(
        webview, &ICoreWebView2::add_NavigationCompleted,
        &ICoreWebView2::remove_NavigationCompleted,
        make_handler<ICoreWebView2NavigationCompletedEventHandler>(
            [loads](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
                // The sender is the view that is navigated to the offline page.
                on_completed(*loads, *sender, *args);
            }));
}

} // namespace hull
