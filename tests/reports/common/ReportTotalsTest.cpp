// A total a report adds holds what it comes to: every family that sums
// lines, rows or jobs prints the true sum where it passes the size of the
// fields it adds (and of the type it used to keep its sums in), never that
// size's largest value; a sum its column cannot show prints as '#' and the
// run says so once.
//
// The small demo company with two jobs of its own whose figures lie near
// their fields' largest values (DECIMAL(15,2) money, DECIMAL(15,4) hours):
//   900001: labour line 01-100 L and material line 02-200 M, each with a
//           cost, budget (original and current) and contract share of
//           9,000,000,000,000.00; the labour line 60,000,000,000 hours,
//           and as many overtime and as many premium hours (each of
//           9,000,000,000,000.00);
//           a ledger row for each line of that amount (and hours);
//           contract 9,000,000,000,000.00.
//   900002: labour line 01-100 L as 900001's; its ledger row; contract
//           9,000,000,000,000.00.
// So by hand:
//   900001's cost (or budget) = 9,000,000,000,000.00 x 2 = 18,000,000,000,000.00
//   the run's cost (or budget) = 18,000,000,000,000.00 + 9,000,000,000,000.00
//                              = 27,000,000,000,000.00
//   the run's contract         = 9,000,000,000,000.00 x 2 = 18,000,000,000,000.00
//   the run's hours            = 60,000,000,000 x 2 = 120,000,000,000.00
// each past DECIMAL(15,2)'s 9,999,999,999,999.99 (or DECIMAL(15,4)'s
// 99,999,999,999.9999; DECIMAL(11,2)'s 999,999,999.99).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "classlib/ReportExportSource.h"
#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/TempDir.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/SummaryVariants.h"
#include "reports/detail/DetailFormat.h"
#include "reports/summary/SummaryFormat.h"
#include "reports/summary/SummaryServer.h"
#include "reports/unitprice/UnitPriceFormat.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/PageText.h"
#include "support/FormatRun.h"
#include "support/ReportCompany.h"
#include "support/ReportProgress.h"
#include "support/TableRows.h"
#include "ui/HeadlessDriver.h"

namespace {

const char* const kNear = "9000000000000.00";    // a money field's share, near DECIMAL(15,2)'s largest
const char* const kNearHours = "60000000000.0000";  // hours, near DECIMAL(15,4)'s largest
const char* const kTooLarge = "A figure is too large for its column and prints as ###";
// The largest values of the sizes the sums used to be kept in: a sum
// stopped at one of them was cut.
const char* const kCut[] = {"9,999,999,999,999.99", "9999999999999.99", "99,999,999,999.99", "99,999,999,999.9999",
                            "999,999,999.99", "999999999.99", "100,000.0\t"};

// The preview: what each page showed, then "Export This Report".
struct Capture : report::PreviewHost {
  std::vector<std::string> texts;
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    tlytest::forEachText(s, [&](int, const report::PageData& d, const report::TextOp& t) {
      texts.push_back(d.resolvedText(t));
    });
    if (s.request().choices.size() > 2) s.choose(2);
    if (!s.finished()) s.close();
  }
};

using Kind = tlytest::FormatFamily;
struct Family {
  const char* name;
  Kind kind;
  const char* type;  // the format's letter, or the procedure
  std::function<void(JCLIMITS_Record&)> fill;
  std::vector<const char*> sums;  // texts of the true sums its export holds
};

void detail(JCLIMITS_Record& f, const char* letter) {
  tlyjc::detail::DefaultDetailFormat(f, data::kDemoUser);
  f.DetailSummary = letter;
}

const char* const kJob = "18,000,000,000,000.00";    // 900001's cost, budget; the run's contract
const char* const kRun = "27,000,000,000,000.00";    // the run's cost and budget
const char* const kHours = "120,000,000,000.0";      // the run's hours, to the analysis reports' one place

