#pragma once
// The company the report benchmarks run on: TLY_BENCH_COMPANY names a
// company file (the large demo company, made with `tallyra-demo --size large
// FILE`); without it a small demo company is made in a temporary file. The
// preview is closed at once, keeping the page count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bench/RawStatement.h"
#include "bench/ScratchFolder.h"
#include "classlib/ReportExportSource.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "kits/WorkbookExport.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

namespace benchreports {

// With TLY_BENCH_PDF naming a file the preview makes the PDF there instead
// (to compare a report's text before and after a change with pdftotext).
// A benchmark that times the PDF itself sets `pdf` for its runs. With
// TLY_BENCH_EXPORT naming a file the report is exported there, a workbook
// when the name ends ".xlsx" (to compare two builds' exports).
struct ClosingPreview : report::PreviewHost {
  int pages = 0;
  std::string pdf;
  void run(report::PreviewSession& s) override {
    pages = s.pageCount();
    if (const char* out = std::getenv("TLY_BENCH_EXPORT"); out && *out) {
      const auto& choices = s.request().choices;
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].text == "Export This Report") {
          classlib::InstallReportExportSource();
          if (std::string_view(out).ends_with(".xlsx")) kits::InstallWorkbookExport();
          report::setExportDestinationChooser([path = std::string(out)](const std::string&) { return path; });
          s.choose(i);
          return;
        }
    }
    const char* env = std::getenv("TLY_BENCH_PDF");
    if (!pdf.empty() || (env && *env)) s.choose(1);
    else s.close();
  }
};

inline std::shared_ptr<ClosingPreview> preview() {
  static std::shared_ptr<ClosingPreview> p = [] {
    auto host = std::make_shared<ClosingPreview>();
    report::installPreviewHost(host);
    return host;
  }();
  return p;
}

