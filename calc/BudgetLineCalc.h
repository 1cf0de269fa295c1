#pragma once
#include <set>
#include <vector>
// The figures of one budget line (level 'D') and of one job (level 'H').
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "calc/CalcSource.h"
#include "calc/CalcTypes.h"
#include "calc/PercentComplete.h"

namespace calc {

struct LineSetup;

struct LineRequest {
  bool fieldReportsCurrent = false;
  std::string_view recordId;
  std::optional<std::uint32_t> limitId;  // none: stored figures only
  // False: the caller reads only the slots; the line and format buffers are
  // left as they were (the reader may hand its kept rows by reference).
  bool buffers = true;
  // Without buffers: the line itself, when the caller holds it (else it is
  // found by `recordId`).
  const JCCOST_Record* line = nullptr;
  // Without buffers: what the calculations of one job's lines share, made
  // once by figuresSetup() (else worked out for the line).
  const LineSetup* setup = nullptr;
  // Without buffers: every kept line of `jobId` in key order, when the
  // caller walks them (a labor line's material line is found among them).
  std::span<const JCCOST_Record> jobLines;
  std::string_view jobId;
};

// Computes the line's fifteen slots. `line` and `format` are the record
// buffers the calculation reads into (the callers' view of them); only
// JCC:UnpaidAmount is set beyond what was read. Returns 1, or 0 with the
// failing table and error code in slots 1 and 2.
int calculateBudgetLine(CalcSource& src, const LineRequest& req, JCCOST_Record& line, JCLIMITS_Record& format,
                        CalcResults& results);

// The unpaid amount (JCC:UnpaidAmount) the calling thread's last
// calculation of a paid-versus-unpaid format left in its line, also when the
// line was a scratch buffer of a figures-only calculation.
rt::Decimal lastUnpaidAmount();

// The quantity to date the calling thread's last line calculation worked
// out, as summed from the stored four decimals: its slot 4 holds it to two,
// for a caller that prints the line; a total over lines adds these and
// rounds once where it prints. 0 after a failed calculation.
rt::Decimal lastQuantityToDate();

// Billed, received, retained and released of a job into slots 1 to 4.
int calculateJob(CalcSource& src, std::string_view jobId, std::optional<std::uint32_t> limitId,
                 JCHEADER_Record& job, JCLIMITS_Record& format, CalcResults& results, bool buffers = true);

// --- pieces shared with the batch pass ------------------------------------

// The format's window: a date range (transaction or payment dates) and/or a
// range of fiscal periods, both ends included.
struct Window {
  int dates = 0;       // 0 none, 1 transaction dates, 2 payment dates
  rt::Date from = 0, to = 0;
  bool periods = false;
  rt::Decimal fpFrom, fpTo;

  static Window of(const JCLIMITS_Record& f);
  bool any() const { return dates != 0 || periods; }
  bool dateIn(rt::Date d) const { return d >= from && d <= to; }
  bool periodIn(const rt::Decimal& p) const { return p >= fpFrom && p <= fpTo; }
  // An unposted document dated `d`: it has no fiscal period yet, so a period
  // window leaves it out; a window of transaction dates takes it by its own
  // date (it has no payment to date it by). Both calculations ask this.
  bool unpostedIn(rt::Date d) const { return !periods && (dates != 1 || dateIn(d)); }
};

// The date a ledger row is windowed by; nullopt when its invoice or payroll
// transaction cannot be fetched (the row then skips the date test).
std::optional<rt::Date> ledgerDate(CalcSource& src, const GLTRANS_Record& g, int dates);

// The window's date and period tests of a ledger row.
bool ledgerInWindow(CalcSource& src, const Window& w, const GLTRANS_Record& g);

// Debit-positive amount and quantity of a ledger row.
rt::Decimal debitAmount(const GLTRANS_Record& g);
rt::Decimal debitQuantity(const GLTRANS_Record& g);
// Billings and receipts are both credit-positive.
rt::Decimal creditAmount(const GLTRANS_Record& g);

// Whether a billing row of the ledger counts in a window of transaction dates
// and/or periods: by its receivables invoice (null when none or missing;
// kind 3 never counts), else by the row's own date and period. A cash
// receipt is received when it is dated, whatever its invoice's date, and
// the invoice's retention is its billing's, not the receipt's.
bool billingInWindow(const Window& w, const GLTRANS_Record& g, const ARINV_Record* invoice);
bool cashReceipt(const GLTRANS_Record& g);

// A billing row of the ledger: no cost code (blank or only zeros).
bool withoutCostCode(std::string_view costCode);

// What a job billed, received, retained and released in a window, summed
// from its billing rows as the job's calculation (level 'H') gives them, in
// any order: each invoice's retention counts once, however many rows name it.
class JobBillingSums {
 public:
  explicit JobBillingSums(const Window& w) : w_(w) {}
  void add(const GLTRANS_Record& g, const ARINV_Record* invoice);
  rt::Decimal billed, received, retained, released;

