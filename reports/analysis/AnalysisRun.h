#pragma once
// The job and budget-line selection the analysis reports share: the open
// bounds of the format, the job tests, the line tests, each line's
// calculation with the exception filters after it, and the back-out of
// the change orders made after the date window's end. A report walks it a job at
// a time (so its body can run in slices) and prints what it answers.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/CalcTypes.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCMANAGER.h"
#include "reports/common/ReportTotal.h"
#include "data/tables/LIMLIST.h"
#include "db/TableScope.h"
#include "frame/MessageBox.h"
#include "reports/analysis/JobPanels.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/RunLimits.h"
#include "rt/Decimal.h"

namespace db {
class ColumnRow;
class KeyCursor;
}

namespace tlyjc {
struct ReportRunSettings;
}

namespace tlyjc::analysis {

// The run settings every analysis report shares, with its procedure name
// and its layouts in the family's resource file.
ReportRunSettings AnalysisReportSettings(const char* procedure, const char* report, const char* progress);

// Hours and quantities as the budget lines and the ledger store them (four
// decimals): a total adds them so and rounds once, where it prints.
using Hours = rt::Dec<15, 4>;
// A level's sum of them (a report's sum may pass any field's size).
using HoursTotal = ReportTotal<4>;

// One line's figures from the calculation (zero after a failed one).
struct LineFigures {
  rt::Dec<9, 2> CalcPercent;
  rt::Dec<15, 2> ProjectedCost;
  rt::Dec<15, 2> ActualCostToDate;
  // As the calculation summed it (calc::lastQuantityToDate), not its slot's
  // two decimals: the line prints it to its own picture and the totals add
  // it, each rounded once where it prints, so they agree with the ledger.
  Hours QuantityToDate;
  rt::Dec<9, 0> FieldReportPercent;
  rt::Dec<15, 2> ProjectedOverrun;
  rt::Dec<15, 2> CurrentVariance;
  rt::Dec<15, 2> RevisedBudget;
  rt::Dec<15, 2> CommittedPercent;
  rt::Dec<15, 2> CommittedAmount;
  // The invoiced amount not yet paid the calculation left in the line
  // (under SelectionOptions::unpaidAmounts only).
  rt::Dec<15, 2> UnpaidAmount;
  // The calculation failed (reported; the figures above are zero).
  bool failed = false;
};

// A line that passed every test, with its figures; `line` (the selection's
// own, valid until the next job) carries the budgets after the date-window
// back-out.
struct AcceptedLine {
  const JCCOST_Record* line = nullptr;
  LineFigures figures;
  // The current unit budget as stored, before the back-out.
  rt::Dec<15, 4> storedUnitBudget;
  // The current budget as stored, before the back-out.
  rt::Dec<15, 2> storedCurrentBudget;
  // Its cost to date is not below its projected cost under "Unfinished
  // Only": handed over only when the report counts such lines' hours.
  bool unfinished = false;
};

// What a report asks of the selection beyond the common tests.
struct SelectionOptions {
  // The job's cost to date over all its lines before its lines print.
  bool jobTotal = true;
  // With a date or period window, only jobs with ledger rows inside it.
  bool ledgerActivity = true;
  // A job none of whose lines is selected is passed over.
  bool jobNeedsLine = true;
  // The report backs change orders out of its lines itself, from
  // changeOrdersOf().
  bool ownBackOut = false;
  // The calculation's change-order rows start empty for every job.
  bool freshChangeOrderRows = false;
  // The JCHEADER fields the report reads of each job. When named, the walk
  // reads only these and the fields of the job tests (every field when a
  // user-defined test may name any), and the buffer's other fields are
  // blank; when not, each job's whole row.
  std::vector<std::string> jobFields;
  // The JCCOST fields the report reads of each line (of the ones
  // CopyLineColumns copies, and OriginalContract, read only when named and
  // kept in the selection's line alone). When named, a walk that does not
  // calculate its lines reads only these and what the line tests, the print
  // order and (see `budgets`) its record id and the change-order back-out
  // need; the line's other fields are blank. When not, every field
  // CopyLineColumns copies. Lines that are calculated come with the
  // calculation's columns.
  std::vector<std::string> lineFields;
  // A non-zero cost-to-date exception keeps only lines whose stored cost to
  // date exceeds it (not equal to it).
  bool storedCostMustExceed = false;
  // ... and the calculated cost to date as well (the exception filters).
  bool calculatedCostMustExceed = false;
  // The exception filters after the calculation (projected overrun amount
  // and percent, calculated cost to date).
  bool exceptionFilters = true;
  // Lines left out by "Unfinished Only" are handed over marked instead.
  bool keepUnfinished = false;
  // The department test and the test of inactive jobs (closed jobs are
  // tested either way).
  bool departmentAndInactive = true;
  // GLOBALREPORTLIMIT holds 7777 while the lines are calculated (0 after).
  bool markCalculations = false;
  // A job's hours worked print after its page break or spacer, not before.
  bool hoursAfterPageBreak = false;
  // With jobTotal off, each selected line's figures come from one pass of
  // the calculation over all the job's lines (JcCalcJobFigures) instead of
  // a calculation of each: for a report that reads none of the queues the
  // calculation fills (its change-order rows; the hours worked are counted
  // line by line either way).
  bool calculateJobInOnePass = false;
  // Each selected line is calculated and its figures tested; false: no
  // calculation (the figures stay zero, untested), for a report that prints
  // none (jobTotal off as well).
  bool calculate = true;
  // The cost-to-date exception only chooses the jobs (one of its lines
  // must pass it): the job's lines at or under it are taken too.
  bool costExceptionSelectsJobs = false;
  // The format's group codes include or exclude lines.
  bool groupTest = true;
  // Each line's unpaid amount (LineFigures::UnpaidAmount), as the
  // calculation of a paid-versus-unpaid format leaves it.
  bool unpaidAmounts = false;
  // The department is a test of the job's lines, not of the job: a job of
  // another department still passes (its lines qualify it) and prints
  // without lines.
  bool departmentOnLines = false;
  // Under a date window each line's budgets are the ones as of its end
  // (BudgetAsOfLeavesOut); false: as stored whatever the window, for a
  // report that prints the job's whole cost and contract beside them (the
  // cost sheets, the trade analysis).
  bool budgetAsOfWindowEnd = true;
  // false: the report prints, sums and calculates nothing of a line's
  // budgets or costs (a list of its codes): under a date window no change
  // order is read or backed out, the line's record id and change-order
  // columns are not read, and of the columns the line tests read only those
  // the format's tests name (its budget and cost to date, its job id); the
  // job's change orders are not read either (approvedChangeOrders() stays
  // empty: for a report that works out no contract figures).
  bool budgets = true;
  // The order the lines come in whatever the format's print order: 'G' by
  // group code, 'N' by cost code; 0 as the format says.
  char printOrder = 0;
};

class AnalysisSelection {
 public:
  // `limits` are the run's, its format's open ends completed by the run
  // frame; the selection takes its manager limit from there too.
  explicit AnalysisSelection(const RunLimits& limits, SelectionOptions options = {});
  ~AnalysisSelection();
  AnalysisSelection(const AnalysisSelection&) = delete;
  AnalysisSelection& operator=(const AnalysisSelection&) = delete;

