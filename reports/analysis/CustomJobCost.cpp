// Report type P, "Complete Job Cost Analysis": each budget line the
// dispatcher's filter selects, its cost to date against its current budget
// ("Projected Expense") and its original budget ("Estimate Budget"), what
// remains of each and the overrun, and its percent complete; sub-series,
// series, cost-type, job and grand totals, with the extended heading, job
// totals and footer on request. The lines come from one view over the
// budget lines joined to their job; the filter is compiled over
// the view's names with its values bound beside it.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "calc/BudgetLineCalc.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/ViewManager.h"
#include "db/TableScope.h"
#include "frame/StandardWarnings.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/common/CustomFilter.h"
#include "reports/analysis/CustomJobCostFigures.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/analysis/LevelSums.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/SeriesHeadings.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::analysis {
namespace {

const rt::Picture& money() { return ExportMoneyPicture(); }
const rt::Picture& percent5() {
  static const rt::Picture picture("@n-5~%~");
  return picture;
}
const rt::Picture& percent10() {
  static const rt::Picture picture("@n-10.2~%~");
  return picture;
}

class CustomJobCost : public AnalysisReportBody {
 public:
  CustomJobCost() {
    bodyOptions_.barOnJobSpacer = false;
    bodyOptions_.grandOnPageOfItsOwn = false;
    bodyOptions_.titleGap = "   ";
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLevelCaptions(run);
    r.bindField("COSTCODEDISPLAY", costCodeDisplay_);
    r.bindField("LOC:Description", description_);
    r.bindField("JCC:Description", line_.Description);
    const std::pair<const char*, rt::Decimal CostLineFigures::*> figures[] = {
        {"COSTTODATE", &CostLineFigures::costToDate},
        {"PROJECTEDCOST", &CostLineFigures::projected},
        {"PROJECTEDREMAINING", &CostLineFigures::projectedRemaining},
        {"PROJECTEDOVERRUN", &CostLineFigures::projectedOverrun},
        {"CURRENTBUDGET", &CostLineFigures::estimate},
        {"REMAININGBUDGET", &CostLineFigures::remaining},
        {"CURRENTVARIANCE", &CostLineFigures::variance}};
    for (const auto& [name, field] : figures) r.bind(name, [this, field = field] { return rt::Value(shown_.*field); });
    r.bind("CALCPERCENT", [this] { return rt::Value(calcPercent_); });
    struct Level {
      const char* prefix;
      const char* suffix;
      const CostLineFigures* sums;
    };
    for (const Level& l : {Level{"GROUP", "2", &sums_.series2}, Level{"GROUP", "", &sums_.series1},
                           Level{"TOTAL", "", &sums_.job}, Level{"GRAND", "", &sums_.grand}}) {
      const std::pair<const char*, rt::Decimal CostLineFigures::*> names[] = {
          {"COSTTODATE", &CostLineFigures::costToDate},
          {"PROJECTED", &CostLineFigures::projected},
          {"PROJECTEDREMAINING", &CostLineFigures::projectedRemaining},
          {"OVERRUN", &CostLineFigures::projectedOverrun},
          {"CURRENT", &CostLineFigures::estimate},
          {"REMAINING", &CostLineFigures::remaining},
          {"VARIANCE", &CostLineFigures::variance}};
      for (const auto& [name, field] : names)
        r.bind(std::string(l.prefix) + name + l.suffix,
               [sums = l.sums, field = field] { return rt::Value(sums->*field); });
    }
    r.bind("GROUPCALC2", [this] { return rt::Value(groupCalc2_); });
    r.bind("GROUPCALC", [this] { return rt::Value(groupCalc_); });
    r.bind("TOTALCALC", [this] { return rt::Value(totalCalc_); });
    r.bind("GRANDCALC", [this] { return rt::Value(grandCalc_); });
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    // The run's limits: every step and the job headings read them.
    const JCLIMITS_Record& f = limits.format();
    managers_ = &limits.managers();
    run.startExport("Complete Job Cost Analysis",
                    {"Cost Code\tDescription\tCost To-Date\tProjected Expense\tRemaining\tOverrun\tEstimate "
                     "Budget\tRemaining\tOverrun\t% Complete"});
    {
      auto lock = CostTypeTotalsQueue.lock();
      CostTypeTotalsQueue.free();
    }
    MarkCostToDate(run, "Cost to-Date*");
    GrandChangeOrder = rt::Decimal();
    ChangeOrderGrandCount = 0;
    {
      db::TableScope tables{SYSTEMS};
      db::SET(SYSTEMS);
      db::NEXT(SYSTEMS);
      if (ReadFailed("Systems") || rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    }
    tables_.open({JCCOST, JCMANAGER, ARCUST, APVENDOR});
    linesInAll_ = db::RECORDS(JCCOST);
    // The user-defined tests are on when the format owns any of their rows.
    userDefined_ = !FormatListRows(f.LimitID, "JCHeaderUD").empty() || !FormatListRows(f.LimitID, "ARCustUD").empty();
    view_ = std::make_unique<QV::VIEWMANAGER>();
    QV::VIEWMANAGER& v = *view_;
    v.Init(JCCOST);
    // The vendor's name comes from the names read once a run, not a join.
    v.AddJoin(JCHEADER, JCH_KEYJOBID, {"JCC:JobID"});
    v.SetOrder(JCC_KEYJOBCODETYPE);
    // A range of jobs is walked by the key; the filter holds the rest.
    if (f.SelectedJobs == 1) {
      v.AddRange("JCC:JobID", rt::Value(f.JobFrom.clip()), rt::Value(f.JobTo.clip()));
    }
    // Only what the report prints, figures and tests (the filter's names
    // the view adds itself): a whole line is mostly its memo. A
    // user-defined test may read any field of the job.
    std::vector<std::string> lineFields = {"RecordID",    "JobID",          "EntryMask",     "CostCode",
                                           "CostType",    "GroupCode",      "Description",   "OriginalBudget",
                                           "CurrentBudget", "CostToDate",   "VendorNo"};
    if (f.TypeIncome == 1) lineFields.emplace_back("Inactive");
    v.SetReads(JCCOST, lineFields);
    if (!userDefined_) {
      std::vector<std::string> jobFields = JobTestFields(f);
      for (std::string& field : HeadingJobFields())
        if (std::find(jobFields.begin(), jobFields.end(), field) == jobFields.end()) jobFields.push_back(std::move(field));
      v.SetReads(JCHEADER, jobFields);
    }
    CustomReportFilter.bind(v.Locals());
    v.SetFilter(CustomReportFilter.text);
    opened_ = v.Open() == db::Level::Benign;
    // A filter that cannot be used prints nothing rather than every line.
    if (!opened_) {
      const auto warning = DescribeStandardWarning(36, "", "");
      run.fail(warning ? std::optional<MessageRequest>(warning->box) : std::nullopt);
    }
  }

  bool step(ReportRun& run) override {
    if (!opened_) return false;
    const JCLIMITS_Record& f = run.limits().format();
    const int lines = run.jobsPerSlice() > 1 ? 25 : 1;
    for (int n = 0; n < lines; ++n) {
      const int level = view_->Next();
      if (run.failing()) return false;
      if (level != db::Level::Benign) {
        if (level == db::Level::Fatal) {
          run.fail(ReadFailureMessage("JCCost"));
          return false;
        }
        finish(run);
        return false;
      }
      ++linesRead_;
      if (lineTaken(f)) takeLine(run);
    }
    run.progress(linesRead_, linesInAll_);
    return true;
  }

  ~CustomJobCost() override {
    if (view_) view_->Close();
  }

 private:
  void printJob(ReportRun&) override {}

  // The limits the filter does not carry: the activity since a date, the
  // manager the user is kept to, and the job and line tests the footer
  // names (category, people, billing type, user-defined fields, inactive
  // codes, codes without a budget).
  bool lineTaken(const JCLIMITS_Record& f) {
    if (f.ActivityDate != 0 && !LineHasActivity(JCC)) return false;
    if (!LineCodeTestsPass(f, JCC)) return false;
    const std::string job = rt::UPPER(JCC.JobID.clip());
    auto it = jobsTaken_.find(job);
    if (it == jobsTaken_.end()) it = jobsTaken_.emplace(job, jobPasses(f)).first;
    return it->second;
  }

  bool jobPasses(const JCLIMITS_Record& f) {
    const std::string job = JCH.JobID.clip();
    if (!f.CompleteInProcess.clip().empty() && f.CompleteInProcess.clip() != JCH.Category.clip()) return false;
    if (managers_ && !managers_->admits(job)) return false;
    if (!JobPeoplePass(f) || !JobBillingTypePasses(f)) return false;
    if (userDefined_) {
      const JCHEADER_Record kept = JCH;
      ReadJobCustomer();
      const bool pass = tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f.LimitID) &&
                        tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f.LimitID);
      JCH = kept;
      if (!pass) return false;
    }
    return true;
  }

