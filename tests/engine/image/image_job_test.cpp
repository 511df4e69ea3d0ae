// Image jobs end to end: PNGs made here, a job list run as the image worker
// runs it, and the JPEG files it wrote read back.
#include "engine/image/image_job.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/file/mounted_packages.h"
#include "platform/fs/path_resolver.h"
#include "platform/image/pixel_image.h"
#include "tests/platform/image/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace VL3D;
using platform::image::PixelImage;

// The near comparison below checks only the low three bytes of these values.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class ImageJobTest : public ::testing::Test {
 protected:
  // The program folder is also the packages root, so job source paths find the files WritePng
  // writes. The trailing slash on the output folder matters because output paths must begin with
  // temporaryFolder, as checked below.
  void SetUp() override {
    platform::fs::SetProgramFolder(program.path());
    MountedPackagesSetRoot(packages, program.path());
    list.temporaryFolder = output.path() + "/";
    list.packages = &packages;
  }

  // A PNG of the given size: red on the left half, blue on the right.
  void WritePng(const std::string& name, uint32_t width, uint32_t height) {
    // The size_t product keeps width times height from wrapping in 32 bits. Each row splits at
    // width / 2: for 400 wide, columns 0 to 199 are red.
    std::vector<uint32_t> pixels(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = x < width / 2 ? kRed : kBlue;
    }
    const auto png = test_images::EncodePng(width, height, pixels, PNG_FORMAT_RGB);
    program.Write(name, std::string(png.begin(), png.end()));
  }

  ImageJob Job(const char* file) {
    ImageJob job;
    job.SetSourcePath(file);
    return job;
  }

  static PixelImage ReadOutput(const ImageJob& job) {
    const std::string bytes = orv::test::ReadAll(job.outputPath);
    PixelImage image;
    EXPECT_EQ(platform::image::ReadPixelImage(bytes.data(), bytes.size(), image), S_OK) << job.outputPath;
    return image;
  }

  orv::test::TempFolder program;
  orv::test::TempFolder output;
  MountedPackages packages;
  ImageJobList list;
};

TEST(ImageOptionsTest, WordsInAnyCaseAndUnknownWords) {
  EXPECT_EQ(ParseImageProcType("crop"), kProcCrop);
  EXPECT_EQ(ParseImageProcType("CROP_RESIZE_FIT"), kProcCropResizeFit);
  EXPECT_EQ(ParseImageProcType("Resize_Fit_NoZoom"), kProcResizeFitNoZoom);
  EXPECT_EQ(ParseImageProcType("resize "), 0u);
  EXPECT_EQ(ParseImageEffect("OldPhoto"), kEffectOldPhoto);
  EXPECT_EQ(ParseImageEffect("pixelized"), kEffectPixelized);
  EXPECT_EQ(ParseImageEffect("blur"), 0u);
  EXPECT_EQ(ParseImageRotation("LEFT"), kRotateLeft);
  EXPECT_EQ(ParseImageRotation("right"), kRotateRight);
  EXPECT_EQ(ParseImageRotation("up"), 0u);
  EXPECT_EQ(ParseImageRotation(""), 0u);
}

// The copy comes back added even though the job was marked failed, the 40-character name and
// parameter are cut to 31, and it carries crop width 10, resize height 50 and quality 80 although
// none were set.
TEST(ImageJobListTest, AddCopiesWithStateZeroAndClearEmpties) {
  ImageJobList list;
  ImageJob job;
  job.SetName(std::string(40, 'n'));
  job.SetParameter(std::string(40, 'p'));
  job.state = kImageJobFailed;
  ASSERT_EQ(ImageJobListAdd(list, job), S_OK);
  EXPECT_EQ(list.jobs[0]->state, kImageJobAdded);
  EXPECT_EQ(list.jobs[0]->name.size(), 31u);
  EXPECT_EQ(list.jobs[0]->parameter.size(), 31u);
  EXPECT_EQ(list.jobs[0]->cropWidth, 10);
  EXPECT_EQ(list.jobs[0]->resizeHeight, 50);
  EXPECT_EQ(list.jobs[0]->quality, 80);
  ImageJobListClear(list);
  EXPECT_TRUE(list.jobs.empty());
}

