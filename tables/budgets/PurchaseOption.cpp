// "Confirm Insert of Purchase Option": one purchase option put into the job,
// as an approved change order (way C) or straight into the budgets (way N).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/PurchaseOption.h"
#include "tables/budgets/RowWrites.h"
#include "tables/codes/JobTotals.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace tlyjc::budgets {

namespace {

// The record id is fixed-width: ten characters of job, ten of cost code, one of type, then three
// blanks for the group, 24 in all. Job 1001, code 01100 and type L give "1001", six blanks,
// "01100", five blanks, "L" and three blanks. Lookup, grouping and new lines must build it alike,
// or a line on file would not be matched.
std::string lineRecordId(const rt::FString<10>& job, std::string_view code, std::string_view type) {
  return std::string(job.view()) + std::string(rt::FString<10>(rt::SUB(std::string(code), 1, 10)).view()) +
         std::string(rt::FString<1>(type).view()) + "   ";
}

// Reads the line into the JCC buffer, so whatever the buffer held before is lost. The error is
// cleared afterwards because a missing line is an ordinary answer here.
bool findLine(const std::string& recordId) {
  db::CLEAR(JCC);
  JCC.RecordID = recordId;
  db::GET(JCCOST, JCC_KEYRECORDID);
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  return found;
}

// Reads through the alias and leaves the row in JCCOH1, which keeps the JCCOH buffer free for the
// new change order. A number belonging to a change order of a real job fails the "Options" test
// and counts as not found.
bool readOption(std::int32_t coid) {
  db::CLEAR(JCCOH1);
  JCCOH1.COID = coid;
  db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
  const bool found = rt::ERRORCODE() == 0 && JCCOH1.JobID.clip() == "Options";
  rt::clearError();
  return found;
}

// An option's item: the fields the list and the insert use.
struct Item {
  std::string code, type, sequence, status, unit;  // code: bare cost code
  rt::Decimal amount, quantity;
  std::int32_t submitted = 0, responded = 0, accepted = 0, vendor = 0;
  // Code and type run together, as in 01100 and L giving 01100L; used for change order lines and
  // in failure texts.
  std::string mask() const { return code + type; }
};

// A narrow read: the rows are wide (their specifications), and an option
// may have many items. Nothing (the thread's error set) when they could not
// be read.
std::optional<std::vector<Item>> readItems(std::int32_t coid) {
  std::vector<Item> items;
  const bool read = db::eachKeyRow(JCCOD1_KEYCOID,
                 {"CostCode", "CostType", "SequenceNo", "Status", "UnitName", "BudgetRevisionAmt", "QuantityRevisionAmt",
                  "SubmitDate", "ResponseDate", "AcceptDate", "VendorID"},
                 {rt::Value(std::int64_t{coid})}, [&](const db::ColumnRow& r) {
                   // Columns are taken by position in the list of names above, from 0 for CostCode
                   // to 10 for VendorID, so the names, these indexes and the order of the fields
                   // in Item must change together.
                   auto whole = [&](int i) { return static_cast<std::int32_t>(r.integer(i)); };
                   items.push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)),
                                    std::string(r.text(3)), std::string(r.text(4)), r.decimal(5), r.decimal(6), whole(7),
                                    whole(8), whole(9), whole(10)});
                 });
  if (!read) return std::nullopt;
  rt::clearError();
  return items;
}

// A new blank-group line of the job for an item, with the dictionary's
// defaults of its code.
void primeNewLine(const rt::FString<10>& job, const Item& item) {
  // Clearing comes first, so nothing of an earlier line stays in the buffer. The caller must set
  // amounts, unit and vendor after this call, since they would be wiped by it.
  db::CLEAR(JCC);
  const std::string code = rt::SUB(item.code, 1, 10);
  JCC.JobID = job;
  JCC.CostCode = code;
  JCC.CostType = item.type;
  JCC.RecordID = lineRecordId(job, code, item.type);
  JCC.EntryMask = rt::CLIP(code) + item.type;
  // A code missing from the dictionary still gives a usable line, with its keys and mask but no
  // description, burden or control account.
  if (!ReadDictionaryCode(code)) return;
  JCC.WorkersComp = JCD.WCompCraft;
  JCC.Liability = JCD.LBID;
  JCC.CertifiedCraft = JCD.CertCraft;
  JCC.Description = JCD.Description;
  // The type chooses which burden and control account of the dictionary row apply. An empty type
  // becomes a blank and, like a type outside L, M, S, E and G, leaves both as cleared.
  const char type = item.type.empty() ? ' ' : item.type[0];
  switch (type) {
    case 'L': JCC.PercentBurden = rt::Dec<5, 2>(JCD.LaborBurden), JCC.ControlAccount = JCD.LaborControl; break;
    case 'M': JCC.PercentBurden = rt::Dec<5, 2>(JCD.MaterialBurden), JCC.ControlAccount = JCD.MaterialControl; break;
    case 'S':
      JCC.PercentBurden = rt::Dec<5, 2>(JCD.SubcontractBurden), JCC.ControlAccount = JCD.SubcontractControl;
      break;
    case 'E':
      JCC.PercentBurden = rt::Dec<5, 2>(JCD.EquipmentBurden), JCC.ControlAccount = JCD.EquipmentControl;
      break;
    case 'G': JCC.PercentBurden = rt::Dec<5, 2>(JCD.GeneralBurden), JCC.ControlAccount = JCD.GeneralControl; break;
    default: break;
  }
}

}  // namespace

