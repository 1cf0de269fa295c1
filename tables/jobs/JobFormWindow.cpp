// The job form: binding, tabs and wizard steps, the window's frame, size and resize rules.
#include "tables/jobs/JobForm.h"

#include "db/ReadScope.h"
#include "rt/Strings.h"

#include <algorithm>

#include "ui/Driver.h"

namespace tlyjc::jobs {

// Registers the members with the window under fixed names, then derives the target fringe text
// from JCH, so the job's record has to be in its buffer by now.
void JobForm::bindWindow() {
  window->bind("TabTitle", tabTitle_);
  window->bind("EntryWizard", entryWizard_);
  window->bind("LOC:CustomerName", customerName_);
  window->bind("LOC:Customer2Name", customer2Name_);
  window->bind("DepartmentName", departmentName_);
  window->bind("ApprovedChanges", approvedChanges_);
  window->bind("TotalCurrentBudget", currentBudget_);
  window->bind("AnticipatedProfit", anticipatedProfit_);
  window->bind("RetentionRemaining", retentionRemaining_);
  window->bind("LOC:TotalContractAmount", totalContractAmount_);
  window->bind("TotalOriginalBudget", totalOriginalBudget_);
  window->bind("TotalCostToDate", totalCostToDate_);
  window->bind("NumberOfChangeOrders", numberOfChangeOrders_);
  // Each name table and its member array share one index, so both must keep the same order, and
  // the loop limits must follow a change in their length.
  for (int i = 0; i < 9; ++i) window->bind(kChangeSums[i], changeSums_[i]);
  for (int i = 0; i < 7; ++i) window->bind(kCountTexts[i], countText_[i]);
  for (int i = 0; i < 6; ++i) window->bind(kMethodUses[i], methodText_[i]);
  window->bind("BillingCodeTableDescription", craftTableDescription_);
  window->bind("TargetFringeType", targetFringeType_);
  window->bind("CodeLookup", codeLookup_);
  // 1 and 2 have their own texts; any other value, 0 included, reads as no target rates.
  targetFringeType_ = JCH.TargetFringes == 1   ? "Use Target Fringe Rates"
                      : JCH.TargetFringes == 2 ? "Use Target Wage Plus Fringe Rates"
                                               : "No Target Fringe Rates";
}

// The base class resets first, so the captions are worked out from the record as it stands
// afterwards. They are skipped without a window, since setFont needs one, and during the
// accept-all pass.
void JobForm::Reset(bool force) {
  WINDOWMANAGER::Reset(force);
  if (window && !InAcceptAll()) boldTabCaptions();
}

// The Notes and Attachments captions are bold while the job has some; when
// either cannot be read, both stay as they were and the failure is told.
namespace {
// Failed reads of the thread when the action the form handles began.
thread_local db::ReadMark actionStart = 0;
}  // namespace

// Sets the mark that tellUnlessWholeOnce compares with, so it must run before the action's first
// read. The mark belongs to the thread, not to one form.
void JobForm::beginAction() { actionStart = db::readMark(); }

// Answers true when no read failed since pieceStart. After a failure it answers false whether or
// not a message is shown, so the caller must drop what it was building from those reads.
bool JobForm::tellUnlessWholeOnce(std::uint64_t pieceStart, db::ERRORCLASS& errors) {
  const std::optional<db::ReadFailure> f = db::readFailureSince(pieceStart);
  if (!f) return true;
  // Callers clear the error after their reads, so the recorded one is put back for ThrowFile to
  // report.
  rt::restoreError(f->error);
  const std::optional<db::ReadFailure> first = db::readFailureSince(actionStart);
  // Example: the action began at mark 2 and this piece at mark 3, so a read had already failed in
  // between. If the action's failure names the same table as this one, it counts as told and no
  // second message appears; another table is still told.
  const bool toldBefore = pieceStart > actionStart && first && first->table == f->table;
  if (!toldBefore) errors.ThrowFile("Reading", f->table);
  return false;
}

// Probes for one note and one image of the job, putting the shared NOTE and IMG buffers back after
// each. Both probes are judged together, so the fonts change for both tabs or for neither.
void JobForm::boldTabCaptions() {
  const std::string job = JCH.JobID.clip();
  const db::ReadMark start = db::readMark();
  const NOTES_Record keptNote = NOTE;
  CLEAR(NOTE);
  NOTE.JobID = job;
  db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
  db::NEXT(NOTES);
  // NEXT gives the first row from the key's place onwards, which may be another job's: with no
  // notes for job 105 it can return one of 106. The job must therefore match, and a blank job
  // never counts as having notes.
  const bool notes = rt::ERRORCODE() == 0 && NOTE.JobID.clip() == job && !job.empty();
  // Reaching the end of the file is an ordinary answer here, so the error is cleared before the
  // next probe. A failed read is still found through the mark taken at the start.
  rt::clearError();
  NOTE = keptNote;
  const IMAGES_Record keptImage = IMG;
  CLEAR(IMG);
  IMG.Type = "JCHeader";
  IMG.StringID = job;
  db::SET(IMG_KEYTYPESTRINGID, IMG_KEYTYPESTRINGID);
  db::NEXT(IMAGES);
  const bool images = rt::ERRORCODE() == 0 && rt::sameTextNoCase(IMG.Type.clip(), "JCHeader") &&
                      IMG.StringID.clip() == job && !job.empty();
  rt::clearError();
  IMG = keptImage;
  // This has to come before setFont: after a failed read, either flag may be false although rows
  // exist.
  if (!tellUnlessWholeOnce(start, *Access_NOTES.Errors())) return;
  window->setFont(tabFeq(9), ui::FontSpec{"", 0, notes ? 700 : 400});
  window->setFont(tabFeq(11), ui::FontSpec{"", 0, images ? 700 : 400});
}

// Gives every list the same local names, though each join fills only those its own rows need. The
// joins take their keys from the row in the record buffer and leave their results in these members
// or in the joined table's buffer.
void JobForm::bindListLocals() {
  for (auto& l : lists_) {
    l->BindLocal("LOC:MainManager", mainManagerIcon_);
    l->BindLocal("LOC:ManagerTitle", managerTitle_);
    l->BindLocal("CertDesc", certDesc_);
    l->BindLocal("FringeTableDesc", fringeTableDesc_);
    // Six column names share the one variable markup_, so it holds a single value for whichever of
    // them is shown.
    for (auto* m : {"LaborMarkup", "MaterialMarkup", "SubcontractMarkup", "EquipmentMarkup", "GeneralMarkup",
                    "BurdenMarkup"})
      l->BindLocal(m, markup_);
    l->BindLocal("LOC:PhaseDescription", phaseDescription_);
    l->BindLocal("LOC:DrawContract", drawContract_);
    l->BindLocal("TagStr", tagStr_);
  }
  lists_[0]->join = [this] {
    CLEAR(PRE);
    PRE.EmployeeID = JCM.EmployeeID;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    // A row without its employee must not show the employee of the row before, so a failed lookup
    // empties the buffer.
    if (rt::ERRORCODE()) CLEAR(PRE);
    rt::clearError();
    const bool pm = JCM.Type.clip() == "Project Manager";
    // The type picks both flag and title. A project manager row with MainManager set gets icon 1,
    // without it icon 2; a row of any other type looks at MainSuper and takes the superintendent
    // title.
    mainManagerIcon_ = (pm ? JCM.MainManager : JCM.MainSuper) ? 1 : 2;
    managerTitle_ = pm ? GLO.PROJECTMANAGERTITLE.clip() : GLO.SUPERINTENDENTTITLE.clip();
  };
  lists_[1]->join = [] {
    CLEAR(APV);
    // Vendor 0 means no vendor, so there is no lookup and the cleared APV stays blank.
    if (JCC.VendorNo) {
      APV.VendorID = static_cast<std::uint32_t>(JCC.VendorNo);
      db::GET(APVENDOR, APV_KEYVENDORID);
      if (rt::ERRORCODE()) CLEAR(APV);
      rt::clearError();
    }
  };
  lists_[Wages]->join = [this] {
    // the craft's and the union table's own descriptions beside each rate
    const PRCERT_Record keptCraft = PRC;
    // Unlike the PRE and APV joins, this one puts its buffers back, so whatever PRC and PRUT held
    // survives and only the two descriptions remain.
    const PRUNTABL_Record keptTable = PRUT;
    CLEAR(PRC);
    PRC.CertifiedID = JCW.CertifiedID;
    db::GET(PRCERT, PRC_KEYCERTIFIEDID);
    // Both the read and the key must be good: a blank craft shows no description even if a row
    // with a blank key exists. Table 0 is treated the same way below.
    certDesc_ = rt::ERRORCODE() == 0 && !JCW.CertifiedID.clip().empty() ? PRC.Description.clip() : "";
    rt::clearError();
    CLEAR(PRUT);
    PRUT.TableID = JCW.TableID;
    db::GET(PRUNTABL, PRUT_KEYTABLEID);
    fringeTableDesc_ = rt::ERRORCODE() == 0 && JCW.TableID != 0 ? PRUT.Description.clip() : "";
    rt::clearError();
    PRC = keptCraft;
    PRUT = keptTable;
  };
  lists_[6]->join = [this] {
    phaseDescription_ = JCP.Description.clip();
    // The contract without its change orders: 50,000.00 with 5,000.00 of changes gives 45,000.00.
    drawContract_ = rt::Decimal(JCP.ContractAmount) - rt::Decimal(JCP.ChangeOrderAmount);
  };
}

// The order matters. Rights and wizard mode settle the tabs, setUpFrame attaches the resize rules
// at the designed size, the preview's box is read from the controls as laid out, and only then
// does sizeOnOpening change the size.
void JobForm::afterOpen() {
  FillJobDropLists(*window);
  // Budget lines, notes and images are stored under the job's ID, so it cannot be retyped on an
  // existing job.
  if (Request == classlib::ChangeRecord) window->disable(feq("?JCH:JOBID"));
  if (Request != classlib::ChangeRecord) window->disable(feq("?PRINTSUBCONTRACT"));
  if (Request == classlib::InsertRecord) {
    window->disable(feq("?OVERVIEW"));
    window->disable(feq("?OVERVIEW:2"));
  }
  // OpenJobOverview sets this value before it calls the overview, so a form opened while it stands
  // does not offer that button again.
  if (GLOBALREPORTLIMIT == 7777) window->hide(feq("?OVERVIEW"));
  if (JCH.NoInsurance == 1) window->unhide(feq("?NOINSURANCEPROMPT"));
  // A closed job is made inactive in the record as well, and the box is locked so that the two
  // flags cannot be set against each other on screen.
  if (JCH.Closed == 1) {
    JCH.Active = 0;
    window->disable(feq("?JCH:ACTIVE"));
  }
  const bool departments = departmentLayout_.inUse();
  for (const char* c : {"?JCH:DEPARTMENTID:PROMPT", "?JCH:DEPARTMENTID", "?CALLLOOKUP:3", "?DEPARTMENTNAME"})
    if (feq(c)) window->disable(feq(c), !departments);
  // Tab rights: one character per tab, '0' hides it.
  const std::string rights = USR.JobTabRights.clip();
  // Example: rights of "1011" hide tab 2 alone. Tabs beyond the end of the text stay visible, so
  // an empty text hides none.
  for (int t = 1; t <= kTabs; ++t)
    if (t <= static_cast<int>(rights.size()) && rights[static_cast<std::size_t>(t - 1)] == '0')
      window->hide(tabFeq(t));
  if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
  // This also puts step_ back to 1, which is why the first title is the right one on the next
  // line.
  SetWizardMode(*window, entryWizard_ != 0, step_);
  tabTitle_ = entryWizard_ ? kTabTitles[0] : "";
  showBillingMethods();
  showBillingType();
  showCraftTableDescription();
  setUpFrame();
  setUpWindowKeys();
  setUpAttachmentPreview();
  showPreview();
  sizeOnOpening();
  for (const SendToList& l : kSendTo) sendToItems_.Add(*window, feq(listLabel(l.list)), feq(l.button));
  enableSendTo();
  boldTabCaptions();
  window->display();
  // Taken after the fills above, so the snapshot already holds the inactive flag forced on a
  // closed job.
  TakeSnapshot();
  keepShown();
}

// The tabs are declared in order: the sheet's n-th tab.
int JobForm::tabFeq(int n) const {
  // n runs from 1 to kTabs and is not checked here, so callers must stay within that range; tab 9
  // is labels[8].
  static const char* const labels[kTabs] = {"?TAB:1", "?TAB:2", "?TAB:3", "?TAB:4",  "?TAB:5", "?TAB:6",
                                            "?TAB:7", "?TAB:8", "?TAB:9", "?TAB:10", "?TAB:11"};
  return feq(labels[n - 1]);
}

// Moves to the nearest visible tab in the given direction, 1 or -1 but not 0, which would leave
// the loop standing on a hidden tab. From step 3 with tab 4 hidden, a step forward lands on 5.
// With no visible tab left that way, step_ keeps its value and the same tab is shown again.
void JobForm::stepWizard(int direction) {
  for (int s = step_ + direction; s >= 1 && s <= kTabs; s += direction) {
    if (window->control(tabFeq(s))->hidden) continue;
    step_ = s;
    break;
  }
  GoToStep(*window, step_);
  tabTitle_ = kTabTitles[step_ - 1];
  window->disable(feq("?BACK"), step_ == 1);
  window->disable(feq("?NEXT"), step_ == kTabs);
  window->disable(feq("?OK"), step_ != kTabs);
  window->display();
}

// A label this window lacks gives 0 and is passed over, so callers need not test for it.
void JobForm::hideIf(const char* label, bool hidden) {
  if (const int f = feq(label)) window->hide(f, hidden);
}

// The highlighted row of a list into its buffer; false when none.
bool JobForm::fetchHighlighted(ListIndex i) {
  // Rows count from 1. With nothing highlighted the record buffer keeps what it held, so a caller
  // must not use it after a false answer.
  const int n = lists_[i]->Selected();
  if (n <= 0) return false;
  lists_[i]->SelectRow(n);
  return true;
}

void JobForm::reloadList(ListIndex i) {
  // The true forces the rows to be loaded again even when the sort order has not changed.
  lists_[i]->ResetSort(true);
  window->display();
}

void JobForm::forcedRefresh() {
  // Goes through this class's own Reset, so the Notes and Attachments captions are worked out
  // again as well.
  Reset(true);
  window->display();
}

int JobForm::ask(const std::string& text, const std::string& title, const char* buttons,
               int deflt) {
  return ui::MESSAGE(text, title, ui::Icon::Question, buttons, deflt);
}

const std::vector<JobForm::CaseField>& JobForm::caseFields() {
  // Built on the first call and shared by later ones, so the list must not depend on the job in
  // hand.
  static const std::vector<CaseField> fields = [] {
    std::vector<CaseField> v = {
        {"?JCH:JOBNAME", "JCH:JobName"},          {"?JCH:CUSTOMERCONTACT", "JCH:CustomerContact"},
        {"?JCH:ADDRESS", "JCH:Address"},          {"?JCH:CITY", "JCH:City"},
        {"?JCH:SUBDIVISION", "JCH:Subdivision"},  {"?JCH:LOT", "JCH:Lot"},
        {"?JCH:LOTSIZE", "JCH:LotSize"},          {"?JCH:BUILDINGDESCRIPTION", "JCH:BuildingDesc"},
        {"?JCH:PLANNO", "JCH:PlanNo"},            {"?JCH:TAXID", "JCH:TaxID"},
        {"?JCH:ARCHITECTNAME", "JCH:ArchitectName"}, {"?JCH:ARCHITECTADDRESS", "JCH:ArchitectAddress"},
        {"?JCH:ARCHITECTCITY", "JCH:ArchitectCity"}, {"?JCH:ARCHITECTCONTACT", "JCH:ArchitectContact"},
        {"?JCH:ARCHITECTJOBNO", "JCH:ArchitectJobNo"}, {"?JCH:BANKNAME", "JCH:BankName"},
        {"?JCH:BANKADDRESS", "JCH:BankAddress"},  {"?JCH:BANKCITY", "JCH:BankCity"},
        {"?JCH:BANKCONTACT", "JCH:BankContact"},  {"?JCH:LOANNO", "JCH:LoanNo"},
        {"?JCH:TAXCODE", "JCH:TaxCode"},          {"?JCH:DEFAULTPONUMBER", "JCH:DefaultPONumber"}};
    static const char* const uds[15][2] = {
        {"?JCH:UD1", "JCH:UD1"},   {"?JCH:UD2", "JCH:UD2"},   {"?JCH:UD3", "JCH:UD3"},   {"?JCH:UD4", "JCH:UD4"},
        {"?JCH:UD5", "JCH:UD5"},   {"?JCH:UD6", "JCH:UD6"},   {"?JCH:UD7", "JCH:UD7"},   {"?JCH:UD8", "JCH:UD8"},
        {"?JCH:UD9", "JCH:UD9"},   {"?JCH:UD10", "JCH:UD10"}, {"?JCH:UD11", "JCH:UD11"}, {"?JCH:UD12", "JCH:UD12"},
        {"?JCH:UD13", "JCH:UD13"}, {"?JCH:UD14", "JCH:UD14"}, {"?JCH:UD15", "JCH:UD15"}};
    for (const auto& u : uds) v.push_back({u[0], u[1]});
    return v;
  }();
  return fields;
}

// Pairs an entry field with the button F2 presses for it. A new date field also needs a row in
// calendars(), because setUpFrame tells dates from lookups by searching there.
const std::vector<JobForm::KeyButton>& JobForm::f2Buttons() {
  static const std::vector<KeyButton> v = {
      {"?JCH:INCOMECONTROL", "?CALLLOOKUP:2"},
      {"?JCH:CUSTOMERID", "?CALLLOOKUP"},
      {"?JCH:CUSTOMERID2", "?CALLLOOKUP:5"},
      {"?JCH:DEPARTMENTID", "?CALLLOOKUP:3"},
      {"?BROWSE:2", "?SEARCH"},
      {"?JCH:ARCHITECTNAME", "?LOOKUPARCHITECT"},
      {"?JCH:BANKNAME", "?LOOKUPBANK"},
      {"?JCH:BILLINGCRAFTTABLEID", "?CALLLOOKUP:BILLINGCRAFTTABLE"},
      {"?JCH:TAXCODE", "?CALLLOOKUP:4"},
      {"?JCH:CREATIONDATE", "?POPCALENDAR:CREATIONDATE"},
      {"?JCH:BEGINCONSTDATE", "?POPCALENDAR"},
      {"?JCH:ESTIMATEDCOMPLETIONDATE", "?POPCALENDAR:2"},
      {"?JCH:SUBSTANTIALCOMPLETIONDATE", "?POPCALENDAR:8"},
      {"?JCH:COMPLETIONDATE", "?POPCALENDAR:9"},
      {"?JCH:LASTDATEWORKED", "?CALENDAR:LASTDATEWORKED"},
      {"?JCH:PEAKEMPLOYMENTDATE", "?POPCALENDAR:3"},
      {"?JCH:ARCHITECTCONTRACTDATE", "?POPCALENDAR:4"},
      {"?JCH:LASTAPPDATE", "?POPCALENDAR:5"},
      {"?JCH:LOANDATE", "?POPCALENDAR:6"},
      {"?JCH:LOANDUEDATE", "?POPCALENDAR:7"},
      {"?JCH:CONTRACTDATE", "?POPCALENDAR:10"},
      {"?JCH:ARCHITECTCONTRACTDATE:2", "?POPCALENDAR:12"},
      {"?JCH:LASTBILLINGDATE", "?POPCALENDAR:11"}};
  return v;
}

// The pointers lead into the shared JCH record, so they follow whichever job is in the buffer.
// Buttons 4 and 12 serve two entries of the same ArchitectContractDate.
std::vector<JobForm::CalendarButton> JobForm::calendars() {
  return {{"?POPCALENDAR:CREATIONDATE", "?JCH:CREATIONDATE", &JCH.CreationDate},
          {"?POPCALENDAR", "?JCH:BEGINCONSTDATE", &JCH.BeginConstDate},
          {"?POPCALENDAR:2", "?JCH:ESTIMATEDCOMPLETIONDATE", &JCH.EstimatedCompletionDate},
          {"?POPCALENDAR:8", "?JCH:SUBSTANTIALCOMPLETIONDATE", &JCH.SubstantialCompletionDate},
          {"?POPCALENDAR:9", "?JCH:COMPLETIONDATE", &JCH.CompletionDate},
          {"?CALENDAR:LASTDATEWORKED", "?JCH:LASTDATEWORKED", &JCH.LastDateWorked},
          {"?POPCALENDAR:3", "?JCH:PEAKEMPLOYMENTDATE", &JCH.PeakEmploymentDate},
          {"?POPCALENDAR:4", "?JCH:ARCHITECTCONTRACTDATE", &JCH.ArchitectContractDate},
          {"?POPCALENDAR:5", "?JCH:LASTAPPDATE", &JCH.LastAppDate},
          {"?POPCALENDAR:6", "?JCH:LOANDATE", &JCH.LoanDate},
          {"?POPCALENDAR:7", "?JCH:LOANDUEDATE", &JCH.LoanDueDate},
          {"?POPCALENDAR:10", "?JCH:CONTRACTDATE", &JCH.ContractDate},
          {"?POPCALENDAR:12", "?JCH:ARCHITECTCONTRACTDATE:2", &JCH.ArchitectContractDate},
          {"?POPCALENDAR:11", "?JCH:LASTBILLINGDATE", &JCH.LastBillingDate}};
}

// On a screen shorter than the design the form may be as short as the
// screen: its lists take the room that is left with their buttons and totals
// in view, and a page taller than that scrolls on its own.
void JobForm::setLeastSize() {
  // setUpFrame copies least_ into the frame's settings, so this must have run before it.
  const ui::Rect room = ui::Driver::current().screenRoom(*window);
  // Example: a design 600 high with 560 free on the screen gives a least height of 560; with 700
  // free it stays 600. A room of 0 or less keeps the designed height, and the width is not
  // reduced.
  least_ = {0, 0, designed_.w, room.h > 0 ? std::min(designed_.h, room.h) : designed_.h};
  window->setMinSize(least_.w, least_.h);
}

// The standard furniture: spell check, calculator, navigation, clipboard
// pop-up, remembered entries, resize rules and the designed size as the
// least, case rules, F2 and the date keys.
void JobForm::setUpFrame() {
  WindowFrameSetup s;
  s.spellProcedure = 197;
  s.help = false;  // the form's topic follows its tab
  // A form opened for viewing gets no default button.
  s.defaultButton = Request == classlib::ViewRecord ? 0 : OkControl;
  s.keyboardNavigation = true;
  s.clipboardPopup = true;
  s.autoEntrySection = "UpdateJCHeader";
  // Names that this window lacks are left out, so the fixed list may hold more than the window
  // shows.
  for (const std::string& c : autoEntryControls())
    if (feq(c.c_str())) s.autoEntryControls.push_back(c);
  s.resize = resizeRules();
  s.minWidth = least_.w;
  s.minHeight = least_.h;
  for (const auto& c : caseFields()) s.caseRules.push_back({c.control, c.key});
  // The history key recalls the last saved job's value only in the job's own fields.
  for (const ui::Control& c : window->controls())
    if (c.use.size() > 4 && rt::sameTextNoCase(rt::SUB(c.use, 1, 4), "JCH:")) s.historyControls.push_back(c.label);
  // A field that calendars() lists goes to the date entries and the rest to the plain lookups. The
  // creation date is the exception: it has a calendar but is passed on as a lookup.
  for (const auto& k : f2Buttons()) {
    bool date = false;
    for (const auto& c : calendars())
      if (std::string(c.entry) == k.field && std::string(c.entry) != "?JCH:CREATIONDATE") date = true;
    if (date)
      s.dateEntries.push_back({k.field, k.button});
    else
      s.lookupEntries.push_back({k.field, k.button});
  }
  // The resize rules are set on the controls as designed; a size restored
  // from the user's settings is applied afterwards (sizeOnOpening).
  const ui::Rect shown = window->at;
  window->at = designed_;
  frame_.Init(*this, s);
  // Put back at once, because sizeOnOpening compares this size with the designed one to decide
  // whether the controls have to move.
  window->at = shown;
  for (auto& l : lists_) {
    if (l.get() == lists_[PhasesDraw].get()) continue;  // keeps its phase order
    classlib::ListHelperSetup h;
    h.browse = l.get();
    helpers_.push_back(classlib::MakeListHelpers(*this, h));
  }
}

// Builds the labels in three parts: a fixed group, the address fields made from a prefix and a
// part, and the numbered user fields.
std::vector<std::string> JobForm::autoEntryControls() {
  auto field = [](const std::string& name) { return '?' + name; };
  std::vector<std::string> v = {"?CODELOOKUP", "?JCH:JOBID", "?JCH:JOBNAME", "?JCH:INCOMECONTROL",
                                "?JCH:CUSTOMERCONTACT", "?JCH:DEPARTMENTID", "?JCH:SUBDIVISION", "?JCH:LOT",
                                "?JCH:LOTSIZE", "?JCH:BUILDINGDESCRIPTION", "?JCH:PLANNO", "?LOC:FPCLOSED",
                                "?JCH:TAXID", "?JCH:CONTRACTAGENCY", "?JCH:PROJECTID", "?JCH:AWARDINGBODYID",
                                "?JCH:PROJECTNUM", "?JCH:CONTRACTID", "?JCH:EMAIL", "?JCH:APPNO", "?JCH:LOANNO",
                                "?JCH:CONTRACTNO", "?JCH:BILLINGCRAFTTABLEID", "?JCH:ESTIMATOR", "?JCH:TAXCODE",
                                "?JCH:DEFAULTPONUMBER", "?JCH:DEFAULTWORKORDER"};
  // The blank prefix gives the job's own fields: "" with "CITY" makes ?JCH:CITY, "BANK" with
  // "CITY" makes ?JCH:BANKCITY. Four prefixes by eleven parts, less the two skipped, make 42
  // labels.
  for (const char* who : {"", "OWNER", "ARCHITECT", "BANK"})
    for (const char* part : {"NAME", "ADDRESS", "ADDRESS2", "CITY", "STATE", "ZIP", "PROVINCE", "COUNTRY", "PHONE",
                             "FAX", "CONTACT"}) {
      // The job's own name and contact stand in the fixed group as ?JCH:JOBNAME and
      // ?JCH:CUSTOMERCONTACT, so the built forms are not wanted.
      if (!*who && std::string(part) == "NAME") continue;
      if (!*who && std::string(part) == "CONTACT") continue;
      v.push_back(field(std::string("JCH:") + who + part));
    }
  for (int i = 1; i <= 15; ++i) {
    v.push_back(field("USD:U" + std::to_string(i)));
    v.push_back(field("JCH:UD" + std::to_string(i)));
  }
  return v;
}

// The sheet, lists, picture and list groups grow and shrink in height;
// the buttons and figures under them keep to the window's bottom (both
// overview buttons: the second stands in the bottom row here).
std::vector<WindowFrameSetup::Follow> JobForm::resizeRules() {
  using classlib::Resize::FixBottom;
  using classlib::Resize::LockPosition;
  using classlib::Resize::LockSize;
  using classlib::Resize::ResizeHeight;
  // Each rule gives a control, then how its position and its size follow the window. The two
  // groups depend on each other: a list that grew while the buttons beneath it stayed put would
  // cover them.
  std::vector<WindowFrameSetup::Follow> v;
  for (const char* c : {"?CURRENTTAB", "?BROWSE:2", "?LIST", "?LIST:4", "?LIST:3", "?PHASELISTAJB", "?PHASELISTUPB",
                        "?PHASELISTDRAW", "?IMAGELIST", "?IMAGE", "?COGROUP", "?WAGERATEGROUP", "?PHASEGROUP",
                        "?AUTOJOBGROUP", "?UNITPRICEGROUP", "?AIAGROUP", "?NOTEGROUP"})
    v.push_back({c, LockPosition, ResizeHeight});
  for (const char* c :
       {"?SENDTO", "?DUPLICATEBUTTON", "?IMPORTBUTTON", "?PRINTSUBCONTRACT", "?PURCHASEOPTIONS", "?CREATEPOS",
        "?ADJUSTBUDGETS", "?ACTIVATE", "?RECALCCHANGEORDERS", "?ITEMBREAKDOWN", "?TOTALORIGINALBUDGET",
        "?TOTALCURRENTBUDGET", "?TOTALCOSTTODATE", "?INSERT:3", "?CHANGE:3", "?DELETE:3", "?TAKEORA",
        "?QUICKBUDGETENTRY", "?SENDTO:2", "?INSERT", "?CHANGE", "?DELETE", "?NUMBEROFCHANGEORDERS", "?PROMPT65",
        "?INTERNALBUDGETCHANGES", "?APPROVEDCONTRACTCHANGES", "?APPROVEDBUDGETCHANGES", "?PENDINGCONTRACTCHANGES",
        "?PENDINGBUDGETCHANGES", "?REJECTEDCONTRACTCHANGES", "?REJECTEDBUDGETCHANGES", "?TOTALCONTRACTCHANGES",
        "?TOTALBUDGETCHANGES", "?CONTRACTCHANGES:HEADING", "?BUDGETCHANGES:HEADING", "?LINE1", "?PROMPT69",
        "?PROMPT69:2", "?PROMPT69:3", "?PROMPT69:4", "?PROMPT69:5",
        "?SENDTO:3", "?TARGETFRINGETYPE", "?TARGETFRINGETYPE:PROMPT", "?INSERT:5",
        "?CHANGE:5", "?DELETE:5", "?SENDTO:4", "?SENDTO:5", "?SENDTO:6", "?MOVEUP", "?MOVETOP", "?MOVEDOWN",
        "?MOVEBOTTOM", "?MOVEUP:6", "?MOVETOP:6", "?MOVEDOWN:6", "?MOVEBOTTOM:6", "?MOVEUP:7", "?MOVETOP:7",
        "?MOVEDOWN:7", "?MOVEBOTTOM:7", "?INSERT:2", "?CHANGE:2", "?DELETE:2", "?INSERT:6", "?CHANGE:6",
        "?DELETE:6", "?INSERT:7", "?CHANGE:7", "?DELETE:7", "?CHANGEALLBILLINGMETHODS", "?IMPORTBILLINGPHASES",
        "?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT", "?JCH:CURRENTCONTRACT:2",
        "?JCH:CURRENTCONTRACT:2:PROMPT", "?AUTOCREATE", "?SENDTO:7", "?PRINTNOTES", "?INSERT:4", "?CHANGE:4",
        "?DELETE:4", "?DASTAG", "?DASTAGALL", "?DASUNTAGALL", "?DELETEIMAGE", "?INSERTIMAGE", "?CHANGE:8",
        "?OPENIMAGE", "?ENTRYWIZARD", "?REQUIREDFIELDLEGEND", "?BACK", "?NEXT", "?OK", "?CANCEL", "?HELP",
        "?OVERVIEW", "?OVERVIEW:2"})
    v.push_back({c, FixBottom, LockSize});
  return v;
}

// The attachment preview's box as laid out; the picture is fitted into it
// and grows with the window beyond its designed height.
void JobForm::setUpAttachmentPreview() {
  // Must be read before sizeOnOpening moves the controls, or the box would be that of the resized
  // window. Without the image control, preview_ and the GLO values stay as they were.
  const ui::Control* c = window->control(feq("?IMAGE"));
  if (!c) return;
  preview_ = {feq("?IMAGE"), feq("?ATTACHMENTCLICKREGION"), {c->at.x, c->at.y, c->at.w, c->at.h}, designed_.h};
  GLO.IMAGEX = c->at.x;
  GLO.IMAGEY = c->at.y;
  GLO.IMAGEWIDTH = c->at.w;
  GLO.IMAGEHEIGHT = c->at.h;
}

// With OPENMAX the form opens at MAXHEIGHT (never below its designed
// height) unless the user's own place and size were restored; the
// controls then follow the size the window opens at.
void JobForm::sizeOnOpening() {
  ui::Rect r = window->at;
  // Example: with a designed height of 500, a MAXHEIGHT of 700 opens the form at 700 and one of
  // 400 opens it at 500.
  if (OPENMAX == 1 && MAXHEIGHT > 0 && !savedPlaceRestored()) r.h = std::max<int>(MAXHEIGHT, designed_.h);
  // At the designed size the controls already stand where they were laid out, so nothing has to
  // move.
  if (r.w == designed_.w && r.h == designed_.h) return;
  window->setRect(r);
  // Comes after setRect, since the rules work from the window's new size; the preview is fitted
  // last, once its control has been resized.
  frame_.Resizer().Resize();
  FitAttachmentPreview(*window, preview_);
}

// Judged by whether both position values are stored for this procedure while the keeping of window
// places is switched on. One value alone does not count, and the values themselves are not used.
bool JobForm::savedPlaceRestored() const {
  std::string x, y;
  return Ini && classlib::PreserveWindowLocations() && Ini->TryFetch(ProcedureName, "XPos", x) &&
         Ini->TryFetch(ProcedureName, "YPos", y);
}

}  // namespace tlyjc::jobs
