// "Change Billing Methods by Code Type for All Phases": the job's master
// billing method and rate per cost type, copied on request into every
// billing phase of the job.
#include <array>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "tables/budgets/BillingMethods.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/RowWrites.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"

namespace tlyjc::budgets {

namespace {

// The index is the stored code, 0 to 4; these five are offered for every cost type.
const char* const kMethods[] = {"No Billing", "Percent Markup", "Unit Price", "Additive Unit Price",
                                "Price File Lookup"};

struct TypeFields {
  rt::FString<1>* flag;
  rt::Dec<9, 4>* rate;
};
// Pointers into the JCH buffer, so writing through them changes the job record in memory. The
// order is that of types 0 to 5 and has to match the column list in ApplyBillingMethodsToPhases
// and the control names in kLists and kRates.
std::array<TypeFields, 6> jobFields() {
  return {{{&JCH.LaborFlag, &JCH.LaborMarkup},
           {&JCH.MaterialFlag, &JCH.MaterialMarkup},
           {&JCH.SubcontractFlag, &JCH.SubcontractMarkup},
           {&JCH.EquipmentFlag, &JCH.EquipmentMarkup},
           {&JCH.GeneralFlag, &JCH.GeneralMarkup},
           {&JCH.BurdenFlag, &JCH.BurdenMarkup}}};
}

}  // namespace

std::vector<BillingMethod> BillingMethodsOffered(int type) {
  std::vector<BillingMethod> out;
  for (int c = 0; c < 5; ++c) out.push_back({c, kMethods[c]});
  // Code 5 means one thing for labor and another for equipment, so it can be read only together
  // with its type.
  if (type == 0) {
    out.push_back({5, "Employee Charge Rate"});
    out.push_back({6, "Billing Craft"});
  } else if (type == 3) {
    out.push_back({5, "Equipment Charge Rate"});
  }
  return out;
}

int ShownBillingMethod(int type, std::string_view digit) {
  // A blank stands in for an empty field and fails the digit test. A '5' gives 5 for type 0 but 0
  // for type 1, which does not offer it.
  const char d = digit.empty() ? ' ' : digit[0];
  if (d < '0' || d > '9') return 0;
  for (const auto& m : BillingMethodsOffered(type))
    if (m.code == d - '0') return m.code;
  return 0;
}

bool ApplyBillingMethodsToPhases() {
  const rt::FString<10> job = JCH.JobID;
  std::array<std::uint8_t, 6> codes{};
  std::array<rt::Decimal, 6> rates{};
  const auto f = jobFields();
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string_view d = f[i].flag->view();
    // The flag is held as a character and written as a number: '3' becomes 3, a blank or other
    // non-digit 0.
    codes[i] = static_cast<std::uint8_t>(!d.empty() && d[0] >= '0' && d[0] <= '9' ? d[0] - '0' : 0);
    rates[i] = *f[i].rate;
  }
  return RunAllOrNothing({&JCPHASE}, [&]() -> std::string {
    // The phases are found by a narrow read and written by record id: a walk
    // putting each row as it goes seeks its place again after every write,
    // which on a job of many phases costs a pass over them per phase.
    struct Phase {
      std::int64_t id;
      std::string number;
    };
    std::vector<Phase> phases;
    if (!db::eachKeyRow(JCP_KEYJOBID, {"RecordID", "TextFlag", "PhaseNumber"}, {rt::Value(job.clip())},
                        [&](const db::ColumnRow& r) {
                          if (r.integer(1) == 0) phases.push_back({r.integer(0), std::string(r.text(2))});
                        }))
      return ReadingFailure("JCPhase", "job " + job.clip());
    // The six flags come first and the six rates after; values below must be filled in the same
    // order.
    RowWrites writes(JCP_KEYRECORDID,
                     {"LaborFlag", "MaterialFlag", "SubcontractFlag", "EquipmentFlag", "GeneralFlag", "BurdenFlag",
                      "LaborMarkup", "MaterialMarkup", "SubcontractMarkup", "EquipmentMarkup", "GeneralMarkup",
                      "BurdenMarkup"},
                     "Saving JCPhase");
    // Built once, because every phase receives the same twelve values.
    std::vector<rt::Value> values;
    for (std::size_t i = 0; i < 6; ++i) values.emplace_back(static_cast<std::int64_t>(codes[i]));
    for (std::size_t i = 0; i < 6; ++i) values.emplace_back(rates[i]);
    for (const Phase& p : phases)
      if (!writes.write(p.id, values, "phase " + p.number)) return writes.failure();
    // Sends what the writer may still hold, so that the last phases are part of the commit.
    if (!writes.flush()) return writes.failure();
    // RunAllOrNothing tests the error code right after its COMMIT, so the body hands over a clear
    // one.
    rt::clearError();
    return {};
  });
}

