/*
 * Runs the window that adds, changes, shows or deletes a saved report format, and can save and
 * print it while staying open. The format being edited lives in the shared JCL buffer. Pickers
 * whose texts differ from the stored values have fields of their own, which showPickers fills and
 * packPickers writes back before a save. Init notes the format's list rows and its lock owner;
 * Kill puts those rows back when the form did not complete. Lookups and reports use the same
 * record buffers, so code that reads other rows often copies a record first and restores it
 * afterwards.
 */
#include "reports/common/FormatForm.h"

#include <algorithm>

#include "classlib/CALENDARCLASS.h"
#include "classlib/CallingBrowse.h"
#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

// The prompt, entry and lookup button of each end of the range, in the shape enableSelection takes
// to grey all six together.
const char* const kJobRangeControls[6] = {"?JCL:JOBFROM:PROMPT", "?JCL:JOBFROM", "?LOOKUPJOBFROM",
                                          "?JCL:JOBTO:PROMPT",   "?JCL:JOBTO",   "?LOOKUPJOBTO"};
const char* const kCustomerRangeControls[6] = {"?JCL:CUSTOMERFROM:PROMPT", "?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM",
                                               "?JCL:CUSTOMERTO:PROMPT",   "?JCL:CUSTOMERTO",   "?LOOKUPCUSTOMERTO"};

// For the noun "Format" and the title "June", an insert gives "Adding a Format  (New)" and a
// change "Changing a Format  (June)". A request that is none of the three named ones gets just the
// bracketed title.
std::string FormatCaption(int request, std::string_view noun, std::string_view title) {
  if (request == ViewRecord) return "View Record";
  if (request == InsertRecord) return "Adding a " + std::string(noun) + "  (New)";
  const std::string part = "  (" + rt::CLIP(title) + ")";
  return request == ChangeRecord ? "Changing a " + std::string(noun) + part : part;
}

namespace {

// "Adding a … (New)" or "Changing a … (old title)" as "Changing a … (title)".
std::string ChangingTitle(std::string caption, std::string_view title) {
  // The 7 is the length of "Adding " with its blank. "Adding a Format  (New)" first becomes
  // "Changing a Format  (New)", and the part from the two blanks and bracket on is then replaced
  // by the title.
  if (caption.rfind("Adding ", 0) == 0) caption = "Changing " + caption.substr(7);
  const auto at = caption.rfind("  (");
  // A caption of another form is returned as it stands, so a window with its own wording keeps it.
  if (caption.rfind("Changing ", 0) != 0 || at == std::string::npos) return caption;
  return caption.substr(0, at) + "  (" + rt::CLIP(title) + ")";
}

}  // namespace

namespace {

// Reads the error left by the failed write, so it must run before any other file access replaces
// that error.
void SaveRefused() {
  if (rt::ERRORCODE() == rt::kDuplicateKey)
    ui::MESSAGE("This report was not saved: another saved report already has its number.|Press Cancel, then "
                "add the report again.",
                "Report Not Saved", ui::Icon::Exclamation);
  else
    ui::MESSAGE("This report was not saved (" + rt::ERROR() + ").|Press OK to try again, or Cancel to close "
                "without saving it.",
                "Report Not Saved", ui::Icon::Exclamation);
}

}  // namespace

// On Notify the user has already been told why, so a caller only has to stop.
int FormatFile::insert() {
  if (manager().TryInsert() == classlib::Level::Benign) return classlib::Level::Benign;
  SaveRefused();
  return classlib::Level::Notify;
}

// Works as insert does, except that a row changed by another station returns Notify without a
// message from here.
int FormatFile::update() {
  if (manager().TryUpdate() == classlib::Level::Benign) return classlib::Level::Benign;
  // another station's change is the form's to explain
  if (rt::ERRORCODE() != rt::kRecordChanged) SaveRefused();
  return classlib::Level::Notify;
}

// MESSAGE answers with the number of the button pressed, so 1 is Yes and anything else leaves the
// limits alone.
bool ConfirmLoadDefaults() {
  return ui::MESSAGE("Are you sure you want to replace the displayed|limits with default limits?",
                     "Confirm Loading Default Limits", ui::Icon::Question, "&Yes|&No") == 1;
}

FormatForm::FormatForm(const char* window, const char* help, const FormatTable& table)
    : WINDOWMANAGER(window, help), table_(table), file_(table.access()) {
  AddUpdateFile(&file_);
  PrimeAtOnce = true;  // list rows need the format's id before it is saved
}

// Returns true when Init has nothing more to do and must return `rv`: the format could not be
// read, it is locked against deletion, or the delete has run its course. Returns false for an
// insert, change or view, with the table open and, except for an insert, the row read. The caller
// must have left the format's id in the table's buffer, since the read goes by it.
bool FormatForm::initDeleteRequest(int& rv) {
  formats_.open(table_.file());
  if (GLOBALREQUEST == ChangeRecord || GLOBALREQUEST == DeleteRecord || GLOBALREQUEST == ViewRecord) {
    db::GET(table_.file(), table_.byId);  // written back (or deleted) as read here
    if (rt::ERRORCODE() && rt::ERRORCODE() != rt::kRecordNotFound) {
      // A format that could not be read is neither shown nor written back over.
      db::FILEMANAGER& access = table_.access();
      access.Errors()->ThrowFile("Getting", access.GetName());
      // The request is used up here, so a procedure started next does not take it for its own.
      GLOBALREQUEST = 0;
      Response = RequestCancelled;
      rv = classlib::Level::Notify;
      return true;
    }
  }
  if (GLOBALREQUEST != DeleteRecord) return false;
  const std::string owner = FormatLockOwner(table_);
  if (!owner.empty()) {
    ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner + ".",
                "Report Cannot Be Deleted", ui::Icon::Exclamation);
    GLOBALREQUEST = 0;
    Response = RequestCancelled;
    rv = classlib::Level::Notify;
    return true;
  }
  // Noted before Init, which carries out the delete; afterwards the buffer need not hold this
  // format's id any more.
  const std::uint32_t id = table_.limitId();
  rv = WINDOWMANAGER::Init();
  // The lists and favourites go only after the format itself is gone, so a delete the user cancels
  // leaves them whole.
  if (Response == RequestCompleted) DeleteFormatListsAndFavourites(id, table_);
  return true;
}

