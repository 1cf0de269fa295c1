// Report type B end to end: the dispatcher starts it for a saved format,
// it selects jobs and lines, calculates each line and prints lines, job and
// grand totals; the export lines, the PDF and its first page as a picture.
#include <gtest/gtest.h>

#include "ReportFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "classlib/ReportExportSource.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/FontMetrics.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "calc/JobCostCalc.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/DiskFull.h"
#include "support/Files.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTCOSTVSBUDGET();

namespace {

using analysistest::add;
using analysistest::columns;

using namespace tlyjc;
namespace fs = std::filesystem;

class CostVsBudgetTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    job("J3", "Closed Yard", 1, 1);
    job("J4", "Idle Lot", 0, 0);
    line("J1", "01-100", "L", 600, 1000, 1000);
    line("J1", "02-200", "M", 250, 500, 400);
    line("J1", "03-300", "S", 0, 2000, 2000, 7);
    line("J2", "01-100", "L", 300, 300, 300);
    line("J3", "01-100", "L", 100, 100, 100);
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside Concrete";
    });
    format_.AnalysisType = "B";
  }
  // J1's 01-100 L: a posted cost of 100.00 on `date`.
  static void windowCost(rt::Date date) {
    add(GLTRANS, [&] {
      GLT.RecordID = 1;
      tlytest::ledgerKeys("J1", "01-100", "L");
      GLT.TransDate = date;
      GLT.Posted = 1;
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(100);
    });
  }
};

// Active jobs only; each line's share of its job's cost; job and grand
// totals, the grand cost share measured against the printed jobs' costs.
TEST_F(CostVsBudgetTest, LinesJobTotalsAndGrandTotalsExported) {
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  print();
  const auto lines = exported();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  EXPECT_EQ(lines[1], "Cost vs Budget Job Cost Analysis");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "\t\t\tCosts\t\tBudgets\t\tPercent\t\t\t\t\tAccount");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tTo-Date\tRemaining\tProjected\tOriginal\tCurrent\tOver\tField "
                      "Rpt\tCalc\tCost\tSubcontractor\tNumber");
  EXPECT_EQ(lines[5], "J1  Harbor Tower");
  struct Want {
    const char* start;
    const char* toDate;
    const char* remaining;
    const char* original;
    const char* current;
    const char* cost;
    const char* subcontractor;
  };
  for (const Want w : {Want{"01-100 L\t", "600.00", "400.00", "1,000.00", "1,000.00", "71", ""},
                       Want{"02-200 M\t", "250.00", "150.00", "500.00", "400.00", "29", ""},
                       Want{"03-300 S\t", "0.00", "2,000.00", "2,000.00", "2,000.00", "0", "Bayside Concrete"},
                       Want{"Harbor Tower Subtotal:", "850.00", "2,550.00", "3,500.00", "3,400.00", "100", ""},
                       Want{"Mill Street Subtotal:", "300.00", "0.00", "300.00", "300.00", "100", ""},
                       Want{"Grand Totals this Report:", "1,150.00", "2,550.00", "3,800.00", "3,700.00", "100", ""}}) {
    const std::string* l = find(lines, w.start);
    ASSERT_NE(l, nullptr) << w.start;
    const auto c = columns(*l);
    // A cost line has thirteen columns, a totals line eleven; both end with a tab.
    ASSERT_EQ(c.size(), std::string(w.start).find('\t') != std::string::npos ? 14u : 12u) << *l;
    EXPECT_EQ(c.back(), "");
    EXPECT_EQ(c[2], w.toDate) << *l;
    EXPECT_EQ(c[3], w.remaining) << *l;
    EXPECT_EQ(c[5], w.original) << *l;
    EXPECT_EQ(c[6], w.current) << *l;
    EXPECT_EQ(c[10], w.cost) << *l;
    if (c.size() == 14) { EXPECT_EQ(c[11], w.subcontractor) << *l; }
  }
  EXPECT_EQ(find(lines, "J3"), nullptr) << "closed jobs need the closed-jobs switch";
  EXPECT_EQ(find(lines, "J4"), nullptr) << "inactive jobs need the inactive switch";
  EXPECT_NE(find(lines, "Report Parameters:"), nullptr);
  EXPECT_EQ(lines.back(), "Report Title: All open jobs");
}

