#pragma once

#include "hull/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hull {

// Something a page made and refers to by id: an image, a menu or a menu item.
class Resource {
  public:
    virtual ~Resource() = default;
    // How errors name it ("an image", "a menu").
    virtual std::string_view kind_name() const = 0;
    // The memory it holds in proportion to what the page asked for (an image's pixels).
    virtual std::uint64_t held_bytes() const { return 0; }
};

using ResourceId = std::uint32_t;

// What one web view's resources may hold at once, so that no page can make the program hold
// more by making resources in a loop.
inline constexpr std::size_t max_resources_per_webview = 65536;
inline constexpr std::uint64_t max_resource_bytes_per_webview = std::uint64_t(1) << 30;

// The resources of every web view. Each belongs to the web view whose page made it and is
// usable only from there; all of a web view's resources are freed together when its pages end
// (a navigation of its top frame, or its closing). Ids are never reused. Any thread: the table
// only hands out shared references, and what a resource is made of decides where it may be used.
class ResourceTable {
  public:
    // A web view's claim on the resources its pages make, taken when a call arrives: a resource
    // added under a claim that has lapsed (the pages ended meanwhile) is dropped, never handed to
    // the pages that came next.
    struct Owner {
        std::string webview;
        std::uint64_t generation = 0;
    };

    Owner owner(std::string_view webview) const;

    // The new resource's id; an error when the owner's pages have ended or its web view holds
    // as many resources, or as many bytes, as it may.
    Result<ResourceId> add(const Owner& owner, std::shared_ptr<Resource> resource);

    // The resource of that id if `webview` owns it and it is a T; otherwise an error naming
    // what is wrong.
    template <class T>
    Result<std::shared_ptr<T>> get(std::string_view webview, ResourceId id) const {
        HULL_TRY(found, find(webview, id));
        auto typed = std::dynamic_pointer_cast<T>(*found);
        if (!typed)
            return Error{"resource " + std::to_string(id) + " is " +
                         std::string((*found)->kind_name()) + ", not " +
                         std::string(T::kind_name_of)};
        return typed;
    }

    Status close(std::string_view webview, ResourceId id);

    // Every resource of the web view goes; claims taken before now lapse.
    void forget_webview(std::string_view webview);

    std::size_t size() const;

  private:
    struct Entry {
        std::string webview;
        std::shared_ptr<Resource> resource;
    };

    Result<std::shared_ptr<Resource>> find(std::string_view webview, ResourceId id) const;

    // How many resources each web view holds, and their bytes.
    struct Holding {
        std::size_t count = 0;
        std::uint64_t bytes = 0;
    };
    void release(const Entry& entry);

    mutable std::mutex lock_;
    std::unordered_map<ResourceId, Entry> entries_;
    std::map<std::string, Holding, std::less<>> holdings_;
    std::map<std::string, std::uint64_t, std::less<>> generations_;
    ResourceId last_id_ = 0;
};

} // namespace hull