  // The next job that passes the job tests, in the JCHEADER buffer (its
  // customer in ARCUST's when a user-defined test reads it); false after the
  // last, or once failed().
  bool nextJob();
  // A table could not be read (not its end), or the calculation ended the
  // program: the selection stops. failure() is what to tell the user
  // (standard warning 35 naming the table), empty when it was told already.
  bool failed() const { return failed_; }
  // The lines come by group code (the options' order, else the format's).
  bool byGroupCode() const {
    return options_.printOrder ? options_.printOrder == 'G' : f_.PrintOrder.clip() == "G";
  }
  const std::optional<tlyjc::MessageRequest>& failure() const { return failure_; }
  // The taken job's cost to date over all its budget lines.
  const rt::Dec<15, 2>& jobTotalCostToDate() const { return jobTotal_; }
  // The taken job's accepted lines, in print order (cost code and type, or
  // group code).
  const std::vector<AcceptedLine>& lines() const { return accepted_; }
  // A change-order detail row of the taken job, with its header's status
  // and date (none when the header is gone).
  struct ChangeOrderRow {
    rt::Decimal budget, quantity;
    bool hasHeader = false;
    rt::Date made = 0;
    std::string status;
  };
  // The taken job's change-order rows of `line` (by its entry mask, without
  // case) in key order; read once per job for a report that backs change
  // orders out itself or under a date window.
  const std::vector<ChangeOrderRow>& changeOrdersOf(const JCCOST_Record& line) const;
  // The taken job's approved change orders (date and amount) in key order.
  const std::vector<ApprovedChangeOrder>& approvedChangeOrders() const { return approved_; }
  // Every job's receivables outside the window when the run walks every
  // job; null when there is no window or each job reads its own.
  const ReceivablesOutside* receivablesOutside();
  // Budget lines looked at so far (the progress of the report) and in all.
  std::int64_t linesSeen() const { return linesSeen_; }
  std::int64_t linesInAll() const { return linesInAll_; }

