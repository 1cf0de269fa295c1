// UPDATEJCBONDINGLIMITS, the bonding format and limits form. The owner's
// lock holds on every write; list changes made here follow the form's save
// or cancel.
#include <algorithm>
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "data/Globals.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/common/FormatForm.h"
#include "reports/common/FormatPickers.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc::bonding {

namespace {

const char* const kHelpLimits = "html/JC_Financial_Status.htm#jc_changing_or_inserting_a_bonding_report";

// What another owner's lock disables: the top strip, the three tabs and
// Load Defaults.
const char* const kLockedControls[] = {"?EDITGROUP", "?TAB:1", "?TAB:2", "?TAB:3", "?LOADDEFAULTS"};

const char* const kClosedJobsNote =
    "Choosing to show closed jobs is a multi-step process.  You will also need to select the Change Job Parameters "
    "button on the previous screen and select which closed jobs you wish to display by checking the Include on "
    "Bonding Report check box.||You also may need to check the Active/Inactive check box depending on whether |you "
    "have these limits set.||And, most importantly, because the cost for these jobs has been reversed through close "
    "job posting, you will need to set a date or fiscal period limit that excludes that posting.";

// The row in JCL is what gets saved, but some choices live in the window in another shape.
// showRecord unpacks them from the row, finishFormat packs them back, and applyRules enables or
// hides controls from the row's switches. The job-date range travels in AmountFrom and AmountTo as
// decimals and its kind in SelectedAmounts, so a new field of this sort needs a line in both
// showRecord and finishFormat.
class BondingForm : public FormatForm {
 public:
  BondingForm() : FormatForm("reports/bonding/tlyjcbnd::P1$QUICKWINDOW", "UpdateJCBondingLimits") {
    // These are the switches applyRules reads, except the job-date kind: takeOwnAccepted stores
    // that one itself and then calls applyRules.
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDDATES", "?JCL:SELECTEDFP", "?JCL:SELECTEDJOURNALS",
                     "?JCL:ECJOURNAL"};
    blankTosFilled_ = kJobTo | kCostCodeTo | kDateTo | kJournalTo;
    // OK under another user's lock closes as a look before completing.
    refuseLockedCompletion_ = false;
    caption_ = "Bonding Report";
    frameSetup_.helpTopic = kHelpLimits;
    tabHelp_ = {{"?TAB:1", kHelpLimits},
                {"?TAB:2", "html/JC_Financial_Status.htm#jc_fsbr_figure_mismatch_handling_tab"},
                {"?TAB:3", "html/JC_Financial_Status.htm#jc_fsbr_special_tab"}};
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle", "?JCL:JobFrom", "?JCL:JobTo", "?JCL:JOBLIST"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:JOURNALFROM", "?LOOKUPDEPARTMENTFROM"},
                                 {"?JCL:JOURNALTO", "?LOOKUPDEPARTMENTTO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},
                                 {"?JCL:FPTO", "?LOOKUPFPTO"},
                                 {"?JCL:JOBLIST", "?EXPORTFILE"}};
    frameSetup_.dateEntries = {{"?LOC:JOBDATEFROM", "?CALENDARJOBDATEFROM"},
                               {"?LOC:JOBDATETO", "?CALENDARJOBDATETO"},
                               {"?JCL:EFFECTIVEDATE", "?CALENDAREFFECTIVEDATE"}};
    editControls_ = {std::begin(kLockedControls), std::end(kLockedControls)};
  }

 protected:
  void defaultFormat() override { DefaultBondingFormat(JCL, USERID.clip()); }

  // The job dates are bound as members, not as row fields, because the row holds them as decimals;
  // showRecord and finishFormat convert between the two.
  void bindFields() override {
    window->bind("LOC:JobDateFrom", jobDateFrom_);
    window->bind("LOC:JobDateTo", jobDateTo_);
    bindPickers();
  }

  // The sort choices take the company's titles of its managers.
  void prepareWindow() override {
    // A company without a title of its own keeps the wording the window was laid out with.
    if (!GLO.PROJECTMANAGERTITLE.clip().empty()) window->setText(feq("?SORT:M"), GLO.PROJECTMANAGERTITLE.clip());
    if (!GLO.SUPERINTENDENTTITLE.clip().empty()) window->setText(feq("?SORT:S"), GLO.SUPERINTENDENTTITLE.clip());
  }

 public:
  // The department and job-date ranges, the export file and
  // the closed-jobs note; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    // Field 0 is refused, so an event without a field cannot match a label that resolves to 0.
    const auto is = [&](const char* c) { return f != 0 && f == feq(c); };
    if (is("?BARCOLOR")) {
      window->update();
      // The colour goes to the picker and comes back through the global DECIMALVARIABLE. It is
      // taken into the row only on RequestCompleted, so a cancelled picker leaves the old colour.
      DECIMALVARIABLE = rt::Decimal(JCL.RefColor);
      CallProcedure("READABILITYBARS");
      if (GLOBALRESPONSE == RequestCompleted) JCL.RefColor = static_cast<std::int32_t>(DECIMALVARIABLE.value().toInt());
      showBarColour();
    } else if (is("?EXPORTFILE")) {
      window->update();
      // The dialog works on a copy, and the row changes only when a file was chosen.
      std::string path = JCL.ColumnLayout.clip();
      if (ui::FILEDIALOG("Export File Name", path, "Text Files|*.txt|All Files|*.*")) JCL.ColumnLayout = path;
      window->display();
    } else if (is("?LOC:JOBDATEKIND")) {
      window->update(f);
      // A negative index is stored as 0, the kind for which applyRules disables the job-date
      // range.
      JCL.SelectedAmounts =
          static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
      applyRules();
    } else if (is("?CALENDARJOBDATEFROM") || is("?CALENDARJOBDATETO") || is("?CALENDAREFFECTIVEDATE")) {
      window->update();
      // The reference selects which of the three dates the calendar edits, two of them members and
      // one in the row.
      rt::Date& d = is("?CALENDARJOBDATEFROM") ? jobDateFrom_
                    : is("?CALENDARJOBDATETO") ? jobDateTo_
                                               : JCL.EffectiveDate;
      classlib::CALENDARCLASS().Ask(d, "Select a Date");
      // A From date picked while To is empty fills To as well, giving a one-day range. A To date
      // already set is kept, even when it is the earlier one.
      if (is("?CALENDARJOBDATEFROM") && jobDateTo_ == 0) jobDateTo_ = jobDateFrom_;
      window->display();
    } else if (is("?LOC:JOBDATEFROM")) {
      window->update(f);
      if (jobDateTo_ == 0) jobDateTo_ = jobDateFrom_;
      window->display();
    } else if (is("?JCL:DATEFROM")) {
      window->update(f);
      if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
      window->display();
    } else if (is("?JCL:DATETO")) {
      window->update(f);
      // With the date limit on, the cutoff follows the To date at once; finishFormat sets it again
      // on OK.
      if (JCL.DateTo != 0 && JCL.SelectedDates) JCL.EffectiveDate = JCL.DateTo;
      window->display();
    } else if ((is("?JCL:JOURNALFROM") || is("?JCL:JOURNALTO")) && !InAcceptAll()) {
      window->update(f);
      // A cancelled lookup means the number typed is still not a known department, so the cursor
      // goes back to the field and the event is not passed as accepted.
      if (!department(is("?JCL:JOURNALFROM"), false)) {
        window->select(f);
        return classlib::Level::Notify;
      }
    } else if (is("?LOOKUPDEPARTMENTFROM") || is("?LOOKUPDEPARTMENTTO")) {
      window->update();
      department(is("?LOOKUPDEPARTMENTFROM"), true);
    } else if (is("?JCL:SJOURNAL")) {
      window->update(f);
      // The note is armed when the check box is selected and disarmed once shown, so ticking,
      // clearing and ticking again without leaving the box shows it once.
      if (JCL.SJournal && closedNoteArmed_) {
        closedNoteArmed_ = false;
        ui::MESSAGE(kClosedJobsNote, "Note...", ui::Icon::Information);
      }
    } else {
      // Tells the caller that none of the branches above took the control.
      return -1;
    }
    return classlib::Level::Benign;
  }

  int TakeSelected() override {
    const int f = window->field();
    if (f == feq("?JCL:SJOURNAL"))
      closedNoteArmed_ = true;
    else if (f == feq("?LOC:JOBDATETO") && jobDateTo_ == 0) {
      jobDateTo_ = jobDateFrom_;
      window->display(f);
    }
    return FormatForm::TakeSelected();
  }

  // Lookups 3 and 4 are the departments; 1 and 2 the jobs.
  using FormatForm::Run;
  // Both department lookups open the same browse; the two numbers only tell From and To apart. On
  // a form opened for viewing the answer is RequestCancelled, which department() passes on as
  // false. The using declaration keeps the base's Run() without arguments visible, which
  // UPDATEJCBONDINGLIMITS calls.
  int Run(int number, int request) override {
    if (number != 3 && number != 4) return FormatForm::Run(number, request);
    if (Request == ViewRecord) return RequestCancelled;
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    return CallProcedure("BROWSEGLDEP");
  }

 private:
  // A department number checked against the ledger's departments (zero
  // passes), its lookup opened when it is not there or a button asked;
  // false when the lookup was cancelled.
  bool department(bool from, bool button) {
    auto& field = from ? JCL.JournalFrom : JCL.JournalTo;
    // The ledger's key is text and the row's field a number: 12 is looked up as "12", and zero
    // becomes an empty id, which passes without a read.
    const std::string id = field.isZero() ? std::string() : std::to_string(field.value().toInt());
    if (!button && (id.empty() || departmentExists(id))) {
      if (from && JCL.JournalTo.isZero()) JCL.JournalTo = JCL.JournalFrom;
      window->display();
      return true;
    }
    db::CLEAR(GLDEP);
    GLD.DepartmentID = id;
    if (Run(from ? 3 : 4, SelectRecord) != RequestCompleted) return false;
    // The browse leaves the chosen department in GLD, so it must be read before anything else
    // refills that buffer.
    const std::string chosen = GLD.DepartmentID.clip();
    const bool numeric =
        !chosen.empty() && std::all_of(chosen.begin(), chosen.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The row can hold just a number here. "12" is stored as 12, while an id such as "A1" leaves
    // the field as it was; the digit test also keeps std::stoll from throwing.
    if (numeric) field = rt::Decimal(std::stoll(chosen));
    if (from && JCL.JournalTo.isZero()) JCL.JournalTo = JCL.JournalFrom;
    window->display();
    return true;
  }
  static bool departmentExists(const std::string& id) {
    // GLD is a shared buffer, so the record in it is put back after the test read. The error code
    // is taken first, directly after the GET it belongs to.
    const GLDEP_Record kept = GLD;
    db::TableScope tables{GLDEP};
    db::CLEAR(GLDEP);
    GLD.DepartmentID = id;
    db::GET(GLDEP, GLD_KEYDEPARTMENTID);
    const bool found = rt::ERRORCODE() == 0;
    GLD = kept;
    return found;
  }

  void showRecord() override {
    // The shared pickers read other families' fields: keep what they touch.
    const auto department = JCL.Department;
    const auto completion = JCL.CompleteInProcess;
    showPickers();
    JCL.Department = department;
    JCL.CompleteInProcess = completion;
    category_ = CategoryText(JCL.UDJournal2Text.clip());
    // Only 0 to 11 are used as an index; a stored 12 shows as kind 0 instead of reading further
    // into the list.
    jobDateKind_ = JobDateKindTexts()[JCL.SelectedAmounts <= 11 ? JCL.SelectedAmounts : 0];
    jobDateFrom_ = static_cast<rt::Date>(JCL.AmountFrom.value().toInt());
    jobDateTo_ = static_cast<rt::Date>(JCL.AmountTo.value().toInt());
    applyRules();
    showBarColour();
  }

  // Both lambdas take the wanted state and turn it round for disable and hide. Job selection 1
  // shows the range, 2 shows the list button, and another value shows neither. The date, period,
  // department, export and job-date groups stay visible but are disabled while their switch is
  // off.
  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    auto show = [&](const char* c, bool on) { window->hide(feq(c), !on); };
    for (const char* c : kJobRangeControls) show(c, JCL.SelectedJobs == 1);
    show("?EDITJOBLIST", JCL.SelectedJobs == 2);
    for (const char* c : {"?JCL:DATEFROM:PROMPT", "?JCL:DATEFROM", "?CALENDARDATEFROM", "?JCL:DATETO:PROMPT",
                          "?JCL:DATETO", "?CALENDARDATETO", "?JCL:TYPEB", "?CONTRACTFIGURES:PROMPT"})
      enable(c, JCL.SelectedDates != 0);
    for (const char* c : {"?JCL:FPFROM:PROMPT", "?JCL:FPFROM", "?LOOKUPFPFROM", "?LOC:FPFROMDESCRIPTION",
                          "?JCL:FPTO:PROMPT", "?JCL:FPTO", "?LOOKUPFPTO", "?LOC:FPTODESCRIPTION"})
      enable(c, JCL.SelectedFP != 0);
    for (const char* c : {"?JCL:JOURNALFROM:PROMPT", "?JCL:JOURNALFROM", "?LOOKUPDEPARTMENTFROM",
                          "?JCL:JOURNALTO:PROMPT", "?JCL:JOURNALTO", "?LOOKUPDEPARTMENTTO"})
      enable(c, JCL.SelectedJournals != 0);
    for (const char* c : {"?JCL:JOBLIST", "?EXPORTFILE"}) enable(c, JCL.ECJournal != 0);
    for (const char* c : {"?LOC:JOBDATEFROM:PROMPT", "?LOC:JOBDATEFROM", "?CALENDARJOBDATEFROM",
                          "?LOC:JOBDATETO:PROMPT", "?LOC:JOBDATETO", "?CALENDARJOBDATETO"})
      enable(c, JCL.SelectedAmounts != 0);
    show("?JCL:TYPEL", JCL.SelectedDates != 0 || JCL.SelectedFP != 0);
    window->display();
  }

  void showBarColour() override {
    // A colour of zero or less counts as none and is shown as -1.
    if (const int c = feq("?BARCOLOR")) window->setColor(c, -1, JCL.RefColor > 0 ? JCL.RefColor : -1);
    window->display();
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    // The window is read into the row first because the defaults keep the title: one just typed
    // would otherwise be lost.
    window->update();
    DefaultBondingFormat(JCL, USERID.clip());
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    jobDateFrom_ = jobDateTo_ = 0;
    applyRules();
    showBarColour();
  }

  // The window's choices into the row, as OK stores it.
  void finishFormat() override {
    // packPickers works on fields shared with other families, so these two are held over the call,
    // the counterpart of what showRecord does.
    const auto department = JCL.Department;
    const auto completion = JCL.CompleteInProcess;
    packPickers();
    JCL.Department = department;
    JCL.CompleteInProcess = completion;
    JCL.UDJournal2Text = CategoryLetter(category_.clip());
    JCL.SelectedAmounts = static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
    JCL.AmountFrom = rt::Decimal(jobDateFrom_);
    JCL.AmountTo = rt::Decimal(jobDateTo_);
    // The date limit goes before the fiscal period: with both on, the cutoff is the To date and
    // the ledger is not read. With neither on, the cutoff entered on the form stays.
    if (JCL.SelectedDates) {
      JCL.EffectiveDate = JCL.DateTo;
    } else if (JCL.SelectedFP) {
      // A last period the ledger does not hold leaves the date as it was.
      const GLFISCAL_Record kept = GLF;
      db::TableScope tables{GLFISCAL};
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(JCL.FPTo.value().toInt());
      db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
      if (rt::ERRORCODE() == 0) JCL.EffectiveDate = GLF.EndDate;
      // The end date has to be taken from GLF before the shared buffer gets its former record
      // back.
      GLF = kept;
    }
    // Stamped on each OK, since this text is what marks the row as belonging to the bonding
    // family.
    JCL.Report = kBondingReport;
    JCL.ModifyDate = rt::TODAY();
    window->display();
  }

  void printFormat(const JCLIMITS_Record& f) override { PrintBondingFormat(f); }

  rt::Date jobDateFrom_ = 0, jobDateTo_ = 0;
  bool closedNoteArmed_ = false;
};

}  // namespace
}  // namespace tlyjc::bonding

extern "C" void UPDATEJCBONDINGLIMITS() {
  tlyjc::bonding::BondingForm form;
  form.Run();
}
