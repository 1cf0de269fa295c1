#include "reports/common/ReportRun.h"

#include <algorithm>
#include <filesystem>

#include "data/Globals.h"
#include "data/tables/USERFILE.h"
#include "db/ConnectionLoss.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/LibraryFrame.h"
#include "frame/MessageBox.h"
#include "frame/PdfReportGenerator.h"
#include "frame/ReportDisplayStrings.h"
#include "db/ReadFailure.h"
#include "db/ReadSnapshot.h"
#include "frame/StandardWarnings.h"
#include "frame/WindowFrame.h"
#include "reports/common/ReadFailure.h"
#include "report/DisplayStrings.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportExport.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/ProgressWindow.h"
#include "ui/Window.h"

namespace tlyjc {

std::uint8_t PdfRequested = 0;
std::uint8_t ViewPdfWhenDone = 0;
std::uint8_t ReportPdfRequested = 0;
std::uint8_t ReportViewPdf = 0;
std::uint8_t MAKEPDF = 0;
std::uint8_t VIEWPDF = 0;
std::uint8_t PDFME = 0;
thread_local LastRunPdf LastReportPdf;
thread_local std::string UniversalPartFile;

rt::FString<100> LIMIT1, LIMIT2, LIMIT3, LIMIT4, LIMIT5, LIMIT6, LIMIT7, LIMIT8, LIMIT9, LIMIT10, LIMIT11, LIMIT12,
    LIMIT13, LIMIT14;

rt::FString<100>& LimitLine(int n) {
  static rt::FString<100>* const lines[] = {&LIMIT1, &LIMIT2,  &LIMIT3,  &LIMIT4,  &LIMIT5,  &LIMIT6,  &LIMIT7,
                                            &LIMIT8, &LIMIT9, &LIMIT10, &LIMIT11, &LIMIT12, &LIMIT13, &LIMIT14};
  return *lines[n < 1 ? 0 : n > 14 ? 13 : n - 1];
}

void SetLimitLines(const std::vector<std::string>& lines) {
  for (int i = 1; i <= 14; ++i) LimitLine(i) = i <= static_cast<int>(lines.size()) ? lines[i - 1] : std::string();
}

std::int32_t JobStatusColour(bool closed, bool active) { return closed ? 255 : active ? -1 : 32768; }

std::function<std::int64_t()> CountRowsOf(const db::FileDecl& table) {
  return [&table] {
    db::File& f = table.file();
    db::TableScope tables{f};
    const std::int64_t n = db::RECORDS(f);
    return n;
  };
}

namespace {

const char* const kIni = "ZEZUZADE.INI";

class SavedFormats : public FormatRows {
 public:
  SavedFormats(std::uint32_t id, FormatOrder order) : id_(id), order_(order) {}
  std::int64_t count() override {
    db::ManagerScope files{Access_JCLIMITS};
    const std::int64_t n = db::RECORDS(JCLIMITS);
    return n;
  }
  bool open() override {
    formats_.open(Access_JCLIMITS);
    CLEAR(JCL);
    if (order_ == FormatOrder::Stored) SET(JCLIMITS);
    else SET(JCL_KEYLIMITID, JCL_KEYLIMITID);
    return rt::ERRORCODE() == 0;
  }
  bool next() override {
    NEXT(JCLIMITS);
    if (rt::ERRORCODE()) {
      ReadFailed("JCLimits");
      return false;
    }
    return true;
  }
  bool matches() override { return JCL.LimitID == id_; }
  void close() override { formats_.close(); }

