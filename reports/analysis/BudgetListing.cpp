// Report type Q, "Job Budget Listing": each selected budget line's
// estimated quantity and unit (or its vendor), original and current budget,
// optionally its change orders; subtotals by series, sub-series and group
// code, a summary by cost type, job and grand totals with the budgeted
// labour hours, and the extended heading, job totals and footer.
#include <string>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CostTypeTotals.h"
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
// The picture is made at the first call and shared afterwards; it serves labour hours and line
// quantities in the export, with one decimal.
const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}

// The figures carried by one line and by each subtotal level alike: a line is first made into a
// Sums of its own and then added. Cost to date and projected cost are kept outside, as the
// subtotals show only hours and budgets.
struct Sums {
  Money hours, original, current;
  void add(const Sums& s) {
    hours = hours.value() + s.hours.value();
    original = original.value() + s.original.value();
    current = current.value() + s.current.value();
  }
};

// The figures a portrait page's narrow grand totals band holds; wider ones
// take the band with room for them.
struct GrandChoice {
  // Report-wide figures: four grow line by line over all jobs, while costToDate and projected are
  // filled in only by finish.
  rt::Decimal laborToDate, remaining, variance, costToDate, projected, overrun;
  // True only if every tested figure is within its limit; one figure too wide is enough for the
  // roomier band.
  bool fitsNarrow(const Sums& g) const {
    // The limits are inclusive: 9,999,999 still fits, 9,999,999.01 does not. Labour to date has a
    // smaller limit and the original budget a larger one.
    const rt::Decimal seven(9999999);
    return laborToDate <= rt::Decimal(99999) && g.original.value() <= rt::Decimal(99999999) &&
           g.current.value() <= seven && remaining <= seven && variance <= seven && costToDate <= seven &&
           projected <= seven && overrun <= seven;
  }
};

