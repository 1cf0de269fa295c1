// "Job Cost Analysis Limits": one analysis format. The owner's lock holds
// on every write; list changes made here follow the form's save or cancel.
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/FormatLock.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::analysis {

const char* const kAnalysisTypes =
    "A - Complete|B - Cost vs Budget|C - Job Manager|D - Committed Costs|d - Purchase Order Review|"
    "E - Budget Revision|F - Job Position|G - Comparison|H - Estimated vs Actual|I - Paid vs Unpaid Invoices|"
    "J - Cost vs Revenue|K - Revised Estimates|L - Job Status|M - Trade Analysis|N - Job Cost Sheet (A/P)|"
    "O - Job Cost Sheet|P - Custom Job Cost|Q - Budget Listing|R - Budgeted Cost Codes|S - Cost by Billing Phase|"
    "U - User Defined|V - Commitments";

void DefaultAnalysisFormat(JCLIMITS_Record& f) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  const auto owner = f.UserID;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  f.ReportTitle = title;
  f.UserID = owner;
  f.Report = kAnalysisReport;
  f.SummaryType = "A";
  f.Skip = 1;
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 1;
  f.PrintOrder = "N";
  f.DetailSummary = "D";
  f.Orientation = "P";
  f.AnalysisType = "B";
  f.BarColor = 14155735;
  f.ProjectManager = "All";
  f.Superintendent = "All";
  f.Department = "All";
  f.Salesman = f.Foreman = f.Estimator = "All";
  f.ColumnLayout = "25Code 60Desc 20EstQ 20QTD  15Unit 12Rpt% 12Calc%28OBud 28CBud 28RBud 28Var  28Cost 28Proj 28Over";
}

namespace {

class LimitsForm : public FormatForm {
 public:
  LimitsForm() : FormatForm("reports/analysis/tlyjcan::P1$QUICKWINDOW", "UpdateJCAnalysisLimits") {}

  int Init() override {
    if (int rv = 0; initDeleteRequest(rv)) return rv;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    if (Request == InsertRecord) {
      DefaultAnalysisFormat(JCL);
      JCL.UserID = USERID.clip();
    }
    keepLists();
    type_ = typeText(JCL.AnalysisType.clip());
    bindFields();
    window->setItems(feq("?LOC:TYPE"), split(kAnalysisTypes));
    window->setTitle(Request == InsertRecord ? "Adding an Analysis Report Format"
                     : Request == ViewRecord ? "Viewing an Analysis Report Format"
                                             : "Changing an Analysis Report Format");
    Open();
    applyTypeRules();
    window->display();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?LOC:TYPE")) {
      window->update(f);
      JCL.AnalysisType = rt::SUB(type_.clip(), 1, 1);
      applyTypeRules();
      return classlib::Level::Benign;
    }
    if (takeListButton(f)) return classlib::Level::Benign;
    if (f == feq("?BURDEN")) {
      window->update();
      CallProcedure("UPDATEBURDENLIMIT");
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOADDEFAULTS")) {
      window->update();
      DefaultAnalysisFormat(JCL);
      type_ = typeText(JCL.AnalysisType.clip());
      // The lists go only when the form is saved; Cancel brings them back.
      RestoreListRows(JCL.LimitID, {});
      applyTypeRules();
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?SAVEANDPRINT")) {
      saveAndPrint();
      return classlib::Level::Benign;
    }
    if (f == OkControl && !owner_.empty() && Request != ViewRecord) {
      lockedMessage();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeCompleted() override {
    if (!owner_.empty() && Request != ViewRecord) {
      lockedMessage();
      return classlib::Level::Notify;
    }
    window->update();
    finishFormat();
    return WINDOWMANAGER::TakeCompleted();
  }

 private:
  static std::vector<std::string> split(const std::string& items) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t bar = items.find('|', start);
      out.push_back(items.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) return out;
      start = bar + 1;
    }
  }
  static std::string typeText(const std::string& letter) {
    for (const std::string& t : split(kAnalysisTypes))
      if (t.substr(0, 1) == letter) return t;
    return {};
  }

  void bindFields() {
    window->bind("LOC:Type", type_);
  }

  // Options that only some report types read.
  void applyTypeRules() {
    const std::string t = JCL.AnalysisType.clip();
    window->disable(feq("?BURDEN"), t != "K");
    window->disable(feq("?JCL:CHANGEORDERDETAIL"), t != "A" && t != "B" && t != "G" && t != "S");
    if (Request == DeleteRecord || Request == ViewRecord) {
      for (const char* c : {"?LOADDEFAULTS", "?SAVEANDPRINT"}) window->disable(feq(c));
    }
  }

  void lockedMessage() {
    ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner_ + ".",
                "Report Cannot Be Changed", ui::Icon::Exclamation);
  }

  void takeControls() override { JCL.AnalysisType = rt::SUB(type_.clip(), 1, 1); }
  void finishFormat() override {
    JCL.ModifyDate = rt::TODAY();
    JCL.Report = kAnalysisReport;
  }
  void printFormat(const JCLIMITS_Record& f) override {
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }

  rt::FString<40> type_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void UpdateJCAnalysisLimits() {
  tlyjc::analysis::LimitsForm form;
  form.Run();
}
