// Report type D, "Committed Cost Report": each budget line's percentages
// complete, its budgets, its actual and committed costs and their total, the
// budget still uncommitted, and the projected cost and overrun. Eight sums
// and two percentages at every level.
#include <array>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CommittedFigures.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The order is shared by the band names in kNames and in bind(), the cost-type fields in
// addToCostType() and the export columns, which loops fill by index. A figure moved or added here
// must move in all of them, with kFigures staying last as the count.
enum Figure { Estimate, Current, Actual, Committed, Total, Uncommitted, Projected, Overrun, kFigures };

// One level's eight sums, or one line's eight figures: both have the same shape, so a line is
// added to the levels as it stands.
struct Sums : FigureSums<kFigures> {
  // The order matters: current budget, actual cost, projected cost.
  PanelSums panel() const { return {v[Current].value(), v[Actual].value(), v[Projected].value()}; }
  // Calc and Comm of a level: actual, and actual with committed, over the
  // projected cost.
  LevelPercents percents(int calcPlaces, int commPlaces) const {
    // Actual 450 and committed 150 against a projected cost of 1,000 give Calc 45 and Comm 60, as
    // Total already holds both costs. A projected cost of zero gives 0 for both.
    return {LevelPercent(v[Actual].value(), v[Projected].value(), calcPlaces),
            LevelPercent(v[Total].value(), v[Projected].value(), commPlaces)};
  }
};

// One name for each Figure, in the same order; bindLevels() pairs them with the sums of the
// levels.
const char* const kNames[kFigures] = {"ORIGINAL",  "CURRENT",     "COSTTODATE", "COMMITTED",
                                      "COMMTOTAL", "BUDGETUNCOM", "PROJECTED",  "OVERRUN"};

