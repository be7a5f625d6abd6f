/*
 * Turns a suggested download name into a file name that is usable on common file systems, and
 * reserves it in a folder. reserve claims a name by creating an empty placeholder file plus a
 * hidden work folder beside it; the data goes to partial_path inside that folder. complete removes
 * the placeholder if it is still empty and renames the partial file to the first free numbered
 * name, while abandon deletes the work folder and the empty placeholder. Numbers run from 0 up to
 * most_numbers - 1 and appear as "name (n).ext".
 */
#include "hull/download_file.h"

#include "hull/os_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <system_error>

namespace hull {
namespace {

constexpr std::string_view work_suffix = ".download";
constexpr std::size_t longest_name = 200; // bytes; leaves room for " (NNNN)" and the suffixes
constexpr std::size_t longest_extension = 32;
// Bounds the search for a free numbered name, both in reserve and in complete.
constexpr unsigned most_numbers = 10000;

// The next code point of `text` at `at`, advancing `at`; nothing for a malformed sequence,
// after which `at` has moved past one byte.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes.
    // Continuation bytes and leads of 0xF8 and above give 0 and are rejected.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return std::nullopt;
    }
    // Keeps only the lead's payload bits: for length 2, 0x7F >> 2 is 0x1F, which keeps five bits.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return std::nullopt;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 would encode 0 in two bytes, below the minimum of 0x80),
    // values beyond Unicode and surrogate halves.
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++at;
        return std::nullopt;
    }
    at += length;
    return point;
}

bool replaced_in_names(char32_t point) {
    if (point < 0x20 || (point >= 0x7F && point < 0xA0))
        return true; // control characters
    if (point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
        (point >= 0x2066 && point <= 0x2069))
        return true; // direction marks, which can make "exe.txt" read as "txt.exe"
    // Characters Windows forbids in names, both slashes among them.
    return std::u32string_view(U"<>:\"/\\|?*").find(point) != std::u32string_view::npos;
}

