// A browse and its form over a real table, driven headless end to end.
#include <gtest/gtest.h>

#include <thread>

#include "SampleBrowseForm.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

using namespace classlib;

namespace {

using sample::BrowseCodes;

// The scripts below rely on each test starting with the codes A100, B200 and C300, which the list
// shows as rows 1 to 3.
class BrowseForm : public sample::CodesCompanyTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/brw", sample::kBrowseFormRes)); }
};

// The new row is in the table while the form is still open, so the count is 4 before anything is
// typed. Saving fills in that same row: the list then has 4 rows, not 5, and the code typed as
// "b150" is stored as B150 and sorts between A100 and B200, at row 2.
TEST_F(BrowseForm, InsertAddsTheRowAtOnceAndHighlightsItAfterSaving) {
  ui::Script s;
  s.window("Cost Codes")
      .press("?INSERT")
      .window("Update the JCCode File")
      .call([](ui::Window&) { EXPECT_EQ(db::RECORDS(JCCODE), 4); })  // the primed row
      .type("?JCD:COSTCODE", "b150")
      .type("?JCD:DESCRIPTION", "Sheathing")
      .press("?OK")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 4);
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 2);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(2, 1), "B150");
      })
      .press("?CLOSE");
  // The driver must exist before the browse is called, because BrowseCodes plays the whole script
  // and returns only once the window has closed.
  ui::HeadlessDriver d(s);
  // Zero asks for plain browsing; with SelectRecord the same ?CLOSE would answer RequestCancelled,
  // as a later test shows.
  RequestGlobal() = 0;
  EXPECT_EQ(BrowseCodes(), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(description("B150"), "Sheathing");
}

// Since the primed row is already stored, giving up the form has to delete it again. Both the list
// and the table itself must be back at 3.
TEST_F(BrowseForm, CancelOfANewRowRemovesThePrimedRow) {
  ui::Script s;
  s.window("Cost Codes")
      .press("?INSERT")
      .window("Update the JCCode File")
      .type("?JCD:COSTCODE", "Z999")
      .press("?CANCEL")
      .answer("&Yes", "Are you sure you want to cancel?")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 3); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCodes();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(db::RECORDS(JCCODE), 3);
}

TEST_F(BrowseForm, ChangeSavesTheHighlightedRow) {
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 2)
      .press("?CHANGE")
      .window("Update the JCCode File")
      .expect("?JCD:COSTCODE", "B200")
      .type("?JCD:DESCRIPTION", "Rough framing")
      .press("?OK")
      .expect("?BROWSE:1", "")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->cell(2, 2), "Rough framing"); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCodes();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(description("B200"), "Rough framing");
}

// Refusing the first confirmation must keep the three rows. The Delete key on the list then leads
// to the same question as the button, and once A100 is gone B200 moves up to row 1.
TEST_F(BrowseForm, DeleteAsksForConfirmation) {
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer("Cancel", "Press OK to confirm deletion")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 3); })
      .key(ui::Key::Delete, "?BROWSE:1")
      .answer("&OK", "Press OK to confirm deletion")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(1, 1), "B200");
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCodes();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(description("A100"), "(missing)");
}

// The form has read C300 before the other save, so its own save is refused with a message and the
// form shows the stored "Theirs" in place of "Mine". Nothing is then left to lose, and ?CANCEL
// closes the form without a question.
TEST_F(BrowseForm, ChangedByAnotherStationOnSave) {
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 3)
      .press("?CHANGE")
      .window("Update the JCCode File")
      .call([](ui::Window&) {
        // another station saves the same row meanwhile
        std::thread other([] {
          db::SHARE(JCCODE);
          JCD.CostCode = "C300";
          // GET finds the row by the key field filled in just above, and PUT writes that row back,
          // so the code has to be set before the read and the description after it.
          db::GET(JCCODE, JCD_KEYCOSTCODE);
          JCD.Description = "Theirs";
          db::PUT(JCCODE);
          EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
          db::CLOSE(JCCODE);
        });
        // Joining here finishes the other save before the script types and presses ?OK, which
        // makes the conflict certain instead of a matter of timing.
        other.join();
      })
      .type("?JCD:DESCRIPTION", "Mine")
      .press("?OK")
      .answer(1, "This record was changed by another station.")
      .expect("?JCD:DESCRIPTION", "Theirs")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCodes();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(description("C300"), "Theirs");
}

