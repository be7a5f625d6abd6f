/*
 * Reads typed arguments for IPC commands out of a payload that is either JSON or raw bytes, and
 * turns every failure into an Error that names the key and the command. optional_value is the one
 * lookup that every reader starts from; required_value and the readers for strings, paths, lists,
 * ids, booleans and numbers add presence and type checks on top of it. Type mismatches are
 * reported through describe, which renders the offending value quoted and escaped, so messages
 * read like `invalid type: string "x", expected ...`. The path readers reuse the string readers
 * and then refuse any control character.
 */
#include "hull/args.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

namespace hull::args {
namespace {

std::string float_text(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // On a conversion error the string is built from an empty range. Examples: 3.0 prints as "3"
    // and becomes "3.0"; 1e20 prints as "1e+20" and stays; infinity and NaN print as "inf" and
    // "nan", and the 'n' in the search set below leaves them unchanged.
    std::string text(buffer, ec == std::errc{} ? end : buffer);
    // A float that prints like an integer keeps a decimal point, so it does not read as one.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

// A text quoted with backslash escapes, as in `string "a\"b"`.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\u{%x}", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Shared wording for every type mismatch: the value as describe renders it, then what the caller
// expected, wrapped by invalid with the key and command.
Error wrong_type(Key key, const nlohmann::json& value, std::string_view expected) {
    return invalid(key, "invalid type: " + describe(value) + ", expected " + std::string(expected));
}

} // namespace

// Every argument error goes through here, so all such messages begin with the key and command in
// backticks.
Error invalid(Key key, std::string_view detail) {
    return Error{"invalid args `" + std::string(key.key) + "` for command `" +
                 std::string(key.command) + "`: " + std::string(detail)};
}

// Looks up one key without judging its type. A bytes payload is an error because it has no keys. A
// JSON payload that is not an object (null, an array, a scalar) counts as having no keys, and an
// absent key yields a null pointer. The pointer points into the payload, so it is valid only while
// the payload lives unchanged.
Result<const nlohmann::json*> optional_value(const Payload& payload, Key key) {
    if (std::holds_alternative<Bytes>(payload))
        return invalid(key, "command " + std::string(key.command) + " expected a value for key " +
                                std::string(key.key) + " but the IPC call used a bytes payload");
    const auto& object = std::get<nlohmann::json>(payload);
    if (!object.is_object())
        return static_cast<const nlohmann::json*>(nullptr);
    auto found = object.find(key.key);
    return found == object.end() ? nullptr : &*found;
}

namespace {

Error missing(Key key) {
    return invalid(key, "command " + std::string(key.command) + " missing required key " +
                            std::string(key.key));
}

} // namespace

// Turns the null pointer that optional_value gives for an absent key into a missing-key error, and
// passes errors and found values through. A key present with JSON null is found, not missing, and
// the caller's type check then rejects it.
Result<const nlohmann::json*> required_value(const Payload& payload, Key key) {
    auto found = optional_value(payload, key);
    if (found && !*found)
        return missing(key);
    return found;
}

// Renders a value for error messages: scalars with their value and containers only by kind, so a
// large array or object never grows the message.
std::string describe(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        return "null";
    case Type::boolean:
        return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // nlohmann stores negative integers as number_integer and non-negative parsed integers as
    // number_unsigned; both print the same way.
    case Type::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
        return "floating point `" + float_text(value.get<double>()) + "`";
    case Type::string:
        return "string " + quoted(value.get_ref<const std::string&>());
    case Type::array:
        return "sequence";
    case Type::object:
        return "map";
    case Type::binary:
        return "byte array";
    // discarded only marks a failed parse; it falls through to the generic text.
    case Type::discarded:
        break;
    }
    return "unknown value";
}

// The returned view points into the payload's own string, so it must not outlive the payload. A
// present null is a type error here, unlike in optional_string.
Result<std::string_view> string(const Payload& payload, Key key, std::string_view expected) {
    HULL_TRY(found, optional_value(payload, key));
    if (!*found)
        return missing(key);
    const nlohmann::json& value = **found;
    if (!value.is_string())
        return wrong_type(key, value, expected);
    return std::string_view(value.get_ref<const std::string&>());
}

// Absent and null both give an empty optional. The value is copied out, so the result does not
// depend on the payload's lifetime.
Result<std::optional<std::string>> optional_string(const Payload& payload, Key key,
                                                   std::string_view expected) {
    HULL_TRY(found, optional_value(payload, key));
    if (!*found || (*found)->is_null())
        return std::optional<std::string>{};
    if (!(*found)->is_string())
        return wrong_type(key, **found, expected);
    return std::optional<std::string>((*found)->get<std::string>());
}

// The first non-string element fails the whole list, worded with expected_element; an empty array
// gives an empty list.
Result<std::vector<std::string>> string_list(const Payload& payload, Key key,
                                             std::string_view expected,
                                             std::string_view expected_element) {
    HULL_TRY(found, optional_value(payload, key));
    if (!*found)
        return missing(key);
    const nlohmann::json& value = **found;
    if (!value.is_array())
        return wrong_type(key, value, expected);
    std::vector<std::string> items;
    items.reserve(value.size());
    for (const auto& item : value) {
        if (!item.is_string())
            return wrong_type(key, item, expected_element);
        items.push_back(item.get<std::string>());
    }
    return items;
}

namespace {

// The first control character in UTF-8 text: C0, DEL, or C1 (encoded as 0xC2 0x80 to 0x9F).
std::optional<unsigned> control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return c;
        // Only the 0xC2 lead byte is checked, because every C1 code point from U+0080 to U+009F is
        // encoded with it. The value returned is the second byte, which equals the code point:
        // 0xC2 0x85 gives 0x85.
        if (c == 0xc2 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f)
                return next;
        }
    }
    return std::nullopt;
}

