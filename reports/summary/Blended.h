#pragma once
// The blended summary's figures of one job: the contract side against the
// cost side in one grid (original budget, each approved or pending change
// order, total, actual, balance to finish).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/JobSlots.h"
#include "reports/common/NoCaseKey.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Decimal.h"

namespace db {
class ColumnRow;
class KeyCursor;
}  // namespace db

namespace tlyjc::summary {

// Cost types in the report's column order: Material first.
constexpr const char* kBlendedTypes = "MLSEGB";

struct BlendedRow {
  std::string title;
  rt::Decimal contract, retainage;
  std::array<rt::Decimal, 6> costs{};  // M, L, S, E, G, B
  rt::Decimal total, gp, gpPercent;
  bool showRetainage = false;
  // Gross profit (contract less total) and its percent (0 without a
  // contract), to the cent.
  void finish();
};

struct BlendedJob {
  std::string jobId, name;
  BlendedRow original, total, actual, balance;
  std::vector<BlendedRow> changeOrders;
};

// The approved, pending and internal change orders of every job
// (ChangeOrdersByJob's headers: the first two print, an internal one only
// shapes the budgets) with each one's budget revisions summed by cost type
// (the letter after the cost code), read once per run as stored: the
// figures only sum the lines.
class BlendedChangeOrders {
 public:
  BlendedChangeOrders();
  struct Revisions {
    std::array<rt::Decimal, 6> byType{};  // M, L, S, E, G, B
    std::uint8_t typed = 0;               // bit t: a line of type t
    rt::Decimal total;                    // every line, typed or not
  };
  const std::vector<ChangeOrderHeader>& of(std::string_view job) const { return headers_.of(job); }
  const Revisions& revisionsOf(std::int32_t coid) const;

 private:
  ChangeOrdersByJob headers_;
  std::unordered_map<std::int32_t, std::int32_t> slots_;  // a kept change order's place in revisions_
  std::vector<Revisions> revisions_;
};

// The JCHEADER fields the figures read of a job.
std::vector<std::string> BlendedJobFields();

// What a job's budget lines give its figures: the current budget by cost
// type and the cost to date with the unposted timesheets and payables of
// each line's entry mask and, when the format asks, committed costs (by type
// and over every line, typed or not; no costs under a transaction limit,
// where the ledger gives them).
struct BlendedLineSums {
  std::array<rt::Decimal, 6> budget{}, cost{};  // M, L, S, E, G, B
  rt::Decimal totalCost;
};

// The line sums of each job, jobs asked for in job order. Either every line
// is summed once in stored order up front (for a selection of most jobs: a
// walk in job order costs a seek per line), or the lines are read in job
// order beside the job walk, one statement for all (for a narrow range).
// Job ids match as the key matches them, without case.
class BlendedLines {
 public:
  BlendedLines(const JCLIMITS_Record& f, const UnpostedByJob& unposted, bool storedOrder);
  ~BlendedLines();
  BlendedLines(const BlendedLines&) = delete;
  BlendedLines& operator=(const BlendedLines&) = delete;

  BlendedLineSums of(const std::string& jobId);

 private:
  // Entry masks alike without case, as the masks of lines and entries match.
  using ByMask = std::unordered_map<std::string, rt::Decimal, NoCaseHash, NoCaseEqual>;
  struct Job {
    BlendedLineSums sums;
    ByMask unposted;
  };
  // A job's sums of the read in stored order: whole units of the line
  // fields (no decimal per line), and the lines that take each unposted
  // mask, whose amounts are added once per job as the sums are asked for.
  struct Stored {
    std::array<rt::int128, 13> units{};  // budget M…B, cost M…B, total cost
    std::uint16_t touched = 0;           // bit i: a line added to units[i]
    std::int32_t unposted = -1;          // index in unposted_, -1 none
  };
  struct MaskLines {
    rt::Decimal amount;
    std::array<std::int32_t, 7> lines{};  // of type M…B, then of any other
  };
  using MaskCounts = std::unordered_map<std::string, MaskLines, NoCaseHash, NoCaseEqual>;
  // The unposted costs of a job by entry mask (upper case).
  ByMask unpostedOf(const std::string& jobId) const;
  // Adds a line (a row of the reads' columns) to its job's sums.
  void add(Job& job, const db::ColumnRow& line) const;
  void sumAll();
  BlendedLineSums sumsOf(const Stored& s) const;

