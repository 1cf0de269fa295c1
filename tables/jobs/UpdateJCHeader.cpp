// The job form: one JCHEADER row on a sheet of eleven tabs, opened by the job
// browse for Add, Change, Delete and View; here its opening and closing, the
// window's events and keys.
#include "tables/jobs/UpdateJCHeader.h"

#include "db/TableScope.h"
#include "tables/jobs/JobForm.h"

namespace tlyjc::jobs {

// Example: "24-0099" with idLength 7 and increment 1. The scan from the right stops at the dash,
// so p = 3 and w = 4; 0099 + 1 = 100 is padded to "0100" and gives "24-0100". "24-9999" would need
// five digits and gives a blank id. idLength may be at most 10, the width of the padded text.
std::string NextJobIdAfter(const std::string& id, int idLength, unsigned increment) {
  const std::string padded = rt::SUB(id + std::string(10, ' '), 1, 10);
  int p = 0;
  for (int i = idLength; i >= 1; --i) {
    const char c = padded[static_cast<std::size_t>(i - 1)];
    if (c < '0' || c > '9') {
      p = i;
      break;
    }
  }
  if (idLength >= 1 && p > 0) {
    const int w = idLength - p;
    // A non-digit in the last place leaves nothing to count: "A12B" with idLength 4 gives p = 4, w
    // = 0. An id shorter than idLength ends here too, because the scan meets the padding blank
    // first.
    if (w <= 0) return {};
    const long long value = std::atoll(padded.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(w)).c_str()) +
                            static_cast<long long>(increment);
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > w) return {};
    digits.insert(0, static_cast<std::size_t>(w) - digits.size(), '0');
    return padded.substr(0, static_cast<std::size_t>(p)) + digits;
  }
  // Counting as a plain number drops leading zeros: "0099" plus 1 gives "100".
  return std::to_string(std::atoll(rt::CLIP(id).c_str()) + static_cast<long long>(increment));
}

std::string BillingTypeName(const std::string& code) {
  if (code == "B") return "Auto-Job";
  if (code == "A") return "Contractor Draw";
  if (code == "U") return "Unit Price";
  if (code == "T") return "Time & Material";
  return "None";
}

std::string CategoryName(const std::string& code) {
  if (code == "C") return "Commercial";
  if (code == "R") return "Residential";
  if (code == "I") return "Institutional";
  if (code == "N") return "Industrial";
  if (code == "G") return "Governmental";
  return "None";
}

// Changes only the JCH buffer; storing the job row is left to the caller.
void BuildManagerLists() {
  std::string pm, sup;
  bool mainPm = false, mainSup = false;
  const std::string job = JCH.JobID.clip();
  {
    const db::ManagerScope files{Access_JCMANAGER};
    // With everything cleared but the job id, the key starts at the job's first row. The loop ends
    // at the first row of another job or at the end of the file.
    CLEAR(JCM);
    JCM.JobID = job;
    db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
    for (;;) {
      db::NEXT(JCMANAGER);
      if (rt::ERRORCODE() || JCM.JobID.clip() != job) break;
      if (JCM.Type.clip() == "Project Manager") {
        pm += "*" + std::to_string(JCM.EmployeeID);
        mainPm = mainPm || JCM.MainManager;
      } else {
        // Any type other than "Project Manager" is counted as a superintendent.
        sup += "*" + std::to_string(JCM.EmployeeID);
        mainSup = mainSup || JCM.MainSuper;
      }
    }
    // Reading past the last row leaves an error code that is the normal end here; the caller must
    // not find it.
    rt::clearError();
  }
  // With a star on both sides an employee can be looked for as "*12*" without also hitting 112. No
  // managers gives an empty text, not a lone star.
  JCH.PMList = pm.empty() ? pm : pm + "*";
  JCH.SuperList = sup.empty() ? sup : sup + "*";
  if (!mainPm) JCH.ProjectManager = "";
  if (!mainSup) JCH.Superintendent = "";
}

