/*
 * Exercises hull::ResourceTable. Resources are added through an owner claim taken for a web view
 * label, fetched by id and expected type from that same web view, and either closed one by one or
 * released together when the web view's pages end. Each web view has its own limits on how many
 * resources it holds and how many bytes they hold. A claim taken before its pages ended refuses
 * any later addition.
 */
#include "hull/resource_table.h"

#include <gtest/gtest.h>

namespace {

struct Thing final : hull::Resource {
    static constexpr std::string_view kind_name_of = "a thing";
    // The kind name shows up in the type-mismatch and late-arrival messages. Like Other, Thing
    // holds no bytes toward the budget.
    std::string_view kind_name() const override { return kind_name_of; }
};

// A resource holding so many bytes.
struct Weighty final : hull::Resource {
    explicit Weighty(std::uint64_t bytes) : bytes(bytes) {}
    static constexpr std::string_view kind_name_of = "a weighty thing";
    std::string_view kind_name() const override { return kind_name_of; }
    // Counted against the web view's byte budget.
    std::uint64_t held_bytes() const override { return bytes; }
    std::uint64_t bytes;
};

struct Other final : hull::Resource {
    static constexpr std::string_view kind_name_of = "another thing";
    std::string_view kind_name() const override { return kind_name_of; }
};

TEST(ResourceTable, GivesEachResourceANewIdAndOnlyToItsWebView) {
    hull::ResourceTable table;
    auto a = table.add(table.owner("main"), std::make_shared<Thing>());
    auto b = table.add(table.owner("main"), std::make_shared<Other>());
    ASSERT_TRUE(a && b);
    // Ids grow with each addition.
    EXPECT_LT(*a, *b);
    EXPECT_TRUE(table.get<Thing>("main", *a));
    // A request for the wrong type is refused and names both kinds. Asking from another web view
    // gives the same message as an id that does not exist.
    EXPECT_EQ(table.get<Thing>("main", *b).error(),
              "resource " + std::to_string(*b) + " is another thing, not a thing");
    EXPECT_EQ(table.get<Thing>("side", *a).error(),
              "resource " + std::to_string(*a) + " not found");
    ASSERT_TRUE(table.close("main", *a));
    auto c = table.add(table.owner("main"), std::make_shared<Thing>());
    ASSERT_TRUE(c);
    EXPECT_GT(*c, *b) << "a closed id is not given again";
}

TEST(ResourceTable, FreesAWebViewsResourcesWhenItsPagesEndAndDropsLateArrivals) {
    hull::ResourceTable table;
    auto kept = std::make_shared<Thing>();
    std::weak_ptr<Thing> freed_one;
    // The claim is taken before the pages end and is kept for the late addition below.
    auto claim = table.owner("main");
    {
        auto thing = std::make_shared<Thing>();
        freed_one = thing;
        ASSERT_TRUE(table.add(claim, std::move(thing)));
    }
    ASSERT_TRUE(table.add(table.owner("side"), kept));
    // Drops the table's hold on main's resources, so the object behind freed_one goes with it.
    table.forget_webview("main");
    EXPECT_TRUE(freed_one.expired());
    EXPECT_EQ(table.size(), 1u);

    // Decoded after its page had gone: dropped, not handed to the next page.
    std::weak_ptr<Thing> late_one;
    {
        auto late = std::make_shared<Thing>();
        late_one = late;
        // A claim from before forget_webview is refused, and the resource handed to it is dropped
        // rather than kept.
        auto added = table.add(claim, std::move(late));
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error(), "the page that asked for a thing has gone");
    }
    EXPECT_TRUE(late_one.expired());
    // A fresh claim for the same label works again.
    EXPECT_TRUE(table.add(table.owner("main"), std::make_shared<Thing>()));
}

TEST(ResourceTable, AWebViewHoldsSoManyResourcesAndBytesUntilItClosesSome) {
    hull::ResourceTable table;
    const std::string too_many = "a web view holds at most 65536 resources: close some before "
                                 "making more";
    const std::string too_big = "a web view's resources hold at most 1073741824 bytes: close "
                                "some before making more";
    std::vector<hull::ResourceId> ids;
    // Fills main up to exactly max_resources_per_webview.
    for (std::size_t i = 0; i < hull::max_resources_per_webview; ++i)
        ids.push_back(*table.add(table.owner("main"), std::make_shared<Thing>()));
    EXPECT_EQ(table.add(table.owner("main"), std::make_shared<Thing>()).error(), too_many);
    // Another web view has its own count; one closed makes room for one more.
    EXPECT_TRUE(table.add(table.owner("side"), std::make_shared<Thing>()));
    // Closing one resource leaves room for exactly one more.
    ASSERT_TRUE(table.close("main", ids.back()));
    EXPECT_TRUE(table.add(table.owner("main"), std::make_shared<Thing>()));
    EXPECT_EQ(table.add(table.owner("main"), std::make_shared<Thing>()).error(), too_many);
    // Pages that end free the count.
    table.forget_webview("main");
    const std::uint64_t budget = hull::max_resource_bytes_per_webview;
    // Two halves reach the budget exactly, so the single extra byte below is refused.
    auto half = table.add(table.owner("main"), std::make_shared<Weighty>(budget / 2));
    ASSERT_TRUE(half);
    EXPECT_TRUE(table.add(table.owner("main"), std::make_shared<Weighty>(budget / 2)));
    EXPECT_EQ(table.add(table.owner("main"), std::make_shared<Weighty>(1)).error(), too_big);
    EXPECT_TRUE(table.add(table.owner("main"), std::make_shared<Thing>())) << "no bytes held";
    // A resource over the budget is refused even by a web view that holds nothing.
    EXPECT_EQ(table.add(table.owner("side"), std::make_shared<Weighty>(budget + 1)).error(),
              too_big);
    ASSERT_TRUE(table.close("main", *half));
    // Closing a resource returns its bytes to the budget.
    EXPECT_TRUE(table.add(table.owner("main"), std::make_shared<Weighty>(budget / 2)));
}

} // namespace
