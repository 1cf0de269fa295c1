#include "reports/analysis/AnalysisRun.h"

#include <algorithm>
#include <cmath>

#include "calc/BudgetLineCalc.h"
#include "calc/CalcEntry.h"
#include "calc/CalcQueues.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/LIMLIST.h"
#include "db/ColumnReader.h"
#include "db/KeyCursor.h"
#include "db/File.h"
#include "db/KeyText.h"
#include "frame/StandardWarnings.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/JobPanels.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::analysis {

ReportRunSettings AnalysisReportSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/analysis/tlyjcan";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.adaptLayout = AddAnalysisPanels;
  s.pdfRequest = &PdfRequested;
  s.viewPdf = &ViewPdfWhenDone;
  s.countedRows = CountRowsOf(JCCOST_Decl);
  s.jobDateWindow = true;
  return s;
}

namespace {

std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }
void appendUpper(std::string& out, std::string_view s);
}  // namespace

bool SingleJobFormat(const JCLIMITS_Record& f) {
  if (f.SelectedJobs == 1) return !f.JobFrom.clip().empty() && up(f.JobFrom.clip()) == up(f.JobTo.clip());
  if (f.SelectedJobs == 2) {
    auto lock = JOBLISTQ.lock();
    return JOBLISTQ.records() == 1;
  }
  return false;
}

AnalysisSelection::AnalysisSelection(const RunLimits& limits, SelectionOptions options)
    : f_(limits.format()), options_(options), managers_(limits.managers()) {
  jobTo_ = up(f_.JobTo.clip());
  codeTo_ = up(f_.CostCodeTo.clip());
  // A manager's jobs that could not be read end the selection (the run
  // tells the failure it noted).
  if (managers_.failed()) failed_ = true;
  linesInAll_ = db::RECORDS(JCCOST);
  // User-defined tests are on when the format owns any list row.
  db::CLEAR(LIMLIST);
  LL.LimitFile = "JCLimits";
  LL.LimitID = f_.LimitID;
  db::SET(LL_KEYLIMIT, LL_KEYLIMIT);
  db::NEXT(LIMLIST);
  userDefined_ = rt::ERRORCODE() == 0 && up(LL.LimitFile.clip()) == "JCLIMITS" && LL.LimitID == f_.LimitID;
  JOBFIELD = "OpenFiles";
}

AnalysisSelection::~AnalysisSelection() {
  // The run's calculations took the tables it announced (the command word is
  // blank then): the run is over, and so is their hold on them.
  if (JOBFIELD.clip().empty()) {
    JOBFIELD = "CloseFiles";
    calc::CalcResults r{};
    tlyjc::JCCALC("0", "", r, std::nullopt, std::nullopt);
  }
}

bool AnalysisSelection::readFailed(const char* table) const {
  const int e = rt::ERRORCODE();
  if (e == 0 || e == rt::kRecordNotAvailable) return false;
  if (!failed_) {
    failed_ = true;
    failure_ = ReadFailureMessage(table);
  }
  return true;
}

bool AnalysisSelection::hasLedgerInWindow(const std::string& job) const {
  // Over many jobs one statement answers them all (the database finds each
  // job's first row inside through the ledger's job key); one job or a list
  // asks for its own.
  const bool oneJob = f_.SelectedJobs == 1 && up(f_.JobFrom.clip()) == jobTo_;
  if (f_.SelectedJobs != 2 && !oneJob) {
    if (!jobsWithLedger_) {
      std::vector<db::KeyRowRange> window;
      if (f_.SelectedDates != 0) window.push_back({"TransDate", f_.DateFrom, f_.DateTo});
      if (f_.SelectedFP != 0) window.push_back({"FiscalPeriod", f_.FPFrom.value().toInt(), f_.FPTo.value().toInt()});
      std::unordered_set<std::string> jobs;
      if (!db::eachKeyWithRows(JCH_KEYJOBID, GLT_KEYJOBID, window,
                               [&](std::string_view j) { jobs.emplace(j); })) {
        readFailed("GLTrans");
        return false;
      }
      jobsWithLedger_ = std::move(jobs);
    }
    return jobsWithLedger_->count(job) != 0;
  }
  // The database keeps to the date window; the read ends at the first row
  // inside the fiscal periods too.
  db::KeyRowRange dates;
  if (f_.SelectedDates != 0) dates = {"TransDate", f_.DateFrom, f_.DateTo};
  bool found = false;
  const bool read = db::findKeyRow(
      GLT_KEYJOBID, {"FiscalPeriod"}, {rt::Value(job)}, dates,
      [&](const db::ColumnRow& r) {
        if (f_.SelectedFP == 0) return true;
        const rt::Decimal period = r.decimal(0);
        return period >= f_.FPFrom.value() && period <= f_.FPTo.value();
      },
      found);
  if (!read) readFailed("GLTrans");
  return read && found;
}

