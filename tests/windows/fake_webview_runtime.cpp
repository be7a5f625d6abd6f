/*
 * Test doubles for the WebView2 runtime. Each asynchronous completion is boxed and posted to a
 * hidden message-only window, so it runs only when the test pumps messages with
 * run_queued_messages, never inside the call that started it. The fake environment, controller,
 * webview and frames record what the code under test asks for in logs and vectors. They also raise
 * event args built on the stack, so tests can drive messages, navigations, dialogs and resource
 * requests synchronously. all_released then checks that every lent object is back to zero
 * references and every handler was removed.
 */
#include "fake_webview_runtime.h"

#include "hull/windows_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace doubles {
namespace {

// Private message id for deferred tasks, taken from the WM_APP range so it cannot clash with
// system messages.
constexpr UINT run_task = WM_APP + 7;

// Takes ownership of the heap std::function that later() passed in lparam, runs it once and
// deletes it. Any other message gets default processing.
LRESULT CALLBACK run_tasks(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != run_task)
        return DefWindowProcW(window, message, wparam, lparam);
    // Wrapping the pointer before the call means the function object is freed even if the task
    // throws.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    (*task)();
    return 0;
}

// Creates the message-only window (HWND_MESSAGE parent) once, on first use, through a
// function-local static. The window belongs to the first calling thread, so tasks run only when
// that thread pumps its queue.
HWND task_window() {
    static HWND window = [] {
        WNDCLASSEXW tasks{};
        tasks.cbSize = sizeof tasks;
        tasks.lpfnWndProc = run_tasks;
        tasks.hInstance = GetModuleHandleW(nullptr);
        tasks.lpszClassName = L"fake-runtime-tasks";
        RegisterClassExW(&tasks);
        return CreateWindowExW(0, L"fake-runtime-tasks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               tasks.hInstance, nullptr);
    }();
    return window;
}

} // namespace

// Copies the text and its terminator into CoTaskMemAlloc memory, the allocator WebView2 string
// getters hand to callers, who free it with CoTaskMemFree as take_text does. For example, L"ab"
// needs 3 wchar_t, which is 6 bytes.
LPWSTR copy_out(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return copy;
}

