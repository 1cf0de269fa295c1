/*
 * Gathers the detail lines and totals of a job-cost listing for one stored format and files them
 * in the caller's DetailQueues. Control runs start, then nextJob until it answers false, with
 * nextCode repeated inside each job, and finish last. start reads the format and its lists,
 * nextJob tests the job in the global JCH record and loads its rows in one batch, and nextCode
 * joins those rows to one cost code at a time. Code and job totals build up in the queues along
 * the way, and finish turns the collected job totals into contract, budget, cost and profit
 * figures.
 */
#include "reports/detail/DetailPass.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINV.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/GLMASTER.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/INMASTER.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PODETAIL.h"
#include "data/tables/POMASTER.h"
#include "data/tables/PREMP.h"
#include "data/tables/PRTRANS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/TableScope.h"
#include "reports/common/JobTests.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SavedFormat.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailLine.h"
#include "reports/detail/GroupMatch.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::detail {

// The first character alone decides, in either case; whatever follows it is ignored.
bool HandsToEmployeeListing(const JCLIMITS_Record& f) {
  return f.DetailSummary[0] == 'E' || f.DetailSummary[0] == 'e';
}

namespace {

// Ids are kept as the columns gave them, so comparisons go through sameKey, upper or a clipped
// view instead of plain equality.
struct BudgetLine {
  std::string jobId, entryMask, costCode, costType, description, unit;
  rt::Decimal unitBudget, budget;
};

// Looks at the first character only. A blank type, or a letter without a switch of its own,
// passes, so lines that carry no known type are not lost to the type limit.
bool typeOn(const JCLIMITS_Record& f, std::string_view type) {
  const char t = type.empty() ? ' ' : type[0];
  switch (t) {
    case 'L': return f.TypeL != 0;
    case 'M': return f.TypeM != 0;
    case 'S': return f.TypeS != 0;
    case 'E': return f.TypeE != 0;
    case 'G': return f.TypeG != 0;
    case 'B': return f.TypeB != 0;
    default: return true;
  }
}

// Gives the form used for comparing with literals such as "A/P" and for keys of the maps that have
// no case-blind hash.
std::string upper(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }
// Whether two ids are one as their keys compare them (clipped, without
// case), without copying either.
bool sameKey(std::string_view a, std::string_view b) { return NoCaseEqual()(rt::clipView(a), rt::clipView(b)); }

}  // namespace

// Holds the state of the run and of the job being walked. lines_, byMask_ and ordersByCode_ point
// into budget_ and orders_, so those vectors must not grow between the end of loadJob's indexing
// and the next job.
class DetailPass::Impl {
 public:
  explicit Impl(DetailQueues& q) : q_(q) {}

  DetailQueues& q_;
  JCLIMITS_Record f_{};
  SortProgress progress_;
  LineBuilder builder_;
  std::unique_ptr<UnpostedByJob> unposted_;
  bool hasLists_ = false;
  // The jobs' customers, each read once a run.
  KeptCustomers customers_;
  bool setAside_ = false;
  // The jobs the run's manager limit admits (the user's and the format's).
  ManagerLimit managers_;
  bool windowed_ = false;  // a date or fiscal-period limit
  std::vector<std::string> jobList_;
  std::vector<std::string> codeList_;
  // The job's selected budget lines, in key order.
  std::vector<BudgetLine> budget_;
  // Code totals the selected budget lines make: of every job selected, and
  // of the jobs walked.
  std::size_t budgetCodes_ = 0, budgetCodesMade_ = 0;
  // True while the walked job's entries have not been set aside; it keeps setAsideJob from acting
  // before the first job or twice on the last one.
  bool jobLoaded_ = false;
  // The job record's figures of the job walked, which its total keeps in its
  // current figures until the pass completes them.
  struct JobFigures {
    rt::Decimal contract, budget, billed, costToDate;
  };
  JobFigures figures_;
  db::TableScope jobWalk_;  // JCHEADER, from the start to the end of the jobs
  bool jobsDone_ = false;
  // The job being gathered.
  std::string job_, jobName_;
  rt::Decimal jobBilled_;
  std::vector<LedgerLine> ledger_;  // the job's lines in key order
  // The job's ledger_ positions by cost code (clipped, without case).
  std::unordered_map<std::string, std::vector<std::size_t>, NoCaseHash, NoCaseEqual> byCode_;
  // Null until a first job is loaded, which makes nextCode answer false and skipRestOfJob do
  // nothing before then.
  const std::vector<BudgetLine>* lines_ = nullptr;
  // The job's budget lines by entry mask (clipped, without case), and its
  // unposted and open lines by cost code (upper case), made once per job.
  std::unordered_map<std::string, const BudgetLine*, NoCaseHash, NoCaseEqual> byMask_;
  // The job's total once a line of it is filed (the queue's jobs never move
  // during the pass).
  JobTotal* jobTotal_ = nullptr;
  // The entries of one ledger line, kept from line to line.
  std::vector<SortLine> entries_;
  std::unordered_map<std::string, std::vector<const UnpostedTime*>> timeByCode_;
  std::unordered_map<std::string, std::vector<const UnpostedPayable*>> payablesByCode_;
  std::unordered_map<std::string, std::vector<const PODETAIL_Record*>> ordersByCode_;
  std::size_t next_ = 0;
  // The code nextCode handled last; budget lines that repeat it are passed over.
  std::string lastCode_;
  std::vector<PODETAIL_Record> orders_;
  // Cash-side ledger lines by journal number (receipts), read when first needed.
  JobReceipts receipts_;