const ReceivablesOutside* AnalysisSelection::receivablesOutside() {
  if (f_.SelectedJobs != 0 || (f_.SelectedDates == 0 && f_.SelectedFP == 0)) return nullptr;
  if (!receivablesRead_) {
    receivablesRead_ = true;
    // Should the run's read fail, each job reads (and reports) its own.
    ReceivablesOutside all;
    if (all.read(f_)) receivables_ = std::move(all);
    else rt::clearError();
  }
  return receivables_ ? &*receivables_ : nullptr;
}

bool AnalysisSelection::inRangeOrList() {
  if (f_.SelectedJobs == 2) {
    static const rt::QueueKey<JobListRow> key{rt::ascNoCase(&JobListRow::JobID)};
    auto lock = JOBLISTQ.lock();
    JOBLISTQ.JobID = JCH.JobID;
    if (!JOBLISTQ.get(key)) return false;
  }
  return f_.CompleteInProcess.clip().empty() || f_.CompleteInProcess.clip() == JCH.Category.clip();
}

bool AnalysisSelection::jobPassesHeaderTests() {
  const std::string job = JCH.JobID.clip();
  if (!inRangeOrList()) return false;
  if (!JobCustomersPass(f_)) return false;
  if (userDefined_) {
    // Only a user-defined test reads the customer.
    ReadJobCustomer();
    if (!tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID) ||
        !tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f_.LimitID))
      return false;
  }
  const std::string department = f_.Department.clip();
  if (options_.departmentAndInactive && !options_.departmentOnLines && !department.empty() &&
      up(department) != "ALL" && department != JCH.DepartmentID.clip())
    return false;
  if (!managers_.admits(job)) return false;
  if (!JobPeoplePass(f_)) return false;
  if (JCH.Closed == 1) {
    if (f_.PrintAmounts != 1) return false;
  } else if (!JCH.Active && f_.Skip != 1 && options_.departmentAndInactive) {
    return false;
  }
  if (!JobBillingTypePasses(f_) || !JobDateInWindow(f_)) return false;
  if (options_.ledgerActivity && (f_.SelectedDates != 0 || f_.SelectedFP != 0) && !hasLedgerInWindow(job))
    return false;
  return true;
}

bool AnalysisSelection::linePasses(const JCCOST_Record& c, bool costException) const {
  if (f_.SelectedCostCodes == 1) {
    const std::string code = up(c.CostCode.clip());
    if (code < up(f_.CostCodeFrom.clip()) || code > codeTo_) return false;
  } else if (f_.SelectedCostCodes == 2 && !FormatListHolds(f_.LimitID, "CostCode", c.CostCode.clip(), 0)) {
    return false;
  }
  if (options_.groupTest && f_.SelectedGroups.clipped() == "1" && !f_.Groups.blank()) {
    bool found = false;
    {
      auto lock = GROUPQ.lock();
      for (std::size_t i = 1; i <= GROUPQ.records() && !found; ++i)
        found = up(GROUPQ.at(i).GroupCode.clip()) == up(c.GroupCode.clip());
    }
    if (f_.GJournal != 0 ? found : !found) return false;
  }
  if (!LineCodeTestsPass(f_, c)) return false;
  if (costException && !f_.CTDException.isZero() &&
      (options_.storedCostMustExceed ? c.CostToDate.value() <= f_.CTDException.value()
                                     : c.CostToDate.value() < f_.CTDException.value()))
    return false;
  const std::string_view type = c.CostType.clipped();
  const struct {
    const char* letter;
    std::uint8_t on;
  } types[] = {{"L", f_.TypeL}, {"M", f_.TypeM}, {"S", f_.TypeS}, {"E", f_.TypeE}, {"G", f_.TypeG}, {"B", f_.TypeB}};
  for (const auto& t : types)
    if (type == t.letter && !t.on) return false;
  if (f_.ActivityDate != 0 && !LineHasActivity(c)) return false;
  return true;
}

