/*
 * Carries out job tasks that need no form object: adding default budget lines, opening the
 * overview, keeping drop-list values and switching the wizard mode. The functions work on shared
 * record buffers such as JCH, JCC and DPL, and on one shared error code, which they clear after
 * their reads. CreateDefaultBudget gathers its lines first and inserts them afterwards within a
 * transaction. The drop-list functions fill the controls from DROPLIST and add new values to it.
 * Procedures called by name get their input through globals, which must be set before the call.
 */
#include "tables/jobs/JobRoutines.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "calc/JobCostCalc.h"
#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ErrorClass.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"

namespace tlyjc::jobs {

namespace {

// A line of the default budget list: its mask text and budget, and the cost
// code's dictionary row when there is one.
struct PlannedLine {
  // The first 14 characters are the line's mask: cost code, one character of cost type, three of
  // group. With a code length of 10 that is 10 + 1 + 3.
  std::string text;
  // Whole cents: 125000 stands for a budget of 1,250.00.
  std::uint32_t cents = 0;
  bool coded = false;  // the cost code's dictionary row was found
  // Holds a row only when coded is true; otherwise it stays blank.
  JCCODE_Record code{};
};

bool isDefaultBudgetRow() { return rt::sameTextNoCase(LL.LimitFile.clip(), "DefaultBud"); }

// The default budget list's rows, in the list's order.
std::vector<PlannedLine> defaultBudgetList() {
  std::vector<PlannedLine> planned;
  CLEAR(LL);
  LL.LimitFile = "DefaultBud";
  db::SET(LL_KEYSTRING, LL_KEYSTRING);
  for (;;) {
    db::NEXT(LIMLIST);
    // Rows of one list stand together under this key, so the first row of another list ends the
    // loop just as the end of the file does.
    if (rt::ERRORCODE() || !isDefaultBudgetRow()) break;
    planned.push_back({std::string(LL.StringValue.view()), LL.NumericValue, false, {}});
  }
  rt::clearError();
  return planned;
}

// The planned lines the job lacks, each once, with their dictionary rows;
// stops at a failed read.
std::vector<PlannedLine> linesToAdd(std::vector<PlannedLine>& planned, const std::string& job, int codeLen,
                                    const db::ReadScope& reads) {
  std::vector<PlannedLine> adds;
  for (PlannedLine& p : planned) {
    // The caller checks the same scope before writing, so the partial result returned here is not
    // inserted.
    if (reads.failure()) break;
    const std::string mask = rt::SUB(p.text, 1, 14);
    // A list naming one line twice adds it once.
    if (std::any_of(adds.begin(), adds.end(), [&](const PlannedLine& a) { return rt::SUB(a.text, 1, 14) == mask; }))
      continue;
    CLEAR(JCC);
    JCC.JobID = job;
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    const bool has = rt::ERRORCODE() == 0;
    rt::clearError();
    // A line the job already has is left as it is, so a second run adds just what is missing.
    if (has) continue;
    CLEAR(JCD);
    JCD.CostCode = rt::SUB(p.text, 1, codeLen);
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    p.coded = rt::ERRORCODE() == 0;
    rt::clearError();
    // Copied out because the next round clears and refills JCD.
    if (p.coded) p.code = JCD;
    adds.push_back(p);
  }
  return adds;
}

// The burden, control account and, for labour, the payroll codes the cost
// code's dictionary row gives a line of JCC's cost type.
void takeCodeDefaults(const JCCODE_Record& code) {
  // A cost type outside the six below takes the description alone.
  JCC.Description = code.Description;
  const std::string type = JCC.CostType.clip();
  auto burden = [](double b) { return rt::Decimal::fromDouble(b, 2); };
  if (type == "L") {
    JCC.PercentBurden = burden(code.LaborBurden);
    JCC.ControlAccount = code.LaborControl;
    JCC.WorkersComp = code.WCompCraft;
    JCC.Liability = code.LBID;
    JCC.CertifiedCraft = code.CertCraft;
  } else if (type == "M") {
    JCC.PercentBurden = burden(code.MaterialBurden);
    JCC.ControlAccount = code.MaterialControl;
  } else if (type == "S") {
    JCC.PercentBurden = burden(code.SubcontractBurden);
    JCC.ControlAccount = code.SubcontractControl;
    // Reads the budget from JCC, so the caller must have set OriginalBudget first.
    JCC.OriginalContract = JCC.OriginalBudget;
  } else if (type == "E") {
    JCC.PercentBurden = burden(code.EquipmentBurden);
    JCC.ControlAccount = code.EquipmentControl;
  } else if (type == "G") {
    JCC.PercentBurden = burden(code.GeneralBurden);
    JCC.ControlAccount = code.GeneralControl;
  } else if (type == "B") {
    JCC.PercentBurden = rt::Decimal(0);
    JCC.ControlAccount = code.BurdenControl;
  }
}

// The planned line as a new budget line of the job in JCC.
void primeDefaultLine(const PlannedLine& p, const std::string& job, int codeLen, const DepartmentLayout& layout) {
  const std::string& text = p.text;
  Access_JCCOST.PrimeRecord();
  JCC.JobID = job;
  // Example with a code length of 10: "0310000000L001" splits into cost code 0310000000, type L
  // and group 001.
  JCC.CostCode = rt::SUB(text, 1, codeLen);
  JCC.CostType = rt::SUB(text, codeLen + 1, 1);
  JCC.GroupCode = rt::SUB(text, codeLen + 2, 3);
  JCC.EntryMask = rt::SUB(text, 1, 14);
  // The cost code is padded to 10 places even when codeLen is shorter, so the type and group stand
  // at the same offset after the job in every ID built here.
  JCC.RecordID = std::string(JCC.JobID.view()) + std::string(rt::FString<10>(JCC.CostCode.clip()).view()) +
                 JCC.CostType.clip() + std::string(JCC.GroupCode.view());
  JCC.OriginalBudget = rt::Decimal::fromRaw(p.cents, 2);
  JCC.CurrentBudget = JCC.OriginalBudget;
  // Needs the cost type and budget set above, and must come before the splice below, which works
  // on the control account it fills in.
  if (p.coded) takeCodeDefaults(p.code);
  JCC.ControlAccount =
      SpliceDepartmentAtSegment(std::string(JCC.ControlAccount.view()), JCH.DepartmentID.clip(), layout);
}

}  // namespace

// Answers the number of lines inserted; 0 also covers a job that lacks nothing, a missing default
// list and a failed read.
int CreateDefaultBudget(const DepartmentLayout& layout) {
  const db::ManagerScope files{Access_LIMLIST, Access_JCCOST, Access_JCCODE};
  // A list, a line or a dictionary row that could not be read would pass
  // for the list's end, a line the job lacks or a code without defaults:
  // every read comes before the first write, and one that failed writes
  // nothing.
  const db::ReadScope reads;
  // This first probe runs before the transaction, so without a default list none is started.
  CLEAR(LL);
  LL.LimitFile = "DefaultBud";
  db::SET(LL_KEYSTRING, LL_KEYSTRING);
  db::NEXT(LIMLIST);
  const bool any = rt::ERRORCODE() == 0 && isDefaultBudgetRow();
  rt::clearError();
  if (!reads.tellUnlessWhole(*Access_LIMLIST.Errors())) return 0;
  if (!any) return 0;
  ui::BusyCursor busy;
  db::LOGOUT(5, JCCOST);
  // False when LOGOUT reports an error, as it does while another transaction is already running.
  // The commit or rollback is then left to whoever started that one.
  const bool own = rt::ERRORCODE() == 0;
  rt::clearError();
  const std::string job = JCH.JobID.clip();
  // A length of 0 counts as not set and becomes 10.
  const int codeLen = COSTCODELEN ? COSTCODELEN : 10;
  std::vector<PlannedLine> planned = defaultBudgetList();
  const std::vector<PlannedLine> adds = linesToAdd(planned, job, codeLen, reads);
  int added = 0;
  if (!reads.failure()) {
    for (const PlannedLine& p : adds) {
      primeDefaultLine(p, job, codeLen, layout);
      // A refused line is told and left out of the count, while the loop goes on with the rest.
      if (Access_JCCOST.TryInsert() == db::Level::Benign) {
        ++added;
      } else {
        // The database's reason names what it refused (a column a newer schema requires).
        ShowMessage({(rt::ERRORCODE() == rt::kFileDriver ? rt::errorSummary() : rt::ERROR()) + " Inserting " + Access_JCCOST.GetName(), db::fileFailureTitle("Inserting"),
                     MessageIcon::Exclamation});
      }
      rt::clearError();
    }
  }
  if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) {
    if (own) db::ROLLBACK();
    rt::clearError();
    return 0;
  }
  if (own) db::COMMIT();
  rt::clearError();
  return added;
}

