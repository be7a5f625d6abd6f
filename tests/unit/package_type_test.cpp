/*
 * Checks that hull::package_type_of answers with a package name only for the exact 24-byte stem
 * followed by DEB, RPM, APP, MSI or NSS. Lower case, an extra letter, a shorter stem or other text
 * all give unknown. The running program's own marker reads unknown, since nothing has rewritten
 * it.
 */
#include "hull/package_type.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageType, AnswersFromTheMarkersLastThreeLetters) {
    struct Case {
        std::string marker;
        std::string_view answer;
    } cases[] = {
        {"__HULL_PACKAGE_TYPE_IS__UNK", "unknown"}, {"__HULL_PACKAGE_TYPE_IS__DEB", "deb"},
        {"__HULL_PACKAGE_TYPE_IS__RPM", "rpm"},     {"__HULL_PACKAGE_TYPE_IS__APP", "appimage"},
        {"__HULL_PACKAGE_TYPE_IS__MSI", "msi"},     {"__HULL_PACKAGE_TYPE_IS__NSS", "nsis"},
        {"__HULL_PACKAGE_TYPE_IS__deb", "unknown"}, {"__HULL_PACKAGE_TYPE_IS__DEBX", "unknown"},
        {"__HULL_PACKAGE_TYPE_IS_DEB", "unknown"},  {"garbage garbage garbage DEB", "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::package_type_of(c.marker), c.answer) << c.marker;
}

TEST(PackageType, IsUnknownAsBuilt) {
    EXPECT_EQ(hull::package_type(), "unknown");
}

} // namespace
