#pragma once

// A stand-in for the web view runtime, built from test doubles of the SDK's interfaces: it
// records what the host asks of it, answers completions later through the thread's messages as
// the runtime does, and lets a test raise the runtime's events.
#include "webview2_doubles.h"

#include "webview_loader.h"

#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace doubles {

// Runs `task` from the thread's message queue, as the runtime's completions arrive.
void later(std::function<void()> task);
// Runs every message already queued on this thread.
void run_queued_messages();

std::wstring take_text(LPWSTR text);

// The handlers subscribed to one event; each subscription holds a reference.
template <class Handler> class EventSlot {
  public:
    ~EventSlot() {
        for (auto& [token, handler] : handlers_)
            handler->Release();
    }
    HRESULT add(Handler* handler, EventRegistrationToken* token) {
        handler->AddRef();
        token->value = ++last_;
        handlers_[last_] = handler;
        return S_OK;
    }
    HRESULT remove(EventRegistrationToken token) {
        auto found = handlers_.find(token.value);
        if (found == handlers_.end())
            return E_INVALIDARG;
        Handler* handler = found->second;
        handlers_.erase(found);
        handler->Release();
        return S_OK;
    }
    template <class... Args> void raise(Args... args) {
        auto handlers = handlers_;
        for (auto& [token, handler] : handlers)
            handler->Invoke(args...);
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    std::map<std::int64_t, Handler*> handlers_;
    std::int64_t last_ = 0;
};

// A file a page handed over beside a message; without a path it stands for an object that is
// not a file (a folder's handle).
class FakeFile final : public ICoreWebView2FileDouble {
  public:
    explicit FakeFile(std::optional<std::wstring> path) : path_(std::move(path)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!path_ && IsEqualIID(iid, IID_ICoreWebView2File)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return ICoreWebView2FileDouble::QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* value) override;

  private:
    std::optional<std::wstring> path_;
};

class FakeObjects final : public ICoreWebView2ObjectCollectionViewDouble {
  public:
    explicit FakeObjects(const std::vector<std::optional<std::wstring>>& files);
    HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) override;
    HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, IUnknown** value) override;

  private:
    std::vector<std::unique_ptr<FakeFile>> files_;
};

// What a page posted: a text, or an object (its JSON) with files handed over beside it.
class MessageArgs final : public ICoreWebView2WebMessageReceivedEventArgs2Double {
  public:
    MessageArgs(std::wstring source, std::optional<std::wstring> text)
        : source_(std::move(source)), text_(std::move(text)), objects_({}) {}
    MessageArgs(std::wstring source, std::wstring json,
                const std::vector<std::optional<std::wstring>>& files)
        : source_(std::move(source)), json_(std::move(json)), objects_(files) {}
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_AdditionalObjects(ICoreWebView2ObjectCollectionView** value)
        override;

  private:
    std::wstring source_;
    std::optional<std::wstring> text_;
    std::wstring json_;
    FakeObjects objects_;
};

class FakeFrame final : public ICoreWebView2Frame7Double {
  public:
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
    HRESULT STDMETHODCALLTYPE
    add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                           EventRegistrationToken* token) override {
        return messages.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override {
        return messages.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* handler,
                       EventRegistrationToken* token) override {
        return content_loading.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override {
        return content_loading.remove(token);
    }
    HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                            EventRegistrationToken* token) override {
        return destroyed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override {
        return destroyed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler* handler,
                     EventRegistrationToken* token) override {
        return frame_created.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override {
        return frame_created.remove(token);
    }

    // What the page in this frame does or has done to it.
    void post(const std::wstring& source, std::optional<std::wstring> text);
    void post_object(const std::wstring& source, const std::wstring& json,
                     const std::vector<std::optional<std::wstring>>& files = {});
    void load_new_document() { content_loading.raise(this, nullptr); }
    void destroy() { destroyed.raise(this, nullptr); }
    void create_child(FakeFrame& child);

    std::vector<std::string> received; // messages posted to this frame's page
    EventSlot<ICoreWebView2FrameWebMessageReceivedEventHandler> messages;
    EventSlot<ICoreWebView2FrameContentLoadingEventHandler> content_loading;
    EventSlot<ICoreWebView2FrameDestroyedEventHandler> destroyed;
    EventSlot<ICoreWebView2FrameChildFrameCreatedEventHandler> frame_created;
};

class FrameCreatedArgs final : public ICoreWebView2FrameCreatedEventArgsDouble {
  public:
    explicit FrameCreatedArgs(FakeFrame& frame) : frame_(frame) {}
    HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) override {
        *value = frame_.lend();
        return S_OK;
    }

  private:
    FakeFrame& frame_;
};

class FakeDeferral final : public ICoreWebView2DeferralDouble {
  public:
    HRESULT STDMETHODCALLTYPE Complete() override {
        ++completions;
        return S_OK;
    }
    int completions = 0;
};

class FakeWindowFeatures final : public ICoreWebView2WindowFeaturesDouble {
  public:
    FakeWindowFeatures(UINT32 width, UINT32 height) : width_(width), height_(height) {}
    HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) override {
        *value = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) override {
        *value = width_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) override {
        *value = height_;
        return S_OK;
    }

  private:
    UINT32 width_, height_;
};

