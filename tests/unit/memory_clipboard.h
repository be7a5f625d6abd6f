#pragma once

#include "hull/platform/clipboard.h"

// A clipboard held in memory, which can be made to fail as a desktop's sometimes does.
class MemoryClipboard final : public hull::platform::Clipboard {
  public:
    hull::Result<std::optional<std::string>> read_text() override {
        if (failure)
            return hull::Error{*failure};
        return text;
    }
    hull::Status write_text(std::string_view written) override {
        if (failure)
            return hull::Error{*failure};
        text = std::string(written);
        return hull::success();
    }

    std::optional<std::string> text;
    std::optional<std::string> failure;
};