  void takeLine(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    line_ = JCC;
    const JCHEADER_Record job = JCH;
    const std::string vendor = vendorName(static_cast<std::uint32_t>(line_.VendorNo));
    // The calculation and "Unfinished Only" come first: a line left out
    // takes no part in the breaks.
    bool halted = false;
    const LineFigures calc = calculate(f, halted);
    if (halted) {
      run.fail(std::nullopt);
      return;
    }
    const CostLineFigures figures = CostLineFiguresOf(line_, calc.ActualCostToDate.value());
    if (f.Unfinished == 1 && figures.costToDate >= figures.projected) return;
    const bool newJob = !anyLine_ || rt::UPPER(line_.JobID.clip()) != previousJobId_;
    if (newJob && anyLine_) closeJob(run);
    JCH = job;
    JCC = line_;
    if (newJob) {
      sums_.startJob();
      breaks_ = std::make_unique<SeriesBreaks>(false, [&run, this](BreakLevel level, const std::string& text) {
        closeLevel(run, level, text);
      }, &seriesDescriptions_);
      jobIdString_ = "Job " + line_.JobID.clip();
      printJobTitle(run, [](ExportRow& row) {
        row.literal("   Original Contract: ")
            .figure(JCH.OriginalContract.value(), money())
            .join()
            .literal("   Current Contract: ")
            .figure(JCH.CurrentContract.value(), money());
      });
    }
    breaks_->next();
    breaks_->taken();
    anyLine_ = true;
    if (newJob) {
      // The job closes with the figures its heading showed; a line whose job
      // row is missing heads and closes a blank job of its id.
      previousJob_ = JCH;
      previousJob_.JobID = line_.JobID;
      previousJobId_ = rt::UPPER(line_.JobID.clip());
    }
    if (f.CostTypeSummary) {
      auto lock = CostTypeTotalsQueue.lock();
      TakeCostTypeEntry(line_.CostType.clip());
      auto& q = CostTypeTotalsQueue;
      q.CTQCostToDate = q.CTQCostToDate.value() + figures.costToDate;
      q.CTQProjected = q.CTQProjected.value() + figures.projected;
      q.CTQOverUnder = q.CTQOverUnder.value() + figures.projectedRemaining;
      q.CTQOverrun = q.CTQOverrun.value() + figures.projectedOverrun;
      q.CTQCurrentBudget = q.CTQCurrentBudget.value() + figures.estimate;
      q.CTQRemainingBudget = q.CTQRemainingBudget.value() + figures.remaining;
      q.CTQVariance = q.CTQVariance.value() + figures.variance;
      CostTypeTotalsQueue.put();
    }
    sums_.add(figures);
    lastDescription1_.assign(SeriesDescription.clipped());
    lastDescription2_.assign(SubSeriesDescription.clipped());
    if (f.DetailSummary.clip() != "D") return;
    costCodeDisplay_ = rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
    separate(run);
    description_ = rt::SUB(line_.Description.str(), 1, 70);
    if (!vendor.empty()) description_ = rt::SUB(rt::CLIP(description_) + " (" + vendor + ")", 1, 70);
    shown_ = figures;
    calcPercent_ = calc.CalcPercent.value();
    const bool subcontract = line_.CostType.clipped() == "S";
    const char* band = subcontract && OverPaid(figures) ? "?OVER"
                       : subcontract || line_.VendorNo != 0 ? "?VENDOR"
                                                            : "?UNITS";
    run.bar(band);
    r.print(band);
    const std::string shownDescription = std::string_view(band) == "?UNITS" ? line_.Description.clip() : rt::CLIP(description_);
    ExportRow& row = run.exportRow();
    row.texts({rt::CLIP(costCodeDisplay_), shownDescription})
        .figure(figures.costToDate, money())
        .figure(figures.projected, money())
        .figure(figures.projectedRemaining, money());
    if (std::string_view(band) == "?OVER") row.text("OVER PAID");
    else row.figure(figures.projectedOverrun, money());
    run.exportLine(row.figure(figures.estimate, money())
                       .figure(figures.remaining, money())
                       .figure(figures.variance, money())
                       .figure(calcPercent_, percent5()));
    ++separatorCount_;
    // Each change-order line counts towards the separator too.
    if (f.ChangeOrderDetail == 1) printChangeOrderLines(run);
  }

