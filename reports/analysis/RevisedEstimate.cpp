// Report type K, "Revised Estimates Job Cost Analysis": every selected
// budget line's estimated against actual hours and costs; totals by
// sub-series, series, group code and cost type, the composite labour and
// burden rates, an overall burden line ("cost of doing business") that adds
// a percentage of chosen cost types' costs to the job's, and the job totals
// with its contract position.
#include <array>
#include <string_view>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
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

// Percents are held to the cent, wide enough for any figure.
rt::Decimal percentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  // Multiplies before dividing, so the quotient is already a percent when it is cut to two places:
  // 25 of 200 is 2500 / 200 = 12.50.
  return QuotientOrZero(part * rt::Decimal(100), whole).rescaled(2);
}

const rt::Picture& money() { return ExportMoneyPicture(); }
const rt::Picture& hours() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}
const rt::Picture& percent() {
  static const rt::Picture picture("@n-4");
  return picture;
}
const rt::Picture& wholePercent() {
  static const rt::Picture picture("@n-15~%~");
  return picture;
}

// The order of these letters fixes the places in types_ and the order in which the type totals
// print: L is 0 and B is 5, which printComposite relies on. A new letter needs a larger types_ as
// well.
const char kTypes[] = "LMSEGB";

// The company's caption of a cost type, for the burden line.
std::string TypeCaptionGlobal(char letter) {
  // B has no case of its own: it takes the default caption, as does a letter not listed here.
  switch (letter) {
    case 'L': return UDCOSTTYPEL.str();
    case 'M': return UDCOSTTYPEM.str();
    case 'S': return UDCOSTTYPES.str();
    case 'E': return UDCOSTTYPEE.str();
    case 'G': return UDCOSTTYPEG.str();
    default: return UDCOSTTYPE.str();
  }
}

// The company's caption of a cost type, for its totals.
std::string TypeCaptionOfCompany(char letter) {
  switch (letter) {
    case 'L': return SYS.UDCOSTTYPEL.str();
    case 'M': return SYS.UDCOSTTYPEM.str();
    case 'S': return SYS.UDCOSTTYPES.str();
    case 'E': return SYS.UDCOSTTYPEE.str();
    case 'G': return SYS.UDCOSTTYPEG.str();
    default: return SYS.UDCOSTTYPE.str();
  }
}

// What is added up at each level. Variances and percents are left out because show works them out
// from the finished sums; percents of single lines could not be added.
struct Sums {
  HoursTotal estHours, toDateHours;
  Money current, costToDate;
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    current = current.value() + s.current.value();
    costToDate = costToDate.value() + s.costToDate.value();
  }
};

// A level as its band shows it.
struct Shown {
  // One instance serves the bands of all levels, and detail lines and type totals borrow its two
  // variances. Its content therefore holds just until the next line or total is prepared.
  Sums s;
  Hours hourVariance;
  Money variance;
  rt::Dec<5, 0> percent;
};

// The mark met tells a type that had lines from one that had none, so a type whose sums come to
// zero still gets its total.
struct TypeSums {
  bool met = false;
  HoursTotal estHours, actualHours;
  Money estCosts, actualCosts;
};

