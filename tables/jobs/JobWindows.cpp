// The job form's side windows: compliance settings, tax defaults, the
// prevailing wage rate form and the wage rate lookup.
#include "tables/jobs/JobWindows.h"

#include <array>
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/CALENDARCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/CaseRule.h"
#include "frame/MessageBox.h"
#include "frame/SendToWindow.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/AddressTools.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobs/JobFormFields.h"
#include "tables/jobs/JobAccess.h"
#include "tables/jobs/JobRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::jobs {

// The state is padded and cut to exactly two characters, so "CA" gives PRLO:StateID = 'CA' and an
// empty state gives two blanks between the quotes. A quote inside the value is doubled, because a
// single one would end the literal early and break the filter expression.
std::string LocalityFilter(const std::string& state) {
  std::string s = rt::SUB(state + "  ", 1, 2);
  std::string quoted;
  for (char c : s) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return "PRLO:StateID = '" + quoted + "'";
}

// Lets a user type a multiplier without its decimal point in the usual place: with a regular rate
// of 20.00, an entry of .15 means time and a half and gives 20 * 0.15 * 10 = 30.00, and .2 gives
// 40.00. From 1.0 upward, and at 0.01 or below, the entry counts as the rate itself and comes back
// unchanged.
double WageMultiplierRate(double regular, double entered) {
  if (entered > 0.01 && entered < 1.0) return regular * entered * 10;
  return entered;
}

// Remembers which submitter entry was accepted last: 1 the name, 2 the title, 0 neither. The
// compliance window's OK button reads and clears it to decide between moving the focus and
// closing.
rt::Shared<std::uint8_t> CompliancePendingFocus{0};

namespace {

// A list whose odd rows are striped.
class StripedBrowse : public classlib::BROWSECLASS {
 public:
  std::function<void()> join;
  bool ValidateRecord() override {
    if (join) join();
    return true;
  }
  // Row numbers 1, 3, 5 and so on get the stripe, but only where the base class left the
  // background at -1, so a colour it has already chosen for a cell wins.
  ui::CellStyle style(int row, int column) const override {
    ui::CellStyle s = BROWSECLASS::style(row, column);
    if (row % 2 == 1 && s.bg == -1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// --- Statement of Compliance Information ------------------------------------
class ComplianceWindow : public AuxWindow {
 public:
  ComplianceWindow() : AuxWindow("COMPLIANCEWINDOW$WINDOW", "ComplianceWindow") {}

  // The access test needs the signed-on user's record, so that is read first. The files are opened
  // before the base Init, and the controls are disabled and filled only after Open. A base result
  // other than Benign ends the setup at once and is passed on.
  int Init() override {
    ReadSignedOnUser(false);
    // Exceptions are written at once: a user without job rights only looks.
    viewOnly_ = GLOBALREQUEST == classlib::ViewRecord || USR.JobCostAccess == 0;
    for (auto* f : files()) f->Open();
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    FirstField = feq("?JCH:CONTRACTNO");
    window->bind("LOC:SignerName", signer_);
    list_.Init(*this, "?LIST", JCEXCEPT);
    list_.AddSortOrder(JCE_KEYJOBID);
    // Limits the list to the exceptions of the job in the JCH buffer. The lambda reads the job ID
    // each time it is called instead of fixing it here.
    list_.AddRange("JCE:JobID", [] { return rt::Value(JCH.JobID.clip()); });
    list_.InsertControl = feq("?INSERT");
    list_.ChangeControl = feq("?CHANGE");
    list_.DeleteControl = feq("?DELETE");
    list_.ViewOnly = viewOnly_;
    const bool view = viewOnly_;
    // In view mode an update request is answered as cancelled without opening the exception form.
    // The flag is copied into the lambda, so it must be final before this point.
    list_.UpdateProcedure = [view] {
      if (view) {
        GLOBALREQUEST = 0;
        GLOBALRESPONSE = classlib::RequestCancelled;
        return;
      }
      CallProcedure("UPDATEJCEXCEPT");
    };
    Open();
    if (viewOnly_)
      for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) window->disable(feq(c));
    fillDropList("?JCH:SUBMITTERNAME", "JCH Submitter Name");
    fillDropList("?JCH:SUBMITTERTITLE", "JCH Submitter Title");
    payrollNumbering();
    // The job stores only the image's ID, so its caption has to be looked up for display. ID 0
    // means no signature, and an image that is not on file leaves the name blank. The error is
    // cleared so that a later ERRORCODE test does not pick up this miss.
    signer_ = "";
    if (JCH.SignatureImageID) {
      CLEAR(IMG);
      IMG.RecordID = static_cast<std::int32_t>(JCH.SignatureImageID);
      db::GET(IMAGES, IMG_KEYRECORDID);
      if (rt::ERRORCODE() == 0) signer_ = IMG.Caption;
      rt::clearError();
    }
    static const char* const rules[][2] = {{"?JCH:CERTIFIEDREMARKS:2", "JCH:CertifiedRemarks"},
                                           {"?JCH:CONTRACTNO", "JCH:ContractNo"},
                                           {"?JCH:GENERALADDRESS", "JCH:GeneralAddress"},
                                           {"?JCH:GENERALCITY", "JCH:GeneralCity"},
                                           {"?JCH:GENERALCONTRACTORNAME", "JCH:GeneralContName"},
                                           {"?JCH:SUBMITTERNAME", "JCH:SubmitterName"},
                                           {"?JCH:SUBMITTERTITLE", "JCH:SubmitterTitle"},
                                           {"?JCH:WAGEDECISIONNO", "JCH:WageDecisionNo"}};
    for (const auto& r : rules) ApplyCaseRule(*window, feq(r[0]), r[1]);
    // The pop-up sits on the entries whose rules it changes.
    for (const auto& r : popups())
      window->alert(ui::Key::Ctrl | ui::Key::MouseLeft, feq(r[0]));
    // TakeEvent turns these keys into presses of the matching buttons. A key has to be alerted
    // here before it arrives there as an AlertKey event.
    window->alert(ui::Key::F2, feq("?LOC:SIGNERNAME"));
    window->alert(ui::Key::F2, feq("?JCH:CERTFIRSTPPENDDATE"));
    window->alert(ui::Key::Insert);
    // The contractor group is open only for a job marked "S"; TakeAccepted repeats this test
    // whenever the choice changes.
    window->disable(feq("?CONTRACTORGROUP"), JCH.GeneralSub.clip() != "S");
    help_.Init(HELPNAME.clip());
    help_.SetTopic("html/JC_Statement_of_Compliance.htm");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    window->display();
    return rv;
  }

  // Shortcut keys do no work of their own: F2 and Insert post Accepted to the matching button, so
  // the key and the click run through the same branch of TakeAccepted. Events not consumed here go
  // on to the base class.
  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey) {
      const int f = window->field(), key = window->keyCode();
      // The loop returns only for an entry listed in popups(); a Ctrl+click on another control
      // goes on to the tests below.
      if (key == (ui::Key::Ctrl | ui::Key::MouseLeft))
        for (const auto& r : popups())
          if (f == feq(r[0])) {
            CaseRulePopup(*window, f, r[1]);
            return classlib::Level::Benign;
          }
      if (key == ui::Key::F2 && f == feq("?LOC:SIGNERNAME")) {
        window->post(ui::Event::Accepted, feq("?LOOKUPSIGNATURE"));
        return classlib::Level::Benign;
      }
      if (key == ui::Key::F2 && f == feq("?JCH:CERTFIRSTPPENDDATE")) {
        window->post(ui::Event::Accepted, feq("?CALENDAR"));
        return classlib::Level::Benign;
      }
      // Checked against viewOnly_ here as well, because the key reaches the window even while the
      // Insert button is disabled.
      if (key == ui::Key::Insert && !viewOnly_) {
        window->post(ui::Event::Accepted, feq("?INSERT"));
        return classlib::Level::Benign;
      }
    }
    // Once one of the two lists has dropped, Enter acts as Tab, so it leaves the entry instead of
    // pressing the default button.
    if (window->event() == ui::Event::DroppedDown &&
        (window->field() == feq("?JCH:SUBMITTERNAME") || window->field() == feq("?JCH:SUBMITTERTITLE")))
      window->setKeyAlias(ui::Key::Enter, ui::Key::Tab);
    // REPORTFILTER names the drop list that belongs to the focused entry, and it changes each time
    // the focus moves to the other one.
    if (window->event() == ui::Event::Selected) {
      if (window->field() == feq("?JCH:SUBMITTERNAME")) REPORTFILTER = "JCH Submitter Name";
      if (window->field() == feq("?JCH:SUBMITTERTITLE")) REPORTFILTER = "JCH Submitter Title";
    }
    return AuxWindow::TakeEvent();
  }

