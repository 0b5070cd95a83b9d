// The run's worker threads: every index of a forEach once, from any thread,
// also from a worker while all others are busy; exceptions after the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "base/workers.h"

namespace defgen {
namespace {

TEST(Workers, ForEachCallsEveryIndexOnce) {
  for (size_t threads : {0, 1, 4}) {
    Workers workers(threads);
    std::vector<std::atomic<int>> calls(1000);
    workers.forEach(calls.size(), [&](size_t i) { ++calls[i]; });
    for (size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i], 1) << i << " with " << threads << " threads";
  }
}

TEST(Workers, ForEachInsideTasksOfBusyWorkers) {
  // Every worker runs a task that needs a forEach: the callers work through
  // their indices themselves.
  Workers workers(2);
  std::atomic<int> total = 0;
  std::vector<std::future<int>> tasks;
  for (int t = 0; t < 8; ++t) {
    tasks.push_back(workers.submit([&workers, &total, t] {
      workers.forEach(100, [&](size_t) { ++total; });
      return t;
    }));
  }
  for (int t = 0; t < 8; ++t) EXPECT_EQ(tasks[size_t(t)].get(), t);
  EXPECT_EQ(total, 800);
}

TEST(Workers, ExceptionComesOnceEveryCallIsDone) {
  for (size_t threads : {0, 3}) {
    Workers workers(threads);
    std::atomic<int> done = 0;
    EXPECT_THROW(workers.forEach(200,
                                 [&](size_t i) {
                                   if (i == 17) throw std::runtime_error("seventeen");
                                   ++done;
                                 }),
                 std::runtime_error);
    EXPECT_EQ(done, 199) << threads << " threads";
    auto failing = workers.submit([]() -> int { throw std::runtime_error("task"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
  }
}

}  // namespace
}  // namespace defgen
