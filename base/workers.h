#pragma once
// The run's worker threads: workbooks read and table texts formatted ahead
// of the steps that must happen in walk order, and the row ranges of a
// large table formatted side by side. With no threads every task runs at
// once on the thread that hands it in, so one code path serves both.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace defgen {

class Workers {
 public:
  // `threads` worker threads (0: every task runs inline); fewer when the
  // system gives no more.
  explicit Workers(size_t threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  size_t threads() const { return threads_.size(); }

  // Runs `task` on a worker; the future holds its result (or exception).
  template <typename Task>
  auto submit(Task task) -> std::future<decltype(task())> {
    using Result = decltype(task());
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = packaged->get_future();
    post([packaged] { (*packaged)(); });
    return result;
  }

  // Calls fn(0) to fn(n - 1), on free workers and on the calling thread,
  // and returns when every call has returned. A worker may call it too: the
  // caller works through the indices itself when no worker is free. The
  // first exception of a call is thrown here, once all calls are done.
  void forEach(size_t n, const std::function<void(size_t)>& fn);

  // Waits for `future`, running queued tasks on this thread meanwhile, so
  // that a thread that hands in tasks and waits for them works too.
  template <typename T>
  T await(std::future<T>& future) {
    while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      if (!runQueued()) future.wait();
    }
    return future.get();
  }

 private:
  void post(std::function<void()> task);
  void run();
  // Runs one queued task here; false when none is queued.
  bool runQueued();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace defgen
