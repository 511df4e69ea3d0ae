// Image jobs: pictures cropped, scaled, given an effect and turned on the
// image worker (thread 11), each written as a JPEG file into the run's
// temporary folder. A script fills one record per picture, the records go
// into a job list, and the list is posted to the worker once; the game
// thread reads the results after the list's state has become done.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace VL3D {

struct MountedPackages;

enum ImageProcType : uint32_t {
  kProcNone = 0,
  kProcCrop = 1,
  kProcCropResize = 2,
  kProcCropResizeFit = 3,
  kProcResize = 4,
  kProcResizeFit = 5,
  kProcResizeFitNoZoom = 6,
};

enum ImageEffect : uint32_t {
  kEffectNone = 0,
  kEffectPixelized = 1,
  kEffectSoften = 2,
  kEffectSharpen = 3,
  kEffectBrightness = 4,
  kEffectDarkness = 5,
  kEffectSolarize = 6,
  kEffectChaos = 7,
  kEffectTraceContour = 8,
  kEffectGray = 9,
  kEffectOldPhoto = 10,
};

enum ImageRotation : uint32_t {
  kRotateNone = 0,
  kRotateLeft = 1,
  kRotateDown = 2,
  kRotateRight = 3,
};

enum ImageJobState : uint32_t {
  kImageJobAdded = 0,
  kImageJobFailed = 3,
};

enum ImageJobListState : uint32_t {
  kImageListNew = 0,
  kImageListRunning = 1,
  kImageListDone = 2,
};

struct ImageJob {
  static constexpr size_t kMaxNameLength = 31;
  static constexpr size_t kMaxParameterLength = 31;
  static constexpr size_t kMaxPathLength = 259;

  std::string name;        // the key of the entry in the script's jobs table
  std::string parameter;   // "param"
  std::string sourcePath;  // "file": an engine path
  std::string outputPath;  // made by the worker: a real path in the temporary folder
  uint32_t outputWidth = 0;
  uint32_t outputHeight = 0;
  uint32_t procType = kProcNone;
  uint32_t effect = kEffectNone;
  uint32_t resample = 0;  // 1: smooth scaling
  uint32_t state = kImageJobAdded;
  uint32_t rotation = kRotateNone;
  int32_t cropX = 0;
  int32_t cropY = 0;
  int32_t cropWidth = 10;
  int32_t cropHeight = 10;
  int32_t resizeWidth = 50;
  int32_t resizeHeight = 50;
  int32_t quality = 80;

  // Setters that cut the texts to their field sizes.
  void SetName(std::string_view text) { name.assign(text.substr(0, kMaxNameLength)); }
  void SetParameter(std::string_view text) { parameter.assign(text.substr(0, kMaxParameterLength)); }
  void SetSourcePath(std::string_view text) { sourcePath.assign(text.substr(0, kMaxPathLength)); }
};

struct ImageJobList {
  static constexpr size_t kMaxJobs = 65535;

  // Written by the worker (release), read by the game thread (acquire).
  std::atomic<uint32_t> state{kImageListNew};
  // The requester's own number (the script host's image request id).
  uint32_t requestId = 0;
  std::vector<std::unique_ptr<ImageJob>> jobs;
  // Set by the poster: the run's temporary folder (a real path ending in
  // '/', empty when there is none) and where source files are read from
  // (packages first, then the disk; null for the disk only).
  std::string temporaryFolder;
  const MountedPackages* packages = nullptr;
};

// Case-insensitive option words; anything else is 0.
uint32_t ParseImageProcType(std::string_view text);
uint32_t ParseImageEffect(std::string_view text);
uint32_t ParseImageRotation(std::string_view text);

// Copies the record into a new one of state 0. E_OUTOFMEMORY when the list is full.
HRESULT ImageJobListAdd(ImageJobList& list, const ImageJob& job);
void ImageJobListClear(ImageJobList& list);

// The worker's side: every job in order; the list ends in state 2 whatever
// became of each job. Once `stop` is set the jobs not yet run fail at once,
// so a worker told to end is not held up by a long list.
void RunImageJobList(ImageJobList& list, const std::atomic<int32_t>* stop = nullptr);
void RunImageJob(ImageJob& job, const std::string& temporaryFolder, const MountedPackages* packages);

// The image worker's runner (GameSubsystems::runImageJob): the record is an
// ImageJobList. It stays with its poster, which frees it after reading the results.
void RunImageJobRecord(void* record, const std::atomic<int32_t>& stopFlag);

}  // namespace VL3D
