// "Communicate with Takeora": a job's budget from the takeoff program.
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/Takeoff.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/LibraryFrame.h"
#include "kits/TakeoffLink.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/budgets/Department.h"
#include "tables/budgets/RowWrites.h"
#include "tables/codes/CostCodes.h"
#include "tables/codes/JobTotals.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace tlyjc::budgets {

namespace {

// Strips leading spaces only, not tabs; a text of nothing but spaces comes back empty.
std::string trimLeft(std::string_view s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}

// Blank or unparsable text counts as zero, so a missing property never stops the reading of a
// project. An item left with zero quantity and zero budget is later passed over by
// MergeItemsIntoLines.
rt::Decimal number(const std::string& text) {
  std::string t = trimLeft(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  rt::Decimal d;
  if (t.empty() || !rt::Decimal::parse(t, d)) return rt::Decimal();
  return d;
}

// A value with no more decimals than asked is only widened (5 becomes 5.00 at scale 2); one with
// more is rounded on its raw integer, so 12.347 (raw 12347, scale 3) becomes 12.35.
rt::Decimal rounded(const rt::Decimal& d, int scale) {
  if (d.scale() <= scale) return d.rescaled(scale);
  return rt::Decimal::fromRaw(rt::roundToScale(d.raw(), d.scale(), scale), scale);
}

// Only the start of the name is compared, in any case and after leading blanks, so "  section 3"
// counts.
bool isSection(const std::string& name) { return rt::UPPER(trimLeft(name)).rfind("SECTION", 0) == 0; }

// Walks the tree depth first and appends each item before its children, so `out` keeps the order
// in which the list shows them. The depth is bounded by the level check at the end: the caller
// starts at 2 and nothing below level 4 is read.
void readLevel(kits::TakeoffLink& link, const std::string& parent, int level, std::vector<TakeoffItem>& out) {
  const int n = link.ChildCount(parent);
  for (int i = 0; i < n; ++i) {
    const std::string name = link.ChildName(parent, i);
    // Leaving the item here also skips the recursion below, which is how everything under a
    // section is dropped with it.
    if (isSection(name)) continue;
    const std::string id = link.ChildId(parent, i);
    TakeoffItem t;
    // The type has to be known before the code, since it becomes the last character of the entry
    // mask.
    t.costType = TakeoffCostType(link.Property(id, "Cost Type"));
    t.costCode = TakeoffCostCode(link.Property(id, "Cost Code"), t.costType, COSTCODELEN ? COSTCODELEN : 10);
    t.quantity = rounded(number(link.Property(id, "Qty")), 2);
    t.costEach = rounded(number(link.Property(id, "Cost Each")), 4);
    t.markup = rounded(number(link.Property(id, "Markup %")), 2);
    t.priceEach = rounded(number(link.Property(id, "Price Each")), 2);
    t.priceTotal = rounded(number(link.Property(id, "Price Total")), 2);
    t.description = link.Property(id, "Description");
    t.where = link.Property(id, "Where");
    // Computed from the figures already rounded, so the total agrees with the quantity and cost
    // each on show: 12.50 times 3.3333 is 41.66625, kept as 41.67.
    t.budgetTotal = rounded(t.quantity * t.costEach, 2);
    // The indent is part of the name itself, four blanks for each level below the first; code that
    // needs the bare name trims it first.
    t.name = std::string(static_cast<std::size_t>(4 * (level - 1)), ' ') + name;
    out.push_back(t);
    if (level < 4) readLevel(link, id, level + 1, out);
  }
}

}  // namespace

// Only the first letter after leading blanks counts: "labor" gives L, "Other" gives G, and
// "Burden" gives M because B is not a type an item may carry. The result is therefore one of L, M,
// S, E and G.
char TakeoffCostType(std::string_view text) {
  const std::string t = trimLeft(text);
  const char c = t.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (c == 'O') return 'G';
  return std::string_view("LMSEG").find(c) == std::string_view::npos || c == ' ' ? 'M' : c;
}

// With a code length of 4 and type L, "100" becomes "0100L" and "10050" is cut to "1005L". A blank
// code returns before the type is added, so an empty result is the sign for "no code" that the
// merge tests for.
std::string TakeoffCostCode(std::string_view text, char type, int codeLength) {
  std::string code = rt::UPPER(trimLeft(text));
  while (!code.empty() && code.back() == ' ') code.pop_back();
  if (code.empty()) return {};
  // The length is taken once, before any cutting, so at most one of the two adjustments below
  // applies.
  const long chars = rt::LEN(code);
  if (chars > codeLength) code = rt::SUB(code, 1, codeLength);
  if (chars < codeLength) code.insert(0, static_cast<std::size_t>(codeLength - chars), '0');
  return code + type;
}

// Goes through the locations under the storage root, then the jobs in each location's folder. The
// id is kept with each job because TakeoffItems needs it to find the job's items.
std::vector<TakeoffJob> TakeoffJobs(kits::TakeoffLink& link) {
  std::vector<TakeoffJob> jobs;
  const std::string root = link.StorageRoot();
  const int locations = link.ChildCount(root);
  for (int i = 0; i < locations; ++i) {
    const std::string location = link.ItemName(link.ChildId(root, i));
    const std::string folder = link.LocationJobs(rt::CLIP(location));
    const int n = link.ChildCount(folder);
    for (int j = 0; j < n; ++j) {
      const std::string id = link.ChildId(folder, j);
      jobs.push_back({link.ItemName(id), location, id});
    }
  }
  // Jobs of the same name stay in the order of their locations, since the sort is stable.
  std::stable_sort(jobs.begin(), jobs.end(), [](const TakeoffJob& a, const TakeoffJob& b) { return a.name < b.name; });
  return jobs;
}

// The folder's direct children are level 1: they become heading rows with a name but no code and
// no figures, so the merge passes over them without reporting them as missing a code. Their
// contents are read from level 2 down.
std::vector<TakeoffItem> TakeoffItems(kits::TakeoffLink& link, const std::string& jobId) {
  std::vector<TakeoffItem> out;
  const std::string folder = link.TakeoffFolder(jobId);
  const int n = link.ChildCount(folder);
  for (int i = 0; i < n; ++i) {
    TakeoffItem f;
    f.name = link.ChildName(folder, i);
    f.costCode.clear();
    out.push_back(f);
    readLevel(link, link.ChildId(folder, i), 2, out);
  }
  return out;
}

namespace {

// One budget line to be written: the sums of the items that share an entry mask, under the name of
// the first of them.
struct Line {
  std::string mask, description;
  rt::Decimal quantity, amount;
};

}  // namespace

namespace {

// The budget fields an item's figures go to, each checked against its own
// size before anything is written.
using Amount = decltype(JCC.CurrentBudget);
using Units = decltype(JCC.CurrentUnitBudget);
using Contract = decltype(JCH.OriginalContract);

std::string figure(const rt::Decimal& d) { return d.toString(); }

// "" when the item's figures fit the fields they are written to, else why not.
std::string itemProblem(const TakeoffItem& t) {
  // Names the item by its trimmed name and, when known, the place it came from, so the user can
  // find it in the takeoff.
  const std::string at = "\"" + rt::CLIP(trimLeft(t.name)) + "\"" + (t.where.empty() ? "" : " (" + t.where + ")");
  if (!Units::holds(t.quantity)) return at + ": the quantity " + figure(t.quantity) + " is too large for a budget.";
  if (!Amount::holds(t.budgetTotal))
    return at + ": the budget " + figure(t.budgetTotal) + " (quantity times cost each) is too large.";
  // The price total is measured against the job's contract field, not a budget field, because that
  // is where the price totals are added up.
  if (!Contract::holds(t.priceTotal)) return at + ": the price total " + figure(t.priceTotal) + " is too large.";
  return {};
}

}  // namespace

namespace {

// The items merged into one line a cost code, with the items that could not
// be placed as the user is told of them.
struct MergedItems {
  std::vector<Line> lines;
  std::vector<std::string> missing, bad;
};

// "" when the items merge into lines whose sums fit a budget, else why not.
std::string MergeItemsIntoLines(const std::vector<TakeoffItem>& items, int codeLength, MergedItems& merged) {
  // Maps a mask to its position in `merged.lines`, so lines keep the order in which their codes
  // first appear. Two items of 0100L with quantities 10 and 5 and budgets 200.00 and 100.00 give
  // one line of 15 and 300.00.
  std::map<std::string, std::size_t> lineOf;  // by entry mask
  for (const auto& t : items) {
    // Either figure is enough: an item with a quantity but no cost still makes a line. One with
    // neither makes none, and is not reported when its code is blank.
    const bool amounts = !t.quantity.isZero() || !t.budgetTotal.isZero();
    if (t.costCode.empty()) {
      if (amounts) merged.missing.push_back(trimLeft(t.name));
      continue;
    }
    // The mask less its type letter is the dictionary code. An unknown code is only noted here;
    // its line is still made, and AddNewLine gives it the settings' defaults if the job lacks it.
    if (!ReadDictionaryCode(t.costCode.substr(0, static_cast<std::size_t>(codeLength))))
      merged.bad.push_back("   " + rt::CLIP(t.costCode) + "   " + rt::CLIP(rt::SUB(trimLeft(t.name), 1, 40)));
    if (!amounts) continue;
    // The position offered is that of the line about to be added. When the mask is known already,
    // emplace leaves the map alone and `at` points to the earlier line.
    const auto [at, added] = lineOf.emplace(t.costCode, merged.lines.size());
    if (added) {
      merged.lines.push_back({t.costCode, rt::SUB(t.name, 1, 50), t.quantity, t.budgetTotal});
    } else {
      Line& l = merged.lines[at->second];
      if (!rt::checkedAdd(l.quantity, t.quantity, Units::precision, Units::scale) ||
          !rt::checkedAdd(l.amount, t.budgetTotal, Amount::precision, Amount::scale))
        return "The items of cost code " + rt::CLIP(t.costCode) + " add up to more than a budget holds.";
    }
  }
  return {};
}

// True when nothing was left out, or the user chose to finish regardless.
bool FinishDespiteIssues(const MergedItems& merged) {
  if (merged.missing.empty() && merged.bad.empty()) return true;
  // In these texts "|" starts a new line, so two in a row leave a blank one.
  std::string text = "Budget figures have been imported; however, |some issues were experienced.||";
  if (!merged.missing.empty()) {
    text += "The following line items have amounts but are|missing cost codes:|";
    for (const auto& m : merged.missing) text += "   " + rt::CLIP(rt::SUB(m, 1, 40)) + "|";
    text += "|";
  }
  if (!merged.bad.empty()) {
    text += "The following line items have cost codes that|were not found in the cost code dictionary. |"
            "Budgets were still created for these items, |but it is worth noting that these do not appear|"
            "in the dictionary:|   Cost Code     Description|";
    for (const auto& b : merged.bad) text += b + "|";
    text += "|";
  }
  text += "Do you want to finish this import or cancel?";
  text = rt::SUB(text, 1, 5000);  // never cut inside a character
  // Finish is the first button, so 1 means go on; any other answer gives up the import before a
  // row is written.
  return ui::MESSAGE(text, "Import Process Complete With Issues", ui::Icon::Information, "&Finish|&Cancel") == 1;
}

// A budget line of the job as stored, by record id.
struct StoredLine {
  std::int64_t id;
  rt::Decimal original, current, originalUnits, currentUnits, contract;
};
using StoredLines = std::map<std::string, StoredLine>;  // by entry mask, upper case as the key compares

// The job's lines are found by one narrow read: reading each line whole
// costs a statement a line.
bool ReadStoredLines(const rt::FString<10>& job, StoredLines& stored) {
  // The numbers in the row callback are positions in this field list, so the two must change
  // together. The result is false when the read failed, which the caller must not take for a job
  // without lines.
  return db::eachKeyRow(JCC_KEYJOBCODETYPE,
                        {"PrimaryRecordID", "EntryMask", "OriginalBudget", "CurrentBudget", "OriginalUnitBudget",
                         "CurrentUnitBudget", "OriginalContract"},
                        {rt::Value(job.clip())}, [&](const db::ColumnRow& r) {
                          stored.emplace(rt::UPPER(std::string(r.text(1))),
                                         StoredLine{r.integer(0), r.decimal(2), r.decimal(3), r.decimal(4),
                                                    r.decimal(5), r.decimal(6)});
                        });
}

// Writes the takeoff's figures over the lines the job has already, by record
// id a batch at a time, and names in `added` the lines it has not. "" or why
// not.
std::string UpdateStoredLines(const std::vector<Line>& lines, char replace, const StoredLines& stored,
                              std::vector<const Line*>& added) {
  // 'C' and 'O' each pick one set of fields and 'B' both; 'A' also writes both sets but adds to
  // them. For a stored current budget of 1,250.00 and a takeoff of 300.00, 'A' stores 1,550.00 and
  // 'C' stores 300.00.
  const bool current = replace == 'C' || replace == 'B', original = replace == 'O' || replace == 'B';
  std::vector<std::string> fields;
  // The order of these names fixes the order of the values queued below: current budget and units
  // first, then original budget, units and contract. A field added here needs its value at the
  // same place in both branches.
  if (replace == 'A' || current) fields.insert(fields.end(), {"CurrentBudget", "CurrentUnitBudget"});
  if (replace == 'A' || original) fields.insert(fields.end(), {"OriginalBudget", "OriginalUnitBudget", "OriginalContract"});
  RowWrites writes(JCC_KEYPRIMARYRECORDID, fields, "Saving JCCost");
  std::vector<rt::Value> values;
  for (const auto& l : lines) {
    const auto found = stored.find(rt::UPPER(rt::CLIP(l.mask)));
    if (found == stored.end()) {
      // Points into `lines`, so the caller has to keep that vector unchanged until the added lines
      // are written.
      added.push_back(&l);
      continue;
    }
    // With any other `replace` letter no field is named, and lines the job has already stay as
    // they are while missing ones are still handed back.
    if (fields.empty()) continue;
    // A copy, so the sums are made without touching the stored figures in the map.
    StoredLine s = found->second;
    values.clear();
    if (replace == 'A') {
      if (!rt::checkedAdd(s.current, l.amount, Amount::precision, Amount::scale) ||
          !rt::checkedAdd(s.currentUnits, l.quantity, Units::precision, Units::scale) ||
          !rt::checkedAdd(s.original, l.amount, Amount::precision, Amount::scale) ||
          !rt::checkedAdd(s.originalUnits, l.quantity, Units::precision, Units::scale) ||
          !rt::checkedAdd(s.contract, l.amount, Amount::precision, Amount::scale))
        return "Cost code " + rt::CLIP(l.mask) + ": the budget with the takeoff added is too large for its field.";
      values.insert(values.end(), {s.current, s.currentUnits, s.original, s.originalUnits, s.contract});
    } else {
      if (current) values.insert(values.end(), {l.amount, l.quantity});
      if (original) values.insert(values.end(), {l.amount, l.quantity, l.amount});
    }
    if (!writes.write(s.id, values, l.mask)) return writes.failure();
  }
  // The last, partly filled batch goes out only here; without this call its rows would never be
  // written.
  if (!writes.flush()) return writes.failure();
  return {};
}

// A code the dictionary lacks takes the settings' accounts and burdens.
void DictionaryDefaultsFromSettings(const std::string& description) {
  // Fills only the JCD buffer, as if the code had been read, so AddNewLine can go on the same way
  // for both cases. The clear comes first: it removes the values of the code read before and would
  // wipe the accounts if it came later.
  db::CLEAR(JCD);
  ControlAccountsFromSettings();
  JCD.LaborBurden = rt::Decimal(SYS.LaborBurden).toDouble();
  JCD.MaterialBurden = rt::Decimal(SYS.MaterialBurden).toDouble();
  JCD.SubcontractBurden = rt::Decimal(SYS.SubcontractBurden).toDouble();
  JCD.EquipmentBurden = rt::Decimal(SYS.EquipmentBurden).toDouble();
  JCD.GeneralBurden = rt::Decimal(SYS.GeneralBurden).toDouble();
  JCD.Description = description;
}

// Adds a line the job has not yet, its accounts and burden from the
// dictionary. "" or why not.
std::string AddNewLine(const Line& l, const rt::FString<10>& job, int codeLength, const std::string& department,
                       const DepartmentLayout& layout) {
  const std::string code = l.mask.substr(0, static_cast<std::size_t>(codeLength));
  const char type = l.mask[static_cast<std::size_t>(codeLength)];
  // Either way JCD now holds this line's defaults, and everything below reads them from there. The
  // item's name serves as description only when the dictionary lacks the code.
  if (!ReadDictionaryCode(code)) DictionaryDefaultsFromSettings(l.description);
  // Accounts, burdens and the letters "LMSEGB" are in the same order, so one index picks from all
  // of them: an S line has index 2 and takes the subcontract account and burden. Reordering one
  // means reordering all three.
  std::string accounts[] = {std::string(JCD.LaborControl.view()), std::string(JCD.MaterialControl.view()),
                            std::string(JCD.SubcontractControl.view()), std::string(JCD.EquipmentControl.view()),
                            std::string(JCD.GeneralControl.view()), std::string(JCD.BurdenControl.view())};
  for (auto& a : accounts) a = ApplyDepartmentSegment(a, department, layout, Fitting::Padded);
  const double burdens[] = {JCD.LaborBurden, JCD.MaterialBurden, JCD.SubcontractBurden, JCD.EquipmentBurden,
                            JCD.GeneralBurden, 0.0};
  const int ti = static_cast<int>(std::string_view("LMSEGB").find(type));
  // Empties what the previous line left in the buffer, since only some of the fields are set
  // below.
  db::CLEAR(JCC);
  JCC.JobID = job;
  JCC.CostCode = code;
  JCC.CostType = std::string(1, type);
  JCC.RecordID = std::string(job.view()) + std::string(rt::FString<10>(code).view()) + type + "   ";
  JCC.EntryMask = l.mask;
  if (type == 'M') JCC.UnitName = JCD.MaterialUnit;
  JCC.OriginalBudget = l.amount;
  JCC.CurrentBudget = l.amount;
  JCC.OriginalUnitBudget = l.quantity;
  JCC.CurrentUnitBudget = l.quantity;
  JCC.WorkersComp = JCD.WCompCraft;
  JCC.Liability = JCD.LBID;
  JCC.CertifiedCraft = JCD.CertCraft;
  // A line may have an amount without a quantity; its unit cost then stays blank instead of being
  // divided by zero. Otherwise 1,250.00 over 100.00 gives 12.5000.
  if (!l.quantity.isZero()) {
    const rt::Decimal each = rt::Decimal::divide(l.amount, l.quantity, 4);
    if (!decltype(JCC.UnitCost)::holds(each))
      return "Cost code " + rt::CLIP(l.mask) + ": the unit cost " + figure(each) + " is too large for its field.";
    JCC.UnitCost = each;
  }
  JCC.QuantitySource = "I";
  // A type letter outside the list gives -1, which must not be used as an index.
  if (ti >= 0) {
    JCC.PercentBurden = rt::Dec<5, 2>(burdens[ti]);
    JCC.ControlAccount = accounts[ti];
  }
  if (type == 'S') JCC.OriginalContract = l.amount;
  JCC.Description = JCD.Description;
  db::ADD(JCCOST);
  if (rt::ERRORCODE()) return RowFailure("Inserting JCCost", l.mask);
  return {};
}

// The job's contract takes the takeoff's price total and its total budget
// follows its lines (JobTotals' rule), on its stored row and in `header`.
// "" or why not.
std::string WriteJobContract(const rt::FString<10>& job, char replace, const rt::Decimal& priceTotal,
                             JCHEADER_Record& header) {
  // The stored row is read afresh, so the save changes only the contract and total on it and does
  // not write other values the caller's buffer may hold. This overwrites JCH, which ImportTakeoff
  // sets again afterwards.
  db::CLEAR(JCH);
  JCH.JobID = job;
  db::GET(JCHEADER, JCH_KEYJOBID);
  if (rt::ERRORCODE()) return RowFailure("Getting JCHeader", job.clip());
  rt::Decimal totalBudget;
  std::string failure;
  // Has to come after the job's lines are written, or the total would leave the takeoff's figures
  // out.
  if (!JobTotalBudget(job.view(), totalBudget, &failure)) return failure;
  // Run on the stored row and on the caller's copy alike, so both end with the takeoff's contract.
  // With 'A' a contract of 50,000.00 and a price total of 4,200.00 gives 54,200.00, on the
  // original and the current contract; 'C' and 'O' set just their own.
  auto apply = [&](JCHEADER_Record& h) {
    if (replace == 'A' && !(h.OriginalContract.addChecked(priceTotal) && h.CurrentContract.addChecked(priceTotal)))
      return false;
    if (replace == 'C' || replace == 'B') h.CurrentContract = priceTotal;
    if (replace == 'O' || replace == 'B') h.OriginalContract = priceTotal;
    h.TotalBudget = totalBudget;
    return true;
  };
  // Both records are checked before the save, so a sum too large for either of them stops the
  // import.
  if (!apply(JCH) || !apply(header))
    return "Job " + job.clip() + ": the contract with the takeoff added is too large for its field.";
  db::PUT(JCHEADER);
  if (rt::ERRORCODE()) return RowFailure("Saving JCHeader", job.clip());
  return {};
}

}  // namespace

// Works in two stages: first the checks, the merge and the questions, which write nothing and may
// end the import with a message; then one run that updates stored lines, adds new ones and last
// saves the job. The JCH buffer must hold the job on entry.
bool ImportTakeoff(const std::vector<TakeoffItem>& items, char replace) {
  if (items.empty()) {
    ui::MESSAGE("Please select a Takeora project from the |drop-down list at the top of the window.",
                "No Line Items Found", ui::Icon::Information);
    return false;
  }
  // Figures too large for the budget are refused before anything else: no
  // amount is ever clamped to what its field holds.
  auto refuse = [](const std::string& why) {
    ui::MESSAGE(why + "||Nothing was imported.", "Import Failed", ui::Icon::Exclamation);
    return false;
  };
  for (const auto& t : items)
    if (std::string why = itemProblem(t); !why.empty()) return refuse(why);
  // A code length of zero in the settings means the full ten characters, the same rule readLevel
  // used to build the masks. The two must agree, for the mask is split at this length.
  const int codeLength = COSTCODELEN ? COSTCODELEN : 10;
  // The settings give new lines their defaults and the dictionary names the
  // codes it lacks: a read of them that failed is neither.
  const db::ReadScope reads;
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  // Without a settings record new lines get blank defaults; the error is then cleared so that it
  // is not taken for one of a later step.
  if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
  rt::clearError();
  MergedItems merged;
  if (std::string why = MergeItemsIntoLines(items, codeLength, merged); !why.empty()) return refuse(why);
  // Asked only after the merge, because the merge reads the dictionary. The saved error is put
  // back just long enough for ReadingFailure to word it.
  if (const std::optional<db::ReadFailure> f = reads.failure()) {
    rt::restoreError(f->error);
    const std::string why = ReadingFailure(f->table);
    rt::clearError();
    return refuse(why);
  }
  if (merged.lines.empty()) {
    ui::MESSAGE("No budgets line items were found for importing.", "Import Failed", ui::Icon::Information);
    return false;
  }
  if (!FinishDespiteIssues(merged)) return false;
  rt::Decimal priceTotal;
  // Sums all items, also those without a cost code, because the contract follows the price of the
  // whole takeoff and not the lines made from it.
  for (const auto& t : items)
    if (!rt::checkedAdd(priceTotal, t.priceTotal, Contract::precision, Contract::scale))
      return refuse("The items' price totals add up to more than a contract holds.");
  const DepartmentLayout layout = DepartmentSegmentLengths();
  const std::string department(JCH.DepartmentID.view());
  // The job, the department and two copies of the header are taken now, as the run clears and
  // reloads JCH. `header` collects the new contract and `before` stays untouched.
  const rt::FString<10> job = JCH.JobID;
  const JCHEADER_Record before = JCH;
  JCHEADER_Record header = JCH;
  // The steps report by text: an empty string is success, and the first message ends the run.
  const bool written = RunAllOrNothing({&JCCOST, &JCHEADER}, [&]() -> std::string {
    StoredLines stored;
    if (!ReadStoredLines(job, stored)) return ReadingFailure("JCCost", job.clip());
    std::vector<const Line*> added;
    if (std::string why = UpdateStoredLines(merged.lines, replace, stored, added); !why.empty()) return why;
    for (const Line* l : added)
      if (std::string why = AddNewLine(*l, job, codeLength, department, layout); !why.empty()) return why;
    return WriteJobContract(job, replace, priceTotal, header);
  });
  // On success the caller's buffer shows the new contract and total; after a failure it is exactly
  // as it was before the run.
  JCH = written ? header : before;
  if (written) ui::MESSAGE("Budget has been imported.", "Import Process Complete", ui::Icon::Information);
  return written;
}

namespace {

// Feeds the list from the items as read, unmerged. Rows count from 1, so a row outside 1 to
// rowCount() gives an empty cell and the index is one less.
class ItemsSource : public StripedRows {
 public:
  std::vector<TakeoffItem> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return r.name;
      case 2: return r.costCode;
      case 3: return rt::FORMAT(r.quantity, "@n-15.2");
      case 4: return rt::FORMAT(r.costEach, "@n-15.2");
      case 5: return rt::FORMAT(r.budgetTotal, "@n-15.2");
      case 6: return rt::FORMAT(r.markup, "@n-9.2");
      case 7: return rt::FORMAT(r.priceEach, "@n-15.2");
      case 8: return rt::FORMAT(r.priceTotal, "@n-15.2");
      default: return {};
    }
  }
};

