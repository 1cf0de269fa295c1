/*
 * Keeps a job's billing phases: proposes their numbers, moves them in their order, builds them
 * from budget lines and rewrites their amounts. The work goes through the global JCP row, which
 * each phase walk or fetch overwrites, so lists are gathered in memory first and rows fetched
 * again for writing. Changes run in a JobBatch and end in its commit. Budget and change order
 * figures are read before the batch opens, so a failed read is told and nothing is written.
 * Positions (SortID) form one sequence over all jobs, so moving a phase can touch other jobs'
 * rows.
 */
#include "tables/jobs/BillingPhases.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadScope.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/jobs/JobBatch.h"

namespace tlyjc::jobs {

namespace {

// Indexed by the method code's digit: code '2' gives "Unit Price". Codes 5 and 6 depend on the
// type and are handled in BillingMethodText.
const char* const kMethodTexts[] = {"No Billing", "Percent Markup", "Unit Price", "Additive Unit Price",
                                    "Price File Lookup"};

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Record id and position copied out of JCP, so a caller can rewrite rows after the walk has ended.
struct PhaseRef {
  std::int32_t recordId;
  std::uint16_t sortId;
};

// Phases of `job` in the job's order (KEYJOBID: job, sort position).
std::vector<PhaseRef> jobPhases(const std::string& job) {
  std::vector<PhaseRef> out;
  CLEAR(JCP);
  JCP.JobID = job;
  db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
  for (;;) {
    db::NEXT(JCPHASE);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCP.JobID.clip(), job)) break;
    out.push_back({JCP.RecordID, JCP.SortID});
  }
  rt::clearError();
  return out;
}

// Phases of any job whose position lies in [low, high], in position order.
std::vector<PhaseRef> phasesBetween(std::uint16_t low, std::uint16_t high) {
  std::vector<PhaseRef> out;
  CLEAR(JCP);
  JCP.SortID = low;
  db::SET(JCP_KEYSORTID, JCP_KEYSORTID);
  for (;;) {
    db::NEXT(JCPHASE);
    if (rt::ERRORCODE() || JCP.SortID > high) break;
    out.push_back({JCP.RecordID, JCP.SortID});
  }
  rt::clearError();
  return out;
}

// Leaves the row in JCP and, on failure, the error set, so callers report it or clear it
// themselves.
bool fetchPhase(std::int32_t recordId) {
  CLEAR(JCP);
  JCP.RecordID = recordId;
  db::GET(JCPHASE, JCP_KEYRECORDID);
  return rt::ERRORCODE() == 0;
}

bool setSort(JobBatch& batch, std::int32_t recordId, std::uint16_t sortId) {
  if (!fetchPhase(recordId)) return !batch.failed(" Getting JCPhase");
  JCP.SortID = sortId;
  db::PUT(JCPHASE);
  return !batch.failed(" Saving JCPhase");
}

}  // namespace

// The type matters only for codes 5 and 6: '5' is the employee rate for 'L', the equipment rate
// for 'E' and "No Billing" for other types.
std::string BillingMethodText(char type, std::string_view code) {
  const char c = code.empty() ? ' ' : code[0];
  if (c >= '1' && c <= '4') return kMethodTexts[c - '0'];
  if (c == '5' && type == 'L') return "Employee Charge Rate";
  if (c == '5' && type == 'E') return "Equipment Charge Rate";
  if (c == '6' && type == 'L') return "Billing Craft";
  return "No Billing";
}

// Inverts BillingMethodText by trying codes 1 to 6 for the type. Text that fits none gives '0':
// "Billing Craft" is '6' for 'L' but '0' for 'E'.
char BillingMethodCode(char type, std::string_view text) {
  for (char c = '1'; c <= '6'; ++c)
    if (BillingMethodText(type, std::string(1, c)) == text && text != "No Billing") return c;
  return '0';
}

bool MarkupEnabled(std::string_view code) { return !code.empty() && code[0] >= '1' && code[0] <= '3'; }

const char* MarkupPicture(std::string_view code) { return !code.empty() && code[0] == '1' ? "@n11.2~%~b" : "@n11.4b"; }

