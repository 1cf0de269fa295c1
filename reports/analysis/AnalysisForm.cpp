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
#include "reports/analysis/ColumnDesigner.h"
#include "reports/analysis/FormatLock.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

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
  f.ColumnLayout = kDefaultColumnLayout;
}

namespace {

// A designer list: the columns' descriptions, odd rows striped.
class DesignerList : public ui::ListSource {
 public:
  explicit DesignerList(const std::vector<DesignerColumn>& rows) : rows_(rows) {}
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int) const override {
    return row >= 1 && row <= rowCount() ? rows_[static_cast<std::size_t>(row - 1)].description : std::string();
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }

 private:
  const std::vector<DesignerColumn>& rows_;
};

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
    date_ = rt::TODAY();
    time_ = rt::CLOCK();
    Open();
    std::string layout = JCL.ColumnLayout.str();
    designer_.load(layout);
    JCL.ColumnLayout = layout;
    window->setList(feq("?AVAILABLELIST"), &availableList_);
    window->setList(feq("?USEDLIST"), &usedList_);
    layOutSample();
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
    if (takeDesignerButton(f)) return classlib::Level::Benign;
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
    window->bind("LOC:Date", date_);
    window->bind("LOC:Time", time_);
    window->bind("COMPANYNAME", COMPANYNAME);
  }

  // The column designer's buttons and double clicks; false for other
  // fields.
  bool takeDesignerButton(int f) {
    const int available = feq("?AVAILABLELIST"), used = feq("?USEDLIST");
    const bool doubleClick = window->keyCode() == ui::Key::MouseLeft2;
    const int availableRow = window->control(available)->selected - 1;
    const int usedRow = window->control(used)->selected - 1;
    if (f == feq("?ADDCOLUMN") || (f == available && doubleClick)) {
      if (!designer_.add(availableRow))
        ui::MESSAGE("Please select a column to add.", "Select Column", ui::Icon::Information);
      designerChanged(0);
      return true;
    }
    if (f == feq("?REMOVECOLUMN") || (f == used && doubleClick)) {
      if (!designer_.remove(usedRow))
        ui::MESSAGE("Please select a column to remove.", "Select Column", ui::Icon::Information);
      designerChanged(0);
      return true;
    }
    int (ColumnDesigner::*move)(int) = nullptr;
    if (f == feq("?MOVETOP")) move = &ColumnDesigner::moveToTop;
    else if (f == feq("?MOVEUP")) move = &ColumnDesigner::moveUp;
    else if (f == feq("?MOVEDOWN")) move = &ColumnDesigner::moveDown;
    else if (f == feq("?MOVEBOTTOM")) move = &ColumnDesigner::moveToBottom;
    if (!move) return false;
    if (usedRow < 0) return true;
    designerChanged((designer_.*move)(usedRow) + 1);
    return true;
  }

  // The lists shown again (the moved row, when given, stays highlighted)
  // and the sample heading laid out again.
  void designerChanged(int usedRow) {
    window->changed(feq("?AVAILABLELIST"));
    window->changed(feq("?USEDLIST"));
    if (usedRow > 0) window->selectRow(feq("?USEDLIST"), usedRow);
    layOutSample();
  }

  // The sample heading's captions, one per catalogue column in its order.
  static constexpr const char* kCaptions[] = {
      "?UDCAPTION1", "?UDCAPTION2", "?UDCAPTION3", "?UDCAPTION4", "?UDCAPTION5",
      "?UDCAPTION6", "?UDCAPTION7", "?UDCAPTION8", "?UDCAPTION9", "?UDCAPTION10",
      "?UDCAPTION11", "?UDCAPTION12", "?UDCAPTION13", "?UDCAPTION14", "?UDCAPTION15",
      "?UDCAPTION16", "?UDCAPTION17", "?UDCAPTION18", "?UDCAPTION19", "?UDCAPTION20",
  };

  void layOutSample() {
    const auto& catalogue = ColumnCatalogue();
    for (const char* label : kCaptions) window->hide(feq(label));
    const auto heading = designer_.sampleHeading();
    for (std::size_t n = 0; n < heading.size(); ++n) {
      for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (heading[n].first != catalogue[i].caption) continue;
        const int c = feq(kCaptions[i]);
        ui::Rect r = window->control(c)->at;
        r.x = heading[n].second;
        r.w = designer_.used()[n].width;
        window->setAt(c, r);
        window->unhide(c);
      }
    }
  }

  // Options that only some report types read.
  void applyTypeRules() {
    const std::string t = JCL.AnalysisType.clip();
    window->disable(feq("?BURDEN"), t != "K");
    window->disable(feq("?JCL:CHANGEORDERDETAIL"), t != "A" && t != "B" && t != "G" && t != "S");
    // The designer's tab shows for the user-defined report only; its lists
    // are packed whatever the type, so a layout survives a change of type.
    window->hide(feq("?TAB:4"), t != "U");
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
    JCL.ColumnLayout = designer_.pack();
    JCL.ModifyDate = rt::TODAY();
    JCL.Report = kAnalysisReport;
  }
  void printFormat(const JCLIMITS_Record& f) override {
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }

  rt::FString<40> type_;
  std::int32_t date_ = 0, time_ = 0;
  ColumnDesigner designer_;
  DesignerList availableList_{designer_.available()}, usedList_{designer_.used()};
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void UpdateJCAnalysisLimits() {
  tlyjc::analysis::LimitsForm form;
  form.Run();
}
