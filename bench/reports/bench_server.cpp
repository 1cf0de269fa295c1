// Every report family on a company on a database server, each run beside the
// same run on the same company as a company file and beside one libpq
// statement reading the same rows. One benchmark a family: each iteration
// runs the three sides one after another, the order turned at each
// iteration; the benchmark's time is the server side's, its counters each
// side's time on the clock (the server works in its own processes), the
// ratios, the server's round trips and connections a run and the pages.
//
// The companies: TLY_BENCH_PG names a company on a server (copied there with
// bench/calc/copy-company-to-server.py, then VACUUM ANALYZE) and
// TLY_BENCH_COMPANY the same company as a file (a copy: each run adds its
// formats to it); an empty database given by TLY_BENCH_PG gets the small demo
// company. Without TLY_BENCH_PG a private server is started and the small
// demo company is made there and in a scratch file. The file side runs in a
// child process (a station has one company open), forked before anything is
// opened. With TLY_BENCH_PDF=FILE each run makes its PDF: the server side's
// at FILE, the file side's at FILE.file.pdf (to compare their text).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "BenchCompany.h"
#include "bench/PrivateServer.h"
#include "bench/ScratchFolder.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/ColumnReader.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/PgDriver.h"
#include "frame/CallByName.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/ColumnDesigner.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/detail/DetailFormat.h"
#include "reports/summary/SummaryServer.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
// Reads the steady clock, which does not follow changes of the system time, so the result cannot
// be negative. The clock hook that the work-in-progress formats install has no effect on it.
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// What the families' formats take from the company, read alike on both
// backends.
struct Company {
  // Both stay 0 when the ledger query gives no row.
  rt::Date from = 0, to = 0;      // the middle half of the ledger's transaction dates
  // firstJobs takes its share from the front of this list, so the order matters.
  std::vector<std::string> jobs;  // every job id in the job key's order
};

// One object a process: after the fork the child and the parent each fill their own from the
// company they have open.
Company& company() {
  static Company c;
  return c;
}

// Needs an open company. It appends to the job list, so it is to be run once a process, which
// setupFamilies does.
void readCompany() {
  Company& c = company();
  // Rows with a zero date are left out, as a single one would become the minimum and stretch the
  // window back to 0.
  auto st = db::Connection::current()->prepareOnce(
      "SELECT MIN(\"TransDate\"), MAX(\"TransDate\") FROM \"GLTRANS\" WHERE \"TransDate\" > 0");
  if (st && st->step() == db::Stmt::Row) {
    const auto lo = static_cast<rt::Date>(st->int64At(0)), hi = static_cast<rt::Date>(st->int64At(1));
    // A quarter of the span is cut at each end. With dates from 100 to 500 the span is 400, the
    // quarter 100, and the window runs from 200 to 400.
    c.from = lo + (hi - lo) / 4;
    c.to = hi - (hi - lo) / 4;
  }
  // When the columns cannot be read the list stays empty, and firstJobs then answers two empty
  // ids.
  if (const auto rows = db::readColumns(JCH_KEYJOBID, {"JobID"}, {}))
    for (const auto& row : *rows) c.jobs.push_back(row[0].toText());
}

// A saved format of the job-cost formats' table: `fill` sets it up after the
// table's defaults.
std::uint32_t addFormat(const std::function<void()>& fill) {
  // The order counts: CLEAR comes before `fill`, or it would wipe what `fill` set, and the new id
  // is read from the record after ADD. `fill` writes straight into the global JCL record and is
  // called before this returns, so callers may let it capture their locals by reference.
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  fill();
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

// Sets the flag together with both ends. A format that wants no window clears SelectedDates
// afterwards and may leave the two dates as they are.
void windowOn(const Company& c) {
  JCL.SelectedDates = 1;
  JCL.DateFrom = c.from;
  JCL.DateTo = c.to;
}

// The progress windows the families open.
const char* const kProgressWindows[] = {
    "P25$PROGRESSWINDOW",  "P28$PROGRESSWINDOW",  "P44$PROGRESSWINDOW",  "P48$PROGRESSWINDOW",
    "P51$PROGRESSWINDOW",  "P64$PROGRESSWINDOW",  "P68$PROGRESSWINDOW",  "P77$PROGRESSWINDOW",
    "P83$PROGRESSWINDOW",  "P98$PROGRESSWINDOW",  "P136$PROGRESSWINDOW", "P144$PROGRESSWINDOW",
    "P146$PROGRESSWINDOW", "P160$PROGRESSWINDOW", "P174$PROGRESSWINDOW", "P179$PROGRESSWINDOW",
    "P193$PROGRESSWINDOW", "P211$PROGRESSWINDOW", "P220$PROGRESSWINDOW", "P257$PROGRESSWINDOW",
    "P279$PROGRESSWINDOW", "P284$PROGRESSWINDOW", "P305$PROGRESSWINDOW", "P317$PROGRESSWINDOW",
    "P343$PROGRESSWINDOW", "P382$PROGRESSWINDOW", "P420$PROGRESSWINDOW", "P465$PROGRESSWINDOW",
    "P502$PROGRESSWINDOW", "P531$PROGRESSWINDOW", "P566$PROGRESSWINDOW", "P607$PROGRESSWINDOW",
    "P629$PROGRESSWINDOW", "P640$PROGRESSWINDOW", "P672$PROGRESSWINDOW", "P701$PROGRESSWINDOW",
    "P711$PROGRESSWINDOW", "P749$PROGRESSWINDOW", "P772$PROGRESSWINDOW", "P811$PROGRESSWINDOW",
    "P862$PROGRESSWINDOW", "P90$PROGRESSWINDOW", "Retrieving Job Information ...", "Please Wait"};

// Goes by the id that addFormat returned. The id belongs to the company open in this process, so
// it cannot be carried over to the other side.
void runFormat(std::uint32_t id, const std::function<void()>& procedure) {
  benchreports::runSavedFormat(id, kProgressWindows, procedure);
}

// The two queues are filled anew on each run before the report procedure, so the time this takes
// counts in the server's and the file's figures alike.
void analysis() {
  tlyjc::FillJobListQueue(JCL);
  tlyjc::FillGroupQueue("");
  JCANALYSISSERVER();
}

// --- the plain side ----------------------------------------------------------

// One statement through libpq, its result read whole as a client reads it
// (every value's bytes touched); answers its rows, -1 on an error.
std::int64_t plainRows(PGconn* pg, const std::string& sql, const std::vector<std::string>& params = {}) {
  // Holds pointers into the strings of `params`, which must stay alive and unchanged until
  // PQexecParams returns.
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  // No parameter types are given, so the server infers them from where $1 and $2 stand. The number
  // of values must match the placeholders in the statement: values sent to a statement without
  // placeholders are refused. The final 0 asks for the results as text.
  PGresult* res = PQexecParams(pg, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
  // A statement that returns no row set also ends here. The result has to be cleared on this path
  // too, since libpq hands one out for errors as well.
  if (PQresultStatus(res) != PGRES_TUPLES_OK) {
    std::fprintf(stderr, "%s\n", PQresultErrorMessage(res));
    PQclear(res);
    return -1;
  }
  const int rows = PQntuples(res), cols = PQnfields(res);
  // Adds each value's length and its first byte. For a NULL libpq gives an empty string, so the
  // byte read is its terminator and the length is 0.
  std::size_t bytes = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) bytes += static_cast<std::size_t>(PQgetlength(res, r, c)) + *PQgetvalue(res, r, c);
  // Keeps the compiler from dropping the loop above, whose sum is used nowhere else.
  benchmark::DoNotOptimize(bytes);
  PQclear(res);
  return rows;
}

// The values for $1 and $2 in that order, as text: a window from 200 to 400 gives "200" and "400".
// The statements use them with BETWEEN, so both end days count.
std::vector<std::string> window(const Company& c) { return {std::to_string(c.from), std::to_string(c.to)}; }

// Each line's signed ledger amount in the window, by the line's record id.
const char* const kWindowSums =
    "(SELECT lower(subsidiarycode) AS code, SUM(CASE WHEN creditdebit = 'D' THEN amount ELSE -amount END) AS amount "
    "FROM gltrans WHERE subsidiaryid = 'J' AND posted <> 0 AND transdate BETWEEN $1 AND $2 GROUP BY 1)";

// --- the families --------------------------------------------------------------

struct Family {
  // The benchmark is registered under this name with BM_ in front.
  std::string name;
  // Called once in each process by setupFamilies, after readCompany, so it may use the window and
  // the job list.
  std::function<void()> setup;                  // its formats, once the company is open
  // The part that is timed, on the server side in measure and on the file side in the child's
  // loop.
  std::function<void()> run;                    // one run, from its menu entry's state
  // Answers a row count, negative when the statement failed. The values themselves are not
  // compared with the report's.
  std::function<std::int64_t(PGconn*)> plain;  // the same rows in one statement
};

// Filled before the fork, so parent and child hold the same list in the same order, and a position
// in it is enough to name a family over the pipe. Changing the list in one process alone would
// make the two sides run different reports.
std::vector<Family>& families() {
  static std::vector<Family> f;
  return f;
}

void add(Family f) { families().push_back(std::move(f)); }

// A format of analysis report `letter` over every job and line with the
// window, as report B's benchmark has it; `more` changes it after.
std::uint32_t analysisFormat(const char* letter, const std::function<void()>& more = {}) {
  // The lambda captures by reference, which holds because addFormat calls it before returning.
  return addFormat([&] {
    JCL.Report = "Analysis Report";
    JCL.ReportTitle = std::string("Benchmark: every job, type ") + letter;
    JCL.AnalysisType = letter;
    JCL.DetailSummary = "D";
    JCL.PrintOrder = "N";
    JCL.Orientation = "P";
    JCL.Skip = JCL.PrintAmounts = 1;
    JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
    // Set before `more` runs, so that `more` can turn the window off again or put other selections
    // in its place.
    windowOn(company());
    // An empty std::function tests false; calling it without this check would throw.
    if (more) more();
  });
}

// Meant to be passed as `more`: it runs after windowOn and clears the flag that was set there.
// DateFrom and DateTo keep their values.
void unpostedInsteadOfWindow() {
  JCL.SelectedDates = 0;
  JCL.UDJournal1 = JCL.UDJournal2 = 1;
}

void allManagers() {
  // The list holds the fields' addresses, so the assignment reaches the record itself. It compiles
  // only while the five fields have one and the same type.
  for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
    *name = "All";
}

// The first job and the last of the first `share` of the jobs in key order.
std::pair<std::string, std::string> firstJobs(double share) {
  // The job list has to be read first, so this is called while a format is being set up or a
  // statement is being run, not while the families are being listed.
  const std::vector<std::string>& jobs = company().jobs;
  if (jobs.empty()) return {};
  // Rounds down but takes at least one job. With a share of 0.1, 250 jobs give n = 25 and the last
  // id is jobs[24]; 7 jobs give 0, raised to 1, and both ids are the first job. The share must not
  // be above 1, or the index would pass the end.
  const std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(jobs.size()) * share));
  return {jobs.front(), jobs[n - 1]};
}

