/*
 * Turns a web message from the file-drop script into a FileDrag. The JSON must be an object with
 * "hull" set to "drag", a known phase and, except for leave, integer x and y. For a drop, the file
 * paths come from the objects the runtime attached to the message. Anything that does not match
 * gives none.
 */
#include "win32_file_drops.h"

#include "hull/windows_text.h"

#include "runtime_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace hull {
namespace {

std::optional<FileDrag::Phase> phase_named(const nlohmann::json& name) {
    static constexpr std::array<std::pair<std::string_view, FileDrag::Phase>, 4> phases{{
        {"enter", FileDrag::Phase::enter},
        {"over", FileDrag::Phase::over},
        {"drop", FileDrag::Phase::drop},
        {"leave", FileDrag::Phase::leave},
    }};
    // Only a string can name a phase; it must equal one of the four names exactly.
    if (name.is_string())
        for (auto [text, phase] : phases)
            if (name.get_ref<const std::string&>() == text)
                return phase;
    return std::nullopt;
}

std::optional<std::int64_t> coordinate(const nlohmann::json& value) {
    // Only integer JSON numbers count, so 12.5 or "12" gives none.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// The paths of the files handed over with the message. Anything else that came with it (a
// folder handle, a file without a path on this computer) names no path to report.
std::vector<std::string> dropped_paths(ICoreWebView2WebMessageReceivedEventArgs& args) {
    std::vector<std::string> paths;
    auto with_objects = ComRef<ICoreWebView2WebMessageReceivedEventArgs>::share(&args)
                            .as<ICoreWebView2WebMessageReceivedEventArgs2>();
    ComRef<ICoreWebView2ObjectCollectionView> objects;
    UINT32 count = 0;
    // A runtime without the second interface, or without attached objects, yields no paths rather
    // than an error.
    if (!with_objects || FAILED(with_objects->get_AdditionalObjects(objects.put())) || !objects ||
        FAILED(objects->get_Count(&count)))
        return paths;
    for (UINT32 i = 0; i < count; ++i) {
        ComRef<IUnknown> object;
        if (FAILED(objects->GetValueAtIndex(i, object.put())) || !object)
            continue;
        auto file = object.as<ICoreWebView2File>();
        LPWSTR path = nullptr;
        if (!file || FAILED(file->get_Path(&path)))
            continue;
        std::wstring text = take_text(path);
        // Objects that are not files, or files whose path is empty, are left out.
        if (!text.empty())
            paths.push_back(narrow(text));
    }
    return paths;
}

} // namespace

std::optional<FileDrag> read_file_drag(ICoreWebView2WebMessageReceivedEventArgs& args) {
    LPWSTR text = nullptr;
    HRESULT read = args.get_WebMessageAsJson(&text);
    std::wstring message = take_text(text);
    if (FAILED(read))
        return std::nullopt;
    // Parsing without exceptions gives a discarded value on bad JSON, which the is_object check
    // rejects.
    auto parsed = nlohmann::json::parse(narrow(message), nullptr, false);
    // is_object is tested first because value() is only defined for objects.
    if (!parsed.is_object() || parsed.value("hull", nlohmann::json()) != "drag")
        return std::nullopt;
    auto phase = phase_named(parsed.value("phase", nlohmann::json()));
    if (!phase)
        return std::nullopt;
    FileDrag drag{*phase, {}, {}};
    // leave carries no position or paths, so its coordinates are never read.
    if (*phase == FileDrag::Phase::leave)
        return drag;
    auto x = coordinate(parsed.value("x", nlohmann::json()));
    auto y = coordinate(parsed.value("y", nlohmann::json()));
    if (!x || !y)
        return std::nullopt;
    drag.position = {*x, *y};
    // Only a drop asks for files; enter and over report their position alone.
    if (*phase == FileDrag::Phase::drop)
        drag.paths = dropped_paths(args);
    return drag;
}

} // namespace hull
