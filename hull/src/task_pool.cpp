#include "hull/task_pool.h"

#include "hull/thread.h"

namespace hull {

TaskPool::TaskPool(std::string thread_name, unsigned max_threads)
    : thread_name_(std::move(thread_name)), max_threads_(max_threads ? max_threads : 1) {}

// A task still running may spawn more, and so start a thread while the pool ends: each thread is
// taken out under the lock before it is joined, until none is left.
TaskPool::~TaskPool() {
    std::unique_lock guard(lock_);
    stopping_ = true;
    wake_.notify_all();
    while (!threads_.empty()) {
        std::thread thread = std::move(threads_.back());
        threads_.pop_back();
        guard.unlock();
        thread.join();
        guard.lock();
    }
}

void TaskPool::spawn(Task task) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(task));
        if (idle_ == 0 && threads_.size() < max_threads_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void TaskPool::work() {
    name_current_thread(thread_name_);
    std::unique_lock guard(lock_);
    for (;;) {
        ++idle_;
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty())
            return;
        auto task = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
}

} // namespace hull
