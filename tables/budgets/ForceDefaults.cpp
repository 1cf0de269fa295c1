// "Force Default Accounts": the chosen defaults of one cost code pushed into
// every budget line of that code on every job.
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/KeyboardNavigator.h"
#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/Department.h"
#include "tables/budgets/ForceDefaults.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"

namespace tlyjc::budgets {

namespace {

// The code's account for a cost type (blank for a letter outside L M S E G B).
std::string accountFor(char type) {
  switch (type) {
    case 'L': return std::string(JCD.LaborControl.view());
    case 'M': return std::string(JCD.MaterialControl.view());
    case 'S': return std::string(JCD.SubcontractControl.view());
    case 'E': return std::string(JCD.EquipmentControl.view());
    case 'G': return std::string(JCD.GeneralControl.view());
    case 'B': return std::string(JCD.BurdenControl.view());
    default: return {};
  }
}

bool burdensFor(char type, double& percent, rt::Decimal& unit) {
  switch (type) {
    case 'L': percent = JCD.LaborBurden, unit = JCD.LaborUnitBurden; return true;
    case 'M': percent = JCD.MaterialBurden, unit = JCD.MaterialUnitBurden; return true;
    case 'S': percent = JCD.SubcontractBurden, unit = JCD.SubcontractUnitBurden; return true;
    case 'E': percent = JCD.EquipmentBurden, unit = JCD.EquipmentUnitBurden; return true;
    case 'G': percent = JCD.GeneralBurden, unit = JCD.GeneralUnitBurden; return true;
    default: return false;
  }
}

// The department of a line's job, read without disturbing the caller's job
// buffer; blank when the job cannot be read.
std::string departmentOf(const rt::FString<10>& job) {
  db::CLEAR(JCH1);
  JCH1.JobID = job;
  db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  return found ? std::string(JCH1.DepartmentID.view()) : std::string();
}

}  // namespace

bool ForceDefaultsRun(const ForceOptions& o) {
  const DepartmentLayout layout = DepartmentSegmentLengths();
  const rt::FString<10> code = JCD.CostCode;
  const bool walk = o.accounts || o.burdenPercent || o.unitBurden || o.workersComp || o.liability ||
                    o.certifiedCraft || o.department;
  Access_JCHEADERALIAS.Open();
  const bool ok = RunAllOrNothing({&JCCOST}, [&]() -> std::string {
    if (!walk) return {};
    // The code's lines first, then each read and written by its id.
    std::vector<std::int32_t> ids;
    db::CLEAR(JCC);
    JCC.CostCode = code;
    db::SET(JCC_KEYCOSTCODE, JCC_KEYCOSTCODE);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE() || JCC.CostCode != code) break;
      ids.push_back(JCC.PrimaryRecordID);
    }
    rt::clearError();
    for (const std::int32_t id : ids) {
      db::CLEAR(JCC);
      JCC.PrimaryRecordID = id;
      db::GET(JCCOST, JCC_KEYPRIMARYRECORDID);
      if (rt::ERRORCODE()) return RowFailure("Getting JCCost", std::to_string(id));
      const char type = JCC.CostType.view().empty() ? ' ' : JCC.CostType.view()[0];
      if (o.description) JCC.Description = JCD.Description;
      if (o.accounts && std::string_view("LMSEGB").find(type) != std::string_view::npos) {
        std::string account = accountFor(type);
        if (o.department) account = ApplyDepartmentSegment(account, departmentOf(JCC.JobID), layout, Fitting::Padded);
        JCC.ControlAccount = account;
      }
      double percent = 0;
      rt::Decimal unit;
      if (burdensFor(type, percent, unit)) {
        if (o.burdenPercent) JCC.PercentBurden = rt::Dec<5, 2>(percent);
        if (o.unitBurden) JCC.UnitBurden = unit;
      }
      if (type == 'L') {
        if (o.workersComp) JCC.WorkersComp = JCD.WCompCraft;
        if (o.liability) JCC.Liability = JCD.LBID;
        if (o.certifiedCraft) JCC.CertifiedCraft = JCD.CertCraft;
      }
      db::PUT(JCCOST);
      if (rt::ERRORCODE())
        return RowFailure("Saving JCCost", JCC.JobID.clip() + " " + JCC.EntryMask.clip());
    }
    rt::clearError();
    return {};
  });
  Access_JCHEADERALIAS.Close();
  return ok;
}