  // ---- limits
  bool codeSelected(std::string_view costCode) const {
    // Mode 2 tests the list; every other mode tests the range, both ends included. The range
    // bounds therefore matter even when no code limit was chosen, and start runs
    // CompleteDetailBounds before the first test.
    if (f_.SelectedCostCodes == 2)
      return std::any_of(codeList_.begin(), codeList_.end(), [&](const std::string& c) { return sameKey(c, costCode); });
    return !KeyTextLess(costCode, f_.CostCodeFrom.view()) && !KeyTextLess(f_.CostCodeTo.view(), costCode);
  }
  bool jobInList(std::string_view job) const {
    return std::any_of(jobList_.begin(), jobList_.end(), [&](const std::string& j) { return sameKey(j, job); });
  }
  // Mode 1 is a range with both ends included, mode 2 the list in the queues, and other modes
  // admit everyone. With a range of 10 to 20, employee 20 passes and 21 does not.
  bool employeePasses(std::uint32_t e) const {
    if (f_.SelectedEmployees == 1) return e >= f_.EmployeeFrom && e <= f_.EmployeeTo;
    if (f_.SelectedEmployees == 2) return q_.holdsEmployee(e);
    return true;
  }
  bool vendorPasses(std::uint32_t v) const {
    if (f_.SelectedVendors == 1) return v >= f_.VendorFrom && v <= f_.VendorTo;
    if (f_.SelectedVendors == 2) return q_.holdsVendor(v);
    return true;
  }
  // Journal-number, date, account and period limits of a ledger line.
  bool ledgerLimitsPass(const LedgerLine& l, bool transDateOnly) const {
    // The limits add up: a line must pass each one that is switched on, and one that is off is not
    // looked at.
    if (f_.SelectedJournals && (l.journalNo < f_.JournalFrom.value().toInt() || l.journalNo > f_.JournalTo.value().toInt()))
      return false;
    if (f_.SelectedDates) {
      // The posting date counts unless the caller insists on the transaction date or the format's
      // BondingSort is "T".
      const rt::Date d = transDateOnly || f_.BondingSort == "T" ? l.transDate : l.postingDate;
      if (d < f_.DateFrom || d > f_.DateTo) return false;
    }
    // Accounts compare as text, not as numbers: "900" lies above an upper bound of "5000" because
    // '9' sorts after '5'.
    if (f_.SelectedAccounts &&
        (upper(l.account) < upper(f_.AccountFrom.view()) || upper(l.account) > upper(f_.AccountTo.view())))
      return false;
    if (f_.SelectedFP && (l.fiscalPeriod < f_.FPFrom.value().toInt() || l.fiscalPeriod > f_.FPTo.value().toInt()))
      return false;
    return true;
  }
  // A journal id ticked off the journal-id limit.
  bool journalOff(std::string_view journal) const {
    // True means the line is to be left out. Without the journal-id limit nothing is off, and an
    // id matching none of the names below stays in.
    if (!f_.SelectedJournalIDs) return false;
    const std::string j = upper(journal);
    if (j == "A/P") return !f_.APJournal;
    if (j == "S/J") return !f_.SJournal;
    if (j == "P/R") return !f_.PRJournal;
    if (j == "J/C") return !f_.JCJournal;
    if (j == "G/J") return !f_.GJournal;
    if (j == "E/C") return !f_.ECJournal;
    // The two named journals are compared only when their text is filled, otherwise a line with a
    // blank journal id would match a blank setting.
    if (!f_.UDJournal1Text.clip().empty() && j == upper(f_.UDJournal1Text.view())) return !f_.UDJournal1;
    if (!f_.UDJournal2Text.clip().empty() && j == upper(f_.UDJournal2Text.view())) return !f_.UDJournal2;
    return false;
  }
  // Decides whether a quantity is shown as zero: the option is on, the line is not labor, and its
  // budget line has a zero unit budget. Amounts are not affected.
  bool masked(bool labor, const rt::Decimal& unitBudget) const {
    return f_.CostTypeSummary != 0 && !labor && unitBudget.isZero();
  }

  // ---- totals entries
  JobTotal& jobTotal() {
    // The total is made with the first line filed, so a job without lines gets none. Later calls
    // return the kept pointer, which loadJob clears for each job.
    if (jobTotal_) return *jobTotal_;
    bool made = false;
    JobTotal& j = q_.job(job_, jobName_, &made);
    jobTotal_ = &j;
    if (!made) return j;
    // Without a date or period limit the job record's billed figure stands. With one, it is left
    // to incomeAndReceipts to add up from the income lines, and the two must not both apply or
    // income would count twice.
    if (!windowed_) j.billed = jobBilled_;
    j.currentContract = figures_.contract;
    j.currentBudget = figures_.budget;
    j.currentBilled = figures_.billed;
    j.currentCost = figures_.costToDate;
    return j;
  }
  // Tries the job's loaded budget lines first, then reads the budget line by its key, and last
  // takes the name of the plain cost code, cut from the first COSTCODELEN characters.
  std::string budgetDescription(std::string_view codeTypeGroup) {
    if (const auto it = byMask_.find(rt::clipView(codeTypeGroup)); it != byMask_.end()) return it->second->description;
    // A line not selected by the pre-walk: read the job's budget line itself.
    std::string found;
    bool hit = false;
    if (!db::eachKeyRow(JCC_KEYJOBCODETYPE, {"Description"}, {rt::Value(job_), rt::Value(std::string(codeTypeGroup))},
                        [&](const db::ColumnRow& r) {
                          // Keeps the first row's text. The separate flag tells a budget line with
                          // a blank description from no budget line at all; only the latter falls
                          // through to the cost code's name.
                          if (!hit) found = std::string(r.text(0));
                          hit = true;
                        }))
      ReadFailed("JCCost");
    if (hit) return found;
    return builder_.names.costCodeDescription(std::string(codeTypeGroup.substr(0, COSTCODELEN)));
  }
  // Income has no budget line to name it, so it gets a fixed text. A description that comes back
  // empty is shown as "Not Found".
  std::string codeDescription(std::string_view codeTypeGroup) {
    if (IncomeOrCode(codeTypeGroup) == kIncomeCode) return "Income Cost Category";
    std::string d = budgetDescription(codeTypeGroup);
    return d.empty() ? std::string("Not Found") : d;
  }

