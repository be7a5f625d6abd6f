/*
 * Checks the per-site permission store: parsing its JSON text into origin-to-permission maps,
 * answering and listing what was remembered, and keeping answers in a file across instances. The
 * parsing test feeds literal texts to the static parser. The in-memory test remembers answers and
 * queries them without any file. The file tests give each instance a path in a fresh temporary
 * folder, so a second instance reads what the first wrote, a damaged file is set aside, and an
 * unwritable path still leaves the answer in memory.
 */
#include "hull/site_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using Answers = std::map<std::string, std::map<std::string, bool>>;

// Only the string values "allow" and "block" count, as true and false. A text that does not parse,
// or a wrong shape at the top or sites level, yields an empty map rather than an error. The last
// case shows that values of other kinds drop only themselves, while the neighbouring
// "notifications" entry survives.
TEST(SiteAnswers, ReadsOnlyWellFormedAnswers) {
    struct Case {
        const char* description;
        const char* text;
        Answers answers;
    } cases[] = {
        {"two sites",
         R"({"sites": {"https://a.example": {"geolocation": "allow", "notifications": "block"},
                      "http://127.0.0.1:47814": {"camera": "block"}}})",
         {{"https://a.example", {{"geolocation", true}, {"notifications", false}}},
          {"http://127.0.0.1:47814", {{"camera", false}}}}},
        {"empty", R"({"sites": {}})", {}},
        {"not JSON", "{\"sites\": ", {}},
        {"not an object", "[1, 2]", {}},
        {"no sites", R"({"other": 1})", {}},
        {"sites not an object", R"({"sites": ["https://a.example"]})", {}},
        {"a site not an object", R"({"sites": {"https://a.example": "allow"}})", {}},
        {"answers of other forms",
         R"({"sites": {"https://a.example": {"geolocation": true, "camera": "yes",
                                             "microphone": null, "notifications": "allow"}}})",
         {{"https://a.example", {{"notifications", true}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::SiteAnswers::parsed(c.text), c.answers) << c.description;
}

// Answers are keyed by the exact origin string, so a different port or scheme on the same host
// gets nothing. A second remember for the same origin and permission replaces the first.
TEST(SiteAnswers, AnswersWhatWasRememberedAndNothingElse) {
    hull::SiteAnswers permissions;
    ASSERT_TRUE(permissions.remember("https://a.example", "geolocation", true));
    ASSERT_TRUE(permissions.remember("https://b.example", "geolocation", false));
    ASSERT_TRUE(permissions.remember("https://a.example", "notifications", false));
    ASSERT_TRUE(permissions.remember("https://a.example", "notifications", true)); // changed mind
    EXPECT_EQ(permissions.answer("https://a.example", "geolocation"), true);
    EXPECT_EQ(permissions.answer("https://b.example", "geolocation"), false);
    EXPECT_EQ(permissions.answer("https://a.example", "notifications"), true);
    EXPECT_EQ(permissions.answer("https://b.example", "notifications"), std::nullopt);
    EXPECT_EQ(permissions.answer("https://a.example:8443", "geolocation"), std::nullopt);
    EXPECT_EQ(permissions.answer("http://a.example", "geolocation"), std::nullopt);
    // origins filters by both the permission name and the remembered value, so b.example's denial
    // appears only under false.
    EXPECT_EQ(permissions.origins("geolocation", true),
              std::vector<std::string>{"https://a.example"});
    EXPECT_EQ(permissions.origins("geolocation", false),
              std::vector<std::string>{"https://b.example"});
    EXPECT_TRUE(permissions.origins("camera", true).empty());
}

// Gives each test its own folder under the system temp directory, named from the run's random seed
// and this fixture's address so repeated or parallel runs do not collide; TearDown removes it with
// everything in it.
class PermissionsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("solvane-permissions-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// The first instance is scoped so it is destroyed before the second opens the same path. The last
// check requires that no permissions.json.new file is left behind after writing.
TEST_F(PermissionsFile, AnswersOutliveTheProcessThatGotThem) {
    fs::path file = folder_ / "permissions.json";
    {
        hull::SiteAnswers first(file);
        EXPECT_EQ(first.answer("https://a.example", "geolocation"), std::nullopt);
        ASSERT_TRUE(first.remember("https://a.example", "geolocation", false));
        ASSERT_TRUE(first.remember("https://a.example", "notifications", true));
    }
    hull::SiteAnswers second(file);
    EXPECT_EQ(second.answer("https://a.example", "geolocation"), false);
    EXPECT_EQ(second.answer("https://a.example", "notifications"), true);
    EXPECT_FALSE(fs::exists(folder_ / "permissions.json.new"));
}

// The file is cut off mid-string, so it does not parse and the instance starts empty. The next
// remember writes a fresh file, which a new instance then reads back.
TEST_F(PermissionsFile, ADamagedFileCountsAsNoAnswersAndIsReplacedByTheNextOne) {
    fs::path file = folder_ / "permissions.json";
    const std::string damaged = "{\"sites\": {\"https://a.example\": {\"geolocation\": \"al";
    std::ofstream(file) << damaged;
    hull::SiteAnswers permissions(file);
    EXPECT_EQ(permissions.answer("https://a.example", "geolocation"), std::nullopt);
    ASSERT_TRUE(permissions.remember("https://a.example", "camera", true));
    EXPECT_EQ(hull::SiteAnswers(file).answer("https://a.example", "camera"), true);
    // The damaged file is kept beside the new one, as it was.
    std::vector<fs::path> kept;
    // The damaged bytes must survive exactly once, in a file whose name starts with
    // permissions.json.damaged- and whose suffix the test does not check.
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("permissions.json.damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// The folder "missing" is never created, so the write fails. remember reports false, but the
// answer stays in memory and is still returned.
TEST_F(PermissionsFile, AFileThatCannotBeWrittenIsAnErrorButTheAnswerHolds) {
    hull::SiteAnswers permissions(folder_ / "missing" / "permissions.json");
    auto kept = permissions.remember("https://a.example", "camera", true);
    EXPECT_FALSE(kept);
    EXPECT_EQ(permissions.answer("https://a.example", "camera"), true);
}

} // namespace
