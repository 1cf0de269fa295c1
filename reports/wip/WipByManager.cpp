// Summary type G, "Work in Progress Report by Project Manager": per job the
// cost to date, budget, percent complete, contract, earned revenue,
// invoiced to date and work in progress, grouped by manager and department.
#include <algorithm>
#include <memory>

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

const rt::Decimal kZero;

bool inWindow(const JCLIMITS_Record& f, rt::Date d) { return d >= f.DateFrom && d <= f.DateTo; }

std::string amount(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15.2"))); }
std::string percent(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-7.1~%~"))); }

}  // namespace

void ManagerTotals::add(const ManagerFigures& j) {
  costs = costs.value() + j.costs.value();
  budget = budget.value() + j.budget.value();
  contract = contract.value() + j.contract.value();
  earned = earned.value() + j.earned.value();
  billed = billed.value() + j.billed.value();
  wip = wip.value() + j.wip.value();
  percent = PercentComplete(costs.value(), budget.value());
}

ManagerFigures ManagerJobFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted) {
  ManagerFigures j;
  const std::string job = JCH.JobID.clip();
  j.contract = JCH.CurrentContract.value();
  const bool ledger = f.SelectedDates != 0 || f.SelectedFP != 0;
  rt::Decimal budget, costs;
  db::CLEAR(JCCOST);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (ReadFailed("JCCost") || rt::ERRORCODE() || rt::UPPER(JCC.JobID.clip()) != rt::UPPER(job)) break;
    budget = budget + JCC.CurrentBudget.value();
    if (!ledger) costs = costs + JCC.CostToDate.value() + (f.ECJournal ? JCC.CommittedCosts.value() : kZero);
  }
  j.budget = budget;
  j.costs = costs;
  if (!ledger) {
    j.billed = JCH.Billed.value();
  } else {
    // The job's cost rows as the calculation counts them (posted to the
    // job-cost subsidiary, of any journal, burden included); what it billed
    // as every family counts it.
    j.billed = JobBillingFigures(f)[0];
    if (!db::eachKeyRow(GLT_KEYJOBID,
                        {"TransDate", "FiscalPeriod", "SubsidiaryID", "Posted", "JobBilling", "CostCode",
                         "CreditDebit", "Amount"},
                        {rt::Value(job)}, [&](const db::ColumnRow& r) {
                          enum { Date, Period, Subsidiary, Posted, Billing, Code, Side, Amount };
                          if (f.SelectedDates == 1 && !inWindow(f, static_cast<rt::Date>(r.integer(Date)))) return;
                          const rt::Decimal period = r.decimal(Period);
                          if (f.SelectedFP == 1 && (period < f.FPFrom.value() || period > f.FPTo.value())) return;
                          if (!calc::CalcSource::jobLedgerRow(r.text(Subsidiary), r.integer(Posted) != 0)) return;
                          if (calc::CalcSource::billingRow(r.text(Code), r.integer(Billing) != 0)) return;
                          const rt::Decimal a = r.decimal(Amount);
                          j.costs = j.costs.value() + (r.text(Side) == "C" ? -a : a);
                        }))
      ReadFailed("GLTrans");
  }
  if (f.SelectedFP == 0) {
    const bool dated = f.SelectedDates == 1;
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
  j.percent = PercentComplete(j.costs.value(), j.budget.value());
  j.earned = EarnedRevenue(j.percent.value(), j.contract.value());
  j.wip = j.earned.value() - j.billed.value();
  return j;
}

