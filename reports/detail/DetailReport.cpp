// PRINTJCDETAIL, "Job Cost Detail Listing": the lines the sorting pass
// gathered, job by job and cost code by cost code (detail, labor
// summarized, or one summary line per code), with code, set and job totals,
// cash receipts and the billing and profit block; a page of likely reasons
// when no job was gathered.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/NOTES.h"
#include "db/ColumnReader.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailLimitLines.h"
#include "reports/detail/DetailLine.h"
#include "reports/detail/DetailListing.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::detail {
namespace {

constexpr char T = '\t';
std::string fmt(const rt::Decimal& v, const char* picture) { return rt::FORMAT(v, picture); }
std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), T); }
// Built on first use and kept for later calls, so formatting many export lines does not build the
// picture again. The receipt and item pictures below work the same way.
const rt::Picture& money() {
  static const rt::Picture p("@n-15.2");
  return p;
}
const rt::Picture& receipt() {
  static const rt::Picture p("@n15.2");
  return p;
}
// A count of equipment items, blank when none.
const rt::Picture& items() {
  static const rt::Picture p("@n_10b");
  return p;
}
// Multiplies before dividing and brings the result to two decimals: a part of 250 in a whole of
// 2,000 gives 25,000 / 2,000 = 12.50. A whole of zero gives 0 instead of a division by zero, as
// happens for a job without cost.
rt::Decimal percentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole.isZero() ? rt::Decimal() : rt::Dec<15, 2>(part * 100 / whole).value();
}
bool lessNoCase(std::string_view a, std::string_view b) { return rt::compareTextNoCase(a, b) < 0; }

// Prints the gathered jobs, a few per step. The bound report fields read this object's members, so
// each printing method first sets the members a band shows and then prints the band. The code,
// line and receipt pointers point into the entries of the job in hand and are set back to null
// once their part is printed.
class DetailBody : public ReportBody {
 public:
  explicit DetailBody(DetailQueues& q) : q_(q) {}