// Defers a task by boxing it on the heap and posting the pointer to the task window. This mirrors
// how the real runtime completes calls after returning.
void later(std::function<void()> task) {
    PostMessageW(task_window(), run_task, 0,
                 reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

// Drains the thread's queue without blocking. Tasks that post further tasks are picked up too,
// because the loop keeps peeking until the queue is empty.
void run_queued_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Turns a CoTaskMem string from a getter into a std::wstring and frees the original. A null
// pointer yields an empty string.
std::wstring take_text(LPWSTR text) {
    std::wstring copy = text ? text : L"";
    CoTaskMemFree(text);
    return copy;
}

HRESULT MessageArgs::get_Source(LPWSTR* value) {
    *value = copy_out(source_);
    return S_OK;
}

// Only string messages carry text_. Object messages report E_INVALIDARG with a null output, as a
// caller must expect.
HRESULT MessageArgs::TryGetWebMessageAsString(LPWSTR* value) {
    *value = nullptr;
    if (!text_)
        return E_INVALIDARG;
    *value = copy_out(*text_);
    return S_OK;
}

HRESULT MessageArgs::get_WebMessageAsJson(LPWSTR* value) {
    *value = copy_out(text_ ? L"\"" + *text_ + L"\"" : json_);
    return S_OK;
}

HRESULT MessageArgs::get_AdditionalObjects(ICoreWebView2ObjectCollectionView** value) {
    *value = objects_.lend();
    return S_OK;
}

// Builds one FakeFile per entry, in order. A nullopt entry becomes a file whose path reads as
// empty.
FakeObjects::FakeObjects(const std::vector<std::optional<std::wstring>>& files) {
    for (const auto& path : files)
        files_.push_back(std::make_unique<FakeFile>(path));
}

HRESULT FakeObjects::get_Count(UINT32* value) {
    *value = static_cast<UINT32>(files_.size());
    return S_OK;
}

HRESULT FakeObjects::GetValueAtIndex(UINT32 index, IUnknown** value) {
    // With two files, indexes 0 and 1 succeed and index 2 yields null and E_INVALIDARG.
    if (index >= files_.size()) {
        *value = nullptr;
        return E_INVALIDARG;
    }
    *value = files_[index]->lend();
    return S_OK;
}

HRESULT FakeFile::get_Path(LPWSTR* value) {
    *value = copy_out(path_.value_or(L""));
    return S_OK;
}

HRESULT FakeRequest::get_Uri(LPWSTR* value) {
    *value = copy_out(uri_);
    return S_OK;
}

// Matches header names case-insensitively with _stricmp and returns the first match. If both
// "Content-Type" and "content-type" are present, the earlier one wins.
std::optional<std::string> AnsweredRequest::header(std::string_view name) const {
    for (const auto& [each, value] : headers)
        if (_stricmp(each.c_str(), std::string(name).c_str()) == 0)
            return value;
    return std::nullopt;
}

HRESULT FakeFrame::PostWebMessageAsJson(LPCWSTR json) {
    received.push_back(hull::narrow(json));
    return S_OK;
}

// The args live on the stack only for the duration of the raise, so handlers see them only inside
// their callback.
void FakeFrame::post(const std::wstring& source, std::optional<std::wstring> text) {
    MessageArgs args(source, std::move(text));
    messages.raise(this, &args);
}

void FakeFrame::post_object(const std::wstring& source, const std::wstring& json,
                            const std::vector<std::optional<std::wstring>>& files) {
    MessageArgs args(source, json, files);
    messages.raise(this, &args);
}

// Simulates a child frame appearing under this frame, raised on this frame's own frame_created
// source.
void FakeFrame::create_child(FakeFrame& child) {
    FrameCreatedArgs args(child);
    frame_created.raise(this, &args);
}

// When lacks holds an IID, that one interface is refused, so callers see a runtime without it.
// Every other IID falls through to the base implementation.
HRESULT FakeWebview::QueryInterface(REFIID iid, void** out) {
    if (lacks && IsEqualIID(iid, *lacks)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return ICoreWebView2_4Double::QueryInterface(iid, out);
}

HRESULT FakeWebview::get_Settings(ICoreWebView2Settings** value) {
    *value = runtime_.settings.lend();
    return S_OK;
}

// Logs the script and completes later with script_result and a fixed id. scripts_overlapped
// latches true if a second script arrives before the first completion ran, and nothing here resets
// it. The handler is AddRef'd so it survives until the deferred Invoke.
HRESULT FakeWebview::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    runtime_.log.push_back("script " + hull::narrow(script));
    scripts_overlapped = scripts_overlapped || script_pending_;
    script_pending_ = true;
    handler->AddRef();
    later([this, handler] {
        script_pending_ = false;
        handler->Invoke(script_result, L"script-id");
        handler->Release();
    });
    return S_OK;
}

HRESULT FakeWebview::Navigate(LPCWSTR address) {
    runtime_.log.push_back("navigate " + hull::narrow(address));
    // The address becomes the source even when navigate_result is a failure. Only a success goes
    // on to leave_page.
    source_ = address;
    if (SUCCEEDED(navigate_result))
        leave_page(address);
    return navigate_result;
}

void FakeWebview::leave_page(const std::wstring& address) {
    // unload picks how the current page reacts. With leaves, it raises NavigationStarting with a
    // fresh id counting up from last_navigation_ and counts a cancel. With asks, it raises a
    // before-unload dialog whose args stay in leave_questions so a test can answer afterwards.
    // With hangs, it raises nothing.
    switch (unload) {
    case Unload::leaves: {
        NavigationStartingArgs started(++last_navigation_, address);
        navigation_starting.raise(this, &started);
        navigations_cancelled += started.cancelled ? 1 : 0;
        break;
    }
    case Unload::asks:
        dialogs.raise(this, &leave_questions.emplace_back(COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD));
        break;
    case Unload::hangs:
        break;
    }
}

HRESULT FakeWebview::NavigateToString(LPCWSTR html) {
    shown.push_back(hull::narrow(html));
    return S_OK;
}

HRESULT FakeWebview::PostWebMessageAsJson(LPCWSTR json) {
    received.push_back(hull::narrow(json));
    return S_OK;
}

void FakeWebview::post(const std::wstring& source, std::optional<std::wstring> text) {
    MessageArgs args(source, std::move(text));
    messages.raise(this, &args);
}

void FakeWebview::post_object(const std::wstring& source, const std::wstring& json,
                              const std::vector<std::optional<std::wstring>>& files) {
    MessageArgs args(source, json, files);
    messages.raise(this, &args);
}

void FakeWebview::create_frame(FakeFrame& frame) {
    FrameCreatedArgs args(frame);
    frame_created.raise(this, &args);
}

// Runs a request through the resource_requested handlers. A response set by a handler is taken to
// be a FakeResponse made by CreateWebResourceResponse, and its answer is copied out inside the
// block, before args and request die. With no response set, nullopt is returned.
std::optional<AnsweredRequest> FakeWebview::request(const std::wstring& uri,
                                                    std::map<std::wstring, std::wstring> headers) {
    FakeRequest request(uri, std::move(headers));
    std::optional<AnsweredRequest> answered;
    {
        ResourceRequestArgs args(request);
        resource_requested.raise(this, &args);
        if (args.response)
            answered = static_cast<FakeResponse*>(args.response)->answer;
    }
    return answered;
}

HRESULT FakeController::get_CoreWebView2(ICoreWebView2** value) {
    *value = webview_.lend();
    return S_OK;
}

HRESULT FakeWebview::get_Source(LPWSTR* value) {
    *value = copy_out(source_);
    return S_OK;
}

HRESULT FakeWebview::Reload() {
    ++reloads;
    return S_OK;
}

HRESULT FakeWebview::get_DocumentTitle(LPWSTR* value) {
    *value = copy_out(title_);
    return S_OK;
}

// True only when nothing holds a reference and every event source has no registered handler,
// meaning the code under test removed each handler it added.
bool FakeWebview::released() const {
    return references() == 0 && messages.size() == 0 && content_loading.size() == 0 &&
           new_window.size() == 0 && frame_created.size() == 0 && resource_requested.size() == 0 &&
           title_changed.size() == 0 && close_requested.size() == 0 &&
           navigation_starting.size() == 0 && navigation_completed.size() == 0 &&
           dialogs.size() == 0 && permission_requested.size() == 0 &&
           download_starting.size() == 0 && process_failed.size() == 0 &&
           response_received.size() == 0;
}

// Plays one whole navigation under a single id: starting, a response with the given status, reason
// and headers against a header-less request, then completion with
// COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN.
void FakeWebview::answer(UINT64 id, const std::wstring& address, int status, std::wstring reason,
                         std::map<std::wstring, std::wstring> headers) {
    NavigationStartingArgs started(id, address);
    navigation_starting.raise(this, &started);
    FakeRequest request(address, {});
    FakeResponseView response(status, std::move(reason), std::move(headers));
    ResponseReceivedArgs received(request, response);
    response_received.raise(this, &received);
    NavigationCompletedArgs completed(id, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    navigation_completed.raise(this, &completed);
}

// Simulates a redirect chain: one NavigationStarting per address, all sharing id, then a single
// completion with status. An empty list raises only the completion.
void FakeWebview::load(UINT64 id, const std::vector<std::wstring>& addresses,
                       COREWEBVIEW2_WEB_ERROR_STATUS status) {
    for (const std::wstring& address : addresses) {
        NavigationStartingArgs started(id, address);
        navigation_starting.raise(this, &started);
    }
    NavigationCompletedArgs completed(id, status);
    navigation_completed.raise(this, &completed);
}

HRESULT DownloadStartingArgs::get_ResultFilePath(LPWSTR* value) {
    *value = copy_out(result_path);
    return S_OK;
}

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* value) {
    *value = copy_out(address_);
    return S_OK;
}

HRESULT PermissionArgs::get_Uri(LPWSTR* value) {
    *value = copy_out(address_);
    return S_OK;
}

HRESULT NewWindowArgs::get_Uri(LPWSTR* value) {
    *value = copy_out(address_);
    return S_OK;
}

HRESULT NewWindowArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** value) {
    *value = features_ ? features_->lend() : nullptr;
    return features_ ? S_OK : E_NOTIMPL;
}

HRESULT
FakeEnvironment::CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) {
    *value = runtime_.controller_options.lend();
    return S_OK;
}

