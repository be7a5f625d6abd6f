/*
 * Checks that the generated application context carries the expected identity and version and one
 * main window with its settings. It also checks the front-end address, the default icon and the
 * global interface scripts. Finally it checks the permission authority expanded from the
 * capability, including the opener's URL scopes.
 */
#include "generated_context.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A function-local static is initialised once, on first use, so every test reads the same context
// without rebuilding it.
const hull::AppContext& context() {
    static const hull::AppContext built = solvane::generated::context();
    return built;
}

TEST(GeneratedContext, CarriesTheIdentityAndTheOneWindow) {
    const auto& config = context().config;
    EXPECT_EQ(config.product_name, "solvane");
    EXPECT_EQ(config.identifier, "com.ruvo.solvane");
    EXPECT_EQ(context().package.version, (hull::SemanticVersion{0, 1, 0, "", ""}));
    ASSERT_EQ(config.app.windows.size(), 1u);
    const hull::WindowSettings& main = config.app.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "solvane");
    EXPECT_TRUE(main.create);
    EXPECT_EQ(main.url, "index.html");
    EXPECT_EQ(main.width, 800);
    EXPECT_EQ(main.height, 600);
    EXPECT_TRUE(main.resizable && main.decorations && main.visible && main.focus);
    EXPECT_FALSE(main.center || main.maximized || main.fullscreen || main.incognito);
    EXPECT_FALSE(main.data_directory || main.proxy_url || main.additional_browser_args);
}

// The expected address comes from the SOLVANE_EXPECTED_FRONTEND_URL macro, which the build must
// define. The front end must hold the Url alternative, and development mode is off.
TEST(GeneratedContext, HoldsTheConfiguredFrontEndAddress) {
    const auto& frontend = context().config.build.frontend;
    ASSERT_TRUE(frontend && std::holds_alternative<hull::Url>(*frontend));
    EXPECT_EQ(std::get<hull::Url>(*frontend).to_string(), SOLVANE_EXPECTED_FRONTEND_URL);
    EXPECT_FALSE(context().config.build.development);
}

// The icon's size depends on the platform, and its pixel buffer holds four bytes per pixel, so 128
// × 128 means 65536 bytes. There are no assets or facility settings, and the web view install mode
// is the DownloadBootstrapper alternative.
TEST(GeneratedContext, HasTheDefaultIconAndTheGlobalInterfaceScripts) {
    const auto& icon = context().default_window_icon;
    ASSERT_TRUE(icon);
#ifdef _WIN32
    const std::uint32_t size = 32; // the system's large-icon size, read from the icon group
#else
    const std::uint32_t size = 128; // the embedded 128 × 128 application icon
#endif
    EXPECT_EQ(icon->width, size);
    EXPECT_EQ(icon->height, size);
    EXPECT_EQ(icon->pixels.size(), size * size * 4u);
    EXPECT_TRUE(context().config.app.global_interface);
    ASSERT_TRUE(context().global_interface_scripts);
    EXPECT_EQ(context().global_interface_scripts->size(), 2u);
    EXPECT_TRUE(context().assets.empty());
    EXPECT_TRUE(context().config.facility_settings.empty());
    EXPECT_TRUE(std::holds_alternative<hull::DownloadBootstrapper>(
        context().config.packaging.webview_install_mode));
}

// The catalogue holds 14 facility manifests, each with a default set, totalling 369 permissions
// and 184 allowed commands. The capability expands into 94 allowed keys. Each key has one grant:
// local, to the main window only, with no web view list and no scope id. The spot checks show keys
// read plugin:<facility>|<command> and match exactly, including case and trailing spaces.
TEST(GeneratedContext, ExpandsTheCapabilityIntoNinetyFourLocalGrantsForMain) {
    const hull::PermissionAuthority& authority = context().authority;
    EXPECT_EQ(authority.catalogue.size(), 14u);
    std::size_t permissions = 0, commands = 0, default_sets = 0;
    for (const auto& [key, manifest] : authority.catalogue) {
        permissions += manifest.permissions.size();
        default_sets += manifest.default_set.has_value();
        for (const auto& [identifier, entry] : manifest.permissions)
            commands += entry.allowed_commands.size();
    }
    EXPECT_EQ(permissions, 369u);
    EXPECT_EQ(commands, 184u);
    EXPECT_EQ(default_sets, 14u);

    EXPECT_EQ(authority.allowed.size(), 94u);
    EXPECT_TRUE(authority.denied.empty());
    EXPECT_TRUE(authority.command_scopes.empty());
    EXPECT_FALSE(authority.app_manifest_present);
    for (const auto& [key, grants] : authority.allowed) {
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_TRUE(grants[0].context.local);
        ASSERT_EQ(grants[0].windows.size(), 1u);
        EXPECT_EQ(grants[0].windows[0].source(), "main");
        EXPECT_TRUE(grants[0].webviews.empty());
        EXPECT_FALSE(grants[0].scope_id);
    }
    for (const char* granted :
         {"plugin:app|version", "plugin:app|hull_version", "plugin:window|title",
          "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir", "plugin:tray|new",
          "plugin:menu|set_as_help_menu_for_nsapp"})
        EXPECT_TRUE(authority.allowed.contains(granted)) << granted;
    for (const char* refused :
         {"plugin:window|set_title", "plugin:opener|open_path", "plugin:app|exit",
          "plugin:app|Version", "plugin:app|version ", "greet", "plugin:fs|read"})
        EXPECT_FALSE(authority.allowed.contains(refused)) << refused;
}

// The opener is the only facility with scopes, and its allow list must equal the catalogue entry
// allow-default-urls in content and order.
TEST(GeneratedContext, ScopesTheOpenerToFourUrlPatternsInOrder) {
    const auto& scopes = context().authority.facility_scopes;
    ASSERT_EQ(scopes.size(), 1u);
    const hull::ScopeEntries& opener = scopes.at("opener");
    const std::vector<nlohmann::json> expected = {
        {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
    EXPECT_EQ(opener.allow, expected);
    EXPECT_TRUE(opener.deny.empty());
    const auto& catalogue_entry =
        context().authority.catalogue.at("opener").permissions.at("allow-default-urls");
    EXPECT_EQ(catalogue_entry.scope_allow, expected);
}

} // namespace
