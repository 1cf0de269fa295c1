// "Job Cost Analysis Limits": one analysis format. The owner's lock holds
// on every write; list changes made here follow the form's save or cancel.
#include <iterator>
#include <utility>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "frame/WindowFrame.h"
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

// Id and title are copied out first because clear wipes the row; the other fields then start blank
// or at the values set below. UserID makes the current user the format's user. Both defaultFormat
// and loadDefaults go through here.
void DefaultAnalysisFormat(JCLIMITS_Record& f) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  f.ReportTitle = title;
  f.UserID = USERID.clip();
  f.Report = kAnalysisReport;
  f.SummaryType = "A";
  f.Skip = 1;
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 1;
  f.PrintOrder = "N";
  f.DetailSummary = "D";
  f.Orientation = "P";
  f.AnalysisType = "A";
  f.BarColor = 14155735;
}

namespace {

// A designer list: the columns' descriptions, odd rows striped.
class DesignerList : public ui::ListSource {
 public:
  explicit DesignerList(const std::vector<DesignerColumn>& rows) : rows_(rows) {}
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int) const override {
    // List rows count from 1 and the vector from 0, so row 1 shows rows_[0]. A row outside the
    // list gives an empty text.
    return row >= 1 && row <= rowCount() ? rows_[static_cast<std::size_t>(row - 1)].description : std::string();
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }

 private:
  // A reference to the designer's own vector, so the list shows its changes without a copy being
  // made; the designer must outlive the list.
  const std::vector<DesignerColumn>& rows_;
};

// Controls another user's lock leaves alone: the format may be looked at
// and printed, its columns designed.
const char* const kLockedControls[] = {"?JCL:REPORTTITLE", "?JCL:USERID", "?JCL:LOCKED", "?TAB:1",
                                       "?TAB:2",           "?TAB:3",      "?TAB:TRADE",  "?LOADDEFAULTS"};