  // Handles the window's own buttons and entries. Most branches first call update(), which moves
  // typed text into the record buffer; without it the following display() would overwrite that
  // text with the old values. Except for OK, the branches then continue to the base class.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == OkControl && !InAcceptAll()) {
      // OK right after a submitter entry only moves on: from the name to the title, from the title
      // to the remarks control now visible. The mark is cleared first, so the next OK closes the
      // window unless another submitter entry was accepted in between.
      const std::uint8_t pending = CompliancePendingFocus.get();
      if (pending) {
        CompliancePendingFocus.set(0);
        window->select(feq(pending == 1 ? "?JCH:SUBMITTERTITLE" : remarksControl()));
        return classlib::Level::Benign;
      }
      window->update();
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    if (f == feq("?JCH:SUBMITTERNAME") || f == feq("?JCH:SUBMITTERTITLE")) {
      window->update(f);
      // During the accept-all pass the entries are merely stored. Otherwise the pass would set the
      // focus mark and could open the list maintenance for fields the user never touched.
      if (!InAcceptAll()) {
        const bool name = f == feq("?JCH:SUBMITTERNAME");
        CompliancePendingFocus.set(name ? 1 : 2);
        // Hook 2 or 3: a new value goes to the list's maintenance.
        if (!viewOnly_) AddTypedDropListValue(*window, f, name ? "JCH Submitter Name" : "JCH Submitter Title");
      }
    } else if (f == feq("?LOOKUPSIGNATURE")) {
      window->update();
      GLOBALREQUEST = classlib::SelectRecord;
      BROWSESIGNATURES();
      // The chosen image is still in the IMG buffer after the browse: the job takes its ID, the
      // window its caption. If the browse was left without a choice, both stay as they were.
      if (GLOBALRESPONSE == classlib::RequestCompleted) {
        JCH.SignatureImageID = static_cast<std::uint32_t>(IMG.RecordID);
        signer_ = IMG.Caption;
        window->display();
      }
    } else if (f == feq("?CLEARSIGNATURE")) {
      // Answer 1 is the first button, Yes. Clearing only empties the job's reference; the image's
      // own row is not touched here.
      if (ui::MESSAGE("Are you sure you want to clear the signature image file|from this job?",
                      "Confirm Clear Signature", ui::Icon::Question, "&Yes|&No", 1) == 1) {
        JCH.SignatureImageID = 0;
        signer_ = "";
        window->display();
      }
    } else if (f == feq("?REMARKSTOGGLE")) {
      // The text is taken over before the controls are swapped, so that what was typed in one
      // control is in the buffer when the other is displayed. After the swap exactly one of the
      // two is visible, and the button's text and tip describe the next press.
      window->update();
      remarksOpen_ = !remarksOpen_;
      window->hide(feq("?JCH:CERTIFIEDREMARKS:2"), !remarksOpen_);
      window->hide(feq("?JCH:CERTIFIEDREMARKS"), remarksOpen_);
      window->setText(f, remarksOpen_ ? "<<" : ">>");
      window->control(f)->tip = remarksOpen_ ? "Contract Certified Remarks field" : "Expand Certified Remarks field";
      window->changed(f);
      window->display();
      if (remarksOpen_) window->select(feq("?JCH:CERTIFIEDREMARKS:2"));
    } else if (f == feq("?JCH:GENERALSUB") || f == feq("?JCH:GENERALSUB:RADIO1") || f == feq("?JCH:GENERALSUB:RADIO2")) {
      window->update();
      // A click on a radio button arrives under that button's own control number, so the value is
      // set by hand: the first stands for "G", the second for "S".
      if (f == feq("?JCH:GENERALSUB:RADIO1")) JCH.GeneralSub = "G";
      if (f == feq("?JCH:GENERALSUB:RADIO2")) JCH.GeneralSub = "S";
      window->disable(feq("?CONTRACTORGROUP"), JCH.GeneralSub.clip() != "S");
      window->display();
    } else if (f == feq("?FILLGENERAL") || f == feq("?FILLAUTHORITY")) {
      fillAddress(f == feq("?FILLGENERAL"));
    } else if (f == feq("?ENVELOPEGENERAL") || f == feq("?ENVELOPEAUTHORITY")) {
      window->update();
      // Both prefixes are ten characters long, blank included, so the job ID starts at position 11
      // whichever address is wanted.
      REPORTFILTER = std::string(f == feq("?ENVELOPEGENERAL") ? "JCHeaderG " : "JCHeaderC ") + JCH.JobID.str();
      BROWSEENVELOPE();
    } else if (f == feq("?JCH:CERTMANUALPAYROLLNUMBERING")) {
      window->update(f);
      payrollNumbering();
      window->display();
    } else if (f == feq("?CALENDAR")) {
      window->update();
      // The calendar works on a copy, so leaving it without a choice keeps the job's date.
      rt::Date d = JCH.CertFirstPPEndDate;
      if (classlib::CALENDARCLASS().Ask(d, "Select a Date")) {
        JCH.CertFirstPPEndDate = d;
        window->display();
      }
    } else if (f == feq("?HELP")) {
      help_.ShowTopic();
    }
    return AuxWindow::TakeAccepted();
  }

