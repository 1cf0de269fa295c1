// Summary type H, "Job Summary Blended Report": for every job its original
// budget, change orders, total, actual and balance-to-finish lines in one
// grid of contract, retainage, six cost types, total cost and gross profit.
#include "reports/summary/Blended.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/SummaryRun.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/ReadFailure.h"
#include "rt/Utf8.h"

namespace tlyjc::summary {
namespace {

// Skips the rescaling when the value already has two decimals.
rt::Decimal cents(const rt::Decimal& d) { return d.scale() == 2 ? d : d.rescaled(2); }

using uint128 = unsigned __int128;

// Entry n is 10 to the power n, from 0 to 38. The larger ones are products because a literal
// cannot hold them; 10^38 is the largest power of ten that fits 128 bits.
constexpr uint128 kPow10[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000ull,
    100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
    10000000000000000ull, 100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull,
    uint128(10000000000000000000ull) * 10, uint128(10000000000000000000ull) * 100,
    uint128(10000000000000000000ull) * 1000, uint128(10000000000000000000ull) * 10000,
    uint128(10000000000000000000ull) * 100000, uint128(10000000000000000000ull) * 1000000,
    uint128(10000000000000000000ull) * 10000000, uint128(10000000000000000000ull) * 100000000,
    uint128(10000000000000000000ull) * 1000000000, uint128(10000000000000000000ull) * 10000000000ull,
    uint128(10000000000000000000ull) * 100000000000ull, uint128(10000000000000000000ull) * 1000000000000ull,
    uint128(10000000000000000000ull) * 10000000000000ull, uint128(10000000000000000000ull) * 100000000000000ull,
    uint128(10000000000000000000ull) * 1000000000000000ull,
    uint128(10000000000000000000ull) * 10000000000000000ull,
    uint128(10000000000000000000ull) * 100000000000000000ull,
    uint128(10000000000000000000ull) * 1000000000000000000ull,
    uint128(10000000000000000000ull) * 10000000000000000000ull};

// cents(PercentOf(part, whole)) without its decimals made on the way, where
// both fit 64 bits at 15 decimals or fewer: the quotient at 15 decimals as
// Decimal's division gives it (one digit more, truncated, then rounded half
// away from zero), then rounded to the cent the same way.
rt::Decimal percentInCents(const rt::Decimal& part, const rt::Decimal& whole) {
  using rt::decimal_detail::fits64;
  const rt::int128 p = part.raw(), w = whole.raw();
  if (w != 0 && fits64(p) && fits64(w) && part.scale() >= 0 && part.scale() <= 15 && whole.scale() >= 0 &&
      whole.scale() <= 15) {
    // Brings the two raw values to a quotient of 16 decimals. For 25.00 of 80.00 the raw values
    // are 2500 and 8000 and e is 16: 250000 times 10^16 over 8000 is 31.25 at 16 decimals, which
    // ends as 3125 cents.
    const int e = whole.scale() - part.scale() + 16;
    const uint128 x = uint128(p < 0 ? -p : p) * 100;
    // Keeps x times 10^e below 10^38, so the product cannot overflow. With both scales from 0 to
    // 15, e lies between 1 and 31 and the index stays inside the table.
    if (x < kPow10[38 - e]) {
      const uint128 q = x * kPow10[e] / uint128(w < 0 ? -w : w);
      const uint128 q15 = q / 10 + (q % 10 >= 5 ? 1 : 0);
      if (q15 < kPow10[rt::kDecimalMaxDigits]) {
        constexpr std::uint64_t kCent = 10000000000000ull;  // 10^13: 15 decimals to 2
        const auto hi = static_cast<std::uint64_t>(q15 / kCent), lo = static_cast<std::uint64_t>(q15 % kCent);
        // Rounds half up on the magnitude, without doubling lo. For 2 of 3, hi is 6666 and lo is
        // 6666666666667, more than the 3333333333333 left to the next cent, so the result is
        // 66.67. The sign is put back afterwards.
        const auto v = static_cast<rt::int128>(hi + (lo >= kCent - lo ? 1 : 0));
        return rt::Decimal::fromRaw((p < 0) != (w < 0) ? -v : v, 2);
      }
    }
  }
  // Takes what the short way cannot: a whole of zero, values beyond 64 bits, other scales and
  // quotients too long.
  return cents(PercentOf(part, whole));
}

// The position of the letter in kBlendedTypes is the index of the cost column throughout, and -1
// means no column. The test of letter[0] is needed because strchr also finds the terminating zero.
int typeIndex(std::string_view letter) {
  if (letter.size() != 1) return -1;
  const char* at = std::strchr(kBlendedTypes, letter[0]);
  return at && letter[0] ? static_cast<int>(at - kBlendedTypes) : -1;
}

}  // namespace

// These are the JCHEADER fields BlendedHeadInputsOf reads from the buffer. A field used there must
// be listed here, or the walk does not ask for it.
std::vector<std::string> BlendedJobFields() {
  return {"JobID", "JobName", "OriginalContract", "CurrentContract", "Billed", "Retained", "RetentionReconciled"};
}

// Works in one of two ways. With storedOrder the whole cost table is summed here in one pass and
// of() looks the job up; otherwise a key cursor is opened and of() reads one job's lines when
// asked. An empty cursor_ later tells the first way from the second.
BlendedLines::BlendedLines(const JCLIMITS_Record& f, const UnpostedByJob& unposted, bool storedOrder)
    : f_(f), unposted_(unposted), limit_(f.SelectedDates == 1 || f.SelectedFP == 1) {
  // Only the columns the format needs: each costs on every line.
  columns_ = {"CostType", "CurrentBudget"};
  // Adds a column to the read and returns its position, which is how the row callbacks find it.
  // CostType and CurrentBudget stay at 0 and 1.
  auto column = [&](const char* name) {
    columns_.emplace_back(name);
    return static_cast<int>(columns_.size()) - 1;
  };
  // Under a window the costs come from the ledger in BlendedWindowSums, so the lines are then read
  // for their budgets only.
  if (!limit_) {
    cost_ = column("CostToDate");
    if (!unposted.empty()) mask_ = column("EntryMask");
    if (f.ECJournal) committed_ = column("CommittedCosts");
  }
  if (storedOrder) {
    job_ = column("JobID");
    std::size_t jobs = 0;
    {
      db::TableScope tables{JCHEADER};
      jobs = static_cast<std::size_t>(std::max<std::int64_t>(db::RECORDS(JCHEADER), 0));
    }
    slots_.reserve(jobs);
    stored_.reserve(jobs);
    sumAll();
  } else {
    cursor_ = std::make_unique<db::KeyCursor>(JCC_KEYJOBID, columns_);
  }
}

BlendedLines::~BlendedLines() = default;

// Gathers a job's unposted timesheets and payables by cost code. Amounts with the same clipped
// code become one sum, which is later added to each cost line whose mask matches.
BlendedLines::ByMask BlendedLines::unpostedOf(const std::string& jobId) const {
  ByMask byMask;
  if (mask_ < 0) return byMask;  // nothing unposted, or not read under a window
  for (const UnpostedTime& u : unposted_.timesheets(jobId)) {
    rt::Decimal& sum = byMask[rt::CLIP(u.code)];
    sum = sum + u.amount;
  }
  for (const UnpostedPayable& u : unposted_.payables(jobId)) {
    rt::Decimal& sum = byMask[rt::CLIP(u.code)];
    sum = sum + u.amount;
  }
  return byMask;
}

// One line of the cursor's way. A line whose type is none of the six still counts in the total
// cost, so the total can exceed the sum of the six columns. sumAll must keep the same rules.
void BlendedLines::add(Job& job, const db::ColumnRow& r) const {
  BlendedLineSums& s = job.sums;
  const int t = typeIndex(r.text(0));
  if (t >= 0) s.budget[t] = s.budget[t] + r.decimal(1);
  if (cost_ < 0) return;
  rt::Decimal lineCost = r.decimal(cost_);
  if (mask_ >= 0 && !job.unposted.empty())
    if (const auto u = job.unposted.find(r.text(mask_)); u != job.unposted.end())
      lineCost = lineCost + u->second;
  if (committed_ >= 0) lineCost = lineCost + r.decimal(committed_);
  if (t >= 0) s.cost[t] = s.cost[t] + lineCost;
  s.totalCost = s.totalCost + lineCost;
}

// Finds how a column is stored. Only a DECIMAL with integer affinity can be read directly as whole
// units; other kinds take the slower way through a decimal.
BlendedLines::Units BlendedLines::units(int column, const char* field) {
  Units u;
  u.column = column;
  if (column < 0) return u;
  for (const db::FieldMeta& m : JCCOST_Decl.meta().fields()) {
    if (!rt::sameTextNoCase(m.name, field)) continue;
    u.scale = m.scale;
    u.whole = m.kind == db::FieldKind::DECIMAL && m.ops && m.ops->affinity == 'I';
  }
  return u;
}

rt::int128 BlendedLines::decimalUnits(const db::ColumnRow& r, const Units& u) {
  return r.decimal(u.column).rescaled(u.scale).raw() * u.factor;
}

// As ColumnRow::decimal reads it, without a decimal made per value.
inline rt::int128 BlendedLines::unitsOf(const db::ColumnRow& r, const Units& u) {
  if (!u.whole) [[unlikely]]
    return decimalUnits(r, u);
  const rt::int128 units = r.integer(u.column);
  return u.factor == 1 ? units : units * u.factor;
}

// The same sums as add makes, for the whole table at once and in 128-bit whole units. Jobs come
// mixed in stored order, so each line first finds its job's slot.
void BlendedLines::sumAll() {
  const Units budget = units(1, "CurrentBudget");
  Units cost = units(cost_, "CostToDate"), committed = units(committed_, "CommittedCosts");
  budgetScale_ = budget.scale;
  // Cost and committed costs summed as one, at the finer scale of the two.
  costScale_ = std::max(cost.scale, committed.scale);
  // With cost at 2 decimals and committed at 3, costScale_ is 3, cost gets factor 10 and committed
  // factor 1: 12.34 and 0.500 become 12340 and 500, together 12840, or 12.840.
  cost.factor = rt::pow10i(costScale_ - cost.scale);
  committed.factor = rt::pow10i(costScale_ - committed.scale);
  // The type's index by its letter; a type of more or fewer letters is none.
  std::array<std::int8_t, 256> typeOf;
  typeOf.fill(-1);
  for (int t = 0; kBlendedTypes[t]; ++t) typeOf[static_cast<unsigned char>(kBlendedTypes[t])] = static_cast<std::int8_t>(t);
  // Layout of a job's units and of its touched bits: 0 to 5 are the budgets by type, 6 to 11 the
  // costs by type, and 12 the total cost. sumsOf reads them by the same numbers.
  constexpr int kTotal = 12;
  const bool read = db::eachStoredRow(JCCOST_Decl, columns_, [&](const db::ColumnRow& r) {
    const std::int32_t at = slots_.slot(r.text(job_));
    // A job met for the first time gets the next free slot number, which equals the size of
    // stored_. The entry must be added at once, or slots and entries would no longer match.
    if (at == static_cast<std::int32_t>(stored_.size())) {
      Stored& made = stored_.emplace_back();
      if (mask_ >= 0) {
        const ByMask byMask = unpostedOf(std::string(rt::clipView(r.text(job_))));
        if (!byMask.empty()) {
          made.unposted = static_cast<std::int32_t>(unposted_counts_.size());
          MaskCounts& counts = unposted_counts_.emplace_back();
          for (const auto& [mask, amount] : byMask) counts[mask].amount = amount;
        }
      }
    }
    Stored& s = stored_[static_cast<std::size_t>(at)];
    const std::string_view type = r.text(0);
    const int t = type.size() == 1 ? typeOf[static_cast<unsigned char>(type[0])] : -1;
    if (t >= 0) {
      s.units[static_cast<std::size_t>(t)] += unitsOf(r, budget);
      s.touched |= static_cast<std::uint16_t>(1u << t);
    }
    if (cost_ < 0) return;
    rt::int128 lineCost = unitsOf(r, cost);
    if (committed_ >= 0) lineCost += unitsOf(r, committed);
    if (s.unposted >= 0) {
      MaskCounts& counts = unposted_counts_[static_cast<std::size_t>(s.unposted)];
      // Counts the matching lines instead of adding the amount here; sumsOf multiplies later.
      // Place 6 holds the lines without a known type, which go into the total alone.
      if (const auto u = counts.find(r.text(mask_)); u != counts.end()) ++u->second.lines[t >= 0 ? t : 6];
    }
    if (t >= 0) {
      s.units[static_cast<std::size_t>(6 + t)] += lineCost;
      s.touched |= static_cast<std::uint16_t>(1u << (6 + t));
    }
    s.units[kTotal] += lineCost;
    s.touched |= 1u << kTotal;
  }, db::StoredRowIds::Skip);
  if (!read) ReadFailed("JCCost");
}

// Turns a job's whole units back into decimals at the scales sumAll fixed, then adds the unposted
// amounts.
BlendedLineSums BlendedLines::sumsOf(const Stored& s) const {
  // An untouched sum stays the zero of no line, as a sum of decimals would.
  BlendedLineSums out;
  const auto sum = [&](std::size_t i, int scale) {
    return s.touched & (1u << i) ? rt::Decimal::fromRaw(s.units[i], scale) : rt::Decimal();
  };
  for (std::size_t t = 0; t < 6; ++t) {
    out.budget[t] = sum(t, budgetScale_);
    out.cost[t] = sum(6 + t, costScale_);
  }
  out.totalCost = sum(12, costScale_);
  if (s.unposted < 0) return out;
  // Each line of a mask took its amount: the amount times the lines.
  for (const auto& [mask, m] : unposted_counts_[static_cast<std::size_t>(s.unposted)]) {
    // With an amount of 50.00 on a mask that has two lines of one type and one without a type,
    // that type's cost grows by 100.00 and the total by 150.00.
    std::int32_t all = 0;
    for (std::size_t t = 0; t < 7; ++t) {
      all += m.lines[t];
      if (t < 6 && m.lines[t]) out.cost[t] = out.cost[t] + m.amount * rt::Decimal(m.lines[t]);
    }
    if (all) out.totalCost = out.totalCost + m.amount * rt::Decimal(all);
  }
  return out;
}

// After a stored pass, a job without cost lines gives zero sums. With the cursor, the job's lines
// are read now and its unposted amounts are gathered first, since add looks them up per line.
BlendedLineSums BlendedLines::of(const std::string& jobId) {
  if (!cursor_) {
    const std::int32_t at = slots_.find(jobId);
    return at < 0 ? BlendedLineSums{} : sumsOf(stored_[static_cast<std::size_t>(at)]);
  }
  Job job;
  job.unposted = unpostedOf(jobId);
  if (!cursor_->rowsOf(rt::Value(jobId), [&](const db::ColumnRow& r) { add(job, r); })) ReadFailed("JCCost");
  return job.sums;
}

// Needs contract and total to be set already. The percentage is taken from the rounded profit: a
// contract of 1000.00 and a total of 850.00 give 150.00 and 15.00.
void BlendedRow::finish() {
  gp = cents(contract - total);
  gpPercent = percentInCents(gp, contract);
}

// Reads the JCHEADER buffer, so it must run while the walk stands on the job. Under a window
// billed and the costs stay zero for BlendedWindowSums to fill, and the current contract starts
// from the original one, to which BlendedRows adds the change orders.
BlendedInputs BlendedHeadInputsOf(const JCLIMITS_Record& f, BlendedLines& lines) {
  BlendedInputs in;
  in.jobId = JCH.JobID.clip();
  in.name = JCH.JobName.clip();
  const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
  const BlendedLineSums sums = lines.of(in.jobId);
  in.budget = sums.budget;
  in.cost = sums.cost;
  in.totalCost = sums.totalCost;
  in.originalContract = JCH.OriginalContract.value();
  in.openRetainage = JCH.Retained.value() - JCH.RetentionReconciled.value();
  if (!limit) {
    in.currentContract = JCH.CurrentContract.value();
    in.billed = JCH.Billed.value();
    return in;
  }
  in.currentContract = in.originalContract;
  return in;
}

// Adds each job's ledger costs and invoices inside the window to what the inputs already hold, so
// a job must pass through here once; a second pass would double it. Without a window or without
// jobs it does nothing.
void BlendedWindowSums(const JCLIMITS_Record& f, std::span<BlendedInputs> jobs) {
  const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
  if (!limit || jobs.empty()) return;
  auto inWindow = [&](rt::Date d, const rt::Decimal& period) {
    // Both ends are inclusive, and with a date and a period window together a row must pass both.
    if (f.SelectedDates == 1 && (d < f.DateFrom || d > f.DateTo)) return false;
    if (f.SelectedFP == 1 && (period < f.FPFrom.value() || period > f.FPTo.value())) return false;
    return true;
  };
  std::vector<rt::Value> ids;
  ids.reserve(jobs.size());
  for (const BlendedInputs& in : jobs) ids.emplace_back(in.jobId);
  // Positions in the column list of the ledger read below; the two must keep the same order.
  enum { Date, Period, Posted, Subsidiary, Billing, Side, Amount, LedgerType };
  // The jobs' ledger rows and their invoices in one batch of reads.
  // Under a date window the database leaves out the rows outside it, through
  // the job-and-date index, so a long history costs only the window's rows.
  db::KeyRowRange dated;
  if (f.SelectedDates == 1) dated = {"TransDate", f.DateFrom, f.DateTo};
  db::KeyReads reads;
  reads.add(GLT_KEYJOBID,
            {"TransDate", "FiscalPeriod", "Posted", "SubsidiaryID", "JobBilling", "CreditDebit", "Amount", "CostType"},
            {}, ids, dated, [&](std::size_t at, const db::ColumnRow& r) {
              if (!inWindow(static_cast<rt::Date>(r.integer(Date)), r.decimal(Period))) return;
              // Takes only posted rows with subsidiary "J" that are not job billings; billed comes
              // from the invoices instead.
              if (r.integer(Posted) == 0 || r.text(Subsidiary) != "J" || r.integer(Billing) != 0) return;
              BlendedInputs& in = jobs[at];
              // Credits lower the cost: a debit of 300.00 and a credit of 100.00 leave 200.00.
              const rt::Decimal amount = r.text(Side) == "C" ? -r.decimal(Amount) : r.decimal(Amount);
              const std::string type(r.text(LedgerType));
              const int t = typeIndex(type);
              if (t >= 0) in.cost[t] = in.cost[t] + amount;
              // A row without a cost type is left out altogether, while one of a type outside the
              // six still counts in the total.
              if (!type.empty()) in.totalCost = in.totalCost + amount;
            });
  // This read has no date range, so inWindow alone decides which invoices count.
  reads.add(ARI_KEYJOBID, {"InvoiceDate", "FiscalPeriod", "InvoiceAmount"}, {}, ids, {},
            [&](std::size_t at, const db::ColumnRow& r) {
              if (inWindow(static_cast<rt::Date>(r.integer(0)), rt::Decimal(r.integer(1))))
                jobs[at].billed = jobs[at].billed + r.decimal(2);
            });
  (void)RunReads(reads);
}

// The whole input of a single job, for callers that do not batch the window reads.
BlendedInputs BlendedInputsOf(const JCLIMITS_Record& f, BlendedLines& lines) {
  BlendedInputs in = BlendedHeadInputsOf(f, lines);
  BlendedWindowSums(f, std::span<BlendedInputs>(&in, 1));
  return in;
}

// Sums the budget revisions of the change orders once for the whole run. The headers give each
// change order a slot; the lines, read in stored order, then add to their slot, so BlendedRows
// needs no read per job for them.
BlendedChangeOrders::BlendedChangeOrders()
    : headers_(false, ChangeOrdersByJob::LineOrder::Any, {"Approved", "Pending", "Internal"}) {
  headers_.eachHeader([&](const ChangeOrderHeader& h) {
    // A number met twice keeps its first slot and adds no entry, so slot numbers and positions in
    // revisions_ stay in step.
    if (slots_.emplace(h.coid, static_cast<std::int32_t>(slots_.size())).second) revisions_.emplace_back();
  });
  // Summed in the field's whole units: no decimal made or added per line.
  int scale = 0;
  bool whole = false;
  for (const db::FieldMeta& m : JCCOD_Decl.meta().fields())
    if (rt::sameTextNoCase(m.name, "BudgetRevisionAmt")) {
      scale = m.scale;
      whole = m.kind == db::FieldKind::DECIMAL && m.ops && m.ops->affinity == 'I';
    }
  struct Sums {
    std::array<rt::int128, 6> byType{};
    rt::int128 total = 0;
    bool any = false;
  };
  std::vector<Sums> sums(revisions_.size());
  const std::size_t typeAt = COSTCODELEN;  // the type letter follows the cost code
  const bool read = db::eachStoredRow(JCCOD_Decl, {"COID", "CostCode", "BudgetRevisionAmt"}, [&](const db::ColumnRow& r) {
    const auto slot = slots_.find(static_cast<std::int32_t>(r.integer(0)));
    if (slot == slots_.end()) return;  // of a change order that does not print
    const auto at = static_cast<std::size_t>(slot->second);
    Sums& s = sums[at];
    const rt::int128 revision = whole ? rt::int128(r.integer(2)) : r.decimal(2).rescaled(scale).raw();
    const std::string_view code = r.text(1);
    if (code.size() > typeAt)
      if (const int t = typeIndex(code.substr(typeAt, 1)); t >= 0) {
        s.byType[static_cast<std::size_t>(t)] += revision;
        revisions_[at].typed |= static_cast<std::uint8_t>(1u << t);
      }
    // Outside the type test: a code too short to hold a letter, or with an unknown one, still
    // counts in the total.
    s.total += revision;
    s.any = true;
  });
  if (!read) ReadFailed("JCCOD");
  // A sum no line touched stays the zero of no line, as a sum of decimals would.
  for (std::size_t i = 0; i < sums.size(); ++i) {
    Revisions& rev = revisions_[i];
    for (std::size_t t = 0; t < 6; ++t)
      if (rev.typed & (1u << t)) rev.byType[t] = rt::Decimal::fromRaw(sums[i].byType[t], scale);
    if (sums[i].any) rev.total = rt::Decimal::fromRaw(sums[i].total, scale);
  }
}

// A change order without a slot gets a shared empty entry, so the reference returned is valid in
// both cases.
const BlendedChangeOrders::Revisions& BlendedChangeOrders::revisionsOf(std::int32_t coid) const {
  static const Revisions none;
  const auto at = slots_.find(coid);
  return at == slots_.end() ? none : revisions_[static_cast<std::size_t>(at->second)];
}

namespace {

// `parts` joined, cut to `width` characters (as SUB(…, 1, width) cuts).
void joinCut(std::string& out, std::initializer_list<std::string_view> parts, std::size_t width) {
  // Clearing first lets the same string be refilled for the next row. The cut is measured in
  // characters and turned into bytes, so it does not split a character of several bytes.
  out.clear();
  for (const std::string_view p : parts) out.append(p);
  out.resize(rt::bytesOfChars(out, width));
}

}  // namespace

// Works out a job's printed rows from its inputs and change orders, without reading the JCHEADER
// buffer. The job passed in may still hold the rows of the one before, so what varies between jobs
// is set anew here.
void BlendedRows(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, const BlendedInputs& in,
                 BlendedJob& j) {
  j.jobId = in.jobId;
  j.name = in.name;
  const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
  std::array<rt::Decimal, 6> original = in.budget, current = in.budget;
  rt::Decimal currentContract = in.currentContract;

  // Change orders. The lines' current budget holds the approved and the
  // internal ones: the original budget is it without them, and under a
  // limit the budgets are those as of its end, without the ones made after
  // it. Pending ones go into the current budget. Approved, internal and
  // pending ones made by the end print their line, so that the rows above
  // the total add up to it: an internal one with a contract amount of 0 (it
  // moves budgets only).
  const std::vector<ChangeOrderHeader>& headers = changeOrders.of(j.jobId);
  // The end of the period window is looked up only when there are change orders, as nothing else
  // uses it.
  const rt::Date fpEnd = f.SelectedFP == 1 && !headers.empty() ? PeriodWindowEnd(f) : 0;
  std::optional<rt::Date> end;
  if (f.SelectedDates == 1) end = f.DateTo;
  // With both windows on, the earlier of the two ends counts.
  if (f.SelectedFP == 1 && (!end || fpEnd < *end)) end = fpEnd;
  auto takeOff = [](std::array<rt::Decimal, 6>& budget, const BlendedChangeOrders::Revisions& rev) {
    for (std::size_t t = 0; t < 6; ++t)
      if (rev.typed & (1u << t)) budget[t] = budget[t] - rev.byType[t];
  };
  std::size_t shown = 0;
  for (const ChangeOrderHeader& h : headers) {
    const BlendedChangeOrders::Revisions& rev = changeOrders.revisionsOf(h.coid);
    // A change order made after the end gets no row. If the stored budget includes it, it is taken
    // off both the original and the current budget.
    if (end && h.origination > *end) {
      if (BudgetAsOfLeavesOut(h.status, h.origination, *end)) {
        takeOff(original, rev);
        takeOff(current, rev);
      }
      continue;
    }
    // With a stored budget of 1000, of which an approved change order is 200, and a pending one of
    // 50, the original becomes 800 and the current 1050, and the rows 800, 200 and 50 add up to
    // it.
    if (BudgetHoldsChangeOrder(h.status)) takeOff(original, rev);
    const bool approved = h.status == "Approved", internal = h.status == "Internal";
    // Stands after the original budget is corrected: a status that prints no row may still be part
    // of the stored budget.
    if (!approved && !internal && h.status != "Pending") continue;
    // Rows left from the job before are filled again and new ones are made only when they run out;
    // the resize after the loop drops the surplus.
    if (shown == j.changeOrders.size()) j.changeOrders.emplace_back();
    BlendedRow& co = j.changeOrders[shown++];
    joinCut(co.title, {h.status, ": (", h.changeOrderId, ") ", h.description}, 60);
    co.contract = internal ? rt::Decimal(0).rescaled(2) : h.approved;
    co.retainage = rt::Decimal();
    co.costs = rev.byType;
    if (!approved && !internal)
      for (std::size_t t = 0; t < 6; ++t)
        if (rev.typed & (1u << t)) current[t] = current[t] + rev.byType[t];
    co.total = rev.total;
    co.finish();
    // Without a window the job's current contract is already the base, so approved amounts are not
    // added again. Under a window the base is the original contract. With 10000 original, 2000
    // approved and 500 pending, both ways reach 12500: 12000 and 500, or 10000, 2000 and 500.
    if (limit || !approved) currentContract = currentContract + co.contract;
  }
  j.changeOrders.resize(shown);

  joinCut(j.original.title, {"(", j.jobId, ") ", j.name}, 80);
  j.original.contract = in.originalContract;
  j.original.costs = original;
  // Set to zero because the loop below adds to it and the row may hold the last job's total; the
  // same goes for the total row.
  j.original.total = rt::Decimal();
  j.total.contract = currentContract;
  j.total.costs = current;
  j.total.total = rt::Decimal();
  j.actual.contract = in.billed;
  j.actual.costs = in.cost;
  j.actual.total = in.totalCost;
  j.actual.retainage = in.openRetainage;
  j.actual.showRetainage = true;
  j.balance.contract = currentContract - in.billed;
  j.balance.retainage = in.openRetainage;
  j.balance.showRetainage = true;
  for (std::size_t i = 0; i < 6; ++i) {
    j.original.total = j.original.total + original[i];
    j.total.total = j.total.total + current[i];
    j.balance.costs[i] = current[i] - in.cost[i];
  }
  // Taken from the two totals and not from the six differences, so costs without a known type are
  // subtracted as well.
  j.balance.total = j.total.total - in.totalCost;
  // Last, because the profit of a row is worked out from the contract and total set above.
  for (BlendedRow* r : {&j.original, &j.total, &j.actual, &j.balance}) r->finish();
}

BlendedJob BlendedRows(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, const BlendedInputs& in) {
  BlendedJob j;
  BlendedRows(f, changeOrders, in, j);
  return j;
}

BlendedJob BlendedFigures(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, BlendedLines& lines) {
  return BlendedRows(f, changeOrders, BlendedInputsOf(f, lines));
}

namespace {
// How many additions may go unchecked: 2^30 values of 64 bits stay below 2^94, far inside 128
// bits. Setting adds to this value also forces the checked way.
constexpr std::uint32_t kUncheckedAdds = 1u << 30;
}  // namespace

// The quick way, for a value of the sum's own scale that fits 64 bits. The rest goes to
// addAligned, which checks the range.
inline void BlendedTotals::Sum::add(const rt::Decimal& d) {
  if (!wide && d.scale() == scale && rt::decimal_detail::fits64(d.raw()) && adds < kUncheckedAdds) {
    units += d.raw();
    ++adds;
    return;
  }
  addAligned(d);
}

// Brings the sum and the value to the finer of their two scales and adds them if the result stays
// within the decimal limit. Where that fails, the sum turns into a decimal and stays one, since
// wide is not set back here.
void BlendedTotals::Sum::addAligned(const rt::Decimal& d) {
  using rt::decimal_detail::kLimit;
  if (!wide) {
    rt::int128 x = units, y = d.raw();
    int s = scale;
    bool aligned = true;
    if (d.scale() < scale) {
      // A zero of no line (scale 0) leaves the sum as it is.
      if (y == 0) return;
      // A value of 64 bits times 10^18 at most is below 10^37 and fits 128 bits, and the factor
      // itself fits 64.
      aligned = scale - d.scale() <= 18 && rt::decimal_detail::fits64(y);
      if (aligned) y = y * static_cast<std::int64_t>(kPow10[scale - d.scale()]);
    } else if (d.scale() > scale) {
      // x stays below 10^31: times 10^7 at most it cannot leave 128 bits.
      aligned = d.scale() - scale <= 7 && d.scale() <= rt::kDecimalMaxDigits;
      // A sum of 12.50 and a value of 0.125: 1250 becomes 12500 at 3 decimals, plus 125 gives
      // 12625, or 12.625.
      if (aligned) x = x * static_cast<rt::int128>(kPow10[d.scale() - scale]), s = d.scale();
    }
    if (aligned && x < kLimit && x > -kLimit && y < kLimit && y > -kLimit && x + y < kLimit && x + y > -kLimit) {
      units = x + y;
      scale = s;
      // Unchecked additions go on only from a sum of 64 bits.
      adds = rt::decimal_detail::fits64(units) ? std::max<std::uint32_t>(adds, 1) : kUncheckedAdds;
      return;
    }
    wide = true;
    value = rt::Decimal::fromRaw(units, scale);
  }
  value = value + d;
}

rt::Decimal BlendedTotals::Sum::get() const { return wide ? value : rt::Decimal::fromRaw(units, scale); }

void BlendedTotals::RowSums::add(const BlendedRow& r) {
  contract.add(r.contract);
  retainage.add(r.retainage);
  for (std::size_t i = 0; i < costs.size(); ++i) costs[i].add(r.costs[i]);
  total.add(r.total);
}

// Profit and percentage are not copied: the caller's finish works them out from the sums.
void BlendedTotals::RowSums::into(BlendedRow& r) const {
  r.contract = contract.get();
  r.retainage = retainage.get();
  for (std::size_t i = 0; i < costs.size(); ++i) r.costs[i] = costs[i].get();
  r.total = total.get();
}

// The places 0 to 3 are the original, total, actual and balance rows, and finish reads them back
// in that order. Change order rows are not summed.
void BlendedTotals::add(const BlendedJob& j) {
  rows_[0].add(j.original);
  rows_[1].add(j.total);
  rows_[2].add(j.actual);
  rows_[3].add(j.balance);
}

// The profit percentage comes from the summed contract and total, so it is weighted by contract
// and is no average of the jobs' percentages.
BlendedJob BlendedTotals::finish() const {
  BlendedJob g;
  rows_[0].into(g.original);
  rows_[1].into(g.total);
  rows_[2].into(g.actual);
  rows_[3].into(g.balance);
  g.original.title = "Grand Totals for All Jobs:";
  g.actual.showRetainage = g.balance.showRetainage = true;
  for (BlendedRow* r : {&g.original, &g.total, &g.actual, &g.balance}) r->finish();
  return g;
}

BlendedJob BlendedGrandTotals(const std::vector<BlendedJob>& jobs) {
  BlendedTotals t;
  for (const BlendedJob& j : jobs) t.add(j);
  return t.finish();
}

namespace {

// Collects first and prints at the end: begin prepares the sources, step gathers the inputs of the
// selected jobs, and once the walk is over printAll sorts them and prints the rows job by job.
class BlendedBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    // Read in place at each print: no getter call or value per control.
    report::Report& r = run.report();
    // Two controls share the one title, so the job line and the change order line both show the
    // title of the row now printing.
    r.bindCall<&Shown::title>("JQPrintTitle", shown_);
    r.bindCall<&Shown::title>("CQPrintTitle", shown_);
    r.bindCall<&Shown::contract>("R:Contract", shown_);
    r.bindCall<&Shown::retainage>("R:Retainage", shown_);
    r.bindCall<&Shown::cost<0>>("R:Material", shown_);
    r.bindCall<&Shown::cost<1>>("R:Labor", shown_);
    r.bindCall<&Shown::cost<2>>("R:Subcontract", shown_);
    r.bindCall<&Shown::cost<3>>("R:Equipment", shown_);
    r.bindCall<&Shown::cost<4>>("R:General", shown_);
    r.bindCall<&Shown::cost<5>>("R:Burden", shown_);
    r.bindCall<&Shown::total>("R:Total", shown_);
    r.bindCall<&Shown::gp>("R:GP", shown_);
    r.bindCall<&Shown::gpPercent>("R:GPP", shown_);
    r.bindField("UDCOSTTYPEL", UDCOSTTYPEL);
    r.bindField("UDCOSTTYPEM", UDCOSTTYPEM);
    r.bindField("UDCOSTTYPES", UDCOSTTYPES);
    r.bindField("UDCOSTTYPEE", UDCOSTTYPEE);
    r.bindField("UDCOSTTYPEG", UDCOSTTYPEG);
    r.bindField("UDCOSTTYPE", UDCOSTTYPE);
  }
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    forced_ = ApplyForcedManager();
    SetLimitLines(OrderedLines(SummaryLimitLines(run.format(), forced_)));
    const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
    // Under a window the unposted entries are not asked for, as the cost lines they would be added
    // to are not read for cost then.
    unposted_ = std::make_unique<UnpostedByJob>(limit ? 0 : f.UDJournal1, limit ? 0 : f.UDJournal2, 0, 0);
    changeOrders_ = std::make_unique<BlendedChangeOrders>();
    jobs_.clear();
    summed_ = 0;
    SummaryJobOptions walk;
    walk.jobFields = BlendedJobFields();
    walk.customers = false;
    selection_ = std::make_unique<SummaryJobs>(limits, walk);
    // Made after the selection, which decides the way of reading: one pass over the table if most
    // jobs are selected, else a read per job.
    lines_ = std::make_unique<BlendedLines>(f, *unposted_, selection_->selectsMostJobs());
    jobs_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(selection_->total(), 0)));
  }
  bool step(ReportRun& run) override {
    return StepSummaryJobs(
        run, selection_,
        [&] {
          jobs_.push_back(BlendedHeadInputsOf(run.limits().format(), *lines_));
          // Window sums are read once kJobsAhead jobs have gathered. Without a window the call
          // merely moves summed_ on.
          if (jobs_.size() - summed_ == kJobsAhead) sumWindow(run.limits().format());
        },
        [&] {
          // The last batch is usually not full, so the jobs still without window sums are done
          // before printing. The cost lines are then released, as the inputs hold what the rows
          // need.
          sumWindow(run.limits().format());
          lines_.reset();
          printAll(run);
        });
  }

 private:
  // Under a window, the jobs collected since the last batch take what they
  // cost and billed in it, a few dozen jobs a batch of reads.
  void sumWindow(const JCLIMITS_Record& f) {
    BlendedWindowSums(f, std::span<BlendedInputs>(jobs_).subspan(summed_));
    summed_ = jobs_.size();
  }
  // A band of the report, looked up by name once per run.
  struct Band {
    const char* name;
    int at;
  };
  struct Bands {
    Band original, changeOrder, totals, actual, balance, space;
  };
  // The row must be set before the print, because the bound controls read through shown_ at that
  // moment.
  void band(ReportRun& run, const Band& b, const BlendedRow& row) {
    shown_.row = &row;
    run.bar(b.name);
    run.report().print(b.at);
  }
  void printAll(ReportRun& run) {
    if (jobs_.empty()) return;
    const JCLIMITS_Record& f = run.limits().format();
    // The jobs stay where they are; their order is sorted.
    std::vector<const BlendedInputs*> order;
    order.reserve(jobs_.size());
    // The pointers hold because jobs_ no longer grows once the walk is over.
    for (const BlendedInputs& j : jobs_) order.push_back(&j);
    std::stable_sort(order.begin(), order.end(), [&](const BlendedInputs* a, const BlendedInputs* b) {
      // By name when APJournal is 1, else by id. The stable sort leaves jobs of the same name in
      // the order of the walk.
      return f.APJournal == 1 ? a->name < b->name : a->jobId < b->jobId;
    });
    report::Report& r = run.report();
    const int title = r.control("?JQPRINTTITLE");
    const auto named = [&](const char* name) { return Band{name, r.band(name)}; };
    const Bands b{named("?ORIGINALBUDGET"), named("?CHANGEORDER"), named("?JOBTOTALS"),
                  named("?ACTUAL"),         named("?BALANCE"),     named("?SPACE")};
    BlendedTotals totals;
    db::TableScope jobs{JCHEADER};  // kept open while the jobs are coloured one by one
    BlendedJob j;  // each job's rows in turn, in the same strings and lists
    for (const BlendedInputs* at : order) {
      // Fills the same job object again, so the rows must be printed and added to the totals
      // before the next turn.
      BlendedRows(f, *changeOrders_, *at, j);
      totals.add(j);
      if (f.ColorCoding) ColourByJobStatus(r, j.jobId, {"?JQPRINTTITLE"});
      band(run, b.original, j.original);
      for (const BlendedRow& co : j.changeOrders) band(run, b.changeOrder, co);
      band(run, b.totals, j.total);
      band(run, b.actual, j.actual);
      band(run, b.balance, j.balance);
      band(run, b.space, blank_);
    }
    // For a single job the grand totals would repeat its own rows, so they are left out.
    if (jobs_.size() < 2) return;
    const BlendedJob g = totals.finish();
    // Takes the last job's status colour off the title, which the grand totals print in the same
    // control.
    if (title >= 0) r.setTextColour(title, -1);
    band(run, b.space, blank_);
    band(run, b.space, blank_);
    band(run, b.original, g.original);
    band(run, b.totals, g.total);
    band(run, b.actual, g.actual);
    band(run, b.balance, g.balance);
    shown_.row = &blank_;  // the rows printed are gone
  }

  std::uint32_t forced_ = 0;
  std::unique_ptr<UnpostedByJob> unposted_;
  std::unique_ptr<BlendedChangeOrders> changeOrders_;
  std::unique_ptr<BlendedLines> lines_;
  std::unique_ptr<SummaryJobs> selection_;
  std::vector<BlendedInputs> jobs_;
  std::size_t summed_ = 0;  // jobs_ before it have their window sums
  // The row the bound controls show: the one printing. The controls are
  // bound to this holder, which stays put while the rows come and go.
  struct Shown {
    // Must point at a row whenever a band prints; it starts at the blank one, which also serves
    // the space bands.
    const BlendedRow* row;
    const std::string& title() const { return row->title; }
    const rt::Decimal& contract() const { return row->contract; }
    const rt::Decimal& retainage() const { return row->retainage; }
    template <std::size_t I>
    const rt::Decimal& cost() const { return row->costs[I]; }
    const rt::Decimal& total() const { return row->total; }
    const rt::Decimal& gp() const { return row->gp; }
    const rt::Decimal& gpPercent() const { return row->gpPercent; }
  };
  const BlendedRow blank_;
  Shown shown_{&blank_};
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTJCBLENDED() {
  using namespace tlyjc::summary;
  BlendedBody body;
  tlyjc::ReportRun(SummaryReportSettings("PrintJCBlended", "P284$REPORT", "P284$PROGRESSWINDOW",
                                         {SummaryKind::NoExport, false, true}))
      .execute(body);
}
