// Report type F, "Job Position Report": where each selected job stands in
// earned-value terms. Every budget line with its quantities, its budgeted
// and actual cost per unit, budget, earned amount, cost to date, current
// variance, projected overrun and remaining budget; subtotals by sub-series
// and series (each series preceded by its cost types), code-group totals,
// job totals with one row per cost type, and the grand totals.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/analysis/LevelSums.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReportRun.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

const rt::Picture& money() { return ExportMoneyPicture(); }
const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.2");
  return picture;
}
const rt::Picture& hours() {
  static const rt::Picture picture("@n-15.1");
  return picture;
}

const char kTypes[] = "LMSEGB";
const char* const kTypeCaptions[] = {"Labor:", "Material:", "Subcontract:", "Equipment:", "General:", "Burden:"};
const char* const kTypeBands[] = {"?GROUPINGLAB", "?GROUPINGMAT", "?GROUPINGSUB",
                                  "?GROUPINGEQU", "?GROUPINGGEN", "?GROUPINGBUR"};

// A line's six money figures, or their sums.
struct Six {
  Money budget, earned, cost, variance, overrun, remaining;
  void add(const Six& s) {
    budget = budget.value() + s.budget.value();
    earned = earned.value() + s.earned.value();
    cost = cost.value() + s.cost.value();
    variance = variance.value() + s.variance.value();
    overrun = overrun.value() + s.overrun.value();
    remaining = remaining.value() + s.remaining.value();
  }
  bool any() const {
    return !budget.isZero() || !earned.isZero() || !cost.isZero() || !variance.isZero() || !overrun.isZero() ||
           !remaining.isZero();
  }
};

struct Sums {
  HoursTotal estHours, toDateHours;
  Money projected;
  Six six;
  // A series' sums by cost type (L M S E G B); what remains of a type is
  // its budget less its cost.
  std::array<Six, 6> types{};
  // The types that have figures (bit i for types[i]): a line has one.
  unsigned typesMet = 0;
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    projected = projected.value() + s.projected.value();
    six.add(s.six);
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (!(s.typesMet & (1u << i))) continue;
      types[i].add(s.types[i]);
      types[i].remaining = types[i].budget.value() - types[i].cost.value();
    }
    typesMet |= s.typesMet;
  }
  PanelSums panel() const { return {six.budget.value(), six.cost.value(), projected.value()}; }
};