bool LineCodeTestsPass(const JCLIMITS_Record& f, const JCCOST_Record& c) {
  if (f.TypeIncome == 1 && c.Inactive == 1) return false;
  if (f.SelectedJournalIDs == 1 && c.CurrentBudget.isZero()) return false;
  if (f.SelectedJournalIDs == 2 && c.CurrentBudget.isZero() && c.CostToDate.isZero()) return false;
  return true;
}

bool LineHasActivity(const JCCOST_Record& c) {
  static const rt::QueueKey<ActivityCodeRow> key{rt::ascNoCase(&ActivityCodeRow::JobID),
                                                 rt::ascNoCase(&ActivityCodeRow::CodeKey)};
  auto lock = ActivityCodeQueue.lock();
  ActivityCodeQueue.JobID = c.JobID;
  ActivityCodeQueue.CodeKey = rt::SUB(c.EntryMask.str(), 1, 10);
  return ActivityCodeQueue.get(key) && ActivityCodeQueue.HasActivity;
}

namespace {
// GLOBALREPORTLIMIT marks the calculations of a report that asks for it.
class MarkedCalculation {
 public:
  explicit MarkedCalculation(bool on) : on_(on) {
    if (on_) GLOBALREPORTLIMIT = 7777;
  }
  ~MarkedCalculation() {
    if (on_) GLOBALREPORTLIMIT = 0;
  }
  MarkedCalculation(const MarkedCalculation&) = delete;
  MarkedCalculation& operator=(const MarkedCalculation&) = delete;

 private:
  bool on_;
};
}  // namespace

LineFigures AnalysisSelection::calculate(const JCCOST_Record& c) const {
  const MarkedCalculation mark(options_.markCalculations);
  calc::CalcResults r{};
  // The figures alone: the calculation keeps the thread's line, format and
  // job buffers as they are and reads only the columns it uses.
  const std::uint8_t rc =
      tlyjc::JcCalcFigures(FIELDRPTPASSER ? "1" : "0", c.RecordID.str(), r, std::string_view("D"), f_.LimitID);
  LineFigures out = figuresOf(rc, r, calc::lastQuantityToDate());
  if (options_.unpaidAmounts && !out.failed) out.UnpaidAmount = calc::lastUnpaidAmount();
  return out;
}

namespace {
// `to = Decimal::fromDouble(x)`. A slot nearly always holds the nearest
// double of a whole number of 10^-4 (money, quantities, whole percents):
// that number is the value fromDouble gives it, and the field rounds the
// value, so it is taken at 4 decimals instead of 15 (no 128-bit division).
template <int P, int S>
void setFromSlot(rt::Dec<P, S>& to, double x) {
  if (std::fabs(x) < 1e9) {
    const double units = std::nearbyint(x * 10000.0);
    if (units / 10000.0 == x) {
      to = rt::Decimal::fromRaw(static_cast<std::int64_t>(units), 4);
      return;
    }
  }
  to = rt::Decimal::fromDouble(x);
}
}  // namespace

LineFigures AnalysisSelection::figuresOf(std::uint8_t rc, const calc::CalcResults& r,
                                         const rt::Decimal& quantity) const {
  bool halted = false;
  LineFigures out = LineFiguresOf(rc, r, quantity, halted);
  if (halted) failed_ = true;
  return out;
}

LineFigures CalculateLine(const JCCOST_Record& line, const JCLIMITS_Record& format, bool& halted) {
  calc::CalcResults r{};
  const std::uint8_t rc =
      tlyjc::JcCalcFigures(FIELDRPTPASSER ? "1" : "0", line.RecordID.str(), r, std::string_view("D"), format.LimitID);
  return LineFiguresOf(rc, r, calc::lastQuantityToDate(), halted);
}