// Takes the job's largest all-digit number plus one, padded with zeros to the widest such number.
// "001", "002" and "A5" give "003", as "A5" is passed over; "9" alone gives "10", and a job
// without numeric phases gives "1".
std::string ProposePhaseNumber(const std::string& job) {
  std::size_t width = 0;
  unsigned long long largest = 0;
  bool any = false;
  CLEAR(JCP);
  JCP.JobID = job;
  db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
  for (;;) {
    db::NEXT(JCPHASE);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCP.JobID.clip(), job)) break;
    const std::string n(rt::trimView(JCP.PhaseNumber.view()));
    if (!allDigits(n)) continue;
    width = std::max(width, n.size());
    largest = std::max(largest, std::stoull(n));
    any = true;
  }
  rt::clearError();
  const std::string digits = std::to_string(any ? largest + 1 : 1);
  width = std::min<std::size_t>(std::max(width, digits.size()), 10);
  if (digits.size() > width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

// Returns up to `count` unused positions, first those above the highest in use, then the gaps
// below it. With 1, 2, 5 and 65534 in use and a count of 3 it gives 65535, 3 and 4. The list is
// shorter than `count` when positions run out, so callers must check its size.
std::vector<std::uint16_t> FreePhaseSortIds(std::size_t count) {
  std::vector<std::uint16_t> out;
  if (count == 0) return out;
  CLEAR(JCP);
  db::SET(JCP_KEYSORTID);
  db::PREVIOUS(JCPHASE);
  const std::uint32_t top = rt::ERRORCODE() ? 0u : JCP.SortID;
  rt::clearError();
  for (std::uint32_t v = top + 1; v <= 65535 && out.size() < count; ++v) out.push_back(static_cast<std::uint16_t>(v));
  if (out.size() == count) return out;
  // The top is taken: the gaps from the bottom, in one pass.
  std::uint32_t expect = 1;
  CLEAR(JCP);
  db::SET(JCP_KEYSORTID);
  for (;;) {
    db::NEXT(JCPHASE);
    if (rt::ERRORCODE()) break;
    for (; expect < JCP.SortID && out.size() < count; ++expect) out.push_back(static_cast<std::uint16_t>(expect));
    if (out.size() == count) break;
    expect = std::max<std::uint32_t>(expect, JCP.SortID + 1u);
  }
  rt::clearError();
  return out;
}

// 0 stands for no free position; FreePhaseSortIds counts from 1 and so never returns it as one.
std::uint16_t FreePhaseSortId() {
  const std::vector<std::uint16_t> free = FreePhaseSortIds(1);
  return free.empty() ? 0 : free.front();
}

// Moves a phase one step among its job's phases, or to their first or last place. False covers
// both a failure and a phase already at the edge; in the latter case JCP is still loaded with the
// phase.
bool MovePhase(const std::string& job, std::int32_t recordId, PhaseMove move) {
  const std::vector<PhaseRef> mine = jobPhases(job);
  auto at = std::find_if(mine.begin(), mine.end(), [&](const PhaseRef& p) { return p.recordId == recordId; });
  if (at == mine.end()) return false;
  const bool toEnd = move == PhaseMove::Bottom || move == PhaseMove::Down;
  if (toEnd ? at + 1 == mine.end() : at == mine.begin()) {
    fetchPhase(recordId);
    rt::clearError();
    return false;
  }
  const std::uint16_t s = at->sortId;
  JobBatch batch({&JCPHASE});
  if (!batch.ok()) return false;
  // The moved phase is parked on a free position first, so its old one is empty before another
  // phase takes it.
  const std::uint16_t parked = FreePhaseSortId();
  if (parked == 0) return batch.fail(" No free phase position");
  if (!setSort(batch, recordId, parked)) return false;
  if (move == PhaseMove::Down || move == PhaseMove::Up) {
    // Only the job's neighbour changes place: phases at 3 and 7 are swapped, and other jobs'
    // phases between them stay.
    const PhaseRef other = move == PhaseMove::Down ? *(at + 1) : *(at - 1);
    if (!setSort(batch, other.recordId, s) || !setSort(batch, recordId, other.sortId)) return false;
  } else if (move == PhaseMove::Bottom) {
    // Every phase of any job after the old place, up to the job's last,
    // steps back one place; the moved phase takes the last place.
    const std::uint16_t b = mine.back().sortId;
    // Ascending order lets each phase step into the place just vacated. Moving 3 past 4 and 5, 4
    // becomes 3, 5 becomes 4 and the moved phase takes 5. The moved phase is skipped in case its
    // parking place lies in the range.
    for (const PhaseRef& p : phasesBetween(s, b))
      if (p.recordId != recordId && !setSort(batch, p.recordId, static_cast<std::uint16_t>(p.sortId - 1))) return false;
    if (!setSort(batch, recordId, b)) return false;
  } else {
    const std::uint16_t f = mine.front().sortId;
    std::vector<PhaseRef> between = phasesBetween(f, s);
    // Descending order for the same reason, as places shift up: moving 5 to the top at 3 turns 4
    // into 5, then 3 into 4, and the moved phase takes 3.
    for (auto it = between.rbegin(); it != between.rend(); ++it)
      if (it->recordId != recordId && !setSort(batch, it->recordId, static_cast<std::uint16_t>(it->sortId + 1)))
        return false;
    if (!setSort(batch, recordId, f)) return false;
  }
  const bool done = batch.commit();
  fetchPhase(recordId);
  rt::clearError();
  return done;
}

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// `mask` is what an attachment stores for the line; `code` becomes the phase number, so several
// lines can share a phase.
struct BudgetLine {
  std::string mask, code, description, unit;
  rt::Decimal budget;
};

// A read the phases' work cannot do without: when it failed, says so (the
// work then writes nothing), with the read taken over in the telling, and
// answers false.
bool readOrTold(const db::ReadScope& reads, bool read, const char* table) {
  if (read) return true;
  const std::optional<db::ReadFailure> f = reads.failure();
  ShowMessage({(f ? budgets::ReadingFailure(*f) : budgets::ReadingFailure(table)) + "||Nothing was changed.",
               "Record Retrieval Error", MessageIcon::Exclamation});
  return false;
}

// The same for a walk, which stops at a failed read as at its end.
bool wholeOrTold(const db::ReadScope& reads, const char* table) { return readOrTold(reads, reads.whole(), table); }

// The job's budget lines in code order, only the fields a phase takes;
// nothing when they could not be read (told).
std::optional<std::vector<BudgetLine>> budgetLines(const std::string& job) {
  std::vector<BudgetLine> lines;
  const db::ReadScope reads;
  // Columns are read by their place in this list, so the list and the indexes below must change
  // together. CurrentBudget arrives in hundredths: 12345 becomes 123.45.
  if (!readOrTold(reads, db::eachKeyRow(JCC_KEYJOBCODETYPE, {"EntryMask", "CostCode", "Description", "UnitName", "CurrentBudget"},
                                 {rt::Value(job)}, [&](const db::ColumnRow& r) {
                                   lines.push_back({std::string(r.text(0)), std::string(r.text(1)),
                                                    std::string(r.text(2)), std::string(r.text(3)),
                                                    rt::Decimal::fromRaw(r.integer(4), 2)});
                                 }),
                  "JCCost"))
    return std::nullopt;
  return lines;
}

// Entry masks of the job's lines attached to a phase (keys compare without
// case); nothing when they could not be read (told).
std::optional<std::set<std::string>> attachedMasks(const std::string& job) {
  std::set<std::string> masks;
  const db::ReadScope reads;
  // The CostCode column here holds a line's entry mask, as AutoCreatePhases writes it, so it is
  // matched with BudgetLine::mask and not with its code.
  if (!readOrTold(reads, db::eachKeyRow(JCB_KEYJOBCODE, {"CostCode"}, {rt::Value(job)},
                                 [&](const db::ColumnRow& r) { masks.insert(upper(std::string(r.text(0)))); }),
                  "JCBillCode"))
    return std::nullopt;
  return masks;
}

struct PhaseFigures {
  std::int32_t recordId = 0;
  rt::Decimal contract;
};

// The job's phases by number (the first of a number, as a key look-up
// finds it); nothing when they could not be read (told).
std::optional<std::map<std::string, PhaseFigures>> phasesByNumber(const std::string& job) {
  std::map<std::string, PhaseFigures> phases;
  const db::ReadScope reads;
  if (!readOrTold(reads, db::eachKeyRow(JCP_KEYJOBPHASE, {"PhaseNumber", "RecordID", "ContractAmount"}, {rt::Value(job)},
                                 [&](const db::ColumnRow& r) {
                                   phases.emplace(upper(std::string(r.text(0))),
                                                  PhaseFigures{static_cast<std::int32_t>(r.integer(1)),
                                                               rt::Decimal::fromRaw(r.integer(2), 2)});
                                 }),
                  "JCPhase"))
    return std::nullopt;
  return phases;
}

// Current budgets of the job's lines summed per cost code, for codes whose
// lines are attached to a phase already.
std::map<std::string, rt::Decimal> attachedBudgets(const std::vector<BudgetLine>& lines,
                                                   const std::set<std::string>& attached) {
  std::map<std::string, rt::Decimal> sums;
  for (const BudgetLine& l : lines)
    if (attached.count(upper(l.mask))) sums[l.code] = sums[l.code] + l.budget;
  return sums;
}

std::optional<std::map<std::string, rt::Decimal>> attachedBudgets(const std::string& job) {
  const auto lines = budgetLines(job);
  if (!lines) return std::nullopt;
  const auto attached = attachedMasks(job);
  if (!attached) return std::nullopt;
  return attachedBudgets(*lines, *attached);
}

// On success the phase stays in JCP for the caller to read and change; the error of a miss is
// cleared.
bool findPhaseNumbered(const std::string& job, const std::string& number) {
  CLEAR(JCP);
  JCP.JobID = job;
  JCP.PhaseNumber = number;
  db::GET(JCPHASE, JCP_KEYJOBPHASE);
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  return found;
}

}  // namespace