// The report's bands read their values from the members bound in bind, so each print is preceded
// by filling those members. begin clears what runs through the whole report, printJob clears what
// belongs to one job, and finish prints the sums left at the end.
class RevisedEstimate : public AnalysisReportBody {
 public:
  RevisedEstimate() {
    bodyOptions_.spacersAfterJob = 2;
    // The contract position is laid out by printTotals instead.
    bodyOptions_.jobPanel = false;
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("CURRENTUNITBUDGET", unitBudget_);
    r.bindField("QTYTODATE", hoursToDate_);
    r.bindField("HOURVARIANCE", shown_.hourVariance);
    r.bindField("CALCPERCENT", calcPercent_);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("VARIANCE", shown_.variance);
    bindLevelCaptions(run);
    r.bindField("HOURVARIANCE2", shown_.hourVariance);
    r.bindField("VARIANCE2", shown_.variance);
    r.bindField("CGHOURVARIANCE", shown_.hourVariance);
    r.bindField("CGVARIANCE", shown_.variance);
    struct Names {
      const char *est, *toDate, *current, *cost, *percent;
    };
    // The five sets of names all point at the same members of shown_, so a single call of show
    // prepares whichever band prints next.
    for (const Names& n :
         {Names{"ESTHOURS2", "TODATEHOURS2", "GROUPCURRENT2", "GROUPCOSTTODATE2", "GROUPCALC2"},
          Names{"ESTHOURS", "TODATEHOURS", "GROUPCURRENT", "GROUPCOSTTODATE", "GROUPCALC"},
          Names{"CGESTHOURS", "CGTODATEHOURS", "CGCURRENT", "CGCOSTTODATE", nullptr},
          Names{"TOTALESTHOURS", "TOTALTODATEHOURS", "TOTALCURRENT", "TOTALCOSTTODATE", "TOTALCALC"},
          Names{"GRANDESTHOURS", "GRANDTODATHOURS", "GRANDCURRENT", "GRANDCOSTTODATE", "GRANDCALC"}}) {
      r.bindField(n.est, shown_.s.estHours);
      r.bindField(n.toDate, shown_.s.toDateHours);
      r.bindField(n.current, shown_.s.current);
      r.bindField(n.cost, shown_.s.costToDate);
      // The group row has no percent name here; close puts its percent in calcPercent_ instead.
      if (n.percent) r.bindField(n.percent, shown_.percent);
    }
    r.bindField("GRANDORIGINAL", grandOriginal_);
    r.bindField("TTQ:TYPE", typeCaption_);
    r.bindField("TTQ:ESTHOURS", type_.estHours);
    r.bindField("TTQ:ACTUALHOURS", type_.actualHours);
    r.bindField("TTQ:ESTCOSTS", type_.estCosts);
    r.bindField("TTQ:ACTUALCOSTS", type_.actualCosts);
    r.bindField("COMPOSITEESTIMATEDRATE", composite_.estRate);
    r.bindField("COMPOSITEACTUALRATE", composite_.actRate);
    r.bindField("COMPOSITEESTIMATEDCOST", composite_.estCost);
    r.bindField("COMPOSITEACTUALCOSTS", composite_.actCost);
    r.bindField("BURDENDESCRIPTION", burdenDescription_);
    r.bindField("PRELIMINARYTOTAL", burden_);
    // Bound straight to the JCH buffer: the band shows whatever job that buffer holds at the
    // moment of printing, so the job's row must still be there when the totals print.
    r.bindField("JOB:Contract", JCH.CurrentContract);
    r.bindField("JOB:Billed", JCH.Billed);
    r.bindField("JOB:GrossProfitEst", job_.grossEst);
    r.bindField("JOB:GrossProfitAct", job_.grossAct);
    r.bindField("LOC:DIFFERENCE", job_.difference);
    r.bindField("JOB:ProfitMargin", job_.margin);
    r.bindField("JOB:PercentProfitEst", job_.percentEst);
    r.bindField("JOB:PercentProfitAct", job_.percentAct);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const bool mark = MarkCostToDate(run, "Cost To-Date*");
    run.startExport("Revised Estimates Job Cost Analysis",
                    {"\t\tEstimated\tActual\tHours\tActual\tEstimated\tActual\tCost",
                     std::string("Cost Code\tDescription\tHours\tHours\tVariance\t% Complete\tCosts\tCost To-Date") +
                         (mark ? "*" : "") + "\tVariance"});
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.storedCostMustExceed = true;
    options.exceptionFilters = false;
    startSelection(run, options, sums_);
    // Taken once for the run: printJob tests each line's type against these letters, and
    // printBurden names the same ones in its description.
    burdenLetters_ = BurdenLetters(run.limits().format().GJournal);
    grandOriginal_ = rt::Decimal();
    grandProjected_ = grandRemaining_ = grandVariance_ = grandOverrun_ = rt::Decimal();
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    printJobTitle(run);
    // The job's own sums start again here, while the grand ones run on from job to job.
    burdenBase_ = jobProjected_ = rt::Decimal();
    const bool detail = f.DetailSummary.clip() == "D";
    sums_.startJob();
    types_ = {};
    // Runs when a level ends. show has to come first, because both the band and totalsLine read
    // shown_. Group totals go out only along with detail lines; the other levels print in a
    // summary too.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group && !detail) return;
      show(s);
      if (level == BreakLevel::Group) calcPercent_ = shown_.percent.value();
      printSubtotal(run, "?LINE1:2", SubtotalBand(level), totalsLine(LevelRow(run, level, caption)), detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      const bool labor = line_.CostType.clipped() == "L";
      const rt::Decimal cost = figures_.ActualCostToDate.value();
      // The type's totals and the hours take the budgets as stored; the
      // other sums those left after a window's change orders.
      const std::string type = line_.CostType.clip();
      // A type that is not one of the six letters gives npos and joins no type total, yet its cost
      // still counts in the level sums below. "S", for example, gives 2.
      const std::size_t at = type.size() == 1 ? std::string_view(kTypes).find(type[0]) : std::string_view::npos;
      if (at != std::string_view::npos) {
        TypeSums& t = types_[at];
        t.met = true;
        // Hours are gathered for labour alone, so the hours of the other five types remain zero.
        if (labor) {
          t.estHours = t.estHours.value() + a.storedUnitBudget.value();
          t.actualHours = t.actualHours.value() + figures_.QuantityToDate.value();
        }
        t.estCosts = t.estCosts.value() + a.storedCurrentBudget.value();
        t.actualCosts = t.actualCosts.value() + cost;
      }
      Sums s;
      countLineHours(a, s);
      s.current = line_.CurrentBudget.value();
      s.costToDate = cost;
      sums_.add(s);
      jobProjected_ = jobProjected_ + figures_.ProjectedCost.value();
      grandProjected_ = grandProjected_ + figures_.ProjectedCost.value();
      grandOriginal_ = grandOriginal_.value() + line_.OriginalBudget.value();
      // Budget less cost, the opposite sign to the variances: a budget of 1,000 with 1,200 spent
      // leaves -200 here but shows a variance of 200.
      grandRemaining_ = grandRemaining_ + (line_.CurrentBudget.value() - cost);
      grandVariance_ = grandVariance_ + figures_.CurrentVariance.value();
      grandOverrun_ = grandOverrun_ + figures_.ProjectedOverrun.value();
      // The base takes the same cost as the line prints. A type of more than one character, or a
      // blank one, is left out even when the burden line is on.
      if (f.GJournal != 0 && type.size() == 1 && burdenLetters_.find(type[0]) != std::string::npos)
        burdenBase_ = burdenBase_ + cost;
      // All adding is done above this point, so a summary run reaches the same totals as a
      // detailed one.
      if (!detail) return;
      // Lines other than labour show zero hours, and so a zero hour variance, whatever units they
      // carry.
      unitBudget_ = labor ? line_.CurrentUnitBudget.value() : rt::Decimal();
      hoursToDate_ = labor ? figures_.QuantityToDate.value() : rt::Decimal();
      // Actual less budget: 50 hours worked against 40 planned shows 10, so a positive variance
      // means over budget.
      shown_.hourVariance = hoursToDate_.value() - unitBudget_.value();
      shown_.variance = cost - line_.CurrentBudget.value();
      calcPercent_ = figures_.CalcPercent.value();
      // Code, type and group share 15 characters and the end is what gets cut: a code of 14
      // characters leaves room for just the blank after it.
      costCodeDisplay_ =
          rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
      run.bar("?UNITS");
      run.report().print("?UNITS");
      run.exportLine(run.exportRow()
                         .texts({rt::clipView(costCodeDisplay_), line_.Description.clipped()})
                         .figure(unitBudget_.value(), hours())
                         .figure(hoursToDate_.value(), hours())
                         .figure(shown_.hourVariance.value(), hours())
                         .figure(calcPercent_.value(), percent())
                         .figure(line_.CurrentBudget.value(), money())
                         .figure(cost, money())
                         .figure(shown_.variance.value(), money()));
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 7);
    });
    printTypeTotals(run);
    printComposite(run);
    // Must come before printTotals and endJob: it adds the burden to the job's cost, which both of
    // them read.
    if (f.GJournal != 0) printBurden(run);
    printTotals(run);
    endJob(run, {sums_.job.current.value(), sums_.job.costToDate.value(), jobProjected_});
  }

  void printTypeTotals(ReportRun& run) {
    for (std::size_t i = 0; i < types_.size(); ++i) {
      const TypeSums& t = types_[i];
      if (!t.met) continue;
      // The bands are bound to type_, not to the entries of types_, so the entry has to be copied
      // there before it can print.
      type_ = t;
      typeCaption_ = rt::CLIP("Total " + TypeCaptionOfCompany(kTypes[i]));
      shown_.hourVariance = t.actualHours.value() - t.estHours.value();
      shown_.variance = t.actualCosts.value() - t.estCosts.value();
      // Actual cost as a percent of the stored budget, kept in a field without decimals: 750 spent
      // of 1,000 gives 75.
      calcPercent_ = QuotientOrZero(t.actualCosts.value() * rt::Decimal(100), t.estCosts.value());
      run.bar("?TYPETOTAL");
      run.report().print("?TYPETOTAL");
      run.exportLine(run.exportRow()
                         .texts({{}, typeCaption_})
                         .figure(t.estHours.value(), hours())
                         .figure(t.actualHours.value(), hours())
                         .figure(shown_.hourVariance.value(), hours())
                         .figure(calcPercent_.value(), percent())
                         .figure(t.estCosts.value(), money())
                         .figure(t.actualCosts.value(), money())
                         .figure(shown_.variance.value(), money()));
    }
  }

  // Labour and burden together, where the company calls them so.
  void printComposite(ReportRun& run) {
    const TypeSums& labor = types_[0];
    const TypeSums& burden = types_[5];
    // The captions must match these words exactly; a company that calls its labour type anything
    // else gets no composite line. Both types must also have had lines in this job.
    if (SYS.UDCOSTTYPEL.clip() != "Labor" || SYS.UDCOSTTYPE.clip() != "Burden" || !labor.met || !burden.met) return;
    composite_.estCost = labor.estCosts.value() + burden.estCosts.value();
    composite_.actCost = labor.actualCosts.value() + burden.actualCosts.value();
    // Burden has no hours of its own, so its cost is spread over the labour hours: 4,000 of labour
    // and 1,000 of burden over 100 hours give 50.00.
    composite_.estRate = QuotientOrZero(composite_.estCost.value(), labor.estHours.value() + burden.estHours.value());
    composite_.actRate =
        QuotientOrZero(composite_.actCost.value(), labor.actualHours.value() + burden.actualHours.value());
    run.report().print("?COMPOSITERATES");
    static const rt::Picture rate("@n6.2");
    run.exportLine(run.exportRow()
                       .texts({{}, "Composite Rates (Labor & Burden Combined)", {}, "Est. Rate: "})
                       .join()
                       .figure(composite_.estRate.value(), rate)
                       .texts({{}, "Actual Rate: "})
                       .join()
                       .figure(composite_.actRate.value(), rate)
                       .figure(composite_.estCost.value(), money())
                       .figure(composite_.actCost.value(), money()));
  }

  // The overall burden line: the format's percent of the chosen types'
  // cost to date, added to the job's and the report's costs.
  void printBurden(ReportRun& run) {
    const JCLIMITS_Record& f = run.limits().format();
    run.bar("?SPACE");
    run.report().print("?SPACE");
    // A base of 20,000 at 7.5 percent gives 1,500.
    burden_ = burdenBase_ * f.AmountFrom.value() / rt::Decimal(100);
    // The walk has already added the job's lines to both sums, so the burden goes to each
    // separately. Leaving out the second would make the grand total smaller than the job totals
    // together. Subtotals printed earlier do not contain it.
    sums_.job.costToDate = sums_.job.costToDate.value() + burden_.value();
    sums_.grand.costToDate = sums_.grand.costToDate.value() + burden_.value();
    burdenDescription_ =
        BurdenDescription(f.AmountFrom.value(), burdenLetters_, TypeCaptionGlobal);
    run.bar("?BURDENLINE");
    run.report().print("?BURDENLINE");
    // The description and six empty cells put the amount in the eighth column, Cost To-Date.
    run.exportLine(
        run.exportRow().texts({burdenDescription_, {}, {}, {}, {}, {}, {}}).figure(burden_.value(), money()));
  }

  void printTotals(ReportRun& run) {
    // Picks up the job's sums with the burden already in them, so the variance and percent include
    // it.
    show(sums_.job);
    const rt::Decimal contract = JCH.CurrentContract.value();
    const rt::Decimal billed = JCH.Billed.value();
    const rt::Decimal current = sums_.job.current.value(), cost = sums_.job.costToDate.value();
    // The estimate sets contract against budget, the actual side sets billing against cost. With a
    // contract of 1,000, 600 billed, a budget of 800 and a cost of 500, the profits are 200 and
    // 100.
    job_.grossEst = contract - current;
    job_.grossAct = billed - cost;
    // Both profit percents are taken of cost or budget, while the margin is taken of the contract.
    // For profits of 200 and 100 on a budget of 800, a cost of 500 and a contract of 1,000, they
    // come to 25.00 estimated, 20.00 actual and a margin of 10.00.
    job_.percentAct = percentOf(job_.grossAct.value(), cost);
    job_.percentEst = percentOf(job_.grossEst.value(), current);
    job_.difference = contract - cost;
    job_.margin = percentOf(job_.grossAct.value(), contract);
    // The band reads job_ and shown_, so all the figures above have to be in place by now.
    run.report().print("?JOBTOTALSNOPAGE");
    run.exportLine(totalsLine(run.exportRow().texts({LastJobDescription.clip() + " Job Totals:", {}})));
    run.exportLine("");
    run.exportLine("\t\tEstimate\t\t\tActual\t\t\tWorking");
    run.exportLine(run.exportRow()
                       .texts({{}, "Contract Amount:"})
                       .figure(contract, money())
                       .texts({{}, "Billed to Date:"})
                       .figure(billed, money())
                       .texts({{}, "Current Contract:"})
                       .figure(contract, money()));
    run.exportLine(run.exportRow()
                       .texts({{}, "Total Budget:"})
                       .figure(current, money())
                       .texts({{}, "Total Costs:"})
                       .figure(cost, money())
                       .texts({{}, "Total Costs:"})
                       .figure(cost, money()));
    run.exportLine(run.exportRow()
                       .texts({{}, "Gross Profit:"})
                       .figure(job_.grossEst.value(), money())
                       .texts({{}, "Gross Profit:"})
                       .figure(job_.grossAct.value(), money())
                       .texts({{}, "Difference:"})
                       .figure(job_.difference.value(), money())
                       .texts({{}, "Profit Margin"}));
    run.exportLine(run.exportRow()
                       .texts({{}, "Profit % of Cost:"})
                       .figure(job_.percentEst.value(), wholePercent())
                       .texts({{}, "Profit % of Cost:"})
                       .figure(job_.percentAct.value(), wholePercent())
                       .texts({{}, {}, {}, {}})
                       .figure(job_.margin.value(), wholePercent()));
    run.exportLine("");
  }

  // Prepares a level for printing and replaces the one before it. The variances are actual less
  // estimate, as on the detail lines.
  void show(const Sums& s) {
    shown_.s = s;
    shown_.hourVariance = s.toDateHours.value() - s.estHours.value();
    shown_.variance = s.costToDate.value() - s.current.value();
    shown_.percent = SpentPercent(s.costToDate.value(), s.current.value());
  }

  // The totals after the row's two caption cells.
  ExportRow totalsLine(ExportRow row) const {
    // Reads shown_ rather than taking sums of its own, so show must have been called for the same
    // level just before.
    const Sums& s = shown_.s;
    row.figure(s.estHours.value(), hours())
        .figure(s.toDateHours.value(), hours())
        .figure(shown_.hourVariance.value(), hours())
        .figure(shown_.percent.value(), percent())
        .figure(s.current.value(), money())
        .figure(s.costToDate.value(), money())
        .figure(shown_.variance.value(), money());
    return row;
  }

  void finish(ReportRun& run) override {
    // The grand sums include the burden of every job for which a burden line was printed.
    show(sums_.grand);
    static const rt::Picture whole("@n3");
    const Sums& g = sums_.grand;
    ExportRow line = run.exportRow();
    // Built here and not by totalsLine, because the grand line carries further columns: original
    // budget, remaining budget, variance, projected cost and overrun.
    line.texts({"Grand Totals this Report", {}})
        .figure(g.estHours.value(), hours())
        .figure(g.toDateHours.value(), hours())
        .texts({"Hours", {}})
        .figure(shown_.percent.value(), whole)
        .figure(grandOriginal_.value(), money())
        .figure(g.current.value(), money())
        .figure(grandRemaining_, money())
        .figure(grandVariance_, money())
        .figure(g.costToDate.value(), money())
        .figure(grandProjected_, money())
        .figure(grandOverrun_, money());
    const PanelSums panel{g.current.value(), g.costToDate.value(), grandProjected_};
    // When the extended footer has printed, the report ends there; otherwise the plain band gets
    // the same line and panel, so the totals go out once.
    if (printExtendedFooter(run, "?GRANDTOTALSEXTENDED", line, panel, true)) return;
    printGrandTotals(run, line, panel, "?GRANDTOTALS", true);
  }

  std::string burdenLetters_, typeCaption_, burdenDescription_;
  Hours unitBudget_, hoursToDate_;
  Money burden_;
  // Shared by detail lines, group totals and type totals, each setting it right before its own
  // print.
  rt::Dec<9, 0> calcPercent_;
  rt::Decimal burdenBase_, jobProjected_;
  // Held in a bound field because the band shows it. The plain decimals below are bound to
  // nothing; they reach the output through the export line and the panel.
  Money grandOriginal_;
  rt::Decimal grandProjected_, grandRemaining_, grandVariance_, grandOverrun_;
  LevelSums<Sums> sums_;
  Shown shown_;
  // One entry for each letter of kTypes, in that order.
  std::array<TypeSums, 6> types_{};
  TypeSums type_;
  struct {
    Money estRate, actRate, estCost, actCost;
  } composite_;
  struct {
    Money grossEst, grossAct, difference;
    rt::Dec<15, 2> percentEst, percentAct, margin;
  } job_;
};

}  // namespace
}  // namespace tlyjc::analysis

// C linkage keeps the name plain, so a caller can find this entry by it.
extern "C" void PRINTREVISEDEST() {
  using namespace tlyjc;
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintRevisedEst", "P566$REPORT", "P566$PROGRESSWINDOW");
  s.exportIcon = "export.ico";
  // A new body for each call, so no sums carry over from an earlier run.
  analysis::RevisedEstimate body;
  ReportRun(std::move(s)).execute(body);
}
