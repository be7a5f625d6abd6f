/*
 * Remembers each window's last normal place and size, keyed by label, in one JSON file.
 * WindowMemory reads the file once when it is constructed and sets a damaged one aside. Every
 * remember call rewrites the whole file through a side file. remembered_from turns the platform's
 * current window state into logical units for storing. with_remembered_place applies a stored
 * place to window settings, and pulls it back onto the nearest monitor's work area when its top
 * middle lies outside every work area.
 */
#include "hull/window_memory.h"

#include "hull/profile_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace hull {
namespace {

namespace fs = std::filesystem;

// Nothing a desktop shows is this far out or this large; a number past it is damage.
constexpr double largest_coordinate = 1e6;

// Yields a finite number no larger than largest_coordinate in magnitude, and for a size also at
// least 1. A missing field, a non-numeric one or a width of 0.5 yields none.
std::optional<double> coordinate(const nlohmann::json& entry, const char* key, bool size) {
    auto found = entry.find(key);
    if (found == entry.end() || !found->is_number())
        return std::nullopt;
    double value = found->get<double>();
    if (!std::isfinite(value) || std::abs(value) > largest_coordinate || (size && value < 1))
        return std::nullopt;
    return value;
}

std::optional<bool> flag(const nlohmann::json& entry, const char* key) {
    auto found = entry.find(key);
    if (found == entry.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

// The work area is held in physical pixels and divided by the scale into logical ones. The result
// is zero anywhere inside the area or on its edge. For an area at 0,0 of 1920×1080 at scale 2, the
// logical box is 0..960 by 0..540, and the point (1000, 100) gives 40² = 1600.
double distance_squared(double x, double y, const platform::Rect& area, double scale) {
    double left = area.position.x / scale, top = area.position.y / scale;
    double right = left + area.size.width / scale, bottom = top + area.size.height / scale;
    double dx = x < left ? left - x : x > right ? x - right : 0;
    double dy = y < top ? top - y : y > bottom ? y - bottom : 0;
    return dx * dx + dy * dy;
}

void say(const std::string& text) {
    std::string line = "warning: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

// An entry that is not an object, or that lacks any one valid field, fails the whole text, so one
// damaged window discards all of them.
Result<RememberedWindows> read_remembered_windows(std::string_view text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Error{"not a JSON object"};
    RememberedWindows windows;
    for (const auto& [label, entry] : json.items()) {
        if (!entry.is_object())
            return Error{"the window `" + label + "` is not an object"};
        auto x = coordinate(entry, "x", false), y = coordinate(entry, "y", false);
        auto width = coordinate(entry, "width", true), height = coordinate(entry, "height", true);
        auto maximized = flag(entry, "maximized"), fullscreen = flag(entry, "fullscreen");
        if (!x || !y || !width || !height || !maximized || !fullscreen)
            return Error{"the window `" + label + "` lacks a place"};
        windows[label] = {*x, *y, *width, *height, *maximized, *fullscreen};
    }
    return windows;
}

std::string write_remembered_windows(const RememberedWindows& windows) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [label, place] : windows)
        json[label] = {{"x", place.x},
                       {"y", place.y},
                       {"width", place.width},
                       {"height", place.height},
                       {"maximized", place.maximized},
                       {"fullscreen", place.fullscreen}};
    return json.dump(2) + "\n";
}

// A maximized or fullscreen window keeps the normal place stored before, or else the configured
// one with x and y defaulting to 0; only the two flags record its current state. Otherwise the
// outer position and the inner size are divided by the scale: an outer position of 200,100 and an
// inner size of 1600×1200 at scale 2 store 100,50 and 800×600.
RememberedWindow remembered_from(const platform::WindowState& now,
                                 const std::optional<RememberedWindow>& before,
                                 const WindowSettings& settings) {
    RememberedWindow place;
    if (now.maximized || now.fullscreen) {
        place = before.value_or(RememberedWindow{settings.x.value_or(0), settings.y.value_or(0),
                                                 settings.width, settings.height});
    } else {
        // A scale of zero or below counts as 1.
        double scale = now.scale_factor > 0 ? now.scale_factor : 1;
        place = {now.outer.position.x / scale, now.outer.position.y / scale,
                 now.inner.size.width / scale, now.inner.size.height / scale};
    }
    place.maximized = now.maximized;
    place.fullscreen = now.fullscreen;
    return place;
}

// The nearest monitor is the one whose logical work area lies closest to the window's top middle
// point, and the first one wins a tie. With no monitors, the place is applied as stored.
WindowSettings with_remembered_place(WindowSettings settings, const RememberedWindow& place,
                                     const std::vector<platform::Monitor>& monitors) {
    double x = place.x, y = place.y, width = place.width, height = place.height;
    double top_middle = x + width / 2;
    const platform::Monitor* nearest = nullptr;
    double nearest_distance = std::numeric_limits<double>::infinity();
    for (const platform::Monitor& monitor : monitors) {
        double scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1;
        double distance = distance_squared(top_middle, y, monitor.work_area, scale);
        if (distance < nearest_distance) {
            nearest_distance = distance;
            nearest = &monitor;
        }
    }
    // Only a point outside every work area moves the window: it is shrunk to the area's logical
    // size and clamped inside it. For example, take an area at 0,0 of 1920×1080 at scale 1 and a
    // place at x 2000, y 100, 800 wide. The top middle, 2400, lies 480 outside, so x becomes
    // clamp(2000, 0, 1120) = 1120.
    if (nearest && nearest_distance > 0) {
        double scale = nearest->scale_factor > 0 ? nearest->scale_factor : 1;
        const platform::Rect& area = nearest->work_area;
        double left = area.position.x / scale, top = area.position.y / scale;
        double room_width = area.size.width / scale, room_height = area.size.height / scale;
        width = std::min(width, room_width);
        height = std::min(height, room_height);
        x = std::clamp(x, left, left + room_width - width);
        y = std::clamp(y, top, top + room_height - height);
    }
    // The position is now explicit, so centering is switched off, and the stored flags replace the
    // configured ones.
    settings.center = false;
    settings.x = x;
    settings.y = y;
    settings.width = width;
    settings.height = height;
    settings.maximized = place.maximized;
    settings.fullscreen = place.fullscreen;
    return settings;
}

WindowMemory::WindowMemory(fs::path file) : file_(std::move(file)) {
    std::error_code absent;
    // A missing file leaves the memory empty. symlink_status reports on a link itself, so a link
    // that points nowhere still counts as present and is read as empty text.
    if (!fs::exists(fs::symlink_status(file_, absent)))
        return;
    std::string text;
    {
        // Closed before a damaged file is moved aside, which Windows refuses for an open one.
        std::ifstream in(file_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Text that does not parse goes to profile::set_aside with the reason, and the memory starts
    // empty.
    auto windows = read_remembered_windows(text);
    if (windows)
        windows_ = std::move(*windows);
    else
        profile::set_aside(file_, windows.error());
}

std::optional<RememberedWindow> WindowMemory::find(std::string_view label) const {
    auto found = windows_.find(label);
    return found == windows_.end() ? std::nullopt : std::optional(found->second);
}

void WindowMemory::remember(const std::string& label, const RememberedWindow& place) {
    // The memory is updated before the write, so a failed write still leaves the new place for
    // later find calls in this run.
    windows_[label] = place;
    // Written beside it and moved over it, so that a crash leaves the old file or the new.
    fs::path written = file_;
    written += ".new";
    std::error_code failed;
    // A folder that cannot be created shows up as the failed write below.
    fs::create_directories(file_.parent_path(), failed);
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << write_remembered_windows(windows_);
        // A failed write returns before the rename, so the existing file stays as it was.
        if (!out.flush())
            return say("cannot write " + written.string());
    }
    fs::rename(written, file_, failed);
    if (failed)
        say("cannot replace " + file_.string() + ": " + failed.message());
}

} // namespace hull
