// The application's own files as a Windows build packs them (zlib where that pays, the blob
// included by the assembler) and serves them: every file of the folder comes back whole.
#include "generated_context.h"

#include "hull/asset_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(WindowsBundle, ServesEveryFileOfTheFolderWhole) {
    const hull::AppContext context = solvane::generated::context();
    const hull::AssetServer server(context.assets, context.config.app.security);
    const std::filesystem::path folder = SOLVANE_BUNDLE_FOLDER;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::string name = entry.path().lexically_relative(folder).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto answer = server.serve("/" + name, std::nullopt);
        ASSERT_EQ(answer.status, 200) << name;
        EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), bytes) << name;
    }
    EXPECT_EQ(files, context.assets.size());
    // Both ways of storing a file are in the table.
    auto compressed = [](const hull::Asset& asset) { return asset.compressed; };
    EXPECT_TRUE(std::ranges::any_of(context.assets, compressed));
    EXPECT_FALSE(std::ranges::all_of(context.assets, compressed));
}

} // namespace