// One choice of all, range or list. The range controls show when the second radio is chosen, the
// list button when the third is; applyRules does the switching.
struct RangeControls {
  const char* option;
  std::vector<const char*> range;
  const char* list;
};
const RangeControls kRanges[] = {
    {"?JCL:SELECTEDJOBS", {std::begin(kJobRangeControls), std::end(kJobRangeControls)}, "?EDITJOBLIST"},
    {"?JCL:SELECTEDCUSTOMERS", {std::begin(kCustomerRangeControls), std::end(kCustomerRangeControls)},
     "?EDITCUSTOMERLIST"},
    {"?JCL:SELECTEDCOSTCODES",
     {"?JCL:COSTCODEFROM:PROMPT", "?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM", "?JCL:COSTCODETO:PROMPT",
      "?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
     "?EDITCODELIST"},
};

// Radios that take effect as soon as the focus moves onto them.
const char* const kRadiosOnFocus[] = {
    "?TYPE:A", "?TYPE:B", "?TYPE:C", "?TYPE:D", "?TYPE:E", "?TYPE:F", "?TYPE:G", "?TYPE:H", "?TYPE:I",
    "?TYPE:J", "?TYPE:K", "?TYPE:L", "?TYPE:M", "?ALLJOBS", "?RANGEJOBS", "?LISTJOBS", "?ALLCUSTOMERS",
    "?RANGECUSTOMERS", "?LISTCUSTOMERS", "?ALLCODES", "?RANGECODES", "?LISTCODES"};

// Tips of several lines.
const std::pair<const char*, const char*> kTips[] = {
    {"?JCL:APJOURNAL",
     "If this box is checked, the report will not\nshow quantities to-date unless there is\na quantity budget on the "
     "cost code."},
    {"?TRANSACTIONDATES", "Cost to Date will reflect total \namount of transactions posted \nwithin this date range."},
    {"?PAYMENTDATES",
     "Cost to Date will reflect total \namount of transactions for\nwhich payment was made\nwithin this date range."},
    {"?JCL:COMMITTEDCOSTSUMMARY",
     "Force Subcontract Budgets to\nuse the Field Reported Percent\nComplete under all circumstances."},
};

// Edits the format held in the global JCL row. Some choices live in members instead: showRecord
// unpacks them from text fields of the row, the window reaches them through its bindings, and
// finishFormat packs them back at save. applyRules works out from row and members what is enabled
// and shown.
class LimitsForm : public FormatForm {
 public:
  LimitsForm() : FormatForm("reports/analysis/tlyjcan::P1$QUICKWINDOW", "UpdateJCAnalysisLimits") {
    ruleControls_ = {"?JCL:ANALYSISTYPE",  "?JCL:CHANGEORDERDETAIL", "?JCL:SELECTEDJOBS", "?JCL:SELECTEDCUSTOMERS",
                     "?JCL:SELECTEDCOSTCODES", "?JCL:SELECTEDDATES", "?JCL:SELECTEDFP",    "?LOC:SELECTGROUPS",
                     "?JCL:SELECTEDACCOUNTS", "?JCL:GJOURNAL"};
    radiosOnFocus_ = {std::begin(kRadiosOnFocus), std::end(kRadiosOnFocus)};
    blankTosFilled_ = kJobTo | kCustomerTo | kCostCodeTo | kAccountTo | kJournalTo | kDateTo | kPeriodTo;
    // The format may still be looked at, printed and its columns designed.
    lockedSaveWarns_ = true;
    frameSetup_.spellProcedure = 167;
    frameSetup_.helpTopic = kHelpOther;
    tabHelp_ = {{"?TAB:2", "html/JC_Analysis_Reports.htm#jc_analysis_report_format_tab"},
                {"?TAB:3", "html/JC_Analysis_Reports.htm#jc_analysis_report_special_tab"}};
    frameSetup_.autoEntryControls = {"?JCL:AccountFrom", "?JCL:AccountTo", "?JCL:CostCodeFrom",
                                     "?JCL:CostCodeTo",  "?JCL:Groups",    "?JCL:JobFrom",
                                     "?JCL:JobTo",       "?JCL:NameTo",    "?JCL:ReportTitle"};
    frameSetup_.dateEntries = {{"?JCL:ACTIVITYDATE", "?CALENDARACTIVITYDATE"}};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},           {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"}, {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"},
                                 {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"}, {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
                                 {"?JCL:ACCOUNTFROM", "?LOOKUPACCOUNTFROM"},   {"?JCL:ACCOUNTTO", "?LOOKUPACCOUNTTO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},             {"?JCL:FPTO", "?LOOKUPFPTO"}};
    editControls_ = {std::begin(kLockedControls), std::end(kLockedControls)};
  }

 protected:
  void defaultFormat() override { DefaultAnalysisFormat(JCL); }

  std::string caption() const override {
    const std::string title = JCL.ReportTitle.clip();
    return Request == InsertRecord   ? "Adding an Analysis Report  (New)"
           : Request == ChangeRecord ? "Changing an Analysis Report  (" + title + ")"
           : Request == ViewRecord   ? "View Record"
                                     : "  (" + title + ")";
  }

  void prepareWindow() override {
    date_ = rt::TODAY();
    time_ = rt::CLOCK();
  }

  // The frame comes first, as the steps after it look up controls on the window. showRecord comes
  // last because its applyRules decides what shows and ends by drawing the window.
  void openForm() override {
    openFrame(frameSetup_, editControls_);
    captionCostTypes();
    hideForceSubcontracts();
    for (const auto& [label, tip] : kTips)
      if (ui::Control* c = window->control(feq(label))) c->tip = tip;
    // load works on a local string, and whatever it leaves there goes back to the row, so row and
    // designer start from the same layout.
    std::string layout = JCL.ColumnLayout.str();
    designer_.load(layout);
    JCL.ColumnLayout = layout;
    window->setList(feq("?AVAILABLELIST"), &availableList_);
    window->setList(feq("?USEDLIST"), &usedList_);
    layOutSample();
    showRecord();
  }

 public:
  // The column designer and the burden limit; the rest is every limits
  // form's.
  int takeOwnAccepted(int f) override {
    // The designer gets the first look. A return of -1 says that the control is not one handled
    // here; handled controls return Benign.
    if (takeDesignerButton(f)) return classlib::Level::Benign;
    if (f == feq("?BURDEN")) {
      // Entries on screen go to the row before the called procedure runs, and the rules are
      // applied again once it returns.
      window->update();
      CallProcedure("UPDATEBURDENLIMIT");
      applyRules();
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

 private:
  static constexpr const char* kHelpOther =
      "html/JC_Analysis_Reports.htm#jc_analysis_report_add_or_change_a_report";

  void bindFields() override {
    window->bind("LOC:Date", date_);
    window->bind("LOC:Time", time_);
    window->bind("LOC:IncludeDetail", includeDetail_);
    window->bind("LOC:SummarizeLabor", summarizeLabor_);
    window->bind("LOC:UseBudget", useBudget_);
    window->bind("LOC:SelectGroups", selectGroups_);
    window->bind("COMPANYNAME", COMPANYNAME);
    bindPickers();
  }

  // The company's percent-complete method decides subcontracts itself.
  void hideForceSubcontracts() {
    db::TableScope tables{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // Hidden only when the row was read and the method is above 1: a method of 1 shows the
    // control, 2 hides it, and a failed read leaves it showing.
    const bool hide = rt::ERRORCODE() == 0 && SYS.PercentCompleteMethod.value() > rt::Decimal(1);
    window->hide(feq("?JCL:COMMITTEDCOSTSUMMARY"), hide);
  }

  // The row shown: the form's own choices read from it, then the rules.
  void showRecord() override {
    const std::string detail = JCL.UDJournal2Text.str();
    // The first character holds the detail choice and the second the labor choice, so "10" means
    // detail without labor. The size tests make a missing character count as off.
    includeDetail_ = detail.size() >= 1 && detail[0] == '1';
    summarizeLabor_ = detail.size() >= 2 && detail[1] == '1';
    useBudget_ = JCL.UDJournal1Text.clip() == "1";
    selectGroups_ = JCL.SelectedGroups.clip() == "1";
    showPickers();
    applyRules();
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    // The entries are brought into JCL first, so the copy taken below has what the user sees and
    // not what was last stored.
    window->update();
    // The form's own choices stay as shown and are packed at the next save.
    const std::uint8_t detail = includeDetail_, labor = summarizeLabor_;
    const JCLIMITS_Record shown = JCL;
    DefaultAnalysisFormat(JCL);
    // Names are carried over here and their ids just below, so that a name and its id stay a pair.
    for (auto [field, from] : {std::pair{&JCL.ProjectManager, &shown.ProjectManager},
                               std::pair{&JCL.Superintendent, &shown.Superintendent}})
      *field = *from;
    JCL.ProjectManagerID = shown.ProjectManagerID;
    JCL.SuperintendentID = shown.SuperintendentID;
    // The lists go only when the form is saved; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    // These two are reset by hand: showRecord is not called here, and finishFormat would otherwise
    // pack the old choices back into the cleared row.
    useBudget_ = 0;
    selectGroups_ = 0;
    jobDateKind_ = JobDateKindTexts()[0];
    includeDetail_ = detail;
    summarizeLabor_ = labor;
    applyRules();
  }

  // What the choices on screen enable, show or hide.
  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    for (const RangeControls& r : kRanges) {
      const ui::Control* option = window->control(feq(r.option));
      // selected counts from 1, so all, range and list become 0, 1 and 2. A missing option control
      // counts as 0, which hides both the range controls and the list button.
      const int chosen = option ? option->selected - 1 : 0;
      for (const char* c : r.range) window->hide(feq(c), chosen != 1);
      window->hide(feq(r.list), chosen != 2);
    }
    for (const char* c : {"?JCL:GJOURNAL", "?JCL:GROUPS"}) enable(c, selectGroups_ != 0);
    enableDateRanges();
    enable("?INSURANCEGROUP", JCL.SelectedAccounts != 0);
    applyTypeRules();
    window->display();
  }

  // Options that only some report types read.
  void applyTypeRules() {
    const std::string t = JCL.AnalysisType.clip();
    const bool complete = t == "A" || t == "S";
    window->disable(feq("?BURDEN"), t != "K");
    // The designer's tab shows for the user-defined report only; its lists
    // are packed whatever the type, so a layout survives a change of type.
    window->hide(feq("?TAB:4"), t != "U");
    window->hide(feq("?TAB:TRADE"), t != "M");
    for (const char* c :
         {"?LOC:INCLUDEDETAIL", "?LOC:SUMMARIZELABOR", "?BYPAIDDATE", "?CODETAILBYORDER", "?CODETAILBYCODE"})
      window->disable(feq(c), !complete);
    // Needs both type A or S and change-order detail switched on, so the rules have to run again
    // when either changes.
    window->disable(feq("?JCL:SELECTEDEQUIPMENT"), !complete || JCL.ChangeOrderDetail == 0);
    // Type O disables the whole set. ?TAB:3 also stays disabled while another user's lock holds,
    // or this pass would open a tab the lock had closed. The text is compared as a std::string
    // because == on two char pointers compares addresses.
    for (const char* c : {"?JCL:CHANGEORDERDETAIL", "?JCL:JCJOURNAL", "?JCL:PRINTNOTES", "?JCL:PRINTORDER",
                          "?JCL:DETAILSUMMARY", "?JCL:ORIENTATION", "?TAB:3"})
      window->disable(feq(c), t == "O" || (!owner_.empty() && c == std::string("?TAB:3")));
    if (Request == DeleteRecord || Request == ViewRecord) {
      for (const char* c : {"?LOADDEFAULTS", "?SAVEANDPRINT"}) window->disable(feq(c));
    }
  }

  // The column designer's buttons and double clicks; false for other
  // fields.
  bool takeDesignerButton(int f) {
    const int available = feq("?AVAILABLELIST"), used = feq("?USEDLIST");
    const bool doubleClick = window->keyCode() == ui::Key::MouseLeft2;
    // Rows for the designer count from 0, with -1 when nothing is selected.
    const int availableRow = window->control(available)->selected - 1;
    const int usedRow = window->control(used)->selected - 1;
    if (f == feq("?ADDCOLUMN") || (f == available && doubleClick)) {
      // A false return brings up the message; the lists are then simply shown again.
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
    // The move buttons differ only in the designer method they call, so the button picks a member
    // pointer. None picked means that the control is not the designer's.
    int (ColumnDesigner::*move)(int) = nullptr;
    if (f == feq("?MOVETOP")) move = &ColumnDesigner::moveToTop;
    else if (f == feq("?MOVEUP")) move = &ColumnDesigner::moveUp;
    else if (f == feq("?MOVEDOWN")) move = &ColumnDesigner::moveDown;
    else if (f == feq("?MOVEBOTTOM")) move = &ColumnDesigner::moveToBottom;
    if (!move) return false;
    if (usedRow < 0) return true;
    // The designer counts rows from 0 and the list from 1: a column moved to place 1 is
    // highlighted as list row 2. Add and remove pass 0 instead, which leaves the highlight alone.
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
    // Captions are hidden first so that a removed column leaves nothing behind; those in use are
    // shown again below.
    for (const char* label : kCaptions) window->hide(feq(label));
    const auto heading = designer_.sampleHeading();
    for (std::size_t n = 0; n < heading.size(); ++n) {
      for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // The caption text ties a heading to its catalogue column, and that column's index picks
        // the control, so kCaptions needs an entry for every catalogue column. Heading n and used
        // column n are taken to be the same column.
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

  // Packing at save: the form's own choices into the row.
  void finishFormat() override {
    packPickers();
    JCL.ModifyDate = rt::TODAY();
    JCL.ColumnLayout = designer_.pack();
    std::string detail = JCL.UDJournal2Text.str();
    // Makes sure of three characters before the first two are set; an existing third one is kept.
    // An empty text with detail on and labor off becomes "10 ", which showRecord reads back the
    // same way.
    detail.resize(3, ' ');
    detail[0] = includeDetail_ ? '1' : '0';
    detail[1] = summarizeLabor_ ? '1' : '0';
    JCL.UDJournal2Text = detail;
    JCL.UDJournal1Text = useBudget_ ? "1" : "";
    JCL.SelectedGroups = selectGroups_ ? "1" : "";
    // The browse walks its formats by this report name, so the row must carry it to be found
    // there.
    JCL.Report = kAnalysisReport;
  }
  void printFormat(const JCLIMITS_Record& f) override {
    // The hand-over must come first, as the report takes its filter and queues from globals.
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }

  std::uint8_t includeDetail_ = 0, summarizeLabor_ = 0, useBudget_ = 0, selectGroups_ = 0;
  std::int32_t date_ = 0, time_ = 0;
  ColumnDesigner designer_;
  // Declared after designer_ because members are built in order of declaration, and both lists
  // take references to its vectors.
  DesignerList availableList_{designer_.available()}, usedList_{designer_.used()};
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void UpdateJCAnalysisLimits() {
  tlyjc::analysis::LimitsForm form;
  form.Run();
}