  // Each lambda captures this and gives the member's value at the moment it is called. A null
  // pointer yields blank or zero, so a field bound to a code or line shows nothing outside it.
  // Members without such a guard, such as percent_ and budget_, keep their last value until set
  // again.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("ReportTitle", [this] { return rt::Value(title_); });
    r.bind("JobHeader", [this] { return rt::Value(jobHeader_); });
    r.bind("JobFooter", [this] { return rt::Value(jobFooter_); });
    // Cost code.
    r.bind("CCQ:Description", [this] { return rt::Value(code_ ? rt::CLIP(code_->description.view()) : std::string()); });
    r.bind("CCQ:CodeTypeGroup", [this] { return rt::Value(code_ ? rt::CLIP(code_->codeTypeGroup.view()) : std::string()); });
    // The quantity and amount come from the members printCode works out, not from the code's own
    // entry, because the payroll lines this user may not see are already taken off there.
    r.bind("CCQ:Quantity", [this] { return rt::Value(code_ ? codeQuantity_ : rt::Decimal()); });
    r.bind("CCQ:Amount", [this] { return rt::Value(code_ ? codeAmount_ : rt::Decimal()); });
    r.bind("CCQ:EqTotal", [this] { return rt::Value(static_cast<std::int64_t>(code_ ? code_->eqTotal : 0)); });
    r.bind("JCC:CurrentBudget", [this] { return rt::Value(budget_); });
    r.bind("JCC:CurrentUnitBudget", [this] { return rt::Value(unitBudget_); });
    r.bind("SummaryUnit", [this] { return rt::Value(summaryUnit_); });
    r.bind("PerUnitText", [this] { return rt::Value(perUnitText_); });
    r.bind("EquipmentText", [this] { return rt::Value(equipmentText_); });
    r.bind("PercentOfTotal", [this] { return rt::Value(percent_); });
    r.bind("SetTotal", [this] { return rt::Value(setTotal_); });
    r.bind("SetTotalPrompt", [this] { return rt::Value(setPrompt_); });
    // Line.
    r.bind("GLQ:Amount", [this] { return rt::Value(line_ ? line_->amount.value() : rt::Decimal()); });
    r.bind("GLQ:Billed", [this] { return rt::Value(line_ ? rt::CLIP(line_->billed.view()) : std::string()); });
    r.bind("GLQ:CheckNo", [this] { return rt::Value(line_ ? rt::CLIP(line_->checkNo.view()) : std::string()); });
    r.bind("GLQ:AccountNumber", [this] { return rt::Value(line_ ? rt::CLIP(line_->account.view()) : std::string()); });
    r.bind("GLQ:Unit", [this] { return rt::Value(line_ ? rt::CLIP(line_->unit.view()) : std::string()); });
    r.bind("GLQ:Quantity", [this] { return rt::Value(line_ ? line_->quantity.value() : rt::Decimal()); });
    r.bind("GLQ:Description", [this] { return rt::Value(line_ ? rt::CLIP(line_->description.view()) : std::string()); });
    r.bind("GLQ:RecordID", [this] { return rt::Value(static_cast<std::int64_t>(line_ ? line_->recordId : 0)); });
    r.bind("GLQ:PeriodLabel", [this] { return rt::Value(line_ ? rt::CLIP(line_->periodLabel.view()) : std::string()); });
    r.bind("GLQ:JournalString", [this] { return rt::Value(line_ ? rt::CLIP(line_->journalString.view()) : std::string()); });
    r.bind("GLQ:TransDate", [this] { return rt::Value(static_cast<std::int64_t>(line_ ? line_->transDate : 0)); });
    // Note.
    r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(note_.date)); });
    r.bind("NOTE:UserID", [this] { return rt::Value(note_.user); });
    r.bind("NOTE:Heading", [this] { return rt::Value(note_.heading); });
    r.bind("NOTE:Note", [this] { return rt::Value(note_.text); });
    // Job.
    r.bind("LaborPerHour", [this] { return rt::Value(laborPerHour_); });
    r.bind("JobPerUnit", [this] { return rt::Value(jobPerUnit_); });
    r.bind("JQ:LaborQuantity", [this] { return rt::Value(laborQuantity_); });
    r.bind("JQ:LaborAmount", [this] { return rt::Value(laborAmount_); });
    r.bind("JQ:Quantity", [this] { return rt::Value(jobQuantity_); });
    r.bind("JQ:Amount", [this] { return rt::Value(jobAmount_); });
    r.bind("JQ:EqTotal", [this] { return rt::Value(static_cast<std::int64_t>(job_ ? job_->eqTotal : 0)); });
    r.bind("JobEquipmentText", [this] { return rt::Value(jobEquipmentText_); });
    r.bind("JQ:Contract", [this] { return rt::Value(job_ ? job_->contract.value() : rt::Decimal()); });
    r.bind("JQ:Billed", [this] { return rt::Value(job_ ? job_->billed.value() : rt::Decimal()); });
    r.bind("JQ:Budget", [this] { return rt::Value(job_ ? job_->budget.value() : rt::Decimal()); });
    // Cost and gross profit are the figures printJob recomputes without the hidden payroll lines,
    // while contract, billed and budget are taken from the job's entry as they stand.
    r.bind("JQ:Cost", [this] { return rt::Value(job_ ? jobCost_ : rt::Decimal()); });
    r.bind("JQ:GrossProfit", [this] { return rt::Value(job_ ? grossProfit_ : rt::Decimal()); });
    r.bind("JQ:GrossProfitPer", [this] { return rt::Value(job_ ? grossProfitPercent_ : 0.0); });
    r.bind("JQ:CurrentContract", [this] { return rt::Value(job_ ? job_->currentContract.value() : rt::Decimal()); });
    r.bind("JQ:CurrentBilled", [this] { return rt::Value(job_ ? job_->currentBilled.value() : rt::Decimal()); });
    r.bind("JQ:CurrentBudget", [this] { return rt::Value(job_ ? job_->currentBudget.value() : rt::Decimal()); });
    r.bind("JQ:CurrentCost", [this] { return rt::Value(job_ ? job_->currentCost.value() : rt::Decimal()); });
    r.bind("JQ:CurrentGrossProfit",
           [this] { return rt::Value(job_ ? job_->currentGrossProfit.value() : rt::Decimal()); });
    r.bind("JQ:CurrentGrossProfitPer", [this] { return rt::Value(job_ ? job_->currentGrossProfitPercent : 0.0); });
    // Receipts.
    r.bind("CRCCQ:Description", [this] { return rt::Value(rcode_ ? rt::CLIP(rcode_->description.view()) : std::string()); });
    r.bind("CRCCQ:CodeTypeGroup",
           [this] { return rt::Value(rcode_ ? rt::CLIP(rcode_->codeTypeGroup.view()) : std::string()); });
    r.bind("CRCCQ:Amount", [this] { return rt::Value(rcode_ ? rcode_->amount.value() : rt::Decimal()); });
    r.bind("CRGLQ:Amount", [this] { return rt::Value(rline_ ? rline_->amount.value() : rt::Decimal()); });
    r.bind("CRGLQ:AccountNumber", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->account.view()) : std::string()); });
    r.bind("CRGLQ:Description", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->description.view()) : std::string()); });
    r.bind("CRGLQ:RecordID", [this] { return rt::Value(static_cast<std::int64_t>(rline_ ? rline_->recordId : 0)); });
    r.bind("CRGLQ:PeriodLabel", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->periodLabel.view()) : std::string()); });
    r.bind("CRGLQ:JournalString",
           [this] { return rt::Value(rline_ ? rt::CLIP(rline_->journalString.view()) : std::string()); });
    r.bind("CRGLQ:TransDate", [this] { return rt::Value(static_cast<std::int64_t>(rline_ ? rline_->transDate : 0)); });
    r.bind("CRJQ:Amount", [this] { return rt::Value(receiptTotal_); });
    r.bind("EString", [this] { return rt::Value(reason_); });
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run_ = &run;
    // The format is copied into f_ before UpgradeDetailFormat changes it, so the run's own format
    // stays as it was. Everything below reads the upgraded copy, which is why this comes first.
    f_ = run.format();
    UpgradeDetailFormat(f_);
    letter_ = ListingLetter(f_);
    // S and L choose their own titles and any other letter gets the plain detail title. The same
    // letter later decides between one line per code and full detail, and whether labor lines are
    // printed.
    title_ = letter_ == 'S'   ? "Job Cost Summary Listing"
             : letter_ == 'L' ? "Job Cost Detail Listing (Labor Summarized)"
                              : "Job Cost Detail Listing";
    report::Report& r = run.report();
    r.setTitle(title_);
    // Looked up once here because printLine uses them for every line. A control the report does
    // not have gives a negative index, which printLine tests before use.
    descriptions_ = {r.control("?GLQ:DESCRIPTION"), r.control("?GLQ:DESCRIPTION:2")};
    // Name and index are both kept: printLine hands the name to the bar and the index to the print
    // call, and the two must mean the same band.
    lineBandName_ = f_.FieldReportsCurrent == 1 ? "?DETAILWRAP" : "?DETAIL";
    lineBand_ = r.band(lineBandName_);
    if (!f_.PrintAmounts) hide({"?AMOUNTHEAD1", "?AMOUNTHEAD2"});
    using report::ColumnKind;
    // Inside begin this T hides the tab character T of the same name above, so a tab cannot be
    // written with it here.
    constexpr ColumnKind T = ColumnKind::Text;
    // Ten headings and eleven column kinds: the last column, the amount, has an empty heading. The
    // order must match the fields printLine writes, from account and record number through to
    // quantity, unit and amount.
    run.startExport(title_,
                    {"Control Account\tReference Number\tDate\tFiscal Period\tJournal ID\tTransaction "
                     "Description\tCheck #\tBilled\tQuantity\tUnits\t"},
                    {T, T, ColumnKind::Date, T, T, T, T, T, ColumnKind::Number, T, ColumnKind::Money});
    // The user's rights must be read before the next statement uses them for the limit lines, and
    // before any job is printed, since they decide which payroll lines count.
    rule_.readSignedOnUser();
    SetLimitLines(DetailLimitLines(f_, {rule_.rights().payroll, TheDetailRunState().forcedManager}));
    if (!f_.PrintAmounts)
      hide({"?GLQ:AMOUNT", "?GLQ:AMOUNT:2", "?CCQ:AMOUNT", "?CCQ:AMOUNT:2", "?JQ:LABORAMOUNT", "?LABORTOTALPROMPT2",
            "?JQ:AMOUNT", "?JOBCOSTTOTALPROMPT"});
    if (f_.CommittedCostSummary == 1)
      hide({"?PERUNITTEXT", "?CCQ:QUANTITY", "?SUMMARYUNIT", "?HOURPROMPT", "?LABORPERHOUR", "?LABORTOTALPROMPT1",
            "?JQ:LABORQUANTITY", "?HOURSPROMPT", "?UNITPROMPT", "?JOBPERUNIT", "?QUANTITYTOTALPROMPT", "?JQ:QUANTITY",
            "?JOBSUMMARYUNIT"});
    // One sort of the jobs for the whole run, of the entries held once and of
    // a job's set aside when it comes back; entries are then found by binary
    // search.
    std::sort(q_.jobs.begin(), q_.jobs.end(),
              [](const JobTotal& a, const JobTotal& b) { return lessNoCase(a.jobId.view(), b.jobId.view()); });
    // The code, line and receipt searches further down are binary searches, so they find the right
    // entries only after this sort.
    sortEntries(q_);
    // The unit of the total must match where done_ is raised: per line for D and L, per code
    // otherwise. A run of 3 codes with 40 lines counts to 40 as a detail listing and to 3 as a
    // summary.
    total_ = letter_ == 'D' || letter_ == 'L'
                 ? static_cast<std::int64_t>(q_.lineCount() + q_.receiptLineCount())
                 : static_cast<std::int64_t>(q_.codeCount() + q_.receiptCodeCount());
    nextJob_ = 0;
    // Zero makes the first job with codes read its budget lines, since nextJob_ is already at
    // least 1 by then.
    aheadTo_ = 0;
    linesAhead_.clear();
    reached_ = false;
  }

  // Prints up to one slice of jobs and returns true while some remain. Five jobs at two a slice
  // take three calls, printing 2, 2 and 1, with the last returning false. With no job at all the
  // first call prints the reasons and returns false. nextJob_ is raised before printJob runs, so
  // during printing the job in hand is at nextJob_ - 1; readBudgets depends on that.
  bool step(ReportRun& run) override {
    for (int n = 0; n < run.jobsPerSlice() && nextJob_ < q_.jobs.size(); ++n) printJob(q_.jobs[nextJob_++]);
    if (nextJob_ < q_.jobs.size()) return true;
    if (!reached_) printReasons();
    return false;
  }

 private:
  void hide(std::initializer_list<const char*> names) {
    report::Report& r = run_->report();
    // A name the report does not have is passed over, so one list can serve reports with different
    // controls.
    for (const char* n : names)
      if (const int c = r.control(n); c >= 0) r.hide(c);
  }
  void band(const char* name, bool bar = true) {
    if (bar) run_->bar(name);
    run_->report().print(name);
  }
  void out(const std::string& line) { run_->exportLine(line); }
  void progress() { run_->progress(done_, total_); }

  // Returns the half-open range of entries for which less gives 0. Despite its name, less is a
  // three-way comparison: negative before the wanted key, positive after it. The vector must be
  // sorted by that same key. Among jobs A, B, B, C a search for B gives {1, 3}; a key that is not
  // there gives two equal indexes, so the caller's loop does nothing.
  template <typename V, typename Less>
  static std::pair<std::size_t, std::size_t> rangeOf(const V& v, Less less) {
    const auto lo = std::partition_point(v.begin(), v.end(), [&](const auto& e) { return less(e) < 0; });
    const auto hi = std::partition_point(lo, v.end(), [&](const auto& e) { return less(e) == 0; });
    return {static_cast<std::size_t>(lo - v.begin()), static_cast<std::size_t>(hi - v.begin())};
  }

  // A payroll line the user may not see; notes what the code's footer
  // depends on.
  bool hiddenLine(const SortLine& l, bool& payrollSeen, bool& nonExecutiveSeen) {
    // A line lacking either the employee or the payroll transaction is not treated as payroll:
    // everyone sees it and neither flag changes.
    if (l.employee == 0 || l.prTransId == 0) return false;
    // The flags are raised for visible payroll lines too and are not lowered here, so a caller
    // starts both at false for each code.
    payrollSeen = true;
    if (!rule_.rights().executive && !rule_.executive(l.employee)) nonExecutiveSeen = true;
    return !rule_.shows(l.employee, l.prTransId);
  }

  // Each code's budget line's budget and unit budget (the last of its
  // lines in key order; none, zero), a line taken by its mask as the key
  // compares it (ASCII case aside). The lines of the job in hand and of the
  // next jobs to print come in one read, kJobsAhead jobs at a time (a round
  // trip on a server, not one a job).
  void readBudgets(std::size_t codeLo, std::size_t codeHi) {
    // Done before the early returns, so every code has a zero pair and printCode can index
    // budgets_ by ci - codeLo even when the job has no budget lines.
    budgets_.assign(codeHi - codeLo, {});
    if (codeLo == codeHi) return;
    const JobTotal& job = q_.jobs[nextJob_ - 1];
    // If kJobsAhead were 4, job 0 (nextJob_ 1) would read jobs 0 to 3 and set aheadTo_ to 4; jobs
    // 1 to 3 would find their lines ready, and job 4 (nextJob_ 5) would read again. Reading starts
    // at the job in hand rather than at aheadTo_, because a job without codes returns above and
    // may have been passed over.
    if (nextJob_ > aheadTo_) readJobsLinesAhead(nextJob_ - 1);
    const auto lines = linesAhead_.find(KeyOf{job.jobId.view()}.view());
    if (lines == linesAhead_.end()) return;
    // The job's codes are in the order of their codes compared without case:
    // a line's codes are found by binary search.
    const auto first = e_->codes.begin() + static_cast<std::ptrdiff_t>(codeLo);
    const auto last = e_->codes.begin() + static_cast<std::ptrdiff_t>(codeHi);
    // The lines are taken in the order they were read and a later one overwrites an earlier one.
    // That is how the last line in key order wins, so this loop must not be reordered or stopped
    // at the first match.
    for (const BudgetLine& l : lines->second) {
      const auto a = std::partition_point(first, last, [&](const CodeTotal& c) {
        return rt::compareTextNoCase(c.codeTypeGroup.view(), l.mask) < 0;
      });
      // Goes on over every code equal to the mask, so codes that differ only in case all receive
      // the same budget.
      for (auto c = a; c != last && rt::compareTextNoCase(c->codeTypeGroup.view(), l.mask) == 0; ++c)
        budgets_[static_cast<std::size_t>(c - first)] = {l.budget, l.unitBudget};
    }
  }

  void readJobsLinesAhead(std::size_t from) {
    // The lines of the earlier jobs are done with, so the map holds one batch at a time.
    linesAhead_.clear();
    aheadTo_ = std::min(q_.jobs.size(), from + kJobsAhead);
    std::vector<rt::Value> ids;
    for (std::size_t i = from; i < aheadTo_; ++i) ids.emplace_back(std::string(q_.jobs[i].jobId.clip()));
    // The row callback gets the position within ids, not within the queue, so the job is found at
    // from + at. Both the store here and the lookup in readBudgets build the key with KeyOf. A
    // failed read is reported under the table's name.
    if (!db::eachKeyRowOfMany(JCC_KEYJOBCODETYPE, {"EntryMask", "CurrentBudget", "CurrentUnitBudget"}, {}, ids, {},
                              [&](std::size_t at, const db::ColumnRow& row) {
                                linesAhead_[KeyOf{q_.jobs[from + at].jobId.view()}.text()].push_back(
                                    {std::string(rt::clipView(row.text(0))), row.decimal(1), row.decimal(2)});
                              }))
      ReadFailed("JCCost");
  }

  // The footer's figures of the code in hand, from what the user may see.
  void codeFooterValues(const CodeTotal& c, const rt::Decimal& jobCost) {
    // Cleared first so that a code with zero quantity does not show the unit or rate of the code
    // before it.
    summaryUnit_.clear();
    perUnitText_.clear();
    // Guards the division below as well as the texts. An amount of 1,250.00 over a quantity of 40
    // gives a rate of 31.25. Both members must already hold this code's figures less the hidden
    // lines, which printCode sees to.
    if (!codeQuantity_.isZero()) {
      summaryUnit_ = rt::CLIP(c.unit.view());
      perUnitText_ = PerUnitText(rt::Dec<9, 2>(codeAmount_ / codeQuantity_).value(), summaryUnit_);
    }
    equipmentText_ = c.eqTotal > 0 ? "Equipment Items:" : "";
    percent_ = percentOf(codeAmount_, jobCost);
  }

  void printSetTotal(const std::string& key, const rt::Decimal& jobCost) {
    // Prompt and percentage are set before the band is printed because the band reads them.
    // percent_ is shared with the code footers, which work it out afresh for each code. A set
    // total of 300 in a job cost of 1,200 is 25 percent.
    setPrompt_ = "Cost Code " + key + " Totals:";
    percent_ = percentOf(setTotal_, jobCost);
    band("?SETTOTAL");
    static const rt::Picture percent("@n-5.0~%~");
    run_->exportLine(run_->exportRow()
                         .literal(tabs(5) + setPrompt_ + T)
                         .padded(percent_, percent)
                         .join()
                         .literal(" of Total Cost\t\t\t\t")
                         .padded(setTotal_, money()));
    band("?SPACE");
    out("");
  }

  // Puts a set of queues into the order the searches need: by job, then by cost code, both without
  // regard to case. It runs on the main queues once and again on each job's entries brought back,
  // so both can be searched alike. Changing a key here means changing the matching search as well.
  void sortEntries(DetailQueues& q) const {
    std::stable_sort(q.codes.begin(), q.codes.end(), [](const CodeTotal& a, const CodeTotal& b) {
      if (int c = rt::compareTextNoCase(a.jobId.view(), b.jobId.view())) return c < 0;
      return lessNoCase(a.codeTypeGroup.view(), b.codeTypeGroup.view());
    });
    // Whatever order the character asks for, a job's lines must stay together and its codes in
    // ascending order, since printJob and lineRange find both by binary search.
    SortForDetail(q.lines, f_.BondingFormat[0]);
    std::stable_sort(q.receiptCodes.begin(), q.receiptCodes.end(), [](const ReceiptCode& a, const ReceiptCode& b) {
      if (int c = rt::compareTextNoCase(a.jobId.view(), b.jobId.view())) return c < 0;
      return lessNoCase(a.codeTypeGroup.view(), b.codeTypeGroup.view());
    });
    std::stable_sort(q.receiptLines.begin(), q.receiptLines.end(), [](const ReceiptLine& a, const ReceiptLine& b) {
      if (int c = rt::compareTextNoCase(a.jobId.view(), b.jobId.view())) return c < 0;
      if (int c = rt::compareTextNoCase(a.codeTypeGroup.view(), b.codeTypeGroup.view())) return c < 0;
      // Within a code the receipts go by date, and those of one day by record number.
      if (a.transDate != b.transDate) return a.transDate < b.transDate;
      return a.recordId < b.recordId;
    });
  }

  // The entries of the job in hand, its page begun and its heading printed.
  void startJob(const JobTotal& j, const std::string& jobTitle) {
    // Set before any band of the job is printed, since the job's bound fields are blank while it
    // is null.
    job_ = &j;
    // The job's entries: held, or set aside by the pass and brought back.
    e_ = &q_;
    // When the job's entries were set aside they go into back_, which each such job reuses, and
    // are sorted before anything searches them. Every reader below goes through e_, so it need not
    // know which of the two queues it reads.
    if (q_.holdsAside() && q_.bringBack(j.jobId.view(), back_, false)) {
      sortEntries(back_);
      e_ = &back_;
    }
    report::Report& r = run_->report();
    // True from the second job on. The page is ended before the header and footer texts change, so
    // these still name the finished job while its page closes. The empty export line separates the
    // two jobs.
    if (reached_) {
      r.endPage();
      run_->restartBars();
      out("");
    }
    // Also tells step that something was printed, which keeps the page of reasons away.
    reached_ = true;
    if (f_.ColorCoding == 1)
      if (const int c = r.control("?JOBHEADER"); c >= 0) r.setTextColour(c, JobStatusColourOf(j.jobId.clip()));
    jobHeader_ = jobTitle;
    jobFooter_ = "Job: " + rt::CLIP(j.jobId.view());
    run_->exportLine(run_->exportRow().text(jobHeader_));
  }

  // What the user may not see of one job, by code and in all: left out of
  // every total (code, set, job and the billing block's figures).
  struct HiddenFigures {
    rt::Decimal amount, quantity, laborAmount, laborQuantity;
    std::vector<rt::Decimal> codeAmount, codeQuantity;  // from the job's first code
  };

  // Runs over the whole job before its first code is printed, because every percentage is taken
  // against the job's cost without the hidden lines. Per-code figures are stored by distance from
  // codeLo: with codeLo 10, code 12 goes into slot 2.
  HiddenFigures hiddenOf(std::size_t codeLo, std::size_t codeHi, std::size_t lineLo, std::size_t lineHi) {
    const std::size_t codeLen = COSTCODELEN;
    HiddenFigures h;
    h.codeAmount.resize(codeHi - codeLo);
    h.codeQuantity.resize(codeHi - codeLo);
    for (std::size_t ci = codeLo; ci < codeHi; ++ci) {
      const CodeTotal& c = e_->codes[ci];
      const auto [lo, hi] = lineRange(lineLo, lineHi, c);
      // hiddenLine needs the two flags, but their values are not used here; printCode and
      // summaryCode gather their own for the footer.
      bool payrollSeen = false, nonExec = false;
      for (std::size_t li = lo; li < hi; ++li)
        if (hiddenLine(e_->lines[li], payrollSeen, nonExec)) {
          const SortLine& l = e_->lines[li];
          h.amount = h.amount + l.amount.value();
          h.quantity = h.quantity + l.quantity.value();
          h.codeAmount[ci - codeLo] = h.codeAmount[ci - codeLo] + l.amount.value();
          h.codeQuantity[ci - codeLo] = h.codeQuantity[ci - codeLo] + l.quantity.value();
          const std::string ctg = rt::CLIP(c.codeTypeGroup.view());
          // The character just after the cost code part tells labor. Were COSTCODELEN 5, it would
          // be the sixth character of the group. The length test comes first because a trimmed
          // group may be shorter than that.
          if (ctg.size() > codeLen && ctg[codeLen] == 'L') {
            h.laborAmount = h.laborAmount + l.amount.value();
            h.laborQuantity = h.laborQuantity + l.quantity.value();
          }
        }
    }
    return h;
  }

  // The set of codes sharing a code, totalled when it ends with more than one.
  struct CodeSet {
    // Empty until the first code of the job, which keeps printCode from closing a set that was not
    // begun.
    std::string key;
    int count = 0;
  };

  // One code of the job: its summary line, or its heading, lines and footer.
  void printCode(std::size_t ci, std::size_t codeLo, std::size_t lineLo, std::size_t lineHi, const HiddenFigures& h,
                 const std::string& jobTitle, const rt::Decimal& jobCost, CodeSet& set) {
    const std::size_t codeLen = COSTCODELEN;
    const CodeTotal& c = e_->codes[ci];
    // Set before any band below, because the cost code fields read through it.
    code_ = &c;
    codeAmount_ = c.amount.value() - h.codeAmount[ci - codeLo];
    codeQuantity_ = c.quantity.value() - h.codeQuantity[ci - codeLo];
    budget_ = budgets_[ci - codeLo].first;
    unitBudget_ = budgets_[ci - codeLo].second;
    // The running heading names the code while its lines print, so a page begun in the middle of a
    // code says which one it continues. printJobFooters puts the plain job title back.
    jobHeader_ = jobTitle + "    Cost Code: " + rt::CLIP(c.codeTypeGroup.view()) + " - " + rt::CLIP(c.description.view());
    const std::string ctg = rt::CLIP(c.codeTypeGroup.view());
    const auto [lo, hi] = lineRange(lineLo, lineHi, c);
    // Leaves before the set totals are touched, so a summary listing has none.
    if (letter_ == 'S') {
      summaryCode(c, lo, hi, jobCost);
      return;
    }
    if (f_.CTDException == rt::Decimal(1)) {
      const std::string key = rt::CLIP(ctg.substr(0, codeLen));
      // Codes arrive sorted, so a changed key means the set before is complete. Were the code part
      // 3 characters long, 100L and 100M would share the key 100, and meeting 200L would print the
      // total for 100 before its own heading. The sum and the count then start again, even if one
      // code alone made no total line.
      if (!set.key.empty() && set.key != key) {
        if (set.count > 1) printSetTotal(set.key, jobCost);
        setTotal_ = rt::Decimal();
        set.count = 0;
      }
      set.key = key;
      setTotal_ = setTotal_ + codeAmount_;
    }
    // A code without transactions gets a budget heading when prior month budgets are asked for and
    // otherwise prints nothing. Either way it has already been added to the set's sum.
    if (c.noDetail == 1) {
      if (f_.UsePriorMonthBudgets == 1) {
        band("?NOTRANSACTIONS");
        run_->exportLine(budgetHead(ctg, c).texts({{}, {}, {}, {}, "*** No Transactions ***"}));
      }
      return;
    }
    if (f_.SelectedEquipment == 1 && IncomeOrCode(ctg) != kIncomeCode) {
      band("?CODEHEADBUDGET");
      run_->exportLine(budgetHead(ctg, c).texts({{}, {}, {}, {}, {}}));
    } else {
      band("?CODEHEAD");
      run_->exportLine(run_->exportRow().texts({ctg, rt::clipView(c.description.view()), {}}));
    }
    // Reached by codes with a detail heading; those without transactions returned above and do not
    // count. A set needs two counted codes before its total is printed.
    if (f_.CTDException == rt::Decimal(1)) ++set.count;
    bool payrollSeen = false, nonExec = false;
    const bool laborCode = ctg.size() > codeLen && ctg[codeLen] == 'L';
    for (std::size_t li = lo; li < hi; ++li) {
      const SortLine& l = e_->lines[li];
      line_ = &l;
      // Counted before the tests below, so hidden lines and labor lines left out of an L listing
      // still move the progress towards the total, which includes them.
      ++done_;
      // hiddenLine must stay first in the condition. It raises the flags the footer depends on,
      // and testing the labor case first would skip it for each labor line of an L listing.
      if (!hiddenLine(l, payrollSeen, nonExec) && !(letter_ == 'L' && laborCode)) printLine(l);
    }
    // The progress moves on a code at a time: a line's update costs more
    // than printing it.
    if (hi > lo) progress();
    // Blanks the line fields before the footer band is printed.
    line_ = nullptr;
    printCodeFooter(c, ctg, rule_.footerShows(payrollSeen, nonExec), jobCost);
  }

  // The code's footer: its totals, or its bar alone when the user may not
  // see what it sums.
  void printCodeFooter(const CodeTotal& c, const std::string& ctg, bool shown, const rt::Decimal& jobCost) {
    // Worked out even when the footer will not be shown, so the shared members belong to this code
    // and not to the one before.
    codeFooterValues(c, jobCost);
    if (shown) {
      band("?CODEFOOTER");
      static const rt::Picture percent("@n-7.2");
      ExportRow& row = run_->exportRow();
      row.literal(equipmentText_ + T).padded(rt::Decimal(c.eqTotal), items()).texts({{}, ctg});
      row.join().literal(" Total: ").figure(percent_, percent).join();
      // CommittedCostSummary leaves the rate, quantity and unit out of the export line, in step
      // with the controls begin hides on the page.
      if (f_.CommittedCostSummary == 1)
        row.literal("% of Total Cost" + tabs(7)).padded(codeAmount_, money());
      else
        row.literal("% of Total Cost" + tabs(3)).text(perUnitText_).text({}).padded(codeQuantity_, money())
            .text(summaryUnit_).padded(codeAmount_, money());
      run_->exportLine(row);
    } else {
      run_->bar("?CODEFOOTER");
    }
    band("?SPACE");
    out("");
  }

  // The job's labor and cost totals, less what the user may not see.
  void printJobFooters(const JobTotal& j, const std::string& jobTitle, const HiddenFigures& h) {
    jobHeader_ = jobTitle;
    // The job's stored totals include the payroll lines this user may not see, so the hidden sums
    // are taken off before any rate is worked out; otherwise a rate could give away the pay.
    laborQuantity_ = j.laborQuantity.value() - h.laborQuantity;
    laborAmount_ = j.laborAmount.value() - h.laborAmount;
    jobQuantity_ = j.quantity.value() - h.quantity;
    jobAmount_ = j.amount.value() - h.amount;
    jobPerUnit_ = jobQuantity_.isZero() ? rt::Decimal() : rt::Dec<9, 2>(jobAmount_ / jobQuantity_).value();
    // Labor of 9,600.00 over 300 hours gives 32.00 an hour. Zero hours give a rate of zero rather
    // than a division by zero, and the rate per unit above is guarded in the same way.
    laborPerHour_ = laborQuantity_.isZero() ? rt::Decimal() : rt::Dec<15, 2>(laborAmount_ / laborQuantity_).value();
    jobEquipmentText_ = j.eqTotal > 0 ? "Equipment Items:" : "";
    band("?JOBLABOR");
    static const rt::Picture rate("@n-10.2");
    if (f_.CommittedCostSummary == 1)
      run_->exportLine(run_->exportRow().literal(tabs(5) + "Labor Total: ").figure(laborAmount_, money()));
    else
      run_->exportLine(run_->exportRow()
                           .literal(tabs(5) + "$/HOUR: ")
                           .figure(laborPerHour_, rate)
                           .join()
                           .literal("    Labor Total: ")
                           .figure(laborQuantity_, money())
                           .join()
                           .literal(" Hours    Labor Total: ")
                           .figure(laborAmount_, money()));
    band("?JOBCOST");
    ExportRow& row = run_->exportRow();
    row.literal(jobEquipmentText_ + T).padded(rt::Decimal(j.eqTotal), items()).join().literal(tabs(4));
    if (f_.CommittedCostSummary == 1)
      row.literal("Job Cost Total: ").figure(jobAmount_, money());
    else
      row.literal("$/UNIT: ").figure(jobPerUnit_, rate).join().literal("    Quantity Total: ").figure(jobQuantity_, money())
          .join().literal(" ").text(summaryUnit_).join().literal("    Job Cost Total: ").figure(jobAmount_, money());
    run_->exportLine(row);
    band("?DOUBLELINE");
    out(std::string(110, '='));
  }

  // The order of steps matters. startJob picks the queues, the ranges are found in them, the
  // hidden figures come next, and from those the job cost that every code's percentage needs.
  // Budgets are read before the codes print, and totals, receipts and billing follow.
  void printJob(const JobTotal& j) {
    const std::string jobTitle = "Job: " + rt::CLIP(j.jobId.view()) + " - " + rt::CLIP(j.jobName.view());
    setTotal_ = rt::Decimal();
    startJob(j, jobTitle);
    const auto [codeLo, codeHi] =
        rangeOf(e_->codes, [&](const CodeTotal& c) { return rt::compareTextNoCase(c.jobId.view(), j.jobId.view()); });
    // The job's lines by code, each code's from its first entry.
    const auto [lineLo, lineHi] =
        rangeOf(e_->lines, [&](const SortLine& l) { return rt::compareTextNoCase(l.jobId.view(), j.jobId.view()); });
    const HiddenFigures hidden = hiddenOf(codeLo, codeHi, lineLo, lineHi);
    // With a cost of 10,000 of which 1,500 is hidden, and 12,000 billed, the job cost is 8,500,
    // the gross profit 3,500 and its percentage about 29.17. Nothing billed gives a percentage of
    // 0.
    const rt::Decimal jobCost = j.cost.value() - hidden.amount;
    jobCost_ = jobCost;
    grossProfit_ = j.billed.value() - jobCost;
    grossProfitPercent_ = j.billed.isZero() ? 0 : grossProfit_.toDouble() / j.billed.toDouble() * 100;

    readBudgets(codeLo, codeHi);
    CodeSet set;
    for (std::size_t ci = codeLo; ci < codeHi; ++ci) printCode(ci, codeLo, lineLo, lineHi, hidden, jobTitle, jobCost, set);
    code_ = nullptr;
    // A set is otherwise closed by the next code with another key, and the last set of a job has
    // none after it, so it is closed here.
    if (letter_ != 'S' && f_.CTDException == rt::Decimal(1) && set.count > 1) printSetTotal(set.key, jobCost);

    printJobFooters(j, jobTitle, hidden);
    if (f_.SuppressJobName == 1) receipts(j);
    if (f_.Skip == 1) billing(j);
    // Cleared last, because the job's footers, receipts and billing block all read fields through
    // it.
    job_ = nullptr;
  }

  // Narrows the job's lines, lo to hi, to those of one code. The indexes returned count from the
  // start of the whole line queue, not from lo, so callers can use them directly.
  std::pair<std::size_t, std::size_t> lineRange(std::size_t lo, std::size_t hi, const CodeTotal& c) const {
    const auto first = e_->lines.begin() + static_cast<std::ptrdiff_t>(lo);
    const auto last = e_->lines.begin() + static_cast<std::ptrdiff_t>(hi);
    const auto cmp = [&](const SortLine& l) {
      const std::string_view a = l.codeTypeGroup.view(), b = c.codeTypeGroup.view();
      // Equal text is settled by a plain comparison first, and the comparison without case runs
      // only for the rest.
      return a == b ? 0 : rt::compareTextNoCase(a, b);
    };
    const auto a = std::partition_point(first, last, [&](const SortLine& l) { return cmp(l) < 0; });
    const auto b = std::partition_point(a, last, [&](const SortLine& l) { return cmp(l) == 0; });
    return {static_cast<std::size_t>(a - e_->lines.begin()), static_cast<std::size_t>(b - e_->lines.begin())};
  }

  // A code's heading with its budget and quantity budget, as its export
  // line starts.
  ExportRow& budgetHead(std::string_view ctg, const CodeTotal& c) {
    // Returns the run's own export row half filled. The caller adds its last columns and exports
    // it before asking for another row, and budget_ and unitBudget_ must already hold this code's
    // figures.
    static const rt::Picture budget("@n14.2");
    return run_->exportRow()
        .texts({ctg, rt::clipView(c.description.view()), {}, {}, {}, "CurrentBudget: "})
        .join()
        .figure(budget_, budget)
        .join()
        .text("   Current Quantity Budget: ")
        .join()
        .figure(unitBudget_, budget);
  }

  void printLine(const SortLine& l) {
    report::Report& r = run_->report();
    // up to the check number, the billed mark or the quantity, a blank apart
    const int width = !rt::clipView(l.checkNo.view()).empty() ? 1950 : !rt::clipView(l.billed.view()).empty() ? 2410 : 2688;
    for (const int c : descriptions_)
      if (c >= 0) {
        report::Rect at = r.controlAt(c);
        at.w = width;
        // Set again for every line, since the line before may have left another width on the
        // control.
        r.setControlAt(c, at);
      }
    run_->bar(lineBandName_);
    r.print(lineBand_);
    static const rt::Picture date("@d1"), quantity("@n-10.2"), amount("@n-15.2");
    // Turning eleven fields into text for each line costs time, so it is skipped when the row is
    // not kept.
    if (ExportRow& row = run_->exportRow(); row.kept()) {
      row.texts({rt::clipView(l.account.view()), std::to_string(l.recordId)})
          .figure(static_cast<long long>(l.transDate), date)
          .texts({rt::clipView(l.periodLabel.view()), rt::clipView(l.journalString.view()),
                  rt::clipView(l.description.view()), rt::clipView(l.checkNo.view()), rt::clipView(l.billed.view())})
          .padded(l.quantity.value(), quantity)
          .text(rt::clipView(l.unit.view()))
          .padded(l.amount.value(), amount);
      run_->exportLine(row);
    }
    if (f_.PrintTransactionNotes) printNote(l.recordId);
  }

  // Serves both the cost lines and the receipt lines. note_ is filled before the band prints
  // because the note fields read it; a line without a note adds nothing to page or export.
  void printNote(std::uint32_t recordId) {
    note_ = NoteOfLedgerLine(recordId);
    if (!note_.found) return;
    run_->report().print("?NOTE");
    out(NoteExportLine(note_));
  }

  void summaryCode(const CodeTotal& c, std::size_t lo, std::size_t hi, const rt::Decimal& jobCost) {
    // Counted before the early return, so codes that print nothing are still part of the progress
    // towards the total.
    ++done_;
    if (c.noDetail == 1 && f_.UsePriorMonthBudgets != 1) return;
    codeFooterValues(c, jobCost);
    bool payrollSeen = false, nonExec = false;
    // Run for the flags alone; the result is ignored because printCode has already taken off the
    // hidden amounts. A user with all rights needs no scan, and both flags then stay false.
    if (!rule_.rights().all())
      for (std::size_t li = lo; li < hi; ++li) hiddenLine(e_->lines[li], payrollSeen, nonExec);
    if (rule_.footerShows(payrollSeen, nonExec)) {
      band("?SUMMARYLINE");
      static const rt::Picture amount("@n-15.2");
      run_->exportLine(run_->exportRow()
                           .texts({rt::clipView(c.codeTypeGroup.view()), rt::clipView(c.description.view()), {}, {}, {},
                                   "*** Transaction Summary ***", {}, {}})
                           .padded(codeQuantity_, amount)
                           .text(summaryUnit_)
                           .padded(codeAmount_, amount));
    } else {
      run_->bar("?SUMMARYLINE");
    }
    progress();
  }

  void receipts(const JobTotal& j) {
    const auto [lo, hi] = rangeOf(e_->receiptCodes, [&](const ReceiptCode& c) {
      return rt::compareTextNoCase(c.jobId.view(), j.jobId.view());
    });
    for (std::size_t ci = lo; ci < hi; ++ci) {
      const ReceiptCode& c = e_->receiptCodes[ci];
      rcode_ = &c;
      // The heading goes before the first receipt code, so a job without receipt codes does not
      // get one.
      if (ci == lo) {
        band("?CRHEAD");
        out(tabs(5) + "Cash Receipts");
      }
      const std::string head = rt::CLIP(c.codeTypeGroup.view()) + "   " + rt::CLIP(c.description.view());
      if (letter_ == 'S') {
        ++done_;
        band("?CRSUMMARY");
        run_->exportLine(run_->exportRow()
                             .text(head)
                             .texts({{}, {}, {}, {}, "*** Transaction Summary ***", {}, {}, {}, {}})
                             .figure(c.amount.value(), receipt()));
        progress();
        // In a summary listing each receipt code ends here with its one line, without its receipts
        // or a footer.
        continue;
      }
      band("?CRCODEHEAD");
      run_->exportLine(run_->exportRow().text(head));
      // Searches all receipt lines by job and then by code, in the same key order sortEntries
      // gives them.
      const auto [a, b] = rangeOf(e_->receiptLines, [&](const ReceiptLine& l) {
        if (int k = rt::compareTextNoCase(l.jobId.view(), j.jobId.view())) return k;
        return rt::compareTextNoCase(l.codeTypeGroup.view(), c.codeTypeGroup.view());
      });
      for (std::size_t li = a; li < b; ++li) {
        const ReceiptLine& l = e_->receiptLines[li];
        rline_ = &l;
        ++done_;
        band("?CRLINE");
        static const rt::Picture date("@d1b"), amount("@n15.2");
        run_->exportLine(run_->exportRow()
                             .texts({rt::clipView(l.account.view()), std::to_string(l.recordId)})
                             .figure(static_cast<long long>(l.transDate), date)
                             .texts({rt::clipView(l.periodLabel.view()), rt::clipView(l.journalString.view()),
                                     rt::clipView(l.description.view()), {}, {}, {}, {}})
                             .figure(l.amount.value(), amount));
        if (f_.PrintTransactionNotes) printNote(l.recordId);
        progress();
      }
      rline_ = nullptr;
      band("?CRCODEFOOTER");
      // The total is the one stored with the receipt code, not a sum of the lines printed above
      // it.
      run_->exportLine(run_->exportRow().literal(tabs(8) + "Cash Receipt Total:" + tabs(2)).figure(c.amount.value(), receipt()));
      band("?SPACE");
      out("");
    }
    rcode_ = nullptr;
    // sortEntries does not order the receipt jobs, so they are searched one by one. The first
    // match prints the total and ends the search; a job without an entry prints no receipt total.
    for (const ReceiptJob& rj : e_->receiptJobs)
      if (rt::compareTextNoCase(rj.jobId.view(), j.jobId.view()) == 0) {
        receiptTotal_ = rj.amount.value();
        band("?CRJOBFOOTER");
        run_->exportLine(run_->exportRow().literal(tabs(8) + "Job Receipt Total:" + tabs(2)).figure(receiptTotal_, receipt()));
        band("?DOUBLELINE");
        out(std::string(110, '='));
        band("?SPACE");
        out("");
        break;
      }
  }

  void billing(const JobTotal& j) {
    band("?BILLINGHEAD");
    out("\t\t\t\tContract Amount\tBilled to Date\tBudget\tCosts to Date\tGross Profit\tGross Profit % of Total Billed");
    // Builds one export line of six figures under a caption, in the column order of the heading
    // written just above. Both rows share it so that their columns stay aligned.
    const auto row = [&](const char* caption, const rt::Decimal& contract, const rt::Decimal& billed,
                         const rt::Decimal& budget, const rt::Decimal& cost, const rt::Decimal& profit, double percent) {
      return std::string(caption) + tabs(4) + Left(fmt(contract, "@n-15.2")) + T + Left(fmt(billed, "@n-15.2")) + T +
             Left(fmt(budget, "@n-15.2")) + T + Left(fmt(cost, "@n-15.2")) + T + Left(fmt(profit, "@n-15.2")) + T +
             Left(rt::FORMAT(percent, "@n-15.2~%~"));
    };
    band("?BILLINGREPORT");
    // This row uses the cost and profit without the hidden payroll lines, as the page does. The
    // row for all current job data below takes the job's stored figures unchanged.
    out(row("Totals based on data included in report", j.contract.value(), j.billed.value(), j.budget.value(),
            jobCost_, grossProfit_, grossProfitPercent_));
    band("?BILLINGCURRENT");
    out(row("Totals based on all current job data", j.currentContract.value(), j.currentBilled.value(),
            j.currentBudget.value(), j.currentCost.value(), j.currentGrossProfit.value(), j.currentGrossProfitPercent));
    band("?DOUBLELINE");
    out(std::string(110, '='));
    band("?SPACE");
    out("");
  }

  void printReasons() {
    report::Report& r = run_->report();
    r.print("?NOTHINGHEAD");
    for (const std::string& reason : DetailEmptyReasons(f_, DetailTablesEmpty())) {
      // Set before each print, since the band reads the text through its bound field; each reason
      // becomes one printed line.
      reason_ = reason;
      r.print("?NOTHINGLINE");
    }
  }

  // A reference to queues owned elsewhere, which begin sorts in place. They must outlive this
  // object.
  DetailQueues& q_;
  DetailQueues back_;             // a job's entries brought back
  // Points at q_ or at back_. Ranges found for one job must not be used after the next startJob,
  // which may change this pointer or refill back_.
  const DetailQueues* e_ = &q_;  // where the job printed has its entries
  ReportRun* run_ = nullptr;
  JCLIMITS_Record f_{};
  char letter_ = 'D';
  PayrollRule rule_{[](std::string_view table) { ReadFailed(table); }};
  std::string title_, jobHeader_, jobFooter_, reason_;
  // Index of the next job to print, so it is one past the job in hand while printJob runs.
  std::size_t nextJob_ = 0;
  bool reached_ = false;
  std::int64_t done_ = 0, total_ = 0;
  const JobTotal* job_ = nullptr;
  const CodeTotal* code_ = nullptr;
  const SortLine* line_ = nullptr;
  // Found once a run: the line's band and its description controls, narrowed per line.
  const char* lineBandName_ = "?DETAIL";
  int lineBand_ = -1;
  std::array<int, 2> descriptions_{-1, -1};
  const ReceiptCode* rcode_ = nullptr;
  const ReceiptLine* rline_ = nullptr;
  LedgerNote note_;
  std::vector<std::pair<rt::Decimal, rt::Decimal>> budgets_;  // the job's codes' (readBudgets)
  // One budget line as read: the trimmed code mask it applies to and its two budgets.
  struct BudgetLine {
    std::string mask;
    rt::Decimal budget, unitBudget;
  };
  // The budget lines of the jobs read ahead, by job, in key order; the jobs
  // up to aheadTo_ (an index of q_.jobs) are read.
  std::unordered_map<std::string, std::vector<BudgetLine>, NoCaseHash, NoCaseEqual> linesAhead_;
  // One past the last job whose budget lines have been read, counted in the sorted job queue.
  std::size_t aheadTo_ = 0;
  rt::Decimal budget_, unitBudget_, percent_, setTotal_, codeAmount_, codeQuantity_, jobCost_, grossProfit_;
  double grossProfitPercent_ = 0;
  std::string summaryUnit_, perUnitText_, equipmentText_, setPrompt_, jobEquipmentText_;
  rt::Decimal laborPerHour_, jobPerUnit_, laborQuantity_, laborAmount_, jobQuantity_, jobAmount_, receiptTotal_;
};

}  // namespace
}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAIL() {
  using namespace tlyjc::detail;
  // Declared before the body, so it is destroyed after it: the hold stays in place for as long as
  // the body refers to the shared queues.
  DetailRunHold hold;
  DetailBody body(TheDetailQueues());
  tlyjc::ReportRun(DetailRunSettings("PrintJCDetail", "P44$REPORT", "P44$PROGRESSWINDOW")).execute(body);
}
