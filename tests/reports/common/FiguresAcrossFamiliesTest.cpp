// One figure, one definition: every report family that prints a job's cost
// to date, hours, billed, received, contract, budget, committed cost,
// percent complete, projected cost, earned revenue or over/under billing
// prints it as the figure's definition, written here as SQL over the
// company file, gives it. Five jobs of the small demo company between them
// carry change orders of every status, applied burden, unposted rows in
// repeating and non-repeating batches, retention and closed periods; each
// family runs once per window (none, with the unposted documents of
// non-repeating batches, one holding every row, a cutoff, ranges ending
// before and starting after approved change orders (and before an internal
// one), a "From" with no "To",
// a period window with and without its last period, as users without the
// payroll and without the executive right, as a manager's user and under a
// format's project-manager limit) and its figures are read off its export,
// or its pages where it exports none. The projected cost and percent
// complete are worked line by line from the rows by the company's
// completion method (each method in its turn), never asked of the
// calculation; the headings and the pages that list change orders are held
// to their own sums.
// Where a family defines a figure its own way, the table says so
// beside the figure, with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "classlib/ReportExportSource.h"
#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/Statement.h"
#include "frame/CallByName.h"
#include "frame/TempDir.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/detail/DetailFormat.h"
#include "reports/field/FieldReportFormat.h"
#include "reports/summary/SummaryFormat.h"
#include "reports/summary/SummaryServer.h"
#include "reports/unitprice/UnitPriceFormat.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/PageText.h"
#include "support/ReportCompany.h"
#include "support/FormatRun.h"
#include "support/ReportProgress.h"
#include "support/ServerCompany.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTUNIVERSALREPORTSERVER();

namespace figurestest {

using rt::Decimal;
using tlytest::Backend;

// The jobs the runs select, their ids and the names their totals carry (30
// letters): the five demo jobs, or a company's own (HoursOnACompany).
struct DemoJob {
  std::string id;
  std::string name;
};
const std::vector<DemoJob> kDemoJobs = {{"100001", "Riverside Medical Office Building"},
                                        {"100002", "Oak Hill Elementary School"},
                                        {"100004", "Harbor Point Retail Center"},
                                        {"100007", "Lakeview Library Renovation"},
                                        {"100009", "Westgate Community Center"}};
std::vector<DemoJob> kJobs = kDemoJobs;

enum class Figure { Cost, Hours, Billed, Received, Contract, Budget, Committed, Percent, Projected, Earned, OverUnder };
const char* nameOf(Figure f) {
  static const char* const names[] = {"cost to date", "hours",   "billed",    "received",
                                      "contract",     "budget",  "committed", "percent complete",
                                      "projected cost", "earned revenue", "over/under billing"};
  return names[static_cast<int>(f)];
}

// --- the windows --------------------------------------------------------------

enum class Span { None, Dates, Periods };
struct Window {
  const char* name;
  Span span = Span::None;
  rt::Date from = 0, to = 0;  // a date window (to: its end)
  int fpFrom = 0, fpTo = 0;   // a period window
  rt::Date end = 0;           // the window's last day (a period window's last period's end)
  bool unposted = false;      // the unposted documents of non-repeating batches count
  const char* user = data::kDemoUser;
  bool rightsOnly = false;    // run only by the families whose lines follow the payroll rights
  // The format leaves the window's end empty (no "To" date, no last
  // period): the run takes the open end, `to` (today + 1000 days) or `fpTo`
  // (the last period the field holds), and `end` is what that end leaves.
  bool openEnd = false;
  // The format's project-manager limit (an employee), 0 none.
  std::uint32_t projectManager = 0;
};

// The demo's day is 11/15/2026: an open date end is 1000 days after it.
const rt::Date kOpenDateEnd = rt::DATE(11, 15, 2026) + 1000;

// Fiscal period 30 is June 2026 (period 35 is November 2026).
const Window kWindows[] = {
    {"no window"},
    {"no window, unposted from non-repeating batches", Span::None, 0, 0, 0, 0, 0, true},
    {"a date window holding every row", Span::Dates, rt::DATE(1, 1, 2020), rt::DATE(12, 31, 2027), 0, 0,
     rt::DATE(12, 31, 2027)},
    {"a cutoff at 06/30/26", Span::Dates, 0, rt::DATE(6, 30, 2026), 0, 0, rt::DATE(6, 30, 2026)},
    // The demo's unposted documents are dated in November 2026: after it.
    {"a cutoff at 06/30/26, unposted from non-repeating batches", Span::Dates, 0, rt::DATE(6, 30, 2026), 0, 0,
     rt::DATE(6, 30, 2026), true},
    {"periods 1 to 30", Span::Periods, 0, 0, 1, 30, rt::DATE(6, 30, 2026)},
    {"a user without the payroll right", Span::None, 0, 0, 0, 0, 0, false, "NPR", true},
    {"a user without the executive right", Span::None, 0, 0, 0, 0, 0, false, "NEX", true},
    // 100002's orders approved 06/06/26 and 07/06/26 and 100007's of
    // 06/06/26 come after its end: off the contract and the budget, and
    // 100007's internal one of 07/06/26 off the budget (each job
    // has ledger rows inside, 100002 its first three).
    {"01/01/26 to 06/05/26, before approved orders", Span::Dates, rt::DATE(1, 1, 2026), rt::DATE(6, 5, 2026), 0, 0,
     rt::DATE(6, 5, 2026)},
    // 100009's orders approved 01/06/26 to 03/06/26 and 100002's of 06/06/26
    // were made before its start: as of its end they stand.
    {"06/10/26 to 10/31/26, after approved orders", Span::Dates, rt::DATE(6, 10, 2026), rt::DATE(10, 31, 2026), 0, 0,
     rt::DATE(10, 31, 2026)},
    {"from 01/01/26, no end", Span::Dates, rt::DATE(1, 1, 2026), kOpenDateEnd, 0, 0, kOpenDateEnd, false,
     data::kDemoUser, false, true},
    // Period 20 is August 2025; the last period (36) ends 12/31/26, after
    // every change order.
    {"periods from 20, no last period", Span::Periods, 0, 0, 20, 99999, rt::DATE(12, 31, 2026), false,
     data::kDemoUser, false, true},
    // PM1 sees only the jobs of his employee (1): 100001, 100004, 100007 and
    // 100009, not 100002.
    {"a manager's user", Span::None, 0, 0, 0, 0, 0, false, "PM1"},
    // Employee 3 is project manager of 100002 and 100004 only.
    {"a format's project-manager limit", Span::None, 0, 0, 0, 0, 0, false, data::kDemoUser, false, false, 3},
};

// The user may not see every payroll line: PM1 has the payroll right but
// not the executive one, as NEX.
bool hidesPayroll(const Window& w) { return w.rightsOnly || std::string(w.user) == "PM1"; }

// The employee whose jobs alone a window lets print (the user's or the
// format's manager), 0 none.
std::uint32_t managerOf(const Window& w) {
  if (w.projectManager != 0) return w.projectManager;
  return std::string(w.user) == "PM1" ? 1 : 0;
}
// The window lets the job print: no manager limits it, or the job has a
// personnel row of the manager (whatever its role).
bool admitted(const Window& w, const std::string& job);


// --- the definitions, as SQL over the company ---------------------------------

// The number a statement answers for the job (?1), a column of `scale`
// decimals as the company stores it (whole units of the last decimal).
Decimal sqlOf(const std::string& sql, const std::string& job, int scale) {
  db::Connection* c = db::Connection::current();
  EXPECT_NE(c, nullptr);
  if (!c) return {};
  auto st = c->prepareOnce("SELECT CAST(COALESCE((" + sql + "), 0) AS BIGINT)");
  EXPECT_TRUE(st) << sql;
  if (!st) return {};
  st->bindText(1, job);
  EXPECT_EQ(st->step(), db::Stmt::Row) << sql;
  return Decimal::fromRaw(st->int64At(0), scale);
}

// Signed as the ledger's side says: debits add to cost, credits to billings.
const std::string kDebit = "CASE WHEN rtrim(g.CreditDebit) = 'C' THEN -g.Amount ELSE g.Amount END";
const std::string kDebitHours =
    "CASE WHEN rtrim(g.CreditDebit) = 'C' THEN -g.SubsidiaryQuantity ELSE g.SubsidiaryQuantity END";
const std::string kCredit = "CASE WHEN rtrim(g.CreditDebit) = 'C' THEN g.Amount ELSE -g.Amount END";
// The ledger rows every figure counts: the job's, posted to the job-cost
// subsidiary, of any journal.
const std::string kCounted = " FROM GLTRANS g WHERE rtrim(g.JobID) = ?1 AND rtrim(g.SubsidiaryID) = 'J' AND g.Posted <> 0";
// A billing or receipt: no cost code, or the job-billing mark; every other
// counted row is cost.
const std::string kBillingRow = " AND (g.JobBilling <> 0 OR replace(rtrim(g.CostCode), '0', '') = '')";
const std::string kCostRow = " AND g.JobBilling = 0 AND replace(rtrim(g.CostCode), '0', '') <> ''";
// A payroll line (an employee's pay through a payroll transaction).
const std::string kPayrollRow = " AND g.EmployeeID <> 0 AND g.PRTransIID <> 0";
const std::string kExecutiveRow = " AND g.EmployeeID IN (SELECT e.EmployeeID FROM PREMP e WHERE e.Executive <> 0)";
// The batches a switch of 2 lets through.
const std::string kTimesheetsNonRepeating =
    " FROM PRTIMDET d JOIN PRTIMHD h ON h.TimesheetID = d.TimesheetID JOIN PRBATCH b ON rtrim(h.BatchID) = "
    "CAST(b.BatchID AS TEXT) WHERE rtrim(d.DetailType) = 'Job' AND rtrim(d.JobID) = ?1 AND b.Repeating = 0";

std::string within(const Window& w, const char* date, const char* period) {
  if (w.span == Span::Dates)
    return std::string(" AND ") + date + " BETWEEN " + std::to_string(w.from) + " AND " + std::to_string(w.to);
  if (w.span == Span::Periods)
    return std::string(" AND ") + period + " BETWEEN " + std::to_string(w.fpFrom) + " AND " + std::to_string(w.fpTo);
  return "";
}

struct Definitions {
  // cost to date: without a window the lines' stored cost, with the unposted
  // documents of non-repeating batches when they count; in a window the
  // counted cost rows in it. `hidden`: the payroll lines the user may not see
  // are left out (the detail listings' totals add the printed lines).
  static Decimal cost(const Window& w, const std::string& j, bool unposted, bool hidden) {
    if (w.span == Span::None) {
      Decimal c = sqlOf("SELECT SUM(CostToDate) FROM JCCOST WHERE rtrim(JobID) = ?1", j, 2);
      if (unposted) c += unpostedCost(w, j);
      if (hidden) c -= hiddenCost(w, j);
      return c;
    }
    Decimal c = sqlOf("SELECT SUM(" + kDebit + ")" + kCounted + kCostRow + within(w, "g.TransDate", "g.FiscalPeriod"), j, 2);
    if (unposted) c += unpostedCost(w, j);
    if (hidden) c -= hiddenCost(w, j);
    return c;
  }
  // An unposted document in a window: by its own date in a date window;
  // none under periods (it has no period yet).
  static std::string unpostedWithin(const Window& w, const char* date) {
    return w.span == Span::Periods ? std::string(" AND 0") : within(w, date, "");
  }
  static Decimal hiddenCost(const Window& w, const std::string& j) {
    const std::string which = std::string(w.user) == "NPR" ? kPayrollRow : kPayrollRow + kExecutiveRow;
    return sqlOf("SELECT SUM(" + kDebit + ")" + kCounted + kCostRow + which, j, 2);
  }
  static Decimal hiddenHours(const Window& w, const std::string& j) {
    const std::string which = std::string(w.user) == "NPR" ? kPayrollRow : kPayrollRow + kExecutiveRow;
    return sqlOf("SELECT SUM(" + kDebitHours + ")" + kCounted + kCostRow + " AND rtrim(g.CostType) = 'L'" + which, j,
                 4);
  }
  static Decimal unpostedCost(const Window& w, const std::string& j) {
    return unpostedTimeCost(w, j) +
           sqlOf("SELECT SUM(i.Amount) FROM APINVB i JOIN APBATCH b ON rtrim(i.BatchNo) = CAST(b.BatchID AS TEXT) "
                 "WHERE rtrim(i.Kind) = 'S' AND rtrim(i.JobID) = ?1 AND b.Repeating = 0" +
                     unpostedWithin(w, "i.InvoiceDate"),
                 j, 2) +
           sqlOf("SELECT SUM(l.Amount) FROM APDETB l JOIN APINVB i ON i.InvoiceID = l.InvoiceID JOIN APBATCH b ON "
                 "rtrim(i.BatchNo) = CAST(b.BatchID AS TEXT) WHERE rtrim(i.Kind) <> 'S' AND rtrim(l.DetailType) = "
                 "'Job' AND rtrim(l.JobID) = ?1 AND b.Repeating = 0" +
                     unpostedWithin(w, "i.InvoiceDate"),
                 j, 2);
  }
  // labour hours to date, as stored (four decimals): the labour lines' units,
  // the unposted timesheets' three hours; in a window the labour rows'.
  static Decimal hours(const Window& w, const std::string& j, bool unposted, bool hidden) {
    if (w.span == Span::None) {
      Decimal h = sqlOf("SELECT SUM(UnitsToDate) FROM JCCOST WHERE rtrim(JobID) = ?1 AND rtrim(CostType) = 'L'", j, 4);
      if (unposted) h += unpostedHours(w, j);
      if (hidden) h -= hiddenHours(w, j);
      return h;
    }
    Decimal h = sqlOf("SELECT SUM(" + kDebitHours + ")" + kCounted + kCostRow + " AND rtrim(g.CostType) = 'L'" +
                          within(w, "g.TransDate", "g.FiscalPeriod"),
                      j, 4);
    if (unposted) h += unpostedHours(w, j);
    return h;
  }
  static Decimal unpostedHours(const Window& w, const std::string& j) {
    return sqlOf("SELECT SUM(d.RegularHours + d.OvertimeHours + d.PremiumHours)" + kTimesheetsNonRepeating +
                     unpostedWithin(w, "d.Date"),
                 j, 2);
  }
  static Decimal unpostedTimeCost(const Window& w, const std::string& j) {
    return sqlOf("SELECT SUM(d.RegularAmount + d.OvertimeAmount + d.PremiumAmount)" + kTimesheetsNonRepeating +
                     unpostedWithin(w, "d.Date"),
                 j, 2);
  }
  // billed and received: as the job stores them (with the unposted
  // receivables of non-repeating batches when they count); in a window the
  // job's sales and cash-receipt rows without a cost code in it, a
  // retention reconciliation's passed over.
  static Decimal billings(const Window& w, const std::string& j, const char* journal, bool unposted) {
    const bool sales = std::string(journal) == "S/J";
    if (w.span == Span::None) {
      Decimal b = sqlOf(std::string("SELECT ") + (sales ? "Billed" : "Received") +
                            " FROM JCHEADER WHERE rtrim(JobID) = ?1",
                        j, 2);
      if (unposted)
        b += sales ? sqlOf("SELECT SUM(i.Amount) FROM ARINVB i JOIN ARBATCH b ON rtrim(i.BatchNo) = "
                           "CAST(b.BatchID AS TEXT) WHERE rtrim(i.JobID) = ?1 AND b.Repeating = 0",
                           j, 2)
                   : sqlOf("SELECT SUM(r.Amount) FROM ARRCPTB r JOIN ARBATCHR b ON r.BatchID = b.BatchID WHERE "
                           "rtrim(r.JobID) = ?1 AND b.Repeating = 0",
                           j, 2);
      return b;
    }
    Decimal b = sqlOf("SELECT SUM(" + kCredit + ")" + kCounted + kBillingRow + " AND rtrim(g.JournalID) = '" +
                          journal +
                          "' AND NOT EXISTS (SELECT 1 FROM ARINV a WHERE a.InvoiceID = g.ARInvoiceID AND "
                          "a.InvoiceKind = 3)" +
                          within(w, "g.TransDate", "g.FiscalPeriod"),
                      j, 2);
    if (unposted)
      b += sales ? sqlOf("SELECT SUM(i.Amount) FROM ARINVB i JOIN ARBATCH b ON rtrim(i.BatchNo) = "
                         "CAST(b.BatchID AS TEXT) WHERE rtrim(i.JobID) = ?1 AND b.Repeating = 0" +
                             unpostedWithin(w, "i.InvoiceDate"),
                         j, 2)
                 : sqlOf("SELECT SUM(r.Amount) FROM ARRCPTB r JOIN ARBATCHR b ON r.BatchID = b.BatchID WHERE "
                         "rtrim(r.JobID) = ?1 AND b.Repeating = 0" +
                             unpostedWithin(w, "r.ReceiptDate"),
                         j, 2);
    return b;
  }
  static Decimal billed(const Window& w, const std::string& j, bool unposted) {
    return billings(w, j, "S/J", unposted);
  }
  static Decimal received(const Window& w, const std::string& j, bool unposted) {
    return billings(w, j, "C/R", unposted);
  }
  // the current contract less the approved change orders made after the
  // window's end.
  static Decimal contract(const Window& w, const std::string& j) {
    Decimal c = sqlOf("SELECT CurrentContract FROM JCHEADER WHERE rtrim(JobID) = ?1", j, 2);
    if (w.span != Span::None)
      c -= sqlOf("SELECT SUM(ApprovedAmt) FROM JCCOH WHERE rtrim(JobID) = ?1 AND rtrim(Status) = 'Approved' AND "
                 "OriginationDate > " +
                     std::to_string(w.end),
                 j, 2);
    return c;
  }
  // the lines' current budget less the revisions of the approved and internal
  // change orders (the ones it holds) made after the window's end.
  static Decimal budget(const Window& w, const std::string& j) {
    Decimal b = sqlOf("SELECT SUM(CurrentBudget) FROM JCCOST WHERE rtrim(JobID) = ?1", j, 2);
    if (w.span != Span::None) b -= revisionsAfter(w.end, j);
    return b;
  }
  static Decimal revisionsAfter(rt::Date end, const std::string& j) {
    return sqlOf("SELECT SUM(d.BudgetRevisionAmt) FROM JCCOD d JOIN JCCOH h ON h.COID = d.COID WHERE "
                 "rtrim(d.JobID) = ?1 AND rtrim(h.Status) IN ('Approved', 'Internal') AND h.OriginationDate > " +
                     std::to_string(end),
                 j, 2);
  }
  // commitments: the lines' stored ones; in a date window the open
  // purchase-order lines of the job's budget lines whose order was issued in
  // it (what is left to invoice).
  static Decimal committed(const Window& w, const std::string& j) {
    if (w.span != Span::Dates) return sqlOf("SELECT SUM(CommittedCosts) FROM JCCOST WHERE rtrim(JobID) = ?1", j, 2);
    return sqlOf("SELECT SUM(p.Amount - p.AmountInvoiced) FROM PODETAIL p JOIN POMASTER m ON m.POID = p.POID WHERE "
                 "rtrim(p.JobID) = ?1 AND p.Status < 2" +
                     within(w, "m.IssueDate", "") +
                     " AND EXISTS (SELECT 1 FROM JCCOST c WHERE rtrim(c.JobID) = ?1 AND upper(rtrim(c.EntryMask)) = "
                     "upper(rtrim(p.CostCode)))",
                 j, 2);
  }
};

bool admitted(const Window& w, const std::string& job) {
  const std::uint32_t m = managerOf(w);
  return m == 0 || !sqlOf("SELECT COUNT(*) FROM JCMANAGER WHERE rtrim(JobID) = ?1 AND EmployeeID = " +
                              std::to_string(m),
                          job, 0)
                        .isZero();
}

// --- what a run printed -------------------------------------------------------

struct PageText {
  int page, y, x;
  std::string text;
};
struct Output {
  std::vector<std::string> lines;  // the export, empty for a report that exports nothing
  std::vector<PageText> pages;
};

// The preview: keeps the pages' texts, then exports when the report offers it.
struct CapturingPreview : report::PreviewHost {
  std::vector<PageText> texts;
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    tlytest::forEachText(s, [&](int p, const report::PageData& d, const report::TextOp& t) {
      texts.push_back({p, t.box.y, t.box.x, d.resolvedText(t)});
    });
    if (s.request().choices.size() > 2) s.choose(2);
    if (!s.finished()) s.close();
  }
};

