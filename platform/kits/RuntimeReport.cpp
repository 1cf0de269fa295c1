/*
 * Prints and designs report templates over the program's own bound variables. RUNTEMPLATE takes
 * the file and action left in the FRB_ globals, loads or starts a template, then goes to
 * PROCESSDATA to print or EDITPAGE to design; the designer's preview comes back through
 * PROCESSDATA. A run compiles the template, pulls rows from the view through callbacks and keeps
 * the values of two rows, so that it can step back to the one before. Names must be bound before a
 * run, as the template, filter and order are all compiled against the same binder.
 */
#include "kits/RuntimeReport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "data/Globals.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/ReadSnapshot.h"
#include "db/RecordBinder.h"
#include "db/ViewManager.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "report/TemplateDesigner.h"
#include "report/TemplateRun.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/ResourceFolders.h"
#include "ui/ProgressWindow.h"

namespace kits {

namespace {

constexpr int kNoRow = 33;  // "record not available"

// The bytes a bound variable takes in memory, used to lay out the snapshot. Kinds not listed give
// 0, which remember() takes as nothing to save by bytes.
std::size_t refBytes(const rt::BoundRef& r) {
  switch (r.kind) {
    case rt::BoundRef::kText: return static_cast<std::size_t>(r.size);
    case rt::BoundRef::kU8: return 1;
    case rt::BoundRef::kI16:
    case rt::BoundRef::kU16: return 2;
    case rt::BoundRef::kI32:
    case rt::BoundRef::kU32: return 4;
    case rt::BoundRef::kI64:
    case rt::BoundRef::kReal:
    case rt::BoundRef::kDec64: return 8;
    case rt::BoundRef::kDec128: return 16;
    default: return 0;
  }
}

const char* kTemplateFilter = "Report templates|*.tpl|All files|*.*";

}  // namespace

// The bound variables' bytes as of the current row and the one before: a
// fixed-size variable's at its place in one run of bytes (a row saves
// hundreds of them), a text of its own by itself.
struct CRUNTIMEREPORT::Snapshot {
  struct Slot {
    rt::BoundRef ref;
    std::size_t at = 0, size = 0;    // in `current` and `previous`
    std::string current, previous;  // a std::string variable's
    std::string name;
    // Kept in the snapshots: a print run whose rows only the template
    // reads keeps the names it reads alone.
    bool kept = true;
  };
  std::vector<Slot> slots;
  std::size_t bytes = 0;  // of the fixed-size variables
  std::string current, previous;
  // whole record buffers: byte copies, or the fields' values where a field
  // owns memory of its own (a memo or a blob)
  struct Record {
    // Borrowed: the file must stay alive as long as rows are saved or restored.
    db::File* file;
    bool byFields;
    std::string current, previous;
    std::vector<rt::Value> currentValues, previousValues;
  };
  std::vector<Record> records;
};

// One memo or blob field switches the whole record to saving by values, because a byte copy would
// duplicate only the pointer to such a field's memory. Nothing is saved yet; that starts with the
// next SAVERECORDS.
void CRUNTIMEREPORT::KEEPRECORD(db::File& file) {
  bool byFields = false;
  for (const auto& f : file.meta().fields())
    if (f.kind == db::FieldKind::MEMO || f.kind == db::FieldKind::BLOB) byFields = true;
  snap_->records.push_back({&file, byFields, {}, {}, {}, {}});
}

CRUNTIMEREPORT::CRUNTIMEREPORT() : snap_(std::make_unique<Snapshot>()) {}
// Defined here because destroying the held Snapshot needs its full definition.
CRUNTIMEREPORT::~CRUNTIMEREPORT() = default;

// The text is kept in LEVELSTRING and parsed from there. The parser's answer is returned, with its
// reason in `error`; LEVELSTRING and LEVELLENGTH hold the new text even when parsing fails.
bool CRUNTIMEREPORT::SETDICTIONARY(std::string_view text, std::string* error) {
  LEVELSTRING.assign(text);
  LEVELLENGTH = text.size();
  return report::parseFieldDictionary(LEVELSTRING, dictionary_, error);
}

// Gives a bound variable its place in the snapshots. The name goes into bound_ in any case, but
// one that binds only through a getter has no storage to copy and gets no slot.
void CRUNTIMEREPORT::remember(std::string_view name) {
  bound_.emplace_back(name);
  rt::BoundRef ref;
  if (!binder_.bindRef(name, ref)) return;
  const std::size_t size = ref.kind == rt::BoundRef::kStdString ? 0 : refBytes(ref);
  if (size == 0 && ref.kind != rt::BoundRef::kStdString) return;
  // The running total is the next free offset: after a 20-byte text, a 4-byte integer gets at = 20
  // and size = 4, and the total becomes 24. A std::string gets size 0 and keeps its copies in its
  // own slot.
  snap_->slots.push_back({ref, snap_->bytes, size, {}, {}, std::string(name)});
  snap_->bytes += size;
}

// Prefers a reference to the variable itself, which can be saved and restored, and falls back to a
// getter, which can only be read. False when the name is neither, and then nothing is recorded.
bool CRUNTIMEREPORT::BINDFIELD(std::string_view name) {
  const db::RecordBinder fields;
  rt::BoundRef ref;
  if (fields.bindRef(name, ref)) {
    binder_.addRef(name, ref);
  } else {
    rt::Getter g;
    if (!fields.bind(name, g)) return false;
    binder_.add(name, std::move(g));
  }
  remember(name);
  return true;
}

// Lists the dictionary fields that the binder cannot resolve either by reference or by getter. The
// results of the probing are thrown away; an empty list means the whole dictionary can be read.
std::vector<std::string> CRUNTIMEREPORT::UnboundFields() const {
  std::vector<std::string> out;
  for (const auto& f : report::dictionaryFields(dictionary_)) {
    rt::Getter g;
    rt::BoundRef ref;
    if (!binder_.bindRef(f.name, ref) && !binder_.bind(f.name, g)) out.push_back(f.name);
  }
  return out;
}

// ---- snapshots

void CRUNTIMEREPORT::SAVERECORDS() {
  // Each save moves the snapshots on by one row: after rows 1, 2 and 3, current holds row 3 and
  // previous row 2. Swapping instead of copying lets the older buffer be reused for the new row.
  for (auto& r : snap_->records) {
    const db::TableMeta& m = r.file->meta();
    if (r.byFields) {
      r.previousValues.swap(r.currentValues);
      r.currentValues.clear();
      // Values are stored field by field, and within a field element by element; putRecord counts
      // through them in the same order.
      for (int i = 0; i < static_cast<int>(m.fields().size()); ++i)
        for (int e = 0; e < m.fields()[static_cast<std::size_t>(i)].dim; ++e)
          r.currentValues.push_back(m.get(r.file->buffer(), i, e));
    } else {
      r.previous.swap(r.current);
      r.current.assign(static_cast<const char*>(r.file->buffer()), m.recordSize());
    }
  }
  Snapshot& n = *snap_;
  n.previous.swap(n.current);
  // After the swap this is the older buffer, still empty at the second save, so it must have its
  // full size before anything is copied to an offset in it.
  n.current.resize(n.bytes);
  for (auto& s : n.slots) {
    // The bytes of a slot that is not kept are stale, which does no harm as putSlots passes over
    // the same slots.
    if (!s.kept) continue;
    if (s.ref.kind == rt::BoundRef::kStdString) {
      s.previous.swap(s.current);
      s.current = *static_cast<const std::string*>(s.ref.ptr);
    } else {
      std::memcpy(n.current.data() + s.at, s.ref.ptr, s.size);
    }
  }
}

namespace {
// Puts back the variables as `bytes` (the run of the fixed-size ones) and
// the texts (`text`: current or previous) hold them; a variable saved in
// neither is left alone.
template <class Slot>
void putSlots(const std::vector<Slot>& slots, const std::string& bytes, std::string Slot::*text) {
  for (const auto& s : slots) {
    if (!s.kept) continue;
    if (s.ref.kind == rt::BoundRef::kStdString) *static_cast<std::string*>(const_cast<void*>(s.ref.ptr)) = s.*text;
    else if (bytes.size() >= s.at + s.size) std::memcpy(const_cast<void*>(s.ref.ptr), bytes.data() + s.at, s.size);
  }
}
}  // namespace

namespace {
// Writes one saved row back into the file's record buffer; the file itself is not touched. With
// nothing saved yet the bytes have the wrong size, or the list of values is empty, and the buffer
// stays as it is.
void putRecord(db::File& file, bool byFields, const std::string& bytes, const std::vector<rt::Value>& values) {
  const db::TableMeta& m = file.meta();
  if (byFields) {
    // Runs on across fields: with a plain field followed by an array of 3, value 0 goes to the
    // first and values 1 to 3 to the array.
    std::size_t v = 0;
    for (int i = 0; i < static_cast<int>(m.fields().size()); ++i)
      for (int e = 0; e < m.fields()[static_cast<std::size_t>(i)].dim && v < values.size(); ++e)
        m.set(file.buffer(), i, values[v++], e);
  } else if (bytes.size() == m.recordSize()) {
    std::memcpy(file.buffer(), bytes.data(), bytes.size());
  }
}
}  // namespace

// Brings back the row last saved, after work that changed the buffers. Whole records go first,
// then the single variables, both from the same save.
void CRUNTIMEREPORT::RESTORERECORDS() {
  for (const auto& r : snap_->records) putRecord(*r.file, r.byFields, r.current, r.currentValues);
  putSlots(snap_->slots, snap_->current, &Snapshot::Slot::current);
}

// Puts the row before the last saved one in place. The snapshots themselves do not change, so
// RESTORERECORDS can return to the current row afterwards.
void CRUNTIMEREPORT::RESTOREPREVIOUS() {
  for (const auto& r : snap_->records) putRecord(*r.file, r.byFields, r.previous, r.previousValues);
  putSlots(snap_->slots, snap_->previous, &Snapshot::Slot::previous);
}

// ---- the view

std::string CRUNTIMEREPORT::ViewFilter() {
  // A filter starting with "=" is an expression that produces the filter: it is evaluated once,
  // when the view is opened, and its text becomes the condition. Other filters pass through
  // unchanged.
  std::string filter = FILTER.clip();
  if (filter.empty() || filter[0] != '=') return filter;
  std::string why;
  auto e = rt::Expression::compile(std::string_view(filter).substr(1), binder_, why);
  if (e) return rt::CLIP(e->evaluate().toText());
  ui::MESSAGE(why + ":|" + filter, "Report", ui::Icon::Question);
  // True for no row, so that a filter that cannot be compiled gives an empty report rather than
  // one over all the rows.
  return "0 = 1";
}

void CRUNTIMEREPORT::OPENVIEW() {
  if (!VIEW) return;
  // The template's texts may read bound names only: anything else is refused
  // here, before the view compiles them against its own tables.
  std::string filter = ViewFilter();
  std::string why;
  // Compiled only as a test; the result is dropped and the view gets the text. A refused filter
  // becomes one that matches nothing.
  if (!filter.empty() && !rt::Expression::compile(filter, binder_, why)) {
    ui::MESSAGE(why + ":|" + filter, "Report", ui::Icon::Question);
    filter = "0 = 1";
  }
  const std::string order = ORDER.clip();
  // One bad part rejects the whole order. Unlike a bad filter this does not empty the report: the
  // rows come with no sort set.
  bool orderOk = true;
  for (const std::string& part : report::orderParts(order))
    if (!rt::Expression::compile(part, binder_, why)) orderOk = false;
  if (!orderOk) ui::MESSAGE(why + ":|" + order, "Report", ui::Icon::Question);
  // Computed values the filter may name reach the view as its locals.
  for (const auto& name : bound_) {
    // Names with a colon are not handed over, nor are those bound only through a getter: TOTAL
    // would pass, CUS:NAME would not.
    rt::BoundRef ref;
    if (name.find(':') == std::string::npos && binder_.bindRef(name, ref)) VIEW->Locals().addRef(name, ref);
  }
  VIEW->SetSort(orderOk ? order : std::string());
  VIEW->SetFilter(filter);
  // The view adds what its filter and order read.
  if (READNAMEDONLY && templateNames_) {
    // templateNames_ is filled only while PROCESSDATA runs, after the template has compiled; at
    // other times the view's reads are not narrowed. ALSOREAD adds fields that code outside the
    // template needs.
    std::vector<std::string> names = *templateNames_;
    names.insert(names.end(), ALSOREAD.begin(), ALSOREAD.end());
    VIEW->SetReads(names);
  }
  // Open starts the view at its first row (a sorted view has read them all).
  VIEW->Open();
}

// Whatever stops the view gives the same code here, the end of the rows and a failed read alike.
// PROCESSDATA tells them apart afterwards through its read mark.
void CRUNTIMEREPORT::NEXTRECORD() {
  FETCHERRORCODE = VIEW && VIEW->Next() == db::Level::Benign ? 0 : kNoRow;
}

void CRUNTIMEREPORT::CLOSEVIEW() {
  if (VIEW) VIEW->Close();
}

// ---- files

std::string TemplateFileName(std::string_view searchPath, std::string_view fileName) {
  // Joins folder and name: "C:\Rep" and "a.tpl" give "C:\Rep\a.tpl". With a blank folder or a
  // blank name the name comes back alone, so a missing name never turns into a bare folder path.
  const std::string path = rt::CLIP(searchPath);
  if (path.empty() || rt::clipView(fileName).empty()) return std::string(fileName);
  return path + (path.back() == '\\' ? "" : "\\") + std::string(fileName);
}

std::string CRUNTIMEREPORT::HostFileName() const { return rt::hostPath(FILENAME.clip()); }

void CRUNTIMEREPORT::LOADREPORT() {
  // Cleared first, so that a failed load leaves it false; callers learn the result from this flag.
  // The template and its fields then keep their former values.
  LOADED = false;
  const std::string host = HostFileName();
  const report::TemplateLoad l = report::TemplateFile::load(host);
  if (!l.ok) {
    ui::MESSAGE("The report template " + FILENAME.clip() + " cannot be used.||" + l.errorText(FILENAME.clip()),
                "Report", ui::Icon::Exclamation);
    return;
  }
  TEMPLATE = l.tpl;
  // The run reads these separate fields, not the copies in TEMPLATE, so a program can change the
  // filter or order between loading and printing.
  REPORTTYPE = TEMPLATE.reportType;
  REPORTNAME = TEMPLATE.name;
  FILTER = TEMPLATE.filter;
  ORDER = TEMPLATE.order;
  COPIES = static_cast<std::uint16_t>(TEMPLATE.copies);
  LOADED = true;
}

// The reverse of LOADREPORT: the separate fields overwrite those in TEMPLATE before the file is
// written, so a change made only to TEMPLATE's name, filter, order, type or copies would be lost
// here.
void CRUNTIMEREPORT::SAVEREPORT() {
  TEMPLATE.reportType = REPORTTYPE.clip();
  TEMPLATE.name = REPORTNAME.clip();
  TEMPLATE.filter = FILTER.clip();
  TEMPLATE.order = ORDER.clip();
  TEMPLATE.copies = std::max<int>(1, COPIES);
  std::string why;
  if (!report::TemplateFile::save(TEMPLATE, HostFileName(), why))
    ui::MESSAGE("The report template " + FILENAME.clip() + " could not be saved: " + why, "Report",
                ui::Icon::Exclamation);
}

// Answers 0 both when the dialog is cancelled and when the chosen file cannot be loaded; in the
// second case FILENAME already names that file.
std::uint8_t CRUNTIMEREPORT::LOADAS() {
  std::string path = FILENAME.clip();
  if (!ui::FILEDIALOG("Open Report", path, kTemplateFilter)) return 0;
  FILENAME = path;
  LOADREPORT();
  return LOADED ? 1 : 0;
}

void CRUNTIMEREPORT::SAVEAS() {
  std::string path = FILENAME.clip().empty() ? NEWFILENAME() : FILENAME.clip();
  if (!ui::FILEDIALOG("Save Report As", path, kTemplateFilter, true)) return;
  FILENAME = WithTemplateExtension(path);
  SAVEREPORT();
}

// Report name "Invoice" in folder "C:\Rep" gives "C:\Rep\Invoice.tpl"; a blank report name gives
// "New report.tpl" there.
std::string CRUNTIMEREPORT::NEWFILENAME() {
  std::string name = REPORTNAME.clip().empty() ? std::string("New report") : REPORTNAME.clip();
  return TemplateFileName(SEARCHPATH.clip(), name + ".tpl");
}

bool CRUNTIMEREPORT::IMAGEFILEDIALOG(std::string& path) {
  return ui::FILEDIALOG("Choose Image", path, "Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All files|*.*");
}

void CRUNTIMEREPORT::LOADDEVMODE(std::string_view file, std::string_view section) {
  const std::string f = rt::iniFilePath(file);
  // The present settings serve as defaults, so a key missing from the file changes nothing. A
  // copies entry that is no number reads as 0 and is raised to 1; for collating only "0" means
  // off.
  PRINTER.printer = rt::GETINI(section, "Printer", PRINTER.printer, f);
  PRINTER.copies = std::max(1, std::atoi(rt::GETINI(section, "Copies", std::to_string(PRINTER.copies), f).c_str()));
  PRINTER.collate = rt::GETINI(section, "Collate", PRINTER.collate ? "1" : "0", f) != "0";
  // PRINTDIALOG and PROCESSDATA set the printer's copies from COPIES, so without this line the
  // count just read would be lost.
  COPIES = static_cast<std::uint16_t>(PRINTER.copies);
}

void CRUNTIMEREPORT::SAVEDEVMODE(std::string_view file, std::string_view section) {
  const std::string f = rt::iniFilePath(file);
  rt::PUTINI(section, "Printer", PRINTER.printer, f);
  rt::PUTINI(section, "Copies", std::to_string(std::max(1, PRINTER.copies)), f);
  rt::PUTINI(section, "Collate", PRINTER.collate ? "1" : "0", f);
}

bool CRUNTIMEREPORT::NAMESEARCH(std::string_view name) {
  rt::Getter g;
  rt::BoundRef ref;
  return binder_.bindRef(name, ref) || binder_.bind(name, g);
}

// ---- printing

void CRUNTIMEREPORT::SETIMAGE(int control, const report::TControl& object) {
  // REPORT points at a report only while PROCESSDATA runs; a call at another time does nothing.
  if (!REPORT) return;
  // A text starting with "=" is evaluated with the variables as they stand now, so the picture can
  // differ from row to row. If it does not compile, the control gets an empty path.
  if (!object.text.empty() && object.text[0] == '=') {
    std::string why;
    auto e = rt::Expression::compile(std::string_view(object.text).substr(1), binder_, why);
    REPORT->setImage(control, e ? rt::hostPath(rt::CLIP(e->evaluate().toText())) : std::string());
  } else {
    REPORT->setImage(control, rt::hostPath(object.text));
  }
}

// Answers 0 when the user cancels, else 1. COPIES is the starting count and takes the user's
// choice back. Without a page renderer no question is asked and printing goes ahead with the
// present settings.
std::int32_t CRUNTIMEREPORT::PRINTDIALOG() {
  report::PageRenderer* r = report::pageRenderer();
  PRINTER.copies = std::max<int>(1, COPIES);
  if (r && !r->askPrint(PRINTER, 0)) return 0;
  COPIES = static_cast<std::uint16_t>(std::max(1, PRINTER.copies));
  return 1;
}

void CRUNTIMEREPORT::PREVIEWPAGES() {
  if (!PRINTPREVIEWQUEUE || PRINTPREVIEWQUEUE->empty()) {
    ui::MESSAGE("Nothing to Preview.", "NOTE...", ui::Icon::Information);
    return;
  }
  // The request points at the pages and the printer settings rather than copying them, so settings
  // changed in the preview are the ones used for printing below.
  report::PreviewRequest req;
  req.pages = PRINTPREVIEWQUEUE;
  req.title = REPORTNAME.clip();
  req.copies = std::max<int>(1, COPIES);
  req.print = &PRINTER;
  // 1 means print. The page files already made are sent, so the rows are not read a second time.
  if (report::PRINTPREVIEW(req) == 1) {
    std::string why;
    PRINTER.copies = std::max(1, PRINTER.copies);
    if (report::printPages(PRINTPREVIEWQUEUE->files(), PRINTER, &why) != 0)
      ui::MESSAGE("The report could not be printed: " + why, "Report", ui::Icon::Exclamation);
  }
}

void CRUNTIMEREPORT::READFAILED(const db::ReadFailure& f) {
  // The failure happened earlier, so its error state is put in place while the error handler
  // reports it. The state found on entry is then restored, leaving the caller's pending error as
  // it was.
  const rt::ErrorState pending = rt::saveError();
  rt::restoreError(f.error);
  db::defaultErrors().ThrowFile("Reading", f.table);
  rt::restoreError(pending);
}

namespace {
// Binds as `inner` does, noting each name bound.
class NamesRead : public rt::Binder {
 public:
  // Keeps a reference only, so the inner binder must outlive this one.
  explicit NamesRead(const rt::Binder& inner) : inner_(inner) {}
  bool bind(std::string_view name, rt::Getter& out) const override {
    // Noted before the lookup, so the list can hold names that did not bind and the same name more
    // than once; its readers only look names up in it or pass it on.
    names_.emplace_back(name);
    return inner_.bind(name, out);
  }
  bool bindRef(std::string_view name, rt::BoundRef& out) const override {
    names_.emplace_back(name);
    return inner_.bindRef(name, out);
  }
  const std::vector<std::string>& names() const { return names_; }

