#pragma once
// The job form behind UPDATEJCHEADER, shared by the files that define its
// members, one responsibility each:
//   UpdateJCHeader.cpp: opening and closing, the window's events and keys.
//   JobFormIds.cpp: the job id: numbering, a new job's row, ids taken.
//   JobFormSaving.cpp: the checks before saving, the prompts, the log rows, the opening values.
//   JobFormWindow.cpp: binding, tabs and wizard steps, the window's frame, size and resize rules.
//   JobFormBudget.cpp: the Budget tab's buttons: duplicate, purchase orders, subcontracts.
//   JobFormBilling.cpp: billing methods, phases and draws.
//   JobFormAddresses.cpp: looked-up fields, customers, addresses, maps and envelopes.
//   JobFormOtherTabs.cpp: dates, certification, notes and attachments.
//   JobFormTabLists.cpp: the tabs' lists: their rows, figures, deletes and Send To.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/CALENDARCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/INICLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "frame/CallByName.h"
#include "frame/CaseRule.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "ui/OpenFile.h"
#include "frame/SendToWindow.h"
#include "frame/WindowFrame.h"
#include "kits/ReportDesignerKit.h"
#include "kits/WindowKit.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/AddressTools.h"
#include "siblings/Attachments.h"
#include "siblings/MiscProcedures.h"
#include "tables/codes/ChangeOrderAttachments.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/FieldLookup.h"
#include "tables/codes/NoteTags.h"
#include "tables/codes/PurchaseOptions.h"
#include "tables/jobs/BillingPhases.h"
#include "tables/jobs/BudgetActions.h"
#include "tables/jobs/JobAccess.h"
#include "tables/jobs/JobDeletion.h"
#include "tables/jobs/JobFormFields.h"
#include "tables/jobs/JobFormLists.h"
#include "tables/jobs/JobRoutines.h"
#include "tables/jobs/JobWindows.h"
#include "tables/jobs/NewJobRows.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::jobs {

inline constexpr int kTabs = 11;
inline constexpr const char* kTabTitles[kTabs] = {"General Information", "Budget",          "Change Orders",
                                       "Job Site",            "Certification",   "Architect",
                                       "Financing",           "Billing Information", "Notes",
                                       "User Defined Fields", "Attachments"};

// The job's row: a new job's cancel removes everything filed under it.
class JobRecord : public classlib::FileManagerRecord {
 public:
  JobRecord() : FileManagerRecord(Access_JCHEADER) {}
  int cancelPrime() override {
    if (!primedAtOnce()) return classlib::Level::Benign;
    FormAddingClosed(JCH.RecordID);
    if (!DeleteJobAndRows(false, false)) return classlib::Level::Notify;
    return FileManagerRecord::cancelPrime() == classlib::Level::Benign ? classlib::Level::Benign
                                                                        : classlib::Level::Benign;
  }
};

// An entry checked against the table it names, and the procedure that
// looks it up.
struct JobLookup {
  Lookup field;
  const char* procedure;
};

class JobForm : public classlib::WINDOWMANAGER {
 public:
  JobForm();
  int Init() override;
  void PrimeFields() override;
  void setTitle();
  int TakeAccepted() override;
  int TakeWindowEvent() override;
  int TakeCompleted() override;
  int TakeEvent() override;
  int TakeNewSelection() override;
  int TakeCloseEvent() override;
  int Kill() override;
  void Ask() override { WINDOWMANAGER::Ask(); }

 private:

  static constexpr const char* kMethodUses[6] = {"LaborMethod",    "MaterialMethod", "SubcontractMethod",
                                                 "EquipmentMethod", "GeneralMethod",  "BurdenMethod"};

  static constexpr const char* kMethodControls[6] = {"?LABORMETHOD",    "?MATERIALMETHOD", "?SUBCONTRACTMETHOD",
                                                     "?EQUIPMENTMETHOD", "?GENERALMETHOD",  "?BURDENMETHOD"};

