#pragma once
// An analysis report run end to end on a small company: the dispatcher
// prints a saved format into a preview that closes at once (or does what the
// test asks), the export goes to a file of the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "support/ReportFromMenu.h"
#include "calc/JobCostCalc.h"
#include "classlib/ReportExportSource.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/ReportCompany.h"
#include "support/ServerCompany.h"
#include "ui/HeadlessDriver.h"

namespace analysistest {

using namespace tlyjc;

// A written amount ("-1,234.50") as a number.
inline rt::Decimal amount(const std::string& text) {
  std::string digits;
  for (char ch : text)
    if (ch != ',') digits += ch;
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(digits, d)) << text;
  return d;
}

using tlytest::columns;
using ClosingPreview = tlytest::ChoosingPreview;

class AnalysisReportTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    format_.LimitID = 5;
    format_.Report = "Analysis Report";
    format_.ReportTitle = "All open jobs";
    format_.DetailSummary = "D";
    format_.PrintOrder = "N";
    format_.Orientation = "P";
    format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = format_.TypeG = format_.TypeB = 1;
  }
  void job(const char* id, const char* name, int active, int closed) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = static_cast<std::uint8_t>(active);
      JCH.Closed = static_cast<std::uint8_t>(closed);
    });
  }
  void line(const char* job, const char* code, const char* type, int cost, int original, int current,
            std::uint32_t vendor = 0, int unitBudget = 0, int units = 0) {
    add(JCCOST, [&] {
      tlytest::budgetKeys(job, code, type);
      JCC.Description = std::string("Line ") + code;
      JCC.CostToDate = rt::Decimal(cost);
      JCC.OriginalBudget = rt::Decimal(original);
      JCC.CurrentBudget = rt::Decimal(current);
      JCC.VendorNo = vendor;
      JCC.ControlAccount = "5000";
      JCC.CurrentUnitBudget = rt::Decimal(unitBudget);
      JCC.UnitsToDate = rt::Decimal(units);
    });
  }

  // Saves the format, hands it over as the browse does and prints it.
  void print(ui::Script script = {}) {
    handOver();
    drive(std::move(script), {progress_.c_str()}, [] { tlytest::reportFromMenu(JCANALYSISSERVER); });
  }

  // print() for a run the user cancels: the script may end before a
  // closing message that says so (`closing`), which is then not a fault.
  void printCancelled(ui::Script script, const std::string& closing) {
    handOver();
    drive(std::move(script), {progress_.c_str()}, JCANALYSISSERVER, closing);
  }

  // The format stored and handed over: in JCL, its id in REPORTFILTER, its
  // jobs and groups in the queues the browse fills.
  void handOver() {
    tlytest::storeFormat(format_);
    JCL = format_;
    REPORTFILTER = std::to_string(format_.LimitID);
    FillJobListQueue(format_);
    FillGroupQueue(format_.Groups.clip());
  }

  std::vector<std::string> exported() { return exportLines(); }
  // `n` lines of `lines` from the first that starts with `start` (fewer at
  // the end; none when no line starts so).
  static std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& start,
                                       std::size_t n) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0)
        return std::vector<std::string>(lines.begin() + static_cast<long>(i),
                                        lines.begin() + static_cast<long>(std::min(lines.size(), i + n)));
    return {};
  }
  const std::string* find(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
  }
  // Prints the saved format into its PDF: the pages as text (`count`: the
  // preview's page count).
  std::string pdfPages(int* count = nullptr) {
    preview_->act = [count](report::PreviewSession& s) {
      if (count) *count = s.pageCount();
      s.choose(1);
    };
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    std::filesystem::remove(pdf);
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    return tlytest::pdfText(pdf);
  }

  std::string progress_ = "P64$PROGRESSWINDOW";

  // Changes a stored budget line.
  template <typename Change>
  void changeLine(const char* job, const char* code, const char* type, Change c) {
    db::OPEN(JCCOST);
    db::SET(JCCOST);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      if (JCC.JobID.clip() == job && JCC.CostCode.clip() == code && JCC.CostType.clip() == type) {
        c();
        db::PUT(JCCOST);
        EXPECT_EQ(rt::ERRORCODE(), 0);
        break;
      }
    }
    db::CLOSE(JCCOST);
  }

  // A new format id whose job list holds `jobs`.
  void listJobs(const std::vector<const char*>& jobs) {
    format_.LimitID = format_.LimitID + 1;
    for (const char* j : jobs)
      add(LIMLIST, [&] {
        LL.LimitFile = "JCLimits";
        LL.LimitID = format_.LimitID;
        LL.LimitType = "JobID";
        LL.StringValue = j;
      });
  }

  // Runs the format through the dispatcher and answers the export.
  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    format_.LimitID = format_.LimitID + 1;
    return exported();
  }

  // Prints the format with extended headers and footers into the PDF
  // folder, renders its first page to build/screenshots/<shot>.png and
  // answers the PDF's text.
  std::string firstPageText(const char* shot) {
    format_.JCJournal = 1;
    format_.CRJournal = 1;
    return printedPdf(rt::pdfFolder() + "/Job Cost Analysis Report.pdf", shot, [this](ui::Script s) { print(s); });
  }

  // The export's title (its second row) and its two heading rows (its
  // fourth and fifth).
  static void expectHeadings(const std::vector<std::string>& lines, const std::string& title, const std::string& top,
                             const std::string& columns) {
    EXPECT_EQ(lines[1], title);
    EXPECT_EQ(lines[3], top);
    EXPECT_EQ(lines[4], columns);
  }
  // The export's rows after its five heading rows up to its last "Report
  // Parameters:" row, without the blank rows before that; none, failing
  // the test, where there is no such row.
  static std::vector<std::string> rowsBeforeParameters(const std::vector<std::string>& all) {
    std::vector<std::string> got(all.begin() + 5, all.end());
    while (!got.empty() && got.back() != "Report Parameters:") got.pop_back();
    if (got.empty()) {
      ADD_FAILURE() << "no \"Report Parameters:\" row";
      return got;
    }
    got.pop_back();
    while (!got.empty() && got.back().empty()) got.pop_back();
    return got;
  }

  // Detail mode, then summary mode (run()): the summary prints no row
  // starting with `line` and each level starting with one of `levels` as
  // the detail prints it.
  void expectSummaryLevelsAsDetail(const char* line, std::initializer_list<const char*> levels) {
    const auto detail = run();
    format_.DetailSummary = "S";
    const auto summary = run();
    EXPECT_EQ(find(summary, line), nullptr);
    for (const char* t : levels) EXPECT_EQ(*find(summary, t), *find(detail, t)) << t;
  }
  // Detail mode in group-code order, J1's lines (code, type) in the groups
  // given.
  void groupOrder(std::initializer_list<std::array<const char*, 3>> groups) {
    format_.DetailSummary = "D";
    format_.PrintOrder = "G";
    for (const auto& g : groups) {
      const char* group = g[2];
      changeLine("J1", g[0], g[1], [group] { JCC.GroupCode = group; });
    }
  }

  // The first page's text (firstPageText) holds `title`, each pair of
  // `ordered` in that order, and each text of `shown` (with what it is).
  void expectFirstPage(const char* shot, const char* title,
                       const std::vector<std::pair<const char*, const char*>>& ordered,
                       const std::vector<std::pair<const char*, const char*>>& shown) {
    const std::string text = firstPageText(shot);
    const auto at = [&](const char* t) { return text.find(t); };
    ASSERT_NE(at(title), std::string::npos) << text;
    for (const auto& [first, then] : ordered) EXPECT_LT(at(first), at(then)) << first << " before " << then;
    for (const auto& [figure, what] : shown) EXPECT_NE(at(figure), std::string::npos) << figure << ": " << what;
  }

  // A long run cancelled between slices of jobs: jobs K10 to K21 more, each
  // with the line `addLine` gives it; the user cancels, previews nothing of
  // what was made and is told the report was cancelled. Nothing is
  // previewed and the run answers cancelled.
  void expectCancelledMidRun(const std::function<void(const char* job)>& addLine) {
    for (int j = 10; j < 22; ++j) {
      const std::string id = "K" + std::to_string(j);
      job(id.c_str(), ("Job " + id).c_str(), 1, 0);
      addLine(id.c_str());
    }
    ui::Script s;
    s.timer(2)
        .press("?PROGRESS:CANCEL")
        .answer("&Yes", "Are you sure you want to CANCEL this Report?")
        .answer("&No", "Preview Report generated so far?")
        .answer(1, "The report was cancelled.");
    preview_->runs = 0;
    print(s);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  }

  // A long run of the estimate company, jobs K`from` to K`to` more with a
  // line each, cancelled from its progress window and the preview of what
  // was made declined: the run answers cancelled and previews nothing.
  void expectLongRunCancelled(int from, int to) {
    for (int n = from; n <= to; ++n) {
      const std::string id = "K" + std::to_string(n);
      job(id.c_str(), "Filler", 1, 0);
      budgetLine(id.c_str(), "01-100", "M", "", 10, 5);
    }
    ui::Script s;
    s.timer(2)
        .press("?PROGRESS:CANCEL")
        .answer("&Yes", "Are you sure you want to CANCEL this Report?")
        .answer("&No", "Preview Report generated so far?");
    printCancelled(s, "The report was cancelled.");
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
  }

  // An unattended run (UNIVERSALREPORT) writes the report's PDF where the
  // caller named it, without asking, and completes: the PDF's path.
  std::string unattendedPdf() {
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    UNIVERSALREPORT = 1;
    print();
    UNIVERSALREPORT = 0;
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
    return pdf;
  }
  // The PDF `pdf` removed, a format of job `job` alone selects nothing: the
  // run says `excluded` and writes no PDF.
  void expectNothingToPrint(const std::string& pdf, const char* job, const char* excluded) {
    std::filesystem::remove(pdf);
    format_.LimitID = format_.LimitID + 1;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = job;
    ui::Script s;
    s.answer(1, excluded);
    print(s);
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }

  // The export lines from `first` (a line starting so) up to, not
  // including, the first line starting with `last`; the columns listed in
  // `masked` of every budget line's row (its code first) are "*".
  static std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& first,
                                          const std::string& last, const std::vector<int>& masked = {}) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
      if (!in && l.rfind(first, 0) == 0) in = true;
      else if (in && l.rfind(last, 0) == 0) break;
      if (!in) continue;
      std::vector<std::string> c = columns(l);
      if (!masked.empty() && c.size() > 1 && c[1].rfind("Line ", 0) == 0) {
        for (int m : masked) c[static_cast<std::size_t>(m)] = "*";
        std::string joined;
        for (std::size_t i = 0; i < c.size(); ++i) joined += (i ? "\t" : "") + c[i];
        out.push_back(joined);
      } else {
        out.push_back(l);
      }
    }
    return out;
  }

  // Codes of six characters in series of four, and the captions of the
  // labor, material and subcontract types; `more` sets the rest of the row.
  void seriesOfFourSystems(const std::function<void()>& more) {
    add(SYSTEMS, [&] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(4);
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPEM = "Material";
      SYS.UDCOSTTYPES = "Subcontract";
      more();
    });
    COSTCODELEN = 6;
  }

  // ---- the estimate reports' company (types H, F, K)
  // A budget line with its group code, budgeted quantity and units to date.
  void budgetLine(const char* job, const char* code, const char* type, const char* group, int current, int cost,
                  int unitBudget = 0, int units = 0, std::uint32_t vendor = 0) {
    add(JCCOST, [&] {
      tlytest::budgetKeys(job, code, type, group);
      JCC.Description = std::string("Line ") + code;
      JCC.CostToDate = rt::Decimal(cost);
      JCC.OriginalBudget = rt::Decimal(current);
      JCC.CurrentBudget = rt::Decimal(current);
      JCC.CurrentUnitBudget = rt::Decimal(unitBudget);
      JCC.UnitsToDate = rt::Decimal(units);
      JCC.UnitName = unitBudget ? "Hours" : "";
      JCC.VendorNo = vendor;
    });
  }
  // Series of four digits with sub-series of two on six-character codes,
  // and the cost-type captions.
  void estimateSystems() {
    add(SYSTEMS, [] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(4);
      SYS.SeriesHeaderLevel2 = rt::Decimal(2);
      SYS.PercentCompleteMethod = rt::Decimal(1);
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPEM = "Material";
      SYS.UDCOSTTYPES = "Subcontract";
      SYS.UDCOSTTYPEE = "Equipment";
      SYS.UDCOSTTYPEG = "General";
      SYS.UDCOSTTYPE = "Burden";
    });
    COSTCODELEN = 6;
  }
  // J1 "Harbor Tower" (contract 50,000.00, now 52,500.00; billed
  // 30,000.00, received 25,000.00, retained 3,000.00):
  //   01-100 L  budget 1,200.00, 40 hours, cost 900.00, 25 hours to date
  //             (62.5 % by quantity: projected 1,440.00, variance 150.00)
  //   01-110 M  budget   500.00, cost   200.00 (40 %: projected 500.00)
  //   02-100 S  budget 2,000.00, cost 1,500.00, vendor 7 (projected 2,000.00)
  //   02-200 B  budget   400.00, cost   100.00 (projected 400.00)
  // J2 "Mill Street": 03-100 M budget 0, cost 50.00 (projected 50.00).
  // J3 "Quay Road": no line.
  void estimateCompany() {
    estimateSystems();
    add(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
      JCH.OriginalContract = rt::Decimal(50000);
      JCH.CurrentContract = rt::Decimal(52500);
      JCH.Billed = rt::Decimal(30000);
      JCH.Received = rt::Decimal(25000);
      JCH.Retained = rt::Decimal(3000);
    });
    job("J2", "Mill Street", 1, 0);
    job("J3", "Quay Road", 1, 0);
    budgetLine("J1", "01-100", "L", "", 1200, 900, 40, 25);
    budgetLine("J1", "01-110", "M", "", 500, 200);
    budgetLine("J1", "02-100", "S", "", 2000, 1500, 0, 0, 7);
    budgetLine("J1", "02-200", "B", "", 400, 100);
    budgetLine("J2", "03-100", "M", "", 0, 50);
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside Concrete";
    });
  }
  // A change order of one line: its header and its detail row.
  void estimateChangeOrder(std::int32_t coid, const char* job, const char* mask, const char* number,
                           const char* status, int amount, int units, rt::Date made, int approved = 0) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = number;
      JCCOH.Description = std::string("Change ") + number;
      JCCOH.Status = status;
      JCCOH.OriginationDate = made;
      JCCOH.ApprovedAmt = rt::Decimal(approved);
    });
    add(JCCOD, [&] {
      JCCOD.CODID = coid * 10;
      JCCOD.COID = coid;
      JCCOD.JobID = job;
      JCCOD.CostCode = mask;
      JCCOD.ChangeOrderID = number;
      JCCOD.BudgetRevisionAmt = rt::Decimal(amount);
      JCCOD.QuantityRevisionAmt = rt::Decimal(units);
    });
  }
  void estimateNote(const char* job, rt::Date date, const char* heading, const char* text) {
    add(NOTES, [&] {
      NOTE.JobID = job;
      NOTE.Date = date;
      NOTE.Heading = heading;
      NOTE.Note = text;
    });
  }
  // A ledger row of the job on `date`: the job has activity in a window.
  void estimateLedger(const char* job, rt::Date date) {
    add(GLTRANS, [&] {
      GLT.JobID = job;
      GLT.TransDate = date;
    });
  }
  void estimateInvoice(const char* job, int kind, int amount, int retention, rt::Date date) {
    add(ARINV, [&] {
      ARI.InvoiceID = ++receivables_;
      ARI.JobID = job;
      ARI.InvoiceKind = static_cast<std::uint8_t>(kind);
      ARI.InvoiceAmount = rt::Decimal(amount);
      ARI.Retention = rt::Decimal(retention);
      ARI.InvoiceDate = date;
    });
  }
  void estimateReceipt(const char* job, int amount, int retention, rt::Date date) {
    add(ARRCPT, [&] {
      ARR.ReceiptNumber = ++receivables_;
      ARR.JobID = job;
      ARR.Amount = rt::Decimal(amount);
      ARR.RetentionAmount = rt::Decimal(retention);
      ARR.ReceiptDate = date;
    });
  }
  // An unposted timesheet line of `job` on `mask` (cost code and type), in
  // batch 1's timesheet 1.
  void unpostedTime(const char* job, const char* mask, int amount) {
    if (!timesheet_) {
      add(PRBATCH, [] { PRB.BatchID = 1; });
      add(PRTIMHD, [] {
        PRTH.TimesheetID = 1;
        PRTH.BatchID = "1";
      });
      timesheet_ = true;
    }
    add(PRTIMDET, [&] {
      PRTD.TimesheetID = 1;
      PRTD.DetailType = "Job";
      PRTD.JobID = job;
      PRTD.CostCode = mask;
      PRTD.RegularAmount = rt::Decimal(amount);
    });
  }
  bool timesheet_ = false;
  std::uint32_t receivables_ = 0;
  // Prints the saved format into the preview and answers the export.
  std::vector<std::string> estimateRun() {
    std::filesystem::remove(dir_.file("export.txt"));
    choosingExport();
    print();
    return exported();
  }
  // The estimate report's own rows: after its five heading rows, up to the
  // parameters, without the blank rows before them.
  std::vector<std::string> estimateRows() {
    const auto all = estimateRun();
    std::vector<std::string> out;
    for (std::size_t i = 5; i < all.size() && all[i] != "Report Parameters:"; ++i) out.push_back(all[i]);
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

// The same company on a company file or on the tests' database server
// (Backends/…/File and …/Server); a test returns when it is skipped.
class AnalysisOnBackend : public AnalysisReportTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (!HasFatalFailure() && GetParam() == tlytest::Backend::Server) moveToServer();
  }
};

}  // namespace analysistest