const std::vector<Family> kFamilies = {
    {"analysis A", Kind::Analysis, "A", {}, {kJob, kRun, kHours}},
    {"analysis B", Kind::Analysis, "B", {}, {kJob, kRun}},
    // "Include Hours Worked": a job's overtime hours are its labour line's
    // overtime and premium hours, 60,000,000,000 + 60,000,000,000.
    {"analysis A, hours worked", Kind::Analysis, "A", [](JCLIMITS_Record& f) { f.UsePriorMonthBudgets = 1; },
     {"\tHours Worked\t0.00\t120,000,000,000.00\t"}},
    // The summary by cost type: a job's labour lines' hours (one line of
    // 60,000,000,000 each job), past a DECIMAL(9,4)'s 99,999.9999.
    {"analysis C, by cost type", Kind::Analysis, "C", [](JCLIMITS_Record& f) { f.CostTypeSummary = 1; },
     {"\tLabor Subtotal:\t60,000,000,000.0\t60,000,000,000.0\t"}},
    {"analysis C", Kind::Analysis, "C", {}, {kHours}},
    {"analysis D", Kind::Analysis, "D", {}, {kJob, kRun}},
    {"analysis E", Kind::Analysis, "E", {}, {kJob, kRun}},
    {"analysis G", Kind::Analysis, "G", {}, {kJob, kRun}},
    {"analysis H", Kind::Analysis, "H", {}, {kJob, kRun, kHours}},
    {"analysis I", Kind::Analysis, "I", {}, {kJob, kRun}},
    {"analysis J", Kind::Analysis, "J", {}, {kJob, kRun}},
    {"analysis K", Kind::Analysis, "K", {}, {kJob, kRun, kHours}},
    {"analysis M", Kind::Analysis, "M", {}, {kJob}},  // no grand totals
    {"analysis Q", Kind::Analysis, "Q", {}, {kJob, kRun}},
    {"analysis U", Kind::Analysis, "U",
     [](JCLIMITS_Record& f) {
       f.ColumnLayout = "25Code 60Desc 20QTD  12Calc%28CBud 28Cost 28Proj 28OvC  28TOU  28CCost28TCost";
     },
     {kJob, kRun, kHours}},
    {"analysis V", Kind::Analysis, "V", {}, {kJob, kRun}},
    {"analysis d", Kind::Analysis, "d", {}, {kJob, kRun}},
    {"work in progress listing", Kind::Summary, "E", {}, {kRun, kHours, kJob}},
    {"work in progress by manager", Kind::Summary, "G", {}, {kRun}},
    {"detail listing D", Kind::Procedure, "PRINTJCDETAILBUILD", [](JCLIMITS_Record& f) { detail(f, "D"); }, {kJob}},
    {"detail listing S", Kind::Procedure, "PRINTJCDETAILBUILD", [](JCLIMITS_Record& f) { detail(f, "S"); }, {kJob}},
    // A line's amount and quantity as their ledger row holds them.
    {"daily detail", Kind::Procedure, "PRINTJCDETAILBYDAY", [](JCLIMITS_Record& f) { detail(f, "A"); },
     {"9,000,000,000,000.00", "60,000,000,000.00"}},
    // Its cost-to-date layout: a code's actual cost is its labour lines'
    // (9,000,000,000,000.00 each job), the grand total both jobs'.
    {"labor unit price", Kind::Procedure, "PRINTUNITPRICESERVER",
     [](JCLIMITS_Record& f) {
       tlyjc::unitprice::DefaultUnitPriceFormat(f);
       f.SummaryType = "L";
     },
     {"9,000,000,000,000.00", kJob}},
    // The classification's and the report's volume: the two contracts,
    // 9,000,000,000,000.00 x 2 (exported without separators).
    {"totals by classification", Kind::Procedure, "PRINTJOBTOTALSBYCLASS",
     [](JCLIMITS_Record& f) {
       f.Report = "Job Totals By Class";
       f.Skip = 1;
       f.Unfinished = 1;
       f.DateTo = rt::DATE(12, 31, 2026);
     },
     {"\tHuge\t2\t18000000000000.00"}},
    {"job listing with budgets", Kind::Procedure, "PRINTJOBLISTING",
     [](JCLIMITS_Record& f) {
       f.Report = "Job Listing";
       f.SuppressJobName = 1;
     },
     {kJob}},
};

