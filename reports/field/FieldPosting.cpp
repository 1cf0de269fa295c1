/*
 * Turns the pending figures of a job's budget lines into posted ones, or clears, forces or
 * computes them. The arithmetic works on LineFigures in memory, so forcing serves both one line in
 * the JCC buffer and a whole job. A whole-job pass reads the lines, checks the window's hold,
 * changes the figures and hands them to LineWrites, inside one transaction; its body answers an
 * empty string for success and a failure text otherwise. A window's known entries are updated on a
 * copy that replaces them only after the commit.
 */
#include "reports/field/FieldPosting.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "calc/BudgetLineCalc.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/RowUpdate.h"
#include "db/TableScope.h"
#include "reports/field/EntryHold.h"
#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/RowWrites.h"

namespace tlyjc::field {

using budgets::ReadingFailure;
using budgets::RowFailure;
using budgets::RowWrites;
using budgets::RunAllOrNothing;

std::optional<CompanySettings> ReadCompanySettings() {
  CompanySettings s;
  // The mark is taken before the table is opened and read, so the check further down sees a
  // failure from this read and not an older one.
  const db::ReadMark reads = db::readMark();
  {
    db::TableScope tables{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // With no row to read, the defaults stand: method 1, and quantities go to units to date.
    if (rt::ERRORCODE() == 0) {
      s.method = static_cast<int>(SYS.PercentCompleteMethod.value().toInt());
      s.installedUnits = !SYS.InstalledUnitsAsQuantity.value().isZero();
    }
  }
  rt::clearError();
  // A row that could not be read is no missing row: its method is unknown.
  if (const std::optional<db::ReadFailure> f = db::readFailureSince(reads)) {
    // clearError above has wiped the thread's error, so the failed read's own error is put back
    // for the caller to show.
    rt::restoreError(f->error);
    return std::nullopt;
  }
  return s;
}

bool ValuePending(const LineFigures& l) { return !l.value.isZero(); }
bool QuantityPending(const LineFigures& l) { return !l.quantity.isZero(); }

namespace {

bool LaborOrEquipment(char t) { return t == 'L' || t == 'E'; }
// Must stay in step with PostedAmount: PostLine dereferences its pointer without a test, relying
// on this range to exclude the methods that give nullptr.
bool PostsAmounts(int method) { return method >= 2 && method <= 4; }

// The posted field of each method, as the line's figures hold it.
rt::Decimal* PostedAmount(LineFigures& l, int method) {
  switch (method) {
    case 2: return &l.costToCompleteReported;
    case 3: return &l.addlCostToCompleteReported;
    case 4: return &l.extraCostReported;
    default: return nullptr;
  }
}

}  // namespace

// Moves the pending figures rather than copying them: each is zeroed once posted, so posting the
// same line again changes nothing. Under method 2 with value 1500.00 and an applied percentage of
// 60, costToCompleteReported becomes 1500.00, percentComplete 60 and value 0.
void PostLine(LineFigures& l, const CompanySettings& s, std::optional<int> appliedPercent) {
  if (ValuePending(l)) {
    if (s.method == 1) {
      l.percentComplete = l.value.toDouble();
    } else if (PostsAmounts(s.method)) {
      // Under these methods the value is an amount, so the percent can come only from the global
      // percentage; without one the line's posted percent stays.
      if (appliedPercent) l.percentComplete = *appliedPercent;
      *PostedAmount(l, s.method) = l.value;
    }
    // Under any other method the value has nowhere to go: it is dropped.
    l.value = rt::Decimal();
    l.valueChanged = false;
  }
  // The quantity posts independently of the method and replaces the earlier units, it does not add
  // to them. With installedUnits on, 40 on an 'L' line goes to installedUnits, while 40 on an 'M'
  // line goes to unitsToDate.
  if (QuantityPending(l)) {
    (s.installedUnits && LaborOrEquipment(l.costType) ? l.installedUnits : l.unitsToDate) = l.quantity;
    l.quantity = rt::Decimal();
    l.quantityChanged = false;
  }
}

void UndoLine(LineFigures& l) {
  l.value = l.quantity = rt::Decimal();
  l.valueChanged = l.quantityChanged = false;
}

// The two zero rules change posted figures directly; the two match rules only set a pending value,
// which reaches the posted field at the next save. The fields each rule changes must agree with
// the list ForceAllLines writes for it.
void ForceLine(LineFigures& l, ForceRule rule) {
  switch (rule) {
    case ForceRule::ZeroPercent:
      l.percentComplete = 0;
      l.value = l.costToCompleteReported = l.addlCostToCompleteReported = l.quantity = l.installedUnits = rt::Decimal();
      l.valueChanged = l.quantityChanged = false;
      break;
    case ForceRule::ZeroAmounts:
      l.value = l.costToCompleteReported = l.addlCostToCompleteReported = l.extraCostReported = l.installedUnits =
          rt::Decimal();
      // The flag goes up although the value is now zero. ValuePending looks at the value alone, so
      // such a line still does not count as pending.
      l.valueChanged = true;
      break;
    case ForceRule::MatchFinalCost:
      // The comparison is with the posted figure, not with a value still pending.
      if (l.costToCompleteReported != l.currentBudget) {
        l.value = l.currentBudget;
        l.valueChanged = true;
      }
      break;
    case ForceRule::MatchAddlCost:
      // What is left of the budget: with a budget of 10000.00 and 4000.00 spent, the pending value
      // becomes 6000.00. It is negative once the cost to date exceeds the budget.
      if (const rt::Decimal rest = l.currentBudget - l.costToDate; l.addlCostToCompleteReported != rest) {
        l.value = rest;
        l.valueChanged = true;
      }
      break;
  }
}

std::optional<rt::Decimal> GlobalPercentValue(int method, int percent, int materialPercent, const LineFigures& l) {
  if (method == 1) return rt::Decimal(l.costType == 'M' ? materialPercent : percent);
  if (method != 2 && method != 3) return std::nullopt;
  // Tested before the zero cost below, so a finished line without any cost gets zero and not its
  // whole budget.
  if (percent == 100) return method == 2 ? l.costToDate : rt::Decimal();
  // Without cost there is nothing to project from, so both methods fall back on the budget.
  if (l.costToDate.isZero()) return l.currentBudget;
  // Worked to 15 places and rounded once to cents.
  rt::Decimal projected = rt::Decimal::divide(l.costToDate * rt::Decimal(100), rt::Decimal(percent), 15);
  if (method == 3) projected = projected - l.costToDate;
  // Rounding waits until after the subtraction: 1000.00 at 30 percent is 3333.333..., which gives
  // 3333.33 under method 2 and 2333.33 under method 3.
  return projected.rescaled(2);
}

// The JCC buffer must already hold the wanted row. Together with FiguresToBuffer this lets
// ForceLine work on the highlighted line before WriteHeldLine stores it.
LineFigures FiguresOfBuffer() {
  LineFigures l;
  // A blank cost type becomes a space, which matches none of the types tested here, and the empty
  // view is never indexed.
  l.costType = JCC.CostType.view().empty() ? ' ' : JCC.CostType.view()[0];
  l.currentBudget = JCC.CurrentBudget;
  l.costToDate = JCC.CostToDate;
  l.value = JCC.FieldReportValue;
  l.valueChanged = JCC.FieldReportValueChanged != 0;
  l.quantity = JCC.FieldReportQuantity;
  l.quantityChanged = JCC.FieldReportQuantityChanged != 0;
  l.percentComplete = JCC.PercentComplete;
  l.costToCompleteReported = JCC.CostToCompleteReported;
  l.addlCostToCompleteReported = JCC.AddlCostToCompleteReported;
  l.extraCostReported = JCC.ExtraCostReported;
  l.unitsToDate = JCC.UnitsToDate;
  l.installedUnits = JCC.InstalledUnits;
  return l;
}

// Cost type, budget and cost to date are not put back, because no rule here changes them.
void FiguresToBuffer(const LineFigures& l) {
  JCC.FieldReportValue = l.value;
  JCC.FieldReportValueChanged = l.valueChanged ? 1 : 0;
  JCC.FieldReportQuantity = l.quantity;
  JCC.FieldReportQuantityChanged = l.quantityChanged ? 1 : 0;
  JCC.PercentComplete = l.percentComplete;
  JCC.CostToCompleteReported = l.costToCompleteReported;
  JCC.AddlCostToCompleteReported = l.addlCostToCompleteReported;
  JCC.ExtraCostReported = l.extraCostReported;
  JCC.UnitsToDate = l.unitsToDate;
  JCC.InstalledUnits = l.installedUnits;
}

namespace {

struct Line {
  std::int64_t id = 0;
  std::int64_t version = 0;  // the row's version as read
  // The entry mask, which names the line in failure messages and in changedElsewhere.
  std::string mask;
  LineFigures f;
};
// In blocks: a job's lines are never moved once read.
using Lines = std::deque<Line>;

// What a pass reads of each line: never the fields it only writes.
const std::vector<std::string> kReadFields = {
    "PrimaryRecordID",         "EntryMask",  "CostType",       "CurrentBudget",
    "CostToDate",              "FieldReportValue",             "FieldReportValueChanged",
    "FieldReportQuantity",     "FieldReportQuantityChanged",   "CostToCompleteReported",
    "AddlCostToCompleteReported", "ExtraCostReported",         db::kRowVersion};

// The column numbers follow the order of kReadFields, so a change there must be made here too.
// Percent complete, units to date and installed units are not read and stay at zero in memory; a
// pass may name one of them for writing only after it has set it.
bool ReadLines(std::string_view job, Lines& lines) {
  lines.clear();
  return db::eachKeyRow(JCC_KEYJOBID, kReadFields, {rt::Value(std::string(job))}, [&](const db::ColumnRow& r) {
    Line& l = lines.emplace_back();
    l.id = r.integer(0);
    l.mask = std::string(r.text(1));
    l.f.costType = r.text(2).empty() ? ' ' : r.text(2)[0];
    l.f.currentBudget = r.decimal(3);
    l.f.costToDate = r.decimal(4);
    l.f.value = r.decimal(5);
    l.f.valueChanged = r.integer(6) != 0;
    l.f.quantity = r.decimal(7);
    l.f.quantityChanged = r.integer(8) != 0;
    l.f.costToCompleteReported = r.decimal(9);
    l.f.addlCostToCompleteReported = r.decimal(10);
    l.f.extraCostReported = r.decimal(11);
    l.version = r.integer(12);
  });
}

// The fields a pass writes, named once per pass and read per line by
// position.
enum class Field {
  PercentComplete, Value, ValueChanged, Quantity, QuantityChanged, CostToComplete, AddlCost, ExtraCost, UnitsToDate,
  InstalledUnits
};

// A field newly added to a pass's list needs its entry in this table, since a name not found comes
// back as InstalledUnits.
Field FieldNamed(std::string_view name) {
  static const std::pair<const char*, Field> names[] = {
      {"PercentComplete", Field::PercentComplete},
      {"FieldReportValue", Field::Value},
      {"FieldReportValueChanged", Field::ValueChanged},
      {"FieldReportQuantity", Field::Quantity},
      {"FieldReportQuantityChanged", Field::QuantityChanged},
      {"CostToCompleteReported", Field::CostToComplete},
      {"AddlCostToCompleteReported", Field::AddlCost},
      {"ExtraCostReported", Field::ExtraCost},
      {"UnitsToDate", Field::UnitsToDate},
      {"InstalledUnits", Field::InstalledUnits}};
  // The comparison is exact, including case.
  for (const auto& [n, f] : names)
    if (name == n) return f;
  return Field::InstalledUnits;
}

rt::Value FieldValue(const LineFigures& l, Field field) {
  switch (field) {
    case Field::PercentComplete: return rt::Value(l.percentComplete);
    case Field::Value: return rt::Value(l.value);
    case Field::ValueChanged: return rt::Value(l.valueChanged ? 1 : 0);
    case Field::Quantity: return rt::Value(l.quantity);
    case Field::QuantityChanged: return rt::Value(l.quantityChanged ? 1 : 0);
    case Field::CostToComplete: return rt::Value(l.costToCompleteReported);
    case Field::AddlCost: return rt::Value(l.addlCostToCompleteReported);
    case Field::ExtraCost: return rt::Value(l.extraCostReported);
    case Field::UnitsToDate: return rt::Value(l.unitsToDate);
    case Field::InstalledUnits: break;
  }
  return rt::Value(l.installedUnits);
}

// What a pass writes: each line once, the fields it names, at the version
// the pass read it at. A line another station changed since (committed
// while the pass ran, which a server allows) is not written over: the write
// fails with 89 and the pass is undone. Lines naming the same fields share a
// batch.
class LineWrites {
 public:
  // Finds or makes the writer for this set of fields, then fills its values from the line's
  // figures as they stand now, so the line must be changed before this call. The joined names are
  // the key, for example "FieldReportValue,FieldReportValueChanged,"; the same names in another
  // order would make a second writer.
  bool write(const Line& l, const std::vector<std::string>& fields) {
    std::string names;
    for (const std::string& f : fields) names += f + ',';
    std::unique_ptr<Writer>& w = writers_[names];
    if (!w) w = std::make_unique<Writer>(fields);
    for (std::size_t i = 0; i < w->fields.size(); ++i) w->values[i] = FieldValue(l.f, w->fields[i]);
    if (w->writes.write(l.id, w->values, l.mask, l.version)) return true;
    // Remembered so that failure() asks the writer that failed, not another one.
    failed_ = w.get();
    return false;
  }
  // Has to be called after the last write, as lines may still be waiting in their batches. It
  // stops at the first writer that fails; what the others wrote is undone with the transaction.
  bool flush() {
    for (auto& [names, w] : writers_)
      if (!w->writes.flush()) {
        failed_ = w.get();
        return false;
      }
    return true;
  }
  std::string failure() const { return failed_ ? failed_->writes.failure() : std::string(); }

 private:
  struct Writer {
    explicit Writer(const std::vector<std::string>& names)
        : values(names.size()), writes(JCC_KEYPRIMARYRECORDID, names, "Saving JCCost", db::RowVersions::Checked) {
      // Keeps the order of the names, so values[i] belongs to the i-th column given to RowWrites.
      for (const std::string& f : names) fields.push_back(FieldNamed(f));
    }
    std::vector<Field> fields;
    std::vector<rt::Value> values;
    RowWrites writes;
  };
  std::map<std::string, std::unique_ptr<Writer>> writers_;  // by the fields they write
  // Points into writers_ and owns nothing; the writers live on the heap, so adding to the map does
  // not move them.
  Writer* failed_ = nullptr;
};

// One pass: the lines read and written inside one transaction.
bool LinePass(std::string_view job, const std::function<std::string(Lines&)>& body,
              bool withJob = false) {
  // The tables are opened before the transaction starts. The job row's table joins in only for a
  // pass that may write the estimate, so that lines and estimate are kept or undone together.
  db::TableScope tables{JCCOST};
  if (withJob) tables.open(JCHEADER);
  const bool done = withJob ? RunAllOrNothing({&JCCOST, &JCHEADER},
                                              [&]() -> std::string {
                                                Lines lines;
                                                // A partly read job is never passed on: the body
                                                // runs only with all its lines.
                                                if (!ReadLines(job, lines)) return ReadingFailure("JCCost", job);
                                                return body(lines);
                                              })
                            : RunAllOrNothing({&JCCOST}, [&]() -> std::string {
                                Lines lines;
                                if (!ReadLines(job, lines)) return ReadingFailure("JCCost", job);
                                return body(lines);
                              });
  return done;
}

std::string WriteAll(LineWrites& writes) { return writes.flush() ? std::string() : writes.failure(); }

// The window's entries are still its own: in the pass's transaction, before
// any line is written.
std::string Held(std::string_view job, const KnownEntries* known) {
  // Without known entries, or with an empty holder, there is no hold to check and the pass goes
  // ahead.
  return known && !known->holder.empty() ? StillHeld(job, known->holder) : std::string();
}

}  // namespace

// Takes its row from the JCC buffer and checks the hold inside the same transaction as the write.
// A row changed elsewhere is kept apart from other failures, because the caller has to explain
// that one itself.
bool WriteHeldLine(std::string_view job, std::string_view holder) {
  db::TableScope tables{JCCOST};
  const std::string mask = JCC.EntryMask.clip();
  bool changed = false;
  rt::ErrorState why;
  const bool done = RunAllOrNothing({&JCCOST}, [&]() -> std::string {
    if (std::string taken = StillHeld(job, holder); !taken.empty()) return taken;
    db::PUT(JCCOST);
    if (rt::ERRORCODE() == rt::kRecordChanged) {
      changed = true;
      why = rt::saveError();
      rt::clearError();
      // An empty answer ends the run without a message; `changed` carries the outcome out, and the
      // function still returns false.
      return {};
    }
    return rt::ERRORCODE() ? RowFailure("Saving JCCost", mask) : std::string();
  });
  // Put back only after the transaction has ended, so the caller finds the record-changed code in
  // ERRORCODE, as the window's force command expects.
  if (done && changed) rt::restoreError(why);
  return done && !changed;
}

bool HasPending(std::string_view job) {
  db::TableScope tables{JCCOST};
  bool pending = false;
  const bool read =
      db::eachKeyRow(JCC_KEYJOBID, {"FieldReportValue", "FieldReportQuantity"}, {rt::Value(std::string(job))},
                     [&](const db::ColumnRow& r) { pending = pending || !r.decimal(0).isZero() || !r.decimal(1).isZero(); });
  // Lines that could not be read may hold entries: the user is asked, and a
  // pass then says why it cannot run.
  if (!read) pending = true;
  // The answer already covers a failed read, so no error is left behind for the caller's next
  // check.
  rt::clearError();
  return pending;
}

// Reads into a fresh object and replaces `known` only when every line was read, so after a failure
// the caller keeps what it knew. On success changedElsewhere is empty again.
bool ReadKnownEntries(std::string_view job, KnownEntries& known) {
  db::TableScope tables{JCCOST};
  KnownEntries read;
  // The hold is not stored on the lines, so it is carried over by hand.
  read.holder = known.holder;
  const bool whole =
      db::eachKeyRow(JCC_KEYJOBID, {"PrimaryRecordID", "FieldReportValue", "FieldReportQuantity", db::kRowVersion},
                     {rt::Value(std::string(job))},
                     [&](const db::ColumnRow& r) { read.lines[r.integer(0)] = {r.decimal(1), r.decimal(2), r.integer(3)}; });
  if (whole) known = std::move(read);
  return whole;
}

namespace {

// Whether a line's entries are as the window knows them (a line it does not
// know holds none for it).
bool AsKnown(const KnownEntries& known, const Line& l) {
  // Suppose the window knows 50 at version 7 and another station has since stored 50 again at
  // version 8: the entries look equal, but the version shows they are not the window's.
  const auto it = known.lines.find(l.id);
  // Save and undo ask only about lines with something pending, so for them an unknown line is
  // always left alone.
  if (it == known.lines.end()) return !ValuePending(l.f) && !QuantityPending(l.f);
  return it->second.version == l.version && it->second.value == l.f.value && it->second.quantity == l.f.quantity;
}

// The line as the pass writes it: its entries and the version its write gives it.
void Learn(KnownEntries& known, const Line& l) { known.lines[l.id] = {l.f.value, l.f.quantity, l.version + 1}; }

// A pass given the window's entries works on a copy of them, taken over
// once the pass is committed.
class KnownCopy {
 public:
  // Working on a copy matters because Learn records new versions before the transaction is
  // committed. If the pass is undone, the window's entries must still match the rows as they were.
  explicit KnownCopy(KnownEntries* known) : known_(known) {
    if (known_) {
      copy_ = *known_;
      // Starts empty so that the list names only lines skipped by this pass.
      copy_.changedElsewhere.clear();
    }
  }
  KnownEntries* get() { return known_ ? &copy_ : nullptr; }
  // Takes the result of LinePass as its argument, so the pass has already run and filled the copy
  // when this body starts.
  bool done(bool committed) {
    if (committed && known_) *known_ = std::move(copy_);
    return committed;
  }

 private:
  KnownEntries* known_;
  KnownEntries copy_;
};

// The job's latest cost estimate as its lines now stand: the projected cost
// the job cost calculation gives them from their stored figures, as the
// contracts-in-progress report works out a job without an estimate. False,
// with the error set, when the lines or the company settings cannot be read.
// `lineCount`: the lines the job is known to have (room for them all is made
// once). Only the figures the estimate reads are kept of each line.
bool ProjectedEstimate(std::string_view job, rt::Decimal& estimate, std::size_t lineCount) {
  // Reads the stored rows, not the figures in memory, so a pass must flush its writes before
  // calling it.
  int settings = 0;
  // Zeroed, so the calculation still has defined settings when there is no company row.
  SYSTEMS_Record sys{};
  {
    db::TableScope systems{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    settings = rt::ERRORCODE();
    if (settings == 0) sys = SYS;
  }
  // Having no company row is accepted; any other error stops the estimate, which would otherwise
  // rest on unknown settings.
  if (settings != 0 && settings != rt::kRecordNotAvailable && settings != rt::kRecordNotFound) {
    rt::setError(settings);
    return false;
  }
  rt::clearError();
  std::vector<calc::StoredFigures> lines;
  lines.reserve(lineCount);
  const bool read = db::eachKeyRow(
      JCC_KEYJOBID,
      {"RecordID", "CostType", "CurrentBudget", "PercentComplete", "CostToDate", "UnitsToDate", "InstalledUnits",
       "CurrentUnitBudget", "CommittedCosts", "CostToCompleteReported", "AddlCostToCompleteReported",
       "ExtraCostReported"},
      {rt::Value(std::string(job))}, [&](const db::ColumnRow& r) {
        // The numbers below are positions in the field list just above, and the two must change
        // together.
        calc::StoredFigures& l = lines.emplace_back();
        l.RecordID = r.text(0);
        l.CostType = r.text(1);
        l.CurrentBudget = r.decimal(2);
        l.PercentComplete = r.real(3);
        l.CostToDate = r.decimal(4);
        l.UnitsToDate = r.decimal(5);
        l.InstalledUnits = r.decimal(6);
        l.CurrentUnitBudget = r.decimal(7);
        l.CommittedCosts = r.decimal(8);
        l.CostToCompleteReported = r.decimal(9);
        l.AddlCostToCompleteReported = r.decimal(10);
        l.ExtraCostReported = r.decimal(11);
      });
  if (!read) return false;
  estimate = calc::storedProjectedCost(sys, lines).rescaled(2);
  return true;
}

std::string WriteEstimate(std::string_view job, const rt::Decimal& estimate) {
  // Checked before writing, so an estimate too large for its field fails with its amount named and
  // the whole save is undone.
  if (!rt::fitsField(estimate, 15, 2)) {
    rt::setErrorText(rt::kFileDriver, "The projected cost " + estimate.toString() + " is too large to be the estimate:");
    return RowFailure("Saving JCHeader", job);
  }
  db::FieldWriter writer(JCH_KEYJOBID, {"EstimatedTotalCost"});
  // Exactly one job row must take the estimate; any other count fails the save.
  if (writer.write({rt::Value(std::string(job))}, {rt::Value(estimate)}) != 1) {
    // A write that matched no row may leave no error code, so one is set for the failure text to
    // report.
    if (!rt::ERRORCODE()) rt::setError(rt::kRecordNotFound);
    return RowFailure("Saving JCHeader", job);
  }
  return {};
}

}  // namespace

bool SavePass(std::string_view job, const CompanySettings& s, std::optional<int> appliedPercent,
              KnownEntries* knownEntries) {
  // A job given a global percentage takes its estimate from what this save
  // posts, in the same transaction.
  const bool estimate = appliedPercent && (s.method == 1 || PostsAmounts(s.method));
  KnownCopy copy(knownEntries);
  KnownEntries* known = copy.get();
  return copy.done(LinePass(
      job,
      [&](Lines& lines) -> std::string {
        if (std::string taken = Held(job, known); !taken.empty()) return taken;
        std::vector<std::string> valueFields;
        // These must be the fields PostLine sets for the same method. Under any other method only
        // the pending value and its flag are written, which stores the dropped value as zero.
        if (s.method == 1) {
          valueFields = {"PercentComplete"};
        } else if (PostsAmounts(s.method)) {
          valueFields = {s.method == 2   ? "CostToCompleteReported"
                         : s.method == 3 ? "AddlCostToCompleteReported"
                                         : "ExtraCostReported"};
          if (appliedPercent) valueFields.push_back("PercentComplete");
        }
        valueFields.push_back("FieldReportValue");
        valueFields.push_back("FieldReportValueChanged");
        LineWrites writes;
        bool posted = false;
        for (Line& l : lines) {
          // Noted before PostLine, which zeroes both figures; afterwards the line would seem to
          // have had nothing to write.
          const bool value = ValuePending(l.f), quantity = QuantityPending(l.f);
          if (!value && !quantity) continue;
          if (known && !AsKnown(*known, l)) {
            known->changedElsewhere.push_back(l.mask);
            continue;
          }
          // Only values count: a save that posts nothing but quantities leaves the estimate alone.
          posted = posted || value;
          PostLine(l.f, s, appliedPercent);
          // Comes after PostLine, so the window learns the zeroed entries and the next version.
          if (known) Learn(*known, l);
          // Only the cells that were pending are written, as the others may hold figures that were
          // not read. A labor line with just a quantity, with installedUnits on, writes
          // InstalledUnits, FieldReportQuantity and FieldReportQuantityChanged; the choice of
          // units field repeats the one in PostLine.
          std::vector<std::string> fields = value ? valueFields : std::vector<std::string>{};
          if (quantity)
            for (const char* f : {s.installedUnits && LaborOrEquipment(l.f.costType) ? "InstalledUnits" : "UnitsToDate",
                                  "FieldReportQuantity", "FieldReportQuantityChanged"})
              fields.emplace_back(f);
          if (!writes.write(l, fields)) return writes.failure();
        }
        // The flush comes first, because ProjectedEstimate reads the lines back from the table and
        // has to find this save's figures there.
        if (std::string failed = WriteAll(writes); !failed.empty()) return failed;
        if (!estimate || !posted) return {};
        rt::Decimal projected;
        if (!ProjectedEstimate(job, projected, lines.size())) return ReadingFailure("JCCost", job);
        return WriteEstimate(job, projected);
      },
      estimate));
}

// Follows the same path as SavePass but names only the pending fields and their flags, so posted
// figures are not written.
bool UndoPass(std::string_view job, KnownEntries* knownEntries) {
  KnownCopy copy(knownEntries);
  KnownEntries* known = copy.get();
  return copy.done(LinePass(job, [&](Lines& lines) -> std::string {
    if (std::string taken = Held(job, known); !taken.empty()) return taken;
    LineWrites writes;
    for (Line& l : lines) {
      const bool value = ValuePending(l.f), quantity = QuantityPending(l.f);
      if (!value && !quantity) continue;
      if (known && !AsKnown(*known, l)) {
        known->changedElsewhere.push_back(l.mask);
        continue;
      }
      UndoLine(l.f);
      if (known) Learn(*known, l);
      std::vector<std::string> fields;
      if (value) fields = {"FieldReportValue", "FieldReportValueChanged"};
      if (quantity)
        for (const char* f : {"FieldReportQuantity", "FieldReportQuantityChanged"}) fields.emplace_back(f);
      if (!writes.write(l, fields)) return writes.failure();
    }
    return WriteAll(writes);
  }));
}

// Unlike save and undo, this does not skip lines whose entries differ from the window's: the rule
// applies to the whole job, and the window's entries then follow the result.
bool ForceAllLines(std::string_view job, ForceRule rule, KnownEntries* knownEntries) {
  KnownCopy copy(knownEntries);
  KnownEntries* known = copy.get();
  std::vector<std::string> fields;
  switch (rule) {
    case ForceRule::ZeroPercent:
      // Matches what ForceLine sets under this rule; extra cost and units to date are left out
      // because it does not touch them.
      fields = {"PercentComplete",        "FieldReportValue",           "CostToCompleteReported",
                "AddlCostToCompleteReported", "FieldReportQuantity",    "FieldReportQuantityChanged",
                "FieldReportValueChanged", "InstalledUnits"};
      break;
    case ForceRule::ZeroAmounts:
      fields = {"FieldReportValue",  "CostToCompleteReported",  "AddlCostToCompleteReported",
                "ExtraCostReported", "FieldReportValueChanged", "InstalledUnits"};
      break;
    // The match rules change only the pending value and its flag, so nothing is posted until the
    // save.
    default: fields = {"FieldReportValue", "FieldReportValueChanged"}; break;
  }
  return copy.done(LinePass(job, [&](Lines& lines) -> std::string {
    if (std::string taken = Held(job, known); !taken.empty()) return taken;
    // Every line is written, also one the rule leaves as it was.
    LineWrites writes;
    for (Line& l : lines) {
      ForceLine(l.f, rule);
      if (known) Learn(*known, l);
      if (!writes.write(l, fields)) return writes.failure();
    }
    return WriteAll(writes);
  }));
}

// Replaces pending values on all lines without comparing them with the window's entries first. A
// later SavePass posts them, and the window passes it the same percentage so that it can also set
// the estimate.
bool GlobalPercentPass(std::string_view job, int method, int percent, int materialPercent,
                       KnownEntries* knownEntries) {
  KnownCopy copy(knownEntries);
  KnownEntries* known = copy.get();
  return copy.done(LinePass(job, [&](Lines& lines) -> std::string {
    if (std::string taken = Held(job, known); !taken.empty()) return taken;
    const std::vector<std::string> fields = {"FieldReportValue", "FieldReportValueChanged"};
    LineWrites writes;
    for (Line& l : lines) {
      // Under a method that gives no value, the line keeps its pending value and is still flagged
      // and written.
      if (const auto v = GlobalPercentValue(method, percent, materialPercent, l.f)) {
        // A low percentage multiplies the cost: 900000.00 at 1 percent projects to 90000000.00.
        // One value too large for the field ends the pass, and the lines already written are
        // undone.
        if (!rt::fitsField(*v, 15, 2)) {
          rt::setErrorText(rt::kFileDriver, "The projected value " + v->toString() + " is too large:");
          return RowFailure("Saving JCCost", l.mask);
        }
        l.f.value = *v;
      }
      l.f.valueChanged = true;
      if (known) Learn(*known, l);
      if (!writes.write(l, fields)) return writes.failure();
    }
    return WriteAll(writes);
  }));
}

}  // namespace tlyjc::field