// Reads the lines, their attachments and the job's phases once each, works
// out every phase's amount in memory, then writes each phase once and one
// attachment per line, in one transaction.
int AutoCreatePhases(const std::string& job, int& stale) {
  // Returns the number of phases created, 0 also when only existing phases grew, and -1 after a
  // failed step. JCH must already hold the job's header, because new phases take their flags,
  // markups and retainage from it. `stale` only counts; UpdateStalePhaseAmounts corrects those
  // phases.
  stale = 0;
  const auto readLines = budgetLines(job);
  if (!readLines) return -1;
  const auto readAttached = attachedMasks(job);
  if (!readAttached) return -1;
  auto readPhases = phasesByNumber(job);
  if (!readPhases) return -1;
  const std::vector<BudgetLine>& lines = *readLines;
  const std::set<std::string>& attached = *readAttached;
  std::map<std::string, PhaseFigures>& phases = *readPhases;
  // Phases that were made before and whose lines' budgets moved since.
  for (const auto& [code, sum] : attachedBudgets(lines, attached)) {
    // A phase at 1000.00 whose attached lines now total 1200.00 counts as stale.
    const auto p = phases.find(upper(code));
    if (p != phases.end() && p->second.contract != sum) ++stale;
  }
  struct Target {
    const BudgetLine* first = nullptr;  // a new phase takes its line's texts
    bool isNew = false;
    rt::Decimal added;
  };
  std::vector<const BudgetLine*> open;
  std::map<std::string, Target> targets;  // by phase number
  std::vector<std::string> creationOrder;
  for (const BudgetLine& l : lines) {
    if (attached.count(upper(l.mask))) continue;
    open.push_back(&l);
    const std::string key = upper(l.code);
    // One target per phase number: two open lines of one code with 500.00 and 250.00 put 750.00 on
    // one phase.
    auto [t, inserted] = targets.try_emplace(key);
    if (inserted) {
      t->second.first = &l;
      t->second.isNew = !phases.count(key);
      if (t->second.isNew) creationOrder.push_back(key);
    }
    t->second.added = t->second.added + l.budget;
  }
  if (open.empty()) return 0;
  JobBatch batch({&JCPHASE, &JCBILLCODE});
  if (!batch.ok()) return -1;
  // Positions for all new phases are drawn at once, so a shortage stops the run before the first
  // insert.
  const std::vector<std::uint16_t> sorts = FreePhaseSortIds(creationOrder.size());
  if (sorts.size() < creationOrder.size()) return batch.fail(" No free phase position"), -1;
  auto flag = [](const auto& field) {
    const std::string c = field.clip();
    return static_cast<std::uint8_t>(!c.empty() && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0);
  };
  int added = 0;
  for (const std::string& key : creationOrder) {
    const Target& t = targets[key];
    const BudgetLine& l = *t.first;
    Access_JCPHASE.PrimeRecord();
    JCP.JobID = job;
    JCP.PhaseNumber = l.code;
    JCP.ItemNumber = static_cast<std::int16_t>(added + 1);
    JCP.OriginalContractAmount = t.added;
    JCP.ContractAmount = t.added;
    JCP.Description = l.description;
    JCP.UnitName = l.unit;
    JCP.LaborFlag = flag(JCH.LaborFlag);
    JCP.MaterialFlag = flag(JCH.MaterialFlag);
    JCP.SubcontractFlag = flag(JCH.SubcontractFlag);
    JCP.EquipmentFlag = flag(JCH.EquipmentFlag);
    JCP.GeneralFlag = flag(JCH.GeneralFlag);
    JCP.BurdenFlag = flag(JCH.BurdenFlag);
    JCP.LaborMarkup = JCH.LaborMarkup;
    JCP.MaterialMarkup = JCH.MaterialMarkup;
    JCP.SubcontractMarkup = JCH.SubcontractMarkup;
    JCP.EquipmentMarkup = JCH.EquipmentMarkup;
    JCP.GeneralMarkup = JCH.GeneralMarkup;
    JCP.BurdenMarkup = JCH.BurdenMarkup;
    JCP.AIARetainage = JCH.DefaultAIARetainage;
    JCP.SortID = sorts[static_cast<std::size_t>(added)];
    db::ADD(JCPHASE);
    if (batch.failed(" Inserting JCPhase")) return -1;
    // Keeps the new row's id, which the attachments below need, under the same key as phases
    // already on file.
    phases[key] = {JCP.RecordID, t.added};
    ++added;
  }
  // New phases got their full amount at creation, so only phases on file are raised here: 1000.00
  // plus 250.00 of open lines gives 1250.00. A stale difference stays as it was.
  for (const auto& [key, t] : targets) {
    if (t.isNew) continue;
    if (!fetchPhase(phases[key].recordId)) return batch.fail(" Getting JCPhase"), -1;
    JCP.ContractAmount = rt::Decimal(JCP.ContractAmount) + t.added;
    JCP.OriginalContractAmount = rt::Decimal(JCP.OriginalContractAmount) + t.added;
    db::PUT(JCPHASE);
    if (batch.failed(" Saving JCPhase")) return -1;
  }
  // Attachments come last, when each phase, new or old, has its record id in `phases`.
  for (const BudgetLine* l : open) {
    Access_JCBILLCODE.PrimeRecord();
    JCB.JobID = job;
    JCB.PhaseNumber = l->code;
    JCB.CostCode = l->mask;
    JCB.JCPRecordID = phases[upper(l->code)].recordId;
    db::ADD(JCBILLCODE);
    if (batch.failed(" Inserting JCBillCode")) return -1;
  }
  if (!batch.commit()) return -1;
  return added;
}