  void showProgress(const LedgerLine& l) {
    progress_.recordId = l.recordId;
    progress_.period = l.fiscalPeriod;
  }

  // ---- the sources of one code
  void postedLines(const BudgetLine& b) {
    // Takes the ledger lines of the whole cost code whatever their type, since nextCode calls this
    // once per code. The budget line passed in supplies the code and serves as fallback for unit
    // and unit budget.
    const auto it = byCode_.find(rt::clipView(b.costCode));
    if (it == byCode_.end()) return;
    const bool groups = f_.SelectedGroups == "1" && !f_.Groups.clip().empty();
    for (const std::size_t at : it->second) {
      const LedgerLine& l = ledger_[at];
      if (!ledgerLimitsPass(l, false)) continue;
      if (!IsCostLine(l)) continue;
      if (journalOff(l.journalId)) continue;
      if (!typeOn(f_, l.costType)) continue;
      if (groups && !GroupPasses(q_.groups, f_.ChangeOrderDetail == 1, l.groupCode)) continue;
      // The two limits treat a missing id differently: a line without an employee passes the
      // employee limit, while a line without a vendor fails the vendor limit.
      if (f_.SelectedEmployees && l.employee != 0 && !employeePasses(l.employee)) continue;
      if (f_.SelectedVendors && (l.vendor == 0 || !vendorPasses(l.vendor))) continue;
      showProgress(l);
      // The setting is tested first, so voided is asked only when the format wants voided lines
      // left out.
      if (f_.ProjectedOverrunAmount.value().sign() != 0 && builder_.names.voided(l)) continue;
      const std::string ctg = IncomeOrCode(CodeTypeGroupOf(l));
      // A line the queues already hold is skipped before any total is touched. Moving this test
      // below the additions would count its amount twice.
      if (q_.holdsLine(l.jobId, ctg, l.transDate, l.recordId)) continue;
      const bool labor = l.costType == "L";
      // The mask follows the budget line of the ledger line's own code, type and group. A material
      // line is thus judged by the material unit budget even when the walk stands on the labor
      // line of that code.
      const bool mask = masked(labor, unitBudgetOf(ctg, b));
      builder_.costEntries(l, ctg, mask, entries_);
      for (const SortLine& s : entries_) q_.addLine(s);
      const rt::Decimal amount = DebitPositive(l, l.amount);
      const rt::Decimal qty = DebitPositive(l, l.quantity);
      const rt::Decimal maskedQty = mask ? rt::Decimal() : qty;
      if (!rt::clipView(l.jobId).empty()) {
        JobTotal& j = jobTotal();
        // A line without a cost type, or one flagged as job billing, stays out of the job's
        // amount, though its quantity still counts here and its amount still reaches the code
        // total below.
        if (!l.costType.empty() && !l.jobBilling) j.amount += amount;
        if (labor) {
          j.laborQuantity += qty;
          j.laborAmount += amount;
        }
        j.quantity += maskedQty;
        if (sameKey(l.journalId, "E/C")) ++j.eqTotal;
      }
      bool made = false;
      CodeTotal& c = q_.code(job_, ctg, &made);
      // Codes with a selected budget line got their total in addBudgetLines, so this fills in the
      // text for codes that were posted without one.
      if (made) {
        c.description = codeDescription(ctg);
        c.unit = b.unit.empty() ? std::string("Units") : b.unit;
      }
      c.amount += amount;
      c.quantity += maskedQty;
      // Clears the mark addBudgetLines set on every budgeted code, now that a line has been filed
      // for it.
      c.noDetail = 0;
      if (sameKey(l.journalId, "E/C")) ++c.eqTotal;
    }
  }

  // Finds or makes the code total for an unposted or open line. Description and unit are set only
  // on making; the unit is the first that is filled of unitFirst, the budget line's unit and
  // "Units". A blank order unit with a budget unit of "CY" gives "CY".
  CodeTotal& codeOfBudgetLine(const BudgetLine& b, std::string_view ctg, std::string_view unitFirst = {}) {
    bool made = false;
    CodeTotal& c = q_.code(job_, ctg, &made);
    if (made) {
      c.description = b.description;
      const std::string u = std::string(rt::clipView(unitFirst)).empty() ? b.unit : std::string(rt::clipView(unitFirst));
      c.unit = u.empty() ? std::string("Units") : u;
    }
    c.noDetail = 0;
    return c;
  }

  // The unit budget of the job's budget line for the code, type and group
  // (the line walked when the job has none).
  rt::Decimal unitBudgetOf(std::string_view codeTypeGroup, const BudgetLine& walked) const {
    if (const auto it = byMask_.find(rt::clipView(codeTypeGroup)); it != byMask_.end()) return it->second->unitBudget;
    return walked.unitBudget;
  }
  template <typename T>
  static const std::vector<const T*>& entriesOf(const std::unordered_map<std::string, std::vector<const T*>>& m,
                                                const std::string& code) {
    // One shared empty list lets callers loop over a code that has no entries without testing for
    // it. Lookups here are case-sensitive, so the code passed in must already be upper case.
    static const std::vector<const T*> none;
    const auto it = m.find(code);
    return it == m.end() ? none : it->second;
  }