// A page's request for a new window, as `window.open(address)` or a link to a new window
// makes it; the size is the one the page asked for, if any.
class NewWindowArgs final : public ICoreWebView2NewWindowRequestedEventArgsDouble {
  public:
    NewWindowArgs() = default;
    explicit NewWindowArgs(std::wstring address,
                           std::optional<std::pair<UINT32, UINT32>> size = std::nullopt)
        : address_(std::move(address)) {
        if (size)
            features_.emplace(size->first, size->second);
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override {
        ++deferrals;
        *value = deferral.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        handled = value;
        return S_OK;
    }
    // The runtime would keep the new web view; the double only notes which one it was.
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) override {
        window_given = true;
        new_window = value;
        return S_OK;
    }
    // Whether the request is over: answered at once, or its deferral completed once.
    bool answered() const {
        return deferrals == 0 ? handled != FALSE : deferral.completions == 1;
    }

    BOOL handled = FALSE;
    bool window_given = false;
    ICoreWebView2* new_window = nullptr;
    int deferrals = 0;
    FakeDeferral deferral;

  private:
    std::wstring address_;
    std::optional<FakeWindowFeatures> features_;
};

// A copy of `text` the caller frees, as the runtime hands out its texts.
LPWSTR copy_out(const std::wstring& text);

