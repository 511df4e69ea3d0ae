// Whether the heap gave memory back to the system while a watch was open,
// or took more: the bytes of every malloc arena and of the blocks mapped on
// their own (mallinfo2), and the pages faulted in that are not resident any
// more (minor faults from getrusage against the resident pages of
// /proc/self/statm), read when the watch opens and at each Check. A heap
// that shrinks and grows again inside one driver call leaves its size as
// it was but faults its fresh pages in anew, which is the kernel time it
// costs; pages touched for the first time stay resident and do not count.
#pragma once
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>

namespace orv_bench {

class HeapWatch {
 public:
  HeapWatch() : start_(Now()) {}
  void Check() {
    const Reading now = Now();
    const long refaulted = (now.faults - start_.faults) - (now.resident - start_.resident);
    moved_ = moved_ || now.arenas != start_.arenas || now.mapped != start_.mapped || refaulted > 0;
  }
  bool Moved() const { return moved_; }

 private:
  struct Reading {
    size_t arenas = 0;
    size_t mapped = 0;
    long faults = 0;
    long resident = 0;  // pages
  };
  static Reading Now() {
    const struct mallinfo2 info = mallinfo2();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long size = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return {info.arena, info.hblkhd, usage.ru_minflt, resident};
  }

  Reading start_;
  bool moved_ = false;
};

}  // namespace orv_bench