LineFigures LineFiguresOf(std::uint8_t rc, const calc::CalcResults& r, const rt::Decimal& quantity, bool& halted) {
  LineFigures out;
  if (rc == 1) {
    setFromSlot(out.CalcPercent, calc::slot(r, 1));
    setFromSlot(out.ProjectedCost, calc::slot(r, 2));
    setFromSlot(out.ActualCostToDate, calc::slot(r, 3));
    out.QuantityToDate = quantity;
    setFromSlot(out.FieldReportPercent, calc::slot(r, 5));
    setFromSlot(out.ProjectedOverrun, calc::slot(r, 6));
    setFromSlot(out.CurrentVariance, calc::slot(r, 7));
    setFromSlot(out.RevisedBudget, calc::slot(r, 15));
    setFromSlot(out.CommittedPercent, calc::slot(r, 8));
    setFromSlot(out.CommittedAmount, calc::slot(r, 9));
  } else {
    // Reported, and the line keeps no figures of the line before it.
    out.failed = true;
    std::string text;
    // A failure that ends the program ends the report too, if the program
    // is still there to see it.
    if (calc::jcErrorReport(calc::slot(r, 1), calc::slot(r, 2), text) == calc::ErrorReport::Halt) halted = true;
    tlyjc::JCERROR(calc::slot(r, 1), calc::slot(r, 2));
  }
  return out;
}

bool AnalysisSelection::figuresPass(const LineFigures& g) const {
  if (options_.exceptionFilters && !exceptionsPass(g)) return false;
  if (f_.Unfinished == 1 && !options_.keepUnfinished && unfinished(g)) return false;
  return true;
}

bool AnalysisSelection::unfinished(const LineFigures& g) const {
  return f_.Unfinished == 1 && g.ActualCostToDate.value() >= g.ProjectedCost.value();
}

bool AnalysisSelection::exceptionsPass(const LineFigures& g) const {
  if (!f_.ProjectedOverrunAmount.isZero() && g.ProjectedOverrun.value() < f_.ProjectedOverrunAmount.value())
    return false;
  if (!f_.ProjectedOverrunPercent.isZero() && !g.RevisedBudget.isZero()) {
    const rt::Decimal pct =
        (g.ProjectedCost.value() - g.RevisedBudget.value()) / g.RevisedBudget.value() * rt::Decimal(100);
    if (pct < f_.ProjectedOverrunPercent.value()) return false;
  }
  if (!f_.CTDException.isZero() &&
      (options_.calculatedCostMustExceed ? g.ActualCostToDate.value() <= f_.CTDException.value()
                                         : g.ActualCostToDate.value() < f_.CTDException.value()))
    return false;
  return true;
}

void AnalysisSelection::readJobChangeOrderHeaders(const std::string& job) {
  headers_.clear();
  approved_.clear();
  if (!headerCursor_)
    headerCursor_ = std::make_unique<db::KeyCursor>(
        JCCOH_KEYJOBID, std::vector<std::string>{"COID", "OriginationDate", "Status", "ApprovedAmt"});
  if (!headerCursor_->rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
        const std::string_view status = r.text(2);
        const auto made = static_cast<rt::Date>(r.integer(1));
        headers_.emplace(static_cast<std::int32_t>(r.integer(0)), Header{made, std::string(status)});
        if (CountsTowardContract(status)) approved_.push_back({made, r.decimal(3)});
      }))
    readFailed("JCCOH");
}

void AnalysisSelection::readJobChangeOrders(const std::string& job) {
  for (auto& [code, rows] : changeOrders_) rows.clear();
  // A line's change order filed under another job is looked up by itself.
  auto headerOf = [&](std::int32_t coid) -> const Header* {
    if (const auto it = headers_.find(coid); it != headers_.end()) return &it->second;
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    // A header that is gone is no failure.
    if (rt::ERRORCODE() == rt::kRecordNotFound) return nullptr;
    if (rt::ERRORCODE()) {
      readFailed("JCCOH");
      return nullptr;
    }
    return &headers_.emplace(coid, Header{JCCOH.OriginationDate, JCCOH.Status.clip()}).first->second;
  };
  if (!rowCursor_)
    rowCursor_ = std::make_unique<db::KeyCursor>(
        JCCOD_KEYJOBCOSTCODE, std::vector<std::string>{"CostCode", "COID", "BudgetRevisionAmt", "QuantityRevisionAmt"});
  std::string code;
  if (!rowCursor_->rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
        if (failed_) return;
        ChangeOrderRow row{r.decimal(2), r.decimal(3)};
        if (const Header* h = headerOf(static_cast<std::int32_t>(r.integer(1)))) {
          row.hasHeader = true;
          row.made = h->made;
          row.status = h->status;
        }
        code = up(std::string(r.text(0)));
        changeOrders_[code].push_back(std::move(row));
      }))
    readFailed("JCCOD");
}