class ReportTotals : public ::testing::Test {
 protected:
  void SetUp() override {
    preview_ = std::make_shared<Capture>();
    previous_ = tlytest::reportsIn(dir_, preview_);
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(11, 15, 2026), 10 * 360000}; });
    const std::string company = dir_.file("demo.tly");
    std::string why;
    ASSERT_TRUE(data::generateDemoCompany(company, data::demoOptions(data::DemoSize::Small), &why)) << why;
    ASSERT_TRUE(db::Company::open(company)) << db::Company::message();
    tlyjc::ResetThreadCalcSource();
    signOn();
    // The labour unit price report's layout with job and grand totals.
    INIPATH = dir_.path();
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nLaborUnitPrice=CostToDate\n";
    tlyjc::ReloadSummaryVariants();
    for (const char* id : {"900001", "900002"})
      tlytest::addRow(JCHEADER, [&] {
        JCH.JobID = id;
        JCH.JobName = std::string("Huge ") + id;
        JCH.Active = 1;
        JCH.CurrentContract = tlytest::decimal(kNear);
        JCH.OriginalContract = tlytest::decimal(kNear);
        JCH.Classification = "Huge";
        JCH.Category = "C";
        JCH.BeginConstDate = rt::DATE(4, 1, 2026);
      });
    line("900001", "01-100", "L", true);
    line("900001", "02-200", "M", false);
    line("900002", "01-100", "L", true);
  }
  void TearDown() override {
    std::filesystem::remove(dir_.file("TYSetup.ini"));
    tlyjc::ReloadSummaryVariants();
    INIPATH = "";
    rt::setClockHook({});
    db::Company::close();
    tlytest::reportsBack(previous_);
  }
  static void signOn() { tlytest::signOnToPreview(data::kDemoUser); }
  // A budget line of the job and its posted ledger row, each at kNear (the
  // labour line's hours at kNearHours).
  static void line(const char* job, const char* code, const char* type, bool labor) {
    const std::string recordId = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
    tlytest::addRow(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = recordId;
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = std::string("Line ") + code;
      JCC.CostToDate = tlytest::decimal(kNear);
      JCC.CurrentBudget = tlytest::decimal(kNear);
      JCC.OriginalBudget = tlytest::decimal(kNear);
      if (labor) {
        JCC.UnitsToDate = tlytest::decimal(kNearHours);
        JCC.CurrentUnitBudget = tlytest::decimal(kNearHours);
        // Overtime and premium time, each near its field's largest.
        JCC.OvertimeHoursToDate = JCC.PremiumHoursToDate = tlytest::decimal(kNearHours);
        JCC.OvertimeCostToDate = JCC.PremiumCostToDate = tlytest::decimal(kNear);
      }
    });
    tlytest::addRow(GLTRANS, [&] {
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.JournalID = labor ? "P/R" : "A/P";
      GLT.CostCode = code;
      GLT.CostType = type;
      GLT.SubsidiaryCode = recordId;
      GLT.FiscalPeriod = rt::Decimal(35);
      GLT.TransDate = rt::DATE(11, 2, 2026);
      GLT.Posted = 1;
      GLT.CreditDebit = "D";
      GLT.Amount = tlytest::decimal(kNear);
      if (labor) GLT.SubsidiaryQuantity = tlytest::decimal(kNearHours);
    });
  }

  // The family's format, saved with the two jobs listed.
  JCLIMITS_Record format(const Family& fam) {
    JCLIMITS_Record f{};
    if (fam.kind == Kind::Analysis) {
      tlyjc::analysis::DefaultAnalysisFormat(f);
      f.AnalysisType = fam.type;
    } else if (fam.kind == Kind::Summary) {
      tlyjc::summary::DefaultSummaryFormat(f);
      f.SummaryType = fam.type;
      f.Skip = 0;
    }
    if (fam.fill) fam.fill(f);
    f.LimitID = ++limitId_;
    f.UserID = data::kDemoUser;
    f.ReportTitle = "Totals";
    f.SelectedJobs = 2;
    db::OPEN(JCLIMITS);
    JCL = f;
    db::ADD(JCLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(JCLIMITS);
    db::OPEN(LIMLIST);
    for (const char* id : {"900001", "900002"}) {
      db::CLEAR(LIMLIST);
      LL.LimitFile = "JCLimits";
      LL.LimitID = f.LimitID;
      LL.LimitType = "JobID";
      LL.StringValue = id;
      db::ADD(LIMLIST);
      EXPECT_EQ(rt::ERRORCODE(), 0);
    }
    db::CLOSE(LIMLIST);
    return f;
  }

  struct Output {
    std::string exported;              // the export file
    std::vector<std::string> texts;    // what the pages showed
    std::vector<std::string> messages;  // what the run told
  };
  Output run(const Family& fam) {
    const JCLIMITS_Record f = format(fam);
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->texts.clear();
    preview_->runs = 0;
    ui::Script s;
    tlytest::allowEveryReportsProgress(s);
    Output o;
    {
      ui::HeadlessDriver d(s);
      tlytest::runFormat(fam.kind, f, fam.type);
      for (const auto& m : d.messages()) o.messages.push_back(m.text);
      // The one message the script does not answer is the one looked for.
      for (const std::string& failure : d.failures())
        if (failure.find(kTooLarge) == std::string::npos) ADD_FAILURE() << fam.name << ": " << failure;
    }
    EXPECT_EQ(preview_->runs, 1) << fam.name << " showed no preview";
    o.texts = preview_->texts;
    o.exported = tlytest::slurp(dir_.file("export.txt"));
    return o;
  }

  tlytest::TempDir dir_;
  std::shared_ptr<Capture> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
  std::uint32_t limitId_ = 9000;
};

