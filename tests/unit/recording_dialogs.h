#pragma once

#include "hull/platform/dialogs.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// The system's dialogs as a test sees them: each request is kept, open, until the test answers
// it. Any thread.
class RecordingDialogs final : public hull::platform::Dialogs {
  public:
    struct Shown {
        std::string window;
        std::optional<hull::platform::FileDialogRequest> files;
        std::optional<hull::platform::MessageRequest> message;
        FilesDone files_done;
        MessageDone message_done;
    };

    void choose_files(std::string_view window, const hull::platform::FileDialogRequest& request,
                      FilesDone done) override {
        keep({std::string(window), request, std::nullopt, std::move(done), nullptr});
    }
    void show_message(std::string_view window, const hull::platform::MessageRequest& request,
                      MessageDone done) override {
        keep({std::string(window), std::nullopt, request, nullptr, std::move(done)});
    }

    // The dialogs shown so far, once there are `count`; answered ones included.
    std::vector<Shown*> shown(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return shown_.size() >= count; });
        std::vector<Shown*> list;
        for (auto& each : shown_)
            list.push_back(&each);
        return list;
    }

  private:
    void keep(Shown shown) {
        std::lock_guard lock(mutex_);
        shown_.push_back(std::move(shown));
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Shown> shown_;
};