void FillFirstPayPeriod(bool inserting) {
  // Only a saved, certified job with automatic payroll numbering and no date yet is filled. The
  // date goes into the JCH buffer alone, so the caller has to save it.
  if (inserting || JCH.JobID.clip().empty() || !JCH.CertifiedJob || JCH.CertManualPayrollNumbering ||
      JCH.CertFirstPPEndDate)
    return;
  JCH.CertFirstPPEndDate = tlyjc::GETFIRSTPAYPERIOD(JCH.JobID.clip());
}

void OpenJobOverview(bool writeJob) {
  bool allowed = false;
  {
    const db::ManagerScope files{Access_USERFILE};
    // The user's row stays in USR after this block, because the refusal message below takes the
    // name from it.
    CLEAR(USR);
    USR.UserID = USERID;
    db::GET(USERFILE, USR_KEYUSERID);
    allowed = rt::ERRORCODE() == 0 && USR.JobOverviewRight != 0;
    rt::clearError();
  }
  if (!allowed) {
    ShowMessage({"User " + std::string(rt::CLIP((USR.FirstName.clip() + " " + USR.LastName.clip()))) +
                     " is not allowed to access Job Costing Overviews.",
                 "Insufficient Access Level", MessageIcon::Information});
    return;
  }
  // A failed save returns before any global is set, so the overview does not open on a job whose
  // changes were not written.
  if (writeJob) {
    db::PUT(JCHEADER);
    if (rt::ERRORCODE()) {
      ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
      rt::clearError();
      return;
    }
  }
  // These globals are the called procedure's input; the job form's afterOpen also hides its
  // overview button while this value stands.
  GLOBALREPORTLIMIT = 7777;
  JOBFIELD = JCH.JobID;
  REPORTFILTER = "HideCloseAll";
  GLOBALREQUEST = 2;
  CallProcedure("OVVIEWJCHEADER");
}

