#pragma once
// A byte source read on a thread of its own, a few chunks ahead of its
// reader: an entry inflates while the part before it in the same stream is
// parsed. Bytes and the inner source's error come out in the order the
// inner source gave them, so reading through it gives what reading the
// inner source directly gives.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "xlsx/byte_source.h"

namespace defgen::xlsx {

class ReadAheadSource final : public ByteSource {
 public:
  static constexpr size_t kChunk = size_t(1) << 20;
  static constexpr size_t kChunksAhead = 4;

  // Takes `inner` and starts reading it on a thread, which then uses it
  // alone. It may read up to `head_start` chunks ahead (a part opened
  // before the parts read first) until its reader has caught up, from then
  // on kChunksAhead. When no thread can be started, `inner` is left as it
  // was and std::system_error is thrown.
  explicit ReadAheadSource(std::unique_ptr<ByteSource>& inner, size_t chunk = kChunk, size_t head_start = kChunksAhead);
  ~ReadAheadSource() override;

  Error read(char* out, size_t size, size_t& got) override;
  uint64_t sizeHint() const override { return size_hint_; }

 private:
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  void run();

  std::unique_ptr<ByteSource> inner_;
  const uint64_t size_hint_;
  const size_t chunk_size_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> ready_;                     // filled, in order
  std::vector<std::unique_ptr<char[]>> spare_;  // emptied, for the thread to fill again
  size_t allowed_;                              // filled chunks that may wait
  bool finished_ = false;                       // the thread has read the end or an error
  bool stopping_ = false;
  Error error_;
  Chunk current_;  // being handed out, by the reader alone
  size_t offset_ = 0;
  std::thread thread_;
};

}  // namespace defgen::xlsx
