/*
 * Implements the "tray" facility. A Trays registry maps string ids to TrayEntry objects, and each
 * entry holds its look, an optional menu node and the native icon made through
 * platform::TrayIcons. init adds the configured icon with the application's icon, and page
 * commands then create, query, remove and change icons. Every command is built by tray_command,
 * which decodes the payload and pairs it with a pointer to the one shared registry. All setters go
 * through `set`, which finds the entry, applies one value and then calls show so the native icon
 * is redrawn. Clicks and menu choices come back through TrayEntry's overrides and are emitted as
 * events to any target.
 */
#include "hull/args.h"
#include "hull/image.h"
#include "hull/menu.h"
#include "hull/platform/image_codec.h"
#include "hull/platform/tray.h"
#include "hull/platform_events.h"

#include "builtin_facilities.h"

#include <map>

namespace hull {
namespace {

using platform::TrayButton;
using platform::TrayLook;

// Each icon is a native object and a place in a small shared space.
constexpr std::size_t max_tray_icons = 16;
// The limit applies to the id, tooltip and title alike, and counts bytes, not characters.
constexpr std::size_t max_tray_text_bytes = 1024;

// One icon: what it shows, the page's menu it opens, and its native twin.
class TrayEntry final : public platform::TrayIconOwner {
  public:
    // `emit_` refers to the owning Trays' `emit` member; entries live only inside that Trays' map,
    // so the reference stays valid for the entry's life.
    TrayEntry(std::string id, TrayEmit& emit) : id(std::move(id)), emit_(emit) {}

    // A menu is offered only while a menu node is attached; a fresh view is taken on each request.
    std::optional<platform::MenuView> menu() const override {
        if (!menu_node)
            return std::nullopt;
        return menu_node->view();
    }

    void clicked(TrayButton button, std::optional<platform::Position> at) override {
        // Indexed by the button's numeric enum value, so this relies on left, middle and right
        // being 0, 1 and 2.
        static constexpr std::string_view names[] = {"left", "middle", "right"};
        nlohmann::json payload{{"id", id}, {"button", names[static_cast<int>(button)]}};
        // The position is added only when the platform reports one, e.g.
        // {"id":"tray-1","button":"left","position":{"x":10,"y":20}}.
        if (at)
            payload["position"] = {{"x", at->x}, {"y", at->y}};
        emit_(tray_click_event, EventTarget::any(), payload);
    }

    void menu_item_chosen(std::uint32_t item) override {
        // Only the item's number is sent; the event does not say which tray icon's menu it came
        // from.
        emit_(menu_item_activated_event, EventTarget::any(), {{"id", item}});
    }

    void show() {
        // `has_menu` is recomputed from the attached node before every show, so set_menu needs no
        // separate flag update.
        look.has_menu = menu_node != nullptr;
        native->show(look);
    }

    const std::string id;
    TrayLook look;
    std::shared_ptr<MenuNode> menu_node;
    std::unique_ptr<platform::TrayIcon> native;

  private:
    TrayEmit& emit_;
};

// Every tray icon of the application, by id.
struct Trays {
    platform::TrayIcons& icons;
    TrayEmit emit;
    std::map<std::string, std::unique_ptr<TrayEntry>, std::less<>> by_id;
    // Only ever incremented, so a generated id is not handed out twice, even after its icon is
    // removed.
    std::uint64_t made = 0; // for ids the page leaves to us

    Result<TrayEntry*> find(std::string_view id) {
        auto found = by_id.find(id);
        if (found == by_id.end())
            return Error{"tray icon `" + std::string(id) + "` not found"};
        return found->second.get();
    }