JobForm::JobForm() : WINDOWMANAGER("P106$QUICKWINDOW", "UpdateJCHeader") {
  AddUpdateFile(&record_);
  // Init depends on this: it stamps and PUTs the new row right after the base Init, so the row
  // must be in the file by then.
  PrimeAtOnce = true;
  ConfirmDelete = false;  // the browse has asked
}

// Missing rights, a delete and unreadable settings all end here with Level::Notify before any
// window is opened; Response then carries the outcome. Viewing is let through without the job
// right.
int JobForm::Init() {
  const int request = GLOBALREQUEST;
  ReadSignedOnUser(false);
  if ((request == classlib::InsertRecord || request == classlib::ChangeRecord ||
       request == classlib::DeleteRecord) &&
      !MayChangeJobs()) {
    GLOBALREQUEST = 0;
    ShowAccessDenied();
    Response = classlib::RequestCancelled;
    return classlib::Level::Notify;
  }
  // A delete shows no form: the job and its rows are removed here, and the result decides between
  // completed and cancelled.
  if (request == classlib::DeleteRecord) {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    Response = DeleteJobAndRows() ? classlib::RequestCompleted : classlib::RequestCancelled;
    return classlib::Level::Notify;
  }
  if (!readSettings()) {
    Response = classlib::RequestCancelled;
    return classlib::Level::Notify;
  }
  UseLibraryObjects(*this);  // the window's place and size kept under "UpdateJCHeader"
  int rv = WINDOWMANAGER::Init();
  if (rv != classlib::Level::Benign) return rv;
  // The row and its RecordID exist from here on. The mark is stored and the form registered before
  // the next job id is taken, so RowBeingAdded already answers yes while the id is still blank.
  if (Request == classlib::InsertRecord) {
    JCH.AddingStation = ThisStation();
    JCH.AddingSeen = NowSeconds();
    db::PUT(JCHEADER);
    rt::clearError();
    FormAddingOpened(JCH.RecordID);
    takeNextJobId();
  }
  ConfirmCancel = false;  // the form asks itself, whatever the company's setting (cancelConfirmed)
  readPrompts();
  openingValues();
  bindWindow();
  setUpLists();
  bindListLocals();
  setUpListFigures();
  setTitle();
  designed_ = window->at;
  setLeastSize();
  Open();
  afterOpen();
  return rv;
}

// Two defaults come from the SYS buffer, so the company settings must be loaded before a row is
// primed. Billing type "T" is what BillingTypeName shows as Time & Material.
void JobForm::PrimeFields() {
  JCH.PrintBonding = 1;
  JCH.Active = 1;
  JCH.CompletionStatus = "E";
  JCH.PayrollNumber = 1;
  JCH.CreationDate = rt::TODAY();
  JCH.CertifiedJob = SYS.DefaultCertified;
  JCH.IncomeControl = SYS.DefaultIncomeAccount;
  JCH.UseBillingPhases = 1;
  JCH.BillingType = "T";
}

void JobForm::setTitle() {
  std::string title;
  if (Request == classlib::ViewRecord) title = "Viewing a Job";
  if (Request == classlib::InsertRecord) title = "Adding a Job";
  if (Request == classlib::ChangeRecord) title = "Changing a Job";
  if (Request == classlib::InsertRecord)
    title += "  (New)";
  else if (Request == classlib::ChangeRecord)
    title += "  (" + rt::CLIP(caption_) + ")";
  window->title = title;
}