const std::vector<AnalysisSelection::ChangeOrderRow>& AnalysisSelection::changeOrdersOf(const JCCOST_Record& c) const {
  static const std::vector<ChangeOrderRow> none;
  // The key as up() makes it, without its three strings (asked per line).
  std::string key;
  appendUpper(key, c.EntryMask.view());
  const auto it = changeOrders_.find(key);
  return it == changeOrders_.end() ? none : it->second;
}

void AnalysisSelection::backOutChangeOrders(JCCOST_Record& c) const {
  if (f_.SelectedDates == 0) return;
  for (const ChangeOrderRow& r : changeOrdersOf(c)) {
    // A change order without its header stays on the line.
    if (!r.hasHeader || !BudgetAsOfLeavesOut(r.status, r.made, f_.DateTo)) continue;
    c.CurrentBudget = c.CurrentBudget.value() - r.budget;
    c.ChangeOrders = c.ChangeOrders.value() - r.budget;
    c.CurrentUnitBudget = c.CurrentUnitBudget.value() - r.quantity;
    c.ChangeOrderUnits = c.ChangeOrderUnits.value() - r.quantity;
  }
}

void CopyLineColumns(const JCCOST_Record& from, JCCOST_Record& to) {
  to.RecordID = from.RecordID;
  to.JobID = from.JobID;
  to.EntryMask = from.EntryMask;
  to.CostCode = from.CostCode;
  to.CostType = from.CostType;
  to.GroupCode = from.GroupCode;
  to.Description = from.Description;
  to.UnitName = from.UnitName;
  to.ControlAccount = from.ControlAccount;
  to.OriginalBudget = from.OriginalBudget;
  to.ChangeOrders = from.ChangeOrders;
  to.CurrentBudget = from.CurrentBudget;
  to.CostToDate = from.CostToDate;
  to.ChangeOrderUnits = from.ChangeOrderUnits;
  to.CurrentUnitBudget = from.CurrentUnitBudget;
  to.VendorNo = from.VendorNo;
  to.Inactive = from.Inactive;
  to.UnitsToDate = from.UnitsToDate;
  to.BillingRevenue = from.BillingRevenue;
}

namespace {
// Appends `s` without its trailing blanks, in upper case.
void appendUpper(std::string& out, std::string_view s) {
  for (char c : rt::clipView(s)) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}
}  // namespace

void AnalysisSelection::startLines() {
  lineCount_ = 0;
  order_.clear();
}

void AnalysisSelection::addLine(const JCCOST_Record& from, bool groupOrder) {
  JCCOST_Record& c = nextSlot();
  CopyLineColumns(from, c);
  // Read only for a report that names it; the walk hands it to no buffer.
  c.OriginalContract = from.OriginalContract;
  keyLine(groupOrder);
}

JCCOST_Record& AnalysisSelection::nextSlot() {
  // Slots are kept from job to job: a line record is about 4.5 KB to make,
  // and the columns the selection does not fill stay blank in every slot.
  if (lineCount_ == lines_.size()) {
    lines_.emplace_back();
    keys_.emplace_back();
  }
  return lines_[lineCount_];
}

void AnalysisSelection::keyLine(bool groupOrder) {
  const JCCOST_Record& c = lines_[lineCount_];
  // Each line's print-order key is made once, not at every comparison.
  std::string& key = keys_[lineCount_];
  key.clear();
  if (groupOrder) {
    appendUpper(key, c.GroupCode.view());
    key.push_back('\x01');
    appendUpper(key, c.EntryMask.view());
  } else {
    appendUpper(key, c.CostCode.view());
    appendUpper(key, c.CostType.view());
    appendUpper(key, c.GroupCode.view());
  }
  ++lineCount_;
}

void AnalysisSelection::sortLines() {
  // The keys are all made before any is viewed (a slot added moves them).
  for (std::size_t i = 0; i < lineCount_; ++i) order_.emplace_back(keys_[i], i);
  // The lines come in the line key's order, most often the print order
  // already: one pass finds that out.
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(order_.begin(), order_.end(), byKey)) std::stable_sort(order_.begin(), order_.end(), byKey);
}