// Lists the items one by one, so two items for the same code and type make two rows, whereas the
// insert adds them into one budget line. The total is reset before reading and stays zero when the
// read fails. The lookups here overwrite the JCD and JCC buffers.
std::optional<std::vector<OptionLine>> PurchaseOptionLines(std::int32_t coid, std::string_view jobText,
                                                           rt::Decimal& total) {
  const rt::FString<10> job(jobText);
  std::vector<OptionLine> out;
  total = rt::Decimal();
  const std::optional<std::vector<Item>> items = readItems(coid);
  if (!items) return std::nullopt;
  for (const auto& item : *items) {
    total += item.amount;
    OptionLine l;
    const std::string code = rt::SUB(item.code, 1, 10);
    l.costCode = rt::CLIP(code) + item.type;
    if (ReadDictionaryCode(code)) l.description = rt::CLIP(rt::SUB(std::string(JCD.Description.view()), 1, 60));
    l.notBudgeted = !findLine(lineRecordId(job, code, item.type));
    l.amount = item.amount;
    out.push_back(l);
  }
  return out;
}

namespace {

// An approved change order of the option, its lines the option's items.
// "" or why not.
std::string AddApprovedChangeOrder(const rt::FString<10>& job, const JCCOH_Record& option, const std::vector<Item>& items,
                                   const rt::Decimal& total) {
  // Writes the header first and the lines after it, since they need its number. A non-empty result
  // makes the caller's all-or-nothing run fail, taking the header back too.
  db::CLEAR(JCCOH);
  JCCOH.JobID = job;
  JCCOH.ChangeOrderID = option.ChangeOrderID;
  JCCOH.Status = "Approved";
  JCCOH.Description = option.Description;
  JCCOH.OriginationDate = rt::TODAY();
  JCCOH.RequestedAmt = option.RequestedAmt;
  JCCOH.RequestedTime = option.RequestedTime;
  // The requested amount and time are approved unchanged. The budget amount below is the sum of
  // the items instead, so the two may differ.
  JCCOH.ApprovedAmt = option.RequestedAmt;
  JCCOH.ApprovedTime = option.RequestedTime;
  JCCOH.BudgetAmt = total;
  db::ADD(JCCOH);
  if (rt::ERRORCODE()) return RowFailure("Inserting JCCOH", option.ChangeOrderID.clip());
  // COID was not set before the add, so it is read back from the buffer afterwards. It is kept in
  // a local and put on the lines below, tying them to the new order and not to the option.
  const std::int32_t newCoid = JCCOH.COID;
  for (const auto& item : items) {
    db::CLEAR(JCCOD);
    JCCOD.ChangeOrderID = option.ChangeOrderID;
    JCCOD.COID = newCoid;
    JCCOD.JobID = job;
    JCCOD.CostCode = item.mask();
    JCCOD.SequenceNo = item.sequence;
    JCCOD.Status = item.status;
    JCCOD.BudgetRevisionAmt = item.amount;
    JCCOD.SubmitDate = item.submitted;
    JCCOD.ResponseDate = item.responded;
    JCCOD.AcceptDate = item.accepted;
    JCCOD.QuantityRevisionAmt = item.quantity;
    JCCOD.UnitName = item.unit;
    JCCOD.VendorID = item.vendor;
    db::ADD(JCCOD);
    if (rt::ERRORCODE()) return RowFailure("Inserting JCCOD", item.mask());
  }
  return {};
}

// The budget line an option's items go to, the items' sums, and the first
// item (its unit and vendor start a new line).
struct OptionItemLine {
  // The first item is held as a pointer into the caller's vector, which must outlive these lines
  // and not be changed while they are in use.
  std::string recordId, mask;
  const Item* first;
  rt::Decimal amount, quantity;
};

// Each line's items summed, the lines in the order of their first item.
std::vector<OptionItemLine> LinesOfOptionItems(const rt::FString<10>& job, const std::vector<Item>& items) {
  // Items of 500 for 01100L, 200 for 01200M and 250 for 01100L give two lines: 01100L with 750,
  // then 01200M with 200.
  std::vector<OptionItemLine> targets;
  std::map<std::string, std::size_t> targetOf;  // by record id, upper case as the key compares
  for (const auto& item : items) {
    const std::string recordId = lineRecordId(job, rt::SUB(item.code, 1, 10), item.type);
    // The map holds positions in the vector. A key seen for the first time gets the present size,
    // which is where the next statement puts its line; a repeated key gives back the earlier
    // position.
    const auto [at, added] = targetOf.emplace(rt::UPPER(rt::CLIP(recordId)), targets.size());
    if (added) targets.push_back({recordId, item.mask(), &item, {}, {}});
    // The reference is taken after the push, because growing the vector could move its elements.
    OptionItemLine& t = targets[at->second];
    t.amount += item.amount;
    t.quantity += item.quantity;
  }
  return targets;
}

// The job's lines found by one narrow read, those on file written by record
// id a batch at a time (reading and putting each whole costs two statements
// an item), the others added with the first item's unit and vendor. "" or
// why not.
std::string WriteOptionLines(const rt::FString<10>& job, char way, const std::vector<OptionItemLine>& targets) {
  // The way picks which pair of columns is raised beside the current budget and units, which go up
  // either way. Anything but C is handled as original budget.
  const char* budget = way == 'C' ? "ChangeOrders" : "OriginalBudget";
  const char* units = way == 'C' ? "ChangeOrderUnits" : "OriginalUnitBudget";
  struct Stored {
    std::int64_t id;
    rt::Decimal budget, units, current, currentUnits;
  };
  std::map<std::string, Stored> stored;
  if (!db::eachKeyRow(JCC_KEYJOBID, {"PrimaryRecordID", "RecordID", budget, units, "CurrentBudget", "CurrentUnitBudget"},
                      {rt::Value(job.clip())}, [&](const db::ColumnRow& r) {
                        stored.emplace(rt::UPPER(std::string(r.text(1))),
                                       Stored{r.integer(0), r.decimal(2), r.decimal(3), r.decimal(4), r.decimal(5)});
                      }))
    return ReadingFailure("JCCost", job.clip());
  // The values passed to each write must stand in the order of these column names.
  RowWrites writes(JCC_KEYPRIMARYRECORDID, {budget, units, "CurrentBudget", "CurrentUnitBudget"}, "Saving JCCost");
  std::vector<const OptionItemLine*> added;
  for (const OptionItemLine& t : targets) {
    const auto found = stored.find(rt::UPPER(rt::CLIP(t.recordId)));
    if (found == stored.end()) {
      // Lines not on file are set aside until the updates have been flushed, and are then added in
      // the order of their first item.
      added.push_back(&t);
      continue;
    }
    const Stored& l = found->second;
    // New values are worked out from the figures read above, which is why items were summed per
    // line first: with 1,000 stored, separate writes for 500 and 250 would end at 1,250, not
    // 1,750.
    if (!writes.write(l.id, {l.budget + t.amount, l.units + t.quantity, l.current + t.amount, l.currentUnits + t.quantity},
                      t.mask))
      return writes.failure();
  }
  // Sends the rows still waiting in the last batch; without it they would not be written although
  // the function reported success.
  if (!writes.flush()) return writes.failure();
  for (const OptionItemLine* t : added) {
    primeNewLine(job, *t->first);
    if (way == 'C') {
      JCC.ChangeOrders = t->amount;
      JCC.ChangeOrderUnits = t->quantity;
    } else {
      JCC.OriginalBudget = t->amount;
      JCC.OriginalUnitBudget = t->quantity;
    }
    // A new line has no earlier budget, so its current figures equal the amounts being inserted.
    JCC.CurrentBudget = t->amount;
    JCC.CurrentUnitBudget = t->quantity;
    JCC.UnitName = t->first->unit;
    JCC.VendorNo = t->first->vendor;
    db::ADD(JCCOST);
    if (rt::ERRORCODE()) return RowFailure("Inserting JCCost", t->mask);
  }
  return {};
}

}  // namespace

