// quilmark in a real mlterm on a virtual X server, judged by screenshots: mlterm draws
// its underline cursor (overwrite) in its default foreground, black in its own colours,
// whatever cursor colour it is given, so that on the black name field only the
// foreground the program sets while it runs makes it show; its block cursor (insert)
// takes the cursor colour. Both must be mlterm's own again afterwards.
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

// The page's title row is red, in mlterm's shade of it.
bool Red(Rgb c) { return c.r >= 0x80 && c.g < 0x40 && c.b < 0x40; }

class Mlterm : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;
  std::string mlterm = OnPath("mlterm");
  x_test::XServer x;
  pid_t terminal = -1;
  x_test::Cells cells;

  void SetUp() override {
    if (mlterm.empty() || OnPath("Xvfb").empty() || OnPath("xdotool").empty() ||
        OnPath("xwd").empty())
      GTEST_SKIP() << "mlterm, Xvfb, xdotool or xwd is not installed (scripts/setup installs them)";
    ASSERT_TRUE(x.Started()) << "no X server could start";
  }
  void TearDown() override { x_test::Stop(terminal); }

  // mlterm in its own colours (a home of its own: no user settings), at the top left of
  // the screen without border or scroll bar, so that cell (col, row) is a plain
  // rectangle of the screenshot. mlterm takes the focus only from a click, and the
  // program would take a click as its own: the script waits for the click before it
  // starts the program.
  void Start(const std::string& script) {
    const fs::path run = dir / "run.sh";
    std::ofstream(run) << "#!/bin/sh\nwhile [ ! -e '" << (dir / "clicked").string()
                       << "' ]; do sleep 0.05; done\n"
                       << script;
    fs::permissions(run, fs::perms::owner_all);
    std::vector<std::string> env = x.Env();
    env.push_back("HOME=" + dir.string());
    terminal = x_test::Spawn(
        {mlterm, "-g", "80x25+0+0", "--border=0", "--sbmod=none", "--aa=false", "-e", run.string()},
        env);
    ASSERT_GT(terminal, 0);
    Image shot;
    // Its window is there once the root is no longer all black at its top left.
    ASSERT_TRUE(WaitFor([](const Image& s) { return !(s.At(1, 1) == Black); }, shot))
        << "no mlterm window";
    ASSERT_TRUE(x.Click(100, 100));
    std::ofstream(dir / "clicked").put('\n');
  }

  bool WaitFor(const std::function<bool(const Image&)>& pred, Image& shot) {
    return x_test::WaitForShot(x, pred, shot);
  }
  int Count(const Image& shot, int col, int row, Rgb colour) const {
    return cells.Count(shot, col, row, colour);
  }
  // The same over the whole of row ROW.
  int CountRow(const Image& shot, int row, Rgb colour) const {
    int n = 0;
    for (int col = 1; col <= Columns; ++col) n += Count(shot, col, row, colour);
    return n;
  }
  bool MeasureCells(const Image& shot) { return cells.Measure(shot, Columns, Rows, Red); }

  // Light grey pixels in the cursor's cell beyond those of the field's next cell, which
  // shows the same middle dot on black but for the cursor.
  int CursorGrey(const Image& shot) const {
    return Count(shot, FieldColumn, FieldRow, LightGrey) -
           Count(shot, FieldColumn + 1, FieldRow, LightGrey);
  }
};

// The underline cursor of overwrite mode shows light grey on the field, and so does the
// block of insert mode; once the program has ended, the shell's text and the cursor at
// its next line are in mlterm's own foreground (black on its white) again, with no trace
// of the grey.
TEST_F(Mlterm, BothCursorShapesShowOnTheFieldAndMltermGetsItsOwnColoursBack) {
  Start(std::string("cd '") + dir.string() + "' && '" QUILMARK "'\necho \"quilmark ended $?\"\n" +
        "touch '" + (dir / "ended").string() + "'\nexec sleep 60\n");
  Image shot;
  ASSERT_TRUE(WaitFor([&](const Image& s) { return Red(s.At(1, 1)); }, shot))
      << "the page did not come";
  ASSERT_TRUE(MeasureCells(shot)) << "cells not found";

  // An underline: at least a line of grey across the cell, far less than a block.
  ASSERT_TRUE(WaitFor([&](const Image& s) { return CursorGrey(s) >= cells.w; }, shot))
      << "no light grey underline cursor in the field: " << CursorGrey(shot)
      << " more grey pixels under the cursor than in the next cell";
  EXPECT_LT(CursorGrey(shot), cells.w * cells.h / 2) << "the overwrite cursor is not an underline";

  ASSERT_TRUE(x.Keys({"Insert"}));
  EXPECT_TRUE(WaitFor([&](const Image& s) { return CursorGrey(s) >= cells.w * cells.h / 2; }, shot))
      << "no light grey block cursor in insert mode: " << CursorGrey(shot)
      << " more grey pixels under the cursor than in the next cell";

  ASSERT_TRUE(x.Keys({"Escape"}));
  const auto until = Clock::now() + 10s;
  while (!fs::exists(dir / "ended") && Clock::now() < until) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(dir / "ended")) << "quilmark did not end";
  // The closing page's 20 rows, "quilmark ended 0", then the cursor at column 1 of row 22.
  EXPECT_TRUE(WaitFor(
      [&](const Image& s) {
        return CountRow(s, 21, Black) > 0 && Count(s, 1, 22, Black) >= cells.w;
      },
      shot))
      << "the shell's text or mlterm's own cursor not in its foreground";
  EXPECT_EQ(CountRow(shot, 21, LightGrey), 0) << "the foreground stayed light grey";
  EXPECT_EQ(Count(shot, 1, 22, LightGrey), 0) << "the cursor stayed light grey";
}

}  // namespace
