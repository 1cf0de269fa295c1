#pragma once
// What the analysis reports' bodies share on the run frame: the selection
// walked a few jobs per slice with the progress over the budget lines, the
// company settings and vendors open, and the job title band.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "calc/CalcQueues.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/NOTES.h"
#include "db/TableScope.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/JobPanels.h"
#include "reports/analysis/LevelSums.h"
#include "reports/common/SeriesHeadings.h"
#include "rt/Decimal.h"
#include "rt/Picture.h"
#include "reports/common/ReportRun.h"

namespace tlyjc::analysis {

// A figure as an export column: written with `picture`, without blanks.
std::string ExportFigure(const rt::Decimal& value, const rt::Picture& picture);
// A percent counted in points as an export column: the text file has the
// figure as `picture` writes it, a workbook the percent in a percent format.
std::string ExportPercentFigure(const rt::Decimal& value, const rt::Picture& picture);
// The export's money picture ("n-15.2"), for a typed row's money cell.
const rt::Picture& ExportMoneyPicture();
// An export column of figures: each shown to the places of its picture and
// kept typed in a row, formatted only when the run exports.
class ExportColumn {
 public:
  // A percent column's figures are counted in points (ExportPercentFigure).
  explicit ExportColumn(const char* picture, bool percent = false) : picture_(picture), percent_(percent) {}
  // The figure as the column shows it, kept typed in `row`.
  void to(ExportRow& row, const rt::Decimal& figure) const;