// Body of the budget listing. bind ties the report's fields to members, begin clears the running
// figures, printJob walks one job's lines and adds them up, and finish prints the grand totals
// from what the jobs left behind. The bound members change all through the run, so a member has to
// be set before the band that shows it is printed.
class BudgetListing : public AnalysisReportBody {
 public:
  BudgetListing() {
    bodyOptions_.hoursWorked = false;
    bodyOptions_.barOnJobSpacer = false;
    bodyOptions_.titleContract = true;
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLevelCaptions(run);
    bindLineCode(run);
    r.bindField("JCC:CurrentUnitBudget", line_.CurrentUnitBudget);
    r.bindField("JCC:UnitName", line_.UnitName);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("APV:VendorName", vendor_);
    struct Names {
      const char *hours, *original, *current;
      const Sums* sums;
    };
    // Ties each level's three report fields to that level's sums: the names ending in 2 belong to
    // series2, the same names without it to series1. The entries point into sums_ rather than copy
    // it, so the fields follow the running sums.
    for (const Names& n : {Names{"ESTHOURS2", "GROUPORIGINAL2", "GROUPCURRENT2", &sums_.series2},
                           Names{"ESTHOURS", "GROUPORIGINAL", "GROUPCURRENT", &sums_.series1},
                           Names{"CGESTHOURS", "CGORIGINAL", "CGCURRENT", &sums_.group},
                           Names{"TOTALESTHOURS", "TOTALORIGINAL", "TOTALCURRENT", &sums_.job},
                           Names{"GRANDESTHOURS", "GRANDORIGINAL", "GRANDCURRENT", &sums_.grand}}) {
      r.bindField(n.hours, n.sums->hours);
      r.bindField(n.original, n.sums->original);
      r.bindField(n.current, n.sums->current);
    }
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    // Six columns, and the rows this class builds keep to six cells, filling unused ones with
    // empty texts. A new column therefore has to be added to the line, totals and cost type rows
    // as well.
    run.startExport("Job Budget Listing",
                    {"Cost Code\tDescription\tQuantity Estimate\tUnit\tOriginal Budget\tCurrent Budget"});
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.jobTotal = false;
    options.calculateJobInOnePass = true;
    options.ledgerActivity = false;
    options.jobNeedsLine = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    startSelection(run, options, sums_);
    // These figures belong to this class and are added to across jobs, so they are cleared here,
    // once per run, and not in printJob.
    grandCost_ = grandProjected_ = rt::Decimal();
    choice_ = {};
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    // Comes before the walk, which adds to the cost type entries line by line.
    startJobWithCostTypes(run);
    const bool detail = f.DetailSummary.clip() == "D";
    sums_.startJob();
    // Kept per job for the job totals and added to the grand figures after the walk.
    jobCost_ = jobProjected_ = rt::Decimal();
    // Handed to walkLines to print a level's subtotal when that level ends. The last argument is
    // true for every level in a detail listing, but only for the group code level in a summary.
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      printSubtotal(run, "?LINE1:2", SubtotalBand(level), totals(LevelRow(run, level, caption), s),
                    detail || level == BreakLevel::Group);
    };
    // The callback reads the current line from line_ and figures_, not from its argument.
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      const bool labor = line_.CostType.clipped() == "L";
      const rt::Decimal cost = figures_.ActualCostToDate.value();
      Sums s;
      // Only lines of type "L" count as hours: a labour line with a current unit budget of 120
      // adds 120 hours, a line of another type with the same 120 adds none, as its units may be
      // anything.
      if (labor) {
        s.hours = line_.CurrentUnitBudget.value();
        choice_.laborToDate += figures_.QuantityToDate.value();
      }
      s.original = line_.OriginalBudget.value();
      s.current = line_.CurrentBudget.value();
      sums_.add(s);
      jobCost_ += cost;
      jobProjected_ += figures_.ProjectedCost.value();
      // Budget less cost, negative for an overspent line: 5,000 against 3,200 adds 1,800, then
      // 1,000 against 1,400 takes 400 off again, leaving 1,400.
      choice_.remaining += line_.CurrentBudget.value() - cost;
      choice_.variance += figures_.CurrentVariance.value();
      choice_.overrun += figures_.ProjectedOverrun.value();
      if (detail) printLine(run);
      if (f.CostTypeSummary) {
        // The lock spans the whole read, add and write back, because the CTQ fields are the shared
        // queue's own buffer. It ends with this block, before any change orders are printed.
        auto lock = CostTypeTotalsQueue.lock();
        // Brings the entry of this cost type into the buffer; the sums below go back into the
        // queue only with put.
        TakeCostTypeEntry(line_.CostType.clip());
        auto& q = CostTypeTotalsQueue;
        q.CTQOriginalBudget = q.CTQOriginalBudget.value() + line_.OriginalBudget.value();
        q.CTQCurrentBudget = q.CTQCurrentBudget.value() + line_.CurrentBudget.value();
        if (labor) q.CTQEstQuantity = q.CTQEstQuantity.value() + line_.CurrentUnitBudget.value();
        CostTypeTotalsQueue.put();
      }
      // Change orders follow their own line, so they are left out when the lines are not printed.
      if (detail && f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 4);
    });
    // Added once per job, after its last line; finish reads the grand figures.
    grandCost_ += jobCost_;
    grandProjected_ += jobProjected_;
    // The job totals' bar moves once before the cost types and once for
    // the band itself.
    run.bar("?JOBTOTALS");
    if (f.CostTypeSummary)
      PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& e, ExportRow& row) {
        // The code and unit cells stay empty, which keeps the description, estimate and budgets
        // under their own headings.
        row.texts({{}, e.CTQDescription.clip()})
            .figure(e.CTQEstQuantity.value(), quantity())
            .text({})
            .figure(e.CTQOriginalBudget.value(), money())
            .figure(e.CTQCurrentBudget.value(), money());
      });
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job),
                   {sums_.job.current.value(), jobCost_, jobProjected_});
  }

  // The line's band: a subcontract fully complete yet still over its
  // budget stands out; a vendor's line names the vendor, any other its
  // quantity and unit.
  void printLine(ReportRun& run) {
    // Code, type and group code are joined with blanks and cut to 15 characters, so a long code
    // can push the group code off the end.
    costCodeDisplay_ =
        rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
    // Emptied for a line without a vendor, otherwise the name of an earlier line would still be
    // bound to the band.
    vendor_ = line_.VendorNo != 0 ? vendorName(line_.VendorNo) : std::string();
    // Type "S" lines never use the units band, even without a vendor number. At 100 percent with a
    // variance of 250 such a line takes "?OVER"; at 99 percent, or with a variance of zero, it
    // takes "?VENDOR".
    const char* band = "?UNITS";
    if (line_.CostType.clipped() == "S")
      band = figures_.CurrentVariance.value() > rt::Decimal() && figures_.CalcPercent.value() == rt::Decimal(100)
                 ? "?OVER"
                 : "?VENDOR";
    else if (line_.VendorNo != 0)
      band = "?VENDOR";
    run.bar(band);
    run.report().print(band);
    // Compared as text; comparing the bare pointers would test addresses, not the band's name.
    const bool units = std::string_view(band) == "?UNITS";
    ExportRow& row = run.exportRow();
    row.texts({rt::CLIP(costCodeDisplay_), line_.Description.clipped()});
    // A line on a vendor or over-budget band exports the vendor's name in the quantity column and
    // leaves the unit empty.
    if (units) row.figure(line_.CurrentUnitBudget.value(), quantity()).text(line_.UnitName.clipped());
    else row.texts({rt::CLIP(vendor_), {}});
    run.exportLine(row.figure(line_.OriginalBudget.value(), money()).figure(line_.CurrentBudget.value(), money()));
  }

  // The level's sums after the row's caption cells.
  static ExportRow totals(ExportRow row, const Sums& s) {
    // The unit cell is the fixed word "Hours", since only labour quantities are summed.
    row.figure(s.hours.value(), quantity())
        .text("Hours")
        .figure(s.original.value(), money())
        .figure(s.current.value(), money());
    return row;
  }
  // The caption and one empty cell take the places of code and description, ahead of the four
  // cells totals adds.
  static ExportRow totalsLine(ReportRun& run, std::string_view caption, const Sums& s) {
    return totals(run.exportRow().texts({caption, {}}), s);
  }

  void finish(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    const Sums& g = sums_.grand;
    // Has to be set before the band is chosen, as fitsNarrow tests both figures.
    choice_.costToDate = grandCost_;
    choice_.projected = grandProjected_;
    // Any orientation but "P" takes the flat band without a look at the widths; a portrait page
    // takes it only if the figures fit.
    const char* band = f.Orientation.clip() != "P" || choice_.fitsNarrow(g) ? "?GRANDTOTALSFLAT" : "?GRANDTOTALS";
    printGrandTotals(run, totalsLine(run, "Grand Totals this Report", g),
                     {g.current.value(), grandCost_, grandProjected_},
                     band, false);
  }

  std::string vendor_;
  LevelSums<Sums> sums_;
  // Cost to date and projected cost, first for the current job, then for the report.
  rt::Decimal jobCost_, jobProjected_, grandCost_, grandProjected_;
  GrandChoice choice_;
  CostTypeTotalsRow costType_{};
};

}  // namespace
}  // namespace tlyjc::analysis

// Starts the report: the common analysis settings are adjusted, then moved into a run that drives
// the body. The body is a local that outlives the call to execute.
extern "C" void PRINTBUDGET() {
  using namespace tlyjc;
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintBudget", "P279$REPORT", "P279$PROGRESSWINDOW");
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  // Added to the boxes the common settings may already hold, not put in their place.
  s.shadingBoxes.push_back("?HEADERSHADING:2");
  analysis::BudgetListing body;
  ReportRun(std::move(s)).execute(body);
}
