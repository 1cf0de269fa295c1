// "Import Billing Phases": a source's file read into a preview, then the
// job's phases replaced by the previewed rows in one transaction.
#include <filesystem>
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/RangeDelete.h"
#include "db/TableScope.h"
#include "frame/UserLog.h"
#include "rt/Errors.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/PhaseImport.h"
#include "tables/closing/ImportLayout.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"
#include "frame/JobCaption.h"

extern "C" void UPDATEBILLINGPHASEIMPORT();

namespace tlyjc::budgets {

bool ReplaceJobPhases(std::string_view job, const std::vector<PhaseRow>& rows);

namespace {

const char* const kSourceKind = "Billing Phase Import";

struct Column {
  const char* header;
  const char* picture;
  int width;
};
// The picture also decides the alignment in previewSource, which looks at its second character:
// "@n-17.2" goes right, "@s15" goes left. A new picture therefore needs at least two characters. A
// letter without a case here, such as 'N', gets a narrow column with no heading.
Column columnOf(char letter) {
  switch (letter) {
    case 'P': return {"Phase #", "@s15", 50};
    case 'D': return {"Description", "@s15", 90};
    case 'A': return {"Contract Amount", "@n-17.2", 60};
    case 'Q': return {"Quantity", "@n-17.2", 50};
    case 'U': return {"Unit Name", "@s15", 40};
    case 'p': return {"Unit Price", "@n-17.2", 50};
    case 'G': return {"GL Account", "@s15", 50};
    case 'R': return {"Ret %", "@n-8.2", 30};
    default: return {"", "@s1", 6};
  }
}

// The letter of a column's layout entry picks the member that is shown, so fields must match the
// columns last given to the window. Rows and columns count from 1: cell(1, 1) reads rows[0] and
// fields[0].
class PreviewSource : public StripedRows {
 public:
  std::vector<PhaseField> fields;
  std::vector<PhaseRow> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount() || column < 1 || column > static_cast<int>(fields.size())) return {};
    const PhaseRow& r = rows[static_cast<std::size_t>(row - 1)];
    const char letter = fields[static_cast<std::size_t>(column - 1)].letter;
    const char* pic = columnOf(letter).picture;
    switch (letter) {
      case 'P': return r.phase;
      case 'D': return r.description;
      case 'U': return r.unitName;
      case 'G': return r.glAccount;
      case 'A': return rt::FORMAT(r.amount, pic);
      case 'Q': return rt::FORMAT(r.quantity, pic);
      case 'p': return rt::FORMAT(r.unitPrice, pic);
      case 'R': return rt::FORMAT(r.retainage, pic);
      default: return {};
    }
  }
};


