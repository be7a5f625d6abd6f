// The single-instance channel on Windows: the named mutex marks the first instance, and a later
// start in another process finds its window and hands its launch over.
#include "hull/instance_channel.h"
#include "hull/launch_message.h"
#include "hull/windows_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr char identifier[] = "com.example.instance-test";

bool is_first(const hull::Result<hull::InstanceClaim>& claim) {
    return claim && std::holds_alternative<std::unique_ptr<hull::InstanceChannel>>(*claim);
}

// Runs the probe beside this program with `arguments`, serving this thread's messages until
// it ends; its exit status.
DWORD run_probe(const std::wstring& arguments) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring probe(self);
    probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"instance_probe.exe";
    std::wstring command = L"\"" + probe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(probe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << hull::system_error_text(GetLastError());
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

TEST(Win32InstanceChannel, ALaterProcessHandsItsLaunchToTheFirstWhileItRuns) {
    std::vector<std::string> received;
    auto first = hull::claim_instance(identifier, [&](std::string message) {
        received.push_back(std::move(message));
    });
    ASSERT_TRUE(is_first(first)) << (first ? "another instance runs" : first.error());
    EXPECT_FALSE(is_first(hull::claim_instance(identifier, {})));

    EXPECT_EQ(run_probe(hull::widen(std::string(identifier) + " --open \"\xc3\xbcn\xc3\xaf x\"")),
              0u);
    ASSERT_EQ(received.size(), 1u);
    auto launch = hull::decode_launch(received[0]);
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->args, (std::vector<std::string>{"--open", "\xc3\xbcn\xc3\xaf x"}));
    EXPECT_FALSE(launch->cwd.empty());

    // Once the first instance has gone, the next start is the first.
    first = hull::Error{"ended"};
    EXPECT_EQ(run_probe(hull::widen(identifier)), 3u);
    EXPECT_EQ(received.size(), 1u);
}

} // namespace
