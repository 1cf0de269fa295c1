// Report type V, "Commitments Job Cost Analysis": each budget line's revised
// budget and cost to date set against the purchase orders written for it
// (the committed contract, the part of it invoiced and the part still to
// come), the budget not yet spent, the overrun to expect from costs and
// commitments together and the projected total cost. The export keeps the
// columns of the committed-cost review.
#include <array>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "frame/MessageBox.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CommittedFigures.h"
#include "reports/analysis/Commitments.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/PurchaseOrderLines.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

// The overrun adds four excesses, each floored at zero; the later two are measured against a
// budget already raised by earlier ones, so that an excess is not counted twice. Budget 100, cost
// 40, contract 150, invoiced 30: overCommitted is 150 - 100 = 50 and remaining is (150 + 40 - 30)
// - 150 = 10, so the overrun is 60 and the projected cost 160, which is the cost plus the 120
// still to be invoiced.
CommitmentFigures WorkOutCommitments(const rt::Decimal& budget, const rt::Decimal& cost, const rt::Decimal& contract,
                                     const rt::Decimal& invoiced) {
  const rt::Decimal zero;
  auto atLeastZero = [&](const rt::Decimal& d) { return d > zero ? d : zero; };
  const rt::Decimal incurred = atLeastZero(cost - budget);
  const rt::Decimal overInvoiced = atLeastZero(invoiced - contract);
  const rt::Decimal overCommitted = atLeastZero((contract + overInvoiced) - (budget + incurred));
  const rt::Decimal remaining =
      atLeastZero((contract + overInvoiced + cost - invoiced) - (budget + incurred + overCommitted));
  CommitmentFigures f;
  f.overrun = incurred + overInvoiced + overCommitted + remaining;
  f.projected = budget + f.overrun;
  // These two are not floored: an order invoiced past its contract leaves a negative remainder,
  // and a line spent past its budget a negative remaining budget.
  f.committedRemaining = contract - invoiced;
  f.remainingBudget = budget - cost;
  return f;
}

namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The values index v in the sums and kNames below. A new figure goes before kFigures, which is the
// count, with its field name at the same place in kNames.
enum Figure { Original, Current, Contract, ToDate, Invoiced, Remaining, Uncommitted, Overrun, Projected, kFigures };

struct Sums : FigureSums<kFigures> {
  PanelSums panel() const { return {v[Current].value(), v[ToDate].value(), v[Projected].value()}; }
  rt::Decimal toDateAndRemaining() const { return v[ToDate].value() + v[Remaining].value(); }
  rt::Decimal calc(int places) const { return LevelPercent(v[ToDate].value(), v[Projected].value(), places); }
  // The export's Comm of a series or job: cost to date and the committed
  // cost remaining over the projected total.
  rt::Decimal comm() const { return LevelPercent(toDateAndRemaining(), v[Projected].value(), 2); }
  // Cells 6 to 13 of a level's export row: cell 10 is `tenth`.
  void cells(ExportRow& row, const rt::Decimal& tenth) const {
    // The export's order is not the enum's: Projected comes before Overrun, and Contract and
    // Invoiced have no cell.
    for (const rt::Decimal& d : {v[Original].value(), v[Current].value(), v[ToDate].value(), v[Remaining].value(),
                                 tenth, v[Uncommitted].value(), v[Projected].value(), v[Overrun].value()})
      row.figure(d, ExportMoneyPicture());
  }
};

const char* const kNames[kFigures] = {"ORIGINAL",  "CURRENT",     "CONTRACT", "COSTTODATE", "INVOICED",
                                      "COMMTOTAL", "BUDGETUNCOM", "OVERRUN",  "PROJECTED"};

