/*
 * Copies budget lines of a job to another group code, for the whole job, one source group or a
 * picked set. The window turns the choice into a list of record ids; DuplicateBudgets reads each
 * line into the shared JCC buffer, turns the buffer into the copy and adds it. The copies and the
 * job totals go into one transaction, so a failure leaves neither. Lines whose copy already exists
 * are passed over and named in the closing message, after which the window reads its lists again.
 */
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/Duplicate.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/codes/JobTotals.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace tlyjc::budgets {

namespace {

// Each part is padded to its fixed width (10, 10, 1 and 3), giving 24 characters. Job "J100", code
// "0100", type L and group "A" therefore have blanks between them, and an unpadded id would not
// match the key.
std::string recordIdOf(const std::string& job, const std::string& code, const std::string& type,
                       const std::string& group) {
  return std::string(rt::FString<10>(job).view()) + std::string(rt::FString<10>(code).view()) +
         std::string(rt::FString<1>(type).view()) + std::string(rt::FString<3>(group).view());
}

// The line with this record id (its key compares without case), read by
// the key's index without filling the record buffer; nothing (the thread's
// error set) when it could not be read.
std::optional<bool> lineExists(const std::string& recordId) {
  bool found = false;
  // The callback runs only for a row with this key, so being called at all is the answer.
  if (!db::eachKeyRow(JCC_KEYRECORDID, {"PrimaryRecordID"}, {rt::Value(recordId)},
                      [&](const db::ColumnRow&) { found = true; }))
    return std::nullopt;
  rt::clearError();
  return found;
}

// Turns the line in the JCC buffer into its copy. Fields not set here, such as the description,
// keep the source line's values, so a new field that gathers costs or progress must be reset here
// too.
void makeCopy(const std::string& group, bool zeroAmounts) {
  JCC.GroupCode = group;
  // Mask and record id are both built from the new group and must change with it: "0100", L and
  // group "B" give the mask "0100LB".
  JCC.EntryMask = JCC.CostCode.clip() + JCC.CostType.clip() + JCC.GroupCode.clip();
  JCC.RecordID = recordIdOf(JCC.JobID.clip(), JCC.CostCode.clip(), JCC.CostType.clip(), group);
  const rt::Decimal zero;
  // Costs, billings and field reports belong to the source line, so the copy starts at zero even
  // when the budget amounts are kept.
  for (auto* d : {&JCC.CostToDate, &JCC.FieldReportValue, &JCC.CostToCompleteReported,
                  &JCC.AddlCostToCompleteReported, &JCC.PastYearCosts, &JCC.CommittedCosts, &JCC.CostThisPosting,
                  &JCC.TemporaryFieldCosts, &JCC.BilledThisPosting, &JCC.BilledToDate, &JCC.NewCostToDate,
                  &JCC.Backcharged, &JCC.FieldReportQuantity})
    *d = zero;
  for (auto* d : {&JCC.UnitsToDate, &JCC.UnitsThisPosting, &JCC.NewUnitsToDate}) *d = zero;
  JCC.RetentionPercent = zero;
  JCC.PercentComplete = 0.0;
  JCC.FieldReportValueChanged = 0;
  JCC.FieldReportQuantityChanged = 0;
  // Only the budget figures depend on the user's choice, in money and in units.
  if (zeroAmounts) {
    for (auto* d : {&JCC.OriginalBudget, &JCC.ChangeOrders, &JCC.CurrentBudget, &JCC.PriorMonthBudget}) *d = zero;
    for (auto* d : {&JCC.OriginalUnitBudget, &JCC.ChangeOrderUnits, &JCC.CurrentUnitBudget}) *d = zero;
  }
}

}  // namespace

DuplicateResult DuplicateBudgets(const DuplicateRequest& request) {
  DuplicateResult result;
  // Brought to the field's width and clipped, so the group in the mask and the one in the record
  // id come from the same text.
  const std::string target = rt::FString<3>(request.targetGroup).clip();
  const rt::FString<3> source(request.sourceGroup);
  int created = 0;
  JobTotals totals(request.job);
  // Every read inside the run's transaction too: reads outside one each
  // take and drop the company's read lock.
  result.written = RunAllOrNothing({&JCCOST}, [&]() -> std::string {
    // Ids this run has already dealt with, in upper case because the key ignores case. Copying
    // 0100LA and 0100LB to group C gives the same id twice: the first is added, the second is
    // reported.
    std::set<std::string> planned;
    for (const auto& id : request.recordIds) {
      db::CLEAR(JCC);
      JCC.RecordID = id;
      db::GET(JCCOST, JCC_KEYRECORDID);
      if (rt::ERRORCODE() == rt::kRecordNotFound) {
        rt::clearError();
        continue;  // gone since the list was read
      }
      if (rt::ERRORCODE()) return ReadingFailure("JCCost", id);
      // For kind G the ids of the whole job may be passed in; the group is known only once the
      // line has been read, so the others are dropped here.
      if (request.kind == 'G' && JCC.GroupCode != source) continue;
      // Kept before makeCopy overwrites it, because the messages name the source line and not the
      // copy.
      const std::string mask = JCC.EntryMask.clip();
      makeCopy(target, request.zeroAmounts);
      const std::string newId(JCC.RecordID.view());
      // A copy into the line's own group, or of a code the group has (or
      // gets earlier in this run): left out, named in the result.
      bool there = !planned.insert(rt::UPPER(newId)).second;
      // An id met earlier in the run needs no read of the table.
      if (!there) {
        const std::optional<bool> exists = lineExists(newId);
        if (!exists) return ReadingFailure("JCCost", mask);
        there = *exists;
      }
      if (there) {
        result.alreadyThere.push_back(mask);
        continue;
      }
      // The buffer still holds the source line's primary id, which the new row must not carry.
      JCC.PrimaryRecordID = 0;
      db::ADD(JCCOST);
      if (rt::ERRORCODE()) return RowFailure("Inserting JCCost", JCC.EntryMask.clip());
      ++created;
    }
    // Written after the last copy and inside the transaction, so a failure here takes the copies
    // back as well.
    if (!totals.write()) return totals.failure();
    return {};
  });
  // The count is handed over only after the commit. After a rollback the list of skipped lines is
  // emptied too, so the result does not report on a run that changed nothing.
  if (result.written) {
    result.created = created;
    totals.bufferTakes();
  } else {
    result.alreadyThere.clear();
  }
  return result;
}

// The "|" characters are line breaks in the message box. Skipped lines are listed even when no
// copy was made.
std::string DuplicateResultText(const DuplicateResult& r) {
  std::string text;
  if (r.created == 0)
    text = "The process has been completed; however, no new|budget codes were created.";
  else if (r.created == 1)
    text = "The process has been completed, one new|budget code has been created.";
  else
    text = "The process has been completed, " + std::to_string(r.created) + " new|budget codes have been created.";
  if (!r.alreadyThere.empty()) {
    text += "||These budgets were not copied, the group already has them:|";
    // Sorted in a copy, since the result is const and keeps the order of the run.
    std::vector<std::string> masks = r.alreadyThere;
    std::sort(masks.begin(), masks.end());
    for (const auto& m : masks) text += "   " + m + "|";
  }
  return text;
}

namespace {

// recordId is not shown in a column; it is what a chosen row passes on to DuplicateBudgets.
struct ListRow {
  std::string mask, description, recordId;
};

class RowsSource : public StripedRows {
 public:
  std::vector<ListRow> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    return column == 1 ? r.mask : column == 2 ? r.description : std::string();
  }
  void sort() {
    // Stable, so rows with equal masks keep their order when the list is sorted again after a
    // move.
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) { return a.mask < b.mask; });
  }
};