// A family whose format is made by `format` and run by `procedure`.
void addFormatFamily(std::string name, std::function<std::uint32_t()> format, std::function<void()> procedure,
                     std::function<std::int64_t(PGconn*)> plain) {
  // Setup writes the format's id and run reads it, from two separate closures that are copied
  // along with the Family. The shared pointer lets the copies see one number, which is 0 until
  // setup has run. After the fork each process has its own, as the two companies give out their
  // own ids.
  auto id = std::make_shared<std::uint32_t>(0);
  add({std::move(name), [id, format] { *id = format(); },
       [id, procedure] { runFormat(*id, procedure); }, std::move(plain)});
}

void calledByName(const char* procedure) { tlyjc::CallProcedure(procedure); }

// --- the plain statements the families share ---

// Every job and line with the line's ledger amount in the window, in the
// lines' order (what report B and the reports like it read).
std::int64_t linesInWindow(PGconn* pg) {
  // The ledger amounts are summed by line before the join, and the LEFT JOIN keeps lines with no
  // entry in the window with a NULL amount. Keys are compared in lower case on both sides, so ids
  // that differ only in case still match.
  return plainRows(pg,
                   std::string("SELECT h.jobid, h.jobname, c.recordid, c.currentbudget, c.costtodate, s.amount "
                               "FROM jcheader h JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN ") +
                       kWindowSums + " s ON s.code = lower(c.recordid) ORDER BY lower(h.jobid), lower(c.costcode), "
                                     "c.costtype",
                   window(company()));
}

// The same, and each line's purchase-order amounts (orders of its job and
// code).
std::int64_t linesInWindowAndOrders(PGconn* pg) {
  // Orders are summed by job and code without the cost type, so lines of one code with different
  // types each show the same order total. Summing inside the subquery keeps an order with many
  // detail rows from multiplying the lines.
  return plainRows(
      pg,
      std::string("SELECT h.jobid, c.recordid, c.currentbudget, s.amount, o.amount, o.invoiced FROM jcheader h "
                  "JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN ") +
          kWindowSums +
          " s ON s.code = lower(c.recordid) LEFT JOIN (SELECT lower(m.jobid) AS job, lower(d.costcode) AS code, "
          "SUM(d.amount) AS amount, SUM(d.amountinvoiced) AS invoiced FROM pomaster m JOIN podetail d "
          "ON d.poid = m.poid GROUP BY 1, 2) o ON o.job = lower(h.jobid) AND o.code = lower(c.costcode) "
          "ORDER BY lower(h.jobid), lower(c.costcode), c.costtype",
      window(company()));
}

// Every job and line with each line's ledger amount, its payables
// (distribution lines and invoices coded on the invoice) and the unposted
// timesheet and payables amounts of its code.
std::int64_t linesLedgerPayables(PGconn* pg) {
  // Each amount is grouped to one row a key before it is joined, so a line stays one row however
  // many entries it has. UNION ALL matters for the unposted payables: a plain UNION would merge
  // two entries with equal job, code and amount and lose one of them. No window applies, so no
  // parameters are sent.
  return plainRows(
      pg,
      "SELECT c.recordid, c.currentbudget, s.amount, d.amount, i.amount, t.amount, b.amount FROM jccost c "
      "LEFT JOIN (SELECT lower(subsidiarycode) AS code, SUM(CASE WHEN creditdebit = 'D' THEN amount ELSE -amount "
      "END) AS amount FROM gltrans WHERE subsidiaryid = 'J' AND posted <> 0 GROUP BY 1) s ON s.code = lower(c.recordid) "
      "LEFT JOIN (SELECT lower(jobid) AS job, lower(codetypegroup) AS mask, SUM(amount) AS amount FROM apdetail "
      "GROUP BY 1, 2) d ON d.job = lower(c.jobid) AND d.mask = lower(c.entrymask) "
      "LEFT JOIN (SELECT lower(jobid) AS job, lower(codetypegroup) AS mask, SUM(amount) AS amount FROM apinv "
      "GROUP BY 1, 2) i ON i.job = lower(c.jobid) AND i.mask = lower(c.entrymask) "
      "LEFT JOIN (SELECT lower(jobid) AS job, lower(costcode) AS code, SUM(regularamount + overtimeamount + "
      "premiumamount) AS amount FROM prtimdet GROUP BY 1, 2) t ON t.job = lower(c.jobid) AND t.code = "
      "lower(c.costcode) LEFT JOIN (SELECT lower(jobid) AS job, lower(codetypegroup) AS mask, SUM(amount) AS amount "
      "FROM (SELECT jobid, codetypegroup, amount FROM apinvb UNION ALL SELECT jobid, codetypegroup, amount FROM "
      "apdetb) u GROUP BY 1, 2) b ON b.job = lower(c.jobid) AND b.mask = lower(c.entrymask) "
      "ORDER BY lower(c.jobid), lower(c.costcode), c.costtype");
}

