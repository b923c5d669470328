#pragma once
#include <cstdint>
#include <vector>

namespace bench {

/// What the calling thread has asked of operator new since it started.
struct Allocations {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

/// The calling thread's allocations so far; subtract two readings to count what happened between them.
Allocations ThreadAllocations();

/// What a run of frames allocates on the calling thread, summed one frame at a time.
class FrameAllocations {
 public:
  /// Runs one frame's work and adds what it allocated.
  template <class Work>
  void Count(Work&& work) {
    Allocations before = ThreadAllocations();
    work();
    Allocations after = ThreadAllocations();
    sum_.count += after.count - before.count;
    sum_.bytes += after.bytes - before.bytes;
    ++frames_;
    // Kept outside the counted span, so that growing the list is not counted.
    each_.push_back(after.count - before.count);
  }
  std::int64_t Frames() const { return frames_; }
  double CountPerFrame() const { return static_cast<double>(sum_.count) / Divisor(); }
  double BytesPerFrame() const { return static_cast<double>(sum_.bytes) / Divisor(); }
  /// What the median frame allocated: unlike the mean, untouched by the rare frame that fills a pool or stores the
  /// account, so it tells what a steady frame costs however long the run.
  std::uint64_t MedianFrame() const;

 private:
  double Divisor() const { return static_cast<double>(frames_ > 0 ? frames_ : 1); }
  Allocations sum_;
  std::int64_t frames_ = 0;
  std::vector<std::uint64_t> each_;
};

}  // namespace bench