// The grand totals follow only a report of several jobs: a one-job range or
// a one-entry list ends with the job's totals; a list of two has both.
TEST_F(CostVsBudgetTest, GrandTotalsOnlyForMoreThanOneJob) {
  struct Case {
    int selected;
    std::vector<const char*> list;
    const char* from;
    const char* to;
    bool grand;
  };
  std::uint32_t id = 5;
  for (const Case& c : {Case{1, {}, "J1", "J1", false}, Case{1, {}, "J1", "J2", true},
                        Case{2, {"J2"}, "", "", false}, Case{2, {"J1", "J2"}, "", "", true}}) {
    format_.LimitID = ++id;
    format_.SelectedJobs = static_cast<std::uint8_t>(c.selected);
    format_.JobFrom = c.from;
    format_.JobTo = c.to;
    for (const char* j : c.list)
      add(LIMLIST, [&] {
        LL.LimitFile = "JCLimits";
        LL.LimitID = id;
        LL.LimitType = "JobID";
        LL.StringValue = j;
      });
    fs::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    const auto lines = exported();
    EXPECT_EQ(find(lines, "Grand Totals this Report:") != nullptr, c.grand) << c.selected << " " << c.from;
  }
}

// A date window: the cost to date comes from the ledger rows in it, a job
// without ledger rows in it is passed over, and the approved change order
// made after the window leaves the printed budgets (after the calculation),
// while one made before it stays and a pending one, never in the stored
// budget, takes nothing off; with change order detail the line's change
// orders made by the window's end follow it, the ones its budget as of that
// end holds (CO-1, before the window, and CO-2).
TEST_F(CostVsBudgetTest, DateWindowBacksOutChangeOrdersMadeAfterIt) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  windowCost(from + 3);
  struct Co {
    std::int32_t id;
    const char* number;
    const char* description;
    const char* status;
    rt::Date date;
    int amount;
  };
  // The stored current budget of 01-100 L (1,000.00) holds CO-1, CO-2 and
  // CO-3; CO-4, pending, is not in it.
  for (const Co c : {Co{1, "CO-1", "Extra footing", "Approved", from - 10, 200},
                     Co{2, "CO-2", "Wider doors", "Approved", from + 5, 50},
                     Co{3, "CO-3", "Roof hatch", "Approved", to + 4, 120},
                     Co{4, "CO-4", "Canopy", "Pending", to + 6, 70}}) {
    add(JCCOH, [&] {
      JCCOH.COID = c.id;
      JCCOH.JobID = "J1";
      JCCOH.ChangeOrderID = c.number;
      JCCOH.Description = c.description;
      JCCOH.Status = c.status;
      JCCOH.OriginationDate = c.date;
    });
    add(JCCOD, [&] {
      JCCOD.COID = c.id;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = "01-100L";
      JCCOD.ChangeOrderID = c.number;
      JCCOD.BudgetRevisionAmt = rt::Decimal(c.amount);
    });
  }
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.ChangeOrderDetail = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  print();
  const auto lines = exported();
  const std::string* l = find(lines, "01-100 L\t");
  ASSERT_NE(l, nullptr);
  const auto c = columns(*l);
  EXPECT_EQ(c[2], "100.00") << *l;
  // 1,000.00 less CO-3's 120.00; remaining 880.00 - 100.00 cost to date
  EXPECT_EQ(c[6], "880.00") << "only the approved change order made after the window is backed out";
  EXPECT_EQ(c[3], "780.00");
  EXPECT_NE(find(lines, "\tC/O: CO-2 Wider doors    Approved\t\t\t\t50.00"), nullptr);
  EXPECT_NE(find(lines, "\tC/O: CO-1 Extra footing    Approved\t\t\t\t200.00"), nullptr);
  EXPECT_EQ(find(lines, "\tC/O: CO-3"), nullptr);
  EXPECT_EQ(find(lines, "J2"), nullptr) << "J2 has no ledger row in the window";
}