  // The cost code is the first COSTCODELEN characters, clipped and in upper case, and the type is
  // the character right after. Text too short to hold a type gives a space, which typeOn lets
  // through.
  std::pair<std::string, char> splitCode(std::string_view code) const {
    const std::size_t n = COSTCODELEN;
    const std::string c(code.substr(0, std::min(n, code.size())));
    const char t = code.size() > n ? code[n] : ' ';
    return {upper(c), t};
  }

  // Files the unposted time of one cost code. Each entry is tested by the type inside its own
  // code, not by the type of the budget line walked.
  void timesheetLines(const BudgetLine& b) {
    for (const UnpostedTime* tp : entriesOf(timeByCode_, upper(b.costCode))) {
      const UnpostedTime& t = *tp;
      const auto [code, type] = splitCode(t.code);
      if (!typeOn(f_, std::string(1, type))) continue;
      if (f_.SelectedEmployees && !employeePasses(t.employee)) continue;
      CodeTotal& c = codeOfBudgetLine(b, rt::clipView(t.code));
      c.amount += t.amount;
      c.quantity += t.allHours;
      // One time entry can make several listing lines, so the totals are added outside this loop,
      // once per entry.
      for (SortLine& s : builder_.timesheetEntries(job_, t)) q_.addLine(std::move(s));
      JobTotal& j = jobTotal();
      j.amount += t.amount;
      j.laborAmount += t.amount;
      j.quantity += t.hours;
      j.laborQuantity += t.hours;
    }
  }

  void invoiceLines(const BudgetLine& b) {
    for (const UnpostedPayable* pp : entriesOf(payablesByCode_, upper(b.costCode))) {
      const UnpostedPayable& p = *pp;
      const auto [code, type] = splitCode(p.code);
      if (!typeOn(f_, std::string(1, type))) continue;
      if (f_.SelectedVendors && !vendorPasses(static_cast<std::uint32_t>(p.vendor))) continue;
      const bool mask = masked(type == 'L', unitBudgetOf(rt::clipView(p.code), b));
      // The masked quantity goes to the line, the code total and the job total alike, which keeps
      // the three in agreement; the amount always goes in full.
      const rt::Decimal qty = mask ? rt::Decimal() : p.quantity;
      CodeTotal& c = codeOfBudgetLine(b, rt::clipView(p.code));
      c.amount += p.amount;
      c.quantity += qty;
      q_.addLine(builder_.invoiceEntry(job_, p, qty, b.unit));
      JobTotal& j = jobTotal();
      j.amount += p.amount;
      j.quantity += qty;
    }
  }

  void orderLines(const BudgetLine& b) {
    for (const PODETAIL_Record* dp : entriesOf(ordersByCode_, upper(b.costCode))) {
      const PODETAIL_Record& d = *dp;
      const auto [code, type] = splitCode(d.CostCode.view());
      // Tested before the order is looked up, so lines with a higher status cost no lookup.
      if (d.Status > 1) continue;
      // The detail line itself is not asked for a vendor; the vendor limit needs the order it
      // belongs to.
      const PurchaseOrder o = builder_.names.order(d.POID);
      if (f_.SelectedVendors && !vendorPasses(static_cast<std::uint32_t>(o.vendor))) continue;
      const rt::Decimal openQty = d.QtyOrdered.value() - d.QtyInvoiced.value();
      // Values what is ordered but not yet invoiced, to two decimals. With 10 ordered, 4 invoiced
      // and a price of 12.3456, the open quantity is 6 and 6 x 12.3456 = 74.0736 is filed as
      // 74.07.
      const rt::Decimal openAmount =
          rt::Dec<15, 2>(openQty * rt::Decimal::fromDouble(d.UnitPrice, 6)).value();
      const bool mask = masked(type == 'L', unitBudgetOf(d.CostCode.clip(), b));
      const rt::Decimal qty = mask ? rt::Decimal() : openQty;
      CodeTotal& c = codeOfBudgetLine(b, d.CostCode.clip(), d.Unit.view());
      c.amount += openAmount;
      c.quantity += qty;
      q_.addLine(builder_.orderEntry(job_, d, o, openAmount, qty, b.unit));
      JobTotal& j = jobTotal();
      j.amount += openAmount;
      j.quantity += qty;
    }
  }

