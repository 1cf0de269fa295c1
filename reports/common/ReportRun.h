#pragma once
// One run of a saved-format report. Every report family, and the schedule's
// charts, run the same way: find the format named by REPORTFILTER (by its
// key, or in slices of rows where the thermometer shows the formats read)
// under the progress window, set the layout up for it (colours, the
// user's font, landscape), run the report's body in slices of a few jobs so
// Cancel is heard in long runs, then preview or print, write and mail the PDF,
// export the queued lines and drop the page files. What a family or report
// does differently is a ReportRunSettings value; what it prints is its
// ReportBody.
//
//   struct CostBody : tlyjc::ReportBody {
//     void begin(ReportRun& run, const RunLimits& limits) override { ...limit lines, export header, selection... }
//     bool step(ReportRun& run) override { ...a few jobs...; return moreJobs; }
//   };
//   ReportRunSettings s = AnalysisReportSettings("PrintCostvsBudget", "P12$REPORT", ...);
//   CostBody body;
//   ReportRun(s).execute(body);
//
// The run reads the hand-over values (REPORTFILTER, GLO:PRINTPREVIEW, the
// zoom, UNIVERSALREPORT) once, when it starts, and keeps the format row it
// found in its own copy (format()), which nothing else overwrites, and the
// limits it completed from that row once (limits()), which it hands the body.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/TextLines.h"

#include "data/tables/JCLIMITS.h"
#include "frame/MessageBox.h"
#include "kits/tagHTMLHelp.h"
#include "report/ReportExport.h"
#include "report/ReportLayout.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/RunLimits.h"
#include "rt/FString.h"

namespace report {
class Report;
enum class RunOutcome;
class PageFileQueue;
struct PrintOptions;
}
namespace db {
struct FileDecl;
}
namespace ui {
class ProgressWindow;
}

namespace tlyjc {

class PdfReportGenerator;

// ---- library-wide report flags (one instance, kept between runs)
// Make the PDF of the pages / open it once made: the analysis launcher's
// reports and the listings they start.
extern std::uint8_t PdfRequested;
extern std::uint8_t ViewPdfWhenDone;
// The same pair of the summary and work-in-progress reports.
extern std::uint8_t ReportPdfRequested;
extern std::uint8_t ReportViewPdf;
// The same pair of the scheduling reports.
extern std::uint8_t MAKEPDF;
extern std::uint8_t VIEWPDF;
// The PDF request of the unit price, field report and listing reports (which
// share VIEWPDF with the scheduling reports).
extern std::uint8_t PDFME;

// ---- limit-description lines: LIMIT1 to LIMIT12 print in the page footer
// and close the export; LIMIT13 and LIMIT14 are kept, never printed.
extern rt::FString<100> LIMIT1, LIMIT2, LIMIT3, LIMIT4, LIMIT5, LIMIT6, LIMIT7, LIMIT8, LIMIT9, LIMIT10, LIMIT11,
    LIMIT12, LIMIT13, LIMIT14;
// LIMIT<n>, n from 1 to 14.
rt::FString<100>& LimitLine(int n);
// Lines 1 to 14 from `lines` in order (later lines are dropped), the rest blank.
void SetLimitLines(const std::vector<std::string>& lines);

// How readability bars run over the printed bands.
enum class BarRhythm : std::uint8_t {
  Threes,     // three shaded bands, three plain, across every band kind
  Alternate,  // one shaded, one plain
  None,       // the report shades nothing
};

// What "nothing printed" says when printing directly with the report open.
enum class EmptyWhenPrinting : std::uint8_t {
  Counted,  // "Nothing to Print..." counted from the report's main table, as when previewing
  Plain,    // NothingToPrntTitle / NothingToPrntText as loaded
  // Plain also when no format row was read at all (an empty JCLIMITS).
  PlainAlways,
};

// The order the saved formats are read in: by their id's key, or as stored.
// The row found is the same; only the course of the scan differs.
enum class FormatOrder : std::uint8_t { ById, Stored };

// Where a run finds its format row.
class FormatRows {
 public:
  virtual ~FormatRows() = default;
  // Rows to read (the progress window's total).
  virtual std::int64_t count() = 0;
  // Opens the walk; false when it cannot be opened (the run goes on: it
  // then reads nothing).
  virtual bool open() = 0;
  // Reads the next row; false at the end, or when the read failed (noted
  // with ReadFailed: the run then tells standard warning 35, and a run
  // that found no format stops there instead of finding nothing to print).
  virtual bool next() = 0;
  // The rows of count() the row read stands for on the thermometer.
  virtual std::int64_t stoodFor() const { return 1; }
  // The row read is the format the run prints.
  virtual bool matches() = 0;
  virtual void close() = 0;
};

// The saved formats (JCLIMITS, in `order`) with the row whose id is the
// number `id`. A read error other than the end ends the walk, and the run
// shows warning 35 with "JCLimits".
std::unique_ptr<FormatRows> SavedFormatRows(std::uint32_t id, FormatOrder order = FormatOrder::ById);
// The same row read by its id's key, standing for the whole walk: the run's
// choice when its body drives the thermometer. A failed read is told as the
// walk's is; a missing id reads as a walk that met only other formats.
std::unique_ptr<FormatRows> SavedFormatByKey(std::uint32_t id);

// The recipient of a report's e-mailed PDF.
struct MailRecipient {
  std::string address, name, subject;
};

struct ReportRunSettings {
  // The procedure's mixed-case name ("PrintCostvsBudget"): the error
  // object's procedure name during the run and the print job's name when
  // the layout has no title.
  std::string procedureName;
  // The report and progress window layouts, found in `resourceFile` (the
  // procedure's own resource file) so that labels repeated by other modules
  // never mix.
  std::string resourceFile;
  std::string reportLabel;
  std::string progressLabel;