// Answers false only after a failure has been told; a blank or already known value is a success.
bool LearnDropListValue(const char* list, const std::string& value) {
  if (rt::CLIP(value).empty()) return true;
  const db::ReadScope reads;
  const db::ManagerScope files{Access_DROPLIST};
  const DROPLIST_Record kept = DPL;
  CLEAR(DPL);
  DPL.FieldName = list;
  db::SET(DPL_KEYFIELDNAME, DPL_KEYFIELDNAME);
  bool found = false;
  for (;;) {
    db::NEXT(DROPLIST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(DPL.FieldName.clip(), list)) break;
    // Case counts here: "Smith" and "SMITH" are kept as two values, although the list's own name
    // is compared without case.
    if (DPL.StringVal.clip() == rt::CLIP(value)) {
      found = true;
      break;
    }
  }
  rt::clearError();
  // A value not found among rows that could not all be read may be there.
  bool ok = reads.tellUnlessWhole(*Access_DROPLIST.Errors());
  if (ok && !found) {
    Access_DROPLIST.PrimeRecord();
    DPL.FieldName = list;
    DPL.StringVal = value;
    DPL.UserID = USERID;
    DPL.DateAdded = rt::TODAY();
    if (Access_DROPLIST.TryInsert() != db::Level::Benign) {
      ShowMessage({rt::ERROR() + " Inserting DropList", "", MessageIcon::Exclamation});
      rt::clearError();
      ok = false;
    }
  }
  DPL = kept;
  return ok;
}

std::vector<std::string> DropListValues(const char* list) {
  std::vector<std::string> values;
  const db::ReadScope reads;
  {
    const db::ManagerScope files{Access_DROPLIST};
    const DROPLIST_Record kept = DPL;
    CLEAR(DPL);
    DPL.FieldName = list;
    // Reads by the key of field and value, where LearnDropListValue uses the key of the field
    // alone.
    db::SET(DPL_KEYFIELDVALUE, DPL_KEYFIELDVALUE);
    for (;;) {
      db::NEXT(DROPLIST);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(DPL.FieldName.clip(), list)) break;
      values.push_back(DPL.StringVal.clip());
    }
    rt::clearError();
    DPL = kept;
  }
  // A list cut short by a failed read would pass for the whole one, so it is given back empty.
  if (!reads.tellUnlessWhole(*Access_DROPLIST.Errors())) values.clear();
  return values;
}

