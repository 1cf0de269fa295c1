// "Field Reports": one job's budget lines with the completion the field
// reports, typed in place as pending values and posted, undone, forced or
// set from one percentage through the passes of FieldPosting.h.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "classlib/BROWSECLASS.h"
#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/ListHelpers.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/SendToWindow.h"
#include "reports/field/CompletionPercentage.h"
#include "reports/field/EntryHold.h"
#include "reports/field/FieldPosting.h"
#include "reports/field/FieldReportFormat.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::field {

namespace {

constexpr int kValueColumn = 5;
constexpr int kQuantityColumn = 7;
constexpr int kLastValueColumn = 6, kLastUnitsColumn = 8;

// The pre-fill of a line's quantity from its typed percent: an
// installation's choice in TYSetup.ini, off unless set.
bool QuantityPrefill() {
  return rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini").get("Zentrova Tallyra", "FieldReportQuantityPrefill", "0") ==
         "1";
}

// What the window shows of a method: heading and picture of the two value
// columns and the Force button's caption.
struct MethodLook {
  const char* heading;
  const char* picture;
  const char* force;
};

MethodLook LookOf(int method) {
  switch (method) {
    case 1: return {"Percent Complete", "@n4~%~", "Force to Zero"};
    case 2: return {"Final Completion Cost", "@n-18.2", "Force to Zero/Budget"};
    case 3: return {"Addl. Cost to Complete", "@n-18.2", "Force to Zero/Budget"};
    case 4: return {"Anticipated Extra Cost", "@n-18.2", "Force to Zero"};
    default: return {nullptr, nullptr, nullptr};  // as designed
  }
}

// The lines of the job: the two Last Report columns worked out per row.
class FieldBrowse : public classlib::BROWSECLASS {
 public:
  CompanySettings settings;
  rt::Dec<15, 2> lastReportValue, unitsToDate;
  bool ValidateRecord() override {
    lastReport();
    return BROWSECLASS::ValidateRecord();
  }
  // A row made again from the buffer (an edit saved or cancelled) is not
  // validated: its Last Report cells are worked out for its own line here.
  void SetQueueRecord(Row& row) override {
    lastReport();
    if (row.cells.size() >= kLastUnitsColumn) {
      row.cells[kLastValueColumn - 1].setValue(rt::Value(lastReportValue.value()));
      row.cells[kLastUnitsColumn - 1].setValue(rt::Value(unitsToDate.value()));
    }
  }

 private:
  void lastReport() {
    // Held to the cent: an amount's posted figure shows as stored.
    switch (settings.method) {
      case 1: lastReportValue = rt::Decimal::fromDouble(JCC.PercentComplete, 2); break;
      case 2: lastReportValue = JCC.CostToCompleteReported; break;
      case 3: lastReportValue = JCC.AddlCostToCompleteReported; break;
      case 4: lastReportValue = JCC.ExtraCostReported; break;
      default: lastReportValue = rt::Decimal(); break;
    }
    const bool installed = settings.installedUnits && (JCC.CostType == "L" || JCC.CostType == "E");
    unitsToDate = installed ? JCC.InstalledUnits.value() : JCC.UnitsToDate.value();
  }
};

// The edit in place: only the value and quantity cells; a cell's flag is
// set when the edit changed its value.
class FieldEdit : public classlib::BROWSEEIPMANAGER {
 public:
  std::uint8_t* updateQuantity = nullptr;
  bool prefill = false;
  KnownEntries* known = nullptr;  // the window's, following what the edit writes

  int Run(int request) override {
    captured_ = false;
    return BROWSEEIPMANAGER::Run(request);
  }
  bool TakeColumnEntry(int column) override {
    capture();
    if (column == kValueColumn) return true;
    if (column != kQuantityColumn) return false;
    if (!*updateQuantity) return false;
    if ((JCC.CostType == "M" || JCC.CostType == "S") && JCC.QuantitySource.clip() == "I") return false;
    if (prefill && !rt::Decimal(JCC.CurrentUnitBudget).isZero()) {
      const rt::Decimal q = rt::Decimal(JCC.CurrentUnitBudget) * rt::Decimal(JCC.FieldReportValue);
      JCC.FieldReportQuantity = rt::Decimal::fromRaw(rt::roundToScale(q.raw(), q.scale() + 2, 2), 2);
      JCC.FieldReportQuantityChanged = 1;
    }
    return true;
  }
  void BeforeSave() override {
    if (rt::Decimal(JCC.FieldReportValue) != value_) JCC.FieldReportValueChanged = 1;
    if (rt::Decimal(JCC.FieldReportQuantity) != quantity_) JCC.FieldReportQuantityChanged = 1;
  }
  void AfterSave() override {
    captured_ = false;
    if (known)
      known->lines[JCC.PrimaryRecordID] = {JCC.FieldReportValue, JCC.FieldReportQuantity, JCCOST.currentVersion()};
  }

