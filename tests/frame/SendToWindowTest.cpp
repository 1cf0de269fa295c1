/*
 * Drives a scripted browse window whose Send To button hands the list's contents to a second
 * window, and checks what arrives in a file or on the clipboard and what the call returns. A test
 * builds a script; run() opens the browse, passes its events through the accept loop and leaves
 * the return values, the final parameter group and the count of menu events in the fixture, where
 * the test reads them. Checks placed in the script run while a window is still open.
 */
#include "frame/SendToWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "TempDir.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "support/DiskFull.h"
#include "support/Files.h"

namespace {

using tlytest::slurp;

using namespace tlyjc;

// The zero-width Secret column must not reach the output, and the [+] of the first heading is
// dropped there: the expected header is Job,Name,Amount.
const char* kBrowse = R"(
window TEST$SENDBROWSE "Browse Jobs" {
  list ?LIST { column "Job[+]" width=30; column "Name" width=60; column "Secret" width=0; column "Amount" width=40 }
  button ?SENDTO "Send To"
  button ?CLOSE "Close"
}
)";

class SendToTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/sendto", kBrowse)); }
  void SetUp() override {
    // The name with a comma and quotes exercises the CSV quoting; the amounts bring a thousands
    // comma and a negative in parentheses to the totals.
    rows.rows = {{"J1", "Smith, \"Bob\"", "x", "1,000.50"}, {"J2", "Jones", "y", "(200.25)"}};
  }
  // The browse: Send To hands the list over; `after` checks the results.
  void run(ui::Script& s, bool totals = false) {
    ui::HeadlessDriver d(s);
    ui::Window w("TEST$SENDBROWSE");
    w.setList(w.feq("?LIST"), &rows);
    w.open();
    EnableSendTo(w, w.feq("?SENDTO"), rows);
    SendToMenuItems menu;
    menu.Add(w, w.feq("?LIST"), w.feq("?SENDTO"));
    SENDTOWINDOWPARAMETERSTYPE group;
    // Index 3 is the fourth column, Amount; the hidden Secret column counts too.
    if (totals) group.COLUMNTOTAL[3] = 1;
    while (w.accept()) {
      // The menu sees an event first. One it takes is counted and goes no further; the press it
      // causes comes back as the button's own Accepted event.
      if (menu.TakeEvent(w)) {
        ++menus;
        continue;
      }
      if (w.event() != ui::Event::Accepted) continue;
      // The group lives as long as the loop, so a second press starts with the choices the first
      // one left.
      if (w.field() == w.feq("?SENDTO"))
        answers.push_back(SendListContents(w, w.feq("?LIST"), rows, group, "Job List", "", "+JCH:JOBID", false, totals));
      if (w.field() == w.feq("?CLOSE")) w.close();
    }
    // The group is local to this call, and the tests look at it after the call has returned.
    last = group;
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ui::StringListSource rows;
  std::vector<int> answers;
  int menus = 0;
  SENDTOWINDOWPARAMETERSTYPE last;
  tlytest::TempDir dir;
};

TEST_F(SendToTest, CsvFileWithHeadersAndChoicesKept) {
  ui::Script s;
  s.window("Browse Jobs").press("?SENDTO");
  s.window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Job List")
      .radio("?SENDTO:CSVFILE")
      .type("?SENDTO:FILENAME", dir.file("jobs.csv"))
      .press("?OK");
  s.press("?SENDTO");
  s.window("Send List Contents To...").expect("?SENDTO:FILENAME", dir.file("jobs.csv")).press("?CANCEL");
  s.press("?CLOSE");
  run(s);
  // 1 is the OK that wrote the list, 2 the Cancel of the second round.
  EXPECT_EQ(answers, (std::vector<int>{1, 2}));
  // A field with a comma or a quote is put in quotes and its inner quotes are doubled; (200.25)
  // has neither and stays bare. Lines end in CR LF.
  EXPECT_EQ(slurp(dir.file("jobs.csv")), "Job,Name,Amount\r\nJ1,\"Smith, \"\"Bob\"\"\",\"1,000.50\"\r\nJ2,Jones,(200.25)\r\n");
  EXPECT_EQ(last.VERSION, 3);
  EXPECT_EQ(last.SORTORDER.clip(), "+JCH:JOBID");
  EXPECT_EQ(last.TOTALFONTSTYLE, 700);
  EXPECT_EQ(last.SUBTOTALFONTBGCOLOR, 12648447);
  EXPECT_EQ(last.COLUMNTOTALFONTBGCOLOR[0], -1);
  EXPECT_EQ(last.USER.SENDTOWHAT, 0);  // every hand-over starts from the first target again
}

TEST_F(SendToTest, ClipboardWithTotals) {
  ui::Script s;
  s.window("Browse Jobs").press("?SENDTO");
  s.window("Send List Contents To...").radio("?SENDTO:CLIPBOARD").check("?SENDTO:HEADERS", false).press("?OK");
  s.call([](ui::Window&) {
    // The total line follows the rows: 1,000.50 and (200.25), taken as minus 200.25, give 800.25.
    // Two tabs stand before it for the two visible columns without a total.
    EXPECT_EQ(ui::CLIPBOARD(), "J1\tSmith, \"Bob\"\t1,000.50\nJ2\tJones\t(200.25)\n\t\t800.25\n");
  });
  s.press("?CLOSE");
  run(s, true);
}

