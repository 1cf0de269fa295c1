// "Confirm Insert of Purchase Option": one purchase option put into the job,
// as an approved change order (way C) or straight into the budgets (way N).
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/PurchaseOption.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace tlyjc::budgets {

namespace {

std::string lineRecordId(const rt::FString<10>& job, std::string_view code, std::string_view type) {
  return std::string(job.view()) + std::string(rt::FString<10>(rt::SUB(std::string(code), 1, 10)).view()) +
         std::string(rt::FString<1>(type).view()) + "   ";
}

bool findLine(const std::string& recordId) {
  db::CLEAR(JCC);
  JCC.RecordID = recordId;
  db::GET(JCCOST, JCC_KEYRECORDID);
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  return found;
}

bool readOption(std::int32_t coid) {
  db::CLEAR(JCCOH1);
  JCCOH1.COID = coid;
  db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
  const bool found = rt::ERRORCODE() == 0 && JCCOH1.JobID.clip() == "Options";
  rt::clearError();
  return found;
}

std::vector<JCCOD_Record> readItems(std::int32_t coid) {
  std::vector<JCCOD_Record> items;
  db::CLEAR(JCCOD1);
  JCCOD1.COID = coid;
  db::SET(JCCOD1_KEYCOID, JCCOD1_KEYCOID);
  for (;;) {
    db::NEXT(JCCODALIAS);
    if (rt::ERRORCODE() || JCCOD1.COID != coid) break;
    items.push_back(JCCOD1);
  }
  rt::clearError();
  return items;
}

// A new blank-group line of the job for an item, with the dictionary's
// defaults of its code.
void primeNewLine(const rt::FString<10>& job, const JCCOD_Record& item) {
  db::CLEAR(JCC);
  const std::string code = rt::SUB(std::string(item.CostCode.view()), 1, 10);
  JCC.JobID = job;
  JCC.CostCode = code;
  JCC.CostType = item.CostType;
  JCC.RecordID = lineRecordId(job, code, item.CostType.view());
  JCC.EntryMask = rt::CLIP(code) + item.CostType.clip();
  if (!ReadDictionaryCode(code)) return;
  JCC.WorkersComp = JCD.WCompCraft;
  JCC.Liability = JCD.LBID;
  JCC.CertifiedCraft = JCD.CertCraft;
  JCC.Description = JCD.Description;
  const char type = item.CostType.view().empty() ? ' ' : item.CostType.view()[0];
  switch (type) {
    case 'L': JCC.PercentBurden = rt::Dec<5, 2>(JCD.LaborBurden), JCC.ControlAccount = JCD.LaborControl; break;
    case 'M': JCC.PercentBurden = rt::Dec<5, 2>(JCD.MaterialBurden), JCC.ControlAccount = JCD.MaterialControl; break;
    case 'S':
      JCC.PercentBurden = rt::Dec<5, 2>(JCD.SubcontractBurden), JCC.ControlAccount = JCD.SubcontractControl;
      break;
    case 'E':
      JCC.PercentBurden = rt::Dec<5, 2>(JCD.EquipmentBurden), JCC.ControlAccount = JCD.EquipmentControl;
      break;
    case 'G': JCC.PercentBurden = rt::Dec<5, 2>(JCD.GeneralBurden), JCC.ControlAccount = JCD.GeneralControl; break;
    default: break;
  }
}

}  // namespace

std::vector<OptionLine> PurchaseOptionLines(std::int32_t coid, std::string_view jobText, rt::Decimal& total) {
  const rt::FString<10> job(jobText);
  std::vector<OptionLine> out;
  total = rt::Decimal();
  for (const auto& item : readItems(coid)) {
    total += rt::Decimal(item.BudgetRevisionAmt);
    OptionLine l;
    const std::string code = rt::SUB(std::string(item.CostCode.view()), 1, 10);
    l.costCode = rt::CLIP(code) + item.CostType.clip();
    if (ReadDictionaryCode(code)) l.description = rt::CLIP(rt::SUB(std::string(JCD.Description.view()), 1, 60));
    l.notBudgeted = !findLine(lineRecordId(job, code, item.CostType.view()));
    l.amount = item.BudgetRevisionAmt;
    out.push_back(l);
  }
  return out;
}

bool InsertPurchaseOption(std::int32_t coid, char way, std::string_view jobText) {
  const rt::FString<10> job(jobText);
  if (!readOption(coid)) {
    ui::MESSAGE("Purchase option " + std::to_string(coid) + " is not on file; nothing was inserted.",
                "Purchase Option Not Found", ui::Icon::Exclamation);
    return false;
  }
  const JCCOH_Record option = JCCOH1;
  const std::vector<JCCOD_Record> items = readItems(coid);
  rt::Decimal total;
  for (const auto& i : items) total += rt::Decimal(i.BudgetRevisionAmt);
  return RunAllOrNothing({&JCCOH, &JCCOD, &JCCOST}, [&]() -> std::string {
    std::int32_t newCoid = 0;
    if (way == 'C') {
      db::CLEAR(JCCOH);
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = option.ChangeOrderID;
      JCCOH.Status = "Approved";
      JCCOH.Description = option.Description;
      JCCOH.OriginationDate = rt::TODAY();
      JCCOH.RequestedAmt = option.RequestedAmt;
      JCCOH.RequestedTime = option.RequestedTime;
      JCCOH.ApprovedAmt = option.RequestedAmt;
      JCCOH.ApprovedTime = option.RequestedTime;
      JCCOH.BudgetAmt = total;
      db::ADD(JCCOH);
      if (rt::ERRORCODE()) return RowFailure("Inserting JCCOH", option.ChangeOrderID.clip());
      newCoid = JCCOH.COID;
    }
    for (const auto& item : items) {
      const std::string mask = item.CostCode.clip() + item.CostType.clip();
      if (way == 'C') {
        db::CLEAR(JCCOD);
        JCCOD.ChangeOrderID = option.ChangeOrderID;
        JCCOD.COID = newCoid;
        JCCOD.JobID = job;
        JCCOD.CostCode = mask;
        JCCOD.SequenceNo = item.SequenceNo;
        JCCOD.Status = item.Status;
        JCCOD.BudgetRevisionAmt = item.BudgetRevisionAmt;
        JCCOD.SubmitDate = item.SubmitDate;
        JCCOD.ResponseDate = item.ResponseDate;
        JCCOD.AcceptDate = item.AcceptDate;
        JCCOD.QuantityRevisionAmt = item.QuantityRevisionAmt;
        JCCOD.UnitName = item.UnitName;
        JCCOD.VendorID = item.VendorID;
        db::ADD(JCCOD);
        if (rt::ERRORCODE()) return RowFailure("Inserting JCCOD", mask);
      }
      const rt::Decimal amount = item.BudgetRevisionAmt, quantity = item.QuantityRevisionAmt;
      const std::string code = rt::SUB(std::string(item.CostCode.view()), 1, 10);
      if (findLine(lineRecordId(job, code, item.CostType.view()))) {
        if (way == 'C') {
          JCC.ChangeOrders = rt::Decimal(JCC.ChangeOrders) + amount;
          JCC.ChangeOrderUnits = rt::Decimal(JCC.ChangeOrderUnits) + quantity;
        } else {
          JCC.OriginalBudget = rt::Decimal(JCC.OriginalBudget) + amount;
          JCC.OriginalUnitBudget = rt::Decimal(JCC.OriginalUnitBudget) + quantity;
        }
        JCC.CurrentBudget = rt::Decimal(JCC.CurrentBudget) + amount;
        JCC.CurrentUnitBudget = rt::Decimal(JCC.CurrentUnitBudget) + quantity;
        db::PUT(JCCOST);
        if (rt::ERRORCODE()) return RowFailure("Saving JCCost", mask);
        continue;
      }
      primeNewLine(job, item);
      if (way == 'C') {
        JCC.ChangeOrders = amount;
        JCC.ChangeOrderUnits = quantity;
      } else {
        JCC.OriginalBudget = amount;
        JCC.OriginalUnitBudget = quantity;
      }
      JCC.CurrentBudget = amount;
      JCC.CurrentUnitBudget = quantity;
      JCC.UnitName = item.UnitName;
      JCC.VendorNo = item.VendorID;
      db::ADD(JCCOST);
      if (rt::ERRORCODE()) return RowFailure("Inserting JCCost", mask);
    }
    return {};
  });
}

namespace {

class LinesSource : public StripedRows {
 public:
  std::vector<OptionLine> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return r.notBudgeted ? "*" : "";
      case 2: return r.costCode;
      case 3: return r.description;
      case 4: return rt::FORMAT(r.amount, "@n-17.2");
      default: return {};
    }
  }
};