std::vector<std::string> columnsOf(const std::string& line) {
  std::vector<std::string> out;
  std::string c;
  for (char ch : line) {
    if (ch == '\t') {
      out.push_back(c);
      c.clear();
    } else {
      c += ch;
    }
  }
  out.push_back(c);
  return out;
}
std::string trimmed(std::string s) {
  while (!s.empty() && (s.front() == ' ')) s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ')) s.pop_back();
  return s;
}

// The printed figures of a run: job id and figure to the text as printed.
using Printed = std::map<std::pair<std::string, Figure>, std::string>;
using Reader = std::function<void(const Output&, Printed&)>;

struct Column {
  Figure figure;
  int at;  // the column of the export line
};

// The export line a job's figures stand on: the first starting with
// `start(job)`, `offset` lines further; its columns.
Reader exportLine(std::function<std::string(const DemoJob&)> start, std::vector<Column> cols, int offset = 0,
                  std::function<std::string(const DemoJob&)> after = {}) {
  return [start, cols, offset, after](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      const std::string head = start(j);
      std::size_t from = 0;
      if (after) {
        while (from < o.lines.size() && o.lines[from].rfind(after(j), 0) != 0) ++from;
      }
      for (std::size_t i = from; i < o.lines.size(); ++i) {
        if (o.lines[i].rfind(head, 0) != 0) continue;
        if (i + static_cast<std::size_t>(offset) >= o.lines.size()) break;
        const auto c = columnsOf(o.lines[i + static_cast<std::size_t>(offset)]);
        for (const Column& col : cols)
          if (col.at < static_cast<int>(c.size())) out[{j.id, col.figure}] = trimmed(c[static_cast<std::size_t>(col.at)]);
        break;
      }
    }
  };
}
// Within the export lines from the job's first line (`start`) on: the first
// line holding `text`, and the text after `text` up to the next blank or tab.
Reader exportAfter(std::function<std::string(const DemoJob&)> start, std::vector<std::pair<Figure, std::string>> what) {
  return [start, what](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      const std::string head = start(j);
      std::size_t i = 0;
      while (i < o.lines.size() && o.lines[i].rfind(head, 0) != 0) ++i;
      for (const auto& [figure, text] : what)
        for (std::size_t k = i; k < o.lines.size(); ++k) {
          const std::size_t at = o.lines[k].find(text);
          if (at == std::string::npos) continue;
          std::string v = o.lines[k].substr(at + text.size());
          while (!v.empty() && v.front() == ' ') v.erase(v.begin());
          const std::size_t end = v.find_first_of(" \t");
          out[{j.id, figure}] = end == std::string::npos ? v : v.substr(0, end);
          break;
        }
    }
  };
}
// On the pages: from the job's marker (a text equal to `marker(job)`) on, the
// first text equal to each label and the text beside it (same page and line,
// the nearest to its right).
Reader pageLabels(std::function<std::string(const DemoJob&)> marker, std::vector<std::pair<Figure, std::string>> what) {
  return [marker, what](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      const std::string m = marker(j);
      std::size_t i = 0;
      while (i < o.pages.size() && trimmed(o.pages[i].text) != m) ++i;
      for (const auto& [figure, label] : what)
        for (std::size_t k = i; k < o.pages.size(); ++k) {
          const PageText& t = o.pages[k];
          if (trimmed(t.text) != label) continue;
          const PageText* beside = nullptr;
          for (const PageText& v : o.pages)
            if (v.page == t.page && std::abs(v.y - t.y) <= 20 && v.x > t.x && (!beside || v.x < beside->x))
              beside = &v;
          if (beside) out[{j.id, figure}] = trimmed(beside->text);
          break;
        }
    }
  };
}
// On the pages: the texts on the job's line (the line whose first text is
// the job's id, on the first page holding it), left to right; the columns
// of `cols` counted from the id (0).
Reader pageRow(std::vector<Column> cols) {
  return [cols](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      const auto at = std::find_if(o.pages.begin(), o.pages.end(), [&](const PageText& t) { return trimmed(t.text) == j.id; });
      if (at == o.pages.end()) continue;
      std::vector<const PageText*> row;
      for (const PageText& t : o.pages)
        if (t.page == at->page && t.y == at->y && t.x >= at->x) row.push_back(&t);
      std::sort(row.begin(), row.end(), [](const PageText* a, const PageText* b) { return a->x < b->x; });
      for (const Column& c : cols)
        if (c.at < static_cast<int>(row.size())) out[{j.id, c.figure}] = trimmed(row[static_cast<std::size_t>(c.at)]->text);
    }
  };
}
// On the pages, from the job's id on: the rightmost text on the line of the
// first text equal to each label.
Reader pageRightOf(std::vector<std::pair<Figure, std::string>> what) {
  return [what](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      std::size_t i = 0;
      while (i < o.pages.size() && trimmed(o.pages[i].text) != j.id) ++i;
      for (const auto& [figure, label] : what)
        for (std::size_t k = i; k < o.pages.size(); ++k) {
          const PageText& t = o.pages[k];
          if (trimmed(t.text) != label) continue;
          const PageText* right = nullptr;
          for (const PageText& v : o.pages)
            if (v.page == t.page && v.y == t.y && v.x > t.x && (!right || v.x > right->x)) right = &v;
          if (right) out[{j.id, figure}] = trimmed(right->text);
          break;
        }
    }
  };
}
// On the pages: the row of the text starting `start(job)` (or, with
// `label`, the row of the first text equal to it after that one), the text
// of each column standing at the column's place (`at`, its left edge).
Reader pageRowAfter(std::function<std::string(const DemoJob&)> start, std::string label, std::vector<Column> cols) {
  return [start, label, cols](const Output& o, Printed& out) {
    for (const DemoJob& j : kJobs) {
      const std::string head = start(j);
      auto at = std::find_if(o.pages.begin(), o.pages.end(), [&](const PageText& t) { return t.text.rfind(head, 0) == 0; });
      if (!label.empty() && at != o.pages.end())
        at = std::find_if(at, o.pages.end(), [&](const PageText& t) { return trimmed(t.text) == label; });
      if (at == o.pages.end()) continue;
      for (const Column& c : cols)
        for (const PageText& t : o.pages)
          if (t.page == at->page && t.y == at->y && t.x == c.at) out[{j.id, c.figure}] = trimmed(t.text);
    }
  };
}
Reader both(std::vector<Reader> readers) {
  return [readers](const Output& o, Printed& out) {
    for (const Reader& r : readers) r(o, out);
  };
}

// A job's name as the analysis totals carry it (its first 30 letters, clipped).
std::string name30(const DemoJob& j) { return std::string(rt::clipView(std::string_view(j.name).substr(0, 30))); }
std::function<std::string(const DemoJob&)> jobTotals(const char* caption = " Job Totals:") {
  return [caption](const DemoJob& j) { return name30(j) + caption; };
}
std::function<std::string(const DemoJob&)> idAndName(const char* gap = "  ") {
  return [gap](const DemoJob& j) { return std::string(j.id) + gap + j.name; };
}
std::function<std::string(const DemoJob&)> text(std::string before, std::string after = "") {
  return [before, after](const DemoJob& j) { return before + j.id + after; };
}

// A printed number ("-1,234.5", "12%", "(7)") as a decimal, with the places
// it was printed to; nullopt when it is no number.
std::optional<std::pair<Decimal, int>> number(std::string t) {
  std::string digits;
  bool negative = false;
  for (char c : t) {
    if (c == ',' || c == '%' || c == ' ' || c == '$') continue;
    if (c == '(' || c == ')' || c == '-') {
      negative = negative || c != ')';
      continue;
    }
    digits += c;
  }
  if (digits.empty()) return std::nullopt;
  Decimal d;
  if (!Decimal::parse(digits, d)) return std::nullopt;
  const std::size_t dot = digits.find('.');
  const int places = dot == std::string::npos ? 0 : static_cast<int>(digits.size() - dot - 1);
  return std::pair{negative ? -d : d, places};
}