  // The line's figures. A job's lines are calculated in one pass when its
  // first line comes; with the hours worked asked for, each printed line
  // alone (the hours count the printed lines only).
  LineFigures calculate(const JCLIMITS_Record& f, bool& halted) {
    if (f.UsePriorMonthBudgets) return CalculateLine(line_, f, halted);
    const std::string job = rt::UPPER(line_.JobID.clip());
    if (job != calculatedJob_) {
      calculatedJob_ = job;
      jobCalcs_.clear();
      JcCalcJobFigures(FIELDRPTPASSER ? "1" : "0", line_.JobID.clip(), f.LimitID,
                       [this](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                         jobCalcs_.emplace(rt::UPPER(l.RecordID.clip()), LineCalc{rc, r, calc::lastQuantityToDate()});
                       });
    }
    const auto it = jobCalcs_.find(rt::UPPER(line_.RecordID.clip()));
    if (it == jobCalcs_.end()) return CalculateLine(line_, f, halted);
    return LineFiguresOf(it->second.rc, it->second.results, it->second.quantity, halted);
  }

  void printChangeOrderLines(ReportRun& run) {
    printChangeOrders(run, line_, 6, 0, true, 2, [this, &run] {
      separate(run);
      ++separatorCount_;
    });
  }

  // An empty line after every five printed lines.
  void separate(ReportRun& run) {
    if (separatorCount_ <= 4) return;
    run.bar("?SPACE");
    run.report().print("?SPACE");
    run.exportLine("");
    separatorCount_ = 0;
  }

