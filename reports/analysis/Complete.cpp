// Report type A, "Complete Job Cost Analysis": every budget line with its
// quantities (or its vendor), percent complete, original, current and
// remaining budget, variance, cost to date, projected cost and overrun;
// labor hours at every level, a summary by cost type and, on request, each
// job's change orders after their line or in a section after the base costs.
#include <array>
#include <cstdlib>

#include "calc/CalcQueues.h"
#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/Complete.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/SeriesHeadings.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::analysis {

// A row with status Manual shows its description alone. Another shows the first three letters of
// its status: Approved, number 12, "Door" becomes "App. Change Order 12 (Door)". The result is cut
// to 70 characters.
std::string ChangeOrderRowHeading(const ChangeOrderDetailRow& row) {
  const std::string status = row.STATUS.clip();
  std::string text = status == "Manual" ? row.DESCRIPTION.clip()
                                        : rt::SUB(status, 1, 3) + ". Change Order " + row.CHANGEORDERID.clip() +
                                              " (" + row.DESCRIPTION.clip() + ")";
  return rt::SUB(text, 1, 70);
}

// Splits the stored code after codeLength characters and shows up to four of the rest: "01-100L"
// with length 6 becomes "01-100 L". Sorted by cost code, the row has to name its change order;
// sorted by change order, the heading above it does, so the row gives the code's description
// instead.
std::string ChangeOrderSectionRow(const ChangeOrderDetailRow& row, int codeLength, bool byCostCode) {
  // Taken with its blanks, so that the part after codeLength is found by position.
  const std::string code = row.COSTCODE.str();
  std::string text = rt::LEFT(code, codeLength) + " " + rt::CLIP(rt::SUB(code, codeLength + 1, 4));
  if (byCostCode)
    text += " - " + rt::SUB(row.STATUS.str(), 1, 3) + ". - " + row.CHANGEORDERID.clip() + " (" +
            row.DESCRIPTION.clip() + ")";
  else
    text += "  " + row.COSTCODEDESCRIPTION.str();
  return rt::SUB(text, 1, 70);
}

// Unlike the rows, the heading spells the status out; it is cut to the same 70 characters.
std::string ChangeOrderSectionHeading(const ChangeOrderDetailRow& row) {
  return rt::SUB(row.STATUS.clip() + " Change Order " + row.CHANGEORDERID.clip() + " (" + row.DESCRIPTION.clip() + ")",
                 1, 70);
}

// Landscape answers false whatever the amounts. In portrait one figure too wide for its place is
// enough to take the two-row band.
bool TwoRowGrandTotals(bool portrait, const GrandFigures& g) {
  if (!portrait) return false;
  // The sign is ignored and the limit itself still fits: 9,999,999 stays on one row, while
  // -10,000,000 in a figure such as the variance does not.
  const auto over = [](const rt::Decimal& v, std::int64_t limit) { return v.abs() > rt::Decimal(limit); };
  if (over(g.hoursToDate, 99999) || over(g.original, 99999999)) return true;
  for (const rt::Decimal* v : {&g.current, &g.remaining, &g.variance, &g.costToDate, &g.projected, &g.overrun})
    if (over(*v, 9999999)) return true;
  return false;
}

std::string HourlyRate(const rt::Decimal& cost, const rt::Decimal& hours) {
  // No hours means no rate, and it keeps the division below from a zero divisor.
  if (hours == rt::Decimal()) return {};
  const rt::Decimal rate = cost / hours;
  // A rate that rounds to 0.00 is left blank: 0.40 over 100 hours is 0.004 and prints nothing.
  if (rate.rescaled(2) == rt::Decimal()) return {};
  // LEFT moves the formatted number's leading blanks behind it and CLIP drops them, so 4,550 over
  // 130 hours reads "35.00 per Hour".
  return rt::CLIP(rt::LEFT(rt::FORMAT(rate, "@n-19.2"))) + " per Hour";
}

namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}
// A percent counted in points.
const rt::Picture& pct() {
  static const rt::Picture picture("@n3");
  return picture;
}
const rt::Picture& money() { return ExportMoneyPicture(); }
rt::Decimal sum(const Money& a, const rt::Decimal& b) { return a.value() + b; }

