// "Force Default Accounts": the chosen defaults of one cost code pushed into
// every budget line of that code on every job.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/KeyboardNavigator.h"
#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/Department.h"
#include "tables/budgets/ForceDefaults.h"
#include "tables/budgets/RowWrites.h"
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

// The letters accepted here are the ones forcedKindOf sorts into LaborLine and BurdenedLine. For
// 'B' and other letters the result is false and both outputs stay as the caller set them, which
// tells forcedValues to add no burden value.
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
  // The error code is taken before clearError resets it. An unreadable job is an expected case
  // here, so its error must not stay behind for a later check in the run.
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  return found ? std::string(JCH1.DepartmentID.view()) : std::string();
}

// A line of the code as the forcing reads it.
struct ForcedLine {
  std::int64_t id;
  char type;
  std::string job, mask;
};

// The code's lines are found by a narrow read and written by record id a
// batch at a time: reading and putting each line whole costs a statement per
// field set, and a walk putting as it goes seeks its place again after every
// write.
bool ReadForcedLines(const rt::FString<10>& code, std::vector<ForcedLine>& lines) {
  // The order of the names fixes the indexes used below: 0 is the record id, 1 the cost type, 2
  // the job, 3 the entry mask.
  return db::eachKeyRow(JCC_KEYCOSTCODE, {"PrimaryRecordID", "CostType", "JobID", "EntryMask"}, {rt::Value(code.clip())},
                        [&](const db::ColumnRow& r) {
                          const std::string_view type = r.text(1);
                          // An empty cost type is stored as a blank, which forcedKindOf sorts into
                          // OtherLine, so such a line can receive the description alone.
                          lines.push_back({r.integer(0), type.empty() ? ' ' : type[0], std::string(r.text(2)),
                                           std::string(r.text(3))});
                        });
}

// Each kind of line gets its own fields: labour every option, the other
// burdened types no crafts, burden lines the account alone.
enum ForcedKind { LaborLine, BurdenedLine, BurdenLine, OtherLine };

// The result doubles as an index into the field lists and the writers, so the enum must keep
// running from 0 to 3. For example 'L' gives 0, 'E' gives 1, 'B' gives 2 and a blank gives 3.
ForcedKind forcedKindOf(char type) {
  if (type == 'L') return LaborLine;
  if (std::string_view("MSEG").find(type) != std::string_view::npos) return BurdenedLine;
  return type == 'B' ? BurdenLine : OtherLine;
}

// Each list must name its fields in the same order and under the same conditions as forcedValues
// adds the values, since the two are matched by position. With accounts and unitBurden ticked,
// labour lines get ControlAccount and UnitBurden, burden lines ControlAccount, and other lines an
// empty list.
std::array<std::vector<std::string>, 4> forcedFields(const ForceOptions& o) {
  std::array<std::vector<std::string>, 4> fields;
  for (int k = LaborLine; k <= OtherLine; ++k) {
    auto& f = fields[static_cast<std::size_t>(k)];
    if (o.description) f.push_back("Description");
    // The kinds drop out one after another, so a field added further down reaches fewer of them:
    // all four up to here, then three, then two, then labour alone.
    if (k == OtherLine) continue;
    if (o.accounts) f.push_back("ControlAccount");
    if (k == BurdenLine) continue;
    if (o.burdenPercent) f.push_back("PercentBurden");
    if (o.unitBurden) f.push_back("UnitBurden");
    if (k != LaborLine) continue;
    if (o.workersComp) f.push_back("WorkersComp");
    if (o.liability) f.push_back("Liability");
    if (o.certifiedCraft) f.push_back("CertifiedCraft");
  }
  return fields;
}