// The job-cost ledger rows (of the jobs from `first` to `last` when given)
// with the names and numbers a printed row shows, in job and code order.
std::int64_t ledgerRowsNamed(PGconn* pg, const std::string& first = {}, const std::string& last = {}) {
  // The names come through LEFT JOINs, so a ledger row with no employee, vendor, customer or
  // invoice is still counted.
  std::string sql =
      "SELECT g.recordid, g.jobid, g.costcode, g.costtype, g.groupcode, g.transdate, g.amount, g.creditdebit, "
      "g.subsidiaryquantity, g.description, g.journalid, g.journalno, g.lineno, e.lastname, e.firstname, "
      "v.vendorname, a.customername, i.invoiceno, r.invoiceno FROM gltrans g "
      "LEFT JOIN premp e ON e.employeeid = g.employeeid LEFT JOIN apvendor v ON v.vendorid = g.vendorid "
      "LEFT JOIN arcust a ON a.customerid = g.customerid LEFT JOIN apinv i ON i.invoiceid = g.apinvoiceid "
      "LEFT JOIN arinv r ON r.invoiceid = g.arinvoiceid WHERE g.subsidiaryid = 'J'";
  std::vector<std::string> params;
  // The condition and its two values are added together, because the count of values must match
  // the placeholders. An empty `first` reads every job, whatever `last` holds.
  if (!first.empty()) {
    sql += " AND lower(g.jobid) BETWEEN lower($1) AND lower($2)";
    params = {first, last};
  }
  // The order is appended last, since the job condition has to stand before it. The record id
  // settles ties between rows of one job, code and date.
  return plainRows(pg, sql + " ORDER BY lower(g.jobid), lower(g.costcode), g.transdate, g.recordid", params);
}

