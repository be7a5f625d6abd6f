// A development build's console lines on Windows: the developer-tools protocol's console events
// as the same terminal lines the Linux engine prints, from a subscription the web view keeps.
#include "devtools_console.h"

#include "fake_webview_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using hull::console_line;

TEST(DevtoolsConsole, WritesEachConsoleCallAsOneTerminalLine) {
    struct Case {
        const char* event;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {R"({"type":"log","args":[{"type":"string","value":"a line from the page"},{"type":"number","value":42}],
             "stackTrace":{"callFrames":[{"url":"http://127.0.0.1:47813/development.html","lineNumber":7,"columnNumber":20}]}})",
         "http://127.0.0.1:47813/development.html:8:21: CONSOLE LOG a line from the page 42"},
        {R"({"type":"warning","args":[{"type":"boolean","value":true},{"type":"undefined"},
             {"type":"object","subtype":"null","value":null}]})",
         "CONSOLE WARN true undefined null"},
        {R"({"type":"error","args":[{"type":"object","className":"Error","description":"Error: no\n    at x"}]})",
         "CONSOLE ERROR Error: no\n    at x"},
        {R"({"type":"assert","args":[{"type":"number","unserializableValue":"NaN"},{"type":"bigint","unserializableValue":"7n"}]})",
         "CONSOLE ERROR NaN 7n"},
        {R"({"type":"info","args":[{"type":"function"}],"stackTrace":{"callFrames":[]}})", "CONSOLE INFO function"},
        {R"({"type":"debug","args":[]})", "CONSOLE DEBUG "},
        // What is no console event prints nothing, whatever the page made of it.
        {R"({"args":[{"type":"string","value":"x"}]})", std::nullopt},
        {R"({"type":7})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {"not json", std::nullopt},
        {R"({"type":"log","args":"x","stackTrace":{"callFrames":[5]}})", "CONSOLE LOG "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console_line(c.event), c.line) << c.event;
}

// An event's parameters as the runtime hands them over: a fresh copy of the JSON in memory from
// CoTaskMemAlloc, as COM returns strings for the caller to free with CoTaskMemFree.
class ConsoleArgs final : public doubles::ICoreWebView2DevToolsProtocolEventReceivedEventArgsDouble {
  public:
    explicit ConsoleArgs(std::wstring json) : json_(std::move(json)) {}
    HRESULT STDMETHODCALLTYPE get_ParameterObjectAsJson(LPWSTR* value) override {
        // Counts the terminating null too: a three-character string takes (3 + 1) * 2 = 8 bytes
        // with Windows' two-byte wchar_t.
        auto bytes = (json_.size() + 1) * sizeof(wchar_t);
        *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        std::memcpy(*value, json_.c_str(), bytes);
        return S_OK;
    }

  private:
    std::wstring json_;
};

// Keeps the handler that print_console registers, so the test can raise events through it and
// later see that it was removed again.
class ConsoleReceiver final : public doubles::ICoreWebView2DevToolsProtocolEventReceiverDouble {
  public:
    HRESULT STDMETHODCALLTYPE add_DevToolsProtocolEventReceived(
        ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
        EventRegistrationToken* token) override {
        return events.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_DevToolsProtocolEventReceived(
        EventRegistrationToken token) override {
        return events.remove(token);
    }
    doubles::EventSlot<ICoreWebView2DevToolsProtocolEventReceivedEventHandler> events;
};

// Records which protocol event was subscribed to and which protocol methods were called, and hands
// out its one receiver with one more reference, as the runtime would.
class ConsoleWebview final : public doubles::ICoreWebView2_4Double {
  public:
    HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
        LPCWSTR event, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override {
        asked_for = event;
        *receiver = this->receiver.lend();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
        LPCWSTR method, LPCWSTR parameters,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
        called.push_back(std::wstring(method) + L" " + parameters);
        return S_OK;
    }
    ConsoleReceiver receiver;
    std::wstring asked_for;
    std::vector<std::wstring> called;
};

// The subscription is held by `subscriptions`, so leaving the inner scope must remove the handler
// and give back the receiver reference that GetDevToolsProtocolEventReceiver lent.
TEST(DevtoolsConsole, PrintsTheConsoleOnStandardOutputUntilTheSubscriptionEnds) {
    ConsoleWebview webview;
    {
        hull::Subscriptions subscriptions;
        ASSERT_EQ(hull::print_console(hull::ComRef<ICoreWebView2>::share(&webview), subscriptions),
                  S_OK);
        // print_console must ask for the console event and switch the Runtime domain on with empty
        // parameters; without Runtime.enable the protocol sends no console events.
        EXPECT_EQ(webview.asked_for, L"Runtime.consoleAPICalled");
        EXPECT_EQ(webview.called, std::vector<std::wstring>{L"Runtime.enable {}"});
        ASSERT_EQ(webview.receiver.events.size(), 1u);

        // The escaped character must reach standard output as its two UTF-8 bytes; the event whose
        // parameters are a JSON array is not a console event and prints nothing.
        ConsoleArgs hello(LR"({"type":"log","args":[{"type":"string","value":"h\u00e9llo"}]})");
        ConsoleArgs ignored(L"[]");
        testing::internal::CaptureStdout();
        webview.receiver.events.raise(&webview, &hello);
        webview.receiver.events.raise(&webview, &ignored);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "CONSOLE LOG h\xc3\xa9llo\n");
    }
    EXPECT_EQ(webview.receiver.events.size(), 0u);
    // Zero references means every reference lent to print_console came back, none twice.
    EXPECT_EQ(webview.receiver.references(), 0);
}

} // namespace
