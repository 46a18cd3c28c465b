// quilmark in a real urxvt on a virtual X server, judged by screenshots: urxvt draws
// the cursor in its default foreground, black in its own colours, so that on the black
// name field only the cursor colour the program sets makes it show; and it must have its
// own colour back afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/test_support.h"
#include "tests/x_server.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using x_test::Image;
using x_test::OnPath;
using x_test::Rgb;

constexpr int Columns = 80, Rows = 25;
constexpr int FieldColumn = 44, FieldRow = 20;  // where the cursor waits, 1-based
constexpr Rgb Black{0, 0, 0}, LightGrey{0xAA, 0xAA, 0xAA};

// The page's title row is red, in urxvt's shade of it.
bool Red(Rgb c) { return c.r >= 0x80 && c.g < 0x40 && c.b < 0x40; }

class Urxvt : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;
  std::string urxvt = OnPath("urxvt");
  x_test::XServer x;
  pid_t terminal = -1;
  x_test::Cells cells;

  void SetUp() override {
    if (urxvt.empty() || OnPath("Xvfb").empty() || OnPath("xdotool").empty() ||
        OnPath("xwd").empty())
      GTEST_SKIP() << "urxvt, Xvfb, xdotool or xwd is not installed (scripts/setup installs them)";
    ASSERT_TRUE(x.Started()) << "no X server could start";
  }
  void TearDown() override { x_test::Stop(terminal); }

  // urxvt in its own colours, at the top left of the screen without border or scroll
  // bar, so that cell (col, row) is a plain rectangle of the screenshot.
  void Start(const std::string& script) {
    const fs::path run = dir / "run.sh";
    std::ofstream(run) << "#!/bin/sh\n" << script;
    fs::permissions(run, fs::perms::owner_all);
    terminal = x_test::Spawn(
        {urxvt, "-geometry", "80x25+0+0", "-b", "0", "+sb", "-e", run.string()}, x.Env());
    ASSERT_GT(terminal, 0);
    ASSERT_TRUE(x.Focus(terminal));
  }

  bool WaitFor(const std::function<bool(const Image&)>& pred, Image& shot) {
    return x_test::WaitForShot(x, pred, shot);
  }
  int Count(const Image& shot, int col, int row, Rgb colour) const {
    return cells.Count(shot, col, row, colour);
  }
  bool MeasureCells(const Image& shot) { return cells.Measure(shot, Columns, Rows, Red); }
};

// While the page runs the cursor in the field shows in light grey; once the program has
// ended, the cursor at the shell's next line is urxvt's own again (its foreground, black
// on its white), with no trace of the grey.
TEST_F(Urxvt, TheCursorShowsOnTheFieldAndUrxvtGetsItsOwnColourBack) {
  Start(std::string("cd '") + dir.string() + "' && '" QUILMARK "'\necho \"quilmark ended $?\"\n" +
        "touch '" + (dir / "ended").string() + "'\nexec sleep 60\n");
  Image shot;
  ASSERT_TRUE(WaitFor([&](const Image& s) { return Red(s.At(1, 1)); }, shot))
      << "the page did not come";
  ASSERT_TRUE(MeasureCells(shot)) << "cells not found";
  // The field's cell under the cursor against the field's next cell: the same middle
  // dot on black, but for the cursor.
  ASSERT_TRUE(WaitFor(
      [&](const Image& s) {
        return Count(s, FieldColumn, FieldRow, LightGrey) >=
               Count(s, FieldColumn + 1, FieldRow, LightGrey) + cells.w;
      },
      shot))
      << "no light grey cursor in the field: " << Count(shot, FieldColumn, FieldRow, LightGrey)
      << " grey pixels under the cursor, " << Count(shot, FieldColumn + 1, FieldRow, LightGrey)
      << " in the next cell";

  ASSERT_TRUE(x.Keys({"Escape"}));
  const auto until = Clock::now() + 10s;
  while (!fs::exists(dir / "ended") && Clock::now() < until) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(dir / "ended")) << "quilmark did not end";
  // The closing page's 20 rows, "quilmark ended 0", then the cursor at column 1 of row 22.
  const Rgb urxvt_own = Black;
  EXPECT_TRUE(WaitFor([&](const Image& s) { return Count(s, 1, 22, urxvt_own) >= cells.w; }, shot))
      << "urxvt's own cursor not at the prompt";
  EXPECT_EQ(Count(shot, 1, 22, LightGrey), 0) << "the cursor stayed light grey";
}

}  // namespace