  // Closes the same tables that Init opened, and does so before the base class takes the window
  // down.
  int Kill() override {
    for (auto* f : files()) f->Close();
    return AuxWindow::Kill();
  }

 private:
  // Init and Kill both walk this one list, which keeps opens and closes paired; a table added here
  // is covered by both.
  static std::vector<db::FILEMANAGER*> files() {
    return {&Access_APVENDOR, &Access_DROPLIST, &Access_IMAGES, &Access_PREMP,
            &Access_JCHEADER, &Access_ARCUST,   &Access_JCEXCEPT, &Access_USERFILE};
  }
  // Entries offering the case-rule pop-up and the rule each changes.
  static const std::vector<std::array<const char*, 2>>& popups() {
    static const std::vector<std::array<const char*, 2>> v = {
        {"?JCH:CONTRACTNO", "JCH:ContractNo"},
        {"?JCH:WAGEDECISIONNO", "JCH:WageDecisionNo"},
        {"?JCH:GENERALCONTRACTORNAME", "JCH:GeneralContName"},
        {"?JCH:GENERALADDRESS", "JCH:GeneralAddress"},
        {"?JCH:GENERALCITY", "JCH:GeneralCity"}};
    return v;
  }
  // Names whichever remarks control is visible, since the focus must not be sent to the hidden
  // one.
  const char* remarksControl() const { return remarksOpen_ ? "?JCH:CERTIFIEDREMARKS:2" : "?JCH:CERTIFIEDREMARKS"; }

  void fillDropList(const char* control, const char* list) { window->setItems(feq(control), DropListValues(list)); }

  // The payroll number can be typed only under manual numbering. Called when the window opens and
  // again after the check box changes.
  void payrollNumbering() {
    const bool manual = JCH.CertManualPayrollNumbering != 0;
    window->disable(feq("?JCH:PAYROLLNUMBER"), !manual);
    window->disable(feq("?JCH:PAYROLLNUMBER:PROMPT"), !manual);
  }

