// Report type C, "Job Manager Job Cost Analysis": each budget line in units
// (budgeted quantity, quantity to date, unit), its percent complete, current
// variance and projected overrun; labor hours totalled at every level, and a
// summary by cost type closing each job.
#include <memory>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/SeriesHeadings.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

const rt::Picture& money() { return ExportMoneyPicture(); }
// The picture is built at the first call and shared by every later one. Lines, cost type rows and
// totals all format their quantities with it, so a change here moves the whole column together.
const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}
// A percent counted in points.
const rt::Picture& pct() {
  static const rt::Picture picture("@n3");
  return picture;
}

// One level's sums; its percent complete is its own cost to date over its
// own projected cost, a whole percent.
struct Sums {
  HoursTotal estHours, toDateHours;
  Money variance, overrun, cost, projected, budget;
  // Adds the stored figures only. No percent is kept, because percents can't be summed: a line at
  // 50 of 100 and one at 10 of 900 make 60 of 1000, which calc() gives as 6, not the average of 50
  // and 1.
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    variance = variance.value() + s.variance.value();
    overrun = overrun.value() + s.overrun.value();
    cost = cost.value() + s.cost.value();
    projected = projected.value() + s.projected.value();
    budget = budget.value() + s.budget.value();
  }
  // The budget is summed for this panel alone; no totals line prints it.
  PanelSums panel() const { return {budget.value(), cost.value(), projected.value()}; }
  rt::Decimal calc() const {
    return PercentOf(cost.value(), projected.value()).rescaled(0);
  }
};

