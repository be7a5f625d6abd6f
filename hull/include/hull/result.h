#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hull {

// An error travels as a value: it becomes a page call's rejection text or a start-up failure.
struct Error {
    std::string message;
};

template <class T> class Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(state_).message; }

  private:
    std::variant<T, Error> state_;
};

// For operations that give nothing back but may fail.
using Status = Result<std::monostate>;
inline Status success() {
    return std::monostate{};
}

} // namespace hull

// Reads the Result `expression` into a new variable `name`, or returns its error from the
// enclosing function, so that a decoder reads as what it decodes.
// clang-format off
#define HULL_TRY(name, expression)                                                                 \
    auto name = (expression);                                                                      \
    if (!name)                                                                                     \
        return ::hull::Error{name.error()}

// Returns the error of the Status (or any Result) `expression` from the enclosing function.
#define HULL_CHECK(expression)                                                                     \
    if (auto hull_checked_ = (expression); !hull_checked_)                                         \
        return ::hull::Error{hull_checked_.error()}
// clang-format on