  void closeLevel(ReportRun& run, BreakLevel level, const std::string& text) {
    const bool detail = run.limits().format().DetailSummary.clip() == "D";
    separatorCount_ = 0;
    const CostLineFigures& s = level == BreakLevel::SubSeries ? sums_.series2 : sums_.series1;
    rt::Decimal& calc = level == BreakLevel::SubSeries ? groupCalc2_ : groupCalc_;
    calc = LevelPercent(s.costToDate, s.projected);
    const std::string caption = "\t" + text + " Subtotal:";
    printSubtotal(run, "?LINE1:2", SubtotalBand(level), totalsLine(run, caption, s, calc), detail);
    sums_.closed(level);
  }

  // A caption after a tab stands in the second column.
  static ExportRow totalsLine(ReportRun& run, std::string_view caption, const CostLineFigures& s,
                              const rt::Decimal& percent) {
    ExportRow row = run.exportRow();
    if (!caption.empty() && caption[0] == '\t') row.text({}).text(caption.substr(1));
    else row.text(caption);
    for (const rt::Decimal* v : {&s.costToDate, &s.projected, &s.projectedRemaining, &s.projectedOverrun, &s.estimate,
                                 &s.remaining, &s.variance})
      row.figure(*v, money());
    row.figure(percent, percent5());
    return row;
  }

