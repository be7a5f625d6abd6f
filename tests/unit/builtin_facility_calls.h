/*
 * Lets tests call the built-in facilities, plus an optional extra one, through a real Dispatcher
 * over the fake platform of GeneratedFacilityContext. call wraps a command and payload in an
 * InvokeRequest whose reply channel fulfils a promise, and it blocks on that promise. Replies come
 * back as Answer values that tests compare with resolved or rejected.
 */
#pragma once

#include "generated_facility_context.h"

#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"

#include <future>

// The platform's own facilities over the fake operating system, called as the bridge would
// after a call passed its checks; each call waits for its answer wherever it runs.
class BuiltinFacilityCalls : public GeneratedFacilityContext {
  public:
    BuiltinFacilityCalls() = default;
    // The platform's facilities and one that an application turns on.
    explicit BuiltinFacilityCalls(std::unique_ptr<hull::Facility> more)
        : facilities_(with(std::move(more))) {}

    struct Answer {
        bool ok = false;
        nlohmann::json value;
        bool operator==(const Answer&) const = default;
    };

    // Builders for the expected side of a comparison, where a rejection carries its text as a JSON
    // string.
    static Answer resolved(nlohmann::json value) { return {true, std::move(value)}; }
    static Answer rejected(std::string text) { return {false, std::move(text)}; }

    Answer call(const std::string& command, hull::Payload args,
                hull::PageRef page = hull::PageRef{"main", 1, 1}) {
        std::promise<Answer> answer;
        std::string window = page.webview;
        dispatcher_.dispatch(hull::InvokeRequest{
            command,
            std::move(args),
            hull::ReplyChannel([&](hull::Reply reply) {
                // A JSON reply is parsed, and any other reply is bytes wrapped as a JSON binary
                // value. A second reply would make set_value throw, since a promise is set only
                // once.
                if (const std::string* json = reply.json())
                    answer.set_value({reply.ok, nlohmann::json::parse(*json)});
                else
                    answer.set_value({reply.ok, nlohmann::json::binary(reply.bytes)});
            }),
            window,
            page.webview,
            hull::Origin{true, {}},
            {},
            std::move(page)});
        // Blocks until the reply arrives, so a command that never replies hangs the test.
        return answer.get_future().get();
    }

  private:
    // The built-in list with the extra facility appended last, used by the explicit constructor.
    static std::vector<std::unique_ptr<hull::Facility>> with(std::unique_ptr<hull::Facility> more) {
        auto facilities = hull::builtin_facilities();
        facilities.push_back(std::move(more));
        return facilities;
    }

    class NoCommands final : public hull::CommandHandler {
      public:
        // Returns false for every request, so no application command is registered.
        bool handle(hull::InvokeRequest&&) override { return false; }
    };

    // Members are built in declaration order, and dispatcher_ takes the two above it, so it must
    // stay last.
    std::vector<std::unique_ptr<hull::Facility>> facilities_ = hull::builtin_facilities();
    NoCommands no_commands_;
    hull::Dispatcher dispatcher_{facilities_, no_commands_, *this};
};

// Lets gtest print an Answer when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const BuiltinFacilityCalls::Answer& answer) {
    return out << (answer.ok ? "resolved " : "rejected ") << answer.value.dump();
}
