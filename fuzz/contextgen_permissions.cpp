// The context generator's reading of a permission catalogue and a capability file, expanded
// beside the project's own catalogues.
#include "fuzz_input.h"
#include "permission_expander.h"

#include <filesystem>

namespace {

std::vector<contextgen::CatalogueFile> project_catalogues() {
    std::vector<contextgen::CatalogueFile> files;
    for (const char* folder : {"hull/permissions", "opener/permissions"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(SOLVANE_SOURCE_DIR) / folder))
            files.push_back({entry.path().string(), contextgen::Node::load(entry.path().string())});
    return files;
}

} // namespace

// The input: a catalogue, a NUL, then a capability file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<contextgen::CatalogueFile> project = project_catalogues();
    auto parts = fuzz::split(data, size, 2);
    try {
        auto catalogues = project;
        catalogues.push_back({"fuzzed.json", contextgen::Node::parse(parts[0], "fuzzed.json")});
        std::vector<contextgen::CatalogueFile> capabilities{
            {"capability.json", contextgen::Node::parse(parts[1], "capability.json")}};
        (void)contextgen::expand_permissions(catalogues, capabilities);
    } catch (const contextgen::InputError& error) {
        std::string_view text = error.what();
        fuzz::require(text.starts_with("fuzzed.json: ") || text.starts_with("capability.json: "),
                      "an input error names the file");
    }
    return 0;
}