// Only stores closures and opens nothing, which lets main call it before the fork. Whatever
// depends on the company has to wait for the closures to be called.
void addFamilies() {
  // --- analysis reports: every job and line with the window unless said
  struct Letter {
    const char* name;
    const char* letter;
    // Left empty when the common analysis format is used unchanged.
    std::function<void()> more;
    // A plain function pointer, so the lambdas given here may not capture anything.
    std::int64_t (*plain)(PGconn*);
  };
  const Letter letters[] = {
      {"CostVsBudget", "B", {}, linesInWindow},
      {"EstimateVsActual", "H", {}, linesInWindow},
      {"JobPosition", "F", {}, linesInWindow},
      {"RevisedEstimate", "K", {}, linesInWindow},
      {"UserDefined", "U", [] { JCL.ColumnLayout = tlyjc::analysis::kDefaultColumnLayout; }, linesInWindow},
      {"BudgetListing", "Q", {}, linesInWindow},
      {"JobStatus", "L", {}, linesInWindow},
      {"CostVsRevenue", "J", {}, linesInWindow},
      {"BudgetRevision", "E", {}, linesInWindow},
      {"CommittedCosts", "D", {}, linesInWindowAndOrders},
      {"Commitments", "V", {}, linesInWindowAndOrders},
      {"PurchaseOrderReview", "d", {}, linesInWindowAndOrders},
      {"TradeAnalysisUnposted", "M", unpostedInsteadOfWindow, linesLedgerPayables},
      {"PayablesCostSheetUnposted", "N", unpostedInsteadOfWindow, linesLedgerPayables},
      {"CostCodeList", "R",
       {},
       [](PGconn* pg) {
         // Reads no ledger amounts, so the window is not passed although the format has one set.
         return plainRows(pg,
                          "SELECT h.jobid, h.jobname, c.entrymask, c.description, c.vendorno, v.vendorname FROM "
                          "jcheader h JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN apvendor v ON "
                          "v.vendorid = c.vendorno ORDER BY lower(h.jobid), lower(c.costcode), c.costtype");
       }},
      {"PaidVsUnpaid", "I",
       {},
       [](PGconn* pg) {
         // The conditions on payments stand in the joins' ON clauses. An invoice or detail row
         // with no payment in the window therefore stays, with a NULL for the paid amount; in
         // WHERE the same conditions would drop it. The two numbered parameters are used several
         // times but sent once.
         return plainRows(
             pg,
             "SELECT c.recordid, c.currentbudget, i.amount, i.paid, d.amount, d.paid FROM jccost c "
             "LEFT JOIN (SELECT lower(i.jobid) AS job, lower(i.codetypegroup) AS mask, SUM(i.amount) AS amount, "
             "SUM(p.amount) AS paid FROM apinv i LEFT JOIN apinvpmt p ON p.invoiceid = i.invoiceid AND p.cleared <> 0 "
             "AND p.paymentdate BETWEEN $1 AND $2 WHERE i.invoicedate BETWEEN $1 AND $2 GROUP BY 1, 2) i "
             "ON i.job = lower(c.jobid) AND i.mask = lower(c.entrymask) "
             "LEFT JOIN (SELECT lower(d.jobid) AS job, lower(d.codetypegroup) AS mask, SUM(d.amount) AS amount, "
             "SUM(lp.amount) AS paid FROM apdetail d LEFT JOIN apdetpmt lp ON lp.detailid = d.detailid "
             "LEFT JOIN apinvpmt p ON p.recordid = lp.invoicepaymentid AND p.paymentdate BETWEEN $1 AND $2 "
             "GROUP BY 1, 2) d ON d.job = lower(c.jobid) AND d.mask = lower(c.entrymask) "
             "ORDER BY lower(c.jobid), lower(c.costcode), c.costtype",
             window(company()));
       }},
      {"CostByBillingPhaseDetail", "S",
       [] { JCL.UDJournal2Text = "1"; },
       [](PGconn* pg) {
         // The inner join drops ledger rows whose job is not in the job table, while the other
         // joins only look up names and keep the row. The result is a row for each ledger entry,
         // not for each cost line.
         return plainRows(
             pg,
             "SELECT g.*, e.lastname, e.firstname, a.customername, v.vendorname, i.invoiceno, r.invoiceno, "
             "p.paymentdate, c.description, ph.description FROM gltrans g "
             "JOIN jcheader j ON lower(j.jobid) = lower(g.jobid) LEFT JOIN premp e ON e.employeeid = g.employeeid "
             "LEFT JOIN arcust a ON a.customerid = g.customerid LEFT JOIN apvendor v ON v.vendorid = g.vendorid "
             "LEFT JOIN apinv i ON i.invoiceid = g.apinvoiceid LEFT JOIN arinv r ON r.invoiceid = g.arinvoiceid "
             "LEFT JOIN prtrans p ON p.transid = g.prtransiid LEFT JOIN jccost c ON lower(c.recordid) = "
             "lower(g.subsidiarycode) LEFT JOIN jcbillcode b ON lower(b.jobid) = lower(g.jobid) AND "
             "lower(b.costcode) = lower(g.costcode) LEFT JOIN jcphase ph ON ph.recordid = b.jcprecordid "
             "WHERE g.transdate BETWEEN $1 AND $2 AND g.journalid <> 'C/R' ORDER BY lower(g.jobid)",
             window(company()));
       }},
  };
  for (const Letter& l : letters) {
    // The letter and `more` are copied into locals for the closure to hold. It is called from
    // setupFamilies, long after this function's array is gone, so a reference to `l` would dangle.
    const char* letter = l.letter;
    const std::function<void()> more = l.more;
    addFormatFamily(l.name, [letter, more] { return analysisFormat(letter, more); }, analysis, l.plain);
  }
  // Report O over the first tenth of the jobs, every date; report P over
  // every line without a window.
  addFormatFamily(
      "JobCostSheetTenth",
      [] {
        // This inner lambda runs after the common settings, so clearing SelectedDates here undoes
        // the window.
        return analysisFormat("O", [] {
          JCL.SelectedDates = 0;
          JCL.SelectedJobs = 1;
          // Asked for at setup, when readCompany has filled the job list. A call outside the
          // lambda, while the families are being listed, would find it empty.
          std::tie(JCL.JobFrom, JCL.JobTo) = firstJobs(0.1);
        });
      },
      analysis,
      [](PGconn* pg) {
        // The same share as in the format, so the statement covers the jobs that the report
        // selects. Change both together.
        const auto [first, last] = firstJobs(0.1);
        return ledgerRowsNamed(pg, first, last);
      });
  addFormatFamily(
      "CustomJobCost", [] { return analysisFormat("P", [] { JCL.SelectedDates = 0; }); }, analysis,
      [](PGconn* pg) {
        // Reads the posted ledger over all dates, to match the format with its window turned off.
        return plainRows(pg,
                         "SELECT c.*, h.jobname, h.customerid, v.vendorname, s.amount FROM jccost c "
                         "JOIN jcheader h ON lower(h.jobid) = lower(c.jobid) LEFT JOIN apvendor v ON "
                         "v.vendorid = c.vendorno LEFT JOIN (SELECT lower(subsidiarycode) AS code, SUM(CASE WHEN "
                         "creditdebit = 'D' THEN amount ELSE -amount END) AS amount FROM gltrans WHERE "
                         "subsidiaryid = 'J' AND posted <> 0 GROUP BY 1) s ON s.code = lower(c.recordid) "
                         "ORDER BY lower(c.jobid), lower(c.costcode), c.costtype");
      });

  // --- summary reports
  auto summaryFormat = [](const char* type, bool window) {
    // Without the window the two journal flags are set instead, so a format has one or the other.
    return addFormat([&] {
      JCL.Report = "Summary Report";
      JCL.ReportTitle = std::string("Benchmark ") + type;
      JCL.SummaryType = type;
      JCL.Orientation = "P";
      if (window) windowOn(company());
      else JCL.UDJournal1 = JCL.UDJournal2 = 1;
    });
  };
  // Reads JCL at the moment of the call, so the wanted format must be in the record by then; it is
  // run through runFormat for that reason.
  auto printSummary = [] { tlyjc::summary::PrintSummaryFormat(JCL); };
  addFormatFamily(
      "SummaryCostByTypeDateWindow", [=] { return summaryFormat("A", true); }, printSummary, [](PGconn* pg) {
        // Gives a row for each job and cost type that has lines, not one for each line, so its row
        // count is far below that of linesInWindow on jobs with many lines.
        return plainRows(pg,
                         std::string("SELECT h.jobid, c.costtype, SUM(s.amount) FROM jcheader h "
                                     "JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN ") +
                             kWindowSums + " s ON s.code = lower(c.recordid) GROUP BY h.jobid, c.costtype",
                         window(company()));
      });
  // Credits count as positive here, the reverse of the cost sums. Credits of 500 and debits of 120
  // give 380, where the rule for costs would give -380.
  auto jobsWithBilling = [](PGconn* pg) {
    return plainRows(pg,
                     "SELECT h.jobid, h.jobname, h.currentcontract, l.budget, l.cost, b.amount FROM jcheader h "
                     "LEFT JOIN (SELECT lower(jobid) AS job, SUM(currentbudget) AS budget, SUM(costtodate) AS cost "
                     "FROM jccost GROUP BY 1) l ON l.job = lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, "
                     "SUM(CASE WHEN creditdebit = 'C' THEN amount ELSE -amount END) AS amount FROM gltrans WHERE "
                     "jobbilling <> 0 AND transdate BETWEEN $1 AND $2 GROUP BY 1) b ON b.job = lower(h.jobid) "
                     "ORDER BY lower(h.jobid)",
                     window(company()));
  };
  addFormatFamily("SummaryBillingIncomeDateWindow", [=] { return summaryFormat("B", true); }, printSummary,
                  jobsWithBilling);
  addFormatFamily("SummaryCostVsBillingDateWindow", [=] { return summaryFormat("C", true); }, printSummary,
                  [](PGconn* pg) {
                    // The billing amount is one figure a job and is repeated on each of the job's
                    // lines; it must not be added up over the rows.
                    return plainRows(
                        pg,
                        std::string("SELECT h.jobid, c.recordid, s.amount, b.amount FROM jcheader h JOIN jccost c "
                                    "ON lower(c.jobid) = lower(h.jobid) LEFT JOIN ") +
                            kWindowSums +
                            " s ON s.code = lower(c.recordid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(amount) AS "
                            "amount FROM gltrans WHERE transdate BETWEEN $1 AND $2 AND jobbilling <> 0 GROUP BY 1) b "
                            "ON b.job = lower(h.jobid) ORDER BY lower(h.jobid), lower(c.costcode), c.costtype",
                        window(company()));
                  });
  auto blended = [](PGconn* pg) {
    // The subqueries are each grouped by job, so joining them side by side leaves one row a job.
    // Joining the raw tables instead would multiply the amounts with one another.
    return plainRows(
        pg,
        "SELECT h.jobid, h.currentcontract, l.budget, l.cost, o.amount, t.amount, b.amount FROM jcheader h "
        "LEFT JOIN (SELECT lower(jobid) AS job, SUM(currentbudget) AS budget, SUM(costtodate) AS cost FROM jccost "
        "GROUP BY 1) l ON l.job = lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(approvedamt) AS amount "
        "FROM jccoh GROUP BY 1) o ON o.job = lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, "
        "SUM(regularamount + overtimeamount + premiumamount) AS amount FROM prtimdet GROUP BY 1) t ON t.job = "
        "lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(amount) AS amount FROM (SELECT jobid, amount "
        "FROM apinvb UNION ALL SELECT jobid, amount FROM apdetb) u GROUP BY 1) b ON b.job = lower(h.jobid) "
        "ORDER BY lower(h.jobid)");
  };
  // This and the next family have the same report type. They differ in the flag passed to
  // summaryFormat and in the plain statement, so the pair shows what the window changes.
  addFormatFamily("SummaryBlendedUnposted", [=] { return summaryFormat("H", false); }, printSummary, blended);
  addFormatFamily("SummaryBlendedDateWindow", [=] { return summaryFormat("H", true); }, printSummary,
                  linesInWindow);
  addFormatFamily(
      "SummaryKlwDateWindow", [=] { return summaryFormat("F", true); }, [] { calledByName("PRINTKLW"); },
      [](PGconn* pg) {
        // COALESCE is needed for jobs whose change orders have no detail rows: their detail sum is
        // NULL, and adding it would make the whole amount NULL. An approved 1000 without detail
        // gives 1000 + 0.
        return plainRows(pg,
                         std::string("SELECT h.jobid, c.recordid, c.currentbudget, s.amount, o.amount FROM jcheader h "
                                     "JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN ") +
                             kWindowSums +
                             " s ON s.code = lower(c.recordid) LEFT JOIN (SELECT lower(h.jobid) AS job, "
                             "SUM(h.approvedamt) + COALESCE(SUM(d.budgetrevisionamt), 0) AS amount FROM jccoh h "
                             "LEFT JOIN jccod d ON d.coid = h.coid GROUP BY 1) o ON o.job = lower(h.jobid) "
                             "ORDER BY lower(h.jobid)",
                         window(company()));
      });
  // Same format type as the family before, printed by another procedure. Each family still saves a
  // format of its own.
  addFormatFamily("SummaryVantorDateWindow", [=] { return summaryFormat("F", true); },
                  [] { calledByName("PRINTVANTORCUSTOM"); }, linesInWindow);

  // --- work in progress, every job
  static rt::Date today = 0;
  auto wipFormat = [](const char* type, const std::function<void()>& fill) {
    // The first of these formats to be set up in a process finds the day and the later ones reuse
    // it. `today` is static, so the lambdas reach it without capturing it.
    if (!today) {
      auto st = db::Connection::current()->prepareOnce(
          "SELECT \"EndDate\" FROM \"GLFISCAL\" WHERE \"Closed\" = 0 AND \"EndDate\" > 0 ORDER BY \"FiscalPeriod\" "
          "DESC LIMIT 1");
      // The end date of the open fiscal period with the highest number, or the real day when there
      // is none. With open periods 11 and 12 it is the end of 12. The fixed day makes runs on
      // different days read the same periods.
      today = st && st->step() == db::Stmt::Row ? static_cast<rt::Date>(st->int64At(0)) : rt::TODAY();
      // The hook reads the static at each call and is never taken off, so it stays in force for
      // the families set up and run afterwards as well.
      rt::setClockHook([] { return rt::ClockReading{today, 1}; });
    }
    return addFormat([&] {
      JCL.Report = "Summary Report";
      JCL.ReportTitle = std::string("Benchmark WIP ") + type;
      JCL.SummaryType = type;
      JCL.UsePriorMonthBudgets = JCL.Skip = JCL.PrintAmounts = 1;
      // Called last, so the family's own choices win over the common ones above.
      fill();
    });
  };
  auto jobsLinesLedgerUnposted = [](PGconn* pg) {
    // The ledger subquery groups by fiscal period and cost type too, but joins on the job alone. A
    // job therefore gives a row for each such pair: 3 periods with 2 types each make 6 rows. The
    // other subqueries give at most one row a job.
    return plainRows(
        pg,
        "SELECT h.jobid, h.billed, l.budget, l.cost, g.amount, t.amount, b.amount, r.amount FROM jcheader h "
        "LEFT JOIN (SELECT lower(jobid) AS job, SUM(currentbudget) AS budget, SUM(costtodate) AS cost FROM jccost "
        "GROUP BY 1) l ON l.job = lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(CASE WHEN creditdebit = "
        "'D' THEN amount ELSE -amount END) AS amount FROM gltrans GROUP BY 1, fiscalperiod, costtype) g ON g.job = "
        "lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(regularamount) AS amount FROM prtimdet GROUP BY 1) "
        "t ON t.job = lower(h.jobid) LEFT JOIN (SELECT lower(jobid) AS job, SUM(amount) AS amount FROM (SELECT jobid, "
        "amount FROM apinvb UNION ALL SELECT jobid, amount FROM apdetb) u GROUP BY 1) b ON b.job = lower(h.jobid) "
        "LEFT JOIN (SELECT lower(jobid) AS job, SUM(amount) AS amount FROM (SELECT jobid, amount FROM arinvb UNION "
        "ALL SELECT jobid, amount FROM arrcptb) u GROUP BY 1) r ON r.job = lower(h.jobid) ORDER BY lower(h.jobid)");
  };
  addFormatFamily(
      "WipListingMonthToDateUnposted",
      [=] {
        // The unposted variant: it sets journal flags and leaves the window off, while the two
        // families below do the reverse.
        return wipFormat("E", [] {
          JCL.GJournal = 1;
          JCL.UDJournal1 = JCL.UDJournal2 = JCL.TypeIncome = 1;
        });
      },
      [] { calledByName("PRINTJCWORKINPROGRESS"); }, jobsLinesLedgerUnposted);
  addFormatFamily(
      "WipCompSummaryDateWindow", [=] { return wipFormat("D", [] { windowOn(company()); }); },
      [] { calledByName("PRINTJCCOMPSUMMARY"); }, linesInWindow);
  addFormatFamily(
      "WipByManagerDateWindow", [=] { return wipFormat("G", [] { windowOn(company()); }); },
      [] { calledByName("PRINTJCWORKINPROGRESS2"); }, linesInWindow);

  // --- the detail listings, every job
  auto detailFormat = [](const char* letter) {
    return addFormat([&] {
      // The defaults go in first and the lines below change them; the other way round they could
      // undo the benchmark's choices.
      tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
      JCL.ReportTitle = std::string("Benchmark detail ") + letter;
      JCL.DetailSummary = letter;
      JCL.Orientation = "P";
      JCL.SuppressJobName = 1;
      JCL.SelectManager = 1;
      JCL.SelectSupervisor = 1;
      JCL.ActivityStatus = "1";
      JCL.Unfinished = 1;
      JCL.PrintNotes = 1;
    });
  };
  // The wrapper is needed because ledgerRowsNamed has three parameters. Its default arguments are
  // not applied through a std::function that passes only the connection.
  auto ledgerEveryJob = [](PGconn* pg) { return ledgerRowsNamed(pg); };
  addFormatFamily("DetailListingEveryJob", [=] { return detailFormat("D"); }, [] { calledByName("PRINTJCDETAILBUILD"); },
                  ledgerEveryJob);
  addFormatFamily("DetailSummaryListingEveryJob", [=] { return detailFormat("S"); },
                  [] { calledByName("PRINTJCDETAILBUILD"); }, ledgerEveryJob);
  addFormatFamily("DetailByEmployeeEveryJob", [=] { return detailFormat("E"); },
                  [] { calledByName("PRINTJCDETAILBUILD"); }, ledgerEveryJob);
  // Uses the same settings as DetailListingEveryJob and the same plain statement, so the two
  // families compare the two procedures directly.
  addFormatFamily("DetailThroughViewsEveryJob", [=] { return detailFormat("D"); },
                  [] { calledByName("PRINTJCDETAILBUILDVIEWS"); }, ledgerEveryJob);
  auto ledgerWithLinesAndJobs = [](PGconn* pg) {
    // Joins the whole cost line and job to each ledger row in place of the names. The LEFT JOINs
    // keep rows whose line or job is not found.
    return plainRows(
        pg,
        "SELECT g.recordid, g.jobid, g.costcode, g.costtype, g.groupcode, g.transdate, g.amount, g.creditdebit, "
        "g.subsidiaryquantity, g.description, g.journalid, g.journalno, g.lineno, g.employeeid, g.vendorid, "
        "g.customerid, g.changeorderid, c.costcode, c.description, h.jobname, h.currentcontract, h.closed, h.active "
        "FROM gltrans g LEFT JOIN jccost c ON lower(c.recordid) = lower(g.subsidiarycode) LEFT JOIN jcheader h "
        "ON lower(h.jobid) = lower(g.jobid) WHERE g.subsidiaryid = 'J' ORDER BY lower(g.jobid)");
  };
  addFormatFamily("DetailCombinedEveryJob", [=] { return detailFormat("B"); },
                  [] { calledByName("PRINTJCDETAILCOMBINED"); }, ledgerWithLinesAndJobs);
  addFormatFamily("DetailDailyEveryJob", [=] { return detailFormat("A"); },
                  [] { calledByName("PRINTJCDETAILBYDAY"); }, ledgerWithLinesAndJobs);

  // --- bonding, unit price, field worksheet
  addFormatFamily(
      "BondingLongLetterCutoff",
      [] {
        return addFormat([] {
          // Must stay ahead of the assignments below, which replace parts of the default format.
          tlyjc::bonding::DefaultBondingFormat(JCL, "ADM");
          JCL.ReportTitle = "Benchmark, long letter with a cutoff";
          JCL.BondingFormat = "L";
          JCL.PaginateJobs = JCL.SJournal = 1;
          windowOn(company());
        });
      },
      [] { calledByName("PRINTJCBONDING"); },
      [](PGconn* pg) {
        // What the report reads, as the file benchmark reads it.
        using namespace benchreports;
        const std::vector<std::string> w = window(company());
        // Adds up the rows of four statements. The first pair takes the window as $1 and $2. The
        // second pair has no placeholders, so it runs in a loop of its own without values.
        std::int64_t rows = 0;
        for (const std::string& sql : {bondingJobsText(kServerSql), jobsLinesLedgerText(kServerSql, false)})
          rows += plainRows(pg, sql, w);
        for (const std::string& sql : {jobsOrderLinesText(kServerSql), bondingChangeOrdersText(kServerSql)})
          rows += plainRows(pg, sql);
        return rows;
      });
  auto unitPriceFormat = [](bool window) {
    // The flag chooses both the title and whether the dates are set, giving two families from one
    // definition.
    return addFormat([&] {
      JCL.Report = "Unit Price Report";
      JCL.ReportTitle = window ? "Benchmark, date window" : "Benchmark";
      JCL.SummaryType = "L";
      JCL.UserID = "ADM";
      allManagers();
      if (window) windowOn(company());
    });
  };
  addFormatFamily(
      "LaborUnitPriceDateWindow", [=] { return unitPriceFormat(true); }, [] { calledByName("PRINTUNITPRICESERVER"); },
      [](PGconn* pg) {
        // Everything but a credit counts as positive here, while the shared window sums count
        // everything but a debit as negative. The two agree for 'C' and 'D' and differ for any
        // other mark.
        return plainRows(pg,
                         "SELECT c.recordid, c.currentunitbudget, c.currentbudget, c.unitstodate, c.costtodate, "
                         "c.percentcomplete, s.amount, s.quantity FROM jccost c LEFT JOIN (SELECT "
                         "lower(subsidiarycode) AS code, SUM(CASE WHEN creditdebit = 'C' THEN -amount ELSE amount "
                         "END) AS amount, SUM(CASE WHEN creditdebit = 'C' THEN -subsidiaryquantity ELSE "
                         "subsidiaryquantity END) AS quantity FROM gltrans WHERE transdate BETWEEN $1 AND $2 GROUP BY "
                         "1) s ON s.code = lower(c.recordid) WHERE c.costtype IN ('L', 'M') ORDER BY c.recordid",
                         window(company()));
      });
  addFormatFamily(
      "LaborUnitPrice", [=] { return unitPriceFormat(false); }, [] { calledByName("PRINTUNITPRICESERVER"); },
      [](PGconn* pg) {
        // Without a window the totals kept on the cost lines are enough, so the ledger is not read
        // and no parameters are sent.
        return plainRows(pg,
                         "SELECT recordid, currentunitbudget, currentbudget, unitstodate, costtodate, percentcomplete "
                         "FROM jccost WHERE costtype IN ('L', 'M') ORDER BY recordid");
      });
  addFormatFamily(
      "FieldWorksheet",
      [] {
        return addFormat([] {
          JCL.Report = "Field Report";
          JCL.ReportTitle = "Benchmark";
          JCL.UserID = "ADM";
          JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
          JCL.UsePriorMonthBudgets = 1;
          JCL.TypeIncome = 1;
          allManagers();
        });
      },
      [] { calledByName("PRINTFIELDREPORTS"); },
      [](PGconn* pg) {
        // The test for a zero vendor number belongs to the join, so a line without a vendor stays,
        // with a NULL name.
        return plainRows(pg,
                         "SELECT h.jobid, h.jobname, h.originalcontract, h.currentcontract, h.totalbudget, "
                         "h.totalcosttodate, h.estimatedtotalcost, c.currentbudget, c.description, c.entrymask, "
                         "c.costtodate, c.unitstodate, c.percentcomplete, c.unitname, v.vendorname FROM jcheader h "
                         "JOIN jccost c ON lower(c.jobid) = lower(h.jobid) LEFT JOIN apvendor v ON v.vendorid = "
                         "c.vendorno AND c.vendorno <> 0 ORDER BY lower(h.jobid), lower(c.entrymask)");
      });

  // --- listings
  auto listingFormat = [](const char* kind) {
    return addFormat([&] {
      JCL.Report = kind;
      JCL.ReportTitle = "Benchmark";
      JCL.UserID = "ADM";
      allManagers();
      // Made a std::string first because `kind` is a char pointer, and == on two of those compares
      // addresses. The text must match the callers' spelling exactly, or the other branch is
      // taken.
      if (std::string(kind) == "Job Listing") {
        JCL.Orientation = "C";
        JCL.SuppressJobName = 1;
        JCL.SelectedAmounts = 1;
      } else {
        JCL.Skip = JCL.Unfinished = 1;
        // Taken once at setup and saved in the format, so all its runs share one date even if they
        // go past midnight.
        JCL.DateTo = rt::TODAY();
      }
    });
  };
  auto jobsAndLines = [](PGconn* pg) {
    // A job without cost lines still gives one row, as the lines come through a LEFT JOIN.
    return plainRows(pg,
                     "SELECT j.jobid, j.jobname, a.customername, c.entrymask, c.description, c.originalbudget, "
                     "c.currentbudget, c.costtodate, c.currentunitbudget, c.unitstodate, c.unitname, v.vendorname "
                     "FROM jcheader j LEFT JOIN arcust a ON a.customerid = j.customerid LEFT JOIN jccost c ON "
                     "lower(c.jobid) = lower(j.jobid) LEFT JOIN apvendor v ON v.vendorid = c.vendorno "
                     "ORDER BY lower(j.jobid), lower(c.entrymask)");
  };
  addFormatFamily("JobListingBudget", [=] { return listingFormat("Job Listing"); },
                  [] { calledByName("PRINTJOBLISTING"); }, jobsAndLines);
  // Borrows the job listing's format; the procedure decides that labels are printed. The statement
  // reads the jobs alone, as labels need no cost lines.
  addFormatFamily("JobLabels", [=] { return listingFormat("Job Listing"); }, [] { calledByName("JCAVERY5160"); },
                  [](PGconn* pg) {
                    return plainRows(pg,
                                     "SELECT jobid, jobname, address, address2, city, state, zip, province, country "
                                     "FROM jcheader ORDER BY lower(jobid)");
                  });
  addFormatFamily("JobTotalsByClass", [=] { return listingFormat("Job Totals By Class"); },
                  [] { calledByName("PRINTJOBTOTALSBYCLASS"); }, [](PGconn* pg) {
                    // A row for each category and classification rather than for each job. The
                    // order goes by the first two output columns.
                    return plainRows(pg,
                                     "SELECT category, classification, COUNT(*), SUM(currentcontract) FROM jcheader "
                                     "WHERE beginconstdate <> 0 GROUP BY category, classification ORDER BY 1, 2");
                  });
  addFormatFamily(
      "CodeListing",
      [] {
        // Chooses four of the cost types, while the statement reads the whole code table.
        return addFormat([] {
          JCL.Report = "Code Listing";
          JCL.ReportTitle = "Benchmark";
          JCL.PrintOrder = "N";
          JCL.DetailSummary = "S";
          JCL.UserID = "ADM";
          JCL.TypeE = JCL.TypeL = JCL.TypeS = JCL.TypeM = 1;
        });
      },
      [] { calledByName("PRINTJCCODELIST"); },
      [](PGconn* pg) { return plainRows(pg, "SELECT * FROM jccode ORDER BY lower(costcode)"); });

  // --- change orders, equipment, the universal report
  addFormatFamily(
      "ChangeOrderListingDetail",
      [] {
        return addFormat([] {
          JCL.Report = "Change Order Listing";
          JCL.ReportTitle = "Benchmark: every job in detail";
          JCL.DetailSummary = "D";
          JCL.PrintOrder = "C";
          JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
          JCL.PrintAmounts = JCL.PrintNotes = 1;
        });
      },
      [] { calledByName("PRINTCHANGEORDERLISTING"); },
      [](PGconn* pg) {
        // A change order with several detail rows repeats its own amounts on each of them, and one
        // without any appears once with NULL detail. The budget line is matched on job, code and
        // type together, since a code can have lines of several types.
        return plainRows(pg,
                         "SELECT o.jobid, o.coid, o.changeorderid, o.status, o.approvedamt, o.requestedamt, "
                         "d.costcode, d.budgetrevisionamt, d.quantityrevisionamt, c.description, h.jobname, "
                         "h.originalcontract FROM jccoh o LEFT JOIN jccod d ON d.coid = o.coid LEFT JOIN jccost c ON "
                         "lower(c.jobid) = lower(o.jobid) AND lower(c.costcode) = lower(d.costcode) AND c.costtype = "
                         "d.costtype LEFT JOIN jcheader h ON lower(h.jobid) = lower(o.jobid) "
                         "ORDER BY lower(o.jobid), o.changeorderid");
      });
  addFormatFamily(
      "EquipmentUsageByJob",
      [] {
        return addFormat([] {
          JCL.Report = "Equipment Usage by Job";
          JCL.ReportTitle = "Benchmark: every equipment charge";
          JCL.DetailSummary = "E";
          JCL.BondingFormat = "D";
          JCL.Orientation = "P";
          JCL.Salesman = JCL.Foreman = JCL.Estimator = "All";
        });
      },
      [] { calledByName("PRINTEQUIPMENTUSAGEBYJOB"); },
      [](PGconn* pg) {
        // The inner join and the closing conditions restrict the charges to open, active jobs. The
        // journal and category are compared in upper case, so their spelling in the ledger does
        // not matter.
        return plainRows(pg,
                         "SELECT g.jobid, h.jobname, g.codetypegroup, g.equipmentid, g.description, "
                         "g.subsidiaryquantity, g.subsidiaryunit, g.amount, g.creditdebit, g.transdate FROM gltrans g "
                         "JOIN jcheader h ON lower(h.jobid) = lower(g.jobid) WHERE upper(g.journalid) = 'E/C' AND "
                         "upper(g.costcategory) <> '.I' AND g.jobid <> '' AND h.closed = 0 AND h.active = 1 "
                         "ORDER BY lower(g.jobid)");
      });
}