// A window with a "From" and no "To" runs to today + 1000 days, for the
// selection, its change-order back-out and the calculation alike: the cost
// is the rows from the start to that end, the budget loses the approved
// change order made after it alone. Before, the calculation read the format
// row with its empty end and counted no row (cost 0.00), while the
// selection ran to the last date there is and backed out nothing.
TEST_F(CostVsBudgetTest, AFromDateAloneRunsToTheOpenEnd) {
  // Today 04/15/26: the open end is 01/09/29 (04/15/26 + 1000 days).
  rt::setClockHook([] { return rt::ClockReading{rt::DATE(4, 15, 2026), 10 * 360000}; });
  const rt::Date from = rt::DATE(3, 1, 2026);
  ASSERT_EQ(rt::DATE(4, 15, 2026) + 1000, rt::DATE(1, 9, 2029));
  struct Row {
    std::uint32_t id;
    rt::Date date;
    int amount;
  };
  // J1's 01-100 L: 25.00 before the start, 100.00 and 40.00 inside, 60.00
  // after the open end.
  for (const Row r : {Row{1, rt::DATE(2, 1, 2026), 25}, Row{2, from + 3, 100}, Row{3, rt::DATE(12, 1, 2028), 40},
                      Row{4, rt::DATE(6, 1, 2029), 60}})
    add(GLTRANS, [&] {
      GLT.RecordID = r.id;
      tlytest::ledgerKeys("J1", "01-100", "L");
      GLT.TransDate = r.date;
      GLT.Posted = 1;
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(r.amount);
    });
  // The stored 1,000.00 holds CO-1 (made inside the window) and CO-2 (after
  // the open end).
  for (const auto& [id, date, amount] : {std::tuple{1, rt::DATE(5, 1, 2026), 200}, std::tuple{2, rt::DATE(3, 1, 2029), 120}}) {
    add(JCCOH, [&] {
      JCCOH.COID = id;
      JCCOH.JobID = "J1";
      JCCOH.ChangeOrderID = "CO-" + std::to_string(id);
      JCCOH.Status = "Approved";
      JCCOH.OriginationDate = date;
    });
    add(JCCOD, [&] {
      JCCOD.COID = id;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = "01-100L";
      JCCOD.ChangeOrderID = "CO-" + std::to_string(id);
      JCCOD.BudgetRevisionAmt = rt::Decimal(amount);
    });
  }
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = 0;
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  print();
  const auto lines = exported();
  const std::string page = firstPageText("cost-vs-budget-from-alone");
  rt::setClockHook({});
  const std::string* l = find(lines, "01-100 L\t");
  ASSERT_NE(l, nullptr);
  const auto c = columns(*l);
  EXPECT_EQ(c[2], "140.00") << "100.00 + 40.00, the rows from 03/01/26 to 01/09/29";
  EXPECT_EQ(c[6], "880.00") << "1,000.00 less CO-2's 120.00, made after the open end; CO-1 stays";
  EXPECT_EQ(c[3], "740.00") << "880.00 - 140.00 left of the budget";
  EXPECT_NE(page.find("140.00"), std::string::npos);
}

// Each line loses only its own change orders made after the window: the
// detail's cost code matched without case, a header filed under another job
// still dates its change order, a detail without a header stays, one made on
// the window's last day stays, and another job's change order on the same
// code leaves this job's line alone.
TEST_F(CostVsBudgetTest, DateWindowBacksOutEachLinesOwnChangeOrders) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  windowCost(from + 3);
  struct Co {
    std::int32_t id;
    const char* job;        // of the detail
    const char* code;       // the detail's cost code and type
    const char* headerJob;  // nullptr: no header
    rt::Date date;
    int amount;
  };
  for (const Co c : {Co{1, "J1", "01-100L", "J1", to + 10, 200}, Co{2, "J1", "02-200m", "J1", to + 1, 30},
                     Co{3, "J1", "01-100L", "J2", to + 1, 100}, Co{4, "J1", "03-300S", nullptr, to + 5, 900},
                     Co{5, "J1", "03-300S", "J1", to, 500}, Co{6, "J2", "01-100L", "J2", to + 3, 40}}) {
    if (c.headerJob)
      add(JCCOH, [&] {
        JCCOH.COID = c.id;
        JCCOH.JobID = c.headerJob;
        JCCOH.ChangeOrderID = "CO-" + std::to_string(c.id);
        JCCOH.Status = "Approved";
        JCCOH.OriginationDate = c.date;
      });
    add(JCCOD, [&] {
      JCCOD.COID = c.id;
      JCCOD.JobID = c.job;
      JCCOD.CostCode = c.code;
      JCCOD.ChangeOrderID = "CO-" + std::to_string(c.id);
      JCCOD.BudgetRevisionAmt = rt::Decimal(c.amount);
    });
  }
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  print();
  const auto lines = exported();
  struct Expected {
    const char* line;
    const char* current;
    const char* remaining;
  };
  // 01-100 L: 1,000.00 - 200.00 (CO-1) - 100.00 (CO-3); 02-200 M: 400.00 - 30.00
  for (const Expected e : {Expected{"01-100 L\t", "700.00", "600.00"}, Expected{"02-200 M\t", "370.00", "370.00"},
                           Expected{"03-300 S\t", "2,000.00", "2,000.00"}}) {
    const std::string* l = find(lines, e.line);
    ASSERT_NE(l, nullptr) << e.line;
    const auto c = columns(*l);
    EXPECT_EQ(c[6], e.current) << *l;
    EXPECT_EQ(c[3], e.remaining) << *l;
  }
}