// The seven money figures in the order of their columns.
enum Figure { Original, Current, Remaining, Variance, CostToDate, Projected, Overrun, kFigures };
// In the order of Figure, as bindLevels() takes them by position.
const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT", "REMAINING", "VARIANCE",
                                      "COSTTODATE", "PROJECTED", "OVERRUN"};

// One level's sums. Its percent complete is taken after the level's last
// budget line: change-order rows added later leave it as it was.
struct Sums {
  HoursTotal estHours, toDateHours;
  std::array<Money, kFigures> v{};
  rt::Decimal percent;
  // The percentage is worked out afresh from the new sums, not averaged: 800 of 1,000 joined by
  // 100 of 2,000 gives 900 of 3,000, which is 30.
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    for (int i = 0; i < kFigures; ++i) v[i] = sum(v[i], s.v[i].value());
    percent = PercentOf(v[CostToDate].value(), v[Projected].value()).rescaled(0);
  }
  // Touches three figures only. The original budget, variance, projected cost, overrun and hours
  // keep what the budget lines gave them.
  void addChangeOrder(const ChangeOrderDetailRow& row) {
    v[Current] = sum(v[Current], row.CURRENTBUDGET.value());
    v[Remaining] = sum(v[Remaining], row.REMAININGBUDGET.value());
    v[CostToDate] = sum(v[CostToDate], row.COSTTODATE.value());
  }
  PanelSums panel() const { return {v[Current].value(), v[CostToDate].value(), v[Projected].value()}; }
  // Columns 2 to 13 of a totals line.
  void columnsTo(ExportRow& row) const {
    // Two hours, the word Hours and an empty Report cell fill columns 2 to 5, so the percentage
    // falls under Calc and the money starts at Original in column 7.
    row.figure(estHours.value(), quantity()).figure(toDateHours.value(), quantity()).texts({"Hours", {}});
    row.percent(percent, pct());
    for (int i = 0; i < kFigures; ++i) row.figure(v[i].value(), money());
  }
};

// The change-order sums of one change order or of all of a job's.
struct ChangeOrderSums {
  Money current, remaining, costToDate;
  void add(const ChangeOrderDetailRow& row) {
    current = sum(current, row.CURRENTBUDGET.value());
    remaining = sum(remaining, row.REMAININGBUDGET.value());
    costToDate = sum(costToDate, row.COSTTODATE.value());
  }
  // Columns 2 to 11 of a totals line.
  void columnsTo(ExportRow& row) const {
    // Six empty cells cover columns 2 to 7. Current and remaining stand in 8 and 9, the variance
    // in 10 stays empty, and the cost to date is in 11.
    row.texts({{}, {}, {}, {}, {}, {}}).figure(current.value(), money()).figure(remaining.value(), money());
    row.text({}).figure(costToDate.value(), money());
  }
};

// Used for the rows printed after a budget line and for the section ordered by cost code; CODID
// settles the order within one code.
const rt::QueueKey<ChangeOrderDetailRow> kByCostCode{rt::asc(&ChangeOrderDetailRow::COSTCODE),
                                                     rt::asc(&ChangeOrderDetailRow::CODID)};
// Brings the rows of one change order together, which the headings and subtotals in
// changeOrderSection() depend on.
const rt::QueueKey<ChangeOrderDetailRow> kByChangeOrder{rt::asc(&ChangeOrderDetailRow::CHANGEORDERID),
                                                        rt::asc(&ChangeOrderDetailRow::COSTCODE)};