bool trimmed(char c) {
    return c == '.' || c == ' ' || c == '\t';
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Names that Windows treats as devices whatever their extension.
bool device_name(std::string_view name) {
    // Only the part before the first dot counts, with trailing spaces dropped: "con .txt" and
    // "Com3.log" are device names, "console" is not.
    std::string stem = ascii_upper(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Where the extension begins, a compressed tar archive's two parts counted as one; the size
// when there is none.
std::size_t extension_start(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // A dot at the very start, as in ".profile", does not begin an extension.
    if (dot == std::string_view::npos || dot == 0)
        return name.size();
    std::string_view stem = name.substr(0, dot);
    // For "a.tar.gz" this returns the start of ".tar.gz", so numbering gives "a (1).tar.gz" rather
    // than "a.tar (1).gz".
    if (stem.size() > 4 && ascii_upper(stem.substr(stem.size() - 4)) == ".TAR")
        return dot - 4;
    return dot;
}

// `text` cut to at most `limit` bytes without splitting a character.
std::string_view cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Steps back over continuation bytes so the cut lands before a lead byte; text[limit] exists
    // because the size exceeds the limit.
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

bool placeholder_still_there(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so only a real empty regular file counts; once data or
    // anything else sits at the path it is left alone.
    auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::is_regular_file(status) &&
           std::filesystem::file_size(path, error) == 0 && !error;
}

} // namespace

std::string safe_download_name(std::string_view suggested) {
    // Only the last path component is kept, with either slash as separator.
    std::size_t folder_end = suggested.find_last_of("/\\");
    std::string_view base =
        folder_end == std::string_view::npos ? suggested : suggested.substr(folder_end + 1);

    std::string name;
    for (std::size_t at = 0; at < base.size();) {
        std::size_t start = at;
        auto point = next_code_point(base, at);
        // Each malformed byte or replaced character becomes one underscore: "a?b" gives "a_b".
        if (!point || replaced_in_names(*point))
            name += '_';
        else
            name.append(base.substr(start, at - start));
    }
    auto first = std::find_if_not(name.begin(), name.end(), trimmed);
    auto last = std::find_if_not(name.rbegin(), name.rend(), trimmed).base();
    // Leading and trailing dots, spaces and tabs are stripped, so "..." ends empty and yields
    // "download".
    name = first < last ? std::string(first, last) : std::string();
    if (name.empty())
        return "download";
    if (device_name(name))
        name.insert(0, "_");

    std::size_t extension = extension_start(name);
    // An ending longer than 32 bytes is treated as part of the stem and cut with it.
    if (name.size() - extension > longest_extension)
        extension = name.size();
    std::string_view stem = std::string_view(name).substr(0, extension);
    std::string_view ending = std::string_view(name).substr(extension);
    // The stem is cut so that stem plus ending fit in 200 bytes: a 250-byte stem with ".pdf" keeps
    // 196 bytes of stem.
    return std::string(cut(stem, longest_name - ending.size())) + std::string(ending);
}

std::string numbered_name(std::string_view name, unsigned number) {
    // Number 0 is the plain name; 2 turns "report.txt" into "report (2).txt".
    if (number == 0)
        return std::string(name);
    std::size_t extension = extension_start(name);
    return std::string(name.substr(0, extension)) + " (" + std::to_string(number) + ")" +
           std::string(name.substr(extension));
}

std::filesystem::path utf8_path(std::string_view text) {
    // Reads the bytes as UTF-8 whatever the system's narrow encoding is.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8_text(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The work folder of "report.txt" is the hidden ".report.txt.download" beside it.
DownloadFile::DownloadFile(std::filesystem::path folder, std::string name, unsigned number)
    : folder_(std::move(folder)), name_(std::move(name)), number_(number),
      path_(folder_ / utf8_path(numbered_name(name_, number_))),
      work_(folder_ / utf8_path("." + numbered_name(name_, number_) + std::string(work_suffix))),
      partial_(work_ / path_.filename()) {}

Result<DownloadFile> DownloadFile::reserve(const std::filesystem::path& folder,
                                           std::string_view name) {
    for (unsigned number = 0; number < most_numbers; ++number) {
        DownloadFile file(folder, std::string(name), number);
        // Each number is tried in turn; a placeholder that already exists gives false and moves on
        // to the next number.
        HULL_TRY(placeholder, create_new_file(file.path_));
        if (!*placeholder)
            continue;
        // Only a folder made here and now is the download's own.
        std::error_code error;
        // create_directory gives false for a folder that already exists, so a stale work folder is
        // never reused; the placeholder is then removed and the next number tried.
        if (std::filesystem::create_directory(file.work_, error))
            return file;
        std::error_code ignored;
        std::filesystem::remove(file.path_, ignored);
        // Any failure other than an existing folder is reported, with the placeholder already
        // removed.
        if (error && error != std::errc::file_exists)
            return Error{"cannot create " + utf8_text(file.work_) + ": " + error.message()};
    }
    return Error{"no free name for " + std::string(name) + " in " + utf8_text(folder)};
}

Result<std::filesystem::path> DownloadFile::complete() {
    std::error_code ignored;
    // The placeholder goes first so the rename can take its name. Since the rename never replaces
    // anything, a name taken in the meantime moves on to the next number, starting from the
    // reserved one.
    if (placeholder_still_there(path_))
        std::filesystem::remove(path_, ignored);
    for (unsigned number = number_; number < most_numbers; ++number) {
        std::filesystem::path target = folder_ / utf8_path(numbered_name(name_, number));
        HULL_TRY(moved, rename_without_replacing(partial_, target));
        if (*moved) {
            number_ = number;
            path_ = target;
            // The work folder is removed only after the partial file has moved out of it.
            std::filesystem::remove_all(work_, ignored);
            return target;
        }
    }
    return Error{"no free name for " + name_ + " in " + utf8_text(folder_)};
}

void DownloadFile::abandon() {
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
    if (placeholder_still_there(path_))
        std::filesystem::remove(path_, ignored);
}

} // namespace hull
