/*
 * Parses absolute addresses into scheme, userinfo, host, port, path, query and fragment, lowering
 * scheme and host, dropping a port equal to the scheme's default and removing dot segments from
 * paths under an authority. to_string() puts the parts back together, resolve() applies a relative
 * reference to this address in the RFC 3986 way, and same_origin() compares scheme, host and
 * effective port.
 */
#include "hull/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace hull {
namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// These schemes require a host (file excepted) and get "/" for an empty path.
bool is_special(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
           scheme == "ftp" || scheme == "file";
}

// A letter followed by letters, digits, '+', '-' or '.'.
bool valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// RFC 3986, section 5.2.4.
std::string remove_dot_segments(std::string_view input) {
    std::string out;
    // Example: "/a/b/../c/./d" appends "/a" and "/b", drops "/b" at "/../", appends "/c", skips
    // "/./" and appends "/d", giving "/a/c/d".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // A final "/.." becomes "/" so the result keeps a trailing slash: "/a/b/.." gives
            // "/a/".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            auto cut = out.rfind('/');
            // With no slash in the output yet, everything so far is dropped.
            out.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            auto next = input.find('/', 1);
            if (next == std::string_view::npos)
                next = input.size();
            out.append(input.substr(0, next));
            input.remove_prefix(next);
        }
    }
    return out;
}

} // namespace

// Schemes without a known port, file among them, give nullopt.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

Result<Url> Url::parse(std::string_view text) {
    // Blanks and control characters are refused anywhere instead of being trimmed.
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return Error{"address holds a blank or control character"};
    }
    // The first colon ends the scheme, so "localhost:8080" parses as scheme "localhost" with no
    // authority and path "8080".
    auto colon = text.find(':');
    if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon)))
        return Error{"not an absolute address: " + std::string(text)};

    Url url;
    url.scheme = lowered(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment is cut off before the query, so a '?' after '#' stays in the fragment.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        url.has_authority = true;
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        // The last '@' separates userinfo, so userinfo itself may hold '@'.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            url.userinfo = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::string_view host = authority;
        std::string_view port;
        if (authority.starts_with('[')) {
            auto close = authority.find(']');
            if (close == std::string_view::npos)
                return Error{"unclosed IPv6 host"};
            // The brackets stay part of the stored host.
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty() && after[0] != ':')
                return Error{"invalid host"};
            if (!after.empty())
                port = after.substr(1);
        } else if (auto p = authority.rfind(':'); p != std::string_view::npos) {
            host = authority.substr(0, p);
            port = authority.substr(p + 1);
            // Only an IPv6 host, in brackets, holds a colon; another would read as a port.
            if (host.find(':') != std::string_view::npos)
                return Error{"invalid host: " + std::string(host)};
        }
        url.host = lowered(host);
        if (!port.empty()) {
            unsigned value = 0;
            auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
            if (ec != std::errc{} || end != port.data() + port.size() || value > 65535)
                return Error{"invalid port: " + std::string(port)};
            if (default_port(url.scheme) != value)
                url.port = static_cast<std::uint16_t>(value);
        }
        if (is_special(url.scheme) && url.scheme != "file" && url.host.empty())
            return Error{"address has no host: " + std::string(text)};
    }
    // Without an authority the path is kept as written, so "mailto:x" has path "x".
    url.path = url.has_authority ? remove_dot_segments(rest) : std::string(rest);
    if (url.has_authority && url.path.empty() && is_special(url.scheme))
        url.path = "/";
    return url;
}

std::optional<std::uint16_t> Url::effective_port() const {
    return port ? port : default_port(scheme);
}

// Userinfo, path, query and fragment do not take part.
bool Url::same_origin(const Url& other) const {
    return scheme == other.scheme && host == other.host &&
           effective_port() == other.effective_port();
}

std::string Url::to_string() const {
    std::string out = scheme + ":";
    if (has_authority) {
        out += "//";
        if (!userinfo.empty())
            out += userinfo + "@";
        out += host;
        if (port)
            out += ":" + std::to_string(*port);
    }
    out += path;
    if (query)
        out += "?" + *query;
    if (fragment)
        out += "#" + *fragment;
    return out;
}

// A reference with its own valid scheme is used as a whole when it parses; one that fails falls
// through and is treated as relative.
Url Url::resolve(std::string_view reference) const {
    auto colon = reference.find_first_of(":/?#");
    if (colon != std::string_view::npos && reference[colon] == ':' &&
        valid_scheme(reference.substr(0, colon))) {
        if (auto absolute = Url::parse(reference))
            return *absolute;
    }
    // Parse the reference's parts under a neutral scheme, then merge them per RFC 3986.
    auto parts = Url::parse("x:" + std::string(reference));
    // A reference that cannot be parsed leaves the base unchanged.
    if (!parts)
        return *this;
    Url target = *this;
    target.fragment = parts->fragment;
    if (parts->has_authority) {
        target.userinfo = parts->userinfo;
        target.host = parts->host;
        target.port = parts->port;
        // Parsing under "x" drops no default port, so a port equal to the base scheme's default is
        // dropped here.
        if (target.port == default_port(scheme))
            target.port.reset();
        target.path = remove_dot_segments(parts->path);
        target.query = parts->query;
    } else if (parts->path.empty()) {
        if (parts->query)
            target.query = parts->query;
    } else if (parts->path.starts_with('/')) {
        target.path = remove_dot_segments(parts->path);
        target.query = parts->query;
    } else {
        // Example: base path "/b/c/d" and reference "../g" merge to "/b/c/../g", which becomes
        // "/b/g"; a base with an authority and an empty path gives "/g".
        std::string merged = has_authority && path.empty()
                                 ? "/" + parts->path
                                 : path.substr(0, path.rfind('/') + 1) + parts->path;
        target.path = remove_dot_segments(merged);
        target.query = parts->query;
    }
    if (target.path.empty() && target.has_authority && is_special(target.scheme))
        target.path = "/";
    return target;
}

} // namespace hull