// Cost-code series of one, two and three lines: each closed series prints
// its own sums (the second-level series first), the one-line series' sums
// equal its line. The first level is the wider series whichever of the two
// settings drops more positions: a series holds all its sub-series.
class CostVsBudgetSeriesTest : public CostVsBudgetTest {
 protected:
  void SetUp() override {
    CostVsBudgetTest::SetUp();
    add(SYSTEMS, [&] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(first_);
      SYS.SeriesHeaderLevel2 = rt::Decimal(second_);
    });
    for (const auto& [code, description] : {std::pair{"01-000", "GENERAL REQUIREMENTS AND CONDITIONS"},
                                            std::pair{"01-100", "Supervision"}})
      add(JCCODE, [&] {
        JCD.CostCode = code;
        JCD.Description = description;
      });
    line("J1", "01-105", "L", 150, 200, 300);
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
  }
  // Prints the job with a third line, 01-400, and checks every line and
  // subtotal.
  void expectNestedSeries() {
    line("J1", "01-400", "L", 100, 400, 500);
  // Caption or cost code, to date, remaining, original, current: worked from
  // the lines 01-100 (600, 1,000, 1,000), 01-105 (150, 200, 300), 01-400
  // (100, 400, 500), 02-200 (250, 500, 400) and 03-300 (0, 2,000, 2,000).
  const std::vector<std::string> want = {
      "01-100 L|600.00|400.00|1,000.00|1,000.00",
      "01-105 L|150.00|150.00|200.00|300.00",
      "Supervision Subtotal:|750.00|550.00|1,200.00|1,300.00",
      "01-400 L|100.00|400.00|400.00|500.00",
      "01-400 Series Subtotal:|100.00|400.00|400.00|500.00",
      "GENERAL REQUIREMENTS Subtotal:|850.00|950.00|1,600.00|1,800.00",
      "02-200 M|250.00|150.00|500.00|400.00",
      "02-200 Series Subtotal:|250.00|150.00|500.00|400.00",
      "02-000 Series Subtotal:|250.00|150.00|500.00|400.00",
      "03-300 S|0.00|2,000.00|2,000.00|2,000.00",
      "03-300 Series Subtotal:|0.00|2,000.00|2,000.00|2,000.00",
      "03-000 Series Subtotal:|0.00|2,000.00|2,000.00|2,000.00",
      "Harbor Tower Subtotal:|1,100.00|3,100.00|4,100.00|4,200.00",
  };
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    std::vector<std::string> shown;
    for (const auto& l : exported()) {
      const auto c = columns(l);
      if (c.size() < 12 || c[0].empty() || c[0] == "Cost Code") continue;
      shown.push_back(c[0] + "|" + c[2] + "|" + c[3] + "|" + c[5] + "|" + c[6]);
    }
    EXPECT_EQ(shown, want);
  }
  int first_ = 4, second_ = 2;  // positions each level drops
};

// The second level set wider than the first: the same series as the other
// way round.
class CostVsBudgetReversedSeriesTest : public CostVsBudgetSeriesTest {
 protected:
  void SetUp() override {
    first_ = 2;
    second_ = 4;
    CostVsBudgetSeriesTest::SetUp();
  }
};

TEST_F(CostVsBudgetSeriesTest, EachSeriesClosesWithItsOwnSums) { expectNestedSeries(); }
TEST_F(CostVsBudgetReversedSeriesTest, EachSeriesStillHoldsAllItsSubSeries) { expectNestedSeries(); }

