// Reads the application's configuration file, its capability files and the facilities'
// permission catalogues, and writes the generated context routine as C++.
#include "asset_bundle.h"
#include "config_reader.h"
#include "cpp_text.h"
#include "permission_expander.h"
#include "windows_resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string config;
    std::vector<std::string> capabilities;
    std::vector<std::string> catalogues;
    std::optional<std::string> icon;
    std::optional<std::string> frontend_url;
    std::vector<std::string> headers;
    std::vector<std::string> global_scripts;
    std::string output;
    std::optional<std::string> windows_resources;
    std::string manifest;
    std::string windows_icon;
    contextgen::BuildMode mode = contextgen::BuildMode::release;
    std::string asset_blob;
    std::optional<std::string> depfile;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "contextgen: " << problem << "\n"
              << "usage: contextgen --config FILE --capability FILE... --catalogue FILE... "
                 "[--icon PNG] [--frontend-url URL] [--include HEADER]... "
                 "[--global-script EXPRESSION]... --output FILE "
                 "[--windows-resources RC --manifest FILE --windows-icon ICO] [--mode release|development] "
                 "--asset-blob FILE [--depfile FILE]\n";
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc)
            usage("missing value after " + flag);
        std::string value = argv[++i];
        if (flag == "--config")
            options.config = value;
        else if (flag == "--capability")
            options.capabilities.push_back(value);
        else if (flag == "--catalogue")
            options.catalogues.push_back(value);
        else if (flag == "--icon")
            options.icon = value;
        else if (flag == "--frontend-url") {
            if (!value.empty())
                options.frontend_url = value;
        } else if (flag == "--include")
            options.headers.push_back(value);
        else if (flag == "--global-script")
            options.global_scripts.push_back(value);
        else if (flag == "--output")
            options.output = value;
        else if (flag == "--windows-resources")
            options.windows_resources = value;
        else if (flag == "--manifest")
            options.manifest = value;
        else if (flag == "--windows-icon")
            options.windows_icon = value;
        else if (flag == "--mode") {
            if (value != "release" && value != "development")
                usage("--mode is release or development");
            options.mode = value == "release" ? contextgen::BuildMode::release
                                              : contextgen::BuildMode::development;
        } else if (flag == "--asset-blob")
            options.asset_blob = value;
        else if (flag == "--depfile")
            options.depfile = value;
        else
            usage("unknown option " + flag);
    }
    if (options.config.empty() || options.output.empty() || options.asset_blob.empty())
        usage("--config, --output and --asset-blob are required");
    return options;
}

std::vector<contextgen::CatalogueFile> load_all(const std::vector<std::string>& paths) {
    std::vector<contextgen::CatalogueFile> files;
    for (const auto& path : paths)
        files.push_back({path, contextgen::Node::load(path)});
    return files;
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw contextgen::InputError(path + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file)
        throw contextgen::InputError(path + ": cannot be written");
}

constexpr const char* helpers = R"(namespace {

hull::Url parse_constant_address(std::string_view text, std::string_view role) {
    auto parsed = hull::Url::parse(text);
    if (!parsed) hull::fatal("invalid " + std::string(role) + " address: " + parsed.error());
    return *parsed;
}

hull::SemanticVersion parse_constant_version(std::string_view text) {
    auto parsed = hull::SemanticVersion::parse(text);
    if (!parsed) hull::fatal(parsed.error());
    return *parsed;
}

[[maybe_unused]] hull::WildcardPattern compile_pattern(std::string_view source) {
    auto compiled = hull::WildcardPattern::compile(source);
    if (!compiled) hull::fatal(compiled.error());
    return *compiled;
}
)";

void generate(const Options& options) {
    nlohmann::json config_json = contextgen::Node::load(options.config);
    auto config = contextgen::read_config(contextgen::Node(config_json, options.config, ""),
                                          options.frontend_url, options.mode);
    // The front end's folder is named relative to the configuration file.
    contextgen::Bundle bundle;
    if (config.frontend_folder)
        bundle = contextgen::pack_folder(
            std::filesystem::path(options.config).parent_path() / *config.frontend_folder,
            options.asset_blob);
    else
        write(options.asset_blob, "");
    std::string authority = contextgen::expand_permissions(load_all(options.catalogues),
                                                           load_all(options.capabilities));

    std::string out =
        "// Generated from the configuration, capability and permission files. Do not edit.\n"
        "#include \"generated_context.h\"\n\n#include \"hull/fatal.h\"\n";
    for (const auto& header : options.headers)
        out += "#include \"" + header + "\"\n";
    out += "\n#include <array>\n#include <cstdint>\n#include <string>\n#include <vector>\n\n";
    out += helpers;
    out += "\n// Step 1 to 4: identity, windows, addresses, packaging.\n"
           "void fill_config(hull::AppConfig& config) {\n" +
           config.app_config + "}\n\n";
    out += "void fill_package(hull::PackageInfo& package) {\n" + config.package_info + "}\n\n";
    out += "void fill_authority(hull::PermissionAuthority& authority) {\n" + authority + "}\n\n";
    std::vector<std::uint8_t> icon =
        options.icon ? read_bytes(*options.icon) : std::vector<std::uint8_t>{};
    out += "#ifndef _WIN32\n// The application icon; Windows reads its icon group instead.\n"
           "const unsigned char app_icon_png[] = {\n" +
           contextgen::byte_list(icon) +
           "0};\n"
           "constexpr std::size_t app_icon_png_size = " +
           std::to_string(icon.size()) + ";\n#endif\n\n";
    if (config.frontend_folder)
        out += contextgen::asset_table_source(bundle, options.asset_blob) + "\n";
    out += "} // namespace\n\nnamespace solvane::generated {\n\nhull::AppContext context() {\n"
           "    hull::AppContext context;\n    fill_config(context.config);\n"
           "#ifdef _WIN32\n    context.default_window_icon = hull::load_default_window_icon({});\n"
           "#else\n    context.default_window_icon = hull::load_default_window_icon({app_icon_png, "
           "app_icon_png_size});\n#endif\n"
           "    fill_package(context.package);\n    fill_authority(context.authority);\n";
    if (config.frontend_folder)
        out += "    context.assets = hull::AssetTable(assets, asset_count);\n";
    if (!options.global_scripts.empty()) {
        out += "    context.global_interface_scripts = std::vector<std::string>{\n";
        for (const auto& script : options.global_scripts)
            out += "        std::string(" + script + "),\n";
        out += "    };\n";
    }
    out += "    return context;\n}\n\n} // namespace solvane::generated\n";

    write(options.output, out);
    if (options.depfile) {
        bundle.inputs.push_back(options.config);
        write(*options.depfile, contextgen::depfile_text(options.output, bundle.inputs));
    }
    if (options.windows_resources)
        write(*options.windows_resources,
              contextgen::windows_resource_script(config, options.manifest,
                                                     options.windows_icon));
}

} // namespace

int main(int argc, char** argv) {
    Options options = parse_options(argc, argv);
    try {
        generate(options);
    } catch (const contextgen::InputError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