// Sources are named with backslashes while the files were written with forward slashes. Worked
// cases: a crop at 380,190 on 400x200 is clipped to 20x10. Fitting 400x200 into 100x100 scales by
// 0.25 to 100x50, and 50x200 gives 25x100. 64x64 fitted into 100x200 grows to 100x100 unless
// no-zoom is set. A left turn swaps the sides. Crop and resize fields are ignored by types that do
// not use them.
TEST_F(ImageJobTest, GeometryOfEveryProcessingType) {
  WritePng("pics/wide.png", 400, 200);
  WritePng("pics/small.png", 64, 64);
  struct Case {
    const char* what;
    const char* file;
    uint32_t type;
    int32_t cx, cy, cw, ch, rw, rh;
    uint32_t rotation;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"none keeps the picture", "pics\\wide.png", kProcNone, 0, 0, 10, 10, 50, 50, 0, 400, 200},
      {"crop", "pics\\wide.png", kProcCrop, 10, 20, 120, 30, 50, 50, 0, 120, 30},
      {"crop at the edge is clipped", "pics\\wide.png", kProcCrop, 380, 190, 50, 50, 50, 50, 0, 20, 10},
      {"crop_resize", "pics\\wide.png", kProcCropResize, 0, 0, 100, 100, 40, 30, 0, 40, 30},
      {"crop_resize_fit 400x200 into 100x100", "pics\\wide.png", kProcCropResizeFit, 0, 0, 400, 200, 100, 100,
       0, 100, 50},
      {"crop_resize_fit tall", "pics\\wide.png", kProcCropResizeFit, 0, 0, 50, 200, 100, 100, 0, 25, 100},
      {"resize", "pics\\wide.png", kProcResize, 0, 0, 10, 10, 50, 50, 0, 50, 50},
      {"resize_fit", "pics\\wide.png", kProcResizeFit, 0, 0, 10, 10, 100, 100, 0, 100, 50},
      {"resize_fit grows", "pics\\small.png", kProcResizeFit, 0, 0, 10, 10, 100, 200, 0, 100, 100},
      {"resize_fit_nozoom keeps a small picture", "pics\\small.png", kProcResizeFitNoZoom, 0, 0, 10, 10, 100,
       100, 0, 64, 64},
      {"resize_fit_nozoom shrinks a large one", "pics\\wide.png", kProcResizeFitNoZoom, 0, 0, 10, 10, 100,
       100, 0, 100, 50},
      {"unknown type", "pics\\wide.png", 99, 0, 0, 10, 10, 50, 50, 0, 400, 200},
      {"left turns the sides", "pics\\wide.png", kProcNone, 0, 0, 10, 10, 50, 50, kRotateLeft, 200, 400},
      {"down keeps them", "pics\\wide.png", kProcNone, 0, 0, 10, 10, 50, 50, kRotateDown, 400, 200},
      {"unknown rotation leaves it unturned", "pics\\wide.png", kProcNone, 0, 0, 10, 10, 50, 50, 9, 400, 200},
  };
  for (const Case& c : cases) {
    ImageJob job = Job(c.file);
    job.procType = c.type;
    job.cropX = c.cx, job.cropY = c.cy, job.cropWidth = c.cw, job.cropHeight = c.ch;
    job.resizeWidth = c.rw, job.resizeHeight = c.rh;
    job.rotation = c.rotation;
    ImageJobListAdd(list, job);
  }
  // The whole list runs on this thread, and every job must succeed, so each stays in the added
  // state with its output written.
  RunImageJobList(list);
  ASSERT_EQ(list.state.load(), kImageListDone);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const ImageJob& job = *list.jobs[i];
    ASSERT_EQ(job.state, kImageJobAdded);
    EXPECT_EQ(job.outputWidth, cases[i].width);
    EXPECT_EQ(job.outputHeight, cases[i].height);
    const PixelImage image = ReadOutput(job);
    EXPECT_EQ(static_cast<uint32_t>(image.width), cases[i].width);
    EXPECT_EQ(static_cast<uint32_t>(image.height), cases[i].height);
  }
}

TEST_F(ImageJobTest, PixelsAfterTurnsEffectsAndScaling) {
  WritePng("a.png", 64, 32);  // red left, blue right
  struct Case {
    const char* what;
    uint32_t rotation, effect, resample;
    // Expected colours at the top-left and bottom-right corners.
    uint32_t topLeft, bottomRight;
  };
  // Turning right puts the red left half on top; turning left or down puts blue at the top left.
  // Gray maps red to 0x4C and blue to 0x1D, about the 0.299 and 0.114 luma weights. Darkness
  // lowers 255 to 0xEB, and solarize turns both colours black.
  const Case cases[] = {
      {"as it is", 0, 0, 0, kRed, kBlue},
      {"right: red on top", kRotateRight, 0, 0, kRed, kBlue},
      {"left: blue on top", kRotateLeft, 0, 0, kBlue, kRed},
      {"down: blue at the top left", kRotateDown, 0, 0, kBlue, kRed},
      {"gray", 0, kEffectGray, 0, 0xFF4C4C4C, 0xFF1D1D1D},
      {"darkness", 0, kEffectDarkness, 0, 0xFFEB0000, 0xFF0000EB},
      {"solarize", 0, kEffectSolarize, 0, 0xFF000000, 0xFF000000},
      {"smooth scaling keeps flat areas", 0, 0, 1, kRed, kBlue},
  };
  for (const Case& c : cases) {
    ImageJob job = Job("a.png");
    job.rotation = c.rotation;
    job.effect = c.effect;
    job.resample = c.resample;
    job.quality = 100;
    // Smooth-scaling jobs also halve the picture to 32x16, so the resampling has something to work
    // on.
    if (c.resample != 0) job.procType = kProcResize, job.resizeWidth = 32, job.resizeHeight = 16;
    ImageJobListAdd(list, job);
  }
  RunImageJobList(list);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_EQ(list.jobs[i]->state, kImageJobAdded);
    const PixelImage image = ReadOutput(*list.jobs[i]);
    // Each of the low three channels may differ by up to 12, which allows for JPEG rounding even
    // at quality 100.
    auto near = [](uint32_t a, uint32_t b) {
      for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12)
          return false;
      }
      return true;
    };
    // Pixels are sampled one step inside the top-left and bottom-right corners.
    EXPECT_PRED2(near, image.At(1, 1), cases[i].topLeft);
    EXPECT_PRED2(near, image.At(image.width - 2, image.height - 2), cases[i].bottomRight);
  }
}