// A cost code's or a budget line's labour hours: the labour lines' stored
// units of the code (or of the line's entry mask); in a window their rows'.
Decimal lineHours(const Window& w, const std::string& job, const std::string& line, bool byMask) {
  const std::string which = byMask ? "upper(rtrim(EntryMask)) = upper('" + line + "')" : "rtrim(CostCode) = '" + line + "'";
  if (w.span == Span::None)
    return sqlOf("SELECT SUM(UnitsToDate) FROM JCCOST WHERE rtrim(JobID) = ?1 AND rtrim(CostType) = 'L' AND " + which, job,
                 4);
  const std::string rows = byMask ? "upper(rtrim(g.CodeTypeGroup)) = upper('" + line + "')" : "rtrim(g.CostCode) = '" + line + "'";
  return sqlOf("SELECT SUM(" + kDebitHours + ")" + kCounted + kCostRow + " AND rtrim(g.CostType) = 'L' AND " + rows +
                   within(w, "g.TransDate", "g.FiscalPeriod"),
               job, 4);
}

// --- percent complete and projected cost, line by line ------------------------

// A budget line as the projection reads it: its stored fields, and its cost
// and quantity as the window takes them.
struct BudgetLine {
  std::string recordId, mask, code, group;
  char type = ' ';
  double pc = 0;  // the field-reported percent
  Decimal storedCost, storedUnits, unitBudget, budget, committed, finalCost, addlCost, extraCost;
  Decimal cost, units;  // C and D
  Decimal open;         // E: the commitments as the window takes them
};

// The line's counted ledger cost and quantity inside the window.
std::pair<Decimal, Decimal> windowSums(const Window& w, const std::string& recordId) {
  const std::string rows = " FROM GLTRANS g WHERE rtrim(g.SubsidiaryCode) = ?1 AND rtrim(g.SubsidiaryID) = 'J' AND "
                           "g.Posted <> 0 AND g.JobBilling = 0" +
                           within(w, "g.TransDate", "g.FiscalPeriod");
  return {sqlOf("SELECT SUM(CASE WHEN rtrim(g.CreditDebit) = 'C' THEN -g.Amount ELSE g.Amount END)" + rows, recordId, 2),
          sqlOf("SELECT SUM(CASE WHEN rtrim(g.CreditDebit) = 'C' THEN -g.SubsidiaryQuantity ELSE g.SubsidiaryQuantity "
                "END)" + rows,
                recordId, 4)};
}

// The unposted documents of non-repeating batches coded to the line: their
// cost and quantity (timesheets' three amounts and hours; payables'
// amounts and quantities).
std::pair<Decimal, Decimal> unpostedOfLine(const Window& w, const std::string& job, const std::string& mask) {
  const std::string line = " AND upper(rtrim(d.CostCode)) = upper('" + mask + "')";
  const std::string sheets = kTimesheetsNonRepeating + line + Definitions::unpostedWithin(w, "d.Date");
  const std::string invoices = " FROM APINVB i JOIN APBATCH b ON rtrim(i.BatchNo) = CAST(b.BatchID AS TEXT) WHERE "
                               "rtrim(i.Kind) = 'S' AND rtrim(i.JobID) = ?1 AND b.Repeating = 0 AND "
                               "upper(rtrim(i.CodeTypeGroup)) = upper('" + mask + "')" +
                               Definitions::unpostedWithin(w, "i.InvoiceDate");
  const std::string details = " FROM APDETB l JOIN APINVB i ON i.InvoiceID = l.InvoiceID JOIN APBATCH b ON "
                              "rtrim(i.BatchNo) = CAST(b.BatchID AS TEXT) WHERE rtrim(l.DetailType) = 'Job' AND "
                              "rtrim(l.JobID) = ?1 AND b.Repeating = 0 AND upper(rtrim(l.CodeTypeGroup)) = upper('" +
                              mask + "')" + Definitions::unpostedWithin(w, "i.InvoiceDate");
  return {sqlOf("SELECT SUM(d.RegularAmount + d.OvertimeAmount + d.PremiumAmount)" + sheets, job, 2) +
              sqlOf("SELECT SUM(i.Amount)" + invoices, job, 2) + sqlOf("SELECT SUM(l.Amount)" + details, job, 2),
          sqlOf("SELECT SUM(d.RegularHours + d.OvertimeHours + d.PremiumHours)" + sheets, job, 2) +
              sqlOf("SELECT SUM(i.Quantity)" + invoices, job, 2) + sqlOf("SELECT SUM(l.Quantity)" + details, job, 4)};
}

// The job's budget lines, C and D as the window and the unposted switch take
// them.
std::vector<BudgetLine> budgetLines(const Window& w, const std::string& job, bool unposted) {
  std::vector<BudgetLine> out;
  db::Connection* c = db::Connection::current();
  auto st = c->prepareOnce(
      "SELECT rtrim(RecordID), rtrim(EntryMask), rtrim(CostCode), rtrim(GroupCode), rtrim(CostType), PercentComplete, "
      "CAST(CostToDate AS BIGINT), CAST(UnitsToDate AS BIGINT), CAST(CurrentUnitBudget AS BIGINT), "
      "CAST(CurrentBudget AS BIGINT), CAST(CommittedCosts AS BIGINT), CAST(CostToCompleteReported AS BIGINT), "
      "CAST(AddlCostToCompleteReported AS BIGINT), CAST(ExtraCostReported AS BIGINT) FROM JCCOST WHERE rtrim(JobID) = "
      "?1 ORDER BY RecordID");
  EXPECT_TRUE(st);
  if (!st) return out;
  st->bindText(1, job);
  while (st->step() == db::Stmt::Row) {
    BudgetLine l;
    l.recordId = std::string(st->textAt(0));
    l.mask = std::string(st->textAt(1));
    l.code = std::string(st->textAt(2));
    l.group = std::string(st->textAt(3));
    l.type = st->textAt(4).empty() ? ' ' : st->textAt(4)[0];
    l.pc = st->doubleAt(5);
    l.storedCost = Decimal::fromRaw(st->int64At(6), 2);
    l.storedUnits = Decimal::fromRaw(st->int64At(7), 4);
    l.unitBudget = Decimal::fromRaw(st->int64At(8), 4);
    l.budget = Decimal::fromRaw(st->int64At(9), 2);
    l.committed = Decimal::fromRaw(st->int64At(10), 2);
    l.finalCost = Decimal::fromRaw(st->int64At(11), 2);
    l.addlCost = Decimal::fromRaw(st->int64At(12), 2);
    l.extraCost = Decimal::fromRaw(st->int64At(13), 2);
    out.push_back(l);
  }
  for (BudgetLine& l : out) {
    if (w.span == Span::None) {
      l.cost = l.storedCost;
      l.units = l.storedUnits;
    } else {
      std::tie(l.cost, l.units) = windowSums(w, l.recordId);
    }
    // A date window's commitments: the line's open purchase-order lines
    // issued inside it (as Definitions::committed, line by line).
    l.open = w.span != Span::Dates
                 ? l.committed
                 : sqlOf("SELECT SUM(p.Amount - p.AmountInvoiced) FROM PODETAIL p JOIN POMASTER m ON m.POID = p.POID "
                         "WHERE rtrim(p.JobID) = ?1 AND p.Status < 2 AND upper(rtrim(p.CostCode)) = upper('" +
                             l.mask + "')" + within(w, "m.IssueDate", ""),
                         job, 2);
    if (unposted) {
      const auto [cost, units] = unpostedOfLine(w, job, l.mask);
      l.cost += cost;
      l.units += units;
    }
  }
  return out;
}

// The company's completion settings.
struct Completion {
  int method = 0;
  Decimal tolerance;
};
Completion completion() {
  return {static_cast<int>(sqlOf("SELECT PercentCompleteMethod FROM SYSTEMS WHERE ?1 = ?1 LIMIT 1", "", 0).toInt()),
          sqlOf("SELECT CompletionTolerance FROM SYSTEMS WHERE ?1 = ?1 LIMIT 1", "", 0)};
}

// 100 × a / b, held to fourteen places (a percent); a money figure to two.
Decimal pct(const Decimal& a, const Decimal& b) { return (Decimal(100) * a / b).rescaled(14); }
Decimal money(const Decimal& d) { return d.rescaled(2); }

// The percent of a labour line's material line (same job, code and group).
std::optional<Decimal> materialPercent(const Window& w, const std::vector<BudgetLine>& lines, const BudgetLine& labour,
                                       const Decimal& q, const Decimal& t) {
  const std::string mask = labour.code + "M" + labour.group;
  const auto m = std::find_if(lines.begin(), lines.end(), [&](const BudgetLine& l) { return l.mask == mask; });
  if (m == lines.end()) return std::nullopt;
  Decimal p;
  const Decimal mpc = Decimal::fromDouble(m->pc, 14);
  if (w.span != Span::None) {
    const auto [cm, dm] = windowSums(w, m->recordId);
    if (!dm.isZero() && !m->unitBudget.isZero()) p = pct(dm, m->unitBudget);
    else if (!cm.isZero() && !m->budget.isZero()) p = pct(cm, m->budget);
    else return p > Decimal(100) ? Decimal(100) : p;
  } else {
    if (!m->storedUnits.isZero() && !m->unitBudget.isZero()) p = pct(m->storedUnits, m->unitBudget);
    else if (m->storedCost.isZero() || m->budget.isZero()) return mpc;
    else p = pct(m->storedCost, m->budget);
  }
  if (p < Decimal::fromDouble(labour.pc, 14)) p = Decimal::fromDouble(labour.pc, 14);
  if (!mpc.isZero() && mpc > p && t >= (q - mpc).abs() && mpc < Decimal(100)) p = mpc;
  return p > Decimal(100) ? Decimal(100) : p;
}

// A line's projected cost and percent: the company's method as its
// definition reads (field reports not current). `commitments`: a
// purchase-order review's format, whose base cost holds the commitments.
std::pair<Decimal, Decimal> projectLine(const Window& w, const std::vector<BudgetLine>& lines, const BudgetLine& l,
                                        const Completion& s, bool commitments) {
  // The quantity to date is kept to two places.
  const Decimal C = l.cost, D = l.units.rescaled(2), B = l.budget, E = l.open, T = s.tolerance;
  const Decimal PC = Decimal::fromDouble(l.pc, 14);
  const bool window = w.span != Span::None;
  const Decimal X = l.storedCost + (commitments ? l.committed : Decimal());
  Decimal Q, O;
  int marker = 0;
  auto cap = [&] {
    if (Q > Decimal(100)) Q = Decimal(100);
  };
  const bool stored = C == l.storedCost && D == l.storedUnits.rescaled(2);
  if (s.method >= 2 && s.method <= 4) {
    marker = s.method;
    if (s.method == 2) O = l.finalCost;
    if (s.method == 3) O = l.addlCost.isZero() ? B : l.addlCost + C + E;
    if (s.method == 4) O = l.extraCost + B;
    Q = O.isZero() ? Decimal() : pct(C, O);
  } else if (s.method == 1) {
    if (!D.isZero() && !l.unitBudget.isZero() && l.type != 'S') {  // by quantity
      Q = pct(D, l.unitBudget);
      if (!PC.isZero() && Q < PC) Q = PC;
      cap();
      if (!Q.isZero()) O = money(Decimal(100) * C / Q);
      if (B.isZero() && l.type == 'M') {
        Q = Decimal(100);
        O = window ? C : X;
        if ((window ? C : X) < Decimal()) Q = O = Decimal();
      }
      if (PC == Decimal(100)) O = X;
    } else if (window && !C.isZero() && !B.isZero()) {  // by cost in a window
      Q = pct(C, B);
      if (!PC.isZero() && Q < PC && l.type != 'S') Q = PC;
      cap();
      if (!Q.isZero()) O = money(Decimal(100) * C / Q);
      if (!PC.isZero() && Q < PC && l.type == 'S') Q = PC, cap();
      if (PC == Decimal(100)) O = l.type == 'S' ? (C > B ? C : B) : C;
    } else if (!window && !X.isZero() && !B.isZero()) {  // by cost
      Q = pct(C, B);
      Decimal CP = commitments ? pct(X, B) : Q;
      if (!PC.isZero() && Q < PC && l.type != 'S') Q = CP = PC;
      if (Q > Decimal(100)) Q = CP = Decimal(100);
      if (commitments) {
        if (!CP.isZero()) O = money(Decimal(100) * X / CP);
      } else if (!Q.isZero()) {
        O = money(Decimal(100) * C / Q);
      }
      if (!PC.isZero() && Q < PC && l.type == 'S') Q = PC, cap();
      if (PC == Decimal(100)) O = l.type == 'S' ? (C > B ? C : B) : C;
    } else {
      O = C + (commitments ? l.committed : Decimal());
      Q = Decimal(100);
      if (O.isZero() || (l.type == 'M' && B.isZero() && C < Decimal())) {
        if (l.type == 'E' && !PC.isZero()) Q = PC;
        else if (l.type == 'M' && l.pc == 101 && window) Q = PC;
        else if (l.type == 'S' || l.type == 'L') O = B, Q = PC;
        else {
          Q = PC;
          if (PC != Decimal(100)) O = B;
        }
      }
    }
    // A material line is projected at least at its budget within the tolerance.
    if (l.type == 'M' && stored && !B.isZero() && l.pc != 101) {
      const Decimal floor = (B - B * T / Decimal(100)).rescaled(2);
      if (floor > O) O = B;
    }
    // A labour line follows its material line's percent within the tolerance.
    if (l.type == 'L' && (stored || window)) {
      if (const auto p = materialPercent(w, lines, l, Q, T); p && (Q - *p).abs() <= T && *p < Decimal(100)) {
        Q = *p;
        if (!Q.isZero()) O = C.isZero() ? B : money(Decimal(100) * C / Q);
      }
    }
  }
  if (Q < Decimal()) Q = Decimal();
  if (B.isZero() && marker == 0) Q = PC;
  return {O, Q};
}

