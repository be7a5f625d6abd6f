/*
 * Turns a parsed JSON configuration into C++ statements that fill a `config` object, with the
 * `package` statements kept separately. read_config checks the top-level keys and hands each
 * section to an emit_ helper. Each helper validates its values through Node, which reports any
 * mistake by fail, and returns source lines that are joined into ConfigCode.app_config. Single
 * values are converted by small Emit functions (flag, real, text, choice, optional and the
 * window-local ones) that map one node to one C++ expression, so each window setting is just a row
 * of key, member and converter. Sections that have no effect on the program are still read, so
 * that a wrong type or unknown key fails the build.
 */
#include "config_reader.h"

#include "cpp_text.h"

#include "hull/app_context.h"
#include "hull/site_permission.h"
#include "hull/url.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace contextgen {
namespace {

using Emit = std::function<std::string(const Node&)>;

// Accepts "#rrggbb", "#rrggbbaa" or an array of three or four numbers from 0 to 255, and a missing
// alpha becomes 255. For "#ff8000" the pairs ff, 80 and 00 give hull::Color{255, 128, 0, 255}.
std::string color(const Node& node) {
    std::vector<unsigned> parts;
    if (node.json().is_string()) {
        std::string text = node.string();
        // The size is tested first, so text[0] is only read from a string of 7 or 9 characters.
        if (!(text.size() == 7 || text.size() == 9) || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            node.fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
        for (std::size_t i = 1; i < text.size(); i += 2)
            parts.push_back(static_cast<unsigned>(std::stoul(text.substr(i, 2), nullptr, 16)));
    } else {
        for (const Node& part : node.array())
            parts.push_back(static_cast<unsigned>(part.unsigned_integer(255)));
        if (parts.size() != 3 && parts.size() != 4)
            node.fail("expected three or four colour bytes");
    }
    if (parts.size() == 3)
        parts.push_back(255);
    return "hull::Color{" + std::to_string(parts[0]) + ", " + std::to_string(parts[1]) + ", " +
           std::to_string(parts[2]) + ", " + std::to_string(parts[3]) + "}";
}

// Builds a converter that maps each allowed string to a fixed C++ expression; for any other string
// the error lists every allowed string in the map's sorted order.
Emit choice(std::map<std::string, std::string> values) {
    return [values](const Node& node) {
        std::string text = node.string();
        auto found = values.find(text);
        if (found == values.end()) {
            std::string allowed;
            for (const auto& [name, code] : values)
                allowed += (allowed.empty() ? "" : ", ") + ("\"" + name + "\"");
            node.fail("expected one of " + allowed);
        }
        return found->second;
    };
}

// JSON null becomes std::nullopt and any other value goes to the wrapped converter, so an optional
// setting may also be given explicitly as null.
Emit optional(Emit emit) {
    return [emit](const Node& node) { return node.json().is_null() ? "std::nullopt" : emit(node); };
}

// The plain converters: a boolean becomes true or false, a number goes through number(), and a
// string goes through literal().
const Emit flag = [](const Node& node) { return std::string(node.boolean() ? "true" : "false"); };
const Emit real = [](const Node& node) { return number(node.number()); };
const Emit text = [](const Node& node) { return literal(node.string()); };

// Turns one window object into a braced block that fills a hull::WindowSettings and appends it to
// config.app.windows.
std::string emit_window(const Node& window) {
    const Emit position = [](const Node& node) {
        node.allow_only({"x", "y"});
        return "hull::LogicalPosition{" + number(node.at("x").number()) + ", " +
               number(node.at("y").number()) + "}";
    };
    // preventOverflow is either a boolean or an object holding a margin width and height, each
    // from 0 to UINT32_MAX.
    const Emit overflow = [](const Node& node) {
        if (node.json().is_boolean())
            return "hull::PreventOverflow{" + flag(node) + "}";
        node.allow_only({"width", "height"});
        return "hull::PreventOverflow{hull::OverflowMargin{" +
               std::to_string(node.at("width").unsigned_integer(UINT32_MAX)) + ", " +
               std::to_string(node.at("height").unsigned_integer(UINT32_MAX)) + "}}";
    };
    // Emits four fields in order: the list of effect names, state, radius and colour. A missing
    // list stays an empty braced list, and each other missing field becomes std::nullopt; the
    // comma after the last effect is allowed in a braced list.
    const Emit effects = [](const Node& node) {
        node.allow_only({"effects", "state", "radius", "color"});
        std::string code = "hull::WindowEffects{{";
        if (auto list = node.find("effects"))
            for (const std::string& effect : list->strings())
                code += literal(effect) + ", ";
        code += "}, ";
        code += node.find("state") ? literal(node.at("state").string()) : "std::nullopt";
        code += ", ";
        code += node.find("radius") ? number(node.at("radius").number()) : "std::nullopt";
        code += ", ";
        code += node.find("color") ? color(node.at("color")) : "std::nullopt";
        return code + "}";
    };
    // Needs exactly 16 values, each from 0 to 255.
    const Emit store_identifier = [](const Node& node) {
        auto bytes = node.array();
        if (bytes.size() != 16)
            node.fail("expected 16 bytes");
        std::string code = "std::array<std::uint8_t, 16>{";
        for (const Node& byte : bytes)
            code += std::to_string(byte.unsigned_integer(255)) + ", ";
        return code + "}";
    };
    // Only a value containing a colon must parse as a URL; one without a colon, such as
    // index.html, is taken as a page path and emitted as it is.
    const Emit address = [](const Node& node) {
        std::string value = node.string();
        if (value.find(':') != std::string::npos && !hull::Url::parse(value))
            node.fail("expected an absolute address or a page path");
        return literal(value);
    };
    // The value is emitted in the form to_string gives back after parsing, not as the raw
    // configuration text.
    const Emit proxy = [](const Node& node) {
        auto parsed = hull::Url::parse(node.string());
        if (!parsed)
            node.fail(parsed.error());
        return literal(parsed->to_string());
    };

    // Configuration key, member of `hull::WindowSettings`, how the value is read.
    const std::vector<std::tuple<std::string_view, std::string_view, Emit>> keys = {
        {"label", "label", text},
        {"create", "create", flag},
        {"url", "url", address},
        {"userAgent", "user_agent", optional(text)},
        {"dragDropEnabled", "drag_drop_enabled", flag},
        {"rememberState", "remember_state", flag},
        {"center", "center", flag},
        {"x", "x", optional(real)},
        {"y", "y", optional(real)},
        {"width", "width", real},
        {"height", "height", real},
        {"minWidth", "min_width", optional(real)},
        {"minHeight", "min_height", optional(real)},
        {"maxWidth", "max_width", optional(real)},
        {"maxHeight", "max_height", optional(real)},
        {"preventOverflow", "prevent_overflow", optional(overflow)},
        {"resizable", "resizable", flag},
        {"maximizable", "maximizable", flag},
        {"minimizable", "minimizable", flag},
        {"closable", "closable", flag},
        {"title", "title", text},
        {"fullscreen", "fullscreen", flag},
        {"focus", "focus", flag},
        {"focusable", "focusable", flag},
        {"transparent", "transparent", flag},
        {"maximized", "maximized", flag},
        {"visible", "visible", flag},
        {"decorations", "decorations", flag},
        {"alwaysOnBottom", "always_on_bottom", flag},
        {"alwaysOnTop", "always_on_top", flag},
        {"visibleOnAllWorkspaces", "visible_on_all_workspaces", flag},
        {"contentProtected", "content_protected", flag},
        {"skipTaskbar", "skip_taskbar", flag},
        {"windowClassname", "window_classname", optional(text)},
        {"theme", "theme",
         optional(choice({{"light", "hull::Theme::light"}, {"dark", "hull::Theme::dark"}}))},
        {"noRedirectionBitmap", "no_redirection_bitmap", flag},
        {"titleBarStyle", "title_bar_style",
         choice({{"visible", "hull::TitleBarStyle::visible"},
                 {"transparent", "hull::TitleBarStyle::transparent"},
                 {"overlay", "hull::TitleBarStyle::overlay"}})},
        {"trafficLightPosition", "traffic_light_position", optional(position)},
        {"hiddenTitle", "hidden_title", flag},
        {"acceptFirstMouse", "accept_first_mouse", flag},
        {"tabbingIdentifier", "tabbing_identifier", optional(text)},
        {"additionalBrowserArgs", "additional_browser_args", optional(text)},
        {"shadow", "shadow", flag},
        {"windowEffects", "window_effects", optional(effects)},
        {"incognito", "incognito", flag},
        {"parent", "parent", optional(text)},
        {"proxyUrl", "proxy_url", optional(proxy)},
        {"zoomHotkeysEnabled", "zoom_hotkeys_enabled", flag},
        {"browserExtensionsEnabled", "browser_extensions_enabled", flag},
        {"useHttpsScheme", "use_https_scheme", flag},
        {"devtools", "devtools", optional(flag)},
        {"backgroundColor", "background_color", optional(color)},
        {"backgroundThrottling", "background_throttling",
         optional(choice({{"disabled", "hull::BackgroundThrottling::disabled"},
                          {"suspend", "hull::BackgroundThrottling::suspend"},
                          {"throttle", "hull::BackgroundThrottling::throttle"}}))},
        {"javascriptDisabled", "javascript_disabled", flag},
        {"allowLinkPreview", "allow_link_preview", flag},
        {"disableInputAccessoryView", "disable_input_accessory_view", flag},
        {"dataDirectory", "data_directory", optional(text)},
        {"dataStoreIdentifier", "data_store_identifier", optional(store_identifier)},
        {"scrollBarStyle", "scroll_bar_style",
         choice({{"default", "hull::ScrollBarStyle::standard"},
                 {"fluentOverlay", "hull::ScrollBarStyle::fluent_overlay"}})},
        {"limitNavigationsToAppBoundDomains", "limit_navigations_to_app_bound_domains", flag},
        {"activityName", "activity_name", optional(text)},
        {"createdByActivityName", "created_by_activity_name", optional(text)},
        {"requestedBySceneIdentifier", "requested_by_scene_identifier", optional(text)},
        {"generalAutofillEnabled", "general_autofill_enabled", flag},
    };
    // Rejects a non-object with this message before any of its members are listed.
    if (!window.json().is_object())
        window.fail("expected an object");
    // Every key must be a row of the table; otherwise the error lists all accepted keys in table
    // order.
    for (const auto& [key, value] : window.members()) {
        bool known = false;
        for (const auto& [name, member, emit] : keys)
            known = known || name == key;
        if (!known) {
            std::string allowed;
            for (const auto& [name, member, emit] : keys)
                allowed += (allowed.empty() ? "" : ", ") + std::string(name);
            value.fail("unknown window setting; a window takes " + allowed);
        }
    }
    // Called only for its check: it fails when label is missing, so every window has one.
    window.at("label");
    std::string code = "    {\n        hull::WindowSettings window;\n";
    // Settings are assigned in table order, not in the JSON's order, and only when present; absent
    // members keep WindowSettings' defaults.
    for (const auto& [name, member, emit] : keys) {
        if (auto value = window.find(name))
            code += "        window." + std::string(member) + " = " + emit(*value) + ";\n";
    }
    // Each window is its own braced block, so the local name window can be declared again by the
    // next window.
    return code + "        config.app.windows.push_back(std::move(window));\n    }\n";
}

// The application's own answers to site questions: a permission's name, "allow" or "deny".
std::string emit_site_permissions(const Node& permissions) {
    std::string code;
    // Each name must be one hull accepts as configurable, and the answer maps to true for allow
    // and false for deny.
    for (const auto& [name, value] : permissions.members()) {
        if (!hull::configurable_site_permission(name)) {
            std::string known;
            for (std::string_view each : hull::configurable_site_permission_names())
                known += (known.empty() ? "" : ", ") + std::string(each);
            value.fail("unknown site permission; one of " + known);
        }
        std::string answer = value.string();
        if (answer != "allow" && answer != "deny")
            value.fail("expected \"allow\" or \"deny\"");
        code += "    config.app.security.site_permissions.emplace(" + literal(name) + ", " +
                (answer == "allow" ? "true" : "false") + ");\n";
    }
    return code;
}

// The policy and headers of the bundled front end's answers, the answers to site questions
// and the link rule are compiled in; the other keys are checked so that a mistake is found, and have no effect.
std::string emit_security(const Node& security) {
    security.allow_only({"csp", "devCsp", "headers", "capabilities", "assetProtocol", "pattern",
                         "freezePrototype", "sitePermissions", "externalLinks"});
    std::string code;
    if (auto permissions = security.find("sitePermissions"))
        code += emit_site_permissions(*permissions);
    // A null csp is accepted and leaves the policy unset.
    if (auto value = security.find("csp"); value && !value->json().is_null())
        code += "    config.app.security.csp = " + literal(value->string()) + ";\n";
    // devCsp is only checked to be a string; nothing is emitted for it.
    if (auto value = security.find("devCsp"); value && !value->json().is_null())
        value->string();
    // Each header name and value is compiled in as a pair, and every value must be a string.
    if (auto headers = security.find("headers"))
        for (const auto& [name, value] : headers->members())
            code += "    config.app.security.headers.emplace(" + literal(name) + ", " +
                    literal(value.string()) + ");\n";
    // "window" leaves external_links_to_browser at its default; only "browser" emits code.
    if (auto links = security.find("externalLinks")) {
        std::string value = links->string();
        if (value == "browser")
            code += "    config.app.security.external_links_to_browser = true;\n";
        else if (value != "window")
            links->fail("expected \"window\" or \"browser\"");
    }
    // Read only to check that capabilities is a list of strings.
    if (auto list = security.find("capabilities"))
        list->strings();
    if (auto assets = security.find("assetProtocol")) {
        assets->allow_only({"enable", "scope"});
        if (auto enable = assets->find("enable"))
            flag(*enable);
        if (auto scope = assets->find("scope"))
            scope->strings();
    }
    if (auto pattern = security.find("pattern")) {
        std::string value = pattern->string();
        if (value != "brownfield" && value != "isolation")
            pattern->fail("expected \"brownfield\" or \"isolation\"");
    }
    if (auto freeze = security.find("freezePrototype"))
        flag(*freeze);
    return code;
}

// The address is parsed now, so a bad one fails while generating; the emitted call receives the
// parsed text and the role string.
std::string emit_address(const Node& node, const std::string& target, std::string_view role) {
    auto parsed = hull::Url::parse(node.string());
    if (!parsed)
        node.fail(parsed.error());
    return "    " + target + " = parse_constant_address(" + literal(parsed->to_string()) + ", " +
           literal(role) + ");\n";
}

// Picks the front end in this order: the override, then devUrl for development builds, then
// frontendUrl, then frontendDist. With none of them, no front-end line is emitted.
std::string emit_build(const Node& build, const std::optional<std::string>& frontend_override,
                       BuildMode mode, ConfigCode& out) {
    build.allow_only({"frontendUrl", "frontendDist", "devUrl"});
    // Checked in every build; compiled into development builds only.
    std::optional<std::string> development;
    if (auto dev = build.find("devUrl"))
        development = emit_address(*dev, "config.build.frontend", "development");
    std::string code;
    if (mode == BuildMode::development)
        code += "    config.build.development = true;\n";
    // The override is wrapped in a JSON string node so it goes through the same parsing and error
    // path as an address read from the file.
    if (frontend_override) {
        nlohmann::json value = *frontend_override;
        code += emit_address(Node(value, "-DSOLVANE_FRONTEND_URL", "frontendUrl"),
                             "config.build.frontend", "front-end");
    } else if (mode == BuildMode::development) {
        // In development builds frontendUrl and frontendDist are never read; only the override or
        // devUrl can supply the front end.
        if (!development)
            build.fail("a development build needs \"devUrl\", the development server's address");
        code += *development;
    } else if (auto url = build.find("frontendUrl")) {
        code += emit_address(*url, "config.build.frontend", "front-end");
    } else if (auto folder = build.find("frontendDist")) {
        // The folder is also returned in ConfigCode so that read_config's caller receives it
        // alongside the code.
        out.frontend_folder = folder->string();
        code += "    config.build.frontend = hull::FrontendLocation{std::string(" +
                literal(*out.frontend_folder) + ")};\n";
    }
    return code;
}

// silent defaults to true for the three bootstrapper and installer modes; fixedRuntime needs path
// and ignores silent, and skip takes no other key.
std::string emit_install_mode(const Node& mode) {
    mode.allow_only({"type", "silent", "path"});
    std::string type = mode.at("type").string();
    std::string silent = mode.find("silent") ? flag(mode.at("silent")) : "true";
    if (type == "downloadBootstrapper")
        return "hull::DownloadBootstrapper{" + silent + "}";
    if (type == "embedBootstrapper")
        return "hull::EmbedBootstrapper{" + silent + "}";
    if (type == "offlineInstaller")
        return "hull::OfflineInstaller{" + silent + "}";
    if (type == "fixedRuntime")
        return "hull::FixedRuntime{" + literal(mode.at("path").string()) + "}";
    if (type == "skip")
        return "hull::SkipRuntime{}";
    mode.at("type").fail(
        "expected downloadBootstrapper, embedBootstrapper, offlineInstaller, fixedRuntime or skip");
}

// Only the web-view runtime's mode reaches the program; the rest is checked for the packages'
// sake.
std::string emit_packaging(const Node& packaging) {
    packaging.allow_only({"active", "targets", "icons", "windows", "linux", "macOS", "iOS",
                          "android", "fileAssociations", "resources"});
    std::string code;
    if (auto active = packaging.find("active"))
        flag(*active);
    if (auto targets = packaging.find("targets"))
        targets->strings();
    if (auto list = packaging.find("icons"))
        list->strings();
    // The only key here that produces code.
    if (auto windows = packaging.find("windows")) {
        windows->allow_only({"webviewInstallMode"});
        if (auto mode = windows->find("webviewInstallMode"))
            code +=
                "    config.packaging.webview_install_mode = " + emit_install_mode(*mode) + ";\n";
    }
    if (auto linux_section = packaging.find("linux")) {
        linux_section->allow_only({"rpmRelease", "categories"});
        if (auto release = linux_section->find("rpmRelease"))
            release->string();
        // Each category must be non-empty and made of letters, digits and hyphens.
        if (auto categories = linux_section->find("categories"))
            for (const std::string& category : categories->strings())
                if (category.empty() || !std::all_of(category.begin(), category.end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                    }))
                    categories->fail("expected desktop-entry category names (letters, digits "
                                     "and -), such as Utility or Development");
    }
    if (auto mac = packaging.find("macOS")) {
        mac->allow_only({"minimumSystemVersion", "diskImage"});
        if (auto minimum = mac->find("minimumSystemVersion"))
            minimum->string();
        if (auto image = mac->find("diskImage")) {
            image->allow_only(
                {"windowWidth", "windowHeight", "appX", "appY", "applicationsX", "applicationsY"});
            // Every disk-image key must be a whole number from 0 to UINT32_MAX.
            for (const auto& [key, value] : image->members())
                value.unsigned_integer(UINT32_MAX);
        }
    }
    if (auto ios = packaging.find("iOS")) {
        ios->allow_only({"minimumSystemVersion"});
        if (auto minimum = ios->find("minimumSystemVersion"))
            minimum->string();
    }
    if (auto android = packaging.find("android")) {
        android->allow_only({"minSdkVersion"});
        if (auto level = android->find("minSdkVersion"))
            level->unsigned_integer(UINT32_MAX);
    }
    // Both maps are checked to hold only string values; their keys are not checked.
    for (const char* key : {"fileAssociations", "resources"})
        if (auto map = packaging.find(key))
            for (const auto& [name, value] : map->members())
                value.string();
    return code;
}

// A scheme the desktop hands to the application: lower case as the desktop compares them, and
// none that the web or the desktop itself already handles.
std::string deep_link_scheme(const Node& node) {
    std::string scheme = node.string();
    static constexpr std::string_view taken[] = {"http",   "https", "file", "ftp",
                                                 "data",   "about", "blob", "javascript",
                                                 "mailto", "ws",    "wss",  "hull"};
    // The first character must be a lower-case letter and the rest lower-case letters, digits, +,
    // - or '.', so my-app passes while Myapp, 1app and a single letter fail.
    bool well_formed =
        scheme.size() >= 2 && scheme[0] >= 'a' && scheme[0] <= 'z' &&
        scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") == std::string::npos;
    if (!well_formed)
        node.fail("expected a scheme of two or more characters: a lower-case letter, then a-z, "
                  "0-9, `+`, `-` or `.`");
    // Checked only after the form is accepted; hull is reserved alongside the web schemes.
    for (std::string_view name : taken)
        if (scheme == name)
            node.fail("`" + scheme + "` belongs to the web or the desktop, not to an application");
    return scheme;
}

// The tray icon's id names it to the page and to the desktop's tray.
std::string emit_tray_icon(const Node& tray) {
    tray.allow_only({"id", "tooltip", "title", "menuOnLeftClick"});
    // The tray is created even for an empty object; each present key then sets one field.
    std::string code = "    config.app.tray_icon.emplace();\n";
    if (auto id = tray.find("id")) {
        std::string text = id->string();
        if (text.empty() || text.size() > 64 ||
            text.find_first_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") !=
                std::string::npos)
            id->fail("expected an id of 1 to 64 characters: letters, digits, `.`, `_` and `-`");
        code += "    config.app.tray_icon->id = " + literal(text) + ";\n";
    }
    // tooltip and title share one loop because both are plain strings copied to a field of the
    // same name.
    for (auto [key, field] : {std::pair{"tooltip", "tooltip"}, {"title", "title"}})
        if (auto text = tray.find(key))
            code += "    config.app.tray_icon->" + std::string(field) + " = " +
                    literal(text->string()) + ";\n";
    if (auto left = tray.find("menuOnLeftClick"))
        code += "    config.app.tray_icon->menu_on_left_click = " + flag(*left) + ";\n";
    return code;
}

// The version comes from the top-level version key, which is required here and must parse as a
// semantic version. The package name is written both as name and as package_name.
std::string emit_package(const Node& package, const Node& root) {
    package.allow_only({"name", "authors", "description"});
    std::string version = root.at("version").string();
    if (auto parsed = hull::SemanticVersion::parse(version); !parsed)
        root.at("version").fail(parsed.error());
    return "    package.name = " + literal(package.at("name").string()) + ";\n" +
           "    package.version = parse_constant_version(" + literal(version) + ");\n" +
           "    package.authors = " + literal(package.at("authors").string()) + ";\n" +
           "    package.description = " + literal(package.at("description").string()) + ";\n" +
           "    package.package_name = " + literal(package.at("name").string()) + ";\n";
}

} // namespace