namespace {

class ForceWindow : public AuxWindow {
 public:
  ForceWindow() : AuxWindow("FORCEDEFAULTS$WINDOW", "ForceDefaults") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    Relate_JCCOST.Open();
    Relate_SYSTEMS.Open();
    opened_ = true;
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    rt::clearError();
    const char* names[] = {"LOC:Accounts", "LOC:BurdenPercent", "LOC:UnitBurden", "LOC:WorkersComp",
                           "LOC:Liability", "LOC:CertifiedCraft", "LOC:Department", "LOC:Description"};
    for (int i = 0; i < 8; ++i) window->bind(names[i], options_[i]);
    options_[6] = SYS.UseDepartments == 1 ? 1 : 0;
    F10Control = feq("?PROCEED");
    window->setTitle("Force Defaults (Cost Code " + JCD.CostCode.clip() + ")");
    Open();
    if (SYS.UseDepartments != 1) window->hide(feq("?LOC:DEPARTMENT"));
    nav_.Init(*window);
    nav_.AddExclude(feq("?PROCEED"));
    nav_.Activate(1);
    return rv;
  }
  int TakeEvent() override {
    if (nav_.TakeEvent()) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PROCEED")) {
      proceed();
      return classlib::Level::Benign;
    }
    if (f == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }
  int Kill() override {
    nav_.Kill();
    const int rv = AuxWindow::Kill();
    if (opened_) {
      Relate_SYSTEMS.Close();
      Relate_JCCOST.Close();
    }
    return rv;
  }

 private:
  void proceed() {
    window->update();
    if (!(options_[0] || options_[1] || options_[2] || options_[3] || options_[4] || options_[5])) {
      ui::MESSAGE("You must select at least one process to perform", "Select Process", ui::Icon::Exclamation);
      return;
    }
    if (ui::MESSAGE("Are you sure you wish to proceed?", "Confirm Proceed", ui::Icon::Question, "&Yes|No", 2) != 1)
      return;
    struct Blank {
      int option;
      bool blank;
      const char* title;
      const char* text;
    } blanks[] = {
        {3, JCD.WCompCraft.clip().empty(), "Force Blank Work Comp?",
         "Would you like to force the Workers Comp Craft Code to be blank?"},
        {4, JCD.LBID.clip().empty(), "Force Blank General Liability?",
         "Would you like to force the General Liability Code to be blank?"},
        {5, JCD.CertCraft.clip().empty(), "Force Blank Certified Craft?",
         "Would you like to force the Certified Craft Code to be blank?"},
    };
    for (const auto& b : blanks)
      if (options_[b.option] && b.blank &&
          ui::MESSAGE(b.text, b.title, ui::Icon::Question, "&Yes|No", 2) != 1)
        options_[b.option] = 0;
    ForceOptions o;
    o.accounts = options_[0];
    o.burdenPercent = options_[1];
    o.unitBurden = options_[2];
    o.workersComp = options_[3];
    o.liability = options_[4];
    o.certifiedCraft = options_[5];
    o.department = options_[6] && SYS.UseDepartments == 1;
    o.description = options_[7];
    if (!ForceDefaultsRun(o)) return;
    ui::MESSAGE("Process Complete");
    Response = classlib::RequestCompleted;
    window->close();
  }

  std::uint8_t options_[8] = {};
  KeyboardNavigator nav_;
  bool opened_ = false;
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void ForceDefaults() {
  tlyjc::budgets::ForceWindow w;
  w.Run();
}
