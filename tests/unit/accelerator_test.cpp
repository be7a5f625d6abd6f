// Key combinations as pages write them, and the clear refusals of what is not one.
#include "hull/accelerator.h"

#include <gtest/gtest.h>

namespace {

using hull::Accelerator;

// Each text must parse to the given modifier mask and key. Modifier words match in any case and
// under aliases: "Cmd" and "Meta" become super, "Option" becomes alt. Keys come back in canonical
// spelling, so "q" gives "Q", "pageup" gives "PageUp" and "Return" gives "Enter".
TEST(Accelerator, ReadsModifiersInAnyCaseAndOneKey) {
    const struct {
        const char* text;
        Accelerator expected;
    } cases[] = {
        {"CmdOrCtrl+Shift+S", {Accelerator::ctrl | Accelerator::shift, "S"}},
        {"commandorcontrol+q", {Accelerator::ctrl, "Q"}},
        {"Control+Alt+Delete", {Accelerator::ctrl | Accelerator::alt, "Delete"}},
        {"Super+Option+F12", {Accelerator::super | Accelerator::alt, "F12"}},
        {"Meta+f1", {Accelerator::super, "F1"}},
        {"Cmd+Plus", {Accelerator::super, "Plus"}},
        {"Ctrl+=", {Accelerator::ctrl, "="}},
        {"Ctrl+\\", {Accelerator::ctrl, "\\"}},
        {"shift+pageup", {Accelerator::shift, "PageUp"}},
        {"Return", {0, "Enter"}},
        {"Esc", {0, "Escape"}},
        {"F24", {0, "F24"}},
        {"7", {0, "7"}},
    };
    for (const auto& [text, expected] : cases) {
        auto parsed = hull::parse_accelerator(text);
        // ASSERT ends the test at the first text that fails, printing the parser's error before
        // the result is dereferenced.
        ASSERT_TRUE(parsed) << text << ": " << parsed.error();
        EXPECT_EQ(*parsed, expected) << text;
    }
}

// Each refusal's full text is fixed: an unknown word, an F number outside 1 to 24 or with a
// leading zero, no key, an empty part (so "Ctrl++" fails), two keys, or a modifier repeated under
// two spellings.
TEST(Accelerator, RefusesWhatIsNotOneKeyCombination) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Ctrl+Foo", "unknown key `Foo` in accelerator `Ctrl+Foo`"},
        {"Hyper+A", "unknown key `Hyper` in accelerator `Hyper+A`"},
        {"F25", "unknown key `F25` in accelerator `F25`"},
        {"F0", "unknown key `F0` in accelerator `F0`"},
        {"F01", "unknown key `F01` in accelerator `F01`"},
        {"Ctrl+Shift", "accelerator `Ctrl+Shift` has no key"},
        {"Ctrl+", "accelerator `Ctrl+` has an empty part"},
        {"", "accelerator `` has an empty part"},
        {"Ctrl++", "accelerator `Ctrl++` has an empty part"},
        {"A+B", "accelerator `A+B` has more than one key"},
        {"Ctrl+A+Shift", "accelerator `Ctrl+A+Shift` has more than one key"},
        {"Ctrl+Control+A", "accelerator `Ctrl+Control+A` names a modifier twice"},
    };
    for (const auto& [text, error] : cases) {
        auto parsed = hull::parse_accelerator(text);
        // ASSERT_FALSE ends the test before error() is read from a result that parsed.
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), error) << text;
    }
}

} // namespace