// Returns nothing when the text is clean. Otherwise the error quotes the whole text through
// describe and names the code point; a tab, for example, gives U+0009.
std::optional<Error> path_problem(Key key, std::string_view text) {
    auto found = control_character(text);
    if (!found)
        return std::nullopt;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", *found);
    return invalid(key, describe(nlohmann::json(std::string(text))) +
                            " contains the control character " + code +
                            ", which no path may contain");
}

} // namespace

// Same lookup and type rules as string, with the control-character check added on success; errors
// from string are returned unchanged.
Result<std::string_view> path(const Payload& payload, Key key, std::string_view expected) {
    auto text = string(payload, key, expected);
    if (!text)
        return text;
    if (auto problem = path_problem(key, *text))
        return *problem;
    return text;
}

// Absent or null paths skip the check and come back empty.
Result<std::optional<std::string>> optional_path(const Payload& payload, Key key,
                                                 std::string_view expected) {
    auto text = optional_string(payload, key, expected);
    if (!text || !*text)
        return text;
    if (auto problem = path_problem(key, **text))
        return *problem;
    return text;
}

// One bad element rejects the whole list, and the error quotes only that element.
Result<std::vector<std::string>> path_list(const Payload& payload, Key key,
                                           std::string_view expected,
                                           std::string_view expected_element) {
    auto items = string_list(payload, key, expected, expected_element);
    if (!items)
        return items;
    for (const std::string& item : *items)
        if (auto problem = path_problem(key, item))
            return *problem;
    return items;
}

// Accepts only JSON integers stored as unsigned, so negative integers and every floating point
// value, even 2.0, fail with a type error.
Result<std::uint64_t> unsigned_integer(const Payload& payload, Key key, std::string_view expected) {
    HULL_TRY(found, required_value(payload, key));
    const nlohmann::json& value = **found;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    return wrong_type(key, value, expected);
}