  // How a decimal column of the read gives its units at a sum's scale.
  struct Units {
    int column = -1, scale = 0;  // the field's scale
    bool whole = false;          // stored as its units
    rt::int128 factor = 1;       // from the field's scale to the sum's
  };
  static Units units(int column, const char* field);
  static rt::int128 unitsOf(const db::ColumnRow& r, const Units& u);
  static rt::int128 decimalUnits(const db::ColumnRow& r, const Units& u);

  const JCLIMITS_Record& f_;
  const UnpostedByJob& unposted_;
  const bool limit_;
  // The columns read of each line: type and budget first, then those that
  // the format needs at these places (-1 when not read).
  std::vector<std::string> columns_;
  int cost_ = -1, mask_ = -1, committed_ = -1, job_ = -1;
  std::unique_ptr<db::KeyCursor> cursor_;
  // The read in stored order: each job's sums by its slot.
  JobSlots slots_;
  std::vector<Stored> stored_;
  std::vector<MaskCounts> unposted_counts_;
  int budgetScale_ = 0, costScale_ = 0;
};

// What a job gives its figures before its change orders. A run keeps these
// for every job until the jobs are sorted and printed: a third of the size of
// the finished rows, which are made one job at a time as they print.
struct BlendedInputs {
  std::string jobId, name;
  std::array<rt::Decimal, 6> budget{}, cost{};  // M, L, S, E, G, B
  rt::Decimal totalCost, originalContract, currentContract, billed, openRetainage;
};

// The inputs of the job in the JCHEADER buffer under the format (whose
// bounds are completed), `lines` the job's line sums.
BlendedInputs BlendedInputsOf(const JCLIMITS_Record& f, BlendedLines& lines);
// The same in two steps, so that several jobs' window reads go together:
// the inputs the job's header and lines give, then under a window (a date
// or period limit) what each of `jobs` cost and billed in it, from their
// ledger rows and invoices in one batch of reads (one round trip on a
// server). A failed read is noted for the run (ReadFailed).
BlendedInputs BlendedHeadInputsOf(const JCLIMITS_Record& f, BlendedLines& lines);
void BlendedWindowSums(const JCLIMITS_Record& f, std::span<BlendedInputs> jobs);
// The job's rows from its inputs and `changeOrders`, into `j` (its strings
// and lists reused from the job before).
void BlendedRows(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, const BlendedInputs& in,
                 BlendedJob& j);
BlendedJob BlendedRows(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, const BlendedInputs& in);
// Both steps for the job in the JCHEADER buffer.
BlendedJob BlendedFigures(const JCLIMITS_Record& f, const BlendedChangeOrders& changeOrders, BlendedLines& lines);

// The grand-total rows of jobs added one by one, percentages from the sums.
class BlendedTotals {
 public:
  void add(const BlendedJob& j);
  BlendedJob finish() const;

 private:
  // A sum kept in whole units at the finest scale added so far: what
  // Decimal's additions give while each step stays within its 31 digits,
  // and past that Decimal's own additions.
  struct Sum {
    rt::int128 units = 0;
    int scale = 0;
    // Values of 64 bits added at the sum's scale without a check: a sum of
    // fewer than 2^30 of them stays far inside 31 digits.
    std::uint32_t adds = 0;
    bool wide = false;
    rt::Decimal value;  // once wide
    void add(const rt::Decimal& d);
    void addAligned(const rt::Decimal& d);
    rt::Decimal get() const;
  };
  struct RowSums {
    Sum contract, retainage, total;
    std::array<Sum, 6> costs;
    void add(const BlendedRow& r);
    void into(BlendedRow& r) const;
  };
  std::array<RowSums, 4> rows_;  // original, total, actual, balance
};
BlendedJob BlendedGrandTotals(const std::vector<BlendedJob>& jobs);

}  // namespace tlyjc::summary
