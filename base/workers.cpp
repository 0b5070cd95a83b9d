#include "base/workers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>

namespace defgen {

Workers::Workers(size_t threads) {
  // A thread the system will not give (a busy machine, a low limit) is one
  // worker fewer; without any, every task runs inline. Thrown on, it ended
  // the program before its final line.
  try {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
  } catch (const std::system_error&) {
  }
}

Workers::~Workers() {
  {
    // Set under the mutex, or a worker between its check and its sleep would miss the wake-up and
    // join() would hang.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Workers::post(std::function<void()> task) {
  if (threads_.empty()) {
    task();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void Workers::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

bool Workers::runQueued() {
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  task();
  return true;
}

void Workers::forEach(size_t n, const std::function<void(size_t)>& fn) {
  if (n == 0) return;
  struct Shared {
    std::atomic<size_t> next{0};
    size_t done = 0;  // under mutex
    std::mutex mutex;
    std::condition_variable all_done;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<Shared>();
  // A helper that starts after every index is taken returns at once, so
  // `fn`, which lives on the caller's stack, is only called while it waits.
  auto work = [shared, n, &fn] {
    // With n = 3 and two helpers the loops claim 0, 1 and 2 between them, then each draws 3 or
    // more and ends.
    for (size_t i; (i = shared->next++) < n;) {
      std::exception_ptr error;
      try {
        fn(i);
      } catch (...) {
        error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (error && !shared->error) shared->error = error;
      // Failed calls count too, otherwise the wait below would never end.
      if (++shared->done == n) shared->all_done.notify_all();
    }
  };
  for (size_t h = 0, helpers = std::min(n - 1, threads_.size()); h < helpers; ++h) post(work);
  work();
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->all_done.wait(lock, [&] { return shared->done == n; });
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace defgen