namespace {
// The line columns the selection can read, each with how it goes into a
// line, in their stored order.
using LineColumn = void (*)(JCCOST_Record&, const db::ColumnRow&, int);
struct LineColumnOf {
  const char* name;
  LineColumn set;
};
const LineColumnOf kLineColumns[] = {
    {"RecordID", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.RecordID = r.text(i); }},
    {"JobID", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.JobID = r.text(i); }},
    {"EntryMask", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.EntryMask = r.text(i); }},
    {"CostCode", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.CostCode = r.text(i); }},
    {"CostType", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.CostType = r.text(i); }},
    {"GroupCode", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.GroupCode = r.text(i); }},
    {"Description", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.Description = r.text(i); }},
    {"UnitName", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.UnitName = r.text(i); }},
    {"ControlAccount", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.ControlAccount = r.text(i); }},
    {"OriginalBudget", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.OriginalBudget = r.decimal(i); }},
    {"ChangeOrders", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.ChangeOrders = r.decimal(i); }},
    {"CurrentBudget", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.CurrentBudget = r.decimal(i); }},
    {"CostToDate", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.CostToDate = r.decimal(i); }},
    {"ChangeOrderUnits", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.ChangeOrderUnits = r.decimal(i); }},
    {"CurrentUnitBudget",
     [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.CurrentUnitBudget = r.decimal(i); }},
    {"VendorNo",
     [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.VendorNo = static_cast<std::int32_t>(r.integer(i)); }},
    {"UnitsToDate", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.UnitsToDate = r.decimal(i); }},
    {"BillingRevenue", [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.BillingRevenue = r.decimal(i); }},
    {"Inactive",
     [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.Inactive = static_cast<std::uint8_t>(r.integer(i)); }},
    {"OriginalContract",
     [](JCCOST_Record& c, const db::ColumnRow& r, int i) { c.OriginalContract = r.decimal(i); }},
};
}  // namespace

void AnalysisSelection::readJobLines(const std::string& job, bool groupOrder) {
  startLines();
  // Lines that are each calculated come from the rows the calculation
  // keeps for them (its columns hold these): the job's lines are read once.
  // Not when Inactive, which it does not read, is tested.
  if (options_.calculate && f_.TypeIncome != 1) {
    tlyjc::JcCalcLinesOf(job, [&](const JCCOST_Record& line) { addLine(line, groupOrder); });
    // A read that failed ends the walk as its last row would: the lines
    // seen are not the job's.
    if (const std::optional<db::ReadFailure> f = tlyjc::JcCalcReadFailure()) {
      failed_ = true;
      failure_ = ReadFailureMessage(f->table);
      return;
    }
    sortLines();
    return;
  }
  // Only the columns the analysis reports print, sum and test: most of a
  // stored line is its memo, and Inactive lies after it (read only when
  // tested). One statement serves every job's lines.
  if (!lineCursor_) {
    const auto named = [&](std::string_view name) {
      const auto& own = options_.lineFields;
      if (own.empty()) return name != "Inactive" && name != "OriginalContract";
      if (std::find(own.begin(), own.end(), name) != own.end()) return true;
      // The line tests, the print order and the calculation's lookup.
      for (const char* f : {"EntryMask", "CostCode", "CostType", "GroupCode"})
        if (name == f) return true;
      if (!options_.budgets) {
        // Of the tests' columns, those the format's tests read.
        if (name == "JobID") return f_.ActivityDate != 0;
        if (name == "CurrentBudget") return f_.SelectedJournalIDs == 1 || f_.SelectedJournalIDs == 2;
        if (name == "CostToDate") return f_.SelectedJournalIDs == 2 || !f_.CTDException.isZero();
        return false;
      }
      for (const char* f : {"RecordID", "JobID", "CurrentBudget", "CostToDate"})
        if (name == f) return true;
      // The change orders dated outside the window are taken off the line.
      return f_.SelectedDates != 0 && (name == "ChangeOrders" || name == "ChangeOrderUnits" ||
                                       name == "CurrentUnitBudget");
    };
    std::vector<std::string> fields;
    lineColumns_.clear();
    for (const LineColumnOf& column : kLineColumns)
      if (named(column.name) || (std::string_view(column.name) == "Inactive" && f_.TypeIncome == 1)) {
        fields.emplace_back(column.name);
        lineColumns_.push_back(column.set);
      }
    lineCursor_ = std::make_unique<db::KeyCursor>(JCC_KEYJOBID, fields);
  }
  // Each row goes straight into its slot: the slots' other columns stay
  // blank, as the cursor fills the same columns for every job.
  const bool read = lineCursor_->rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
    JCCOST_Record& slot = nextSlot();
    for (std::size_t i = 0; i < lineColumns_.size(); ++i) lineColumns_[i](slot, r, static_cast<int>(i));
    keyLine(groupOrder);
  });
  if (!read) {
    readFailed("JCCost");
    return;
  }
  sortLines();
}

