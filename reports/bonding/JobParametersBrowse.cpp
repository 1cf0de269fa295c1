// BROWSEJOBPARAMETERS, "Change Settings for Bonding Report Printing": the
// jobs with their bonding report settings, and the runs over every job
// (month-end figures, reset of the user-defined values, prior years).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/LibraryFrame.h"
#include "kits/tagHTMLHelp.h"
#include "reports/bonding/JobParameters.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"
#include "tables/jobs/BrowseJCHeader.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::bonding {

namespace {

// Closed is tested first in effect: a closed job belongs to the third group whatever its Active
// value, so no job falls in two groups. With ShowActive=1 and the other two 0, just open jobs with
// Active=1 pass; with all three 0 the list is empty. The Show names are resolved through the
// bindings made in Init, so a rename has to be made in both places.
const char* const kShown =
    "((ShowActive=1 AND JCH:Active=1 AND JCH:Closed=0) OR (ShowInactive=1 AND JCH:Active=0 AND JCH:Closed=0) OR "
    "(ShowClosed=1 AND JCH:Closed=1))";

std::string IniPath() { return rt::CLIP(INIPATH.view()) + "\\Tallyra.ini"; }

class JobRows : public classlib::BROWSECLASS {
 public:
  // Closed jobs red, inactive ones green.
  void SetQueueRecord(Row& row) override { jobs::ColourJobRow(row, JCH.Closed == 1, JCH.Active != 0); }
};

class JobParametersBrowse : public classlib::WINDOWMANAGER {
 public:
  JobParametersBrowse() : WINDOWMANAGER("reports/bonding/tlyjcbnd::P41$QUICKWINDOW", "BrowseJobParameters") {}

