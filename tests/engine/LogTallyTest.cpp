// The log's tally: warnings and errors counted by level and text, repeats kept off stderr.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

using engine::Log::Error;
using engine::Log::Info;
using engine::Log::Warning;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogTally;

TEST(LogTally, CountsWarningsAndErrorsByLevelAndTextInOrderOfFirstAppearance) {
  LogTally tally;
  Warning("dust");
  Error("cave-in");
  Warning("dust");
  Info("dust");
  Error("dust");  // the same text at another level is another entry
  Warning("dust");

  ASSERT_EQ(tally.Entries().size(), 3u);
  EXPECT_EQ(tally.Entries()[0].level, LogLevel::Warning);
  EXPECT_EQ(tally.Entries()[0].text, "dust");
  EXPECT_EQ(tally.Entries()[0].count, 3);
  EXPECT_EQ(tally.Entries()[1].text, "cave-in");
  EXPECT_EQ(tally.Entries()[1].count, 1);
  EXPECT_EQ(tally.Entries()[2].level, LogLevel::Error);
  EXPECT_EQ(tally.Entries()[2].count, 1);
  EXPECT_EQ(tally.Count(LogLevel::Warning), 3);
  EXPECT_EQ(tally.Count(LogLevel::Error), 2);
  EXPECT_EQ(tally.Count(LogLevel::Info), 0);
}

TEST(LogTally, ARepeatIsPrintedOnceButEveryCaptureGetsIt) {
  // Other tests in this process may have quietened stderr; this one reads what it prints.
  const LogLevel printedBefore = engine::Log::GetStderrLevel();
  engine::Log::SetStderrLevel(LogLevel::Info);
  LogCapture capture;
  testing::internal::CaptureStderr();
  {
    LogTally tally;
    Warning("the tunnel is blocked");
    Warning("the tunnel is blocked");
    Error("the tunnel is blocked");
    Info("digging");
    Info("digging");
  }
  Warning("the tunnel is blocked");  // no tally any more: printed again
  const std::string printed = testing::internal::GetCapturedStderr();
  engine::Log::SetStderrLevel(printedBefore);

  EXPECT_EQ(printed,
            "warning: the tunnel is blocked\n"
            "error: the tunnel is blocked\n"
            "digging\n"
            "digging\n"
            "warning: the tunnel is blocked\n");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
}

}  // namespace