    // The duplicate check comes before the limit check, and the native icon is made before
    // insertion, so a refusal by the platform stores nothing. The entry is heap-allocated, so the
    // owner reference passed to the platform keeps its address as the map changes.
    Result<TrayEntry*> add(std::string id, TrayLook look) {
        if (by_id.contains(id))
            return Error{"tray icon `" + id + "` already exists"};
        // For example, with 16 icons present, a 17th is refused whatever its id.
        if (by_id.size() >= max_tray_icons)
            return Error{"an application shows at most " + std::to_string(max_tray_icons) +
                         " tray icons"};
        auto entry = std::make_unique<TrayEntry>(id, emit);
        entry->look = std::move(look);
        HULL_TRY(native, icons.add(id, entry->look, *entry));
        entry->native = std::move(*native);
        // `id` is moved only here, after its last other use.
        return by_id.emplace(std::move(id), std::move(entry)).first->second.get();
    }
};

// An icon argument: an image resource of the calling web view, or an image file's bytes.
struct IconSource {
    std::optional<ResourceId> image;
    std::optional<Bytes> bytes;
};

Result<std::optional<IconSource>> read_icon(const Payload& payload, std::string_view command) {
    args::Key key{command, "icon"};
    HULL_TRY(value, args::optional_value(payload, key));
    // A missing key and a JSON null both mean "no icon".
    if (!*value || (*value)->is_null())
        return std::optional<IconSource>{};
    // A number is read as a resource id; any other value must be image file bytes, or the error
    // describes what was sent.
    if ((*value)->is_number()) {
        HULL_TRY(id, args::resource_id(payload, key));
        return std::optional<IconSource>(IconSource{*id, std::nullopt});
    }
    auto data = args::bytes(payload, key);
    if (!data)
        return args::invalid(key, "invalid value: " + args::describe(**value) +
                                      ", expected an image id or an image file's bytes");
    return std::optional<IconSource>(IconSource{std::nullopt, std::move(*data)});
}

Result<std::shared_ptr<const RgbaImage>> icon_of(const std::optional<IconSource>& source,
                                                 Call& call) {
    if (!source)
        return std::shared_ptr<const RgbaImage>();
    if (source->image) {
        HULL_TRY(image, call.platform.resources().get<Image>(call.page.webview, *source->image));
        // The aliasing constructor shares ownership of the Image resource while pointing at its
        // pixels, so the pixels stay alive for as long as the look holds them.
        return std::shared_ptr<const RgbaImage>(*image, &(*image)->pixels);
    }
    // The platform codec turns the file bytes into pixels; a decode failure becomes the command's
    // error.
    HULL_TRY(pixels, call.platform.image_codec().decode_image(*source->bytes));
    return std::shared_ptr<const RgbaImage>(std::make_shared<RgbaImage>(std::move(*pixels)));
}

Result<std::optional<std::string>> read_text(const Payload& payload, std::string_view command,
                                             std::string_view key) {
    HULL_TRY(text, args::optional_string(payload, {command, key}, "a text"));
    // A text of exactly 1024 bytes passes; 1025 is refused.
    if (*text && (*text)->size() > max_tray_text_bytes)
        return args::invalid({command, key}, "longer than the " +
                                                 std::to_string(max_tray_text_bytes) +
                                                 " bytes a tray text may have");
    return std::move(*text);
}

Result<std::optional<bool>> read_optional_flag(const Payload& payload, std::string_view command,
                                               std::string_view key) {
    HULL_TRY(value, args::optional_value(payload, {command, key}));
    // Absent or null yields an empty optional, so callers can tell "not given" from false.
    if (!*value || (*value)->is_null())
        return std::optional<bool>{};
    HULL_TRY(flag, args::boolean(payload, {command, key}));
    return std::optional<bool>(*flag);
}

Result<std::shared_ptr<MenuNode>> menu_of(std::optional<ResourceId> id, Call& call) {
    if (!id)
        return std::shared_ptr<MenuNode>();
    HULL_TRY(node, call.platform.resources().get<MenuNode>(call.page.webview, *id));
    // A MenuNode resource that holds no items is refused; a tray icon needs a node with items.
    if (!(*node)->holds_items())
        return Error{"menu item " + std::to_string(*id) + " is not a menu"};
    return std::move(*node);
}

// Every command reaches the application's trays through its arguments.
template <class Values> struct OnTrays {
    // A pointer to the facility's registry, taken by reference when the command is built; commands
    // are usable only while that registry lives.
    Trays* trays = nullptr;
    Values values;
};

template <class Values>
CommandEntry tray_command(std::string_view name, Trays& trays,
                          Result<Values> (*decode)(const Payload&, std::string_view),
                          Answer (*run)(const OnTrays<Values>&, Call&)) {
    // The wrapper captures the registry by reference and the decoder by value. Its Call argument
    // is unused, since decoding needs only the payload.
    return detail::decoded_command(
        name, RunsOn::ui,
        [&trays, decode](const Payload& payload, std::string_view command,
                         Call&) -> Result<OnTrays<Values>> {
            HULL_TRY(values, decode(payload, command));
            return OnTrays<Values>{&trays, std::move(*values)};
        },
        run);
}

struct NewArgs {
    std::optional<std::string> id;
    std::optional<IconSource> icon;
    std::optional<ResourceId> menu;
    std::optional<std::string> tooltip;
    std::optional<std::string> title;
    std::optional<bool> visible;
    std::optional<bool> menu_on_left_click;
};

Result<NewArgs> read_new(const Payload& payload, std::string_view command) {
    NewArgs read;
    HULL_TRY(id, read_text(payload, command, "id"));
    // An id given as "" is refused here, so an empty id reaching new_tray always means none was
    // given.
    if (*id && (*id)->empty())
        return args::invalid({command, "id"}, "a tray icon's id is not empty");
    read.id = std::move(*id);
    HULL_TRY(icon, read_icon(payload, command));
    read.icon = std::move(*icon);
    HULL_TRY(menu, args::optional_resource_id(payload, {command, "menu"}));
    read.menu = *menu;
    HULL_TRY(tooltip, read_text(payload, command, "tooltip"));
    read.tooltip = std::move(*tooltip);
    HULL_TRY(title, read_text(payload, command, "title"));
    read.title = std::move(*title);
    HULL_TRY(visible, read_optional_flag(payload, command, "visible"));
    read.visible = *visible;
    HULL_TRY(left, read_optional_flag(payload, command, "menuOnLeftClick"));
    read.menu_on_left_click = *left;
    return read;
}

// The new icon's id.
Answer new_tray(const OnTrays<NewArgs>& args, Call& call) {
    const NewArgs& wanted = args.values;
    Trays& trays = *args.trays;
    HULL_TRY(icon, icon_of(wanted.icon, call));
    HULL_TRY(menu, menu_of(wanted.menu, call));
    // Defaults when absent: empty tooltip and title, visible, menu on left click. `has_menu`
    // follows whether a menu resolved.
    TrayLook look{*icon,
                  wanted.tooltip.value_or(""),
                  wanted.title.value_or(""),
                  wanted.visible.value_or(true),
                  wanted.menu_on_left_click.value_or(true),
                  *menu != nullptr};
    std::string id = wanted.id.value_or("");
    // With no id given, "tray-N" is generated, skipping taken names: with made = 2 and "tray-3"
    // already used by the page, it tries tray-3 and then settles on tray-4. A given id is kept as
    // is, so a duplicate fails in add.
    while (id.empty() || (!wanted.id && trays.by_id.contains(id)))
        id = "tray-" + std::to_string(++trays.made);
    // Icon and menu are resolved before add, so a bad icon or menu makes no icon; the menu is
    // attached only once the add has succeeded.
    HULL_TRY(entry, trays.add(id, std::move(look)));
    (*entry)->menu_node = std::move(*menu);
    return nlohmann::json(id);
}

struct IdArgs {
    std::string id;
};

Result<IdArgs> read_id(const Payload& payload, std::string_view command) {
    HULL_TRY(id, args::string(payload, {command, "id"}, "a tray icon id"));
    return IdArgs{std::string(*id)};
}

// The id again when there is such an icon, null otherwise.
Answer get_by_id(const OnTrays<IdArgs>& args, Call&) {
    // Answers only the id string, never an object describing the icon.
    if (!args.trays->by_id.contains(args.values.id))
        return nlohmann::json(nullptr);
    return nlohmann::json(args.values.id);
}

Answer remove_by_id(const OnTrays<IdArgs>& args, Call&) {
    HULL_TRY(entry, args.trays->find(args.values.id));
    // Erasing destroys the entry together with the native icon object it owns. Any id can be
    // removed, including the configured icon added in init.
    args.trays->by_id.erase((*entry)->id);
    return nlohmann::json(nullptr);
}

// A setter: the icon's id and one value, shown at once.
template <class Value> struct SetArgs {
    std::string id;
    Value value;
};

// The id is read before the value, so a bad id is reported first; `read_value` is any function
// returning a Result of Value.
template <class Value, auto read_value>
Result<SetArgs<Value>> read_set(const Payload& payload, std::string_view command) {
    HULL_TRY(id, read_id(payload, command));
    HULL_TRY(value, read_value(payload, command));
    return SetArgs<Value>{std::move(id->id), std::move(*value)};
}

// show runs after every successful apply, including the no-effect setters, so the native icon is
// always redrawn with the current look.
template <class Value, auto apply> Answer set(const OnTrays<SetArgs<Value>>& args, Call& call) {
    HULL_TRY(entry, args.trays->find(args.values.id));
    HULL_TRY(applied, apply(**entry, args.values.value, call));
    (*entry)->show();
    return nlohmann::json(nullptr);
}

// The key is a template argument so each reader fits the plain function-pointer shape; it must
// name a static char array such as those below.
template <const char* key>
Result<std::optional<std::string>> read_text_of(const Payload& payload, std::string_view command) {
    return read_text(payload, command, key);
}

template <const char* key>
Result<bool> read_flag(const Payload& payload, std::string_view command) {
    return args::boolean(payload, {command, key});
}

Result<std::optional<ResourceId>> read_menu(const Payload& payload, std::string_view command) {
    return args::optional_resource_id(payload, {command, "menu"});
}

Result<std::optional<std::string>> read_folder(const Payload& payload, std::string_view command) {
    return args::optional_path(payload, {command, "path"}, "a folder path");
}

Status apply_icon(TrayEntry& entry, const std::optional<IconSource>& source, Call& call) {
    HULL_TRY(icon, icon_of(source, call));
    entry.look.icon = std::move(*icon);
    return success();
}

Status apply_menu(TrayEntry& entry, const std::optional<ResourceId>& id, Call& call) {
    HULL_TRY(menu, menu_of(id, call));
    entry.menu_node = std::move(*menu);
    // The native icon is told that its menu changed before the show that follows in `set`.
    entry.native->menu_changed();
    return success();
}

Status apply_tooltip(TrayEntry& entry, const std::optional<std::string>& text, Call&) {
    // A null or absent text clears the tooltip to empty.
    entry.look.tooltip = text.value_or("");
    return success();
}

Status apply_title(TrayEntry& entry, const std::optional<std::string>& text, Call&) {
    entry.look.title = text.value_or("");
    return success();
}

Status apply_visible(TrayEntry& entry, const bool& visible, Call&) {
    entry.look.visible = visible;
    return success();
}

Status apply_menu_on_left_click(TrayEntry& entry, const bool& on_left, Call&) {
    entry.look.menu_on_left_click = on_left;
    return success();
}

// Icons travel to the tray as pixels, so no folder of icon files is needed; and template
// icons (drawn in the menu bar's own colour) belong to another system. Accepted, no effect.
template <class Value> Status no_effect(TrayEntry&, const Value&, Call&) {
    return success();
}

// `set_icon_with_as_template`: the icon, and the template flag that has no effect here.
struct IconWithTemplate {
    std::optional<IconSource> icon;
    bool as_template = false;
};

Result<IconWithTemplate> read_icon_with_template(const Payload& payload, std::string_view command) {
    HULL_TRY(icon, read_icon(payload, command));
    // Unlike the icon, `asTemplate` is required, and it is read even though it changes nothing.
    HULL_TRY(as_template, args::boolean(payload, {command, "asTemplate"}));
    return IconWithTemplate{std::move(*icon), *as_template};
}

Status apply_icon_with_template(TrayEntry& entry, const IconWithTemplate& value, Call& call) {
    return apply_icon(entry, value.icon, call);
}

// Namespace-scope constexpr arrays, so their addresses can serve as the `key` template arguments
// above.
constexpr char tooltip_key[] = "tooltip";
constexpr char title_key[] = "title";
constexpr char visible_key[] = "visible";
constexpr char as_template_key[] = "asTemplate";
constexpr char on_left_key[] = "onLeft";

// Icons in the desktop's tray for an application that has one: the configured icon from the
// start, and those the page adds; their clicks and menus reach the pages.
class TrayFacility final : public Facility {
  public:
    TrayFacility(platform::TrayIcons& icons, TrayIconSettings configured,
                 std::shared_ptr<const RgbaImage> app_icon, TrayEmit emit)
        : trays_{icons, std::move(emit), {}, 0}, configured_(std::move(configured)),
          app_icon_(std::move(app_icon)) {}