HRESULT FakeEnvironment::CreateCoreWebView2ControllerWithOptions(
    HWND parent, ICoreWebView2ControllerOptions* options,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    // Records the parent and the private-mode flag. Because of short-circuiting, made_ counts only
    // when separate_views is set. In that case the first call returns runtime_.controller, the
    // second returns views[0] and the third returns views[1]. Completion is deferred, and a
    // failing controller_result passes a null controller.
    runtime_.log.push_back("controller");
    runtime_.controller_parent = parent;
    options->get_IsInPrivateModeEnabled(&runtime_.controller_private_mode);
    FakeController* controller = &runtime_.controller;
    if (runtime_.separate_views && ++made_ > 1)
        controller = &runtime_.views.emplace_back(runtime_).controller;
    handler->AddRef();
    later([this, handler, controller] {
        HRESULT result = runtime_.controller_result;
        handler->Invoke(result, SUCCEEDED(result) ? controller : nullptr);
        handler->Release();
    });
    return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                   LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
    // Headers and body start empty and are filled below.
    AnsweredRequest answer{status, hull::narrow(reason ? reason : L""), {}, {}};
    // The runtime reads the header block as HTTP's own lines.
    std::string block = hull::narrow(headers ? headers : L"");
    // Splits the block on CRLF and skips lines without a colon. Names are kept as written and
    // leading spaces after the colon are trimmed. For example, "Content-Type: text/html\r\nX"
    // gives one header and drops X. Stepping start two past end ends the loop once it passes the
    // block.
    for (std::size_t start = 0; start < block.size();) {
        std::size_t end = block.find("\r\n", start);
        if (end == std::string::npos)
            end = block.size();
        std::string line = block.substr(start, end - start);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            std::size_t value = line.find_first_not_of(' ', colon + 1);
            answer.headers.emplace_back(line.substr(0, colon),
                                        value == std::string::npos ? "" : line.substr(value));
        }
        start = end + 2;
    }
    if (content) {
        // Reads the stream in 4096-byte chunks until Read fails or returns zero bytes.
        char buffer[4096];
        ULONG read = 0;
        while (SUCCEEDED(content->Read(buffer, sizeof buffer, &read)) && read > 0)
            answer.body.append(buffer, read);
    }
    // The environment owns every response, so each one outlives the pointer it lends. all_released
    // checks their references.
    responses.push_back(std::make_unique<FakeResponse>(std::move(answer)));
    *response = responses.back()->lend();
    return S_OK;
}