TEST_F(ReportTotals, EveryFamilysSumsHoldWhatTheyComeTo) {
  for (const Family& fam : kFamilies) {
    SCOPED_TRACE(fam.name);
    const Output o = run(fam);
    // The true sums, in the export as they come to.
    for (const char* sum : fam.sums)
      EXPECT_NE(o.exported.find(sum), std::string::npos) << fam.name << ": no " << sum << " in\n" << o.exported;
    // Never a sum stopped at a size's largest value, in the export or on a page.
    for (const char* cut : kCut) {
      EXPECT_EQ(o.exported.find(cut), std::string::npos) << fam.name << ": " << cut << " exported";
      for (const std::string& t : o.texts) EXPECT_EQ(t.find(cut), std::string::npos) << fam.name << ": " << t;
    }
    // A page shows the sums whole or as '#', and then the run said so, once
    // (and nothing else).
    bool hashes = false;
    for (const std::string& t : o.texts) hashes = hashes || (!t.empty() && t.find_first_not_of('#') == std::string::npos);
    std::size_t told = 0;
    for (const std::string& m : o.messages) {
      if (m.find(kTooLarge) != std::string::npos) ++told;
      else ADD_FAILURE() << fam.name << " told: " << m;
    }
    EXPECT_EQ(told, hashes ? 1u : 0u) << fam.name;
    // Told nothing: the pages show the sums whole (those printed as a
    // picture shows them).
    if (!hashes)
      for (const char* sum : fam.sums) {
        if (std::string_view(sum).find('\t') != std::string_view::npos) continue;
        bool shown = false;
        for (const std::string& t : o.texts) shown = shown || t.find(sum) != std::string::npos;
        EXPECT_TRUE(shown) << fam.name << ": no page shows " << sum;
      }
  }
}

}  // namespace
