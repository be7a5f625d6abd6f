#include "hull/args.h"
#include "hull/platform/clipboard.h"
#include "hull/platform/windows.h"

#include "opt_in_facilities.h"

namespace hull {
namespace {

// What another program put on the clipboard is the user's, lent to the application only while
// the user works in it: a page in a window behind others cannot watch the clipboard.
bool application_focused(Call& call) {
    platform::Windows& windows = call.platform.windows();
    for (const std::string& label : windows.window_labels())
        if (auto state = windows.window_state(label); state && state->focused)
            return true;
    return false;
}

struct WriteText {
    platform::Clipboard* clipboard;
    std::string text;
};

struct ReadText {
    platform::Clipboard* clipboard;
};

Answer read_text(const ReadText& args, Call& call) {
    if (!application_focused(call))
        return Error{"clipboard.read_text: the clipboard is read only while one of the "
                     "application's windows has the focus"};
    HULL_TRY(text, args.clipboard->read_text());
    if (!*text)
        return nlohmann::json(nullptr);
    return nlohmann::json(std::move(**text));
}

Answer write_text(const WriteText& args, Call&) {
    HULL_CHECK(args.clipboard->write_text(args.text));
    return nlohmann::json(nullptr);
}

// Text on the desktop's clipboard: written at any time, read only while the application has
// the focus. Each call runs on the UI thread, where the clipboard lives.
class ClipboardFacility final : public Facility {
  public:
    explicit ClipboardFacility(platform::Clipboard& clipboard) : clipboard_(&clipboard) {}
    std::string_view name() const override { return "clipboard"; }

    Status init(const nlohmann::json& settings) override {
        if (!settings.is_null() && !(settings.is_object() && settings.empty()))
            return Error{"facilities.clipboard takes no settings: give it as {}"};
        return success();
    }

    CommandTable commands() const override {
        auto read = [clipboard = clipboard_](const Payload&, std::string_view,
                                             Call&) -> Result<ReadText> {
            return ReadText{clipboard};
        };
        auto write = [clipboard = clipboard_](const Payload& payload, std::string_view command,
                                              Call&) -> Result<WriteText> {
            HULL_TRY(text, args::string(payload, {command, "text"}, "a string"));
            return WriteText{clipboard, std::string(*text)};
        };
        return {
            detail::decoded_command("read_text", RunsOn::ui, read, read_text),
            detail::decoded_command("write_text", RunsOn::ui, write, write_text),
        };
    }

  private:
    platform::Clipboard* clipboard_;
};

} // namespace

std::unique_ptr<Facility> clipboard_facility(const OptInServices& services) {
    return std::make_unique<ClipboardFacility>(services.clipboard);
}

} // namespace hull
