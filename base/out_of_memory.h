#pragma once
// Running out of memory in a step is that step's error, never an abort:
// std::bad_alloc, or std::length_error from a container asked to grow past
// what it can hold.
#include <new>
#include <stdexcept>

#include "base/error.h"

namespace defgen {

// The result of `step()`, or of `failure()` when the step runs out of memory.
template <typename Step, typename Failure>
Error unlessOutOfMemory(Step&& step, Failure&& failure) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return failure();
}

}  // namespace defgen