// The job's projected cost: its lines' projections summed.
Decimal projectedCost(const Window& w, const std::string& job, bool unposted, bool commitments) {
  const Completion s = completion();
  const std::vector<BudgetLine> lines = budgetLines(w, job, unposted);
  Decimal sum;
  for (const BudgetLine& l : lines) sum += projectLine(w, lines, l, s, commitments).first;
  return sum;
}

// --- one job's figures by their definitions ----------------------------------

// A window's figures of one job, worked from the definitions; the derived
// ones from these.
struct Expected {
  Decimal cost, hours, billed, received, contract, budget, committed, projected;
  // projected: each line's projection by the company's completion method,
  // summed (projectLine); a purchase-order review's format projects each
  // line with its commitments.
  Decimal projectedWithCommitments;
  // A job's percent complete: its cost over its projected cost.
  Decimal percent() const { return projected.isZero() ? Decimal() : cost * Decimal(100) / projected; }
  // Earned revenue: the contract times that percent; over/under billing:
  // billed less earned (over billed when positive).
  Decimal earned() const { return projected.isZero() ? Decimal() : contract * cost / projected; }
  Decimal overUnder() const { return billed - earned(); }
  Decimal of(Figure f) const {
    switch (f) {
      case Figure::Cost: return cost;
      case Figure::Hours: return hours;
      case Figure::Billed: return billed;
      case Figure::Received: return received;
      case Figure::Contract: return contract;
      case Figure::Budget: return budget;
      case Figure::Committed: return committed;
      case Figure::Percent: return percent();
      case Figure::Projected: return projected;
      case Figure::Earned: return earned();
      case Figure::OverUnder: return overUnder();
    }
    return {};
  }
};

// A figure a family defines its own way: the reason, and its own
// definition (from the window's figures and the job), or, without one, a
// case not compared here with the reason said (`disabled`).
using When = std::function<bool(const Window&)>;
struct Own {
  Figure figure;
  const char* reason;
  std::function<Decimal(const Window&, const Expected&, const std::string& job)> value;
  When when = {};  // the windows it holds for (empty: every one)
  bool appliesTo(const Window& w) const { return !when || when(w); }
};
bool anyWindow(const Window& w) { return w.span != Span::None; }
bool periods(const Window& w) { return w.span == Span::Periods; }
bool unpostedWindow(const Window& w) { return w.unposted; }

enum class Kind { Analysis, Summary, Listing, Universal };
struct FamilyCase {
  const char* name;
  Kind kind;
  const char* type;  // the format's letter, or a listing's procedure
  std::function<void(JCLIMITS_Record&)> fill;
  Reader read;
  std::vector<Figure> figures;  // what the reader must find for every job
  std::vector<Own> own = {};
  enum Switches { None, Analysis, Summary, Detail } switches = None;  // its unposted switches
  bool rights = false;   // its lines follow the payroll rights
  bool income = false;   // its switch counts unposted receivables too
  bool blankIsZero = false;  // a figure of zero prints blank
  bool range = false;        // it selects a range of jobs, not a list
  bool windowless = false;   // it reads no window
  // It prints its figures per budget line or cost code: the reader's keys
  // are "job|line" (a line's entry mask, or a cost code for its labour).
  bool perLine = false;
  // It lists rows: a job without a row to list in a window prints nothing.
  bool rowsOnly = false;
};

// Own definitions met more than once.
Decimal storedBudget(const Window&, const Expected&, const std::string& j) { return Definitions::budget(Window{}, j); }
Decimal storedContract(const Window&, const Expected&, const std::string& j) {
  return Definitions::contract(Window{}, j);
}
Decimal storedCost(const Window& w, const Expected&, const std::string& j) {
  return Definitions::cost(Window{}, j, w.unposted, false);
}
Decimal percentOfBudget(const Expected& e) { return e.budget.isZero() ? Decimal() : e.cost * Decimal(100) / e.budget; }
// The bonding report's estimated total cost: the job's stored estimate (the
// demo's jobs all carry one).
Decimal estimate(const std::string& j) {
  return sqlOf("SELECT EstimatedTotalCost FROM JCHEADER WHERE rtrim(JobID) = ?1", j, 2);
}
// The labour lines' cost: their stored cost, in a window their rows'.
Decimal laborCost(const Window& w, const std::string& j) {
  if (w.span == Span::None)
    return sqlOf("SELECT SUM(CostToDate) FROM JCCOST WHERE rtrim(JobID) = ?1 AND rtrim(CostType) = 'L'", j, 2) +
           (w.unposted ? sqlOf("SELECT SUM(d.RegularAmount + d.OvertimeAmount + d.PremiumAmount)" +
                                   kTimesheetsNonRepeating,
                               j, 2)
                       : Decimal()) -
           (hidesPayroll(w) ? Definitions::hiddenCost(w, j) : Decimal());
  return sqlOf("SELECT SUM(" + kDebit + ")" + kCounted + kCostRow + " AND rtrim(g.CostType) = 'L'" +
                   within(w, "g.TransDate", "g.FiscalPeriod"),
               j, 2);
}
// WIP by manager's percent complete: its cost over the lines' current
// budget as stored, held to two places; its earned revenue that share of the
// stored contract.
Decimal managerPercent(const Window& w, const Expected& e, const std::string& j) {
  const Decimal budget = storedBudget(w, e, j);
  return budget.isZero() ? Decimal() : (e.cost * Decimal(100) / budget).rescaled(2);
}
Decimal managerEarned(const Window& w, const Expected& e, const std::string& j) {
  return (managerPercent(w, e, j) * storedContract(w, e, j) / Decimal(100)).rescaled(2);
}
Decimal bondingEarned(const Expected& e, const std::string& j) {
  const Decimal est = estimate(j);
  return est.isZero() ? e.billed : e.contract * e.cost / est;
}

using F = Figure;

void analysis(JCLIMITS_Record& f) { (void)f; }
void summary(JCLIMITS_Record& f) { f.Skip = 0; }  // active jobs (the five are)
// A summary format of the letter, for a variant started by its name.
void summaryOf(JCLIMITS_Record& f, const char* letter) {
  tlyjc::summary::DefaultSummaryFormat(f);
  f.SummaryType = letter;
  summary(f);
}
void detail(JCLIMITS_Record& f, const char* letter) {
  tlyjc::detail::DefaultDetailFormat(f, data::kDemoUser);
  f.DetailSummary = letter;
}
void bonding(JCLIMITS_Record& f, const char* layout) {
  tlyjc::bonding::DefaultBondingFormat(f, data::kDemoUser);
  f.BondingFormat = layout;
}

// The field report worksheet's labour lines: the quantity to date of each,
// under its job's heading.
void fieldWorksheetLines(const Output& o, Printed& out) {
  std::string job;
  for (const std::string& l : o.lines) {
    if (l.rfind("Job #: ", 0) == 0) {
      job = l.substr(7, l.find(' ', 7) - 7);
      continue;
    }
    const auto c = columnsOf(l);
    const std::size_t at = static_cast<std::size_t>(COSTCODELEN);
    if (job.empty() || c.size() < 5 || c[0].size() <= at || c[0][at] != 'L') continue;
    out[{job + "|" + c[0], F::Hours}] = trimmed(c[4]);
  }
}
// The labour unit price report's codes: the actual labour hours of each.
void unitPriceCodes(const Output& o, Printed& out) {
  std::string job, code;
  for (const std::string& l : o.lines) {
    const auto c = columnsOf(l);
    // A job's heading: its id, then its name after a gap, or its id alone
    // (a job without a name; no title or page heading is one word without
    // a small letter).
    if (c.size() == 1 && !l.empty() && l[0] != ' ') {
      const std::size_t gap = l.find(' ');
      const bool named = gap != std::string::npos && l.compare(gap, 4, "    ") == 0;
      const bool alone = gap == std::string::npos && std::none_of(l.begin(), l.end(), [](char ch) {
                           return ch >= 'a' && ch <= 'z';
                         });
      if (named || alone) {
        job = l.substr(0, gap);
        continue;
      }
    }
    if (c.size() > 5 && trimmed(c[4]) == "Estimated:") code = trimmed(c[0]);
    if (c.size() > 5 && trimmed(c[4]) == "Actual:" && !job.empty() && !code.empty())
      out[{job + "|" + code, F::Hours}] = trimmed(c[5]);
  }
}

// What the analysis family prints under a period window: the budget and the
// contract as stored. Its back-out of change orders follows a date window
// only, while a period window restates its receivables alone: a change order
// carries a date, not a period, and the family takes no period's end date to
// compare it with (the bonding and detail listings do).
const Own kAnalysisPeriodBudget{
    F::Budget, "a period window backs no change order out: the family dates change orders by a date window only",
    storedBudget, periods};
const Own kAnalysisPeriodContract{
    F::Contract, "a period window backs no change order out: the family dates change orders by a date window only",
    storedContract, periods};

// What the detail listings print with unposted documents under a date
// window: their window selects ledger rows alone, and they gather the
// unposted timesheets and invoices of a code whatever their dates.
bool unpostedDates(const Window& w) { return w.unposted && w.span == Span::Dates; }
const char* const kDetailUnpostedReason = "the unposted documents count whatever their dates: the window selects ledger rows";
const Own kDetailUnpostedHours{F::Hours, kDetailUnpostedReason,
                               [](const Window& w, const Expected&, const std::string& j) {
                                 return Definitions::hours(w, j, false, false) + Definitions::unpostedHours(Window{}, j);
                               },
                               unpostedDates};
const Own kDetailUnpostedCost{F::Cost, kDetailUnpostedReason,
                              [](const Window& w, const Expected&, const std::string& j) {
                                return Definitions::cost(w, j, false, false) + Definitions::unpostedCost(Window{}, j);
                              },
                              unpostedDates};

// The detail listings date change orders by a cutoff that starts at the
// run's day (the demo's, 11/15/26), lowered to the window's end.
Window cutAtToday(const Window& w) {
  Window c = w;
  c.end = std::min<rt::Date>(w.end, rt::DATE(11, 15, 2026));
  return c;
}
const char* const kDetailCutoffReason = "as of the earliest of today and the window's end: its cutoff starts at the run's day";
const Own kDetailContract{F::Contract, kDetailCutoffReason,
                          [](const Window& w, const Expected&, const std::string& j) {
                            return Definitions::contract(cutAtToday(w), j);
                          },
                          anyWindow};
const Own kDetailBudget{F::Budget, kDetailCutoffReason,
                        [](const Window& w, const Expected&, const std::string& j) {
                          return Definitions::budget(cutAtToday(w), j);
                        },
                        anyWindow};