 private:
  std::uint32_t id_;
  FormatOrder order_;
  db::ManagerScope formats_;
};

// The format read by its id's key: the ids are unique, so it is the row
// either walk would stop at. The read stands for the whole walk: the
// thermometer shows every format read once it is done; a company whose
// formats hold no such id reads one row that is not the format, as the walk
// met only such rows, and an empty table none.
class KeyedFormat : public FormatRows {
 public:
  explicit KeyedFormat(std::uint32_t id) : id_(id) {}
  std::int64_t count() override {
    db::ManagerScope files{Access_JCLIMITS};
    rows_ = db::RECORDS(JCLIMITS);
    return rows_;
  }
  bool open() override {
    formats_.open(Access_JCLIMITS);
    return true;
  }
  bool next() override {
    if (read_) return false;
    read_ = true;
    CLEAR(JCL);
    JCL.LimitID = id_;
    GET(JCLIMITS, JCL_KEYLIMITID);
    if (GetFailed("JCLimits")) return false;
    found_ = rt::ERRORCODE() == 0;
    if (!found_) CLEAR(JCL);
    return found_ || rows_ > 0;
  }
  std::int64_t stoodFor() const override { return rows_; }
  bool matches() override { return found_; }
  void close() override { formats_.close(); }

 private:
  std::uint32_t id_;
  std::int64_t rows_ = 0;
  bool read_ = false;
  bool found_ = false;
  db::ManagerScope formats_;
};

// The signed-on user's row (font, e-mail text); blank when there is none.
USERFILE_Record signedOnUser() {
  USERFILE_Record out{};
  USERFILE_Meta().clear(&out);
  db::ManagerScope files{Access_USERFILE};
  const USERFILE_Record kept = USR;
  CLEAR(USR);
  USR.UserID = USERID;
  GET(USERFILE, USR_KEYUSERID);
  if (rt::ERRORCODE() == 0) out = USR;
  USR = kept;
  return out;
}

std::string qualified(const std::string& file, const std::string& label) {
  return file.empty() ? label : file + "::" + label;
}

std::uint32_t formatIdOf(std::string_view filter) {
  const std::string s = rt::CLIP(filter);
  std::uint32_t id = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') break;
    id = id * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return id;
}

}  // namespace

std::unique_ptr<FormatRows> SavedFormatRows(std::uint32_t id, FormatOrder order) {
  return std::make_unique<SavedFormats>(id, order);
}

std::unique_ptr<FormatRows> SavedFormatByKey(std::uint32_t id) { return std::make_unique<KeyedFormat>(id); }

ReportRun::ReportRun(ReportRunSettings settings) : settings_(std::move(settings)) {}
ReportRun::~ReportRun() = default;

report::Report& ReportRun::report() { return *report_; }

int ReportRun::jobsPerSlice() const {
  // A few jobs per slice while the run goes; one once the user asked to stop.
  return rowsPerSlice_ && *rowsPerSlice_ <= 1 ? 1 : 5;
}

void ReportRun::progress(std::int64_t done, std::int64_t total) {
  if (!window_ || !settings_.bodyProgress) return;
  if (settings_.recordsProcessed) {
    highestShown_ = std::max(highestShown_, done);
    window_->setPercentLabel([shown = highestShown_, total](const ui::ProgressWindow&) {
      return std::to_string(shown) + " of " + std::to_string(total) + " records processed";
    });
  }
  window_->setTotal(total > 0 ? total : 1);
  window_->setDone(done > total ? total : done);
}

void ReportRun::setProgressText(std::string text) {
  if (window_) window_->setText(std::move(text));
}

void ReportRun::bar(std::string_view band) {
  if (settings_.bars == BarRhythm::None || !format_.ColorBars || format_.BarColor <= 0) return;
  const int b = report_->band(band);
  if (b < 0) return;
  report_->setBandFill(b, barStep() ? format_.BarColor : report::kNoColour);
}

bool ReportRun::barStep() {
  if (settings_.bars == BarRhythm::None || !format_.ColorBars || format_.BarColor <= 0) return false;
  if (settings_.bars == BarRhythm::Threes) {
    barCounter_ = barCounter_ % 6 + 1;
    return barCounter_ <= 3;
  }
  barCounter_ = barCounter_ % 2 + 1;
  return barCounter_ == 1;
}

void ReportRun::startExport(std::string_view title, const std::vector<std::string>& headings,
                            std::vector<report::ColumnKind> columns) {
  if (!settings_.exports) return;
  EXPORTME = 0;
  {
    auto lock = RXQUEUE.lock();
    RXQUEUE.free();
  }
  exportLines_.clear();
  exportLines_.add(settings_.exportCompanyWhole ? COMPANYNAME.view() : COMPANYNAME.clipped());
  if (settings_.exportTitleRow) {
    exportLines_.add(title);
    exportLines_.add("");
  }
  for (const std::string& line : headings) exportLines_.add(line);
  exportLayout_ = {exportLines_.size(), std::move(columns)};
}

void ReportRun::exportLine(std::string_view line) {
  if (!settings_.exports) return;
  // Kept in the run's blocks: a queue entry per line made the heap grow by
  // two allocations a line for an export the user seldom asks for.
  exportLines_.add(line);
}

void ReportRun::exportLine(const ExportRow& row) {
  if (settings_.exports && row.lines() == &exportLines_) exportLines_.add(row);
}

void ReportRun::exportHeadingLine(std::string_view line) {
  if (!settings_.exports) return;
  exportLayout_.headingLines.push_back(exportLines_.size());
  exportLines_.add(line);
}

void ReportRun::takeReadFailure() {
  if (db::connectionLosses() != lossesAtStart_) {
    // The company's server went away during the run: some read was cut,
    // whether or not its caller noted it: that is the failure told.
    (void)TakeReadFailure();
    fail(MessageRequest{db::connectionLostText("the report was reading the company's records", db::LostWork::Read),
                        db::kConnectionLostTitle, MessageIcon::Exclamation});
    return;
  }
  if (auto f = TakeReadFailure()) fail(std::move(f->message));
}

void ReportRun::fail(std::optional<MessageRequest> why) {
  if (failing_) return;  // the first failure is the one told
  failing_ = true;
  failure_ = std::move(why);
}

void ReportRun::openReport() {
  report::setPrinterCopies(1);
  if (!reportOpened_) {
    report_->open();
    reportOpened_ = true;
  }
  if (report::printerCopies() != report_->copies()) report_->setCopies(report::printerCopies());
  savedCopies_ = report_->copies();
  if (report_->collate()) report_->setCopies(1);
  if (report_->title().empty()) report_->setTitle(settings_.procedureName);
}

void ReportRun::setUpLayout() {
  report::Report& r = *report_;
  if (!settings_.pdfFileName.empty()) {
    PDFFILENAME = PDFPATH.clip() + settings_.pdfFileName;
    EMAILME = 0;
    *settings_.pdfRequest = 0;
    EXPORTME = 0;
  }
  if (universal_) *settings_.pdfRequest = 1;
  barCounter_ = 0;
  if (settings_.applyColours) {
    auto colour = [&](const std::string& name, std::int32_t c) {
      if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
    };
    for (const auto& c : settings_.titleControls) colour(c, REPORTTITLECOLOR);
    for (const auto& b : settings_.shadingBoxes) {
      const int ctl = r.control(b);
      if (ctl < 0) continue;
      if (REPORTSHADINGCOLOR == -1) r.hide(ctl);
      else r.setFill(ctl, REPORTSHADINGCOLOR);
    }
    for (const auto& c : settings_.footerControls) colour(c, REPORTFOOTERCOLOR);
    if (settings_.footerLimitLines)
      for (int i = 1; i <= 12; ++i) colour("LIMIT" + std::to_string(i), REPORTFOOTERCOLOR);
  }
  auto landscape = [&] {
    if (settings_.applyLandscape && format_.Orientation == "L") r.makeLandscape(settings_.landscapeFactor);
  };
  if (settings_.landscapeBeforeFont) landscape();
  if (settings_.userFont) {
    const USERFILE_Record user = signedOnUser();
    r.applyUserFont(user.ReportFontName.clip(), static_cast<double>(user.ReportFontSize), settings_.layoutFont);
  }
  if (!settings_.landscapeBeforeFont) landscape();
}

// The walk of the saved formats and the body, as the engine runs its
// slices: which part the next slice is in, and how far the thermometer got.
struct ReportRun::Slices {
  FormatRows& rows;
  ui::ProgressWindow& window;
  report::RunControl& control;
  std::int64_t rowsToRead = 0, rowsRead = 0;
  bool started = false, haveRow = false, inBody = false, walkEnded = false;