// The bands read members of this class, so a member has to be filled before the band that shows it
// is printed. Per job the lines fill the sums, then the cost types and the job totals print; the
// grand sums and their percentages stay until finish().
class CommittedCosts : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("APV:VendorName", vendor_);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", calcPercent_);
    r.bindField("CMT", figures_.CommittedPercent);
    const char* const detail[kFigures] = {"JCC:OriginalBudget", "JCC:CurrentBudget", "COSTTODATE",    "COMMITTEDCOSTS",
                                          "COMMITTEDTOTAL",     "BUDGETUNCOMM",      "PROJECTEDCOST", "PROJECTEDOVERRUN"};
    // The line callback in printJob() fills lineSums_ before it prints a detail band, which then
    // shows that line's figures.
    for (int i = 0; i < kFigures; ++i) r.bindField(detail[i], lineSums_.v[i]);
    bindLevels(run, sums_, kNames);
    const struct {
      const char *calc, *comm;
      LevelPercents* p;
    } percents[] = {{"GROUPCALC", "GROUPCMT", &percent1_},
                    {"GROUPCALC2", "GROUPCMT2", &percent2_},
                    {"TOTALCALC", "TOTALCMT", &percentJob_},
                    {"GRANDCALC", "GRANDCMT", &percentGrand_}};
    // The percentages are bound as kept values, not worked out from the sums at printing, so they
    // show what the last accepted line left in them.
    for (const auto& p : percents) {
      r.bindField(p.calc, p.p->calc);
      r.bindField(p.comm, p.p->comm);
    }
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Purchase Order Review", CommittedExportHeadings());
    startSelection(run, CommittedSelection(true, HeadingJobFields()), sums_);
    // These are otherwise assigned only when a line is accepted; cleared here, a run without lines
    // totals with empty percentages.
    percentGrand_ = {};
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    const bool detail = f.DetailSummary.clip() == "D";
    // Called with a level's caption and sums when the level closes. A group prints in detail only,
    // with its Comm cell left empty; series and subseries print in both formats with both
    // percentages.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group) {
        // The group's band shows the series' Calc as it stands.
        if (detail) {
          ExportRow row = LevelRow(run, level, caption);
          row.text({}).percent(percent1_.calc, PctPicture()).text({});
          s.moneyTo(row);
          printSubtotal(run, "?LINE", SubtotalBand(level), row, true);
        }
        return;
      }
      // percent2_ belongs to the subseries sums and percent1_ to the series sums, as assigned in
      // the line callback below.
      const LevelPercents& p = level == BreakLevel::SubSeries ? percent2_ : percent1_;
      ExportRow row = LevelRow(run, level, caption);
      row.text({}).percent(p.calc, PctPicture()).percent(p.comm, PctPicture());
      s.moneyTo(row);
      printSubtotal(run, "?LINE", SubtotalBand(level), row, detail);
    };
    // Runs for each accepted line, and the order inside counts: Total needs Actual and Committed,
    // Uncommitted needs Total, and the percentages need the line already added to the levels.
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      Sums& s = lineSums_;
      s.v[Estimate] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      s.v[Actual] = figures_.ActualCostToDate.value();
      s.v[Committed] = figures_.CommittedAmount.value();
      s.v[Total] = s.v[Actual].value() + s.v[Committed].value();
      // Current 10,000 with actual 4,000 and committed 2,500 has a total of 6,500 and leaves
      // 3,500. With actual 9,000 it is -1,500: the figure is not held at 0.
      s.v[Uncommitted] = s.v[Current].value() - s.v[Total].value();
      s.v[Projected] = figures_.ProjectedCost.value();
      s.v[Overrun] = figures_.ProjectedOverrun.value();
      // Stands before the return for summary reports, so the cost-type summary is filled in either
      // format.
      if (f.CostTypeSummary) addToCostType(s);
      sums_.add(s);
      // Kept as worked out when the line came in: a band after its level
      // closed still shows them.
      percent2_ = sums_.series2.percents(0, 2);
      // Calc is kept whole and Comm to two places, while the grand percentages keep four: one
      // third is 33 and 33.33 here, 33.3333 there.
      percent1_ = sums_.series1.percents(0, 2);
      percentJob_ = sums_.job.percents(0, 2);
      percentGrand_ = sums_.grand.percents(4, 4);
      // The sums are complete at this point; what follows only prints the line.
      if (!detail) return;
      calcPercent_ = figures_.CalcPercent.value();
      costCodeDisplay_ = CostCodeDisplay(line_);
      // A line of type S counts as a vendor line even with vendor number 0; a line of another type
      // does so when it has a vendor number.
      const bool byVendor = line_.CostType.clip() == "S" || line_.VendorNo != 0;
      vendor_ = byVendor ? vendorName(static_cast<std::uint32_t>(line_.VendorNo)) : std::string();
      const char* band = byVendor ? "?VENDOR" : "?UNITS";
      run.bar(band);
      r.print(band);
      ExportRow& out = run.exportRow();
      out.texts({costCodeDisplay_, line_.Description.clipped()})
          .percent(figures_.FieldReportPercent.value(), PctPicture())
          .percent(calcPercent_.value(), PctPicture())
          .percent(figures_.CommittedPercent.value(), PctPicture());
      for (int i = 0; i < kFigures; ++i) {
        // On a vendor line the export's uncommitted cell carries the vendor's name. The amount
        // itself is already in the sums and is not lost to the totals.
        if (byVendor && i == Uncommitted) out.text(vendor_);
        else out.figure(s.v[i].value(), ExportMoneyPicture());
      }
      run.exportLine(out);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, kChangeOrderAmountColumn);
    });
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", percentJob_, sums_.job),
                   sums_.job.panel());
  }

  // The lock is held from finding the type's entry to storing it, because the additions work on
  // the queue's current entry.
  void addToCostType(const Sums& s) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    // Listed in Figure order, since the loop below adds figure i to field i.
    CostTypeSum CostTypeTotalsRow::* const fields[kFigures] = {
        &CostTypeTotalsRow::CTQOriginalBudget, &CostTypeTotalsRow::CTQCurrentBudget, &CostTypeTotalsRow::CTQCostToDate,
        &CostTypeTotalsRow::CTQCommitted,      &CostTypeTotalsRow::CTQTotalCost,     &CostTypeTotalsRow::CTQUncommitted,
        &CostTypeTotalsRow::CTQProjected,      &CostTypeTotalsRow::CTQOverrun};
    for (int i = 0; i < kFigures; ++i) (q.*fields[i]) = (q.*fields[i]).value() + s.v[i].value();
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& row, ExportRow& out) { CommittedCostTypeRow(row, out); });
  }

  // A job's or the report's totals: the caption as given, its percents and
  // sums.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const LevelPercents& p, const Sums& s) {
    // Three tabs after the caption pass over Description and Fld Rpt, so the percentages land
    // under Calc and Comm.
    ExportRow row = run.exportRow().literal(caption + "\t\t\t");
    row.percent(p.calc, PctPicture()).percent(p.comm, PctPicture());
    s.moneyTo(row);
    return row;
  }

  void finish(ReportRun& run) override {
    printGrandTotals(run, totalsLine(run, "Grand Totals for this Report", percentGrand_, sums_.grand),
                     sums_.grand.panel());
  }

  // Holds the line being printed; the detail bands are bound to it, so it must outlive the line
  // callback.
  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  std::string vendor_;
  rt::Dec<7, 3> calcPercent_;
  LevelPercents percent1_, percent2_, percentJob_, percentGrand_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCOMMITTEDCOSTS() {
  using namespace tlyjc;
  analysis::CommittedCosts body;
  // The settings are changed before ReportRun is built from them, and the body lives until
  // execute() returns.
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintCommittedCosts", "P136$REPORT", "P136$PROGRESSWINDOW");
  s.barsRestartOnNewPage = false;
  ReportRun(s).execute(body);
}
