/*
 * Runs adapter detection against the fake machine and checks both its results and the video calls
 * it made. Each table row sets a video mode and the probe that answers, then compares the screen
 * variables and the logged calls. A second test covers ColourOff, which changes what
 * IsColourScreen says but not where text is written.
 */
#include "screen/adapter_detection.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_backend.h"
#include "screen/direct_video.h"
#include "screen/test_machine.h"
#include "tests/fresh_program.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using fake::CallKind;
using platform::ColourSegment;
using platform::MonoSegment;
using screen::test::FreshMachine;

TEST(DetectVideo, OutcomeByModeAndProbes) {
  // answering counts probes from 1, and 0 means none answers. In mode 3, answering 2 makes two
  // probes and no snow; 0 makes all three and turns snow avoidance on. Mode 7 makes none.
  struct Case {
    uint8_t mode, answering;
    uint16_t segment;
    bool avoid_snow, colour;
    size_t probes_made;
  } cases[] = {
      {7, 1, MonoSegment, false, false, 0},  {7, 0, MonoSegment, false, false, 0},
      {3, 1, ColourSegment, false, true, 1}, {3, 2, ColourSegment, false, true, 2},
      {3, 3, ColourSegment, false, true, 3}, {3, 0, ColourSegment, true, true, 3},
      {0, 0, ColourSegment, true, true, 3},  {2, 1, ColourSegment, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " probe " << int(c.answering));
    tests::FreshProgram();
    fake::SetVideoMode(c.mode);
    fake::SetAnsweringProbe(c.answering);
    screen::DetectVideo();
    EXPECT_EQ(screen::PhysicalScreenSeg, c.segment);
    EXPECT_EQ(screen::ScreenBaseSeg, c.segment);
    EXPECT_EQ(screen::ScreenBaseOfs, 0);
    EXPECT_EQ(screen::AvoidSnow, c.avoid_snow);
    EXPECT_EQ(screen::IsColourScreen(), c.colour);

    // The mode query, then the probes in order, stopping at the first that answers.
    auto video = fake::CallsOf(CallKind::Video);
    ASSERT_EQ(video.size(), 1 + c.probes_made);
    EXPECT_EQ(video[0].in.AH(), 0x0F);
    if (c.probes_made >= 1) {
      EXPECT_EQ(video[1].in.ax, 0x1C00);
      EXPECT_EQ(video[1].in.cx, 0x0007);
    }
    if (c.probes_made >= 2) {
      EXPECT_EQ(video[2].in.ax, 0x1200);
      EXPECT_EQ(video[2].in.BL(), 0x32);
    }
    if (c.probes_made >= 3) {
      EXPECT_EQ(video[3].in.AH(), 0x12);
      EXPECT_EQ(video[3].in.BL(), 0x10);
      EXPECT_EQ(video[3].in.cx, 0xFFFF);
    }
    // DetectVideo keeps only whether the result was 0, so the number itself is checked by a direct
    // call.
    if (c.mode != 7) {
      EXPECT_EQ(screen::ProbeEgaVga(), c.answering);
    }
  }
}

TEST(DetectVideo, ColourOffAnswersMonochromeButStillWritesColourMemory) {
  FreshMachine(3, 1);
  screen::ColourOff = true;
  EXPECT_FALSE(screen::IsColourScreen());
  screen::PutText(1, 1, 14, 1, "x");
  EXPECT_EQ(platform::AdapterMemory(ColourSegment)[0], 'x');
  // A global flag: left set, it could reach later tests.
  screen::ColourOff = false;
}

}  // namespace
