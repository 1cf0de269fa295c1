// "Duplicate an Existing Job": the choices, kept between uses in a JCLIMITS
// row of their own, and the copy.
#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/DuplicateJob.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "frame/JobCaption.h"

extern "C" void BROWSEJCHEADERALIAS();

namespace tlyjc {

namespace {

constexpr const char* kKind = "Duplicate Existing Job";

// Drives one copy into the job that was open when the window started. The options live in box_ and
// option_, loaded by loadChoices() in Init and written back by saveChoices() in Kill, so they are
// kept after a cancel as well as after a copy.
class DuplicateWindow : public ClosingWindow {
 public:
  DuplicateWindow() : ClosingWindow("DUPLICATEJOB$WINDOW", "DuplicateJob") {}
  int Init() override {
    // Taken before anything else runs, because JCH is a shared buffer. proceed() puts this copy
    // back into JCH before the duplication and again after a failed one.
    target_ = JCH;
    files_.open({Relate_JCLIMITS, Relate_JCHEADERALIAS});
    opened_ = true;
    // The job as this window found it: the copy is refused if another
    // station saves it meanwhile.
    {
      // The version lookup goes through JCH1, the alias buffer other code shares, so its contents
      // are set aside here and restored below.
      const JCHEADER_Record kept = JCH1;
      const db::ReadScope reads;
      db::CLEAR(JCHEADERALIAS);
      JCH1.JobID = target_.JobID;
      // Three outcomes: a stored row gives its version, a clean miss gives -1, and a failed read
      // leaves readAt_ empty, so that an unreadable job is not mistaken for a new one.
      if (Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) == db::Level::Benign)
        readAt_ = JCHEADERALIAS.currentVersion();
      else if (reads.whole())
        readAt_ = -1;  // not stored yet (a row that could not be read is no version)
      JCH1 = kept;
    }
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    OkControl = feq("?OKBUTTON");
    F10Control = OkControl;
    if (!loadChoices()) {
      opened_ = false;  // the choices that could not be read are not saved over
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    const char* boxes[] = {"IncludeMisc", "IncludeContract", "IncludePhases", "IncludeCostCodes", "IncludeBudgets",
                           "IncludeChangeOrders", "IncludePOs", "IncludeCustomer", "IncludeWageRates", "IncludeFringeTables",
                           "IncludeBank", "IncludeArchitect", "IncludeActivities", "IncludeBondingCompletionStatus",
                           "IncludePRTaxDefaults", "Confirm", "OverwriteBudget"};
    // The position in this list is the index used throughout the class: 3 cost codes, 4 budgets, 8
    // wage rates, 9 fringe tables, 15 confirm, 16 overwrite. Moving a name means changing
    // loadChoices(), saveChoices(), dependents() and the flags in proceed() too.
    for (int i = 0; i < 17; ++i) window->bind(boxes[i], box_[i]);
    window->bind("SourceJob", source_);
    window->bind("SourceJobDesc", sourceDesc_);
    window->bind("BudgetOptions", option_);
    window->bind("PercentComplete", percent_);
    Frame.autoEntryControls = {"?SourceJob"};
    Frame.keyboardNavigation = true;
    window->title = WithJob(window->title, target_.JobID.view());
    Open();
    dependents();
    window->alert(ui::Key::F2, feq("?SOURCEJOB"));
    return rv;
  }
  int TakeEvent() override {
    // F2 on the source job is turned into a press of the lookup button, so both take the same
    // branch in TakeAccepted().
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2 && window->field() == feq("?SOURCEJOB")) {
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SOURCEJOB") && !InAcceptAll()) {
      window->update(f);
      if (SearchJobField(*window, f, source_) == JobSearchResult::Cancelled) return classlib::Level::Notify;
      // A typed number that matches no job opens the browse; if that is cancelled, the focus
      // returns to the field. An empty source passes here and is caught in proceed().
      if (!source_.clip().empty() && !JobIdExists(source_.clip()) && !lookup()) {
        window->select(f);
        return classlib::Level::Notify;
      }
      describe();
    } else if (f == feq("?CALLLOOKUP")) {
      window->update();
      lookup();
      describe();
    } else if (f == feq("?INCLUDECOSTCODES")) {
      window->update(f);
      // Budgets follow the cost codes tick both ways. Unticking cost codes therefore sets boxes 3,
      // 4 and 16 all to 0.
      box_[4] = box_[3];
      if (!box_[4]) box_[16] = 0;
      dependents();
    } else if (f == feq("?INCLUDEBUDGETS")) {
      window->update(f);
      if (!box_[4]) box_[16] = 0;  // without budgets nothing could overwrite them but zeros
      dependents();
    } else if (f == feq("?INCLUDEWAGERATES")) {
      window->update(f);
      if (!box_[8]) box_[9] = 0;
      dependents();
    } else if (f == OkControl) {
      window->update();
      // The base handler is not reached for OK: proceed() closes the window itself on success and
      // leaves it open when something is missing or the copy fails.
      proceed();
      return classlib::Level::Benign;
    } else if (f == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // A Response already set is left alone, so the RequestCompleted from proceed() survives the
    // close.
    if (!Response) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }
  int Kill() override {
    if (opened_) saveChoices();
    const int rv = ClosingWindow::Kill();
    return rv;
  }

