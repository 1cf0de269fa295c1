// Report type d, "Purchase Order Review": the committed cost report with
// quantities. Each budget line's budgets, its estimated units and units to
// date with the cost per unit, its actual and committed costs and their
// total, and the budget still uncommitted (or, for subcontract and vendor
// lines, the vendor). Eight sums at every level; the summary by cost type
// adds the labour quantities and their cost per unit.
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
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The printed columns 3 to 6 and 8 to 11; the cost per unit (column 7) is
// a line's own, never summed.
enum Figure { Estimate, Current, EstUnits, UnitsToDate, Actual, Committed, Total, Uncommitted, kFigures };

struct Sums : FigureSums<kFigures> {
  // Printed nowhere: the projected cost of the contract panels.
  Money projected;
  void add(const Sums& s) {
    FigureSums::add(s);
    projected = projected.value() + s.projected.value();
  }
  // The total rows leave the cost per unit empty.
  void columnsTo(ExportRow& row) const {
    for (int i = 0; i < kFigures; ++i) {
      if (i == Actual) row.text({});
      row.figure(v[i].value(), ExportMoneyPicture());
    }
  }
  PanelSums panel() const { return {v[Current].value(), v[Actual].value(), projected.value()}; }
};

const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT",   "UNITBUDGET", "UNITSTODATE",
                                      "COSTTODATE", "COMMITTED", "COMMTOTAL", "BUDGETUNCOM"};

const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}

class PurchaseOrderReview : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("APV:VendorName", vendor_);
    const char* const detail[kFigures] = {"JCC:OriginalBudget", "JCC:CurrentBudget", "JCC:CurrentUnitBudget",
                                          "JCC:UnitsToDate",    "COSTTODATE",        "COMMITTEDCOSTS",
                                          "COMMITTEDTOTAL",     "BUDGETUNCOMM"};
    for (int i = 0; i < kFigures; ++i) r.bindField(detail[i], lineSums_.v[i]);
    r.bindField("COSTPERUNIT", costPerUnit_);
    bindLevels(run, sums_, kNames);
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Purchase Order Review",
                    {"\t\tBudget\t\tUnits\t\t\tCosts\t\t\tUncommitted",
                     "Cost Code\tDescription\tEstimate\tCurrent\tEstimate\tActual\tCost per Unit\tActual\tCommitted\t"
                     "Total\tBudget"});
    startSelection(run, CommittedSelection(false, HeadingJobFields()), sums_);
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    const bool detail = f.DetailSummary.clip() == "D";
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group && !detail) return;
      ExportRow row = LevelRow(run, level, caption);
      s.columnsTo(row);
      printSubtotal(run, "?LINE", SubtotalBand(level), row, detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      Sums& s = lineSums_;
      s.v[Estimate] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      s.v[EstUnits] = line_.CurrentUnitBudget.value();
      s.v[UnitsToDate] = line_.UnitsToDate.value();
      s.v[Actual] = figures_.ActualCostToDate.value();
      s.v[Committed] = figures_.CommittedAmount.value();
      s.v[Total] = s.v[Actual].value() + s.v[Committed].value();
      s.v[Uncommitted] = s.v[Current].value() - s.v[Total].value();
      s.projected = figures_.ProjectedCost.value();
      // The stored cost over the stored units, whatever window the actual
      // cost follows.
      costPerUnit_ = CostPerUnit(line_.CostToDate.value(), line_.UnitsToDate.value());
      if (f.CostTypeSummary) addToCostType(s);
      sums_.add(s);
      if (!detail) return;
      costCodeDisplay_ = CostCodeDisplay(line_);
      const bool byVendor = line_.CostType.clip() == "S" || line_.VendorNo != 0;
      vendor_ = byVendor ? vendorName(static_cast<std::uint32_t>(line_.VendorNo)) : std::string();
      const char* band = byVendor ? "?VENDOR" : "?UNITS";
      run.bar(band);
      r.print(band);
      ExportRow& out = run.exportRow();
      out.texts({costCodeDisplay_, line_.Description.clipped()});
      for (int i = 0; i < kFigures; ++i) {
        if (i == Actual) out.figure(costPerUnit_.value(), ExportMoneyPicture());
        if (byVendor && i == Uncommitted) out.text(vendor_);
        else out.figure(s.v[i].value(), ExportMoneyPicture());
      }
      run.exportLine(out);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, kChangeOrderAmountColumn);
    });
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job), sums_.job.panel());
  }

  void addToCostType(const Sums& s) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    q.CTQOriginalBudget = q.CTQOriginalBudget.value() + s.v[Estimate].value();
    q.CTQCurrentBudget = q.CTQCurrentBudget.value() + s.v[Current].value();
    q.CTQCostToDate = q.CTQCostToDate.value() + s.v[Actual].value();
    q.CTQCommitted = q.CTQCommitted.value() + s.v[Committed].value();
    q.CTQTotalCost = q.CTQTotalCost.value() + s.v[Total].value();
    q.CTQUncommitted = q.CTQUncommitted.value() + s.v[Uncommitted].value();
    if (line_.CostType.clip() == "L") {
      q.CTQEstQuantity = q.CTQEstQuantity.value() + line_.CurrentUnitBudget.value();
      q.CTQQuantityToDate = q.CTQQuantityToDate.value() + figures_.QuantityToDate.value();
    }
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& row, ExportRow& out) {
      // Labour only: its cost over its calculated quantity.
      row.CTQCostPerUnit = row.CostType.clip() == "L"
                               ? CostPerUnit(row.CTQCostToDate.value(), row.CTQQuantityToDate.value())
                               : rt::Decimal();
      const rt::Picture& m = ExportMoneyPicture();
      out.literal("\t" + row.CTQDescription.clip() + "\t")
          .figure(row.CTQOriginalBudget.value(), m)
          .figure(row.CTQCurrentBudget.value(), m)
          .figure(row.CTQEstQuantity.value(), quantity())
          .figure(row.CTQQuantityToDate.value(), quantity())
          .figure(row.CTQCostPerUnit.value(), quantity())
          .figure(row.CTQCostToDate.value(), m)
          .figure(row.CTQCommitted.value(), m)
          .figure(row.CTQTotalCost.value(), m)
          .figure(row.CTQUncommitted.value(), m);
    });
  }

  // A job's or the report's totals: the caption as given, then its
  // columns.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s) {
    ExportRow row = run.exportRow().literal(caption + "\t\t");
    s.columnsTo(row);
    return row;
  }

  void finish(ReportRun& run) override {
    printGrandTotals(run, totalsLine(run, "Grand Totals for this Report", sums_.grand), sums_.grand.panel());
  }

  Sums lineSums_;
  Money costPerUnit_;
  CostTypeTotalsRow costType_{};
  std::string vendor_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTPURCHASEORDERREVIEWQUANTITIES() {
  using namespace tlyjc;
  analysis::PurchaseOrderReview body;
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintPurchaseOrderReviewQuantities", "P382$REPORT",
                                                         "P382$PROGRESSWINDOW");
  s.barsRestartOnNewPage = false;
  ReportRun(s).execute(body);
}