  const SelectionOptions& options() const { return options_; }
  // The tests on their own (the JCHEADER buffer holds the job).
  bool jobPassesHeaderTests();
  // `costException` false: every test but the cost-to-date exception.
  bool linePasses(const JCCOST_Record& line, bool costException = true) const;
  bool figuresPass(const LineFigures& f) const;
  // The exception filters after the calculation alone.
  bool exceptionsPass(const LineFigures& f) const;
  // Left out by "Unfinished Only": its cost to date reached its projection.
  bool unfinished(const LineFigures& f) const;
  // The line's figures: the calculation at level "D" under the format.
  LineFigures calculate(const JCCOST_Record& line) const;
  // The figures of a calculation's return code, slots and quantity as
  // summed; a failure is reported (and one that ends the program ends the
  // selection).
  LineFigures figuresOf(std::uint8_t rc, const calc::CalcResults& results, const rt::Decimal& quantity) const;

 private:
  bool inRangeOrList();
  // Steps the job walk into the JCHEADER buffer; false after the last job
  // or when the read failed.
  bool stepJob();
  // After a read of `table`: true when it failed with something other than
  // the end of the rows (the selection then fails).
  bool readFailed(const char* table) const;
  bool hasLedgerInWindow(const std::string& job) const;
  // The job's lines into lines_, their print order into order_.
  void readJobLines(const std::string& job, bool groupOrder);
  // readJobLines with every line's calculation in the same pass, its
  // return code and slots into calcs_.
  void readJobLinesCalculated(const std::string& job, bool groupOrder);
  void startLines();
  void addLine(const JCCOST_Record& line, bool groupOrder);
  // The next line's slot, to be filled and then keyed by keyLine().
  JCCOST_Record& nextSlot();
  void keyLine(bool groupOrder);
  // The job's lines in print order into order_.
  void sortLines();
  // The job's change-order headers into headers_ and approved_.
  void readJobChangeOrderHeaders(const std::string& job);
  // The job's change-order rows into changeOrders_ (after its headers).
  void readJobChangeOrders(const std::string& job);
  // Takes the change orders the line's budget holds and the date window's
  // end leaves out off the line (BudgetAsOfLeavesOut).
  void backOutChangeOrders(JCCOST_Record& line) const;

