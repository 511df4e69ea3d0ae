// A long download says how far it has come now and then; a short one says
// nothing.
#include "updater/core/download_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/codepage.h"

namespace {

using Wendrel::DownloadProgress;

TEST(DownloadProgress, ALineEveryIntervalWithPercentAndBytesOrBytesAlone) {
  platform::FakeClock clock;
  Wendrel::UpdateStatus status;
  std::vector<std::string> lines;
  // The sink gets GBK text and keeps it as UTF-8, which is why the expected lines hold UTF-8
  // bytes.
  status.SetTextSink([&](const std::string& gbk) { lines.push_back(platform::text::GbkToUtf8(gbk)); });
  DownloadProgress progress(clock, status);
  // FakeClock advances in microseconds while the interval is in milliseconds.
  const int64_t interval = DownloadProgress::kIntervalMs * 1000;

  progress.Start("content\\big.mdx");
  progress.Update(1000, 4000);
  // Updates made before a full interval has passed since Start print nothing, whatever the
  // progress.
  clock.AdvanceMicroseconds(interval - 1);
  progress.Update(1500, 4000);
  EXPECT_TRUE(lines.empty()) << "nothing within the first interval";
  // Now exactly one interval has passed: 2000 of 4000 prints as 50%, and 2500 at the same instant
  // prints nothing.
  clock.AdvanceMicroseconds(1);
  progress.Update(2000, 4000);
  progress.Update(2500, 4000);
  clock.AdvanceMicroseconds(interval);
  progress.Update(4000, 4000);
  progress.Start("readme.txt");
  clock.AdvanceMicroseconds(interval);
  // With a total of zero the line gives the byte count alone, with no percent.
  progress.Update(123456, 0);  // no length announced

  const std::vector<std::string> expected = {
      "\xe6\xad\xa3\xe5\x9c\xa8\xe4\xb8\x8b\xe8\xbd\xbd content\\big.mdx: 50% (2000 / 4000 "
      "\xe5\xad\x97\xe8\x8a\x82)",
      "\xe6\xad\xa3\xe5\x9c\xa8\xe4\xb8\x8b\xe8\xbd\xbd content\\big.mdx: 100% (4000 / 4000 "
      "\xe5\xad\x97\xe8\x8a\x82)",
      "\xe6\xad\xa3\xe5\x9c\xa8\xe4\xb8\x8b\xe8\xbd\xbd readme.txt: 123456 \xe5\xad\x97\xe8\x8a\x82",
  };  // 正在下载 ...: ... 字节
  EXPECT_EQ(lines, expected);
}

}  // namespace