// The dictionary's values of the fields forced on one line, in the order of
// its kind's fields; each job's department read once.
void forcedValues(const ForceOptions& o, const ForcedLine& l, const DepartmentLayout& layout,
                  std::map<std::string, std::string>& departments, std::vector<rt::Value>& values) {
  values.clear();
  if (o.description) values.emplace_back(std::string(JCD.Description.view()));
  if (o.accounts && std::string_view("LMSEGB").find(l.type) != std::string_view::npos) {
    std::string account = accountFor(l.type);
    // The department changes the account being forced and adds no value of its own, so it has no
    // entry in forcedFields.
    if (o.department) {
      auto d = departments.find(l.job);
      // A job that could not be read is remembered with a blank department too, so it is looked up
      // once however many lines it has.
      if (d == departments.end()) d = departments.emplace(l.job, departmentOf(rt::FString<10>(l.job))).first;
      account = ApplyDepartmentSegment(account, d->second, layout, Fitting::Padded);
    }
    values.emplace_back(std::move(account));
  }
  double percent = 0;
  rt::Decimal unit;
  if (burdensFor(l.type, percent, unit)) {
    if (o.burdenPercent) values.emplace_back(rt::Decimal(rt::Dec<5, 2>(percent)));
    if (o.unitBurden) values.emplace_back(unit);
  }
  if (l.type == 'L') {
    if (o.workersComp) values.emplace_back(std::string(JCD.WCompCraft.view()));
    if (o.liability) values.emplace_back(std::string(JCD.LBID.view()));
    if (o.certifiedCraft) values.emplace_back(std::string(JCD.CertCraft.view()));
  }
}

}  // namespace

// The JCD buffer must go on holding the chosen cost code while the lines are written, because
// forcedValues takes the defaults from it for each line. The lines are read in full first, then
// each goes to the writer of its kind.
bool ForceDefaultsRun(const ForceOptions& o) {
  const DepartmentLayout layout = DepartmentSegmentLengths();
  const rt::FString<10> code = JCD.CostCode;
  // Description does not count in this test: with description alone the run ends successfully and
  // no line is read or written.
  const bool walk = o.accounts || o.burdenPercent || o.unitBurden || o.workersComp || o.liability ||
                    o.certifiedCraft || o.department;
  const db::ManagerScope files{Access_JCHEADERALIAS};
  // An empty string from the body means success; other text is the failure that makes the run give
  // up its changes.
  const bool ok = RunAllOrNothing({&JCCOST}, [&]() -> std::string {
    if (!walk) return {};
    std::vector<ForcedLine> lines;
    if (!ReadForcedLines(code, lines)) return ReadingFailure("JCCost", code.clip());
    const std::array<std::vector<std::string>, 4> fields = forcedFields(o);
    std::array<std::unique_ptr<RowWrites>, 4> writers;
    for (std::size_t k = 0; k < writers.size(); ++k)
      if (!fields[k].empty()) writers[k] = std::make_unique<RowWrites>(JCC_KEYPRIMARYRECORDID, fields[k], "Saving JCCost");
    std::map<std::string, std::string> departments;
    std::vector<rt::Value> values;
    for (const ForcedLine& l : lines) {
      RowWrites* w = writers[forcedKindOf(l.type)].get();
      if (!w) continue;
      forcedValues(o, l, layout, departments, values);
      if (!w->write(l.id, values, l.job + " " + l.mask)) return w->failure();
    }
    // Rows still waiting in a partly filled batch are written here. Without this pass the last
    // lines of a kind would be lost, and it must come before the success result so that a failure
    // still undoes the run.
    for (const auto& w : writers)
      if (w && !w->flush()) return w->failure();
    rt::clearError();
    return {};
  });
  return ok;
}

namespace {

class ForceWindow : public AuxWindow {
 public:
  ForceWindow() : AuxWindow("FORCEDEFAULTS$WINDOW", "ForceDefaults") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCCOST, Relate_SYSTEMS});
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // Without a settings record the buffer is cleared, so the department tests below do not work
    // on whatever it held before.
    if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    rt::clearError();
    // The order of these names sets the meaning of each index in options_, and proceed() relies on
    // the same numbers when it fills ForceOptions.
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
    return rv;
  }

 private:
  void proceed() {
    window->update();
    // Entries 6 and 7, department and description, are left out on purpose of the test: they go
    // along with another choice and do not start a run by themselves.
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
    // A blank default would wipe the code on every line it reaches, so it is asked about
    // separately. Any answer but Yes switches off that one option, and the run goes on with the
    // others.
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
    // After a failed run the window stays open with no completed response, so the user can try
    // again or cancel.
    if (!ForceDefaultsRun(o)) return;
    ui::MESSAGE("Process Complete");
    Response = classlib::RequestCompleted;
    window->close();
  }

  std::uint8_t options_[8] = {};
  KeyboardNavigator nav_;
};

}  // namespace

}  // namespace tlyjc::budgets

// The caller must have the cost code's record in the JCD buffer: the title, the blank checks and
// the forced values all come from it.
extern "C" void ForceDefaults() {
  tlyjc::budgets::ForceWindow w;
  w.Run();
}