class OptionWindow : public AuxWindow {
 public:
  OptionWindow() : AuxWindow("IMPORTPURCHASEOPTION$WINDOW", "ImportPurchaseOption") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // The option's number is read once, at opening.
    coid_ = static_cast<std::int32_t>(rt::Decimal(DECIMALVARIABLE).toInt());
    job_ = JCH.JobID;
    for (db::File* f : files()) db::OPEN(*f);
    opened_ = true;
    if (!readOption(coid_)) db::CLEAR(JCCOH1);
    description_ = JCCOH1.Description;
    increase_ = JCCOH1.RequestedAmt;
    window->bind("JCCOH1:Description", description_);
    window->bind("JCCOH1:RequestedAmt", increase_);
    window->bind("LOC:Way", way_);
    way_ = "C";
    F10Control = feq("?PROCEED");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    window->setTitle("Confirm Insert of Purchase Option (" + description_.clip() + ")");
    Open();
    rt::Decimal total;
    lines_.rows = PurchaseOptionLines(coid_, job_.view(), total);
    window->setList(feq("?LIST"), &lines_);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PROCEED")) {
      window->update();
      if (InsertPurchaseOption(coid_, way_.view()[0] == 'N' ? 'N' : 'C', job_.view())) {
        Response = classlib::RequestCompleted;
        window->close();
      }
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
    const int rv = AuxWindow::Kill();
    if (opened_)
      for (db::File* f : files()) db::CLOSE(*f);
    return rv;
  }

 private:
  static std::vector<db::File*> files() { return {&JCCOD, &JCCODE, &JCCODALIAS, &JCCOHALIAS, &JCCOH, &JCCOST}; }
  std::int32_t coid_ = 0;
  rt::FString<10> job_;
  rt::FString<60> description_;
  rt::Dec<15, 2> increase_;
  rt::FString<1> way_;
  LinesSource lines_;
  bool opened_ = false;
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void IMPORTPURCHASEOPTION() {
  tlyjc::budgets::OptionWindow w;
  w.Run();
}
