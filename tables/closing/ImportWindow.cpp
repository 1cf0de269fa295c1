// "Import a Job Budget": sources, preview and import of an estimate.
#include <string>
#include <vector>

#include <algorithm>

#include "classlib/BROWSECLASS.h"
#include "classlib/STEPLOCATORCLASS.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/EstimateImport.h"
#include "tables/closing/ImportLayout.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"
#include "frame/JobCaption.h"
#include "rt/Utf8.h"

namespace tlyjc {

namespace {

// Both the JCL.Report value that the browse is ranged on and the one that removeUnnamedEstivo
// searches by.
constexpr const char* kKind = "Budget Import";
constexpr const char* kTitle = "Import a Job Budget";

struct PreviewColumn {
  char letter;
  const char* header;
  int width;
  const char* align;
};
// A letter without a case, such as 'N' for an unused field, still gets a narrow column with no
// header. Preview columns and layout items therefore keep the same numbers: in C, N, D the
// description is column 3 of both.
PreviewColumn previewColumn(char letter) {
  switch (letter) {
    case 'C': return {'C', "Cost Code", 44, "left"};
    case 'T': return {'T', "Type", 22, "left"};
    case 'G': return {'G', "Group", 26, "left"};
    case 'D': return {'D', "Description", 64, "left"};
    case 'Q': return {'Q', "Quantity", 56, "right"};
    case 'U': return {'U', "Unit Name", 40, "left"};
    case 'P': return {'P', "Cost/Unit", 50, "right"};
    case 'B': return {'B', "Budget Amount", 60, "right"};
    case 'S': return {'S', "Sub", 30, "right"};
    case 'I': return {'I', "Item ID", 56, "left"};
    default: return {letter, "", 8, "left"};
  }
}

// Draws the estimate lines in the columns of the chosen layout. The lines belong to the window and
// are only pointed to here; without them there are no rows.
class PreviewSource : public budgets::StripedRows {
 public:
  std::vector<LayoutItem> layout;
  std::vector<EstimateLine>* lines = nullptr;
  int rowCount() const override { return lines ? static_cast<int>(lines->size()) : 0; }
  std::string cell(int row, int column) const override {
    // Rows and columns count from 1, hence the subtraction at each vector access.
    if (row < 1 || row > rowCount() || column < 1 || column > static_cast<int>(layout.size())) return {};
    const EstimateLine& l = (*lines)[static_cast<std::size_t>(row - 1)];
    switch (layout[static_cast<std::size_t>(column - 1)].letter) {
      case 'C': return l.CostCode.clip();
      case 'T': return l.CostType.clip();
      case 'G': return l.GroupCode.clip();
      case 'D': return l.Description.clip();
      case 'Q': return rt::FORMAT(l.Quantity.value(), "@n-15.2");
      case 'U': return l.UnitName.clip();
      // Rounded to two decimals for display only; the line keeps its full value for the import.
      case 'P': return rt::FORMAT(rt::Decimal::fromDouble(l.CostPerUnit, 2), "@n-15.2");
      case 'B': return rt::FORMAT(l.Budget.value(), "@n-15.2");
      // Vendor number 0 means no subcontractor and is shown blank.
      case 'S': return l.VendorNo ? std::to_string(l.VendorNo) : std::string();
      case 'I': return l.ItemID.clip();
      default: return {};
    }
  }
};

// A code added to the dictionary with the company's defaults. False, told,
// when the code or the settings cannot be read: nothing is added over
// defaults taken for blank.
bool addDictionaryCode(const std::string& code, const std::string& description) {
  // Opened before the first read so that it covers both the dictionary and the settings.
  const db::ReadScope reads;
  db::CLEAR(JCCODE);
  JCD.CostCode = code;
  const bool known = Access_JCCODE.TryFetch(JCD_KEYCOSTCODE) == db::Level::Benign;
  // A fetch that is not Benign can mean a new code or a failed read. This check separates the two,
  // so that a code is not added merely because the table could not be read.
  if (!reads.tellUnlessWhole(*Access_JCCODE.Errors())) return false;
  if (known) return true;
  db::CLEAR(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  // Without a settings record the defaults come from a blank one; a failed read is caught by the
  // next check instead.
  if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
  if (!reads.tellUnlessWhole(*Access_SYSTEMS.Errors())) return false;
  DictionaryDefaults(code, description);
  Access_JCCODE.Insert();
  return true;
}

// The length and case test a code passes before it is added.
bool addable(const std::string& code) { return static_cast<int>(code.size()) == COSTCODELEN && code == rt::UPPER(code); }

// Works in two steps: Preview reads the selected source's file into lines_, and Import merges and
// writes those lines. Rows in lines_ mean that a preview is waiting, and showPreviewState sets the
// two buttons by that.
class ImportWindow : public ClosingWindow {
 public:
  ImportWindow() : ClosingWindow("IMPORTFROMESTIMATING$WINDOW", "ImportFromEstimating") {}
  int Init() override {
    for (auto* r : relations()) files_.open(*r);
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    // Needs the tables open, and runs before the browse is set up so that the deleted sources do
    // not appear in it.
    removeUnnamedEstivo();
    ImportItemSet.set(0);
    addOrReplace_ = "A";
    // A plain byte for the window to bind; TakeAccepted copies it back to the shared RemoveBudgets
    // when the box is changed.
    remove_ = RemoveBudgets.load();
    window->bind("AddOrReplace", addOrReplace_);
    window->bind("MOD:RemoveBudgets", remove_);
    brw_.Init(*this, "?SOURCELIST", JCLIMITS);
    brw_.AddSortOrder(JCL_KEYREPORT);
    brw_.AddRange("JCL:Report", rt::Value(std::string(kKind)));
    brw_.AddLocator(stepLocator_);
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    brw_.ViewOnly = Request == ViewRecord;
    brw_.UpdateProcedure = [] {
      // Empties the layout left by the source edited or previewed before, or a new source would
      // start with its rows. A delete request leaves the queue alone.
      if (GLOBALREQUEST != DeleteRecord) {
        auto lock = ImportLayoutQueue.lock();
        ImportLayoutQueue.free();
      }
      UPDATEBUDGETIMPORT();
    };
    preview_.lines = &lines_;
    window->setList(feq("?PREVIEWLIST"), &preview_);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.helpTopic = "html/JC_Import_From_Estimating.htm";
    window->title = WithJob(window->title, JCH.JobID.view());
    Open();
    window->disable(feq("?IMPORT"));
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PREVIEW")) {
      preview();
    } else if (f == feq("?IMPORT")) {
      import();
    } else if (f == feq("?MOD:REMOVEBUDGETS")) {
      window->update(f);
      RemoveBudgets = remove_;
    } else if (f == feq("?ADDORREPLACE")) {
      window->update(f);
    } else if (f == feq("?TRAINING")) {
      PLAYTRAINING("JCBgtImp");
    } else if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  static std::vector<db::RELATIONMANAGER*> relations() {
    return {&Relate_APVENDOR, &Relate_GLTRANS, &Relate_JCCODE, &Relate_JCLIMITS, &Relate_SYSTEMS, &Relate_USERLOG, &Relate_JCCOST};
  }
  // An "Estivo" source without a file is a leftover of an earlier import.
  void removeUnnamedEstivo() {
    // The ids are collected first and deleted afterwards, so that deleting does not disturb the
    // reading in key order.
    std::vector<std::uint32_t> ids;
    db::CLEAR(JCLIMITS);
    JCL.Report = kKind;
    JCL.ReportTitle = "Estivo";
    // Starts at the first row with this kind and title. Rows with equal keys follow each other, so
    // the first different one ends the loop.
    db::SET(JCL_KEYREPORT, JCL_KEYREPORT);
    for (;;) {
      db::NEXT(JCLIMITS);
      if (rt::ERRORCODE() || JCL.Report.clip() != kKind || JCL.ReportTitle.clip() != "Estivo") break;
      if (JCL.Department.clip().empty()) ids.push_back(JCL.LimitID);
    }
    for (auto id : ids) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = id;
      // The record is fetched again by its id, because the buffer holds whatever the loop read
      // last.
      if (Access_JCLIMITS.TryFetch(JCL_KEYLIMITID) == db::Level::Benign) Access_JCLIMITS.Delete();
    }
  }
  // To be called whenever lines_ has been filled or cleared. While rows are shown only Import is
  // open; without rows only Preview is.
  void showPreviewState() {
    const bool rows = !lines_.empty();
    window->disable(feq("?IMPORT"), !rows);
    window->disable(feq("?PREVIEW"), rows);
    window->changed(feq("?PREVIEWLIST"));
  }
  // Reads the layout from the JCL record, so the selected source must be there already. The queue
  // is emptied before loading so that no rows of another source remain.
  void buildPreviewColumns() {
    {
      auto lock = ImportLayoutQueue.lock();
      ImportLayoutQueue.free();
    }
    LoadImportLayout();
    RenumberImportLayout();
    preview_.layout = DecodeLayout(JCL.ColumnLayout.view());
    std::vector<ui::ListColumn> cols;
    for (const auto& item : preview_.layout) {
      const PreviewColumn p = previewColumn(item.letter);
      ui::ListColumn c;
      c.header = p.header;
      c.width = p.width;
      c.align = p.align;
      c.resizable = true;
      cols.push_back(c);
    }
    window->setColumns(feq("?PREVIEWLIST"), cols);
  }
  // Takes the source from selection to a list ready to import. The early returns come before
  // lines_ is replaced, so an abandoned or failed read puts no lines in it.
  void preview() {
    const int sel = brw_.Selected();
    if (sel < 1) return;
    brw_.SelectRow(sel);
    buildPreviewColumns();
    CompanyCatalog catalog;
    EstimateRead read = ReadSourceFile(catalog);
    // Repeats until a file is found or the user gives up. Each newly chosen name is saved with the
    // source before it is tried, so it is kept even when that file is missing too.
    while (read.missing) {
      const std::string name = JCL.Department.clip();
      if (ui::MESSAGE("The selected import file, " + name + " does not exist.|" + "Do you wish to select a different file?",
                      "Select New Filename", ui::Icon::Question, "&Yes|&No") != 1)
        return;
      std::string path = name;
      if (!ui::FILEDIALOG("Select An Import File", path, "Text Files|*.txt;*.csv|All Files|*.*")) return;
      JCL.Department = path;
      Access_JCLIMITS.Update();
      read = ReadSourceFile(catalog);
    }
    if (!read.failure.empty()) {
      ui::MESSAGE(read.failure, kTitle, ui::Icon::Exclamation);
      return;
    }
    // Must come before the dictionary question, which looks up and removes lines in lines_.
    lines_ = std::move(read.result.preview);
    {
      auto lock = ImportErrorQueue.lock();
      ImportErrorQueue.free();
      for (const auto& e : read.result.errors) {
        ImportErrorQueue.RecordNo = e.LineNo;
        ImportErrorQueue.Description = e.Message;
        ImportErrorQueue.add();
      }
    }
    if (!read.result.dictionary.empty()) dictionaryQuestion(read.result.dictionary);
    // Counted only now, because adding codes to the dictionary takes their errors off the queue.
    // If none are left, the error window is not opened.
    std::size_t errors = 0;
    {
      auto lock = ImportErrorQueue.lock();
      errors = ImportErrorQueue.records();
    }
    if (errors) {
      classlib::AudibleBeep();
      // The error window changes this only on Cancel, so it has to be 1 beforehand. A cancel drops
      // the whole preview, not just the faulty lines.
      ImportErrorsAccepted = 1;
      BrowseErrQue();
      if (ImportErrorsAccepted == 0) lines_.clear();
    }
    showPreviewState();
  }
  // Settles the codes missing from the dictionary. Yes adds them and removes their errors; No
  // takes their lines out of the preview.
  void dictionaryQuestion(const std::vector<DictionaryCandidate>& codes) {
    if (JCL.Skip == 1) {  // added without asking, where they pass the test Yes applies
      // Codes that fail the test are passed over, but a false from addDictionaryCode ends the
      // loop, as it means that a read failed and was told.
      for (const auto& c : codes)
        if (addable(c.CostCode.clip()) && !addDictionaryCode(c.CostCode.clip(), c.Description.clip())) return;
      return;
    }
    std::string list;
    for (const auto& c : codes) list += c.CostCode.str() + " " + c.Description.str() + "|";
    list = rt::SUB(list, 1, 2000);  // never cut inside a character
    const bool yes = ui::MESSAGE("The following Cost Codes do not exist in the Cost Code Dictionary:||" + rt::CLIP(list) + "|" +
                                     "Do you wish to add these codes to the dictionary before continuing?",
                                 "Add Codes to Dictionary?", ui::Icon::Question, "&Yes|&No") == 1;
    auto lock = ImportErrorQueue.lock();
    // Runs backwards because entries are deleted on the way: when entry 3 of 4 goes, entry 4 moves
    // to 3, which has been visited. Entries count from 1, so the unsigned index stops at 0 without
    // wrapping.
    for (std::size_t i = ImportErrorQueue.records(); i >= 1; --i) {
      const ImportErrorRow e = ImportErrorQueue.at(i);
      // Dictionary errors are recognised by this wording alone, so the message text made while
      // reading the file must keep it.
      if (e.Description.clip().find("not in dictionary") == std::string::npos) continue;
      auto it = std::find_if(lines_.begin(), lines_.end(), [&](const EstimateLine& l) { return l.LineNo == e.RecordNo; });
      if (yes) {
        if (it == lines_.end()) continue;
        const std::string code = it->CostCode.clip();
        if (!addable(code)) continue;
        // When two lines share a new code, the second call finds it known and also answers true,
        // so both errors are removed.
        if (!addDictionaryCode(code, it->Description.clip())) break;
        ImportErrorQueue.get(i);
        ImportErrorQueue.del();
      } else if (it != lines_.end()) {
        // Only the line goes. Its error stays in the queue, so the error window still shows what
        // was left out.
        lines_.erase(it);
      }
    }
  }
  // Merges the previewed lines, settles which existing budgets to remove, then writes everything
  // in one call to WriteEstimate.
  void import() {
    if (lines_.empty()) return;
    std::string failure;
    const std::vector<EstimateLine> merged = MergeEstimateLines(lines_, &failure);
    // An empty result is how the merge reports failure, with the reason in the text.
    if (merged.empty()) {
      ui::MESSAGE(failure, "Import Not Completed", ui::Icon::Exclamation);
      return;
    }
    const std::string job = JCH.JobID.str();
    std::vector<RemovalCandidate> remove;
    if (RemoveBudgets) {
      remove = RemovalCandidates(job, merged);
      if (!remove.empty()) {
        std::string text;
        for (const auto& c : remove) text += "|(" + c.entryMask + ") " + c.description;
        // Keeps the message to a readable size. The cut is made by characters and turned into
        // bytes, so it cannot split one; the line added after it gives the full number, as the
        // list no longer does.
        if (rt::charCount(text) > 1000) {
          text.resize(rt::bytesOfChars(text, 1000));
          text += "|... (" + std::to_string(remove.size()) + " Cost Code Budgets in all)";
        }
        if (ui::MESSAGE("The following existing Cost Code Budgets will be removed |because they are not found in the estimate "
                        "being imported:|" +
                            text + "|" + "Are you sure you want to remove these Cost Code Budgets?",
                        "Confirm Removal of Existing Cost Code Budgets", ui::Icon::Question, "&Yes|&No") != 1)
          remove.clear();
      }
    }
    bool ok = false;
    {
      ui::BusyCursor wait;
      ok = WriteEstimate(job, JCH.DepartmentID.str(), merged, addOrReplace_.str()[0], remove, failure);
    }
    if (!ok) {
      ui::MESSAGE(failure, "Import Not Completed", ui::Icon::Exclamation);
      return;
    }
    ui::MESSAGE("The estimate has been successfully imported", "Import Process Complete");
    // Reached only on success. After a failure the preview stays, and Import can be tried again
    // without reading the file anew.
    lines_.clear();
    showPreviewState();
  }

  classlib::BROWSECLASS brw_;
  classlib::STEPLOCATORCLASS stepLocator_;
  PreviewSource preview_;
  // preview_ points at this vector, so it is refilled in place and must live as long as the list
  // is shown.
  std::vector<EstimateLine> lines_;
  rt::FString<1> addOrReplace_;
  std::uint8_t remove_ = 0;
};

}  // namespace

}  // namespace tlyjc

extern "C" void IMPORTFROMESTIMATING() {
  // The window's title, the removals and the writing all take the job from JCH, so it is not
  // opened without one.
  if (rt::CLIP(JCH.JobID.view()).empty()) {
    ui::MESSAGE("There is no job to import a budget into. Open the job first.", "Import a Job Budget", ui::Icon::Exclamation);
    GLOBALRESPONSE = RequestCancelled;
    return;
  }
  tlyjc::ImportWindow w;
  w.Run();
}