  void endJob(ReportRun& run) {
    const JCLIMITS_Record& f = run.limits().format();
    if (f.CostTypeSummary)
      PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& e, ExportRow& row) {
        row.texts({{}, e.CTQDescription.clip()});
        for (const auto* v : {&e.CTQCostToDate, &e.CTQProjected, &e.CTQOverUnder, &e.CTQOverrun, &e.CTQCurrentBudget,
                              &e.CTQRemainingBudget, &e.CTQVariance})
          row.figure(v->value(), money());
      });
    {
      auto lock = CostTypeTotalsQueue.lock();
      CostTypeTotalsQueue.free();
    }
    const CostLineFigures& t = sums_.job;
    totalCalc_ = LevelPercent(t.costToDate, t.projected);
    separatorCount_ = 0;
    printJobTotals(run, totalsLine(run, "\t" + LastJobDescription.clip() + "   Job Totals:", t, totalCalc_),
                   {t.estimate, t.costToDate, t.projected});
  }

  // The job that ended: its open subtotals, then its totals (with the job
  // record it was headed with).
  void closeJob(ReportRun& run) {
    breaks_->end();
    JCH = previousJob_;
    endJob(run);
  }

  void finish(ReportRun& run) override {
    if (!anyLine_) return;
    closeJob(run);
    const CostLineFigures& g = sums_.grand;
    grandCalc_ = PercentOf(g.costToDate, g.projected).rescaled(2);
    ExportRow line = run.exportRow();
    line.texts({"Grand Totals this Report", {}});
    for (const rt::Decimal* v : {&g.costToDate, &g.projected, &g.projectedRemaining, &g.projectedOverrun, &g.estimate,
                                 &g.remaining, &g.variance})
      line.figure(*v, money());
    line.figure(grandCalc_, percent10());
    printGrandTotals(run, line, {g.estimate, g.costToDate, g.projected},
                     GrandTotalsWide(g) ? "?GRANDTOTALS" : "?GRANDTOTALSFLAT", false);
  }

  struct LineCalc {
    std::uint8_t rc = 0;
    calc::CalcResults results{};
    rt::Decimal quantity;
  };
  std::unordered_map<std::string, LineCalc> jobCalcs_;
  std::string calculatedJob_;
  SeriesDescriptions seriesDescriptions_;
  LevelSums<CostLineFigures> sums_;
  std::unique_ptr<SeriesBreaks> breaks_;
  std::unique_ptr<QV::VIEWMANAGER> view_;
  db::TableScope tables_;  // closed after the view, before it goes
  bool opened_ = false, anyLine_ = false, userDefined_ = false;
  std::unordered_map<std::string, bool> jobsTaken_;
  // The jobs the run's manager limit admits, read as the run starts.
  const ManagerLimit* managers_ = nullptr;
  JCHEADER_Record previousJob_{};
  std::string previousJobId_;
  std::string description_;
  CostLineFigures shown_;
  rt::Decimal calcPercent_, groupCalc_, groupCalc2_, totalCalc_, grandCalc_;
  CostTypeTotalsRow costType_{};
  int separatorCount_ = 0;
  std::int64_t linesRead_ = 0, linesInAll_ = 0;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCUSTOMJOBCOSTREPORT() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintCustomJobCostReport", "P711$REPORT", "P711$PROGRESSWINDOW");
  // The job-date window is the custom filter's, as the format sets it.
  s.jobDateWindow = false;
  s.applyLandscape = false;
  s.parameterLines = 9;
  s.shadingBoxes.push_back("?HEADERSHADING:2");
  analysis::CustomJobCost body;
  ReportRun(std::move(s)).execute(body);
}