// The second-level subtotal's description stands on a line of its own above
// its "Subtotal:" and figures: a long one ("SUPERVISION AND SITE") is drawn
// whole and runs into no other text.
TEST_F(CostVsBudgetSeriesTest, SubSeriesDescriptionHasALineOfItsOwn) {
  db::OPEN(JCCODE);
  db::CLEAR(JCCODE);
  JCD.CostCode = "01-100";
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  JCD.Description = "SUPERVISION AND SITE MANAGEMENT";
  db::PUT(JCCODE);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  db::CLOSE(JCCODE);
  std::vector<report::PageData> pages;
  preview_->act = [&](report::PreviewSession& s) {
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData d;
      ASSERT_TRUE(report::readPage(s.pageFile(p), d));
      pages.push_back(std::move(d));
    }
  };
  print();
  ASSERT_FALSE(pages.empty());
  const report::PageData& page = pages[0];
  const report::TextOp* description = nullptr;
  for (const auto& op : page.ops)
    if (const auto* t = std::get_if<report::TextOp>(&op); t && t->text.rfind("SUPERVISION", 0) == 0) description = t;
  ASSERT_NE(description, nullptr);
  const report::FontDef& f = page.fonts.at(description->font);
  const report::FontMetrics m(f.name, f.size, f.style);
  const int right = description->box.x + static_cast<int>(m.width(description->text));
  EXPECT_LE(m.width(description->text), description->box.w) << description->text;
  const report::TextOp* caption = nullptr;
  for (const auto& op : page.ops) {
    const auto* t = std::get_if<report::TextOp>(&op);
    if (!t || t == description) continue;
    if (t->text == "Subtotal:" && t->box.y > description->box.y && (!caption || t->box.y < caption->box.y))
      caption = t;
    const bool sameLine = t->box.y < description->box.y + description->box.h && description->box.y < t->box.y + t->box.h;
    if (sameLine) {
      EXPECT_NE(t->text, "Subtotal:");
      EXPECT_TRUE(t->box.x >= right || t->box.x + t->box.w <= description->box.x) << t->text;
    }
  }
  ASSERT_NE(caption, nullptr);
  EXPECT_GE(caption->box.y, description->box.y + description->box.h) << "\"Subtotal:\" is on the line below";
}

// Nothing selected: the counted message (five budget lines in the table).
TEST_F(CostVsBudgetTest, NothingSelectedStillPrintsTheGrandTotals) {
  format_.SelectedJobs = 1;
  format_.JobFrom = "K1";
  format_.JobTo = "K9";
  int pages = 0;
  preview_->act = [&](report::PreviewSession& s) { pages = s.pageCount(); };
  print();
  EXPECT_EQ(pages, 1) << "a report of no job still closes with its grand totals";
}

// A job's lines in print order, each with its own columns and figures:
// by cost code or by group (whose totals follow the group's last line),
// with an inactive line left out when the format asks; the account and
// subcontractor columns come with each line.
TEST_F(CostVsBudgetTest, EachLineInPrintOrderWithItsOwnColumns) {
  struct Line {
    const char* code;
    const char* type;
    const char* group;
    const char* account;
    std::uint32_t vendor;
    int cost;
    bool inactive;
  };
  const Line kLines[] = {{"05-500", "S", "A", "6100", 7, 40, false},
                         {"01-100", "M", "B", "6200", 0, 30, false},
                         {"03-300", "L", "A", "6300", 0, 20, true},
                         {"02-200", "E", "B", "6400", 0, 10, false}};
  for (const Line& l : kLines)
    add(JCCOST, [&] {
      JCC.JobID = "J5";
      JCC.CostCode = l.code;
      JCC.CostType = l.type;
      JCC.GroupCode = l.group;
      JCC.RecordID = rt::FString<10>("J5").str() + rt::FString<10>(l.code).str() + l.type + l.group + "  ";
      JCC.EntryMask = std::string(l.code) + l.type + l.group;
      JCC.Description = std::string("Line ") + l.code;
      JCC.CostToDate = rt::Decimal(l.cost);
      JCC.CurrentBudget = rt::Decimal(100);
      JCC.ControlAccount = l.account;
      JCC.VendorNo = l.vendor;
      JCC.Inactive = l.inactive ? 1 : 0;
    });
  job("J5", "Pier Five", 1, 0);
  struct Case {
    const char* order;
    bool skipInactive;
    std::vector<std::string> want;  // the exported lines' first columns, totals excepted
  };
  const Case cases[] = {
      {"N", false, {"01-100 M B", "02-200 E B", "03-300 L A", "05-500 S A"}},
      {"N", true, {"01-100 M B", "02-200 E B", "05-500 S A"}},
      {"G", false, {"03-300 L A", "05-500 S A", "Group A Total:", "01-100 M B", "02-200 E B", "Group B Total:"}},
      {"G", true, {"05-500 S A", "Group A Total:", "01-100 M B", "02-200 E B", "Group B Total:"}}};
  const std::map<std::string, std::pair<std::string, std::string>> columnsOf = {
      {"01-100 M B", {"6200", ""}},
      {"02-200 E B", {"6400", ""}},
      {"03-300 L A", {"6300", ""}},
      {"05-500 S A", {"6100", "Bayside Concrete"}}};
  std::uint32_t id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + (c.skipInactive ? " without inactive lines" : ""));
    format_.LimitID = ++id;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J5";
    format_.PrintOrder = c.order;
    format_.TypeIncome = c.skipInactive ? 1 : 0;
    fs::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    std::vector<std::string> got;
    for (const std::string& l : exported()) {
      const auto col = columns(l);
      if (col.size() < 2) continue;
      if (columnsOf.count(col[0])) {
        got.push_back(col[0]);
        ASSERT_EQ(col.size(), 14u) << l;
        EXPECT_EQ(col[1], "Line " + col[0].substr(0, 6)) << l;
        EXPECT_EQ(col[11], columnsOf.at(col[0]).second) << l;
        EXPECT_EQ(col[12], columnsOf.at(col[0]).first) << l;
      } else if (col[0].rfind("Group ", 0) == 0) {
        got.push_back(col[0]);
      }
    }
    EXPECT_EQ(got, c.want);
  }
}

