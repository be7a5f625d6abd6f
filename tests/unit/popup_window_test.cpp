// Which addresses a page may open a window on, on every system alike.
#include "hull/popup_window.h"

#include <gtest/gtest.h>

namespace {

// Only the empty address, exactly "about:blank", and http or https addresses open. Scheme matching
// is case-sensitive. A leading space or a fragment on about:blank is refused, and so is every
// other scheme.
TEST(PopupWindow, OpensOnlyWebAndBlankAddresses) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"", true},
        {"about:blank", true},
        {"http://127.0.0.1:47813/popup.html", true},
        {"https://example.com/", true},
        {"about:blank#x", false},
        {"about:srcdoc", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<p>x", false},
        {"file:///etc/passwd", false},
        {"blob:https://example.com/1", false},
        {"hull://localhost/index.html", false},
        {"HTTP://example.com/", false},
        {" https://example.com/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hull::may_open_popup(c.address), c.opens) << c.address;
}

} // namespace
