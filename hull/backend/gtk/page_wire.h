#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

// The records that the UI process and the web-process extension exchange, many to a message:
// a message between the processes costs more than the calls it carries, and a structured value
// per call costs more than the call's own work on both sides. A record is a run of fields:
// numbers, and texts (a length, the bytes, then a NUL, so that a text can be handed on as a C
// string). Both ends are the same build on the same machine, so numbers travel in the machine's
// byte order. The reader takes nothing on trust: a field that does not fit ends the batch.
namespace hull::page_wire {

// A batch leaves early once it holds this much, so that no message grows without bound.
constexpr std::size_t batch_bytes = 1 << 20;

// What a record of replies and events is.
enum class Kind : std::uint8_t { json_reply = 'j', bytes_reply = 'b', event = 'e' };

class Writer {
  public:
    void number(std::uint64_t value) { buffer_.append(reinterpret_cast<const char*>(&value), 8); }
    void kind(Kind value) { buffer_.push_back(static_cast<char>(value)); }
    void flag(bool value) { buffer_.push_back(value ? 1 : 0); }
    // A text made of up to three parts, one after the other (a call's head, the rest of its
    // text, and its raw bytes).
    void text(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
        std::size_t length = first.size() + second.size() + third.size();
        // Room for the whole field at once: a long text is copied in once, not again on growing
        // for its NUL.
        buffer_.reserve(buffer_.size() + 8 + length + 1);
        number(length);
        buffer_.append(first);
        buffer_.append(second);
        buffer_.append(third);
        buffer_.push_back('\0');
    }

    std::size_t size() const { return buffer_.size(); }
    bool empty() const { return buffer_.empty(); }
    bool full() const { return buffer_.size() >= batch_bytes; }
    std::string take() { return std::exchange(buffer_, {}); }

  private:
    std::string buffer_;
};

class Reader {
  public:
    Reader(const void* data, std::size_t size)
        : at_(static_cast<const char*>(data)), left_(data ? size : 0) {}

    bool done() const { return left_ == 0; }

    bool number(std::uint64_t& value) {
        if (left_ < 8)
            return fail();
        std::memcpy(&value, at_, 8);
        skip(8);
        return true;
    }
    bool kind(Kind& value) {
        if (left_ < 1)
            return fail();
        value = static_cast<Kind>(*at_);
        skip(1);
        return true;
    }
    bool flag(bool& value) {
        if (left_ < 1 || static_cast<unsigned char>(*at_) > 1)
            return fail();
        value = *at_ == 1;
        skip(1);
        return true;
    }
    // The view's data is followed by a NUL.
    bool text(std::string_view& value) {
        std::uint64_t length = 0;
        if (!number(length) || length >= left_ || at_[length] != '\0')
            return fail();
        value = std::string_view(at_, length);
        skip(length + 1);
        return true;
    }

  private:
    void skip(std::size_t count) {
        at_ += count;
        left_ -= count;
    }
    bool fail() {
        left_ = 0;
        return false;
    }

    const char* at_;
    std::size_t left_;
};

} // namespace hull::page_wire