  // The PDF request flag and the view flag of the family.
  std::uint8_t* pdfRequest = &PdfRequested;
  std::uint8_t* viewPdf = &ViewPdfWhenDone;

  // Export: the report copies its printed lines to RXQUEUE, offers "Export
  // This Report" and closes the export with the first `parameterLines` limit
  // lines that are not blank (0: no "Report Parameters:" block).
  bool exports = true;
  int parameterLines = 12;
  std::string exportIcon = "Export.ico";
  // The preview's own text output ("~TLYJC.TXT"), empty for none.
  std::string textExportFile;
  // Passed through to the preview.
  int previewOptions = 0;
  // The progress window's title when previewing, in place of the loaded
  // ProgWinTitlePrvw (empty: that one).
  std::string previewProgressTitle;

  // The family's changes to the loaded layout before the report opens
  // (bands it shares with its other reports, for instance); false refuses
  // the layout with the text it leaves in `why`.
  std::function<bool(report::ReportLayout& layout, std::string& why)> adaptLayout;

  // Layout set-up when the format is found.
  bool applyColours = true;
  bool applyLandscape = true;  // on JCL:Orientation 'L'
  bool landscapeBeforeFont = false;
  // How much wider every control's left and width grows in landscape.
  double landscapeFactor = 1.3333;
  std::vector<std::string> titleControls{"?COMPANYNAME", "?REPORTTITLE"};
  std::vector<std::string> shadingBoxes{"?HEADERSHADING"};
  std::vector<std::string> footerControls{"?REPORTRUNDATE", "?REPORTRUNTIME", "?PAGEPROMPT", "?REPORTPAGENO",
                                          "?REPORTFOOTERMESSAGE"};
  bool footerLimitLines = true;  // LIMIT1..12 take the footer colour too

  BarRhythm bars = BarRhythm::Threes;
  // A new page between jobs starts the bars again (restartBars()); false:
  // they run on across the whole report.
  bool barsRestartOnNewPage = true;
  // The thermometer follows the body's progress(); false: it shows the
  // saved formats read, and the body's progress is not shown.
  bool bodyProgress = true;

  // The body's progress reads "12 of 57 records processed" (the count never
  // going back) instead of the percent.
  bool recordsProcessed = false;
  // LIMIT1 to LIMIT14 are blank again once the run has ended.
  bool clearLimitLinesAtEnd = false;