// Opens the company (ends the program when it cannot), installs the
// renderers and the closing preview, and answers the middle half of the
// ledger's transaction dates in `from` and `to`.
inline std::string openBenchCompany(const char* tag, rt::Date& from, rt::Date& to) {
  std::string path;
  if (const char* f = std::getenv("TLY_BENCH_COMPANY"); f && *f) {
    path = f;
  } else {
    path = (tlybench::ScratchFolder(tag) / "company.tly").string();
    std::string msg;
    if (!data::generateDemoCompany(path, data::demoOptions(data::DemoSize::Small), &msg))
      std::fprintf(stderr, "%s\n", msg.c_str());
  }
  if (!db::Company::open(path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT MIN(\"TransDate\"), MAX(\"TransDate\") FROM \"GLTRANS\" WHERE \"TransDate\" > 0");
  if (sqlite3_step(st) == SQLITE_ROW) {
    const int lo = sqlite3_column_int(st, 0), hi = sqlite3_column_int(st, 1);
    from = lo + (hi - lo) / 4;
    to = hi - (hi - lo) / 4;
  }
  sqlite3_reset(st);
  report::qt::installQtRenderers(false);
  preview();
  return path;
}

// Steps every row of `st`, adding up the integer columns `sums` (so that
// the rows are read, not skipped), and resets it. Answers the rows stepped.
inline std::int64_t stepRows(sqlite3_stmt* st, std::initializer_list<int> sums = {}) {
  std::int64_t n = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i : sums) total += sqlite3_column_int64(st, i);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

// The budget line's columns an analysis report reads (the calculation's
// slim line: what it prints and figures from).
inline constexpr const char* kLineColumns =
    "\"RecordID\", \"JobID\", \"EntryMask\", \"CostCode\", \"CostType\", \"GroupCode\", \"Description\", "
    "\"OriginalContract\", \"OriginalBudget\", \"CurrentBudget\", \"CurrentUnitBudget\", \"InstalledUnits\", "
    "\"UnitsToDate\", \"CostToDate\", \"CommittedCosts\", \"BillingRevenue\", \"QuantitySource\", "
    "\"PercentComplete\", \"UnitName\", \"ControlAccount\", \"ChangeOrders\", \"ChangeOrderUnits\", \"VendorNo\"";

// How a plain statement the file and the server benchmarks share writes what
// the two databases write differently: a text key compared and ordered
// without case (through the key's index on either), a parameter, a code
// padded to its width, a join in the order written (the server's planner
// chooses its own). Names are unquoted: both take them in any case.
struct SqlDialect {
  bool server = false;
  std::string join() const { return server ? " JOIN " : " CROSS JOIN "; }
  std::string key(const std::string& column) const {
    return server ? "lower(" + column + ")" : column + " COLLATE NOCASE";
  }
  std::string same(const std::string& a, const std::string& b) const {
    return server ? "lower(" + a + ") = lower(" + b + ")" : a + " = " + b + " COLLATE NOCASE";
  }
  std::string param(int n) const { return (server ? "$" : "?") + std::to_string(n); }
  std::string padded(const std::string& column, int width) const {
    const std::string w = std::to_string(width);
    return server ? "rpad(" + column + ", " + w + ")"
                  : column + " || SUBSTR('" + std::string(static_cast<std::size_t>(width), ' ') + "', 1, MAX(0, " + w +
                        " - LENGTH(" + column + ")))";
  }
};
inline const SqlDialect kFileSql{false}, kServerSql{true};

// One statement over the jobs (all, or parameters 3 and 4 the first job and
// the last) through the job key, their budget lines in the line key's order
// (code and type), and each line's ledger sum between parameters 1 and 2
// through the line's subsidiary and date key: what a report with a
// transaction date window reads, no row sorted.
inline std::string jobsLinesLedgerText(const SqlDialect& d, bool range) {
  return "SELECT c.RecordID, c.CurrentBudget, (SELECT SUM(CASE WHEN g.CreditDebit = 'D' THEN g.Amount ELSE "
         "-g.Amount END) FROM GLTRANS g WHERE " +
         d.same("g.SubsidiaryCode", "c.RecordID") + " AND g.TransDate BETWEEN " + d.param(1) + " AND " + d.param(2) +
         ") FROM JCHEADER h JOIN JCCOST c ON " + d.same("c.JobID", "h.JobID") + " WHERE NOT (h.JobID = '') " +
         (range ? "AND " + d.key("h.JobID") + " BETWEEN " + d.key(d.param(3)) + " AND " + d.key(d.param(4)) + " "
                : std::string()) +
         "ORDER BY " + d.key("h.JobID") + ", " + d.key("c.EntryMask");
}

// Every job's purchase-order lines (found by their order's job) in job,
// order and line order, through the job key, the order's job key and the
// order line key.
inline std::string jobsOrderLinesText(const SqlDialect& d) {
  return std::string("SELECT o.CostCode, o.Amount, o.AmountInvoiced FROM JCHEADER h") + d.join() + "POMASTER m ON " +
         d.same("m.JobID", "h.JobID") + d.join() + "PODETAIL o ON o.POID = m.POID WHERE NOT (h.JobID = '') ORDER BY " +
         d.key("h.JobID") + ", m.rowid, o.LineNo";
}

// What the bonding report reads besides the lines and order lines, a
// statement each through the keys: every job with its contract and its
// billing rows (subsidiary code the job id padded and ten zeros) summed
// between parameters 1 and 2, and its change orders with their lines'
// budget revisions.
inline std::string bondingJobsText(const SqlDialect& d) {
  return "SELECT h.JobID, h.CurrentContract, h.PriorMonthContract, h.Billed, h.Retained, (SELECT SUM(CASE WHEN "
         "g.CreditDebit = 'C' THEN g.Amount ELSE -g.Amount END) FROM GLTRANS g WHERE " +
         d.same("g.SubsidiaryCode", d.padded("h.JobID", 10) + " || '0000000000'") + " AND g.TransDate BETWEEN " +
         d.param(1) + " AND " + d.param(2) + ") FROM JCHEADER h WHERE NOT (h.JobID = '') ORDER BY " + d.key("h.JobID");
}
inline std::string bondingChangeOrdersText(const SqlDialect& d) {
  return "SELECT o.Status, o.OriginationDate, o.ApprovedAmt, (SELECT SUM(l.BudgetRevisionAmt) FROM JCCOD l WHERE "
         "l.COID = o.COID) FROM JCHEADER h" + d.join() + "JCCOH o ON " +
         d.same("o.JobID", "h.JobID") + " WHERE NOT (h.JobID = '') ORDER BY " + d.key("h.JobID");
}

// The lines statement on the company file, from `from` to `to` (and of the
// jobs from `firstJob` to `lastJob` when given). Answers the lines read.
inline std::int64_t jobsLinesLedgerSql(rt::Date from, rt::Date to, const std::string& firstJob = {},
                                       const std::string& lastJob = {}) {
  const bool range = !firstJob.empty() || !lastJob.empty();
  static sqlite3_stmt* statements[2] = {};
  sqlite3_stmt*& st = statements[range];
  if (!st) st = tlybench::rawPrepare(jobsLinesLedgerText(kFileSql, range));
  sqlite3_bind_int(st, 1, from);
  sqlite3_bind_int(st, 2, to);
  if (range) {
    sqlite3_bind_text(st, 3, firstJob.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, lastJob.c_str(), -1, SQLITE_TRANSIENT);
  }
  return stepRows(st, {1, 2});
}

// The order lines statement on the company file. Answers the order lines
// read.
inline std::int64_t jobsOrderLinesSql() {
  static sqlite3_stmt* st = tlybench::rawPrepare(jobsOrderLinesText(kFileSql));
  return stepRows(st, {1, 2});
}

// Runs a saved format as its browse's Print does: the format in REPORTFILTER
// and the JCLIMITS buffer, the run's progress windows allowed, the preview
// closed at once (with TLY_BENCH_PDF set, the PDF made into that file).
inline void runSavedFormat(std::uint32_t id, std::span<const char* const> progress,
                           const std::function<void()>& procedure) {
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  USERID = "ADM";
  REPORTFILTER = std::to_string(id);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
  ui::Script s;
  for (const char* w : progress) s.allow(w);
  if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  procedure();
  if (!d.ok()) std::fprintf(stderr, "%s\n", d.report().c_str());
}

}  // namespace benchreports