// The order matters. A delete is settled first and never opens the form for editing. The record is
// then completed before its title goes into the caption, and the list rows are noted before the
// window opens, while no list button can yet have changed them.
int FormatForm::Init() {
  if (int rv = 0; initDeleteRequest(rv)) return rv;
  const int rv = WINDOWMANAGER::Init();
  if (rv != classlib::Level::Benign) return rv;
  Errors = &LibraryErrors;
  if (Request == InsertRecord) defaultFormat();
  // Applies to old formats as well as new ones: a blank user becomes the signed-on user.
  if (rt::CLIP(table_.get("UserID").toText()).empty()) table_.set("UserID", USERID.clip());
  completeFormat();
  keepLists();
  bindFields();
  fillUsers();
  window->setTitle(caption());
  prepareWindow();
  Open();
  openForm();
  // What opening showed and filled in is no change of the user's: Cancel
  // asks only once something was changed.
  TakeSnapshot();
  return rv;
}

std::string FormatForm::caption() const {
  return FormatCaption(Request, caption_, table_.get("ReportTitle").toText());
}

// The record is shown exactly once, either before or after the frame is set up, as the family's
// flag chooses.
void FormatForm::openForm() {
  if (showsRowFirst_) showRecord();
  openFrame(frameSetup_, editControls_);
  if (!showsRowFirst_) showRecord();
}

void FormatForm::keepLists() {
  keptLists_ = FormatListRows(table_.limitId(), {}, table_);
  // Tells a format with no list rows from a form that never got this far. Without it, Kill after
  // an early failure would take the empty keptLists_ as the rows to put back.
  listsKept_ = true;
  owner_ = Request == InsertRecord ? std::string() : FormatLockOwner(table_);
}

// `fs` is a copy, so the family's own setup stays as it was. Values set here replace the family's,
// while date entries and tab help are added to what it brought.
void FormatForm::openFrame(WindowFrameSetup fs, const std::vector<const char*>& editControls) {
  fs.place = true;
  fs.defaultButton = OkControl;
  fs.keyboardNavigation = true;
  fs.clipboardPopup = true;
  // The size as laid out is the smallest allowed.
  fs.minWidth = window->at.w;
  fs.minHeight = window->at.h;
  fs.caseRules = {{table_.control("ReportTitle"), "ReportTitle"}};
  // The family's own date entries (fs) beside the shared ones.
  fs.dateEntries.insert(fs.dateEntries.end(), {{table_.control("JournalFrom"), "?CALENDARJOURNALFROM"},
                                               {table_.control("JournalTo"), "?CALENDARJOURNALTO"},
                                               {table_.control("DateFrom"), "?CALENDARDATEFROM"},
                                               {table_.control("DateTo"), "?CALENDARDATETO"}});
  for (const auto& [tab, part] : tabHelp_) fs.tabHelp.emplace_back(tab, part);
  frame_.Init(*this, fs);
  // A format locked by someone else can be looked at but not edited, and with nothing to lose
  // Cancel need not ask.
  if (!owner_.empty()) {
    for (const char* c : editControls) window->disable(feq(c));
    ConfirmCancel = false;
  }
}

// The frame sees events first, but only once openFrame has set it up.
int FormatForm::TakeEvent() {
  if (frame_.Inited() && frame_.TakeEvent()) return classlib::Level::Benign;
  return WINDOWMANAGER::TakeEvent();
}

// Offers the control to one handler after another. Handlers that return a number answer below 0
// for a control that is not theirs, and 0 or more is the level to return. takeListButton does its
// work inside the condition, which is why its branch is empty. What nobody takes goes to the
// window manager.
int FormatForm::TakeAccepted() {
  const int f = window->field();
  if (const int rv = takeOwnAccepted(f); rv >= 0) return rv;
  if (isRuleControl(f)) {
    // The rules read the record, so the control's new value must reach it first.
    window->update(f);
    applyRules();
  } else if (takeListButton(f)) {
  } else if (f != 0 && f == feq("?HELP")) {
    frame_.Help().ShowTopic();
  } else if (f != 0 && f == feq("?LOADDEFAULTS")) {
    loadDefaults();
  } else if (const int rv = takePickerAccepted(f); rv >= 0) {
    return rv;
  } else if (const int saved = takeSaveButtons(f); saved >= 0) {
    return saved;
  } else {
    return WINDOWMANAGER::TakeAccepted();
  }
  return classlib::Level::Benign;
}

int FormatForm::TakeSelected() {
  const int f = window->field();
  // On these radios the focus alone makes the choice, so it must be held back where the format may
  // not be changed.
  if (owner_.empty() && Request != ViewRecord)
    for (const char* radio : radiosOnFocus_)
      if (f != 0 && f == feq(radio)) chooseRadio(f);
  fillBlankTo(f);
  return WINDOWMANAGER::TakeSelected();
}