 private:
  Window w_;
  std::set<std::uint32_t> retentionCounted_;
};

// The window sums of several jobs' billing rows in one read: `sums[k]` of
// `jobIds[k]`; none when the format has no window (the stored figures hold). False, with the table
// and error in slots 1 and 2, when the format cannot be read.
bool calculateJobsBilling(CalcSource& src, const std::vector<std::string>& jobIds, std::uint32_t limitId,
                          JCLIMITS_Record& format, std::vector<JobBillingSums>& sums, CalcResults& results);

// The field-reports flag as callers pass it: its numeric value must be 1.
bool fieldReportsFlag(std::string_view text);

// Equipment and labor lines measure installed units when the company says so.
bool installedUnitsAsQuantity(const SYSTEMS_Record& sys, char costType);
// Material, subcontract and general lines whose quantity comes from field
// reports keep their stored units in a window.
bool quantityFromFieldReports(const JCCOST_Record& line);
// Committed costs of a line: in subcontract commitment mode an 'S' line
// commits what its budget leaves open (never below 0).
Money lineCommitment(const SYSTEMS_Record& sys, char costType, const Money& budget, const Money& cost,
                     const Money& committed);
bool commitsOpenBudget(const SYSTEMS_Record& sys, char costType);

// Unposted entries of a repeating batch are left out, and so are those
// whose timesheet or batch cannot be read: both answer true.
bool repeatingTimesheet(CalcSource& src, std::int32_t timesheetId);
bool repeatingPayables(CalcSource& src, std::string_view batchNo);

// Material line of a labor line's job, code and group, with its window sums;
// `kept`: read from the reader's kept rows by reference where it keeps them.
std::optional<MaterialLine> materialLineOf(CalcSource& src, const JCCOST_Record& labour, const Window& w,
                                          bool kept = false);
// The same from `jobLines`, every kept line of `jobId` in key order, when
// the labor line is of that job.
std::optional<MaterialLine> materialLineOf(CalcSource& src, const JCCOST_Record& labour, const Window& w,
                                          std::span<const JCCOST_Record> jobLines, std::string_view jobId);

PercentSettings percentSettings(const SYSTEMS_Record& sys);

// The projected cost of a job's lines from their stored figures alone, as
// the batch pass gives it without a format (no window, no unposted
// documents, field reports not current): the contracts-in-progress
// report's estimate of a job that stores none. `lines` are the job's lines
// with at least the fields the percent methods read (type, record id,
// budgets, cost, units, commitments, the reported figures); a labor line
// follows the material line of its code and group among them.
rt::Decimal storedProjectedCost(const SYSTEMS_Record& sys, std::span<const JCCOST_Record> lines);
// The fields of a line the stored projected cost reads, as the line stores
// them: a pass that reads only these keeps a job's lines this small.
struct StoredFigures {
  decltype(JCCOST_Record::RecordID) RecordID;
  decltype(JCCOST_Record::CostType) CostType;
  decltype(JCCOST_Record::CurrentBudget) CurrentBudget;
  decltype(JCCOST_Record::PercentComplete) PercentComplete;
  decltype(JCCOST_Record::CostToDate) CostToDate;
  decltype(JCCOST_Record::UnitsToDate) UnitsToDate;
  decltype(JCCOST_Record::InstalledUnits) InstalledUnits;
  decltype(JCCOST_Record::CurrentUnitBudget) CurrentUnitBudget;
  decltype(JCCOST_Record::CommittedCosts) CommittedCosts;
  decltype(JCCOST_Record::CostToCompleteReported) CostToCompleteReported;
  decltype(JCCOST_Record::AddlCostToCompleteReported) AddlCostToCompleteReported;
  decltype(JCCOST_Record::ExtraCostReported) ExtraCostReported;
};
rt::Decimal storedProjectedCost(const SYSTEMS_Record& sys, std::span<const StoredFigures> lines);
// A named format's fields for the percent methods.
PercentFormat percentFormat(const JCLIMITS_Record& format);

// The settings and the format of figures-only calculations, with what
// follows from them, as each line's calculation would work them out.
struct LineSetup {
  const SYSTEMS_Record* sys = nullptr;
  const JCLIMITS_Record* format = nullptr;  // null without a format
  Window window;
  bool analysis = false, changeOrderDetail = false, separateChangeOrders = false;
  PercentSettings percent;
  PercentFormat percentFormat;
};
// From the reader's kept rows; false when it keeps none or the format
// cannot be read (each line then finds them, and tells its failure, itself).
bool figuresSetup(CalcSource& src, std::optional<std::uint32_t> limitId, LineSetup& out);
// A line's calculation under `s` reads none of the stored figures that a
// windowed cost pass replaces (change-order costs and units, billing
// revenue), the hours the prior-month option adds up, or the reported costs
// of percent methods 2 to 4.
bool slimLinesServe(const LineSetup& s);

}  // namespace calc
