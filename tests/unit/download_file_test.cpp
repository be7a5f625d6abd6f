/*
 * Tests the naming and file lifecycle of a download. safe_download_name turns a suggested name
 * into one that can sit in a single folder, and numbered_name inserts a counter before the
 * extension. DownloadFile reserves a free name, placing an empty placeholder there along with a
 * hidden work folder. It then either completes, moving the partial file onto the reserved name or
 * the next free one, or abandons and removes its own traces. The DownloadFolder fixture gives each
 * test a fresh temporary folder plus helpers to write, read and list it, and the tests check that
 * the user's existing files are never overwritten or written through links.
 */
#include "hull/download_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using hull::DownloadFile;

// Each case pairs a suggested name with the expected result. Path parts are dropped down to the
// last component after either separator, and leading dots and surrounding spaces and dots are
// trimmed. A name left empty becomes "download". Control bytes and reserved marks become "_", as
// does each byte of malformed UTF-8. A well-formed but disallowed character becomes a single "_".
// Reserved device names get a leading underscore, while longer names that only start like one are
// kept.
TEST(SafeDownloadName, KeepsOrdinaryNamesAndDefusesTheRest) {
    struct Case {
        std::string suggested;
        std::string safe;
    } cases[] = {
        {"report.txt", "report.txt"},
        {"naïve résumé.pdf", "naïve résumé.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"folder/", "download"},
        {".bashrc", "bashrc"},
        {"...", "download"},
        {"", "download"},
        {"  spaced . ", "spaced"},
        {"a\x01"
         "b\x7f.txt",
         "a_b_.txt"},
        {"what?<*>.txt", "what____.txt"},
        {"evil\u202Etxt.exe", "evil_txt.exe"},
        {"\xff\xfe.txt", "__.txt"},
        {"\xc0\xaf.txt", "__.txt"},      // an overlong slash
        {"\xed\xa0\x80.txt", "___.txt"}, // a surrogate
        {"cut\xe2\x82", "cut__"},        // a character cut short
        {"con.txt", "_con.txt"},
        {"LPT1", "_LPT1"},
        {"console.txt", "console.txt"},
        {"com10", "com10"},
    };
    // The suggested name is streamed after a failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(hull::safe_download_name(c.suggested), c.safe) << c.suggested;
}

// The stem is 300 copies of a two-byte character, 600 bytes, so every case must be cut. The result
// has to land between 190 and 200 bytes and keep its ending. It must also stay valid UTF-8,
// checked by passing the result through again and expecting it unchanged, since a split character
// would turn into underscores.
TEST(SafeDownloadName, ShortensLongNamesKeepingTheExtensionAndWholeCharacters) {
    std::string stem;
    for (int i = 0; i < 300; ++i)
        stem += "é";
    struct Case {
        std::string suggested;
        std::string ending;
    } cases[] = {
        {stem + ".txt", ".txt"},
        {stem + ".tar.gz", ".tar.gz"},
        {stem, "é"},
        {"x." + stem, "é"}, // an "extension" that long is just part of the name
    };
    for (const auto& c : cases) {
        std::string safe = hull::safe_download_name(c.suggested);
        EXPECT_LE(safe.size(), 200u) << c.ending;
        EXPECT_GE(safe.size(), 190u) << c.ending;
        EXPECT_TRUE(safe.ends_with(c.ending)) << safe;
        EXPECT_EQ(hull::safe_download_name(safe), safe) << "not valid UTF-8 any more: " << safe;
    }
}

// A number of 0 returns the name unchanged; otherwise " (n)" goes before the extension. A compound
// ending such as .tar.gz or .tar.xz counts as one extension in any letter case, and a name without
// a dot takes the number at the end. For other names only the last dot-part is the extension, so
// "a.b.c" with 1 gives "a.b (1).c". A number already in the name is not parsed, it is just
// followed by another.
TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
    struct Case {
        std::string name;
        unsigned number;
        std::string numbered;
    } cases[] = {
        {"report.txt", 0, "report.txt"},
        {"report.txt", 1, "report (1).txt"},
        {"report (1).txt", 1, "report (1) (1).txt"},
        {"archive.tar.gz", 2, "archive (2).tar.gz"},
        {"photo.TAR.XZ", 3, "photo (3).TAR.XZ"},
        {"x.tar", 1, "x (1).tar"},
        {"README", 12, "README (12)"},
        {"a.b.c", 1, "a.b (1).c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::numbered_name(c.name, c.number), c.numbered) << c.name;
}

// Gives each test its own folder under the system temporary directory, named from the run's random
// seed and the fixture's address so that fixtures do not share one, and removes it with everything
// inside afterwards.
class DownloadFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("solvane-downloads-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes in binary mode, replacing any existing file; the stream is a temporary, so the file
    // is closed at the end of the statement.
    void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Reads the whole file back as raw bytes.
    std::string read(const fs::path& path) {
        std::ostringstream bytes;
        bytes << std::ifstream(path, std::ios::binary).rdbuf();
        return bytes.str();
    }
    // Lists the folder's top-level names sorted, so comparisons do not depend on directory
    // iteration order.
    std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Unwraps a successful reservation, turning a refusal into an exception that fails the test
    // with the refusal's message.
    DownloadFile reserve(const std::string& name) {
        auto file = DownloadFile::reserve(folder_, name);
        if (!file)
            throw std::runtime_error(file.error());
        return std::move(*file);
    }

    fs::path folder_;
};

// Every case starts from a freshly recreated folder holding only the listed user files. Reserving
// "report.txt" must pick the lowest free number, and a gap at (1) gets filled. A name counts as
// taken when either the name itself or its hidden work folder ".<name>.download" exists. The
// reservation leaves an empty placeholder at the chosen name and an empty work folder, where the
// partial file goes under the same final name. None of the user's files are touched.
TEST_F(DownloadFolder, ReservesTheFirstNameThatNothingHolds) {
    struct Case {
        const char* description;
        std::vector<std::string> present; // the user's files, each holding "mine"
        std::string expected;
    } cases[] = {
        {"empty folder", {}, "report.txt"},
        {"the user's file", {"report.txt"}, "report (1).txt"},
        {"two earlier downloads", {"report.txt", "report (1).txt"}, "report (2).txt"},
        {"a file where the work folder goes", {".report.txt.download"}, "report (1).txt"},
        {"a gap", {"report.txt", "report (2).txt"}, "report (1).txt"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const auto& name : c.present)
            write(folder_ / name, "mine");
        DownloadFile file = reserve("report.txt");
        EXPECT_EQ(file.path(), folder_ / c.expected) << c.description;
        EXPECT_EQ(file.work_folder(), folder_ / ("." + c.expected + ".download")) << c.description;
        EXPECT_EQ(file.partial_path(), file.work_folder() / c.expected) << c.description;
        EXPECT_EQ(fs::file_size(file.path()), 0u) << c.description;
        EXPECT_TRUE(fs::is_empty(file.work_folder())) << c.description;
        for (const auto& name : c.present)
            EXPECT_EQ(read(folder_ / name), "mine") << c.description << ": " << name;
    }
}

// A link at "report.txt" points to a file that does not exist, and a directory link sits at the
// work folder of "report (1).txt". Both count as taken, so the reservation lands on "report
// (2).txt". The later checks show neither link was followed or written through: the link target
// was never created, the linked directory stays empty, and no "report (1).txt" placeholder
// appeared.
TEST_F(DownloadFolder, NeverWritesThroughALinkAtTheNameOrTheWorkFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "making links needs a privilege on Windows";
#endif
    fs::create_directories(folder_ / "elsewhere");
    fs::create_symlink(folder_ / "elsewhere.txt", folder_ / "report.txt");
    fs::create_directory_symlink(folder_ / "elsewhere", folder_ / ".report (1).txt.download");
    DownloadFile file = reserve("report.txt");
    EXPECT_EQ(file.path(), folder_ / "report (2).txt");
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere.txt"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "report.txt"));
    EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere"));
    EXPECT_FALSE(fs::exists(folder_ / "report (1).txt"));
}

// The work folder holds the partial file and an extra engine file. Completing moves the partial
// file onto the reserved name and returns that path. The work folder goes away with whatever else
// it held, leaving just the two names in the folder.
TEST_F(DownloadFolder, CompletingMovesTheBytesOntoTheReservedName) {
    write(folder_ / "report.txt", "mine");
    DownloadFile file = reserve("report.txt");
    write(file.partial_path(), "downloaded bytes");
    write(file.work_folder() / "engine.tmp", "");
    auto done = file.complete();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(*done, folder_ / "report (1).txt");
    EXPECT_EQ(read(*done), "downloaded bytes");
    EXPECT_EQ(read(folder_ / "report.txt"), "mine");
    EXPECT_EQ(names(), (std::vector<std::string>{"report (1).txt", "report.txt"}));
}

// The user writes into the placeholder and fills the next number before completion, so complete
// overwrites neither. It moves the bytes to the next free name, "report (2).txt", and path()
// afterwards reports that final name.
TEST_F(DownloadFolder, CompletingAfterTheUserTookTheNameUsesTheNextFreeOne) {
    DownloadFile file = reserve("report.txt");
    write(file.path(), "saved meanwhile");
    write(folder_ / "report (1).txt", "also mine");
    write(file.partial_path(), "downloaded bytes");
    auto done = file.complete();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(*done, folder_ / "report (2).txt");
    EXPECT_EQ(read(*done), "downloaded bytes");
    EXPECT_EQ(read(folder_ / "report.txt"), "saved meanwhile");
    EXPECT_EQ(read(folder_ / "report (1).txt"), "also mine");
    EXPECT_EQ(file.path(), *done);
}

// Each case reserves beside a user's "report.txt", writes a partial file, then varies what
// happened before abandon. The engine may have removed the partial already or added its own file
// in the work folder, or content may have been written into the placeholder. In every case nothing
// of the work folder is left. When the placeholder was written to, that file stays with its
// content.
TEST_F(DownloadFolder, AbandoningLeavesNothingOfTheDownloadAndEverythingOfTheUser) {
    struct Case {
        const char* description;
        bool partial_removed_already; // the engine may remove its partial file itself
        bool engine_files;            // or keep files of its own beside it
        bool placeholder_replaced;
        std::vector<std::string> left;
    } cases[] = {
        {"plain", false, false, false, {"report.txt"}},
        {"partial gone", true, false, false, {"report.txt"}},
        {"engine's files", false, true, false, {"report.txt"}},
        {"placeholder replaced", false, false, true, {"report (1).txt", "report.txt"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        write(folder_ / "report.txt", "mine");
        DownloadFile file = reserve("report.txt");
        write(file.partial_path(), "half");
        if (c.partial_removed_already)
            fs::remove(file.partial_path());
        if (c.engine_files)
            write(file.work_folder() / "report (1).txt.tmp", "half");
        if (c.placeholder_replaced)
            write(file.path(), "the user's own");
        file.abandon();
        EXPECT_EQ(names(), c.left) << c.description;
        EXPECT_EQ(read(folder_ / "report.txt"), "mine") << c.description;
        if (c.placeholder_replaced) {
            EXPECT_EQ(read(file.path()), "the user's own") << c.description;
        }
    }
}

// Reserving in a folder that does not exist fails with an error mentioning "cannot create" instead
// of producing a DownloadFile.
TEST_F(DownloadFolder, AFolderThatCannotBeWrittenIsAnError) {
    auto file = DownloadFile::reserve(folder_ / "missing", "report.txt");
    ASSERT_FALSE(file);
    EXPECT_NE(file.error().find("cannot create"), std::string::npos) << file.error();
}

} // namespace