int FormatForm::TakeNewSelection() {
  const int f = window->field();
  if (isRuleControl(f)) {
    window->update(f);
    applyRules();
  } else if (f != 0 && (f == feq("?JCL:FPFROM") || f == feq("?JCL:FPTO"))) {
    // Keeps the descriptions in step while the user moves through the periods, before the entry is
    // accepted.
    window->update(f);
    showPeriodDescriptions();
  }
  return WINDOWMANAGER::TakeNewSelection();
}

// A family may refuse to complete a locked format, with or without the message; Notify then keeps
// the form open. Otherwise the controls are read, then finishFormat packs the pickers and stamps
// the record, and only then does the window manager complete the form.
int FormatForm::TakeCompleted() {
  if (refuseLockedCompletion_ && !owner_.empty() && Request != ViewRecord) {
    if (lockedSaveWarns_) lockedMessage();
    return classlib::Level::Notify;
  }
  window->update();
  finishFormat();
  return WINDOWMANAGER::TakeCompleted();
}

bool FormatForm::isRuleControl(int f) const {
  if (f == 0) return false;
  for (const char* c : ruleControls_)
    if (f == feq(c)) return true;
  return false;
}

// The radio becomes its option's choice, as if clicked.
void FormatForm::chooseRadio(int radio) {
  ui::Control* option = window->control(window->control(radio)->parent);
  if (!option) return;
  // Counts the radios only, so a prompt or box inside the option does not shift the numbers. With
  // a text, radio A and radio B as children, B is choice 2. If the radio is already chosen, the
  // rules are not run again.
  int n = 0;
  for (int r : window->children(option->feq)) {
    if (window->control(r)->kind != ui::Kind::Radio) continue;
    ++n;
    if (r != radio || option->selected == n) continue;
    option->selected = n;
    window->update(option->feq);
    applyRules();
  }
}

// When the focus enters a blank "To" entry, the "From" value is copied into it: job 1001 to blank
// becomes 1001 to 1001, while 1001 to 1050 stays. Each `fill` assigns and then yields true through
// the comma operator; a "To" that already has a value makes it false, and nothing is redrawn.
void FormatForm::fillBlankTo(int f) {
  struct Pair {
    BlankTo which;
    const char *to, *from;
    bool (*fill)(JCLIMITS_Record&);  // false when the "To" was not blank
  };
  static const Pair pairs[] = {
      {kJobTo, "?JCL:JOBTO", "?JCL:JOBFROM",
       [](JCLIMITS_Record& r) { return r.JobTo.clip().empty() && (r.JobTo = r.JobFrom, true); }},
      {kCostCodeTo, "?JCL:COSTCODETO", "?JCL:COSTCODEFROM",
       [](JCLIMITS_Record& r) { return r.CostCodeTo.clip().empty() && (r.CostCodeTo = r.CostCodeFrom, true); }},
      {kCustomerTo, "?JCL:CUSTOMERTO", "?JCL:CUSTOMERFROM",
       [](JCLIMITS_Record& r) { return r.CustomerTo == 0 && (r.CustomerTo = r.CustomerFrom, true); }},
      {kAccountTo, "?JCL:ACCOUNTTO", "?JCL:ACCOUNTFROM",
       [](JCLIMITS_Record& r) { return r.AccountTo.clip().empty() && (r.AccountTo = r.AccountFrom, true); }},
      {kJournalTo, "?JCL:JOURNALTO", "?JCL:JOURNALFROM",
       [](JCLIMITS_Record& r) { return r.JournalTo.isZero() && (r.JournalTo = r.JournalFrom, true); }},
      {kDateTo, "?JCL:DATETO", "?JCL:DATEFROM",
       [](JCLIMITS_Record& r) { return r.DateTo == 0 && (r.DateTo = r.DateFrom, true); }},
      {kPeriodTo, "?JCL:FPTO", "?JCL:FPFROM",
       [](JCLIMITS_Record& r) { return r.FPTo.isZero() && (r.FPTo = r.FPFrom, true); }},
  };
  if (f == 0) return;
  for (const Pair& p : pairs) {
    // blankTosFilled_ holds one bit for each pair, so a family picks which of its entries behave
    // this way.
    if (!(blankTosFilled_ & p.which) || f != feq(p.to)) continue;
    // The "From" entry is read from the screen first, as the record may still hold its older
    // value.
    window->update(feq(p.from));
    if (!p.fill(JCL)) return;
    if (p.which == kPeriodTo) showPeriodDescriptions();
    window->display(f);
    return;
  }
}

void FormatForm::lockedMessage() {
  ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner_ + ".",
              "Report Cannot Be Changed", ui::Icon::Exclamation);
}

// A user-defined caption replaces the window's text only when it is not blank. The caption of
// ?JCL:TYPEB comes from UDCOSTTYPE, which lacks the closing letter its fellows have.
void FormatForm::captionCostTypes() {
  for (const auto& [control, caption] :
       {std::pair{"?JCL:TYPEL", &UDCOSTTYPEL}, std::pair{"?JCL:TYPEM", &UDCOSTTYPEM},
        std::pair{"?JCL:TYPES", &UDCOSTTYPES}, std::pair{"?JCL:TYPEE", &UDCOSTTYPEE},
        std::pair{"?JCL:TYPEG", &UDCOSTTYPEG}, std::pair{"?JCL:TYPEB", &UDCOSTTYPE}})
    if (!caption->clip().empty()) window->setText(feq(control), caption->clip());
}