  int Init() override {
    // The setting is three digits, in the order active, inactive, closed: "101" lists active and
    // closed jobs and hides the inactive ones. A blank setting means it was not stored yet, and
    // everything is shown.
    const std::string shown = rt::IniFile(IniPath()).get("Zentrova Tallyra", "BondingJobs", "");
    if (rt::CLIP(shown).empty()) {
      showActive_ = showInactive_ = showClosed_ = 1;
    } else {
      // atoi gives 0 for text that is not a number, so an unreadable digit hides its group instead
      // of stopping the window.
      showActive_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 1, 1).c_str()));
      showInactive_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 2, 1).c_str()));
      showClosed_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 3, 1).c_str()));
    }
    int rv = WINDOWMANAGER::Init();
    // On this early return helpers_ is still null, which is why Kill and TakeEvent test it before
    // use.
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    CancelControl = feq("?CLOSE");
    files_.open(Relate_JCCOST);
    window->bind("LOC:Locator", locator_);
    window->bind("ShowActive", showActive_);
    window->bind("ShowInactive", showInactive_);
    window->bind("ShowClosed", showClosed_);
    brw_.Init(*this, "?BROWSE:1", JCHEADER);
    brw_.AddSortOrder(JCH_KEYJOBID);
    brw_.AddLocator("?JOBLOCATOR");
    // The same three variables are bound to the window and to the browse: a changed box reaches
    // the filter through them, with no copying in between.
    brw_.BindLocal("ShowActive", showActive_);
    brw_.BindLocal("ShowInactive", showInactive_);
    brw_.BindLocal("ShowClosed", showClosed_);
    brw_.SetFilter(kShown);
    // SetQueueRecord colours a row from Closed and Active in the JCH buffer, so the browse has to
    // read them along with the columns it shows.
    brw_.ReadsFields({"JCH:Closed", "JCH:Active", "JCH:RecordID"});
    brw_.ChangeControl = feq("?CHANGE:2");
    brw_.UpdateProcedure = [] { UpdateJobParameters(); };
    Open();
    window->alert(ui::Key::F1);
    help_.Init(HELPNAME.clip());
    help_.SetTopic("html/JC_Bonding_Report_Settings.htm#jc_change_settings_for_a_bonding_report");
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    window->select(feq("?BROWSE:1"));
    return rv;
  }

  // The list helpers see an event first, then the help, and the window manager gets what neither
  // took. F10 is turned into a press of the close button, so it leaves by the same path as a
  // click.
  int TakeEvent() override {
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    if (help_.TakeEvent(window.get())) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10) {
      window->post(ui::Event::Accepted, feq("?CLOSE"));
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SHOWACTIVE") || f == feq("?SHOWINACTIVE") || f == feq("?SHOWCLOSED")) {
      // The box's new value has to be in its variable before the browse is reset, or the list
      // would be filtered by the old one.
      window->update();
      brw_.ResetSort(true);
    } else if (f == feq("?UPDATEBUTTON")) {
      updateMonthEnd();
    } else if (f == feq("?RESETALL")) {
      resetAll();
    } else if (f == feq("?RECALC")) {
      window->update();
      // The answer of the reset is not looked at: the list is read again even after a cancel.
      ResetPriorYear();
      brw_.ResetSort(true);
      window->display();
    } else if (f == feq("?HELP")) {
      help_.ShowTopic();
    } else {
      return WINDOWMANAGER::TakeAccepted();
    }
    return classlib::Level::Benign;
  }

  int Kill() override {
    if (window) {
      window->update();
      // Each flag is cut to one digit so that the text stays three characters long and Init finds
      // every flag in its place. All boxes off gives "000", which is not blank and so is kept as a
      // choice at the next start.
      rt::IniFile(IniPath()).put(
          "Zentrova Tallyra", "BondingJobs",
          std::to_string(showActive_ % 10) + std::to_string(showInactive_ % 10) + std::to_string(showClosed_ % 10));
    }
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

 private:
  // Every job's record ids, in the table's stored order, whatever the list
  // shows.
  static std::vector<std::int64_t> everyJob() {
    // The ids are gathered before anything is written, so the callers' own reads and writes of the
    // table cannot disturb this walk. The loop leaves an error code behind at the end of the
    // table, which is cleared so that later checks do not take it for a failure.
    std::vector<std::int64_t> ids;
    db::SET(JCHEADER);
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      ids.push_back(JCH.RecordID);
    }
    rt::clearError();
    return ids;
  }
  // Reads the row into the JCH buffer, where the caller changes it and writes it back. False when
  // the read fails, for instance on a job deleted since everyJob listed it; the loops then pass
  // over it.
  static bool fetchJob(std::int64_t recordId) {
    db::CLEAR(JCHEADER);
    JCH.RecordID = static_cast<decltype(JCH.RecordID)>(recordId);
    db::GET(JCHEADER, JCH_KEYRECORDID);
    return rt::ERRORCODE() == 0;
  }

  // Month-end contract and budgets equal the current ones on every job: each
  // job with its lines in one transaction, a failed one said and left as it
  // was.
  void updateMonthEnd() {
    if (ui::MESSAGE("If you select to proceed, the system will replace |the Month-End Budget and Contract figures "
                    "with |Current Budget and Contract figures for all jobs.  |This procedure can be useful when "
                    "printing bonding |reports for prior periods.",
                    "Updating Budget and Contract Figures", ui::Icon::Question, "&Proceed|&Cancel") != 1)
      return;
    ui::BusyCursor busy;
    for (const std::int64_t id : everyJob()) {
      if (!fetchJob(id)) continue;
      db::LOGOUT(5, JCHEADER, JCCOST);
      if (rt::ERRORCODE()) {
        ui::MESSAGE(rt::ERROR() + " Writing JCHeader");
        continue;
      }
      const std::string job = JCH.JobID.clip();
      // Serves as both the failure flag and the tail of the message: null means every step so far
      // went through.
      const char* failed = nullptr;
      std::vector<std::string> lines;
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      // Starts at the job's first line in key order; the loop ends at the first line of another
      // job. Just the ids are kept, because the rewriting below reads by a different key and would
      // lose this position.
      db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
      for (;;) {
        db::NEXT(JCCOST);
        if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clipped(), job)) break;
        lines.push_back(JCC.RecordID.str());
      }
      rt::clearError();
      for (const std::string& line : lines) {
        db::CLEAR(JCCOST);
        JCC.RecordID = line;
        db::GET(JCCOST, JCC_KEYRECORDID);
        if (!rt::ERRORCODE()) {
          JCC.PriorMonthBudget = JCC.CurrentBudget;
          db::PUT(JCCOST);
        }
        // One test covers both calls: after a failed GET the PUT is skipped and the error still
        // stands.
        if (rt::ERRORCODE()) {
          failed = " Writing JCCost";
          break;
        }
      }
      // The job is read again inside the transaction, so the contract copied is the one standing
      // now, not the one fetched before the transaction began.
      if (!failed && fetchJob(id)) {
        JCH.PriorMonthContract = JCH.CurrentContract;
        db::PUT(JCHEADER);
        if (rt::ERRORCODE()) failed = " Writing JCHeader";
      }
      if (!failed) db::COMMIT();
      if (!failed && rt::ERRORCODE()) failed = " Writing JCHeader";
      if (failed) {
        // The error text is taken before the rollback, which may set an error state of its own.
        const std::string text = rt::ERROR() + failed;
        db::ROLLBACK();
        ui::MESSAGE(text + "||Job " + job + " was left as it was.");
      }
    }
  }

  // The user-defined values of every job back to zero and its status to
  // "Evaluated"; jobs already so are not written, nor counted.
  void resetAll() {
    if (ui::MESSAGE("This will reset user-defined values for ALL JOBS back|to zero.  These include the Estimated Total "
                    "Cost and|all Prior Year values.  In addition, the Completion|Status of ALL JOBS will be set to "
                    "'Evaluated'.||Are you sure you want to proceed?",
                    "Confirm Reset User-Defined Values", ui::Icon::Question, "&Yes|No", 2) != 1)
      return;
    int count = 0;
    {
      // The inner block ends the busy cursor before the closing message appears.
      ui::BusyCursor busy;
      for (const std::int64_t id : everyJob()) {
        if (!fetchJob(id)) continue;
        // Of 40 jobs, with 15 already zero and "E" and one that fails to save, the message at the
        // end says 24. No transaction spans the loop: jobs written before a failure stay reset.
        if (JCH.EstimatedTotalCost.isZero() && JCH.PriorYearsCost.isZero() && JCH.PriorYearsProfit.isZero() &&
            JCH.PriorYearsBillings.isZero() && JCH.CompletionStatus.clip() == "E")
          continue;
        JCH.EstimatedTotalCost = 0;
        JCH.PriorYearsCost = 0;
        JCH.PriorYearsProfit = 0;
        JCH.PriorYearsBillings = 0;
        JCH.CompletionStatus = "E";
        db::PUT(JCHEADER);
        if (rt::ERRORCODE())
          ui::MESSAGE(rt::ERROR() + " Saving JCHeader");
        else
          ++count;
      }
    }
    ui::MESSAGE("Process Complete, " + std::to_string(count) + " Jobs Modified.");
  }

  JobRows brw_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  kits::tagHTMLHelp help_;
  rt::FString<20> locator_;
  std::uint8_t showActive_ = 1, showInactive_ = 1, showClosed_ = 1;
  // Holds JCCOST open from Init to Kill, for the month-end run.
  db::ManagerScope files_;
};

}  // namespace
}  // namespace tlyjc::bonding

// C linkage keeps the exported name plain. The browse's own response is set after Run, replacing
// whatever a form opened from it left in GLOBALRESPONSE.
extern "C" void BROWSEJOBPARAMETERS() {
  tlyjc::bonding::JobParametersBrowse w;
  w.Run();
  GLOBALRESPONSE = static_cast<std::uint8_t>(w.Response);
}