  static constexpr const char* kMarkupControls[6] = {"?JCH:LABORMARKUP",    "?JCH:MATERIALMARKUP",
                                                     "?JCH:SUBCONTRACTMARKUP", "?JCH:EQUIPMENTMARKUP",
                                                     "?JCH:GENERALMARKUP",  "?JCH:BURDENMARKUP"};

  enum ListIndex { Managers, Budget, ChangeOrders, Wages, PhasesAjb, PhasesUpb, PhasesDraw, Notes, Images };

  struct CaseField {
    const char* control;
    const char* key;
  };

  struct KeyButton {
    const char* field;
    const char* button;
  };

  // Calendar buttons with the date each sets and the entry showing it.
  struct CalendarButton {
    const char* button;
    const char* entry;
    rt::Date* date;
  };

  struct SendToList {
    const char* button;
    ListIndex list;
    const char* title;
    const char* folder;
    std::vector<std::pair<int, int>> totals;
    bool totalsOn;
  };

  static inline const SendToList kSendTo[7] = {
      {"?SENDTO", Budget, "Budgeted Cost Codes for Job ", "\\Zentrova\\Job Budget Line Items", {{7, 1}, {8, 1}, {9, 1}}, true},
      {"?SENDTO:2", ChangeOrders, "Change Orders for Job ", "\\Zentrova\\Job Change Orders", {{5, 1}, {6, 1}, {7, 3}}, true},
      {"?SENDTO:3", Wages, "Prevailing Wage Rate Table for Job ", "\\Zentrova\\Job Prevailing Wage Rate Table", {}, false},
      {"?SENDTO:5", PhasesAjb, "Billing Phases for Job ", "", {{9, 1}}, true},
      {"?SENDTO:6", PhasesUpb, "Billing Phases for Job ", "", {{3, 1}}, true},
      {"?SENDTO:4", PhasesDraw, "Billing Phases for Job ", "\\Zentrova\\Job Billing Phases", {{5, 1}}, true},
      {"?SENDTO:7", Notes, "Notes for Job ", "\\Zentrova\\Job Notes", {}, false}};

  struct MoveButton {
    const char* button;
    ListIndex list;
    PhaseMove move;
  };

  static inline const MoveButton kMoves[12] = {
      {"?MOVEUP:6", PhasesAjb, PhaseMove::Up},        {"?MOVETOP:6", PhasesAjb, PhaseMove::Top},
      {"?MOVEDOWN:6", PhasesAjb, PhaseMove::Down},    {"?MOVEBOTTOM:6", PhasesAjb, PhaseMove::Bottom},
      {"?MOVEUP:7", PhasesUpb, PhaseMove::Up},        {"?MOVETOP:7", PhasesUpb, PhaseMove::Top},
      {"?MOVEDOWN:7", PhasesUpb, PhaseMove::Down},    {"?MOVEBOTTOM:7", PhasesUpb, PhaseMove::Bottom},
      {"?MOVEUP", PhasesDraw, PhaseMove::Up},         {"?MOVETOP", PhasesDraw, PhaseMove::Top},
      {"?MOVEDOWN", PhasesDraw, PhaseMove::Down},     {"?MOVEBOTTOM", PhasesDraw, PhaseMove::Bottom}};


  static constexpr const char* kChangeSums[9] = {
      "InternalBudgetChanges",  "ApprovedContractChanges", "ApprovedBudgetChanges",
      "PendingContractChanges", "PendingBudgetChanges",    "RejectedContractChanges",
      "RejectedBudgetChanges",  "TotalContractChanges",    "TotalBudgetChanges"};

  static constexpr const char* kCountTexts[7] = {
      "LOC:RecordCountDisplayBudget", "LOC:RecordCountDisplayCO",  "LOC:RecordCountDisplayCert",
      "LOC:RecordCountDisplayAJB",    "LOC:RecordCountDisplayUPB", "LOC:RecordCountDisplayDraw",
      "LOC:RecordCountDisplayNotes"};

