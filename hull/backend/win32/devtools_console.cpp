/*
 * Turns the developer-tools protocol's console events into single terminal lines and prints them.
 * `print_console` asks the web view for a receiver of `Runtime.consoleAPICalled`, subscribes a
 * handler that passes each event's JSON parameters through `console_line` and writes any line it
 * returns to standard output, and then switches the protocol's runtime domain on. `console_line`
 * builds the line from three parts: the innermost call frame's location, the upper-cased level,
 * and the texts of the arguments joined by spaces.
 */
#include "devtools_console.h"

#include "hull/windows_text.h"

#include "com_handler.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace hull {
namespace {

using nlohmann::json;

// What the console printed for one argument: strings as they are, other values as the page
// would write them, objects by their description.
std::string argument_text(const json& argument) {
    // An argument that is not an object gives an empty text; it still takes its place in the line,
    // with a space before it.
    if (!argument.is_object())
        return {};
    std::string type = argument.value("type", "");
    // A `value` wins over everything else: strings are printed bare and any other JSON is dumped,
    // so 42 prints as 42, true as true, and an object value as its JSON.
    if (auto value = argument.find("value"); value != argument.end())
        return value->is_string() ? value->get<std::string>() : value->dump();
    // `unserializableValue` carries values that JSON cannot hold; it is printed as the protocol
    // spells it.
    if (auto special = argument.find("unserializableValue");
        special != argument.end() && special->is_string())
        return special->get<std::string>();
    if (type == "undefined")
        return "undefined";
    if (argument.value("subtype", "") == "null")
        return "null";
    if (auto description = argument.find("description");
        description != argument.end() && description->is_string())
        return description->get<std::string>();
    // With no value, no special value and no description, the argument's type name is all that is
    // printed; a missing type gives an empty text.
    return type;
}

// The level is the event type with ASCII letters upper-cased, except that "warning" becomes WARN
// and "assert" becomes ERROR; for example "log" gives LOG and "error" gives ERROR.
std::string level(const std::string& type) {
    if (type == "warning")
        return "WARN";
    if (type == "assert")
        return "ERROR";
    std::string upper = type;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Where the call was made: the innermost frame, lines and columns counted from one.
std::string location(const json& event) {
    auto trace = event.find("stackTrace");
    if (trace == event.end() || !trace->is_object())
        return {};
    auto frames = trace->find("callFrames");
    if (frames == trace->end() || !frames->is_array() || frames->empty() ||
        !frames->front().is_object())
        return {};
    const json& frame = frames->front();
    // The protocol counts lines and columns from zero, so one is added; a missing or non-integer
    // number prints as 0.
    auto number = [&](const char* key) {
        auto found = frame.find(key);
        return found != frame.end() && found->is_number_integer() ? found->get<long long>() + 1
                                                                   : 0;
    };
    std::string url = frame.value("url", "");
    // A frame without a URL gives no location prefix at all, even when it has line and column
    // numbers.
    if (url.empty())
        return {};
    return url + ":" + std::to_string(number("lineNumber")) + ":" +
           std::to_string(number("columnNumber")) + ": ";
}

} // namespace

std::optional<std::string> console_line(std::string_view event_json) {
    // Parsing without exceptions turns invalid JSON into a discarded value, which is not an
    // object, so bad input gives nothing rather than throwing.
    json event = json::parse(event_json, nullptr, false);
    if (!event.is_object())
        return std::nullopt;
    auto type = event.find("type");
    if (type == event.end() || !type->is_string())
        return std::nullopt;
    std::string text;
    if (auto arguments = event.find("args"); arguments != event.end() && arguments->is_array())
        for (const json& argument : *arguments) {
            if (!text.empty())
                text += ' ';
            text += argument_text(argument);
        }
    // For example, type "log", args [{"type":"string","value":"hi"},{"type":"number","value":2}]
    // and a first frame with url "app.js", lineNumber 4 and columnNumber 9 give "app.js:5:10:
    // CONSOLE LOG hi 2".
    return location(event) + "CONSOLE " + level(type->get<std::string>()) + " " + text;
}

HRESULT print_console(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions) {
    ComRef<ICoreWebView2DevToolsProtocolEventReceiver> receiver;
    if (HRESULT got =
            webview->GetDevToolsProtocolEventReceiver(L"Runtime.consoleAPICalled", receiver.put());
        FAILED(got))
        return got;
    HRESULT added = subscriptions.add(
        receiver, &ICoreWebView2DevToolsProtocolEventReceiver::add_DevToolsProtocolEventReceived,
        &ICoreWebView2DevToolsProtocolEventReceiver::remove_DevToolsProtocolEventReceived,
        make_handler<ICoreWebView2DevToolsProtocolEventReceivedEventHandler>(
            [](ICoreWebView2*, ICoreWebView2DevToolsProtocolEventReceivedEventArgs* args) {
                LPWSTR parameters = nullptr;
                if (FAILED(args->get_ParameterObjectAsJson(&parameters)))
                    return;
                // A null parameter string becomes an empty text, which fails to parse and prints
                // nothing; the runtime's string is freed only after it has been copied.
                std::wstring text = parameters ? parameters : L"";
                CoTaskMemFree(parameters);
                if (auto line = console_line(narrow(text))) {
                    std::fwrite(line->data(), 1, line->size(), stdout);
                    std::fputc('\n', stdout);
                    // Each line is flushed as soon as it is written, so it shows at once even when
                    // standard output is a pipe or a file.
                    std::fflush(stdout);
                }
            }));
    // The domain is enabled only after the handler is in place, so every event that follows
    // already has a handler to reach. The call's completion is not observed.
    if (FAILED(added))
        return added;
    // The protocol reports console calls once its runtime domain is on.
    return webview->CallDevToolsProtocolMethod(L"Runtime.enable", L"{}", nullptr);
}

} // namespace hull
