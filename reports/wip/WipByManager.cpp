// Summary type G, "Work in Progress Report by Project Manager": per job the
// cost to date, budget, percent complete, contract, earned revenue,
// invoiced to date and work in progress, grouped by manager and department.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "calc/CalcSource.h"
#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobBillingFigures.h"
#include "reports/common/NoCaseKey.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/wip/WipByManager.h"
#include "reports/wip/WipReports.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::wip {
namespace {

// Collects the run's jobs, completes their figures in batched reads, sorts them by department and
// manager, and prints them with group totals. Each job becomes an Entry: StartEntry takes the
// stored fields, ReadJobFigures adds budget, costs and billings, and ReadManagers makes the
// caption and sort names. The sort has to finish before printing, for printEntry finds its groups
// by comparing a job with the one before. Position ties the steps together: a job's index in the
// entries is also its index in the batches and the manager list.
const rt::Decimal kZero;

// Both ends are included. It does not look at whether a date window is selected, so callers test
// that first.
bool inWindow(const JCLIMITS_Record& f, rt::Date d) { return d >= f.DateFrom && d <= f.DateTo; }


}  // namespace

// The amounts are summed but the percentage is worked out anew from the sums. Jobs with costs of
// 50 on a budget of 100 and 90 on 300 total 140 on 400, which is 35 percent and not the average of
// 50 and 30. Earned is a sum as well, so a total's earned need not equal its percentage times its
// contract.
void ManagerTotals::add(const ManagerFigures& j) {
  costs = costs.value() + j.costs.value();
  budget = budget.value() + j.budget.value();
  contract = contract.value() + j.contract.value();
  earned = earned.value() + j.earned.value();
  billed = billed.value() + j.billed.value();
  wip = wip.value() + j.wip.value();
  percent = PercentComplete(costs.value(), budget.value());
}

