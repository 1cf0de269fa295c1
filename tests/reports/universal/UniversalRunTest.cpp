// The universal runner: what each family's report prints from its
// temporary format (the job cost reports as they ship, the payables and
// receivables libraries through stand-ins that note the format they find),
// the job list, unavailable launchers, what is left behind, and the PDF
// parts merged per job.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "support/FailingReads.h"
#include "support/FullDisk.h"
#include "support/ManagedUser.h"
#include "classlib/GCALCCLASS.h"
#include "classlib/INICLASS.h"
#include "frame/LibraryFrame.h"
#include "frame/TempDir.h"
#include "kits/JSPELL.h"
#include "frame/CallByName.h"
#include "report/PdfFile.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SavedFormat.h"
#include "reports/universal/TemporaryFormat.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "rt/Picture.h"
#include "support/MenuState.h"
#include "support/ReportFromMenu.h"
#include "support/SavedFormats.h"
#include "support/HelpPages.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void PRINTUNIVERSALREPORTSERVER();

namespace {

using namespace tlyjc;
using namespace tlyjc::universal;
using namespace universaltest;

// What a launcher of the suite's other libraries found when the runner
// called it.
struct Seen {
  std::string launcher, filter;
  JCLIMITS_Record jcl{};
  APLIMITS_Record apl{};
  ARLIMITS_Record arl{};
  std::vector<std::string> lists;  // "JobID J1", "JCHeaderUD D=3" under the row's tag and id
};
std::vector<Seen> seen;
// A file the stand-in writes and names as its PDF ("" writes none).
std::string standInPdf;

template <const char* Name, const char* Tag>
void StandIn() {
  Seen s;
  s.launcher = Name;
  s.filter = REPORTFILTER.clip();
  s.jcl = JCL;
  s.apl = APL;
  s.arl = ARL;
  const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(s.filter));
  const LIMLIST_Record kept = LL;
  db::OPEN(LIMLIST);
  db::SET(LL_KEYLIMIT);
  for (;;) {
    db::NEXT(LIMLIST);
    if (rt::ERRORCODE()) break;
    if (LL.LimitFile.clip() == Tag && LL.LimitID == id)
      s.lists.push_back(LL.LimitType.clip() + " " + LL.StringValue.clip() +
                        (LL.NumericValue ? "=" + std::to_string(LL.NumericValue) : ""));
  }
  db::CLOSE(LIMLIST);
  LL = kept;
  seen.push_back(std::move(s));
  if (!standInPdf.empty()) LastReportPdf = {standInPdf, true};
}

constexpr char kAP[] = "APLimits", kAR[] = "ARLimits";
constexpr char kApAging[] = "PRINTAPAGINGSERVER", kApSub[] = "PRINTAPSUBSTATSERVER", kArHistory[] = "PRINTARHISTORY",
               kArStatus[] = "PRINTARJOBSTATUS";

// Runs of blanks as one space: a printed line as pdftotext lays it out.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