// Prints in three stages that share one set of sums: begin() starts the selection, printJob()
// walks a job's lines and adds each to sums_, and finish() prints what all jobs left in
// sums_.grand. The bands read this object's members through the bindings, so a member must be
// filled before its band is printed.
class JobManager : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bind("COSTCODEDISPLAY", [this] { return rt::Value(costCodeDisplay_); });
    r.bind("LOC:Description", [this] { return rt::Value(description_); });
    r.bind("JCC:CurrentUnitBudget", [this] { return rt::Value(line_.CurrentUnitBudget.value()); });
    r.bind("QTYTODATE", [this] { return rt::Value(figures_.QuantityToDate.value()); });
    r.bind("JCC:UnitName", [this] { return rt::Value(line_.UnitName.clip()); });
    r.bind("FRPT", [this] { return rt::Value(figures_.FieldReportPercent.value()); });
    r.bind("CALCPERCENT", [this] { return rt::Value(figures_.CalcPercent.value()); });
    r.bind("CURRENTVARIANCE", [this] { return rt::Value(figures_.CurrentVariance.value()); });
    r.bind("PROJECTEDOVERRUN", [this] { return rt::Value(figures_.ProjectedOverrun.value()); });
    bindLevelCaptions(run);
    // Binds one level's five columns. Each inner lambda captures s by reference and so refers to
    // the member of sums_ passed in, not to a copy; the band shows the sums as they stand when it
    // prints. A temporary Sums must not be passed here.
    auto sums = [&r](const std::string& est, const std::string& toDate, const std::string& calc,
                     const std::string& variance, const std::string& overrun, const Sums& s) {
      r.bind(est, [&s] { return rt::Value(s.estHours.value()); });
      r.bind(toDate, [&s] { return rt::Value(s.toDateHours.value()); });
      r.bind(calc, [&s] { return rt::Value(s.calc()); });
      r.bind(variance, [&s] { return rt::Value(s.variance.value()); });
      r.bind(overrun, [&s] { return rt::Value(s.overrun.value()); });
    };
    sums("ESTHOURS2", "TODATEHOURS2", "GROUPCALC2", "GROUPVARIANCE2", "GROUPOVERRUN2", sums_.series2);
    sums("ESTHOURS", "TODATEHOURS", "GROUPCALC", "GROUPVARIANCE", "GROUPOVERRUN", sums_.series1);
    sums("CGESTHOURS", "CGTODATEHOURS", "CGCALC", "CGVARIANCE", "CGOVERRUN", sums_.group);
    sums("TOTALESTHOURS", "TOTALTODATEHOURS", "TOTALCALC", "TOTALVARIANCE", "TOTALOVERRUN", sums_.job);
    sums("GRANDESTHOURS", "GRANDTODATHOURS", "GRANDCALC", "GRANDVARIANCE", "GRANDOVERRUN", sums_.grand);
    BindCostTypeRow(r, costType_);
  }

  // The detail row's headings are nine tab-separated columns. The line export in printJob(),
  // totalsLine() and printCostTypes() each fill the same nine, so a column added here has to be
  // added in all three.
  void begin(ReportRun& run, const RunLimits&) override {
    // The headings never change with the format's options.
    run.startExport("Job Manager Job Cost Analysis",
                    {"\t\t\tQuantity\t\t% Complete\t\tCurrent\tProjected",
                     "Cost Code\tDescription\tEstimate\tTo-Date\tUnit\tField Rpt\tCalc\tVariance\tOverrun"});
    // Every job that passes the job tests prints, with no job total first;
    // its lines come with their figures from one pass of the calculation.
    SelectionOptions options{false, false, false};
    options.calculateJobInOnePass = true;
    options.jobFields = HeadingJobFields();
    startSelection(run, std::move(options), sums_);
  }

 private:
  // The order matters: the job's sums are started before any line is added, the walk fills both
  // the sums and the cost type queue, and only then can the cost type rows and the job totals be
  // printed.
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    // Only "S" suppresses the lines; a blank or any other setting prints them.
    const bool detail = f.DetailSummary.clip() != "S";
    // A series caption stays in the first export column, while the other levels get a leading tab
    // that moves theirs to the second. Group totals are framed even in a summary, the other levels
    // only when lines are printed.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      subtotal(run, SubtotalBand(level), level == BreakLevel::Series ? caption : "\t" + caption, s,
               level == BreakLevel::Group || detail);
    };
    // Runs for each accepted line, with line_ and figures_ holding that line. The local Sums
    // starts empty, takes this line's figures and is then added to the levels.
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      const bool labor = line_.CostType.clip() == "L";
      Sums s;
      countLineHours(a, s);
      s.variance = figures_.CurrentVariance.value();
      s.overrun = figures_.ProjectedOverrun.value();
      s.cost = figures_.ActualCostToDate.value();
      s.projected = figures_.ProjectedCost.value();
      s.budget = line_.CurrentBudget.value();
      // Has to stand before the return for summary formats, as does the cost type step after it;
      // otherwise a report without detail would total nothing.
      sums_.add(s);
      if (f.CostTypeSummary) addToCostType(labor);
      if (!detail) return;
      // The band's bindings read costCodeDisplay_ and description_, so both are set before the
      // print below.
      costCodeDisplay_ = line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip();
      description_ = lineDescription();
      run.bar("?UNITS");
      r.print("?UNITS");
      run.exportLine(run.exportRow()
                         .texts({rt::CLIP(costCodeDisplay_), description_})
                         .figure(line_.CurrentUnitBudget.value(), quantity())
                         .figure(figures_.QuantityToDate.value(), quantity())
                         .text(line_.UnitName.clipped())
                         .percent(figures_.FieldReportPercent.value(), pct())
                         .percent(figures_.CalcPercent.value(), pct())
                         .figure(figures_.CurrentVariance.value(), money())
                         .figure(figures_.ProjectedOverrun.value(), money()));
    });
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job), sums_.job.panel());
  }

  // The description, and a vendor's name after it when the line names one.
  std::string lineDescription() {
    // Vendor number 0 means the line names none. The joined text is cut to 100 characters, vendor
    // included: a description of 95 leaves room for " (" and three letters of the name.
    std::string d = line_.Description.clip();
    if (line_.VendorNo == 0) return d;
    return rt::SUB(d + " (" + vendorName(line_.VendorNo) + ")", 1, 100);
  }

  // Adds the current line to its cost type's queue entry. The lock is held from taking the entry
  // to putting it back, since the sums are worked out in the queue's one shared buffer.
  void addToCostType(bool labor) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    // Only labor adds quantities. Lines of other types carry their own units, and a sum of unlike
    // units would mean nothing; their variance and overrun are money and are added below for every
    // type.
    if (labor) {
      // The estimate after the back-out, as the line prints it.
      q.CTQEstQuantity = q.CTQEstQuantity.value() + line_.CurrentUnitBudget.value();
      q.CTQQuantityToDate = q.CTQQuantityToDate.value() + figures_.QuantityToDate.value();
    }
    q.CTQVariance = q.CTQVariance.value() + figures_.CurrentVariance.value();
    q.CTQOverrun = q.CTQOverrun.value() + figures_.ProjectedOverrun.value();
    // Writes the buffer back to the entry. Without it the sums would be lost when the next line
    // takes its entry.
    q.put();
  }

  // The leading tab leaves the first column empty and puts the description in the second. The
  // quantities then fall in columns 2 and 3, three blanks cover unit and both percents, and the
  // money lands in 7 and 8.
  void printCostTypes(ReportRun& run) {
    PrintCostTypeRows(run, costType_, [](const CostTypeTotalsRow& row, ExportRow& out) {
      out.literal("\t" + row.CTQDescription.clip() + "\t")
          .figure(row.CTQEstQuantity.value(), quantity())
          .figure(row.CTQQuantityToDate.value(), quantity())
          .texts({{}, {}, {}})
          .figure(row.CTQVariance.value(), money())
          .figure(row.CTQOverrun.value(), money());
    });
  }

  void subtotal(ReportRun& run, const char* band, const std::string& caption, const Sums& s, bool framed) {
    printSubtotal(run, "?LINE", band, totalsLine(run, caption, s), framed);
  }

  // Columns 0 or 1 (the caption), 2 to 4 the hours, 6 the percent, 7 and 8
  // the money.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s) {
    // Either way two tabs come before the hours: "X" becomes "X", tab, tab, and a caption that
    // already starts with a tab gets one more. The estimate so stays in column 2 wherever the
    // caption stands.
    const bool secondColumn = !caption.empty() && caption[0] == '\t';
    ExportRow row = run.exportRow().literal(caption + (secondColumn ? "\t" : "\t\t"));
    row.figure(s.estHours.value(), quantity())
        .figure(s.toDateHours.value(), quantity())
        .texts({"Hours", {}})
        .percent(s.calc(), pct())
        .figure(s.variance.value(), money())
        .figure(s.overrun.value(), money());
    // Returned by value, as a copy of the run's own row, so the caller can hold it while other
    // export rows are built.
    return row;
  }

  void finish(ReportRun& run) override {
    printGrandTotals(run, totalsLine(run, "Grand Totals this Report", sums_.grand), sums_.grand.panel());
  }

  // The cost type row being printed; bind() ties the summary band to it and PrintCostTypeRows
  // works through it.
  CostTypeTotalsRow costType_{};
  std::string description_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

// The body is a local that outlives the execute call, which the bindings need because they point
// into it.
extern "C" void PRINTJOBMANAGER() {
  using namespace tlyjc;
  analysis::JobManager body;
  ReportRun(analysis::AnalysisReportSettings("PrintJobManager", "P100$REPORT", "P100$PROGRESSWINDOW")).execute(body);
}