  // ---- income and receipts of the job
  void incomeAndReceipts() {
    // Income and receipts do not hang on a budget line, so loadJob runs this once per job, ahead
    // of the walk through its codes.
    const bool income = f_.TypeIncome != 0;
    const bool receipts = f_.SuppressJobName != 0;
    for (const LedgerLine& l : ledger_) {
      // The date limit uses the transaction date here, whatever BondingSort says.
      if (!ledgerLimitsPass(l, true)) continue;
      const std::string journal = upper(l.journalId);
      // When only receipts are wanted, the other journals drop out before the invoice lookup.
      if (!income && journal != "C/R") continue;
      if (l.arInvoice && builder_.names.arInvoice(l.arInvoice).kind == 3) continue;
      // The journal-id limit is applied to S/J and to ids outside the five named here. An income
      // line posted through G/J therefore stays in even when that journal is ticked off.
      if (f_.SelectedJournalIDs && (journal == "S/J" || (journal != "A/P" && journal != "P/R" && journal != "J/C" &&
                                                          journal != "G/J" && journal != "E/C")) &&
          journalOff(journal))
        continue;
      if (IsIncomeLine(l)) {
        // With income off, an income line of the C/R journal ends here and does not go on to be
        // taken as a receipt.
        if (!income) continue;
        showProgress(l);
        if (q_.holdsLine(l.jobId, kIncomeCode, l.transDate, l.recordId)) continue;
        q_.addLine(builder_.incomeEntry(l));
        const rt::Decimal amount = DebitPositive(l, l.amount);
        const rt::Decimal qty = DebitPositive(l, l.quantity);
        JobTotal& j = jobTotal();
        // Income amounts are credits and come out negative, so the sign is turned: a line of
        // -500.00 adds 500.00 to billed. Without a window the job record's figure is already in
        // place and nothing is added.
        if (windowed_) j.billed += -amount;
        bool made = false;
        CodeTotal& c = q_.code(job_, kIncomeCode, &made);
        if (made) {
          c.description = IncomeOrCode(CodeTypeGroupOf(l)) == kIncomeCode ? std::string("Income Cost Category")
                                                                          : codeDescription(CodeTypeGroupOf(l));
          c.unit = "Units";
          c.noDetail = 0;
        }
        c.amount += amount;
        c.quantity += qty;
      } else if (journal == "C/R" && receipts) {
        addCashReceiptLine(l);
      }
    }
    if (receipts) receiptsOfJob();
  }

  void addCashReceiptLine(const LedgerLine& l) {
    // The sign is turned so that money received counts as positive: -250.00 becomes 250.00.
    const rt::Decimal amount = -DebitPositive(l, l.amount);
    const std::string ctg = IncomeOrCode(CodeTypeGroupOf(l));
    // Receipts have job and code totals of their own in the queues, apart from the cost totals.
    q_.receiptJob(l.jobId).amount += amount;
    bool made = false;
    ReceiptCode& c = q_.receiptCode(l.jobId, ctg, &made);
    if (made) c.description = ctg == kIncomeCode ? std::string("Income Cost Category") : budgetDescription(ctg);
    c.amount += amount;
    if (q_.holdsReceipt(l.jobId, ctg, l.transDate, l.recordId)) return;
    q_.addReceipt(builder_.receiptEntry(l, l.jobId, ctg, amount, false));
  }

  void receiptsOfJob() { receipts_.gather(q_, builder_, job_); }