// Rereads the option and its items instead of relying on what the window showed. Way C adds the
// change order and then raises the lines; way N only raises the lines. An option without items
// still produces a change order in way C, with a budget amount of zero.
bool InsertPurchaseOption(std::int32_t coid, char way, std::string_view jobText) {
  const rt::FString<10> job(jobText);
  if (!readOption(coid)) {
    ui::MESSAGE("Purchase option " + std::to_string(coid) + " is not on file; nothing was inserted.",
                "Purchase Option Not Found", ui::Icon::Exclamation);
    return false;
  }
  // A copy is kept so that later use of the alias buffer cannot change the option while it is
  // being inserted.
  const JCCOH_Record option = JCCOH1;
  const db::ReadMark reads = db::readMark();
  const std::optional<std::vector<Item>> read = readItems(coid);
  if (!read) {
    // An option inserted without the items that could not be read would be
    // another option.
    TellNothingChanged(ReadingFailure("JCCOD", "option " + std::to_string(coid)), reads);
    return false;
  }
  const std::vector<Item>& items = *read;
  rt::Decimal total;
  for (const auto& i : items) total += i.amount;
  JobTotals totals(job.view());
  const bool done = RunAllOrNothing({&JCCOH, &JCCOD, &JCCOST}, [&]() -> std::string {
    if (way == 'C')
      if (std::string why = AddApprovedChangeOrder(job, option, items, total); !why.empty()) return why;
    if (std::string why = WriteOptionLines(job, way, LinesOfOptionItems(job, items)); !why.empty()) return why;
    // An approved change order counts in the job's contract and
    // budget-change total as one saved from its form does.
    if (way == 'C') totals.add(option.RequestedAmt.value(), total);
    // The totals are written inside the same run, so a failure here also undoes the change order
    // and the budget lines.
    if (!totals.write()) return totals.failure();
    return {};
  });
  // Reached only after success, so a run that was undone does not touch the buffer.
  if (done) totals.bufferTakes();
  return done;
}

