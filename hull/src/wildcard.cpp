/*
 * Compiles glob patterns with '*', '?', '[set]', '[!set]' and ranges into tokens and matches whole
 * strings against them. '**' is accepted only as a whole path component but compiles to the same
 * run token as '*', which may cross '/'. star_match() builds tokens on the fly with only '*'
 * special.
 */
#include "hull/wildcard.h"

namespace hull {
namespace {

using Token = WildcardPattern::Token;

Token make(Token::Kind kind, char literal = 0) {
    Token token;
    token.kind = kind;
    token.literal = literal;
    return token;
}

// any_run is never tested here, since match_tokens handles it before calling this.
bool token_matches(const Token& token, char c) {
    switch (token.kind) {
    case Token::Kind::literal:
        return token.literal == c;
    case Token::Kind::any_one:
        return true;
    case Token::Kind::set: {
        bool inside = false;
        // Ranges are stored as low, high pairs in one string: "[a-cx]" holds "acxx", matching 'a'
        // to 'c' and 'x'.
        for (std::size_t i = 0; i + 1 < token.ranges.size(); i += 2) {
            auto u = static_cast<unsigned char>(c);
            if (static_cast<unsigned char>(token.ranges[i]) <= u &&
                u <= static_cast<unsigned char>(token.ranges[i + 1]))
                inside = true;
        }
        return inside != token.negated;
    }
    case Token::Kind::any_run:
        return false;
    }
    return false;
}

// Greedy matching with one backtracking point: enough because `*` is the only token that
// matches a run of characters.
bool match_tokens(const std::vector<Token>& tokens, std::string_view text) {
    // t and s are positions in tokens and text; star is the last '*' seen and star_text the text
    // position its run began at.
    std::size_t t = 0, s = 0;
    std::size_t star = std::string::npos, star_text = 0;
    while (s < text.size()) {
        if (t < tokens.size() && tokens[t].kind == Token::Kind::any_run) {
            star = t++;
            star_text = s;
        } else if (t < tokens.size() && token_matches(tokens[t], text[s])) {
            ++t;
            ++s;
        } else if (star != std::string::npos) {
            // On a mismatch the last '*' takes one more character: "*c" against "acbc" retries
            // from each position until the final 'c' matches at the end.
            t = star + 1;
            s = ++star_text;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" matches "a".
    while (t < tokens.size() && tokens[t].kind == Token::Kind::any_run)
        ++t;
    return t == tokens.size();
}

} // namespace

// Syntax errors are reported with the whole source pattern in the message.
Result<WildcardPattern> WildcardPattern::compile(std::string_view source) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < source.size();) {
        char c = source[i];
        if (c == '*') {
            std::size_t run = source.find_first_not_of('*', i);
            if (run == std::string_view::npos)
                run = source.size();
            std::size_t stars = run - i;
            if (stars > 2)
                return Error{"invalid pattern `" + std::string(source) +
                             "`: more than two `*` in a row"};
            if (stars == 2 &&
                ((i > 0 && source[i - 1] != '/') || (run < source.size() && source[run] != '/')))
                return Error{"invalid pattern `" + std::string(source) +
                             "`: `**` must form a whole path component"};
            // One or two stars give the same single run token.
            tokens.push_back(make(Token::Kind::any_run));
            i = run;
        } else if (c == '?') {
            tokens.push_back(make(Token::Kind::any_one));
            ++i;
        } else if (c == '[') {
            Token set = make(Token::Kind::set);
            std::size_t j = i + 1;
            if (j < source.size() && source[j] == '!') {
                set.negated = true;
                ++j;
            }
            std::size_t first = j;
            // A ']' right after '[' or "[!" is a member, not the end: "[]a]" matches ']' or 'a'.
            for (; j < source.size() && (source[j] != ']' || j == first); ++j) {
                char lo = source[j];
                char hi = lo;
                // A '-' just before ']' is a member too: "[a-]" matches 'a' or '-'.
                if (j + 2 < source.size() && source[j + 1] == '-' && source[j + 2] != ']') {
                    hi = source[j + 2];
                    j += 2;
                }
                // A range such as "[z-a]" is refused rather than matching nothing.
                if (static_cast<unsigned char>(lo) > static_cast<unsigned char>(hi))
                    return Error{"invalid pattern `" + std::string(source) + "`: reversed range"};
                set.ranges += lo;
                set.ranges += hi;
            }
            if (j >= source.size())
                return Error{"invalid pattern `" + std::string(source) + "`: unclosed `[`"};
            tokens.push_back(std::move(set));
            i = j + 1;
        } else {
            // There is no escape character, so a backslash is an ordinary literal.
            tokens.push_back(make(Token::Kind::literal, c));
            ++i;
        }
    }
    return WildcardPattern(std::string(source), std::move(tokens));
}

bool WildcardPattern::matches(std::string_view text) const {
    return match_tokens(tokens_, text);
}

// Each '*' becomes its own run token and every other character a literal, so "[" and "?" match
// only themselves.
bool star_match(std::string_view pattern, std::string_view text) {
    std::vector<Token> tokens;
    tokens.reserve(pattern.size());
    for (char c : pattern)
        tokens.push_back(c == '*' ? make(Token::Kind::any_run) : make(Token::Kind::literal, c));
    return match_tokens(tokens, text);
}

} // namespace hull
