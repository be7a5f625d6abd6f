/*
 * Parses accelerator text such as "CmdOrCtrl+Shift+S" into modifier flags and one key name in its
 * canonical spelling. The text is split on '+', and each part is matched case-insensitively, first
 * against the modifier names and then against the key names. Each modifier may appear once, and
 * the key must be the last part and appear only once.
 */
#include "hull/accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace hull {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct Name {
    std::string_view written; // lower case
    unsigned modifier;
};

constexpr std::array<Name, 11> modifier_names{{
    {"ctrl", Accelerator::ctrl},
    {"control", Accelerator::ctrl},
    {"cmdorctrl", Accelerator::ctrl},
    {"commandorcontrol", Accelerator::ctrl},
    {"shift", Accelerator::shift},
    {"alt", Accelerator::alt},
    {"option", Accelerator::alt},
    {"super", Accelerator::super},
    {"meta", Accelerator::super},
    {"cmd", Accelerator::super},
    {"command", Accelerator::super},
}};

constexpr std::array<std::string_view, 19> named_keys{
    "Enter", "Tab",  "Space",       "Backspace", "Delete",     "Escape", "Insert",
    "Home",  "End",  "PageUp",      "PageDown",  "Up",         "Down",   "Left",
    "Right", "Plus", "PrintScreen", "Pause",     "ContextMenu"};

// '+' cannot be a key here because it separates parts, so that key is written "Plus".
constexpr std::string_view punctuation = "-=,./;'[]\\`";

// The key's one name, or none for a name that is not a key.
std::optional<std::string> key_name(std::string_view written) {
    // A single letter or digit is upper-cased, so "s" gives "S"; a single punctuation character
    // stands as written.
    if (written.size() == 1) {
        auto c = static_cast<unsigned char>(written[0]);
        if (std::isalnum(c))
            return std::string(1, static_cast<char>(std::toupper(c)));
        if (punctuation.find(written[0]) != std::string_view::npos)
            return std::string(written);
    }
    std::string wanted = lower(written);
    for (std::string_view name : named_keys)
        if (lower(name) == wanted)
            return std::string(name);
    if (wanted == "return")
        return std::string("Enter");
    if (wanted == "esc")
        return std::string("Escape");
    // Function keys F1 to F24 only: "f05" is refused by the leading-zero test, "f25" by the range,
    // and "f0" by both.
    if (wanted.size() >= 2 && wanted.size() <= 3 && wanted[0] == 'f' &&
        std::all_of(wanted.begin() + 1, wanted.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        int number = std::stoi(wanted.substr(1));
        if (number >= 1 && number <= 24 && wanted[1] != '0')
            return "F" + std::to_string(number);
    }
    return std::nullopt;
}

} // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
    auto quoted = [&] { return "`" + std::string(text) + "`"; };
    Accelerator accelerator;
    bool have_key = false;
    std::size_t start = 0;
    // Looping while start <= size makes a trailing '+' give one more, empty part, so "Ctrl+" fails
    // as having an empty part, and so does empty text.
    while (start <= text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            return Error{"accelerator " + quoted() + " has an empty part"};
        // Any part after the key is refused, modifiers included, so "S+Ctrl" fails.
        if (have_key)
            return Error{"accelerator " + quoted() + " has more than one key"};
        auto modifier = std::find_if(modifier_names.begin(), modifier_names.end(),
                                     [&](const Name& name) { return name.written == lower(part); });
        if (modifier != modifier_names.end()) {
            if (accelerator.modifiers & modifier->modifier)
                return Error{"accelerator " + quoted() + " names a modifier twice"};
            accelerator.modifiers |= modifier->modifier;
            continue;
        }
        auto key = key_name(part);
        if (!key)
            return Error{"unknown key `" + std::string(part) + "` in accelerator " + quoted()};
        accelerator.key = std::move(*key);
        have_key = true;
    }
    // Text of modifiers only, such as "Ctrl+Shift", ends here.
    if (!have_key)
        return Error{"accelerator " + quoted() + " has no key"};
    return accelerator;
}

} // namespace hull