  // The "Nothing to Print..." text counts the rows of this table (JCCOST
  // for most reports); empty: the loaded NothingToPrvw/NothingToPrnt texts.
  std::function<std::int64_t()> countedRows;
  EmptyWhenPrinting emptyWhenPrinting = EmptyWhenPrinting::Counted;

  // Where the format row is found; empty: SavedFormatByKey(REPORTFILTER),
  // or SavedFormatRows(REPORTFILTER, formatOrder) when the thermometer
  // follows the formats read.
  std::function<std::unique_ptr<FormatRows>()> formatRows;
  FormatOrder formatOrder = FormatOrder::ById;
  // The run goes back to the folder it started in. Off: it never moves the
  // process's folder, which every thread shares.
  bool restoreStartFolder = true;

  // The family's SelectedJournals names a job date (analysis, summary,
  // work in progress, unit price): the run's limits complete its open end
  // too (CompleteJobDateWindow).
  bool jobDateWindow = false;

  // The unattended run (UNIVERSALREPORT 1) skips the preview and messages
  // and always makes the PDF; false: the switch is not read.
  bool honourUniversal = true;
  // The signed-on user's report font and size replace the layout's.
  bool userFont = true;
  // When the format is met: PDFFILENAME := PDFPATH & pdfFileName
  // ("\Labor Unit Price Report.pdf") and the e-mail, PDF and export
  // requests are cleared (an unattended run asks for its PDF again).
  // Empty: the launcher's PDFFILENAME is kept.
  std::string pdfFileName;
  // The export starts with the report's title and an empty line after the
  // company name (false: the company name alone, then the headings).
  bool exportTitleRow = true;
  // The company name goes into the export as stored, trailing blanks too.
  bool exportCompanyWhole = false;
  // The "Report Parameters:" block from these lines (the non-blank ones)
  // instead of the limit lines.
  std::function<std::vector<std::string>()> parameterBlock;
  // The icon of the "Nothing to Print" messages.
  std::string emptyIcon = "Exclamation";
  // A run the user cancelled answers completed all the same.
  bool cancelAnswersCompleted = false;
  // A run the user cancelled says so once it has stopped.
  bool cancelMessage = true;
  // The layout's own font: the user's report font replaces it unless it
  // names this one.
  std::string layoutFont = "Arial Narrow";
  // The preview's zoom flags: 0 takes the saved-format reports' (16 at zoom
  // 1, 8 above); otherwise these, with 16 added at zoom 1.
  int zoomFlagsBase = 0;
  std::string exportCaption = "Export This Report";
  // ACCOUNTFIELD for the export ("ExportCO"); empty leaves it alone.
  std::string exportAccountField;
  // A PDF asked for by an earlier report is not this one's: the request
  // flag is cleared when the run starts.
  bool clearPdfRequestAtStart = false;
  // Where an e-mailed PDF goes; empty: MM:TOADDRESS, MM:TONAME, MM:SUBJECT.
  std::function<MailRecipient()> mailRecipient;
  // "Generate PDF File" chosen in the preview: where the PDF goes
  // (PDFFILENAME) and whether it opens once written; false when the user
  // gave up. Empty: the file dialog "PDF File Name and Location", then
  // "View PDF?".
  std::function<bool(bool& open)> askPdf;
  // The PDF's own settings (paper, title, fonts embedded), once the
  // generator is set up from the report; empty: the generator's defaults.
  std::function<void(PdfReportGenerator& pdf, report::Report& r)> setUpPdf;
};

// A countedRows that opens `table`, counts its rows and closes it.
std::function<std::int64_t()> CountRowsOf(const db::FileDecl& table);

class ReportRun;

// What a report prints once its format row is found.
class ReportBody {
 public:
  virtual ~ReportBody() = default;
  // Binds the report's use names (called once, after the layout is loaded).
  virtual void bind(ReportRun& run) = 0;
  // The format was found and the layout set up: limit lines (from the
  // format as set, run.format()), export header, selection (from `limits`,
  // the run's limits completed once). Nothing to print yet.
  virtual void begin(ReportRun& run, const RunLimits& limits) = 0;
  // One slice of the body (a few jobs, see ReportRun::jobsPerSlice()):
  // false once the report is printed to its end. A body that cannot go on
  // calls ReportRun::fail() and answers false.
  virtual bool step(ReportRun& run) = 0;
};

// How a run ended.
struct ReportRunResult {
  bool found = false;        // the format row was found (and its body began)
  bool completed = false;    // the body ran to its end
  bool cancelled = false;    // the user cancelled (a partial preview is not a cancel)
  int pages = 0;             // pages made
  bool printed = false;      // pages went to the printer
  bool pdfAsked = false;     // a PDF was asked for with pages to put in it
  bool pdfWritten = false;   // ... and written
  bool mailed = false;
  bool exported = false;
  // A page could not be written, or the body failed: nothing shown,
  // printed, exported or sent, and the run answers cancelled.
  bool failed = false;
};

// The PDF the last run on this thread wrote: its file, and whether it was
// written by that run. A caller that starts a launcher and collects its file
// (the universal job report) clears it first and takes only a file a run
// wrote since, never an older one of the same name.
struct LastRunPdf {
  std::string file;
  bool written = false;
  // Why the PDF the run was to write was not written (the generator's
  // words, "File too large"); empty when it was, or none was asked for.
  std::string failure;
};
extern thread_local LastRunPdf LastReportPdf;

// Under the universal job report, the file a report's PDF is written to (a
// part in the run's temporary folder), so that a part never takes the
// report's own name in the user's PDF folder. Empty: the report's own file.
extern thread_local std::string UniversalPartFile;

class ReportRun {
 public:
  explicit ReportRun(ReportRunSettings settings);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // The whole run; answers GLOBALRESPONSE as it leaves it.
  int execute(ReportBody& body);
  const ReportRunResult& result() const { return result_; }
  // The output step alone, for pages another engine made (a report laid
  // out in the designer): previews `r`'s pages (or prints them), then
  // writes, opens and mails the PDF as asked, as a run ends. Answers
  // GLOBALRESPONSE as the preview leaves it.
  int output(report::Report& r, bool preview);