// identifier, app, app.windows, build and package are required because they are read with at;
// every other key is optional. Generated lines follow a fixed order: product, identity, windows,
// app options, build, packaging and then facilities.
ConfigCode read_config(const Node& root, const std::optional<std::string>& frontend_override,
                       BuildMode mode) {
    root.allow_only({"productName", "mainBinaryName", "version", "identifier", "package", "app",
                     "build", "packaging", "facilities"});
    ConfigCode out;
    // code refers to out.app_config, so every append lands in the returned result.
    std::string& code = out.app_config;
    if (auto name = root.find("productName")) {
        out.product_name = name->string();
        code += "    config.product_name = " + literal(out.product_name) + ";\n";
    }
    if (auto name = root.find("mainBinaryName")) {
        std::string binary = name->string();
        // The build names the executable, its folders and its packages with it.
        if (binary.empty() || binary.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.+-") !=
                                  std::string::npos ||
            binary.front() == '.' || binary.front() == '+' || binary.front() == '-')
            name->fail("expected a lower-case name of a-z, 0-9, `.`, `+` and `-`, starting with a "
                       "letter or digit");
        code += "    config.main_binary_name = " + literal(binary) + ";\n";
    }
    if (auto version = root.find("version")) {
        out.version = version->string();
        code += "    config.version = " + literal(out.version) + ";\n";
    }
    // The identifier is stored in ConfigCode and must contain a dot and no slash, backslash or
    // space, so com.example.app passes while app fails.
    std::string identifier = out.identifier = root.at("identifier").string();
    if (identifier.find('.') == std::string::npos ||
        identifier.find_first_of("/\\ ") != std::string::npos)
        root.at("identifier").fail("expected a reverse-domain identifier such as com.example.app");
    code += "    config.identifier = " + literal(identifier) + ";\n";

    Node app = root.at("app");
    app.allow_only(
        {"windows", "security", "globalInterface", "singleInstance", "deepLinks", "trayIcon"});
    // Each element of the required windows array becomes its own block, in array order.
    for (const Node& window : app.at("windows").array())
        code += emit_window(window);
    if (auto security = app.find("security"))
        code += emit_security(*security);
    if (auto global = app.find("globalInterface"))
        code += "    config.app.global_interface = " + flag(*global) + ";\n";
    if (auto single = app.find("singleInstance"))
        code += "    config.app.single_instance = " + flag(*single) + ";\n";
    if (auto links = app.find("deepLinks"))
        for (const Node& scheme : links->array())
            code += "    config.app.deep_link_schemes.push_back(" +
                    literal(deep_link_scheme(scheme)) + ");\n";
    if (auto tray = app.find("trayIcon"))
        code += emit_tray_icon(*tray);

    // build is required, and emit_build may also set out.frontend_folder.
    code += emit_build(root.at("build"), frontend_override, mode, out);
    if (auto packaging = root.find("packaging"))
        code += emit_packaging(*packaging);
    // Each facility's settings are embedded as JSON text and parsed again when the generated code
    // runs, so their contents are not checked here.
    if (auto facilities = root.find("facilities"))
        for (const auto& [name, settings] : facilities->members())
            code += "    config.facility_settings.emplace(" + literal(name) +
                    ", nlohmann::json::parse(" + literal(settings.json().dump()) + "));\n";
    // The package lines go to package_info, kept apart from app_config.
    out.package_info = emit_package(root.at("package"), root);
    return out;
}

} // namespace contextgen
