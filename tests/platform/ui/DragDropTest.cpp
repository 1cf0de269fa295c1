/*
 * Checks which drops a window takes and how they reach the procedure. A script queues drops and
 * key presses for the headless driver, which plays them while runWindow loops on accept() and
 * records the Drop events. The tests then compare the recorded drops and the driver's failures
 * with what the drag and drop ids in the resource allow. The driver has to exist before runWindow
 * is called, and the resource text is added once for the whole suite.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

// Neither list names its own drag id among its drop ids, so rows can cross between the lists but
// not land where they started. The window itself takes "~FILE".
const char* kRes = R"(
window TESTDND$WINDOW "Two Lists" drop="~FILE" {
  list ?LIST2 drag=FromList2 drop=FromList { column "Available" width=40 }
  list ?LIST drag=FromList drop=FromList2,FromOther { column "Assigned" width=40 }
  entry ?NOTE picture=@s20 use=Note
  button ?CLOSE "Close"
}
)";

// feq is the control that received the drop, or 0 when it was the window itself.
struct Drop {
  int feq;
  std::string dragId;
  std::string text;
};

// Collects the drops a window receives; `between` runs after each event.
std::vector<Drop> runWindow(const std::function<void(ui::Window&)>& onOpen = {}) {
  ui::Window w("TESTDND$WINDOW");
  std::string note;
  w.bind("Note", note);
  ui::StringListSource avail, assigned;
  avail.rows = {{"100"}, {"200"}, {"300"}};
  w.setList(w.feq("?LIST2"), &avail);
  w.setList(w.feq("?LIST"), &assigned);
  std::vector<Drop> drops;
  w.open();
  // onOpen runs once, after the window opens and before the first event, so a test can change the
  // window's state ahead of the scripted steps.
  if (onOpen) onOpen(w);
  while (w.accept()) {
    if (w.event() == ui::Event::Drop) drops.push_back({w.field(), w.dragId(), w.dropText()});
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?CLOSE")) w.close();
  }
  return drops;
}

class DragDrop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/dnd", kRes)); }
};

TEST_F(DragDrop, ARowReachesTheListThatAcceptsItsDragId) {
  ui::Script s;
  s.window("Two Lists")
      .drop("?LIST", "FromList2", "3")
      .drop("?LIST2", "fromlist", "1")  // ids compare without regard to case
      .drop("?LIST", "FromOther", "2")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  auto drops = runWindow();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(drops.size(), 3u);
  // Controls are numbered in the order the resource declares them: ?LIST2 is 1 and ?LIST is 2.
  EXPECT_EQ(drops[0].feq, 2);
  EXPECT_EQ(drops[0].dragId, "FromList2");
  EXPECT_EQ(drops[0].text, "3");
  EXPECT_EQ(drops[1].feq, 1);
  EXPECT_EQ(drops[2].dragId, "FromOther");
}

TEST_F(DragDrop, AListRefusesItsOwnRowsAndTheScriptSaysSo) {
  ui::Script s;
  s.window("Two Lists").drop("?LIST", "FromList", "1");
  ui::HeadlessDriver d(s);
  auto drops = runWindow();
  EXPECT_TRUE(drops.empty());
  // Must be an assert, because the next line indexes the first failure.
  ASSERT_FALSE(d.failures().empty());
  EXPECT_NE(d.failures()[0].find("does not accept a drop of 'FromList' on ?LIST"), std::string::npos) << d.report();
}

TEST_F(DragDrop, FilesDroppedOnAnyControlReachTheWindowWhileItAcceptsThem) {
  {
    ui::Script s;
    s.window("Two Lists").drop("?NOTE", "~FILE", "/tmp/a.pdf,/tmp/b.txt").drop("", "~FILE", "/tmp/c.doc").press("?CLOSE");
    ui::HeadlessDriver d(s);
    auto drops = runWindow();
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(drops.size(), 2u);
    // The files were dropped on ?NOTE, which has no drop id of its own, so the event arrives for
    // the window, field 0.
    EXPECT_EQ(drops[0].feq, 0);
    EXPECT_EQ(drops[0].text, "/tmp/a.pdf,/tmp/b.txt");
    EXPECT_EQ(drops[1].dragId, "~FILE");
  }
  // a window that stops accepting files (another tab current) refuses them
  ui::Script s;
  s.window("Two Lists").drop("", "~FILE", "/tmp/a.pdf");
  ui::HeadlessDriver d(s);
  // Field 0 addresses the window. An empty id takes away its "~FILE" before the drop is played.
  auto drops = runWindow([](ui::Window& w) { w.setDropId(0, ""); });
  EXPECT_TRUE(drops.empty());
  EXPECT_FALSE(d.failures().empty());
}

// Asks acceptsDrop directly, without opening the window or using a driver. The same list and id
// are tried before and after hiding, so only the hiding can change the answer.
TEST_F(DragDrop, AHiddenListAcceptsNothing) {
  ui::Window w("TESTDND$WINDOW");
  EXPECT_TRUE(w.acceptsDrop(w.feq("?LIST"), "FromList2"));
  w.hide(w.feq("?LIST"));
  EXPECT_FALSE(w.acceptsDrop(w.feq("?LIST"), "FromList2"));
  // ?LIST2 is still visible here: an empty drag id matches nothing even on a list that accepts
  // drops.
  EXPECT_FALSE(w.acceptsDrop(w.feq("?LIST2"), ""));
}

}  // namespace