class JobPosition : public AnalysisReportBody {
 public:
  JobPosition() { bodyOptions_.headingChangeOrders = " Change Orders("; }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("JCC:CurrentUnitBudget", line_.CurrentUnitBudget);
    r.bindField("QTYTODATE", figures_.QuantityToDate);
    r.bindField("JCC:UnitName", line_.UnitName);
    r.bindField("APV:VendorName", vendorName_);
    r.bindField("UNITEST", unitEst_);
    r.bindField("UNITACT", unitAct_);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("COSTEARNED", lineSix_.earned);
    r.bindField("COSTTODATE", lineSix_.cost);
    r.bindField("CURRENTVARIANCE", lineSix_.variance);
    r.bindField("PROJECTEDOVERRUN", lineSix_.overrun);
    r.bindField("REMAININGBUDGET", lineSix_.remaining);
    bindLevelCaptions(run);
    // Every totals band shows the level (or type) worked out just before it.
    r.bindField("SHOWN:EstHours", shown_.estHours);
    r.bindField("SHOWN:ToDateHours", shown_.toDateHours);
    r.bindField("SHOWN:Budget", shown_.six.budget);
    r.bindField("SHOWN:Earned", shown_.six.earned);
    r.bindField("SHOWN:Cost", shown_.six.cost);
    r.bindField("SHOWN:Variance", shown_.six.variance);
    r.bindField("SHOWN:Overrun", shown_.six.overrun);
    r.bindField("SHOWN:Remaining", shown_.six.remaining);
    r.bindField("TYPE:Budget", type_.budget);
    r.bindField("TYPE:Earned", type_.earned);
    r.bindField("TYPE:Cost", type_.cost);
    r.bindField("TYPE:Variance", type_.variance);
    r.bindField("TYPE:Overrun", type_.overrun);
    r.bindField("TYPE:Remaining", type_.remaining);
    static const char* const jobTypes[] = {"JOBLAB", "JOBMAT", "JOBSUB", "JOBEQU", "JOBGEN", "JOBBUR"};
    for (std::size_t i = 0; i < 6; ++i) {
      const std::string p = jobTypes[i];
      r.bindField(p + "EST", sums_.job.types[i].budget);
      r.bindField(p + "EARN", sums_.job.types[i].earned);
      r.bindField(p + "ACT", sums_.job.types[i].cost);
      r.bindField(p + "VAR", sums_.job.types[i].variance);
      r.bindField(p + "PROJV", sums_.job.types[i].overrun);
      r.bindField(p + "REMAIN", sums_.job.types[i].remaining);
    }
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Job Position Report",
                    {"\t\t\tQuantity\t\t% Complete\t\tBudget\t\tActual\tCurrent\tProjected\tRemaining",
                     "Cost Code\tDescription\tEstimate\tTo-Date\t\tEstimate\tActual\tCurrent\tEarned\tCost To-Date\t"
                     "Variance\tOverrun\tBudget"});
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.storedCostMustExceed = true;
    options.keepUnfinished = true;
    startSelection(run, options, sums_);
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    printJobTitle(run);
    const bool detail = f.DetailSummary.clip() == "D";
    sums_.startJob();
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group) {
        if (detail) subtotal(run, "?GROUPCODETOTALS", s, run.exportRow()
            .texts({{}, caption, {}, {}, {}, {}, {}}), true);
        return;
      }
      if (level == BreakLevel::SubSeries) {
        shown_ = s;
        printSubtotal(run, "?LINES", "?GROUPINGTOTAL2", hoursLine(run, "", caption, s), detail);
        return;
      }
      seriesTotals(run, caption, s, detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      Sums s;
      countLineHours(a, s);
      // A line that reached its projection counts its hours alone.
      if (a.unfinished) {
        sums_.add(s);
        return;
      }
      const rt::Decimal cost = figures_.ActualCostToDate.value();
      lineSix_.budget = line_.CurrentBudget.value();
      lineSix_.cost = cost;
      lineSix_.variance = figures_.CurrentVariance.value();
      lineSix_.earned = cost - figures_.CurrentVariance.value();
      lineSix_.overrun = figures_.ProjectedOverrun.value();
      lineSix_.remaining = line_.CurrentBudget.value() - cost;
      unitEst_ = QuotientOrZero(line_.CurrentBudget.value(), line_.CurrentUnitBudget.value());
      unitAct_ = QuotientOrZero(cost, figures_.QuantityToDate.value());
      s.projected = figures_.ProjectedCost.value();
      s.six = lineSix_;
      const std::string type = line_.CostType.clip();
      const std::size_t at = type.size() == 1 ? std::string_view(kTypes).find(type[0]) : std::string_view::npos;
      if (at != std::string_view::npos) {
        s.types[at] = lineSix_;
        s.typesMet = 1u << at;
      }
      sums_.add(s);
      LastJobDescription = rt::SUB(JCH.JobName.str(), 1, 30);
      if (!detail) return;
      costCodeDisplay_ =
          rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
      const bool vendor = type == "S" || line_.VendorNo != 0;
      vendorName_ = line_.VendorNo != 0 ? vendorName(line_.VendorNo) : std::string();
      const char* band = vendor ? "?VENDOR" : "?UNITS";
      run.bar(band);
      run.report().print(band);
      ExportRow& c = run.exportRow();
      c.texts({rt::clipView(costCodeDisplay_), line_.Description.clipped()});
      if (vendor)
        c.texts({vendorName_, {}, {}});
      else
        c.figure(line_.CurrentUnitBudget.value(), quantity())
            .figure(figures_.QuantityToDate.value(), quantity())
            .text(line_.UnitName.clipped());
      c.figure(unitEst_.value(), quantity()).figure(unitAct_.value(), quantity());
      appendSix(c, lineSix_);
      run.exportLine(c);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 6);
    });
    printJobTotals(run);
  }

  // The six sums' export columns appended to `out`, each after a tab (a
  // cost type's row of a series shows its budget and earned amount in the
  // quantities' picture). A text is formatted again only when its figure
  // changed: a series of one line totals to the line's own figures.
  void appendSix(ExportRow& out, const Six& s, bool seriesType = false) const {
    const ExportColumn* const columns[] = {seriesType ? &typeBudget_ : &budget_,
                                           seriesType ? &typeEarned_ : &earned_,
                                           &cost_, &variance_, &overrun_, &remaining_};
    const Money* const figures[] = {&s.budget, &s.earned, &s.cost, &s.variance, &s.overrun, &s.remaining};
    for (std::size_t i = 0; i < 6; ++i) columns[i]->to(out, figures[i]->value());
  }

  // Columns 0 to 6 of a totals line with hours, then the six sums.
  ExportRow hoursLine(ReportRun& run, std::string_view first, std::string_view second, const Sums& s) const {
    ExportRow row = run.exportRow();
    row.texts({first, second}).figure(s.estHours.value(), money()).figure(s.toDateHours.value(), hours());
    row.texts({"Hours", {}, {}});
    appendSix(row, s.six);
    return row;
  }

  // A totals band with its export line (`lead`'s columns, then the level's
  // six sums) and an empty one; framed between the rule and a spacer.
  void subtotal(ReportRun& run, const char* band, const Sums& s, ExportRow lead, bool framed) {
    shown_ = s;
    appendSix(lead, s.six);
    printSubtotal(run, "?LINES", band, lead, framed);
  }

  // A series closes with its cost types that have any figure, then its
  // totals and a spacer.
  void seriesTotals(ReportRun& run, const std::string& caption, const Sums& s, bool detail) {
    report::Report& r = run.report();
    if (detail) {
      run.bar("?LINES");
      r.print("?LINES");
    }
    for (std::size_t i = 0; i < s.types.size(); ++i) {
      if (!s.types[i].any()) continue;
      type_ = s.types[i];
      run.bar(kTypeBands[i]);
      r.print(kTypeBands[i]);
      ExportRow row = run.exportRow();
      row.texts({{}, {}, {}, {}, {}, {}, kTypeCaptions[i]});
      appendSix(row, s.types[i], true);
      run.exportLine(row);
    }
    // The series' own caption: "<description> Subtotals:".
    const std::string suffix = " Subtotal:";
    const std::string description =
        caption.size() >= suffix.size() ? caption.substr(0, caption.size() - suffix.size()) : caption;
    shown_ = s;
    const ExportRow line = hoursLine(run, description + " Subtotals:", "", s);
    run.bar("?GROUPINGTOTAL");
    r.print("?GROUPINGTOTAL");
    run.exportLine(line);
    run.exportLine("");
    run.bar("?SPACE");
    r.print("?SPACE");
  }

  void printJobTotals(ReportRun& run) {
    const Sums& j = sums_.job;
    shown_ = j;
    run.bar("?JOBTOTALS");
    run.report().print("?JOBTOTALS");
    for (std::size_t i = 0; i < j.types.size(); ++i) {
      ExportRow row = run.exportRow();
      row.text(i == 0 ? LastJobDescription.clip() + " Job Totals:" : std::string());
      row.texts({{}, {}, {}, {}, {}, kTypeCaptions[i]});
      appendSix(row, j.types[i]);
      run.exportLine(row.text({}));
    }
    ExportRow row = run.exportRow();
    row.texts({{}, {}}).figure(j.estHours.value(), money()).figure(j.toDateHours.value(), money());
    row.texts({"Hours", {}, {}});
    appendSix(row, j.six);
    run.exportLine(row.text({}));
    run.exportLine("");
    endJob(run, j.panel());
  }

  void finish(ReportRun& run) override {
    const Sums& g = sums_.grand;
    shown_ = g;
    printGrandTotals(run, hoursLine(run, "Grand Totals for this Report", "", g), g.panel(), "?GRANDTOTALS",
                     run.limits().format().DetailSummary.clip() != "D");
  }

  std::string vendorName_;
  ExportColumn budget_{"@n-15.2"}, earned_{"@n-15.2"}, cost_{"@n-15.2"}, variance_{"@n-15.2"}, overrun_{"@n-15.2"},
      remaining_{"@n-15.2"}, typeBudget_{"@n-10.2"}, typeEarned_{"@n-10.2"};
  Money unitEst_, unitAct_;
  Six lineSix_, type_;
  Sums shown_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTJOBPOSITIONREPORT() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintJobPositionReport", "P629$REPORT", "P629$PROGRESSWINDOW");
  // The bars run on across jobs, new pages or not.
  s.barsRestartOnNewPage = false;
  analysis::JobPosition body;
  ReportRun(std::move(s)).execute(body);
}