namespace {

struct Entry {
  std::string jobId, jobName;
  ManagerFigures figures;
  ManagerCaption manager;
};

// What the job in the JCHEADER buffer gives its entry as the pass meets it
// (the walk reads these fields alone): the stored figures. The rest, and
// under a window what the job billed, is read for all the jobs at once
// (ReadJobFigures, ReadManagers).
Entry StartEntry(bool departments) {
  Entry e;
  e.jobId = JCH.JobID.clip();
  e.jobName = JCH.JobName.clip();
  ManagerFigures& j = e.figures;
  j.contract = JCH.CurrentContract.value();
  // Provisional: under a date or period window ReadJobFigures replaces it with what was billed
  // inside the window.
  j.billed = JCH.Billed.value();
  // Left empty when departments are not kept, so that neither the sort nor the group breaks react
  // to it.
  if (departments) e.manager.department = JCH.DepartmentID.clip();
  return e;
}

// Keeps one id per entry in entry order. The read callbacks depend on this, because the position
// they receive is used directly as the entry's index.
std::vector<rt::Value> JobIds(const std::vector<Entry>& entries) {
  std::vector<rt::Value> ids;
  ids.reserve(entries.size());
  for (const Entry& e : entries) ids.emplace_back(e.jobId);
  return ids;
}

// Under a window, what each job billed in it (the calculation's figure, as
// every family counts it); then each job's budget and costs (its lines,
// then under a window its ledger rows as the calculation counts them) and
// its first project manager, in one batch of reads for all the jobs; then
// the unposted entries and the figures made of them. `managers` gets each
// job's employee, -1 for none.
void ReadJobFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted, std::vector<Entry>& entries,
                    std::vector<std::int64_t>& managers) {
  const std::size_t n = entries.size();
  // Either window switches the costs from the stored totals to the ledger, since stored totals
  // cannot be split by date or period.
  const bool ledger = f.SelectedDates != 0 || f.SelectedFP != 0;
  if (ledger && n != 0) {
    std::vector<std::string> jobIds;
    jobIds.reserve(n);
    for (const Entry& e : entries) jobIds.push_back(e.jobId);
    const std::vector<std::array<rt::Decimal, 4>> billing = JobsBillingFigures(f, jobIds);
    // The first of the four figures is the billed amount, and the results are matched to the
    // entries by position.
    for (std::size_t i = 0; i < billing.size() && i < n; ++i) entries[i].figures.billed = billing[i][0];
  }
  std::vector<rt::Decimal> budget(n), costs(n);
  // Employee numbers from 0 up count as found, so -1 can mark a job without a manager.
  managers.assign(n, -1);
  bool settled = false;
  // The lines' sums become the jobs' figures before the first ledger row
  // adds to them (a batch visits read after read).
  auto settle = [&] {
    // Runs once: a second pass would overwrite the costs that ledger rows have added since. Under
    // a window the line costs are zero, so the ledger starts from nothing.
    if (settled) return;
    settled = true;
    for (std::size_t i = 0; i < n; ++i) {
      entries[i].figures.budget = budget[i];
      entries[i].figures.costs = costs[i];
    }
  };
  const std::vector<rt::Value> ids = JobIds(entries);
  db::KeyReads reads;
  reads.add(JCC_KEYJOBID, {"CurrentBudget", "CostToDate", "CommittedCosts"}, {}, ids, {},
            [&](std::size_t at, const db::ColumnRow& r) {
              // The budget is summed with or without a window, as it belongs to the line and not
              // to a date.
              budget[at] = budget[at] + r.decimal(0);
              // Without a window a line gives its stored cost to date, plus its commitments when
              // ECJournal is set: 1,000 and 200 make 1,200. Under a window this is skipped,
              // otherwise the ledger would count the same costs again.
              if (!ledger) costs[at] = costs[at] + r.decimal(1) + (f.ECJournal ? r.decimal(2) : kZero);
            });
  if (ledger) {
    db::KeyRowRange range;
    // Narrows the rows fetched to the dates wanted. With a period window alone the range stays
    // empty and the callback does the selecting.
    if (f.SelectedDates == 1) range = {"TransDate", f.DateFrom, f.DateTo};
    reads.add(GLT_KEYJOBID,
              {"TransDate", "FiscalPeriod", "SubsidiaryID", "Posted", "JobBilling", "CostCode", "CreditDebit", "Amount"},
              {}, ids, range, [&](std::size_t at, const db::ColumnRow& r) {
                // These names are positions in the column list above and must be changed together
                // with it.
                enum { Date, Period, Subsidiary, Posted, Billing, Code, Side, Amount };
                settle();
                if (f.SelectedDates == 1 && !inWindow(f, static_cast<rt::Date>(r.integer(Date)))) return;
                const rt::Decimal period = r.decimal(Period);
                // The period is tested apart from the date, so with both windows on a row has to
                // meet both.
                if (f.SelectedFP == 1 && (period < f.FPFrom.value() || period > f.FPTo.value())) return;
                if (!calc::CalcSource::jobLedgerRow(r.text(Subsidiary), r.integer(Posted) != 0)) return;
                // Billing rows are left out of the costs; the billed amount has already come from
                // JobsBillingFigures.
                if (calc::CalcSource::billingRow(r.text(Code), r.integer(Billing) != 0)) return;
                const rt::Decimal a = r.decimal(Amount);
                ManagerFigures& j = entries[at].figures;
                // Credits lower the cost and other rows raise it: a debit of 500 and a credit of
                // 120 leave 380.
                j.costs = j.costs.value() + (r.text(Side) == "C" ? -a : a);
              });
  }
  reads.add(JCM_KEYJOBID, {"Type", "EmployeeID"}, {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
    // The first matching row wins, since the negative test closes once an employee is stored.
    // Later project managers of the same job are ignored.
    if (managers[at] < 0 && r.text(0) == "Project Manager") managers[at] = r.integer(1);
  });
  // A failed batch stops here, before percentages and earned revenue are worked out from partial
  // sums.
  if (!RunReads(reads)) return;
  // Needed when no ledger row came, which includes each run without a window; otherwise the sums
  // would never reach the entries.
  settle();
  for (std::size_t i = 0; i < n; ++i) {
    ManagerFigures& j = entries[i].figures;
    const std::string& job = entries[i].jobId;
    // Unposted entries are left out under a period window. In begin the same condition keeps them
    // from being requested at all.
    if (f.SelectedFP == 0) {
      const bool dated = f.SelectedDates == 1;
      // Timesheets and payables raise the costs, while billings raise the billed amount; each is
      // held to the date window by its own date when one is set.
      if (f.UDJournal1)
        for (const UnpostedTime& t : unposted.timesheets(job))
          if (!dated || inWindow(f, t.date)) j.costs = j.costs.value() + t.amount;
      if (f.UDJournal2)
        for (const UnpostedPayable& p : unposted.payables(job))
          if (!dated || inWindow(f, p.invoiceDate)) j.costs = j.costs.value() + p.amount;
      if (f.TypeIncome)
        for (const UnpostedAmount& a : unposted.billings(job))
          if (!dated || inWindow(f, a.date)) j.billed = j.billed.value() + a.amount;
    }
    // The order matters, as each figure uses the one before. Costs of 40,000 on a budget of 80,000
    // are 50 percent, which earns 50,000 of a 100,000 contract; with 60,000 billed the work in
    // progress is -10,000.
    j.percent = PercentComplete(j.costs.value(), j.budget.value());
    j.earned = EarnedRevenue(j.percent.value(), j.contract.value());
    j.wip = j.earned.value() - j.billed.value();
  }
}