// Called once in each process with its company already open. The window and job list must be read
// before the setups, which copy them into the saved formats.
void setupFamilies() {
  readCompany();
  // The result is not used here. The measuring code later fetches the preview again to reset and
  // read its page count.
  benchreports::preview();
  report::qt::installQtRenderers(false);
  for (Family& f : families()) f.setup();
}

// --- the file side, in a child process -----------------------------------------

struct FileAnswer {
  // The first answer after the start holds 0 when the child is ready and -1 when it is not; later
  // answers hold the time of a run. The struct goes through the pipe as raw bytes, so it must stay
  // free of pointers and strings.
  double seconds = -1;
  int pages = 0;
};

class FileSide {
 public:
  // Forks the child; it opens the company file, adds the formats and waits
  // for requests (a family's number, -1 to end).
  void start() {
    // One pipe for each direction: family numbers go down to the child and answers come up.
    int down[2], up[2];
    // Returning early leaves ok_ false, and the benchmarks then run without the file side.
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child gives up the parent's ends. If it kept the writing end of its own request pipe,
      // its read would never report the end when the parent goes away.
      close(down[1]);
      close(up[0]);
      // Does not return, so the child never goes on into the parent's code below.
      serve(down[0], up[1]);
    }
    // The parent gives up the child's ends for the same reason: once the child has ended, reading
    // the answer returns at once instead of blocking.
    close(down[0]);
    close(up[1]);
    ask_ = down[1];
    answer_ = up[0];
    FileAnswer ready;
    // Blocks until the child has opened its company and saved its formats, so that work does not
    // overlap with the parent's. The test of pid_ comes first and skips the read when the fork
    // failed.
    ok_ = pid_ > 0 && read(answer_, &ready, sizeof ready) == sizeof ready && ready.seconds == 0;
  }
  bool ok() const { return ok_; }
  // Sends the number and blocks until the child has finished the run, so the two sides never work
  // at the same time. A failed exchange clears ok_ for good, and measure leaves the file side out
  // from then on.
  FileAnswer run(int family) {
    FileAnswer a;
    if (!ok_ || write(ask_, &family, sizeof family) != sizeof family || read(answer_, &a, sizeof a) != sizeof a) {
      ok_ = false;
      a.seconds = -1;
    }
    return a;
  }
  ~FileSide() {
    // Also covers the child: there pid_ is 0, and when std::exit destroys this static object it
    // must neither write to the pipe nor wait for itself.
    if (pid_ <= 0) return;
    // Any number outside the family list ends the child's loop; -1 can never be a position in it.
    const int end = -1;
    (void)!write(ask_, &end, sizeof end);
    // Waits for the child to close its company and leaves no zombie process behind.
    waitpid(pid_, nullptr, 0);
  }

 private:
  [[noreturn]] static void serve(int in, int out) {
    // Changed in the child alone, so the parent still writes to FILE itself. With out.pdf the file
    // side's report goes to out.pdf.file.pdf.
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      setenv("TLY_BENCH_PDF", (std::string(pdf) + ".file.pdf").c_str(), 1);
    std::string path;
    const char* file = std::getenv("TLY_BENCH_COMPANY");
    const char* server = std::getenv("TLY_BENCH_PG");
    // Three cases. A named file is used as it is. With no server named, or one that cannot be
    // opened as a company, the small demo company is made in a scratch file. With a server company
    // that opens and no file named, the path stays empty and the file side is left out, as there
    // is nothing equal to compare with.
    if (file && *file) {
      path = file;
    } else if (!server || !*server || !db::Company::open(server)) {
      // Clears away the failed attempt to open the server before the demo company is made.
      db::Company::close();
      path = (tlybench::ScratchFolder("tlyserver-bench-file") / "company.tly").string();
      // The same size as the one main makes on the server, so the two sides hold comparable
      // companies.
      data::generateDemoCompany(path, data::demoOptions(data::DemoSize::Small));
    }
    FileAnswer a;
    if (!path.empty() && db::Company::open(path)) {
      setupFamilies();
      // Marks the child as ready; without this the default of -1 tells the parent that the file
      // side cannot run.
      a.seconds = 0;
    }
    // Written on failure as well, since the parent is blocked waiting for this first answer.
    if (write(out, &a, sizeof a) == sizeof a && a.seconds == 0) {
      int k = 0;
      // Ends on -1, on a number outside the list, or when the parent's end of the pipe is closed.
      while (read(in, &k, sizeof k) == sizeof k && k >= 0 && k < static_cast<int>(families().size())) {
        benchreports::preview()->pages = 0;
        const auto t0 = Clock::now();
        families()[static_cast<std::size_t>(k)].run();
        // Timed inside the child, so neither the pipe nor the waking of the processes counts.
        a.seconds = since(t0);
        a.pages = benchreports::preview()->pages;
        if (write(out, &a, sizeof a) != sizeof a) break;
      }
    }
    db::Company::close();
    // Leaves the process here, as returning would run main a second time in the child.
    std::exit(0);
  }

  // -1 before the start or after a failed fork, 0 in the child, the child's id in the parent.
  pid_t pid_ = -1;
  int ask_ = -1, answer_ = -1;
  bool ok_ = false;
};

