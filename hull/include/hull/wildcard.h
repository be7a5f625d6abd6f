#pragma once

#include "hull/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace hull {

// A shell-style pattern matched against a whole text, case-sensitively: `*` any run of
// characters, `?` one character, `[...]` one character of a set or range (`[!...]` negates),
// `**` only as a whole `/`-separated component.
class WildcardPattern {
  public:
    static Result<WildcardPattern> compile(std::string_view source);

    bool matches(std::string_view text) const;
    const std::string& source() const { return source_; }

    struct Token {
        enum class Kind { literal, any_one, any_run, set } kind = Kind::literal;
        char literal = 0;
        bool negated = false;
        std::string ranges; // pairs of first and last character
    };

  private:
    WildcardPattern(std::string source, std::vector<Token> tokens)
        : source_(std::move(source)), tokens_(std::move(tokens)) {}
    std::string source_;
    std::vector<Token> tokens_;
};

// Matches with `*` as the only special character (the opener's URL and path scopes).
bool star_match(std::string_view pattern, std::string_view text);

} // namespace hull