const std::vector<JobDropList>& JobDropLists() {
  // The list names must match those LearnDropListValues saves under, or learned values would not
  // come back into these controls.
  static const std::vector<JobDropList> lists = {{"?JCH:CLASSIFICATION", "JCH Classification"},
                                                 {"?JCH:CONSTRUCTIONCLASS", "JCH Const Class"},
                                                 {"?JCH:SALESMAN", "JCH Salesman"},
                                                 {"?JCH:FOREMAN", "JCH Foreman"},
                                                 {"?JCH:GOVERNINGREGION", "JCH Governing Region"},
                                                 {"?JCH:COUNTY", "JCH County"},
                                                 {"?JCH:ESTIMATOR", "JCH Estimator"}};
  return lists;
}

void FillJobDropLists(ui::Window& w) {
  for (const JobDropList& l : JobDropLists())
    if (const int f = w.feq(l.control)) w.setItems(f, DropListValues(l.list));
}

// Answers true only when the user completed the dialog for a new value. A blank text, or one the
// list already has in any case, answers false without a dialog.
bool AddTypedDropListValue(ui::Window& w, int control, const char* list) {
  ui::Control* c = w.control(control);
  if (!c || !c->field) return false;
  // Moves the typed text into the field first; otherwise the next line would read the value from
  // before the typing.
  w.update(control);
  const std::string typed = rt::CLIP(c->field.get().toText());
  if (typed.empty()) return false;
  for (const std::string& v : DropListValues(list))
    if (rt::sameTextNoCase(v, typed)) return false;
  const DROPLIST_Record kept = DPL;
  CLEAR(DPL);
  DPL.StringVal = typed;
  REPORTFILTER = list;
  GLOBALREQUEST = classlib::InsertRecord;
  const bool added = CallProcedure("UPDATEDROPLIST") == classlib::RequestCompleted;
  // The dialog may have changed the text, so the field takes the value from DPL, and this must
  // happen before the kept record is put back.
  if (added) {
    c->field.set(rt::Value(DPL.StringVal.clip()));
    w.setItems(control, DropListValues(list));
    w.display(control);
  }
  DPL = kept;
  return added;
}

void LearnDropListValues() {
  const std::pair<const char*, std::string> values[] = {
      {"JCH Const Class", JCH.ConstructionClass.clip()}, {"JCH Salesman", JCH.Salesman.clip()},
      {"JCH Foreman", JCH.Foreman.clip()},               {"JCH Governing Region", JCH.GoverningRegion.clip()},
      {"JCH County", JCH.County.clip()},                 {"JCH Classification", JCH.Classification.clip()}};
  // The first failure is told; the lists after it would tell it again.
  for (const auto& [list, value] : values)
    if (!LearnDropListValue(list, value)) return;
}

void GoToStep(ui::Window& w, int step) {
  w.selectTab(w.feq("?CURRENTTAB"), step);
  w.display();
}

// Turning the mode on or off always starts again at tab 1, and step is set to match for the
// caller.
void SetWizardMode(ui::Window& w, bool on, int& step) {
  step = 1;
  GoToStep(w, 1);
  w.setWizard(w.feq("?CURRENTTAB"), on);
  GoToStep(w, 1);
  for (const char* c : {"?TABTITLEPANEL", "?TABTITLE", "?BACK", "?NEXT", "?REQUIREDFIELDLEGEND", "?REQUIREDFIELD1",
                        "?REQUIREDFIELD2"})
    w.hide(w.feq(c), !on);
  // Finish stays disabled until the form's stepWizard reaches the last tab; Back is off because
  // the wizard starts on the first.
  if (on) {
    w.setText(w.feq("?OK"), "&Finish");
    w.disable(w.feq("?OK"));
    w.disable(w.feq("?BACK"));
    w.enable(w.feq("?NEXT"));
  } else {
    w.setText(w.feq("?OK"), "&OK");
    w.enable(w.feq("?OK"));
  }
}

}  // namespace tlyjc::jobs