// OK makes the library accept all fields once more without the user touching them. The InAcceptAll
// tests keep that pass from repeating checks, budget creation and recalculation meant for real
// input.
int JobForm::TakeAccepted() {
  const int f = window->field();
  if (takeAction(f)) return classlib::Level::Benign;
  if (f == feq("?JCH:JOBID")) {
    if (!InAcceptAll()) {
      checkJobId();
      writeNewRow();
    }
  } else if (f == feq("?JCH:JOBNAME")) {
    if (Request == classlib::InsertRecord && !InAcceptAll() && !defaultBudgetDone_) {
      // Set before the call, so accepting the job name a second time cannot create the default
      // budget again.
      defaultBudgetDone_ = true;
      CreateDefaultBudget(departmentLayout_);
    }
  } else if ((f == feq("?JCH:ORIGINALCONTRACT") || f == feq("?JCH:CURRENTCONTRACT")) && !InAcceptAll()) {
    // The changes and the anticipated profit follow the contract at once.
    contractFigures();
    window->display();
  } else if (f == OkControl && !InAcceptAll()) {
    // The checks read the record fields, so what is on the screen must be moved there first. When
    // they fail, the return skips the base class and the OK goes no further.
    window->update();
    if (!okChecks()) return classlib::Level::Notify;
  } else if (f == feq("?ENTRYWIZARD")) {
    window->update();
    SetWizardMode(*window, entryWizard_ != 0, step_);
    tabTitle_ = entryWizard_ ? kTabTitles[0] : "";
    window->display();
  } else if (f == feq("?BACK") || f == feq("?NEXT")) {
    stepWizard(f == feq("?NEXT") ? 1 : -1);
  } else if (f == feq("?JCH:RETAINED") || f == feq("?JCH:RETENTIONRECONCILED")) {
    window->update();
    // Example: 5,000.00 retained and 1,200.00 reconciled leave 3,800.00.
    retentionRemaining_ = rt::Decimal(JCH.Retained) - rt::Decimal(JCH.RetentionReconciled);
    window->display();
  } else if (f == feq("?OVERVIEW") || f == feq("?OVERVIEW:2")) {
    window->update();
    OpenJobOverview(Request != classlib::ViewRecord);
  } else if (f == feq("?JCH:CERTIFIEDJOB")) {
    window->update();
    FillFirstPayPeriod(Request == classlib::InsertRecord);
    window->display();
  } else if (Request != classlib::ViewRecord && !InAcceptAll()) {
    for (const JobDropList& d : JobDropLists())
      if (f == feq(d.control)) AddTypedDropListValue(*window, f, d.list);
  }
  return WINDOWMANAGER::TakeAccepted();
}

int JobForm::TakeWindowEvent() {
  if (window->event() == ui::Event::AlertKey && takeWindowKey(window->keyCode())) return classlib::Level::Benign;
  // Dropped files count only on tab 11, the tab for which TakeNewSelection sets the drop id. They
  // wait in droppedFiles_ while the insert button is pressed on the user's behalf.
  if (window->event() == ui::Event::Drop && !window->dropFiles().empty() &&
      window->control(feq("?CURRENTTAB"))->selected == 11) {
    droppedFiles_ = window->dropFiles();
    window->post(ui::Event::Accepted, feq("?INSERTIMAGE"));
    return classlib::Level::Benign;
  }
  if (window->event() == ui::Event::Timer && Request == classlib::InsertRecord && record_.primedAtOnce()) {
    // Tell the job browses of other stations this new row is still wanted.
    const JCHEADER_Record kept = JCH;
    db::GET(JCHEADER, JCH_KEYRECORDID);
    if (rt::ERRORCODE() == 0) {
      JCH.AddingSeen = NowSeconds();
      db::PUT(JCHEADER);
    }
    rt::clearError();
    const std::int32_t seen = JCH.AddingSeen;
    JCH = kept;
    // The restored buffer gets the new stamp as well; otherwise it would still hold the time of an
    // earlier tick.
    JCH.AddingSeen = seen;
  }
  return WINDOWMANAGER::TakeWindowEvent();
}

// Log rows and job row are stored inside one transaction, which is committed or rolled back by the
// result of the base class's save.
int JobForm::TakeCompleted() {
  // The log rows go with the save, never after a failed one.
  prepareRecord();
  db::LOGOUT(5, JCHEADER, USERLOG);
  // False when LOGOUT started no transaction here, for instance because one is already running.
  // Commit and rollback are then not this form's to do.
  const bool own = rt::ERRORCODE() == 0;
  rt::clearError();
  takeTotalBudget();
  writeLogRows();
  const bool wasInsert = Request == classlib::InsertRecord;
  // A blank station makes RowBeingAdded answer no on all stations once this row is stored.
  if (wasInsert) JCH.AddingStation = "";
  const int rv = WINDOWMANAGER::TakeCompleted();
  if (own) {
    if (rv == classlib::Level::Benign)
      db::COMMIT();
    else
      db::ROLLBACK();
  }
  // After a failed save the new row stays registered, because its form is still open.
  if (rv == classlib::Level::Benign && wasInsert) FormAddingClosed(JCH.RecordID);
  return rv;
}