// Printing works through members bound once in bind: each line overwrites lineSums_, and the band
// printed next shows what it holds. A job's orders are read first, then its budget lines are
// walked, and their figures feed the cost type, level and grand sums.
class Commitments : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("APV:VendorName", vendor_);
    const std::pair<const char*, Figure> detail[] = {
        {"JCC:CurrentBudget", Current},        {"COMMITTEDCONTRACT", Contract},  {"COSTTODATE", ToDate},
        {"COMMITTEDCOSTSTODATE", Invoiced},    {"COMMITTEDCOSTS", Remaining},    {"BUDGETUNCOMM", Uncommitted},
        {"PROJECTEDOVERRUN", Overrun},         {"PROJECTEDCOST", Projected}};
    for (const auto& [name, figure] : detail) r.bindField(name, lineSums_.v[figure]);
    bindLevels(run, sums_, kNames);
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Purchase Order Review", CommittedExportHeadings());
    startSelection(run, CommittedSelection(true, HeadingJobFields()), sums_);
  }

 private:
  // The job's commitments by entry mask: the committed contract and the
  // part invoiced.
  struct Committed {
    rt::Decimal contract, invoiced;
  };

  // Sums one job's order lines by cost code into committed_, starting from an empty map so that no
  // amount carries over from the job before. A failed read fails the run and returns false, and
  // printJob then stops before it has started the job.
  bool readCommitments(ReportRun& run) {
    committed_.clear();
    std::vector<PurchaseOrderLine> lines;
    if (!ReadJobOrderLines(JCH.JobID.clip(), lines)) {
      run.fail(ReadFailureMessage("PODetail"));
      return false;
    }
    // This has to run before the loop, which files each line under its costCode as it stands at
    // that moment.
    RewriteMisalignedLines(lines);
    for (const PurchaseOrderLine& l : lines) {
      Committed& c = committed_[l.costCode];
      c.contract = c.contract + l.amount;
      c.invoiced = c.invoiced + l.invoiced;
    }
    return true;
  }

  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    if (!readCommitments(run)) return;
    startJobWithCostTypes(run);
    sums_.startJob();
    const bool detail = f.DetailSummary.clip() == "D";
    // Receives the sums of the level that has just ended. Group rows appear in the detail form
    // only, while the series levels go out in both forms.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group) {
        if (detail) {
          ExportRow row = LevelRow(run, level, caption);
          // series1Calc_ was set by the last line taken, so this percentage belongs to the series1
          // sums up to that line, not to the group.
          row.text({}).percent(series1Calc_, PctPicture()).text({});
          s.cells(row, s.toDateAndRemaining());
          printSubtotal(run, "?LINE", SubtotalBand(level), row, true);
        }
        return;
      }
      ExportRow row = LevelRow(run, level, caption);
      row.text({}).percent(s.calc(0), PctPicture()).percent(s.comm(), PctPicture());
      s.cells(row, s.v[Remaining].value());
      printSubtotal(run, "?LINE", SubtotalBand(level), row, detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      Sums& s = lineSums_;
      // Orders match a budget line by its entry mask. A line without orders works with zeros:
      // budget 100 and cost 120 give an overrun of 20 and a projected cost of 120. An order code
      // that meets no selected line enters no total.
      const auto found = committed_.find(line_.EntryMask.clip());
      const Committed c = found == committed_.end() ? Committed{} : found->second;
      const CommitmentFigures w = WorkOutCommitments(line_.CurrentBudget.value(), figures_.ActualCostToDate.value(),
                                                     c.contract, c.invoiced);
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      s.v[Contract] = c.contract;
      s.v[ToDate] = figures_.ActualCostToDate.value();
      s.v[Invoiced] = c.invoiced;
      s.v[Remaining] = w.committedRemaining;
      s.v[Uncommitted] = w.remainingBudget;
      s.v[Overrun] = w.overrun;
      s.v[Projected] = w.projected;
      if (f.CostTypeSummary) addToCostType(s);
      // The sums are taken ahead of the detail test, since a summary prints no lines but still
      // needs their totals.
      sums_.add(s);
      series1Calc_ = sums_.series1.calc(0);
      if (!detail) return;
      costCodeDisplay_ = CostCodeDisplay(line_);
      // Type S counts as a vendor line even with vendor number 0. The choice sets the band and
      // also cell 11 of the export, where a vendor line has the name in place of the uncommitted
      // budget.
      const bool byVendor = line_.CostType.clip() == "S" || line_.VendorNo != 0;
      vendor_ = byVendor ? vendorName(static_cast<std::uint32_t>(line_.VendorNo)) : std::string();
      const char* band = byVendor ? "?VENDOR" : "?UNITS";
      run.bar(band);
      r.print(band);
      const rt::Picture& m = ExportMoneyPicture();
      ExportRow& row = run.exportRow();
      row.texts({costCodeDisplay_, line_.Description.clipped()})
          .percent(figures_.FieldReportPercent.value(), PctPicture())
          .percent(figures_.CalcPercent.value(), PctPicture())
          .percent(figures_.CommittedPercent.value(), PctPicture())
          .figure(s.v[Original].value(), m)
          .figure(s.v[Current].value(), m)
          .figure(s.v[ToDate].value(), m)
          .figure(s.v[Remaining].value(), m)
          .figure(s.toDateAndRemaining(), m);
      // the vendor's name as stored, after its tab
      if (byVendor) row.literal(vendor_ + "\t");
      else row.figure(s.v[Uncommitted].value(), m);
      run.exportLine(row.figure(s.v[Projected].value(), m).figure(s.v[Overrun].value(), m));
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, kChangeOrderAmountColumn);
    });
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run,
                   totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job.calc(0), sums_.job.comm(),
                              sums_.job),
                   sums_.job.panel());
  }

  // The lock is held from finding the entry to put(), because the additions in between read and
  // change the queue's one current row. Cost to date plus remaining is kept as a sum of its own,
  // CTQTotalCost.
  void addToCostType(const Sums& s) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    const std::pair<CostTypeSum CostTypeTotalsRow::*, rt::Decimal> adds[] = {
        {&CostTypeTotalsRow::CTQOriginalBudget, s.v[Original].value()},
        {&CostTypeTotalsRow::CTQCurrentBudget, s.v[Current].value()},
        {&CostTypeTotalsRow::CTQCommittedContract, s.v[Contract].value()},
        {&CostTypeTotalsRow::CTQCostToDate, s.v[ToDate].value()},
        {&CostTypeTotalsRow::CTQCommittedCostsToDate, s.v[Invoiced].value()},
        {&CostTypeTotalsRow::CTQCommitted, s.v[Remaining].value()},
        {&CostTypeTotalsRow::CTQTotalCost, s.toDateAndRemaining()},
        {&CostTypeTotalsRow::CTQUncommitted, s.v[Uncommitted].value()},
        {&CostTypeTotalsRow::CTQProjected, s.v[Projected].value()},
        {&CostTypeTotalsRow::CTQOverrun, s.v[Overrun].value()}};
    for (const auto& [field, value] : adds) (q.*field) = (q.*field).value() + value;
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& row, ExportRow& out) { CommittedCostTypeRow(row, out); });
  }

  // A job's or the report's totals: the caption as given, its Calc and
  // Comm, its sums.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const rt::Decimal& calc,
                              const rt::Decimal& comm, const Sums& s) {
    // The three tabs end the caption's cell and leave cells 2 and 3 empty, so Calc falls in cell
    // 4, Comm in 5 and the figures start at 6.
    ExportRow row = run.exportRow().literal(caption + "\t\t\t");
    row.percent(calc, PctPicture()).percent(comm, PctPicture());
    s.cells(row, s.v[Remaining].value());
    return row;
  }

  // Comm is worked out here without comm(): the remaining commitments alone go over the projected
  // cost, and both percentages take 4 places where a job's take 0 and 2. With 120 to date, 50
  // remaining and 170 projected it is 50 over 170, where comm() has 170 over 170.
  void finish(ReportRun& run) override {
    const Sums& g = sums_.grand;
    printGrandTotals(run,
                     totalsLine(run, "Grand Totals for this Report", g.calc(4),
                                LevelPercent(g.v[Remaining].value(), g.v[Projected].value(), 4), g),
                     g.panel());
  }

  std::unordered_map<std::string, Committed> committed_;
  Sums lineSums_;
  rt::Decimal series1Calc_;
  CostTypeTotalsRow costType_{};
  std::string vendor_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

// Each call builds a new body, so sums and commitments start empty. The body is declared ahead of
// the run that works on it and outlives it.
extern "C" void PRINTSUBCONTRACTCOMMITMENTS() {
  using namespace tlyjc;
  analysis::Commitments body;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintSubcontractCommitments", "P862$REPORT", "P862$PROGRESSWINDOW");
  s.barsRestartOnNewPage = false;
  ReportRun(s).execute(body);
}
