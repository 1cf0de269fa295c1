// The bonding formats browse and limits form, driven headless.
#include <filesystem>

#include "BondingFixture.h"
#include "ui/OpenFile.h"
#include "support/Files.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "ui/Window.h"

// Declared by hand, so a mismatch with the definitions shows up at link time rather than when this
// compiles. Neither takes arguments: the form gets its request from GLOBALREQUEST and, for a
// change, its record from JCL, so tests set both before calling it.
extern "C" void BROWSEJCBONDINGLIMITS();
extern "C" void UPDATEJCBONDINGLIMITS();

namespace bondingtest {
namespace {

// Shared ground for the tests: one bonding job on file, a helper that runs the form on a new
// format and reads the row back, and helpers for the job list rows that hang off a format's id.
class BondingWindows : public BondingTest {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    // One job on the report, so a print previews its page.
    add(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor";
      JCH.Active = 1;
      JCH.PrintBonding = 1;
      JCH.CurrentContract = dec("1000.00");
    });
    // The job number must match the header added above, or the line belongs to no job on file.
    line("J1", "0100L", "800.00", "200.00");
  }
  // What a print shows: the progress of the run.
  static ui::Script& printing(ui::Script& s) {
    // Returns the same script so it can be chained. Tests call it before they build the driver.
    return s.allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...");
  }
  static constexpr const char* kReportTitle = "Contracts in Progress - Financial Status Report";
  // The form on a new format, driven by `s`; the stored row afterwards.
  JCLIMITS_Record insert(ui::Script& s) {
    GLOBALREQUEST = InsertRecord;
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    // The driver must be alive while the form runs, since it is what plays the script; it is asked
    // for its result only after the form returns.
    ui::HeadlessDriver d(s);
    UPDATEJCBONDINGLIMITS();
    db::CLOSE(JCLIMITS);
    EXPECT_TRUE(d.ok()) << d.report();
    // Reopened and read from the start of the file, so the result is the stored row and not what
    // the form left in the buffer. With no key set, NEXT gives the first row, so a test using this
    // helper must not add formats of its own beforehand.
    db::OPEN(JCLIMITS);
    db::SET(JCLIMITS);
    db::NEXT(JCLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    // Copied before the table is closed, because JCL is the one shared buffer that later reads
    // overwrite. A failed read above is reported but does not stop the helper, which then returns
    // whatever the buffer holds.
    const JCLIMITS_Record r = JCL;
    db::CLOSE(JCLIMITS);
    return r;
  }
  static std::size_t jobListRows(std::uint32_t id) { return tlyjc::FormatListRows(id, "JobID").size(); }
  static void jobListRow(std::uint32_t id, const char* job) {
    // Format id and limit type together tie a row to its format; "JobID" here has to be the same
    // type jobListRows asks for, or the rows go uncounted.
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = id;
      LL.LimitType = "JobID";
      LL.StringValue = job;
    });
  }
};

TEST_F(BondingWindows, ANewFormatSavesTheFamilysDefaults) {
  ui::Script s;
  s.window("Adding a Bonding Report  (New)")
      .call([](ui::Window& w) {
        // Two kinds of state are checked: controls that are hidden until a choice calls for them,
        // and controls that may be on view but refuse input.
        EXPECT_FALSE(w.shown(w.feq("?JCL:JOBFROM")));
        EXPECT_FALSE(w.shown(w.feq("?EDITJOBLIST")));
        EXPECT_FALSE(w.usable(w.feq("?JCL:DATETO")));
        EXPECT_FALSE(w.shown(w.feq("?JCL:TYPEL")));
        EXPECT_FALSE(w.usable(w.feq("?LOC:JOBDATEFROM")));
      })
      .type("?JCL:REPORTTITLE", "Year end")
      .press("?OK");
  // The title is the one thing typed, so the other values checked below come from the form's own
  // defaults.
  const JCLIMITS_Record f = insert(s);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(f.ReportTitle, "Year end");
  EXPECT_EQ(f.Report, "Bonding Report");
  EXPECT_EQ(f.BondingFormat, "S");
  EXPECT_EQ(f.ActivityStatus, "B");
  EXPECT_EQ(f.CompleteInProcess, "A");
  EXPECT_EQ(f.BondingSort, "J");
  EXPECT_EQ(f.UserID, "ADM");
  for (const auto* name : {&f.ProjectManager, &f.Superintendent, &f.Salesman, &f.Foreman, &f.Estimator})
    EXPECT_EQ(*name, "All");
  EXPECT_EQ(f.UDJournal2Text, "");
  EXPECT_EQ(f.BillingType, 0);
  EXPECT_EQ(f.Department, "");
  EXPECT_EQ(f.ModifyDate, rt::TODAY());
}