ManagerCaption ManagerOfJob(bool departments) {
  ManagerCaption c;
  const std::string job = JCH.JobID.clip();
  std::uint32_t employee = 0;
  bool have = false;
  {
    db::TableScope managers{JCMANAGER};
    db::CLEAR(JCMANAGER);
    JCM.JobID = job;
    db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
    for (;;) {
      db::NEXT(JCMANAGER);
      if (ReadFailed("JCManager") || rt::ERRORCODE() || rt::UPPER(JCM.JobID.clip()) != rt::UPPER(job)) break;
      if (JCM.Type.clip() == "Project Manager") {
        employee = JCM.EmployeeID;
        have = true;
        break;
      }
    }
  }
  c.caption = "Unassigned Project Manager";
  c.sortLast = "zzzzzzzzzzzz";
  if (have) {
    db::TableScope personnel{PREMP};
    db::CLEAR(PREMP);
    PRE.EmployeeID = employee;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    // A personnel row naming an employee who is gone counts as unassigned.
    if (!GetFailed("PREmp") && rt::ERRORCODE() == 0) {
      c.caption = PRE.FullName.clip();
      c.sortLast = PRE.LastName.clip();
      c.sortFirst = PRE.FirstName.clip();
    }
  }
  if (departments) {
    c.department = JCH.DepartmentID.clip();
    if (c.department.empty()) {
      c.departmentText = "No Department";
      c.caption = c.caption + " (No Department)";
    } else {
      db::TableScope departmentTable{GLDEP};
      db::CLEAR(GLDEP);
      GLD.DepartmentID = c.department;
      db::GET(GLDEP, GLD_KEYDEPARTMENTID);
      if (!GetFailed("GLDep") && rt::ERRORCODE() == 0) {
        c.departmentText = GLD.Description.clip();
        c.caption = c.caption + " (" + GLD.Description.clip() + ")";
      } else {
        c.departmentText = "Not Defined";
        c.caption = c.caption + " (Department " + c.department + ")";
      }
    }
    c.caption = rt::SUB(c.caption, 1, 50);  // never cut inside a character
  }
  return c;
}

namespace {

struct Entry {
  std::string jobId, jobName;
  ManagerFigures figures;
  ManagerCaption manager;
};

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

  void begin(ReportRun& run) override {
    JCLIMITS_Record& f = run.format();
    const JCLIMITS_Record stored = f;
    const std::uint32_t forced = ApplyForcedManager();
    // A universal run writes where its caller named the file.
    if (!run.universal()) PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\WIP by Project Manager Report.pdf";
    EMAILME = 0;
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
    CompleteSummaryBounds(f);
    departments_ = DepartmentsKept();
    SummaryJobOptions options;
    options.createdByWindowEnd = true;
    auto jobs = std::make_unique<SummaryJobs>(f, forced, options);
    const std::uint8_t unposted = f.SelectedFP == 0;
    unposted_ = std::make_unique<UnpostedByJob>(unposted ? f.UDJournal1 : 0, unposted ? f.UDJournal2 : 0,
                                               unposted ? f.TypeIncome : 0, 0);
    startCollecting(std::move(jobs));
    mgr_ = dep_ = grand_ = {};
  }

