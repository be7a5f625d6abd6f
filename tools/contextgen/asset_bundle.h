#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

// One file of the front end's folder, as stored in the bundle.
struct BundledFile {
    std::string path; // relative, '/' between names
    std::uint64_t offset = 0;
    std::uint64_t stored_size = 0;
    std::uint64_t size = 0;
    bool compressed = false;
};

struct Bundle {
    std::vector<BundledFile> files;    // sorted by path
    std::vector<std::string> inputs;   // every file and folder read, for the build's dependencies
};

// Packs every file under `folder` into one blob at `blob_path`, compressing each file where
// that saves at least a tenth. Fails (InputError, naming the file) for a missing folder, a link
// that leaves it or names a folder, a name the asset origin cannot serve, or a file that cannot
// be read. Large files are copied through a small buffer, so no size exhausts memory.
Bundle pack_folder(const std::filesystem::path& folder, const std::string& blob_path);

// C++ defining `assets` (a `hull::Asset` array) and `asset_count` over the blob, which the
// assembler includes as is.
std::string asset_table_source(const Bundle& bundle, const std::string& blob_path);

// A Makefile-style dependency line naming every input of `target`.
std::string depfile_text(const std::string& target, const std::vector<std::string>& inputs);

} // namespace contextgen