TEST_F(SendToTest, FileThatCannotBeWrittenIsReportedAndTheWindowStays) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ui::Script s;
  s.window("Browse Jobs").press("?SENDTO");
  s.window("Send List Contents To...").type("?SENDTO:FILENAME", "/dev/full").press("?OK");
  s.answer(1, "could not be written");
  // The failed write leaves the window open, so it has to be cancelled, which makes the answer 2.
  s.press("?CANCEL");
  s.press("?CLOSE");
  run(s);
  EXPECT_EQ(answers, (std::vector<int>{2}));
}

// A list the disk cannot hold is told with its reason and the file that was
// there is kept whole, not cut to what fitted.
TEST_F(SendToTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  const std::string old = std::string(5000, 'o');
  const std::string file = dir.write("list.txt", old);
  // Empty at first, filled just before OK is pressed and reset after the message, so the limit
  // hits the sending and neither the set-up nor the checks.
  std::optional<tlytest::DiskFull> full;
  ui::Script s;
  s.window("Browse Jobs").press("?SENDTO");
  s.window("Send List Contents To...")
      .type("?SENDTO:FILENAME", file)
      .call([&](ui::Window&) { full.emplace(16); })
      .press("?OK");
  s.answer(1, "The list could not be written to " + file + ": File too large.");
  s.call([&](ui::Window&) { full.reset(); });
  s.press("?CANCEL");
  s.press("?CLOSE");
  run(s);
  EXPECT_EQ(answers, (std::vector<int>{2}));
  EXPECT_EQ(tlytest::slurp(file), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no side file left";
}

// A file name longer than the entry holds is told, and nothing is written
// to the name the field kept.
TEST_F(SendToTest, AFileNameTooLongIsToldAndNothingIsWritten) {
  const std::string kept = dir.file("kept.txt");
  const std::string tooLong = dir.path() + "/" + std::string(256, 'n');
  ui::Script s;
  s.window("Browse Jobs").press("?SENDTO");
  s.window("Send List Contents To...")
      .type("?SENDTO:FILENAME", kept)
      .type("?SENDTO:FILENAME", tooLong)
      .answer(1, "is too long; the field keeps its value.")
      .expect("?SENDTO:FILENAME", kept)
      .press("?CANCEL");
  s.press("?CLOSE");
  run(s);
  EXPECT_EQ(answers, (std::vector<int>{2}));
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(SendToTest, SendToNeedsARow) {
  // Emptied before the window opens, so that EnableSendTo finds no row and disables the button.
  rows.rows.clear();
  ui::Script s;
  s.window("Browse Jobs").call([](ui::Window& w) { EXPECT_TRUE(w.control("?SENDTO")->disabled); }).press("?CLOSE");
  run(s);
}

// The list's pop-up item presses Send To: chosen, the list goes out as the
// button sends it; dismissed, nothing is sent; a right click elsewhere is
// no business of the item.
TEST_F(SendToTest, ListPopupItemPressesSendTo) {
  ui::Script s;
  // popup(0) closes the menu without a choice; popup(1) further down picks its first item.
  s.window("Browse Jobs").key(ui::Key::MouseRight, "?LIST").popup(0);
  s.key(ui::Key::MouseRight, "?CLOSE");
  s.key(ui::Key::MouseRight, "?LIST").popup(1);
  s.window("Send List Contents To...").expect("?SENDTO:HEADER", "Job List").radio("?SENDTO:CLIPBOARD").press("?OK");
  s.call([](ui::Window&) {
    EXPECT_EQ(ui::CLIPBOARD(), "Job\tName\tAmount\nJ1\tSmith, \"Bob\"\t1,000.50\nJ2\tJones\t(200.25)\n");
  });
  s.press("?CLOSE");
  run(s);
  // Both right clicks on the list count, the dismissed one too; the one on the Close button is not
  // taken.
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(answers, (std::vector<int>{1}));
}

TEST_F(SendToTest, ListPopupItemIsDisabledWithoutRows) {
  rows.rows.clear();
  ui::Script s;
  s.window("Browse Jobs").key(ui::Key::MouseRight, "?LIST").popup(1);
  // Driven without run(), which expects a faultless script: choosing a disabled item is a script
  // failure, and here that failure is the result wanted.
  ui::HeadlessDriver d(s);
  ui::Window w("TEST$SENDBROWSE");
  w.setList(w.feq("?LIST"), &rows);
  w.open();
  EnableSendTo(w, w.feq("?SENDTO"), rows);
  SendToMenuItems menu;
  menu.Add(w, w.feq("?LIST"), w.feq("?SENDTO"));
  int pressed = 0;
  while (w.accept()) {
    if (menu.TakeEvent(w)) continue;
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?SENDTO")) ++pressed;
  }
  EXPECT_EQ(pressed, 0);
  ASSERT_EQ(d.failures().size(), 1u) << d.report();
  EXPECT_NE(d.failures()[0].find("pop-up item 1 of 'SendTo' is disabled"), std::string::npos) << d.report();
}

}  // namespace