// The window holds the job's lines in two lists, and moving a row takes it out of one and puts it
// into the other, so a line is not offered twice.
class DuplicateWindow : public AuxWindow {
 public:
  DuplicateWindow() : AuxWindow("DUPLICATECODES$WINDOW", "DuplicateCodes") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    job_ = rt::SUB(std::string(JOBFIELD.view()), 1, 10);
    files_.open(Relate_JCCOST);
    window->bind("TargetGroup", target_);
    window->bind("SourceGroup", source_);
    window->bind("LOC:Kind", kind_);
    // Starts with all lines; enableByKind, called after Open, then locks the source group and the
    // lists to match.
    kind_ = "A";
    F10Control = feq("?CLOSE");
    CancelControl = feq("?CLOSE");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    autoEntry_.INITSECTION("DuplicateCodes", window.get());
    autoEntry_.REGCONTROL("?TARGETGROUP");
    autoEntry_.REGCONTROL("?SOURCEGROUP");
    Open();
    window->setList(feq("?AVAILABLE"), &available_);
    window->setList(feq("?SELECTED"), &selected_);
    load();
    enableByKind();
    window->select(feq("?TARGETGROUP"));
    return rv;
  }
  int TakeEvent() override {
    // The auto-entry helper sees each event first; what it handles does not reach the window.
    if (autoEntry_.TakeEvent()) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  // Accepting a row in either list moves it across like the arrow buttons. Kind and move actions
  // go on to the base class afterwards, while Proceed and Close end here.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?LOC:KIND")) {
      window->update(f);
      enableByKind();
    } else if (f == feq("?MOVERIGHT") || f == feq("?AVAILABLE")) {
      move(available_, selected_, feq("?AVAILABLE"));
    } else if (f == feq("?MOVELEFT") || f == feq("?SELECTED")) {
      move(selected_, available_, feq("?SELECTED"));
    } else if (f == feq("?MOVEALLRIGHT")) {
      moveAll(available_, selected_);
    } else if (f == feq("?MOVEALLLEFT")) {
      moveAll(selected_, available_);
    } else if (f == feq("?PROCEED")) {
      proceed();
      return classlib::Level::Benign;
    } else if (f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (Response == 0) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  // A line that could not be read would be left out of "all" or its group
  // unseen: the lists stay empty and the failure is told.
  void load() {
    available_.rows.clear();
    selected_.rows.clear();
    const db::ReadScope reads;
    const rt::FString<10> id(job_);
    db::CLEAR(JCC);
    JCC.JobID = id;
    // Positions before the job's first line; the loop ends at the first line of another job or on
    // an error.
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE() || JCC.JobID != id) break;
      available_.rows.push_back({JCC.EntryMask.clip(), rt::SUB(std::string(JCC.Description.view()), 1, 40),
                                 std::string(JCC.RecordID.view())});
    }
    // Reaching the end of the table is the normal way out, so its error is cleared; a real read
    // failure is still known to the read scope.
    rt::clearError();
    if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) available_.rows.clear();
    available_.sort();
    refresh();
  }
  void refresh() {
    window->changed(feq("?AVAILABLE"));
    window->changed(feq("?SELECTED"));
  }
  void enableByKind() {
    // G opens only the source group, L only the lists and move buttons, and A neither.
    const char k = kind_.view()[0];
    window->disable(feq("?SOURCEGROUP"), k != 'G');
    for (const char* c : {"?AVAILABLE", "?SELECTED", "?MOVERIGHT", "?MOVELEFT", "?MOVEALLRIGHT", "?MOVEALLLEFT"})
      window->disable(feq(c), k != 'L');
  }
  // `list` must be the control that shows `from`, because its selected row, counted from 1, picks
  // the row to move.
  void move(RowsSource& from, RowsSource& to, int list) {
    const int row = window->control(list) ? window->control(list)->selected : 0;
    if (row < 1 || row > from.rowCount()) return;
    // Copied before the erase, which would destroy the row.
    to.rows.push_back(from.rows[static_cast<std::size_t>(row - 1)]);
    from.rows.erase(from.rows.begin() + (row - 1));
    to.sort();
    refresh();
  }
  // Every row across, from the last to the first; the buttons sort the
  // list they fill, Proceed copies in the order the rows came.
  void moveAll(RowsSource& from, RowsSource& to, bool sort = true) {
    while (!from.rows.empty()) {
      to.rows.push_back(from.rows.back());
      from.rows.pop_back();
    }
    if (sort) to.sort();
    refresh();
  }
  void proceed() {
    window->update();
    const char k = kind_.view()[0];
    // A missing target or source group only moves the focus to its field, without a message.
    if (target_.clip().empty()) {
      window->select(feq("?TARGETGROUP"));
      return;
    }
    // Both are fixed three-character fields, so trailing blanks make no difference to the
    // comparison.
    if (target_ == source_) {
      ui::MESSAGE("The Source Group Code cannot be the|same as the Target Group Code.", "Invalid Selections",
                  ui::Icon::Exclamation);
      return;
    }
    if (k == 'G' && source_.clip().empty()) {
      window->select(feq("?SOURCEGROUP"));
      return;
    }
    if (k == 'L' && selected_.rows.empty()) {
      ui::MESSAGE("Please select which budgets should be duplicated.", "No Budgets Selected", ui::Icon::Exclamation);
      return;
    }
    const int answer = ui::MESSAGE(
        "This process will create exact duplicates of|the indicated budgets, with the exception of|the group code, "
        "which will be " +
            target_.clip() +
            " on the|new budget.||Would you like to create the new budgets with|the same budget amounts, or with "
            "zero budgets?",
        "Duplicate Budget Amounts?", ui::Icon::Question, "&Keep Amount|&Zero Amount|&Cancel");
    // Cancel, or any answer but the two amounts, leaves table and lists as they are.
    if (answer != 1 && answer != 2) return;
    // For kinds A and G, whatever is still available joins the selection, so the request covers
    // every line loaded; DuplicateBudgets narrows it to the source group for G.
    if (k != 'L') moveAll(available_, selected_, false);
    DuplicateRequest r;
    r.job = job_;
    r.kind = k;
    r.targetGroup = target_.clip();
    r.sourceGroup = source_.clip();
    r.zeroAmounts = answer == 2;
    for (const auto& row : selected_.rows) r.recordIds.push_back(row.recordId);
    const DuplicateResult result = DuplicateBudgets(r);
    if (result.written) ui::MESSAGE(DuplicateResultText(result), "Process Complete", ui::Icon::Information);
    // Runs after a failure too. It empties the selection and, after a success, shows the new lines
    // among the available ones.
    load();
  }

  std::string job_;
  rt::FString<3> target_, source_;
  rt::FString<1> kind_;
  RowsSource available_, selected_;
  kits::EASYAUTOENTRYCLASS autoEntry_;
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void DUPLICATECODES() {
  tlyjc::budgets::DuplicateWindow w;
  w.Run();
}
