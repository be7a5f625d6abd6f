/*
 * Walks the text one sequence at a time using the lengths json_scan::utf8_sequence reports,
 * failing at the first zero length; empty text is valid.
 */
#include "hull/utf8.h"

#include "hull/json_text_scan.h"

namespace hull {

bool valid_utf8(std::string_view text) {
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        std::size_t length = json_scan::utf8_sequence(at, end);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace hull
