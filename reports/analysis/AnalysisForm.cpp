// "Job Cost Analysis Limits": one analysis format. The owner's lock holds
// on every write; list changes made here follow the form's save or cancel.
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/MEMLIMIT.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/FormatLock.h"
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

class LimitsForm : public classlib::WINDOWMANAGER {
 public:
  LimitsForm() : WINDOWMANAGER("reports/analysis/tlyjcan::P1$QUICKWINDOW", "UpdateJCAnalysisLimits"), file_(Access_JCLIMITS) {
    AddUpdateFile(&file_);
    PrimeAtOnce = true;  // list rows need the format's id before it is saved
  }

  int Init() override {
    db::OPEN(JCLIMITS);
    tableOpen_ = true;
    if (GLOBALREQUEST == ChangeRecord || GLOBALREQUEST == DeleteRecord || GLOBALREQUEST == ViewRecord) {
      // The row is written back (or deleted) as the row read here.
      db::GET(JCLIMITS, JCL_KEYLIMITID);
    }
    if (GLOBALREQUEST == DeleteRecord) {
      // The class library asks and deletes without showing the form: the
      // lock is tested first, and the format's lists and favourites go with it.
      const std::string owner = FormatLockOwner(JCL);
      if (!owner.empty()) {
        ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner + ".",
                    "Report Cannot Be Deleted", ui::Icon::Exclamation);
        GLOBALREQUEST = 0;
        Response = RequestCancelled;
        return classlib::Level::Notify;
      }
      const std::uint32_t id = JCL.LimitID;
      const int rv = WINDOWMANAGER::Init();
      if (Response == RequestCompleted) DeleteFormatListsAndFavourites(id);
      return rv;
    }
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    if (Request == InsertRecord) {
      DefaultAnalysisFormat(JCL);
      JCL.UserID = USERID.clip();
    }
    keptLists_ = FormatListRows(JCL.LimitID);
    listsKept_ = true;
    owner_ = Request == InsertRecord ? std::string() : FormatLockOwner(JCL);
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
    if (f == feq("?EDITJOBLIST") || f == feq("?EDITCODELIST") || f == feq("?EDITCUSTOMERLIST")) {
      window->update();
      JOBFIELD = "JCLimits";
      REPORTFILTER = f == feq("?EDITJOBLIST") ? "JobID" : f == feq("?EDITCODELIST") ? "CostCode" : "CustomerID";
      CallProcedure("UPDATELIMLIST");
      return classlib::Level::Benign;
    }
    if (f == feq("?USERDEFINEDJOBS") || f == feq("?USERDEFINEDCUSTOMERS")) {
      window->update();
      JOBFIELD = "JCLimits";
      DECIMALVARIABLE = rt::Decimal(JCL.LimitID);
      REPORTFILTER = f == feq("?USERDEFINEDJOBS") ? "JCHeaderUD" : "ARCustUD";
      CallProcedure("BROWSELIMLISTUD");
      return classlib::Level::Benign;
    }
    if (f == feq("?BARCOLOR")) {
      window->update();
      DECIMALVARIABLE = rt::Decimal(JCL.BarColor);
      CallProcedure("READABILITYBARS");
      if (GLOBALRESPONSE == RequestCompleted) JCL.BarColor = static_cast<std::int32_t>(DECIMALVARIABLE.value().toInt());
      window->display();
      return classlib::Level::Benign;
    }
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
    JCL.ModifyDate = rt::TODAY();
    JCL.Report = kAnalysisReport;
    return WINDOWMANAGER::TakeCompleted();
  }

  int Kill() override {
    // A cancelled form leaves the lists as they were (and an unsaved new
    // format none).
    if (listsKept_ && Response != RequestCompleted && Request != ViewRecord)
      RestoreListRows(JCL.LimitID, Request == InsertRecord ? std::vector<LIMLIST_Record>{} : keptLists_);
    const int rv = WINDOWMANAGER::Kill();
    if (tableOpen_) db::CLOSE(JCLIMITS);
    tableOpen_ = false;
    return rv;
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

  // Saves (when the user may) and prints the format; a failed write prints
  // nothing.
  void saveAndPrint() {
    window->update();
    JCL.AnalysisType = rt::SUB(type_.clip(), 1, 1);
    if (owner_.empty()) {
      JCL.ModifyDate = rt::TODAY();
      JCL.Report = kAnalysisReport;
      const int rv = Request == InsertRecord ? file_.insert() : file_.update();
      if (rv != classlib::Level::Benign) return;
      keptLists_ = FormatListRows(JCL.LimitID);
      if (Request == InsertRecord) Request = ChangeRequest;
    }
    const JCLIMITS_Record f = JCL;
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
    // The report may have read other rows into the buffer.
    JCL = f;
    window->display();
  }

  static constexpr int ChangeRequest = ChangeRecord;
  classlib::FileManagerRecord file_;
  std::vector<LIMLIST_Record> keptLists_;
  bool listsKept_ = false;
  bool tableOpen_ = false;
  std::string owner_;
  rt::FString<40> type_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void UpdateJCAnalysisLimits() {
  tlyjc::analysis::LimitsForm form;
  form.Run();
}