 private:
  // The row's pending figures before this edit.
  void capture() {
    if (captured_ && row_ == Row()) return;
    captured_ = true;
    row_ = Row();
    value_ = JCC.FieldReportValue;
    quantity_ = JCC.FieldReportQuantity;
  }
  bool captured_ = false;
  int row_ = 0;
  rt::Decimal value_, quantity_;
};

// The line an edit in place saves: written only while the window holds
// the job's entries.
class HeldLine : public classlib::FileManagerRecord {
 public:
  HeldLine(const rt::FString<10>& job, const KnownEntries& known)
      : FileManagerRecord(Access_JCCOST), job_(job), known_(known) {}
  int update() override {
    return WriteHeldLine(job_.clip(), known_.holder) ? classlib::Level::Benign : classlib::Level::Notify;
  }

 private:
  const rt::FString<10>& job_;
  const KnownEntries& known_;
};

class FieldReportEntry : public AuxWindow {
 public:
  FieldReportEntry() : AuxWindow("reports/field/tlyjcfld::P1$QUICKWINDOW", "BrowseFieldReport") {}

  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCCOST, Access_JCHEADER, Access_JCLIMITS});
    // Entries posted under a method guessed for an unread settings row
    // would land in the wrong fields: the window does not open.
    const std::optional<CompanySettings> settings = ReadCompanySettings();
    if (!settings) {
      Access_JCCOST.Errors()->ThrowFile("Reading", db::displayName(SYSTEMS.name()));
      return classlib::Level::Notify;
    }
    settings_ = *settings;
    brw_.settings = settings_;
    CLEAR(JCH);
    globalPercentJobs_.clear();
    bindValues();
    applyMethod();
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    brw_.Init(*this, "?BROWSE:1", JCCOST);
    brw_.AddSortOrder(JCC_KEYJOBCODETYPE);
    brw_.AddRange("JCC:JobID", [this] { return rt::Value(std::string(jobIdLimit_.clip())); });
    brw_.AddLocator("?LOOKUPFIELD");
    brw_.BindLocal("LastReportValue", brw_.lastReportValue);
    brw_.BindLocal("UnitsToDate", brw_.unitsToDate);
    brw_.ReadsFields({"JCC:CostType", "JCC:QuantitySource", "JCC:CurrentUnitBudget", "JCC:PercentComplete",
                      "JCC:CostToCompleteReported", "JCC:AddlCostToCompleteReported", "JCC:ExtraCostReported",
                      "JCC:UnitsToDate", "JCC:InstalledUnits", "JCC:FieldReportValueChanged",
                      "JCC:FieldReportQuantityChanged"});
    brw_.Stripes = true;
    brw_.InsertControl = 0;
    brw_.DeleteControl = 0;
    brw_.ChangeControl = feq("?CHANGE");
    brw_.OnRefresh = [this] { refreshTotals(); };
    eip_.Init(brw_, &heldLine_);
    for (int c = 1; c <= 8; ++c) eip_.SetEditable(c, c == kValueColumn || c == kQuantityColumn);
    eip_.updateQuantity = &updateQuantity_;
    eip_.known = &known_;
    eip_.prefill = QuantityPrefill();
    eip_.EnterTab = ENTERTAB == 1;
    eip_.ArrowAction = 25;
    eip_.EnterAction = 9;
    eip_.FocusLossAction = 1;
    eip_.DeleteAction = 1;
    window->hide(feq("?LOC:RECORDCOUNTDISPLAY"), GLO.RECORDCOUNTS == 0);
    Frame.spellProcedure = 47;
    Frame.helpTopic = "html/JC_Field_Reports.htm";
    Frame.autoEntrySection = "BrowseFieldReport";
    Frame.autoEntryControls = {"?JOBIDLIMIT"};
    Open();
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.sortSettingsFile = ".\\tlyjc.INI";
    setup.keyboardNavigation = true;
    setup.navigationExcludes = {feq("?CLOSE")};
    setup.clipboardPopup = true;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    sendToMenu_.Add(*window, feq("?BROWSE:1"), feq("?SENDTO"));
    EnableSendTo(*window, feq("?SENDTO"), brw_);
    window->disable(feq("?BROWSE:1"));
    // Started on a job the caller named: that job alone.
    if (!rt::CLIP(JOBFIELD.view()).empty()) {
      jobIdLimit_ = JOBFIELD.clip();
      JOBFIELD = "";
      window->display(feq("?JOBIDLIMIT"));
      acceptJob();
      window->disable(feq("?JOBIDLIMIT"));
      window->disable(feq("?CALLLOOKUP"));
    }
    return rv;
  }

  int TakeEvent() override {
    if (!eip_.Editing()) {
      if (sendToMenu_.TakeEvent(*window)) return classlib::Level::Benign;
      if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    }
    if (window->event() == ui::Event::AlertKey && window->field() == feq("?JOBIDLIMIT") &&
        window->keyCode() == ui::Key::F2) {
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JOBIDLIMIT")) {
      acceptJob();
    } else if (f == feq("?CALLLOOKUP")) {
      lookupJob();
    } else if (f == feq("?FORCE")) {
      force();
    } else if (f == feq("?GLOBALPERCENT")) {
      globalPercent();
    } else if (f == feq("?PRINT")) {
      print();
    } else if (f == feq("?SENDTO")) {
      SendListContents(*window, feq("?BROWSE:1"), brw_, sendTo_,
                       "Field Report Entry for Job " + shown_.clip() + " - " + jobName_,
                       "\\Zentrova\\Field Report Cost Code List", brw_.SortExpression());
    } else if (f == feq("?CLOSE")) {
      closeAsked();
    } else {
      return AuxWindow::TakeAccepted();
    }
    return classlib::Level::Benign;
  }

  // The close box: pending values stay on the lines.
  int TakeCloseEvent() override {
    Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

  int Kill() override {
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    eip_.Kill();
    hold_.release();
    const int rv = AuxWindow::Kill();
    files_.close();
    return rv;
  }

 private:
  void bindValues() {
    window->bind("JobIDLimit", jobIdLimit_);
    window->bind("UpdateQuantity", updateQuantity_);
    window->bind("LookupField", lookupField_);
    window->bind("LOC:RecordCountDisplay", recordCountDisplay_);
    window->bind("LOC:TotalBudget", totalBudget_);
    window->bind("LOC:TotalCostToDate", totalCostToDate_);
    window->bind("LOC:OriginalContract", originalContract_);
    window->bind("LOC:ChangeOrders", changeOrders_);
    window->bind("LOC:CurrentContract", currentContract_);
  }

  void applyMethod() {
    const MethodLook look = LookOf(settings_.method);
    if (look.heading) {
      const int list = feq("?BROWSE:1");
      const ui::Control* c = window->control(list);
      std::vector<ui::ListColumn> columns = c->columns;
      std::vector<std::string> groups = c->groups;
      columns[kValueColumn - 1].picture = columns[kValueColumn].picture = look.picture;
      if (!groups.empty()) groups[0] = look.heading;
      window->setColumns(list, columns, groups);
      window->setText(feq("?FORCE"), look.force);
    }
    window->hide(feq("?GLOBALPERCENT"), settings_.method == 4);
  }

  // The job entry accepted (Part of choosing a job): search, existence,
  // the confirmation about the job shown, then the new job's lines.
  void acceptJob() {
    window->update(feq("?JOBIDLIMIT"));
    const std::string typed = jobIdLimit_.clip();
    if (!typed.empty() && !JobIdExists(typed)) {
      if (SearchJobField(*window, feq("?JOBIDLIMIT"), jobIdLimit_) == JobSearchResult::Cancelled) return;
    }
    if (!jobIdLimit_.clip().empty()) {
      CLEAR(JCH);
      JCH.JobID = jobIdLimit_;
      if (Access_JCHEADER.TryFetch(JCH_KEYJOBID) != db::Level::Benign) {
        rt::clearError();
        GLOBALREQUEST = classlib::SelectRecord;
        if (CallProcedure("BROWSEJCHEADER") != classlib::RequestCompleted) {
          window->select(feq("?JOBIDLIMIT"));
          return;
        }
        jobIdLimit_ = JCH.JobID;
      }
    } else {
      CLEAR(JCH);
    }
    if (!shown_.clip().empty() && !sameJob(shown_, jobIdLimit_) && !readOnly_ && HasPending(shown_.clip())) {
      const int answer = ui::MESSAGE("You have entered new field report values for Job " + shown_.clip() +
                                         ".  Do you wish to make these changes permanent?",
                                     "Confirm Saving Changes", ui::Icon::Question, "&Save|&Undo|&Cancel");
      const bool done = answer == 1   ? save()
                        : answer == 2 ? undo()
                                      : false;
      if (!done) {
        // The window stays wholly on the job shown.
        jobIdLimit_ = shown_;
        CLEAR(JCH);
        JCH.JobID = shown_;
        if (Access_JCHEADER.TryFetch(JCH_KEYJOBID) == db::Level::Fatal)
          Access_JCHEADER.Errors()->ThrowFile("Getting", Access_JCHEADER.GetName());
        rt::clearError();
        window->display();
        return;
      }
    }
    // The job's entries are this window's while it holds them; held at
    // another station, the job is shown to read.
    const EntryHold::Take held =
        jobIdLimit_.clip().empty() ? (hold_.release(), EntryHold::Take::Held) : hold_.take(jobIdLimit_.clip());
    if (held == EntryHold::Take::Failed) {
      Access_JCCOST.Errors()->ThrowFile("Reading", db::displayName(JCFIELDHOLD.name()));
      jobIdLimit_ = "";
      shown_ = "";
      CLEAR(JCH);
      setReadOnly(false);
      window->disable(feq("?BROWSE:1"));
      window->display();
      return;
    }
    setReadOnly(held == EntryHold::Take::Elsewhere);
    if (readOnly_)
      ui::MESSAGE("The field report of Job " + jobIdLimit_.clip() + " is open at another station" +
                      (hold_.heldBy().empty() ? std::string() : " (" + hold_.heldBy() + ")") +
                      ".  Its entries are shown here to read; they can be changed only there.",
                  "Field Report Open at Another Station", ui::Icon::Exclamation);
    known_.holder = hold_.name();
    // The entries on the job's lines as this window finds them: a save or
    // undo takes only these, and those the window puts there itself.
    if (!ReadKnownEntries(jobIdLimit_.clip(), known_)) {
      Access_JCCOST.Errors()->ThrowFile("Reading", db::displayName(JCCOST.name()));
      hold_.release();
      setReadOnly(false);
      jobIdLimit_ = "";
      shown_ = "";
      CLEAR(JCH);
      window->disable(feq("?BROWSE:1"));
      window->display();
      return;
    }
    jobName_ = JCH.JobName.clip();
    window->disable(feq("?BROWSE:1"), false);
    originalContract_ = JCH.OriginalContract;
    currentContract_ = JCH.CurrentContract;
    changeOrders_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
    shown_ = jobIdLimit_;
    brw_.ResetSort(true);
    window->display();
    window->select(feq("?BROWSE:1"));
  }

  // A job held at another station: its lines to read, nothing to change.
  void setReadOnly(bool on) {
    readOnly_ = on;
    // The list enables its change button by its rows: not the list's then.
    brw_.ChangeControl = on ? 0 : feq("?CHANGE");
    for (const char* c : {"?CHANGE", "?GLOBALPERCENT", "?FORCE"}) window->disable(feq(c), on);
    eip_.SetEditable(kValueColumn, !on);
    eip_.SetEditable(kQuantityColumn, !on);
  }

  void lookupJob() {
    window->update(feq("?JOBIDLIMIT"));
    CLEAR(JCH);
    JCH.JobID = jobIdLimit_;
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEJCHEADER") == classlib::RequestCompleted) jobIdLimit_ = JCH.JobID;
    window->display(feq("?JOBIDLIMIT"));
    acceptJob();
  }

  static bool sameJob(const rt::FString<10>& a, const rt::FString<10>& b) {
    return rt::UPPER(a.clip()) == rt::UPPER(b.clip());
  }

  std::optional<int> appliedPercent(const rt::FString<10>& job) const {
    const auto at = globalPercentJobs_.find(rt::UPPER(job.clip()));
    if (at == globalPercentJobs_.end()) return std::nullopt;
    return at->second;
  }

  // The totals and the count of every line of the job.
  void refreshTotals() {
    ui::BusyCursor busy;
    rt::Decimal budget, cost;
    std::int64_t n = 0;
    const bool read = db::eachKeyRow(JCC_KEYJOBID, {"CurrentBudget", "CostToDate"},
                                     {rt::Value(std::string(jobIdLimit_.clip()))}, [&](const db::ColumnRow& r) {
                                       budget = budget + r.decimal(0);
                                       cost = cost + r.decimal(1);
                                       ++n;
                                     });
    rt::clearError();
    if (read) {
      totalBudget_ = budget;
      totalCostToDate_ = cost;
    }
    recordCountDisplay_ = rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(n), "n20"))) + (n == 1 ? " Record" : " Records");
    EnableSendTo(*window, feq("?SENDTO"), brw_);
    window->display();
  }

  void refreshList() {
    brw_.ResetSort(true);
    window->display();
  }

  void force() {
    if (readOnly_) return;
    ForceRule rule = ForceRule::ZeroAmounts;
    switch (settings_.method) {
      case 1:
        rule = ForceRule::ZeroPercent;
        if (!applyForce(rule, "Force Value(s) to Zero",
                        "You have selected to force field report values to zero.||Do you wish to reset the field "
                        "report value to zero for ALL cost codes, or just for the HIGHLIGHTED cost code?"))
          return;
        break;
      case 2:
      case 3: {
        const char* question =
            settings_.method == 2
                ? "Would you prefer to set the final completion cost to zero, or|change the final completion cost "
                  "to match the current budget?"
                : "Would you prefer to set the additional cost-to-complete to zero, or|change the additional "
                  "cost-to-complete to be the current budget less|the current cost to date?";
        const int a = ui::MESSAGE(question, "Select Process", ui::Icon::Question, "&Set to Zero|&Match Budget|&Cancel");
        if (a != 1 && a != 2) return;
        rule = a == 1 ? ForceRule::ZeroAmounts
                      : settings_.method == 2 ? ForceRule::MatchFinalCost : ForceRule::MatchAddlCost;
        [[fallthrough]];
      }
      case 4:
        applyForce(rule, "Force Value(s) to Match Budget",
                   "Do you wish to reset the field report value for ALL cost codes, or just for the HIGHLIGHTED "
                   "cost code?");
        break;
      default: return;
    }
  }

  bool applyForce(ForceRule rule, const char* title, const char* question) {
    const int a = ui::MESSAGE(question, title, ui::Icon::Question, "&Highlighted|&All Codes|&Cancel");
    if (a == 1) {
      if (brw_.Selected() > 0) {
        LineFigures l = FiguresOfBuffer();
        ForceLine(l, rule);
        FiguresToBuffer(l);
        if (WriteHeldLine(shown_.clip(), known_.holder))
          known_.lines[JCC.PrimaryRecordID] = {JCC.FieldReportValue, JCC.FieldReportQuantity, JCCOST.currentVersion()};
        else if (rt::ERRORCODE() == rt::kRecordChanged)
          Access_JCCOST.Errors()->ThrowFile("Saving", Access_JCCOST.GetName());
        rt::clearError();
      }
    } else if (a == 2) {
      if (ForceAllLines(jobIdLimit_.clip(), rule, &known_)) ui::MESSAGE("Process Complete");
    } else {
      return false;
    }
    refreshList();
    return true;
  }

  void globalPercent() {
    if (shown_.clip().empty() || readOnly_) return;
    CallProcedure("SETCOMPLETIONPERCENTAGE");
    if (GlobalPercentProceed != 1) return;
    const int percent = ModPercentComplete;
    int material = percent;
    if (percent == 100 && settings_.method == 1 &&
        ui::MESSAGE("Use 100% or 101% for Material cost codes", "Confirm Update Method", ui::Icon::Question,
                    "100%|101%") == 2)
      material = 101;
    // A pass that did not complete leaves the job out of the list, as it
    // left its lines.
    if (GlobalPercentPass(shown_.clip(), settings_.method, percent, material, &known_))
      globalPercentJobs_[rt::UPPER(shown_.clip())] = percent;
    refreshList();
  }

  // The save and undo passes on the job shown, over the entries this window
  // knows: entries another station changed meanwhile are left and named, the
  // list shows them as they now stand, and the window stays open on them
  // (a later save posts them as entries of its own, without the window's
  // global percentage).
  bool save() {
    const bool done = SavePass(shown_.clip(), settings_, appliedPercent(shown_), &known_);
    return done && keptOnlyOwn("saved");
  }
  bool undo() {
    const bool done = UndoPass(shown_.clip(), &known_);
    return done && keptOnlyOwn("undone");
  }
  bool keptOnlyOwn(const char* what) {
    if (known_.changedElsewhere.empty()) return true;
    std::string masks;
    for (const std::string& m : known_.changedElsewhere) masks += (masks.empty() ? "" : ", ") + rt::CLIP(m);
    ui::MESSAGE("Another station changed these lines of Job " + shown_.clip() + " while this window was open (" +
                    masks + "): their field report entries were not " + what +
                    " here.|The list now shows them as they stand.",
                "Entries Changed at Another Station", ui::Icon::Exclamation);
    globalPercentJobs_.erase(rt::UPPER(shown_.clip()));
    // Lines that cannot be read now keep what the window knew of them.
    if (!ReadKnownEntries(shown_.clip(), known_)) rt::clearError();
    known_.changedElsewhere.clear();
    refreshList();
    return false;
  }

  void print() {
    window->update();
    if (jobIdLimit_.clip().empty()) {
      CallProcedure("BROWSEFIELDREPORTLIMITS");
      return;
    }
    const int a = ui::MESSAGE(
        "Do you want to print a standard field report for the current job,|or do you want to set limits?",
        "Field Report Printing", ui::Icon::Question, "&Highlighted Job|&Set Limits|&Cancel");
    if (a == 2) {
      CallProcedure("BROWSEFIELDREPORTLIMITS");
      return;
    }
    if (a != 1) return;
    CLEAR(JCL);
    DefaultFieldReportFormat(JCL);
    JCL.ReportTitle = "Report for Job " + jobIdLimit_.str();
    JCL.TypeIncome = 1;
    JCL.SelectedJobs = 1;
    JCL.JobFrom = jobIdLimit_;
    JCL.JobTo = jobIdLimit_;
    if (Access_JCLIMITS.Insert() != db::Level::Benign) {
      rt::clearError();
      return;
    }
    // The temporary format goes by the id held here, whatever the report
    // left in REPORTFILTER.
    const std::uint32_t id = JCL.LimitID;
    REPORTFILTER = std::to_string(id);
    CallProcedure("PRINTFIELDREPORTS");
    CLEAR(JCL);
    JCL.LimitID = id;
    if (Access_JCLIMITS.TryFetch(JCL_KEYLIMITID) == db::Level::Benign) Access_JCLIMITS.Delete();
    rt::clearError();
  }

  void closeAsked() {
    window->update();
    if (!shown_.clip().empty() && !readOnly_ && HasPending(shown_.clip())) {
      const int a = ui::MESSAGE("You have entered new field report values|for Job " + shown_.clip() +
                                    ".  Do you wish to make |these changes permanent?",
                                "Confirm Saving Changes", ui::Icon::Question, "&Save && Exit|&Undo|&Cancel");
      const bool done = a == 1   ? save()
                        : a == 2 ? undo()
                                 : false;
      if (!done) return;
    }
    Response = classlib::RequestCompleted;
    window->post(ui::Event::CloseWindow);
  }

  FieldBrowse brw_;
  FieldEdit eip_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  SendToMenuItems sendToMenu_;
  SENDTOWINDOWPARAMETERSTYPE sendTo_;
  CompanySettings settings_;
  rt::FString<10> jobIdLimit_, shown_;
  std::string jobName_;
  std::uint8_t updateQuantity_ = 1;
  rt::FString<14> lookupField_;
  rt::FString<20> recordCountDisplay_;
  rt::Dec<15, 2> totalBudget_, totalCostToDate_, originalContract_, changeOrders_, currentContract_;
  // Jobs given a global percentage while the window is open, with it.
  std::map<std::string, int> globalPercentJobs_;
  KnownEntries known_;
  HeldLine heldLine_{shown_, known_};
  EntryHold hold_;
  bool readOnly_ = false;
  db::ManagerScope files_;
};

}  // namespace
}  // namespace tlyjc::field

extern "C" void BROWSEFIELDREPORT() {
  tlyjc::field::FieldReportEntry w;
  w.Run();
}
