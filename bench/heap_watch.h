// Whether the heap took memory from the system or gave some back while a
// watch was open: the bytes of every malloc arena and of the blocks mapped
// on their own (mallinfo2), and the pages the process faulted in
// (getrusage), read when the watch opens and at each Check. A heap that
// shrinks and grows again inside one driver call leaves its size as it was
// but faults its fresh pages in anew, which is the kernel time it costs.
#pragma once
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>

namespace orv_bench {

class HeapWatch {
 public:
  HeapWatch() : start_(Now()) {}
  void Check() { moved_ = moved_ || !(Now() == start_); }
  bool Moved() const { return moved_; }

 private:
  struct Size {
    size_t arenas = 0;
    size_t mapped = 0;
    long faults = 0;
    bool operator==(const Size&) const = default;
  };
  static Size Now() {
    const struct mallinfo2 info = mallinfo2();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {info.arena, info.hblkhd, usage.ru_minflt};
  }

  Size start_;
  bool moved_ = false;
};

}  // namespace orv_bench