bool UpdateStalePhaseAmounts(const std::string& job) {
  const auto sums = attachedBudgets(job);
  if (!sums) return false;
  JobBatch batch({&JCPHASE});
  if (!batch.ok()) return false;
  for (const auto& [code, sum] : *sums) {
    // The look-up must come first, as it loads into JCP the phase that the comparison then reads.
    // Codes without a phase are passed over.
    if (!findPhaseNumbered(job, code) || rt::Decimal(JCP.ContractAmount) == sum) continue;
    JCP.ContractAmount = sum;
    db::PUT(JCPHASE);
    if (batch.failed(" Saving JCPhase")) return false;
  }
  return batch.commit();
}

namespace {

// Applies `change` to each phase of the job (false from it: leave the row
// unwritten), all in one transaction.
template <typename F>
bool eachPhase(const std::string& job, F change) {
  JobBatch batch({&JCPHASE});
  if (!batch.ok()) return false;
  // The list is complete before the first change, so a rewritten row cannot upset the walk.
  // `change` works on JCP as just fetched.
  for (const PhaseRef& p : jobPhases(job)) {
    if (!fetchPhase(p.recordId)) return batch.fail(" Getting JCPhase");
    if (!change()) continue;
    db::PUT(JCPHASE);
    if (batch.failed(" Saving JCPhase")) return false;
  }
  return batch.commit();
}

}  // namespace

