#include "windows_resources.h"

#include "json_node.h"

#include "hull/app_context.h"

namespace contextgen {
namespace {

// Resource scripts take C-style string literals.
std::string rc_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

[[noreturn]] void fail(const std::string& why) {
    throw InputError("windows resources: " + why);
}

} // namespace

std::string windows_resource_script(const ConfigCode& config, const std::string& manifest,
                                    const std::string& icon) {
    if (icon.empty()) fail("no icon file was given");
    auto version = hull::SemanticVersion::parse(config.version);
    if (!version) fail(version.error());
    // The company is the middle part of the reverse-domain identifier.
    auto first = config.identifier.find('.');
    auto last = config.identifier.rfind('.');
    std::string company = config.identifier.substr(first + 1, last - first - 1);
    std::string numbers = std::to_string(version->major) + ", " + std::to_string(version->minor) +
                          ", " + std::to_string(version->patch) + ", 0";

    return "// Generated from the configuration. Do not edit.\n"
           "#include <windows.h>\n\n"
           "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n\n"
           "32512 ICON " + rc_string(icon) + "\n\n"
           "1 VERSIONINFO\n"
           "FILEVERSION " + numbers + "\n"
           "PRODUCTVERSION " + numbers + "\n"
           "FILEFLAGSMASK 0x3F\nFILEFLAGS 0x0\nFILEOS 0x40004\nFILETYPE 0x1\nFILESUBTYPE 0x0\n"
           "BEGIN\n"
           "    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK \"000004b0\"\n        BEGIN\n"
           "            VALUE \"CompanyName\", " + rc_string(company) + "\n"
           "            VALUE \"FileDescription\", " + rc_string(config.product_name) + "\n"
           "            VALUE \"FileVersion\", " + rc_string(config.version) + "\n"
           "            VALUE \"ProductName\", " + rc_string(config.product_name) + "\n"
           "            VALUE \"ProductVersion\", " + rc_string(config.version) + "\n"
           "        END\n    END\n"
           "    BLOCK \"VarFileInfo\"\n    BEGIN\n        VALUE \"Translation\", 0x0000, 0x04B0\n    END\n"
           "END\n\n"
           "1 24 " + rc_string(manifest) + "\n";
}

} // namespace contextgen
