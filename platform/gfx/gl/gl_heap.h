// The heap settings a software rasteriser needs from the process. Each
// frame it allocates its binned scene in blocks of 64 KiB and the vertices
// of each draw in chunks of a few hundred KiB, and frees them when the
// frame is drawn. glibc gives the top of the heap back to the system once
// more than its trim threshold lies free there, and maps blocks above its
// mmap threshold on their own; it raises both thresholds only after it has
// freed a large mapped block, which happens in some runs and not in
// others. Left at their start values, the heap shrinks and grows again
// (or the chunks are mapped and unmapped) several times a frame, and every
// fresh page is faulted in anew.
#pragma once

namespace platform::gfx {

// Sets both thresholds to the highest values glibc would raise them to by
// itself (the trim threshold twice the mmap threshold, as it keeps them),
// so a frame's memory stays with the heap from one frame to the next. Once
// per process; the later calls do nothing.
void KeepFrameMemoryInHeap();

}  // namespace platform::gfx