  // ---- for the body
  report::Report& report();
  const ReportRunSettings& settings() const { return settings_; }
  // The format row as it was found (what the limit lines say); the body
  // may set its family's own switches here (its bars, its cutoff).
  JCLIMITS_Record& format() { return format_; }
  const JCLIMITS_Record& format() const { return format_; }
  // The run's limits, completed from the row once when it was found (the
  // view begin() was given).
  const RunLimits& limits() const { return limits_; }
  // Hand-over values as read at the start.
  bool previewing() const { return preview_; }
  bool universal() const { return universal_; }
  std::uint32_t formatId() const { return formatId_; }
  // Jobs (or other units) a body handles per step: a few, one once the user
  // confirmed a Cancel.
  int jobsPerSlice() const;
  // Progress of the body: `done` of `total` in the window's percent text.
  void progress(std::int64_t done, std::int64_t total);
  // The text over the thermometer while the body runs ("Generating ...").
  void setProgressText(std::string text);
  // The readability bar before printing `band` (the format's ColorBars and
  // BarColor, the settings' rhythm); starts again for every format.
  void bar(std::string_view band);
  // The same step of the bars for a part of a band (a stripe of a panel):
  // true when that step is shaded; false too when the format shows no bars.
  bool barStep();
  // The next banded band starts a run of shaded ones (a new page per job),
  // unless the settings keep the bars running.
  void restartBars() {
    if (settings_.barsRestartOnNewPage) barCounter_ = 0;
  }
  // Export lines (nothing when the report does not export). startExport
  // clears EXPORTME and RXQUEUE and starts with the company name, the title,
  // an empty line and the report's column headings. The run keeps the lines
  // and queues them in RXQUEUE, with the parameter lines, when the user
  // chooses to export. `columns` says what each column holds, for the
  // workbook made of the export (report::ColumnKind; Typed past the list).
  void startExport(std::string_view title, const std::vector<std::string>& headings,
                   std::vector<report::ColumnKind> columns = {});
  void exportLine(std::string_view line);
  // A line of typed cells, made into its text only when the user exports
  // (ExportRow); exportRow() is the run's one row, emptied with its room
  // kept, so that a line built in it allocates nothing once the longest has
  // been built; it keeps nothing when the report does not export. One line
  // at a time: the next exportRow() empties it again.
  ExportRow& exportRow() {
    ExportLines* lines = settings_.exports ? &exportLines_ : nullptr;
    if (exportRow_.lines() != lines) exportRow_ = ExportRow(lines);
    exportRow_.clear();
    return exportRow_;
  }
  void exportLine(const ExportRow& row);
  // An export line heading the columns below it (a section's headings, where
  // the report has no headings of its own at the top).
  void exportHeadingLine(std::string_view line);
  // The body cannot go on (a table it reads failed, the calculation ended
  // the program): the run stops after this slice, shows `why` once its
  // progress window has closed (nothing when the failure was already told),
  // and drops its pages: a report with parts missing is neither previewed,
  // printed, made a PDF of, exported nor mailed.
  void fail(std::optional<MessageRequest> why);
  bool failing() const { return failing_; }
  // The run date and time taken when the progress window opened.
  std::int32_t runDate() const { return runDate_; }
  std::int32_t runTime() const { return runTime_; }