 private:
  const rt::Binder& inner_;
  mutable std::vector<std::string> names_;
};
}  // namespace

// One whole run: compile, read the rows into pages, then preview or print them. RESPONSE becomes 1
// once pages were handed to the preview or the printer; a compile error, a cancel, a failed read
// or a run with no records leaves it at 2. RECORDCOUNTER counts the rows fetched.
void CRUNTIMEREPORT::PROCESSDATA() {
  RESPONSE = 2;
  RECORDCOUNTER = 0;
  // A row that could not be read is no end of the rows: a run that met one
  // shows, prints and saves nothing.
  const db::ReadMark reads = db::readMark();
  // The rows are read from one state of the company, whatever another
  // station posts meanwhile, until the pages are made; the preview and the
  // output read nothing of the company's.
  std::optional<db::ReadSnapshot> snapshot(std::in_place);
  // The template compiles every name it reads (fields, expressions, totals,
  // breaks, images) before its first row.
  NamesRead names(binder_);
  report::TemplateRun run(TEMPLATE, names);
  std::string why;
  if (!run.compile(why)) {
    ui::MESSAGE(why, "Report", ui::Icon::Question);
    return;
  }
  // Clears the name list and marks all the slots kept again on every way out. Otherwise the next
  // run would go on saving only the variables this template reads.
  struct Forget {
    std::optional<std::vector<std::string>>& names;
    std::vector<Snapshot::Slot>& slots;
    ~Forget() {
      names.reset();
      for (auto& s : slots) s.kept = true;
    }
  } forget{templateNames_, snap_->slots};
  // Taken after compiling, when the list is complete, and before the view opens, since OPENVIEW
  // passes it on.
  templateNames_ = names.names();
  if (READNAMEDONLY) {
    std::vector<std::string> read;
    for (const auto* list : {&*templateNames_, &ALSOREAD})
      for (const std::string& n : *list) read.push_back(rt::UPPER(n));
    // Settled before the first row is saved, so every save and restore of the run covers the same
    // slots. Names are compared in upper case. Records given to KEEPRECORD are saved whole
    // regardless.
    for (auto& s : snap_->slots)
      s.kept = std::find(read.begin(), read.end(), rt::UPPER(s.name)) != read.end();
  }
  // Points into the local run, so it must be cleared before this method returns; the early return
  // above comes before it is set.
  REPORT = &run.report();
  report::TemplateRows rows;
  rows.open = [this] { OPENVIEW(); };
  // Counts only rows really fetched; the failing call that ends the rows is not counted.
  rows.next = [this] {
    NEXTRECORD();
    if (FETCHERRORCODE != 0) return false;
    ++RECORDCOUNTER;
    return true;
  };
  rows.close = [this] { CLOSEVIEW(); };
  rows.save = [this] { SAVERECORDS(); };
  rows.restore = [this] { RESTORERECORDS(); };
  rows.restorePrevious = [this] { RESTOREPREVIOUS(); };
  rows.setImage = [this](report::Report&, int control, const report::TControl& object) { SETIMAGE(control, object); };
  // The rows are read in slices under the progress window, so that its
  // Cancel is heard in a long run.
  ui::ProgressWindow window("Progress...", MAXPROCESSEDRECORDS);
  report::RunControl control;
  control.preview = PRINTPREVIEWFLAG != 0;
  control.title = "Progress...";
  bool begun = false;
  const report::RunOutcome outcome = report::runReport(run.report(), window, control, [&](ui::ProgressWindow& w) {
    // The run must begin once and before its first step, so the first slice does both and later
    // ones only step on. The answer tells runReport whether rows are left.
    if (!begun) {
      begun = true;
      run.begin(rows);
    }
    const bool more = run.step(rows, control.rowsPerSlice);
    w.setDone(RECORDCOUNTER);
    return more;
  });
  // Called however the run ended, with true only when it completed. A count of 0 leads to the "No
  // records found!" message below.
  const long n = run.finish(rows, outcome == report::RunOutcome::Completed);
  snapshot.reset();
  bool stopped = outcome == report::RunOutcome::Cancelled || outcome == report::RunOutcome::Failed ||
                 report::reportWriteFailed(run.report());
  // A run that has already stopped is not checked for read failures, so the user does not get a
  // second message after cancelling.
  if (!stopped)
    if (const std::optional<db::ReadFailure> f = db::readFailureSince(reads)) {
      READFAILED(*f);
      stopped = true;
    }
  if (stopped) {
    // Cancelled, or a page could not be written (the user was told):
    // nothing is previewed, printed or made a PDF of.
  } else if (n == 0) {
    ui::MESSAGE(REPORTNAME.clip() + "||" + NLS("No records found!", "Не найдено ни одной записи!", "Message",
                                               "NoRecordsFound"),
                NLS("Report", "Отчет", "Caption", "NoRecordsFound"), ui::Icon::Question);
  } else if (!run.report().pages().empty()) {
    PRINTPREVIEWQUEUE = &run.report().pages();
    report::ASSGNPGOFPG(*PRINTPREVIEWQUEUE);
    SETUPPDF();
    // A partial preview shows the pages made so far even when direct printing was asked for, so an
    // incomplete report does not go straight to the printer.
    if (PRINTPREVIEWFLAG || outcome == report::RunOutcome::PartialPreview) {
      PREVIEWPAGES();
    } else {
      PRINTER.copies = std::max<int>(1, COPIES);
      if (report::printPages(PRINTPREVIEWQUEUE->files(), PRINTER, &why) != 0)
        ui::MESSAGE("The report could not be printed: " + why, "Report", ui::Icon::Exclamation);
    }
    RESETPDF();
    RESPONSE = 1;
  }
  // The pages are dropped only now, as both the preview and the printer work from them. The two
  // pointers lead into the local run, which ends with this method.
  run.report().discardPages();
  PRINTPREVIEWQUEUE = nullptr;
  REPORT = nullptr;
}

// Lets the designer work on TEMPLATE in place and gives it callbacks for files, images and
// previews. With no designer available it returns at once with RESPONSE 2.
void CRUNTIMEREPORT::EDITPAGE() {
  RESPONSE = 2;
  auto host = report::designerHost();
  if (!host) return;
  report::DesignerSetup setup;
  setup.tpl = &TEMPLATE;
  setup.dictionary = report::dictionaryFields(dictionary_);
  setup.names = &binder_;
  setup.fileName = FILENAME.clip();
  setup.save = [this](const std::string& file) {
    // The designer has changed TEMPLATE, so its values go to the separate fields first; a later
    // SAVEREPORT would otherwise write the old ones back over them.
    FILENAME = file;
    REPORTTYPE = TEMPLATE.reportType;
    REPORTNAME = TEMPLATE.name;
    FILTER = TEMPLATE.filter;
    ORDER = TEMPLATE.order;
    COPIES = static_cast<std::uint16_t>(TEMPLATE.copies);
    std::string why;
    // An empty text means saved, so a failure that gives no reason must still return some word.
    if (!report::TemplateFile::save(TEMPLATE, HostFileName(), why)) return why.empty() ? std::string("failed") : why;
    return std::string();
  };
  setup.load = [this](const std::string& file, std::string& error) {
    const report::TemplateLoad l = report::TemplateFile::load(rt::hostPath(file));
    // A file that cannot be loaded leaves the template being edited and its file name untouched.
    if (!l.ok) {
      error = l.errorText(file);
      return false;
    }
    TEMPLATE = l.tpl;
    FILENAME = file;
    return true;
  };
  setup.askFile = [](std::string& file, bool save) {
    return ui::FILEDIALOG(save ? "Save Report As" : "Open Report", file, kTemplateFilter, save);
  };
  setup.askImage = [this](std::string& file) { return IMAGEFILEDIALOG(file); };
  setup.preview = [this] {
    const std::int32_t flag = PRINTPREVIEWFLAG;
    PRINTPREVIEWFLAG = 1;
    // OPENVIEW reads FILTER and ORDER, so without these two lines the preview would ignore what
    // was just edited in the designer.
    FILTER = TEMPLATE.filter;
    ORDER = TEMPLATE.order;
    if (PREVIEWOPEN && !PREVIEWOPEN()) return;
    PROCESSDATA();
    if (PREVIEWCLOSE) PREVIEWCLOSE();
    PRINTPREVIEWFLAG = flag;
  };
  // Set last, since each preview has put its own result in RESPONSE.
  RESPONSE = host->run(setup) ? 1 : 2;
}

// ---- the program's own templates

std::string ShippedTemplate(std::string_view reportType) {
  // The first resource folder with a templates/<report type>.tpl wins; an empty answer means that
  // none has one. The error code keeps a missing folder from throwing.
  for (const std::string& folder : ui::resourceFolders()) {
    const std::filesystem::path p = std::filesystem::path(folder) / "templates" / (std::string(reportType) + ".tpl");
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::string UserTemplateFolder() {
  namespace fs = std::filesystem;
  // An empty answer stands for no usable folder: the data path is blank or the folder could not be
  // created.
  const std::string data = DATAPATH.clip();
  if (data.empty()) return {};
  const fs::path folder = fs::path(data) / "Templates";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return {};
  // each shipped layout under its report's name, once: a user's own file of
  // that name is never replaced
  for (const std::string& shipped : ui::resourceFolders()) {
    for (const auto& e : fs::directory_iterator(fs::path(shipped) / "templates", ec)) {
      if (e.path().extension() != ".tpl") continue;
      const report::TemplateLoad l = report::TemplateFile::load(e.path().string());
      if (!l.ok || l.tpl.name.empty()) continue;
      // Named after the template, not its file: a shipped inv.tpl whose template is called
      // "Invoice" becomes Invoice.tpl. When two shipped layouts share a name, the first one copied
      // stays.
      const fs::path copy = folder / (l.tpl.name + ".tpl");
      if (!fs::exists(copy, ec)) fs::copy_file(e.path(), copy, ec);
    }
    ec.clear();
  }
  return folder.string();
}

// Cuts at the last separator of either kind: "C:\Rep\a.tpl" gives "C:\Rep" and "a.tpl". A name
// without a folder is placed in the user's template folder; an empty path gives two empty parts.
TemplatePathParts SplitTemplatePath(std::string_view pathText) {
  const std::string path(rt::clipView(pathText));
  const std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {path.empty() ? std::string() : UserTemplateFolder(), path};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

// ---- the runs

std::string TemplateFilter(const std::string& folder, std::string_view reportType) {
  namespace fs = std::filesystem;
  if (reportType.empty()) return kTemplateFilter;
  // A name with blanks is one pattern: "?" stands for each blank.
  std::string names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : fs::path(folder), ec)) {
    if (e.path().extension() != ".tpl") continue;
    const report::TemplateLoad l = report::TemplateFile::load(e.path().string());
    // Each template is loaded to learn its report type, as the file name need not show it.
    // Unreadable files are left out of this first pattern but still appear under the wider ones.
    if (!l.ok || !rt::sameTextNoCase(l.tpl.reportType, reportType)) continue;
    std::string n = e.path().filename().string();
    // "My Invoice.tpl" becomes "My?Invoice.tpl"; several names are joined with ";".
    std::replace(n.begin(), n.end(), ' ', '?');
    names += (names.empty() ? "" : ";") + n;
  }
  // With no match the pattern must still name something: report type "Invoice" gives
  // "Invoice.tpl".
  if (names.empty()) names = std::string(reportType) + ".tpl";
  return "Templates of this report|" + names + "|All report templates|*.tpl|All files|*.*";
}

// "Invoice" becomes "Invoice.tpl" and "a.b" becomes "a.b.tpl", while "a.TPL" stays. Only the part
// after the last separator counts, so a path ending in one is left alone. The length test comes
// first because the subtraction would wrap round for a name under four characters.
std::string WithTemplateExtension(std::string file) {
  const std::size_t cut = file.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
  if (!name.empty() && (name.size() < 4 || !rt::sameTextNoCase(name.substr(name.size() - 4), ".tpl"))) file += ".tpl";
  return file;
}

// Asks what to do and with which file, and leaves the answer in the FRB_ globals for RUNTEMPLATE.
// On cancel the file name and action are cleared and the answer is false.
bool AskTemplateAndAction(std::string_view reportType) {
  const int a = ui::MESSAGE("Print the report from a template, or design a template? A new template's name starts "
                            "it from the standard layout.",
                            "Designed Report", ui::Icon::Question, "&Print|&Design|&Cancel");
  std::string file = TemplateFileName(FRB_REPORTSEARCHPATH.clip(), FRB_REPORTFILENAME.clip());
  // With no file named before, the dialog starts in the user's template folder; the closing slash
  // makes the text a folder without a file name.
  if (file.empty() && (a == 1 || a == 2))
    if (const std::string folder = UserTemplateFolder(); !folder.empty()) file = folder + "/";
  const std::string host = rt::hostPath(file);
  std::error_code ec;
  const std::string folder =
      host.empty() || std::filesystem::is_directory(host, ec) ? host : std::filesystem::path(host).parent_path().string();
  const std::string filter = TemplateFilter(folder, reportType);
  // Designing uses the save form of the dialog, so that the name of a file that does not exist yet
  // can be given.
  const bool chosen = a == 1   ? ui::FILEDIALOG("Choose the Report Template", file, filter)
                      : a == 2 ? ui::FILEDIALOG("Design a Report Template", file, filter, true)
                               : false;
  if (!chosen) {
    FRB_REPORTFILENAME = "";
    FRB_REPORTEDITACTION = 0;
    return false;
  }
  if (a == 2) file = WithTemplateExtension(file);
  // The folder and the name, as the family's callers hand them over.
  const TemplatePathParts parts = SplitTemplatePath(file);
  FRB_REPORTSEARCHPATH = parts.folder;
  FRB_REPORTFILENAME = parts.file;
  FRB_REPORTEDITACTION = a == 2 ? 1 : 0;
  return true;
}

// Carries out the action AskTemplateAndAction left behind, with the member's hooks opening files,
// binding names and counting records. Answers 1 when the run or the designer reports success and 2
// otherwise.
std::int32_t RUNTEMPLATE(CRUNTIMEREPORT& r, const TemplateMember& m) {
  // Taken and reset at once, so a design request serves a single run and the next one prints
  // unless told otherwise.
  const std::int32_t action = FRB_REPORTEDITACTION;
  FRB_REPORTEDITACTION = 0;
  FRB_LIBLANGUAGE = "English";
  std::int32_t response = 2;
  r.SEARCHPATH = FRB_REPORTSEARCHPATH.clip();
  bool opened = false;
  auto finish = [&] {
    // Closes the files only if this run opened them, so every early return can go through here.
    if (opened && m.closeFiles) m.closeFiles();
    return response;
  };
  if (action == 0) {
    r.DIRECTPRINT = 0;
    r.PRINTPREVIEWFLAG = 1;
    if (m.askPreview) {
      const int a = ui::MESSAGE(
          NLS("Do You want to preview this report from screen?", "Хотите ли Вы просмотреть отчет перед печатью?",
              "PreviewMessage", "ReportManager"),
          NLS("Print preview", "Просмотр печати", "PreviewCaption", "ReportManager"), ui::Icon::Exclamation,
          ui::Button::Yes + ui::Button::No + ui::Button::Cancel, ui::Button::Yes);
      if (a == ui::Button::Yes) r.PRINTPREVIEWFLAG = 1;
      else if (a == ui::Button::No) r.PRINTPREVIEWFLAG = 0;
      else return finish();
    }
    r.REPORTTYPE = m.reportType;
    r.FILENAME = TemplateFileName(r.SEARCHPATH.clip(), FRB_REPORTFILENAME.clip());
    if (r.FILENAME.clip().empty()) return finish();
    if (m.openFiles && !m.openFiles()) return finish();
    opened = true;
    if (m.bind) m.bind();
    r.LOADREPORT();
    if (!r.LOADED) return finish();
    // Only the first 32 characters of the required type are compared, so a 40-character type
    // matches a template whose stored type is its first 32.
    if (r.REPORTTYPE.clip() != rt::CLIP(rt::SUB(std::string_view(m.reportType), 1, 32))) {
      ui::BEEP();
      ui::MESSAGE(r.FILENAME.clip() +
                      NLS(" File contain report of type \"", " Файл содержит отчет вида \"", "ReportTypeWarning1",
                          "ReportManager") +
                      r.REPORTTYPE.clip() +
                      NLS("\". Required report type: \"", "\". Требуемый вид отчета: \"", "ReportTypeWarning2",
                          "ReportManager") +
                      m.reportType + "\"!",
                  NLS("Different report type", "Другой вид отчета", "ReportTypeCaption", "ReportManager"),
                  ui::Icon::Question);
      return finish();
    }
    r.MAXPROCESSEDRECORDS = m.countRecords ? m.countRecords() : 0;
    // The printer dialog comes up only for direct printing without saved settings. Cancelling it
    // skips the run and leaves the answer at 2.
    if (r.PRINTPREVIEWFLAG || FRB_USESAVEDDEVMODE || r.PRINTDIALOG()) {
      if (m.beforeProcess) m.beforeProcess();
      r.PROCESSDATA();
      response = r.RESPONSE;
    }
    return finish();
  }
  // The design run: one designer in the process.
  if (!FRB_TakeDesktop(FRB_ThreadNumber())) return finish();
  if (m.bind) m.bind();
  r.FILENAME = TemplateFileName(r.SEARCHPATH.clip(), FRB_REPORTFILENAME.clip());
  // A named file that is not there yet is a new template saved under that name.
  std::error_code ec;
  if (!r.FILENAME.clip().empty() && std::filesystem::exists(r.HostFileName(), ec)) {
    // One that cannot be read (told, with the reason) is not opened for
    // design: saving an empty template under its name would overwrite it.
    r.LOADREPORT();
    if (!r.LOADED) {
      // The designer was claimed above, and a return without releasing it would keep every later
      // design run out.
      FRB_ReleaseDesktop();
      return finish();
    }
  } else {
    // the standard layout where the program ships one
    const std::string shipped = ShippedTemplate(m.reportType);
    const report::TemplateLoad l = shipped.empty() ? report::TemplateLoad{} : report::TemplateFile::load(shipped);
    // Starts from the shipped layout if it loads, else from an empty template. The type is set
    // afterwards in either case, so that a later print run accepts the saved file.
    r.TEMPLATE = l.ok ? l.tpl : report::Template{};
    r.TEMPLATE.reportType = m.reportType;
    r.REPORTTYPE = m.reportType;
    const std::string stem =
        r.FILENAME.clip().empty() ? std::string() : std::filesystem::path(r.HostFileName()).stem().string();
    // The report takes its name from the chosen file: Invoice.tpl gives "Invoice".
    r.REPORTNAME = !stem.empty() ? stem : NLS("New report", "Новый отчет", "NewReportName", "Report Manager");
    r.TEMPLATE.name = r.REPORTNAME.clip();
  }
  // A design run opens no files itself; each preview opens and closes them through these hooks,
  // and `opened` stays false so that finish closes nothing.
  r.PREVIEWOPEN = m.openFiles;
  r.PREVIEWCLOSE = m.closeFiles;
  r.EDITPAGE();
  response = r.RESPONSE;
  FRB_ReleaseDesktop();
  return finish();
}

}  // namespace kits