  struct ListSpec {
    const char* list;
    db::File* file;
    const db::Key* key;
    const char* jobField;
    const char* procedure;
    const char* insert;
    const char* change;
    const char* remove;
    const char* count;
  };
  bool viewOnly() const { return Request == classlib::ViewRecord; }
  std::string jobId() const { return JCH.JobID.clip(); }
  bool is(int f, const char* label) const { return f && f == feq(label); }
  void showPreview() { ShowAttachmentPreview(*window, preview_, fetchHighlighted(Images)); }

  // UpdateJCHeader.cpp
  static std::vector<db::FILEMANAGER*> tables();
  struct Shown {
    std::string screen;
    rt::Value value;
    bool differs(const Shown& now) const;
  };
  std::map<int, Shown> typedFields() const;
  void keepShown();
  void keepWhatChildrenStored(const std::map<int, Shown>& before);
  bool opensChildren(int f) const;
  bool typedChanges() const;
  bool cancelConfirmed();
  int takeEvent();
  int TakeFieldEvent() override;
  int TakeSelected() override;
  bool takeAction(int f);
  bool takeWindowKey(int key);
  void setUpWindowKeys();

  // JobFormIds.cpp
  bool readSettings();  // false when the settings row cannot be read (told)
  void takeNextJobId();
  void giveBackJobId();
  void writeNewRow(bool report = true);
  void leaveGeneralTab();
  std::optional<bool> idTaken();
  void refuseTakenId();
  void checkJobId();

  // JobFormSaving.cpp
  void writeChangedContract();
  void backTo(int step, const char* control);
  bool okChecks();
  bool targetFringesOk();
  bool contractMatchesPhases();
  rt::Decimal phaseTotal();
  int managerCount();
  void readPrompts();
  void writePrompts();
  void prepareRecord();
  void takeTotalBudget();
  void log(const std::string& text);
  void writeLogRows();
  void openingValues();
  void fillCreationDate();

  // JobFormWindow.cpp
  void bindWindow();
  void Reset(bool force) override;
  void boldTabCaptions();
  // One user action tells a table's failed read once: a piece whose reads
  // since `pieceStart` failed tells it unless a read of the same table
  // already failed earlier in the action (told by the piece that met it).
  static bool tellUnlessWholeOnce(std::uint64_t pieceStart, db::ERRORCLASS& errors);
  // Marks the start of the user action the form handles now.
  static void beginAction();
  void bindListLocals();
  void afterOpen();
  int tabFeq(int n) const;
  void stepWizard(int direction);
  void hideIf(const char* label, bool hidden);
  bool fetchHighlighted(ListIndex i);
  void reloadList(ListIndex i);
  void forcedRefresh();
  static int ask(const std::string& text, const std::string& title, const char* buttons = "&Yes|&No",
                 int deflt = 1);
  static const std::vector<CaseField>& caseFields();
  static const std::vector<KeyButton>& f2Buttons();
  std::vector<CalendarButton> calendars();
  void setUpFrame();
  // The least size, set before the window opens so that it opens inside a
  // short screen.
  void setLeastSize();
  static std::vector<std::string> autoEntryControls();
  static std::vector<WindowFrameSetup::Follow> resizeRules();
  void setUpAttachmentPreview();
  void sizeOnOpening();
  bool savedPlaceRestored() const;

  // JobFormBudget.cpp
  void contractFigures();
  void callAndRefresh(const char* procedure);
  bool takeBudgetAction(int f);
  void duplicate();
  void createPurchaseOrders();
  static std::string skippedText(const std::vector<std::string>& skipped);
  void printSubcontract();

  // JobFormBilling.cpp
  void addPhaseAgain();
  std::array<decltype(JCH.LaborFlag)*, 6> methodFlags();
  void showBillingMethods();
  void showPhaseControls();
  void showBillingType();
  void showCraftTableDescription();
  bool prepareDrawAdd();
  bool takeBillingAction(int f);
  static void fetchPhaseRecord(std::int32_t id);
  void autoCreate();
  void forceDefaultRetention();
  void resetDraws();