// The pickers store the bonding family's own fields: the category in
// UDJournal2Text (the completion limit stays), the job-date kind in
// SelectedAmounts with its range, and the cutoff as the effective date.
TEST_F(BondingWindows, ChoicesLandInTheFamilysFields) {
  ui::Script s;
  // List positions count from 1 while the numeric fields store from 0: the third billing type and
  // the third job-date kind are each stored as 2. The category is stored as a letter, R for the
  // third. The checks between steps prove that a choice opens its dependent entries before the
  // script types into them.
  s.window("Adding a Bonding Report  (New)")
      .type("?JCL:REPORTTITLE", "Choices")
      .choose("?LOC:CATEGORY", 3)
      .choose("?LOC:BILLINGTYPE", 3)
      .choose("?LOC:JOBDATEKIND", 3)
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?LOC:JOBDATEFROM"))); })
      .type("?LOC:JOBDATEFROM", "1/2/26")
      .radio("?JOBS:RANGE")
      .call([](ui::Window& w) { EXPECT_TRUE(w.shown(w.feq("?JCL:JOBFROM"))); })
      .check("?JCL:SELECTEDDATES", true)
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?JCL:DATETO")));
        EXPECT_TRUE(w.shown(w.feq("?JCL:TYPEL")));
      })
      .type("?JCL:DATETO", "12/31/25")
      .tab("?TAB:3")
      .radio("?SORT:C")
      .press("?OK");
  const JCLIMITS_Record f = insert(s);
  EXPECT_EQ(f.UDJournal2Text, "R");
  EXPECT_EQ(f.CompleteInProcess, "A");
  EXPECT_EQ(f.BillingType, 2);
  EXPECT_EQ(f.SelectedAmounts, 2);
  // The amount field holds the date as its day number, hence the conversion before comparing. No
  // end date was typed, so AmountTo equal to AmountFrom shows that an empty end takes the start
  // date.
  EXPECT_EQ(f.AmountFrom.value().toInt(), rt::DATE(1, 2, 2026));
  EXPECT_EQ(f.AmountTo.value().toInt(), rt::DATE(1, 2, 2026));
  EXPECT_EQ(f.SelectedJobs, 1);
  EXPECT_EQ(f.DateTo, rt::DATE(12, 31, 2025));
  EXPECT_EQ(f.EffectiveDate, rt::DATE(12, 31, 2025));
  EXPECT_EQ(f.BondingSort, "C");
}

TEST_F(BondingWindows, BrowsePrintsAndOpensTheJobSettings) {
  format(11, "Quarterly");
  format(12, "Year end");
  // A format of another report in the same table. The browse must leave it out, which is why the
  // script expects 2 rows and not 3.
  add(JCLIMITS, [] {
    JCL.LimitID = 20;
    JCL.Report = "Job Detail Listing";
    JCL.ReportTitle = "Not a bonding format";
  });
  ui::Script s;
  // The second row is format 12, the id expected in REPORTFILTER at the end. The first Close
  // leaves the job settings, the second the browse.
  s.window("Financial Status / Bonding Report")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2); })
      .choose("?BROWSE:1", 2)
      .press("?PRINT")
      .press("?CHANGEJOBPARAMETERS")
      .window("Change Settings for Bonding Report Printing")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .press("?CLOSE")
      .press("?CLOSE");
  printing(s);
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCBONDINGLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  // Comparing the whole list also proves that exactly one preview was made.
  EXPECT_EQ(preview_->titles, std::vector<std::string>{kReportTitle});
  EXPECT_EQ(REPORTFILTER.clip(), "12");
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
}