// For each job the lines are backed out, summed and printed, with their change orders straight
// after them where asked. Then come the cost types, the change-order section and the job totals.
// The bands read members, so each member is set just before its band prints.
class Complete : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    // Shows the units after backOut() has lowered them in the line buffer, which happens before
    // the line is printed.
    r.bindField("JCC:CurrentUnitBudget", line_.CurrentUnitBudget);
    r.bindField("QTYTODATE", figures_.QuantityToDate);
    r.bindField("JCC:UnitName", line_.UnitName);
    r.bindField("APV:VendorName", vendorName_);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", figures_.CalcPercent);
    const std::pair<const char*, Figure> detail[] = {
        {"JCC:OriginalBudget", Original}, {"MOD:CurrentBudget", Current}, {"REMAININGBUDGET", Remaining},
        {"CURRENTVARIANCE", Variance},     {"COSTTODATE", CostToDate},    {"PROJECTEDCOST", Projected},
        {"PROJECTEDOVERRUN", Overrun}};
    for (const auto& [name, fig] : detail)
      r.bindField(name, lineSums_.v[fig]);
    // A variable caption, because the same band prints first as Base Totals and later as Job
    // Totals when a job has a change-order section.
    r.bindField("JOBTOTALSCAPTION", jobTotalsCaption_);
    bindLevels(run, sums_, kNames);
    bindLevelHours(run, sums_);
    // These show the percentage stored by Sums::add(), so change-order amounts added to a level do
    // not alter it.
    r.bindField("GROUPCALC2", sums_.series2.percent);
    r.bindField("GROUPCALC", sums_.series1.percent);
    r.bindField("CGCALC", sums_.group.percent);
    r.bindField("TOTALCALC", sums_.job.percent);
    r.bindField("GRANDCALC", sums_.grand.percent);
    BindCostTypeRow(r, costType_);
    r.bindField("CHANGEORDERPRINTHEADER", changeOrderText_);
    // Bound to a copy that printChangeOrderRow() fills, as the rows themselves come from a local
    // list that is gone after printing.
    r.bindField("CPQ:UnitBudget", changeOrder_.UNITBUDGET);
    r.bindField("CPQ:UnitsToDate", changeOrder_.UNITSTODATE);
    r.bindField("CPQ:CurrentBudget", changeOrder_.CURRENTBUDGET);
    r.bindField("CPQ:RemainingBudget", changeOrder_.REMAININGBUDGET);
    r.bindField("CPQ:CostToDate", changeOrder_.COSTTODATE);
    // Suffix 1 is the subtotal of one change order, suffix 2 the total of a job's section.
    for (const auto& [set, n] : {std::pair{&thisOrder_, "1"}, std::pair{&allOrders_, "2"}}) {
      ChangeOrderSums* s = set;
      r.bindField(std::string("COTOTALCURRENTBUDGET_") + n, s->current);
      r.bindField(std::string("COTOTALREMAININGBUDGET_") + n, s->remaining);
      r.bindField(std::string("COTOTALCOSTTODATE_") + n, s->costToDate);
    }
  }

  void begin(ReportRun& run, const RunLimits&) override {
    const bool mark = MarkCostToDate(run, "Cost to-Date*");
    run.startExport("Complete Job Cost Analysis",
                    {"\t\tQuantity\t\t\t% Complete\t\t\tBudget\t\tCurrent\tActual\tProjected\tProjected",
                     std::string("Cost Code\tDescription\tEstimate\tTo-Date\t\tReport\tCalc\tOriginal\tCurrent\t"
                                 "Remaining\tVariance\tCost to Date") +
                         (mark ? "*" : "") + "\tCost\tOverrun"});
    // One calculation per line, no job total; the report backs change
    // orders out itself and lists the rows the calculation made per job.
    SelectionOptions options;
    options.jobTotal = false;
    options.ownBackOut = true;
    options.freshChangeOrderRows = true;
    options.jobFields = HeadingJobFields();
    startSelection(run, options, sums_);
    // Read once at the start, so the whole run treats change-order costs in one way.
    separateCosting_ = SYS.SeparateChangeOrderCosts == 1;
    thisOrder_ = allOrders_ = {};
  }

 private:
  // The cost-type summary's field of each money figure, in Figure order.
  static const std::array<CostTypeSum CostTypeTotalsRow::*, kFigures>& costTypeFields() {
    // One list serves both addToCostType() and printCostTypes(), so amounts are written out in the
    // order they were summed.
    static const std::array<CostTypeSum CostTypeTotalsRow::*, kFigures> fields = {
        &CostTypeTotalsRow::CTQOriginalBudget, &CostTypeTotalsRow::CTQCurrentBudget,
        &CostTypeTotalsRow::CTQRemainingBudget, &CostTypeTotalsRow::CTQVariance,
        &CostTypeTotalsRow::CTQCostToDate,      &CostTypeTotalsRow::CTQProjected,
        &CostTypeTotalsRow::CTQOverrun};
    return fields;
  }

  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    // Adds the job's original and current contract amounts to its heading row in the export.
    startJobWithCostTypes(run, [](ExportRow& row) {
      row.literal("\t\t\t\t\t\t\tContract:\t")
          .figure(JCH.OriginalContract.value(), money())
          .figure(JCH.CurrentContract.value(), money());
    });
    sums_.startJob();
    const bool detail = f.DetailSummary.clip() == "D";
    // A series caption starts in column 0, the others in column 1 by way of a tab. A group asks
    // for the spacer in both formats, the other levels only in detail.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      subtotal(run, SubtotalBand(level), level == BreakLevel::Series ? OneCell(caption) : "\t" + OneCell(caption), s,
               level == BreakLevel::Group || detail);
    };
    // The line is backed out first, then summed, then printed, and its change orders come last.
    // They so reach the sums while the levels of this line are still open.
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      const bool labor = line_.CostType.clip() == "L";
      // A failed calculation falls back on the line's own current budget. backOut() answers zero
      // or the amount to take off with its sign: a revised budget of 12,000 with a late change
      // order of 2,000 becomes 10,000.
      const rt::Decimal current = backOut(f) + (figures_.failed ? line_.CurrentBudget.value()
                                                                : figures_.RevisedBudget.value());
      Sums s;
      countLineHours(a, s);
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = current;
      // Starts from the backed-out budget, so remaining and current agree on the printed line.
      s.v[Remaining] = current - figures_.ActualCostToDate.value();
      s.v[Variance] = figures_.CurrentVariance.value();
      s.v[CostToDate] = figures_.ActualCostToDate.value();
      s.v[Projected] = figures_.ProjectedCost.value();
      s.v[Overrun] = figures_.ProjectedOverrun.value();
      // Needed before printLine() and addToCostType(), which both read lineSums_ and not the local
      // sums.
      lineSums_ = s;
      sums_.add(s);
      if (detail) printLine(run);
      if (f.CostTypeSummary) addToCostType(labor);
      if (detail) changeOrdersAfterLine(run);
    });
    if (f.CostTypeSummary) printCostTypes(run);
    {
      // With this option a detailed report has already listed the internal rows after their lines.
      // Taking them out here keeps them from being listed and added a second time in the section.
      auto lock = ChangeOrderDetailQueue.lock();
      if (ChangeOrderDetailQueue.records() && f.SelectedEquipment == 1)
        ChangeOrderDetailQueue.removeIf([](const ChangeOrderDetailRow& row) { return row.STATUS.clip() == "Internal"; });
    }
    const bool section = f.ChangeOrderDetail == 2 || f.ChangeOrderDetail == 3;
    // Counted under a lock of its own, which is released before changeOrderSection() takes the
    // lock again.
    bool rows = false;
    {
      auto lock = ChangeOrderDetailQueue.lock();
      rows = ChangeOrderDetailQueue.records() != 0;
    }
    // Setting 2 orders the section by change order, setting 3 by cost code.
    if (section && rows) changeOrderSection(run, f.ChangeOrderDetail == 3);
    // The section leaves the caption at Base Totals, so it is set back for the final totals of the
    // job.
    jobTotalsCaption_ = "Job Totals:";
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " " + jobTotalsCaption_, sums_.job),
                   sums_.job.panel());
  }

  // The line's change-order back-out: the approved and internal change
  // orders come off the buffer's units (always, with a breakdown; after the
  // window otherwise) and, without a breakdown, off the current budget.
  // Answers what the current budget loses.
  rt::Decimal backOut(const JCLIMITS_Record& f) {
    rt::Decimal lowered;
    // Lines with no change-order amount return at once, without looking up their rows.
    if (line_.ChangeOrders.value() == rt::Decimal()) return lowered;
    for (const AnalysisSelection::ChangeOrderRow& d : selection_->changeOrdersOf(line_)) {
      // A detail row without its header is taken as neither approved nor
      // internal.
      if (!d.hasHeader || !BudgetHoldsChangeOrder(d.status)) continue;
      // Without a date selection no row counts as after the window; with one, its status and date
      // are judged against DateTo.
      const bool afterWindow = f.SelectedDates != 0 && BudgetAsOfLeavesOut(d.status, d.made, f.DateTo);
      // Without a breakdown, a row inside the window stays in the line's budget and units.
      if (!afterWindow && f.ChangeOrderDetail == 0) continue;
      // These fields belong to the line buffer, so later steps for this line see the lowered
      // values. A row of 500 for 10 units takes 500 off the change orders and 10 off both unit
      // fields.
      line_.ChangeOrders = line_.ChangeOrders.value() - d.budget;
      line_.CurrentUnitBudget = line_.CurrentUnitBudget.value() - d.quantity;
      line_.ChangeOrderUnits = line_.ChangeOrderUnits.value() - d.quantity;
      // Lowers the answer only for a late row without a breakdown; the same row of 500 then makes
      // it -500. With a breakdown the units go down but the answer stays 0.
      if (afterWindow && f.ChangeOrderDetail == 0) lowered = lowered - d.budget;
    }
    return lowered;
  }

  void printLine(ReportRun& run) {
    costCodeDisplay_ = line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip();
    // A subcontract without a vendor number still takes the vendor band, with an empty name.
    const bool vendor = line_.CostType.clip() == "S" || line_.VendorNo != 0;
    vendorName_ = line_.VendorNo != 0 ? vendorName(line_.VendorNo) : std::string();
    const char* band = vendor ? "?VENDOR" : "?UNITS";
    run.bar(band);
    run.report().print(band);
    ExportRow& out = run.exportRow();
    out.texts({rt::clipView(costCodeDisplay_), line_.Description.clipped()});
    // Both branches write three cells, so the percentages stand in columns 5 and 6 either way.
    if (vendor)
      out.texts({vendorName_, {}, {}});
    else
      out.figure(line_.CurrentUnitBudget.value(), quantity())
          .figure(figures_.QuantityToDate.value(), quantity())
          .text(line_.UnitName.clipped());
    out.percent(figures_.FieldReportPercent.value(), pct()).percent(figures_.CalcPercent.value(), pct());
    for (int i = 0; i < kFigures; ++i) out.figure(lineSums_.v[i].value(), money());
    run.exportLine(out);
  }

  // Hours are summed for labor alone, while the money is summed for each type. The lock spans
  // finding, changing and storing the entry, as the additions go to the queue's current one.
  void addToCostType(bool labor) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    if (labor) {
      q.CTQEstQuantity = q.CTQEstQuantity.value() + line_.CurrentUnitBudget.value();
      q.CTQQuantityToDate = q.CTQQuantityToDate.value() + figures_.QuantityToDate.value();
    }
    const auto& fields = costTypeFields();
    for (int i = 0; i < kFigures; ++i)
      (q.*fields[i]) = (q.*fields[i]).value() + lineSums_.v[i].value();
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    // The labor rate is set on the row before its cells are written: a cost of 4,550 for 130 hours
    // to date shows "35.00 per Hour". Other types keep the rate they came with.
    PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& row, ExportRow& out) {
      if (row.CostType.clip() == "L")
        row.CTQHourlyRate = HourlyRate(row.CTQCostToDate.value(), row.CTQQuantityToDate.value());
      // The rate goes in column 4, and the three tabs after it pass both percentages to reach
      // Original in column 7.
      out.texts({{}, row.CTQDescription.clip()})
          .figure(row.CTQEstQuantity.value(), quantity())
          .figure(row.CTQQuantityToDate.value(), quantity())
          .literal(row.CTQHourlyRate.clip() + "\t\t\t");
      for (const auto& field : costTypeFields()) out.figure((row.*field).value(), money());
    });
  }

  // Under separate change-order costing a listed row adds to the series,
  // job and grand sums (not to the group code's, not to any hours).
  void addRowToSums(const ChangeOrderDetailRow& row) {
    // Without separate costing the rows are listed but change no level's sums.
    if (!separateCosting_) return;
    for (Sums* level : {&sums_.series2, &sums_.series1, &sums_.job, &sums_.grand}) level->addChangeOrder(row);
  }

  void printChangeOrderRow(ReportRun& run, const ChangeOrderDetailRow& row, const std::string& text) {
    // The band reads these two members, so they are filled before it prints.
    changeOrder_ = row;
    changeOrderText_ = text;
    run.bar("?CHANGEORDERS");
    run.report().print("?CHANGEORDERS");
    // Units stand in columns 2 and 3, the budgets in 8 and 9 and the cost in 11, the places
    // ChangeOrderSums::columnsTo() uses for the totals beneath.
    run.exportLine(run.exportRow()
                       .texts({{}, rt::CLIP(text)})
                       .figure(row.UNITBUDGET.value(), quantity())
                       .figure(row.UNITSTODATE.value(), quantity())
                       .texts({{}, {}, {}, {}})
                       .figure(row.CURRENTBUDGET.value(), money())
                       .figure(row.REMAININGBUDGET.value(), money())
                       .text({})
                       .figure(row.COSTTODATE.value(), money()));
  }

  // Lists the rows belonging to the line just printed. Setting 1 takes them whatever their status;
  // settings 2 and 3 take the internal ones, and only with SelectedEquipment at 1, leaving the
  // others to the section after the job.
  void changeOrdersAfterLine(ReportRun& run) {
    const JCLIMITS_Record& f = run.limits().format();
    const bool internalOnly = f.ChangeOrderDetail == 2 || f.ChangeOrderDetail == 3;
    if (!(f.ChangeOrderDetail == 1 || (internalOnly && f.SelectedEquipment == 1))) return;
    const std::string mask = line_.EntryMask.clip();
    std::vector<ChangeOrderDetailRow> rows;
    {
      // Rows are copied out under the lock and printed after its release. The queue counts from 1,
      // so the loop does too.
      auto lock = ChangeOrderDetailQueue.lock();
      ChangeOrderDetailQueue.sort(kByCostCode);
      for (std::size_t i = 1; i <= ChangeOrderDetailQueue.records(); ++i) {
        ChangeOrderDetailRow& row = ChangeOrderDetailQueue.at(i);
        if (row.COSTCODE.clip() != mask) continue;
        if (internalOnly && row.STATUS.clip() != "Internal") continue;
        // Written to the queue's row before it is copied, so the copy that prints and enters the
        // sums carries it.
        row.REMAININGBUDGET =
            separateCosting_ ? row.ORIGINALBUDGET.value() - row.COSTTODATE.value() : rt::Decimal();
        rows.push_back(row);
      }
    }
    for (const ChangeOrderDetailRow& row : rows) {
      printChangeOrderRow(run, row, ChangeOrderRowHeading(row));
      addRowToSums(row);
    }
  }

  // Prints the job's totals so far, then its change orders with their own totals. printJob() calls
  // it only when the queue holds rows.
  void changeOrderSection(ReportRun& run, bool byCostCode) {
    report::Report& r = run.report();
    jobTotalsCaption_ = "Base Totals:";
    // Has to print before the first row below, since addRowToSums() may raise the job's sums and
    // these would no longer be the base figures.
    run.bar("?JOBTOTALS");
    r.print("?JOBTOTALS");
    run.exportLine(totalsLine(run, OneCell(LastJobDescription.clip() + " " + jobTotalsCaption_), sums_.job));
    run.exportLine("");
    space(run);
    // Each job totals its own listed rows.
    thisOrder_ = allOrders_ = {};
    std::vector<ChangeOrderDetailRow> rows;
    {
      auto lock = ChangeOrderDetailQueue.lock();
      ChangeOrderDetailQueue.sort(byCostCode ? kByCostCode : kByChangeOrder);
      for (std::size_t i = 1; i <= ChangeOrderDetailQueue.records(); ++i) {
        ChangeOrderDetailRow& row = ChangeOrderDetailQueue.at(i);
        row.REMAININGBUDGET =
            separateCosting_ ? row.CURRENTBUDGET.value() - row.COSTTODATE.value() : rt::Decimal();
        rows.push_back(row);
      }
    }
    // By cost code there is one heading for the section, and no subtotal for a single change
    // order.
    if (byCostCode) heading(run, "Change Orders");
    std::string previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ChangeOrderDetailRow& row = rows[i];
      // A new number closes the previous change order and opens the next. Rows numbered 1, 1, 2
      // give heading 1, two rows, a total, heading 2 and a row; the last total comes after the
      // loop.
      if (!byCostCode && row.CHANGEORDERID.clip() != previous) {
        if (i != 0) {
          changeOrderTotal(run, "?CHANGEORDERSUBTOTAL", "\tChange Order Total:", thisOrder_);
          space(run);
          // Cleared after its total has printed and before the new order's first row is added
          // below.
          thisOrder_ = {};
        }
        previous = row.CHANGEORDERID.clip();
        heading(run, ChangeOrderSectionHeading(row));
      }
      printChangeOrderRow(run, row, ChangeOrderSectionRow(row, COSTCODELEN, byCostCode));
      addRowToSums(row);
      thisOrder_.add(row);
      allOrders_.add(row);
    }
    // The loop totals a change order when the next one starts, so the last one is totalled here.
    if (!byCostCode) changeOrderTotal(run, "?CHANGEORDERSUBTOTAL", "\tChange Order Total:", thisOrder_);
    changeOrderTotal(run, "?CHANGEORDERTOTALS", "Totals for All Change Orders:", allOrders_);
  }

  void heading(ReportRun& run, const std::string& text) {
    changeOrderText_ = text;
    run.bar("?CHANGEORDERHEADER");
    run.report().print("?CHANGEORDERHEADER");
    run.exportLine("\t" + OneCell(rt::CLIP(text)));
  }

  void changeOrderTotal(ReportRun& run, const char* band, const std::string& caption, const ChangeOrderSums& s) {
    run.bar(band);
    run.report().print(band);
    // The caption stands in column 0 or (after a tab) 1.
    ExportRow row = run.exportRow().literal(caption + (caption[0] == '\t' ? "\t" : "\t\t"));
    s.columnsTo(row);
    run.exportLine(row);
    run.exportLine("");
  }

  void space(ReportRun& run) {
    run.bar("?SPACE");
    run.report().print("?SPACE");
  }

  void subtotal(ReportRun& run, const char* band, const std::string& caption, const Sums& s, bool spacer) {
    // Passes no line band, unlike the other two reports' subtotals; the caption has been placed by
    // the caller.
    printSubtotal(run, nullptr, band, totalsLine(run, caption, s), spacer);
  }

  // The caption (written as given) in column 0 or (after a tab) 1, then
  // columns 2 to 13.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s) {
    // Tested without reading an empty caption, which counts as standing in column 0.
    const bool secondColumn = !caption.empty() && caption[0] == '\t';
    ExportRow row = run.exportRow().literal(caption + (secondColumn ? "\t" : "\t\t"));
    s.columnsTo(row);
    return row;
  }

  // Copies the grand sums into plain figures to choose the band by their size. An orientation
  // other than L, blank included, is treated as portrait.
  void finish(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    GrandFigures g;
    g.hoursToDate = sums_.grand.toDateHours.value();
    g.original = sums_.grand.v[Original].value();
    g.current = sums_.grand.v[Current].value();
    g.remaining = sums_.grand.v[Remaining].value();
    g.variance = sums_.grand.v[Variance].value();
    g.costToDate = sums_.grand.v[CostToDate].value();
    g.projected = sums_.grand.v[Projected].value();
    g.overrun = sums_.grand.v[Overrun].value();
    const char* band = TwoRowGrandTotals(f.Orientation.clip() != "L", g) ? "?GRANDTOTALS" : "?GRANDTOTALSFLAT";
    printGrandTotals(run, totalsLine(run, "Grand Totals this Report", sums_.grand), sums_.grand.panel(), band,
                     false);
  }

  // The line in hand, kept for the detail bands and the cost-type summary until the next line
  // replaces it.
  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  ChangeOrderDetailRow changeOrder_{};
  std::string vendorName_, changeOrderText_, jobTotalsCaption_ = "Job Totals:";
  LevelSums<Sums> sums_;
  // The first starts again with each change order, the second with each job's section.
  ChangeOrderSums thisOrder_, allOrders_;
  bool separateCosting_ = false;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCOMPLETE() {
  using namespace tlyjc;
  // The body is built for this one run and stays alive until execute() returns, as the bands read
  // its members.
  analysis::Complete body;
  ReportRun(analysis::AnalysisReportSettings("PrintComplete", "P237$REPORT", "P237$PROGRESSWINDOW")).execute(body);
}
