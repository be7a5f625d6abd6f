/*
 * Tests package_marker::rewrite, which finds the package-type marker inside executable bytes and
 * writes a package code over its last three letters in place. It succeeds only when there is
 * exactly one marker, 27 bytes long before its ending zero and still reading UNK, and the code is
 * one of DEB, RPM, APP, MSI or NSS. Every other case returns an error and leaves the bytes
 * unchanged.
 */
#include "package_marker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Executable-like bytes around a marker text: code before it, a zero byte ending it, data after.
std::string executable_with(const std::string& markers) {
    // "\x7f" is kept as its own literal so the hex escape does not swallow E and F. The s suffix
    // keeps the embedded zero bytes, which would otherwise end the string early.
    return "\x7f"
           "ELF\0\0code\0"s +
           markers + "\0more data\0\xff"s;
}

// This is the 24-byte stem, then UNK, then a zero byte: 27 bytes before the zero.
const std::string as_built = "__HULL_PACKAGE_TYPE_IS__UNK\0"s;

TEST(PackageMarker, WritesEachPackageCodeOverTheMarkerAsBuilt) {
    for (std::string code : {"DEB", "RPM", "APP", "MSI", "NSS"}) {
        std::string bytes = executable_with(as_built);
        auto rewritten = package_marker::rewrite(bytes, code);
        ASSERT_TRUE(rewritten) << code << ": " << rewritten.error();
        EXPECT_EQ(bytes, executable_with("__HULL_PACKAGE_TYPE_IS__" + code + "\0"s)) << code;
    }
}

TEST(PackageMarker, RefusesAnythingButOneMarkerAsBuiltAndLeavesTheBytesAlone) {
    // The length errors count bytes up to the zero: 26 for UN and 28 for UNKX. The bare stem still
    // counts as a marker, so it and the real marker make two.
    struct Case {
        std::string name;
        std::string markers;
        std::string code;
        std::string error;
    } cases[] = {
        {"no marker", "__HULL_PACKAGE_TYPE_I_UNK\0"s, "DEB", "no package-type marker found"},
        {"two markers", as_built + "padding\0"s + as_built, "DEB",
         "2 package-type markers found; expected exactly one"},
        {"the stem alone beside the marker", "__HULL_PACKAGE_TYPE_IS__\0"s + as_built, "RPM",
         "2 package-type markers found; expected exactly one"},
        {"two letters", "__HULL_PACKAGE_TYPE_IS__UN\0"s, "MSI",
         "the package-type marker is 26 bytes long; expected 27"},
        {"four letters", "__HULL_PACKAGE_TYPE_IS__UNKX\0"s, "NSS",
         "the package-type marker is 28 bytes long; expected 27"},
        {"already rewritten", "__HULL_PACKAGE_TYPE_IS__DEB\0"s, "RPM",
         "the package-type marker reads `__HULL_PACKAGE_TYPE_IS__DEB`; expected "
         "`__HULL_PACKAGE_TYPE_IS__UNK` as built"},
        {"unknown code", as_built, "XYZ",
         "`XYZ` is not a package code; expected DEB, RPM, APP, MSI or NSS"},
        {"the code as built", as_built, "UNK",
         "`UNK` is not a package code; expected DEB, RPM, APP, MSI or NSS"},
        {"lower case", as_built, "deb",
         "`deb` is not a package code; expected DEB, RPM, APP, MSI or NSS"},
        {"a longer code", as_built, "DEBX",
         "`DEBX` is not a package code; expected DEB, RPM, APP, MSI or NSS"},
    };
    for (const auto& c : cases) {
        const std::string original = executable_with(c.markers);
        std::string bytes = original;
        auto rewritten = package_marker::rewrite(bytes, c.code);
        ASSERT_FALSE(rewritten) << c.name;
        EXPECT_EQ(rewritten.error(), c.error) << c.name;
        // A refused rewrite must not change a single byte.
        EXPECT_EQ(bytes, original) << c.name;
    }
}

TEST(PackageMarker, AcceptsAMarkerAtTheVeryEnd) {
    // No zero byte follows the marker here, so a marker that runs to the very end of the data must
    // still be found.
    std::string bytes = "code\0"s + "__HULL_PACKAGE_TYPE_IS__UNK";
    ASSERT_TRUE(package_marker::rewrite(bytes, "APP"));
    EXPECT_EQ(bytes, "code\0"s + "__HULL_PACKAGE_TYPE_IS__APP");
}

} // namespace
