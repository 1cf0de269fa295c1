/*
 * Applies the rules of a budget line to the shared JCC buffer, from the defaults of its cost code
 * to the final save. Defaults are loaded into a CodeDefaults and copied into JCC when a cost type
 * is chosen; accepted figures then adjust one another in the buffer. The record id and entry mask
 * are derived from the key fields and must be rebuilt after a key field changes, because the phase
 * link and log texts use the mask. The save puts the phase link, log rows, line and job total into
 * one transaction, and undoes its change to the buffer's cost to complete on failure.
 */
#include "tables/codes/BudgetLine.h"
#include "tables/codes/JobTotals.h"

#include "calc/EntryMask.h"
#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/HandOver.h"
#include "frame/UserLog.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/jobaux/ItemExplosion.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

namespace {

// The position of a letter here is the index into the account and burden arrays of CodeDefaults,
// so the order must match theirs. B is last because it has an account but no burden entries.
constexpr const char* kTypes = "LMSEGB";
constexpr const char* kJobSetupArea = "JC Job Setup";

// The settings row into SYS (cleared when there is none); false when it
// could not be read, which is told: its accounts, burdens and completion
// method would pass for blank ones.
bool firstSettings() {
  // The scope is opened before the read so that it can tell a failed read from an empty table: an
  // empty table just leaves SYS cleared and is no failure.
  const db::ReadScope reads;
  {
    const db::TableScope tables{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() != 0) db::CLEAR(SYSTEMS);
  }
  rt::clearError();
  return reads.tellUnlessWhole(*Access_SYSTEMS.Errors());
}

// Leaves the code's row in JCD, or a cleared JCD when the code is blank or not found.
// ApplyCostType relies on this: an unknown code then brings a blank unit name and zero cost, not
// those of the code read before.
bool readCode(std::string_view code) {
  const db::TableScope tables{JCCODE};
  db::CLEAR(JCCODE);
  JCD.CostCode = code;
  bool found = false;
  if (!rt::CLIP(code).empty()) {
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    found = rt::ERRORCODE() == 0;
  }
  if (!found) db::CLEAR(JCCODE);
  return found;
}

std::string amount(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-19.2"))); }
// m/d/yy
std::string date(rt::Date d) {
  // The year is cut to two digits and padded, so 7 March 2005 reads 3/7/05.
  const int y = rt::YEAR(d) % 100;
  return std::to_string(rt::MONTH(d)) + "/" + std::to_string(rt::DAY(d)) + "/" + (y < 10 ? "0" : "") +
         std::to_string(y);
}

void showError(const char* suffix) { ui::MESSAGE(rt::CLIP(rt::ERROR()) + suffix, ""); }

}  // namespace

int CostTypeIndex(char type) {
  for (int i = 0; i < 6; ++i)
    if (kTypes[i] == type) return i;
  return -1;
}

// Takes the company's values from SYS, then the code's own from JCD where the dictionary has it.
// When the settings could not be read it still returns a result, with settingsRead false, so the
// caller must look at that flag.
CodeDefaults LoadCodeDefaults(std::string_view costCode) {
  CodeDefaults d;
  d.settingsRead = firstSettings();
  const DepartmentLayout layout = DepartmentLayoutFromSettings();
  DepartmentSplice.set(layout);
  const std::array<std::string, 6> company = {SYS.LaborControl.clip(), SYS.MaterialControl.clip(),
                                              SYS.SubcontractControl.clip(), SYS.EquipmentControl.clip(),
                                              SYS.GeneralControl.clip(), SYS.BurdenControl.clip()};
  const std::array<rt::Decimal, 5> companyBurden = {SYS.LaborBurden.value(), SYS.MaterialBurden.value(),
                                                    SYS.SubcontractBurden.value(), SYS.EquipmentBurden.value(),
                                                    SYS.GeneralBurden.value()};
  const std::array<rt::Decimal, 5> companyUnit = {SYS.LaborUnitBurden.value(), SYS.MaterialUnitBurden.value(),
                                                  SYS.SubcontractUnitBurden.value(), SYS.EquipmentUnitBurden.value(),
                                                  SYS.GeneralUnitBurden.value()};
  d.inDictionary = readCode(costCode);
  if (d.inDictionary) {
    const std::array<std::string, 6> own = {JCD.LaborControl.clip(), JCD.MaterialControl.clip(),
                                            JCD.SubcontractControl.clip(), JCD.EquipmentControl.clip(),
                                            JCD.GeneralControl.clip(), JCD.BurdenControl.clip()};
    const std::array<double, 5> burden = {JCD.LaborBurden, JCD.MaterialBurden, JCD.SubcontractBurden,
                                          JCD.EquipmentBurden, JCD.GeneralBurden};
    const std::array<rt::Decimal, 5> unit = {JCD.LaborUnitBurden.value(), JCD.MaterialUnitBurden.value(),
                                             JCD.SubcontractUnitBurden.value(), JCD.EquipmentUnitBurden.value(),
                                             JCD.GeneralUnitBurden.value()};
    // Accounts fall back one by one, burdens do not: a code with a blank labor account and a labor
    // burden of 0 gets the company's labor account but keeps the burden of 0.
    for (int i = 0; i < 6; ++i) d.account[i] = own[i].empty() ? company[i] : own[i];
    for (int i = 0; i < 5; ++i) {
      d.burdenPercent[i] = rt::Decimal::fromDouble(burden[i], 2);
      d.unitBurden[i] = unit[i];
    }
    d.workersComp = JCD.WCompCraft.clip();
    d.certifiedCraft = JCD.CertCraft.clip();
    d.liability = JCD.LBID.clip();
    d.unitName = JCD.MaterialUnit.clip();
  } else {
    // Crafts, liability and unit name have no company value here and stay empty.
    d.account = company;
    d.burdenPercent = companyBurden;
    d.unitBurden = companyUnit;
  }
  const std::string department = DepartmentSegment.get().clip();
  // Splicing comes last so that it reaches the code's own accounts and the company's alike.
  for (auto& a : d.account) a = SpliceDepartment(a, department, layout);
  return d;
}

// Works in two steps: the chosen letter decides unit name and unit cost, then the type now in JCC
// decides account, burdens and crafts. The two differ for 'N': on a labor line it brings the
// code's material unit and unit cost, while the labor account, burdens and crafts are applied
// again.
void ApplyCostType(char chosen, const CodeDefaults& defaults) {
  readCode(JCC.CostCode.view());
  const int index = CostTypeIndex(chosen);
  if (index >= 0) JCC.CostType = std::string(1, chosen);
  switch (chosen) {
    case 'L':
      JCC.UnitName = "Hours";
      JCC.UnitCost = JCD.AvgLaborRate.value();
      break;
    case 'E':
      // "Hours" first, as for labor; the code's unit name is what stays
      JCC.UnitName = JCD.MaterialUnit.clip();
      JCC.UnitCost = JCD.AvgEquipRate.value();
      break;
    default:
      JCC.UnitName = JCD.MaterialUnit.clip();
      JCC.UnitCost = JCD.UnitCost.value();
      break;
  }
  // Burden has no entry in the burden arrays, and the type < 5 test below skips it, so its burdens
  // are zeroed here.
  if (chosen == 'B') {
    JCC.PercentBurden = 0;
    JCC.UnitBurden = 0;
  }
  const int type = CostTypeIndex(JCC.CostType.view().empty() ? ' ' : JCC.CostType.view()[0]);
  if (type < 0) return;
  JCC.ControlAccount = defaults.account[static_cast<std::size_t>(type)];
  if (type < 5) {
    JCC.PercentBurden = defaults.burdenPercent[static_cast<std::size_t>(type)];
    JCC.UnitBurden = defaults.unitBurden[static_cast<std::size_t>(type)];
  }
  if (type == 0) {
    JCC.WorkersComp = defaults.workersComp;
    JCC.Liability = defaults.liability;
    JCC.CertifiedCraft = defaults.certifiedCraft;
  }
  // The cost type is part of both the record id and the entry mask.
  RebuildLineIds();
}

// Unit cost is current amount over current quantity to 8 decimals: 1000 over 3 gives 333.33333333.
// A quantity of 0 gives a cost of 0 instead of a division by zero.
void UnitCostFromCurrent() {
  if (JCC.CurrentUnitBudget.value().isZero())
    JCC.UnitCost = 0;
  else
    JCC.UnitCost = rt::Decimal::divide(JCC.CurrentBudget.value(), JCC.CurrentUnitBudget.value(), 8);
}

// The reverse of UnitCostFromCurrent. An amount whose quantity is 0 is left alone, so a lump sum
// entered without units is not wiped out.
void AmountsFromUnitCost() {
  if (!JCC.OriginalUnitBudget.value().isZero()) JCC.OriginalBudget = JCC.OriginalUnitBudget.value() * JCC.UnitCost.value();
  if (!JCC.CurrentUnitBudget.value().isZero()) JCC.CurrentBudget = JCC.CurrentUnitBudget.value() * JCC.UnitCost.value();
}

// Called after the new value is in JCC; originalWas is the original budget before the edit.
// Original figures flow into current ones only under the conditions below, so a current figure
// that was set separately is kept.
void FigureAccepted(Figure f, const rt::Decimal& originalWas) {
  switch (f) {
    case Figure::CurrentQuantity: case Figure::CurrentAmount: UnitCostFromCurrent(); break;
    case Figure::UnitCost: AmountsFromUnitCost(); break;
    case Figure::OriginalQuantity:
      if (JCC.CurrentUnitBudget.value().isZero()) {
        JCC.CurrentUnitBudget = JCC.OriginalUnitBudget.value();
        UnitCostFromCurrent();
      }
      break;
    case Figure::OriginalAmount:
      // The current budget follows while it is 0, or while it still equals the old original and no
      // change orders stand. With both at 500, entering 700 makes both 700; with a current budget
      // of 600 it stays 600.
      if (JCC.CurrentBudget.value().isZero() ||
          (JCC.CurrentBudget.value() == originalWas && JCC.ChangeOrders.value().isZero())) {
        JCC.CurrentBudget = JCC.OriginalBudget.value();
        UnitCostFromCurrent();
      }
      break;
    // Unlike OriginalAmount, this also fills the original contract, and it acts only while the
    // current budget is 0.
    case Figure::OriginalEstimate:
      if (JCC.CurrentBudget.value().isZero()) {
        JCC.OriginalContract = JCC.OriginalBudget.value();
        JCC.CurrentBudget = JCC.OriginalBudget.value();
        UnitCostFromCurrent();
      }
      break;
  }
}

// Compares the amounts alone, not the quantities; a subcontract line always answers false.
bool CurrentApartFromOriginal() {
  return JCC.CostType != "S" && JCC.CurrentBudget.value() != JCC.OriginalBudget.value();
}

int CurrentFigureQuestion() {
  const bool sub = JCC.CostType == "S";
  const rt::Decimal original = sub ? JCC.OriginalContract.value() : JCC.OriginalBudget.value();
  // Either figure is enough to ask: an original quantity of 10 with a current quantity of 0 raises
  // the question even when the amounts agree.
  const bool ask = (!original.isZero() && JCC.CurrentBudget.value().isZero()) ||
                   (!JCC.OriginalUnitBudget.value().isZero() && JCC.CurrentUnitBudget.value().isZero());
  return ask ? (sub ? 2 : 1) : 0;
}

// Amount and quantity are both copied, even if just one of them was missing.
void SetCurrentFromOriginal() {
  JCC.CurrentBudget = JCC.CostType == "S" ? JCC.OriginalContract.value() : JCC.OriginalBudget.value();
  JCC.CurrentUnitBudget = JCC.OriginalUnitBudget.value();
}

bool RecalcSubcontractChangeOrders() {
  rt::Decimal orders, units;
  // Change order rows carry cost code, type and group joined in one field, so the same text is
  // built here to find them.
  const std::string mask = JCC.CostCode.clip() + JCC.CostType.clip() + JCC.GroupCode.clip();
  const db::ReadScope reads;
  {
    const db::TableScope tables{JCCOD, JCCOH};
    db::CLEAR(JCCOD);
    JCCOD.JobID = JCC.JobID;
    JCCOD.CostCode = mask;
    // Starts at the first row of this job and code in key order; the loop ends at the first row
    // that differs in either, ignoring case.
    db::SET(JCCOD_KEYJOBCOSTCODE, JCCOD_KEYJOBCOSTCODE);
    for (;;) {
      db::NEXT(JCCOD);
      if (rt::ERRORCODE() || rt::UPPER(JCCOD.JobID.clip()) != rt::UPPER(JCC.JobID.clip()) ||
          rt::UPPER(JCCOD.CostCode.clip()) != rt::UPPER(mask))
        break;
      db::CLEAR(JCCOH);
      JCCOH.COID = JCCOD.COID;
      db::GET(JCCOH, JCCOH_KEYCOID);
      // A row without a readable header is skipped here; if the cause was a failed read, the test
      // after the loop rejects the sums.
      if (rt::ERRORCODE() || (JCCOH.Status != "Approved" && JCCOH.Status != "Internal")) continue;
      orders += JCCOD.BudgetRevisionAmt.value();
      units += JCCOD.QuantityRevisionAmt.value();
    }
  }
  // Sums over change orders it could not all read are no line's figures.
  if (!reads.tellUnlessWhole(*Access_JCCOD.Errors())) return false;
  // JCC is touched only after the reads proved whole. With a current budget of 120,000 and orders
  // of 20,000 the original contract becomes 100,000.
  JCC.ChangeOrders = orders;
  JCC.ChangeOrderUnits = units;
  JCC.OriginalContract = JCC.CurrentBudget.value() - JCC.ChangeOrders.value();
  return true;
}

// Returns the first check that fails, so their order decides which message the user gets. The ids
// are rebuilt first, and so are up to date even when a check fails.
KeyCheck CheckBudgetLineKey(int costCodeLength) {
  RebuildLineIds();
  if (JCC.ControlAccount.clip().empty()) return KeyCheck::NoAccount;
  const std::string code = JCC.CostCode.clip();
  if (code.empty()) return KeyCheck::NoCode;
  if (CostTypeIndex(JCC.CostType.view().empty() ? ' ' : JCC.CostType.view()[0]) < 0) return KeyCheck::NoType;
  // the all-zero code of the company's length is no code either
  const std::size_t n = static_cast<std::size_t>(costCodeLength > 0 && costCodeLength < 10 ? costCodeLength : 10);
  if (code == "0000000000" || code == std::string(n, '0')) return KeyCheck::ZeroCode;
  if (static_cast<int>(code.size()) != costCodeLength) return KeyCheck::WrongLength;
  if (!readCode(code)) return KeyCheck::NotInDictionary;
  return KeyCheck::Ok;
}

// The missing account, code and type give an empty text, as does Ok, so a caller must tell them
// apart by the KeyCheck value and not by the text.
std::string KeyCheckMessage(KeyCheck c, int costCodeLength) {
  switch (c) {
    case KeyCheck::ZeroCode:
      return costCodeLength > 0 && costCodeLength < 10
                 ? "Cost code " + std::string(static_cast<std::size_t>(costCodeLength), '0') +
                       " is invalid, please select another."
                 : "Cost code 0000000000 is invalid, please select another.";
    case KeyCheck::WrongLength:
      return "The cost code number must have " + std::to_string(costCodeLength) + " digits.";
    case KeyCheck::NotInDictionary:
      return "Cost code " + JCC.CostCode.clip() + " does not exist in the cost code|" +
             "dictionary. Are you sure you wish to use it?";
    default:
      return {};
  }
}

// Texts are taken without trailing blanks, so padding does not show up as a change. The caller
// takes one snapshot before editing, and BudgetLineLogTexts takes another to compare with it.
LineValues CurrentLineValues() {
  LineValues v;
  v.originalContract = JCC.OriginalContract.value();
  v.originalBudget = JCC.OriginalBudget.value();
  v.currentBudget = JCC.CurrentBudget.value();
  v.originalUnitBudget = JCC.OriginalUnitBudget.value();
  v.currentUnitBudget = JCC.CurrentUnitBudget.value();
  v.unitName = JCC.UnitName.clip();
  v.workersComp = JCC.WorkersComp.clip();
  v.liability = JCC.Liability.clip();
  v.controlAccount = JCC.ControlAccount.clip();
  v.certifiedCraft = JCC.CertifiedCraft.clip();
  v.description = JCC.Description.clip();
  v.contractNumber = JCC.ContractNumber.clip();
  v.vendorNo = JCC.VendorNo;
  v.contractDate = JCC.ContractDate;
  v.inactive = JCC.Inactive;
  return v;
}

std::vector<std::string> BudgetLineLogTexts(bool insert, const LineValues& b, std::string_view jobId) {
  const std::string job = rt::CLIP(jobId), mask = JCC.EntryMask.clip();
  std::vector<std::string> out;
  // The cut applies to the finished text, prefix included, so long values lose their end.
  auto add = [&](std::string text) { out.push_back(text.substr(0, std::min<std::size_t>(text.size(), 100))); };
  if (insert) {
    add("Added Budget: Job " + job + ", Cost Code " + mask + ", Original Budget: " + amount(JCC.OriginalBudget.value()) +
        ", Current Budget: " + amount(JCC.CurrentBudget.value()));
    return out;
  }
  const LineValues n = CurrentLineValues();
  const std::string prefix = "Job " + job + ", Cost Code " + mask + "; ";
  auto changed = [&](const char* what, const std::string& o, const std::string& v) {
    add(prefix + "Changed " + what + " from " + o + " to " + v);
  };
  if (n.originalContract != b.originalContract) changed("Original Contract", amount(b.originalContract), amount(n.originalContract));
  if (n.originalBudget != b.originalBudget) changed("Original Budget", amount(b.originalBudget), amount(n.originalBudget));
  if (n.currentBudget != b.currentBudget) changed("Current Budget", amount(b.currentBudget), amount(n.currentBudget));
  if (n.unitName != b.unitName) changed("Unit Name", b.unitName, n.unitName);
  if (n.originalUnitBudget != b.originalUnitBudget)
    changed("Original Unit Budget", amount(b.originalUnitBudget), amount(n.originalUnitBudget));
  if (n.currentUnitBudget != b.currentUnitBudget)
    changed("Current Unit Budget", amount(b.currentUnitBudget), amount(n.currentUnitBudget));
  if (n.vendorNo != b.vendorNo) changed("Vendor Number", std::to_string(b.vendorNo), std::to_string(n.vendorNo));
  if (n.workersComp != b.workersComp) changed("Workers Comp Craft Code", b.workersComp, n.workersComp);
  if (n.liability != b.liability) changed("Liability Craft Code", b.liability, n.liability);
  if (n.certifiedCraft != b.certifiedCraft) changed("Certified Craft Code", b.certifiedCraft, n.certifiedCraft);
  if (n.controlAccount != b.controlAccount) changed("Control Account", b.controlAccount, n.controlAccount);
  if (n.description != b.description) changed("Description", b.description, n.description);
  if (n.contractNumber != b.contractNumber) changed("Contract Number", b.contractNumber, n.contractNumber);
  if (n.contractDate != b.contractDate) {
    // A date of 0 means none, so setting, clearing and changing a date are worded differently.
    if (b.contractDate && n.contractDate) changed("Contract Date", date(b.contractDate), date(n.contractDate));
    else if (n.contractDate) add(prefix + "Added Contract Date: " + date(n.contractDate));
    else add(prefix + "Removed Contract Date");
  }
  if (n.inactive != b.inactive) add(prefix + (n.inactive ? "Marked Inactive" : "Marked Active"));
  return out;
}

// Follows the line's JCBILLCODE row to its phase by record id. If either is not found, the
// defaults are returned, described as "None". The lookup uses JCC.EntryMask, which must match the
// key fields.
ChosenPhase LinkedPhase() {
  ChosenPhase p;
  const db::TableScope tables{JCBILLCODE, JCPHASE};
  db::CLEAR(JCBILLCODE);
  JCB.JobID = JCC.JobID;
  JCB.CostCode = JCC.EntryMask;
  db::GET(JCBILLCODE, JCB_KEYJOBCODE);
  if (!rt::ERRORCODE()) {
    db::CLEAR(JCPHASE);
    JCP.RecordID = JCB.JCPRecordID;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    if (!rt::ERRORCODE()) p = {JCP.Description.clip(), JCP.PhaseNumber.clip(), JCP.RecordID};
  }
  return p;
}

namespace {
// The line's link follows the chosen phase; false when a write failed.
bool linkPhase(const ChosenPhase& phase) {
  // The wanted phase is set against the existing link: none and unlinked does nothing, unlinked
  // adds a row, none deletes it, a different phase rewrites it, and the same phase writes nothing.
  const bool none = rt::CLIP(phase.description) == "None";
  db::CLEAR(JCBILLCODE);
  JCB.JobID = JCC.JobID;
  JCB.CostCode = JCC.EntryMask;
  db::GET(JCBILLCODE, JCB_KEYJOBCODE);
  const bool linked = rt::ERRORCODE() == 0;
  if (!linked && none) return true;
  if (!linked) {
    Access_JCBILLCODE.PrimeRecord();
    JCB.JobID = JCC.JobID;
    JCB.PhaseNumber = phase.phaseNumber;
    JCB.CostCode = JCC.EntryMask;
    JCB.JCPRecordID = phase.recordId;
    db::ADD(JCBILLCODE);
    if (rt::ERRORCODE()) showError(" Inserting JCBillCode");
  } else if (none) {
    db::DELETE(JCBILLCODE);
    if (rt::ERRORCODE()) showError(" Deleting JCBillCode");
  } else if (JCB.JCPRecordID != phase.recordId) {
    JCB.PhaseNumber = phase.phaseNumber;
    JCB.JCPRecordID = phase.recordId;
    db::PUT(JCBILLCODE);
    if (rt::ERRORCODE()) showError(" Saving JCBillCode");
  }
  return rt::ERRORCODE() == 0;
}
}  // namespace

int SaveBudgetLine(bool insert, const ChosenPhase& phase, const rt::Decimal& openingCurrentBudget,
                   const LineValues& before, std::string_view jobId) {
  // The phase link and log texts below read the entry mask, so it is rebuilt before them.
  RebuildLineIds();
  const db::TableScope tables{JCBILLCODE, JCCOST, USERLOG};
  db::LOGOUT(5, JCBILLCODE, JCCOST, USERLOG);
  // Commit and rollback below happen only when this LOGOUT succeeded; otherwise they are left to
  // the caller.
  const bool own = rt::ERRORCODE() == 0;
  // Kept before anything changes it, for the restore on failure.
  const rt::Decimal costToCompleteBefore = JCC.CostToCompleteReported.value();
  if (!firstSettings()) {
    // The completion method decides the line's cost to complete: unknown, nothing is saved.
    if (own) db::ROLLBACK();
    rt::clearError();
    return classlib::Level::Notify;
  }
  linkPhase(phase);
  if (SYS.PercentCompleteMethod.value() == rt::Decimal(2)) {
    // Moves by the budget's change: 400 reported, with the budget going from 1000 to 1200, becomes
    // 600. A reported 0 takes the whole current budget.
    if (!JCC.CostToCompleteReported.value().isZero())
      JCC.CostToCompleteReported = JCC.CostToCompleteReported.value() + (JCC.CurrentBudget.value() - openingCurrentBudget);
    else
      JCC.CostToCompleteReported = JCC.CurrentBudget.value();
  }
  // Log rows are written before the commit, so a rollback in this function takes them back with
  // the line.
  if (UserActivityLogged())
    for (const auto& text : BudgetLineLogTexts(insert, before, jobId)) LogUserActivity(kJobSetupArea, text);
  int rv = insert ? Access_JCCOST.Insert() : Access_JCCOST.Update();
  // The job's total budget moves with the line, in the same transaction.
  JobTotals totals(JCC.JobID.view());
  // The total is written only after the line itself went in; its failure turns the result into
  // Notify, which leads to the rollback below.
  if (rv == classlib::Level::Benign && !totals.write()) {
    ui::MESSAGE(totals.failure(), "");
    rv = classlib::Level::Notify;
  }
  if (own) {
    // COMMIT and ROLLBACK can replace the error state, so the write's own error is saved around
    // them for the caller.
    const rt::ErrorState e = rt::saveError();
    if (rv == classlib::Level::Benign) db::COMMIT(); else db::ROLLBACK();
    rt::restoreError(e);
  }
  if (rv == classlib::Level::Benign) totals.bufferTakes();
  // Without this, saving again after a failure would add the budget change twice: 400 would become
  // 600 and then 800.
  if (rv != classlib::Level::Benign) JCC.CostToCompleteReported = costToCompleteBefore;
  return rv;
}

bool CanRecalcFromPriceFile() {
  // Tested from left to right, so a blank item id causes no item read. A negative quantity is
  // refused like 0.
  return !JCC.ItemID.clip().empty() && ReadItem(JCC.ItemID.view()).found && JCC.CurrentUnitBudget.value() > rt::Decimal(0);
}

bool RecalcFromPriceFile() {
  if (!CanRecalcFromPriceFile()) return false;
  const ItemInfo item = ReadItem(JCC.ItemID.view());
  // the item's own price: its priced preferred vendor, else its own cost
  const PreferredVendor own = FindPreferredVendor(JCC.ItemID.view(), true);
  rt::Dec<15, 2> price = own.found ? own.cost : item.cost;
  rt::Decimal total = price.value();
  {
    // Both shared queues stay locked from loading to summing, so no other user of the locks can
    // change the rows in between.
    auto aq = AssemblyQueue.lock();
    auto bq = BreakdownQueue.lock();
    if (const std::optional<db::ReadFailure> failed = LoadAssemblyQueue()) {
      // A budget priced from bills that could not be read is left as it was.
      Access_JCCOST.Errors()->ThrowFile("Reading", failed->table);
      return false;
    }
    // Rows left from an earlier explosion would otherwise be added to this item's price.
    BreakdownQueue.free();
    if (item.isAssembly()) {
      const AssemblyIndex index;
      ExplosionRun run(index, static_cast<std::uint8_t>(GLOBALREPORTLIMIT & 0xFF));
      run.explode(JCC.ItemID.clip(), 0, 1, 1.0, {}, nullptr);
      run.finish();
      for (std::size_t i = 1; i <= BreakdownQueue.records(); ++i) {
        BreakdownQueue.get(i);
        // Level 1 rows already carry the rolled-up price of what lies below them; adding deeper
        // rows would count it twice. An own price of 10 with level 1 rows of 25 and 15 gives 50.
        if (BreakdownQueue.SQLevel == 1) total += BreakdownQueue.SQExtendedPrice.value();
      }
    }
  }
  // JCC is changed only from here on, after every early return. A quantity of 4 at 50 gives a
  // budget of 200, and the unit cost follows as 50.
  JCC.CurrentBudget = JCC.CurrentUnitBudget.value() * total;
  UnitCostFromCurrent();
  return true;
}

// Must run after a change of job, cost code, type or group, since nothing else here keeps these
// two fields in step with them.
void RebuildLineIds() {
  JCC.RecordID = calc::recordId(JCC.JobID.view(), JCC.CostCode.view(), JCC.CostType.view(), JCC.GroupCode.view());
  JCC.EntryMask = calc::entryMask(JCC.CostCode.view(), JCC.CostType.view(), JCC.GroupCode.view());
}

// Builds the mask from the key fields instead of reading JCC.EntryMask, so it is right even before
// RebuildLineIds has run.
std::string LineNoteOwner() {
  return calc::noteOwnerId(JCC.JobID.view(), calc::entryMask(JCC.CostCode.view(), JCC.CostType.view(), JCC.GroupCode.view()));
}

void RemoveLineNotes() {
  const std::string owner = LineNoteOwner();
  const db::TableScope tables{NOTES};
  // All or none: notes that cannot all be read all stay, and the run says why.
  budgets::RunAllOrNothing({&NOTES}, [&]() -> std::string {
    // Walks the notes in key order from the first one of this owner, and ends at the first with
    // another file name or owner. A returned text reports a failure to RunAllOrNothing; an empty
    // one means success.
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCost";
    NOTE.EntityID = owner;
    db::SET(NOTE_KEYENTITYID, NOTE_KEYENTITYID);
    for (;;) {
      db::NEXT(NOTES);
      if (rt::ERRORCODE() || rt::UPPER(NOTE.FileName.clip()) != "JCCOST" || rt::UPPER(NOTE.EntityID.clip()) != rt::UPPER(owner))
        break;
      db::DELETE(NOTES);
      if (rt::ERRORCODE()) return budgets::RowFailure("Deleting Notes", NOTE.Heading.clip());
    }
    // Reaching the end of the notes sets an error, which must not be taken for a failed delete.
    rt::clearError();
    return {};
  }, "The line's notes");
}

}  // namespace tlyjc
