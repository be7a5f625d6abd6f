#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace hull {

// One document in one frame of one web view: where a reply or an event for a page goes. The
// document part tells a page from the next one loaded into the same frame, so that nothing
// meant for a page that has gone reaches its successor.
struct PageRef {
    std::string webview;        // the web view's label
    std::uint64_t frame = 0;    // the engine's identifier of the frame
    std::uint64_t document = 0; // the backend's identifier of the document in that frame

    bool operator==(const PageRef&) const = default;
    auto operator<=>(const PageRef&) const = default;
};

} // namespace hull