// A run that fails in its middle stops there, says so once and sends
// nothing on: a page that cannot be written (a full disk), or the jobs
// table no longer readable. No preview, no PDF, no export, no
// "Nothing to Print...", and the dispatcher hears cancelled.
TEST_F(CostVsBudgetTest, AFailureMidRunStopsTheReportAndSendsNothing) {
  // Enough jobs and lines for several slices and pages.
  for (int k = 1; k <= 9; ++k) {
    const std::string id = "K0" + std::to_string(k);
    job(id.c_str(), "Site", 1, 0);
    for (int n = 1; n <= 12; ++n) {
      char code[8];
      std::snprintf(code, sizeof code, "%02d-100", n);
      line(id.c_str(), code, "M", 10 * n, 100, 100);
    }
  }
  std::optional<tlytest::DiskFull> full;
  struct Case {
    const char* fault;
    std::function<void()> make;
    const char* says;
    const char* title;
  };
  const Case cases[] = {
      {"a page not written", [&] { full.emplace(64); }, "The report could not be written", "Report Not Written"},
      {"jobs not readable",
       [] {
         while (JCHEADER.isOpen()) db::CLOSE(JCHEADER);
       },
       "from the JCHeader file", "Record Retrieval Error"}};
  std::uint32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    format_.LimitID = ++id;
    preview_->runs = 0;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    fs::remove(dir_.file("export.txt"));
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    ui::Script s;
    // The format, then one slice of five jobs; the fault comes before the next.
    s.timer(2).call([&](ui::Window&) { c.make(); }).answer("&OK", c.says);
    print(s);
    full.reset();
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(dir_.file("export.txt")));
    ASSERT_EQ(messages_.size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, c.title);
  }
}

// The first page as a picture and as text: columns in order, totals right.
TEST_F(CostVsBudgetTest, FirstPageRendered) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Cost vs Budget Job Cost Analysis"), std::string::npos) << text;
  ASSERT_NE(at("Harbor Tower"), std::string::npos);
  EXPECT_LT(at("To-Date"), at("Remaining"));
  EXPECT_LT(at("Remaining"), at("Projected"));
  EXPECT_LT(at("Original"), at("Current"));
  EXPECT_LT(at("Harbor Tower"), at("Mill Street"));
  EXPECT_NE(at("Grand Totals this Report"), std::string::npos);
  EXPECT_NE(at("1,150.00"), std::string::npos);
  EXPECT_NE(at("Bayside Concrete"), std::string::npos);
  EXPECT_NE(at("Report Title: All open jobs"), std::string::npos);
  fs::create_directories(TLY_SHOT_DIR);
  const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" +
                          std::string(TLY_SHOT_DIR) + "/cost_vs_budget'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