// Being static, it is destroyed when the process exits after main, which is when the child is told
// to end.
FileSide& fileSide() {
  static FileSide f;
  return f;
}

// Answers a reference so that main can set it. It is set after the fork, so the child holds no
// copy of the connection.
PGconn*& plainConnection() {
  static PGconn* pg = nullptr;
  return pg;
}

// --- the measure ---------------------------------------------------------------

void measure(benchmark::State& state, std::size_t k) {
  // The list no longer changes once the benchmarks are registered, so the reference stays valid.
  const Family& f = families()[k];
  // The last name is the number of sides, used for the array and the turning order; a new side
  // goes in before it.
  enum { Server, File, Plain, Sides };
  double secs[Sides] = {};
  std::uint64_t trips = 0, connects = 0;
  int pages = 0, filePages = 0;
  std::int64_t rows = 0;
  int turn = 0;
  for (auto _ : state) {
    double server = 0;
    for (int i = 0; i < Sides; ++i) {
      // Turn 0 runs server, file, plain; turn 1 file, plain, server; turn 2 plain, server, file.
      // Over three iterations each side goes first once, so none has the gain from warm caches
      // every time.
      const int side = (turn + i) % Sides;
      if (side == File) {
        if (!fileSide().ok()) continue;
        const FileAnswer a = fileSide().run(static_cast<int>(k));
        // A failed run answers -1, which counts as 0 instead of lowering the sum.
        secs[File] += std::max(a.seconds, 0.0);
        filePages = a.pages;
      } else if (side == Server) {
        // Reset before each run, because the count read afterwards would otherwise include earlier
        // pages.
        benchreports::preview()->pages = 0;
        // The counters run on for the whole process, so the trips of this run are the difference
        // between two readings taken closely around it.
        const db::ServerTrips t0 = db::serverTrips();
        const auto c0 = Clock::now();
        f.run();
        server = since(c0);
        const db::ServerTrips t1 = db::serverTrips();
        trips += t1.roundTrips - t0.roundTrips;
        connects += t1.connections - t0.connections;
        pages = benchreports::preview()->pages;
      } else {
        const auto c0 = Clock::now();
        // Overwritten at each iteration, so the counter and the failure check below go by the last
        // one.
        rows = f.plain(plainConnection());
        secs[Plain] += since(c0);
      }
    }
    secs[Server] += server;
    // The library uses this figure alone to decide how many iterations to run; the other two sides
    // lengthen the benchmark without counting in its time.
    state.SetIterationTime(server);
    turn = (turn + 1) % Sides;
  }
  const double n = static_cast<double>(state.iterations());
  // The sums are divided here, so the counters are plain averages without the library's averaging
  // flags. 1.5 seconds over 5 iterations give 300 ms.
  state.counters["server_ms"] = 1000 * secs[Server] / n;
  state.counters["file_ms"] = 1000 * secs[File] / n;
  state.counters["sql_ms"] = 1000 * secs[Plain] / n;
  // Server time over the plain statement's, so 3 means three times as slow. The check avoids a
  // division by zero, and 0 stands for no ratio.
  state.counters["x_sql"] = secs[Plain] > 0 ? secs[Server] / secs[Plain] : 0;
  state.counters["x_file"] = secs[File] > 0 ? secs[Server] / secs[File] : 0;
  state.counters["trips"] = static_cast<double>(trips) / n;
  state.counters["connects"] = static_cast<double>(connects) / n;
  state.counters["pages"] = pages;
  state.counters["file_pages"] = filePages;
  state.counters["sql_rows"] = static_cast<double>(rows);
  if (rows < 0) state.SkipWithError("the plain statement failed");
  // A report that prints nothing has not done the work being timed, so its figures are marked as
  // an error instead of looking very fast.
  if (pages == 0) state.SkipWithError("the report printed no page");
}