    std::string_view name() const override { return "tray"; }

    // The configured icon is added once, with the application's icon, visible and with no menu; if
    // the platform refuses it, init fails.
    Status init(const nlohmann::json&) override {
        HULL_TRY(added, trays_.add(configured_.id,
                                   TrayLook{app_icon_, configured_.tooltip, configured_.title, true,
                                            configured_.menu_on_left_click, false}));
        return success();
    }

    CommandTable commands() const override {
        using std::optional;
        using Text = optional<std::string>;
        // commands() is const, but the handlers change the registry, so `trays_` is mutable; every
        // command shares this one object.
        Trays& trays = trays_;
        return {
            tray_command("new", trays, read_new, new_tray),
            tray_command("get_by_id", trays, read_id, get_by_id),
            tray_command("remove_by_id", trays, read_id, remove_by_id),
            tray_command("set_icon", trays, read_set<optional<IconSource>, read_icon>,
                         set<optional<IconSource>, apply_icon>),
            tray_command("set_menu", trays, read_set<optional<ResourceId>, read_menu>,
                         set<optional<ResourceId>, apply_menu>),
            tray_command("set_tooltip", trays, read_set<Text, read_text_of<tooltip_key>>,
                         set<Text, apply_tooltip>),
            tray_command("set_title", trays, read_set<Text, read_text_of<title_key>>,
                         set<Text, apply_title>),
            tray_command("set_visible", trays, read_set<bool, read_flag<visible_key>>,
                         set<bool, apply_visible>),
            tray_command("set_temp_dir_path", trays, read_set<Text, read_folder>,
                         set<Text, no_effect<Text>>),
            tray_command("set_icon_as_template", trays, read_set<bool, read_flag<as_template_key>>,
                         set<bool, no_effect<bool>>),
            tray_command("set_icon_with_as_template", trays,
                         read_set<IconWithTemplate, read_icon_with_template>,
                         set<IconWithTemplate, apply_icon_with_template>),
            tray_command("set_show_menu_on_left_click", trays,
                         read_set<bool, read_flag<on_left_key>>,
                         set<bool, apply_menu_on_left_click>),
        };
    }

  private:
    mutable Trays trays_;
    TrayIconSettings configured_;
    std::shared_ptr<const RgbaImage> app_icon_;
};

} // namespace

std::unique_ptr<Facility> tray_facility(platform::TrayIcons& icons, TrayIconSettings configured,
                                        std::shared_ptr<const RgbaImage> app_icon, TrayEmit emit) {
    return std::make_unique<TrayFacility>(icons, std::move(configured), std::move(app_icon),
                                          std::move(emit));
}

} // namespace hull