// Wraps takeEvent in two guards. A close without a completed save must first pass cancelConfirmed,
// and events of the lists and their buttons are framed by two snapshots of the typed fields.
int JobForm::TakeEvent() {
  beginAction();
  if (window->event() == ui::Event::CloseWindow && Response != classlib::RequestCompleted && !cancelConfirmed())
    return classlib::Level::Notify;
  if (!opensChildren(window->field())) return takeEvent();
  // What a list's window stored is no typed change to ask about.
  const std::map<int, Shown> before = typedFields();
  const int rv = takeEvent();
  // The event may have closed the window, and then there is nothing left to compare.
  if (window) keepWhatChildrenStored(before);
  return rv;
}

// Handlers are asked in a fixed order: send-to, the steps before the lists, helpers, frame, window
// keys, and the base class last. The first that takes the event ends it, so moving one changes who
// wins.
int JobForm::takeEvent() {
  if (sendToItems_.TakeEvent(*window)) return classlib::Level::Benign;
  if (window->event() == ui::Event::Accepted && window->field() && beforeLists(window->field()))
    return classlib::Level::Benign;
  for (auto& h : helpers_)
    if (h && h->TakeEvent()) return classlib::Level::Benign;
  if (frame_.TakeEvent()) return classlib::Level::Benign;
  // F1 opens the help of the tab showing, as Help does
  if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F1) {
    window->post(ui::Event::Accepted, feq("?HELP"));
    return classlib::Level::Benign;
  }
  enableSendTo();
  if (window->event() == ui::Event::AlertKey && window->field() && takeWindowKey(window->keyCode()))
    return classlib::Level::Benign;
  // The lists would answer "completed" for a window closed without OK.
  if (window->event() == ui::Event::CloseWindow && Response == 0) {
    Response = classlib::RequestCancelled;
    writeChangedContract();
  }
  const int rv = WINDOWMANAGER::TakeEvent();
  // after the resizer has laid the tab out for the new size
  if (window && window->event() == ui::Event::Sized) FitAttachmentPreview(*window, preview_);
  if (window) addPhaseAgain();
  return rv;
}

int JobForm::TakeNewSelection() {
  // A click in the first column of the notes list toggles the row's tag and stops there; the base
  // class does not see it as a new selection.
  if (window->field() == feq("?LIST:3") && window->mouseColumn() == 1 && lists_[Notes]->Selected()) {
    toggleNoteTag();
    return classlib::Level::Benign;
  }
  const bool sheet = window->field() == feq("?CURRENTTAB");
  if (sheet) {
    const int tab = window->control(feq("?CURRENTTAB"))->selected;
    if (tab != 1 && Request == classlib::InsertRecord) leaveGeneralTab();
    window->setDropId(0, tab == 11 ? "~FILE" : "");
    // Example: a current contract of 110,000.00 on an original of 100,000.00 shows 10,000.00 of
    // approved changes.
    approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
    window->display();
  }
  const int rv = WINDOWMANAGER::TakeNewSelection();
  if (window->field() == feq("?IMAGELIST")) showPreview();
  if (sheet && ChangeOrderListChanged.get() == 1) {
    // Lowered before the reset, so one change to the change orders refreshes the form once.
    ChangeOrderListChanged.set(0);
    Reset(true);
  }
  return rv;
}

// The fields the user types or picks in, as shown and as held; the
// figures shown in disabled entries are not among them.
std::map<int, JobForm::Shown> JobForm::typedFields() const {
  std::map<int, Shown> out;
  for (const ui::Control& c : window->controls()) {
    if (!c.field || c.readOnly || c.disabled) continue;
    switch (c.kind) {
      case ui::Kind::Entry: case ui::Kind::Check: case ui::Kind::Option: case ui::Kind::Combo:
      case ui::Kind::DropList: case ui::Kind::Spin: case ui::Kind::Text:
        out.emplace(c.feq, Shown{c.screen, c.field.get()});
        break;
      default:
        break;
    }
  }
  return out;
}

