// "Job Analysis Reports": the saved analysis formats, with the form that
// edits one, duplicate, favourites and print.
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/MEMLIMIT.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/FormatLock.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::analysis {

const char* const kAnalysisReport = "Analysis Report";

void PrepareAnalysisHandOver(const JCLIMITS_Record& f) {
  GrandChangeOrder = rt::Decimal();
  ChangeOrderGrandCount = 0;
  DECIMALVARIABLE = rt::Decimal(f.LimitID);
  REPORTFILTER = std::to_string(f.LimitID);
  if (f.SelectedJobs == 2) FillJobListQueue(f);
  FillGroupQueue(f.Groups.clip());
}

namespace {

class FormatBrowse : public classlib::WINDOWMANAGER {
 public:
  FormatBrowse() : WINDOWMANAGER("reports/analysis/tlyjcan::P42$QUICKWINDOW", "BrowseJCAnalysisLimits") {}

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    CancelControl = feq("?CLOSE");
    db::OPEN(JCLIMITS);
    window->bind("LOC:Locator", locator_);
    brw_.Init(*this, "?BROWSE:1", JCLIMITS);
    brw_.AddSortOrder(JCL_KEYREPORT);
    brw_.AddRange("JCL:Report", rt::Value(std::string(kAnalysisReport)));
    brw_.AddLocator("?LOC:LOCATOR");
    brw_.BindLocal("LOC:MemLimit", memLimit_);
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = 0;  // the lock is tested first (deleteFormat)
    brw_.UpdateProcedure = [] { CallProcedure("UpdateJCAnalysisLimits"); };
    repairPersonnel();
    if (GLOBALREPORTLIMIT != 0) {
      // One favourite: it may be changed, copied and printed, nothing more.
      memLimit_ = GLOBALREPORTLIMIT;
      GLOBALREPORTLIMIT = 0;
      for (const char* c : {"?INSERT", "?DELETE", "?MEMORIZE"}) window->hide(feq(c));
      brw_.InsertControl = 0;
      brw_.SetFilter("(JCL:LimitID=LOC:MemLimit)");
    }
    Open();
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    return rv;
  }

  int TakeEvent() override {
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->field() == feq("?PRINT") &&
        window->keyCode() == ui::Key::MouseRight) {
      switch (ui::POPUP("~preview.ico|&Preview the Report to Screen|~print.ico|Print Report Directly to Default "
                        "Printer|~cross.ico|Cancel")) {
        case 1: print(); break;
        case 2:
          GLO.PRINTPREVIEW = 0;
          print();
          break;
        default: break;
      }
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?DELETE")) deleteFormat();
    else if (f == feq("?DUPLICATE")) duplicate();
    else if (f == feq("?MEMORIZE")) memorize();
    else if (f == feq("?PRINT")) print();
    else return WINDOWMANAGER::TakeAccepted();
    return classlib::Level::Benign;
  }

  int Kill() override {
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    db::CLOSE(JCLIMITS);
    return WINDOWMANAGER::Kill();
  }

 private:
  bool highlighted() { return brw_.Selected() > 0; }

  void deleteFormat() {
    if (!highlighted()) return;
    const std::string owner = FormatLockOwner(JCL);
    if (!owner.empty()) {
      ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner + ".",
                  "Report Cannot Be Deleted", ui::Icon::Exclamation);
      return;
    }
    brw_.Ask(DeleteRecord);
  }

  void duplicate() {
    if (!highlighted()) return;
    std::uint32_t id = 0;
    if (DuplicateFormat(JCL.LimitID, id)) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = id;
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      brw_.ResetFromBuffer();
    }
  }

  void memorize() {
    if (!highlighted()) return;
    window->update();
    const JCLIMITS_Record f = JCL;
    db::OPEN(MEMLIMIT);
    db::SET(MEMLIMIT);
    bool found = false;
    for (;;) {
      db::NEXT(MEMLIMIT);
      if (rt::ERRORCODE()) break;
      if (ML.LimitID == f.LimitID && rt::UPPER(ML.LimitFile.clip()) == "JCLIMITS" &&
          rt::UPPER(ML.UserID.clip()) == rt::UPPER(USERID.clip())) {
        found = true;
        break;
      }
    }
    if (found) {
      if (GLO.AUDIBLEBEEPS) ui::BEEP();
      ui::MESSAGE("This report has already been added to |your Favorite Report list.", "Report Already Added",
                  ui::Icon::Information);
    } else {
      db::CLEAR(MEMLIMIT);
      ML.LimitID = f.LimitID;
      ML.UserID = USERID.clip();
      ML.LimitFile = "JCLimits";
      ML.ReportName = "J/C Analysis Report";
      ML.ReportTitle = f.ReportTitle;
      db::ADD(MEMLIMIT);
      if (rt::ERRORCODE() == 0)
        ui::MESSAGE("This report has now been added to your Favorite Report list", "Report Added");
      else
        ui::MESSAGE("The favourite could not be added: " + rt::errorSummary(), "Report Added", ui::Icon::Exclamation);
    }
    db::CLOSE(MEMLIMIT);
  }

  void print() {
    if (!highlighted()) {
      ui::MESSAGE("This report cannot be printed without first creating |a 'Report Format' with the desired report "
                  "limits.|Press the Insert button to create a report format.",
                  "No Report Format Selected", ui::Icon::Exclamation);
      GLO.PRINTPREVIEW = 1;
      return;
    }
    JCLIMITS_Record f = JCL;
    if (!GiveFormatAnId(f)) {
      GLO.PRINTPREVIEW = 1;
      return;
    }
    JCL = f;
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
    brw_.ResetSort(true);
  }

  // Formats that name a manager or superintendent without an id get the id
  // of the employee of that name, or lose the name when none has it.
  void repairPersonnel() {
    std::vector<PREMP_Record> employees;
    db::OPEN(PREMP);
    db::SET(PREMP);
    for (;;) {
      db::NEXT(PREMP);
      if (rt::ERRORCODE()) break;
      employees.push_back(PRE);
    }
    db::CLOSE(PREMP);
    auto idOf = [&](const std::string& name, std::uint32_t& id) {
      for (const auto& e : employees)
        if (e.FullName.clip() == name) id = e.EmployeeID;
    };
    db::CLEAR(JCLIMITS);
    JCL.Report = kAnalysisReport;
    db::SET(JCL_KEYREPORT, JCL_KEYREPORT);
    std::vector<JCLIMITS_Record> changed;
    for (;;) {
      db::NEXT(JCLIMITS);
      if (rt::ERRORCODE() || rt::UPPER(JCL.Report.clip()) != rt::UPPER(kAnalysisReport)) break;
      JCLIMITS_Record f = JCL;
      bool touched = false;
      auto repair = [&](auto& id, auto& name) {
        if (id != 0 || rt::UPPER(name.clip()) == "ALL") return;
        std::uint32_t found = 0;
        idOf(name.clip(), found);
        if (found) id = found;
        else name = "All";
        touched = true;
      };
      repair(f.ProjectManagerID, f.ProjectManager);
      repair(f.SuperintendentID, f.Superintendent);
      if (touched) changed.push_back(f);
    }
    for (const auto& f : changed) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = f.LimitID;
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      if (rt::ERRORCODE()) continue;
      // Only the owner, or anyone while the lock does not hold, writes.
      if (!FormatLockOwner(JCL).empty()) continue;
      JCL.ProjectManagerID = f.ProjectManagerID;
      JCL.ProjectManager = f.ProjectManager;
      JCL.SuperintendentID = f.SuperintendentID;
      JCL.Superintendent = f.Superintendent;
      db::PUT(JCLIMITS);
    }
  }

  classlib::BROWSECLASS brw_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<20> locator_;
  std::int32_t memLimit_ = 0;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void BROWSEJCANALYSISLIMITS() {
  tlyjc::analysis::FormatBrowse w;
  w.Run();
}