// Given to the library as a statistic over repeated runs. The check is needed because min_element
// of an empty vector gives the end, which may not be read.
double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options out of argv, so whatever remains is reported as unknown by the
  // next line.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Comes before the fork so that the child inherits the list and needs no other way to learn it.
  addFamilies();
  fileSide().start();  // first: forked before this process opens anything
  tlybench::PrivateServer server("tlyserver-bench");
  bool ready = !server.location.empty();
  // A database that does not open as a company is taken as empty and gets the demo company, then
  // is opened again. The child has looked at the server before this point, so it saw the database
  // still empty and made its own demo file.
  if (ready && !db::Company::open(server.location)) {
    db::Company::close();
    ready = data::generateDemoCompany(server.location, data::demoOptions(data::DemoSize::Small)) &&
            db::Company::open(server.location);
  }
  if (!ready) {
    std::fprintf(stderr, "no server company (install postgresql, or set TLY_BENCH_PG)\n");
    // Ends with success, so a machine without a server does not count as a failed run.
    return 0;
  }
  if (!fileSide().ok()) std::fprintf(stderr, "the file side could not be started: its figures are 0\n");
  // Saves the formats in the server's company; the child has done the same in its own.
  setupFamilies();
  // A connection of its own, apart from the program's, so the plain statements add nothing to the
  // round trips counted for the reports.
  plainConnection() = PQconnectdb(server.location.c_str());
  // The position is captured by value, as the benchmark runs after this loop has ended. The same
  // number is what the child receives.
  for (std::size_t k = 0; k < families().size(); ++k)
    benchmark::RegisterBenchmark(("BM_" + families()[k].name).c_str(),
                                 [k](benchmark::State& s) { measure(s, k); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", minimum);
  benchmark::RunSpecifiedBenchmarks();
  PQfinish(plainConnection());
  // Closed while the private server is still running, since `server` is destroyed only when main
  // returns.
  db::Company::close();
  benchmark::Shutdown();
  return 0;
}
