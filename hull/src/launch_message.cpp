/*
 * Turns a launch, its arguments and working directory, into the JSON text one instance hands to
 * another, and back again. Both directions check the same limits: the argument count, UTF-8 text,
 * and the message size.
 */
#include "hull/launch_message.h"

#include "hull/utf8.h"

#include <nlohmann/json.hpp>

namespace hull {
namespace {

// Arguments are counted from 1 in the error, so the first bad one is "argument 1".
Status check_launch(const Launch& launch) {
    if (launch.args.size() > max_launch_arguments)
        return Error{std::to_string(launch.args.size()) + " arguments, more than the " +
                     std::to_string(max_launch_arguments) + " handed over"};
    for (std::size_t i = 0; i < launch.args.size(); ++i)
        if (!valid_utf8(launch.args[i]))
            return Error{"argument " + std::to_string(i + 1) + " is not UTF-8"};
    if (!valid_utf8(launch.cwd))
        return Error{"the working directory is not UTF-8"};
    return success();
}

std::string too_long(std::size_t size) {
    return "the arguments and working directory take " + std::to_string(size) +
           " bytes, more than the " + std::to_string(max_launch_message) + " handed over";
}

} // namespace

Result<std::string> encode_launch(const Launch& launch) {
    HULL_CHECK(check_launch(launch));
    // The size limit applies to the encoded text, escapes included, so it can only be checked
    // after dumping.
    std::string message = nlohmann::json{{"args", launch.args}, {"cwd", launch.cwd}}.dump();
    if (message.size() > max_launch_message)
        return Error{too_long(message.size())};
    return message;
}

Result<Launch> decode_launch(std::string_view message) {
    // An oversized message is refused before it is parsed.
    if (message.size() > max_launch_message)
        return Error{too_long(message.size())};
    // Parsing without exceptions gives a discarded value for malformed text.
    auto json = nlohmann::json::parse(message, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Error{"the message is not a JSON object"};
    auto args = json.find("args");
    auto cwd = json.find("cwd");
    // Exactly two members: a message with any extra key is refused.
    if (json.size() != 2 || args == json.end() || !args->is_array() || cwd == json.end() ||
        !cwd->is_string())
        return Error{"the message is not {args, cwd}"};
    Launch launch{{}, cwd->get<std::string>()};
    for (const auto& arg : *args) {
        if (!arg.is_string())
            return Error{"an argument is not text"};
        launch.args.push_back(arg.get<std::string>());
    }
    // The decoded launch must pass the same checks an encoded one did.
    HULL_CHECK(check_launch(launch));
    return launch;
}

} // namespace hull