 private:
  rt::Picture picture_;
  bool percent_;
};

// part / whole x 100; 0 when the whole is 0.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole);

// A report's money figures at one level (`v`, in the order of the
// report's figure names), added figure by figure, each held whole
// whatever it comes to.
template <std::size_t N>
struct FigureSums {
  std::array<ReportTotal<2>, N> v{};
  void add(const FigureSums& s) {
    for (std::size_t i = 0; i < N; ++i) v[i] = v[i].value() + s.v[i].value();
  }
  // Each figure a money cell of `row`.
  void moneyTo(ExportRow& row) const {
    for (const auto& m : v) row.figure(m.value(), ExportMoneyPicture());
  }
};

// A band's export line as a report hands it to the family's printing: a row
// of typed cells, or a line the report made as text.
class BandLine {
 public:
  BandLine(const ExportRow& row) : row_(&row) {}  // NOLINT(google-explicit-constructor)
  BandLine(const std::string& text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  BandLine(const char* text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  void to(ReportRun& run) const {
    if (row_) run.exportLine(*row_);
    else run.exportLine(text_);
  }
  // The line's text, as its export would write it.
  std::string str() const { return row_ ? row_->str() : std::string(text_); }

 private:
  const ExportRow* row_ = nullptr;
  std::string_view text_;
};

// A labour or burden line's posted hours and pay split (overtime with the
// premium time).
struct LineHourSplit {
  rt::Decimal regularHours, overtimeHours, regularCost, overtimeCost;
};
// The splits of the job's lines by their record id; false (noted as a read
// failure) when the read failed.
bool ReadLineHourSplits(const std::string& job, std::unordered_map<std::string, LineHourSplit>& splits);
// Adds a labour ('L') line's hours and pay, or a burden ('B') line's cost,
// to the job's LaborHoursQueue row (added when missing).
void AddLineHours(const std::string& job, std::string_view type, const rt::Decimal& unitsToDate,
                  const rt::Decimal& costToDate, const LineHourSplit& split);

// The sums of a job or of the report that its contract panel shows.
struct PanelSums {
  rt::Decimal budget, cost, projected;
};

// Where the family's reports differ around their lines; the defaults are
// those of reports A, B, C and G.
struct BodyOptions {
  // The job's notes print before its title or extended heading.
  bool notesBeforeTitle = false;
  // The job's notes print under their heading band and close with a
  // spacer; false: the note bands alone.
  bool notesHeading = true;
  // Between the job's id and name in the title's export line.
  std::string titleGap = "  ";
  // Spacer bands after a job that does not end its page.
  int spacersAfterJob = 1;
  // The job's contract panel after its totals under "Print Extended Footers".
  bool jobPanel = true;
  // "Grand Totals on Separate Page" is read.
  bool grandOnPageOfItsOwn = true;
  // The grand totals print after a format naming one job too.
  bool grandForOneJob = false;
  // The change-order captions before the count: the extended heading's,
  // the job panel's and the report panel's (the count then `grandEnd`).
  std::string headingChangeOrders = " Change Orders (";
  std::string jobChangeOrders = "Total Change Orders(";
  std::string grandChangeOrders = "Total Change Orders(";
  std::string grandEnd = "):";
  // A ?SPACE, or a new page under "New Page for Each Job", before every job
  // but the first (the separator after a job is then left out).
  bool separatorBeforeJob = false;
  // "Print Extended Headers" is read.
  bool extendedHeading = true;
  // "Include Hours Worked" prints the job's hours after its totals.
  bool hoursWorked = true;
  // The spacer after a job takes a readability bar.
  bool barOnJobSpacer = true;
  // The job title's export line ends with "Contract:" and the job's
  // original and current contract in the last two of six columns.
  bool titleContract = false;
  // Each job's contract figures (its change orders, billing and retention)
  // are worked out at its title and added to the report's grand sums; off
  // for a report that prints none of them.
  bool contractFigures = true;
  // Lines the export repeats after each job's title or extended heading
  // (before its notes): the report's column headings.
  std::vector<std::string> headingLines;
};

class AnalysisReportBody : public ReportBody {
 public:
  bool step(ReportRun& run) override;

 protected:
  // Binds the job heading's names (JOBIDSTRING, JCH:JobID, JCH:JobName, the
  // contract figures), the change-order band's and the shared panels'.
  void bindJob(ReportRun& run);
  // Binds the hours-worked band's names (OTQ:...).
  void bindHours(ReportRun& run);
  // Binds the line's code as the report shows it (COSTCODEDISPLAY, what
  // costCodeDisplay_ holds) and its description (JCC:Description).
  void bindLineCode(ReportRun& run);
  // The selection of the reports that test no department, inactive job or
  // figure after the calculation (J, I): a stored cost to date must
  // exceed the limit; the headings' job fields read narrow.
  static SelectionOptions LineTestsOnly();
  // What a job's title line carries after the job's name in the export
  // (cells of its row, right after the name), added once the heading has
  // worked out the job's contract figures (a date window lowers the current
  // contract first), so it shows the figures the page does.
  using TitleTail = std::function<void(ExportRow& row)>;
  // A job's start for a report with the summary by cost type: the queue
  // emptied, then the job's heading (printJobTitle with `exportTail`).
  void startJobWithCostTypes(ReportRun& run, const TitleTail& exportTail = {});
  // Starts the selection on the run's format; reads the SYSTEMS row into
  // its buffer and opens APVENDOR.
  void startSelection(ReportRun& run, SelectionOptions options = {});
  // The same for a report keeping its totals in `sums`: the report's own
  // (grand) start again at zero, as every format of the run does.
  template <class Sums>
  void startSelection(ReportRun& run, SelectionOptions options, LevelSums<Sums>& sums) {
    startSelection(run, std::move(options));
    sums.grand = {};
  }
  // Committed costs or unposted entries in the cost to date mark its
  // column: the heading reads `marked`; answers whether it is marked.
  static bool MarkCostToDate(ReportRun& run, const char* marked);
  // The JCHEADER fields the job headings, panels and totals read
  // (printJobTitle and what follows it), for a narrow job walk.
  static std::vector<std::string> HeadingJobFields();
  // The heading of the job in the JCHEADER buffer: its contract figures
  // (added to the report's), the page header's job text, status colours,
  // then the extended heading, or `?JOBTITLE` with its line (`exportTail`
  // follows the title's export column) and the job's name for its totals;
  // then its notes when the format asks for them.
  void printJobTitle(ReportRun& run, const TitleTail& exportTail = {});
  // `stored` (the job as the selection read it, before its heading brought
  // its figures back to the window) into the JCHEADER buffer, the job's
  // balances worked out again from it; the heading's change orders stay.
  void takeStoredJob(const JCHEADER_Record& stored);

  // The job's accepted lines in print order, each in line_, figures_ and
  // the JCCOST buffer when `take` sums and prints it. Before a line each
  // subtotal level it leaves behind closes: `close` prints the level with
  // its caption ("<series> Subtotal:", or "Group <code> Total:", also kept
  // in groupTotalString_) and its sums, which then start again; after the
  // last line the levels still open close. lastDescription1_ and
  // lastDescription2_ name the series of the line taken last.
  template <class Sums>
  void walkLines(ReportRun& run, LevelSums<Sums>& sums,
                 const std::function<void(BreakLevel, const std::string& caption, const Sums&)>& close,
                 const std::function<void(const AcceptedLine&)>& take) {
    walkLines(
        run,
        [&](BreakLevel level, const std::string& caption) {
          close(level, caption, sums.at(level));
          sums.closed(level);
        },
        take);
  }
  void walkLines(ReportRun& run, const std::function<void(BreakLevel, const std::string& caption)>& close,
                 const std::function<void(const AcceptedLine&)>& take);
  // A labour line's hours into `s` (`Sums::estHours`, `Sums::toDateHours`,
  // both `Hours`): its budgeted units as the calculation ran on them (before
  // any back-out) and its quantity to date as summed; a line of another type
  // has none.
  template <class Sums>
  void countLineHours(const AcceptedLine& a, Sums& s) const {
    if (line_.CostType.clipped() != "L") return;
    s.estHours = a.storedUnitBudget.value();
    s.toDateHours = figures_.QuantityToDate.value();
  }
  // The band of a level's subtotal.
  static const char* SubtotalBand(BreakLevel level);
  // The export row of a level's subtotal, its caption in place (a series'
  // in the first column, a sub-series' or group's in the second); the
  // report adds its columns and hands it to printSubtotal.
  static ExportRow LevelRow(ReportRun& run, BreakLevel level, std::string_view caption);

  // The captions of the subtotal, job and grand bands, and each level's
  // sums (`Sums::v`, one figure per name) as GROUP<name>2, GROUP<name>,
  // CG<name>, TOTAL<name> and GRAND<name>.
  template <class Sums, std::size_t N>
  void bindLevels(ReportRun& run, const LevelSums<Sums>& sums, const char* const (&names)[N]) {
    bindLevelCaptions(run);
    const std::pair<const char*, const Sums*> levels[] = {
        {"GROUP", &sums.series1}, {"CG", &sums.group}, {"TOTAL", &sums.job}, {"GRAND", &sums.grand}};
    for (std::size_t i = 0; i < N; ++i) {
      bindLevelField(run, std::string("GROUP") + names[i] + "2", sums.series2.v[i]);
      for (const auto& [prefix, level] : levels) bindLevelField(run, prefix + std::string(names[i]), level->v[i]);
    }
  }
  // Each level's hours (`Sums::estHours`, `Sums::toDateHours`) as the
  // layouts name them: ESTHOURS2 and TODATEHOURS2, ESTHOURS, CGESTHOURS,
  // TOTALESTHOURS, GRANDESTHOURS and GRANDTODATHOURS.
  template <class Sums>
  void bindLevelHours(ReportRun& run, const LevelSums<Sums>& sums) {
    const struct {
      const char *est, *toDate;
      const Sums* level;
    } levels[] = {{"ESTHOURS2", "TODATEHOURS2", &sums.series2},
                  {"ESTHOURS", "TODATEHOURS", &sums.series1},
                  {"CGESTHOURS", "CGTODATEHOURS", &sums.group},
                  {"TOTALESTHOURS", "TOTALTODATEHOURS", &sums.job},
                  {"GRANDESTHOURS", "GRANDTODATHOURS", &sums.grand}};
    for (const auto& l : levels) {
      bindLevelField(run, l.est, l.level->estHours);
      bindLevelField(run, l.toDate, l.level->toDateHours);
    }
  }
  // The captions alone (LastJobDescription, GROUPTOTALSTRING,
  // LASTGROUPDESCRIPTION and LASTGROUPDESCRIPTION2), for a report that
  // binds its levels' sums its own way.
  void bindLevelCaptions(ReportRun& run);
  static void bindLevelField(ReportRun& run, const std::string& name, const ReportTotal<2>& field);
  static void bindLevelField(ReportRun& run, const std::string& name, const HoursTotal& field);

  // A vendor's name (clipped; empty for no such vendor), read once per run.
  const std::string& vendorName(std::uint32_t vendor);
  // The vendor has a row (its name may be blank).
  bool vendorFound(std::uint32_t vendor);

  // The line's change orders of every status (within the format's date
  // window when it has one), each `?CHANGEORDERS` with its export line.
  void printChangeOrders(ReportRun& run, const JCCOST_Record& line);
  // The same with the amount in export column `amountColumn` (0-based;
  // printChangeOrders puts it in the sixth).
  // `codePrefix` not 0: the details of every code whose first
  // `codePrefix` characters are the line's (every cost type of its code);
  // `window` false: whatever the format's date window; the "C/O: " text in
  // export column `textColumn`.
  // `beforeEach`, when given, runs before each change order prints.
  void printChangeOrders(ReportRun& run, const JCCOST_Record& line, int amountColumn, std::size_t codePrefix = 0,
                         bool window = true, int textColumn = 1, const std::function<void()>& beforeEach = {});

  // A subtotal band with its export line and an empty one; framed (detail
  // mode) between the rule band `rule` (none when null) and a spacer.
  void printSubtotal(ReportRun& run, const char* rule, const char* band, const BandLine& line, bool framed);
  // `?JOBTOTALS` with its export line and an empty one, then endJob().
  void printJobTotals(ReportRun& run, const BandLine& line, const PanelSums& job);
  // After a job's totals: hours worked, the extended job totals, then the
  // page break of a new page per job, or a spacer.
  void endJob(ReportRun& run, const PanelSums& job);
  // The grand totals `band` after a spacer (when `spacer`), or on a page of
  // their own; nothing at all for a format naming one job (unless
  // `grandForOneJob`) or the format asks for the extended footer, which
  // follows them in every run.
  void printGrandTotals(ReportRun& run, const BandLine& line, const PanelSums& grand,
                        const char* band = "?GRANDTOTALS", bool spacer = true);
  // The extended footer's way of ending the report (false when the format
  // does not ask for it): the grand totals `band` with `line`, then
  // `?EXTENDEDFOOTER` with the report's contract panel.
  bool printExtendedFooter(ReportRun& run, const char* band, const BandLine& line, const PanelSums& grand,
                           bool spacer);

  // The job's notes (the job in the JCHEADER buffer), each `?NOTE` with
  // its export line.
  void printNotes(ReportRun& run);

  // The hours worked of `job` (its row of LaborHoursQueue, rates worked
  // out) with their export rows, the burdened rates' row when
  // `burdenedRow`; nothing for a job without a row.
  void printHoursWorked(ReportRun& run, const std::string& job, bool burdenedRow);

  // One selected job (its lines in selection_->lines()).
  virtual void printJob(ReportRun& run) = 0;
  // After the last job.
  virtual void finish(ReportRun& run) = 0;

  std::unique_ptr<AnalysisSelection> selection_;
  db::TableScope vendors_;  // APVENDOR, from the selection's start to the report's end
  std::string jobIdString_;
  // The line walkLines() hands to its report, with its figures.
  JCCOST_Record line_{};
  LineFigures figures_;
  std::string lastDescription1_, lastDescription2_, groupTotalString_;
  // The line's code, type and group as the report lays them out.
  std::string costCodeDisplay_;
  BodyOptions bodyOptions_;

 private:
  void printExtendedHeader(ReportRun& run);
  // The grand totals `band` with its export line and an empty one: on a
  // page of their own under "Grand Totals on Separate Page" (when the
  // report reads it), else after a spacer when `spacer`.
  void printGrandBand(ReportRun& run, const char* band, const BandLine& line, bool spacer);
  // The panel's figures: the job's (`grand` false) or the report's.
  void fillPanel(const PanelSums& sums, bool grand);
  void exportPanel(ReportRun& run, bool grand);

  std::unordered_map<std::uint32_t, std::string> vendorNames_;
  std::unordered_set<std::uint32_t> missingVendors_;
  // No job has been headed yet in this run.
  bool firstJob_ = true;
  std::string subtotalCaption_;
  // The series descriptions of the run's lines, read once each.
  SeriesDescriptions seriesDescriptions_;
  JCCOD_Record changeOrder_{};
  JCCOH_Record changeOrderHeader_{};
  // The job heading and the contract panels.
  JobContract contract_;
  std::array<std::string, 3> address_;
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::string costring_;
  NOTES_Record note_{};
  LaborHoursRow hours_{};
  struct Panel {
    std::string originalCaption, revisedCaption;
    rt::Decimal original, changeOrders, contract, billed, unbilled, retained, outstanding;
    PanelSums sums;
    ProfitFigures profit;
  } panel_;
  // The report's sums of the jobs' contract figures.
  rt::Decimal grandContractOrig_, grandContractCurrent_, grandBilled_;
};

}  // namespace tlyjc::analysis
