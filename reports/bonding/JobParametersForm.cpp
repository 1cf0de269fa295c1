// "Changing Job Parameters": one job's bonding report values. The job is
// saved on OK, with the month-end budgets when they were asked for, in one
// transaction; Cancel writes nothing.
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "frame/LibraryFrame.h"
#include "reports/bonding/JobParameters.h"
#include "rt/Errors.h"
#include "tables/jobaux/BondingParams.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc::bonding {

namespace {

// Works on the JCH buffer: Init fills it with the whole row, the window's values are brought in on
// OK, and save writes it. Until then nothing reaches the tables, so Cancel has nothing to undo.
class JobParametersForm : public BondingParams {
 public:
  JobParametersForm() : BondingParams("reports/bonding/tlyjcbnd::P26$QUICKWINDOW", "UpdateJobParameters") {
    Frame.helpTopic = "html/JC_Bonding_Report_Settings.htm#jc_changing_a_bonding_report";
  }

  int Init() override {
    // The request is taken and zeroed at once, so a procedure called later does not find it still
    // standing.
    request_ = GLOBALREQUEST;
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    // Starting as cancelled makes every way out except a successful OK answer as a cancel.
    Response = RequestCancelled;
    if (request_ != ChangeRecord && request_ != ViewRecord) {
      ui::MESSAGE(request_ == DeleteRecord ? "A job cannot be deleted from its bonding settings."
                                           : "A job cannot be added from its bonding settings.",
                  "", ui::Icon::Exclamation);
      return classlib::Level::Notify;
    }
    // The list holds a few of the job's fields: the whole row is read.
    db::OPEN(JCHEADER);
    // Copied first, because CLEAR empties the buffer the id is read from.
    const std::string id = JCH.JobID.clip();
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) {
      // Closed here because jobOpen_ is not yet set, so Kill will not do it.
      db::CLOSE(JCHEADER);
      ui::MESSAGE(rt::ERROR() + " Getting JCHeader", "", ui::Icon::Exclamation);
      return classlib::Level::Notify;
    }
    jobOpen_ = true;
    Caption =
        request_ == ViewRecord ? std::string("View Record") : "Changing Job Parameters  (" + JCH.JobName.clip() + ")";
    return BondingParams::Init();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?OK")) {
      window->update();
      // Viewing closes without writing and answers as cancelled. A failed save leaves the window
      // open with the values still in it.
      if (request_ == ViewRecord || save()) {
        Response = request_ == ViewRecord ? RequestCancelled : RequestCompleted;
        window->post(ui::Event::CloseWindow);
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?CANCEL")) {
      Response = RequestCancelled;
      window->post(ui::Event::CloseWindow);
      return classlib::Level::Benign;
    }
    return BondingParams::TakeAccepted();
  }

  int Kill() override {
    const int rv = BondingParams::Kill();
    if (jobOpen_) db::CLOSE(JCHEADER);
    jobOpen_ = false;
    GLOBALRESPONSE = static_cast<std::uint8_t>(Response);
    return rv;
  }

 private:
  // The month-end figures follow the form: taken now, written with the job.
  void updateMonthEnd() override {
    if (request_ == ViewRecord || !confirmMonthEnd()) return;
    // Changes just the buffer; monthEnd_ makes save carry the lines' budgets along in the same
    // transaction.
    JCH.PriorMonthContract = JCH.CurrentContract;
    monthEnd_ = true;
  }

  // The job, and its lines' month-end budgets when asked, all or none.
  bool save() {
    const std::vector<std::string> lines = monthEnd_ ? budgetLineIds() : std::vector<std::string>{};
    // The form's values are kept apart from the buffer: they are put back before the job is
    // written, and again after a failure so that OK can be pressed once more.
    const JCHEADER_Record job = JCH;
    db::LOGOUT(5, JCHEADER, JCCOST);
    if (rt::ERRORCODE()) {
      budgets::TellStartFailure("the job's save was starting",
                                rt::ERROR() + "||The job is being written by another station, so nothing was saved.",
                                "Job Not Saved");
      return false;
    }
    // Takes the error text before the rollback can replace it. If the third of five lines fails,
    // the two already written are undone as well.
    auto fail = [&](const char* what) {
      const std::string text = rt::ERROR() + what;
      db::ROLLBACK();
      JCH = job;
      ui::MESSAGE(text + "||Nothing of this job was saved.", "Job Not Saved", ui::Icon::Exclamation);
      return false;
    };
    for (const std::string& id : lines) {
      db::CLEAR(JCCOST);
      JCC.RecordID = id;
      db::GET(JCCOST, JCC_KEYRECORDID);
      if (!rt::ERRORCODE()) {
        JCC.PriorMonthBudget = JCC.CurrentBudget;
        db::PUT(JCCOST);
      }
      if (rt::ERRORCODE()) return fail(" Writing JCCost");
    }
    JCH = job;
    db::PUT(JCHEADER);
    if (rt::ERRORCODE()) return fail(" Saving JCHeader");
    db::COMMIT();
    // The commit can fail too, and is handled like a failed write.
    if (rt::ERRORCODE()) return fail(" Saving JCHeader");
    return true;
  }

  int request_ = 0;
  bool monthEnd_ = false;
  bool jobOpen_ = false;
};

}  // namespace

void UpdateJobParameters() {
  JobParametersForm w;
  w.Run();
}

}  // namespace tlyjc::bonding
