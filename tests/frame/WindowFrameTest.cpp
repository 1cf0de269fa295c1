// The standard furniture of a library window, on a small window of the job
// windows' kind (AuxWindow) with every piece switched on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/INICLASS.h"
#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "frame/TempDir.h"
#include "frame/FramedWindow.h"
#include "frame/WindowFrame.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/tagHTMLHelp.h"
#include "siblings/MiscProcedures.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/ControlProps.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

namespace {

using namespace tlyjc;
using frametest::FrameState;
using frametest::FramedWindow;
using frametest::kFrameWindow;

// Gives each test its own current folder, settings file and help launcher. A test fills a
// FrameState, scripts the window's events, calls run() and then compares the state with what it
// expects and asks the driver whether the script went through.
class WindowFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/frame", kFrameWindow)); }
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());  // case rules and help live here
    ini_.Init(dir_.file("tlyjc.INI"));
    // CurrentSettings is a plain pointer shared with the program. The old one is kept because ini_
    // dies with the fixture and must not be pointed to afterwards.
    oldSettings_ = CurrentSettings;
    CurrentSettings = &ini_;
    kits::tagHTMLHelp::SetLauncher([this](const std::vector<std::string>& argv) {
      // The last argument is kept as the page to be opened; returning true reports a launch
      // although no viewer starts.
      launched_.push_back(argv.back());
      return true;
    });
  }
  void TearDown() override {
    // The launcher holds this fixture's address, so it is taken out before the fixture goes.
    kits::tagHTMLHelp::SetLauncher({});
    CurrentSettings = oldSettings_;
    // These variables outlive the test, so they go back to off or empty whether or not the test
    // changed them.
    PRESERVEWINDOWLOCATIONS = 0;
    GNAME = "";
    AnyFont.Disable = 1;
    AnyFont.Fontname = "";
    AnyFont.FontSize = 0;
    WE::CantCloseNow = 0;
    WE::MustClose = 0;
    // Leaves the scratch folder before dir_ is destroyed and deletes it; the process would
    // otherwise sit in a folder that is gone.
    std::filesystem::current_path(old_);
  }
  int run(FrameState& st) {
    FramedWindow w(st);
    return w.Run();
  }

  tlytest::TempDir dir_;
  std::filesystem::path old_;
  classlib::INICLASS ini_;
  classlib::INICLASS* oldSettings_ = nullptr;
  std::vector<std::string> launched_;
};

TEST_F(WindowFrameTest, KeysOfTheFrame) {
  // Enter moves on, F2 presses the calendar button, '+' and ']' edit the
  // date, F10 presses OK (the default button, excluded from navigation).
  constexpr int kPlus = ui::Key::Shift | 187, kNextMonth = 221;  // the keys' codes
  FrameState st;
  // '+' adds a day and ']' a month: March 14 becomes March 15 and then April 15, shown as 4/15/26.
  st.when = rt::DATE(3, 14, 2026);
  ui::Script s;
  s.window("Frame Test")
      .call([](ui::Window& w) { w.select(w.feq("?DESCRIPTION")); })
      .key(ui::Key::Enter, "?DESCRIPTION")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?WHEN")); })
      .key(ui::Key::F2, "?WHEN")
      .key(kPlus, "?WHEN")
      .key(kNextMonth, "?WHEN")
      .expect("?WHEN", "4/15/26")
      .key(ui::Key::F10, "?AMOUNT");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(st), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(st.calendarPressed, 1);
  EXPECT_EQ(st.when, rt::DATE(4, 15, 2026));
}

TEST_F(WindowFrameTest, CaseRuleAppliedOnOpeningAndChangedByCtrlClick) {
  // The first three letters name the rule and the rest the field. UPR is stored before the window
  // opens, so the opening has to find it; the call with 000 at the end reads back CAP, the rule
  // picked from the pop-up.
  GETCASE("UPRTST:Description");
  FrameState st;
  ui::Script s;
  s.window("Frame Test")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?DESCRIPTION")->letterCase(), ui::LetterCase::Upper); })
      .key(ui::Key::Ctrl | ui::Key::MouseLeft, "?DESCRIPTION")
      .popup(2)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?DESCRIPTION")->letterCase(), ui::LetterCase::Capitalize); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  run(st);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GETCASE("000TST:Description"), "CAP");
}

