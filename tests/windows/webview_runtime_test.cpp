/*
 * Tests how the host finds the web view runtime's version, points the fixed-runtime environment
 * variable beside the executable, builds the browser arguments and the profile folder, and
 * reserves a thread's stack. The fixture clears the fixed runtime variable before and after each
 * test, so no test sees another's folder. The version cases drive a fake loader whose answer and
 * result are set per case. Each case checks both the version returned and the folder the loader
 * was asked about.
 */
#include "fake_webview_runtime.h"
#include "webview_runtime.h"

#include "hull/thread.h"

#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test starts with no fixed runtime folder in the environment.
class WebviewRuntime : public ::testing::Test {
  protected:
    // A null value deletes the variable; TearDown reuses this so the next test also starts without
    // it.
    void SetUp() override { SetEnvironmentVariableW(hull::fixed_runtime_variable, nullptr); }
    void TearDown() override { SetUp(); }
};

TEST_F(WebviewRuntime, IsWhatTheLoaderAnswersForTheFixedFolderFirstThenTheInstalledRuntime) {
    struct Case {
        const char* name;
        std::optional<std::wstring> fixed_folder;
        std::optional<std::wstring> answer;
        HRESULT result;
        std::optional<std::string> version;
    };
    // The loader's result when no runtime is found, as an HRESULT, used by the cases with nothing
    // to find.
    const HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // A version comes back only when the loader succeeds with a non-empty answer: E_FAIL discards
    // an answer, and S_OK with no answer or an empty one gives none.
    const Case cases[] = {
        {"installed", std::nullopt, L"120.0.2210.91", S_OK, "120.0.2210.91"},
        {"none installed", std::nullopt, std::nullopt, not_found, std::nullopt},
        {"success without a version", std::nullopt, std::nullopt, S_OK, std::nullopt},
        {"an empty version", std::nullopt, L"", S_OK, std::nullopt},
        {"a failure with a version", std::nullopt, L"120.0.2210.91", E_FAIL, std::nullopt},
        {"fixed folder", L"C:\\app\\runtime", L"119.0.2151.58", S_OK, "119.0.2151.58"},
        {"empty fixed folder", L"C:\\app\\runtime", std::nullopt, not_found, std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Set or cleared on every case, because a case without a fixed folder can follow one that
        // had it.
        SetEnvironmentVariableW(hull::fixed_runtime_variable,
                                each.fixed_folder ? each.fixed_folder->c_str() : nullptr);
        doubles::FakeRuntime loader;
        loader.version = each.answer;
        loader.version_result = each.result;
        EXPECT_EQ(hull::installed_runtime_version(loader.api()), each.version);
        // The loader is asked exactly once: in the fixed folder when one is set, otherwise with
        // nullopt for the installed runtime, so a fixed folder with nothing in it never falls
        // back.
        EXPECT_EQ(loader.version_asked, std::vector{each.fixed_folder}) << "asked once, there";
    }
}

TEST_F(WebviewRuntime, AFixedRuntimeModePointsTheVariableBesideTheExecutable) {
    // A download-bootstrapper mode succeeds without touching the variable; a null buffer of size 0
    // returns 0 here because the variable is absent.
    ASSERT_TRUE(hull::apply_fixed_runtime(hull::DownloadBootstrapper{true}));
    EXPECT_EQ(GetEnvironmentVariableW(hull::fixed_runtime_variable, nullptr, 0), 0u)
        << "left alone";

    ASSERT_TRUE(hull::apply_fixed_runtime(hull::FixedRuntime{"runtime\\fixed"}));
    wchar_t value[MAX_PATH * 2];
    GetEnvironmentVariableW(hull::fixed_runtime_variable, value, MAX_PATH * 2);
    wchar_t executable[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, executable, MAX_PATH * 2);
    // The relative folder is joined to the executable's own folder with a backslash, so an
    // executable in C:\app expects C:\app\runtime\fixed.
    std::wstring expected = fs::path(executable).parent_path().wstring() + L"\\runtime\\fixed";
    EXPECT_EQ(std::wstring(value), expected);
}

// Without window arguments, three features are disabled, and autoplay adds its policy after a
// space. A window's own arguments replace those defaults entirely, and a proxy URL is appended to
// them as --proxy-server.
TEST(BrowserArguments, DefaultsUnlessTheWindowGivesItsOwn) {
    hull::WindowSettings main;
    EXPECT_EQ(hull::browser_arguments(main, false),
              "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
    EXPECT_EQ(hull::browser_arguments(main, true),
              "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
              "--autoplay-policy=no-user-gesture-required");
    main.additional_browser_args = "--custom";
    main.proxy_url = "http://proxy.example:3128/";
    EXPECT_EQ(hull::browser_arguments(main, false),
              "--custom --proxy-server=http://proxy.example:3128/");
}

// With no data directory, the identifier is placed under the user's local application data; a
// window's data directory is used exactly as given, in wide text.
TEST(ProfileFolder, IsTheIdentifierInTheLocalApplicationDataFolderUnlessTheWindowNamesOne) {
    hull::WindowSettings main;
    auto folder = hull::profile_folder(main, "com.ruvo.solvane");
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->ends_with(L"\\AppData\\Local\\com.ruvo.solvane")) << hull::narrow(*folder);

    main.data_directory = "D:\\profiles\\solvane";
    folder = hull::profile_folder(main, "com.ruvo.solvane");
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, L"D:\\profiles\\solvane");
}

// The stack limits are read inside the new thread; join must succeed before low and high are read
// here.
TEST(ReservedThread, ReservesTheRequestedStack) {
    ULONG_PTR low = 0, high = 0;
    auto thread = hull::ReservedThread::start("probe", 8u * 1024 * 1024,
                                              [&] { GetCurrentThreadStackLimits(&low, &high); });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(thread->join());
    // The span from low to high equals the 8 MiB reserve exactly, not merely at least that much.
    EXPECT_EQ(high - low, 8u * 1024 * 1024);
}

} // namespace