// Accepts a JSON binary value or an array of integers. A payload that is itself bytes fails in
// optional_value, because this reads one key of an object.
Result<Bytes> bytes(const Payload& payload, Key key) {
    constexpr std::string_view expected = "bytes (an ArrayBuffer, a typed array or an array of "
                                          "integers from 0 to 255)";
    HULL_TRY(found, required_value(payload, key));
    const nlohmann::json& value = **found;
    if (value.is_binary())
        return Bytes(value.get_binary());
    if (!value.is_array())
        return wrong_type(key, value, expected);
    Bytes out;
    out.reserve(value.size());
    for (const auto& item : value) {
        constexpr std::string_view byte = "a byte (an integer from 0 to 255)";
        if (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) {
            out.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
            continue;
        }
        // Integers reach this point only when they are negative or above 255, for example -1 or
        // 256, and they get an invalid-value error instead of a type error. Strings, floats and
        // other kinds fall through to wrong_type.
        if (item.is_number_integer())
            return invalid(key,
                           "invalid value: " + describe(item) + ", expected " + std::string(byte));
        return wrong_type(key, item, byte);
    }
    return out;
}

namespace {

constexpr std::string_view a_resource_id = "a resource id";

// A value that should be a resource id. An id past the largest there can be names none.
Result<std::uint32_t> id_of(const nlohmann::json& value, Key key) {
    if (!value.is_number_unsigned())
        return wrong_type(key, value, a_resource_id);
    auto id = value.get<std::uint64_t>();
    // An integer beyond 32 bits, such as 4294967296, is reported as a resource that was not found
    // rather than as a bad type, and this message carries no key or command.
    if (id > std::numeric_limits<std::uint32_t>::max())
        return Error{"resource " + std::to_string(id) + " not found"};
    return static_cast<std::uint32_t>(id);
}

} // namespace

Result<std::uint32_t> resource_id(const Payload& payload, Key key) {
    HULL_TRY(found, required_value(payload, key));
    return id_of(**found, key);
}

// Absent or null means no id; any other value must pass the same checks as in resource_id.
Result<std::optional<std::uint32_t>> optional_resource_id(const Payload& payload, Key key) {
    HULL_TRY(found, optional_value(payload, key));
    if (!*found || (*found)->is_null())
        return std::optional<std::uint32_t>{};
    HULL_TRY(id, id_of(**found, key));
    return std::optional<std::uint32_t>(*id);
}

// Ids are checked in order and the first bad one fails the list; an empty array gives no ids.
Result<std::vector<std::uint32_t>> resource_id_list(const Payload& payload, Key key) {
    HULL_TRY(found, required_value(payload, key));
    if (!(*found)->is_array())
        return wrong_type(key, **found, "a list of resource ids");
    std::vector<std::uint32_t> ids;
    for (const auto& item : **found) {
        HULL_TRY(id, id_of(item, key));
        ids.push_back(*id);
    }
    return ids;
}

Result<bool> boolean(const Payload& payload, Key key) {
    HULL_TRY(found, required_value(payload, key));
    if (!(*found)->is_boolean())
        return wrong_type(key, **found, "true or false");
    return (*found)->get<bool>();
}

// Absent or null yields otherwise. Anything else goes back through boolean, which repeats the
// lookup and rejects non-booleans.
Result<bool> optional_boolean(const Payload& payload, Key key, bool otherwise) {
    HULL_TRY(found, optional_value(payload, key));
    if (!*found || (*found)->is_null())
        return otherwise;
    return boolean(payload, key);
}

// Any JSON number is accepted and converted to double, so integers above 2^53 may lose precision.
Result<double> number(const Payload& payload, Key key, std::string_view expected) {
    HULL_TRY(found, required_value(payload, key));
    const nlohmann::json& value = **found;
    if (value.is_number())
        return value.get<double>();
    return wrong_type(key, value, expected);
}

} // namespace hull::args
