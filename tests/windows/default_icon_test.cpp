/*
 * Reads icon resources of the running test program into four-byte-per-pixel buffers through
 * hull::read_icon. The tests check four things: an icon whose pixels carry no alpha takes its
 * transparency from its mask, the application icon keeps its own alpha, a missing resource or
 * module gives nothing, and a size metric below one falls back to 32.
 */
#include "default_icon.h"

#include <gtest/gtest.h>

namespace {

// The running test program, whose own resources the icons are read from.
HMODULE self() {
    return GetModuleHandleW(nullptr);
}

TEST(DefaultIcon, TakesTransparencyFromTheMaskWhenNoPixelHasAlpha) {
    auto icon = hull::read_icon(self(), 201, 32, 32);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->pixels.size(), 32u * 32u * 4u);
    auto pixel = [&](int x, int y) {
        // Rows are 32 pixels of four bytes each, so pixel (16, 0) starts at byte (0 * 32 + 16) * 4
        // = 64.
        const std::uint8_t* p = &icon->pixels[(static_cast<std::size_t>(y) * 32 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{30, 20, 10, 255})); // red, green, blue, opaque
    EXPECT_EQ(pixel(15, 31), (std::vector<int>{30, 20, 10, 255}));
    EXPECT_EQ(pixel(16, 0)[3], 0);
    EXPECT_EQ(pixel(31, 31)[3], 0);
}

TEST(DefaultIcon, KeepsTheAlphaOfTheApplicationIcon) {
    auto icon = hull::read_icon(self(), hull::application_icon_resource, 48, 48);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 48u);
    EXPECT_EQ(icon->pixels[3], 0) << "a rounded corner is transparent";
    EXPECT_EQ(icon->pixels[(24 * 48 + 24) * 4 + 3], 255) << "the middle is opaque";
}

TEST(DefaultIcon, IsAbsentWithoutTheResource) {
    EXPECT_FALSE(hull::read_icon(self(), 999, 32, 32));
    EXPECT_FALSE(hull::read_icon(nullptr, 999, 32, 32));
}

TEST(DefaultIcon, AMetricBelowOneMeansThirtyTwo) {
    EXPECT_EQ(hull::icon_size_or_default(0), 32);
    EXPECT_EQ(hull::icon_size_or_default(-4), 32);
    EXPECT_EQ(hull::icon_size_or_default(48), 48);
    auto icon = hull::read_icon(self(), hull::application_icon_resource,
                                hull::icon_size_or_default(0), hull::icon_size_or_default(0));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
}

} // namespace