namespace {

const char* const kLists[] = {"?LABORMETHOD", "?MATERIALMETHOD", "?SUBCONTRACTMETHOD",
                              "?EQUIPMENTMETHOD", "?GENERALMETHOD", "?BURDENMETHOD"};
const char* const kRates[] = {"?JCH:LABORMARKUP", "?JCH:MATERIALMARKUP", "?JCH:SUBCONTRACTMARKUP",
                              "?JCH:EQUIPMENTMARKUP", "?JCH:GENERALMARKUP", "?JCH:BURDENMARKUP"};

// Edits the methods and rates in the JCH buffer directly; the phases are written only from the
// Apply button, after a confirmation.
class MethodsWindow : public AuxWindow {
 public:
  MethodsWindow() : AuxWindow("CHANGEALLBILLINGMETHODS$WINDOW", "ChangeAllBillingMethods") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open(Relate_JCPHASE);
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    const auto f = jobFields();
    const char* uses[] = {"JCH:LaborMarkup", "JCH:MaterialMarkup", "JCH:SubcontractMarkup",
                          "JCH:EquipmentMarkup", "JCH:GeneralMarkup", "JCH:BurdenMarkup"};
    for (int i = 0; i < 6; ++i) window->bind(uses[i], *f[static_cast<std::size_t>(i)].rate);
    Open();
    for (int t = 0; t < 6; ++t) {
      std::vector<std::string> items;
      for (const auto& m : BillingMethodsOffered(t)) items.push_back(m.name);
      window->setItems(feq(kLists[t]), items);
      const int shown = ShownBillingMethod(t, f[static_cast<std::size_t>(t)].flag->view());
      // Rows count from 1. ShownBillingMethod answers with an offered code, so the loop ends on a
      // match and row - 1 stays inside items: labor code 6 gives row 7, item 6.
      int row = 1;
      for (const auto& m : BillingMethodsOffered(t)) {
        if (m.code == shown) break;
        ++row;
      }
      window->selectRow(feq(kLists[t]), row);
      window->setText(feq(kLists[t]), items[static_cast<std::size_t>(row - 1)]);
      rateState(t, shown);
    }
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    for (int t = 0; t < 6; ++t) {
      if (f != feq(kLists[t])) continue;
      const auto* c = window->control(f);
      const auto offered = BillingMethodsOffered(t);
      // Row 0, for a missing control or no selection, leaves the flag alone. Row 4 gives code 3,
      // stored as '3'.
      const int row = c ? c->selected : 0;
      if (row >= 1 && row <= static_cast<int>(offered.size())) {
        const int code = offered[static_cast<std::size_t>(row - 1)].code;
        *jobFields()[static_cast<std::size_t>(t)].flag = std::string(1, static_cast<char>('0' + code));
        rateState(t, code);
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?APPLY")) {
      // Brings the entered rates into JCH, from which ApplyBillingMethodsToPhases takes its
      // values.
      window->update();
      // Answer 1 is the first button, Yes. The result of the copy is not tested here, as
      // RunAllOrNothing tells a failure itself.
      if (ui::MESSAGE("This process will apply the displayed Billing Methods|by Cost Type to all Billing Phases on "
                      "this job.|Are you sure you wish to proceed?",
                      "Confirm Apply to All", ui::Icon::Question, "&Yes|&No") == 1)
        ApplyBillingMethodsToPhases();
      return classlib::Level::Benign;
    }
    if (f == feq("?CLOSE")) {
      window->update();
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

 private:
  // Codes 1 to 3 take a rate; for the others the entry is disabled but its value stays in the
  // buffer. A percentage shows two decimals, the other codes four, and since the picture changes
  // with the code the control is marked changed and redrawn.
  void rateState(int t, int code) {
    const int rate = feq(kRates[t]);
    window->disable(rate, code < 1 || code > 3);
    if (auto* c = window->control(rate)) {
      c->picture = code == 1 ? "@n11.2~%~b" : "@n11.4b";
      window->changed(rate);
      window->display(rate);
    }
  }
};

}  // namespace

}  // namespace tlyjc::budgets

// The job must already be in the JCH buffer, which both the window and the copy read.
extern "C" void CHANGEALLBILLINGMETHODS() {
  tlyjc::budgets::MethodsWindow w;
  w.Run();
}