  void readRow() {
    haveRow = rows.next();
    if (haveRow) rowsRead += rows.stoodFor();
    if (!inBody) {
      window.setTotal(rowsToRead > 0 ? rowsToRead : 1);
      window.setDone(rowsRead);
    }
  }
};

int ReportRun::execute(ReportBody& body) {
  // Every read of the run is watched, and what a pass before it met (a
  // sorting pass's) is the run's too: such a run stops before it prints.
  // Until the run has told a failed read, nothing it writes is written.
  const db::WorkUnit unit(false);
  ReadWatch watch;
  // The run's reads see one state of the company, whatever another station
  // posts meanwhile; it ends when the pages are made (the preview and the
  // output read nothing of the company's), or however the run ends.
  std::optional<db::ReadSnapshot> snapshot(std::in_place);
  startRun();
  if (!loadLayout(body)) {
    LibraryErrors.SetProcedureName(previousProcedure_);
    GLOBALRESPONSE = RequestCancelled;
    return GLOBALRESPONSE;
  }
  // A thermometer that shows the formats read through the body needs the
  // walk's course; one the body drives needs only the row.
  std::unique_ptr<FormatRows> rows = settings_.formatRows     ? settings_.formatRows()
                                     : settings_.bodyProgress ? SavedFormatByKey(formatId_)
                                                              : SavedFormatRows(formatId_, settings_.formatOrder);
  const std::int64_t rowsToRead = rows->count();
  ui::ProgressWindow pw("Progress...", rowsToRead, qualified(settings_.resourceFile, settings_.progressLabel));
  window_ = &pw;
  runDate_ = rt::TODAY();
  runTime_ = rt::CLOCK();
  report::RunControl control;
  control.preview = preview_;
  rowsPerSlice_ = &control.rowsPerSlice;
  Slices slices{*rows, pw, control, rowsToRead};
  const report::RunOutcome outcome =
      report::runReport(*report_, pw, control, [&](ui::ProgressWindow&) { return slice(body, slices); });
  rows->close();
  snapshot.reset();
  takeReadFailure();  // the format's own rows, or the last slice's reads
  window_ = nullptr;
  escaped_ = control.escaped;
  settle(outcome, slices.walkEnded);
  finish();
  return GLOBALRESPONSE;
}

void ReportRun::startRun() {
  result_ = {};
  pdfPages_ = nullptr;
  LastReportPdf = {};
  failing_ = false;
  failure_.reset();
  limits_ = RunLimits();
  lossesAtStart_ = db::connectionLosses();
  takeReadFailure();
  previousProcedure_ = LibraryErrors.GetProcedureName();
  // The preview's help is the page of the window the report was started
  // from (its browse or form), at the page's top.
  if (std::optional<kits::tagHTMLHelp> caller = WindowFrame::HelpOf(ui::Window::top())) {
    help_ = *caller;
    help_.SetTopic(help_.Topic().substr(0, help_.Topic().find('#')));
  } else {
    help_.Init(HELPNAME.clip());
    help_.SetTopic(settings_.procedureName);
  }
  LibraryErrors.SetProcedureName(settings_.procedureName);
  LoadReportDisplayStrings("Do you wish to PREVIEW this Report?", "Preview", "", kIni);
  if (!settings_.previewProgressTitle.empty()) {
    report::DisplayStrings texts = report::displayStrings();
    texts.ProgWinTitlePrvw = settings_.previewProgressTitle;
    report::setDisplayStrings(texts);
  }
  std::error_code ec;
  startFolder_ = std::filesystem::current_path(ec).string();
  report::setPrinterCopies(1);
  takeZoom();
  if (settings_.clearPdfRequestAtStart) *settings_.pdfRequest = 0;
  preview_ = GLO.PRINTPREVIEW != 0;
  universal_ = settings_.honourUniversal && UNIVERSALREPORT == 1;
  formatId_ = formatIdOf(REPORTFILTER.clip());
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  response_ = RequestCancelled;
}

bool ReportRun::loadLayout(ReportBody& body) {
  report::ReportLayout layout;
  std::string why;
  if (!report::loadReportLayout(qualified(settings_.resourceFile, settings_.reportLabel), layout, &why) ||
      (settings_.adaptLayout && !settings_.adaptLayout(layout, why))) {
    MessageRequest m;
    m.text = "The report layout " + settings_.reportLabel + " could not be loaded." + (why.empty() ? "" : "|" + why);
    m.title = settings_.procedureName;
    m.icon = MessageIcon::Exclamation;
    ShowMessage(m);
    return false;
  }
  report_ = std::make_unique<report::Report>(std::move(layout));
  report::Report& r = *report_;
  r.bind("COMPANYNAME", [] { return rt::Value(COMPANYNAME.clip()); });
  r.bind("REPORTFOOTERMESSAGE", [] { return rt::Value(REPORTFOOTERMESSAGE.clip()); });
  r.bind("ReportRunDate", [this] { return rt::Value(static_cast<std::int64_t>(runDate_)); });
  r.bind("ReportRunTime", [this] { return rt::Value(static_cast<std::int64_t>(runTime_)); });
  for (int i = 1; i <= 12; ++i) r.bind("LIMIT" + std::to_string(i), [i] { return rt::Value(LimitLine(i).clip()); });
  body.bind(*this);
  return true;
}

bool ReportRun::slice(ReportBody& body, Slices& s) {
  if (!s.started) {
    s.started = true;
    if (failing_) return false;
    // A lost server connection is told once, when the run stops.
    if (!s.rows.open() && !db::connectionLost()) ShowStandardWarningNumber(36);
    s.readRow();
    if (!s.haveRow) return false;  // no format at all: the report never opens
    openReport();
  }
  if (s.inBody) {
    const bool more = body.step(*this);
    takeReadFailure();
    if (failing_) return false;
    if (more) return true;
    s.inBody = false;
    result_.completed = true;
    s.readRow();
  }
  for (int i = 0; i < s.control.rowsPerSlice && s.haveRow; ++i) {
    if (*settings_.pdfRequest && !namerSet_) {
      report_->setPageNamer([](int page) { return ReportPreviewTempFileName(page); });
      namerSet_ = true;
    }
    if (s.rows.matches()) {
      beginBody(body);
      s.inBody = true;
      return !failing_;
    }
    s.readRow();
  }
  if (s.haveRow) return true;
  s.walkEnded = true;
  response_ = RequestCompleted;
  return false;
}

void ReportRun::beginBody(ReportBody& body) {
  format_ = JCL;
  result_.found = true;
  // The limits are completed once, from the row as found, before the body
  // reads any figure; the body is handed them, never the means to make them.
  limits_ = RunLimits(format_, runDate_, settings_.jobDateWindow);
  setUpLayout();
  body.begin(*this, limits_);
  takeReadFailure();
}

void ReportRun::settle(report::RunOutcome outcome, bool walkEnded) {
  // A read no slice took: the saved formats' walk, after the body or before
  // it found the format. A report printed whole is still shown; a run that
  // found nothing says why, never that the limits left nothing to print.
  if (outcome != report::RunOutcome::Failed && !failing_)
    if (std::optional<NotedReadFailure> f = TakeReadFailure()) {
      if (result_.completed) {
        if (f->message) ShowMessage(*f->message);
      } else {
        fail(std::move(f->message));
      }
    }
  if (outcome == report::RunOutcome::PartialPreview) response_ = RequestCompleted;
  else if (outcome == report::RunOutcome::Cancelled) response_ = RequestCancelled;
  else if (!walkEnded) response_ = RequestCancelled;
  result_.cancelled = outcome == report::RunOutcome::Cancelled;
  if (outcome == report::RunOutcome::Failed || failing_) {
    // A report with parts missing is neither previewed, printed, made a PDF
    // of nor mailed; a page that could not be written was told by the run.
    if (outcome != report::RunOutcome::Failed && failure_) ShowMessage(*failure_);
    result_.failed = true;
    result_.completed = false;
    response_ = RequestCancelled;
  } else {
    endOfRun(static_cast<int>(outcome));
  }
}

// The zoom the preview opens at: 1 fits the page, 2 means 100 %.
void ReportRun::takeZoom() {
  zoomFlags_ = 0;
  if (settings_.zoomFlagsBase != 0) {
    zoomFlags_ = settings_.zoomFlagsBase + (GLO.PREVIEWZOOM == 1 ? 16 : 0);
    if (GLO.PREVIEWZOOM == 2) GLO.PREVIEWZOOM = 100;
  } else if (GLO.PREVIEWZOOM == 1) {
    zoomFlags_ = 16;
  } else if (GLO.PREVIEWZOOM == 2) {
    GLO.PREVIEWZOOM = 100, zoomFlags_ = 8;
  } else if (GLO.PREVIEWZOOM != 0) {
    zoomFlags_ = 8;
  }
}

bool ReportRun::havePages() const { return pdfPages_ && !pdfPages_->empty(); }

void ReportRun::nothingToPrint() {
  if (universal_) return;
  if (settings_.countedRows) report::showNothingToPrintCounted(settings_.countedRows(), settings_.emptyIcon);
  else report::showNothingToPrint(preview_, settings_.emptyIcon);
}

// `chosen`: what the user picked in the print dialog (printer, copies,
// pages), when the preview asked.
void ReportRun::print(report::Report& r, int copies, const report::PrintOptions* chosen) {
  const int kept = report::printerCopies();
  report::setPrinterCopies(r.copies());
  report::PrintOptions o;
  // The pages to print, repeated for the copies; the report's own queue
  // keeps every page file once, so all of them are removed afterwards.
  report::PageFileQueue toPrint = r.pages();
  if (chosen) {
    o = *chosen;
    toPrint.clear();
    for (std::string& f : report::pagesInRange(r.pages().files(), o)) toPrint.add(std::move(f));
    o.fromPage = o.toPage = 0;
    if (o.copies > 1) copies = o.copies;
    o.copies = 1;  // copies are made by repeating the pages
  }
  report::HANDLECOPIES(toPrint, copies);
  o.jobName = r.title();
  std::string error;
  if (report::printPages(toPrint.files(), o, &error) != 0) {
    MessageRequest m;
    m.text = "The report could not be printed: " + error + ".";
    m.title = r.title().empty() ? std::string("Print") : r.title();
    m.icon = MessageIcon::Exclamation;
    ShowMessage(m);
  } else {
    result_.printed = true;
  }
  report::setPrinterCopies(kept);
}

void ReportRun::showPages(report::Report& r) {
  r.setCopies(savedCopies_);
  report::PreviewRequest pr;
  pr.pages = &r.pages();
  pr.zoom = GLO.PREVIEWZOOM > 1 ? GLO.PREVIEWZOOM : 100;
  pr.title = r.title();
  pr.options = settings_.previewOptions;
  pr.zoomFlags = zoomFlags_;
  pr.iniFile = kIni;
  pr.textFile = settings_.textExportFile;
  pr.copies = r.copies();
  pr.help = [this] { help_.ShowTopic(); };
  pr.choices = {{"eml.ico", "Email Report (pdf)", &EMAILME}, {"pdf.ico", "Generate PDF File", settings_.pdfRequest}};
  report::PrintOptions chosen;
  pr.print = &chosen;
  if (settings_.exports) pr.choices.push_back({settings_.exportIcon, settings_.exportCaption, &EXPORTME});
  else pr.note = "This report has no export.";
  GLOBALRESPONSE = static_cast<std::uint8_t>(report::PRINTPREVIEW(pr));
  if (GLOBALRESPONSE == 1) print(r, r.copies(), &chosen);
}

void ReportRun::endOfRun(int outcomeValue) {
  const auto outcome = static_cast<report::RunOutcome>(outcomeValue);
  report::Report& r = *report_;
  // The user stopped the run: that is what ended it, not the limits.
  auto cancelled = [&] {
    if (universal_ || !settings_.cancelMessage) return;
    MessageRequest m;
    m.text = "The report was cancelled.";
    m.title = r.title().empty() ? std::string("Report Cancelled") : r.title();
    m.icon = MessageIcon::Information;
    ShowMessage(m);
  };
  auto collectPages = [&] {
    r.endPage();
    pdfPages_ = &r.pages();
    result_.pages = static_cast<int>(pdfPages_->size());
    // A figure its control cannot show printed as '#': said once, before
    // the pages are shown or printed, never printed as another figure.
    const auto& unprinted = r.unprintedFigures();
    if (universal_ || unprinted.empty()) return;
    MessageRequest m;
    m.text = "A figure is too large for its column and prints as ###: " + unprinted.front().text +
             (unprinted.size() > 1 ? " (and others)" : "") + ".";
    m.title = r.title().empty() ? settings_.procedureName : r.title();
    m.icon = MessageIcon::Exclamation;
    ShowMessage(m);
  };

  if (preview_) {
    if ((response_ == RequestCompleted && !escaped_) || outcome == report::RunOutcome::PartialPreview) {
      collectPages();
      if (universal_) {
        // Unattended: no preview, no message; the pages go to the PDF only.
      } else if (havePages()) {
        showPages(r);
      } else {
        nothingToPrint();
      }
    } else if (outcome == report::RunOutcome::Cancelled) {
      cancelled();
    } else if (!reportOpened_) {
      nothingToPrint();
    }
  } else if (outcome == report::RunOutcome::Cancelled) {
    cancelled();
  } else if (!escaped_) {
    if (reportOpened_) {
      collectPages();
      if (universal_) {
      } else if (havePages()) {
        print(r, r.collate() ? savedCopies_ : r.copies(), nullptr);
      } else if (settings_.emptyWhenPrinting == EmptyWhenPrinting::Counted) {
        nothingToPrint();
      } else {
        report::showNothingToPrint(false, settings_.emptyIcon);
      }
    } else if (settings_.emptyWhenPrinting == EmptyWhenPrinting::PlainAlways) {
      report::showNothingToPrint(false, settings_.emptyIcon);
    } else {
      nothingToPrint();
    }
  }
  // A run the user cancelled still answers so, whatever it made of its pages.
  if (!result_.cancelled || settings_.cancelAnswersCompleted) response_ = RequestCompleted;
  writePdf(r);
}

// The PDF: asked by the preview, by an e-mail, or always when unattended.
void ReportRun::writePdf(report::Report& r) {
  std::uint8_t& ask = *settings_.pdfRequest;
  std::uint8_t& view = *settings_.viewPdf;
  view = 0;
  if (EMAILME == 1) {
    ask = 1;
  } else if (universal_) {
  } else if (ask == 1 && havePages()) {
    bool open = false;
    if (settings_.askPdf) {
      if (!settings_.askPdf(open)) ask = 0;
    } else {
      std::string name = PDFFILENAME.clip();
      if (ui::FILEDIALOG("PDF File Name and Location", name, "PDF Files|*.pdf|All Files|*.*", true)) {
        PDFFILENAME = name;
        open = ui::MESSAGE("Do you wish to view the PDF file when it is created?", "View PDF?", ui::Icon::Question,
                           "&Yes|&No") == 1;
      } else {
        ask = 0;
      }
    }
    if (open) view = 1;
  }
  if (havePages() && ask == 1) {
    result_.pdfAsked = true;
    const std::string file = universal_ && !UniversalPartFile.empty() ? UniversalPartFile : PDFFILENAME.clip();
    PdfReportGenerator gen;
    gen.SetupFromReport(r, file, "", 0);
    gen.SetPaper(0, 0, 0.0, 0.0, 0);
    gen.SetAuthor();
    gen.SetTitle();
    gen.SetSubject();
    gen.SetCreator();
    gen.SetKeywords();
    if (settings_.setUpPdf) settings_.setUpPdf(gen, r);
    gen.SetRun(view == 1 ? 1 : 0);
    result_.pdfWritten = gen.GeneratePdf(pdfPages_->files(), !universal_, 0, 0) == 1;
    if (result_.pdfWritten) LastReportPdf = {gen.FILENAME.empty() ? file : gen.FILENAME, true};
    const std::string why = gen.FAILURE;
    const bool cancelled = gen.CANCELLED;
    gen.Reset();
    if (!result_.pdfWritten) {
      if (!cancelled) LastReportPdf = {file, false, why.empty() ? std::string("it could not be written") : why};
      // Said, not hidden: an unattended run answers cancelled so its caller
      // knows there is no file and why; a Cancel the user chose needs no
      // message.
      if (universal_) {
        response_ = RequestCancelled;
      } else if (!cancelled) {
        MessageRequest m;
        m.text = "The PDF file " + PDFFILENAME.clip() + " could not be written: " + why + ".";
        m.title = "PDF";
        m.icon = MessageIcon::Exclamation;
        ShowMessage(m);
      }
    }
  }
  if (result_.pdfWritten && EMAILME == 1) {
    const USERFILE_Record user = signedOnUser();
    const MailRecipient to = settings_.mailRecipient
                                 ? settings_.mailRecipient()
                                 : MailRecipient{rt::CLIP(MM.TOADDRESS), rt::CLIP(MM.TONAME), rt::CLIP(MM.SUBJECT)};
    result_.mailed = report::RIDIVEDIzurazi(2, PDFFILENAME.clip(), rt::CLIP(to.address), rt::CLIP(to.name),
                                            rt::CLIP(to.subject), user.EmailText.clip()) == 1;
  }
}

int ReportRun::output(report::Report& r, bool preview) {
  result_ = {};
  LastReportPdf = {};
  preview_ = preview;
  universal_ = false;
  takeZoom();
  response_ = RequestCompleted;
  pdfPages_ = &r.pages();
  result_.pages = static_cast<int>(pdfPages_->size());
  savedCopies_ = std::max(1, r.copies());
  if (!havePages()) nothingToPrint();
  else if (preview_) showPages(r);
  else print(r, savedCopies_, nullptr);
  writePdf(r);
  pdfPages_ = nullptr;
  return GLOBALRESPONSE;
}

void ReportRun::finish() {
  report::Report& r = *report_;
  r.close();
  if (settings_.exports && EXPORTME == 1 && !result_.failed) {
    {
      auto lock = RXQUEUE.lock();
      auto add = [](std::string_view s) {
        RXQUEUE.Line.assign(s);
        RXQUEUE.add();
      };
      for (std::size_t i = 0; i < exportLines_.size(); ++i) add(exportLines_.line(i));
      exportLines_.clear();
      if (settings_.parameterBlock) {
        add("");
        add("Report Parameters:");
        for (const std::string& line : settings_.parameterBlock())
          if (!rt::CLIP(line).empty()) add(rt::CLIP(line));
      } else if (settings_.parameterLines > 0) {
        add("");
        add("Report Parameters:");
        for (int i = 1; i <= settings_.parameterLines && i <= 12; ++i)
          if (!LimitLine(i).clip().empty()) add(LimitLine(i).clip());
      }
    }
    if (!settings_.exportAccountField.empty()) ACCOUNTFIELD = settings_.exportAccountField;
    // Told by the export itself when it could not be written or was cancelled.
    report::setExportLayout(exportLayout_);
    // offered in the folder the PDF is offered in
    result_.exported = report::REPORTEXPORT(r.title(), PDFPATH.clip()) == 0;
    report::setExportLayout({});
  }
  if (settings_.clearLimitLinesAtEnd) SetLimitLines({});
  GLOBALRESPONSE = static_cast<std::uint8_t>(response_ ? response_ : RequestCancelled);
  LibraryErrors.SetProcedureName(previousProcedure_);
  std::error_code ec;
  if (settings_.restoreStartFolder && !startFolder_.empty() &&
      rt::UPPER(std::filesystem::current_path(ec).string()) != rt::UPPER(startFolder_))
    std::filesystem::current_path(startFolder_, ec);
  pdfPages_ = nullptr;
  r.discardPages();
}

}  // namespace tlyjc