TEST_F(WindowFrameTest, SpellCheckRememberedEntriesAndClipboardPopup) {
  // A separate checker is asked for its dictionary first, as the spelling steps of the script
  // cannot work without one.
  kits::JSPELL probe;
  probe.LNG = "en_US";
  if (probe.DictionaryFile().empty()) GTEST_SKIP() << "en_US dictionary missing";
  FrameState st;
  ui::Script s;
  s.window("Frame Test")
      .type("?DESCRIPTION", "Anchor bolts")
      .key(ui::Key::F7, "?DESCRIPTION")
      .answer(1, "The spelling check is complete.")
      .type("?NOTES", "teh notes")
      .key(ui::Key::F7, "?NOTES")
      .window("Check Spelling")
      .type("?JSPELL:CHANGETO", "the")
      .press("?JSPELL:CHANGE")
      .answer(1, "The spelling check is complete.")
      // select "Anchor" and copy it from the pop-up
      .call([](ui::Window& w) {
        w.select(w.feq("?DESCRIPTION"));
        ui::Control* c = w.control("?DESCRIPTION");
        // Positions count from 1 and the end is included, so 1 to 6 selects the six letters of
        // Anchor.
        c->props[ui::Prop::SelStart] = rt::Value(std::int64_t{1});
        c->props[ui::Prop::SelEnd] = rt::Value(std::int64_t{6});
      })
      .key(ui::Key::MouseRight, "?DESCRIPTION")
      .popup(1)
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(st), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(st.notes.clip(), "the notes");
  EXPECT_EQ(d.messages().back().title, "Spelling");
  EXPECT_EQ(ui::CLIPBOARD(), "Anchor");
  // Entries are kept by window and control name, and the text just typed is expected at the front.
  const auto kept = kits::EASYAUTOENTRYCLASS::Entries("FrameTest", "?DESCRIPTION");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front(), "Anchor bolts");
}

TEST_F(WindowFrameTest, ResizedWindowKeepsItsMinimumAndPositionIsKept) {
  // On for both runs: the first window stores its place and the second has to open there.
  PRESERVEWINDOWLOCATIONS = 1;
  FrameState st;
  {
    ui::Script s;
    s.window("Frame Test")
        .call([](ui::Window& w) {
          EXPECT_TRUE(w.resizable);
          EXPECT_EQ(w.minWidth, 200);
          EXPECT_EQ(w.minHeight, 120);
          w.userMoved(30, 40);
          // The numbers are left, top, width and height. The next step of the script already sees
          // the controls laid out for the new size.
          w.userResized({30, 40, 260, 150});
        })
        .call([](ui::Window& w) {
          // In the window of 260 by 150 the notes are 240 wide, 20 less than the window, and OK
          // stands at 130, 20 above the lower edge.
          EXPECT_EQ(w.control("?NOTES")->at.w, 240);
          EXPECT_EQ(w.control("?NOTES")->at.h, 60);
          EXPECT_EQ(w.control("?OK")->at.x, 160);
          EXPECT_EQ(w.control("?OK")->at.y, 130);
          EXPECT_EQ(w.control("?DESCRIPTION")->at.w, 120);
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    run(st);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // A new script and a new window with the same settings file behind them, so the place checked
  // here can only come from the first run.
  ui::Script s;
  s.window("Frame Test")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.at.x, 30);
        EXPECT_EQ(w.at.y, 40);
        EXPECT_EQ(w.at.w, 260);
      })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  run(st);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(WindowFrameTest, HelpBrandFontAndCloseDown) {
  GNAME = "Halvery Accounting";
  AnyFont.Disable = 0;
  AnyFont.Fontname = "DejaVu Sans";
  AnyFont.FontSize = 11;
  // With this set, the CloseDown posted below must leave the window open; the request is noted in
  // MustClose instead, which is 1 at the end.
  WE::CantCloseNow = 1;
  // The help page lies as a loose file in a folder named like the help file without its extension,
  // so that F1 has a page to find.
  std::filesystem::create_directories(dir_.file("Tallyra"));
  std::ofstream(dir_.file("Tallyra/FrameTest.htm")) << "<html></html>";
  const auto oldHelp = HELPNAME;
  HELPNAME = dir_.file("Tallyra.chm");
  FrameState st;
  ui::Script s;
  s.window("Frame Test")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.icon, "~jchalvery.ico");
        EXPECT_EQ(w.font.name, "DejaVu Sans");
        EXPECT_EQ(w.font.size, 11);
        w.post(ui::Event::CloseDown);
      })
      .key(ui::Key::F1, "?DESCRIPTION")
      .call([](ui::Window& w) { EXPECT_TRUE(w.isOpen()); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  run(st);
  // TearDown does not restore HELPNAME, so it is put back here, ahead of the ASSERT that could
  // leave the test early.
  HELPNAME = oldHelp;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(WE::MustClose, 1);
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_NE(launched_[0].find("FrameTest.htm"), std::string::npos) << launched_[0];
}

}  // namespace