  // JobFormAddresses.cpp
  bool lookupField(const JobLookup& l);
  bool lookupButton(const JobLookup& l);
  bool takeAddressAction(int f);
  bool takeEnvelopeOrMap(int f);
  void copyVendorAddress(bool architect);
  void customerChosen();
  void customer2Chosen();
  static bool creditAccepted();
  static void showImportantNotes(std::uint32_t customer);
  void copyCustomerAddress(bool owner);
  void departmentChosen();

  // JobFormOtherTabs.cpp
  bool takeOtherAction(int f);
  void recalcLastDateWorked();
  void addAttachments();
  void openAttachment();
  void toggleNoteTag();
  void tagAllNotes(bool on);

  // JobFormTabLists.cpp
  bool beforeLists(int f);
  void deleteBudgetLine();
  void deleteChangeOrder();
  void deleteWageRow();
  void sendList(int i);
  static const char* listLabel(ListIndex list);
  void enableSendTo();
  void setUpListFigures();
  void takeMainManagerMarkers();
  void setUpLists();

  class TabList : public classlib::BROWSECLASS {
   public:
    std::function<void()> join;
    std::function<void(Row&)> fill;  // colours and icons of the row
    // The list's own order where its key alone does not give it; a header
    // sort replaces it until the header sort is cleared.
    std::string order;
    int SetSort() override {
      if (!order.empty() && SortExpression().empty()) SetSortExpression(order);
      return BROWSECLASS::SetSort();
    }
    bool ValidateRecord() override {
      if (join) join();
      return true;
    }
    void SetQueueRecord(Row& row) override {
      if (fill) fill(row);
    }
  };

  std::vector<std::unique_ptr<TabList>> lists_;

  // What the user can type, as the form last showed or stored it: Esc and
  // Cancel ask before throwing away anything else.
  std::map<int, Shown> shown_;

  JobRecord record_;

  JCHEADER_Record kept_;

  DepartmentLayout departmentLayout_;

  std::string caption_, takenId_, leftId_;

  std::uint32_t keptCustomer_ = 0;

  rt::Decimal keptContract_, keptPhases_;

  rt::FString<30> tabTitle_;

  std::uint8_t entryWizard_ = 0, savedMark_ = 0;

  USERDEF_Record promptsAtOpening_{};
  bool promptsUnread_ = false;  // the form shows blank prompts in place of the company's

  int step_ = 1;

  bool defaultBudgetDone_ = false;

  std::size_t logged_ = 0;

  std::uint8_t mainManagerIcon_ = 2;

  rt::FString<20> managerTitle_, markup_;

  rt::FString<30> certDesc_, fringeTableDesc_;

  rt::FString<50> phaseDescription_;

  rt::Dec<15, 2> drawContract_;

  rt::FString<1> tagStr_;

  rt::FString<50> customerName_;

  rt::FString<40> customer2Name_;

  rt::FString<20> departmentName_;

  rt::Dec<15, 2> approvedChanges_, currentBudget_, anticipatedProfit_, retentionRemaining_, totalContractAmount_;

  rt::Dec<15, 2> totalOriginalBudget_, totalCostToDate_;

  std::uint16_t numberOfChangeOrders_ = 0;

  rt::Dec<15, 2> changeSums_[9];

  rt::FString<20> countText_[7];

  rt::FString<25> methodText_[6];

  rt::FString<40> craftTableDescription_;

  rt::FString<40> targetFringeType_;

  rt::FString<14> codeLookup_;

  SendToGroup sendTo_[7];

  SendToMenuItems sendToItems_;

  AttachmentPreview preview_;

  ui::Rect designed_;
  // The smallest size the form may have: the design's, or as short as the
  // screen when the screen is shorter.
  ui::Rect least_;

  std::vector<std::string> droppedFiles_;

  kits::tagHTMLHelp help_;

  WindowFrame frame_;

  std::vector<std::unique_ptr<classlib::WindowComponent>> helpers_;
};

}  // namespace tlyjc::jobs