  const JCLIMITS_Record& f_;
  SelectionOptions options_;
  // The jobs the run's manager limit admits, read once.
  const ManagerLimit& managers_;
  bool userDefined_ = false;
  std::string lastJob_;
  bool started_ = false, ended_ = false;
  std::string jobTo_, codeTo_;
  rt::Dec<15, 2> jobTotal_;
  std::vector<AcceptedLine> accepted_;
  // The job being taken: its lines as read (the first lineCount_ slots),
  // their print-order keys, their print order, each line's figures from the
  // job-total pass.
  std::vector<JCCOST_Record> lines_;
  std::size_t lineCount_ = 0;
  std::vector<std::string> keys_;
  std::vector<std::pair<std::string_view, std::size_t>> order_;
  std::vector<LineFigures> figures_;
  struct LineCalc {
    std::uint8_t rc = 0;
    calc::CalcResults results{};
    rt::Decimal quantity, unpaid;
  };
  std::vector<LineCalc> calcs_;
  // The jobs with ledger rows inside the window, found once per run for a
  // selection of more than one job.
  mutable std::optional<std::unordered_set<std::string>> jobsWithLedger_;
  std::optional<ReceivablesOutside> receivables_;
  bool receivablesRead_ = false;
  // Every job's lines in the jobs' order, read narrow a batch at a time.
  std::unique_ptr<db::KeyCursor> lineCursor_;
  // How each column the line cursor reads goes into a line, in its order.
  std::vector<void (*)(JCCOST_Record&, const db::ColumnRow&, int)> lineColumns_;
  // The jobs read narrow, when the report names its fields.
  std::unique_ptr<db::KeyCursor> jobCursor_;
  // The job's change-order rows by cost code and type (upper case).
  std::unordered_map<std::string, std::vector<ChangeOrderRow>> changeOrders_;
  // Every job's change-order headers and rows in the jobs' order, read
  // beside the walk: one statement each per run, not two per job.
  std::unique_ptr<db::KeyCursor> headerCursor_, rowCursor_;
  struct Header {
    rt::Date made;
    std::string status;
  };
  // The taken job's change-order headers by id (and those of other jobs
  // its rows name), and its approved change orders.
  std::unordered_map<std::int32_t, Header> headers_;
  std::vector<ApprovedChangeOrder> approved_;
  std::int64_t linesSeen_ = 0, linesInAll_ = 0;
  mutable bool failed_ = false;
  mutable std::optional<tlyjc::MessageRequest> failure_;
  // What the selection reads, open for its life.
  db::TableScope tables_{JCHEADER, JCCOST, ARCUST, LIMLIST, GLTRANS, JCCOD, JCCOH};
};

// The format's tests of inactive codes and of codes without a budget.
bool LineCodeTestsPass(const JCLIMITS_Record& format, const JCCOST_Record& line);
// The JCHEADER fields the job tests read under `format` (the job, its
// category, customers, department, status, people and billing type, and
// the date the job-date window names); a user-defined test may read any.
std::vector<std::string> JobTestFields(const JCLIMITS_Record& format);
// The line's entry in ActivityCodeQueue carries activity since the
// format's date.
bool LineHasActivity(const JCCOST_Record& line);

// A line's figures from the calculation at level "D" under `format` (the
// line looked up by its record id); a failure is reported and zeroes them,
// `halted` set when it ends the program.
LineFigures CalculateLine(const JCCOST_Record& line, const JCLIMITS_Record& format, bool& halted);
// The figures of a calculation's return code, slots and quantity to date as
// it summed it (calc::lastQuantityToDate), reported so.
LineFigures LineFiguresOf(std::uint8_t rc, const calc::CalcResults& results, const rt::Decimal& quantity,
                          bool& halted);

// The columns of a budget line the selection reads (the ones the analysis
// reports print, sum and test), from `from` onto `to`; the rest of `to` is
// left as it is.
void CopyLineColumns(const JCCOST_Record& from, JCCOST_Record& to);

// A format's job selection yields one job only: a one-job range or a
// one-entry list (no grand totals then).
bool SingleJobFormat(const JCLIMITS_Record& format);

}  // namespace tlyjc::analysis