void AnalysisSelection::readJobLinesCalculated(const std::string& job, bool groupOrder) {
  startLines();
  calcs_.clear();
  const MarkedCalculation mark(options_.markCalculations);
  // The calculation reads the job's lines (in the same key order, with the
  // columns above among its own) and calculates each from the rows it
  // keeps: the lines are read once, and no line is looked up by its id.
  tlyjc::JcCalcJobFigures(FIELDRPTPASSER ? "1" : "0", job, f_.LimitID,
                          [&](const JCCOST_Record& line, std::uint8_t rc, const calc::CalcResults& r) {
                            addLine(line, groupOrder);
                            calcs_.push_back({rc, r, calc::lastQuantityToDate(),
                                              options_.unpaidAmounts ? calc::lastUnpaidAmount() : rt::Decimal()});
                          });
  sortLines();
}

namespace {
// The date field of each kind the job-date window may name (1 … 11).
const char* const kJobDateFields[] = {"CreationDate",          "BeginConstDate",   "EstimatedCompletionDate",
                                      "SubstantialCompletionDate", "CompletionDate", "ArchitectContractDate",
                                      "LastAppDate",           "LoanDate",         "LoanDueDate",
                                      "LastBillingDate",       "DateClosed"};
}  // namespace

std::vector<std::string> JobTestFields(const JCLIMITS_Record& f) {
  std::vector<std::string> fields = {"JobID",  "Category", "CustomerID", "CustomerID2", "DepartmentID", "Closed",
                                     "Active", "Salesman", "Foreman",    "Estimator",   "BillingType"};
  if (f.SelectedJournals >= 1 && f.SelectedJournals <= 11) fields.emplace_back(kJobDateFields[f.SelectedJournals - 1]);
  return fields;
}

bool AnalysisSelection::stepJob() {
  if (!started_) {
    started_ = true;
    db::CLEAR(JCHEADER);
    if (!options_.jobFields.empty() && !userDefined_) {
      // A whole job row is some 246 fields; the report and the job tests
      // read about thirty.
      std::vector<std::string> fields = JobTestFields(f_);
      for (const std::string& field : options_.jobFields)
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
      std::optional<rt::Value> from;
      if (f_.SelectedJobs == 1) from = rt::Value(f_.JobFrom.clip());
      jobCursor_ = std::make_unique<db::KeyCursor>(JCH_KEYJOBID, fields, from);
    } else {
      if (f_.SelectedJobs == 1) JCH.JobID = f_.JobFrom;
      db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
    }
  }
  // One walk serves the whole run: it keeps its place while each job's
  // lines, calculation and printing read other rows (and the job again)
  // into the buffer, and resumes after any write.
  if (jobCursor_) {
    // Read into the buffer of the file the run holds open: the file closed
    // under the walk fails it, as a table walk would.
    if (!JCHEADER.isOpen()) {
      rt::setError(rt::kFileNotOpen);
      readFailed("JCHeader");
      return false;
    }
    if (!jobCursor_->next()) {
      if (jobCursor_->failed()) readFailed("JCHeader");
      return false;
    }
    jobCursor_->load(JCHEADER);
    return true;
  }
  db::NEXT(JCHEADER);
  return !readFailed("JCHeader") && rt::ERRORCODE() == 0;
}