  // ---- the job walk
  bool jobPasses() {
    // Works on the job in the global JCH record. The tests may disturb that record, which is why
    // nextJob keeps a copy around the call.
    const std::string job = JCH.JobID.clip();
    if (f_.SelectedJobs == 2 && !jobInList(job)) return false;
    if (!JobCustomersPass(f_)) return false;
    ReadJobCustomer(customers_);
    // The user-defined field tests run only for formats that have list rows; both the job's and
    // the customer's must pass.
    if (hasLists_ && (!tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID) ||
                      !tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f_.LimitID)))
      return false;
    // Jobs with Closed 1 need PrintNotes set, and jobs that are neither active nor Closed 1 need
    // Unfinished set. A job with Active 0 and Closed 0 thus drops out unless Unfinished is on.
    if (!f_.PrintNotes && JCH.Closed == 1) return false;
    if (!f_.Unfinished && !JCH.Active && JCH.Closed != 1) return false;
    if (!f_.CompleteInProcess.clip().empty() && upper(f_.CompleteInProcess.view()) != upper(JCH.Category.view()))
      return false;
    // A blank department or "ALL", in either case, admits every department.
    const std::string dept = f_.Department.clip();
    if (!dept.empty() && upper(dept) != "ALL" && upper(dept) != upper(JCH.DepartmentID.view())) return false;
    // Values 1 to 11 pick which of the job's dates to test. The bounds are held as decimals, so
    // the date is turned into one too; both ends are included.
    if (f_.SelectedAmounts >= 1 && f_.SelectedAmounts <= 11) {
      const rt::Decimal d(JobDateOfKind(f_.SelectedAmounts));
      if (d < f_.AmountFrom.value() || d > f_.AmountTo.value()) return false;
    }
    if (!managers_.admits(job)) return false;
    if (!JobPeoplePass(f_)) return false;
    if (!JobBillingTypePasses(f_)) return false;
    return true;
  }

  // Adds to a batch the read of the job's selected budget lines, each with
  // its code total.
  void addBudgetLines(db::KeyReads& reads) {
    // Only queues the read. The callback runs later, in RunReads, so it must work on members and
    // its own row and not on locals of this method.
    reads.add(
        JCC_KEYJOBID,
        {"JobID", "EntryMask", "CostCode", "CostType", "Description", "UnitName", "CurrentUnitBudget", "CurrentBudget"},
        {rt::Value(job_)}, [&](const db::ColumnRow& r) {
          BudgetLine b;
          b.costCode = std::string(r.text(2));
          if (!codeSelected(b.costCode)) return;
          b.costType = std::string(r.text(3));
          if (!typeOn(f_, b.costType)) return;
          b.jobId = std::string(r.text(0));
          b.entryMask = std::string(r.text(1));
          b.description = std::string(r.text(4));
          b.unit = std::string(r.text(5));
          b.unitBudget = r.decimal(6);
          b.budget = r.decimal(7);
          bool made = false;
          CodeTotal& c = q_.code(b.jobId, b.entryMask, &made);
          // Counts the totals this walk really makes, to be set against the count from start when
          // finish reports the codes left out.
          if (made) ++budgetCodesMade_;
          c.description = b.description;
          // Starts the total at zero and marks it as having no detail. These resets must come
          // before any line of the job is filed, or they would wipe amounts already added.
          c.quantity = 0;
          c.amount = 0;
          c.eqTotal = 0;
          c.noDetail = 1;
          c.unit = b.unit.empty() ? std::string("Units") : b.unit;
          c.budget = b.budget;
          budget_.push_back(std::move(b));
        });
  }

  // The entries of the job walked last go to the scratch file.
  void setAsideJob() {
    if (setAside_ && jobLoaded_) q_.setAsideJob(job_);
    jobLoaded_ = false;
  }

  void loadJob() {
    // Must come first, because it sets aside the entries under job_, which the next lines replace.
    setAsideJob();
    jobLoaded_ = true;
    job_ = JCH.JobID.clip();
    jobName_ = JCH.JobName.clip();
    // Without this the new job's lines would be added to the previous job's total.
    jobTotal_ = nullptr;
    jobBilled_ = JCH.Billed.value();
    figures_ = {JCH.CurrentContract.value(), JCH.TotalBudget.value(), JCH.Billed.value(),
                JCH.TotalCostToDate.value()};
    builder_.beginJob(job_);
    ledger_.clear();
    byCode_.clear();
    orders_.clear();
    budget_.clear();
    // Any employee or vendor limit, range or list, turns off both income and receipts.
    const bool sourcesOpen = f_.SelectedEmployees == 0 && f_.SelectedVendors == 0;
    const bool receipts = f_.SuppressJobName && sourcesOpen;
    // The job's rows in one batch: its ledger with the invoices and payroll
    // transactions its rows name, open order lines, budget lines and
    // receipts with the journal numbers of their ledger rows.
    db::KeyReads reads;
    reads.add(GLT_KEYJOBCODE, kLedgerFields, {rt::Value(std::string("J")), rt::Value(job_)}, NameCache::ledgerJoins(),
              [&](const db::ColumnRow& r) {
                ledger_.push_back(LedgerLineOf(r));
                builder_.names.holdJoined(ledger_.back(), r);
              });
    // The same condition guards orderLines in nextCode; the two must change together, or order
    // lines would be read for nothing or be missing when wanted.
    if (f_.ActivityStatus == "1" && f_.SelectedCustomers == 0 && f_.SelectedEmployees == 0)
      reads.add(POD_KEYJOBID, db::fieldNames(PODETAIL_Decl), {rt::Value(job_)},
                [&](const db::ColumnRow& r) { r.load(&orders_.emplace_back()); });
    addBudgetLines(reads);
    if (receipts) receipts_.addReads(reads, job_);
    RunReads(reads);
    // Lines are indexed in ledger order, so the lines of one code keep their key order. The lookup
    // by view makes a new string only for a code not met before.
    for (std::size_t i = 0; i < ledger_.size(); ++i) {
      const std::string_view code = rt::clipView(ledger_[i].costCode);
      auto at = byCode_.find(code);
      if (at == byCode_.end()) at = byCode_.emplace(std::string(code), std::vector<std::size_t>()).first;
      at->second.push_back(i);
    }
    lines_ = &budget_;
    byMask_.clear();
    // Built after the batch has run, since adding to budget_ could move the lines these pointers
    // name. If a mask occurs twice, the first line keeps it.
    for (const BudgetLine& b : *lines_)
      if (const std::string_view mask = rt::clipView(b.entryMask); byMask_.find(mask) == byMask_.end())
        byMask_.emplace(std::string(mask), &b);
    timeByCode_.clear();
    // The three maps below hold pointers to entries owned elsewhere, keyed by the upper-case code
    // that splitCode returns and the per-code methods look up.
    for (const UnpostedTime& t : unposted_->timesheets(job_)) timeByCode_[splitCode(t.code).first].push_back(&t);
    payablesByCode_.clear();
    for (const UnpostedPayable& p : unposted_->payables(job_)) payablesByCode_[splitCode(p.code).first].push_back(&p);
    ordersByCode_.clear();
    for (const PODETAIL_Record& d : orders_) ordersByCode_[splitCode(d.CostCode.view()).first].push_back(&d);
    next_ = 0;
    lastCode_.clear();
    // Comes last: it adds to code totals the batch has just reset, and looks up descriptions
    // through byMask_.
    if ((f_.TypeIncome || f_.SuppressJobName) && sourcesOpen) incomeAndReceipts();
  }
};

// The queues are kept by reference, so they must outlive the pass.
DetailPass::DetailPass(DetailQueues& queues) : impl_(std::make_unique<Impl>(queues)) {}
// Defined here, where Impl is complete, because the unique_ptr needs the full type to destroy it.
DetailPass::~DetailPass() = default;

const JCLIMITS_Record& DetailPass::format() const { return impl_->f_; }
// Both accessors return references to live state, so what a caller sees changes as the pass moves
// on.
const SortProgress& DetailPass::progress() const { return impl_->progress_; }

