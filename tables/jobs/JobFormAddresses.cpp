// The job form: looked-up fields, customers, addresses, maps and envelopes.
#include "tables/jobs/JobForm.h"

#include "db/ReadScope.h"
#include "db/RecordBinder.h"
#include "rt/Strings.h"

namespace tlyjc::jobs {

namespace {

// The looked-up entries of the address tabs, with their buttons.
const JobLookup kAddressLookups[] = {
    {{"?JCH:INCOMECONTROL", "?CALLLOOKUP:2", 0, "JCH:IncomeControl", "GLMASTER", "KEYACCOUNT", "GLM:Account"},
     "BROWSEGLMASTER"},
    {{"?JCH:CUSTOMERID", "?CALLLOOKUP", 0, "JCH:CustomerID", "ARCUST", "KEYCUSTOMERID", "ARC:CustomerID"},
     "BROWSEARCUST"},
    {{"?JCH:CUSTOMERID2", "?CALLLOOKUP:5", 0, "JCH:CustomerID2", "ARCUST", "KEYCUSTOMERID", "ARC:CustomerID"},
     "BROWSEARCUST"},
    {{"?JCH:DEPARTMENTID", "?CALLLOOKUP:3", 0, "JCH:DepartmentID", "GLDEP", "KEYDEPARTMENTID", "GLD:DepartmentID"},
     "BROWSEGLDEP"},
    {{"?JCH:TAXCODE", "?CALLLOOKUP:4", 0, "JCH:TaxCode", "ARTCODE", "KEYTAXCODE", "ART:TaxCode"}, "BROWSETAXCODES"},
};

// Nothing to look up: a blank text or a zero number.
bool blankEntry(const Lookup& l) {
  rt::Value v;
  // The value comes from the record field named by the lookup, not from the screen, so callers
  // update the window before asking.
  db::fieldValue(l.use, v);
  return v.isNumber() ? v.toInt() == 0 : rt::CLIP(v.toText()).empty();
}

}  // namespace

// A value whose row cannot be read is neither found nor missing: the failure
// is told and the field keeps what was typed, with no lookup to replace it.
bool JobForm::lookupField(const JobLookup& l) {
  // The typed text has to reach the field first, because both the blank test and the fetch work
  // from the field.
  window->update(feq(l.field.field));
  // A blank entry counts as settled, so the caller still runs its follow-up; a customer of 0, for
  // instance, goes on to customerChosen, which blanks the name.
  if (blankEntry(l.field)) return true;
  const db::ReadScope reads;
  if (FetchLookedUp(l.field)) return true;
  // This test comes before the browse: a failed read ends here with the focus back on the entry,
  // and only a value that was read for and not found goes on to the selection below.
  if (!reads.tellUnlessWhole(*Access_JCHEADER.Errors())) {
    rt::clearError();
    window->select(feq(l.field.field));
    return false;
  }
  // The browse learns through this shared request that it is opened to pick a row, so it is set
  // right before the call.
  GLOBALREQUEST = classlib::SelectRecord;
  if (CallProcedure(l.procedure) == classlib::RequestCompleted) {
    CopyLookedUpBack(l.field);
    window->display();
    return true;
  }
  // The browse was left without a choice, so the typed value stays unmatched and false tells the
  // caller to run no follow-up.
  window->select(feq(l.field.field));
  return false;
}

// Unlike lookupField, this opens the browse even when the current value is found. The field
// changes only if a row is picked, and the result says whether one was.
bool JobForm::lookupButton(const JobLookup& l) {
  window->update();
  FetchLookedUp(l.field);  // positions the lookup on the value
  GLOBALREQUEST = classlib::SelectRecord;
  const bool chosen = CallProcedure(l.procedure) == classlib::RequestCompleted;
  if (chosen) CopyLookedUpBack(l.field);
  window->display();
  return chosen;
}

// Tries the controls group by group and stops at the first match. False does not mean that nothing
// was done: entries met during accept-all and the phone and zip entries return false after their
// work, as does a control unknown here.
bool JobForm::takeAddressAction(int f) {
  // Fields looked up in their tables, and the buttons beside them; the
  // index is the entry's kind: 0 income, 1 customer, 2 customer 2,
  // 3 department, 4 tax code.
  for (int kind = 0; kind < static_cast<int>(std::size(kAddressLookups)); ++kind) {
    const JobLookup& lookup = kAddressLookups[kind];
    const bool entry = is(f, lookup.field.field), button = is(f, lookup.field.button);
    if (!entry && !button) continue;
    if (button) {
      // The entry's Accepted event is what leads to departmentChosen. For the department it is
      // posted whether or not a row is then picked; the customers below post it only after a pick.
      if (kind == 3) window->post(ui::Event::Accepted, feq(lookup.field.field));
      const bool chosen = lookupButton(lookup);
      // The button itself runs no notes, credit check or name refresh. Posting Accepted on the
      // entry sends the picked customer through the same path as a typed one.
      if (chosen && (kind == 1 || kind == 2)) window->post(ui::Event::Accepted, feq(lookup.field.field));
      return true;
    }
    // While the whole form is being accepted, no browse, note or credit question may interrupt.
    // Just the department name is refreshed, since departmentChosen stops before its own question
    // in this state.
    if (InAcceptAll()) {
      if (kind == 3) departmentChosen();
      return false;
    }
    // False means the value was not settled and the entry has the focus again, so the follow-ups
    // below must not run on it.
    if (!lookupField(lookup)) return true;
    if (kind == 0)
      window->display();
    else
      forcedRefresh();
    // The follow-ups may clear the ID again or change the shown name, which is why the window is
    // displayed once more after them.
    if (kind == 1) customerChosen();
    if (kind == 2) customer2Chosen();
    if (kind == 3) departmentChosen();
    window->display();
    return true;
  }
  if (is(f, "?COPYCUSTADDRESS") || is(f, "?COPYCUSTADDRESSTOOWNER")) {
    copyCustomerAddress(is(f, "?COPYCUSTADDRESSTOOWNER"));
    return true;
  }
  if (takeEnvelopeOrMap(f)) return true;
  if (is(f, "?LOOKUPARCHITECT") || is(f, "?LOOKUPBANK")) {
    copyVendorAddress(is(f, "?LOOKUPARCHITECT"));
    return true;
  }
  struct Formatted {
    const char* entry;
    bool phone;
  };
  static const Formatted formatted[] = {{"?JCH:PHONE", true},        {"?JCH:FAX", true},
                                        {"?JCH:OWNERPHONE", true},   {"?JCH:ARCHITECTPHONE", true},
                                        {"?JCH:BANKPHONE", true},    {"?JCH:ZIP", false},
                                        {"?JCH:ARCHITECTZIP", false}, {"?JCH:BANKZIP", false}};
  for (const auto& x : formatted)
    if (is(f, x.entry)) {
      window->update(f);
      window->setText(f, x.phone ? EDITPHONENUM(window->contents(f)) : EDITZIPCODE(window->contents(f)));
      // setText changes the text in the control, so a second update is needed to carry the
      // formatted form into the record field.
      window->update(f);
      window->display(f);
      return false;
    }
  if (is(f, "?MANAGERS")) {
    window->update();
    if (USR.PayrollRight != 0)
      CallProcedure("BROWSEPREMPMANAGER");
    else
      ShowMessage({"User " + USERID.clip() + " is not allowed to modify Employee Records.",
                   "Insufficient Access Level", MessageIcon::Information});
    return true;
  }
  if (is(f, "?BONDINGPARAMETERS")) {
    window->update();
    CallProcedure("UpdateBondingParams");
    forcedRefresh();
    return true;
  }
  if (is(f, "?CHANGETAXBUTTON")) {
    window->update();
    // The request is passed on through the shared variable, so a form opened for viewing opens the
    // tax defaults for viewing too.
    GLOBALREQUEST = viewOnly() ? classlib::ViewRecord : classlib::ChangeRecord;
    ChangeTaxDefaults();
    // Set again after the call, so the prompt follows the NoInsurance value as it stands on
    // return.
    hideIf("?NOINSURANCEPROMPT", JCH.NoInsurance != 1);
    window->display();
    return true;
  }
  if (is(f, "?CPSBUTTON")) {
    window->update();
    // The call takes just a procedure name, so the job travels in the shared JOBFIELD. The map
    // buttons use the same variable for the kind of address, so it must be set afresh before each
    // use.
    JOBFIELD = JCH.JobID;
    CallProcedure("UPDATECRITICALPATH");
    return true;
  }
  return false;
}

// The envelope and map buttons of the job's addresses; false for another control.
bool JobForm::takeEnvelopeOrMap(int f) {
  // Each prefix is padded to ten characters, so the job ID begins at the eleventh character of
  // REPORTFILTER whichever address is printed. A new prefix needs the same width.
  static const char* const envelopes[4][2] = {{"?PRINTENVELOPE", "JCHeader  "},
                                              {"?PRINTENVELOPEOWNER", "JobOwner  "},
                                              {"?PRINTENVELOPEARCH", "JCArch    "},
                                              {"?PRINTENVELOPEBANK", "JCBank    "}};
  for (const auto& e : envelopes)
    if (is(f, e[0])) {
      window->update();
      REPORTFILTER = std::string(e[1]) + jobId();
      BROWSEENVELOPE();
      return true;
    }
  // The kind selects the address below and is handed to DISPLAYMAP through JOBFIELD; the entry
  // gets the focus afterwards.
  struct MapButton {
    const char* button;
    const char* kind;
    const char* entry;
  };
  static const MapButton maps[] = {{"?MAPJOBSITE", "Job", "?JCH:ADDRESS"},
                                   {"?MAPARCHITECT", "Architect", "?JCH:ARCHITECTADDRESS"},
                                   {"?MAPLENDER", "Bank", "?JCH:BANKADDRESS"}};
  for (const auto& m : maps)
    if (is(f, m.button)) {
      window->update();
      // A kind other than "Job" or "Architect" falls through to the bank address, so a new map
      // button needs its own branch here as well as a row in the table.
      const std::string address = std::string(m.kind) == "Job"         ? JCH.Address.clip()
                                  : std::string(m.kind) == "Architect" ? JCH.ArchitectAddress.clip()
                                                                       : JCH.BankAddress.clip();
      // With no address no map is opened, but the focus still moves to the address entry, where
      // one can be typed.
      if (!address.empty()) {
        JOBFIELD = m.kind;
        DISPLAYMAP();
      }
      window->select(feq(m.entry));
      return true;
    }
  return false;
}

// The architect's (or the lender's) name, address and contact from the vendor looked up.
void JobForm::copyVendorAddress(bool architect) {
  window->update();
  GLOBALREQUEST = classlib::SelectRecord;
  // If the browse ends without a choice, the job's address fields keep their values. After a
  // choice the vendor is read by the ID held in APV, and the copy below works from that buffer.
  if (CallProcedure("BROWSEAPVENDOR") == classlib::RequestCompleted) {
    db::GET(APVENDOR, APV_KEYVENDORID);
    rt::clearError();
    if (architect) {
      JCH.ArchitectName = APV.VendorName;
      JCH.ArchitectAddress = APV.Address;
      JCH.ArchitectAddress2 = APV.Address2;
      JCH.ArchitectCity = APV.City;
      JCH.ArchitectState = APV.State;
      JCH.ArchitectZip = APV.Zip;
      JCH.ArchitectPhone = APV.Phone;
      JCH.ArchitectContact = APV.Contact.clip();
    } else {
      JCH.BankName = APV.VendorName;
      JCH.BankAddress = APV.Address;
      JCH.BankAddress2 = APV.Address2;
      JCH.BankCity = APV.City;
      JCH.BankState = APV.State;
      JCH.BankZip = APV.Zip;
      JCH.BankPhone = APV.Phone;
      JCH.BankContact = APV.Contact.clip();
    }
    window->display();
  }
}

// Runs once the customer entry is settled: notes first, then the customer's row, then the credit
// question. Steps that fail for different reasons end differently: an unreadable row keeps the ID,
// while a missing row or a refused credit question sets it to 0.
void JobForm::customerChosen() {
  if (JCH.CustomerID == 0) {
    customerName_ = "";
    return;
  }
  showImportantNotes(JCH.CustomerID);
  CLEAR(ARC);
  ARC.CustomerID = JCH.CustomerID;
  // Opened after the notes have been shown, because their reads are judged by a mark of their own.
  const db::ReadScope reads;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  if (!reads.tellUnlessWhole(*Access_ARCUST.Errors())) {
    rt::clearError();  // the typed customer stays; only a missing one is taken away
    return;
  }
  if (rt::ERRORCODE()) {
    rt::clearError();
    JCH.CustomerID = 0;
    customerName_ = "";
    return;
  }
  // An exempt customer switches the job's exemption on; a customer who is not exempt leaves the
  // job's setting as it was.
  if (ARC.TaxExempt) JCH.TaxExempt = 1;
  if (creditAccepted()) {
    customerName_ = ARC.CustomerName;
    // The contact is cut to its first 20 characters.
    JCH.CustomerContact = rt::SUB(ARC.Contact.clip(), 1, 20);
  } else {
    JCH.CustomerID = 0;
    customerName_ = "";
    JCH.CustomerContact = "";
  }
}

// The same course as customerChosen for the second customer, but the job's tax exemption and
// contact are left alone, as they follow the first. The name is cut to 40 characters.
void JobForm::customer2Chosen() {
  if (JCH.CustomerID2 == 0) {
    customer2Name_ = "";
    return;
  }
  showImportantNotes(JCH.CustomerID2);
  CLEAR(ARC);
  ARC.CustomerID = JCH.CustomerID2;
  const db::ReadScope reads;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  if (!reads.tellUnlessWhole(*Access_ARCUST.Errors())) {
    rt::clearError();
    return;
  }
  if (rt::ERRORCODE()) {
    rt::clearError();
    customer2Name_ = "";
    return;
  }
  if (creditAccepted()) {
    customer2Name_ = rt::SUB(ARC.CustomerName.clip(), 1, 40);
  } else {
    // Refusing the credit question takes the second customer off the job again.
    JCH.CustomerID2 = 0;
    customer2Name_ = "";
  }
}

// The credit-hold or credit-limit question for the customer in ARC.
bool JobForm::creditAccepted() {
  // ARC must already hold the customer's row, as the callers read it just before. The amounts are
  // formatted to a fixed width and trimmed to sit inside a sentence.
  auto money = [](const rt::Decimal& d) { return std::string(rt::trimView(rt::FORMAT(d, "n$19.2"))); };
  // A hold decides the matter alone: its answer is returned at once, and the limit is not asked
  // about as well.
  if (ARC.CreditHold)
    return ask("This customer has been placed on credit hold.|Are you sure you wish to assign them to this job?",
               "Credit Hold Warning", "&Yes|&No", 2) == 1;
  const rt::Decimal limit = ARC.CreditLimit, balance = ARC.CurrentBalance;
  // A limit of 0 means that no limit applies, and a balance equal to the limit still passes. With
  // a limit of 5,000.00, a balance of 5,000.00 is accepted unasked, while 5,000.01 brings up the
  // question.
  if (limit != rt::Decimal(0) && balance > limit)
    return ask("This customer has an outstanding balance of " + money(balance) +
                   "|which is above their credit limit of " + money(limit) +
                   ".|Are you sure you wish to enter an invoice at this time?",
               "Credit Limit Reached", "&Yes|&No", 2) == 1;
  return true;
}

// A customer's notes that cannot all be read show none: the failure is told
// instead, so that no note passes for the customer's only one.
void JobForm::showImportantNotes(std::uint32_t customer) {
  // Notes are gathered first and shown after the loop, so no message appears until the reading is
  // finished and known to be whole.
  std::vector<std::pair<std::string, std::string>> notes;
  const db::ReadMark start = db::readMark();
  // The loop overwrites the shared NOTE buffer, so its contents are kept here and put back before
  // anything is shown.
  const NOTES_Record kept = NOTE;
  // Clearing the other fields and setting the ID makes the SET start at the customer's first note
  // in key order. The notes of one customer lie together, so the loop can end at the first row
  // with another ID.
  CLEAR(NOTE);
  NOTE.CustomerID = customer;
  db::SET(NOTE_KEYCUSTOMERID, NOTE_KEYCUSTOMERID);
  for (;;) {
    db::NEXT(NOTES);
    if (rt::ERRORCODE() || NOTE.CustomerID != customer) break;
    // A note counts as important when its flags contain a 'C' at any position.
    if (NOTE.Flags.clip().find('C') != std::string::npos)
      notes.emplace_back(NOTE.Heading.clip(), WrapNoteForNotice(NOTE.Note.clip()));
  }
  // Reaching the end of the table also leaves an error code, which is normal here and must not
  // linger. A real read failure is still found through the mark taken at the start.
  rt::clearError();
  NOTE = kept;
  if (!tellUnlessWholeOnce(start, *Access_NOTES.Errors())) return;
  for (const auto& [heading, text] : notes)
    ui::MESSAGE(heading + "|" + text, "Important Customer Note", "~bell.ico", "&OK");
}

void JobForm::copyCustomerAddress(bool owner) {
  window->update();
  if (viewOnly()) return;
  if (JCH.CustomerID == 0) {
    ShowMessage({"A customer has not yet been assigned to this job.|Please select a customer on the \"General\" "
                 "tab.",
                 "No Customer Assigned", MessageIcon::Information});
    return;
  }
  // Reads into the shared ARC buffer and so replaces the customer held there. A customer that
  // cannot be read gives an empty name, and the question then shows the number alone.
  auto nameOf = [](std::uint32_t id) {
    CLEAR(ARC);
    ARC.CustomerID = id;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    const std::string n = rt::ERRORCODE() == 0 ? ARC.CustomerName.clip() : "";
    rt::clearError();
    return n;
  };
  std::uint32_t id = JCH.CustomerID;
  if (JCH.CustomerID2 == 0) {
    if (ask("Are you sure you want to use the address from |Customer (" + std::to_string(id) + ") " + nameOf(id) +
                "?",
            "Confirm Using Customer Address") != 1)
      return;
  } else {
    const std::string n1 = rt::SUB(nameOf(JCH.CustomerID), 1, 32), n2 = rt::SUB(nameOf(JCH.CustomerID2), 1, 32);
    const int answer = ask("You have two customers assigned to this job: |1. (" + std::to_string(JCH.CustomerID) +
                               ") " + n1 + "|2. (" + std::to_string(JCH.CustomerID2) + ") " + n2 +
                               "|Use the address from which customer?",
                           "Select Customer for Address Change", "Customer 1|Customer 2|Cancel", 1);
    // Button 1 keeps the first customer already in id, button 2 switches to the second, and any
    // other answer leaves the addresses unchanged.
    if (answer == 2)
      id = JCH.CustomerID2;
    else if (answer != 1)
      return;
  }
  // The row is read again because nameOf left ARC on the last customer it named: with two
  // customers that is the second, even when the first was chosen.
  CLEAR(ARC);
  ARC.CustomerID = id;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  if (rt::ERRORCODE()) {
    rt::clearError();
    return;
  }
  // CustomerAddress takes no argument, so ARC must hold the chosen customer at this point.
  const PostalAddress a = CustomerAddress();
  if (owner) {
    JCH.OwnerName = OwnerNameFromCustomer(a.name);
    JCH.OwnerAddress = a.address;
    JCH.OwnerCity = a.city;
    JCH.OwnerState = a.state;
    JCH.OwnerZip = a.zip;
    JCH.OwnerPhone = a.phone;
    JCH.OwnerContact = JCH.CustomerContact;
  } else {
    JCH.Address = a.address;
    JCH.Address2 = a.address2;
    JCH.City = a.city;
    JCH.State = a.state;
    JCH.Zip = a.zip;
    JCH.Phone = a.phone;
    JCH.Fax = a.fax;
  }
  window->display();
}

// Refreshes the department name in any case, then may offer to put the department into the account
// numbers of the job and its budget lines.
void JobForm::departmentChosen() {
  CLEAR(GLD);
  GLD.DepartmentID = JCH.DepartmentID;
  db::GET(GLDEP, GLD_KEYDEPARTMENTID);
  departmentName_ = rt::ERRORCODE() == 0 ? rt::SUB(GLD.Description.clip(), 1, 20) : "";
  rt::clearError();
  window->display();
  const std::string dept = JCH.DepartmentID.clip();
  const DepartmentLayout& l = departmentLayout_;
  // The name is already shown by now. The question is skipped during accept-all, in view mode,
  // when no department layout is in use, and for a blank department or "CON".
  if (InAcceptAll() || viewOnly() || !l.inUse() || dept.empty() || dept == "CON") return;
  // substr throws if it starts past the end of a string, so a short account is filled up to twelve
  // characters: one of five gets seven blanks. CLIP then drops the trailing blanks before the
  // comparison.
  const std::string income = rt::SUB(JCH.IncomeControl.str() + std::string(12, ' '), 1, 12);
  // The account already carries this department, so there is nothing to replace and no question to
  // ask.
  if (rt::CLIP(income.substr(l.a, l.b)) == dept) return;
  if (ask("Your system is currently set up for departmental |financial statements.  Would you like to replace "
          "|the department segment of the existing job income |account and cost control accounts with '" +
              dept + "'?",
          "Automatically Assign Department Segment?") != 1)
    return;
  JCH.IncomeControl = SpliceDepartment(JCH.IncomeControl.clip(), dept, l);
  window->display();
  // The budget list is reloaded only when the splice into the lines reports success.
  if (SpliceDepartmentIntoBudgetLines(jobId(), dept, l)) reloadList(Budget);
}

}  // namespace tlyjc::jobs