// Typed, a field's text and value both differ from what was shown: a value
// longer than its entry shows, or a figure typed as it stood, is no change.
bool JobForm::Shown::differs(const Shown& now) const {
  return screen != now.screen && value.toText() != now.value.toText();
}

void JobForm::keepShown() { shown_ = typedFields(); }

// A field a child window changed holds what is stored: it counts as shown.
void JobForm::keepWhatChildrenStored(const std::map<int, Shown>& before) {
  // The screen texts must catch up with the stored values first, since differs asks for both text
  // and value to have moved.
  window->display();
  for (const auto& [f, now] : typedFields()) {
    const auto was = before.find(f);
    // Only fields that moved, or that could not be typed in before, get a new baseline. One the
    // user had typed in earlier keeps its old one, so cancelling still asks about it.
    if (was == before.end() || was->second.differs(now)) shown_[f] = now;
  }
}

// The tabs' lists and their buttons open the windows of the job's rows.
bool JobForm::opensChildren(int f) const {
  if (!f) return false;
  for (const auto& l : lists_)
    if (f == l->ListControl() || f == l->InsertControl || f == l->ChangeControl || f == l->DeleteControl)
      return true;
  return false;
}

bool JobForm::typedChanges() const {
  for (const auto& [f, now] : typedFields()) {
    const auto was = shown_.find(f);
    // A field without a baseline counts as changed, so keepShown must have run before the user can
    // type.
    if (was == shown_.end() || was->second.differs(now)) return true;
  }
  return false;
}

// Esc, Cancel or the close box with typed changes asks first: No keeps the
// form and what was typed; Yes puts the shown values back, so nothing typed
// reaches the contract written on closing.
bool JobForm::cancelConfirmed() {
  if (Request != classlib::InsertRecord && Request != classlib::ChangeRecord) return true;
  // Collects the entry still being edited, so a value typed just before Esc counts as a change.
  window->update();
  if (!typedChanges()) return true;
  if (classlib::StandardWarning(23) != ui::Button::Yes) {
    // Takes back the close already under way; the false answer then makes TakeEvent drop the
    // event.
    window->keepOpen();
    return false;
  }
  for (ui::Control& c : window->controls())
    if (const auto was = shown_.find(c.feq); was != shown_.end() && c.field) c.field.set(was->second.value);
  return true;
}

int JobForm::TakeCloseEvent() {
  // An Add that ends without being saved gives back the id that Init took with takeNextJobId.
  if (Response != classlib::RequestCompleted && Request == classlib::InsertRecord) giveBackJobId();
  return WINDOWMANAGER::TakeCloseEvent();
}

int JobForm::Kill() {
  // Init can end before there is a window; the wizard setting is stored only when one exists.
  if (window) {
    rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini")
        .put("Zentrova Tallyra", "JobEntryWizard", std::to_string(entryWizard_));
  }
  // Runs after a successful save too; erasing an id that is already gone does nothing.
  if (Request == classlib::InsertRecord) FormAddingClosed(JCH.RecordID);
  frame_.Kill();
  for (auto& h : helpers_)
    if (h) h->Kill();
  helpers_.clear();
  for (auto* fm : tables()) fm->Close();
  return WINDOWMANAGER::Kill();
}

// Kill walks this list to close the form's tables, so a table newly used by the form belongs here
// too.
std::vector<db::FILEMANAGER*> JobForm::tables() {
  return {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCHEADERALIAS, &Access_JCCOST, &Access_JCPHASE,
          &Access_JCCOH,   &Access_JCWAGE,   &Access_JCMANAGER,     &Access_NOTES,  &Access_IMAGES,
          &Access_USERLOG, &Access_GLDEP,    &Access_ARCUST,        &Access_GLTRANS, &Access_USERDEF,
          &Access_DROPLIST, &Access_LIMLIST, &Access_JCCODE, &Access_PREMP, &Access_APVENDOR, &Access_JCBILLCODE, &Access_JCEXCEPT, &Access_PRUNTABL, &Access_PRUNDET, &Access_APLIEN, &Access_PRCERT,
          &Access_JCCOD,   &Access_PRCTABLE, &Access_PRDETAIL, &Access_PRTRANS, &Access_INMASTER, &Access_INVENDOR,
          &Access_POMASTER, &Access_PODETAIL, &Access_GLMASTER, &Access_ARTCODE, &Access_IMAGEDATA};
}