bool ResetDrawFigures(const std::string& job) {
  return eachPhase(job, [] {
    for (auto* d : {&JCP.DrawAmount1, &JCP.DrawAmount2, &JCP.DrawAmount3, &JCP.DrawAmount4, &JCP.DrawAmount5,
                    &JCP.DrawAmount6, &JCP.DrawAmount7, &JCP.DrawAmount8, &JCP.DrawAmount9, &JCP.DrawAmount10,
                    &JCP.DrawAmount11, &JCP.DrawAmount12, &JCP.DrawAmount13, &JCP.DrawAmount14, &JCP.PriorBilled})
      *d = 0;
    JCP.DrawQuantity1 = 0;
    JCP.DrawQuantity2 = 0;
    JCP.DrawQuantity3 = 0;
    return true;
  });
}

// Numbers run from 1 in position order without padding: "010" and "020" become "1" and "2".
bool RenumberPhases(const std::string& job) {
  int n = 0;
  return eachPhase(job, [&n] {
    JCP.PhaseNumber = std::to_string(++n);
    return true;
  });
}

bool ForceRetainage(const std::string& job, double percent) {
  return eachPhase(job, [percent] {
    if (JCP.AIARetainage == percent) return false;
    JCP.AIARetainage = percent;
    return true;
  });
}