// Returns whether the button was one of these. Windows differ in which lists they have, and the
// extra test on ?EDITCODELIST keeps a control number of 0 from matching field 0.
bool FormatForm::takeListButton(int f) {
  if (f == feq("?EDITJOBLIST") || f == feq("?EDITCUSTOMERLIST") || (feq("?EDITCODELIST") && f == feq("?EDITCODELIST"))) {
    window->update();
    // The list window is told through globals what to edit: JOBFIELD gives the format's table and
    // REPORTFILTER the field the list is for. They must be set right before the call, as other
    // procedures use them too.
    JOBFIELD = table_.tag;
    REPORTFILTER = f == feq("?EDITJOBLIST") ? "JobID" : f == feq("?EDITCUSTOMERLIST") ? "CustomerID" : "CostCode";
    CallProcedure("UPDATELIMLIST");
  } else if (f == feq("?USERDEFINEDJOBS") || f == feq("?USERDEFINEDCUSTOMERS")) {
    window->update();
    JOBFIELD = table_.tag;
    // This window also gets the format's number, in DECIMALVARIABLE.
    DECIMALVARIABLE = rt::Decimal(table_.limitId());
    REPORTFILTER = f == feq("?USERDEFINEDJOBS") ? "JCHeaderUD" : "ARCustUD";
    CallProcedure("BROWSELIMLISTUD");
  } else if (f == feq("?BARCOLOR")) {
    window->update();
    DECIMALVARIABLE = rt::Decimal(JCL.BarColor);
    CallProcedure("READABILITYBARS");
    // The colour comes back in the same global that took it there, and is kept only if the window
    // was completed.
    if (GLOBALRESPONSE == RequestCompleted) JCL.BarColor = static_cast<std::int32_t>(DECIMALVARIABLE.value().toInt());
    showBarColour();
  } else {
    return false;
  }
  return true;
}

// A locked or merely viewed format is printed as it stands, without a save. Otherwise it is saved
// first, and a refused save prints nothing, since the report reads the stored row and not the
// screen.
void FormatForm::saveAndPrint() {
  window->update();
  takeControls();
  if (owner_.empty() && Request != ViewRecord) {
    finishFormat();
    const int rv = Request == InsertRecord ? file_.insert() : file_.update();
    if (rv != classlib::Level::Benign) return;
    // The list rows just saved become the ones a later Cancel goes back to.
    keptLists_ = FormatListRows(table_.limitId(), {}, table_);
    // The row now exists, so the next save must update it; a second insert would meet its own
    // number.
    if (Request == InsertRecord) Request = ChangeRecord;
    // the saved format stands: the form now changes it, has nothing
    // unsaved, and the browse behind it lists and highlights it
    window->setTitle(ChangingTitle(window->title, JCL.ReportTitle.clip()));
    TakeSnapshot();
    classlib::ShowSavedRowInCallingBrowse();
  }
  // The report reads format rows through the same file: the form's row is
  // taken up again as saved, so the next save writes it, not the last row
  // the report read.
  db::File& file = table_.file();
  const std::int64_t row = file.currentRow(), version = file.currentVersion();
  printSaved();
  file.resumeCurrent(row, version);
  window->display();
}

// Restores the record's contents, while saveAndPrint restores the file's position; the next save
// needs both.
void FormatForm::printSaved() {
  const JCLIMITS_Record f = JCL;
  printFormat(f);
  // The report may have read other rows into the buffer.
  JCL = f;
}

void FormatForm::finishFormat() {
  packPickers();
  JCL.ModifyDate = rt::TODAY();
  // The browse lists formats by this field, so a row saved without it would not appear there.
  JCL.Report = reportKind_;
  window->display();
}