// Nine jobs run; only indices 0, 2 and 8 use a good source and settings. The others fail on a
// missing file, the short "a.pn" path, a zero crop height, a zero fit height, a width of 100000
// and a text file. Each fails alone and the list still reaches done.
TEST_F(ImageJobTest, FailedJobsFailAloneAndOutputNamesDiffer) {
  WritePng("good.png", 20, 10);
  ImageJob good = Job("good.png");
  ImageJob missing = Job("missing.png");
  ImageJob shortPath = Job("a.pn");
  ImageJob zeroCrop = Job("good.png");
  zeroCrop.procType = kProcCropResizeFit;
  zeroCrop.cropHeight = 0;
  ImageJob zeroBox = Job("good.png");
  zeroBox.procType = kProcResizeFit;
  zeroBox.resizeHeight = 0;
  ImageJob huge = Job("good.png");
  huge.procType = kProcResize;
  huge.resizeWidth = 100000;
  ImageJob notAPicture = Job("text.png");
  // The file is written after the job is made; the job keeps only the path, and the file is read
  // when the list runs.
  program.Write("text.png", "hello");
  for (const ImageJob* job :
       {&good, &missing, &good, &shortPath, &zeroCrop, &zeroBox, &huge, &notAPicture, &good}) {
    ImageJobListAdd(list, *job);
  }
  RunImageJobList(list);
  EXPECT_EQ(list.state.load(), kImageListDone);
  std::set<std::string> names;
  for (size_t i = 0; i < list.jobs.size(); ++i) {
    const ImageJob& job = *list.jobs[i];
    const bool shouldWork = i == 0 || i == 2 || i == 8;
    SCOPED_TRACE(job.sourcePath);
    EXPECT_EQ(job.state, shouldWork ? kImageJobAdded : kImageJobFailed);
    if (!shouldWork) {
      EXPECT_TRUE(job.outputPath.empty());
      continue;
    }
    EXPECT_EQ(job.outputPath.rfind(list.temporaryFolder, 0), 0u);
    EXPECT_EQ(job.outputPath.substr(job.outputPath.size() - 4), ".jpg");
    names.insert(job.outputPath);
    EXPECT_EQ(ReadOutput(job).width, 20);
  }
  // The three good jobs share a source and run back to back, yet each must get a distinct JPEG
  // path under the temporary folder.
  EXPECT_EQ(names.size(), 3u) << "jobs in the same second get names of their own";
}

TEST_F(ImageJobTest, NoTemporaryFolderOrAStopFailsTheJobs) {
  WritePng("good.png", 8, 8);
  ImageJobListAdd(list, Job("good.png"));
  list.temporaryFolder.clear();
  // RunImageJobRecord takes the list and a stop flag, the same shape as HttpRunJobRecord in the
  // HTTP worker loop. An empty temporary folder fails the job but still ends the list as done.
  RunImageJobRecord(&list, std::atomic<int32_t>{0});
  EXPECT_EQ(list.jobs[0]->state, kImageJobFailed);
  EXPECT_EQ(list.state.load(), kImageListDone);

  ImageJobList stopped;
  stopped.temporaryFolder = output.path() + "/";
  ImageJobListAdd(stopped, Job("good.png"));
  // A stop flag already set fails the job, and the list is still marked done.
  RunImageJobRecord(&stopped, std::atomic<int32_t>{1});
  EXPECT_EQ(stopped.jobs[0]->state, kImageJobFailed);
  EXPECT_EQ(stopped.state.load(), kImageListDone);
}

}  // namespace