// Picks a project, shows its items with their totals and hands them to ImportTakeoff. The job
// itself is not chosen here: it is the one already in the JCH buffer.
class TakeoffWindow : public AuxWindow {
 public:
  TakeoffWindow() : AuxWindow("TAKEORACOMMUNICATE$WINDOW", "TakeoraCommunicate") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    for (db::File* f : {&JCCODE, &JCCOST, &JCHEADER, &SYSTEMS}) tables_.open(*f);
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    replace_ = "A";
    // The variables are bound before Open() so the window's controls have them when it appears.
    window->bind("LOC:Replace", replace_);
    window->bind("BudgetTotal", budgetTotal_);
    window->bind("PriceTotal", priceTotal_);
    Open();
    window->setList(feq("?LIST1"), &items_);
    // The export file named in the settings is used if there is one, else the default name in the
    // data folder.
    const std::string file = CurrentSettings ? CurrentSettings->Fetch("Takeoff", "ExportFile") : std::string();
    link_ = std::make_unique<kits::TakeoffExportFile>(file.empty() ? rt::CLIP(std::string(DATAPATH.view())) + "\\Takeora.txt"
                                                                   : file);
    std::string error;
    if (!link_->Open(error)) {
      // Said in the window itself: the lists stay empty and Import says so.
      window->setText(feq("?PROBLEM"), error);
      window->unhide(feq("?PROBLEM"));
      return rv;
    }
    jobs_ = TakeoffJobs(*link_);
    std::vector<std::string> names;
    // Built in the order of `jobs_`, so the row picked in the list leads straight back to its job.
    for (const auto& j : jobs_) names.push_back(j.name + "  (" + j.location + ")");
    window->setItems(feq("?JOBLIST"), names);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JOBLIST")) {
      const int row = window->control(f)->selected;
      // When the file could not be opened `jobs_` is empty, so no row passes this test and the
      // link is not asked for items.
      if (row >= 1 && row <= static_cast<int>(jobs_.size())) {
        items_.rows = TakeoffItems(*link_, jobs_[static_cast<std::size_t>(row - 1)].id);
        rt::Decimal b, p;
        for (const auto& t : items_.rows) {
          b += t.budgetTotal;
          p += t.priceTotal;
        }
        budgetTotal_ = b;
        priceTotal_ = p;
        window->changed(feq("?LIST1"));
        window->display();
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?IMPORT")) {
      // Brings the choice on screen into `replace_` before it is read; a blank one counts as add.
      window->update();
      ImportTakeoff(items_.rows, replace_.view().empty() ? 'A' : replace_.view()[0]);
      return classlib::Level::Benign;
    }
    if (f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  // A window closed some other way than by its Close button still reports the request as
  // completed; a response already set is kept.
  int TakeCloseEvent() override {
    if (Response == 0) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  std::unique_ptr<kits::TakeoffExportFile> link_;
  std::vector<TakeoffJob> jobs_;
  ItemsSource items_;
  rt::FString<1> replace_;
  rt::Dec<15, 2> budgetTotal_, priceTotal_;
};

}  // namespace

}  // namespace tlyjc::budgets

// Plain C name for callers outside the namespace; the window lives for the length of this call.
extern "C" void TAKEORACOMMUNICATE() {
  tlyjc::budgets::TakeoffWindow w;
  w.Run();
}
