// The budgeted cost-code lookup: one budget line of a job, chosen from its
// lines and their change-order details.
#include "tables/lookups/BudgetLookup.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/SendToWindow.h"
#include "kits/WindowKit.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "tables/jobaux/ManagedJobs.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

namespace tlyjc {

// Orders 1 to 8 form pairs: the odd number includes inactive lines, the even one leaves them out.
// Example: "TimesheetsFiltered" with both boxes off gives 6, and ticking show-all gives 9, the
// job's lines of all types, inactive ones included. "UpdateAPSubInv" does not look at show-all.
int BudgetLineOrder(bool jobBlank, std::string_view contextText, bool showAll, bool showInactive) {
  const std::string context(rt::clipView(contextText));
  if (jobBlank) return showInactive ? 1 : 2;
  if (context == "UpdateAPSubInv") return showInactive ? 3 : 4;
  if (context == "TimesheetsFiltered" && !showAll) return showInactive ? 5 : 6;
  if (context == "UpdateAPDetailFiltered" && !showAll) return showInactive ? 7 : 8;
  return 9;
}

// The numbers are those BudgetLineOrder returns, so both functions must change together. Example:
// order 6 lists an active line of type "L" and refuses an inactive one, which order 5 would list.
bool BudgetLineListed(int order, std::string_view type, bool inactive) {
  const bool activeOnly = order == 2 || order == 4 || order == 6 || order == 8;
  if (activeOnly && inactive) return false;
  const std::string t(rt::clipView(type));
  switch (order) {
    case 3:
    case 4: return t == "S";
    case 5:
    case 6: return t == "L";
    case 7:
    // The length test comes first, so a blank type is not indexed and not listed.
    case 8: return t.size() == 1 && std::string_view("MSEG").find(t[0]) != std::string_view::npos;
    default: return true;
  }
}

// Example: a main width of 800 with startX 150 leaves 650, capped at 600; a main width of 500
// leaves 350. When nothing is left, or no maximum height is given, the layout's own size stands.
WindowSize OpenMaxSize(WindowSize layout, int mainWidth, int startX, int maxHeight) {
  const int width = std::min(600, mainWidth - startX);
  return {width > 0 ? width : layout.width, maxHeight > 0 ? maxHeight : layout.height};
}

// Number 0 means no vendor and costs no read. The forty characters include the number and its
// parentheses, so a long name is cut.
std::string VendorText(std::int64_t vendorNo) {
  if (vendorNo == 0) return {};
  const auto read = db::readColumns(APV_KEYVENDORID, {"VendorName"}, {{"VendorID", rt::Value(vendorNo)}});
  if (!read) return {};  // not known: no vendor is shown as not found
  const db::ColumnRows& rows = *read;
  if (rows.empty()) return "not found";
  return FirstChars("(" + std::to_string(vendorNo) + ") " + ColumnText(rows[0][0]), 40);
}

// Fills two lists: lines has one entry per listed budget line, rows has what is shown, each line
// followed by its change-order details when keepApart is set. A row's choice is the 1-based place
// of its line in lines. On false both lists are empty.
bool BuildCodeList(std::string_view jobText, int order, bool keepApart, std::vector<LoadedLine>& lines,
                   std::vector<CodeListRow>& rows) {
  // Stands ahead of the first read because its answer at the end decides whether the whole list
  // may be used.
  const LookupReads reads;
  lines.clear();
  rows.clear();
  const std::string job(rt::clipView(jobText));
  std::vector<std::pair<std::string, rt::Value>> range;
  // A blank job sets no range, so the lines of all jobs are read.
  if (!job.empty()) range.emplace_back("JobID", rt::Value(job));
  // The columns are used by position below: r[5] is the current budget, r[6] the original one,
  // r[7] the cost to date, r[8] the change orders' part of it. Insert a column only at the end, or
  // renumber.
  const auto read = db::readColumns(JCC_KEYJOBCODETYPE,
                                    {"PrimaryRecordID", "JobID", "EntryMask", "CostType", "Description", "CurrentBudget",
                                     "OriginalBudget", "CostToDate", "CHANGEORDERCOSTTODATE", "VendorNo", "Inactive"},
                                    range);
  // The job's change-order details by the line they change, and their change orders.
  struct Detail {
    std::int64_t coid, codid;
    rt::Decimal revision, cost;
  };
  std::map<std::string, std::vector<Detail>> details;
  std::map<std::int64_t, std::pair<std::string, std::string>> orders;
  if (keepApart) {
    const auto lineDetails = db::readColumns(JCCOD_KEYJOBCOSTCODE, {"CostCode", "COID", "CODID", "BudgetRevisionAmt", "CostToDate"},
                                             {{"JobID", rt::Value(job)}});
    // Filed under the cost code in upper case, and looked up the same way below, so a difference
    // in case does not lose a detail.
    for (const auto& d : RowsOrNone(lineDetails))
      details[rt::UPPER(ColumnText(d[0]))].push_back({d[1].toInt(), d[2].toInt(), ColumnMoney(d[3]), ColumnMoney(d[4])});
    const auto heads = db::readColumns(JCCOH_KEYJOBID, {"COID", "ChangeOrderID", "Description"}, {{"JobID", rt::Value(job)}});
    for (const auto& h : RowsOrNone(heads)) orders[h[0].toInt()] = {ColumnText(h[1]), ColumnText(h[2])};
  }
  // The lines of every job are those of the jobs the user may be shown.
  std::optional<std::set<std::string>> managed;
  if (job.empty()) {
    if (const JobManager m = SignedOnJobManager(); m.limits()) {
      managed = JobsManagedBy(m);
      // A list of managed jobs that could not be read becomes an empty set, which hides all lines
      // instead of showing them all.
      if (!managed) managed.emplace();  // told with the other reads
    }
  }
  std::map<std::int64_t, std::string> vendors;
  for (const auto& r : RowsOrNone(read)) {
    const bool inactive = r[10].toInt() != 0;
    if (!BudgetLineListed(order, ColumnText(r[3]), inactive)) continue;
    // The id is compared in upper case, so the set must hold its ids that way.
    if (managed && !managed->count(rt::UPPER(ColumnText(r[1])))) continue;
    lines.push_back({r[0].toInt(), ColumnText(r[1]), ColumnText(r[2])});
    // Taken after the push, so the first line gets 1 and 0 stays free to mean no line.
    const int choice = static_cast<int>(lines.size());
    const std::int64_t vendor = r[9].toInt();
    auto v = vendors.find(vendor);
    // Kept by vendor number, so a vendor on many lines is read once.
    if (v == vendors.end()) v = vendors.emplace(vendor, VendorText(vendor)).first;
    CodeListRow line;
    line.code = ColumnText(r[2]);
    line.description = FirstChars(ColumnText(r[4]), 50);
    // Example: original budget 10,000, a change order of 2,000, cost to date 7,500 of which 500 is
    // the change order's. Kept apart, the line shows 10,000 and 7,000 and the row below it 2,000
    // and 500; otherwise the line shows its current budget and the full 7,500.
    if (keepApart) {
      line.currentBudget = ColumnMoney(r[6]);
      line.costToDate = ColumnMoney(r[7]) - ColumnMoney(r[8]);
    } else {
      line.currentBudget = ColumnMoney(r[5]);
      line.costToDate = ColumnMoney(r[7]);
    }
    line.vendorName = v->second;
    line.choice = choice;
    line.costCode = line.code;
    line.costCodeDescription = FirstChars(ColumnText(r[4]), 40);
    line.inactive = inactive;
    rows.push_back(line);
    if (!keepApart) continue;
    auto d = details.find(rt::UPPER(line.code));
    if (d == details.end()) continue;
    for (const Detail& det : d->second) {
      auto o = orders.find(det.coid);
      if (o == orders.end()) {
        // a change order of another job, or one no longer on file
        const auto read = db::readColumns(JCCOH_KEYCOID, {"ChangeOrderID", "Description"}, {{"COID", rt::Value(det.coid)}});
        const db::ColumnRows& h = RowsOrNone(read);
        // The answer is remembered even when nothing was found, so further details of the same
        // change order need no new read.
        o = orders.emplace(det.coid, h.empty() ? std::pair<std::string, std::string>{"", "Change order not found"}
                                               : std::pair<std::string, std::string>{ColumnText(h[0][0]), ColumnText(h[0][1])})
                .first;
      }
      // The copy keeps choice, costCode and the inactive mark of its line. That is why a
      // change-order row sorts beside its line, is coloured like it and leads to the same budget
      // record.
      CodeListRow co = line;
      co.code = "   " + o->second.first;
      co.description = FirstChars(o->second.second, 50);
      co.currentBudget = det.revision;
      co.costToDate = det.cost;
      co.vendorName.clear();
      // Tells this row from its line, whose codid stays empty; SelectLine hands the number to the
      // caller.
      co.codid = std::to_string(det.codid);
      rows.push_back(co);
    }
  }
  if (reads.allReadOrTold()) return true;
  lines.clear();
  rows.clear();
  return false;
}

// Sorts by the line's own code or description, which change-order rows carry too, so they stay
// with their line. Within a line codid always ascends: the empty one of the line comes first even
// when the list is descending. It compares as text, so "10" comes before "9".
void SortCodeList(std::vector<CodeListRow>& rows, int column, bool descending) {
  auto key = [column](const CodeListRow& r) { return rt::UPPER(column == 2 ? r.costCodeDescription : r.costCode); };
  std::stable_sort(rows.begin(), rows.end(), [&](const CodeListRow& a, const CodeListRow& b) {
    const std::string ka = key(a), kb = key(b);
    if (ka != kb) return descending ? kb < ka : ka < kb;
    return a.codid < b.codid;
  });
}

// Finds the first row that begins with the typed text, ignoring case: "03" finds "03-100". The
// result is a 1-based row, 0 when none fits; empty text fits the first row. Descriptions are
// compared by their first 32 characters.
int LocateCodeRow(const std::vector<CodeListRow>& rows, std::string_view typed, bool byDescription) {
  if (rows.empty()) return 0;
  const std::string want = rt::UPPER(std::string(typed));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string field = rt::UPPER(byDescription ? FirstChars(rows[i].description, 32) : rows[i].code);
    if (field.compare(0, want.size(), want) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Example: for "03-150" among "02-100", "03-100" and "03-200" the shared beginnings are 1, 4 and 3
// characters long, so row 2 is returned. The first row wins a tie. A blank code, or one sharing
// not even its first character, gives 0.
int NearestCodeRow(const std::vector<CodeListRow>& rows, std::string_view code) {
  const std::string want = rt::UPPER(rt::CLIP(std::string(code)));
  int best = 0;
  std::size_t bestShared = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string have = rt::UPPER(rows[i].code);
    std::size_t shared = 0;
    while (shared < want.size() && shared < have.size() && want[shared] == have[shared]) ++shared;
    if (shared == want.size() && shared == have.size() && !want.empty()) return static_cast<int>(i) + 1;
    if (shared > bestShared) best = static_cast<int>(i) + 1, bestShared = shared;
  }
  return best;
}

namespace {

constexpr std::int64_t kGreen = 0x008000, kLime = 0x00FF00;

// The code list as shown: even rows shaded, inactive lines in green.
class CodeListSource : public ui::ListSource {
 public:
  std::vector<CodeListRow> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    // Rows and columns count from 1; a row outside the list gives an empty cell.
    if (row < 1 || row > rowCount()) return {};
    const CodeListRow& r = rows[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return r.code;
      case 2: return r.description;
      // The b in the picture shows a zero amount as blank, and the trim removes the padding of the
      // fixed width.
      case 3: return std::string(rt::trimView(rt::FORMAT(r.currentBudget, "@n-19.2b")));
      case 4: return std::string(rt::trimView(rt::FORMAT(r.costToDate, "@n-19.2b")));
      case 5: return r.vendorName;
      default: return {};
    }
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row < 1 || row > rowCount()) return s;
    if (row % 2 == 0) s.bg = GLO.LISTBOXGREENBAR;
    if (rows[static_cast<std::size_t>(row - 1)].inactive) {
      s.fg = kGreen;
      s.selFg = kLime;
    }
    return s;
  }
};

// Request and answer travel through globals: the job comes in JOBFIELD, the calling window's name
// in REPORTFILTER and the code to start on in the JCC buffer. A choice reads the budget line into
// that buffer and leaves the change-order detail's number, or 0, in TEST.
class BudgetLookup : public siblings::SelectWindow {
 public:
  BudgetLookup() : SelectWindow("BROWSEJCCOST$WINDOW", "BrowseJCCost") { UseLibraryObjects(*this); }

