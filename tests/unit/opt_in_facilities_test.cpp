/*
 * Checks that hull::opt_in_facilities builds facilities only for the keys it takes from a settings
 * map, and that the fs facility accepts only an empty settings object. Every call gets the same
 * shared services: recording dialogs, an in-memory clipboard and a runner.
 */
#include "generated_context.h"

#include "memory_clipboard.h"
#include "recording_dialogs.h"

#include "facilities/opt_in_facilities.h"

#include <gtest/gtest.h>

namespace {

RecordingDialogs dialogs;
MemoryClipboard clipboard;
// The runner calls each task straight away on the calling thread, so no work is still waiting when
// a check runs.
const hull::OptInServices services{dialogs, clipboard, [](std::function<void()> task) { task(); }};

std::vector<std::string> names(const std::map<std::string, nlohmann::json>& settings) {
    std::vector<std::string> registered;
    for (const auto& facility : hull::opt_in_facilities(settings, services))
        registered.emplace_back(facility->name());
    return registered;
}

TEST(OptInFacilities, RegistersOnlyWhatTheConfigurationNames) {
    // The generated context's own facility settings register none of these facilities.
    EXPECT_TRUE(names(solvane::generated::context().config.facility_settings).empty());
    // A settings map that names only opener registers nothing.
    EXPECT_TRUE(names({{"opener", nlohmann::json::object()}}).empty());
    EXPECT_EQ(names({{"fs", nlohmann::json::object()}}), std::vector<std::string>{"fs"});
    // The names come back sorted, whatever order the keys are written in.
    EXPECT_EQ(names({{"fs", nlohmann::json::object()},
                     {"dialog", nlohmann::json::object()},
                     {"clipboard", nlohmann::json::object()}}),
              (std::vector<std::string>{"clipboard", "dialog", "fs"}));
}

TEST(OptInFacilities, RefusesSettingsTheyDoNotTake) {
    auto facilities = hull::opt_in_facilities({{"fs", nlohmann::json::object()}}, services);
    ASSERT_EQ(facilities.size(), 1u);
    EXPECT_TRUE(facilities[0]->init(nlohmann::json::object()));
    auto refused = facilities[0]->init({{"scope", "/"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "facilities.fs takes no settings: give it as {}");
}

} // namespace
