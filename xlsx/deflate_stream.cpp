/*
 * Inflates one zip entry piece by piece. Each read() runs the inflater until the caller's buffer
 * is full or the deflate data ends, and refill() hands it more raw bytes once it has used up its
 * input. The checksum and size are compared in finish(), which is reached only by a read at the
 * end that yields no bytes, so a caller must go on reading until got is 0 to have them checked.
 */
#include "xlsx/deflate_stream.h"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <string>

namespace defgen::xlsx {
namespace {

// libzip's texts for the same faults (zip_strerror).
constexpr const char* kInvalidData = "Compressed data invalid";
constexpr const char* kCrcError = "CRC error";
constexpr const char* kInconsistent = "Zip archive inconsistent";

}  // namespace

DeflateStream::DeflateStream(zip_file* raw, uint32_t crc, uint64_t size, bool size_known)
    : raw_(raw),
      crc_(crc),
      size_(size),
      size_known_(size_known),
      state_(std::make_unique<inflate_state>()),
      input_(std::make_unique_for_overwrite<char[]>(kInput)) {
  isal_inflate_init(state_.get());
  // Raw deflate data, with the gzip (zip) CRC-32 of what it inflates to.
  state_->crc_flag = ISAL_GZIP_NO_HDR;
}

DeflateStream::~DeflateStream() = default;

Error DeflateStream::refill() {
  zip_int64_t n = zip_fread(raw_, input_.get(), kInput);
  if (n < 0) return std::string(zip_file_strerror(raw_));
  input_ended_ = n == 0;
  state_->next_in = reinterpret_cast<uint8_t*>(input_.get());
  state_->avail_in = uint32_t(n);
  return std::nullopt;
}

Error DeflateStream::finish() {
  ended_ = true;
  if (state_->crc != crc_) return std::string(kCrcError);
  if (size_known_ && inflated_ != size_) return std::string(kInconsistent);
  return std::nullopt;
}

Error DeflateStream::read(char* out, size_t size, size_t& got) {
  got = 0;
  if (ended_) return std::nullopt;
  state_->next_out = reinterpret_cast<uint8_t*>(out);
  // The inflater counts room in 32 bits, so a larger buffer is filled only in part; got tells how
  // much.
  state_->avail_out = uint32_t(std::min<size_t>(size, UINT32_MAX));
  while (state_->avail_out > 0 && state_->block_state != ISAL_BLOCK_FINISH) {
    // Refilled only when used up, since refill() overwrites the buffer that next_in points into.
    if (state_->avail_in == 0 && !input_ended_) {
      if (Error e = refill()) return e;
    }
    const uint32_t room = state_->avail_out;
    const uint32_t input = state_->avail_in;
    if (isal_inflate(state_.get()) < 0) return std::string(kInvalidData);
    // Nothing came of the input: the data ends inside a block (or does
    // not go on as deflate data can).
    const bool stuck = state_->avail_out == room && state_->avail_in == input;
    if (stuck && (input_ended_ || input > 0) && state_->block_state != ISAL_BLOCK_FINISH) {
      return std::string(kInvalidData);
    }
  }
  got = size_t(reinterpret_cast<char*>(state_->next_out) - out);
  inflated_ += got;
  // For a 10-byte entry and a 4096-byte buffer, the first call returns 10 and the second 0, with
  // the checks. An empty entry is checked on the first call.
  if (got == 0 && state_->block_state == ISAL_BLOCK_FINISH) return finish();
  return std::nullopt;
}

}  // namespace defgen::xlsx
