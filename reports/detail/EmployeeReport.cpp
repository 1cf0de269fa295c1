// PRINTJCEMPLOYEE, "Job Cost Detail Listing by Employee" (E) or "Job Cost
// Summary Listing by Employee" (e): the labor lines the sorting pass
// gathered, by job and, inside each job, by employee, with employee and job
// totals, cash receipts and billing; a page of likely reasons when no job
// was gathered.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/NOTES.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ForcedManager.h"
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

// Feeds the report engine one job at a time from the queues a sorting pass has filled. Report
// fields are bound to members that their bands read, so printing code sets the members first and
// then calls band(), and most bands have an export line beside them. begin() sorts jobs and lines
// by the same job comparison, and step() then walks the jobs while one resume position, next_,
// moves through the lines alongside them. For each job takeJobEntries() picks the source, and
// lines, footer, receipts and billing follow in that order.
constexpr char T = '\t';
std::string fmt(const rt::Decimal& v, const char* picture) { return rt::FORMAT(v, picture); }
std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), T); }

class EmployeeBody : public ReportBody {
 public:
  explicit EmployeeBody(DetailQueues& q) : q_(q) {}

  // The lambdas capture this and look at the members when they are called, not when they are
  // bound, so a value has to be in its member before the band that shows it prints. Fields taken
  // through job_, line_, rcode_ and rline_ test the pointer first and give a blank or zero while
  // it is null.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("ReportTitle", [this] { return rt::Value(title_); });
    r.bind("JQ:JobID", [this] { return rt::Value(job_ ? rt::CLIP(job_->jobId.view()) : std::string()); });
    r.bind("JQ:JobName", [this] { return rt::Value(job_ ? rt::CLIP(job_->jobName.view()) : std::string()); });
    r.bind("EmployeeHeading", [this] { return rt::Value(employeeHeading_); });
    r.bind("GLQ:TransDate", [this] { return rt::Value(static_cast<std::int64_t>(line_ ? line_->transDate : 0)); });
    r.bind("GLQ:PeriodLabel", [this] { return rt::Value(line_ ? rt::CLIP(line_->periodLabel.view()) : std::string()); });
    r.bind("GLQ:AccountNumber", [this] { return rt::Value(line_ ? rt::CLIP(line_->account.view()) : std::string()); });
    r.bind("GLQ:RecordID", [this] { return rt::Value(static_cast<std::int64_t>(line_ ? line_->recordId : 0)); });
    r.bind("GLQ:JournalString", [this] { return rt::Value(line_ ? rt::CLIP(line_->journalString.view()) : std::string()); });
    r.bind("CodeWithDesc", [this] { return rt::Value(codeWithDesc_); });
    r.bind("GLT:Description", [this] { return rt::Value(ledgerDescription_); });
    r.bind("GLQ:Quantity", [this] { return rt::Value(line_ ? line_->quantity.value() : rt::Decimal()); });
    r.bind("GLQ:Unit", [this] { return rt::Value(line_ ? rt::CLIP(line_->unit.view()) : std::string()); });
    r.bind("GLQ:Amount", [this] { return rt::Value(line_ ? line_->amount.value() : rt::Decimal()); });
    r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(noteDate_)); });
    r.bind("NOTE:UserID", [this] { return rt::Value(noteUser_); });
    r.bind("NOTE:Heading", [this] { return rt::Value(noteHeading_); });
    r.bind("NOTE:Note", [this] { return rt::Value(noteText_); });
    r.bind("EmpTotalString", [this] { return rt::Value(empTotalString_); });
    r.bind("EmpTotalHours", [this] { return rt::Value(empHours_); });
    r.bind("EmpTotalAmount", [this] { return rt::Value(empAmount_); });
    r.bind("SummaryUnit", [this] { return rt::Value(summaryUnit_); });
    r.bind("DollarPerUnit", [this] { return rt::Value(dollarPerUnit_); });
    r.bind("JobAmountPerUnit", [this] { return rt::Value(jobPerUnit_); });
    r.bind("EquipmentItems", [this] { return rt::Value(equipmentItems_); });
    r.bind("JQ:EqTotal", [this] { return rt::Value(static_cast<std::int64_t>(job_ ? job_->eqTotal : 0)); });
    r.bind("JQ:Quantity", [this] { return rt::Value(jobHours_); });
    r.bind("JQ:Amount", [this] { return rt::Value(jobAmount_); });
    // The billing block is the job's as all its current data gives it, as
    // its caption says: the listing gathers labor only.
    r.bind("JQ:Billed", [this] { return rt::Value(job_ ? job_->currentBilled.value() : rt::Decimal()); });
    r.bind("JQ:Cost", [this] { return rt::Value(job_ ? job_->currentCost.value() : rt::Decimal()); });
    r.bind("JQ:GrossProfit", [this] { return rt::Value(job_ ? job_->currentGrossProfit.value() : rt::Decimal()); });
    r.bind("JQ:GrossProfitPer", [this] { return rt::Value(job_ ? job_->currentGrossProfitPercent : 0.0); });
    r.bind("CRCCQ:CodeTypeGroup", [this] { return rt::Value(rcode_ ? rt::CLIP(rcode_->codeTypeGroup.view()) : std::string()); });
    r.bind("CRCCQ:Description", [this] { return rt::Value(rcode_ ? rt::CLIP(rcode_->description.view()) : std::string()); });
    r.bind("CRCCQ:Amount", [this] { return rt::Value(rcode_ ? rcode_->amount.value() : rt::Decimal()); });
    r.bind("CRGLQ:TransDate", [this] { return rt::Value(static_cast<std::int64_t>(rline_ ? rline_->transDate : 0)); });
    r.bind("CRGLQ:PeriodLabel", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->periodLabel.view()) : std::string()); });
    r.bind("CRGLQ:AccountNumber", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->account.view()) : std::string()); });
    r.bind("CRGLQ:RecordID", [this] { return rt::Value(static_cast<std::int64_t>(rline_ ? rline_->recordId : 0)); });
    r.bind("CRGLQ:JournalString", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->journalString.view()) : std::string()); });
    r.bind("CRGLQ:Description", [this] { return rt::Value(rline_ ? rt::CLIP(rline_->description.view()) : std::string()); });
    r.bind("CRGLQ:Amount", [this] { return rt::Value(rline_ ? rline_->amount.value() : rt::Decimal()); });
    r.bind("CRJQ:Amount", [this] { return rt::Value(receiptTotal_); });
    r.bind("EString", [this] { return rt::Value(reason_); });
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run_ = &run;
    f_ = run.format();
    UpgradeDetailFormat(f_);
    // The case of the letter decides the layout: E prints each line, e prints one row per
    // employee. Any other letter leaves detail_ false too, so it prints in the summary layout but
    // without a title.
    detail_ = f_.DetailSummary[0] == 'E';
    title_ = detail_ ? "Job Cost Detail Listing by Employee"
                     : f_.DetailSummary[0] == 'e' ? "Job Cost Summary Listing by Employee" : "";
    report::Report& r = run.report();
    r.setTitle(title_);
    amounts_ = f_.PrintAmounts == 1;
    // The amount headings are hidden once here, since the bands without amounts have no column
    // under them. A name the layout does not hold gives a negative control number and is skipped.
    if (!amounts_)
      for (const char* n : {"?AMOUNTHEAD1", "?AMOUNTHEAD2"})
        if (const int c = r.control(n); c >= 0) r.hide(c);
    run.startExport(title_, {"Control Account\tReference Number\tDate\tFiscal Period\tJournal ID\tDistribution\t"
                             "Transaction Description\tQuantity\tUnits\t"});
    // The user's rights are read before the limit lines are built, which take the payroll right
    // from them, and before any line reaches passes(), which asks the same rule.
    rule_.readSignedOnUser();
    // The message only: the pass restricted the jobs already.
    const std::uint32_t forced = ForcedManagerOfUser();
    SetLimitLines(EmployeeLimitLines(f_, {rule_.rights().payroll, forced}));
    q_.employees.clear();
    if (f_.SelectedEmployees == 2)
      for (const ListEntry& e : FormatList(f_.LimitID, "EmployeeID")) q_.employees.push_back(e.number);
    // The jobs are ordered by the same comparison, ignoring case, that printJobLines() uses
    // between a line and its job. Its single forward walk through the lines depends on this: a job
    // out of order would find its lines already passed.
    std::sort(q_.jobs.begin(), q_.jobs.end(), [](const JobTotal& a, const JobTotal& b) {
      return rt::compareTextNoCase(a.jobId.view(), b.jobId.view()) < 0;
    });
    sortEntries(q_);
    total_ = detail_ ? static_cast<std::int64_t>(q_.lineCount() + q_.receiptLineCount())
                     : static_cast<std::int64_t>(q_.lineCount() + q_.receiptCodeCount());
    summaryUnit_ = "Hours";
    // Zero marks that no job has had its texts read, so the first job of a detail listing starts
    // the first batch.
    textsEnd_ = 0;
  }

  // Prints at most one slice of jobs a call and returns true while jobs are left. With five jobs
  // and two per slice, the calls print two, two and one, and the third returns false. A started
  // job sets printed_ even if none of its lines may be shown, so the page of reasons comes only
  // when there were no jobs at all.
  bool step(ReportRun& run) override {
    for (int n = 0; n < run.jobsPerSlice() && nextJob_ < q_.jobs.size(); ++n) printJob(nextJob_++);
    if (nextJob_ < q_.jobs.size()) return true;
    if (!printed_) {
      report::Report& r = run.report();
      r.print("?NOTHINGTOPRINT");
      for (const std::string& reason : EmployeeEmptyReasons(f_, DetailTablesEmpty())) {
        reason_ = reason;
        r.print("?NTPDETAIL");
      }
    }
    return false;
  }

 private:
  void band(const char* name, bool bar = true) {
    if (bar) run_->bar(name);
    run_->report().print(name);
  }
  void out(const std::string& s) { run_->exportLine(s); }

  // A line is dropped only when amount and quantity are both zero; hours without an amount still
  // count. The payroll rule then decides by employee and payroll transaction. Because
  // printJobLines() asks this before it adds anything up, a hidden line is missing from the
  // employee and job totals as well.
  bool passes(const SortLine& l) {
    if (l.amount.isZero() && l.quantity.isZero()) return false;
    return rule_.shows(l.employee, l.prTransId);
  }

  // Prints the sums gathered for current_ in one of three layouts, then clears them for the next
  // employee; the job's own sums are left alone. It has to run before current_ moves on, or the
  // total would carry the wrong name. In the detail export six empty cells put the label in the
  // seventh, the description, and the hours in the eighth, the quantity, as printLine() lays them
  // out.
  void employeeTotal() {
    const PersonName& p = names_.employee(current_);
    empTotalString_ = p.full + " (" + std::to_string(current_) + ") Totals:";
    static const rt::Picture total("@n-13.2"), summary("@n-15.2");
    if (detail_ && amounts_) {
      band("?EMPTOTAL");
      run_->exportLine(run_->exportRow()
                           .texts({{}, {}, {}, {}, {}, {}, empTotalString_})
                           .padded(empHours_, total)
                           .text({})
                           .padded(empAmount_, total));
    } else if (detail_) {
      band("?EMPTOTALNOAMOUNT");
      run_->exportLine(run_->exportRow().texts({{}, {}, {}, {}, {}, {}, empTotalString_}).padded(empHours_, total));
    } else {
      band(amounts_ ? "?SUMMARY" : "?SUMMARY:NOAMOUNTS");
      ExportRow& row = run_->exportRow();
      row.texts({{}, {}, {}, {}, empTotalString_, {}, {}}).padded(empHours_, summary).text(summaryUnit_);
      if (amounts_) row.padded(empAmount_, summary);
      run_->exportLine(row);
    }
    empHours_ = rt::Decimal();
    empAmount_ = rt::Decimal();
  }

  // Takes the queues as a parameter because it serves both the held entries and a single job's
  // entries brought back. Receipt codes go by job and code; receipt lines by job, date, code and
  // record id, so that equal dates still come out in a fixed order. The sorts here are stable,
  // which keeps ties as they were gathered.
  void sortEntries(DetailQueues& q) const {
    SortForEmployee(q.lines, f_.BondingFormat[0]);
    std::stable_sort(q.receiptCodes.begin(), q.receiptCodes.end(), [](const ReceiptCode& a, const ReceiptCode& b) {
      if (int c = rt::compareTextNoCase(a.jobId.view(), b.jobId.view())) return c < 0;
      return rt::compareTextNoCase(a.codeTypeGroup.view(), b.codeTypeGroup.view()) < 0;
    });
    std::stable_sort(q.receiptLines.begin(), q.receiptLines.end(), [](const ReceiptLine& a, const ReceiptLine& b) {
      if (int c = rt::compareTextNoCase(a.jobId.view(), b.jobId.view())) return c < 0;
      if (a.transDate != b.transDate) return a.transDate < b.transDate;
      if (int c = rt::compareTextNoCase(a.codeTypeGroup.view(), b.codeTypeGroup.view())) return c < 0;
      return a.recordId < b.recordId;
    });
  }

  // The job's entries: held (read from the resume position), or set aside
  // by the pass and brought back (read from their first).
  void takeJobEntries(const JobTotal& j) {
    // The job before was printed from back_, so next_ counts that job's lines. They are added to
    // passed_ and the position in the held lines is restored. If 40 held lines had been read and
    // 25 were brought back, passed_ grows by 25 and next_ returns to 40, so the next held line
    // shown reports 66 to the progress bar.
    if (e_ == &back_) {
      passed_ += next_;
      next_ = heldNext_;
    }
    // The held entries are the default, so a job that was not set aside, or cannot be brought
    // back, prints from them at the resume position.
    e_ = &q_;
    if (q_.holdsAside() && q_.bringBack(j.jobId.view(), back_, false)) {
      // Entries brought back were not among those begin() sorted, so they are sorted here before
      // the walk. The held position is saved first because next_ now starts from zero in back_.
      sortEntries(back_);
      heldNext_ = next_;
      next_ = 0;
      e_ = &back_;
    }
  }

  // The job's page begun and its heading printed, its totals cleared.
  void startJobPage(const JobTotal& j) {
    report::Report& r = run_->report();
    // The page is closed before each job except the first, so no blank page leads the listing.
    // printed_ also tells step() that there was something to print.
    if (printed_) {
      r.endPage();
      run_->restartBars();
    }
    if (f_.ColorCoding == 1) {
      const std::int32_t colour = JobStatusColourOf(j.jobId.clip());
      for (const char* n : {"?JQ:JOBID", "?JQ:JOBNAME"})
        if (const int c = r.control(n); c >= 0) r.setTextColour(c, colour);
    }
    band("?GLT:JOBID:HDR");
    run_->exportLine(run_->exportRow().text(rt::CLIP(j.jobId.view()) + "  " + rt::CLIP(j.jobName.view())).text({}));
    printed_ = true;
    // Cleared because printJobLines() ends with a total even when no line of the job passes;
    // without this, that total would name the last employee of the job before.
    current_ = 0;
    jobHours_ = rt::Decimal();
    jobAmount_ = rt::Decimal();
  }

  // The job's lines: those from the resume position up to the first of a
  // later job, each employee's under a heading and with a total.
  void printJobLines(const JobTotal& j) {
    report::Report& r = run_->report();
    bool firstLine = true;
    // Reached once the job lies past the batch read last. With 150 jobs the reads happen at places
    // 0, 64 and 128. It must come after takeJobEntries(), since the reading starts from the source
    // and the position set there.
    if (detail_ && jobAt_ >= textsEnd_) readLineTexts(jobAt_);
    while (next_ < e_->lines.size()) {
      const SortLine& l = e_->lines[next_];
      const int order = rt::compareTextNoCase(l.jobId.view(), j.jobId.view());
      // A line of a later job stops the walk before next_ moves, so it is still there when its own
      // job prints. A line of an earlier job is one whose job is not in the list, and it is
      // stepped over. With jobs A and C and lines A, B, C, job A stops at B, and job C skips B and
      // takes its own.
      if (order > 0) break;
      ++next_;
      if (order < 0 || !passes(l)) continue;
      // The firstLine test is needed besides the change of number: employee 0 equals the cleared
      // current_, and its heading would otherwise be missed when it opens a job.
      if (firstLine || l.employee != current_) {
        if (!firstLine) {
          employeeTotal();
          // The page break falls between two employees of a job and not after the last, whose
          // total is printed below the loop and is followed by the job's footer.
          if (detail_ && amounts_ && f_.ProjectedOverrunPercent == rt::Decimal(1)) {
            r.endPage();
            run_->restartBars();
          }
        }
        employeeHeading_ = l.employee == 0 ? std::string("Non Employee Labor Transactions")
                                           : "(" + std::to_string(l.employee) + ") " + names_.employee(l.employee).full;
        if (detail_) {
          band("?GLT:EMPLOYEE:HDR");
          run_->exportLine(run_->exportRow().text(rt::clipView(employeeHeading_)));
        }
        firstLine = false;
      }
      // Both are set before printLine(), as the line's bound fields read line_ and the coming
      // total reads current_.
      current_ = l.employee;
      line_ = &l;
      run_->progress(static_cast<std::int64_t>(passed_ + next_), total_);
      if (detail_) printLine(l);
      // The sums are built in the summary layout too, where no line prints but the employee and
      // job totals need them.
      empHours_ = empHours_ + l.quantity.value();
      empAmount_ = empAmount_ + l.amount.value();
      jobHours_ = jobHours_ + l.quantity.value();
      jobAmount_ = jobAmount_ + l.amount.value();
    }
    // The pointer leads into the entries of this job, which may be replaced when the next job is
    // brought back, so it is not kept past the loop.
    line_ = nullptr;
    employeeTotal();
  }

  // The job's footer: the lines the user may see.
  void printJobFooter(const JobTotal& j) {
    // The division is made only when there are hours; at zero the rate and its labels go blank. An
    // amount of 1,250.00 over 40 hours gives 31.25 per unit.
    if (!jobHours_.isZero()) {
      summaryUnit_ = "Hours";
      jobPerUnit_ = rt::Dec<9, 2>(jobAmount_ / jobHours_).value();
      dollarPerUnit_ = "$/UNIT";
    } else {
      summaryUnit_.clear();
      jobPerUnit_ = rt::Decimal();
      dollarPerUnit_.clear();
    }
    equipmentItems_ = j.eqTotal > 0 ? "Equipment Items:" : "";
    std::string footer = equipmentItems_ + tabs(2) + fmt(rt::Decimal(j.eqTotal), "@n_10b") + tabs(3) + dollarPerUnit_ +
                         Left(fmt(jobPerUnit_, "@n-10.2")) + "    Quantity Total: " +
                         Left(fmt(jobHours_, "@n-15.2")) + " " + OneCell(summaryUnit_);
    if (amounts_) {
      band("?SPACE");
      out("");
      band("?GLT:JOBID:FTR");
      out(footer + "    Cost Total: " + Left(fmt(jobAmount_, "@n-15.2")));
    } else {
      band("?GLT:JOBID:FTR:NOAMOUNTS");
      out(footer);
    }
    band("?DOUBLELINE");
    out(std::string(110, '='));
  }

  // Uses the job's current figures, which the sorting pass has set from the job record and its
  // unposted costs. Nothing added up while printing lines goes into them, so they can differ from
  // the Cost Total in the footer above.
  void printBillingAndProfit(const JobTotal& j) {
    band("?BILLINGANDPROFIT");
    out(std::string(1, T) + "Total Billing: " + Left(fmt(j.currentBilled.value(), "@n-15.2")) + tabs(4) +
        "Total Cost: " + Left(fmt(j.currentCost.value(), "@n-15.2")) + T + "Gross Profit: " +
        Left(fmt(j.currentGrossProfit.value(), "@n-15.2")));
    band("?BILLINGANDPROFIT2");
    out("Gross Profit as a Percent of Total Billing: " + Left(rt::FORMAT(j.currentGrossProfitPercent, "@n-15.2")) +
        "%  (based on all job data, not just detail printed here)");
    band("?DOUBLELINE");
    out(std::string(110, '='));
    band("?SPACE");
    out("");
  }

  // The entries are chosen first because the lines and the receipts both read them through e_.
  // job_ points into q_.jobs, so that list must not grow or be reordered while a job prints.
  void printJob(std::size_t at) {
    jobAt_ = at;
    const JobTotal& j = q_.jobs[at];
    job_ = &j;
    takeJobEntries(j);
    startJobPage(j);
    printJobLines(j);
    printJobFooter(j);
    if (f_.SuppressJobName == 1) receipts(j);
    if (f_.Skip == 1) printBillingAndProfit(j);
    job_ = nullptr;
  }

  // The descriptions the lines of a batch of jobs print (from the job
  // printed), read for all of them together: each budget line's (its first
  // that has one) and each ledger row's. A round trip a batch on a server.
  static constexpr std::size_t kJobsATextRead = 64;
  // Case and trailing blanks are taken out so that a queue line finds its text however its ids
  // were written. The separator keeps pairs apart: job A with mask BC and job AB with mask C would
  // otherwise give the same key.
  static std::string lineTextKey(std::string_view job, std::string_view mask) {
    return rt::UPPER(rt::CLIP(job)) + '\x1f' + rt::UPPER(rt::CLIP(mask));
  }
  // Works in two steps: it collects the distinct masks and ledger ids of the batch, then adds the
  // reads and runs them together. The old batch's texts are dropped first, so the maps hold one
  // batch at a time. Lines are taken without asking passes(), so texts of lines that will not
  // print may be read too.
  void readLineTexts(std::size_t first) {
    lineTexts_.clear();
    ledgerTexts_.clear();
    const std::size_t end = std::min(first + kJobsATextRead, q_.jobs.size());
    textsEnd_ = end;
    std::vector<std::vector<rt::Value>> masks(end - first);
    std::vector<rt::Value> records;
    std::vector<std::vector<std::string*>> textOf(end - first);  // by mask read
    // try_emplace() lets only the first line with a given key ask for its text. The pointer to the
    // stored string stays good while more keys are added, because an unordered_map does not move
    // its elements when it rehashes. A ledger id gets an entry without a value, which remains so
    // if no row is found; id 0 names no ledger row and is left out.
    const auto take = [&](std::size_t at, const SortLine& l) {
      if (const auto [it, made] = lineTexts_.try_emplace(lineTextKey(q_.jobs[at].jobId.view(), l.codeTypeGroup.view()));
          made) {
        masks[at - first].emplace_back(l.codeTypeGroup.clip());
        textOf[at - first].push_back(&it->second);
      }
      if (l.recordId && ledgerTexts_.try_emplace(l.recordId).second)
        records.emplace_back(static_cast<std::int64_t>(l.recordId));
    };
    // The jobs' lines held, from the resume position (in job order), and
    // those set aside.
    std::size_t held = e_ == &back_ ? heldNext_ : next_;
    // Looks ahead with its own position, held, and the same comparison by job as printJobLines(),
    // so next_ stays where printing needs it.
    for (std::size_t at = first; at < end; ++at) {
      const JobTotal& j = q_.jobs[at];
      for (; held < q_.lines.size(); ++held) {
        const SortLine& l = q_.lines[held];
        const int order = rt::compareTextNoCase(l.jobId.view(), j.jobId.view());
        if (order > 0) break;
        if (order == 0) take(at, l);
      }
      // ahead_ is used here because back_ may hold the job about to print, and filling it again
      // would destroy the entries e_ points to.
      if (q_.holdsAside() && q_.bringBack(j.jobId.view(), ahead_, false))
        for (const SortLine& l : ahead_.lines)
          if (rt::compareTextNoCase(l.jobId.view(), j.jobId.view()) == 0) take(at, l);
    }
    db::KeyReads reads;
    for (std::size_t at = first; at < end; ++at) {
      if (masks[at - first].empty()) continue;
      // The callback keeps a copy of this pointer rather than a reference to the loop's variable,
      // which is gone by the time RunReads() delivers rows. textOf was sized at the start and does
      // not grow, so the pointer holds.
      std::vector<std::string*>* of = &textOf[at - first];
      reads.add(JCC_KEYJOBCODETYPE, {"Description"}, {rt::Value(q_.jobs[at].jobId.clip())}, masks[at - first], {},
                [of](std::size_t m, const db::ColumnRow& row) {
                  // The place m among the masks is also the place in textOf, as take() adds to
                  // both together. A later row for the same mask fills the text only while it is
                  // still empty.
                  if ((*of)[m]->empty()) *(*of)[m] = rt::CLIP(row.text(0));
                });
    }
    if (!records.empty())
      reads.add(GLT_KEYRECORDID, {"Description", "RecordID"}, {}, records, {},
                [&](std::size_t, const db::ColumnRow& row) {
                  ledgerTexts_[static_cast<std::uint32_t>(row.integer(1))] = rt::CLIP(row.text(0));
                });
    RunReads(reads);
  }

  void printLine(const SortLine& l) {
    const auto text = lineTexts_.find(lineTextKey(job_->jobId.view(), l.codeTypeGroup.view()));
    // Sixty characters, never cut inside one.
    std::string base = rt::SUB(text == lineTexts_.end() ? std::string() : text->second, 1, 60);
    // Employee 0 stands under a heading that names nobody, so the line's own description is added
    // behind the budget line's to tell such lines apart.
    if (l.employee == 0) base = rt::SUB(rt::CLIP(base) + " " + rt::CLIP(l.description.view()), 1, 60);
    // The code and its brackets count towards the sixty characters: a code of eight takes ten and
    // leaves fifty for the description.
    codeWithDesc_ = rt::SUB("(" + rt::CLIP(l.codeTypeGroup.view()) + ")" + base, 1, 60);
    // A line of no ledger row (an unposted source) shows its own description.
    ledgerDescription_ = rt::CLIP(l.description.view());
    // A ledger row that was found replaces the description even when its own is empty; the
    // optional tells that case from a row that was not there.
    if (const auto row = ledgerTexts_.find(l.recordId); l.recordId && row != ledgerTexts_.end() && row->second)
      ledgerDescription_ = *row->second;
    static const rt::Picture day("@d1"), quantity("@n-10.2"), amount("@n-15.2");
    // The row is built up to the unit for both layouts, and the amount is added as its tenth cell
    // only where amounts are printed.
    ExportRow& row = run_->exportRow();
    row.texts({rt::clipView(l.account.view()), std::to_string(l.recordId)})
        .figure(static_cast<long long>(l.transDate), day)
        .texts({rt::clipView(l.periodLabel.view()), rt::clipView(l.journalString.view()), rt::CLIP(codeWithDesc_),
                rt::clipView(l.description.view())})
        .padded(l.quantity.value(), quantity)
        .text(rt::clipView(l.unit.view()));
    if (amounts_) {
      band("?DETAILBAND");
      run_->exportLine(row.padded(l.amount.value(), amount));
      // Notes hang on a ledger row, so a line from an unposted source, with record id 0, has none
      // to look up. They are printed only in the layout with amounts.
      if (f_.PrintTransactionNotes && l.recordId) note(l.recordId);
    } else {
      band("?NOAMOUNTS");
      run_->exportLine(row);
    }
  }

  // Without a note neither the band nor an export line is written. The members are filled before
  // the print because the band reads them through bind().
  void note(std::uint32_t recordId) {
    const LedgerNote n = NoteOfLedgerLine(recordId);
    if (!n.found) return;
    noteDate_ = n.date;
    noteUser_ = n.user;
    noteHeading_ = n.heading;
    noteText_ = n.text;
    run_->report().print("?NOTES");
    out(NoteExportLine(n));
  }

  // Goes through all receipt codes of the current source and picks the job's by comparison, so
  // unlike the lines it needs no resume position and works the same on held and brought-back
  // entries. In the summary layout each code gives one row, and the job's total follows either
  // way.
  void receipts(const JobTotal& j) {
    bool first = true;
    for (const ReceiptCode& c : e_->receiptCodes) {
      if (rt::compareTextNoCase(c.jobId.view(), j.jobId.view()) != 0) continue;
      rcode_ = &c;
      if (first) {
        band("?CR:JOBID:HDR");
        out(tabs(5) + "Cash Receipts");
        first = false;
      }
      static const rt::Picture receipt("@n15.2");
      const std::string head = rt::CLIP(c.codeTypeGroup.view()) + "   " + rt::CLIP(c.description.view());
      if (!detail_) {
        band("?CRSUMMARY");
        run_->exportLine(run_->exportRow()
                             .text(head)
                             .texts({{}, {}, {}, {}, "*** Transaction Summary ***", {}, {}, {}})
                             .figure(c.amount.value(), receipt));
        continue;
      }
      band("?CR:COSTTYPE:HDR");
      run_->exportLine(run_->exportRow().text(head));
      // Lines are matched on job and code together, since the list holds them by date within a job
      // and the codes are mixed. The total printed below is the amount kept on the code entry, not
      // a sum made in this loop.
      for (const ReceiptLine& l : e_->receiptLines) {
        if (rt::compareTextNoCase(l.jobId.view(), j.jobId.view()) != 0 ||
            rt::compareTextNoCase(l.codeTypeGroup.view(), c.codeTypeGroup.view()) != 0)
          continue;
        rline_ = &l;
        band("?CRDETAILBAND");
        static const rt::Picture day("@d1b"), amount("@n15.2");
        run_->exportLine(run_->exportRow()
                             .texts({rt::clipView(l.account.view()), std::to_string(l.recordId)})
                             .figure(static_cast<long long>(l.transDate), day)
                             .texts({rt::clipView(l.periodLabel.view()), rt::clipView(l.journalString.view()), {},
                                     rt::clipView(l.description.view()), {}, {}})
                             .figure(l.amount.value(), amount));
      }
      rline_ = nullptr;
      band("?CR:COSTTYPE:FTR");
      run_->exportLine(run_->exportRow().literal(tabs(8) + "Cash Receipt Total:" + T).figure(c.amount.value(), receipt));
      band("?SPACE");
      out("");
    }
    rcode_ = nullptr;
    // The job's receipt total has its own entry, so it does not depend on the codes printed above;
    // the first match ends the search.
    for (const ReceiptJob& rj : e_->receiptJobs)
      if (rt::compareTextNoCase(rj.jobId.view(), j.jobId.view()) == 0) {
        receiptTotal_ = rj.amount.value();
        band("?CR:JOBID:FTR");
        out(tabs(8) + "Job Receipt Total:" + T + Left(fmt(receiptTotal_, "@n15.2")));
        band("?DOUBLELINE");
        out(std::string(110, '='));
        break;
      }
  }

  // Not owned, and changed by this listing: begin() sorts its contents in place and refills the
  // employee list.
  DetailQueues& q_;
  DetailQueues back_;             // a job's entries brought back
  // Never null, so the printing methods need no test; only takeJobEntries() moves it.
  const DetailQueues* e_ = &q_;  // where the job printed has its entries
  // Lines of jobs brought back already, and the resume position in the held
  // lines while a job brought back prints.
  std::size_t passed_ = 0, heldNext_ = 0;
  ReportRun* run_ = nullptr;
  JCLIMITS_Record f_{};
  bool detail_ = true, amounts_ = true, printed_ = false;
  PayrollRule rule_{[](std::string_view table) { ReadFailed(table); }};
  NameCache names_;
  // The batch's lines' texts read ahead: by job and entry mask (upper
  // case), by ledger row (none when the row is not there); the jobs (their
  // places in q_.jobs) up to textsEnd_ have theirs read.
  std::unordered_map<std::string, std::string> lineTexts_;
  std::unordered_map<std::uint32_t, std::optional<std::string>> ledgerTexts_;
  DetailQueues ahead_;  // a batch job's entries brought back to read its texts
  // jobAt_ is the job being printed, while nextJob_ has already moved one past it, because step()
  // advances it in the call to printJob().
  std::size_t jobAt_ = 0, textsEnd_ = 0;
  std::size_t nextJob_ = 0, next_ = 0;
  std::int64_t total_ = 0;
  std::uint32_t current_ = 0;
  const JobTotal* job_ = nullptr;
  const SortLine* line_ = nullptr;
  const ReceiptCode* rcode_ = nullptr;
  const ReceiptLine* rline_ = nullptr;
  std::string title_, employeeHeading_, codeWithDesc_, ledgerDescription_, empTotalString_, summaryUnit_,
      dollarPerUnit_, equipmentItems_, reason_, noteUser_, noteHeading_, noteText_;
  rt::Date noteDate_ = 0;
  rt::Decimal empHours_, empAmount_, jobHours_, jobAmount_, jobPerUnit_, receiptTotal_;
};

}  // namespace
}  // namespace tlyjc::detail

extern "C" void PRINTJCEMPLOYEE() {
  using namespace tlyjc::detail;
  // Declared first, so it is released last, after the body that refers to the shared queues has
  // gone. The body in turn outlives the run, whose bound fields point into it.
  DetailRunHold hold;
  EmployeeBody body(TheDetailQueues());
  tlyjc::ReportRunSettings s = DetailRunSettings("PrintJCEmployee", "P90$REPORT", "P90$PROGRESSWINDOW");
  s.countedRows = tlyjc::CountRowsOf(JCCOST_Decl);
  tlyjc::ReportRun(s).execute(body);
}
