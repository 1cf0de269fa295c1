#pragma once
// The blended summary's figures of one job: the contract side against the
// cost side in one grid (original budget, each approved or pending change
// order, total, actual, balance to finish).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/KeyCursor.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Decimal.h"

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
  void add(const BlendedRow& r);
};

struct BlendedJob {
  std::string jobId, name;
  BlendedRow original, total, actual, balance;
  std::vector<BlendedRow> changeOrders;
};

// The JCHEADER fields the figures read of a job.
std::vector<std::string> BlendedJobFields();
// The budget lines of every job in job order, read once per run alongside
// the job walk.
std::unique_ptr<db::KeyCursor> BlendedLines();

// The figures of the job in the JCHEADER buffer under the format (whose
// bounds are completed). `unposted` holds the unposted timesheets and
// payables the format asks for (used without a transaction limit only),
// `changeOrders` the change orders with their lines, `lines` the cursor of
// BlendedLines() (jobs asked for in job order).
BlendedJob BlendedFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted,
                          const ChangeOrdersByJob& changeOrders, db::KeyCursor& lines);

// The grand-total rows of several jobs, percentages from the sums.
BlendedJob BlendedGrandTotals(const std::vector<BlendedJob>& jobs);

}  // namespace tlyjc::summary