int JobForm::TakeFieldEvent() {
  const int f = window->field();
  if (window->event() == ui::Event::DroppedDown &&
      (is(f, "?JCH:CLASSIFICATION") || is(f, "?JCH:SUBMITTERNAME") || is(f, "?JCH:SUBMITTERTITLE")))
    window->setKeyAlias(ui::Key::Enter, ui::Key::Tab);
  return WINDOWMANAGER::TakeFieldEvent();
}

int JobForm::TakeSelected() {
  const int f = window->field();
  for (const JobDropList& d : JobDropLists())
    if (is(f, d.control)) REPORTFILTER = d.list;
  // Entering a current contract of zero proposes the original: with 250,000.00 and 0 it becomes
  // 250,000.00, and the figures that depend on it are worked out again.
  if (is(f, "?JCH:CURRENTCONTRACT") && rt::Decimal(JCH.CurrentContract) == rt::Decimal(0)) {
    JCH.CurrentContract = JCH.OriginalContract;
    contractFigures();
    window->display();
  }
  // The lookup button does not keep the focus; it passes it to the list.
  if (is(f, "?CODELOOKUP")) window->select(feq("?BROWSE:2"));
  return WINDOWMANAGER::TakeSelected();
}

// --- what the buttons and fields do ---
bool JobForm::takeAction(int f) {
  // The groups are asked in turn, and the first that knows the control ends the search.
  if (takeBudgetAction(f) || takeBillingAction(f) || takeAddressAction(f) || takeOtherAction(f)) return true;
  return false;
}

// Insert and Alt+I press the Add button of the current tab's list; F10
// presses OK.
bool JobForm::takeWindowKey(int key) {
  if (key != ui::Key::Insert && key != (ui::Key::Alt | 'I')) return false;
  const int tab = window->control(feq("?CURRENTTAB"))->selected;
  const char* button = nullptr;
  switch (tab) {
    case 1: button = "?INSERT:9"; break;
    case 2: button = "?INSERT:3"; break;
    case 3: button = "?INSERT"; break;
    case 5: button = "?INSERT:5"; break;
    // Tab 8 has several groups, and the one showing decides which list is added to. With none of
    // the three showing, no button is pressed.
    case 8:
      if (window->shown(feq("?AIAGROUP")))
        button = "?INSERT:2";
      else if (window->shown(feq("?AUTOJOBGROUP")))
        button = "?INSERT:6";
      else if (window->shown(feq("?UNITPRICEGROUP")))
        button = "?INSERT:7";
      break;
    case 9: button = "?INSERT:4"; break;
    case 11: button = "?INSERTIMAGE"; break;
    default: break;
  }
  // Posting the event sends the key through the same path as a click on the button. The key counts
  // as handled even on a tab without an Add button.
  if (button && feq(button)) window->post(ui::Event::Accepted, feq(button));
  return true;
}

// Keys reach the form as AlertKey events only when registered here; F1 is answered in takeEvent,
// the other two in takeWindowKey.
void JobForm::setUpWindowKeys() {
  window->alert(ui::Key::Insert);
  window->alert(ui::Key::Alt | 'I');
  window->alert(ui::Key::F1);
  help_.Init(HELPNAME.clip());
  help_.SetTopic(JobFormHelpTopic(1));
}

}  // namespace tlyjc::jobs

// The caller puts the kind of work in GLOBALREQUEST, which Init reads first.
extern "C" void UPDATEJCHEADER() {
  tlyjc::jobs::JobForm w;
  w.Run();
}
