/*
 * Scales imported budgets by a percentage, line by line in a browse or for a whole job at once. In
 * AdjustBrowse a typed percentage is checked by PercentEdit, worked out in the JCC buffer by
 * AdjustLineInBuffer and saved through LineWithTotals. AdjustAll asks for one percentage and hands
 * it to AdjustAllCodes, which reads, checks and writes the lines and the job's totals in one
 * transaction. The job comes from JCH, so that buffer must hold it before either exported function
 * is called.
 */
#include "tables/budgets/Adjust.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/ListHelpers.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/RowUpdate.h"
#include "db/TableScope.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/codes/JobTotals.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "frame/JobCaption.h"

namespace tlyjc::budgets {

rt::Shared<rt::Decimal> AdjustmentPercent;

bool CheckAdjustmentPercent(const rt::Decimal& percent) {
  // Raw 99999 at scale 2 is 999.99, and the absolute value lets one comparison cover both signs:
  // -999.99 passes, 1000.00 is refused.
  if (percent.abs() <= rt::Decimal::fromRaw(99999, 2)) return true;
  ui::MESSAGE("The percentage must be between -999.99 and 999.99.", "Invalid Percentage", ui::Icon::Exclamation);
  return false;
}

rt::Decimal ScaledImportValue(const rt::Decimal& importValue, const rt::Decimal& percent) {
  // The product is exact; dividing by 100 only moves the scale.
  const rt::Decimal product = importValue * percent;
  // Raising the scale by 2 loses no digit, so rounding happens once: 1234.56 at 110.00 gives
  // 135801.6000, read as 1358.016000 and rounded to 1358.02.
  return rt::Decimal::fromRaw(rt::roundToScale(product.raw(), product.scale() + 2, 2), 2);
}

std::string AdjustLineInBuffer() {
  // Without an import value there is nothing to scale: the budgets stay as they are and the empty
  // answer counts as success.
  if (JCC.ImportValue.isZero()) return {};
  using Budget = decltype(JCC.CurrentBudget);
  const rt::Decimal original = ScaledImportValue(JCC.ImportValue, JCC.ModifyPercent);
  const rt::Decimal current = original + rt::Decimal(JCC.ChangeOrders);
  const std::string line = "Job " + JCC.JobID.clip() + ", cost code " + JCC.EntryMask.clip();
  // Both results are tested before either is stored, so a refusal leaves the buffer whole. An
  // import value of 1000.00 at 110.00 with change orders of 50 gives 1100.00 and 1150.00.
  if (!Budget::holds(original)) return TooLargeForItsField(line, "original budget", original);
  if (!Budget::holds(current)) return TooLargeForItsField(line, "current budget", current);
  JCC.OriginalBudget = original;
  JCC.CurrentBudget = current;
  return {};
}

bool AdjustAllCodes(std::string_view job, const rt::Decimal& percent) {
  const rt::FString<10> id(job);
  JobTotals totals(id.view());
  const bool done = RunAllOrNothing({&JCCOST}, [&]() -> std::string {
    // The job's imported lines (three columns of each) first, then the four
    // figures of each written by its id, the rest of the line left alone.
    struct Line {
      std::int32_t id;
      std::int64_t importValue;  // in hundredths
      std::string mask;
    };
    std::vector<Line> lines;
    if (!db::eachKeyRow(JCC_KEYJOBID, {"PrimaryRecordID", "ImportValue", "EntryMask"}, {rt::Value(id.clip())},
                        [&](const db::ColumnRow& r) {
                          // A line whose import value is zero is left out, as in the single-line
                          // rule, so its figures are not overwritten with zero.
                          if (const std::int64_t v = r.integer(1))
                            lines.push_back({static_cast<std::int32_t>(r.integer(0)), v, std::string(r.text(2))});
                        }))
      return ReadingFailure("JCCost", "job " + id.clip());
    // Every figure is checked against its field before any is written.
    using Budget = decltype(JCC.CurrentBudget);
    for (const Line& line : lines) {
      const rt::Decimal v = ScaledImportValue(rt::Decimal::fromRaw(line.importValue, JCC.ImportValue.scale), percent);
      if (!Budget::holds(v))
        return TooLargeForItsField("Job " + id.clip() + ", cost code " + rt::CLIP(line.mask), "adjusted budget", v);
    }
    // A hundred lines to a statement: most of a line's time was the
    // statement's own.
    db::FieldWriter figures(JCC_KEYPRIMARYRECORDID, {"OriginalContract", "OriginalBudget", "CurrentBudget", "ModifyPercent"},
                            100);
    // Names the row the writer stopped on. failedRow() serves as an index into lines, so rows must
    // be handed to the writer in the order of that vector.
    const auto failed = [&]() {
      if (!rt::ERRORCODE()) rt::setError(rt::kRecordNotFound);  // gone since it was read
      // Reading the mask can replace the pending error, from which RowFailure words its text, so
      // the error is saved first and put back after.
      const rt::ErrorState error = rt::saveError();
      const std::int64_t id = lines[std::min(figures.failedRow(), lines.size() - 1)].id;
      std::string mask;
      // The line's mask names it best; when it cannot be read, its id does.
      if (!db::eachKeyRow(JCC_KEYPRIMARYRECORDID, {"EntryMask"}, {rt::Value(id)},
                          [&](const db::ColumnRow& r) { mask = r.text(0); }))
        mask.clear();
      rt::restoreError(error);
      return RowFailure("Saving JCCost", mask.empty() ? std::to_string(id) : mask);
    };
    const rt::Value modify(percent);
    for (const Line& line : lines) {
      const rt::Value v(ScaledImportValue(rt::Decimal::fromRaw(line.importValue, JCC.ImportValue.scale), percent));
      if (figures.write({rt::Value(static_cast<std::int64_t>(line.id))}, {v, v, v, modify}) != 1) return failed();
    }
    // Sends the lines still held in a part-filled statement: 250 lines leave 50 after two full
    // ones. It comes before the totals so that the new figures are written by then.
    if (!figures.flush()) return failed();
    if (!totals.write()) return totals.failure();
    return {};
  });
  if (done) totals.bufferTakes();
  return done;
}

namespace {

// The in-place edit of the percentage column: every row it ends (but Esc)
// is recomputed from its percentage and saved.
class PercentEdit : public classlib::BROWSEEIPMANAGER {
 public:
  bool TakeColumnEntry(int column) override {
    // Clearing the flag as the entry begins lets ValidateRow see an overflow from this entry and
    // not an older one.
    rt::clearDecimalOverflow();
    return column == 6;
  }
  int ValidateRow() override {
    const bool overflow = rt::decimalOverflow();
    rt::clearDecimalOverflow();
    if (overflow || !CheckAdjustmentPercent(JCC.ModifyPercent)) {
      // After an overflow the buffer's percentage is not what was typed, so the check above is
      // bypassed; 1000, just out of range, is passed to bring up the same message.
      if (overflow) CheckAdjustmentPercent(rt::Decimal(1000));
      return classlib::Level::Notify;
    }
    // The budgets the percentage gives must fit before the row is saved.
    const JCCOST_Record row = JCC;
    // A trial run: the computation writes into JCC, so the record is copied before and put back
    // after, leaving the lasting change to BeforeSave.
    const std::string refused = AdjustLineInBuffer();
    JCC = row;
    if (!refused.empty()) {
      ui::MESSAGE(refused, "Invalid Percentage", ui::Icon::Exclamation);
      return classlib::Level::Notify;
    }
    return BROWSEEIPMANAGER::ValidateRow();
  }
  // Repeats the computation ValidateRow tried and undid, this time leaving the figures in the
  // buffer. The answer is dropped because ValidateRow is where a refusal is told.
  void BeforeSave() override { AdjustLineInBuffer(); }
};

// A line's adjustment is saved with its job's totals.
class LineWithTotals : public classlib::FileManagerRecord {
 public:
  LineWithTotals() : FileManagerRecord(Access_JCCOST) {}
  int update() override {
    const std::string job = JCC.JobID.clip();
    return WithJobTotals(job, [this] { return FileManagerRecord::update(); });
  }
};

class AdjustBrowse : public AuxWindow {
 public:
  AdjustBrowse() : AuxWindow("ADJUSTBUDGETS$WINDOW", "AdjustBudgets") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    files_.open(Relate_JCCOST);
    // Kept apart from the JCH buffer: the range below and Adjust All Codes both use this copy, so
    // they stay on the same job.
    job_ = JCH.JobID;
    brw_.Init(*this, "?LIST", JCCOST);
    brw_.AddSortOrder(JCC_KEYJOBID);
    brw_.AddRange("JCC:JobID", rt::Value(std::string(job_.view())));
    brw_.InsertControl = 0;
    brw_.DeleteControl = 0;
    brw_.ChangeControl = feq("?CHANGE");
    if (OriginalRequest == classlib::ViewRecord) {
      brw_.ViewOnly = true;
      window->disable(feq("?CHANGE"));
    }
    eip_.Init(brw_, &lineFile_);
    for (int c = 1; c <= 5; ++c) eip_.SetEditable(c, false);
    eip_.EnterTab = ENTERTAB == 1;
    eip_.EnterAction = classlib::EIPAction::Always | classlib::EIPAction::Remain;
    autoEntry_.INITSECTION("AdjustBudgets", window.get());
    Open();
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.sortSettingsFile = ".\\tlyjc.INI";  // the header sort comes back next time
    helpers_ = classlib::MakeListHelpers(*this, setup);
    return rv;
  }
  int TakeEvent() override {
    // The helpers are asked first except while a row is being edited in place; helpers_ is empty
    // before Init makes them and after Kill.
    if (helpers_ && !eip_.Editing() && helpers_->TakeEvent()) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    if (window->field() == feq("?ADJUSTALL")) {
      ADJUSTBUDGETGLOBAL_run(job_);
      // The run writes by record id, outside the browse, so the list is reset afterwards, even
      // when the run was cancelled.
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (Response != classlib::RequestCompleted) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }
  int Kill() override {
    // The helpers hold a pointer to brw_ and were made for this window, so they go before the base
    // class closes down.
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    eip_.Kill();
    const int rv = AuxWindow::Kill();
    return rv;
  }
  static void ADJUSTBUDGETGLOBAL_run(const rt::FString<10>& job);

 private:
  classlib::BROWSECLASS brw_;
  LineWithTotals lineFile_;
  PercentEdit eip_;
  kits::EASYAUTOENTRYCLASS autoEntry_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<10> job_;
};

class AdjustAll : public AuxWindow {
 public:
  explicit AdjustAll(const rt::FString<10>& job) : AuxWindow("ADJUSTBUDGETGLOBAL$WINDOW", "AdjustBudgetGlobal"), job_(job) {
    Ini = nullptr;
  }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    percent_ = AdjustmentPercent.get();
    window->bind("MOD:AdjustmentPercent", percent_);
    files_.open(Relate_JCCOST);
    F10Control = feq("?PROCEED");
    window->title = WithJob(window->title, job_.view());
    Open();
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?PROCEED")) {
      window->update();
      // Remembered before the checks, so the next opening offers the last entry even when it was
      // refused or the run failed.
      AdjustmentPercent.set(percent_);
      if (rt::Decimal(percent_).isZero()) {
        ui::MESSAGE("Please enter an Adjustment Percentage.", "No Percentage Entered", ui::Icon::Exclamation);
        return classlib::Level::Notify;
      }
      if (!CheckAdjustmentPercent(percent_)) return classlib::Level::Notify;
      // On failure RunAllOrNothing has already told the reason, and the window stays open for
      // another try.
      if (AdjustAllCodes(job_.view(), percent_)) {
        ui::MESSAGE("Process Complete", "Finished", ui::Icon::Information);
        Response = classlib::RequestCompleted;
        window->close();
      }
      return classlib::Level::Benign;
    }
    if (window->field() == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }

 private:
  rt::FString<10> job_;
  // Wider than the accepted range, so that an entry such as 1000.00 is held as typed and refused
  // by CheckAdjustmentPercent.
  rt::Dec<7, 2> percent_;
};

void AdjustBrowse::ADJUSTBUDGETGLOBAL_run(const rt::FString<10>& job) {
  AdjustAll w(job);
  w.Run();
}

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void ADJUSTBUDGETS() {
  tlyjc::budgets::AdjustBrowse w;
  w.Run();
}

extern "C" void ADJUSTBUDGETGLOBAL() {
  tlyjc::budgets::AdjustBrowse::ADJUSTBUDGETGLOBAL_run(JCH.JobID);
}