void FormatForm::printFormat(const JCLIMITS_Record& f) {
  if (!printProcedure_) return;
  REPORTFILTER = std::to_string(f.LimitID);
  CallProcedure(printProcedure_);
  // Printing straight to the printer holds for one run; the next one previews again.
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

// OK is taken here only for a format locked by another user, which either brings the message or
// closes the form as cancelled. In a form that may be edited OK gives -1 and goes on to the window
// manager, which completes the form.
int FormatForm::takeSaveButtons(int f) {
  if (f == feq("?SAVEANDPRINT")) {
    saveAndPrint();
  } else if (f == OkControl && !owner_.empty() && Request != ViewRecord) {
    if (lockedSaveWarns_) {
      lockedMessage();
    } else {
      // Nothing may be changed here: close as a look.
      Response = RequestCancelled;
      window->post(ui::Event::CloseWindow);
    }
  } else {
    return -1;
  }
  return classlib::Level::Benign;
}

void FormatForm::showBarColour() {
  // A stored colour of 0 or less is passed on as -1, and a window without this button is skipped.
  if (const int c = feq("?BARCOLOR")) window->setColor(c, -1, JCL.BarColor > 0 ? JCL.BarColor : -1);
  window->display();
}

// Opens the browse that belongs to a lookup number: 1 and 2 jobs, 3 to 6 customers, 7 and 8 cost
// codes. Any other number, or a form that only shows the record, counts as cancelled, so callers
// leave their entry as it was.
int FormatForm::Run(int number, int request) {
  if (Request == ViewRecord) return RequestCancelled;
  // The browse learns from this global that it is opened to select, so it is set just before the
  // call.
  GLOBALREQUEST = static_cast<std::uint8_t>(request);
  if (number == 1 || number == 2) return CallProcedure("BROWSEJCHEADER");
  if (number >= 3 && number <= 6) return CallProcedure("BROWSEARCUST");
  if (number == 7 || number == 8) return CallProcedure("BROWSEJCCODE");
  return RequestCancelled;
}

void FormatForm::bindPickers() {
  window->bind("LOC:Category", category_);
  window->bind("LOC:BillingType", billingType_);
  window->bind("LOC:JobDateKind", jobDateKind_);
  window->bind("LOC:InactiveManagers", inactiveManagers_);
  window->bind("LOC:FPFromDescription", fpFromDescription_);
  window->bind("LOC:FPToDescription", fpToDescription_);
  window->bind("LOC:ProjectManager", projectManager_);
  window->bind("LOC:Superintendent", superintendent_);
  window->bind("LOC:Salesman", salesman_);
  window->bind("LOC:Foreman", foreman_);
  window->bind("LOC:Estimator", estimator_);
  // The lambda runs at once and hands over the texts alone; packPickers turns the chosen text back
  // into its letter with CategoryLetter.
  window->setItems(feq("?LOC:CATEGORY"), [] {
    std::vector<std::string> t;
    for (const auto& c : CategoryTexts()) t.push_back(c.text);
    return t;
  }());
  window->setItems(feq("?LOC:BILLINGTYPE"), BillingTypeTexts());
  window->setItems(feq("?LOC:JOBDATEKIND"), JobDateKindTexts());
  window->setText(feq("?LOC:PROJECTMANAGER:PROMPT"), GLO.PROJECTMANAGERTITLE.clip());
  window->setText(feq("?LOC:SUPERINTENDENT:PROMPT"), GLO.SUPERINTENDENTTITLE.clip());
}

void FormatForm::fillUsers() {
  std::vector<std::string> ids;
  // Reading through the users overwrites the USR buffer, so its row is set aside and put back
  // after the loop.
  const USERFILE_Record kept = USR;
  db::TableScope tables{USERFILE};
  db::SET(USR_KEYUSERID);
  for (;;) {
    db::NEXT(USERFILE);
    if (rt::ERRORCODE()) break;
    ids.push_back(rt::CLIP(rt::SUB(USR.UserID.str(), 1, 3)));
  }
  USR = kept;
  window->setItems(window->feq(table_.control("UserID")), ids);
}

// Choice 1 opens the range and choice 2 the list button. Any other value greys both, so the two
// are never open together.
void FormatForm::enableSelection(std::span<const char* const> range, const char* editList, int selected) {
  for (const char* c : range) window->disable(feq(c), selected != 1);
  window->disable(feq(editList), selected != 2);
}

void FormatForm::enableDateRanges() {
  auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
  // 0 means no job date is chosen, and a number above 11 is treated the same way, as it is in
  // showPickers.
  const bool jobDates = JCL.SelectedJournals >= 1 && JCL.SelectedJournals <= 11;
  for (const char* c : {"?JCL:JOURNALFROM:PROMPT", "?JCL:JOURNALFROM", "?CALENDARJOURNALFROM",
                        "?JCL:JOURNALTO:PROMPT", "?JCL:JOURNALTO", "?CALENDARJOURNALTO"})
    enable(c, jobDates);
  for (const char* c : {"?JCL:DATEFROM:PROMPT", "?JCL:DATEFROM", "?CALENDARDATEFROM", "?JCL:DATETO:PROMPT",
                        "?JCL:DATETO", "?CALENDARDATETO"})
    enable(c, JCL.SelectedDates != 0);
  for (const char* c : {"?JCL:FPFROM:PROMPT", "?JCL:FPFROM", "?LOOKUPFPFROM", "?LOC:FPFROMDESCRIPTION",
                        "?JCL:FPTO:PROMPT", "?JCL:FPTO", "?LOOKUPFPTO", "?LOC:FPTODESCRIPTION"})
    enable(c, JCL.SelectedFP != 0);
}

void FormatForm::showPickers() {
  // A stored number outside the list shows the first text instead of reading past the end: 11
  // shows its own text, 12 the first. The billing type below is guarded in the same way for 0 to
  // 4.
  jobDateKind_ = JCL.SelectedJournals <= 11 ? JobDateKindTexts()[JCL.SelectedJournals] : JobDateKindTexts()[0];
  category_ = CategoryText(JCL.CompleteInProcess.clip());
  billingType_ =
      JCL.BillingType >= 0 && JCL.BillingType <= 4 ? BillingTypeTexts()[JCL.BillingType] : BillingTypeTexts()[0];
  limitFiscalPeriods();
  showPeriodDescriptions();
  fillDepartments();
  // Written to the record itself, and before fillPersonnel, which copies these names to the
  // pickers.
  for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
    if (name->clip().empty()) *name = "All";
  fillPersonnel();
  showBarColour();
}

// Without departments the record keeps the blank that fillDepartments gave it. With them, the
// selected row counts from 1 and the vector from 0, so row 3 takes rows[2]. No selection, or a row
// outside the list, gives "All".
void FormatForm::packPickers() {
  if (usesDepartments_) {
    const ui::Control* list = window->control(feq("?LOC:DEPARTMENT"));
    const int row = list ? list->selected : 0;
    JCL.Department = row >= 1 && row <= static_cast<int>(departments_.rows.size())
                         ? departments_.rows[static_cast<std::size_t>(row - 1)][0]
                         : std::string("All");
  }
  // The project manager and superintendent are not packed here, because takeManager stores each
  // with its employee number at the moment it is chosen.
  JCL.Salesman = salesman_.clip().empty() ? std::string("All") : salesman_.clip();
  JCL.Foreman = foreman_.clip().empty() ? std::string("All") : foreman_.clip();
  JCL.Estimator = estimator_.clip().empty() ? std::string("All") : estimator_.clip();
  JCL.CompleteInProcess = CategoryLetter(category_.clip());
  // A text that is not in the list gives a negative index, which becomes 0, the first billing
  // type.
  JCL.BillingType = std::max(0, IndexOfText(BillingTypeTexts(), billingType_.clip()));
}

// Returns -1 for a control that is no picker. A typed entry that is turned down returns Notify,
// while a lookup button returns Benign even when its browse was cancelled.
int FormatForm::takePickerAccepted(int f) {
  const int benign = classlib::Level::Benign;
  const auto is = [&](const char* label) { return f != 0 && f == feq(label); };
  // In the pass over every field before a save, this and the next two tests let the entry go by,
  // so no lookup window opens in the middle of saving.
  if ((is("?JCL:JOBFROM") || is("?JCL:JOBTO")) && !InAcceptAll()) {
    window->update(f);
    return acceptJob(f) ? benign : classlib::Level::Notify;
  }
  if ((is("?JCL:CUSTOMERFROM") || is("?JCL:CUSTOMERTO")) && !InAcceptAll()) {
    window->update(f);
    return acceptCustomer(f, false) ? benign : classlib::Level::Notify;
  }
  if ((is("?JCL:COSTCODEFROM") || is("?JCL:COSTCODETO") || is("?JCL:ACCOUNTFROM") || is("?JCL:ACCOUNTTO")) &&
      !InAcceptAll()) {
    window->update(f);
    return acceptCode(f, false) ? benign : classlib::Level::Notify;
  }
  if (is("?LOOKUPJOBFROM") || is("?LOOKUPJOBTO")) {
    window->update();
    lookupJob(feq(is("?LOOKUPJOBFROM") ? "?JCL:JOBFROM" : "?JCL:JOBTO"), true);
    return benign;
  }
  if (is("?LOOKUPCUSTOMERFROM") || is("?LOOKUPCUSTOMERTO")) {
    window->update();
    acceptCustomer(feq(is("?LOOKUPCUSTOMERFROM") ? "?JCL:CUSTOMERFROM" : "?JCL:CUSTOMERTO"), true);
    return benign;
  }
  for (const auto& [button, entry] : {std::pair{"?LOOKUPCOSTCODEFROM", "?JCL:COSTCODEFROM"},
                                      std::pair{"?LOOKUPCOSTCODETO", "?JCL:COSTCODETO"},
                                      std::pair{"?LOOKUPACCOUNTFROM", "?JCL:ACCOUNTFROM"},
                                      std::pair{"?LOOKUPACCOUNTTO", "?JCL:ACCOUNTTO"}})
    if (is(button)) {
      window->update();
      acceptCode(feq(entry), true);
      return benign;
    }
  if (is("?LOC:JOBDATEKIND")) {
    window->update(f);
    // Stores the text's position in the list, with 0 for a text that is not found.
    JCL.SelectedJournals = static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
    pickersChanged();
    return benign;
  }
  // Read at save: taken now, or the next redisplay would show the old one.
  if (is("?LOC:SALESMAN") || is("?LOC:FOREMAN") || is("?LOC:ESTIMATOR") || is("?LOC:CATEGORY") ||
      is("?LOC:BILLINGTYPE")) {
    window->update(f);
    return benign;
  }
  // The lists are filled again only when the user asks: the pass over every
  // field before a save would put the stored names back over the chosen ones.
  if (is("?LOC:INACTIVEMANAGERS") && !InAcceptAll()) {
    window->update(f);
    fillPersonnel();
    return benign;
  }
  if (is("?LOC:PROJECTMANAGER") || is("?LOC:SUPERINTENDENT")) {
    window->update(f);
    takeManager(is("?LOC:SUPERINTENDENT"));
    return benign;
  }
  if (is("?JCL:FPFROM") || is("?JCL:FPTO")) {
    window->update(f);
    showPeriodDescriptions();
    return benign;
  }
  if (is("?LOOKUPFPFROM") || is("?LOOKUPFPTO")) {
    window->update();
    lookupPeriod(is("?LOOKUPFPFROM"));
    return benign;
  }
  if (is("?CALENDARJOURNALFROM") || is("?CALENDARJOURNALTO") || is("?CALENDARDATEFROM") || is("?CALENDARDATETO") ||
      is("?CALENDARACTIVITYDATE")) {
    window->update();
    calendar(f);
    return benign;
  }
  return -1;
}

// The job search, then the lookup; false keeps the focus in the entry.
bool FormatForm::acceptJob(int entry) {
  auto& field = entry == feq("?JCL:JOBFROM") ? JCL.JobFrom : JCL.JobTo;
  // Blank is a valid entry and leaves this end of the range open.
  if (field.clip().empty()) return true;
  if (SearchJobField(*window, entry, field) == JobSearchResult::Cancelled) return false;
  // The browse opens only when the entry, after the search, is still no existing job.
  if (!JobIdExists(field.clip()) && !lookupJob(entry, false)) return false;
  // Entering only the first job makes a range of that one job.
  if (entry == feq("?JCL:JOBFROM") && JCL.JobTo.clip().empty()) JCL.JobTo = JCL.JobFrom;
  window->display();
  return true;
}

// BROWSEJCHEADER for selection; false when cancelled (focus back).
bool FormatForm::lookupJob(int entry, bool button) {
  auto& field = entry == feq("?JCL:JOBFROM") ? JCL.JobFrom : JCL.JobTo;
  // The form and the browse exchange the job through JCH.JobID, which takes the entry there and
  // brings the choice back. On a cancel the entry keeps its text, and the focus returns to it only
  // if the user had typed there.
  JCH.JobID = field;
  if (Run(1, SelectRecord) != RequestCompleted) {
    if (!button) window->select(entry);
    return false;
  }
  field = JCH.JobID;
  if (entry == feq("?JCL:JOBFROM") && JCL.JobTo.clip().empty()) JCL.JobTo = JCL.JobFrom;
  window->display();
  return true;
}

// A typed number is looked for in ARCUST and the browse opens only if it is not there; 0 is
// accepted as blank. The lookup button skips the check and opens the browse at once.
bool FormatForm::acceptCustomer(int entry, bool button) {
  const bool from = entry == feq("?JCL:CUSTOMERFROM");
  auto& field = from ? JCL.CustomerFrom : JCL.CustomerTo;
  bool found = false;
  if (!button) {
    if (field == 0) return true;
    db::TableScope tables{ARCUST};
    db::CLEAR(ARCUST);
    ARC.CustomerID = field;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    found = rt::ERRORCODE() == 0;
  }
  if (!found) {
    ARC.CustomerID = field;
    if (Run(3, SelectRecord) != RequestCompleted) {
      if (!button) window->select(entry);
      return false;
    }
    field = ARC.CustomerID;
  }
  // Unlike the job range, filling the "To" here depends on a setting of the family.
  if (from && customerFromFillsTo_ && JCL.CustomerTo == 0) JCL.CustomerTo = JCL.CustomerFrom;
  window->display();
  return true;
}

// A cost code of a range (the insurance-and-fees entries hold 12 characters
// of which a code takes the first 10): looked up when it is no code.
bool FormatForm::acceptCode(int entry, bool button) {
  const bool account = entry == feq("?JCL:ACCOUNTFROM") || entry == feq("?JCL:ACCOUNTTO");
  const bool from = entry == feq("?JCL:COSTCODEFROM") || entry == feq("?JCL:ACCOUNTFROM");
  // Two flags choose among four fields: the account or cost code range, and its "From" or "To"
  // end. `store` makes the same choice when writing.
  const std::string value = account ? (from ? JCL.AccountFrom : JCL.AccountTo).clip()
                                    : (from ? JCL.CostCodeFrom : JCL.CostCodeTo).clip();
  auto store = [&](const std::string& code) {
    if (account) (from ? JCL.AccountFrom : JCL.AccountTo) = code;
    else (from ? JCL.CostCodeFrom : JCL.CostCodeTo) = code;
  };
  bool found = false;
  if (!button) {
    if (value.empty()) return true;
    // The check reads into JCD, so the row that was there is put back and a found code leaves no
    // trace.
    const JCCODE_Record kept = JCD;
    db::TableScope tables{JCCODE};
    db::CLEAR(JCCODE);
    JCD.CostCode = rt::SUB(value, 1, 10);
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    found = rt::ERRORCODE() == 0;
    JCD = kept;
  }
  if (!found) {
    JCD.CostCode = rt::SUB(value, 1, 10);
    if (Run(7, SelectRecord) != RequestCompleted) {
      if (!button) window->select(entry);
      return false;
    }
    // The chosen code replaces the whole entry, including anything typed after the tenth
    // character. A typed code that was found stays just as typed: "ABCDEFGHIJKL" is looked up as
    // "ABCDEFGHIJ" but keeps all twelve.
    store(JCD.CostCode.clip());
  }
  if (from && account && JCL.AccountTo.clip().empty()) JCL.AccountTo = JCL.AccountFrom;
  if (from && !account && JCL.CostCodeTo.clip().empty()) JCL.CostCodeTo = JCL.CostCodeFrom;
  window->display();
  return true;
}

void FormatForm::lookupPeriod(bool from) {
  auto& field = from ? JCL.FPFrom : JCL.FPTo;
  // The period goes to the browse and comes back in GLF.FiscalPeriod, and is stored only when one
  // was selected.
  GLF.FiscalPeriod = static_cast<std::uint16_t>(field.value().toInt());
  if (Request == ViewRecord) return;
  GLOBALREQUEST = SelectRecord;
  if (CallProcedure("BROWSEGLFISCAL") == RequestCompleted) field = rt::Decimal(GLF.FiscalPeriod);
  showPeriodDescriptions();
  window->display();
}

void FormatForm::calendar(int button) {
  classlib::CALENDARCLASS cal;
  if (button == feq("?CALENDARJOURNALFROM") || button == feq("?CALENDARJOURNALTO")) {
    auto& field = button == feq("?CALENDARJOURNALFROM") ? JCL.JournalFrom : JCL.JournalTo;
    // The journal dates are kept as decimals, so they are turned into a date for the calendar and
    // back again once a day is chosen. The other dates are handed to it directly.
    rt::Date d = static_cast<rt::Date>(field.value().toInt());
    if (cal.Ask(d)) field = rt::Decimal(d);
  } else {
    // A button that is not named here ends at ActivityDate, so a new calendar button needs its own
    // case.
    rt::Date& d = button == feq("?CALENDARDATEFROM") ? JCL.DateFrom
                  : button == feq("?CALENDARDATETO") ? JCL.DateTo
                                                     : JCL.ActivityDate;
    cal.Ask(d);
  }
  window->display();
}

// Takes the first and last periods read as the limits of both entries. The smaller becomes the low
// end, so a file read downwards works too: 12 down to 1 gives 1 to 12. An empty file sets no
// range, so every period can be entered.
void FormatForm::limitFiscalPeriods() {
  std::int64_t first = 0, last = 0;
  bool any = false;
  db::TableScope tables{GLFISCAL};
  db::SET(GLFISCAL);
  for (;;) {
    db::NEXT(GLFISCAL);
    if (rt::ERRORCODE()) break;
    if (!any) first = GLF.FiscalPeriod;
    last = GLF.FiscalPeriod;
    any = true;
  }
  for (const char* field : {"FPFrom", "FPTo"}) {
    if (ui::Control* ctl = window->control(table_.control(field))) {
      ctl->rangeLow = std::min(first, last);
      ctl->rangeHigh = std::max(first, last);
      ctl->hasRange = any;
    }
  }
}

void FormatForm::showPeriodDescriptions() {
  fpFromDescription_ = FiscalPeriodDescription(JCL.FPFrom.value().toInt());
  fpToDescription_ = FiscalPeriodDescription(JCL.FPTo.value().toInt());
  window->display(feq("?LOC:FPFROMDESCRIPTION"));
  window->display(feq("?LOC:FPTODESCRIPTION"));
}

// The first SYSTEMS row decides whether departments are used. If not, the group is greyed, the
// list left empty and the record's department blanked. Otherwise the list is "All" followed by
// each department in key order.
void FormatForm::fillDepartments() {
  departments_.rows.clear();
  {
    db::TableScope tables{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    usesDepartments_ = rt::ERRORCODE() == 0 && SYS.UseDepartments != 0;
  }
  const int list = feq("?LOC:DEPARTMENT");
  window->disable(feq("?DEPARTMENTGROUP"), !usesDepartments_);
  if (!usesDepartments_) {
    JCL.Department = "";
    window->setList(list, &departments_);
    return;
  }
  departments_.rows.push_back({"All", ""});
  db::TableScope tables{GLDEP};
  db::SET(GLD_KEYDEPARTMENTID);
  for (;;) {
    db::NEXT(GLDEP);
    if (rt::ERRORCODE()) break;
    departments_.rows.push_back({GLD.DepartmentID.clip(), GLD.Description.clip()});
  }
  // List rows count from 1 and row 1 is "All", so a match at index 2 selects row 3. A new format
  // does not search and starts on "All".
  int row = 1;
  const std::string want = JCL.Department.clip();
  if (Request != InsertRecord)
    for (std::size_t i = 1; i < departments_.rows.size(); ++i)
      if (rt::UPPER(departments_.rows[i][0]) == rt::UPPER(want)) {
        row = static_cast<int>(i) + 1;
        break;
      }
  // A department gone from the ledger reads as every department.
  if (row == 1) JCL.Department = "All";
  window->setList(list, &departments_);
  window->selectRow(list, row);
}

void FormatForm::fillPersonnel() {
  // The rows are kept beside the names shown, because takeManager needs the employee number that
  // goes with a name.
  managers_ = ManagerRows(false, inactiveManagers_ != 0);
  superintendents_ = ManagerRows(true, inactiveManagers_ != 0);
  auto names = [](const std::vector<PersonnelRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name);
    return out;
  };
  window->setItems(feq("?LOC:PROJECTMANAGER"), names(managers_));
  window->setItems(feq("?LOC:SUPERINTENDENT"), names(superintendents_));
  window->setItems(feq("?LOC:SALESMAN"), DropListNames("JCH Salesman"));
  window->setItems(feq("?LOC:FOREMAN"), DropListNames("JCH Foreman"));
  window->setItems(feq("?LOC:ESTIMATOR"), DropListNames("JCH Estimator"));
  // The pickers take their names from the record once the lists are filled.
  projectManager_ = JCL.ProjectManager.clip();
  superintendent_ = JCL.Superintendent.clip();
  salesman_ = JCL.Salesman.clip();
  foreman_ = JCL.Foreman.clip();
  estimator_ = JCL.Estimator.clip();
  window->display();
}

// Stores the name and the employee number together so that they cannot drift apart. The first row
// with the name wins, and a name that is not in the list leaves both as they were.
void FormatForm::takeManager(bool superintendent) {
  const auto& rows = superintendent ? superintendents_ : managers_;
  const std::string name = (superintendent ? superintendent_ : projectManager_).clip();
  for (const auto& r : rows) {
    if (r.name != name) continue;
    if (superintendent) {
      JCL.Superintendent = r.name;
      JCL.SuperintendentID = r.employee;
    } else {
      JCL.ProjectManager = r.name;
      JCL.ProjectManagerID = r.employee;
    }
    return;
  }
}

// The rows are put back first, while the table is open and its buffer still gives the format's id.
// After Save and Print a new format counts as a change and keptLists_ holds the rows saved then,
// so a later Cancel returns to those and does not empty the lists.
int FormatForm::Kill() {
  // A cancelled form leaves the lists as they were (a new format none).
  if (listsKept_ && Response != RequestCompleted && Request != ViewRecord &&
      (owner_.empty() || restoreListsWhenLocked_))
    RestoreListRows(table_.limitId(), Request == InsertRecord ? std::vector<LIMLIST_Record>{} : keptLists_, table_);
  frame_.Kill();
  const int rv = WINDOWMANAGER::Kill();
  formats_.close();
  return rv;
}

}  // namespace tlyjc