bool AnalysisSelection::nextJob() {
  accepted_.clear();
  while (!ended_ && !failed_) {
    if (!stepJob()) {
      if (!failed_) ended_ = true;
      break;
    }
    if (f_.SelectedJobs == 1 && db::compareKeyText(JCH.JobID.clip(), jobTo_) > 0) {
      ended_ = true;
      break;
    }
    lastJob_ = JCH.JobID.clip();
    if (!jobPassesHeaderTests()) {
      if (failed_) break;
      continue;
    }
    // The calculation may read other jobs into the buffer: the job (a
    // record of some 10 KB) is kept to be put back only when one runs.
    std::optional<JCHEADER_Record> job;
    if (options_.calculate || options_.jobTotal) job = JCH;
    const std::string jobDepartment = options_.departmentOnLines ? JCH.DepartmentID.clip() : std::string();
    // The job's cost to date over all its lines; each line is calculated
    // once and its figures serve the printed lines too.
    const bool hours = options_.jobTotal && f_.UsePriorMonthBudgets != 0;
    // Every line is calculated for the job total, so the lines come with
    // their figures; not when the calculation's change-order rows are
    // emptied for the job first, nor when Inactive (not among the
    // calculation's columns) is tested.
    const bool onePass = options_.calculateJobInOnePass && options_.calculate && f_.UsePriorMonthBudgets == 0;
    const bool calculated = (options_.jobTotal || onePass) && !options_.freshChangeOrderRows && f_.TypeIncome != 1;
    if (calculated) readJobLinesCalculated(lastJob_, byGroupCode());
    else readJobLines(lastJob_, byGroupCode());
    if (failed_) break;
    if (options_.budgets || options_.ownBackOut) readJobChangeOrderHeaders(lastJob_);
    if (failed_) break;
    if (options_.ownBackOut || (f_.SelectedDates != 0 && options_.budgets)) readJobChangeOrders(lastJob_);
    if (failed_) break;
    if (options_.freshChangeOrderRows) {
      auto lock = ChangeOrderDetailQueue.lock();
      ChangeOrderDetailQueue.free();
    }
    jobTotal_ = rt::Decimal();
    figures_.assign(lineCount_, LineFigures{});
    if (options_.jobTotal) {
      for (const auto& [key, at] : order_) {
        // Failures are told in print order, as when each line is calculated
        // in turn.
        figures_[at] = calculated ? figuresOf(calcs_[at].rc, calcs_[at].results, calcs_[at].quantity)
                                  : calculate(lines_[at]);
        if (calculated && !figures_[at].failed) figures_[at].UnpaidAmount = calcs_[at].unpaid;
        jobTotal_ = jobTotal_.value() + figures_[at].ActualCostToDate.value();
        if (failed_) return false;
      }
    }
    if (hours) {
      // Hours worked count the printed lines only: they are calculated again.
      static const rt::QueueKey<LaborHoursRow> key{rt::ascNoCase(&LaborHoursRow::JOBID)};
      auto lock = LaborHoursQueue.lock();
      LaborHoursQueue.JOBID = lastJob_;
      if (LaborHoursQueue.get(key)) LaborHoursQueue.del();
    }
    bool anySelected = false;
    const std::string department = f_.Department.clip();
    const bool otherDepartment = options_.departmentOnLines && !department.empty() && up(department) != "ALL" &&
                                 department != jobDepartment;
    for (const auto& [key, at] : order_) {
      JCCOST_Record& c = lines_[at];
      ++linesSeen_;
      const bool passes = linePasses(c);
      if (passes) anySelected = true;
      else if (!options_.costExceptionSelectsJobs || !linePasses(c, false)) continue;
      if (otherDepartment) continue;
      if (options_.calculate && !hours && !options_.jobTotal && calculated) {
        figures_[at] = figuresOf(calcs_[at].rc, calcs_[at].results, calcs_[at].quantity);
        if (!figures_[at].failed) figures_[at].UnpaidAmount = calcs_[at].unpaid;
      } else if (options_.calculate && (hours || !options_.jobTotal)) {
        figures_[at] = calculate(c);
      }
      if (failed_) return false;
      const LineFigures& g = figures_[at];
      if (options_.calculate && !figuresPass(g)) continue;
      const rt::Decimal stored = c.CurrentUnitBudget.value();
      const rt::Decimal storedBudget = c.CurrentBudget.value();
      if (!options_.ownBackOut && options_.budgetAsOfWindowEnd && options_.budgets) backOutChangeOrders(c);
      accepted_.push_back({&c, g, stored, storedBudget, options_.keepUnfinished && unfinished(g)});
    }
    if (job) JCH = *job;
    if (!anySelected && options_.jobNeedsLine) continue;
    return true;
  }
  return false;
}

}  // namespace tlyjc::analysis