 private:
  bool fetchChoices() {
    db::CLEAR(JCLIMITS);
    JCL.Report = kKind;
    JCL.ReportTitle = "";
    // SET and NEXT deliver the first row at or after the key, which may belong to another report,
    // hence the comparison of both key fields afterwards. The error code is then cleared so that
    // reaching the end of the file does not linger for later code.
    db::SET(JCL_KEYREPORT, JCL_KEYREPORT);
    db::NEXT(JCLIMITS);
    const bool found = rt::ERRORCODE() == 0 && JCL.Report.clip() == kKind && JCL.ReportTitle.clip().empty();
    rt::clearError();
    return found;
  }
  // False, told, when the choices cannot be read: taken for none, a second
  // row of them would be added.
  bool loadChoices() {
    // Opened before the fetch so that it covers that read. fetchChoices() returns false both for a
    // missing row and for a failed read; only this scope tells them apart.
    const db::ReadScope reads;
    const bool found = fetchChoices();
    if (!reads.tellUnlessWhole(*Access_JCLIMITS.Errors())) return false;
    if (!found) {
      db::CLEAR(JCLIMITS);
      JCL.Report = kKind;
      JCL.Orientation = "S";
      Access_JCLIMITS.Insert();
    }
    // The columns are reused under unrelated names, and saveChoices() must keep the same pairing.
    // Boxes 5, 13, 14 and 16 have no column, so they start at 0 at each opening.
    box_[0] = JCL.TypeL;
    box_[1] = JCL.TypeM;
    box_[2] = JCL.TypeS;
    box_[3] = JCL.SelectedEquipment;
    box_[4] = JCL.TypeB;
    box_[6] = JCL.TypeE;
    box_[7] = JCL.TypeIncome;
    box_[8] = JCL.TypeG;
    box_[9] = JCL.PRJournal;
    box_[10] = JCL.APJournal;
    box_[11] = JCL.SJournal;
    box_[12] = JCL.CRJournal;
    box_[15] = JCL.Skip;
    option_ = JCL.Orientation.clip().empty() ? std::string("S") : JCL.Orientation.clip();
    return true;
  }
  void saveChoices() {
    // Fetched again because JCL may hold another row by now, and the update must change only the
    // choices row.
    if (!fetchChoices()) return;
    JCL.TypeL = box_[0];
    JCL.TypeM = box_[1];
    JCL.TypeS = box_[2];
    JCL.SelectedEquipment = box_[3];
    JCL.TypeB = box_[4];
    JCL.TypeE = box_[6];
    JCL.TypeIncome = box_[7];
    JCL.TypeG = box_[8];
    JCL.PRJournal = box_[9];
    JCL.APJournal = box_[10];
    JCL.SJournal = box_[11];
    JCL.CRJournal = box_[12];
    JCL.Skip = box_[15];
    JCL.Orientation = option_;
    Access_JCLIMITS.Update();
  }
  // Only greys the fields out; it clears no values. A budgets tick loaded without cost codes stays
  // set in box_[4], and proceed() masks it.
  void dependents() {
    window->disable(feq("?INCLUDEBUDGETS"), !box_[3]);
    window->disable(feq("?BUDGETOPTIONS"), !(box_[3] && box_[4]));
    window->disable(feq("?OVERWRITEBUDGET"), !(box_[3] && box_[4]));
    window->disable(feq("?INCLUDEFRINGETABLES"), !box_[8]);
    window->display();
  }
  bool lookup() {
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = source_;
    // The browse takes its request and gives its answer through globals, with the chosen job left
    // in JCH1. On cancel source_ keeps what was typed.
    GLOBALREQUEST = SelectRecord;
    BROWSEJCHEADERALIAS();
    if (GLOBALRESPONSE != RequestCompleted) return false;
    source_ = JCH1.JobID;
    window->display();
    return true;
  }
  void describe() {
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = source_;
    sourceDesc_ = Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) == db::Level::Benign ? JCH1.JobName.clip() : std::string();
    window->display();
  }
  void proceed() {
    if (source_.clip().empty()) {
      window->select(feq("?SOURCEJOB"));
      return;
    }
    DuplicateChoices c;
    // Same order as boxes 0 to 14, since the loop pairs them by index.
    bool* flags[] = {&c.misc, &c.contract, &c.phases, &c.costCodes, &c.budgets, &c.changeOrders, &c.orders, &c.customer,
                     &c.wages, &c.fringes, &c.bank, &c.architect, &c.activities, &c.bonding, &c.prTax};
    for (int i = 0; i < 15; ++i) *flags[i] = box_[i] != 0;
    // Dependent options are masked again here: budgets 1 with cost codes 0 gives budgets off, and
    // overwrite then goes off as well.
    c.budgets = c.budgets && c.costCodes;
    c.fringes = c.fringes && c.wages;
    c.confirm = box_[15] != 0;
    c.overwrite = box_[16] != 0 && c.budgets;
    c.budgetOption = option_.clip().empty() ? 'S' : option_.clip()[0];
    if (!c.any()) {
      ui::MESSAGE("Please select one or more items to duplicate.", "No Items Selected", ui::Icon::Information);
      return;
    }
    JCH = target_;
    std::string failure;
    bool ok = false;
    {
      ui::BusyCursor wait;
      ok = DuplicateFromJob(
          source_.clip(), c,
          [](const std::string& q) {
            return ui::MESSAGE(q, "Confirm Addition of Cost Code", ui::Icon::Question, "&Yes|Yes to &All|&No");
          },
          [this](int p) {
            percent_ = p;
            window->setProgress(feq("?PERCENTCOMPLETE:2"), p);
            window->display(feq("?PERCENTCOMPLETE"));
          },
          failure, readAt_);
    }
    // Read back before the result is tested, so a change to c.confirm during the copy shows in the
    // box and is saved by Kill even when the copy failed.
    box_[15] = c.confirm ? 1 : 0;
    if (!ok) {
      JCH = target_;
      ui::MESSAGE(failure, "Duplication Not Completed", ui::Icon::Exclamation);
      return;
    }
    ui::MESSAGE("The selected items have been duplicated.", "Process Complete");
    Response = classlib::RequestCompleted;
    window->close();
  }

  JCHEADER_Record target_{};
  std::optional<std::int64_t> readAt_;  // the job's stored version at opening; -1 none stored
  std::uint8_t box_[17] = {};
  rt::FString<10> source_;
  rt::FString<40> sourceDesc_;
  rt::FString<1> option_;
  std::int32_t percent_ = 0;
  bool opened_ = false;
};

}  // namespace

}  // namespace tlyjc

extern "C" void DUPLICATEJOB() {
  // Checked before the window is built, since Init takes its target from JCH.
  if (rt::CLIP(JCH.JobID.view()).empty()) {
    ui::MESSAGE("There is no job to copy into. Open the job first.", "Duplicate an Existing Job", ui::Icon::Exclamation);
    GLOBALRESPONSE = RequestCancelled;
    return;
  }
  tlyjc::DuplicateWindow w;
  w.Run();
}