  // Collects an address from the job's customer or from a chosen customer, vendor or employee,
  // then copies it into the general contractor's fields (`general`) or the certified ones. Every
  // early return comes before the copying, so a cancelled choice leaves the job's address as it
  // was.
  void fillAddress(bool general) {
    window->update();
    PostalAddress a;
    const int answer = ui::MESSAGE("Do you want to use the address of the customer|assigned to this job, or another "
                                   "address?",
                                   "Use Customer Address?", ui::Icon::Question, "&Yes|&Other|&Cancel", 1);
    if (answer == 1) {
      CLEAR(ARC);
      ARC.CustomerID = JCH.CustomerID;
      db::GET(ARCUST, ARC_KEYCUSTOMERID);
      // A job with customer ID 0 has no customer, even if a row with that key should be found.
      const bool found = rt::ERRORCODE() == 0 && JCH.CustomerID != 0;
      rt::clearError();
      if (!found) {
        ui::MESSAGE("No valid customer has been assigned to this job.", "No Customer Found", ui::Icon::Information);
        return;
      }
      a = CustomerAddress();
    } else if (answer == 2) {
      const int kind = ui::MESSAGE("Do you want to select from the Customer,|Vendor, or Employee list?",
                                   "Select List Type", ui::Icon::Question, "&Customer|&Vendor|&Employee|Cancel", 1);
      // Answer 4 is Cancel; 1 to 3 pick the table to browse.
      if (kind < 1 || kind > 3) return;
      GLOBALREQUEST = classlib::SelectRecord;
      if (kind == 1) {
        if (CallProcedure("BROWSEARCUST") != classlib::RequestCompleted) return;
        // The browse leaves the selected customer's key in the buffer, and the row is read by it
        // before the address is built. The vendor and employee branches work the same way.
        db::GET(ARCUST, ARC_KEYCUSTOMERID);
        a = CustomerAddress();
      } else if (kind == 2) {
        if (CallProcedure("BROWSEAPVENDOR") != classlib::RequestCompleted) return;
        db::GET(APVENDOR, APV_KEYVENDORID);
        a = VendorAddress();
      } else {
        if (CallProcedure("BROWSEPREMP") != classlib::RequestCompleted) return;
        db::GET(PREMP, PRE_KEYEMPLOYEEID);
        // The employee table keeps no address here: the name only.
        a.name = rt::CLIP(PRE.FirstName.clip() + " " + PRE.LastName.clip());
      }
      rt::clearError();
    } else {
      return;
    }
    // Each value cut to its field's width by the assignment.
    if (general) {
      // The general contractor has one address line, so the second line is carried over only in
      // the other branch.
      JCH.GeneralContractorName = a.name;
      JCH.GeneralAddress = a.address;
      JCH.GeneralCity = a.city;
      JCH.GeneralState = a.state;
      JCH.GeneralZip = a.zip;
    } else {
      JCH.CertCompany = a.name;
      JCH.CertAddress1 = a.address;
      JCH.CertAddress2 = a.address2;
      JCH.CertCity = a.city;
      JCH.CertState = a.state;
      JCH.CertZip = a.zip;
    }
    window->display();
  }

  StripedBrowse list_;
  // Display text only, the caption of the signature image; what the job keeps is
  // JCH.SignatureImageID.
  rt::FString<50> signer_;
  bool viewOnly_ = false, remarksOpen_ = false;
  kits::tagHTMLHelp help_;
};

// --- Change Tax Defaults ------------------------------------------------------
class TaxDefaultsWindow : public AuxWindow {
 public:
  TaxDefaultsWindow() : AuxWindow("CHANGETAXDEFAULTS$WINDOW", "ChangeTaxDefaults") {}

  int Init() override {
    files_.open({Access_JCHEADER, Access_PRLOCAL, Access_PRSTATE});
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // The entries are bound straight to the JCH buffer, so an accepted code is in the job's fields
    // at once and the lookups below can work on those fields.
    window->bind("JCH:TaxState", JCH.TaxState);
    window->bind("JCH:UnempState", JCH.UnempState);
    window->bind("JCH:WCState", JCH.WCState);
    window->bind("JCH:LBState", JCH.LBState);
    window->bind("JCH:TaxLocality", JCH.TaxLocality);
    window->bind("JCH:TaxLocality2", JCH.TaxLocality2);
    window->bind("JCH:NoInsurance", JCH.NoInsurance);
    Open();
    for (const auto& e : entries()) window->alert(ui::Key::F2, feq(e.entry));
    help_.Init(HELPNAME.clip());
    help_.SetTopic("html/JC_Change_Tax_Defaults.htm");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    return rv;
  }