// Lists the import sources, previews the file of the highlighted one and imports the previewed
// rows. The import works from the rows held in preview_ and does not read the file again, so a
// file changed after the preview has no effect on what is stored.
class ImportWindow : public AuxWindow {
 public:
  ImportWindow() : AuxWindow("IMPORTBILLINGPHASES$WINDOW", "ImportBillingPhases") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // The job is copied at opening, so a later change of the JCH buffer cannot turn the import
    // towards another job.
    job_ = JCH.JobID;
    files_.open({Relate_JCLIMITS, Relate_JCPHASE});
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    brw_.Init(*this, "?SOURCES", JCLIMITS);
    brw_.AddSortOrder(JCL_KEYREPORT);
    brw_.AddRange("JCL:Report", rt::Value(std::string(kSourceKind)));
    brw_.AddLocator("?LOCATOR");
    brw_.ViewOnly = OriginalRequest == classlib::ViewRecord;
    brw_.UpdateProcedure = [] {
      {
        // The queue is emptied so that the form does not start with another source's entries, and
        // the inner block gives the lock back before the form is called.
        auto lock = ImportLayoutQueue.lock();
        ImportLayoutQueue.free();
      }
      UPDATEBILLINGPHASEIMPORT();
    };
    window->bind("Locator", locator_);
    Frame.helpTopic = "html/JC_Import_From_Estimating.htm";
    window->title = WithJob(window->title, job_.view());
    Open();
    // The window is given the address of preview_, not its contents, so each later change of the
    // rows is announced with window->changed.
    window->setList(feq("?PREVIEW"), &preview_);
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    window->disable(feq("?IMPORT"));
    return rv;
  }
  int TakeEvent() override {
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PREVIEWBUTTON")) {
      previewSource();
      return classlib::Level::Benign;
    }
    if (f == feq("?IMPORT")) {
      import();
      return classlib::Level::Benign;
    }
    if (f == feq("?TRAINING")) {
      PLAYTRAINING("JCBgtImp");
      return classlib::Level::Benign;
    }
    if (f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (Response == 0) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }
  int Kill() override {
    // The helpers were built on this window and on brw_, so they are shut down and released before
    // the base class closes things.
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    const int rv = AuxWindow::Kill();
    return rv;
  }

 private:
  void previewSource() {
    if (brw_.rowCount() == 0 || brw_.Selected() < 1) return;
    brw_.SelectRow(brw_.Selected());  // the highlighted source into the buffer
    const std::vector<PhaseField> fields = tlyjc::DecodeLayout(JCL.ColumnLayout.view());
    // In these records JCL.Department holds the path of the import file.
    std::string path = JCL.Department.clip();
    std::error_code missing;
    // With the error_code argument exists does not throw: a path that cannot be checked counts as
    // not there and leads to the same question.
    if (!std::filesystem::exists(rt::hostPath(path), missing)) {
      const int answer = ui::MESSAGE("The selected import file, " + path + " does not exist.|Do you wish to select a different file?",
                                     "Select New Filename", ui::Icon::Question, "&Yes|&No");
      if (answer != 1) return;
      if (!ui::FILEDIALOG("Select An Import File", path, "Text Files|*.txt;*.csv|All Files|*.*")) return;
      // The chosen path is saved with the source, so the next preview starts from it. If the save
      // fails, the preview stops here.
      JCL.Department = path;
      if (Access_JCLIMITS.TryUpdate() != db::Level::Benign) {
        ui::MESSAGE(rt::ERROR() + " Saving JCLimits");
        return;
      }
    }
    // A regular file up to the limit, the reason told otherwise (a folder, a
    // pipe, a device, a file too large).
    std::string text, why;
    if (!rt::readRegularFile(rt::hostPath(path), rt::kMostTextFileBytes, text, &why)) {
      ui::MESSAGE("The file " + path + " could not be read: " + why + ".", "Preview", ui::Icon::Exclamation);
      return;
    }
    // A source without a format gets 'F', which SplitImportLine treats, like any letter but 'C'
    // and 'T', as fixed position.
    const char format = JCL.PrintOrder.view().empty() ? 'F' : JCL.PrintOrder.view()[0];
    PhaseFile file = ReadPhaseFile(text, format, JCL.TypeB == 1, fields);
    // The old rows go before the new layout comes in, so they do not appear under other headings,
    // and a file with an error leaves nothing to import.
    preview_.rows.clear();
    preview_.fields = fields;
    std::vector<ui::ListColumn> columns;
    for (const auto& field : fields) {
      const Column c = columnOf(field.letter);
      ui::ListColumn lc;
      lc.header = c.header;
      lc.picture = "@s20";
      lc.width = c.width;
      lc.colors = true;
      lc.align = c.picture[1] == 'n' ? "right" : "left";
      columns.push_back(lc);
    }
    window->setColumns(feq("?PREVIEW"), columns);
    if (!file.error.empty()) {
      window->changed(feq("?PREVIEW"));
      ui::MESSAGE(file.error + "||Nothing can be imported from " + path + " until the line is corrected.",
                  "Import File Not Read", ui::Icon::Exclamation);
      return;
    }
    preview_.rows = std::move(file.rows);
    window->changed(feq("?PREVIEW"));
    if (preview_.rows.empty()) {
      ui::MESSAGE("The file " + path + " holds no billing phases: it is empty" +
                      (JCL.TypeB == 1 ? ", or holds only its heading line and blank lines." : " or holds only blank lines."),
                  "Nothing to Import", ui::Icon::Exclamation);
    } else {
      // Preview stays off from here until import() has stored the rows.
      window->enable(feq("?IMPORT"));
      window->disable(feq("?PREVIEWBUTTON"));
    }
  }
  // A declined question or a failed run leaves the rows and buttons as they are, so the import can
  // be tried again. Success empties the rows, which keeps a second press from importing them
  // twice.
  void import() {
    if (preview_.rows.empty()) return;
    if (ReplaceJobPhases(job_.view(), preview_.rows)) {
      ui::MESSAGE("The Billing Phases have been successfully imported", "Import Process Complete",
                  ui::Icon::Information);
      preview_.rows.clear();
      window->changed(feq("?PREVIEW"));
      window->disable(feq("?IMPORT"));
      window->enable(feq("?PREVIEWBUTTON"));
    }
  }

  classlib::BROWSECLASS brw_;
  PreviewSource preview_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<10> job_;
  rt::FString<40> locator_;
};