// Choosing is tested by what the caller gets: the row's record in JCD and RequestCompleted. Typing
// "b" only moves the highlight to B200 at row 2; the later choice of row 3 is what counts, so C300
// comes back. The second run closes without choosing and must answer RequestCancelled.
TEST_F(BrowseForm, SelectModeLeavesTheChosenRowInTheBuffer) {
  ui::Script s;
  s.window("Cost Codes")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?SELECT")->hidden); })
      .type("?LOCATOR", "b")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 2); })
      .choose("?BROWSE:1", 3)
      .press("?SELECT");
  ui::HeadlessDriver d(s);
  RequestGlobal() = SelectRecord;
  EXPECT_EQ(BrowseCodes(), RequestCompleted);
  EXPECT_EQ(ResponseGlobal(), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCD.CostCode, "C300");

  ui::Script close;
  close.window("Cost Codes").press("?CLOSE");
  ui::HeadlessDriver d2(close);
  RequestGlobal() = SelectRecord;
  EXPECT_EQ(BrowseCodes(), RequestCancelled);
  EXPECT_TRUE(d2.ok()) << d2.report();
}

// The keys of a lookup: Down from the locator moves to the next row with the
// focus; Enter on the list chooses the highlighted row.
TEST_F(BrowseForm, DownFromTheLocatorAndEnterOnTheListChoose) {
  // The highlight goes from A100 to B200 with the first Down and to C300 with the second, which
  // Enter then chooses.
  ui::Script s;
  s.window("Cost Codes")
      .typeKeys("?LOCATOR", "a")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 1); })
      .key(ui::Key::Down, "?LOCATOR")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 2);
        // The next Down and Enter name no control, so they reach the list only if the focus has
        // moved there.
        EXPECT_EQ(w.focus(), w.feq("?BROWSE:1"));
      })
      .key(ui::Key::Down)
      .key(ui::Key::Enter);
  ui::HeadlessDriver d(s);
  RequestGlobal() = SelectRecord;
  EXPECT_EQ(BrowseCodes(), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCD.CostCode, "C300");
}

}  // namespace