// Answers false when the stored format cannot be read; by then the earlier results have already
// been cleared.
bool DetailPass::start(std::uint32_t formatId, rt::Date today) {
  Impl& m = *impl_;
  DetailQueues& q = m.q_;
  q.clearResults();
  if (!ReadStoredFormat(formatId, m.f_)) return false;
  JCLIMITS_Record& f = m.f_;
  m.hasLists_ = FormatHasListRows(f.LimitID);
  m.customers_.clear();
  m.setAside_ = setAside;
  m.jobLoaded_ = false;
  CompleteDetailBounds(f, today);
  // A manager's jobs that could not be read admit none, and the listing
  // stops on the failure the limit noted.
  m.managers_ = ManagerLimit(f, forcedManager);
  m.windowed_ = f.SelectedDates || f.SelectedFP;
  m.builder_.setOptions(f);
  m.jobList_.clear();
  if (f.SelectedJobs == 2) {
    // The shared job list is refilled under its lock, held to the end of this block. jobList_ gets
    // the same ids, cut to ten characters, so the pass itself can test jobs without that lock.
    auto jl = JOBLISTQ.lock();
    JOBLISTQ.free();
    for (const ListEntry& e : FormatList(f.LimitID, "JobID")) {
      JOBLISTQ.JobID = rt::SUB(e.text, 1, 10);
      JOBLISTQ.add();
      m.jobList_.push_back(upper(rt::SUB(e.text, 1, 10)));
    }
  }
  m.codeList_.clear();
  if (f.SelectedCostCodes == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "CostCode")) m.codeList_.push_back(upper(e.text));
  q.employees.clear();
  if (f.SelectedEmployees == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "EmployeeID")) q.employees.push_back(e.number);
  q.vendors.clear();
  if (f.SelectedVendors == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "VendorID")) q.vendors.push_back(e.number);

  // The progress total and the code totals the selected budget lines make,
  // counted in one narrow walk; each job's lines are read when it is walked.
  m.progress_ = SortProgress();
  m.budgetCodes_ = 0;
  m.budgetCodesMade_ = 0;
  // The last job and code counted, and job and mask: ids compared as the
  // keys compare them, no copy made a row.
  std::string pairJob, pairCode, maskJob, mask;
  bool pairSeen = false, maskSeen = false;
  // Starts at the first job of the range and relies on key order: rows of one job come together,
  // and passing the upper job ends the walk.
  db::KeyCursor cursor(JCC_KEYJOBID, {"JobID", "EntryMask", "CostCode", "CostType"}, rt::Value(f.JobFrom.clip()));
  while (cursor.next()) {
    const db::ColumnRow r = cursor.row();
    const std::string_view job = r.text(0);
    if (f.SelectedJobs == 1 && KeyTextLess(f.JobTo.view(), job)) break;
    if (f.SelectedJobs == 2 && !m.jobInList(job)) continue;
    const std::string_view costCode = r.text(2);
    if (!m.codeSelected(costCode)) continue;
    // Counts a code when job or cost code changes. Rows for job J1 with codes 100 (labor), 100
    // (material) and 200 (labor) add 2 to the total.
    if (!pairSeen || !sameKey(job, pairJob) || !sameKey(costCode, pairCode)) {
      ++m.progress_.total;
      pairJob.assign(job);
      pairCode.assign(costCode);
      pairSeen = true;
    }
    // Comes after the progress count, so codes whose types are all switched off are in the total
    // though nextCode never reaches them. Jobs refused later by jobPasses are in it as well, so
    // the count can end below the total.
    if (!typeOn(f, r.text(3))) continue;
    const std::string_view entryMask = r.text(1);
    // Counts distinct job and mask pairs, which is what the code totals are keyed by; three masks
    // under two cost codes count as 3.
    if (!maskSeen || !sameKey(job, maskJob) || !sameKey(entryMask, mask)) ++m.budgetCodes_;
    maskJob.assign(job);
    mask.assign(entryMask);
    maskSeen = true;
  }
  if (cursor.failed()) ReadFailed("JCCost");
  if (setAside) q.startSettingAside();

  q.groups = GroupPieces(f.Groups.clip());
  // Each kind of unposted cost is asked for under the same limits that nextCode puts on
  // timesheetLines and invoiceLines; otherwise 0 is passed for it.
  m.unposted_ = std::make_unique<UnpostedByJob>(
      f.SelectedCustomers == 0 && f.SelectedVendors == 0 ? f.SelectManager : 0,
      f.SelectedCustomers == 0 && f.SelectedEmployees == 0 ? f.SelectSupervisor : 0, 0, 0);

  m.jobWalk_.open(JCHEADER);
  db::CLEAR(JCHEADER);
  // Places the walk at the first job of the range without reading it; the NEXT in nextJob fetches
  // that row.
  JCH.JobID = f.JobFrom;
  db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
  return true;
}

bool DetailPass::nextJob() {
  Impl& m = *impl_;
  // Once the jobs have run out, or when no walk is open, further calls keep answering false.
  if (m.jobsDone_ || !m.jobWalk_.holds()) return false;
  for (;;) {
    db::NEXT(JCHEADER);
    // Both a failed read and the end of the table leave the loop; ReadFailed is asked first so
    // that a failure is not taken for a plain end.
    if (ReadFailed("JCHeader") || rt::ERRORCODE()) break;
    if (m.f_.SelectedJobs == 1 && KeyTextLess(m.f_.JobTo.view(), JCH.JobID.view())) break;
    // loadJob reads the job from JCH, so the record is put back after the tests, whatever they did
    // to it.
    const JCHEADER_Record job = JCH;
    const bool passes = m.jobPasses();
    JCH = job;
    if (!passes) continue;
    m.progress_.job = JCH.JobID.clip();
    m.loadJob();
    return true;
  }
  m.jobsDone_ = true;
  return false;
}

