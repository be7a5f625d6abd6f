// A later start of a single-instance application, reduced to its hand-over: claims the
// identifier it is given and hands the rest of its arguments and its folder to the first
// instance. Ends with 0 once handed over, 3 when it found itself first, 1 on failure.
#include "hull/instance_channel.h"
#include "hull/launch_message.h"
#include "hull/os.h"

#include <cstdio>
#include <filesystem>
#include <variant>

int main() {
    auto args = hull::os_process_arguments();
    if (args.empty())
        return 1;
    auto claim = hull::claim_instance(args.front(), [](std::string) {});
    if (!claim) {
        std::fprintf(stderr, "%s\n", claim.error().c_str());
        return 1;
    }
    auto* running = std::get_if<std::unique_ptr<hull::RunningInstance>>(&*claim);
    if (!running)
        return 3;
    std::u8string folder = std::filesystem::current_path().u8string();
    auto message = hull::encode_launch(
        {{args.begin() + 1, args.end()}, std::string(folder.begin(), folder.end())});
    auto sent = message ? (*running)->send(*message) : hull::Status(hull::Error{message.error()});
    if (!sent) {
        std::fprintf(stderr, "%s\n", sent.error().c_str());
        return 1;
    }
    return 0;
}
