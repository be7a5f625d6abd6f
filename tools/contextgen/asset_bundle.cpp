/*
 * Packs a folder into one binary blob and writes the C++ and make-dependency text that refer to
 * it. pack_folder walks the folder and checks every entry. It sorts the files by relative name and
 * appends each one through add_file, which decides file by file whether to keep the zlib output
 * and records offset, stored size and original size in the Bundle. asset_table_source turns that
 * Bundle into source that pulls the blob in by .incbin and indexes it, so its offsets only hold
 * for the blob this same pack_folder run wrote. depfile_text turns the Bundle's inputs into a
 * Makefile rule.
 */
#include "asset_bundle.h"

#include "cpp_text.h"
#include "json_node.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace contextgen {
namespace {

namespace fs = std::filesystem;

// Bigger files are stored as they are: compressing them would hold them in memory twice, here
// and each time they are served.
constexpr std::uint64_t largest_compressed = 16u << 20;

// Every failure in this file is reported this way, as an InputError whose message starts with the
// path concerned.
[[noreturn]] void refuse(const fs::path& file, const std::string& why) {
    throw InputError(file.string() + ": " + why);
}

// Whether `inner` lies inside `outer`, both canonical.
bool inside(const fs::path& inner, const fs::path& outer) {
    // Compares paths element by element, not as strings: /a/bc is not inside /a/b because the
    // second elements differ. A path equal to outer counts as inside.
    auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

// Reads exactly the size found earlier; a read that comes up short, for instance because the file
// shrank, fails instead of returning fewer bytes.
std::vector<char> read_all(const fs::path& file, std::uint64_t size) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(size);
    if (!in.read(bytes.data(), std::streamsize(size)))
        refuse(file, "cannot be read");
    return bytes;
}

// Streams a file above the compression limit into the blob 1 MiB at a time, so memory use does not
// grow with the file's size.
void copy_through(const fs::path& file, std::ofstream& blob) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        refuse(file, "cannot be read");
    std::vector<char> buffer(1u << 20);
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        // The last read sets failbit at end of file, but gcount still holds the partial chunk, so
        // it is written before the loop ends.
        blob.write(buffer.data(), in.gcount());
    }
    // Only bad() marks a real read error here; the failbit from reaching end of file is expected.
    if (in.bad())
        refuse(file, "cannot be read");
}

void add_file(const fs::path& file, const std::string& name, std::ofstream& blob, Bundle& out) {
    std::error_code error;
    std::uint64_t size = fs::file_size(file, error);
    if (error)
        refuse(file, "cannot be read: " + error.message());
    // The offset is the blob's write position before this file, so offsets grow with each file in
    // the order they are added; stored_size starts equal to size and changes only if compression
    // is kept.
    BundledFile entry{name, std::uint64_t(blob.tellp()), size, size, false};
    if (size > largest_compressed) {
        copy_through(file, blob);
    } else {
        std::vector<char> bytes = read_all(file, size);
        // compressBound gives the worst-case output size so compress2 has room; compress2 then
        // lowers packed_size to the real length.
        uLongf packed_size = compressBound(uLong(size));
        std::vector<Bytef> packed(packed_size);
        // Compression is kept only if it saves at least a tenth: for a 1000-byte file the packed
        // size must be 900 bytes or less, since 900*10 <= 1000*9.
        bool pays = compress2(packed.data(), &packed_size,
                              reinterpret_cast<const Bytef*>(bytes.data()), uLong(size),
                              Z_BEST_COMPRESSION) == Z_OK &&
                    packed_size * 10 <= size * 9;
        if (pays) {
            entry.compressed = true;
            entry.stored_size = packed_size;
            blob.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed_size));
        } else {
            blob.write(bytes.data(), std::streamsize(size));
        }
    }
    out.files.push_back(std::move(entry));
}

} // namespace