TEST_F(BondingWindows, AnEmptyBrowseSaysThereIsNoFormatToPrint) {
  ui::Script s;
  s.window("Financial Status / Bonding Report")
      .press("?PRINT")
      .answer(1, "This report cannot be printed without first creating")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCBONDINGLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(BondingWindows, ADuplicateHasItsOwnJobList) {
  // Owned by BOB and locked, so the checks on user and lock below can tell values set afresh from
  // values copied.
  format(17, "Year End", "BOB", true);
  for (const char* j : {"J1", "J2", "J3"}) jobListRow(17, j);
  ui::Script s;
  s.window("Financial Status / Bonding Report").press("?DUPLICATE").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCBONDINGLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  // The copy's id is not known in advance, so it is found by report and title through
  // JCL_KEYREPORT. The buffer is cleared first to keep leftovers out of the key.
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Bonding Report";
  JCL.ReportTitle = "Copy of Year End";
  db::GET(JCLIMITS, JCL_KEYREPORT);
  // Stops the test here, as the checks below would mean nothing on a record that was not found.
  ASSERT_EQ(rt::ERRORCODE(), 0);
  const JCLIMITS_Record copy = JCL;
  db::CLOSE(JCLIMITS);
  EXPECT_EQ(copy.UserID, "ADM");
  EXPECT_EQ(copy.Locked, 0);
  EXPECT_EQ(copy.ModifyDate, rt::TODAY());
  EXPECT_EQ(jobListRows(copy.LimitID), 3u);
  // The source still has its three rows, so the list was copied and not moved.
  EXPECT_EQ(jobListRows(17), 3u);
}

// Another user's locked format is shown but not changed: Save and Print
// prints what is stored and writes nothing.
TEST_F(BondingWindows, AFormatLockedByAnotherUserPrintsWithoutWriting) {
  format(18, "Bob's", "BOB", true);
  JCL = fetchFormat(18);
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Bonding Report  (Bob's)")
      .call([](ui::Window& w) {
        for (const char* c : {"?EDITGROUP", "?TAB:1", "?TAB:2", "?TAB:3", "?LOADDEFAULTS"})
          EXPECT_FALSE(w.usable(w.feq(c))) << c;
        // Set straight in the record buffer because the controls are disabled. If Save and Print
        // or OK wrote the record, the stored title would become "Changed" and the last check would
        // fail.
        JCL.ReportTitle = "Changed";
      })
      .press("?SAVEANDPRINT")
      .press("?OK");
  printing(s);
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEJCBONDINGLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->titles, std::vector<std::string>{kReportTitle});
  EXPECT_EQ(REPORTFILTER.clip(), "18");
  EXPECT_EQ(fetchFormat(18).ReportTitle, "Bob's");
}

// Save and Print stores what OK stores (category, modify date) and prints.
TEST_F(BondingWindows, SaveAndPrintStoresTheChoicesFirst) {
  format(19, "Print me");
  JCL = fetchFormat(19);
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  // The sixth category is stored as G. The only job has no category, so the print finds nothing
  // and says so, yet the choice is on file even though the form is then cancelled: the save came
  // before the print.
  s.window("Changing a Bonding Report  (Print me)")
      .choose("?LOC:CATEGORY", 6)
      .press("?SAVEANDPRINT")
      .answer(1, "Your Limits have excluded the one record!")  // the job is of no category
      .press("?CANCEL");
  printing(s);
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEJCBONDINGLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(REPORTFILTER.clip(), "19");
  EXPECT_EQ(fetchFormat(19).UDJournal2Text, "G");
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
}

// The export file typed on the form is kept on the format, and the print
// writes it there: the report's rows, the company first; the program for
// it is then started on it.
TEST_F(BondingWindows, TheExportFileTypedIsKeptAndWritten) {
  format(23, "Export me");
  JCL = fetchFormat(23);
  GLOBALREQUEST = ChangeRecord;
  DATAPATH = dir_.path();
  const std::string target = dir_.file("bonding export.txt");
  // The standard command "true" does nothing and succeeds, so starting the program for the export
  // opens nothing on the desktop.
  ui::SetDesktopOpener("true");
  ui::Script s;
  // The path entry is disabled until the export box is ticked. The file picker fills it first,
  // then a typed path replaces that, so the export must land in the typed file.
  s.window("Changing a Bonding Report  (Export me)")
      .tab("?TAB:3")
      .call([](ui::Window& w) { EXPECT_FALSE(w.usable(w.feq("?JCL:JOBLIST"))); })
      .check("?JCL:ECJOURNAL", true)
      .press("?EXPORTFILE")
      .file(dir_.file("chosen.txt"))
      .expect("?JCL:JOBLIST", dir_.file("chosen.txt"))
      .type("?JCL:JOBLIST", target)
      .press("?SAVEANDPRINT")
      .press("?CANCEL");
  printing(s);
  {
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UPDATEJCBONDINGLIMITS, {});
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The opener outlives this test, so it is put back once the driver is gone.
  ui::SetDesktopOpener({});
  const JCLIMITS_Record f = fetchFormat(23);
  EXPECT_EQ(f.ECJournal, 1);
  // The path is entered through ?JCL:JOBLIST but stored in ColumnLayout.
  EXPECT_EQ(f.ColumnLayout.clip(), target);
  ASSERT_TRUE(std::filesystem::exists(target));
  const std::string text = tlytest::slurp(target);
  // rfind from position 0 can match only at the very start, so this checks that the text begins
  // with the company name.
  EXPECT_EQ(text.rfind("Zentrova Builders", 0), 0u) << text;
  EXPECT_NE(text.find("J1\tHarbor"), std::string::npos) << text;
}

TEST_F(BondingWindows, LoadDefaultsThenCancelKeepsTheFormat) {
  format(21, "With lists");
  jobListRow(21, "J1");
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 21;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  // Set to L, which differs from the default S, so that loading the defaults makes a visible
  // change and cancelling has something to bring back.
  JCL.BondingFormat = "L";
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  JCL = fetchFormat(21);
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Bonding Report  (With lists)")
      .press("?LOADDEFAULTS")
      .answer("&Yes", "replace the displayed")
      .call([](ui::Window&) {
        EXPECT_EQ(JCL.ReportTitle, "With lists");
        EXPECT_EQ(JCL.BondingFormat, "S");
        // The list rows are already gone from the table while the form is open, so Cancel has to
        // restore them as well as drop the edits to the record.
        EXPECT_EQ(jobListRows(21), 0u);
      })
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  ui::HeadlessDriver d(s);
  UPDATEJCBONDINGLIMITS();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(fetchFormat(21).BondingFormat, "L");
  EXPECT_EQ(jobListRows(21), 1u);
}

// The closed-jobs note shows once each time the box gets the focus and is
// then ticked.
TEST_F(BondingWindows, IncludingClosedJobsExplainsTheSteps) {
  ui::Script s;
  // The first tick shows the note; unticking and ticking again without leaving the box does not.
  // After moving to the title and back, the next tick shows it again.
  s.window("Adding a Bonding Report  (New)")
      .focus("?JCL:SJOURNAL")
      .check("?JCL:SJOURNAL", true)
      .answer(1, "Choosing to show closed jobs is a multi-step process.")
      .check("?JCL:SJOURNAL", false)
      .check("?JCL:SJOURNAL", true)
      .focus("?JCL:REPORTTITLE")
      .focus("?JCL:SJOURNAL")
      .check("?JCL:SJOURNAL", false)
      .check("?JCL:SJOURNAL", true)
      .answer(1, "Choosing to show closed jobs is a multi-step process.")
      .type("?JCL:REPORTTITLE", "Closed")
      .press("?OK");
  const JCLIMITS_Record f = insert(s);
  EXPECT_EQ(f.SJournal, 1);
}

// A department typed that the ledger does not know opens the ledger's
// department lookup; its choice replaces the number and fills an empty
// "To"; Close keeps the focus on the entry.
TEST_F(BondingWindows, DepartmentsAreCheckedAgainstTheLedger) {
  for (const char* id : {"3", "5"}) add(GLDEP, [&] { GLD.DepartmentID = id; });
  add(SYSTEMS, [] { SYS.UseDepartments = 1; });
  ui::Script s;
  // From 3 is known and fills the empty To with 3. To 9 is unknown, and the second row of the
  // lookup makes it 5. From 8 is unknown and the lookup is closed, so a valid 3 must be typed
  // before moving on; To is no longer empty and stays 5.
  s.window("Adding a Bonding Report  (New)")
      .check("?JCL:SELECTEDJOURNALS", true)
      .type("?JCL:JOURNALFROM", "3")  // on file: no lookup
      .call([](ui::Window&) { EXPECT_EQ(JCL.JournalTo.value().toInt(), 3); })
      .type("?JCL:JOURNALTO", "9")
      .window("Select a Department")
      .choose("?BROWSE:1", 2)  // 5
      .press("?SELECT")
      .call([](ui::Window&) { EXPECT_EQ(JCL.JournalTo.value().toInt(), 5); })
      .type("?JCL:JOURNALFROM", "8")
      .window("Select a Department")
      .press("?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JCL:JOURNALFROM")); })
      .type("?JCL:JOURNALFROM", "3")
      .type("?JCL:REPORTTITLE", "Departments")
      .press("?OK");
  const JCLIMITS_Record f = insert(s);
  EXPECT_EQ(f.JournalFrom.value().toInt(), 3);
  EXPECT_EQ(f.JournalTo.value().toInt(), 5);
}

}  // namespace
}  // namespace bondingtest
