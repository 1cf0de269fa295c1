/*
 * Runs a small window under a headless driver and checks how its position and size travel through
 * the ini file to the next opening. A runOnce call opens the window, compares its rectangle with
 * the expected one, moves and resizes it as a script, then closes it. What one run leaves for the
 * next lives in the fixture's ini object, and the global PRESERVEWINDOWLOCATIONS, set before the
 * first run, decides whether it is used.
 */
#include <gtest/gtest.h>

#include <string>

#include "classlib/INICLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "frame/TempDir.h"
#include "support/Files.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

using namespace classlib;

namespace {

const char* kRes = R"(
window TESTPOS$WINDOW "Placed Window" at=10,20,200,100 {
  button ?CLOSE "Close" cancel
}
)";

class PlacedWindow : public WINDOWMANAGER {
 public:
  // The second base argument is the ini section the tests read and write. Ini only points at the
  // caller's object, so that object must outlive the window.
  explicit PlacedWindow(INICLASS& ini) : WINDOWMANAGER("TESTPOS$WINDOW", "PlacedWindow") { Ini = &ini; }
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    // Any code other than Benign is handed back without opening the window.
    if (rv == Level::Benign) Open();
    return rv;
  }
};

class WindowPositionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/pos", kRes)); }
  void SetUp() override {
    iniPath = dir.file("tlyjc.INI");
    ini.Init(iniPath);
  }
  void TearDown() override {
    // The switch is global: left at 1 it would reach the test that expects nothing to be saved.
    PRESERVEWINDOWLOCATIONS = 0;
  }
  // Opens the window, checks where it opened, moves and resizes it as a user would.
  void runOnce(ui::Rect expectOpen, ui::Rect moveTo) {
    // The script's callback holds expectOpen and moveTo by reference, so it has to run before
    // runOnce returns.
    ui::Script s;
    s.window("Placed Window")
        .call([&](ui::Window& w) {
          EXPECT_EQ(w.at.x, expectOpen.x);
          EXPECT_EQ(w.at.y, expectOpen.y);
          EXPECT_EQ(w.at.w, expectOpen.w);
          EXPECT_EQ(w.at.h, expectOpen.h);
          w.userMoved(moveTo.x, moveTo.y);
          w.userResized(moveTo);
        })
        .close();
    ui::HeadlessDriver d(s);
    PlacedWindow w(ini);
    w.Run();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  std::string iniText() const { return tlytest::slurp(iniPath); }
  tlytest::TempDir dir;
  std::string iniPath;
  INICLASS ini;
};

TEST_F(WindowPositionTest, PreservedLocationOpensWhereTheUserLeftIt) {
  PRESERVEWINDOWLOCATIONS = 1;
  // Nothing is saved yet, so the layout's own 10,20,200,100 is expected. The third run opens at
  // 5,6,220,120, which shows that a later save replaces an earlier one.
  runOnce({10, 20, 200, 100}, {40, 50, 260, 140});
  EXPECT_EQ(ini.Fetch("PlacedWindow", "XPos"), "40");
  EXPECT_EQ(ini.Fetch("PlacedWindow", "Height"), "140");
  runOnce({40, 50, 260, 140}, {5, 6, 220, 120});
  runOnce({5, 6, 220, 120}, {5, 6, 220, 120});
}

TEST_F(WindowPositionTest, WithoutTheSwitchNothingIsSavedOrRestored) {
  ini.Update("PlacedWindow", "XPos", "70");
  ini.Update("PlacedWindow", "YPos", "80");
  // The entry's 70,80 is ignored on opening, and the move to 40,50 leaves XPos at 70.
  runOnce({10, 20, 200, 100}, {40, 50, 260, 140});
  EXPECT_EQ(ini.Fetch("PlacedWindow", "XPos"), "70");
  EXPECT_EQ(iniText().find("Width"), std::string::npos);
}

TEST_F(WindowPositionTest, AHalfWrittenEntryKeepsTheLayoutSize) {
  PRESERVEWINDOWLOCATIONS = 1;
  ini.Update("PlacedWindow", "XPos", "33");
  ini.Update("PlacedWindow", "YPos", "44");
  // With a zero width and no height the size falls back to 200 by 100, while the position 33,44 is
  // still taken.
  ini.Update("PlacedWindow", "Width", "0");
  runOnce({33, 44, 200, 100}, {33, 44, 200, 100});
}

}  // namespace