  // F2 on an entry presses that entry's lookup button. Selecting an empty unemployment, WC or LB
  // state fills it from the tax state: with "CA" as the tax state, moving into a blank one shows
  // "CA", which can still be overtyped. An entry that already has a value is left alone.
  int TakeEvent() override {
    const int f = window->field();
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2)
      for (const auto& e : entries())
        if (f == feq(e.entry)) {
          window->post(ui::Event::Accepted, feq(e.button));
          return classlib::Level::Benign;
        }
    if (window->event() == ui::Event::Selected)
      for (const char* c : {"?JCH:UNEMPSTATE", "?JCH:WCSTATE", "?JCH:LBSTATE"})
        if (f == feq(c) && rt::CLIP(window->contents(f)).empty()) {
          window->update(f);
          // Taken by reference, so the assignment below changes the job's field itself and not a
          // copy.
          auto& field = f == feq("?JCH:UNEMPSTATE") ? JCH.UnempState : f == feq("?JCH:WCSTATE") ? JCH.WCState : JCH.LBState;
          field = JCH.TaxState;
          window->display(f);
        }
    return AuxWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == OkControl && !InAcceptAll()) {
      window->update();
      // This window selects no row, so a caller that asked for a selection is told it was
      // cancelled; other callers get completed.
      Response = OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    if (f == feq("?HELP")) help_.ShowTopic();
    // One loop serves the six entries and their buttons. An entry checks its code and opens the
    // lookup only for an unknown one, while a button always opens it. Both end here without
    // reaching the base class.
    for (const auto& e : entries()) {
      if (f == feq(e.entry)) {
        window->update(f);
        // The filter has to be set before lookUp may open a browse. Localities use the current tax
        // state, so a changed state narrows the next locality lookup.
        if (e.locality || f == feq("?JCH:TAXSTATE")) setFilter(e.locality);
        // The accept-all pass stores the codes without checking them, so no browse opens in the
        // middle of it. When a lookup was left without a choice, lookUp has already put the focus
        // back on the entry.
        if (!InAcceptAll() && !lookUp(e, false)) return classlib::Level::Benign;
        window->display();
        return classlib::Level::Benign;
      }
      if (f == feq(e.button)) {
        window->update();
        if (e.locality) setFilter(true);
        lookUp(e, true);
        window->display();
        return classlib::Level::Benign;
      }
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  // `locality` picks the table, the browse and the width of the job field: five characters for a
  // locality, two for a state.
  struct Entry {
    const char* entry;
    const char* button;
    bool locality;
  };
  static const std::vector<Entry>& entries() {
    static const std::vector<Entry> v = {{"?JCH:TAXSTATE", "?LOOKUPTAXSTATE", false},
                                         {"?JCH:UNEMPSTATE", "?LOOKUPUNEMPSTATE", false},
                                         {"?JCH:WCSTATE", "?LOOKUPWCSTATE", false},
                                         {"?JCH:LBSTATE", "?LOOKUPLBSTATE", false},
                                         {"?JCH:TAXLOCALITY", "?LOOKUPLOCALITY", true},
                                         {"?JCH:TAXLOCALITY2", "?LOOKUPLOCALITY2", true}};
    return v;
  }
  // Localities need a complete filter expression, whereas the tax state is passed as the bare
  // code.
  void setFilter(bool locality) {
    REPORTFILTER = locality ? LocalityFilter(JCH.TaxState.clip()) : JCH.TaxState.str();
  }
  // The hook: 1 states, 5 localities, always a selection; none in view mode.
  int callLookup(bool locality) {
    if (Request == classlib::ViewRecord) return classlib::RequestCancelled;
    GLOBALREQUEST = classlib::SelectRecord;
    return CallProcedure(locality ? "BROWSEPRLOCAL" : "BROWSEPRSTATE");
  }
  // Call it only for an entry with `locality` set, because anything but the first locality falls
  // to the second. stateField() likewise ends in LBState for a name it does not test.
  rt::FString<5>* localityField(const Entry& e) {
    return std::string(e.entry) == "?JCH:TAXLOCALITY" ? &JCH.TaxLocality : &JCH.TaxLocality2;
  }
  rt::FString<2>* stateField(const Entry& e) {
    const std::string c = e.entry;
    return c == "?JCH:TAXSTATE" ? &JCH.TaxState : c == "?JCH:UNEMPSTATE" ? &JCH.UnempState : c == "?JCH:WCSTATE" ? &JCH.WCState : &JCH.LBState;
  }
  // A code not on file opens the lookup; false when it was left without one.
  bool lookUp(const Entry& e, bool always) {
    const std::string value = e.locality ? localityField(e)->clip() : stateField(e)->clip();
    if (!always) {
      // A blank code is valid and needs no lookup.
      if (value.empty()) return true;
      bool found;
      if (e.locality) {
        CLEAR(PRLO);
        PRLO.LocalID = value;
        db::GET(PRLOCAL, PRLO_KEYLOCALID);
      } else {
        CLEAR(PRS);
        PRS.StateID = value;
        db::GET(PRSTATE, PRS_KEYSTATEID);
      }
      // The result is saved before the error is cleared, because clearError() would wipe out what
      // the test needs.
      found = rt::ERRORCODE() == 0;
      rt::clearError();
      if (found) return true;
    }
    // Puts the present code into the key field of the table's buffer before the browse is called;
    // the same field brings the chosen code back.
    if (e.locality) {
      PRLO.LocalID = value;
    } else {
      PRS.StateID = value;
    }
    if (callLookup(e.locality) == classlib::RequestCompleted) {
      if (e.locality)
        *localityField(e) = PRLO.LocalID;
      else
        *stateField(e) = PRS.StateID;
      return true;
    }
    // The focus returns to the entry only when a typed code was refused. After a press of the
    // button the old value simply stays.
    if (!always) window->select(feq(e.entry));
    return false;
  }

  kits::tagHTMLHelp help_;
};

// --- Update the JCWage File -----------------------------------------------------
class WageRecord : public classlib::FileManagerRecord {
 public:
  WageRecord() : FileManagerRecord(Access_JCWAGE) {}
};

// Form for one prevailing wage rate in the JCW buffer. Choosing a certified class copies its three
// rates, a new regular rate derives the other two, and each change of a rate recalculates the
// target fringe figures. The target settings come from the JCH buffer, so the job must be loaded
// there before the form runs.
class WageForm : public AuxWindow {
 public:
  WageForm() : AuxWindow("UPDATEJCWAGE$WINDOW", "UpdateJCWage") {}

  int Init() override {
    files_.open({Access_JCWAGE, Access_JCHEADER, Access_PRCERT, Access_PRUNTABL});
    AddUpdateFile(&record_);
    // The form never sets the job ID itself, so the caller has to have it in the JCW buffer.
    // PrimeFields sets only the fringe type.
    CallerPrimed = {"JCW:JobID"};
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->bind("CertifiedDesc", certifiedDesc_);
    window->bind("FringeDesc", fringeDesc_);
    window->bind("LOC:TargetFringeRateOT", targetOT_);
    window->bind("LOC:TargetFringeRatePT", targetPT_);
    window->setTitle(Request == classlib::ViewRecord     ? "View Record"
                     : Request == classlib::InsertRecord ? "Adding a Prevailing Wage Rate"
                     : Request == classlib::ChangeRecord ? "Changing a Prevailing Wage Rate"
                                                         : "");
    Open();
    // For a stored record only the descriptions are fetched. Passing true would replace the rates
    // saved with this job by the present rates of the class.
    if (Request != classlib::InsertRecord) {
      readCertified(false);
      readFringeTable();
    }
    if (!TRACKPREMIUM) {
      window->disable(feq("?JCW:PREMIUMRATE"));
      window->disable(feq("?JCW:PREMIUMRATE:PROMPT"));
    }
    showFringeControls();
    showTargets();
    window->alert(ui::Key::F2, feq("?JCW:CERTIFIEDID"));
    window->alert(ui::Key::F2, feq("?JCW:TABLEID"));
    help_.Init(HELPNAME.clip());
    help_.SetTopic("html/JC_Prevailing_Wage_Rate.htm#jc_add_or_change_a_prevailing_wage_rate");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    window->display();
    return rv;
  }

  // A new rate starts as type "T", so showFringeControls() opens the form with the fringe table
  // entry visible.
  void PrimeFields() override { JCW.FringeType = "T"; }

  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2) {
      if (window->field() == feq("?JCW:CERTIFIEDID")) window->post(ui::Event::Accepted, feq("?LOOKUPCERT"));
      if (window->field() == feq("?JCW:TABLEID")) window->post(ui::Event::Accepted, feq("?LOOKUPFRINGE"));
      return classlib::Level::Benign;
    }
    // Moving onto a radio button already changes the type, without waiting for it to be accepted,
    // so the controls below always match the marked button.
    if (window->event() == ui::Event::Selected &&
        (window->field() == feq("?JCW:FRINGETYPE:RADIO1") || window->field() == feq("?JCW:FRINGETYPE:RADIO2"))) {
      JCW.FringeType = window->field() == feq("?JCW:FRINGETYPE:RADIO1") ? "T" : "J";
      window->display();
      showFringeControls();
    }
    return AuxWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCW:CERTIFIEDID")) {
      window->update(f);
      if (!InAcceptAll()) {
        // Notify stops an unknown class here, before readCertified(true) could replace the rates
        // with zeros.
        if (!lookUpCertified(false)) return classlib::Level::Notify;
        readCertified(true);
      }
      window->display();
    } else if (f == feq("?LOOKUPCERT")) {
      if (lookUpCertified(true)) readCertified(true);
      window->display();
    } else if (f == feq("?JCW:REGULARRATE")) {
      window->update(f);
      // Overtime and premium follow only a regular rate the user has just entered: 20.00 gives
      // 30.00 and 40.00. During the accept-all pass this would wipe out rates that were adjusted
      // by hand.
      if (!InAcceptAll()) {
        JCW.OvertimeRate = JCW.RegularRate * 1.5;
        JCW.PremiumRate = JCW.RegularRate * 2.0;
      }
      showTargets();
      window->display();
    } else if (f == feq("?JCW:OVERTIMERATE") || f == feq("?JCW:PREMIUMRATE")) {
      window->update(f);
      // The reference lets one branch serve both rates. A multiplier is converted in place, and
      // showTargets() must come after it because it uses the final rate: .15 on a regular 20.00 is
      // stored as 30.00.
      double& rate = f == feq("?JCW:OVERTIMERATE") ? JCW.OvertimeRate : JCW.PremiumRate;
      rate = WageMultiplierRate(JCW.RegularRate, rate);
      showTargets();
      window->display();
    } else if (f == feq("?JCW:FRINGETYPE")) {
      window->update(f);
      showFringeControls();
    } else if (f == feq("?JCW:TABLEID")) {
      window->update(f);
      // Table ID 0 stands for no table and is not looked up. An ID that is not on file opens the
      // browse, and leaving that without a choice puts the focus back and refuses the entry.
      if (!InAcceptAll() && JCW.TableID != 0 && !fringeTableExists()) {
        CLEAR(PRUT);
        PRUT.TableID = JCW.TableID;
        if (lookup(2) != classlib::RequestCompleted) {
          window->select(f);
          return classlib::Level::Notify;
        }
        JCW.TableID = PRUT.TableID;
      }
      // Comes after the ID may have been replaced, so the description belongs to the table finally
      // chosen.
      readFringeTable();
      window->display();
    } else if (f == feq("?LOOKUPFRINGE")) {
      window->update();
      CLEAR(PRUT);
      PRUT.TableID = JCW.TableID;
      if (lookup(2) == classlib::RequestCompleted) JCW.TableID = PRUT.TableID;
      window->display();
      // Sends the ID through the entry's own branch above, which checks it and fetches the
      // description, so the button needs no copy of that code.
      window->post(ui::Event::Accepted, feq("?JCW:TABLEID"));
    } else if (f == feq("?FRINGESETUP")) {
      fringeSetup();
    } else if (f == feq("?JCW:TARGETFRINGERATE")) {
      window->update(f);
      showTargets();
      window->display();
    } else if (f == feq("?HELP")) {
      help_.ShowTopic();
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  // The hook: 1 certified classes, 2 fringe tables; none in view mode.
  int lookup(int number) {
    if (Request == classlib::ViewRecord) return classlib::RequestCancelled;
    GLOBALREQUEST = classlib::SelectRecord;
    return CallProcedure(number == 1 ? "BROWSEPRCERT" : "BROWSEPRUNTABL");
  }
  // With `always` (the button or F2) the browse opens even for a known class. Otherwise a blank
  // code passes, a code on file passes, and only an unknown one opens it. False means no class was
  // chosen.
  bool lookUpCertified(bool always) {
    if (always) window->update();
    const std::string code = JCW.CertifiedID.clip();
    if (!always) {
      if (code.empty()) return true;
      CLEAR(PRC);
      PRC.CertifiedID = code;
      db::GET(PRCERT, PRC_KEYCERTIFIEDID);
      const bool found = rt::ERRORCODE() == 0;
      rt::clearError();
      if (found) return true;
    }
    CLEAR(PRC);
    PRC.CertifiedID = code;
    if (lookup(1) == classlib::RequestCompleted) {
      JCW.CertifiedID = PRC.CertifiedID;
      return true;
    }
    if (!always) window->select(feq("?JCW:CERTIFIEDID"));
    return false;
  }
  // The class's description, and with `rates` its three rates (0 without).
  void readCertified(bool rates) {
    CLEAR(PRC);
    PRC.CertifiedID = JCW.CertifiedID;
    db::GET(PRCERT, PRC_KEYCERTIFIEDID);
    // A blank class ID never counts as found, whatever the read returns, so the description goes
    // blank and, with `rates`, the three rates become 0.
    const bool found = rt::ERRORCODE() == 0 && !JCW.CertifiedID.clip().empty();
    rt::clearError();
    certifiedDesc_ = found ? PRC.Description.clip() : "";
    if (!rates) return;
    JCW.RegularRate = found ? PRC.RegularRate : 0;
    JCW.OvertimeRate = found ? PRC.OvertimeRate : 0;
    JCW.PremiumRate = found ? PRC.PremiumRate : 0;
    showTargets();
  }
  // Besides answering, it leaves the row that was found in the PRUT buffer; readFringeTable()
  // takes the description from there, so no other read may come between the two.
  bool fringeTableExists() {
    CLEAR(PRUT);
    PRUT.TableID = JCW.TableID;
    db::GET(PRUNTABL, PRUT_KEYTABLEID);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  void readFringeTable() { fringeDesc_ = fringeTableExists() ? PRUT.Description.clip() : ""; }

  // Type "T" shows the fringe table entry with its prompt, button and description; any other type
  // shows the job's own fringe setup button instead. One group is visible at a time.
  void showFringeControls() {
    const bool union_ = JCW.FringeType.clip() == "T";
    for (const char* c : {"?JCW:TABLEID:PROMPT", "?JCW:TABLEID", "?LOOKUPFRINGE", "?FRINGEDESC"})
      window->hide(feq(c), !union_);
    window->hide(feq("?FRINGESETUP"), union_);
  }

  // The job's TargetFringes decides what is shown: 0 no target at all, 1 a single target rate, 2
  // or more separate regular, overtime and premium targets. It only sets values and controls, so
  // the callers display the window afterwards.
  void showTargets() {
    const std::uint8_t mode = JCH.TargetFringes;
    const int regularEntry = feq("?JCW:TARGETFRINGERATE"), regularPrompt = feq("?JCW:TARGETFRINGERATE:PROMPT");
    for (const char* c : {"?LOC:TARGETFRINGERATEOT", "?LOC:TARGETFRINGERATEOT:PROMPT", "?LOC:TARGETFRINGERATEPT",
                          "?LOC:TARGETFRINGERATEPT:PROMPT"})
      window->hide(feq(c), mode < 2);
    window->hide(regularEntry, mode == 0);
    window->hide(regularPrompt, mode == 0);
    if (mode == 1) {
      window->setText(regularPrompt, "Target Fringe Rate");
      // With a single target the prompt has a longer text, so it is widened to 70 and the entry is
      // moved to x 80 to make room.
      ui::Rect p = window->control(regularPrompt)->at;
      p.w = 70;
      window->setAt(regularPrompt, p);
      ui::Rect r = window->control(regularEntry)->at;
      r.x = 80;
      window->setAt(regularEntry, r);
    } else if (mode >= 2) {
      const rt::Decimal target = JCW.TargetFringeRate;
      // Each target is the regular target raised by the difference in wage, so the fringe part
      // stays the same. With a target of 35.00, a regular rate of 20.00 and overtime at 30.00 it
      // is 35 - 20 + 30 = 45.00; a premium rate of 40.00 gives 55.00. The sums are done in decimal
      // and brought to the two places the fields hold.
      targetOT_ = (target - rt::Decimal::fromDouble(JCW.RegularRate) + rt::Decimal::fromDouble(JCW.OvertimeRate)).rescaled(2);
      targetPT_ = (target - rt::Decimal::fromDouble(JCW.RegularRate) + rt::Decimal::fromDouble(JCW.PremiumRate)).rescaled(2);
    }
  }

  void fringeSetup() {
    window->update();
    // The job ID is padded to ten characters so that the parts sit at fixed positions: the
    // 11-character label, the job ID from 12 to 21 and the class ID from 22.
    REPORTFILTER = "Job Fringes" + rt::SUB(JCW.JobID.str() + std::string(10, ' '), 1, 10) + JCW.CertifiedID.str();
    CLEAR(PRUT);
    PRUT.JobID = JCW.JobID;
    PRUT.CertifiedID = JCW.CertifiedID;
    // A fringe table of the job's own is found by job and class together. An existing one is
    // opened for change; otherwise a new record is primed and the form is asked to insert it.
    db::GET(PRUNTABL, PRUT_KEYJOBCERT);
    const bool exists = rt::ERRORCODE() == 0;
    rt::clearError();
    if (exists) {
      GLOBALREQUEST = classlib::ChangeRecord;
    } else {
      GLOBALREQUEST = classlib::InsertRecord;
      Access_PRUNTABL.PrimeRecord();
    }
    CallProcedure("UPDATEPRUNTABLJC");
    // Emptied after the call so that the job and class do not stay behind as the filter of the
    // next procedure that reads it.
    REPORTFILTER = "";
  }

  WageRecord record_;
  // Display values only: the descriptions are read from their tables and the two targets are
  // recalculated by showTargets(), so none of them belongs to the JCW record.
  rt::FString<35> certifiedDesc_, fringeDesc_;
  rt::Dec<7, 2> targetOT_, targetPT_;
  kits::tagHTMLHelp help_;
};

// --- Lookup Wage Rate Tables ----------------------------------------------------
class WageRateLookup : public AuxWindow {
 public:
  WageRateLookup() : AuxWindow("BROWSEPRWAGERATE$WINDOW", "BrowsePRWageRate") {}

  int Init() override {
    files_.open({Access_JCWAGE, Access_JCHEADER, Access_PRUNTABL});
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // F10 is tied to the same button as cancel, so both leave through Close.
    F10Control = CancelControl;
    brw_.Init(*this, "?BROWSE:1", JCWAGE);
    brw_.AddSortOrder(JCW_KEYJOBCERT);
    brw_.AddJoin(JCHEADER, JCH_KEYJOBID, {"JCW:JobID"});
    // The table's description comes in the page's statement (blank for a
    // table that is gone), and the rows need no more than the list shows.
    brw_.AddJoin(PRUNTABL, PRUT_KEYTABLEID, {"JCW:TableID"});
    brw_.ReadsFields({});
    brw_.ViewOnly = true;
    brw_.SelectControl = feq("?SELECT");
    // The list also opens just for looking; Select appears only when the caller asked for a row.
    if (OriginalRequest != classlib::SelectRecord) window->hide(feq("?SELECT"));
    Open();
    // The helpers are given the address of brw_, so the browse has to be set up first and must
    // outlive them.
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.sortSettingsFile = ".\\tlyjc.INI";
    helpers_ = classlib::MakeListHelpers(*this, setup);
    window->disable(feq("?SENDTO"), brw_.rowCount() == 0);
    help_.Init(HELPNAME.clip());
    help_.SetTopic("BrowsePRWageRate");
    return rv;
  }

  // The list helpers see each event first, and one they consume goes no further. Afterwards the
  // row count may have changed, so Send To is enabled or disabled again; the window pointer is
  // tested because handling the event may have ended the window.
  int TakeEvent() override {
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    const int rv = AuxWindow::TakeEvent();
    if (window) window->disable(feq("?SENDTO"), brw_.rowCount() == 0);
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SENDTO")) {
      SendListContents(*window, feq("?BROWSE:1"), brw_, sendTo_.get(), "Wage Rate Tables",
                       "\\Zentrova\\Certified Payroll Wage Rates", "", false, false);
      return classlib::Level::Benign;
    }
    if (f == feq("?HELP")) help_.ShowTopic();
    return AuxWindow::TakeAccepted();
  }

  // A completed answer, as after a selection, is kept. Otherwise closing means cancelled to a
  // caller that wanted a row and completed to one that only opened the list.
  int TakeCloseEvent() override {
    if (Response != classlib::RequestCompleted)
      Response = OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

  // The helpers are ended and released before the base class takes down the window and the list
  // they work with. The test covers an Init that returned before they were made.
  int Kill() override {
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    return AuxWindow::Kill();
  }

 private:
  StripedBrowse brw_;
  // Declared after brw_, and members are destroyed in reverse order, so the helpers would go
  // before the list they point to even without Kill.
  std::unique_ptr<classlib::WindowComponent> helpers_;
  SendToGroup sendTo_;
  kits::tagHTMLHelp help_;
};

}  // namespace

}  // namespace tlyjc::jobs

// The C linkage gives these four entry points plain, unmangled names. Each builds its window on
// the stack, so its state lasts for one run and is gone when the procedure returns.
extern "C" void COMPLIANCEWINDOW() {
  tlyjc::jobs::ComplianceWindow w;
  w.Run();
}

// Works on the job already in the JCH buffer; the caller has to load it first and finds the
// changed codes there afterwards.
extern "C" void ChangeTaxDefaults() {
  tlyjc::jobs::TaxDefaultsWindow w;
  w.Run();
}

extern "C" void UpdateJCWage() {
  tlyjc::jobs::WageForm w;
  w.Run();
}

extern "C" void BROWSEPRWAGERATE() {
  tlyjc::jobs::WageRateLookup w;
  w.Run();
}
