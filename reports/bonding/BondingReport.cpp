// PRINTJCBONDING, "Contracts in Progress - Financial Status Report": one
// saved bonding format (its id in REPORTFILTER) in one of four layouts,
// with section and grand totals, the column legend and the spreadsheet
// export.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/FontMetrics.h"
#include "report/Report.h"
#include "reports/bonding/BondingFigures.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/bonding/BondingSelection.h"
#include "reports/bonding/BondingSheet.h"
#include "reports/bonding/BondingTotals.h"
#include "reports/bonding/ExportFile.h"
#include "reports/common/RunLimits.h"
#include "reports/common/ForcedManager.h"
#include "frame/StandardWarnings.h"
#include "reports/common/ReportRun.h"
#include "reports/common/WholeText.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "ui/Dialogs.h"

namespace tlyjc::bonding {

namespace {

const char* const kTitle = "Contracts in Progress - Financial Status Report";

// The two-element arrays are indexed by pass less one. A layout of one pass repeats its band name,
// so the printing code needs no special case for it.
struct Layout {
  char letter;
  const char* label;
  const char* header;  // its header controls' label prefix, after the "?"
  const char* job[2];  // job band of each pass
  const char* rule[2];
  const char* group[2];
  const char* grand[2];
  const char* legend[2];
};

// Only 'L' differs between its two passes, printing DETAILONE and then DETAILTWO for the same
// jobs. The letters are the values of the format's BondingFormat field.
const Layout kLayouts[] = {
    {'S',
     "P83S$REPORT",
     "HS:",
     {"DETAILSHORT", "DETAILSHORT"},
     {"LINESHORT", "LINESHORT"},
     {"GROUPTOTALSSHORT", "GROUPTOTALSSHORT"},
     {"GRANDTOTALSSHORT", "GRANDTOTALSSHORT"},
     {"LEGENDSHORT", "LEGENDSHORT"}},
    {'C',
     "P83C$REPORT",
     "HC:",
     {"DETAILCUSTOM", "DETAILCUSTOM"},
     {"LINECUSTOM", "LINECUSTOM"},
     {"GROUPTOTALSCUSTOM", "GROUPTOTALSCUSTOM"},
     {"GRANDTOTALSCUSTOM", "GRANDTOTALSCUSTOM"},
     {"LEGENDCUSTOM", "LEGENDCUSTOM"}},
    {'L',
     "P83L$REPORT",
     "H1:",
     {"DETAILONE", "DETAILTWO"},
     {"LINE", "LINETWO"},
     {"GROUPONE", "GROUPTWO"},
     {"GRANDONE", "GRANDTWO"},
     {"LEGENDONE", "LEGENDTWO"}},
    {'1',
     "P83$REPORT",
     "H3:",
     {"DETAILTHREE", "DETAILTHREE"},
     {"LONGLINE", "LONGLINE"},
     {"GROUPTHREE", "GROUPTHREE"},
     {"GRANDTHREE", "GRANDTHREE"},
     {"LEGENDTHREE", "LEGENDTHREE"}},
};

// Bands that carry the flags' marks, and the legends that explain them.
const char* const kFlaggedBands[] = {"DETAILONE", "DETAILSHORT", "DETAILTHREE"};
const char* const kFlagLegends[] = {"LEGENDONE", "LEGENDSHORT", "LEGENDTHREE"};
// A job id's column: a capital of its 9-point narrow face a character, and
// the blank between it and the job's name.
constexpr report::Thou kIdCharWidth = 74;
constexpr report::Thou kIdGap = 30;
// The job bands of all four layouts. Code that walks this list skips those the loaded report
// lacks, which show as a negative control number.
const char* const kJobBands[] = {"DETAILSHORT", "DETAILCUSTOM", "DETAILONE", "DETAILTWO", "DETAILTHREE"};

// The layout of `letter`; none for a letter that names none.
const Layout* LayoutOf(char letter) {
  for (const Layout& l : kLayouts)
    if (l.letter == letter) return &l;
  return nullptr;
}

// One step of the printing plan.
struct Action {
  // plan() lists these steps in printing order and act() carries out one at a time. The Job steps
  // build up the totals that the next SectionEnd and PassEnd print and clear.
  enum Kind { PassStart, SortHeading, Job, SectionEnd, PassEnd } kind;
  int pass = 0;
  std::size_t job = 0;  // Job
  std::string text;     // SortHeading: the heading; SectionEnd and Job: the section label
};

// The run binds the fields, calls begin() once to gather the figures and lay out the plan, then
// calls step() until it returns false. Fields are bound before any figure exists, so a band prints
// what the members hold at that moment: fill them first, then print.
class BondingBody : public ReportBody {
 public:
  explicit BondingBody(const Layout& layout) : layout_(layout) {}

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("JQ:JOBID", job_.jobId);
    r.bindField("JQ:JOBNAME", job_.jobName);
    r.bindField("JQ:COMPLETIONDATE", completionDate_);
    r.bindField("JQ:CONTRACTAMOUNT", job_.contract);
    r.bindField("JQ:TOTALCOSTTODATE", job_.costToDate);
    r.bindField("JQ:TOTALPRIORYRSCOST", job_.priorCost);
    r.bindField("JQ:ESTTOTALCOST", job_.estTotalCost);
    r.bindField("JQ:PRIORYRSPROFIT", job_.priorProfit);
    r.bindField("JQ:TOTALBILLEDTODATE", job_.billedToDate);
    r.bindField("JQ:PRIORYRSBILLINGS", job_.priorBillings);
    r.bindField("JQ:TOTALBUDGETED", job_.budgeted);
    r.bindField("JQ:LABORCOST", job_.labor);
    r.bindField("JQ:LABOROVERHEAD", job_.laborOverhead);
    r.bindField("JQ:OTHERCOST", job_.otherCost);
    r.bindField("JQ:CONTRACTLESSBUDGET", job_.contractLessBudget);
    r.bindField("CURRENTYRSCOST", d_.currentYrsCost);
    r.bindField("COSTTOCOMPLETE", d_.costToComplete);
    r.bindField("ESTFINALPROFIT", d_.estFinalProfit);
    r.bindField("GROSSPROFIT", d_.grossProfit);
    r.bindField("COSTPLUSPROFIT", d_.costPlusProfit);
    r.bindField("CURRENTYRSPROFIT", d_.currentYrsProfit);
    r.bindField("PRIORYRSEARNINGS", d_.priorYrsEarnings);
    r.bindField("CURRENTYRSEARNINGS", d_.currentYrsEarnings);
    r.bindField("CURRENTYRSBILLINGS", d_.currentYrsBillings);
    r.bindField("BILLINGINEXCESS", d_.billingInExcess);
    r.bindField("COSTINEXCESS", d_.costInExcess);
    r.bindField("CONTRACTBALANCE", d_.contractBalance);
    r.bindField("BILLINGINEXCESSSHORT", d_.billingInExcessShort);
    r.bindField("PERCMPLET", d_.percentComplete);
    r.bindField("PERGM", d_.percentGrossMargin);
    bindTotals(r, "GROUP", group_);
    bindTotals(r, "GRAND", grand_);
    r.bindField("SQ:SortField", heading_);
    r.bindField("CustomerString", customer_);
    r.bindField("GroupString", groupString_);
    r.bindField("GrandString", grandString_);
    r.bindField("UNDERBILLINGS", under_);
    r.bindField("OVERBILLINGS", over_);
    r.bindField("JCL:EffectiveDate", effective_);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    // The format as set, with the family's own switches (its cutoff, its
    // bars), which its lines and the frame's bars read.
    JCLIMITS_Record& set = run.format();
    report::Report& r = run.report();
    forced_ = ApplyForcedManager();
    // A format without a cutoff is reported as of today. The date is set in the run's format, so
    // the limit lines built from it below see it too.
    if (set.EffectiveDate == 0) set.EffectiveDate = rt::TODAY();
    // The run's limits, with the cutoff of the format as set.
    f_ = limits.format();
    f_.EffectiveDate = set.EffectiveDate;
    // f refers to f_ and is no copy: the changes made to f_ further down, such as the open
    // department range and the period cutoff, are seen by the calls that take f.
    const JCLIMITS_Record& f = f_;
    effective_ = f.EffectiveDate;
    // The sheet must exist before the export starts, because it supplies the headings and columns.
    sheet_ = std::make_unique<BondingSheet>(layout_.letter, f.GJournal == 1);
    run.startExport(kTitle, sheet_->headings(f.EffectiveDate), sheet_->columns());
    // File export needs both the tick and a file name. A tick without a name is remembered for
    // step() to mention at the end, except on a universal run.
    exportFile_ = f.ECJournal != 0 && !f.ColumnLayout.clip().empty();
    unnamedExport_ = f.ECJournal != 0 && !exportFile_ && !run.universal();
    bool userDefined = false;
    // The limit lines come before the figures because userDefined is handed to this call first and
    // then to GatherFigures.
    PublishLimitLines(BondingLimitLines(set, forced_, userDefined));
    if (layout_.letter == '1' && !run.universal())
      ui::MESSAGE("This report prints on Legal size paper (8\xC2\xBD\" x 14\").", "Note...");
    placeJobName(r);
    // Readability bars: the family keeps their switch and colour in its own
    // fields of the row.
    set.ColorBars = f_.ColorBars = set.SelectedRef;
    set.BarColor = f_.BarColor = set.RefColor;
    // The family's journal fields hold a department range: an open end is
    // the last department.
    if (f_.SelectedJournals == 1 && f_.JournalTo.isZero()) f_.JournalTo = rt::Decimal(255);
    // Must come before GatherFigures, which expects the cutoff to be set.
    CutoffFromFiscalPeriod(f_);
    figures_ = GatherFigures(f, BuildJobFilter(f), limits.managers(), userDefined);
    // Marks and legend lines start hidden, and flag() brings them out; a report without flagged
    // jobs therefore prints no legend for them.
    for (const char* band : kFlaggedBands) {
      hideIn(r, band, ":ASTERISK");
      hideIn(r, band, ":TILDE");
    }
    for (const char* legend : kFlagLegends)
      for (const char* c : {":ASTERISK", ":ASTERISKTEXT", ":TILDE", ":TILDETEXT"}) hideIn(r, legend, c);
    plan(f);
    if (exportFile_) rows_.start(layout_.letter, f.EffectiveDate);
    run.setProgressText("Generating Report");
    // Each job prints once a pass, so 40 jobs in the 'L' layout make a progress total of 80.
    printedTotal_ = static_cast<std::int64_t>(figures_.jobs.size()) * passes_;
  }