 private:
  struct Slices;
  // The steps of a run: the hand-over values read and the state of an
  // earlier run dropped; the layout loaded and bound; one slice of the
  // engine's (the format's walk, then the body); the format found and the
  // body begun; what the run's end makes of its outcome.
  void startRun();
  bool loadLayout(ReportBody& body);
  bool slice(ReportBody& body, Slices& slices);
  void beginBody(ReportBody& body);
  void settle(report::RunOutcome outcome, bool walkEnded);
  void setUpLayout();
  void openReport();
  void endOfRun(int outcome);
  void takeZoom();
  void nothingToPrint();
  void showPages(report::Report& r);
  void print(report::Report& r, int copies, const report::PrintOptions* chosen);
  void writePdf(report::Report& r);
  // A read the body noted as failed (ReadFailure.h), or a lost connection
  // to the company's server met by anything the run read, fails the run.
  void takeReadFailure();
  void finish();

  ReportRunSettings settings_;
  ReportRunResult result_;
  JCLIMITS_Record format_{};
  RunLimits limits_;
  std::unique_ptr<report::Report> report_;
  ui::ProgressWindow* window_ = nullptr;
  // The report's own page list once collected (never copied: on a long run
  // it is as large as the pages are many); none before.
  const report::PageFileQueue* pdfPages_ = nullptr;
  bool havePages() const;
  bool preview_ = true;
  bool universal_ = false;
  std::uint32_t formatId_ = 0;
  int zoomFlags_ = 0;
  int savedCopies_ = 1;
  bool reportOpened_ = false;
  bool namerSet_ = false;
  bool escaped_ = false;
  bool failing_ = false;
  std::optional<MessageRequest> failure_;
  std::uint64_t lossesAtStart_ = 0;  // db::connectionLosses() when the run began
  int barCounter_ = 0;
  std::int64_t highestShown_ = 0;
  // Lines for the export, handed to RXQUEUE (typed rows made text) only
  // when the user exports.
  ExportLines exportLines_;
  ExportRow exportRow_;
  report::ExportLayout exportLayout_;
  int response_ = 2;
  int* rowsPerSlice_ = nullptr;
  std::int32_t runDate_ = 0, runTime_ = 0;
  std::string startFolder_;
  std::string previousProcedure_;
  // What F1 and Help open in the preview.
  kits::tagHTMLHelp help_;
};

// Job status colours of a job's id and name: red when closed, none when
// active, green otherwise.
std::int32_t JobStatusColour(bool closed, bool active);

}  // namespace tlyjc
