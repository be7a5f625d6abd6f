// The context generator's reading of a configuration file, through to the resource script.
#include "config_reader.h"
#include "fuzz_input.h"
#include "windows_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A mistake must end as an input error naming the file; anything else escaping is a crash.
    const std::string file = "fuzzed.conf.json";
    try {
        nlohmann::json json = contextgen::Node::parse(
            std::string_view(reinterpret_cast<const char*>(data), size), file);
        auto config = contextgen::read_config(contextgen::Node(json, file, ""), std::nullopt,
                                              contextgen::BuildMode::release);
        (void)contextgen::windows_resource_script(config, "solvane.manifest", "icon.ico");
    } catch (const contextgen::InputError& error) {
        std::string_view text = error.what();
        fuzz::require(text.starts_with(file + ": ") || text.starts_with("windows resources: "),
                      "an input error names the file");
    }
    return 0;
}