bool DetailPass::nextCode() {
  Impl& m = *impl_;
  const JCLIMITS_Record& f = m.f_;
  // Handles one cost code per call and answers true even if that code filed no line; false means
  // the job has no codes left.
  while (m.lines_ && m.next_ < m.lines_->size()) {
    const BudgetLine& b = (*m.lines_)[m.next_++];
    // Budget lines come in key order, so those of one code with several types are neighbors.
    // Without this skip, a code with a labor and a material line would have its unposted and open
    // lines filed twice.
    if (sameKey(b.costCode, m.lastCode_)) continue;
    m.lastCode_.assign(b.costCode);
    ++m.progress_.count;
    m.progress_.code = b.entryMask;
    m.postedLines(b);
    if (f.SelectManager && f.SelectedCustomers == 0 && f.SelectedVendors == 0) m.timesheetLines(b);
    if (f.SelectSupervisor && f.SelectedCustomers == 0 && f.SelectedEmployees == 0) m.invoiceLines(b);
    if (f.ActivityStatus == "1" && f.SelectedCustomers == 0 && f.SelectedEmployees == 0) m.orderLines(b);
    return true;
  }
  return false;
}

// Moves the position to the end, so the next nextCode answers false. What the job has filed so far
// stays in the queues.
void DetailPass::skipRestOfJob() {
  if (impl_->lines_) impl_->next_ = impl_->lines_->size();
}

// Call it after the last job: the sort below moves the job totals, after which the pointer kept in
// jobTotal_ no longer names the right one.
void DetailPass::finish() {
  Impl& m = *impl_;
  m.jobWalk_.close();
  m.setAsideJob();
  const JCLIMITS_Record& f = m.f_;
  DetailQueues& q = m.q_;
  // The counts are unsigned, so the smaller is subtracted: 5 counted and 7 made give 0 instead of
  // wrapping to a huge number.
  q.countCodesLeftOut(m.budgetCodes_ - std::min(m.budgetCodes_, m.budgetCodesMade_));
  m.budgetCodes_ = m.budgetCodesMade_ = 0;
  std::sort(q.jobs.begin(), q.jobs.end(),
            [](const JobTotal& a, const JobTotal& b) { return KeyTextLess(a.jobId.view(), b.jobId.view()); });
  // Unposted costs of every job, whatever the limits.
  std::unique_ptr<UnpostedByJob> all;
  if (f.SelectManager || f.SelectSupervisor)
    all = std::make_unique<UnpostedByJob>(f.SelectManager, f.SelectSupervisor, 0, 0);
  rt::Date cutOff = 0;
  if (m.windowed_) {
    // The listings' own cutoff: the run's day, lowered to the window's ends
    // (a change order made after today is not yet the job's).
    cutOff = rt::TODAY();
    // The earliest end wins. With a run day of 500, a date limit ending at 480 and a period ending
    // at 490, the cutoff is 480. A period end of 0 is ignored.
    if (f.SelectedDates && f.DateTo < cutOff) cutOff = f.DateTo;
    if (f.SelectedFP) {
      const rt::Date end = PeriodWindowEnd(f);
      if (end != 0 && end < cutOff) cutOff = end;
    }
  }
  for (JobTotal& j : q.jobs) {
    // Copies out the job record's figures that jobTotal parked in the current fields, before
    // SetCurrentJobFigures is given the same total to fill.
    const Impl::JobFigures fig{j.currentContract.value(), j.currentBudget.value(), j.currentBilled.value(),
                               j.currentCost.value()};
    j.contract = fig.contract;
    j.budget = fig.budget;
    j.cost = j.amount.value();
    rt::Decimal unposted;
    if (all) {
      for (const UnpostedTime& t : all->timesheets(j.jobId.clip())) unposted += t.amount;
      for (const UnpostedPayable& p : all->payables(j.jobId.clip())) unposted += p.amount;
    }
    SetCurrentJobFigures(j, fig.contract, fig.budget, fig.billed, fig.costToDate, unposted);
    if (m.windowed_) {
      struct Order {
        std::int32_t coid;
        bool outOfContract, outOfBudget;
        rt::Decimal approvedAmount;
      };
      // The change orders are collected first, and their detail rows are read after that read has
      // ended instead of inside its callback.
      std::vector<Order> orders;
      if (!db::eachKeyRow(JCCOH_KEYJOBID, {"COID", "Status", "OriginationDate", "ApprovedAmt"}, {rt::Value(j.jobId.clip())},
                          [&](const db::ColumnRow& r) {
                            const auto made = static_cast<rt::Date>(r.integer(2));
                            orders.push_back({static_cast<std::int32_t>(r.integer(0)),
                                              ContractAsOfLeavesOut(r.text(1), made, cutOff),
                                              BudgetAsOfLeavesOut(r.text(1), made, cutOff), r.decimal(3)});
                          }))
        ReadFailed("JCCOH");
      // The contract and budget as of the cutoff: what the stored ones hold
      // of the change orders made after it comes off, as in every family.
      for (const Order& o : orders) {
        // Contract and budget are judged separately for each order. With a stored contract of
        // 100,000 and an approved order of 5,000 left out, the contract becomes 95,000; the budget
        // instead loses the revision amounts of the order's detail rows.
        if (o.outOfContract) j.contract -= o.approvedAmount;
        if (!o.outOfBudget) continue;
        if (!db::eachKeyRow(JCCOD_KEYCOID, {"BudgetRevisionAmt"}, {rt::Value(static_cast<std::int64_t>(o.coid))},
                            [&](const db::ColumnRow& r) { j.budget -= r.decimal(0); }))
          ReadFailed("JCCOD");
      }
    }
    // Cost is the sum of the lines filed under the run's limits, not the job record's cost to
    // date.
    j.grossProfit = j.billed.value() - j.cost.value();
    // A job with nothing billed gets 0 percent instead of a division by zero. Billed 200 and cost
    // 150 give a profit of 50, or 25 percent.
    j.grossProfitPercent = j.billed.isZero() ? 0 : j.grossProfit.toDouble() / j.billed.toDouble() * 100;
  }
}

}  // namespace tlyjc::detail