bool jobHasPhases(const rt::FString<10>& job) {
  db::CLEAR(JCP);
  JCP.JobID = job;
  db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
  // The read returns the first phase at or after the job in key order, which may belong to another
  // job. If job 100 has no phases and 200 has some, a phase of 200 comes back and the comparison
  // below turns it down.
  db::NEXT(JCPHASE);
  const bool any = rt::ERRORCODE() == 0 && JCP.JobID == job;
  rt::clearError();
  return any;
}

}  // namespace

namespace {

bool replacePhases(const rt::FString<10>& job, const std::vector<PhaseRow>& rows) {
  if (rows.size() > kMostPhases) return false;  // ReadPhaseFile has said why
  if (jobHasPhases(job)) {
    const int answer = ui::MESSAGE(
        "This job already has billing phases. Do you want|to remove the existing billing phases and import|new phases?",
        "Confirm Replacing Billing Phases", ui::Icon::Question, "&Yes|No", 2);
    if (answer != 1) return false;
  }
  return RunAllOrNothing({&JCPHASE, &JCBILLCODE, &USERLOG}, [&]() -> std::string {
    // The job's phases and, through the relation, their budget lines'
    // assignments: a statement per table however many phases there are.
    if (db::deleteKeyRange(JCP_KEYJOBID, {rt::Value(job.clip())}) < 0)
      return RowFailure("Deleting JCPhase records", "job " + job.clip());
    // Counts the rows from 1 in file order, for both the item number and the sort order. The
    // kMostPhases test above keeps it within the 16-bit fields.
    int k = 0;
    for (const auto& r : rows) {
      ++k;
      db::CLEAR(JCP);
      JCP.JobID = job;
      JCP.PhaseNumber = r.phase;
      JCP.ItemNumber = static_cast<std::int16_t>(k);
      JCP.SortID = static_cast<std::uint16_t>(k);
      // The figures are derived on a copy, so the preview keeps the file's own. A row with
      // quantity 10 and amount 250.00 but no unit price is previewed that way and saved with a
      // unit price of 25.0000.
      PhaseRow d = r;
      DerivePhaseFigures(d);
      JCP.ContractAmount = d.amount;
      JCP.Description = d.description;
      JCP.UnitName = d.unitName;
      JCP.AIARetainage = d.retainage.toDouble();
      JCP.GLAccount = d.glAccount;
      JCP.UnitPrice = d.unitPrice;
      JCP.EstimatedQuantity = d.quantity;
      db::ADD(JCPHASE);
      if (rt::ERRORCODE()) return RowFailure("Inserting JCPhase", "line " + std::to_string(k) + ", phase " + rt::CLIP(r.phase));
    }
    // The log entry belongs to the same run: if it cannot be written, the new phases are undone
    // and the old ones stay.
    if (UserActivityLogged() && !LogUserActivity("JC Job Setup", "Imported " + std::to_string(rows.size()) + " billing phases into job " +
                                             job.clip()))
      return RowFailure("Inserting UserLog", "");
    return {};
  });
}

}  // namespace

// False also covers a declined question and too many rows, so the caller reports success on true
// and adds no error message of its own.
bool ReplaceJobPhases(std::string_view jobText, const std::vector<PhaseRow>& rows) {
  // The run locks every table it writes, the activity log among them, so it
  // opens them itself (the phases with their billing-code rows): no window
  // before it has opened the log.
  const db::ManagerScope files{Relate_JCPHASE, Access_USERLOG};
  return replacePhases(rt::FString<10>(jobText), rows);
}

}  // namespace tlyjc::budgets

// The job to import into is taken from the JCH buffer, which the caller must have filled.
extern "C" void IMPORTBILLINGPHASES() {
  tlyjc::budgets::ImportWindow w;
  w.Run();
}