class UniversalRunTest : public UniversalFixture {
 protected:
  void SetUp() override {
    UniversalFixture::SetUp();
    seen.clear();
    standInPdf.clear();
    // Each preview's texts, one entry a report.
    preview_->act = [this](report::PreviewSession& s) { shown_.push_back(shownIn(s)); };
    job("J100", "North depot");
    job("J200", "South depot");
    job("J300", "Closed yard", 0, 1);
    f_.LimitID = 40;
    f_.Report = "Universal Job Report";
    f_.ReportTitle = "Month end";
    f_.ModifyDate = rt::DATE(11, 30, 2026);
    f_.Orientation = "L";
    f_.LabelFormat = "Preview";
  }
  void TearDown() override {
    for (const char* n : {kApAging, kApSub, kArHistory, kArStatus}) RegisterProcedure(n, nullptr);
    UniversalFixture::TearDown();
  }
  void standIns() {
    RegisterProcedure(kApAging, StandIn<kApAging, kAP>);
    RegisterProcedure(kApSub, StandIn<kApSub, kAP>);
    RegisterProcedure(kArHistory, StandIn<kArHistory, kAR>);
    RegisterProcedure(kArStatus, StandIn<kArStatus, kAR>);
  }
  // Runs the stored format as the browse's Print does.
  void run(ui::Script s = {}) {
    universal(f_);
    s.allow("Universal Job Report");
    s.allow("Progress...");
    s.allow("Generating Report");
    // the bonding report's and the daily detail's own progress
    s.allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...").allow("P160$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    UniversalReportLimitID = f_.LimitID;
    tlytest::reportFromMenu(PRINTUNIVERSALREPORTSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }
  // Nothing of a run is left: no temporary row, no list row but the
  // universal format's own.
  void nothingLeft(std::size_t ownLists) {
    EXPECT_EQ(rows(JCLIMITS), 0);
    EXPECT_EQ(rows(ARLIMITS), 0);
    EXPECT_EQ(rows(APLIMITS), 1);
    EXPECT_EQ(listRows().size(), ownLists);
    EXPECT_EQ(UNIVERSALREPORT, 0);
    EXPECT_EQ(GLO.PRINTPREVIEW, 1);
  }
  // The preview of report `n` shows these texts one after the other, each
  // whole ("" a blank field).
  bool shows(std::size_t n, std::initializer_list<std::string> texts) const {
    std::string run = "\n";
    for (const std::string& t : texts) run += t + "\n";
    return n < shown_.size() && ("\n" + shown_[n].texts).find(run) != std::string::npos;
  }
  // Jobs the bonding report prints: J100 and J200 in progress, on their
  // stored contract, latest estimate and billings.
  void bondingJobs() {
    editJob("J100", [] {
      JCH.PrintBonding = 1;
      JCH.CurrentContract = rt::Decimal(6000);
      JCH.EstimatedTotalCost = rt::Decimal(2500);
      JCH.Billed = rt::Decimal(5000);
    });
    editJob("J200", [] {
      JCH.PrintBonding = 1;
      JCH.CurrentContract = rt::Decimal(1500);
      JCH.EstimatedTotalCost = rt::Decimal(1000);
      JCH.Billed = rt::Decimal(600);
    });
  }
  APLIMITS_Record f_{};
  std::vector<Shown> shown_;
};

// Every family's report as its temporary format makes it: the job cost
// reports print their title, date, letter, jobs and the family's switches
// and fixed choices; the other libraries find theirs with the universal
// format's list rows copied under the row's own tag and id.
TEST_F(UniversalRunTest, EachFamilyFindsItsTemporaryFormat) {
  standIns();
  bondingJobs();
  // Only J100 holds "North" in its third user-defined field.
  editJob("J100", [] { JCH.UD3 = "North"; });
  editJob("J200", [] { JCH.UD3 = "South"; });
  line("J100", "01-100", "L", 0, 1500);
  line("J200", "01-100", "L", 0, 900);
  // November 2026 is fiscal period 11: the first entry alone passes both
  // the dates and the periods.
  entry(1, "J100", "01-100", "L", rt::DATE(11, 10, 2026), 11, 120, "Framing crew");
  entry(2, "J100", "01-100", "L", rt::DATE(10, 15, 2026), 10, 50, "October crew");
  entry(3, "J100", "02-200", "M", rt::DATE(11, 25, 2026), 13, 70, "Adjusting entry");
  entry(4, "J200", "01-100", "L", rt::DATE(11, 12, 2026), 11, 400, "South crew");
  f_.ReportCodes = "2328303233";
  f_.SelectedJobs = 2;
  f_.NonJob = 0;
  f_.SelectedDates = 1;
  f_.DateFrom = rt::DATE(11, 1, 2026);
  f_.DateTo = rt::DATE(11, 30, 2026);
  f_.SelectedFP = 1;
  f_.FPFrom = rt::Decimal(11);
  f_.FPTo = rt::Decimal(12);
  f_.OverPayments = 1;
  f_.SelectedRef = 1;
  limitRow("APLimits", 40, "JobID", "J100");
  limitRow("APLimits", 40, "JobID", "J200");
  limitRow("APLimits", 40, "JCHeaderUD", "North", 3);
  limitRow("JCLimits", 40, "JobID", "K1");  // another family's format of the same id
  run();
  ASSERT_EQ(preview_->titles.size(), 2u);
  ASSERT_EQ(shown_.size(), 2u);

  // The bonding report's short format as of the To date over the listed
  // jobs that pass the user-defined test: J100, not J200 nor the closed
  // J300. In the window, J100's cost to date is its one entry of November
  // in period 11 (120) and it billed nothing there: A contract 6,000,
  // B budget 1,500, C latest estimate 2,500, D = A - C = 3,500, D/A = 58 %,
  // E 120, F = E/C = 4.8 % (5), G = F * D = 168, H = G + E = 288, I 0
  // (blank), J = I - H = -288, K = C - E = 2,380, L = A - I = 6,000.
  EXPECT_TRUE(shows(0, {"Contracts in Progress - Financial Status Report"}));
  EXPECT_TRUE(shows(0, {"Effective as of:", "11/30/26"}));
  const std::initializer_list<std::string> j100 = {"J100", "North depot", "6,000", "1,500", "2,500", "3,500", "58",
                                                   "120", "5", "168", "288", "", "-288", "2,380", "6,000"};
  EXPECT_TRUE(shows(0, j100)) << shown_[0].texts;
  EXPECT_FALSE(shows(0, {"J200"}));
  EXPECT_FALSE(shows(0, {"J300"}));
  EXPECT_TRUE(shows(0, {"Grand Totals:", "6,000", "1,500", "2,500", "3,500", "58", "120", "5", "168", "288", "0"}));

  // The daily detail by cost code, landscape, with amounts: J100's entry
  // of November in period 11 alone, under its day.
  EXPECT_TRUE(shown_[1].landscape);
  EXPECT_TRUE(shows(1, {"Daily Job Cost Detail"}));
  EXPECT_TRUE(shows(1, {"Job J100: North depot"}));
  EXPECT_TRUE(shows(1, {"Cost Detail for 11/10/2026", "01-100L", "Framing crew", "", "", "120.00"})) << shown_[1].texts;
  EXPECT_TRUE(shows(1, {"Grand Totals:", "", "0.00", "120.00", "0.00", "0.00", "0.00", "0.00", "0.00", "120.00"}));
  EXPECT_TRUE(shows(1, {"Report Title: Month end"}));
  EXPECT_TRUE(shows(1, {"Dates: 11/01/26 TO 11/30/26"}));
  for (const char* other : {"October crew", "Adjusting entry", "South crew", "Job J200: South depot"})
    EXPECT_FALSE(shows(1, {other})) << other;

  ASSERT_EQ(seen.size(), 3u);
  const Seen& apHistory = seen[0];
  EXPECT_EQ(apHistory.launcher, kApAging);
  EXPECT_NE(apHistory.apl.LimitID, 40u);
  EXPECT_EQ(apHistory.apl.Report.clip(), "Posted Invoice Analysis");
  EXPECT_EQ(apHistory.apl.Pos147, 'B');
  EXPECT_EQ(apHistory.apl.Pos181.clip(), "A");
  EXPECT_EQ(apHistory.apl.Pos195, 'I');
  EXPECT_EQ(apHistory.apl.Pos212.clip(), "St");
  EXPECT_EQ(apHistory.apl.Pos218, 'P');
  EXPECT_EQ(apHistory.apl.Pos228, 'J');
  EXPECT_EQ(apHistory.apl.Pos249, 'B');
  EXPECT_EQ(apHistory.apl.LabelFormat.clip(), "User");
  EXPECT_EQ(apHistory.apl.DateFrom, rt::DATE(11, 1, 2026));
  EXPECT_EQ(apHistory.apl.Orientation.clip(), "L");
  EXPECT_EQ(apHistory.lists, (std::vector<std::string>{"JCHeaderUD North=3", "JobID J100", "JobID J200"}));

  const Seen& arHistory = seen[1];
  EXPECT_EQ(arHistory.launcher, kArHistory);
  EXPECT_EQ(arHistory.arl.Report.clip(), "Posted Invoice Analysis");
  EXPECT_EQ(arHistory.arl.Pos147, 'A');
  EXPECT_EQ(arHistory.arl.SelectedDates, 1);
  EXPECT_EQ(arHistory.arl.DateTo, rt::DATE(11, 30, 2026));
  EXPECT_EQ(arHistory.arl.Pos338.clip(), "User");
  EXPECT_EQ(arHistory.arl.Pos333, 0);
  EXPECT_EQ(arHistory.arl.Orientation, 'L');

  const Seen& arStatus = seen[2];
  EXPECT_EQ(arStatus.arl.Report.clip(), "Job Status Report");
  EXPECT_EQ(arStatus.arl.DateFrom, rt::DATE(11, 30, 2026));  // "as of" the To date
  EXPECT_EQ(arStatus.arl.Pos333, 1);
  EXPECT_EQ(arStatus.arl.Pos329, 0);

  // The universal format and the other family's rows are as they were.
  nothingLeft(4);
  EXPECT_EQ(messages_.size(), 0u) << messages_[0].text;
}

// One run per job: each job's rows name that job alone; without dates the
// bonding report is as of today. The closed job has its run too, where the
// bonding report, which leaves closed jobs out, finds nothing.
// The reports a run prints follow the payroll rule of the user who runs it:
// the job cost sheet (21) and the daily detail (28) list an employee's pay
// only for a user with the payroll right.
TEST_F(UniversalRunTest, PayrollLinesFollowTheUsersRights) {
  add(PREMP, [] {
    PRE.EmployeeID = 7;
    PRE.FirstName = "John";
    PRE.LastName = "Smith";
    PRE.FullName = "John Smith";
  });
  line("J100", "01-100", "L", 250, 1500);
  line("J100", "02-200", "M", 70, 100);
  entry(1, "J100", "01-100", "L", rt::DATE(11, 10, 2026), 11, 250, "Week 1");
  entry(2, "J100", "02-200", "M", rt::DATE(11, 10, 2026), 11, 70, "Lumber");
  db::OPEN(GLTRANS);
  db::CLEAR(GLTRANS);
  GLT.RecordID = 1;
  db::GET(GLTRANS, GLT_KEYRECORDID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  GLT.EmployeeID = 7;
  GLT.PRTransIID = 501;
  db::PUT(GLTRANS);
  db::CLOSE(GLTRANS);
  f_.ReportCodes = "2128";
  f_.SelectedJobs = 2;
  limitRow("APLimits", 40, "JobID", "J100");
  for (const bool payroll : {true, false}) {
    SCOPED_TRACE(payroll ? "payroll right" : "no payroll right");
    grantPayroll(payroll, true);
    shown_.clear();
    db::OPEN(APLIMITS);
    db::EMPTY(APLIMITS);
    db::CLOSE(APLIMITS);
    ui::Script s;
    s.allow("P607$PROGRESSWINDOW");
    run(s);
    ASSERT_EQ(shown_.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
      EXPECT_NE(shown_[n].texts.find("Lumber"), std::string::npos) << shown_[n].texts;
      EXPECT_EQ(shown_[n].texts.find("Smith, J.") != std::string::npos, payroll) << shown_[n].texts;
    }
  }
}

// A manager's user who asks for the notice hears of his jobs' filter once a
// run, before its first report, whatever the reports it runs: the analysis
// (10), the bonding report (23) and the daily detail (28) each would tell
// him; afterwards a report run alone tells him again.
TEST_F(UniversalRunTest, AManagersUserIsToldOnceARun) {
  bondingJobs();
  line("J100", "01-100", "L", 120, 1500);
  entry(1, "J100", "01-100", "L", rt::DATE(11, 10, 2026), 11, 120, "Framing crew");
  tlytest::limitUserToManagerOf(USERID.clip().c_str(), 7, "J100", "Ada Stone");
  db::OPEN(USERFILE);
  db::CLEAR(USERFILE);
  USR.UserID = USERID;
  db::GET(USERFILE, USR_KEYUSERID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  USR.Options = "11111111111011111111";  // option 13: tell him
  db::PUT(USERFILE);
  db::CLOSE(USERFILE);
  f_.ReportCodes = "102328";
  f_.SelectedJobs = 1;
  f_.JobFrom = f_.JobTo = "J100";
  ui::Script s;
  s.window("Jobs Filtered by Manager").press("?OK");
  s.allow("P607$PROGRESSWINDOW");
  run(s);
  EXPECT_EQ(shown_.size(), 3u);
  ui::Script again;
  again.window("Jobs Filtered by Manager").press("?OK");
  ui::HeadlessDriver d(again);
  EXPECT_EQ(ApplyForcedManager(), 7u);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(UniversalRunTest, SeparateRunsNameTheirJob) {
  standIns();
  bondingJobs();
  line("J100", "01-100", "L", 0, 1500);
  line("J300", "01-100", "L", 0, 500);
  f_.ReportCodes = "2330";
  f_.NonJob = 1;
  f_.SelectedJobs = 1;
  f_.JobFrom = "J100";
  f_.JobTo = "J300";
  ui::Script s;
  s.answer(1, "Your Limits have excluded");
  run(s);
  ASSERT_EQ(seen.size(), 3u);
  const char* jobs[] = {"J100", "J200", "J300"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].apl.SelectedJobs, 1);
    EXPECT_EQ(seen[i].apl.JobFrom.clip(), jobs[i]);
    EXPECT_EQ(seen[i].apl.JobTo.clip(), jobs[i]);
  }
  const std::string today = rt::FORMAT(static_cast<long long>(rt::TODAY()), "@d1");
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(shows(0, {"Effective as of:", today}));
  EXPECT_TRUE(shows(0, {"J100", "North depot", "6,000"}));
  EXPECT_FALSE(shows(0, {"J200"}));
  EXPECT_TRUE(shows(1, {"Effective as of:", today}));
  EXPECT_TRUE(shows(1, {"J200", "South depot", "1,500"}));
  EXPECT_FALSE(shows(1, {"J100"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Nothing to Print...");
  nothingLeft(0);
}

// The receivables job status is as of the window's end: a window without a
// "To" date runs to the open end, today + 1000 days, as every family's.
TEST_F(UniversalRunTest, AnAsOfDateWithoutAToDateIsTheOpenEnd) {
  standIns();
  bondingJobs();
  f_.ReportCodes = "33";
  f_.SelectedJobs = 0;
  f_.NonJob = 0;
  f_.SelectedDates = 1;
  f_.DateFrom = rt::DATE(11, 1, 2026);
  f_.DateTo = 0;
  run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].launcher, kArStatus);
  EXPECT_EQ(seen[0].arl.DateFrom, rt::TODAY() + 1000);
  nothingLeft(0);
}

TEST_F(UniversalRunTest, TheJobsOfARun) {
  limitRow("APLimits", 40, "JobID", "j200");
  limitRow("APLimits", 40, "JobID", "J900");
  struct Case {
    int nonJob, selected;
    const char *from, *to;
    const char* jobs;
  } cases[] = {
      {1, 0, "", "", "J100 J200 J300 "},
      {1, 1, "J150", "J300", "J200 J300 "},
      {1, 2, "", "", "J200 "},
      {1, 1, "J500", "J600", ""},       // nothing passes: no run
      {1, 1, "J500", "J500", "J500 "},  // one job named: its run
      {0, 1, "J100", "J100", "J100 "},
      {0, 1, "J100", "J200", "* "},     // one run over the format's own range
      {0, 0, "", "", "* "},
  };
  for (const Case& c : cases) {
    APLIMITS_Record f = f_;
    f.NonJob = static_cast<std::uint8_t>(c.nonJob);
    f.SelectedJobs = static_cast<std::uint8_t>(c.selected);
    f.JobFrom = c.from;
    f.JobTo = c.to;
    std::string out;
    for (const RunJob& j : RunJobs(f)) out += (j.allJobs ? std::string("*") : j.id) + " ";
    EXPECT_EQ(out, c.jobs) << c.nonJob << c.selected << c.from << c.to;
  }
}

// A format saved as "All" with only a from-job runs, and stays, a range of
// that job; launchers not built are named once, not once per job.
TEST_F(UniversalRunTest, OneJobFormatIsStoredBackAndMissingLaunchersNamedOnce) {
  f_.ReportCodes = "303330";
  f_.NonJob = 1;
  f_.SelectedJobs = 0;
  f_.JobFrom = "J200";
  ui::Script s;
  s.answer(1, "These reports are not available yet");
  run(s);
  ASSERT_TRUE(tlytest::fetchApFormat(40));
  EXPECT_EQ(APL.SelectedJobs, 1);
  EXPECT_EQ(APL.JobTo.clip(), "J200");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Not Available");
  nothingLeft(0);
}

// A job the run cannot read prints no report over a blank one: the read is
// told once, the run stops there, and its temporary format is not left behind
// (a failed read nobody took over would refuse the format's removal).
TEST_F(UniversalRunTest, AJobThatCannotBeReadStopsTheRunAndLeavesNoFormatBehind) {
  f_.ReportCodes = "1010";
  f_.NonJob = 1;
  f_.SelectedJobs = 1;
  f_.JobFrom = "J100";
  f_.JobTo = "J100";
  universal(f_);
  ui::HeadlessDriver d{ui::Script{}};
  tlytest::toldSinceLastLook();
  {
    universal::UniversalRun run(f_.LimitID);
    ASSERT_TRUE(run.found());
    const tlytest::FailingReads damaged("JCHEADER");
    EXPECT_FALSE(run.step()) << "the run stops at the job it could not read";
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCHeader")});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(shown_.empty());
  nothingLeft(0);
}

// A range saved with only its from-job runs, and stays, that one job (not
// every job from it to the last).
TEST_F(UniversalRunTest, ARangeWithOnlyAFromJobIsThatJob) {
  f_.ReportCodes = "30";
  f_.NonJob = 1;
  f_.SelectedJobs = 1;
  f_.JobFrom = "J200";
  ui::Script s;
  s.answer(1, "These reports are not available yet");
  run(s);
  ASSERT_TRUE(tlytest::fetchApFormat(40));
  EXPECT_EQ(APL.SelectedJobs, 1);
  EXPECT_EQ(APL.JobTo.clip(), "J200");
  std::string jobs;
  for (const RunJob& j : RunJobs(APL)) jobs += j.id + " ";
  EXPECT_EQ(jobs, "J200 ");
}

// The runner's window is a library window: the user's font, the calculator
// key, F1 the universal report's help, F7 the spelling check, and its place
// kept under the procedure's name and given back at the next run. A format
// of no report opens the window and closes it.
TEST_F(UniversalRunTest, RunnerWindowHasTheLibraryWindowServices) {
  tlytest::TempDir dir;
  classlib::INICLASS ini;
  ini.Init(dir.file("tlyjc.INI"));
  auto* const settings = CurrentSettings;
  CurrentSettings = &ini;
  const auto help = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened opened;
  PRESERVEWINDOWLOCATIONS = 1;
  AnyFont.Disable = 0;
  AnyFont.Fontname = "DejaVu Sans";
  AnyFont.FontSize = 11;
  kits::JSPELL probe;
  probe.LNG = "en_US";
  ui::Script s;
  s.window("Universal Job Report")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.font.name, "DejaVu Sans");
        EXPECT_EQ(w.font.size, 11);
        EXPECT_NE(std::find(w.alerts.begin(), w.alerts.end(), classlib::GCalc.CalculatorKey), w.alerts.end());
        w.userMoved(30, 40);
      })
      .key(ui::Key::F1);
  if (!probe.DictionaryFile().empty()) s.key(ui::Key::F7).answer(1, "The spelling check is complete.");
  run(s);
  EXPECT_EQ(opened.topics(), std::vector<std::string>{"html/JC_Universal_Report.htm"});
  EXPECT_EQ(ini.Fetch("PrintUniversalReportServer", "XPos", ""), "30");
  EXPECT_EQ(ini.Fetch("PrintUniversalReportServer", "YPos", ""), "40");
  ui::Script again;
  again.window("Universal Job Report").call([](ui::Window& w) {
    EXPECT_EQ(w.at.x, 30);
    EXPECT_EQ(w.at.y, 40);
  });
  {
    ui::HeadlessDriver d(again);
    tlytest::reportFromMenu(PRINTUNIVERSALREPORTSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  PRESERVEWINDOWLOCATIONS = 0;
  AnyFont.Disable = 1;
  AnyFont.Fontname = "";
  AnyFont.FontSize = 0;
  HELPNAME = help;
  CurrentSettings = settings;
  nothingLeft(0);
}

// PDF mode with the built launchers: each job's reports merged into one
// file where the user's PDFs go, opened and named; the parts written in the
// temporary folder and gone, never in the PDF folder.
class UniversalPdfTest : public UniversalRunTest {
 protected:
  void SetUp() override {
    UniversalRunTest::SetUp();
    line("J100", "01-100", "L", 1200, 1500);
    line("J100", "02-200", "M", 800, 700);
    line("J200", "01-100", "L", 300, 900);
    f_.LabelFormat = "PDF";
    f_.Orientation = "P";
    f_.NonJob = 1;
    f_.SelectedJobs = 1;
    f_.JobFrom = "J100";
    f_.JobTo = "J200";
  }
  std::string merged(const char* name) { return dir_.file("PDF") + "/" + name; }
  // The files left in a folder of the test's.
  std::vector<std::string> files(const char* folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_.file(folder), ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static bool checks(const std::string& pdf) {
    return tlytest::commandOutput("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors") !=
           std::string::npos;
  }
};

TEST_F(UniversalPdfTest, EachJobsReportsBecomeOneOpenedPdf) {
  f_.ReportCodes = "0801";
  ui::Script s;
  s.answer(1, "The universal reports were saved as:");
  run(s);
  const std::string j100 = merged("Universal Report for Job J100.pdf"), j200 = merged("Universal Report for Job J200.pdf");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "The universal reports were saved as:\n" + j100 + "\n" + j200);
  EXPECT_EQ(opened(), (std::vector<std::string>{j100, j200}));
  EXPECT_EQ(files("PDF"), (std::vector<std::string>{"Universal Report for Job J100.pdf",
                                                    "Universal Report for Job J200.pdf"}));
  EXPECT_EQ(files("temp"), std::vector<std::string>{});
  for (const std::string& pdf : {j100, j200}) {
    EXPECT_TRUE(checks(pdf)) << pdf;
    EXPECT_EQ(report::pdfPageCount(pdf), 2) << pdf;  // the analysis page, then the summary page
  }
  EXPECT_NE(tlytest::pdfText(j200).find("South depot"), std::string::npos);
  EXPECT_EQ(tlytest::pdfText(j200).find("North depot"), std::string::npos);
  EXPECT_EQ(PDFFILENAME.clip(), j200);
  nothingLeft(0);
}

// The bonding report's short format and the daily job cost detail by cost
// code as they ship, one merged file a job: the bonding page, then the
// detail's, each with that job's figures and entries and no other job's.
// With no dates the bonding report is as of today, on the stored figures.
TEST_F(UniversalPdfTest, BondingAndDailyDetailPrintEachJobsFigures) {
  bondingJobs();
  entry(1, "J100", "01-100", "L", rt::DATE(11, 3, 2026), 11, 1200, "Framing crew");
  entry(2, "J100", "02-200", "M", rt::DATE(11, 4, 2026), 11, 800, "Lumber");
  entry(3, "J200", "01-100", "L", rt::DATE(11, 5, 2026), 11, 300, "Footings");
  f_.ReportCodes = "2328";
  ui::Script s;
  s.answer(1, "The universal reports were saved as:");
  run(s);
  const std::string j100 = merged("Universal Report for Job J100.pdf"), j200 = merged("Universal Report for Job J200.pdf");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "The universal reports were saved as:\n" + j100 + "\n" + j200);
  const std::string today = rt::FORMAT(static_cast<long long>(rt::TODAY()), "@d1");
  struct Want {
    std::string file;
    std::vector<std::string> lines;  // in order
    const char* otherJob;
  } wants[] = {
      // J100: A 6,000, B 1,500 + 700 = 2,200, C 2,500, D = A - C = 3,500,
      // D/A = 58 %, E 1,200 + 800 = 2,000, F = E/C = 80 %, G = F * D =
      // 2,800, H = G + E = 4,800, I 5,000, J = I - H = 200, K = C - E = 500,
      // L = A - I = 1,000.
      {j100,
       {"Contracts in Progress - Financial Status Report", "Effective as of: " + today,
        "J100 North depot 6,000 2,200 2,500 3,500 58 2,000 80 2,800 4,800 5,000 200 500 1,000",
        "Daily Job Cost Detail", "Job J100: North depot", "Cost Detail for 11/03/2026",
        "01-100L Framing crew 1,200.00 1,200.00", "Cost Detail for 11/04/2026", "02-200M Lumber 800.00 800.00",
        "Job J100 Totals: 0.00 1,200.00 800.00 0.00 0.00 0.00 0.00 2,000.00", "Report Title: Month end",
        "Jobs: J100 TO J100"},
       "South depot"},
      // J200: A 1,500, B 900, C 1,000, D 500, D/A = 33 %, E 300, F 30 %,
      // G 150, H 450, I 600, J 150, K 700, L 900.
      {j200,
       {"Contracts in Progress - Financial Status Report", "Effective as of: " + today,
        "J200 South depot 1,500 900 1,000 500 33 300 30 150 450 600 150 700 900", "Daily Job Cost Detail",
        "Job J200: South depot", "Cost Detail for 11/05/2026", "01-100L Footings 300.00 300.00",
        "Job J200 Totals: 0.00 300.00 0.00 0.00 0.00 0.00 0.00 300.00", "Jobs: J200 TO J200"},
       "North depot"},
  };
  for (const Want& w : wants) {
    EXPECT_TRUE(checks(w.file)) << w.file;
    EXPECT_EQ(report::pdfPageCount(w.file), 2) << w.file;
    const std::string text = squeezed(tlytest::pdfText(w.file));
    std::size_t at = 0;
    for (const std::string& l : w.lines) {
      const std::size_t found = text.find(l, at);
      EXPECT_NE(found, std::string::npos) << l << " in\n" << text;
      if (found != std::string::npos) at = found + l.size();
    }
    EXPECT_EQ(text.find(w.otherJob), std::string::npos) << w.file;
  }
  nothingLeft(0);
}

// A job id holding characters no file name holds ("/" is ordinary in ids)
// still gives its merged file, named with them replaced.
TEST_F(UniversalPdfTest, AJobIdWithASlashGivesItsMergedFile) {
  job("2026/01", "Year start");
  line("2026/01", "01-100", "L", 100, 400);
  f_.JobFrom = "2026/01";
  f_.JobTo = "2026/01";
  f_.ReportCodes = "08";
  ui::Script s;
  s.answer(1, "The universal report was saved as");
  run(s);
  const std::string file = merged("Universal Report for Job 2026-01.pdf");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "The universal report was saved as " + file + ".");
  EXPECT_EQ(opened(), std::vector<std::string>{file});
  EXPECT_TRUE(checks(file));
  EXPECT_EQ(report::pdfPageCount(file), 1);
  nothingLeft(0);
}

// Two ids that give one file name ("A-B" and "A/B") in one run: each job
// keeps its own merged file, the later one with a suffix, and the message
// names both.
TEST_F(UniversalPdfTest, TwoIdsGivingOneFileNameKeepAFileEach) {
  job("A-B", "Dash depot");
  line("A-B", "01-100", "L", 100, 400);
  job("A/B", "Slash depot");
  line("A/B", "01-100", "L", 200, 500);
  f_.JobFrom = "A-B";
  f_.JobTo = "A/B";
  f_.ReportCodes = "08";
  ui::Script s;
  s.answer(1, "The universal reports were saved as:");
  run(s);
  const std::string dash = merged("Universal Report for Job A-B.pdf");
  const std::string slash = merged("Universal Report for Job A-B (2).pdf");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "The universal reports were saved as:\n" + dash + "\n" + slash);
  EXPECT_EQ(opened(), (std::vector<std::string>{dash, slash}));
  EXPECT_NE(tlytest::pdfText(dash).find("Dash depot"), std::string::npos);
  EXPECT_EQ(tlytest::pdfText(dash).find("Slash depot"), std::string::npos);
  EXPECT_NE(tlytest::pdfText(slash).find("Slash depot"), std::string::npos);
  EXPECT_EQ(tlytest::pdfText(slash).find("Dash depot"), std::string::npos);
  nothingLeft(0);
}

