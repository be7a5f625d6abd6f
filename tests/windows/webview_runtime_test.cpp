#include "webview_runtime.h"

#include "hull/thread.h"

#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* client_key =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Each test starts with no runtime: no fixed folder, no per-user registration.
class WebviewRuntime : public ::testing::Test {
  protected:
    void SetUp() override {
        SetEnvironmentVariableW(hull::fixed_runtime_variable, nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, client_key);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(WebviewRuntime, IsFoundThroughAFixedFolderHoldingTheRuntime) {
    fs::path folder = fs::temp_directory_path() / "solvane-fixed-runtime";
    fs::create_directories(folder);
    SetEnvironmentVariableW(hull::fixed_runtime_variable, folder.wstring().c_str());
    EXPECT_FALSE(hull::installed_runtime_version()) << "a folder without the runtime is no runtime";
    std::ofstream(folder / "msedgewebview2.exe") << "";
    EXPECT_EQ(hull::installed_runtime_version(), "fixed");
    fs::remove_all(folder);
}

TEST_F(WebviewRuntime, IsFoundThroughThePerUserRegistration) {
    EXPECT_FALSE(hull::installed_runtime_version());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, client_key, 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              0);
    const wchar_t none[] = L"0.0.0.0";
    RegSetValueExW(key, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(none), sizeof none);
    EXPECT_FALSE(hull::installed_runtime_version())
        << "a registration without a version is no runtime";
    const wchar_t version[] = L"120.0.2210.91";
    RegSetValueExW(key, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
    RegCloseKey(key);
    EXPECT_EQ(hull::installed_runtime_version(), "120.0.2210.91");
}

TEST_F(WebviewRuntime, AFixedRuntimeModePointsTheVariableBesideTheExecutable) {
    ASSERT_TRUE(hull::apply_fixed_runtime(hull::DownloadBootstrapper{true}));
    EXPECT_EQ(GetEnvironmentVariableW(hull::fixed_runtime_variable, nullptr, 0), 0u)
        << "left alone";

    ASSERT_TRUE(hull::apply_fixed_runtime(hull::FixedRuntime{"runtime\\fixed"}));
    wchar_t value[MAX_PATH * 2];
    GetEnvironmentVariableW(hull::fixed_runtime_variable, value, MAX_PATH * 2);
    wchar_t executable[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, executable, MAX_PATH * 2);
    std::wstring expected = fs::path(executable).parent_path().wstring() + L"\\runtime\\fixed";
    EXPECT_EQ(std::wstring(value), expected);
}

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

TEST(ReservedThread, ReservesTheRequestedStack) {
    ULONG_PTR low = 0, high = 0;
    auto thread = hull::ReservedThread::start("probe", 8u * 1024 * 1024,
                                              [&] { GetCurrentThreadStackLimits(&low, &high); });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(thread->join());
    EXPECT_EQ(high - low, 8u * 1024 * 1024);
}

} // namespace