 private:
  // Whether the company keeps departments (the systems row says where).
  static bool DepartmentsKept() {
    db::TableScope systems{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    return !ReadFailed("Systems") && rt::ERRORCODE() == 0 && SYS.DepartmentPosition != 0;
  }

  Entry collect(ReportRun& run) override {
    Entry e;
    e.jobId = JCH.JobID.clip();
    e.jobName = JCH.JobName.clip();
    e.figures = ManagerJobFigures(run.format(), *unposted_);
    e.manager = ManagerOfJob(departments_);
    return e;
  }

  void sortEntries(const JCLIMITS_Record&) override {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.manager.department != b.manager.department) return a.manager.department < b.manager.department;
      if (a.manager.sortLast != b.manager.sortLast) return a.manager.sortLast < b.manager.sortLast;
      if (a.manager.sortFirst != b.manager.sortFirst) return a.manager.sortFirst < b.manager.sortFirst;
      return a.jobId < b.jobId;
    });
  }

  static std::string totals(const ManagerTotals& t) {
    return amount(t.costs.value()) + "\t" + amount(t.budget.value()) + "\t" + percent(t.percent.value()) + "\t" +
           amount(t.contract.value()) + "\t" + amount(t.earned.value()) + "\t" + amount(t.billed.value()) + "\t" +
           amount(t.wip.value());
  }
  std::string departmentHeading(const ManagerCaption& m) const {
    return m.departmentText == "No Department" ? std::string("No Department")
                                               : "Department " + m.department + " (" + m.departmentText + ")";
  }
  void managerFooter(ReportRun& run) {
    mgrTotalString_ = "Totals for " + last_.caption;
    PrintBand(run, "?MGRFTR");
    run.exportLine("\t" + OneCell(mgrTotalString_) + "\t\t" + totals(mgr_));
    run.exportLine("");
    PrintBand(run, "?SPACE");
    mgr_ = {};
  }
  void departmentFooter(ReportRun& run) {
    depTotalString_ = last_.departmentText == "No Department"
                          ? std::string("Totals for No Department")
                          : "Totals for Department " + last_.department + " (" + last_.departmentText + ")";
    PrintBand(run, "?DEPFTR");
    run.exportLine("\t" + OneCell(depTotalString_) + "\t\t" + totals(dep_));
    run.exportLine("");
    PrintBand(run, "?SPACE");
    dep_ = {};
  }
  void departmentHeader(ReportRun& run) {
    depHeading_ = departmentHeading(row_.manager);
    PrintBand(run, "?DEPHDR");
    run.exportLine(OneCell(depHeading_));
  }
  void managerHeader(ReportRun& run) {
    PrintBand(run, "?MGRHDR");
    run.exportLine(OneCell(row_.manager.caption));
  }

  void printEntry(ReportRun& run, std::size_t n) override {
    row_ = entries_[n];
    if (n == 0) {
      if (departments_) departmentHeader(run);
      managerHeader(run);
    } else if (row_.manager.caption != last_.caption || row_.manager.department != last_.department) {
      managerFooter(run);
      if (departments_ && row_.manager.department != last_.department) {
        departmentFooter(run);
        departmentHeader(run);
      }
      managerHeader(run);
    }
    report::Report& r = run.report();
    if (run.format().ColorCoding) {
      const std::int32_t c = statusColour(row_.jobId);
      for (const char* name : {"?QJOBID", "?JOBNAME"})
        if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
    }
    PrintBand(run, "?DETAIL1");
    const ManagerFigures& j = row_.figures;
    run.exportLine(JoinColumns({"", row_.jobId, row_.jobName}) + "\t" + amount(j.costs.value()) + "\t" +
                   amount(j.budget.value()) + "\t" + percent(j.percent.value()) + "\t" + amount(j.contract.value()) +
                   "\t" + amount(j.earned.value()) + "\t" + amount(j.billed.value()) + "\t" + amount(j.wip.value()));
    mgr_.add(j);
    dep_.add(j);
    grand_.add(j);
    last_ = row_.manager;
  }

  // The colour of the job's status, read again (none when it is gone).
  static std::int32_t statusColour(const std::string& job) {
    db::TableScope jobs{JCHEADER};
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    return rt::ERRORCODE() == 0 ? JobStatusColour(JCH.Closed == 1, JCH.Active != 0) : report::kNoColour;
  }

  void finish(ReportRun& run) override {
    managerFooter(run);
    if (departments_) departmentFooter(run);
    PrintBand(run, "?TOTALS");
    run.exportLine("\tGrand Totals\t\t" + totals(grand_));
  }

  bool departments_ = false;
  std::unique_ptr<UnpostedByJob> unposted_;
  Entry row_;
  ManagerCaption last_;
  ManagerTotals mgr_, dep_, grand_;
  std::string depHeading_, mgrTotalString_, depTotalString_;
};

}  // namespace
}  // namespace tlyjc::wip

extern "C" void PRINTJCWORKINPROGRESS2() {
  using namespace tlyjc;
  wip::WipByManager body;
  ReportRunSettings s = wip::WipReportSettings("PrintJCWorkInProgress2", "P257$REPORT", "P257$PROGRESSWINDOW");
  s.applyLandscape = false;
  ReportRun(s).execute(body);
}