namespace {

// A form that inserts in series, the caller having primed the description.
int UpdateCodesInSeries(int* primedAgain) {
  class Form : public WINDOWMANAGER {
   public:
    explicit Form(int* n) : WINDOWMANAGER("TESTBRW$FORM", "UpdateCodeSeries"), file_(Access_JCCODE), n_(n) {
      AddUpdateFile(&file_);
      PrimeAtOnce = true;
      InsertSeries = true;
      // Only the description is carried over from the caller's buffer. A code left there, such as
      // the test's "ZZZ", is not, and the code field is blank again after a save.
      CallerPrimed = {"JCD:Description"};
      FirstField = 0;
    }
    int Init() override {
      int rv = WINDOWMANAGER::Init();
      if (rv == Level::Benign) Open();
      return rv;
    }
    // Runs when a save is followed by a freshly primed record, not for the first one, so two saves
    // count 2. The counter belongs to the caller and must not be null.
    void TakeSeriesPrimed() override { ++*n_; }

   private:
    FileManagerRecord file_;
    int* n_;
  } form(primedAgain);
  return form.Run();
}

class SeriesInsert : public sample::CodesCompanyTest {
 protected:
  static void SetUpTestSuite() { ui::ResourceLibrary::instance().addText("test/brw", sample::kBrowseFormRes); }
};

// Two records are saved and the third is cancelled. The answer is still RequestCompleted, because
// the earlier saves stand.
TEST_F(SeriesInsert, SavedRecordsStayAndTheFormIsPrimedAgainWithTheCallersFields) {
  ui::Script s;
  s.window("Update the JCCode File")
      .expect("?JCD:DESCRIPTION", "Site work")
      .type("?JCD:COSTCODE", "D400")
      .press("?OK")
      .expect("?JCD:COSTCODE", "")
      .expect("?JCD:DESCRIPTION", "Site work")
      .type("?JCD:COSTCODE", "E500")
      .press("?OK")
      .type("?JCD:COSTCODE", "F600")  // entered, then given up
      .press("?CANCEL")
      .answer("&Yes", "Are you sure you want to cancel?");
  ui::HeadlessDriver d(s);
  // The form takes its primed description from the record buffer, so the buffer is cleared and
  // filled before the call.
  db::CLEAR(JCCODE);
  JCD.Description = "Site work";
  JCD.CostCode = "ZZZ";
  RequestGlobal() = InsertRecord;
  int primedAgain = 0;
  EXPECT_EQ(UpdateCodesInSeries(&primedAgain), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(primedAgain, 2);
  EXPECT_EQ(description("D400"), "Site work");
  EXPECT_EQ(description("E500"), "Site work");
  EXPECT_EQ(description("F600"), "(missing)");
  EXPECT_EQ(description("ZZZ"), "(missing)");
  // Three codes at the start plus D400 and E500 make 5.
  EXPECT_EQ(db::RECORDS(JCCODE), 5);  // the third primed row went
}

// With no record saved the same ?CANCEL answers RequestCancelled. Nothing was typed, so no
// question comes up, and the primed row is removed, leaving 3.
TEST_F(SeriesInsert, CancelBeforeAnySaveAnswersCancelled) {
  ui::Script s;
  s.window("Update the JCCode File").press("?CANCEL");
  ui::HeadlessDriver d(s);
  RequestGlobal() = InsertRecord;
  int primedAgain = 0;
  EXPECT_EQ(UpdateCodesInSeries(&primedAgain), RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(db::RECORDS(JCCODE), 3);
}

}  // namespace

namespace {

constexpr const char* kFormWithListRes = R"(
window TESTBRW$LISTFORM "Codes and their list" {
  entry ?JCD:DESCRIPTION picture=@s40 use=JCD:Description
  list ?BROWSE:1 { column "Code" use=JCD:CostCode width=50 picture=@s10 }
  button ?OK "OK" default
  button ?CANCEL "Cancel"
}
)";

// A form that also shows a list: closing it without OK must not answer
// completed just because the list component sees the window close.
int UpdateCodeWithList() {
  class Form : public WINDOWMANAGER {
   public:
    Form() : WINDOWMANAGER("TESTBRW$LISTFORM", "UpdateCodeWithList"), file_(Access_JCCODE) { AddUpdateFile(&file_); }
    int Init() override {
      int rv = WINDOWMANAGER::Init();
      if (rv != Level::Benign) return rv;
      // The list is attached after the base Init has succeeded and before Open, so it is part of
      // the window by the time the window shows and later closes.
      brw.Init(*this, "?BROWSE:1", JCCODE);
      brw.AddSortOrder(JCD_KEYCOSTCODE);
      Open();
      return rv;
    }
    BROWSECLASS brw;

   private:
    FileManagerRecord file_;
  } form;
  return form.Run();
}

class FormWithList : public sample::CodesCompanyTest {
 protected:
  static void SetUpTestSuite() {
    ui::ResourceLibrary::instance().addText("test/brw", sample::kBrowseFormRes);
    ui::ResourceLibrary::instance().addText("test/brwlist", kFormWithListRes);
  }
};

TEST_F(FormWithList, ClosingWithoutOkIsACancel) {
  ui::Script s;
  s.window("Codes and their list").close();
  ui::HeadlessDriver d(s);
  db::CLEAR(JCCODE);
  JCD.CostCode = "A100";
  // A change form works on the record already in the buffer, so A100 is read before the call.
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  RequestGlobal() = ChangeRecord;
  EXPECT_EQ(UpdateCodeWithList(), RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace
