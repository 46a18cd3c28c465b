#pragma once
// The soundex tool's threads: chunks of lines coded on worker threads and written out
// in input order.
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tools/file_chunks.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"

namespace quilmark::chunk_pool {

// A chunk of lines: large enough that handing it over costs little beside its coding,
// small enough that every thread gets work and that memory stays low.
constexpr size_t ChunkBytes = size_t(128) << 10;
// What the threads get at a time: fewer, larger chunks cost the main thread fewer reads
// and wake-ups, which it would otherwise not keep up with on many cores.
constexpr size_t PoolChunkBytes = size_t(256) << 10;
// The longest line, without its LF, that is coded whole; a longer one streams through.
constexpr size_t MaxWholeLine = name_stream::ReadSize - 1;
// Input up to this size is coded on the main thread alone, however many jobs there are.
constexpr uint64_t InlineBytes = uint64_t(256) << 10;

// Chunks coded on worker threads and written out in input order. The threads start with
// the first chunk given to them, so that a short input never pays for them.
class ChunkPool {
 public:
  ChunkPool(const line_coder::Coding& coding, unsigned jobs) : coding_(coding), jobs_(jobs) {}
  ~ChunkPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  // Gives the next slot for a worker the buffer of IN that holds LINES, which NextLines
  // has just given, and IN a free buffer in its place: the lines are not copied. First
  // delivers, in order, what is done, waiting for the oldest when every slot is in use.
  // False when DELIVER stopped the run.
  template <typename Deliver>
  bool Submit(name_stream::Input& in, std::string_view lines, Deliver&& deliver) {
    if (threads_.empty()) Start();
    in.read_limit = PoolChunkBytes;  // reads of a chunk's size, each handed on whole
    if (!DeliverDone(deliver, slots_.size() - 1)) return false;
    Slot& slot = slots_[submitted_ % slots_.size()];
    if (!slot.buffer) slot.buffer.reset(new uint8_t[name_stream::ReadSize + name_stream::Slack]);
    slot.buffer.reset(name_stream::SwapBuffer(in, slot.buffer.release()));
    slot.lines = lines;
    slot.by_range = false;
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    work_.notify_one();
    return true;
  }

  bool Running() const { return !threads_.empty(); }

  // Gives the next slot the range of SIZE bytes at OFFSET of standard input, a regular
  // file, which the worker reads itself up to LIMIT. As Submit otherwise.
  template <typename Deliver>
  bool SubmitRange(uint64_t offset, size_t size, uint64_t limit, Deliver&& deliver) {
    if (threads_.empty()) Start();
    if (!DeliverDone(deliver, slots_.size() - 1)) return false;
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.by_range = true;
    slot.range = {};
    slot.range.offset = offset;
    slot.range.size = size;
    slot.limit = limit;
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    work_.notify_one();
    return true;
  }

  // Delivers everything submitted. False when DELIVER stopped the run.
  template <typename Deliver>
  bool Drain(Deliver&& deliver) {
    return DeliverDone(deliver, 0);
  }

  // Delivers the chunks done so far, in order, without waiting for the others.
  template <typename Deliver>
  bool DeliverFinished(Deliver&& deliver) {
    return DeliverDone(deliver, submitted_ - delivered_);
  }

  // Whether chunks are still being coded or wait to be delivered.
  bool InFlight() const { return submitted_ != delivered_; }

 private:
  struct Slot {
    std::unique_ptr<uint8_t[]> buffer;  // an input buffer, ReadSize + Slack bytes
    std::string_view lines;             // in it
    bool by_range = false;              // else the lines were handed over
    file_chunks::Range range;
    uint64_t limit = 0;
    line_coder::Buffer range_buffer;
    line_coder::ChunkResult result;
    std::exception_ptr failure;  // what coding threw
    bool done = true;
  };

  void Start() {
    // Enough chunks in flight that no thread waits while the main one reads and writes.
    slots_.resize(size_t(jobs_) + std::min(jobs_, 2u));
    for (unsigned i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
  }

  // Delivers in order until at most PENDING slots are still being coded; the ones already
  // done go out whatever PENDING is.
  template <typename Deliver>
  bool DeliverDone(Deliver& deliver, size_t pending) {
    for (;;) {
      if (delivered_ == submitted_) return true;
      Slot& slot = slots_[delivered_ % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        if (!slot.done && submitted_ - delivered_ <= pending) return true;
        done_.wait(lock, [&] { return slot.done; });
      }
      ++delivered_;
      if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
      if (!deliver(slot.result, slot.by_range ? &slot.range : nullptr)) return false;
    }
  }

  void Work() {
    line_coder::Scratch scratch;
    for (;;) {
      Slot* slot;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopping_ || next_to_code_ < submitted_; });
        if (stopping_) return;
        slot = &slots_[next_to_code_++ % slots_.size()];
      }
      try {
        if (slot->by_range) {
          file_chunks::ReadRange(STDIN_FILENO, slot->range, slot->range_buffer, MaxWholeLine,
                                 slot->limit);
          slot->lines = slot->range.lines;
        }
        line_coder::CodeChunk(coding_, scratch, slot->lines, slot->result);
      } catch (...) {  // out of memory: the main thread reports it when the chunk's turn comes
        slot->failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot->done = true;
      }
      done_.notify_one();
    }
  }

  const line_coder::Coding& coding_;
  const unsigned jobs_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  uint64_t submitted_ = 0, delivered_ = 0, next_to_code_ = 0;  // chunk counts
  bool stopping_ = false;
};

}  // namespace quilmark::chunk_pool
