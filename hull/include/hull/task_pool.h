#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hull {

// A move-only callable, so that a task can own what it answers through.
class Task {
  public:
    template <class Body>
    Task(Body body) : body_(std::make_unique<Holder<Body>>(std::move(body))) {}
    void operator()() { body_->run(); }

  private:
    struct Runnable {
        virtual ~Runnable() = default;
        virtual void run() = 0;
    };
    template <class Body> struct Holder final : Runnable {
        explicit Holder(Body body) : body(std::move(body)) {}
        void run() override { body(); }
        Body body;
    };
    std::unique_ptr<Runnable> body_;
};

// Runs tasks on worker threads started on demand, up to a fixed number.
class TaskPool {
  public:
    TaskPool(std::string thread_name, unsigned max_threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void spawn(Task task);

  private:
    void work();

    std::string thread_name_;
    unsigned max_threads_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    unsigned idle_ = 0;
    bool stopping_ = false;
};

} // namespace hull