  bool step(ReportRun& run) override {
    // One call prints up to jobsPerSlice() jobs and returns true while the plan may have more.
    // Headings and totals do not count towards the slice, and next_ keeps the place between calls.
    // When the last job fills a slice, the closing totals come in the following call.
    int jobs = 0;
    while (next_ < plan_.size()) {
      const Action& a = plan_[next_++];
      act(run, a);
      if (a.kind == Action::Job && ++jobs >= run.jobsPerSlice()) return true;
    }
    // The file is written after the whole plan has run, when rows_ holds the grand totals too.
    // exportFailed_ stays false when no file was asked for.
    if (exportFile_) exportFailed_ = !writeExportFile(f_, rows_);
    if (unnamedExport_)
      ui::MESSAGE("Export to File is ticked on this format, but it names no file: no export file was written.|"
                  "Enter the file's name on the Special tab of the format.",
                  "Export to File", ui::Icon::Exclamation);
    return false;
  }
  bool exportFailed() const { return exportFailed_; }

 private:
  static void hideIn(report::Report& r, const char* band, const char* suffix) {
    // A negative control number means the loaded layout has no such band, which lets one list
    // serve all the layouts.
    if (const int c = r.control(std::string("?") + band + suffix); c >= 0) r.hide(c);
  }
  static void bindTotals(report::Report& r, const std::string& kind, const BondingTotals& t) {
    const bool group = kind == "GROUP";
    // Section and grand totals share one structure but not one naming scheme, for instance
    // GROUPCONTRACTAMOUNT against GRANDCONTRACT, so each line spells out both names and kind picks
    // one.
    auto b = [&](const char* g, const char* grand, const rt::Decimal& v) { r.bindField(group ? g : grand, v); };
    b("GROUPCONTRACTAMOUNT", "GRANDCONTRACT", t.contract);
    b("GROUPCOSTTODATE", "GRANDCOSTTODATE", t.costToDate);
    b("GROUPPRIORYRSCOST", "GRANDPRIORCOSTS", t.priorCost);
    b("GROUPCURRENTYRSCOST", "GRANDCURRENTCOSTS", t.currentYrsCost);
    b("GROUPCOSTTOCOMPLETE", "GRANDCOSTTOCOMPLETE", t.costToComplete);
    b("GROUPESTTOTALCOST", "GRANDESTTOTALCOST", t.estTotalCost);
    b("GROUPESTFINALPROFIT", "GRANDESTFINALPROFIT", t.estFinalProfit);
    b("GROUPPRIORYRSPROFIT", "GRANDPRIORYEARSPROFIT", t.priorProfit);
    b("GROUPGROSSPROFIT", "GRANDGROSSPROFIT", t.grossProfit);
    b("GROUPCURRENTYRSPROFIT", "GRANDCURRENTYEARSPROFIT", t.currentYrsProfit);
    b("GROUPCOSTPLUSPROFIT", "GRANDCOSTPLUSPROFIT", t.costPlusProfit);
    b("GROUPPRIORYRSEARNINGS", "GRANDPRIOREARNINGS", t.priorYrsEarnings);
    b("GROUPCURRENTYRSEARNINGS", "GRANDCURRENTCOSTPROFIT", t.currentYrsEarnings);
    b("GROUPBILLEDTODATE", "GRANDBILLEDTODATE", t.billedToDate);
    b("GROUPPRIORYRSBILLINGS", "GRANDPRIORBILLINGS", t.priorBillings);
    b("GROUPCURRENTYRSBILLINGS", "GRANDCURRENTBILLINGS", t.currentYrsBillings);
    b("GROUPBILLINGSINEXCESS", "GRANDBILLINEXCESS", t.billingInExcess);
    b("GROUPCOSTINEXCESS", "GRANDCOSTINEXCESS", t.costInExcess);
    b("GROUPCONTRACTBALANCE", "GRANDCONTRACTBAL", t.contractBalance);
    b("GROUPLABORCOST", "GRANDLABORCOST", t.labor);
    b("GROUPLABOROVERHEAD", "GRANDLABOROVERHEAD", t.laborOverhead);
    b("GROUPOTHERCOST", "GRANDOTHERCOST", t.otherCost);
    b("GROUPCONTRACTLESSBUDGET", "GRANDCONTRACTLESSBUDGET", t.contractLessBudget);
    b("GROUPBUDGETED", "GRANDBUDGETED", t.budgeted);
    b("GROUPBILLINGINEXCESSSHORT", "GRANDBILLINGINEXCESSSHORT", t.billingInExcessShort);
    b("GROUPPERCMPLET", "GRANDPERCCOMPLETE", t.percentComplete);
    b("GROUPPERGM", "GRANDGM", t.percentGrossMargin);
  }