struct Person {
  std::string full, last, first;
};

// The managers' names and the departments' descriptions the jobs name, in
// one batch of reads, and each job's caption made of them.
void ReadManagers(bool departments, const std::vector<std::int64_t>& managers, std::vector<Entry>& entries) {
  // Keyed by employee so that a manager of many jobs is looked up once. An empty value means that
  // no row has been found yet.
  std::map<std::int64_t, std::optional<Person>> people;
  // Department ids match without regard to case, so two spellings that differ in case share one
  // lookup and one description.
  std::unordered_map<std::string, std::optional<std::string>, NoCaseHash, NoCaseEqual> places;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (managers[i] >= 0) people.emplace(managers[i], std::nullopt);
    if (departments && !entries[i].manager.department.empty()) places.emplace(entries[i].manager.department, std::nullopt);
  }
  std::vector<rt::Value> employees, ids;
  // Points at the map values in the same order as the keys to read, so a callback can store by
  // position. Both maps keep their elements in place, and nothing is added to them after this.
  std::vector<std::optional<Person>*> person;
  std::vector<std::optional<std::string>*> place;
  for (auto& [id, p] : people) {
    employees.emplace_back(id);
    person.push_back(&p);
  }
  for (auto& [id, d] : places) {
    ids.emplace_back(id);
    place.push_back(&d);
  }
  db::KeyReads reads;
  if (!employees.empty())
    reads.add(PRE_KEYEMPLOYEEID, {"FullName", "LastName", "FirstName"}, {}, employees, {},
              [&](std::size_t at, const db::ColumnRow& r) {
                // Keeps the first row found for an employee, should the key give more than one.
                if (!*person[at]) *person[at] = Person{std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2))};
              });
  if (!ids.empty())
    reads.add(GLD_KEYDEPARTMENTID, {"Description"}, {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
      if (!*place[at]) *place[at] = std::string(r.text(0));
    });
  // With neither managers nor departments to look up the read is skipped, but the captions below
  // are still made. After a failed read they stay empty.
  if ((!employees.empty() || !ids.empty()) && !RunReads(reads)) return;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ManagerCaption& c = entries[i].manager;
    // The default for a job without a manager. The row of z's sorts such jobs behind ordinary last
    // names within their department.
    c.caption = "Unassigned Project Manager";
    c.sortLast = "zzzzzzzzzzzz";
    // A personnel row naming an employee who is gone counts as unassigned.
    if (managers[i] >= 0)
      if (const std::optional<Person>& p = people[managers[i]]) {
        c.caption = p->full;
        c.sortLast = p->last;
        c.sortFirst = p->first;
      }
    // From here the department is added to the caption, in three cases: none on the job, found, or
    // named but not on file.
    if (!departments) continue;
    if (c.department.empty()) {
      // This exact text is compared again by the department heading and footer, so it has to
      // change in all of those places together.
      c.departmentText = "No Department";
      c.caption = c.caption + " (No Department)";
    } else if (const std::optional<std::string>& d = places[c.department]) {
      c.departmentText = *d;
      c.caption = c.caption + " (" + *d + ")";
    } else {
      // The id goes into the caption because there is no description: department 07 gives
      // "(Department 07)".
      c.departmentText = "Not Defined";
      c.caption = c.caption + " (Department " + c.department + ")";
    }
    // The shortened caption is also the one that group breaks compare and the totals line repeats.
    c.caption = rt::SUB(c.caption, 1, 50);  // never cut inside a character
  }
}