// Off clears the change order amounts; on adds the approved ones to their phases. They go on top
// of the amount already there, so it must be zero before `on` runs, or orders are counted twice.
bool TrackChangeOrdersInPhases(const std::string& job, bool on) {
  if (!on)
    return eachPhase(job, [] {
      if (rt::Decimal(JCP.ChangeOrderAmount) == rt::Decimal(0)) return false;
      JCP.ChangeOrderAmount = 0;
      return true;
    });
  // The approved amounts per phase first, then every phase of the job once.
  std::map<std::int32_t, rt::Decimal> added;
  struct Co {
    std::int32_t coid, phase;
    rt::Decimal amount;
  };
  std::vector<Co> approved;
  // Opened before both walks, since a failed read ends them just as the last row does; it is asked
  // once, before any write.
  const db::ReadScope reads;
  CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH.JobID.clip(), job)) break;
    // Only the exact status "Approved" counts, and an order with phase 0 has no phase to add to.
    if (JCCOH.Status.clip() == "Approved" && JCCOH.PhaseID != 0)
      approved.push_back({JCCOH.COID, JCCOH.PhaseID, rt::Decimal(JCCOH.ApprovedAmt)});
  }
  rt::clearError();
  for (const Co& co : approved) {
    // The value 999999999 sends the work to the order's detail lines, each with its own phase and
    // revision amount; the order's ApprovedAmt is then not used.
    if (co.phase != 999999999) {
      added[co.phase] = added[co.phase] + co.amount;
      continue;
    }
    CLEAR(JCCOD);
    JCCOD.COID = co.coid;
    db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
    for (;;) {
      db::NEXT(JCCOD);
      if (rt::ERRORCODE() || JCCOD.COID != co.coid) break;
      if (JCCOD.PhaseID != 0) added[JCCOD.PhaseID] = added[JCCOD.PhaseID] + rt::Decimal(JCCOD.BudgetRevisionAmt);
    }
    rt::clearError();
  }
  // A change order left out would leave its phase's amount wrong.
  if (!wholeOrTold(reads, "JCCOH")) return false;
  JobBatch batch({&JCPHASE});
  if (!batch.ok()) return false;
  for (const auto& [phase, amount] : added) {
    if (!fetchPhase(phase)) {
      rt::clearError();
      continue;
    }
    // A contract of 1000.00 with 150.00 newly approved and nothing before gives change orders of
    // 150.00 and an original amount of 850.00.
    JCP.ChangeOrderAmount = rt::Decimal(JCP.ChangeOrderAmount) + amount;
    JCP.OriginalContractAmount = rt::Decimal(JCP.ContractAmount) - rt::Decimal(JCP.ChangeOrderAmount);
    db::PUT(JCPHASE);
    if (batch.failed(" Saving JCPhase")) return false;
  }
  // Phases without approved orders must also have an original amount of contract less change
  // orders. Those set above already meet this and are skipped.
  for (const PhaseRef& p : jobPhases(job)) {
    if (!fetchPhase(p.recordId)) return batch.fail(" Getting JCPhase");
    const rt::Decimal original = rt::Decimal(JCP.ContractAmount) - rt::Decimal(JCP.ChangeOrderAmount);
    if (rt::Decimal(JCP.OriginalContractAmount) == original) continue;
    JCP.OriginalContractAmount = original;
    db::PUT(JCPHASE);
    if (batch.failed(" Saving JCPhase")) return false;
  }
  return batch.commit();
}

}  // namespace tlyjc::jobs
