// The records the web processes send: whatever the bytes, reading stays inside them, every text
// ends at a NUL, and the records read write back to the bytes they were read from.
#include "fuzz_input.h"

#include "page_wire.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hull::page_wire::Reader reader(data, size);
    hull::page_wire::Writer again;
    std::size_t whole = 0;
    std::uint64_t number = 0;
    bool flag = false;
    std::string_view text;
    for (;;) {
        bool read = reader.number(number) && reader.flag(flag) && reader.text(text);
        if (!read)
            break;
        fuzz::require(text.data()[text.size()] == '\0', "a text ends at a NUL");
        again.number(number);
        again.flag(flag);
        again.text(text);
        whole = again.size();
    }
    fuzz::require(reader.done(), "a field that does not fit ends the batch");
    std::string written = again.take();
    fuzz::require(written.size() == whole &&
                      written == std::string(reinterpret_cast<const char*>(data), whole),
                  "the records read write back to their bytes");
    return 0;
}
