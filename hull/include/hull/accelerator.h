#pragma once

#include "hull/result.h"

#include <string>
#include <string_view>

namespace hull {

// A key combination that activates a menu item, as the page writes it: modifiers and one key
// joined by `+` ("CmdOrCtrl+Shift+S"), names in any case.
struct Accelerator {
    enum Modifier : unsigned { ctrl = 1, shift = 2, alt = 4, super = 8 };
    unsigned modifiers = 0;
    // The key's one name: a capital letter, a digit, "F1" to "F24", a named key ("Enter",
    // "PageUp", ...) or a punctuation character ("=", ",", ...; "Plus" for `+`).
    std::string key;

    bool operator==(const Accelerator&) const = default;
};

// Modifiers: "Ctrl"/"Control", "CmdOrCtrl"/"CommandOrControl" (Ctrl on these systems),
// "Shift", "Alt"/"Option", "Super"/"Meta"/"Cmd"/"Command". An error names what is wrong.
Result<Accelerator> parse_accelerator(std::string_view text);

} // namespace hull
