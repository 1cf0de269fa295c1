#pragma once
// What every family's limits form does with a saved format (the buffer of
// the family's format table, JCLIMITS unless said): the owner's lock on delete and save, list rows that follow the
// form's save or cancel (a cancelled new format leaves none), the list,
// user-defined and bar-colour buttons, and "Save and Print" where a failed
// write prints nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/TableScope.h"
#include "frame/WindowFrame.h"
#include "reports/common/FormatPickers.h"
#include "reports/common/FormatTable.h"
#include "rt/FString.h"
#include "ui/ListSource.h"

namespace tlyjc {

// The prompts, entries and lookup buttons of the job and customer ranges.
extern const char* const kJobRangeControls[6];
extern const char* const kCustomerRangeControls[6];

// The form's caption for a request: "View Record", "Adding a " & noun &
// "  (New)", "Changing a " & noun & "  (" & title & ")", and for a delete
// the title part alone.
std::string FormatCaption(int request, std::string_view noun, std::string_view title);

// "Confirm Loading Default Limits": true when the user answered Yes.
bool ConfirmLoadDefaults();

// The table of the form's format: a save it refuses is told in the user's
// words, and the form stays open to try again or cancel.
class FormatFile : public classlib::FileManagerRecord {
 public:
  using FileManagerRecord::FileManagerRecord;
  int insert() override;
  int update() override;
};

class FormatForm : public classlib::WINDOWMANAGER {
 public:
  FormatForm(const char* window, const char* help, const FormatTable& table = JobCostFormats());

  // Opens the form on its request: a delete is answered without showing it
  // (initDeleteRequest); otherwise a new format takes the family's defaults,
  // a format without an owner takes the signed-on user, the lists are kept,
  // the window's variables bound, the user list filled and the caption set;
  // then the window opens with its frame and shows the row (openForm). A
  // family's differences are the hooks and settings below.
  int Init() override;
  int TakeEvent() override;
  // The events every limits form answers alike: the form's own fields
  // first (takeOwnAccepted), then the rule controls, list buttons, help,
  // Load Defaults, pickers and save buttons; radios that act on focus and
  // blank "To" entries on Selected; the rule controls and fiscal periods on
  // NewSelection; OK's finishing (refused under another user's lock). A
  // form's differences are the settings below.
  int TakeAccepted() override;
  int TakeSelected() override;
  int TakeNewSelection() override;
  int TakeCompleted() override;
  int Kill() override;
  // The lookups of the range entries: 1-2 jobs, 3-6 customers, 7-8 cost
  // codes. A view answers cancelled without opening.
  using WINDOWMANAGER::Run;
  int Run(int number, int request) override;

 protected:
  // Opens the table and reads the requested row. A delete request is
  // answered here (refused under another user's lock; otherwise the class
  // library asks, and the format's lists and favourites go with it): true
  // then, with Init's answer in `rv`.
  bool initDeleteRequest(int& rv);
  // Keeps the lists as they are, to give back on cancel; notes the owner
  // whose lock holds.
  void keepLists();
  // The furniture of every limits form, once the window is open: placed at
  // STARTX, STARTY, F10 on OK, Enter and the arrows between controls, the
  // clipboard pop-up, the designed size as the smallest, the title's case
  // rule and the date keys of the job-date and transaction-date entries;
  // `fs` brings the family's help topic, remembered and lookup entries. A
  // format locked by another user then has `editControls` disabled and
  // closes without asking.
  void openFrame(WindowFrameSetup fs, const std::vector<const char*>& editControls);
  // The six cost-type check boxes ("?JCL:TYPEL" …) captioned with the
  // company's cost-type names, where it has them.
  void captionCostTypes();
  // The list, user-defined and bar-colour buttons; false for other fields.
  bool takeListButton(int field);
  // Saves when the user may, then prints; a failed write prints nothing.
  void saveAndPrint();
  // "Save and Print", and OK on a format another user locked (closes as a
  // look): the answer, or -1 for other fields.
  int takeSaveButtons(int field);

  // The opening's hooks, in the order Init calls them.
  // The family's defaults of a new format.
  virtual void defaultFormat() {}
  // The row made ready to show once its owner is set.
  virtual void completeFormat() {}
  // The window's variables; unless the form says otherwise, the pickers'.
  virtual void bindFields() { bindPickers(); }
  // The window's title; unless the form says otherwise, FormatCaption of
  // the request, caption_ and the format's title.
  virtual std::string caption() const;
  // What the window holds before it opens (captions, list sources).
  virtual void prepareWindow() {}
  // Once the window is open; unless the form says otherwise, the frame
  // (frameSetup_, editControls_) and the row shown, in the order
  // showsRowFirst_ says.
  virtual void openForm();
  // The row in the controls.
  virtual void showRecord() { window->display(); }