// A request's or a response's headers as the runtime hands them to the host, by name in any
// case.
template <class Headers> class FakeHeaders final : public Headers {
  public:
    explicit FakeHeaders(std::map<std::wstring, std::wstring> headers)
        : headers_(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
        const std::wstring* found = find(name);
        *value = found ? copy_out(*found) : nullptr;
        return found ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override {
        *value = find(name) != nullptr;
        return S_OK;
    }

  private:
    const std::wstring* find(LPCWSTR name) const {
        for (const auto& [each, value] : headers_)
            if (_wcsicmp(each.c_str(), name) == 0)
                return &value;
        return nullptr;
    }
    std::map<std::wstring, std::wstring> headers_;
};
using FakeRequestHeaders = FakeHeaders<ICoreWebView2HttpRequestHeadersDouble>;
using FakeResponseHeaders = FakeHeaders<ICoreWebView2HttpResponseHeadersDouble>;

class FakeRequest final : public ICoreWebView2WebResourceRequestDouble {
  public:
    FakeRequest(std::wstring uri, std::map<std::wstring, std::wstring> headers)
        : uri_(std::move(uri)), headers(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) override {
        *value = headers.lend();
        return S_OK;
    }

  private:
    std::wstring uri_;

  public:
    FakeRequestHeaders headers;
};

// The answer to a request as the runtime reports it once it has arrived.
class FakeResponseView final : public ICoreWebView2WebResourceResponseViewDouble {
  public:
    FakeResponseView(int status, std::wstring reason, std::map<std::wstring, std::wstring> headers)
        : status_(status), reason_(std::move(reason)), headers(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override {
        *value = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override {
        *value = copy_out(reason_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** value) override {
        *value = headers.lend();
        return S_OK;
    }

  private:
    int status_;
    std::wstring reason_;

  public:
    FakeResponseHeaders headers;
};

class ResponseReceivedArgs final : public ICoreWebView2WebResourceResponseReceivedEventArgsDouble {
  public:
    ResponseReceivedArgs(FakeRequest& request, FakeResponseView& response)
        : request_(request), response_(response) {}
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override {
        *value = request_.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponseView** value) override {
        *value = response_.lend();
        return S_OK;
    }

  private:
    FakeRequest& request_;
    FakeResponseView& response_;
};

// What the host answered a request with, read back from the response it built.
struct AnsweredRequest {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers; // in the order given
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
};

// A response the environment made for the host; it reads its content when made, as the
// runtime takes it over.
class FakeResponse final : public ICoreWebView2WebResourceResponseDouble {
  public:
    explicit FakeResponse(AnsweredRequest answer) : answer(std::move(answer)) {}
    AnsweredRequest answer;
};

class ResourceRequestArgs final : public ICoreWebView2WebResourceRequestedEventArgsDouble {
  public:
    explicit ResourceRequestArgs(FakeRequest& request) : request_(request) {}
    ~ResourceRequestArgs() override {
        if (response)
            response->Release();
    }
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override {
        *value = request_.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
        if (value)
            value->AddRef();
        if (response)
            response->Release();
        response = value;
        return S_OK;
    }
    ICoreWebView2WebResourceResponse* response = nullptr;

  private:
    FakeRequest& request_;
};

// A request filter the host added, as the runtime was given it.
struct ResourceFilter {
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
};

class FakeSettings final : public ICoreWebView2Settings2Double {
  public:
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override {
        return set(scripts, value);
    }
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override {
        return set(web_messages, value);
    }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override {
        return set(devtools, value);
    }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override {
        return set(host_objects, value);
    }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override {
        return set(zoom_keys, value);
    }
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
        user_agent = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override {
        return set(default_dialogs, value);
    }
    // The runtime's defaults until the host sets them.
    BOOL scripts = TRUE, web_messages = TRUE, devtools = TRUE, host_objects = TRUE,
         zoom_keys = TRUE, default_dialogs = TRUE;
    std::wstring user_agent = L"runtime default";

  private:
    static HRESULT set(BOOL& slot, BOOL value) {
        slot = value;
        return S_OK;
    }
};

class NavigationStartingArgs final : public ICoreWebView2NavigationStartingEventArgsDouble {
  public:
    NavigationStartingArgs(UINT64 id, std::wstring address)
        : id_(id), address_(std::move(address)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
        *value = id_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
        cancelled = value;
        return S_OK;
    }
    BOOL cancelled = FALSE;

  private:
    UINT64 id_;
    std::wstring address_;
};

// A page's dialog as the runtime offers it to the host when its own dialogs are off.
class ScriptDialogArgs final : public ICoreWebView2ScriptDialogOpeningEventArgsDouble {
  public:
    explicit ScriptDialogArgs(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) : kind_(kind) {}
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* value) override {
        *value = kind_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Accept() override {
        ++accepted;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override {
        ++deferrals;
        *value = deferral.lend();
        return S_OK;
    }
    int accepted = 0;
    int deferrals = 0;
    FakeDeferral deferral;

  private:
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
};

// What the top frame's page does when it is asked to leave for another address: lets itself
// go (the navigation starts), asks the user first (a page with a `beforeunload` handler), or
// never answers (a busy or hostile page).
enum class Unload { leaves, asks, hangs };

class NavigationCompletedArgs final : public ICoreWebView2NavigationCompletedEventArgsDouble {
  public:
    NavigationCompletedArgs(UINT64 id, COREWEBVIEW2_WEB_ERROR_STATUS status)
        : id_(id), status_(status) {}
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
        *value = status_ == COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override {
        *value = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
        *value = id_;
        return S_OK;
    }

  private:
    UINT64 id_;
    COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

// A process of the web view's that failed, and why.
class ProcessFailedArgs final : public ICoreWebView2ProcessFailedEventArgs2Double {
  public:
    ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                      COREWEBVIEW2_PROCESS_FAILED_REASON reason)
        : kind_(kind), reason_(reason) {}
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
        *value = kind_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* value) override {
        *value = reason_;
        return S_OK;
    }

  private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
    COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
};

// A page's request for a permission; the runtime's own prompt would follow if it were left in
// its default state.
class PermissionArgs final : public ICoreWebView2PermissionRequestedEventArgs3Double {
  public:
    PermissionArgs(std::wstring address, COREWEBVIEW2_PERMISSION_KIND kind)
        : address_(std::move(address)), kind_(kind) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override {
        *value = kind_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override {
        state = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override {
        ++deferrals;
        *value = deferral.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL value) override {
        saves_in_profile = value;
        return S_OK;
    }
    // Whether the request is over: answered at once, or its deferral completed once.
    bool answered() const {
        return deferrals == 0 ? state != COREWEBVIEW2_PERMISSION_STATE_DEFAULT
                              : deferral.completions == 1;
    }

    COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
    BOOL saves_in_profile = TRUE;
    int deferrals = 0;
    FakeDeferral deferral;

  private:
    std::wstring address_;
    COREWEBVIEW2_PERMISSION_KIND kind_;
};

// A download the runtime runs for a page. The test plays the runtime: it writes where the host
// asked and moves the download through its states; cancelling it interrupts it, as the runtime
// reports.
class FakeDownload final : public ICoreWebView2DownloadOperationDouble {
  public:
    HRESULT STDMETHODCALLTYPE
    add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                             EventRegistrationToken* token) override {
        return bytes_changed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) override {
        return bytes_changed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                               EventRegistrationToken* token) override {
        return state_changed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override {
        return state_changed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* value) override {
        *value = total;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* value) override {
        *value = received;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override {
        *value = state;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) override {
        *value = reason;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() override {
        ++cancels;
        if (state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS)
            end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
        return S_OK;
    }

    // `bytes` more have arrived.
    void receive(INT64 bytes) {
        received += bytes;
        bytes_changed.raise(this, nullptr);
    }
    void
    end(COREWEBVIEW2_DOWNLOAD_STATE reached,
        COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON why = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE) {
        state = reached;
        reason = why;
        state_changed.raise(this, nullptr);
    }
    // No subscription and no reference left.
    bool released() const {
        return references() == 0 && bytes_changed.size() == 0 && state_changed.size() == 0;
    }

    INT64 total = -1; // unknown
    INT64 received = 0;
    COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    int cancels = 0;
    EventSlot<ICoreWebView2BytesReceivedChangedEventHandler> bytes_changed;
    EventSlot<ICoreWebView2StateChangedEventHandler> state_changed;
};

// A download about to start, with the path the runtime would save it at.
class DownloadStartingArgs final : public ICoreWebView2DownloadStartingEventArgsDouble {
  public:
    DownloadStartingArgs(FakeDownload& download, std::wstring path)
        : result_path(std::move(path)), download_(download) {}
    HRESULT STDMETHODCALLTYPE
    get_DownloadOperation(ICoreWebView2DownloadOperation** value) override {
        *value = download_.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override {
        result_path = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
        cancel = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        handled = value;
        return S_OK;
    }

    std::wstring result_path;
    BOOL cancel = FALSE;
    BOOL handled = FALSE;

  private:
    FakeDownload& download_;
};

class FakeRuntime;

class FakeWebview final : public ICoreWebView2_4Double {
  public:
    explicit FakeWebview(FakeRuntime& runtime) : runtime_(runtime) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override;
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR address) override;
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE Reload() override;
    HRESULT STDMETHODCALLTYPE
    add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
                                    EventRegistrationToken* token) override {
        return response_received.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE
    remove_WebResourceResponseReceived(EventRegistrationToken token) override {
        return response_received.remove(token);
    }
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                EventRegistrationToken* token) override {
        return process_failed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override {
        return process_failed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                           EventRegistrationToken* token) override {
        return navigation_starting.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override {
        return navigation_starting.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                            EventRegistrationToken* token) override {
        return navigation_completed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override {
        return navigation_completed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                            EventRegistrationToken* token) override {
        return dialogs.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override {
        return dialogs.remove(token);
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override {
        ++devtools_opened;
        return devtools_result;
    }
    HRESULT STDMETHODCALLTYPE
    add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                           EventRegistrationToken* token) override {
        return messages.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override {
        return messages.remove(token);
    }
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                 EventRegistrationToken* token) override {
        return content_loading.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override {
        return content_loading.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                             EventRegistrationToken* token) override {
        return title_changed.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override {
        return title_changed.remove(token);
    }
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE
    add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                             EventRegistrationToken* token) override {
        return close_requested.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override {
        return close_requested.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                           EventRegistrationToken* token) override {
        return new_window.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override {
        return new_window.remove(token);
    }
    HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                               EventRegistrationToken* token) override {
        return frame_created.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override {
        return frame_created.remove(token);
    }
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
        resource_filters.push_back({uri, context});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                             EventRegistrationToken* token) override {
        return resource_requested.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override {
        return resource_requested.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                            EventRegistrationToken* token) override {
        return permission_requested.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override {
        return permission_requested.remove(token);
    }
    HRESULT STDMETHODCALLTYPE
    add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                         EventRegistrationToken* token) override {
        return download_starting.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override {
        return download_starting.remove(token);
    }

    // The page asks for `uri`: what the host answered, if it answered. The runtime raises the
    // event for whatever its filters let through, so a test may ask for any address.
    std::optional<AnsweredRequest> request(const std::wstring& uri,
                                           std::map<std::wstring, std::wstring> headers = {});

    // What the top frame's page does or has done to it.
    void post(const std::wstring& source, std::optional<std::wstring> text);
    void post_object(const std::wstring& source, const std::wstring& json,
                     const std::vector<std::optional<std::wstring>>& files = {});
    void load_new_document() { content_loading.raise(this, nullptr); }
    void create_frame(FakeFrame& frame);
    // The page asks for a window of its own.
    void request_window(NewWindowArgs& request) { new_window.raise(this, &request); }
    // The page names itself, or closes its window (`window.close()`).
    void set_title(std::wstring title) {
        title_ = std::move(title);
        title_changed.raise(this, nullptr);
    }
    void close_window() { close_requested.raise(this, nullptr); }
    // A page asks for a permission.
    void request_permission(PermissionArgs& request) { permission_requested.raise(this, &request); }
    // The page starts a download.
    void start_download(DownloadStartingArgs& download) {
        download_starting.raise(this, &download);
    }
    // One of the web view's processes failed.
    void fail_process(
        COREWEBVIEW2_PROCESS_FAILED_KIND kind,
        COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED) {
        ProcessFailedArgs args(kind, reason);
        process_failed.raise(this, &args);
    }
    // The top frame loads `address` and the server answers with `status` and `headers`; the
    // load then completes, successfully as far as the network goes.
    void answer(UINT64 id, const std::wstring& address, int status, std::wstring reason,
                std::map<std::wstring, std::wstring> headers);
    // The top frame loads `address`, through each redirection in turn, and ends with `status`
    // (UNKNOWN: it loaded).
    void load(UINT64 id, const std::vector<std::wstring>& addresses,
              COREWEBVIEW2_WEB_ERROR_STATUS status);

    std::vector<std::string> received; // messages posted to the top frame's page
    std::vector<std::string> shown;    // pages the host gave as text, in order
    Unload unload = Unload::leaves;
    int navigations_cancelled = 0;
    // The page's questions on being left, the last one last.
    std::deque<ScriptDialogArgs> leave_questions;
    HRESULT script_result = S_OK;
    HRESULT navigate_result = S_OK;
    HRESULT devtools_result = S_OK;
    int devtools_opened = 0;
    std::optional<IID> lacks; // an interface this web view answers for as an older runtime would
    bool scripts_overlapped = false;
    EventSlot<ICoreWebView2WebMessageReceivedEventHandler> messages;
    EventSlot<ICoreWebView2ContentLoadingEventHandler> content_loading;
    EventSlot<ICoreWebView2NewWindowRequestedEventHandler> new_window;
    EventSlot<ICoreWebView2FrameCreatedEventHandler> frame_created;
    std::vector<ResourceFilter> resource_filters;
    EventSlot<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
    EventSlot<ICoreWebView2DocumentTitleChangedEventHandler> title_changed;
    EventSlot<ICoreWebView2WindowCloseRequestedEventHandler> close_requested;
    EventSlot<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
    EventSlot<ICoreWebView2NavigationCompletedEventHandler> navigation_completed;
    EventSlot<ICoreWebView2ScriptDialogOpeningEventHandler> dialogs;
    EventSlot<ICoreWebView2PermissionRequestedEventHandler> permission_requested;
    EventSlot<ICoreWebView2DownloadStartingEventHandler> download_starting;
    EventSlot<ICoreWebView2ProcessFailedEventHandler> process_failed;
    EventSlot<ICoreWebView2WebResourceResponseReceivedEventHandler> response_received;
    int reloads = 0;

    // No subscription and no reference left.
    bool released() const;

  private:
    void leave_page(const std::wstring& address);

    FakeRuntime& runtime_;
    std::wstring title_;
    std::wstring source_; // the address last navigated to
    bool script_pending_ = false;
    UINT64 last_navigation_ = 0;
};

class FakeController final : public ICoreWebView2Controller4Double {
  public:
    FakeController(FakeRuntime& runtime, FakeWebview& webview)
        : runtime_(runtime), webview_(webview) {}
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override {
        bounds = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
        visible = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
        focus_moves.push_back(reason);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        ++moves;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        ++closes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override {
        background = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override {
        external_drop = value;
        return S_OK;
    }

    RECT bounds{};
    BOOL visible = TRUE;
    std::vector<COREWEBVIEW2_MOVE_FOCUS_REASON> focus_moves;
    int moves = 0;
    int closes = 0;
    std::optional<COREWEBVIEW2_COLOR> background;
    BOOL external_drop = TRUE;

  private:
    FakeRuntime& runtime_;
    FakeWebview& webview_;
};

// A web view of its own with its controller, as the runtime makes one for each window.
struct FakeView {
    explicit FakeView(FakeRuntime& runtime) : webview(runtime), controller(runtime, webview) {}
    FakeWebview webview;
    FakeController controller;
};

class FakeControllerOptions final : public ICoreWebView2ControllerOptionsDouble {
  public:
    HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override {
        *value = private_mode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
        private_mode = value;
        return S_OK;
    }
    BOOL private_mode = FALSE;
};

class FakeEnvironment final : public ICoreWebView2Environment10Double {
  public:
    explicit FakeEnvironment(FakeRuntime& runtime) : runtime_(runtime) {}
    HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) override;
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND parent, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;

    // Every response made, each kept for the test to count its references.
    std::vector<std::unique_ptr<FakeResponse>> responses;

  private:
    FakeRuntime& runtime_;
    int made_ = 0; // controllers made so far
};

// What the host passed when it started the runtime.
struct EnvironmentRequest {
    bool browser_folder_given = false;
    std::wstring user_data_folder;
    std::wstring browser_arguments;
    std::wstring target_version;
};

class FakeRuntime {
  public:
    FakeRuntime() : environment(*this), webview(*this), controller(*this, webview) {}

    // The entry point the host is given in place of the loader's.
    hull::WebviewApi api();
    // Whether every double is back to the references the test itself holds (none) and no
    // subscription is left.
    bool all_released() const;

    FakeEnvironment environment;
    FakeControllerOptions controller_options;
    FakeWebview webview;
    FakeController controller;
    FakeSettings settings;
    // With `separate_views`, each web view after the first gets one of its own here, in order;
    // otherwise every web view is `webview`.
    bool separate_views = false;
    std::deque<FakeView> views;

    // What the loader's version query answers, and the browser folder of each query (none for
    // the installed runtime).
    std::optional<std::wstring> version = L"120.0.2210.91";
    HRESULT version_result = S_OK;
    std::vector<std::optional<std::wstring>> version_asked;

    HRESULT start_result = S_OK;       // what starting the runtime answers at once
    HRESULT environment_result = S_OK; // what the environment's completion reports
    HRESULT controller_result = S_OK;  // what the controller's completion reports
    std::optional<EnvironmentRequest> environment_request;
    HWND controller_parent = nullptr;
    BOOL controller_private_mode = FALSE;
    // The host's requests in the order the runtime saw them.
    std::vector<std::string> log;
};

} // namespace doubles