const std::vector<FamilyCase> kFamilies = {
    // The analysis letters: each job's totals line, and its title's contract.
    {"analysis A", Kind::Analysis, "A", analysis,
     both({exportLine(jobTotals(), {{F::Hours, 3}, {F::Percent, 6}, {F::Budget, 8}, {F::Cost, 11}, {F::Projected, 12}}),
           exportLine(idAndName(), {{F::Contract, 9}})}),
     {F::Hours, F::Percent, F::Budget, F::Cost, F::Projected, F::Contract},
     {kAnalysisPeriodBudget, kAnalysisPeriodContract}, FamilyCase::Analysis},
    {"analysis B", Kind::Analysis, "B", analysis,
     exportLine(jobTotals(" Subtotal:"), {{F::Cost, 2}, {F::Projected, 4}, {F::Budget, 6}, {F::Percent, 9}}),
     {F::Cost, F::Projected, F::Budget, F::Percent}, {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    {"analysis C", Kind::Analysis, "C", analysis, exportLine(jobTotals(), {{F::Hours, 3}, {F::Percent, 6}}),
     {F::Hours, F::Percent}, {}, FamilyCase::Analysis},
    {"analysis D", Kind::Analysis, "D", analysis,
     exportLine(jobTotals(), {{F::Percent, 3}, {F::Budget, 6}, {F::Cost, 7}, {F::Committed, 8}, {F::Projected, 11}}),
     {F::Percent, F::Budget, F::Cost, F::Committed, F::Projected},
     {kAnalysisPeriodBudget,
      {F::Projected, "the calculation projects a purchase-order review's lines with their commitments",
       [](const Window&, const Expected& e, const std::string&) { return e.projectedWithCommitments; }},
      {F::Percent, "its cost over that projection",
       [](const Window&, const Expected& e, const std::string&) {
         return e.projectedWithCommitments.isZero() ? Decimal() : e.cost * Decimal(100) / e.projectedWithCommitments;
       }}},
     FamilyCase::Analysis},
    {"analysis E", Kind::Analysis, "E", analysis, exportLine(jobTotals(), {{F::Budget, 3}, {F::Cost, 5}}),
     {F::Budget, F::Cost}, {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    {"analysis G", Kind::Analysis, "G", analysis,
     exportLine(jobTotals(), {{F::Percent, 3}, {F::Budget, 5}, {F::Cost, 8}, {F::Projected, 9}}),
     {F::Percent, F::Budget, F::Cost, F::Projected}, {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    {"analysis H", Kind::Analysis, "H", analysis,
     exportLine(jobTotals(), {{F::Percent, 3}, {F::Budget, 6}, {F::Hours, 8}, {F::Cost, 9}}),
     {F::Percent, F::Budget, F::Hours, F::Cost}, {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    {"analysis J", Kind::Analysis, "J", analysis, exportLine(jobTotals(), {{F::Budget, 3}, {F::Cost, 4}}),
     {F::Budget, F::Cost}, {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    {"analysis K", Kind::Analysis, "K", analysis,
     exportLine(jobTotals(), {{F::Hours, 3}, {F::Percent, 5}, {F::Budget, 6}, {F::Cost, 7}}),
     {F::Hours, F::Percent, F::Budget, F::Cost},
     {kAnalysisPeriodBudget,
      {F::Percent, "a level's percent is its cost over its budget, never above 100",
       [](const Window&, const Expected& e, const std::string&) {
         const Decimal p = percentOfBudget(e);
         return p > Decimal(100) ? Decimal(100) : p;
       }}},
     FamilyCase::Analysis},
    {"analysis L", Kind::Analysis, "L", analysis,
     pageLabels([](const DemoJob& j) { return std::string(j.id); },
                {{F::Contract, "Revised Contract:"}, {F::Billed, "Billed to Date:"}, {F::Received, "Received to Date:"},
                 {F::Budget, "Total Budget:"}, {F::Cost, "Total Costs:"}}),
     {F::Contract, F::Billed, F::Received, F::Budget, F::Cost}, {kAnalysisPeriodBudget, kAnalysisPeriodContract},
     FamilyCase::Analysis},
    {"analysis M", Kind::Analysis, "M", analysis, exportLine(jobTotals(), {{F::Budget, 5}, {F::Cost, 6}}),
     {F::Budget, F::Cost},
     {{F::Budget, "the lines' current budget as stored, whatever the window: the window dates its extended heading only",
       storedBudget, anyWindow},
      {F::Cost, "a trade's job cost is the lines' stored cost and the unposted costs, whatever the window",
       storedCost, anyWindow}},
     FamilyCase::Analysis},
    {"analysis P", Kind::Analysis, "P", analysis,
     both({exportLine([](const DemoJob& j) { return "\t" + name30(j) + "   Job Totals:"; },
                      {{F::Cost, 2}, {F::Budget, 3}, {F::Percent, 9}}),
           exportAfter(idAndName("   "), {{F::Contract, "Current Contract: "}})}),
     {F::Cost, F::Budget, F::Percent, F::Contract},
     {kAnalysisPeriodContract,
      {F::Budget, "the lines' current budget as its view reads them: it backs no change order out",
       storedBudget, anyWindow},
      {F::Percent, "its cost over the current budget it prints as the projected expense",
       [](const Window& w, const Expected& e, const std::string& j) {
         const Decimal budget = storedBudget(w, e, j);
         return budget.isZero() ? Decimal() : e.cost * Decimal(100) / budget;
       }}},
     FamilyCase::Analysis},
    {"analysis Q", Kind::Analysis, "Q", analysis,
     both({exportLine(jobTotals(), {{F::Budget, 5}}), exportLine(idAndName(), {{F::Contract, 5}})}),
     {F::Budget, F::Contract}, {kAnalysisPeriodBudget, kAnalysisPeriodContract}, FamilyCase::Analysis},
    // Cost and revenue by billing phase: a job's lines under its phases or
    // unallocated (the demo bills a job's lines all in phases or none).
    {"analysis S", Kind::Analysis, "S", analysis, exportLine(text("\tTotals for Job "), {{F::Budget, 6}, {F::Cost, 7}}),
     {F::Budget, F::Cost},
     {{F::Budget, "the lines' original budgets, whatever the window: the change orders print apart",
       [](const Window&, const Expected&, const std::string& j) {
         return sqlOf("SELECT SUM(OriginalBudget) FROM JCCOST WHERE rtrim(JobID) = ?1", j, 2);
       }},
      {F::Cost, "a line a phase bills costs its stored cost, whatever the window; one no phase bills, the window's",
       [](const Window& w, const Expected& e, const std::string& j) {
         const bool phased =
             !sqlOf("SELECT COUNT(*) FROM JCBILLCODE WHERE rtrim(JobID) = ?1", j, 0).isZero();
         return phased ? storedCost(w, e, j) : e.cost;
       },
       anyWindow}}},
    {"analysis U", Kind::Analysis, "U",
     [](JCLIMITS_Record& f) {
       f.ColumnLayout = "25Code 60Desc 20QTD  12Calc%28CBud 28Cost 28Proj 28OvC  28TOU  28CCost28TCost";
     },
     both({exportLine([](const DemoJob& j) { return "\t" + name30(j) + " Job Totals:"; },
                      {{F::Hours, 2}, {F::Percent, 3}, {F::Budget, 4}, {F::Cost, 5}, {F::Projected, 6},
                       {F::Committed, 9}}),
           exportLine(idAndName(), {{F::Contract, 9}})}),
     {F::Hours, F::Percent, F::Budget, F::Cost, F::Projected, F::Committed, F::Contract},
     {kAnalysisPeriodBudget, kAnalysisPeriodContract}, FamilyCase::Analysis},
    {"analysis V", Kind::Analysis, "V", analysis,
     exportLine(jobTotals(), {{F::Percent, 3}, {F::Budget, 6}, {F::Cost, 7}, {F::Committed, 8}, {F::Projected, 11}}),
     {F::Percent, F::Budget, F::Cost, F::Committed, F::Projected},
     {kAnalysisPeriodBudget,
      {F::Committed, "the commitments analysis counts the job's purchase-order lines itself", {}},
      {F::Projected, "it projects each line from its budget, cost and commitments", {}},
      {F::Percent, "its percent is of that projection", {}}},
     FamilyCase::Analysis},
    {"analysis d", Kind::Analysis, "d", analysis,
     exportLine(jobTotals(), {{F::Budget, 3}, {F::Cost, 7}, {F::Committed, 8}}), {F::Budget, F::Cost, F::Committed},
     {kAnalysisPeriodBudget}, FamilyCase::Analysis},
    // The summary types: each job's line.
    {"summary A", Kind::Summary, "A", summary, exportLine(idAndName(), {{F::Cost, 7}}), {F::Cost},
     {{F::Cost, "the unposted switches print their limit lines and change no figure",
       [](const Window& w, const Expected&, const std::string& j) { return Definitions::cost(w, j, false, false); },
       unpostedWindow}},
     FamilyCase::Summary},
    {"summary B", Kind::Summary, "B", summary,
     exportLine(idAndName(), {{F::Contract, 2}, {F::Billed, 3}, {F::Received, 4}}), {F::Contract, F::Billed, F::Received},
     {{F::Contract, "the current contract as stored, whatever the window", storedContract, anyWindow}},
     FamilyCase::Summary, false, true},
    {"summary C", Kind::Summary, "C", summary,
     exportLine(idAndName(), {{F::Contract, 1}, {F::Billed, 2}, {F::Cost, 4}, {F::Received, 5}}),
     {F::Contract, F::Billed, F::Cost, F::Received},
     {{F::Contract, "the current contract as stored, whatever the window", storedContract, anyWindow}},
     FamilyCase::Summary, false, true},
    {"summary D", Kind::Summary, "D", summary,
     pageLabels([](const DemoJob& j) { return std::string(j.id); },
                {{F::Contract, "Revised Contract Price:"}, {F::Projected, "(Subtract) Latest Cost Estimate:"},
                 {F::Percent, "Times"}, {F::Billed, "Billed to Date:"}, {F::Cost, "(Subtract) Cost to Date:"},
                 {F::Earned, "Earned to Date:"}, {F::Received, "Received to Date:"}}),
     {F::Contract, F::Projected, F::Percent, F::Billed, F::Cost, F::Earned, F::Received},
     {{F::Earned, "its cost and the projected profit times the percent complete held to four places",
       [](const Window& w, const Expected& e, const std::string& j) {
         const Decimal contract = periods(w) ? storedContract(w, e, j) : e.contract;
         return e.cost + (contract - e.projected) * e.percent().rescaled(4) / Decimal(100);
       }},
      {F::Contract, "a period window alone leaves the contract as stored", storedContract, periods},
      {F::Received, "unposted billings join the billed, no receipt the received",
       [](const Window& w, const Expected&, const std::string& j) { return Definitions::received(w, j, false); },
       unpostedWindow}},
     FamilyCase::Summary, false, true},
    {"work in progress listing", Kind::Summary, "E", summary,
     both({exportLine(text("", " - "), {{F::Contract, 1}, {F::Budget, 10}}, 1),
           exportLine(text("", " - "), {{F::Billed, 1}, {F::Received, 2}, {F::Hours, 4}, {F::Cost, 10}}, 2)}),
     {F::Contract, F::Budget, F::Billed, F::Received, F::Hours, F::Cost},
     {{F::Contract, "the current contract in every mode", storedContract, anyWindow},
      {F::Budget, "the lines' current budget, whatever the window", storedBudget, anyWindow}},
     FamilyCase::Summary, false, true},
    {"work in progress by manager", Kind::Summary, "G", summary,
     exportLine(text("\t", "\t"), {{F::Cost, 3}, {F::Budget, 4}, {F::Percent, 5}, {F::Contract, 6}, {F::Earned, 7},
                                  {F::Billed, 8}, {F::OverUnder, 9}}),
     {F::Cost, F::Budget, F::Percent, F::Contract, F::Earned, F::Billed, F::OverUnder},
     {{F::Percent, "its cost over its budget as stored, held to two places", managerPercent},
      {F::Earned, "that two-place percent of the current contract",
       [](const Window& w, const Expected& e, const std::string& j) { return managerEarned(w, e, j); }},
      {F::OverUnder, "work in progress: earned less invoiced, under billed when positive",
       [](const Window& w, const Expected& e, const std::string& j) { return managerEarned(w, e, j) - e.billed; }},
      {F::Contract, "the current contract, whatever the window", storedContract, anyWindow},
      {F::Budget, "the lines' current budget, whatever the window", storedBudget, anyWindow}},
     FamilyCase::Summary, false, true},
    {"summary H", Kind::Summary, "H", summary,
     both({pageRowAfter(text("("), "", {{F::Contract, 2313}, {F::Budget, 8313}}),
           pageRowAfter(text("("), "Actual:", {{F::Billed, 2313}, {F::Cost, 8313}})}),
     {F::Contract, F::Budget, F::Billed, F::Cost},
     {{F::Contract, "the job's row is its original contract, its change orders following it by status",
       [](const Window&, const Expected&, const std::string& j) {
         return sqlOf("SELECT OriginalContract FROM JCHEADER WHERE rtrim(JobID) = ?1", j, 2);
       }},
      {F::Budget,
       "the job's row is the original budget, the lines' as stored (their current budget without the approved "
       "and internal change orders it holds), whatever the window: its change orders print below it by status",
       [](const Window&, const Expected&, const std::string& j) {
         return sqlOf("SELECT SUM(OriginalBudget) FROM JCCOST WHERE rtrim(JobID) = ?1 AND "
                      "rtrim(CostType) IN ('M', 'L', 'S', 'E', 'G', 'B')",
                      j, 2);
       }}},
     FamilyCase::Summary},
    // The installations' variants of letters E and F, started as the
    // summary launcher starts them: their pages.
    {"work in progress listing of an Ostrel installation", Kind::Listing, "PRINTJCWIPOSTREL",
     [](JCLIMITS_Record& f) { summaryOf(f, "E"); },
     both({pageRowAfter(text("", " - "), "Estimate", {{F::Contract, 1050}, {F::Budget, 6450}}),
           pageRowAfter(text("", " - "), "Actual", {{F::Billed, 1050}, {F::Received, 1950}, {F::Cost, 6450}})}),
     {F::Contract, F::Budget, F::Billed, F::Received, F::Cost},
     {{F::Contract, "the current contract in every mode", storedContract, anyWindow},
      {F::Budget, "the lines' current budget, whatever the window", storedBudget, anyWindow},
      {F::Billed, "billed as the job stores it: the window restates its costs alone",
       [](const Window&, const Expected&, const std::string& j) { return Definitions::billed(Window{}, j, false); },
       anyWindow},
      {F::Received, "received as the job stores it: the window restates its costs alone",
       [](const Window&, const Expected&, const std::string& j) { return Definitions::received(Window{}, j, false); },
       anyWindow}}},
    {"KLW report", Kind::Listing, "PRINTKLW", [](JCLIMITS_Record& f) { summaryOf(f, "F"); },
     both({pageRowAfter(text(""), "Contract Amount", {{F::Contract, 2170}, {F::Billed, 6380}}),
           pageRowAfter(text(""), "TOTAL COST", {{F::Budget, 2170}, {F::Cost, 6380}}),
           pageRowAfter(text(""), "Labor Hours", {{F::Hours, 6380}}),
           pageRowAfter(text(""), "Estimated Completion Date:", {{F::Percent, 6750}})}),
     {F::Contract, F::Billed, F::Budget, F::Cost, F::Hours, F::Percent},
     {{F::Hours, "its labour holds the burden: under a window its hours are the labour and burden rows' quantities",
       [](const Window& w, const Expected&, const std::string& j) {
         return sqlOf("SELECT SUM(" + kDebitHours + ") FROM GLTRANS g WHERE rtrim(g.SubsidiaryCode) IN (SELECT "
                      "rtrim(c.RecordID) FROM JCCOST c WHERE rtrim(c.JobID) = ?1) AND rtrim(g.CostType) IN ('L', 'B')" +
                          within(w, "g.TransDate", "g.FiscalPeriod"),
                      j, 4);
       },
       anyWindow},
      {F::Percent, "its percent complete is the job's cost over its budget, never above 100",
       [](const Window&, const Expected& e, const std::string&) {
         const Decimal p = percentOfBudget(e);
         return p > Decimal(100) ? Decimal(100) : p;
       }}}},
    // The customer summary of type F in a Vantor installation: its pages.
    // Its cost and hours columns are those of the cost codes its own table
    // names (none of the demo's), its own figures; its invoice amounts are the
    // job's billed and contract.
    {"Vantor costs and incomes report", Kind::Listing, "PRINTVANTORCUSTOM", [](JCLIMITS_Record& f) { summaryOf(f, "F"); },
     both({pageRowAfter(text(""), "Costs-to-Date", {{F::Billed, 9341}}),
           pageRowAfter(text(""), "Estimated Cost", {{F::Contract, 9341}})}),
     {F::Billed, F::Contract},
     {{F::Contract, "its estimated invoice amount is the current contract, whatever the window", storedContract,
       anyWindow}}},
    // The detail listings' job totals.
    {"job cost and billing detail", Kind::Listing, "PRINTJCDETAILCOMBINED",
     [](JCLIMITS_Record& f) {
       detail(f, "B");
       f.SelectedEquipment = f.UsePriorMonthBudgets = 1;  // budget info, codes without rows
     },
     both({exportLine(text("Job ", " Totals:"), {{F::Hours, 3}, {F::Cost, 5}, {F::Billed, 12}}),
           exportLine(text("Job ", " Totals:"), {{F::Budget, 5}, {F::Contract, 12}}, 1)}),
     {F::Hours, F::Cost, F::Billed, F::Budget, F::Contract},
     {{F::Budget, "the codes' budget lines as stored, whatever the ledger's window", storedBudget,
       anyWindow},
      {F::Contract, "the job's current contract as stored", storedContract, anyWindow}},
     FamilyCase::None, true, false, true},
    {"daily detail", Kind::Listing, "PRINTJCDETAILBYDAY", [](JCLIMITS_Record& f) { detail(f, "A"); },
     [](const Output& o, Printed& out) {
       for (const DemoJob& j : kJobs)
         for (const std::string& l : o.lines)
           if (l.rfind("\tJob " + std::string(j.id) + " Totals:", 0) == 0) {
             const auto c = columnsOf(l);
             if (c.size() < 11) continue;
             // labour's overtime and regular hours
             const auto ovt = number(c[2]), reg = number(c[3]);
             if (ovt && reg) out[{j.id, F::Hours}] = (ovt->first + reg->first).rescaled(2).toString();
             out[{j.id, F::Cost}] = c[10];
           }
     },
     {F::Hours, F::Cost}, {}, FamilyCase::Detail, true},
    {"detail listing D", Kind::Listing, "PRINTJCDETAILBUILD", [](JCLIMITS_Record& f) { detail(f, "D"); },
     both({exportAfter(text("Job: ", " - "), {{F::Hours, "Labor Total: "}, {F::Cost, "Job Cost Total: "}}),
           exportLine([](const DemoJob&) { return std::string("Totals based on data included in report"); },
                      {{F::Contract, 4}, {F::Billed, 5}, {F::Budget, 6}}, 0, text("Job: ", " - "))}),
     {F::Hours, F::Cost, F::Contract, F::Billed, F::Budget},
     {kDetailUnpostedHours, kDetailUnpostedCost, kDetailContract, kDetailBudget}, FamilyCase::Detail, true},
    // The pass the suite's programs start on a detail format: the same listing.
    {"detail listing D through views", Kind::Listing, "PRINTJCDETAILBUILDVIEWS", [](JCLIMITS_Record& f) { detail(f, "D"); },
     both({exportAfter(text("Job: ", " - "), {{F::Hours, "Labor Total: "}, {F::Cost, "Job Cost Total: "}}),
           exportLine([](const DemoJob&) { return std::string("Totals based on data included in report"); },
                      {{F::Contract, 4}, {F::Billed, 5}, {F::Budget, 6}}, 0, text("Job: ", " - "))}),
     {F::Hours, F::Cost, F::Contract, F::Billed, F::Budget},
     {kDetailUnpostedHours, kDetailUnpostedCost, kDetailContract, kDetailBudget}, FamilyCase::Detail, true},
    {"detail listing by employee", Kind::Listing, "PRINTJCDETAILBUILD", [](JCLIMITS_Record& f) { detail(f, "E"); },
     exportAfter(idAndName(), {{F::Hours, "Quantity Total: "}, {F::Cost, "Cost Total: "}, {F::Billed, "Total Billing: "}}),
     {F::Hours, F::Cost, F::Billed},
     {{F::Cost, "the listing by employee gathers labour alone: its cost total is the labour lines'",
       [](const Window& w, const Expected&, const std::string& j) {
         return laborCost(w, j) + (unpostedDates(w) ? Definitions::unpostedTimeCost(Window{}, j) : Decimal());
       }},
      kDetailUnpostedHours,
      {F::Billed, "its billing block is based on all job data, the billings as stored",
       [](const Window&, const Expected&, const std::string& j) { return Definitions::billed(Window{}, j, false); }}},
     FamilyCase::Detail, true, false, false, false, false, false, true},
    {"detail listing S", Kind::Listing, "PRINTJCDETAILBUILD", [](JCLIMITS_Record& f) { detail(f, "S"); },
     exportAfter(text("Job: ", " - "), {{F::Hours, "Labor Total: "}, {F::Cost, "Job Cost Total: "}}),
     {F::Hours, F::Cost}, {kDetailUnpostedHours, kDetailUnpostedCost}, FamilyCase::Detail, true},
    // The bonding layouts' job rows (whole units).
    {"bonding short", Kind::Listing, "PRINTJCBONDING", [](JCLIMITS_Record& f) { bonding(f, "S"); },
     exportLine(text("", "\t"), {{F::Contract, 2}, {F::Budget, 3}, {F::Cost, 7}, {F::Earned, 10}, {F::Billed, 11},
                                {F::OverUnder, 12}}),
     {F::Contract, F::Budget, F::Cost, F::Earned, F::Billed, F::OverUnder},
     {{F::Earned, "cost and the profit its share of the estimated total cost earned",
       [](const Window&, const Expected& e, const std::string& j) { return bondingEarned(e, j); }},
      {F::OverUnder, "billings in excess of that",
       [](const Window&, const Expected& e, const std::string& j) { return e.billed - bondingEarned(e, j); }}}},
    {"bonding short modified", Kind::Listing, "PRINTJCBONDING", [](JCLIMITS_Record& f) { bonding(f, "C"); },
     exportLine(text("", "\t"), {{F::Contract, 3}, {F::Billed, 4}, {F::Cost, 8}, {F::Earned, 11}}),
     {F::Contract, F::Billed, F::Cost, F::Earned},
     {{F::Earned,
       "its column I is the gross profit earned to date, beside the cost, worked from the job's estimated cost at "
       "completion as layout S prints it (its column G is the total budget)",
       [](const Window&, const Expected& e, const std::string& j) { return bondingEarned(e, j) - e.cost; }}}},
    {"bonding long", Kind::Listing, "PRINTJCBONDING", [](JCLIMITS_Record& f) { bonding(f, "L"); },
     exportLine(text("", "\t"), {{F::Contract, 2}, {F::Cost, 3}, {F::Billed, 15}}), {F::Contract, F::Cost, F::Billed}},
    // The universal job report runs other families' reports through
    // temporary formats of its own: the same figures.
    {"universal job report: cost vs budget", Kind::Universal, "10", {},
     exportLine(jobTotals(" Subtotal:"), {{F::Cost, 2}, {F::Projected, 4}, {F::Budget, 6}, {F::Percent, 9}}),
     {F::Cost, F::Projected, F::Budget, F::Percent}, {kAnalysisPeriodBudget}},
    {"universal job report: cost vs billing", Kind::Universal, "03", {},
     exportLine(idAndName(), {{F::Contract, 1}, {F::Billed, 2}, {F::Cost, 4}, {F::Received, 5}}),
     {F::Contract, F::Billed, F::Cost, F::Received},
     {{F::Contract, "the current contract as stored, whatever the window", storedContract, anyWindow}}},
    {"universal job report: bonding short", Kind::Universal, "23", {},
     exportLine(text("", "\t"), {{F::Contract, 2}, {F::Budget, 3}, {F::Cost, 7}, {F::Billed, 11}}),
     {F::Contract, F::Budget, F::Cost, F::Billed}},
    // The cost sheets.
    {"analysis O", Kind::Analysis, "O", [](JCLIMITS_Record& f) { f.Orientation = "L"; },
     both({pageLabels([](const DemoJob& j) { return std::string(j.id); },
                      {{F::Contract, "Current Contract:"}, {F::Cost, "Cost to Date:"}}),
           pageRightOf({{F::Budget, "Budget Amount Totals:"}})}),
     {F::Contract, F::Cost, F::Budget},
     {{F::Budget, "the lines' current budget as stored, whatever the window: the window chooses the jobs",
       storedBudget, anyWindow},
      {F::Contract, "the current contract as the job stores it, whatever the window", storedContract,
       anyWindow},
      {F::Cost, "the lines' stored cost and their unposted costs, whatever the window", storedCost,
       anyWindow}},
     FamilyCase::Analysis},
    {"analysis N", Kind::Analysis, "N", analysis,
     exportLine(text("Job ", " Totals"), {{F::Budget, 7}, {F::Cost, 8}}), {F::Budget, F::Cost},
     {{F::Budget, "the lines' current budget as stored, whatever the window: the window chooses the jobs",
       storedBudget, anyWindow},
      {F::Cost, "each line's cost is rebuilt from its payables documents and the ledger's labour", {}}},
     FamilyCase::Analysis},
    // The bonding layout C's page, where its percent complete prints.
    {"bonding short modified, its page", Kind::Listing, "PRINTJCBONDING", [](JCLIMITS_Record& f) { bonding(f, "C"); },
     pageRow({{F::Contract, 2}, {F::Billed, 3}, {F::Cost, 7}, {F::Percent, 11}}),
     {F::Contract, F::Billed, F::Cost, F::Percent},
     {{F::Percent, "its cost over the job's estimated cost at completion, not over the budget it prints in G",
       [](const Window&, const Expected& e, const std::string& j) {
         const Decimal est = estimate(j);
         return est.isZero() ? Decimal() : e.cost * Decimal(100) / est;
       }}},
     FamilyCase::None, false, false, true},
    // The field report worksheet and the labour unit prices, line by line.
    {"field report worksheet", Kind::Listing, "PRINTFIELDREPORTS",
     [](JCLIMITS_Record& f) { tlyjc::field::DefaultFieldReportFormat(f); }, fieldWorksheetLines, {F::Hours}, {},
     FamilyCase::None, false, false, false, true, true, true},
    {"labor unit price", Kind::Listing, "PRINTUNITPRICESERVER",
     [](JCLIMITS_Record& f) {
       tlyjc::unitprice::DefaultUnitPriceFormat(f);
       f.SummaryType = "L";
     },
     unitPriceCodes, {F::Hours}, {}, FamilyCase::None, false, false, false, false, false, true},
};

// --- a page's own sums ---------------------------------------------------------

// A run's pages as rows in print order: each (page, line) its texts by place.
using PageRows = std::map<std::pair<int, int>, std::map<int, std::string>>;
PageRows rowsOf(const Output& o) {
  PageRows rows;
  for (const PageText& t : o.pages) rows[{t.page, t.y}][t.x] = trimmed(t.text);
  return rows;
}
// The text to the right of `label` on its row, empty when none.
std::string beside(const std::map<int, std::string>& row, int x) {
  const auto it = row.upper_bound(x);
  return it == row.end() ? std::string() : it->second;
}
Decimal amountOf(const std::string& t) {
  const auto v = number(t);
  return v ? v->first : Decimal();
}

// A heading's contract block: the original contract, the approved change
// orders it counts and their sum, the revised contract.
struct ContractHeading {
  Decimal original, orders, revised;
  int count = -1;
};
// Every contract block of the pages, in print order: "Original Contract:",
// then "No Approved Changes", "N Approved Change(s):" or " Change Orders
// (N):", then "Revised Contract:"; `totals` the report's grand block
// ("Original Contract Totals:", "Total Change Orders (N):", "Revised
// Contract Totals:").
std::vector<ContractHeading> contractHeadings(const Output& o, bool totals) {
  const std::string originalLabel = totals ? "Original Contract Totals:" : "Original Contract:";
  const std::string revisedLabel = totals ? "Revised Contract Totals:" : "Revised Contract:";
  std::vector<ContractHeading> out;
  for (const auto& [at, row] : rowsOf(o))
    for (const auto& [x, text] : row) {
      if (text == originalLabel) {
        out.push_back({});
        out.back().original = amountOf(beside(row, x));
      } else if (!out.empty() && out.back().count < 0) {
        int n = -1;
        if (!totals && text == "No Approved Changes") n = 0;
        else if (!totals && (text.find(" Approved Change:") != std::string::npos ||
                             text.find(" Approved Changes:") != std::string::npos))
          n = std::atoi(text.c_str());
        else if (text.rfind(totals ? "Total Change Orders (" : "Change Orders (", 0) == 0)
          n = std::atoi(text.c_str() + text.find('(') + 1);
        if (n >= 0) {
          out.back().count = n;
          out.back().orders = amountOf(beside(row, x));
        }
      } else if (!out.empty() && text == revisedLabel) {
        out.back().revised = amountOf(beside(row, x));
      }
    }
  return out;
}

// The approved change orders a window's contract holds: every one, or in a
// date window those made by its end; their count and sum.
std::pair<int, Decimal> approvedOrders(const Window& w, const std::string& job) {
  const std::string which = " FROM JCCOH WHERE rtrim(JobID) = ?1 AND rtrim(Status) = 'Approved'" +
                            (w.span == Span::Dates ? " AND OriginationDate <= " + std::to_string(w.end) : std::string());
  return {static_cast<int>(sqlOf("SELECT COUNT(*)" + which, job, 0).toInt()),
          sqlOf("SELECT SUM(ApprovedAmt)" + which, job, 2)};
}

// --- the runs ------------------------------------------------------------------

class FiguresAcrossFamilies : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    report::qt::installQtRenderers(false);
    preview_ = std::make_shared<CapturingPreview>();
    previous_ = report::previewHost();
    report::installPreviewHost(preview_);
    rt::setFolder(rt::Folder::kWindows, dir_.path());
    rt::setFolder(rt::Folder::kPdf, dir_.file("PDF"));
    classlib::InstallReportExportSource();
    report::setExportDestinationChooser([this](const std::string&) { return dir_.file("export.txt"); });
    // The demo's day: November 2026 is the open period the work-in-progress
    // listing takes as the current one.
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(11, 15, 2026), 10 * 360000}; });
    if (!company_.empty()) {
      ASSERT_TRUE(db::Company::open(company_)) << db::Company::message();
      tlyjc::ResetThreadCalcSource();
      signOn(data::kDemoUser);
      return;
    }
    kJobs = kDemoJobs;
    std::string company = dir_.file("demo.tly");
    if (GetParam() == Backend::Server) {
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      company = schema_->location();
    }
    std::string why;
    ASSERT_TRUE(data::generateDemoCompany(company, data::demoOptions(data::DemoSize::Small), &why)) << why;
    ASSERT_TRUE(db::Company::open(company)) << db::Company::message();
    tlyjc::ResetThreadCalcSource();
    // Two users beside the administrator: one without the payroll right,
    // one with it but without the executive right; and an executive among
    // the employees the five jobs pay (the demo's own executive works on none).
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = data::kDemoUser;
    db::GET(USERFILE, USR_KEYUSERID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    const USERFILE_Record admin = USR;
    for (const auto& [id, payroll] : {std::pair{"NPR", 0}, std::pair{"NEX", 1}}) {
      USR = admin;
      USR.UserID = id;
      USR.RecordID = admin.RecordID + 100 + payroll;
      USR.PayrollRight = static_cast<std::uint8_t>(payroll);
      USR.ExecutivePayrollRight = 0;
      db::ADD(USERFILE);
      ASSERT_EQ(rt::ERRORCODE(), 0);
    }
    // PM1, kept to the jobs of his employee, is not told so in a window
    // before each run (the notice has its own tests).
    db::CLEAR(USERFILE);
    USR.UserID = "PM1";
    db::GET(USERFILE, USR_KEYUSERID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    std::string options = USR.Options.str();
    ASSERT_EQ(options.substr(11, 1), "0");
    options[12] = '0';
    USR.Options = options;
    db::PUT(USERFILE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(USERFILE);
    db::OPEN(PREMP);
    db::CLEAR(PREMP);
    PRE.EmployeeID = 5;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    PRE.Executive = 1;
    db::PUT(PREMP);
    db::CLOSE(PREMP);
    // 100007's internal change order made on 07/06/26, after the cutoff and
    // the ranges ending before it: the budgets as of their ends leave it out,
    // the contracts never held it.
    db::Connection* c = db::Connection::current();
    ASSERT_NE(c, nullptr);
    auto st = c->prepareOnce("UPDATE JCCOH SET OriginationDate = " + std::to_string(rt::DATE(7, 6, 2026)) +
                             " WHERE rtrim(JobID) = '100007' AND rtrim(Status) = 'Internal'");
    ASSERT_TRUE(st);
    ASSERT_EQ(st->step(), db::Stmt::Done);
    ASSERT_EQ(st->changes(), 1);
    signOn(data::kDemoUser);
  }
  void TearDown() override {
    rt::setClockHook({});
    db::Company::close();
    tlytest::reportsBack(previous_);
    schema_.reset();
  }
  static void signOn(const char* user) { tlytest::signOnToPreview(user); }

  // The universal job report's format of one report for the window, with the
  // five jobs listed.
  std::uint32_t universalFormat(const FamilyCase& fc, const Window& w) {
    APLIMITS_Record u{};
    u.LimitID = ++limitId_;
    u.UserID = data::kDemoUser;
    u.Report = "Universal Job Report";
    u.ReportTitle = "Figures";
    u.ModifyDate = rt::DATE(11, 15, 2026);
    u.Orientation = "P";
    u.LabelFormat = "Preview";
    u.ReportCodes = fc.type;
    u.SelectedJobs = 2;
    if (w.span == Span::Dates) {
      u.SelectedDates = 1;
      u.DateFrom = w.from;
      u.DateTo = w.openEnd ? 0 : w.to;
    } else if (w.span == Span::Periods) {
      u.SelectedFP = 1;
      u.FPFrom = rt::Decimal(w.fpFrom);
      u.FPTo = rt::Decimal(w.openEnd ? 0 : w.fpTo);
    }
    db::OPEN(APLIMITS);
    APL = u;
    db::ADD(APLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(APLIMITS);
    listJobs("APLimits", u.LimitID);
    return u.LimitID;
  }
  // The five jobs as a format's job list.
  static void listJobs(const char* tag, std::uint32_t id) {
    db::OPEN(LIMLIST);
    for (const DemoJob& j : kJobs) {
      db::CLEAR(LIMLIST);
      LL.LimitFile = tag;
      LL.LimitID = id;
      LL.LimitType = "JobID";
      LL.StringValue = j.id;
      db::ADD(LIMLIST);
      EXPECT_EQ(rt::ERRORCODE(), 0);
    }
    db::CLOSE(LIMLIST);
  }

  // The family's format for the window, saved with the five jobs listed.
  JCLIMITS_Record format(const FamilyCase& fc, const Window& w) {
    JCLIMITS_Record f{};
    f.LimitID = ++limitId_;
    f.ReportTitle = "Figures";
    if (fc.kind == Kind::Analysis) {
      tlyjc::analysis::DefaultAnalysisFormat(f);
      f.AnalysisType = fc.type;
    } else if (fc.kind == Kind::Summary) {
      tlyjc::summary::DefaultSummaryFormat(f);
      f.SummaryType = fc.type;
    }
    f.UserID = data::kDemoUser;
    if (fc.fill) fc.fill(f);
    f.LimitID = limitId_;
    f.SelectedJobs = 2;
    if (jobLimit_ == JobLimit::None) {
      f.SelectedJobs = 0;
    } else if (jobLimit_ == JobLimit::OpenEnd) {
      f.SelectedJobs = 1;
      f.JobFrom = kJobs.front().id;
      f.JobTo = "";
    } else if (fc.range) {
      f.SelectedJobs = 1;
      f.JobFrom = kJobs.front().id;
      f.JobTo = kJobs.back().id;
    }
    if (w.span == Span::Dates) {
      f.SelectedDates = 1;
      f.DateFrom = w.from;
      f.DateTo = w.openEnd ? 0 : w.to;
    } else if (w.span == Span::Periods) {
      f.SelectedFP = 1;
      f.FPFrom = rt::Decimal(w.fpFrom);
      f.FPTo = rt::Decimal(w.openEnd ? 0 : w.fpTo);
    }
    f.ProjectManagerID = w.projectManager;
    if (w.unposted) {
      if (fc.switches == FamilyCase::Analysis || fc.switches == FamilyCase::Summary) f.UDJournal1 = f.UDJournal2 = 2;
      if (fc.switches == FamilyCase::Summary) f.TypeIncome = 2;
      if (fc.switches == FamilyCase::Detail) f.SelectManager = f.SelectSupervisor = 2;
    }
    save(f);
    return f;
  }
  static void save(const JCLIMITS_Record& f) {
    db::OPEN(JCLIMITS);
    JCL = f;
    db::ADD(JCLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(JCLIMITS);
    listJobs("JCLimits", f.LimitID);
  }

  Output run(const FamilyCase& fc, const Window& w) {
    const JCLIMITS_Record f = fc.kind == Kind::Universal ? JCLIMITS_Record{} : format(fc, w);
    const std::uint32_t universal = fc.kind == Kind::Universal ? universalFormat(fc, w) : 0;
    signOn(w.user);
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->texts.clear();
    preview_->runs = 0;
    ui::Script s;
    tlytest::allowEveryReportsProgress(s);
    s.allow("Universal Job Report");
    {
      ui::HeadlessDriver d(s);
      if (fc.kind == Kind::Universal) {
        JCL = f;
        REPORTFILTER = std::to_string(f.LimitID);
        tlyjc::UniversalReportLimitID = universal;
        PRINTUNIVERSALREPORTSERVER();
      } else {
        tlytest::runFormat(fc.kind == Kind::Analysis  ? tlytest::FormatFamily::Analysis
                           : fc.kind == Kind::Summary ? tlytest::FormatFamily::Summary
                                                      : tlytest::FormatFamily::Procedure,
                           f, fc.type);
      }
      EXPECT_TRUE(d.ok()) << fc.name << ", " << w.name << ": " << d.report();
    }
    signOn(data::kDemoUser);
    EXPECT_EQ(preview_->runs, 1) << fc.name << ", " << w.name << " showed no preview";
    Output o;
    o.pages = preview_->texts;
    std::stringstream in(tlytest::slurp(dir_.file("export.txt")));
    for (std::string l; std::getline(in, l);) o.lines.push_back(l);
    return o;
  }

  // The window's figures of a job by their definitions, for a family: the
  // unposted documents where its switches count them, the payroll lines the
  // user may not see left out where its lines follow the rights.
  const Expected& expected(const Window& w, const DemoJob& j, const FamilyCase& fc) {
    const bool unposted = w.unposted && fc.switches != FamilyCase::None;
    const bool income = unposted && fc.income;
    const bool hidden = hidesPayroll(w) && fc.rights;
    const std::string key = std::string(w.name) + "|" + j.id + "|" + (unposted ? "u" : "") + (income ? "i" : "") +
                            (hidden ? "h" : "");
    if (const auto it = expected_.find(key); it != expected_.end()) return it->second;
    Expected e;
    e.hours = Definitions::hours(w, j.id, unposted, hidden);
    if (hoursOnly_) return expected_.emplace(key, e).first->second;
    e.cost = Definitions::cost(w, j.id, unposted, hidden);
    e.billed = Definitions::billed(w, j.id, income);
    e.received = Definitions::received(w, j.id, income);
    e.contract = Definitions::contract(w, j.id);
    e.budget = Definitions::budget(w, j.id);
    e.committed = Definitions::committed(w, j.id);
    e.projected = projectedCost(w, j.id, unposted, false);
    e.projectedWithCommitments = projectedCost(w, j.id, unposted, true);
    return expected_.emplace(key, e).first->second;
  }

  // A figure printed otherwise than by its definition (the job and what was
  // wrong), or a job a family left out.
  using Mismatch = std::function<void(const std::string& job, const std::string& what)>;
  // Each of the family's figures for every job against its definition.
  void compare(const FamilyCase& fc, const Window& w, const Printed& printed, const Mismatch& mismatch);
  void checkLines(const FamilyCase& fc, const Window& w, const Printed& printed, const Mismatch& mismatch);

  // How a format limits the jobs: the five as a list (a range of them for
  // a family that takes no list), no job limit, or a range from the first
  // of them with no end.
  enum class JobLimit { Listed, None, OpenEnd } jobLimit_ = JobLimit::Listed;
  // The demo job `from` is `to` in every table's JobID.
  void renameJob(const std::string& from, const std::string& to) {
    db::Connection* c = db::Connection::current();
    ASSERT_NE(c, nullptr);
    const bool server = GetParam() == Backend::Server;
    auto tables = c->prepareOnce(server ? "SELECT table_name FROM information_schema.columns WHERE table_schema = "
                                          "current_schema() AND lower(column_name) = 'jobid'"
                                        : "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                          "WHERE m.type = 'table' AND lower(p.name) = 'jobid'");
    ASSERT_TRUE(tables);
    std::vector<std::string> names;
    while (tables->step() == db::Stmt::Row) names.emplace_back(tables->textAt(0));
    ASSERT_GT(names.size(), 5u);
    for (const std::string& t : names)
      ASSERT_TRUE(c->exec("UPDATE " + t + " SET JobID = '" + to + "' WHERE rtrim(JobID) = '" + from + "'")) << t;
    for (DemoJob& j : kJobs)
      if (j.id == from) j.id = to;
  }

  // A company of the user's to run on instead of the demo (its jobs in
  // kJobs, set by the fixture that names it).
  std::string company_;
  // Only the hours are compared: the other definitions are not worked.
  bool hoursOnly_ = false;
  tlytest::TempDir dir_;
  std::unique_ptr<tlytest::ServerSchema> schema_;
  std::shared_ptr<CapturingPreview> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
  std::uint32_t limitId_ = 9000;
  std::map<std::string, Expected> expected_;
};

void FiguresAcrossFamilies::compare(const FamilyCase& fc, const Window& w, const Printed& printed,
                                    const Mismatch& mismatch) {
  if (fc.perLine) {
    checkLines(fc, w, printed, mismatch);
    return;
  }
  for (const DemoJob& j : kJobs) {
    if (!admitted(w, j.id)) {
      // Another manager's job: none of its figures print.
      for (const Figure f : fc.figures)
        if (printed.count({j.id, f})) mismatch(j.id, std::string(nameOf(f)) + ": printed for a job the manager limit leaves out");
      continue;
    }
    for (const Figure f : fc.figures) {
      const auto it = printed.find({j.id, f});
      if (it == printed.end()) {
        // A job with no row to list in the window prints nothing in a
        // listing of rows: its hours and cost are nothing there.
        const bool nothing = fc.rowsOnly && std::none_of(fc.figures.begin(), fc.figures.end(), [&](Figure g) {
          return printed.count({j.id, g}) != 0;
        }) && Definitions::hours(w, j.id, false, false).isZero();
        if (!nothing) mismatch(j.id, std::string(nameOf(f)) + ": not printed");
        continue;
      }
      auto value = number(it->second);
      if (!value && fc.blankIsZero && trimmed(it->second).empty()) value = std::pair{Decimal(), 2};
      if (!value) {
        mismatch(j.id, std::string(nameOf(f)) + ": \"" + it->second + "\" is no figure");
        continue;
      }
      const Expected& e = expected(w, j, fc);
      Decimal want = e.of(f);
      const char* reason = nullptr;
      bool compared = true;
      for (const Own& own : fc.own) {
        if (own.figure != f || !own.appliesTo(w)) continue;
        reason = own.reason;
        if (!own.value) compared = false;
        else want = own.value(w, e, j.id);
      }
      if (!compared) continue;
      const Decimal rounded = want.rescaled(value->second);
      if (value->first != rounded)
        mismatch(j.id, std::string(nameOf(f)) + ": printed " + it->second + ", by its definition " +
                           rounded.toString() + (reason ? std::string(" (") + reason + ")" : ""));
    }
  }
}

TEST_P(FiguresAcrossFamilies, EveryFamilyPrintsEachFigureByItsDefinition) {
  for (const FamilyCase& fc : kFamilies)
    for (const Window& w : kWindows) {
      if (w.rightsOnly && !fc.rights) continue;
      if (w.unposted && fc.switches == FamilyCase::None) continue;
      if (w.span != Span::None && fc.windowless) continue;
      // The universal job report's format holds no manager limit.
      if (w.projectManager != 0 && fc.kind == Kind::Universal) continue;
      const Output o = run(fc, w);
      Printed printed;
      fc.read(o, printed);
      compare(fc, w, printed, [&](const std::string& job, const std::string& what) {
        ADD_FAILURE() << fc.name << ", " << w.name << ", job " << job << ", " << what;
      });
    }
}

// A job whose id sorts above ten "Z" as the keys order them ("~TOP") is
// one of every job, and of a range from a job with no end, in every family.
TEST_P(FiguresAcrossFamilies, AJobAboveTenZIsInEveryOpenJobLimit) {
  renameJob(kJobs.back().id, "~TOP");
  if (HasFatalFailure()) return;
  const Window& w = kWindows[0];  // no window
  for (const JobLimit limit : {JobLimit::None, JobLimit::OpenEnd}) {
    jobLimit_ = limit;
    for (const FamilyCase& fc : kFamilies) {
      // The universal job report keeps its formats in another table, with
      // its own job range (its own test).
      if (fc.kind == Kind::Universal) continue;
      const Output o = run(fc, w);
      Printed printed;
      fc.read(o, printed);
      compare(fc, w, printed, [&](const std::string& job, const std::string& what) {
        ADD_FAILURE() << fc.name << (limit == JobLimit::None ? ", no job limit" : ", a range with no end")
                      << ", job " << job << ", " << what;
      });
    }
  }
}

// A heading adds up under every window: its original contract and the
// approved change orders it lists and counts make its revised contract, the
// orders being those the contract holds (made by a date window's end); job
// status L, the extended heading of the trade analysis M and of the custom
// job cost P, the budget listing Q. L's grand totals add up so, and so does
// each budget line of Q (its original budget and the approved and internal
// orders listed below it make its current one), and each job of the blended
// summary H (its row and its change orders' rows make its total, column by
// column, the contract too).
TEST_P(FiguresAcrossFamilies, HeadingsAndPagesAddUp) {
  const auto extended = [](JCLIMITS_Record& f) {
    f.JCJournal = 1;          // "Print Extended Headers"
    f.ChangeOrderDetail = 1;  // the change orders after each code
  };
  for (const FamilyCase& family : kFamilies) {
    const std::string name = family.name;
    if (name != "analysis L" && name != "analysis M" && name != "analysis P" && name != "analysis Q" &&
        name != "summary H")
      continue;
    FamilyCase fc = family;
    if (name != "analysis L" && name != "summary H") fc.fill = extended;
    for (const Window& w : kWindows) {
      if (w.unposted || w.rightsOnly) continue;
      const Output o = run(fc, w);
      const std::string where = name + ", " + w.name;
      std::vector<std::string> jobs;
      for (const DemoJob& j : kJobs)
        if (admitted(w, j.id)) jobs.push_back(j.id);
      if (name != "summary H") {
        const std::vector<ContractHeading> headings = contractHeadings(o, false);
        ASSERT_EQ(headings.size(), jobs.size()) << where;
        int count = 0;
        Decimal orders;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
          const ContractHeading& h = headings[i];
          const auto [n, sum] = approvedOrders(w, jobs[i]);
          count += n;
          orders += sum;
          const std::string at = where + ", job " + jobs[i];
          EXPECT_EQ(h.original.toString(),
                    sqlOf("SELECT OriginalContract FROM JCHEADER WHERE rtrim(JobID) = ?1", jobs[i], 2).toString())
              << at;
          EXPECT_EQ(h.count, n) << at << ": the approved change orders counted";
          EXPECT_EQ(h.orders.toString(), sum.toString()) << at << ": the approved change orders' sum";
          EXPECT_EQ((h.original + h.orders).toString(), h.revised.toString()) << at << ": original + orders = revised";
        }
        if (name == "analysis L") {
          const std::vector<ContractHeading> grand = contractHeadings(o, true);
          ASSERT_EQ(grand.size(), 1u) << where;
          EXPECT_EQ(grand[0].count, count) << where << ": the grand totals' change orders counted";
          EXPECT_EQ(grand[0].orders.toString(), orders.toString()) << where << ": the grand totals' change orders";
          EXPECT_EQ((grand[0].original + grand[0].orders).toString(), grand[0].revised.toString()) << where << ": the grand totals";
        }
      }
      const PageRows rows = rowsOf(o);
      if (name == "analysis Q") {
        // A budget line's row (its code at 500, its original and current
        // budget at 5800 and 6900) and the change-order rows below it.
        int lines = 0;
        std::optional<std::pair<std::string, Decimal>> line;  // its code, original + orders
        Decimal current;
        const auto close = [&] {
          if (line) {
            EXPECT_EQ(line->second.toString(), current.toString())
                << where << ", line " << line->first << ": original + orders = current";
          }
          line.reset();
        };
        for (const auto& [at, row] : rows) {
          const auto code = row.find(500), original = row.find(5800), now = row.find(6900);
          const auto co = row.find(1500);
          if (co != row.end() && co->second == "C/O:") {
            const std::string status = row.count(4650) ? row.at(4650) : "";
            if (line && (status == "Approved" || status == "Internal") && now != row.end())
              line->second += amountOf(now->second);
            continue;
          }
          const bool lineRow = code != row.end() && original != row.end() && now != row.end() && row.count(1350) &&
                               !(row.count(4650) && row.at(4650) == "Contract:") && number(original->second);
          if (lineRow || row.count(750) || row.count(2900)) close();
          if (lineRow) {
            ++lines;
            line = std::pair{code->second, amountOf(original->second)};
            current = amountOf(now->second);
          }
        }
        close();
        EXPECT_GT(lines, 0) << where;
      }
      if (name == "summary H") {
        // Each job's row, its change orders' rows, then "Total:": every
        // column of money (the contract at 2313, the costs, the profit).
        int totals = 0;
        std::optional<std::map<int, Decimal>> job;
        for (const auto& [at, row] : rows) {
          const auto first = row.find(500);
          if (first != row.end() && first->second.rfind("(", 0) == 0 && row.count(2313)) {
            job.emplace();
            for (const auto& [x, text] : row)
              if (x > 2000 && x < 9800) (*job)[x] = amountOf(text);
          } else if (job && row.count(615) && row.count(2313)) {
            for (const auto& [x, text] : row)
              if (x > 2000 && x < 9800) (*job)[x] += amountOf(text);
          } else if (job && row.count(1400) && row.at(1400) == "Total:") {
            ++totals;
            for (const auto& [x, sum] : *job)
              EXPECT_EQ(sum.toString(), amountOf(beside(row, x - 1)).toString()) << where << ", total " << totals << ", the column at " << x;
            job.reset();
          }
        }
        EXPECT_EQ(totals, static_cast<int>(jobs.size())) << where;
      }
    }
  }
}

// The company's other completion methods, the figures they read reported on
// the lines: every family that prints a projection, a percent complete or
// what is earned prints them as the method reads them. Reported: a final
// cost on every line but the equipment ones (whose projection is then 0), an
// additional cost to complete on every line but the subcontracts (projected
// at their budget), an anticipated extra cost on the labour (raising it) and
// the material lines (lowering it).
TEST_P(FiguresAcrossFamilies, EachCompletionMethodProjectsByItsDefinition) {
  db::Connection* c = db::Connection::current();
  ASSERT_NE(c, nullptr);
  const auto exec = [&](const std::string& sql) {
    auto st = c->prepareOnce(sql);
    ASSERT_TRUE(st) << sql;
    ASSERT_EQ(st->step(), db::Stmt::Done) << sql;
  };
  // Amounts as stored, in cents: 1,234.56, 2,500.00, 7,500.00 and -2,500.00.
  exec("UPDATE JCCOST SET CostToCompleteReported = CASE WHEN rtrim(CostType) = 'E' THEN 0 ELSE CurrentBudget + 2 * "
       "CommittedCosts + 123456 END");
  exec("UPDATE JCCOST SET AddlCostToCompleteReported = CASE WHEN rtrim(CostType) = 'S' THEN 0 ELSE CommittedCosts + "
       "250000 END");
  exec("UPDATE JCCOST SET ExtraCostReported = CASE rtrim(CostType) WHEN 'L' THEN 750000 WHEN 'M' THEN -250000 ELSE 0 "
       "END");
  const std::set<std::string> windows = {"no window", "a cutoff at 06/30/26", "periods 1 to 30",
                                         "from 01/01/26, no end"};
  for (const int method : {2, 3, 4}) {
    exec("UPDATE SYSTEMS SET PercentCompleteMethod = " + std::to_string(method));
    tlyjc::ResetThreadCalcSource();
    expected_.clear();
    for (const FamilyCase& fc : kFamilies) {
      if (std::none_of(fc.figures.begin(), fc.figures.end(),
                       [](Figure f) { return f == F::Projected || f == F::Percent || f == F::Earned; }))
        continue;
      for (const Window& w : kWindows) {
        if (!windows.count(w.name) || (w.span != Span::None && fc.windowless)) continue;
        const Output o = run(fc, w);
        Printed printed;
        fc.read(o, printed);
        compare(fc, w, printed, [&](const std::string& job, const std::string& what) {
          ADD_FAILURE() << "method " << method << ", " << fc.name << ", " << w.name << ", job " << job << ", " << what;
        });
      }
    }
  }
}

// A family printing its hours line by line: each line's printed figure
// against its own definition, and every job with lines.
void FiguresAcrossFamilies::checkLines(const FamilyCase& fc, const Window& w, const Printed& printed,
                                       const Mismatch& mismatch) {
  std::set<std::string> jobs;
  for (const auto& [key, text] : printed) {
    const std::string job = key.first.substr(0, key.first.find('|'));
    const std::string line = key.first.substr(key.first.find('|') + 1);
    jobs.insert(job);
    const std::string where = line + ", " + nameOf(key.second);
    if (!admitted(w, job)) {
      mismatch(job, where + ": printed for a job the manager limit leaves out");
      continue;
    }
    const auto value = number(text);
    if (!value) {
      mismatch(job, where + ": \"" + text + "\" is no figure");
      continue;
    }
    const Decimal want = lineHours(w, job, line, line.size() > static_cast<std::size_t>(COSTCODELEN)).rescaled(value->second);
    if (value->first != want) mismatch(job, where + ": printed " + text + ", by its definition " + want.toString());
  }
  for (const DemoJob& j : kJobs)
    if (admitted(w, j.id) && !jobs.count(j.id) &&
        (company_.empty() || !Definitions::hours(Window{}, j.id, false, false).isZero()))
      mismatch(j.id, "no line printed");
}

INSTANTIATE_TEST_SUITE_P(Backends, FiguresAcrossFamilies, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// The hours of every family that prints them, on a company the environment
// names (TLY_FIGURES_COMPANY: a company file, written to: the formats and
// their job lists are saved in it, so name a copy), for its first
// TLY_FIGURES_JOBS active jobs (1000 unless said): each job's hours against
// their definition under each window of dates or periods, and how many jobs
// each family prints otherwise; the jobs are renamed, each its id before its
// name, for the analysis totals carry names. Without it the test is skipped.
class HoursOnACompany : public FiguresAcrossFamilies {
 protected:
  void SetUp() override {
    const char* file = std::getenv("TLY_FIGURES_COMPANY");
    if (!file || !*file) GTEST_SKIP() << "TLY_FIGURES_COMPANY names no company";
    company_ = file;
    hoursOnly_ = true;
    FiguresAcrossFamilies::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const char* count = std::getenv("TLY_FIGURES_JOBS");
    const long jobs = count && *count ? std::strtol(count, nullptr, 10) : 1000;
    kJobs.clear();
    db::Connection* c = db::Connection::current();
    ASSERT_NE(c, nullptr);
    // The formats of the runs come after the company's own.
    for (const char* table : {"JCLIMITS", "APLIMITS"}) {
      auto last = c->prepareOnce(std::string("SELECT COALESCE(MAX(LimitID), 0) FROM ") + table);
      ASSERT_TRUE(last);
      ASSERT_EQ(last->step(), db::Stmt::Row);
      limitId_ = std::max<std::uint32_t>(limitId_, static_cast<std::uint32_t>(last->int64At(0)));
    }
    // The definitions find a job's rows by its clipped id.
    for (const char* table : {"GLTRANS", "JCCOST"}) {
      auto index = c->prepareOnce(std::string("CREATE INDEX IF NOT EXISTS figures_") + table + "_job ON " + table +
                                  " (rtrim(JobID))");
      ASSERT_TRUE(index);
      ASSERT_EQ(index->step(), db::Stmt::Done);
    }
    // The analysis totals carry a job's name, not its id: where jobs share
    // names, each is made its own, its id before it.
    auto names = c->prepareOnce("UPDATE JCHEADER SET JobName = substr(rtrim(JobID) || ' ' || rtrim(JobName), 1, 50) "
                                "WHERE substr(JobName, 1, length(rtrim(JobID)) + 1) <> rtrim(JobID) || ' '");
    ASSERT_TRUE(names);
    ASSERT_EQ(names->step(), db::Stmt::Done);
    // Active jobs, as the five demo jobs are: every family prints them.
    auto st = c->prepareOnce(
        "SELECT rtrim(JobID), rtrim(JobName) FROM JCHEADER WHERE Active <> 0 AND Closed = 0 ORDER BY JobID LIMIT ?1");
    ASSERT_TRUE(st);
    st->bindInt64(1, jobs);
    while (st->step() == db::Stmt::Row) kJobs.push_back({std::string(st->textAt(0)), std::string(st->textAt(1))});
    ASSERT_FALSE(kJobs.empty());
  }
  void TearDown() override {
    FiguresAcrossFamilies::TearDown();
    kJobs = kDemoJobs;
  }
};

TEST_P(HoursOnACompany, EveryFamilyPrintsEachJobsHoursByTheirDefinition) {
  // TLY_FIGURES_FAMILIES: only the families whose names begin so.
  const char* only = std::getenv("TLY_FIGURES_FAMILIES");
  for (const FamilyCase& fc : kFamilies) {
    if (fc.kind == Kind::Universal || std::find(fc.figures.begin(), fc.figures.end(), F::Hours) == fc.figures.end())
      continue;
    if (only && std::string_view(fc.name).rfind(only, 0) != 0) continue;
    FamilyCase hours = fc;
    hours.figures = {F::Hours};
    // A job with no ledger row in a window is not taken: it has no hours there.
    hours.rowsOnly = true;
    for (const Window& w : kWindows) {
      if (w.unposted || w.rightsOnly || managerOf(w) != 0 || (w.span != Span::None && fc.windowless)) continue;
      const Output o = run(hours, w);
      Printed printed;
      hours.read(o, printed);
      std::map<std::string, std::string> wrong;
      compare(hours, w, printed, [&](const std::string& job, const std::string& what) { wrong.emplace(job, what); });
      std::cout << fc.name << ", " << w.name << ": " << wrong.size() << " of " << kJobs.size()
                << " jobs print their hours otherwise" << std::endl;
      if (!wrong.empty())
        ADD_FAILURE() << fc.name << ", " << w.name << ": " << wrong.size() << " jobs, the first job " << wrong.begin()->first
                      << ": " << wrong.begin()->second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, HoursOnACompany, ::testing::Values(Backend::File),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace figurestest