// Supplies the two entry points the code under test calls in place of the real loader: the version
// query and environment creation.
hull::WebviewApi FakeRuntime::api() {
    return hull::WebviewApi{
        [this](PCWSTR browser_folder, LPWSTR* answer) {
            // Records each version query, with a null folder stored as nullopt. The answer is null
            // whenever version is unset.
            version_asked.emplace_back(browser_folder ? std::optional<std::wstring>(browser_folder)
                                                      : std::nullopt);
            *answer = version ? copy_out(*version) : nullptr;
            return version_result;
        },
        [this](PCWSTR browser_folder, PCWSTR user_data_folder,
               ICoreWebView2EnvironmentOptions* options,
               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
            // The request is recorded before start_result is checked, so a failing start is still
            // visible to tests. A failing start returns at once, and no completion is ever queued.
            log.push_back("environment");
            EnvironmentRequest request;
            request.browser_folder_given = browser_folder != nullptr;
            request.user_data_folder = user_data_folder ? user_data_folder : L"";
            LPWSTR text = nullptr;
            options->get_AdditionalBrowserArguments(&text);
            request.browser_arguments = take_text(text);
            options->get_TargetCompatibleBrowserVersion(&text);
            request.target_version = take_text(text);
            environment_request = request;
            if (FAILED(start_result))
                return start_result;
            // The runtime keeps its options and handler until it reports.
            options->AddRef();
            handler->AddRef();
            later([this, options, handler] {
                handler->Invoke(environment_result,
                                SUCCEEDED(environment_result) ? &environment : nullptr);
                handler->Release();
                options->Release();
            });
            return S_OK;
        }};
}

// True when the environment, options, controllers, settings, every extra view and every created
// response are back to zero references, and no webview still has a handler registered.
bool FakeRuntime::all_released() const {
    return environment.references() == 0 && controller_options.references() == 0 &&
           controller.references() == 0 && webview.released() && settings.references() == 0 &&
           std::all_of(views.begin(), views.end(),
                       [](const FakeView& view) {
                           return view.controller.references() == 0 && view.webview.released();
                       }) &&
           std::all_of(environment.responses.begin(), environment.responses.end(),
                       [](const auto& response) { return response->references() == 0; });
}

} // namespace doubles