namespace {

// Feeds the window's list from rows held in memory. Rows and columns count from 1, and a request
// outside the range gives an empty cell.
class LinesSource : public StripedRows {
 public:
  std::vector<OptionLine> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return r.notBudgeted ? "*" : "";
      case 2: return r.costCode;
      case 3: return r.description;
      case 4: return rt::FORMAT(r.amount, "@n-17.2");
      default: return {};
    }
  }
};

// Shows the option with its items and asks for the way. The budgets change only when Proceed is
// accepted, through InsertPurchaseOption.
class OptionWindow : public AuxWindow {
 public:
  OptionWindow() : AuxWindow("IMPORTPURCHASEOPTION$WINDOW", "ImportPurchaseOption") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // The option's number is read once, at opening.
    coid_ = static_cast<std::int32_t>(rt::Decimal(DECIMALVARIABLE).toInt());
    job_ = JCH.JobID;
    for (db::File* f : files()) tables_.open(*f);
    // With the option missing, the window opens with blank fields; the refusal comes when Proceed
    // tries the insert.
    if (!readOption(coid_)) db::CLEAR(JCCOH1);
    description_ = JCCOH1.Description;
    increase_ = JCCOH1.RequestedAmt;
    window->bind("JCCOH1:Description", description_);
    window->bind("JCCOH1:RequestedAmt", increase_);
    window->bind("LOC:Way", way_);
    // Change order is the way offered first.
    way_ = "C";
    F10Control = feq("?PROCEED");
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    window->setTitle("Confirm Insert of Purchase Option (" + description_.clip() + ")");
    rt::Decimal total;
    std::optional<std::vector<OptionLine>> lines = PurchaseOptionLines(coid_, job_.view(), total);
    if (!lines) {
      // Proceeding would insert an option the window could not show.
      Access_JCCOD.Errors()->ThrowFile("Reading", Access_JCCOD.GetName());
      return classlib::Level::Notify;
    }
    Open();
    // The list is given a pointer to this member, so the rows are filled before it is attached and
    // live as long as the window object.
    lines_.rows = std::move(*lines);
    window->setList(feq("?LIST"), &lines_);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PROCEED")) {
      // Brings the chosen way from the screen into way_ before it is read below.
      window->update();
      // Only N selects the original budget; any other value counts as C. When the insert fails the
      // window stays open, so the user can try again or cancel.
      if (InsertPurchaseOption(coid_, way_.view()[0] == 'N' ? 'N' : 'C', job_.view())) {
        Response = classlib::RequestCompleted;
        window->close();
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }

 private:
  // Both the plain files and their aliases are opened, since the option is read through an alias
  // while the new change order is written to the plain file.
  static std::vector<db::File*> files() { return {&JCCOD, &JCCODE, &JCCODALIAS, &JCCOHALIAS, &JCCOH, &JCCOST}; }
  std::int32_t coid_ = 0;
  rt::FString<10> job_;
  rt::FString<60> description_;
  rt::Dec<15, 2> increase_;
  rt::FString<1> way_;
  LinesSource lines_;
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void IMPORTPURCHASEOPTION() {
  tlyjc::budgets::OptionWindow w;
  w.Run();
}