  // The noun of the window's title ("Bonding Report").
  const char* caption_ = "";
  // The family's help topic, remembered, lookup and date entries.
  WindowFrameSetup frameSetup_;
  // Each tab's own part of the family's help page (its tab and topic):
  // F1 and Help open the part of the tab showing; a tab not listed, and a
  // form without the list, open frameSetup_'s topic.
  std::vector<std::pair<const char*, const char*>> tabHelp_;
  // What another user's lock disables.
  std::vector<const char*> editControls_;
  // The row is shown before the frame is set up, not after.
  bool showsRowFirst_ = false;

  // A field the form answers itself, before the shared ones: the answer,
  // or -1 for the shared handling.
  virtual int takeOwnAccepted(int field) { return -1; }
  // What the choices on screen enable, show or hide.
  virtual void applyRules() {}
  // "Load Defaults" (the form asks first).
  virtual void loadDefaults() {}

  // Options and check boxes whose change applies the rules again.
  std::vector<const char*> ruleControls_;
  // Radios that take effect as the focus moves onto them (not on a look or
  // under another user's lock).
  std::vector<const char*> radiosOnFocus_;
  // The "To" entries that start from their "From" when they get the focus
  // blank (or zero).
  enum BlankTo : unsigned {
    kJobTo = 1,
    kCostCodeTo = 2,
    kCustomerTo = 4,
    kAccountTo = 8,
    kJournalTo = 16,
    kDateTo = 32,
    kPeriodTo = 64,
  };
  unsigned blankTosFilled_ = 0;
  // OK under another user's lock stores nothing.
  bool refuseLockedCompletion_ = true;
  // ... and says why, keeping the form open (else OK closes it as a look).
  bool lockedSaveWarns_ = false;
  // The family's JCL:Report, and the procedure that prints a saved format
  // handed its id in REPORTFILTER (none: nothing prints).
  const char* reportKind_ = "";
  const char* printProcedure_ = nullptr;

  // The form's controls into the buffer before a save.
  virtual void takeControls() {}
  // The buffer completed for storing; unless the form says otherwise: the
  // pickers' choices, today's date and the family's report kind
  // (reportKind_).
  virtual void finishFormat();
  // Prints the saved format: a JCLIMITS family's format, kept in the buffer
  // around the report (it may read other rows into it).
  virtual void printSaved();
  // Unless the form says otherwise: printProcedure_ run on the format's id.
  virtual void printFormat(const JCLIMITS_Record&);
  virtual void showBarColour();

  // The pickers the JCLIMITS families' forms share, on their controls when the
  // window has them: the user list, job-date kind, category, billing type,
  // fiscal periods with their descriptions, departments and the five
  // personnel lists.
  void bindPickers();
  void fillUsers();
  // Shows the buffer in the pickers (opening and Load Defaults).
  void showPickers();
  void fillPersonnel();
  void showPeriodDescriptions();
  // The pickers' choices into the buffer (before a save).
  void packPickers();
  // An accepted picker, range entry, lookup or calendar button: its
  // answer, or -1 when `f` is none of them. Entries are validated (jobs
  // searched by what was typed, then looked up) except while the window
  // accepts all its fields.
  int takePickerAccepted(int f);
  // The job-date, date and fiscal-period ranges enabled by their choices.
  void enableDateRanges();
  // A selection's controls by its radio (`selected`: JCL:SelectedJobs …):
  // the `range` controls on for a range (1), the `editList` button on for
  // a list (2).
  void enableSelection(std::span<const char* const> range, const char* editList, int selected);
  // The fiscal-period entries spin from the ledger's first period to its
  // last.
  void limitFiscalPeriods();
  // A picker changed what the form's rules depend on (the job-date kind).
  virtual void pickersChanged() { applyRules(); }

  // A customer accepted in "From" fills an empty "To".
  bool customerFromFillsTo_ = true;

  WindowFrame frame_;

  const FormatTable& table_;
  FormatFile file_;
  std::string owner_;
  // A locked format's lists are given back on cancel too.
  bool restoreListsWhenLocked_ = true;

 private:
  bool acceptJob(int entry);
  bool lookupJob(int entry, bool button);
  bool acceptCustomer(int entry, bool button);
  bool acceptCode(int entry, bool button);
  void lookupPeriod(bool from);
  void calendar(int button);
  void fillDepartments();
  void takeManager(bool superintendent);
  bool isRuleControl(int field) const;
  void chooseRadio(int radio);
  void fillBlankTo(int field);
  void lockedMessage();

 protected:
  bool usesDepartments_ = false;
  rt::FString<20> category_, billingType_;
  rt::FString<30> jobDateKind_;
  std::uint8_t inactiveManagers_ = 0;
  rt::FString<20> fpFromDescription_, fpToDescription_;
  rt::FString<30> projectManager_, superintendent_, salesman_, foreman_, estimator_;
  std::vector<PersonnelRow> managers_, superintendents_;
  ui::StringListSource departments_;

 private:
  std::vector<LIMLIST_Record> keptLists_;
  bool listsKept_ = false;
  db::TableScope formats_;  // the format table, from the request's first read to Kill
};

}  // namespace tlyjc
