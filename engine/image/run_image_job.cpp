/*
 * Carries out image jobs on the worker: each job reads its source from packages or disk, is
 * cropped and scaled by its processing type, given its effect and turned, then written as a JPEG
 * under a fresh name in the temporary folder. RunImageJobList runs the jobs in order and publishes
 * the running and done states through the list's atomic. RunImageJob turns any failure into the
 * failed state with empty output fields. Output names take their numbers from one process-wide
 * counter, so two jobs written in the same second get different names.
 */
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/file/disk_file.h"
#include "engine/file/mounted_packages.h"
#include "engine/image/image_job.h"
#include "platform/image/jpeg_writer.h"
#include "platform/image/pixel_effects.h"
#include "platform/image/pixel_geometry.h"

namespace VL3D {
namespace {

using platform::image::PixelImage;

// Run checks this before ReadSource, whose front() needs a non-empty path.
constexpr size_t kMinSourcePathLength = 5;
// Output names are tried with this many counter values before the job fails.
constexpr int kNameAttempts = 16;

// Relaxed order is enough because only the distinctness of the values matters.
std::atomic<uint32_t> outputCounter{0};

std::string OutputPath(const std::string& folder) {
  char name[64];
  // Example: time 1000 and counter 7 give "1000_7.jpg".
  std::snprintf(name, sizeof name, "%u_%u.%s", static_cast<unsigned>(std::time(nullptr)),
                outputCounter.fetch_add(1, std::memory_order_relaxed), "jpg");
  return folder + name;
}

HRESULT ReadSource(const ImageJob& job, const MountedPackages* packages, PixelImage& image) {
  FileBuffer buffer;
  // A path that does not start with '/' is passed to the package lookup as relative.
  const bool relative = job.sourcePath.front() != '/';
  const HRESULT rc = packages != nullptr
                         ? ReadFileFromPackageOrDisk(*packages, relative, job.sourcePath, buffer)
                         : LoadDiskFile(job.sourcePath, buffer);
  // Any nonzero result counts as a failure here, not only negative codes.
  if (rc != 0) return E_FAIL;
  const std::string_view bytes = buffer.view();
  return platform::image::ReadPixelImage(bytes.data(), bytes.size(), image);
}

// The size that fits a width:height picture into the resize box, keeping its
// proportions; false for sizes that leave nothing to divide by.
bool FitSize(const ImageJob& job, int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight) {
  if (width <= 0 || height <= 0 || job.resizeWidth <= 0 || job.resizeHeight <= 0) return false;
  const double aspect = static_cast<double>(width) / height;
  // Example: a 200x100 picture (aspect 2) in a 50x50 box: 2 > 1, so the width is 50 and the height
  // is lround(50 / 2) = 25.
  if (aspect <= static_cast<double>(job.resizeWidth) / job.resizeHeight) {
    outHeight = job.resizeHeight;
    outWidth = static_cast<int32_t>(std::lround(job.resizeHeight * aspect));
  } else {
    outWidth = job.resizeWidth;
    outHeight = static_cast<int32_t>(std::lround(job.resizeWidth / aspect));
  }
  // A very thin picture could round one side to 0; each side is kept at 1 or more.
  outWidth = std::max(outWidth, 1);
  outHeight = std::max(outHeight, 1);
  return true;
}

PixelImage Scale(const ImageJob& job, const PixelImage& image, int32_t width, int32_t height) {
  // Any nonzero resample selects the smoothing scaler; 0 selects the plain one.
  return job.resample != 0 ? platform::image::Resample(image, width, height)
                           : platform::image::Resize(image, width, height);
}

// Crop and scale by the processing type; an empty picture when the job's
// numbers cannot be carried out.
PixelImage ApplyGeometry(const ImageJob& job, PixelImage image) {
  const uint32_t type = job.procType;
  // The three crop types crop first; a crop that comes out empty ends the job with an empty
  // picture.
  if (type == kProcCrop || type == kProcCropResize || type == kProcCropResizeFit) {
    image = platform::image::Crop(image, job.cropX, job.cropY, job.cropWidth, job.cropHeight);
    if (image.Empty()) return image;
  }
  int32_t width = 0, height = 0;
  switch (type) {
    case kProcCropResize:
    case kProcResize:
      // A plain resize ignores the picture's proportions and uses the box size as given.
      return Scale(job, image, job.resizeWidth, job.resizeHeight);
    case kProcCropResizeFit:
    case kProcResizeFit:
      if (!FitSize(job, image.width, image.height, width, height)) return {};
      return Scale(job, image, width, height);
    case kProcResizeFitNoZoom:
      // No-zoom returns a picture that already fits the box untouched; otherwise FitSize shrinks
      // it, since at least one side exceeds the box.
      if (job.resizeWidth >= image.width && job.resizeHeight >= image.height) return image;
      if (!FitSize(job, image.width, image.height, width, height)) return {};
      return Scale(job, image, width, height);
    default:
      // kProcNone and unknown numbers keep the picture as read, and kProcCrop keeps the cropped
      // picture.
      return image;
  }
}

void ApplyEffect(uint32_t effect, PixelImage& image) {
  using namespace platform::image;
  switch (effect) {
    case kEffectPixelized:
      Pixelize(image, 4, 4);
      break;
    case kEffectSoften:
      Soften(image);
      break;
    case kEffectSharpen:
      Sharpen(image);
      break;
    case kEffectBrightness:
      Brightness(image, 20, 20, 20);
      break;
    case kEffectDarkness:
      Brightness(image, -20, -20, -20);
      break;
    case kEffectSolarize:
      Solarize(image, true, true, true);
      break;
    case kEffectChaos:
      Chaos(image, 3);
      break;
    case kEffectTraceContour:
      TraceContour(image);
      break;
    case kEffectGray:
      Saturation(image, -100);
      break;
    case kEffectOldPhoto:
      // Old photo removes all saturation first, then shifts the three channels by different
      // amounts.
      Saturation(image, -100);
      Brightness(image, 6, -8, -25);
      break;
    default:
      break;
  }
}

// "left", "down" and "right" as quarter turns of the picture.
uint32_t TurnOf(uint32_t rotation) {
  // Left gives 3 quarter turns and right gives 1, so the two turn opposite ways.
  switch (rotation) {
    case kRotateLeft:
      return 3;
    case kRotateDown:
      return 2;
    case kRotateRight:
      return 1;
    default:
      return 0;
  }
}

HRESULT Run(ImageJob& job, const std::string& folder, const MountedPackages* packages) {
  // A path too short to name a file is a failed job, not a silent skip.
  if (job.sourcePath.size() < kMinSourcePathLength) return E_INVALIDARG;
  // An empty folder means the run has none, so there is nowhere to write.
  if (folder.empty()) return E_FAIL;
  PixelImage image;
  if (Failed(ReadSource(job, packages, image))) return E_FAIL;
  image = ApplyGeometry(job, std::move(image));
  // Crop or box numbers that cannot be carried out end as an invalid-argument failure.
  if (image.Empty()) return E_INVALIDARG;
  ApplyEffect(job.effect, image);
  // Rotation comes after geometry and effect, so the crop and box numbers refer to the source's
  // own orientation.
  image = platform::image::Rotate(image, TurnOf(job.rotation));
  // A name taken by a file already there (another run's leftovers) is never
  // written over: the next counter value is tried.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    job.outputPath = OutputPath(folder);
    // A name too long for the record's path field fails the job instead of being cut.
    if (job.outputPath.size() > ImageJob::kMaxPathLength) return E_FAIL;
    if (Succeeded(platform::image::WriteJpegFile(image, job.outputPath, job.quality))) {
      // The sizes are stored only after a write has succeeded.
      job.outputWidth = static_cast<uint32_t>(image.width);
      job.outputHeight = static_cast<uint32_t>(image.height);
      return S_OK;
    }
  }
  // After 16 failed writes the job fails.
  return E_FAIL;
}

}  // namespace

void RunImageJob(ImageJob& job, const std::string& temporaryFolder, const MountedPackages* packages) {
  if (Failed(Run(job, temporaryFolder, packages))) {
    job.state = kImageJobFailed;
    // Anything left by a failed attempt is wiped, so readers see no stale path or size.
    job.outputPath.clear();
    job.outputWidth = job.outputHeight = 0;
  }
}

void RunImageJobList(ImageJobList& list, const std::atomic<int32_t>* stop) {
  list.state.store(kImageListRunning, std::memory_order_release);
  for (const auto& job : list.jobs) {
    // The stop flag is checked between jobs, not during one; a job skipped this way has no output.
    if (stop != nullptr && stop->load(std::memory_order_acquire) != 0) {
      job->state = kImageJobFailed;
      continue;
    }
    RunImageJob(*job, list.temporaryFolder, list.packages);
  }
  // This release store comes after every job's fields are written and pairs with the game thread's
  // acquire read.
  list.state.store(kImageListDone, std::memory_order_release);
}

void RunImageJobRecord(void* record, const std::atomic<int32_t>& stopFlag) {
  // A null record is ignored.
  if (record != nullptr) RunImageJobList(*static_cast<ImageJobList*>(record), &stopFlag);
}

}  // namespace VL3D
