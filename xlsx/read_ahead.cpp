/*
 * Separates producing bytes from consuming them: a thread in run() fills chunks from the inner
 * source and queues them, while read() copies them out and hands emptied buffers back. mutex_
 * guards the queue, spare buffers, limit and end state, and changed_ wakes both sides; current_
 * and offset_ go without a lock, so read() must not be called from two threads at once.
 */
#include "xlsx/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace defgen::xlsx {

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource>& inner, size_t chunk, size_t head_start)
    : inner_(std::move(inner)),
      size_hint_(inner_->sizeHint()),
      chunk_size_(chunk),
      allowed_(std::max(head_start, kChunksAhead)) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    inner = std::move(inner_);
    throw;
  }
}

ReadAheadSource::~ReadAheadSource() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The thread looks at stopping_ between chunks, so this can wait for one being filled; it must
  // end before the members it uses go.
  if (thread_.joinable()) thread_.join();
}

void ReadAheadSource::run() {
  for (;;) {
    Chunk chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || ready_.size() < allowed_; });
      if (stopping_) return;
      if (!spare_.empty()) {
        chunk.bytes = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    Error error;
    bool end = false;
    try {
      if (!chunk.bytes) chunk.bytes = std::make_unique_for_overwrite<char[]>(chunk_size_);
      while (chunk.size < chunk_size_) {
        size_t got = 0;
        error = inner_->read(chunk.bytes.get() + chunk.size, chunk_size_ - chunk.size, got);
        if (error || got == 0) {
          end = true;
          break;
        }
        chunk.size += got;
      }
    } catch (const std::bad_alloc&) {
      // An exception leaving the thread would terminate the process, so it becomes an error for
      // read() to return.
      error = "out of memory while inflating";
      end = true;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Bytes read before an error are queued, so the reader gets them first.
      if (chunk.size > 0) ready_.push_back(std::move(chunk));
      if (end) {
        finished_ = true;
        error_ = std::move(error);
      }
    }
    changed_.notify_all();
    if (end) return;
  }
}

Error ReadAheadSource::read(char* out, size_t size, size_t& got) {
  got = 0;
  if (offset_ == current_.size) {
    Chunk done = std::move(current_);
    current_ = {};
    offset_ = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // A head start lasts until its reader has caught up.
    if (ready_.size() < kChunksAhead) allowed_ = kChunksAhead;
    // Emptied chunks are kept for the thread to fill again, but no more
    // than it fills from now on: those of a head start go.
    if (done.bytes && spare_.size() < kChunksAhead) spare_.push_back(std::move(done.bytes));
    changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
    // No error here means the end, with got at 0; current_ stays empty, so later calls end here
    // too.
    if (ready_.empty()) return error_;
    current_ = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
  }
  got = std::min(size, current_.size - offset_);
  std::memcpy(out, current_.bytes.get() + offset_, got);
  offset_ += got;
  return std::nullopt;
}

}  // namespace defgen::xlsx