  // Passes, sections and their jobs in printing order.
  void plan(const JCLIMITS_Record& f) {
    passes_ = layout_.letter == 'L' ? 2 : 1;
    std::vector<std::size_t> order(figures_.jobs.size());
    // Positions are sorted, not the rows, so figures_.jobs stays in place and a Job step can refer
    // to its row by index.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::string sort = f.BondingSort.clip();
    const auto& jobs = figures_.jobs;
    // Order is heading, then status, which puts "C" before "I", then the format's own sort.
    // Contracts run from large to small: 900 prints before 500. The sort is stable, so jobs with
    // equal contracts or names keep the order they were gathered in.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const JobFigures &x = jobs[a], &y = jobs[b];
      if (x.sortId != y.sortId) return x.sortId < y.sortId;
      if (x.status != y.status) return x.status < y.status;
      if (sort == "C") return x.contract > y.contract;
      if (sort == "N") return x.jobName < y.jobName;
      return rt::compareText(x.jobId, y.jobId) < 0;
    });
    const std::string limit = f.CompleteInProcess.clip();
    std::vector<std::pair<const char*, const char*>> groups;  // status, label
    // "I" leaves out the completed group and "C" the one in progress; another value keeps both. A
    // job whose status is blank matches neither group and gets no step.
    if (limit != "I") groups.push_back({"C", "Completed Totals:"});
    if (limit != "C") groups.push_back({"I", "In Progress Totals:"});
    for (int pass = 1; pass <= passes_; ++pass) {
      plan_.push_back({Action::PassStart, pass});
      for (const std::string& heading : figures_.sections) {
        // The heading "Job" counts as already printed, so a report sorted that way has no heading
        // line. Other headings wait for their first job: a section without jobs prints none, and
        // one with both groups prints it once, above the completed jobs.
        bool headed = heading == "Job";
        for (const auto& [status, label] : groups) {
          bool any = false;
          for (std::size_t i : order) {
            if (jobs[i].sortId != heading || jobs[i].status != status) continue;
            if (!headed) {
              plan_.push_back({Action::SortHeading, pass, 0, heading});
              headed = true;
            }
            plan_.push_back({Action::Job, pass, i, label});
            any = true;
          }
          // A group without jobs gets no totals band.
          if (any) plan_.push_back({Action::SectionEnd, pass, 0, label});
        }
      }
      // When no heading was met, the pass ends without grand totals or legend.
      if (!figures_.sections.empty()) plan_.push_back({Action::PassEnd, pass});
    }
  }

  // Rows of the export file and RXQUEUE lines come from one pass: the last.
  bool writesExport(int pass) const { return pass == passes_; }

  void act(ReportRun& run, const Action& a) {
    report::Report& r = run.report();
    const int p = a.pass - 1;
    switch (a.kind) {
      case Action::PassStart:
        pass_ = a.pass;
        run.restartBars();
        // Forgets the last band of the pass before, so the first rule band of this pass cannot
        // take its fill.
        lastBarBand_.clear();
        // The second pass shows other columns, so the H1 headings give way to the H2 ones.
        if (a.pass == 2) {
          showHeader(r, "H1:", false);
          showHeader(r, "H2:", true);
        }
        if (writesExport(a.pass)) sheet_->newPass();
        break;
      case Action::SortHeading:
        heading_ = a.text;
        bar(run, "SORTHEADER");
        r.print("SORTHEADER");
        if (writesExport(a.pass)) {
          run.exportLine(sheet_->sortHeading(a.text));
          if (exportFile_) rows_.sortHeading(a.text);
        }
        break;
      case Action::Job:
        printJob(run, figures_.jobs[a.job], a);
        break;
      case Action::SectionEnd:
        groupString_ = a.text;
        // The rule is printed before the totals band takes its bar. The other way round, bar()
        // would have noted the totals band and the rule would take its fill instead of the one
        // above it.
        rule(run, layout_.rule[p]);
        bar(run, layout_.group[p]);
        r.print(layout_.group[p]);
        if (writesExport(a.pass)) {
          for (const std::string& l : sheet_->sectionTotals(a.text, group_)) run.exportLine(l);
          if (exportFile_) rows_.sectionTotals(a.text, group_);
        }
        bar(run, "SPACE");
        r.print("SPACE");
        // Cleared after both the print and the export, which read the same totals; the next group
        // starts from zero.
        group_ = BondingTotals();
        break;
      case Action::PassEnd:
        grandString_ = "Grand Totals:";
        rule(run, layout_.rule[p]);
        bar(run, layout_.grand[p]);
        r.print(layout_.grand[p]);
        if (writesExport(a.pass)) {
          for (const std::string& l : sheet_->grandTotals(grand_)) run.exportLine(l);
        }
        if (layout_.letter == 'S') {
          // printJob adds negative excesses here with their sign. Excesses of -300 and 500 print
          // as 300 under and 500 over.
          under_ = under_.abs();
          over_ = over_.abs();
          bar(run, "UNDEROVERSHORT");
          r.print("UNDEROVERSHORT");
          for (const std::string& l : sheet_->underOver()) run.exportLine(l);
        }
        if (exportFile_ && writesExport(a.pass)) rows_.grandTotals(grand_, under_, over_);
        r.print(layout_.legend[p]);
        if (writesExport(a.pass))
          for (const std::string& l : sheet_->legend()) run.exportLine(l);
        // Ends the page between the two passes, so the headings changed at the start of the second
        // pass do not share a page with the first pass's rows.
        if (layout_.letter == 'L' && a.pass == 1) r.endPage();
        // The second pass adds the same jobs again; without this its grand totals would come out
        // doubled.
        grand_ = BondingTotals();
        under_ = over_ = rt::Decimal();
        break;
    }
  }

  // The readability bar of a band, noted for the rule band that follows.
  void bar(ReportRun& run, const std::string& band) {
    run.bar(band);
    lastBarBand_ = band;
  }
  // A rule band takes the fill of the band before it, without a turn of its own.
  void rule(ReportRun& run, const char* band) {
    report::Report& r = run.report();
    const int b = r.band(band), before = lastBarBand_.empty() ? -1 : r.band(lastBarBand_);
    // With no band noted before it, the rule gets no colour.
    if (b >= 0) r.setBandFill(b, before >= 0 ? r.bandFill(before) : report::kNoColour);
    r.print(band);
  }

  // A job id prints whole: its column holds the company's id length in
  // capitals (the heading "Job #" needs five), and the job name (its
  // heading and the customer lines under it) starts right after it and ends
  // where it did. An id of wider letters still prints whole, smaller
  // (`FitWhole`).
  void placeJobName(report::Report& r) {
    // The length is held between 5 and 10 characters. For 8 the id column is 8 x 74 = 592 wide,
    // and the name starts 592 + 30 = 622 after the id's left edge.
    const report::Thou chars = std::clamp<report::Thou>(JOBIDLEN, 5, 10);
    report::Thou nameX = -1;
    // Moves the left edge and keeps the right one. A control at 500, 2000 wide, moved to 622
    // becomes 1878 wide and still ends at 2500. The width stops at zero when the new edge lies
    // past the end.
    auto moveLeftEdge = [&r](int c, report::Thou x) {
      if (c < 0) return;
      report::Rect at = r.controlAt(c);
      at.w = std::max<report::Thou>(at.x + at.w - x, 0);
      at.x = x;
      r.setControlAt(c, at);
    };
    for (const char* band : kJobBands) {
      const int id = r.control(std::string("?") + band + ":JOBID");
      if (id < 0) continue;
      report::Rect at = r.controlAt(id);
      at.w = chars * kIdCharWidth;
      r.setControlAt(id, at);
      // Noted before any job is fitted, so each id is fitted from the laid-out size and not from
      // one shrunk for an earlier job.
      idFontSize_ = r.font(id).size;
      nameX = at.x + at.w + kIdGap;
      const int name = r.control(std::string("?") + band + ":JOBNAME");
      moveLeftEdge(name, nameX);
      // Taken after the move, since this is the full width cutNameShort goes back to for each job.
      if (name >= 0) nameWidth_[name] = r.controlAt(name).w;
    }
    // No job band with an id was found, so headings and customer line stay where they are.
    if (nameX < 0) return;
    for (const char* heading : {"?HS:3", "?HC:3", "?H1:3", "?H2:3", "?H3:3"}) moveLeftEdge(r.control(heading), nameX);
    if (const int c = r.control("?CUSTOMERSTRING"); c >= 0) {
      report::Rect at = r.controlAt(c);
      at.x = nameX;
      r.setControlAt(c, at);
    }
  }

  void showHeader(report::Report& r, const char* prefix, bool on) {
    // Labels are tried from 1 upwards until one is missing, so a layout's heading numbers must run
    // without a gap: those after a gap would not be switched.
    for (int i = 1;; ++i) {
      const int c = r.control("?" + std::string(prefix) + std::to_string(i));
      if (c < 0) break;
      r.setHidden(c, !on);
    }
  }

  void printJob(ReportRun& run, const JobFigures& j, const Action& a) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = f_;
    const int p = a.pass - 1;
    groupString_ = a.text;
    // The row is copied into the bound member and altered there. figures_ keeps the original,
    // which a second pass reads again.
    job_ = j;
    // A name pasted with a tab or line break prints on its one line, as the
    // export and the workbook write it.
    job_.jobName = rt::oneLine(job_.jobName);
    completionDate_ = j.completionDate;
    d_ = DeriveFigures(job_, f.GJournal == 1);
    const std::string band = layout_.job[p];
    // Both marks need their switch in the format and a strict excess: billing 1,000.00 on a
    // contract of 1,000.00 is not marked, 1,000.01 is.
    flag(r, band, ":ASTERISK", f.APJournal == 1 && j.billedToDate > j.contract, ":ASTERISKTEXT");
    flag(r, band, ":TILDE", f.CRJournal == 1 && j.costToDate > j.estTotalCost, ":TILDETEXT");
    if (f.ColorCoding) colourJob(r, j.jobId);
    FitWhole(r, r.control("?" + band + ":JOBID"), idFontSize_, j.jobId);
    cutNameShort(r, r.control("?" + band + ":JOBNAME"));
    // A balance under fifty cents either way is taken as zero: 0.49 becomes 0.00, 0.50 stays. It
    // is done before the print, the export and the totals, so all three agree.
    if (d_.contractBalance.abs() < rt::Decimal::fromRaw(50, 2)) d_.contractBalance = rt::Decimal::fromRaw(0, 2);
    bar(run, band);
    r.print(band);
    const bool exports = writesExport(a.pass);
    if (exports) {
      ExportRow& row = run.exportRow();
      sheet_->job(row, job_, d_);
      run.exportLine(row);
    }
    if (exports && exportFile_) rows_.job(job_, d_);
    for (const std::string* c : {&j.customer1, &j.customer2}) {
      // A job has up to two customer lines, and blank ones take no space on the page or in the
      // export.
      if (rt::CLIP(*c).empty()) continue;
      customer_ = *c;
      bar(run, "DETAILCUSTOMER");
      r.print("DETAILCUSTOMER");
      if (exports) run.exportLine(sheet_->customer(*c));
    }
    // Added after the cent adjustments above and after DeriveFigures, so a total is the sum of the
    // values the rows show. A job counts once for its section and once for the pass.
    group_.add(job_, d_);
    grand_.add(job_, d_);
    // A negative excess goes to the under side; zero and above go to the over side.
    if (d_.billingInExcessShort.sign() < 0)
      under_ += d_.billingInExcessShort;
    else
      over_ += d_.billingInExcessShort;
    run.progress(++printed_, printedTotal_);
  }

  // A name too wide for its column is cut by the engine a blank short of
  // the column's end: the next column (the short modified layout's date)
  // starts only 20 after it. A name that fits keeps the column whole.
  void cutNameShort(report::Report& r, int control) {
    // Only name columns placed by placeJobName have a width noted; another control is left alone.
    const auto placed = nameWidth_.find(control);
    if (placed == nameWidth_.end()) return;
    const report::Font font = r.font(control);
    const report::FontMetrics m(font.name, font.size, font.style);
    report::Rect at = r.controlAt(control);
    // Starts again from the full width, because the band is reused and the job before may have
    // left it narrowed.
    at.w = placed->second;
    // With a column of 1878 and a blank 25 wide, a name that does not fit gets 1853.
    if (m.width(rt::clipView(job_.jobName)) > at.w)
      at.w = std::max<report::Thou>(at.w - static_cast<report::Thou>(std::lround(m.width(" "))), 0);
    r.setControlAt(control, at);
  }

  // The job's mark, and once any job is flagged its legend line.
  void flag(report::Report& r, const std::string& band, const char* mark, bool on, const char* text) {
    // Set for every job, on or off, since the band is reused and would otherwise carry the mark of
    // the job before.
    if (const int c = r.control("?" + band + mark); c >= 0) r.setHidden(c, !on);
    if (!on) return;
    // The legend lines are only ever turned on here. Once a flagged job has been printed, its
    // explanation stays for the legend at the end of the pass.
    for (const char* legend : kFlagLegends)
      for (const char* s : {mark, text})
        if (const int c = r.control(std::string("?") + legend + s); c >= 0) r.unhide(c);
  }

  void colourJob(report::Report& r, const std::string& id) {
    // JCH is a shared buffer, so its record is put back after the read. The colour has to be
    // worked out before that, while JCH still holds this job.
    const JCHEADER_Record kept = JCH;
    db::TableScope tables{JCHEADER};
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    const bool found = rt::ERRORCODE() == 0;
    // Closed is tested before Active, so a closed job takes its own colour whatever its Active
    // field says.
    const report::Colour colour = !found            ? report::kNoColour
                                  : JCH.Closed == 1 ? report::Colour(255)
                                  : JCH.Active != 0 ? report::kNoColour
                                                    : report::Colour(32768);
    JCH = kept;
    if (!found) return;
    // An open, active job is set to no colour explicitly, because the bands are reused and could
    // still hold the colour of the job before.
    for (const char* band : kJobBands)
      for (const char* c : {":JOBID", ":JOBNAME"})
        if (const int ctl = r.control(std::string("?") + band + c); ctl >= 0) r.setTextColour(ctl, colour);
  }

  const Layout& layout_;
  // The run's limits with the family's own fields: its bars, its cutoff
  // and its department range.
  JCLIMITS_Record f_{};
  std::uint32_t forced_ = 0;
  BondingFigures figures_;
  std::vector<Action> plan_;
  // The next step of plan_; kept between calls of step(), which is how printing resumes after a
  // slice.
  std::size_t next_ = 0;
  int passes_ = 1, pass_ = 1;
  std::int64_t printed_ = 0, printedTotal_ = 0;
  JobFigures job_;
  double idFontSize_ = 0;  // the job id's size as laid out
  std::map<int, report::Thou> nameWidth_;  // each job band's name column as placed
  DerivedFigures d_;
  BondingTotals group_, grand_;
  // Under and over billings of the current pass, gathered job by job from the sign of
  // billingInExcessShort.
  rt::Decimal under_, over_;
  std::string heading_, customer_, groupString_, grandString_, lastBarBand_;
  rt::Date effective_ = 0, completionDate_ = 0;
  std::unique_ptr<BondingSheet> sheet_;
  bool exportFile_ = false;
  bool unnamedExport_ = false;  // ticked without a file name: said at the end
  bool exportFailed_ = false;
  ExportRows rows_;
};

