// Report type I, "Accounts Payable: Paid vs Unpaid Invoices": each budget
// line's budgets against what payables invoiced to it (the calculation's
// cost to date under this format) and what of that was paid, with the
// budget still to pay out. Seven sums at every level; a level's invoiced
// and paid percentages come from its own sums when its band prints.
#include <algorithm>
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

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The order is shared by position with kNames, the detail names in bind() and the member list in
// addToCostType(); a figure added or moved here must change in all three. kFigures stays last
// because it sizes the arrays.
enum Figure { Original, Current, Invoiced, Remaining, Paid, Unpaid, Balance, kFigures };

// A level's percentages of its current budget, held wide and signed.
struct Shares {
  rt::Decimal invoiced, paid;
};

struct Sums : FigureSums<kFigures> {
  Shares shares() const {
    // The last argument is the number of places kept: with a current budget of 1000, 333 invoiced
    // gives 33 and 125 paid gives 12.50.
    return {LevelPercent(v[Invoiced].value(), v[Current].value(), 0),
            LevelPercent(v[Paid].value(), v[Current].value(), 2)};
  }
  // The eleven columns after the caption ones: the amounts with the two
  // percentages (written "n3") in their places.
  void columnsTo(ExportRow& row, const rt::Decimal& invoicedPercent, const rt::Decimal& paidPercent) const {
    // Writes seven amounts and two percentages in the order of the headings given in begin(); both
    // must change together or the export's columns no longer match their titles.
    const auto m = [&](Figure f) { row.figure(v[f].value(), ExportMoneyPicture()); };
    m(Original);
    m(Current);
    m(Invoiced);
    row.percent(invoicedPercent, PctPicture());
    m(Remaining);
    m(Paid);
    row.percent(paidPercent, PctPicture());
    m(Unpaid);
    m(Balance);
  }
  void columnsTo(ExportRow& row, const Shares& s) const { columnsTo(row, s.invoiced, s.paid); }
};

const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT", "COSTTODATE", "REMAINING",
                                      "PAIDTODATE", "UNPAID", "BAL2PAY"};

