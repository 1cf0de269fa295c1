// PRINTJCDETAILBYDAY, "Daily Job Cost Detail": every selected job's cost
// entries (posted rows, and unposted timesheets and payables when the format
// asks), one line each, headed and totalled by day, with job totals, a page
// per job and grand totals. Jobs are read once in key order and tested in
// memory; a job's budget lines and ledger rows are read in one statement
// each; the unposted documents once a run.
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/RunLimits.h"
#include "reports/common/JobTests.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReportRun.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DailyEntries.h"
#include "reports/detail/DailyReport.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailLimitLines.h"
#include "reports/detail/DetailListing.h"
#include "reports/detail/DetailQueues.h"
#include "reports/detail/GroupMatch.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::detail {
namespace {

constexpr char T = '\t';
// Entries printed per slice: Cancel is heard between slices.
constexpr std::size_t kEntriesPerSlice = 400;

std::string upper(std::string_view s) { return rt::UPPER(rt::CLIP(s)); }
// Built on first use and then shared by every exported figure.
const rt::Picture& figurePicture() {
  static const rt::Picture p("@n-15.2");
  return p;
}
std::string longDate(rt::Date d) { return Left(rt::FORMAT(static_cast<long long>(d), "@d02")); }

// Overtime, regular hours, the six cost types and the total. Hours are
// labour's: a line of another type shows its units under "Reg Hrs", which no
// total adds.
struct DayFigures {
  std::array<rt::Decimal, 9> v{};
  // The slot order is a contract: bind pairs slots 0 to 7 with its column names and slot 8 with
  // the totals, and the export heads follow it too. For labor, entry has already replaced the
  // quantity by the regular hours, so 8 regular and 2 overtime hours add 2 to slot 0 and 8 to slot
  // 1.
  void add(const SortLine& e, bool labor) {
    v[0] += e.overtimeHours.value();
    if (labor) v[1] += e.quantity.value();
    v[2] += e.labor.value();
    v[3] += e.material.value();
    v[4] += e.subcontract.value();
    v[5] += e.equipment.value();
    v[6] += e.general.value();
    v[7] += e.other.value();
    v[8] += e.amount.value();
  }
  // The nine figures after a tab each.
  void exportTo(ExportRow& row) const {
    for (const rt::Decimal& f : v) row.figure(f, figurePicture());
  }
};

// Runs the report in three stages. begin settles the format, the rights and the job list; step
// collects one job into q_.lines and prints it in slices; finish closes the last day and job and
// prints the grand totals. The break state (first_, prevDay_, prevJob_) and the three sets of
// totals live across slices, so entries must reach entry in print order, each exactly once.
class DailyBody : public ReportBody {
 public:
  explicit DailyBody(DetailQueues& q) : q_(q) {}

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("ReportTitle", title_);
    r.bindField("JobNameNumber", jobNameNumber_);
    r.bindField("HeaderDescription", headerDescription_);
    r.bindField("TotalDescription", totalDescription_);
    r.bindField("JobTotalDescription", jobTotalDescription_);
    static const char* const captions[] = {"LaborCaption",  "MaterialCaption", "SubcontractCaption",
                                           "EquipmentCaption", "GeneralCaption", "BurdenCaption"};
    for (std::size_t i = 0; i < 6; ++i) r.bindField(captions[i], captions_[i]);
    // These read through e_ when the band prints, and e_ is null until the first entry, so entry
    // must point it at the line before it prints the detail band.
    r.bind("GLQ:CodeTypeGroup", [this] { return rt::Value(rt::CLIP(e_->codeTypeGroup.view())); });
    // Paper shows the first 50 characters; the export line written by entry carries the whole
    // description.
    r.bind("GLQ:Description", [this] { return rt::Value(rt::SUB(rt::CLIP(e_->description.view()), 1, 50)); });
    r.bind("GLQ:SubQtyOvtHours", [this] { return rt::Value(e_->overtimeHours.value()); });
    r.bind("GLQ:SubsidiaryQuantity", [this] { return rt::Value(e_->quantity.value()); });
    r.bind("GLQ:Labor", [this] { return rt::Value(e_->labor.value()); });
    r.bind("GLQ:Material", [this] { return rt::Value(e_->material.value()); });
    r.bind("GLQ:Subcontract", [this] { return rt::Value(e_->subcontract.value()); });
    r.bind("GLQ:Equipment", [this] { return rt::Value(e_->equipment.value()); });
    r.bind("GLQ:General", [this] { return rt::Value(e_->general.value()); });
    r.bind("GLQ:Other", [this] { return rt::Value(e_->other.value()); });
    r.bind("GLQ:Amount", [this] { return rt::Value(e_->amount.value()); });
    r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(note_.date)); });
    r.bind("NOTE:UserID", [this] { return rt::Value(note_.user); });
    r.bind("NOTE:Heading", [this] { return rt::Value(note_.heading); });
    r.bind("NOTE:Note", [this] { return rt::Value(note_.text); });
    static const char* const columns[] = {"Overtime", "Quantity", "Labor", "Material", "Subcontract",
                                          "Equipment", "General", "Other"};
    for (std::size_t i = 0; i < 8; ++i) {
      r.bindField(std::string("Day") + columns[i], day_.v[i]);
      r.bindField(std::string("Job") + columns[i], job_.v[i]);
      r.bindField(std::string("Total") + columns[i], grand_.v[i]);
    }
    r.bindField("DayTotal", day_.v[8]);
    r.bindField("JobTotal", job_.v[8]);
    r.bindField("GrandTotal", grand_.v[8]);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    run_ = &run;
    f_ = run.format();
    UpgradeDetailFormat(f_);
    captions_ = CostTypeCaptions();
    // An empty title also switches off both sorts: jobs then stay in key order and entries in the
    // order they were collected.
    title_ = upper(f_.DetailSummary.view()) == "A" ? "Daily Job Cost Detail" : "";
    std::string heads = "Cost Code\tDescription\tOvt Hrs\tReg Hrs\t";
    for (const std::string& c : captions_) heads += c + T;
    run.startExport(title_, {title_, heads + "Total Cost"});
    // Every run sets the manager the user is limited to; an unattended run
    // shows no window.
    forced_ = run.universal() ? ForcedManagerOfUser() : ApplyForcedManager();
    // The rights must be read before the limit lines, which state them, and before the first row
    // is tested.
    payroll_.readSignedOnUser();
    SetLimitLines(DailyLimitLines(f_, LimitReader{payroll_.rights().payroll, forced_}));
    // The lines say the limits as set; the run reads them completed.
    f_ = limits.format();
    // The completed format replaces the one upgraded above, so it has to be upgraded again.
    UpgradeDetailFormat(f_);
    managers_ = &limits.managers();
    if (f_.PrintAmounts == 0) hideAmounts();

    // The queues are held outside this object, so what an earlier run left in them is cleared
    // before the lists are filled.
    q_.lines.clear();
    q_.groups = GroupPieces(f_.Groups.clip());
    q_.employees.clear();
    q_.vendors.clear();
    if (f_.SelectedEmployees == 2)
      for (const ListEntry& e : FormatList(f_.LimitID, "EmployeeID")) q_.employees.push_back(e.number);
    if (f_.SelectedVendors == 2)
      for (const ListEntry& e : FormatList(f_.LimitID, "VendorID")) q_.vendors.push_back(e.number);
    // DailyEntries takes its own copy of the format, so it is made only once f_ is final and the
    // two lists are read.
    entries_ = std::make_unique<DailyEntries>(f_, payroll_, q_.employees, q_.vendors);
    // Despite their names, SelectManager asks for unposted timesheets and SelectSupervisor for
    // unposted payables, as collectJob uses them. With neither set the pointer stays null and
    // collectJob skips both.
    if (f_.SelectManager != 0 || f_.SelectSupervisor != 0)
      unposted_ = std::make_unique<UnpostedByJob>(f_.SelectManager, f_.SelectSupervisor, 0, 0);
    selectJobs();
    if (!title_.empty())
      std::stable_sort(jobs_.begin(), jobs_.end(),
                       [](const std::string& a, const std::string& b) { return rt::compareTextNoCase(a, b) < 0; });
  }

  // A job at a time: its entries collected, put in order and printed, then
  // released, so a run holds one job's entries. The entries are in job
  // order first, so the jobs are taken in that order (as the texts compare
  // without case, which is not always the key's order) and the listing is
  // the one a sort of every job's entries would print.
  bool step(ReportRun& run) override {
    // The last job is printed out, so the next is collected. The loop stops at the first job that
    // yields entries, or after a slice's worth of jobs without them, so that a long run of empty
    // jobs still returns to the caller.
    if (nextEntry_ >= q_.lines.size()) {
      q_.lines.clear();
      nextEntry_ = 0;
      for (int n = 0; n < run.jobsPerSlice() && nextJob_ < jobs_.size() && q_.lines.empty(); ++n)
        collectJob(jobs_[nextJob_++]);
      run.progress(static_cast<std::int64_t>(nextJob_), static_cast<std::int64_t>(jobs_.size()));
      // No entries but jobs left means come back for more; finish runs only when the job list is
      // used up.
      if (q_.lines.empty()) {
        if (nextJob_ < jobs_.size()) return true;
        finish();
        return false;
      }
      // Day first, then cost code without regard to case. Undated entries have date 0 and so come
      // before the dated ones. Equal entries keep the order collected: posted rows, then
      // timesheets, then invoices within a budget line.
      if (!title_.empty())
        StableSortLines(q_.lines, [](const SortLine& a, const SortLine& b) {
          if (a.transDate != b.transDate) return a.transDate < b.transDate;
          const std::string_view x = a.codeTypeGroup.view(), y = b.codeTypeGroup.view();
          return x != y && rt::compareTextNoCase(x, y) < 0;
        });
    }
    // A job of 950 entries prints as 400, 400 and 150; the call after that collects the next job.
    const std::size_t end = std::min(q_.lines.size(), nextEntry_ + kEntriesPerSlice);
    for (; nextEntry_ < end; ++nextEntry_) entry(q_.lines[nextEntry_]);
    return true;
  }

 private:
  // Takes the money columns, their captions and their totals off the page; the hour columns stay.
  // A control the layout does not have is passed over.
  void hideAmounts() {
    report::Report& r = run_->report();
    for (const char* name : {"?LABORCAPTION", "?MATERIALCAPTION", "?SUBCONTRACTCAPTION", "?EQUIPMENTCAPTION",
                             "?GENERALCAPTION", "?BURDENCAPTION", "?TOTALCOSTHEAD", "?GLQ:LABOR", "?GLQ:MATERIAL",
                             "?GLQ:SUBCONTRACT", "?GLQ:EQUIPMENT", "?GLQ:GENERAL", "?GLQ:OTHER", "?GLQ:AMOUNT"})
      if (const int c = r.control(name); c >= 0) r.hide(c);
    for (const char* band : {"DAY", "JOB", "TOTAL"})
      for (const char* column : {"LABOR", "MATERIAL", "SUBCONTRACT", "EQUIPMENT", "GENERAL", "OTHER"})
        if (const int c = r.control(std::string("?") + band + column); c >= 0) r.hide(c);
    for (const char* name : {"?DAYTOTAL", "?JOBTOTAL", "?GRANDTOTAL"})
      if (const int c = r.control(name); c >= 0) r.hide(c);
    // Changes the width alone, keeping the position and height, so the rules end where the
    // remaining columns do.
    const auto width = [&](const char* name, report::Thou w) {
      if (const int c = r.control(name); c >= 0) {
        report::Rect at = r.controlAt(c);
        at.w = w;
        r.setControlAt(c, at);
      }
    };
    width("?HEADERLINE", 3115);
    for (const char* rule : {"?DAYLINE", "?JOBLINE", "?GRANDLINE"}) width(rule, 708);
  }

  // The jobs of the format, in key order, that pass its job tests.
  void selectJobs() {
    const bool range = f_.SelectedJobs == 1;
    std::unordered_set<std::string> listed;
    if (f_.SelectedJobs == 2)
      for (const ListEntry& e : FormatList(f_.LimitID, "JobID")) listed.insert(upper(rt::SUB(e.text, 1, 10)));
    // Found out once, so the user-defined test is not called for each job when the format has no
    // such limits.
    const bool userDefined = !FormatList(f_.LimitID, "JCHeaderUD").empty();
    const std::string category = rt::CLIP(f_.CompleteInProcess.view());
    const std::string department = rt::CLIP(f_.Department.view());
    // A blank department and "ALL" both mean no limit.
    const bool departmentLimit = !department.empty() && rt::UPPER(department) != "ALL";
    const std::string jobTo = upper(f_.JobTo.view());
    db::TableScope tables{JCHEADER};
    db::CLEAR(JCHEADER);
    // After the clear the key is blank, so the read starts at the first job; with a range it
    // starts at JobFrom.
    if (range) JCH.JobID = f_.JobFrom.clip();
    db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
    for (;;) {
      db::NEXT(JCHEADER);
      // Error 33 is the normal end of the records; any other is reported as a failed read.
      if (const int e = rt::ERRORCODE()) {
        if (e != 33) ReadFailed("JCHeader");
        break;
      }
      const std::string job = JCH.JobID.clip();
      // Past the end of the range the read stops altogether, which relies on the key order.
      if (range && upper(job) > jobTo) break;
      if (f_.SelectedJobs == 2 && !listed.count(upper(job))) continue;
      if (!category.empty() && JCH.Category.clip() != category) continue;
      // PrintNotes admits closed jobs here, and Unfinished admits jobs that are neither active nor
      // closed.
      if (f_.PrintNotes == 0 && JCH.Closed) continue;
      if (f_.Unfinished == 0 && !JCH.Active && !JCH.Closed) continue;
      if (departmentLimit && JCH.DepartmentID.clip() != department) continue;
      if (!managers_->admits(job)) continue;
      if (!JobPeoplePass(f_)) continue;
      // Values 1 to 10 choose which of the job's dates is limited; AmountFrom and AmountTo then
      // hold dates as numbers, not money.
      if (f_.SelectedAmounts >= 1 && f_.SelectedAmounts <= 10) {
        const rt::Decimal d(JobDateOfKind(f_.SelectedAmounts));
        if (d < f_.AmountFrom.value() || d > f_.AmountTo.value()) continue;
      }
      if (!JobBillingTypePasses(f_)) continue;
      // The record is kept and put back around the user-defined test, so the job name stored below
      // is this job's even if the test uses the same buffer.
      const JCHEADER_Record kept = JCH;
      if (userDefined && !tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID)) continue;
      JCH = kept;
      jobs_.push_back(job);
      // Keyed in upper case, as entry looks it up.
      names_[upper(job)] = JCH.JobName.clip();
    }
  }

  bool codePasses(const std::string& code, char type, const std::string& group) const {
    if (f_.SelectedCostCodes != 0) {
      // Either end of the range may be blank and is then open: a blank start with an end of "0500"
      // admits every code up to and including "0500".
      const std::string c = upper(code), from = upper(f_.CostCodeFrom.view()), to = upper(f_.CostCodeTo.view());
      if ((!from.empty() && c < from) || (!to.empty() && c > to)) return false;
    }
    // Each known type letter has its own switch; a blank or unknown type passes.
    const std::uint8_t on = type == 'L' ? f_.TypeL : type == 'M' ? f_.TypeM : type == 'S' ? f_.TypeS
                            : type == 'E' ? f_.TypeE : type == 'G' ? f_.TypeG : type == 'B' ? f_.TypeB : 1;
    if (!on) return false;
    if (f_.SelectedGroups.clip() == "1" && !f_.Groups.clip().empty())
      return GroupPasses(q_.groups, f_.ChangeOrderDetail == 1, group);
    return true;
  }

  // The reads are only queued at first. Their callbacks fill budget and rows while RunReads runs,
  // so the loop over the budget lines must come after it. A ledger row is printed through the
  // budget line with the same code, type and group.
  void collectJob(const std::string& job) {
    entries_->builder.names.nextJob();
    // The job's budget lines, ledger rows and payables invoices in one
    // batch: a round trip a job on a server, not one a read.
    std::vector<DailyBudgetLine> budget;
    std::unordered_map<std::string, std::vector<LedgerLine>> rows;
    // The separator keeps the three parts from running together: code "01" with type "L" must not
    // give the same key as code "01L" with a blank type.
    const auto lineKey = [](std::string_view code, std::string_view type, std::string_view group) {
      return upper(code) + '\x1f' + upper(type) + '\x1f' + upper(group);
    };
    db::KeyReads reads;
    reads.add(JCC_KEYJOBCODETYPE, {"CostCode", "CostType", "GroupCode", "EntryMask", "CurrentUnitBudget"},
              {rt::Value(job)}, [&](const db::ColumnRow& r) {
                budget.push_back({job, rt::CLIP(r.text(0)), rt::CLIP(r.text(1)), rt::CLIP(r.text(2)),
                                  rt::CLIP(r.text(3)), r.decimal(4)});
              });
    reads.add(GLT_KEYJOBCODE, kLedgerFields, {rt::Value(std::string("J")), rt::Value(job)},
              [&](const db::ColumnRow& r) {
                LedgerLine l = LedgerLineOf(r);
                rows[lineKey(l.costCode, l.costType, l.groupCode)].push_back(std::move(l));
              });
    entries_->builder.names.apInvoicesOfJob(job, reads);
    RunReads(reads);
    // A shared empty list lets the choice below yield a reference, with no copy of the rows. A
    // budget line without ledger rows is still handled, as it may have unposted entries.
    static const std::vector<LedgerLine> none;
    for (const DailyBudgetLine& b : budget) {
      if (!codePasses(b.costCode, b.costType.empty() ? ' ' : b.costType[0], b.group)) continue;
      const auto at = rows.find(lineKey(b.costCode, b.costType, b.group));
      entries_->posted(b, at == rows.end() ? none : at->second, q_.lines);
      if (unposted_) {
        if (f_.SelectManager != 0) entries_->timesheets(b, unposted_->timesheets(job), q_.lines);
        if (f_.SelectSupervisor != 0) entries_->invoices(b, unposted_->payables(job), q_.lines);
      }
    }
  }

  // ---- printing

  void band(const char* name) {
    run_->bar(name);
    run_->report().print(name);
  }
  void out(const std::string& line) { run_->exportLine(line); }
  // The blank line goes to paper and export alike, so the two keep the same layout.
  void space() {
    band("?SPACE");
    out("");
  }

  static std::string dayTotalLabel(rt::Date d) { return d ? longDate(d) + " Totals:" : "Undated Timesheet Totals:"; }

  // The caller sets totalDescription_ first. The day's figures are cleared here after printing,
  // whereas the job's are cleared by entry when the next job starts.
  void dayTotals() {
    band("?DAILYTOTALS");
    ExportRow& row = run_->exportRow();
    // The empty first text stands for the cost code column, so the label falls under the
    // description and the figures under their heads.
    day_.exportTo(row.texts({{}, rt::clipView(totalDescription_)}));
    run_->exportLine(row);
    space();
    day_ = {};
  }
  void jobTotals() {
    jobTotalDescription_ = "Job " + prevJob_ + " Totals:";
    band("?JOBTOTALS");
    ExportRow& row = run_->exportRow();
    job_.exportTo(row.texts({{}, rt::clipView(jobTotalDescription_)}));
    run_->exportLine(row);
    space();
  }

  void entry(SortLine& e) {
    // The job is compared without case, in line with the order in which the jobs were sorted.
    const bool jobChange = first_ || rt::compareTextNoCase(e.jobId.view(), prevJob_) != 0;
    // A new job ends the day even when the date is the same, so one day's totals never span two
    // jobs.
    if (first_ || e.transDate != prevDay_ || jobChange) {
      if (!first_) {
        // The label needs the day just ended, so it is made before prevDay_ moves on.
        totalDescription_ = dayTotalLabel(prevDay_);
        dayTotals();
      }
      prevDay_ = e.transDate;
      headerDescription_ = e.transDate ? "Cost Detail for " + longDate(e.transDate) : "Cost Detail for Undated Timesheets";
      // On a job change the day header waits until the new page and the job's name are out,
      // further down.
      if (!jobChange) {
        band("?DAILYHEADER");
        run_->exportLine(run_->exportRow().text(rt::clipView(headerDescription_)));
      }
    }
    if (jobChange) {
      if (!first_) {
        // Uses prevJob_ and job_, so it must run before either is changed, and after the day
        // totals above.
        jobTotals();
        run_->report().print("?NEWPAGE");
        run_->restartBars();
        job_ = {};
      }
      prevJob_ = e.jobId.clip();
      const auto name = names_.find(upper(prevJob_));
      jobNameNumber_ = "Job " + prevJob_ + ": " + (name == names_.end() ? std::string() : name->second);
      run_->exportLine(run_->exportRow().text(rt::clipView(jobNameNumber_)));
      band("?DAILYHEADER");
      run_->exportLine(run_->exportRow().text(rt::clipView(headerDescription_)));
    }
    first_ = false;
    const std::string ctg(e.codeTypeGroup.view());
    const std::size_t at = static_cast<std::size_t>(COSTCODELEN);
    const bool labor = ctg.size() > at && ctg[at] == 'L';
    // Overtime has its own column, so labor shows only regular hours here: 10 hours with 2
    // overtime print as 2 and 8. This must precede the three additions, which take the quantity as
    // it then stands.
    if (labor) e.quantity = e.regularHours.value();
    day_.add(e, labor);
    job_.add(e, labor);
    grand_.add(e, labor);
    e_ = &e;
    band("?DAILYDETAIL");
    // The figures are formatted only if the export row is kept. Their order is that of DayFigures.
    if (ExportRow& row = run_->exportRow(); row.kept()) {
      row.texts({rt::clipView(e.codeTypeGroup.view()), rt::clipView(e.description.view())});
      for (const rt::Decimal& v : {e.overtimeHours.value(), e.quantity.value(), e.labor.value(), e.material.value(),
                                   e.subcontract.value(), e.equipment.value(), e.general.value(), e.other.value(),
                                   e.amount.value()})
        row.figure(v, figurePicture());
      run_->exportLine(row);
    }
    // Notes belong to ledger records, so an entry without a record id is not looked up.
    if (f_.PrintTransactionNotes && e.recordId) {
      note_ = NoteOfLedgerLine(e.recordId);
      if (note_.found) {
        run_->report().print("?NOTES");
        out(NoteExportLine(note_));
      }
    }
  }

  // Closes from the inside out: day, job, then the run. If no entry was printed the day label is
  // blank, and the total bands still print.
  void finish() {
    totalDescription_ = first_ ? std::string() : dayTotalLabel(prevDay_);
    dayTotals();
    jobTotals();
    band("?GRANDTOTALS");
    ExportRow& row = run_->exportRow();
    grand_.exportTo(row.texts({{}, "Grand Totals:"}));
    run_->exportLine(row);
  }

  DetailQueues& q_;
  ReportRun* run_ = nullptr;
  JCLIMITS_Record f_{};
  std::uint32_t forced_ = 0;
  // The jobs the run's manager limit admits (the user's and the format's).
  const ManagerLimit* managers_ = nullptr;
  PayrollRule payroll_{[](std::string_view table) { ReadFailed(table); }};
  std::unique_ptr<DailyEntries> entries_;
  std::unique_ptr<UnpostedByJob> unposted_;
  std::vector<std::string> jobs_;
  std::unordered_map<std::string, std::string> names_;
  std::size_t nextJob_ = 0, nextEntry_ = 0;
  std::array<std::string, 6> captions_{"Labor", "Material", "Subcontract", "Equipment", "General", "Burden"};
  std::string title_, jobNameNumber_, headerDescription_, totalDescription_, jobTotalDescription_;
  // True until the first entry is printed; it keeps totals from being printed before there is
  // anything to total.
  bool first_ = true;
  // Differs from 0, which stands for undated.
  rt::Date prevDay_ = INT_MIN;
  std::string prevJob_;
  DayFigures day_, job_, grand_;
  // Points into q_.lines, so it holds only until step clears that list for the next job.
  const SortLine* e_ = nullptr;
  LedgerNote note_;
};

}  // namespace

// The title row is left off because begin gives the export its own title and column heads. The
// limit lines begin sets are cleared at the end of the run.
ReportRunSettings DailyRunSettings() {
  ReportRunSettings s;
  s.procedureName = "PrintJCDetailByDay";
  s.resourceFile = "reports/detail/tlyjcdet";
  s.reportLabel = "P160$REPORT";
  s.progressLabel = "P160$PROGRESSWINDOW";
  s.pdfFileName = "\\Daily Job Cost Detail Report.pdf";
  s.restoreStartFolder = false;
  s.landscapeFactor = 1.2;
  s.exportTitleRow = false;
  s.parameterLines = 9;
  s.clearLimitLinesAtEnd = true;
  s.emptyWhenPrinting = EmptyWhenPrinting::Plain;
  return s;
}

}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAILBYDAY() {
  using namespace tlyjc::detail;
  // Declared before the body so that it is released after the body is destroyed.
  DetailRunHold hold;
  DailyBody body(TheDetailQueues());
  tlyjc::ReportRun(DailyRunSettings()).execute(body);
}