  int Init() override {
    KeepBuffer(JCCOST);
    KeepBuffer(JCCOD);
    KeepBuffer(JCCOH);
    KeepBuffer(APVENDOR);
    const int rv = SelectWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCEL");
    OkControl = 0;
    list_ = feq("?CODELIST");
    window->bind("LookupField", lookupField_);
    window->bind("ShowAllCodes", showAll_);
    window->bind("ShowInactive", showInactive_);
    files_.open({Relate_APVENDOR, Relate_JCHEADERALIAS, Relate_SYSTEMS, Relate_USERFILE, Access_JCCOH, Access_JCCOD});
    job_ = JOBFIELD.clip();
    // Twenty-two characters is exactly the length of "UpdateAPDetailFiltered", the longest name
    // BudgetLineOrder compares with.
    context_ = std::string(rt::SUB(REPORTFILTER.view(), 1, 22));
    const std::string ctx(rt::clipView(context_));
    // The show-all box is offered for the windows whose list depends on it; it is hidden for the
    // others.
    const bool showAllBox = context_.substr(0, 10) == "Timesheets" || context_.substr(0, 14) == "UpdateAPDetail";
    TEST = 0;
    // The plain names are turned into the filtered ones BudgetLineOrder knows, so the list opens
    // limited to the cost types of that window until show-all is ticked.
    if (ctx == "Timesheets") context_ = "TimesheetsFiltered";
    if (ctx == "UpdateAPDetail") context_ = "UpdateAPDetailFiltered";
    showAll_ = 0;
    const LookupReads reads;
    const auto sys = db::readColumns(SYS_KEYRECORDID, {"SeparateChangeOrderCosts", "UseDepartments"}, {});
    // Without the setting the lines' figures cannot be told right.
    if (!reads.allReadOrTold()) return classlib::Level::Notify;
    // Without a settings row both choices are off.
    keepApart_ = !sys->empty() && (*sys)[0][0].toInt() != 0;
    usesDepartments_ = !sys->empty() && (*sys)[0][1].toInt() == 1;
    if (OriginalRequest == classlib::ViewRecord) {
      window->disable(feq("?INSERT"));
      window->disable(feq("?CHANGE"));
    }
    window->hide(feq("?SHOWALLCODES"), !showAllBox);
    window->setTitle(Title());
    Open();
    FollowWindow();
    window->setList(list_, &source_);
    Load();
    // The line the caller already had is marked first: the exact code, else the one with the
    // longest common beginning, else the first row.
    const std::string preset(JCC.EntryMask.clip());
    const int nearest = RowOfCode(preset) ? RowOfCode(preset) : NearestCodeRow(source_.rows, preset);
    Highlight(nearest ? nearest : (source_.rows.empty() ? 0 : 1));
    // Up and Down are caught in the entry field alone; the list handles its own arrows.
    window->alert(ui::Key::Up, feq("?LOOKUPFIELD"));
    window->alert(ui::Key::Down, feq("?LOOKUPFIELD"));
    window->alert(ui::Key::Insert);
    window->alert(ui::Key::Alt | 'I');
    window->alert(ui::Key::F2);
    window->alert(ui::Key::F10);
    LookupFrameSetup frame;
    frame.autoEntrySection = "BrowseJCCost";
    frame.autoEntryControls = {"?LookupField"};
    frame.helpTopic = "BrowseJCCost1";
    frame_.Init(*this, frame);
    if (OPENMAX == 1) {
      const WindowSize size = OpenMaxSize({window->at.w, window->at.h}, MAINWIDTH, STARTX, MAXHEIGHT);
      window->setRect({window->at.x, window->at.y, size.width, size.height});
      // The controls are laid out again for the size just set.
      resizer_.Resize();
    }
    window->select(feq("?LOOKUPFIELD"));
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    const int ev = window->event(), f = window->field();
    if (ev == ui::Event::AlertKey) {
      const int key = window->keyCode();
      if (f == feq("?LOOKUPFIELD") && (key == ui::Key::Up || key == ui::Key::Down)) {
        const int row = Selected();
        // The target is held within the list: Up on row 1 stays there, Down on the last row too.
        // With nothing selected either key leads to row 1. The focus then moves to the list, which
        // takes the next arrows itself.
        const int to = key == ui::Key::Up ? std::max(1, row - 1) : std::min(source_.rowCount(), row + 1);
        if (source_.rowCount()) Highlight(to);
        window->select(list_);
        return classlib::Level::Benign;
      }
      if (key == ui::Key::Insert || key == (ui::Key::Alt | 'I')) return Press("?INSERT");
      if (key == ui::Key::F2) return Press("?SEARCH");
      if (key == ui::Key::F10) return Press("?CANCEL");
    }
    if (ev == ui::Event::HeaderPressed && f == list_) {
      HeaderSort(window->mouseColumn());
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::CloseDown) {
      if (kits::WE_DeferCloseDown()) return classlib::Level::Benign;
      window->close();
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?LOOKUPFIELD")) {
      window->update(f);
      Locate();
      return classlib::Level::Benign;
    }
    // Enter and a double click choose a line; a single click in the list only moves the bar.
    if (f == feq("?SELECT") || (f == list_ && (window->keyCode() == ui::Key::Enter || window->keyCode() == ui::Key::MouseLeft2))) {
      SelectLine();
      return classlib::Level::Benign;
    }
    if (f == feq("?SHOWALLCODES") || f == feq("?SHOWINACTIVE")) {
      // Remembered by code, because row numbers change when the list is rebuilt. If the new filter
      // drops that code, the first row stays marked.
      reselect_ = Selected() ? source_.rows[static_cast<std::size_t>(Selected() - 1)].code : std::string();
      window->update(f);
      Load();
      if (const int r = RowOfCode(reselect_)) Highlight(r);
      return classlib::Level::Benign;
    }
    if (f == feq("?SEARCH")) {
      // Emptied first, so a search closed without a result does not bring back the previous one.
      SearchJobResult.set("");
      SearchJobMode.set("Budget");
      CallProcedure("SearchJob");
      const std::string found(SearchJobResult.get().clip());
      if (!found.empty())
        if (const int r = RowOfCode(found)) Highlight(r);
      return classlib::Level::Benign;
    }
    if (f == feq("?INSERT") || f == feq("?CHANGE")) {
      AddOrChange(f == feq("?INSERT") ? classlib::InsertRecord : classlib::ChangeRecord);
      return classlib::Level::Benign;
    }
    if (f == feq("?SENDTO:2")) {
      SENDTOWINDOWPARAMETERSTYPE group;
      group.FORCECOLORFG = -1;
      SendListContents(*window, list_, source_, group, "Budgeted Cost Codes", "\\Zentrova\\Cost Code List", "");
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeAccepted();
  }

  int Kill() override {
    frame_.Kill();
    files_.close();
    // Closing without a choice must not leave a change-order number for the caller to pick up.
    if (!Chosen()) TEST = 0;
    return SelectWindow::Kill();
  }

 private:
  std::string Title() const {
    if (job_.empty()) return "Budgeted Cost Code Lookup for All Jobs";
    const auto job = db::readColumns(JCH1_KEYJOBID, {"JobName"}, {{"JobID", rt::Value(job_)}});
    // A name that could not be read is left out, never "no such job".
    if (!job) return "Budgeted Cost Code Lookup for Job (" + job_ + ")";
    if (job->empty()) return "Budgeted Cost Code Lookup for Job (" + job_ + ") - no such job";
    return "Budgeted Cost Code Lookup for Job (" + job_ + ") " + ColumnText((*job)[0][0]);
  }

  // Rebuilds the list from the tables and always marks the first row. Whoever wants another row
  // marked must find it again afterwards.
  void Load() {
    const int order = BudgetLineOrder(job_.empty(), context_, showAll_ != 0, showInactive_ != 0);
    (void)BuildCodeList(job_, order, keepApart_, lines_, source_.rows);  // a failure was told; the list is empty
    // Rebuilt rows come in the order they were read, so the sorting chosen by header has to be
    // applied again.
    ApplyHeaderOrder();
    window->changed(list_);
    window->selectRow(list_, source_.rows.empty() ? 0 : 1);
  }

  // Gives 0 for no selection and also for one beyond the end of the list, so the result can be
  // used as an index once it is not 0.
  int Selected() const {
    const ui::Control* c = window->control(list_);
    return c && c->selected >= 1 && c->selected <= source_.rowCount() ? c->selected : 0;
  }
  void Highlight(int row) { window->selectRow(list_, row); }
  // Needs the exact displayed text, case included; an empty code finds nothing.
  int RowOfCode(const std::string& code) const {
    for (std::size_t i = 0; i < source_.rows.size(); ++i)
      if (!code.empty() && source_.rows[i].code == code) return static_cast<int>(i) + 1;
    return 0;
  }
  int Press(const char* label) {
    const int f = feq(label);
    // A button that is disabled or hidden is not pressed, so Insert does no more than the mouse
    // could when the list is only being viewed.
    if (f && window->usable(f)) window->post(ui::Event::Accepted, f);
    return classlib::Level::Benign;
  }

  // Header texts: "Cost Code[+]" / "[-]" on the sorted column.
  std::string& Header(int column) { return window->control(list_)->columns[static_cast<std::size_t>(column - 1)].header; }
  // The header text itself holds the state: a column showing "[+]" turns to descending, otherwise
  // it becomes ascending. Locate reads the same marks to know which column to search.
  void HeaderSort(int column) {
    if (column != 1 && column != 2) return;
    const char* name = column == 1 ? "Cost Code" : "Description";
    const bool descending = Header(column) == std::string(name) + "[+]";
    sortColumn_ = column;
    sortDescending_ = descending;
    Header(column) = std::string(name) + (descending ? "[-]" : "[+]");
    // 3 - column is the other of the two sortable columns; its mark is taken off.
    Header(3 - column) = column == 1 ? "Description" : "Cost Code";
    const int row = Selected();
    const CodeListRow* was = row ? &source_.rows[static_cast<std::size_t>(row - 1)] : nullptr;
    // Copied before sorting: was points into the rows, and after the sort that place holds another
    // row. Choice and codid together pick out the same row again.
    const std::pair<int, std::string> id = was ? std::make_pair(was->choice, was->codid) : std::make_pair(0, std::string());
    SortCodeList(source_.rows, sortColumn_, sortDescending_);
    window->changed(list_);
    for (std::size_t i = 0; i < source_.rows.size() && id.first; ++i)
      if (source_.rows[i].choice == id.first && source_.rows[i].codid == id.second) Highlight(static_cast<int>(i) + 1);
  }
  void ApplyHeaderOrder() {
    // Column 0 means no header was pressed yet, and the order of the read stands.
    if (sortColumn_) SortCodeList(source_.rows, sortColumn_, sortDescending_);
  }

  void Locate() {
    const bool byDescription = Header(2).rfind("Description[", 0) == 0;
    // When neither header carries a mark the typed text moves nothing.
    if (!byDescription && Header(1).rfind("Cost Code[", 0) != 0) return;
    if (const int r = LocateCodeRow(source_.rows, lookupField_.clipped(), byDescription)) Highlight(r);
  }

  // Reads the whole record again by its number, so the JCC buffer holds the stored state and not
  // the list's copy. A choice outside the list is refused before the buffer is touched.
  bool FetchLine(int choice) {
    if (choice < 1 || choice > static_cast<int>(lines_.size())) return false;
    db::CLEAR(JCCOST);
    JCC.PrimaryRecordID = static_cast<std::int32_t>(lines_[static_cast<std::size_t>(choice - 1)].primaryRecordID);
    db::GET(JCCOST, JCC_KEYPRIMARYRECORDID);
    return rt::ERRORCODE() == 0;
  }

  void SelectLine() {
    window->update();
    const int row = Selected();
    if (!row) return;
    const CodeListRow& r = source_.rows[static_cast<std::size_t>(row - 1)];
    // A line removed since the list was built ends up here: the error is shown and the window
    // stays open for another choice.
    if (!FetchLine(r.choice)) {
      ui::MESSAGE(rt::ERROR() + " Getting JCCost", "", ui::Icon::Exclamation);
      return;
    }
    // An empty codid converts to 0, which tells the caller that the line itself was chosen and not
    // a change order.
    TEST = static_cast<std::uint32_t>(std::strtoul(r.codid.c_str(), nullptr, 10));
    Choose();
    window->close();
  }

  // The signed-on user's right to add or change lines, read by the user id
  // (never from whatever row the thread's user buffer holds).
  bool MayEdit(bool add) {
    const auto read = db::readColumns(USR_KEYUSERID, {"JobCostAccess", "Options", "FirstName", "LastName"},
                                      {{"UserID", rt::Value(USERID.clip())}});
    // Rights that could not be read are none.
    if (!read) {
      (CurrentErrors ? *CurrentErrors : db::defaultErrors()).ThrowFile("Reading", "UserFile");
      return false;
    }
    const db::ColumnRows& user = *read;
    const std::int64_t level = user.empty() ? 0 : user[0][0].toInt();
    const std::string options = user.empty() ? std::string() : user[0][1].toText();
    // Level 0 is refused, and so is level 1 when the second option character is "0": "10" is
    // refused, "11" or a text shorter than two characters is not. Higher levels pass whatever the
    // options say. A user not on file counts as level 0.
    if (level != 0 && !(level == 1 && options.size() >= 2 && options[1] == '0')) return true;
    const std::string first = user.empty() ? std::string() : ColumnText(user[0][2]);
    const std::string last = user.empty() ? std::string() : ColumnText(user[0][3]);
    ui::MESSAGE("User " + first + " " + last + (add ? " is not allowed to add|" : " is not allowed to change|") +
                    "cost code budgets.",
                "Insufficient Access Level", ui::Icon::Exclamation);
    return false;
  }

  void AddOrChange(int request) {
    if (!MayEdit(request == classlib::InsertRecord)) return;
    // Reset first, so an earlier yes does not carry over to this line.
    DepartmentSegment.set("None");
    // Taken from the JCH buffer, so the job the caller is working on must still be in it.
    const std::string department(JCH.DepartmentID.clip());
    // A company without departments has no segment to set.
    if (usesDepartments_ && !department.empty() && department != "CON" &&
        ui::MESSAGE("When you select to insert or change a cost code budget, the department segment of the control "
                    "account can be automatically set to the department number assigned to this job.|Would you like to "
                    "have the system automatically set the department digit(s)?",
                    "Automatically Assign Department Segment?", ui::Icon::Exclamation, "&Yes|&No") == 1)
      DepartmentSegment.set(JCH.DepartmentID);
    if (request == classlib::ChangeRecord) {
      const int row = Selected();
      // A change-order row carries its line's choice, so changing from it opens the budget line it
      // belongs to.
      if (!row || !FetchLine(source_.rows[static_cast<std::size_t>(row - 1)].choice)) return;
    } else {
      db::CLEAR(JCCOST);
      // The buffer is emptied before an add, so the new line starts with the job and nothing of
      // the line read last.
      JCC.JobID = job_;
    }
    if (OriginalRequest == classlib::ViewRecord) return;
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    CallProcedure("UPDATEJCCOST");
    // the form's notes may have used the job field for their owner
    JOBFIELD = job_;
    // Whatever code the form leaves in the buffer is looked for in the rebuilt list. Comparing
    // costCode and stopping at the first hit marks the line itself, ahead of its change orders.
    const std::string saved(JCC.EntryMask.clip());
    Load();
    for (std::size_t i = 0; i < source_.rows.size(); ++i)
      if (source_.rows[i].costCode == saved) {
        Highlight(static_cast<int>(i) + 1);
        break;
      }
  }

  int list_ = 0;
  bool keepApart_ = false;
  bool usesDepartments_ = false;  // the company's ledger accounts hold a department
  db::ManagerScope files_;
  // After Init context_ may hold the filtered form of the caller's name, not the name as it was
  // passed.
  std::string job_, context_, reselect_;
  rt::FString<20> lookupField_;
  std::uint8_t showAll_ = 0, showInactive_ = 0;
  int sortColumn_ = 0;
  bool sortDescending_ = false;
  // Stays in the order read while the shown rows are sorted, so a row's choice remains valid until
  // the next Load.
  std::vector<LoadedLine> lines_;
  CodeListSource source_;
  LookupFrame frame_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEJCCOST() {
  tlyjc::BudgetLookup w;
  w.Run();
}