// Prints the report job by job. bind() ties the band fields to this object's members, so a member
// has to hold its new value before the band that shows it prints. printJob() fills the line's
// figures, adds them to the levels and prints as levels close; finish() prints what has gathered
// in the grand level.
class PaidVsUnpaid : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("CALCPERCENT", calcPercent_);
    r.bindField("PAIDCALC", paidCalc_);
    // The two budgets have no name here because the line's own record fields are bound for them
    // above.
    const char* const detail[kFigures] = {nullptr,     nullptr, "COSTTODATE", "REMAININGBUDGET",
                                          "PAIDTODATE", "UNPAID", "BALANCE2PAY"};
    for (int i = 0; i < kFigures; ++i)
      if (detail[i]) r.bindField(detail[i], lineSums_.v[i]);
    bindLevels(run, sums_, kNames);
    // Only the paid share is bound for a group: its invoiced column shows calcPercent_, not the
    // group's own share.
    r.bindField("CGPAIDCALC", shareGroup_.paid);
    const struct {
      const char *invoiced, *paid;
      Shares* s;
    } shares[] = {{"GROUPCALC2", "GROUPPAIDCALC2", &share2_},
                  {"GROUPCALC", "GROUPPAIDCALC", &share1_},
                  {"TOTALCALC", "TOTALPAIDCALC", &shareJob_},
                  {"GRANDCALC", "GRANDPAIDCALC", &shareGrand_}};
    for (const auto& s : shares) {
      r.bindField(s.invoiced, s.s->invoiced);
      r.bindField(s.paid, s.s->paid);
    }
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Accounts Payable: Paid vs Unpaid Invoices",
                    {"\t\tBudgets\t\t\tInvoiced\t\t\tPaid",
                     "Cost Code\tDescription\tOriginal\tCurrent\tCost To-Date\tPercent\tRemaining\tPaid To-Date\t"
                     "Percent\tRemaining\tBalance to Pay"});
    SelectionOptions o = LineTestsOnly();
    o.hoursAfterPageBreak = true;
    // The line figures below take what is paid as invoiced less unpaid, so the selection must work
    // out the unpaid amounts.
    o.unpaidAmounts = true;
    startSelection(run, o, sums_);
    // Projected cost is no column of Sums, so its totals are kept and cleared apart: this one once
    // a run, the job's at each printJob().
    grandProjected_ = Money();
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    jobProjected_ = Money();
    // In summary form lines are still summed into every level, but line and group bands are left
    // out.
    const bool detail = f.DetailSummary.clip() == "D";
    const std::size_t lineCount = selection_->lines().size();
    std::size_t taken = 0;
    // Called with a level's finished sums when that level ends. The share is stored before
    // printing because the subtotal band reads it from the member.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level != BreakLevel::Group) {
        Shares& share = level == BreakLevel::SubSeries ? share2_ : share1_;
        share = s.shares();
        ExportRow row = LevelRow(run, level, caption);
        s.columnsTo(row, share);
        printSubtotal(run, "?LINE", SubtotalBand(level), row, detail);
        return;
      }
      if (!detail) return;
      // The group's invoiced column shows the last line's percent
      // complete, held to 100 where another group follows.
      if (taken < lineCount) calcPercent_ = std::min(calcPercent_, rt::Decimal(100));
      shareGroup_ = s.shares();
      ExportRow row = LevelRow(run, level, caption);
      s.columnsTo(row, calcPercent_, shareGroup_.paid);
      printSubtotal(run, "?LINE", SubtotalBand(level), row, true);
    };
    // Runs once for each accepted line, with line_ and figures_ holding that line. Summing comes
    // before the summary form's early return, so both forms reach the same totals.
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      ++taken;
      Sums& s = lineSums_;
      const rt::Decimal current = line_.CurrentBudget.value();
      const rt::Decimal invoiced = figures_.ActualCostToDate.value();
      const rt::Decimal unpaid = figures_.UnpaidAmount.value();
      // With a current budget of 1000, 800 invoiced and 300 unpaid, paid is 500, the remaining
      // budget 200, the balance to pay 500 and the paid percentage 50.
      const rt::Decimal paid = invoiced - unpaid;
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = current;
      s.v[Invoiced] = invoiced;
      s.v[Remaining] = current - invoiced;
      s.v[Paid] = paid;
      s.v[Unpaid] = unpaid;
      // Held at zero line by line, before summing, so an overpaid line does not reduce another's
      // balance. Budgets of 100 and 200 with 150 and 50 paid total 150, not 100. The remaining
      // budget above has no such floor and may go negative.
      s.v[Balance] = std::max(current - paid, rt::Decimal());
      calcPercent_ = figures_.CalcPercent.value();
      paidCalc_ = LevelPercent(paid, current, 2);
      if (f.CostTypeSummary) addToCostType(s);
      sums_.add(s);
      jobProjected_ = jobProjected_.value() + figures_.ProjectedCost.value();
      grandProjected_ = grandProjected_.value() + figures_.ProjectedCost.value();
      if (!detail) return;
      costCodeDisplay_ = CostCodeDisplay(line_);
      const char* band = "?UNITS";
      // A subcontract-type line ("S") takes the over band only when its variance is above zero and
      // its percentage is exactly 100, otherwise the vendor band. Other types take the vendor band
      // when they carry a vendor number and the units band when they do not.
      if (line_.CostType.clip() == "S")
        band = figures_.CurrentVariance.value() > rt::Decimal() && calcPercent_ == rt::Decimal(100) ? "?OVER"
                                                                                                   : "?VENDOR";
      else if (line_.VendorNo != 0)
        band = "?VENDOR";
      run.bar(band);
      r.print(band);
      ExportRow& row = run.exportRow();
      row.texts({costCodeDisplay_, line_.Description.clipped()});
      s.columnsTo(row, calcPercent_, paidCalc_);
      run.exportLine(row);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 2, 0, true, 4);
    });
    if (f.CostTypeSummary) {
      // Cost-type rows have no percentages; the two blank cells stand in those columns so that the
      // later amounts stay under their headings.
      PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& row, ExportRow& out) {
        out.literal("\t" + row.CTQDescription.clip() + "\t");
        for (const CostTypeSum* m : {&row.CTQOriginalBudget, &row.CTQCurrentBudget, &row.CTQCostToDate})
          out.figure(m->value(), ExportMoneyPicture());
        out.text({});
        for (const CostTypeSum* m : {&row.CTQRemainingBudget, &row.CTQPaid})
          out.figure(m->value(), ExportMoneyPicture());
        out.text({});
        for (const CostTypeSum* m : {&row.CTQUnpaid, &row.CTQBalance}) out.figure(m->value(), ExportMoneyPicture());
      });
    }
    // Set before the totals print, since the job's total band reads its percentages from this
    // member.
    shareJob_ = sums_.job.shares();
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job, shareJob_),
                   {sums_.job.v[Current].value(), sums_.job.v[Invoiced].value(), jobProjected_.value()});
  }

  void addToCostType(const Sums& s) {
    // The queue is shared, and its one buffer holds the row being changed, so the lock is kept
    // from finding the type's row until put() writes the new sums back. Without put() the
    // additions would stay in the buffer.
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    CostTypeSum CostTypeTotalsRow::* const fields[kFigures] = {
        &CostTypeTotalsRow::CTQOriginalBudget,  &CostTypeTotalsRow::CTQCurrentBudget, &CostTypeTotalsRow::CTQCostToDate,
        &CostTypeTotalsRow::CTQRemainingBudget, &CostTypeTotalsRow::CTQPaid,          &CostTypeTotalsRow::CTQUnpaid,
        &CostTypeTotalsRow::CTQBalance};
    for (int i = 0; i < kFigures; ++i) (q.*fields[i]) = (q.*fields[i]).value() + s.v[i].value();
    q.put();
  }

  void finish(ReportRun& run) override {
    // The grand percentage is held to five places and printed whole.
    shareGrand_ = {LevelPercent(sums_.grand.v[Invoiced].value(), sums_.grand.v[Current].value(), 5),
                   LevelPercent(sums_.grand.v[Paid].value(), sums_.grand.v[Current].value(), 2)};
    // The extended footer's actual profit is billed less the invoiced
    // costs it prints as "Total Costs:", as the job's footer has it.
    printGrandTotals(run, totalsLine(run, "Grand Totals for this Report", sums_.grand, shareGrand_),
                     {sums_.grand.v[Current].value(), sums_.grand.v[Invoiced].value(), grandProjected_.value()});
  }

  // A job's or the report's totals: the caption as given, then its
  // columns.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s, const Shares& shares) {
    // The caption and its two tabs fill the code and description columns, so the figures start in
    // the third. The row is returned as a copy, apart from the run's own row.
    ExportRow row = run.exportRow().literal(caption + "\t\t");
    s.columnsTo(row, shares);
    return row;
  }

  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  rt::Decimal calcPercent_, paidCalc_;
  Shares share1_, share2_, shareGroup_, shareJob_, shareGrand_;
  // Sums of the lines' projected cost, handed to the totals footers beside the current budget and
  // the invoiced cost.
  Money jobProjected_, grandProjected_;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTPAIDVSUNPAIDINVOICES() {
  using namespace tlyjc;
  // Declared outside the run and passed to execute(), because the report's fields are bound to its
  // members and it must outlive the printing.
  analysis::PaidVsUnpaid body;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintPaidvsUnpaidInvoices", "P772$REPORT", "P772$PROGRESSWINDOW");
  s.textExportFile = "~TLYJC.TXT";
  s.exportIcon = "export.ico";
  s.barsRestartOnNewPage = false;
  s.bodyProgress = false;
  ReportRun(s).execute(body);
}
