// UPDATEJCDETAILLIMITS, the detail listing limits form: one saved detail
// format. The owner's lock holds on every write; list changes made here
// follow the form's save or cancel.
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/GLMASTER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PREMP.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "frame/WindowFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/FormatPickers.h"
#include "reports/common/SavedFormat.h"
#include "reports/detail/DetailFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc::detail {

// The row comes by value, so whatever a print does to its bounds stays in its own copy and the
// caller's format is left as it was.
void PrintDetailFormat(JCLIMITS_Record format);

namespace {

// What another owner's lock disables.
const char* const kLockedControls[] = {"?JCL:REPORTTITLE", "?JCL:USERID",      "?JCL:LOCKED",      "?COSTCODESGROUP",
                                       "?JOBDATESGROUP",   "?CUSTOMERSGROUP",  "?MISCGROUP",       "?JOBSGROUP",
                                       "?TAB:3",           "?JCL:DETAILSUMMARY", "?JCL:ORIENTATION", "?OPTIONSGROUP",
                                       "?LOADDEFAULTS"};

// One "all, range or list" choice of the form: applyRules shows the `range` controls for choice 1,
// the `list` button for choice 2 and neither for any other value.
struct RangeGroup {
  const char* option;
  std::vector<const char*> range;
  const char* list;
};

constexpr const char* kFirstTabHelp = "html/JC_Detail_Listing.htm#jc_insert_or_change_transaction_detail_listing_";
// The general ledger accounts and the other limits of the third tab.
constexpr const char* kLedgerTabHelp = "html/JC_Detail_Listing.htm#jc_tdl_general_ledger__tab_";

// The form edits the global JCL row in place. Only the job-date limit is kept beside it, in
// jobDateKind_, jobDateFrom_ and jobDateTo_: showRecord fills these from the row and finishFormat
// writes them back, so a new step that changes one side between the two must keep the other in
// step.
class DetailForm : public FormatForm {
 public:
  DetailForm() : FormatForm("reports/detail/tlyjcdet::P1$QUICKWINDOW", "UpdateJCDetailLimits") {
    // These are the choices applyRules reads to hide or disable other controls. The job-date kind
    // is read there too but is not listed, because takeOwnAccepted stores it and applies the rules
    // itself.
    ruleControls_ = {"?JCL:SELECTEDCOSTCODES", "?JCL:SELECTEDCUSTOMERS", "?JCL:SELECTEDJOBS",
                     "?JCL:SELECTEDEMPLOYEES", "?JCL:SELECTEDVENDORS", "?JCL:SELECTEDGROUPS",
                     "?JCL:SELECTEDACCOUNTS", "?JCL:SELECTEDDATES", "?JCL:SELECTEDFP", "?JCL:SELECTEDJOURNALS",
                     "?JCL:SELECTEDJOURNALIDS", "?JCL:DETAILSUMMARY"};
    // OK under another user's lock stores the format as shown (its controls
    // are disabled).
    refuseLockedCompletion_ = false;
    frameSetup_.helpTopic = kFirstTabHelp;
    tabHelp_ = {{"?TAB:1", kFirstTabHelp},
                {"?TAB:2", "html/JC_Detail_Listing.htm#formatting_tab"},
                {"?TAB:3", kLedgerTabHelp}};
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle",    "?JCL:CostCodeFrom",   "?JCL:CostCodeTo", "?JCL:Groups",
                                     "?JCL:JobFrom",        "?JCL:JobTo",          "?JCL:AccountFrom", "?JCL:AccountTo",
                                     "?JCL:UDJournal1Text", "?JCL:UDJournal2Text"};
    // Each pair ties an entry to its lookup button. The employee, vendor and account pairs are
    // named again in takePersonOrAccount, which does their checking, so a renamed control has to
    // change in both places.
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"},
                                 {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"},
                                 {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"},
                                 {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
                                 {"?JCL:ACCOUNTFROM", "?LOOKUPACCOUNTFROM"},
                                 {"?JCL:ACCOUNTTO", "?LOOKUPACCOUNTTO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},
                                 {"?JCL:FPTO", "?LOOKUPFPTO"},
                                 {"?JCL:EMPLOYEEFROM", "?LOOKUPEMPLOYEEFROM"},
                                 {"?JCL:EMPLOYEETO", "?LOOKUPEMPLOYEETO"},
                                 {"?JCL:VENDORFROM", "?LOOKUPVENDORFROM"},
                                 {"?JCL:VENDORTO", "?LOOKUPVENDORTO"}};
    frameSetup_.dateEntries = {{"?LOC:JOBDATEFROM", "?CALENDARJOBDATEFROM"},
                               {"?LOC:JOBDATETO", "?CALENDARJOBDATETO"}};
    editControls_ = {std::begin(kLockedControls), std::end(kLockedControls)};
  }

 protected:
  void defaultFormat() override { DefaultDetailFormat(JCL, USERID.clip()); }

  // The job dates are bound to members and not to the row, since the row keeps them as decimals in
  // AmountFrom and AmountTo.
  void bindFields() override {
    window->bind("LOC:JobDateFrom", jobDateFrom_);
    window->bind("LOC:JobDateTo", jobDateTo_);
    bindPickers();
  }

  std::string caption() const override {
    return Request == ViewRecord     ? "View Record"
           : Request == InsertRecord ? "Adding a Job Detail Listing  (New)"
                                     : "Changing a Job Detail Listing  (" + JCL.ReportTitle.clip() + ")";
  }

  void prepareWindow() override { captionCostTypes(); }

 public:
  // The employee, vendor and account ranges, the job dates and OK under
  // another user's lock; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    // The window is read into the row before the list editor opens, so entries typed so far are
    // not lost. The editor learns what to edit from two globals: JOBFIELD names the table and
    // REPORTFILTER the kind of list row. BuildAndList reads the same REPORTFILTER as a format id,
    // so it has to be set anew for each call.
    if (f == feq("?EDITEMPLOYEELIST") || f == feq("?EDITVENDORLIST")) {
      window->update();
      JOBFIELD = "JCLimits";
      REPORTFILTER = f == feq("?EDITEMPLOYEELIST") ? "EmployeeID" : "VendorID";
      CallProcedure("UPDATELIMLIST");
    } else if (f == feq("?LOC:JOBDATEKIND")) {
      window->update(f);
      // SelectedAmounts holds the job-date kind as its place in the list of texts. A text that is
      // not in the list gives a negative index, which is raised to 0, no job-date limit.
      JCL.SelectedAmounts = static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
      applyRules();
    } else if (const int rv = takePersonOrAccount(f); rv >= 0) {
      return rv;
    } else if (f == feq("?CALENDARJOBDATEFROM") || f == feq("?CALENDARJOBDATETO")) {
      // The typed dates are read first, or the display below would put the older member values
      // back on the screen.
      window->update();
      classlib::CALENDARCLASS cal;
      const bool from = f == feq("?CALENDARJOBDATEFROM");
      // A From date picked while To is still zero becomes the To date as well, which makes a
      // one-day range. A To date already there is kept, and picking To never changes From.
      if (cal.Ask(from ? jobDateFrom_ : jobDateTo_) && from && jobDateTo_ == 0) jobDateTo_ = jobDateFrom_;
      window->display();
    } else if (f == feq("?LOC:JOBDATEFROM")) {
      window->update(f);
      if (jobDateTo_ == 0) jobDateTo_ = jobDateFrom_;
      window->display();
    } else if (f == feq("?JCL:DATEFROM")) {
      window->update(f);
      if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
      window->display();
    } else if (f == feq("?JCL:JOURNALFROM")) {
      window->update(f);
      // Both tests are needed: an empty From must not count as a value to copy, and a To already
      // entered stays.
      if (JCL.JournalTo.isZero() && !JCL.JournalFrom.isZero()) JCL.JournalTo = JCL.JournalFrom;
      window->display();
    } else if (f == OkControl && !owner_.empty() && Request != ViewRecord) {
      // With another owner's lock on the format, OK is finished here. The entries go to the row
      // first because finishFormat packs from them, and the call names WINDOWMANAGER outright, so
      // FormatForm's own handling of OK is not run.
      window->update();
      finishFormat();
      return WINDOWMANAGER::TakeAccepted();
    } else {
      // Minus one tells the caller that the control was not handled here. It must stay distinct
      // from the levels returned above, which are all taken as handled.
      return -1;
    }
    return classlib::Level::Benign;
  }

  // Lookups 9-10 employees, 11-12 vendors, 13-14 general ledger accounts;
  // the others are every family's.
  using FormatForm::Run;
  // Two numbers go to each table, From and To: 9 and 10 employees, 11 and 12 vendors, 13 and 14
  // accounts. So 12 fails the first test, passes the second and opens BROWSEAPVENDOR. A format
  // that is only viewed answers as cancelled, and lookUp then leaves the value alone.
  int Run(int number, int request) override {
    if (number < 9 || number > 14) return FormatForm::Run(number, request);
    if (Request == ViewRecord) return RequestCancelled;
    // The called procedure takes no arguments, so the request travels in this global and must be
    // set just before the call.
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    return CallProcedure(number <= 10 ? "BROWSEPREMP" : number <= 12 ? "BROWSEAPVENDOR" : "BROWSEGLMASTER");
  }

 private:
  // An employee, vendor or account entry left, or its lookup button: -1
  // when `f` is none of them.
  int takePersonOrAccount(int f) {
    // `lookup` is the lower number of the table's pair; lookUp tells the tables apart by it and
    // gets the end separately as `from`.
    struct Range {
      const char *from, *to, *lookupFrom, *lookupTo;
      int lookup;
    };
    static const Range ranges[] = {
        {"?JCL:EMPLOYEEFROM", "?JCL:EMPLOYEETO", "?LOOKUPEMPLOYEEFROM", "?LOOKUPEMPLOYEETO", 9},
        {"?JCL:VENDORFROM", "?JCL:VENDORTO", "?LOOKUPVENDORFROM", "?LOOKUPVENDORTO", 11},
        {"?JCL:ACCOUNTFROM", "?JCL:ACCOUNTTO", "?LOOKUPACCOUNTFROM", "?LOOKUPACCOUNTTO", 13}};
    for (const Range& r : ranges) {
      const bool entry = f == feq(r.from) || f == feq(r.to);
      const bool button = f == feq(r.lookupFrom) || f == feq(r.lookupTo);
      if (!entry && !button) continue;
      // While InAcceptAll holds, an entry is passed on unhandled, so no lookup window opens from
      // this check. A button is not held back by it.
      if (entry && InAcceptAll()) return -1;
      const bool from = f == feq(r.from) || f == feq(r.lookupFrom);
      // A button may be pressed with other entries still unread, so the whole window is read; an
      // entry that was just left needs only its own value.
      if (button) window->update();
      else window->update(f);
      // A cancelled lookup after a bad entry puts the focus back on that entry and returns Notify,
      // while one opened by its button changes nothing and is simply done.
      if (!lookUp(r.lookup, from, button)) {
        if (entry) {
          window->select(f);
          return classlib::Level::Notify;
        }
        return classlib::Level::Benign;
      }
      // Shows the value picked and a To that lookUp may have filled.
      window->display();
      return classlib::Level::Benign;
    }
    return -1;
  }

  // The entry's value checked against its table (a blank or zero value
  // passes), the lookup opened when it is not there or a button asked;
  // false when the lookup was cancelled. A vendor or account From fills an
  // empty To; an employee From does not.
  bool lookUp(int lookup, bool from, bool button) {
    if (lookup == 9) {
      // The reference points into the JCL row, so assigning to `v` below changes the format
      // itself.
      std::uint32_t& v = from ? JCL.EmployeeFrom : JCL.EmployeeTo;
      if (!button && (v == 0 || employeeExists(v))) return true;
      // The record is cleared and given the typed id before the browse opens, so nothing of an
      // earlier employee is left in it. The choice comes back through the same record.
      db::CLEAR(PREMP);
      PRE.EmployeeID = v;
      if (Run(lookup, SelectRecord) != RequestCompleted) return false;
      v = PRE.EmployeeID;
      return true;
    }
    if (lookup == 11) {
      std::uint32_t& v = from ? JCL.VendorFrom : JCL.VendorTo;
      // A zero id is accepted without a read. Any other typed id must exist, and the button opens
      // the browse whatever the entry holds.
      if (button || (v != 0 && !vendorExists(v))) {
        db::CLEAR(APVENDOR);
        APV.VendorID = v;
        if (Run(lookup, SelectRecord) != RequestCompleted) return false;
        v = APV.VendorID;
      }
      // Runs for a typed id as well as a picked one: From 40 with To 0 gives 40 to 40, while To 75
      // stays 75.
      if (from && v != 0 && JCL.VendorTo == 0) JCL.VendorTo = v;
      return true;
    }
    // Accounts are text, so "empty" is judged on the clipped value, where the other two tables
    // test for zero.
    auto& v = from ? JCL.AccountFrom : JCL.AccountTo;
    if (button || (!v.clip().empty() && !accountExists(v.clip()))) {
      db::CLEAR(GLMASTER);
      GLM.Account = v.clip();
      if (Run(lookup, SelectRecord) != RequestCompleted) return false;
      v = GLM.Account.clip();
    }
    if (from && !v.clip().empty() && JCL.AccountTo.clip().empty()) JCL.AccountTo = JCL.AccountFrom;
    return true;
  }

  // Looks the id up by key and puts the global PRE record back afterwards, so the check leaves no
  // trace in it. Any error from the read counts as not found, a failed read included, and lookUp
  // then opens the browse.
  static bool employeeExists(std::uint32_t id) {
    const PREMP_Record kept = PRE;
    db::TableScope tables{PREMP};
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    // The error code has to be read straight after GET, before another file call can replace it.
    const bool found = rt::ERRORCODE() == 0;
    PRE = kept;
    return found;
  }
  // The same check for vendors: APV is saved before the clear and restored before returning.
  static bool vendorExists(std::uint32_t id) {
    const APVENDOR_Record kept = APV;
    db::TableScope tables{APVENDOR};
    db::CLEAR(APVENDOR);
    APV.VendorID = id;
    db::GET(APVENDOR, APV_KEYVENDORID);
    const bool found = rt::ERRORCODE() == 0;
    APV = kept;
    return found;
  }
  // The same check for accounts, by the account text; the caller has already ruled out a blank
  // one.
  static bool accountExists(const std::string& account) {
    const GLMASTER_Record kept = GLM;
    db::TableScope tables{GLMASTER};
    db::CLEAR(GLMASTER);
    GLM.Account = account;
    db::GET(GLMASTER, GLM_KEYACCOUNT);
    const bool found = rt::ERRORCODE() == 0;
    GLM = kept;
    return found;
  }

  void showRecord() override {
    // The upgrade comes before anything is shown, so an older format appears with its transaction
    // notes choice in the right column.
    UpgradeDetailFormat(JCL);
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    showPickers();
    // The byte is an index into twelve texts. A stored value above 11 would read past them, so it
    // shows as the first text.
    jobDateKind_ = JCL.SelectedAmounts <= 11 ? JobDateKindTexts()[JCL.SelectedAmounts] : JobDateKindTexts()[0];
    // The job dates are whole day numbers kept in decimal columns; finishFormat makes the opposite
    // conversion.
    jobDateFrom_ = static_cast<rt::Date>(JCL.AmountFrom.value().toInt());
    jobDateTo_ = static_cast<rt::Date>(JCL.AmountTo.value().toInt());
    applyRules();
    window->display();
  }

  // Sets every dependent control from the row as it stands, so it can run again after any change.
  // The five range-or-list limits hide what does not apply; the other limits only disable it. It
  // reads the row and not the screen, so a changed choice must be in the row first.
  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    auto show = [&](const char* c, bool on) { window->hide(feq(c), !on); };
    const RangeGroup groups[] = {
        {"?JCL:SELECTEDCOSTCODES",
         {"?JCL:COSTCODEFROM:PROMPT", "?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM", "?JCL:COSTCODETO:PROMPT",
          "?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
         "?EDITCODELIST"},
        {"?JCL:SELECTEDCUSTOMERS", {std::begin(kCustomerRangeControls), std::end(kCustomerRangeControls)},
         "?EDITCUSTOMERLIST"},
        {"?JCL:SELECTEDJOBS", {std::begin(kJobRangeControls), std::end(kJobRangeControls)}, "?EDITJOBLIST"},
        {"?JCL:SELECTEDEMPLOYEES",
         {"?JCL:EMPLOYEEFROM:PROMPT", "?JCL:EMPLOYEEFROM", "?LOOKUPEMPLOYEEFROM", "?JCL:EMPLOYEETO:PROMPT",
          "?JCL:EMPLOYEETO", "?LOOKUPEMPLOYEETO"},
         "?EDITEMPLOYEELIST"},
        {"?JCL:SELECTEDVENDORS",
         {"?JCL:VENDORFROM:PROMPT", "?JCL:VENDORFROM", "?LOOKUPVENDORFROM", "?JCL:VENDORTO:PROMPT",
          "?JCL:VENDORTO", "?LOOKUPVENDORTO"},
         "?EDITVENDORLIST"},
    };
    // Paired with `groups` by position: a limit added to one must be added at the same place in
    // the other.
    const std::uint8_t choice[] = {JCL.SelectedCostCodes, JCL.SelectedCustomers, JCL.SelectedJobs,
                                   JCL.SelectedEmployees, JCL.SelectedVendors};
    for (std::size_t i = 0; i < std::size(groups); ++i) {
      // Jobs at choice 2, for example, hides the From and To controls and shows the job list
      // button; choice 0 hides both.
      for (const char* c : groups[i].range) show(c, choice[i] == 1);
      show(groups[i].list, choice[i] == 2);
    }
    // This choice is stored as text, so it is compared with "1" and not with a number.
    const bool grouped = JCL.SelectedGroups == "1";
    enable("?JCL:GROUPS", grouped);
    enable("?JCL:CHANGEORDERDETAIL", grouped);
    for (const char* c : {"?JCL:ACCOUNTFROM:PROMPT", "?JCL:ACCOUNTFROM", "?LOOKUPACCOUNTFROM", "?JCL:ACCOUNTTO:PROMPT",
                          "?JCL:ACCOUNTTO", "?LOOKUPACCOUNTTO"})
      enable(c, JCL.SelectedAccounts != 0);
    for (const char* c : {"?JCL:DATEFROM:PROMPT", "?JCL:DATEFROM", "?CALENDARDATEFROM", "?JCL:DATETO:PROMPT",
                          "?JCL:DATETO", "?CALENDARDATETO", "?JCL:BONDINGSORT"})
      enable(c, JCL.SelectedDates != 0);
    for (const char* c : {"?JCL:FPFROM:PROMPT", "?JCL:FPFROM", "?LOOKUPFPFROM", "?LOC:FPFROMDESCRIPTION",
                          "?JCL:FPTO:PROMPT", "?JCL:FPTO", "?LOOKUPFPTO", "?LOC:FPTODESCRIPTION"})
      enable(c, JCL.SelectedFP != 0);
    for (const char* c : {"?JCL:JOURNALFROM:PROMPT", "?JCL:JOURNALFROM", "?JCL:JOURNALTO:PROMPT", "?JCL:JOURNALTO"})
      enable(c, JCL.SelectedJournals != 0);
    enable("?JOURNALIDSGROUP", JCL.SelectedJournalIDs != 0);
    for (const char* c :
         {"?LOC:JOBDATEFROM:PROMPT", "?LOC:JOBDATEFROM", "?CALENDARJOBDATEFROM", "?LOC:JOBDATETO:PROMPT",
          "?LOC:JOBDATETO", "?CALENDARJOBDATETO"})
      enable(c, JCL.SelectedAmounts != 0);
    // The letter is taken as stored, where case matters: E and e are two formats that share the
    // by-employee rules, but only a capital A or B meets the last two tests.
    const char letter = JCL.DetailSummary[0];
    const bool byEmployee = letter == 'E' || letter == 'e';
    enable("?JCL:PROJECTEDOVERRUNPERCENT", byEmployee);
    // CompleteDetailBounds sets a by-employee run to labor alone, so the cost types have no say
    // there.
    enable("?COSTTYPESGROUP", !byEmployee);
    enable("?JCL:BONDINGFORMAT", letter != 'A');
    enable("?JCL:COSTTODATE", letter == 'B');
    window->display();
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    // The entries are read first because DefaultDetailFormat keeps the title, which should be the
    // one now on the screen.
    window->update();
    DefaultDetailFormat(JCL, USERID.clip());
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    // These members are outside the row, so clearing the row does not reach them; left alone,
    // finishFormat would write the old job dates back.
    jobDateKind_ = JobDateKindTexts()[0];
    jobDateFrom_ = jobDateTo_ = 0;
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    applyRules();
    window->display();
  }

  // Brings the row up to date with what is held outside it: the pickers, the job-date kind and the
  // two job dates. It also stamps the report kind, by which the row belongs to this family, and
  // today's date.
  void finishFormat() override {
    packPickers();
    JCL.SelectedAmounts = static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
    JCL.AmountFrom = rt::Decimal(jobDateFrom_);
    JCL.AmountTo = rt::Decimal(jobDateTo_);
    JCL.Report = kDetailReport;
    JCL.ModifyDate = rt::TODAY();
    window->display();
  }

  void printFormat(const JCLIMITS_Record& f) override { PrintDetailFormat(f); }

  // Zero stands for no date, which is what the filling of an empty To tests for.
  rt::Date jobDateFrom_ = 0, jobDateTo_ = 0;
};

}  // namespace
}  // namespace tlyjc::detail

extern "C" void UPDATEJCDETAILLIMITS() {
  tlyjc::detail::DetailForm form;
  form.Run();
}