TEST(UniversalNames, NamesMadeFromIdsAreUniqueWithinARun) {
  std::set<std::string> taken;
  const struct {
    const char* id;
    const char* name;
  } cases[] = {
      {"A-B", "Universal Report for Job A-B.pdf"},
      {"A/B", "Universal Report for Job A-B (2).pdf"},
      {"a:b", "Universal Report for Job a-b (3).pdf"},  // the same name but for case
      {"A-B (2)", "Universal Report for Job A-B (2) (2).pdf"},
      {"J1", "Universal Report for Job J1.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(tlyjc::universal::RunMergedFileName(c.id, false, taken), c.name) << c.id;
}

// A full folder: the parts' (the run's own, under GLO:TEMPPATH) or the
// PDFs' (PDFPATH). Each job's message says what could not be written, where
// and why: the reports that printed but whose PDF could not be written (not
// that they printed nothing), or the merged file (not "error = -1"). No
// merged file is made or opened, no side file left.
TEST_F(UniversalPdfTest, AFullFolderIsToldWithWhatCouldNotBeWrittenAndWhy) {
  const struct {
    const char* folder;
    bool parts;
  } cases[] = {{"the parts' folder", true}, {"the PDF folder", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    tlytest::SmallDisk disk(8192);
    if (!disk.mounted()) GTEST_SKIP() << "a small disk needs the right to mount one";
    GLO.TEMPPATH = c.parts ? disk.path() : dir_.file("temp");
    PDFPATH = c.parts ? dir_.file("PDF") : disk.path();
    f_.ReportCodes = "0801";
    auto told = [&](const char* job) {
      return c.parts ? "These reports of job " + std::string(job) + " printed, but their PDF files could not be written:"
                     : "The file " + disk.file("Universal Report for Job " + std::string(job) + ".pdf") +
                           " could not be written: No space left on device.";
    };
    ui::Script s;
    s.answer(1, told("J100")).answer(1, told("J200"));
    run(s);
    ASSERT_EQ(messages_.size(), 2u);
    for (const auto& m : messages_) {
      EXPECT_EQ(m.title, "Combine Files Error");
      EXPECT_EQ(m.text.find("Printed nothing"), std::string::npos) << m.text;
      EXPECT_EQ(m.text.find("error = -1"), std::string::npos) << m.text;
      // with the parts' folder full, both reports, each with its part and the reason
      if (!c.parts) continue;
      for (const char* part : {"/UniversalReport01.pdf could not be written (No space left on device)",
                               "/UniversalReport03.pdf could not be written (No space left on device)"})
        EXPECT_NE(m.text.find(part), std::string::npos) << m.text;
    }
    EXPECT_EQ(opened(), std::vector<std::string>{});
    EXPECT_EQ(files("PDF"), std::vector<std::string>{});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 0) << "nothing left on it";
    nothingLeft(0);
    // The next case saves the format again.
    db::OPEN(APLIMITS);
    db::CLEAR(APLIMITS);
    APL.LimitID = f_.LimitID;
    db::GET(APLIMITS, APL_KEYLIMITID);
    db::DELETE(APLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
    db::CLOSE(APLIMITS);
  }
}

// A part that does not read is left out and named with its report; a
// report that wrote nothing gives no part, not the file an earlier print
// left under its name; one run over all jobs has its own name.
TEST_F(UniversalPdfTest, UnreadableAndEmptyReportsAreNamedNotMerged) {
  standIns();
  const std::string bad = dir_.file("bad.pdf");
  std::ofstream(bad) << "not a PDF";
  standInPdf = bad;
  std::filesystem::create_directories(dir_.file("PDF"));
  std::ofstream(dir_.file("PDF") + "/Bonding Report.pdf") << "an earlier print";
  f_.NonJob = 0;
  f_.SelectedJobs = 0;
  f_.JobFrom = "";
  f_.JobTo = "";
  // the analysis, both ledgers' histories, the bonding report (no job is
  // marked for it), the summary
  f_.ReportCodes = "0830322301";
  ui::Script s;
  s.answer(1, "PDF2.ReadDocument(").answer(1, "was saved as");
  run(s);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0].title, "Combine Files Error");
  EXPECT_EQ(tlytest::slurp(dir_.file("PDF") + "/Bonding Report.pdf"), "an earlier print");
  const std::string& text = messages_[0].text;
  EXPECT_NE(text.find("UniversalReport03.pdf) error = -1 (A/P History)"), std::string::npos) << text;
  EXPECT_NE(text.find("UniversalReport05.pdf) error = -1 (A/R History)"), std::string::npos) << text;
  EXPECT_NE(text.find("Printed nothing for the selected jobs:\nBonding - Short Format"), std::string::npos) << text;
  const std::string all = merged("Universal Report for Multiple Jobs.pdf");
  EXPECT_EQ(opened(), std::vector<std::string>{all});
  EXPECT_TRUE(checks(all));
  // The analysis (a page per job, its grand totals on a third), then the
  // summary's one page.
  EXPECT_EQ(report::pdfPageCount(all), 3 + 1);
  const std::string printed = tlytest::pdfText(all);
  EXPECT_LT(printed.find("Complete Job Cost Analysis"), printed.find("Job Cost Summary by Cost Type"));
  nothingLeft(0);
}

// No job is marked for the bonding report: it writes nothing, and the
// user's own file of its name stays as it was.
TEST_F(UniversalPdfTest, ReportThatPrintedNothingGivesNoPart) {
  std::filesystem::create_directories(dir_.file("PDF"));
  std::ofstream(dir_.file("PDF") + "/Bonding Report.pdf") << "an earlier print";
  f_.JobTo = "J100";
  f_.ReportCodes = "2308";
  ui::Script s;
  s.answer(1, "Printed nothing for job J100:").answer(1, "was saved as");
  run(s);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0].text, "Printed nothing for job J100:\nBonding - Short Format");
  const std::string j100 = merged("Universal Report for Job J100.pdf");
  EXPECT_EQ(messages_[1].text, "The universal report was saved as " + j100 + ".");
  EXPECT_EQ(tlytest::slurp(dir_.file("PDF") + "/Bonding Report.pdf"), "an earlier print");
  EXPECT_EQ(opened(), std::vector<std::string>{j100});
  EXPECT_EQ(report::pdfPageCount(j100), 1);
  nothingLeft(0);
}

// Cancel between two reports: what the job made is merged and opened, the
// next job never starts, and the run says so.
TEST_F(UniversalPdfTest, CancelStopsBeforeTheNextReport) {
  f_.ReportCodes = "0801";
  ui::Script s;
  s.window("Universal Job Report").timer(1).press("?CANCEL").answer(1, "was cancelled");
  universal(f_);
  s.allow("Progress...");
  s.allow("Generating Report");
  {
    ui::HeadlessDriver d(s);
    UniversalReportLimitID = f_.LimitID;
    tlytest::reportFromMenu(PRINTUNIVERSALREPORTSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }
  const std::string j100 = merged("Universal Report for Job J100.pdf");
  EXPECT_EQ(opened(), std::vector<std::string>{j100});
  EXPECT_EQ(report::pdfPageCount(j100), 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].text.find(j100), std::string::npos);
  nothingLeft(0);
}

}  // namespace