Bundle pack_folder(const fs::path& folder, const std::string& blob_path) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        refuse(folder, "the front end's folder does not exist");
    const fs::path root = fs::canonical(folder);
    // Opened before the walk, so an unwritable blob path fails before any file is read.
    std::ofstream blob(blob_path, std::ios::binary | std::ios::trunc);
    if (!blob)
        throw InputError(blob_path + ": cannot be written");
    Bundle out;
    // The root and every folder below it are listed as inputs along with the files, so adding or
    // removing a file changes a recorded input.
    out.inputs.push_back(root.string());
    std::vector<std::pair<std::string, fs::path>> files;
    // The walk ends on the first error, which is then reported after the loop.
    for (auto walk = fs::recursive_directory_iterator(root, error);
         !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::path& path = walk->path();
        // Names use '/' as the separator on every platform, so sub\a.js on Windows becomes
        // sub/a.js.
        std::string name = path.lexically_relative(root).generic_string();
        // A link is accepted only if its resolved target stays under the canonical root and is not
        // a folder.
        if (walk->is_symlink()) {
            fs::path target = fs::canonical(path, error);
            if (error || !inside(target, root))
                refuse(path, "is a link that leaves the front end's folder");
            if (fs::is_directory(target))
                refuse(path, "is a link to a folder; only files may be linked");
        }
        if (walk->is_directory()) {
            out.inputs.push_back(path.string());
            continue;
        }
        if (!walk->is_regular_file())
            refuse(path, "is neither a file nor a folder");
        // Files are looked up by this name, so a backslash or an embedded NUL in it is refused.
        if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
            refuse(path, "has a name the application's pages cannot be addressed by");
        out.inputs.push_back(path.string());
        files.emplace_back(std::move(name), path);
    }
    if (error)
        refuse(folder, "cannot be listed: " + error.message());
    // Names are unique and come first in each pair, so sorting fixes the blob's layout and the
    // Bundle's order whatever order the directory listing used.
    std::sort(files.begin(), files.end());
    for (const auto& [name, path] : files)
        add_file(path, name, blob, out);
    blob.put(0); // the blob is never empty, so its symbol always has an address
    // The stream's error state stays set once any earlier write fails, so this check covers every
    // write to the blob.
    if (!blob.flush())
        throw InputError(blob_path + ": cannot be written");
    return out;
}

// With no files, no blob symbol is declared at all; the table is a null pointer with a count of
// zero.
std::string asset_table_source(const Bundle& bundle, const std::string& blob_path) {
    if (bundle.files.empty())
        return "const hull::Asset* const assets = nullptr;\nconstexpr std::size_t asset_count = 0;\n";
    std::string quoted;
    // The path sits inside the assembler's quoted .incbin operand, so quote and backslash are
    // escaped for the assembler first.
    for (char c : blob_path) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    std::string out = "// The front end's files, included by the assembler as they were packed.\n"
                      "extern \"C\" const unsigned char solvane_asset_blob[];\n"
                      // The compiler emits this before any function, in .text; the
                      // Windows assembler has no .previous to go back with.
                      "#ifdef _WIN32\n#define SOLVANE_ASSET_SECTION \".section .rdata,\\\"dr\\\"\\n\"\n"
                      "#define SOLVANE_ASSET_END \".text\\n\"\n"
                      "#else\n#define SOLVANE_ASSET_SECTION "
                      "\".section .rodata.solvane_asset_blob,\\\"a\\\"\\n\"\n"
                      "#define SOLVANE_ASSET_END \".previous\\n\"\n#endif\n"
                      "__asm__(SOLVANE_ASSET_SECTION " +
                      literal(".globl solvane_asset_blob\n.balign 16\nsolvane_asset_blob:\n"
                              ".incbin \"" + quoted + "\"\n") +
                      " SOLVANE_ASSET_END);\n";
    // Each entry points into the blob at its offset with its stored length, then gives the
    // original size and whether the bytes are compressed.
    out += "const hull::Asset assets[] = {\n";
    for (const BundledFile& file : bundle.files)
        out += "    {" + literal(file.path) + ", {solvane_asset_blob + " +
               std::to_string(file.offset) + "u, " + std::to_string(file.stored_size) + "u}, " +
               std::to_string(file.size) + "u, " + (file.compressed ? "true" : "false") + "},\n";
    out += "};\nconstexpr std::size_t asset_count = " + std::to_string(bundle.files.size()) +
           ";\n";
    return out;
}

std::string depfile_text(const std::string& target, const std::vector<std::string>& inputs) {
    auto escaped = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#' || c == '\\')
                out += '\\';
            if (c == '$')
                out += '$';
            out += c;
        }
        return out;
    };
    // Each input goes on its own continuation line after the target and its colon.
    std::string out = escaped(target) + ":";
    for (const std::string& input : inputs)
        out += " \\\n  " + escaped(input);
    return out + "\n";
}

} // namespace contextgen