// Works in two phases: collect makes an entry for each job met, then sortEntries completes and
// orders them before printEntry prints them by index. finish closes what the last entry left open.
class WipByManager : public CollectedJobsReport<Entry> {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("QJOBID", [this] { return rt::Value(row_.jobId); });
    r.bind("JOBNAME", [this] { return rt::Value(row_.jobName); });
    r.bind("JOBMANAGERCAPTION", [this] { return rt::Value(row_.manager.caption); });
    r.bind("PRINTDEPSTR", [this] { return rt::Value(depHeading_); });
    r.bind("MGRTOTALSTR", [this] { return rt::Value(mgrTotalString_); });
    r.bind("DEPTOTALSTR", [this] { return rt::Value(depTotalString_); });
    // Serves a job's figures and the totals alike, since both have these seven members. The prefix
    // makes the field name, as in MGRCOSTS, and the reference means the value is fetched when a
    // band prints.
    auto set = [&r](const std::string& p, const auto& s) {
      r.bind(p + "COSTS", [&s] { return rt::Value(s.costs.value()); });
      r.bind(p + "BUDGET", [&s] { return rt::Value(s.budget.value()); });
      r.bind(p + "PERCENT", [&s] { return rt::Value(s.percent.value()); });
      r.bind(p + "CONTRACT", [&s] { return rt::Value(s.contract.value()); });
      r.bind(p + "EARNED", [&s] { return rt::Value(s.earned.value()); });
      r.bind(p + "BILLED", [&s] { return rt::Value(s.billed.value()); });
      r.bind(p + "WIP", [&s] { return rt::Value(s.wip.value()); });
    };
    set("JOB", row_.figures);
    set("MGR", mgr_);
    set("DEP", dep_);
    set("TOTAL", grand_);
  }

  // Prepares what collecting relies on, so departments_ and unposted_ are set before
  // startCollecting.
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    const JCLIMITS_Record& stored = run.format();
    const std::uint32_t forced = ApplyForcedManager();
    // A universal run writes where its caller named the file.
    if (!run.universal()) PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\WIP by Project Manager Report.pdf";
    EMAILME = 0;
    // The letters in the first row name the columns for the formulas in the third: C is cost and D
    // budget, so percent complete is C / D. The cells written by figures must keep this order.
    run.startExport("Work in Progress Report by Project Manager",
                    {"\t\t\tC\tD\tE\tF\tG\tH\tI",
                     "Project Manager\tJob ID\tJob Name\tCost to Date\tBudget\t% Complete\tContract Amount\tAmount "
                     "Earned\tInvoiced to Date\tWork In Progress",
                     "\t\t\t\t\t(C / D)\t\t(E x F)\t\t(G - H)"});
    SummaryLimitStyle style;
    style.dateAsOf = true;
    std::vector<RankedLine> lines = SummaryLimitLines(stored, forced, style);
    if (const std::string income = UnpostedIncomeLine(stored.TypeIncome); !income.empty())
      lines.push_back({limitrank::Payables + 1, income});
    SetLimitLines(OrderedLines(std::move(lines)));
    run.setProgressText("Generating Cost by Type Report");
    departments_ = DepartmentsKept();
    SummaryJobOptions options;
    options.createdByWindowEnd = true;
    // The walk reads the fields an entry starts from (and its tests') and no
    // customer: the report prints none.
    options.jobFields = {"JobID", "JobName", "CurrentContract", "Billed", "DepartmentID"};
    options.customers = false;
    auto jobs = std::make_unique<SummaryJobs>(limits, options);
    // Under a period window all three kinds are switched off, in step with the test in
    // ReadJobFigures.
    const std::uint8_t unposted = f.SelectedFP == 0;
    unposted_ = std::make_unique<UnpostedByJob>(unposted ? f.UDJournal1 : 0, unposted ? f.UDJournal2 : 0,
                                               unposted ? f.TypeIncome : 0, 0);
    startCollecting(std::move(jobs));
    mgr_ = dep_ = grand_ = {};
    // The cached colours belong to positions in a list of entries, so they must not survive into a
    // new one.
    colours_.clear();
    coloursFrom_ = 0;
  }

 private:
  // Whether the company keeps departments (the systems row says where).
  static bool DepartmentsKept() {
    // Departments count as kept when the first systems row can be read and gives a nonzero
    // position. On a failed read the report prints without them.
    db::TableScope systems{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    return !ReadFailed("Systems") && rt::ERRORCODE() == 0 && SYS.DepartmentPosition != 0;
  }

  Entry collect(ReportRun&) override { return StartEntry(departments_); }

  // The figures come first because that step also fills the manager numbers ReadManagers needs,
  // and the sort waits for the names from both.
  void sortEntries(const JCLIMITS_Record& f) override {
    std::vector<std::int64_t> managers;
    ReadJobFigures(f, *unposted_, entries_, managers);
    ReadManagers(departments_, managers, entries_);
    // Orders by department, last name, first name and then job id. Department comes first so that
    // a manager with jobs in two departments gets a group in each; jobs without a department have
    // an empty id and lead the list.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.manager.department != b.manager.department) return a.manager.department < b.manager.department;
      if (a.manager.sortLast != b.manager.sortLast) return a.manager.sortLast < b.manager.sortLast;
      if (a.manager.sortFirst != b.manager.sortFirst) return a.manager.sortFirst < b.manager.sortFirst;
      return a.jobId < b.jobId;
    });
  }

  // The figures of a job or a total after its caption's cells.
  template <typename Figures>
  static ExportRow& figures(ExportRow& row, const Figures& t) {
    // Shared by job lines and totals lines, which keeps their columns aligned in the export.
    return row.figure(t.costs.value(), ExportMoney())
        .figure(t.budget.value(), ExportMoney())
        .figure(t.percent.value(), ExportPercent())
        .figure(t.contract.value(), ExportMoney())
        .figure(t.earned.value(), ExportMoney())
        .figure(t.billed.value(), ExportMoney())
        .figure(t.wip.value(), ExportMoney());
  }
  static void totalsLine(ReportRun& run, std::string_view caption, const ManagerTotals& t) {
    // The empty cells on both sides put the caption in the Job ID column and start the figures in
    // the fourth, under the cost heading.
    run.exportLine(figures(run.exportRow().texts({{}, caption, {}}), t));
  }
  std::string departmentHeading(const ManagerCaption& m) const {
    return m.departmentText == "No Department" ? std::string("No Department")
                                               : "Department " + m.department + " (" + m.departmentText + ")";
  }
  void managerFooter(ReportRun& run) {
    // Uses last_ because row_ already holds the first job of the next group. The text is set
    // before the band prints, as the band reads it then.
    mgrTotalString_ = "Totals for " + last_.caption;
    PrintBand(run, "?MGRFTR");
    totalsLine(run, mgrTotalString_, mgr_);
    run.exportLine("");
    PrintBand(run, "?SPACE");
    // Cleared after both the band and the export line have used the totals, so the next manager
    // starts from zero.
    mgr_ = {};
  }
  void departmentFooter(ReportRun& run) {
    // Named from the previous job as well, and worded like the heading that opened the department.
    depTotalString_ = last_.departmentText == "No Department"
                          ? std::string("Totals for No Department")
                          : "Totals for Department " + last_.department + " (" + last_.departmentText + ")";
    PrintBand(run, "?DEPFTR");
    totalsLine(run, depTotalString_, dep_);
    run.exportLine("");
    PrintBand(run, "?SPACE");
    dep_ = {};
  }
  void departmentHeader(ReportRun& run) {
    // Set from the current job, for a heading opens the group that job belongs to.
    depHeading_ = departmentHeading(row_.manager);
    PrintBand(run, "?DEPHDR");
    run.exportLine(run.exportRow().text(depHeading_));
  }
  void managerHeader(ReportRun& run) {
    PrintBand(run, "?MGRHDR");
    run.exportLine(run.exportRow().text(row_.manager.caption));
  }

  void printEntry(ReportRun& run, std::size_t n) override {
    row_ = entries_[n];
    // The first job has no group before it to close, so it prints headings alone.
    if (n == 0) {
      if (departments_) departmentHeader(run);
      managerHeader(run);
    } else if (row_.manager.caption != last_.caption || row_.manager.department != last_.department) {
      // Footers run from the inside out, manager before department, and headings the other way
      // round. The department is part of the break test, so the same manager in a new department
      // starts a new group.
      managerFooter(run);
      if (departments_ && row_.manager.department != last_.department) {
        departmentFooter(run);
        departmentHeader(run);
      }
      managerHeader(run);
    }
    report::Report& r = run.report();
    if (run.limits().format().ColorCoding) {
      const std::int32_t c = statusColour(run, n);
      for (const char* name : {"?QJOBID", "?JOBNAME"})
        if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
    }
    PrintBand(run, "?DETAIL1");
    const ManagerFigures& j = row_.figures;
    run.exportLine(figures(run.exportRow().texts({{}, row_.jobId, row_.jobName}), j));
    // Added after the break handling, so that the first job of a group does not slip into the
    // footers of the group before.
    mgr_.add(j);
    dep_.add(j);
    grand_.add(j);
    // Kept for the next call, whose footers need the names of the group being closed.
    last_ = row_.manager;
  }

  // The colour of the status of entry `n`'s job, read again (none when it
  // is gone): the statuses of a slice of entries at a time.
  std::int32_t statusColour(ReportRun& run, std::size_t n) {
    // Reads on when the entry lies outside the cached slice. With slices of 10, entry 0 loads
    // entries 0 to 9 and entry 10 loads the next ones.
    if (n < coloursFrom_ || n >= coloursFrom_ + colours_.size()) {
      coloursFrom_ = n;
      // The slice holds at least one entry even when jobsPerSlice is 0, which keeps the index in
      // the return statement valid.
      const std::size_t to = std::min(entries_.size(), n + static_cast<std::size_t>(std::max(run.jobsPerSlice(), 1)));
      // Filled with no colour beforehand, so a job whose header is gone keeps that value.
      colours_.assign(to - n, report::kNoColour);
      std::vector<rt::Value> ids;
      for (std::size_t i = n; i < to; ++i) ids.emplace_back(entries_[i].jobId);
      if (!db::eachKeyRowOfMany(JCH_KEYJOBID, {"Closed", "Active"}, {}, ids, {},
                                [&](std::size_t at, const db::ColumnRow& r) {
                                  colours_[at] = JobStatusColour(r.integer(0) == 1, r.integer(1) != 0);
                                }))
        ReadFailed("JCHeader");
    }
    return colours_[n - coloursFrom_];
  }

  void finish(ReportRun& run) override {
    // printEntry closes a group when the next one begins, so the last manager and department are
    // still open and are closed here before the grand totals.
    managerFooter(run);
    if (departments_) departmentFooter(run);
    PrintBand(run, "?TOTALS");
    totalsLine(run, "Grand Totals", grand_);
  }

  bool departments_ = false;
  std::unique_ptr<UnpostedByJob> unposted_;
  std::vector<std::int32_t> colours_;  // of the entries from coloursFrom_
  std::size_t coloursFrom_ = 0;
  // A member and not a local copy, because the bindings for the job fields refer to it.
  Entry row_;
  // The caption and department of the job printed last, empty until the first entry is done.
  ManagerCaption last_;
  ManagerTotals mgr_, dep_, grand_;
  std::string depHeading_, mgrTotalString_, depTotalString_;
};

}  // namespace
}  // namespace tlyjc::wip

extern "C" void PRINTJCWORKINPROGRESS2() {
  using namespace tlyjc;
  // Created ahead of the run so that the references bound into the report stay valid until it
  // ends.
  wip::WipByManager body;
  ReportRunSettings s = wip::WipReportSettings("PrintJCWorkInProgress2", "P257$REPORT", "P257$PROGRESSWINDOW");
  s.applyLandscape = false;
  ReportRun(s).execute(body);
}