// The layout letter of the format the run will print ('S' when the format is
// not there or names none); none, told, when the format cannot be read.
std::optional<char> LetterOfFormat() {
  // Reads the format through the global JCL buffer and restores it, so the caller's record is
  // untouched. The error code and the letter are both taken before the restore.
  const JCLIMITS_Record kept = JCL;
  db::ManagerScope files{Access_JCLIMITS};
  db::CLEAR(JCLIMITS);
  // Text without a number gives id 0.
  JCL.LimitID = static_cast<std::uint32_t>(std::strtoul(REPORTFILTER.clip().c_str(), nullptr, 10));
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  const int error = rt::ERRORCODE();
  // Only the first character counts as the letter.
  const char letter = error == 0 && !JCL.BondingFormat.clip().empty() ? JCL.BondingFormat.clip()[0] : 'S';
  JCL = kept;
  // A format that is not there goes on as 'S'. Another read error warns and stops, because the
  // layout asked for is then unknown.
  if (error != 0 && error != rt::kRecordNotFound) {
    ShowStandardWarningText(35, "JCLimits");
    return std::nullopt;
  }
  return letter;
}

}  // namespace

// The layout is settled before the run is set up, because the report's label is part of the run's
// settings. Both early exits set GLOBALRESPONSE to RequestCancelled and return it, so a caller can
// look at either.
int PrintBonding() {
  const std::optional<char> letter = LetterOfFormat();
  if (!letter) return GLOBALRESPONSE = RequestCancelled;
  const Layout* chosen = LayoutOf(*letter);
  if (!chosen) {
    // Printed as another layout it would pass for what was asked.
    ShowMessage({"The saved format asks for Report Format \"" + std::string(1, *letter) +
                     "\", which this report does not have: choose \"Short Format\", \"Short Modified\", "
                     "\"Long (8\u00bd\" x 11\")\" or \"Long (8\u00bd\" x 14\")\" in the format.  Nothing was printed.",
                 "Bonding Report", MessageIcon::Exclamation});
    return GLOBALRESPONSE = RequestCancelled;
  }
  const Layout& layout = *chosen;
  ReportRunSettings s;
  s.procedureName = "PrintJCBonding";
  s.resourceFile = "reports/bonding/tlyjcbnd";
  s.reportLabel = layout.label;
  s.progressLabel = "P83$PROGRESSWINDOW";
  s.parameterLines = 0;
  s.textExportFile = "~TLYJC.TXT";
  s.previewProgressTitle = "Calculating Totals";
  s.applyLandscape = false;
  s.titleControls = {"?COMPANYNAME", "?HS:1", "?HC:1", "?H1:1", "?H2:1", "?H3:1"};
  s.footerControls = {"?REPORTRUNDATE", "?REPORTRUNTIME", "?PAGEPROMPT", "?PAGECOUNT", "?REPORTFOOTERMESSAGE"};
  s.countedRows = [] {
    // The table has to be open while its records are counted, so the count is taken inside the
    // scope and returned after it.
    db::ManagerScope files{Access_JCCOST};
    const std::int64_t n = db::RECORDS(JCCOST);
    return n;
  };
  s.pdfFileName = kBondingPdfName;
  s.formatOrder = FormatOrder::Stored;
  // The body keeps a reference to the layout, which is an entry of the static table and so
  // outlives the run.
  BondingBody body(layout);
  ReportRun run(s);
  const int rv = run.execute(body);
  // Waits until execute() has returned, because the file is written in the body's last step. It is
  // left out when the format was not found, on a universal run, and when writing failed.
  if (run.result().found && !run.universal() && !body.exportFailed()) OpenExportFile(run.format());
  return rv;
}

}  // namespace tlyjc::bonding

// PrintBondingFormat calls this by name. It takes no arguments: the format's id comes in
// REPORTFILTER and the outcome goes back in globals.
extern "C" void PRINTJCBONDING() { tlyjc::bonding::PrintBonding(); }
