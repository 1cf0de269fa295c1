#pragma once
// The work in progress listing: per job an Estimate and an Actual line (or,
// in month-to-date / year-to-date mode, the over/under-billing balance and
// Month, Year and Prior lines), change orders and notes, classification
// groups and grand totals.
#include <array>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/Decimal.h"
#include "reports/common/ReportTotal.h"
#include "reports/wip/WipFigures.h"

namespace tlyjc {
class UnpostedByJob;
}

namespace tlyjc::wip {

using Hours = ReportTotal<2>;  // a sum over jobs may pass any field's size

// Rows of the Month/Year/Prior figures.
enum PeriodRow { kMonth, kYear, kPrior };
// Columns of the period figures, in print order.
enum PeriodColumn { kBilled, kReceived, kLabor, kHours, kMaterial, kSubcontract, kEquipment, kGeneral, kBurden, kTotal, kColumns };

// The figures of one job, one classification or the whole report.
struct ListingFigures {
  std::array<Money, 6> cost{};    // L M S E G B
  std::array<Money, 6> budget{};  // L M S E G B
  Money jobTotal, totalBudget;
  Hours hours, hoursBudget;
  Money contract, billed, received;
  std::array<std::array<Money, kColumns>, 3> period{};  // [row][column]
  Pct2 estPercent, actPercent;
  Money actualDifference;
  std::array<Money, 3> periodDifference{};

  // Sums another's amounts (not its percents and differences).
  void add(const ListingFigures& o);
  // Total budget, period totals, percents and differences from the sums.
  void derive();
};

// The listing's modes and periods for one format.
struct ListingPeriods {
  bool mtdYtd = false;    // JCL:GJournal 1 or 2
  bool ledger = false;    // ledger figures rather than stored ones
  int current = 0;        // the current period
  int firstOfYear = 0;
  int windowFrom = 1;     // JCL:FPFrom (1 without a period window)
};

// What the listing's figures take of a job's row.
struct ListingJob {
  std::string id;
  rt::Decimal contract, billed, received;  // CurrentContract, Billed, Received
};

// Each job's figures by the listing's rules, in the order given: a few
// dozen jobs' lines and ledger rows in one batch of reads, then the kinds of
// the invoices those rows name in one more; `unposted` holds the run's
// unposted documents. A failed read is noted for the run (ReadFailed).
std::vector<ListingFigures> ListingJobsFigures(const JCLIMITS_Record& format, const ListingPeriods& periods,
                                               const UnpostedByJob& unposted, const std::vector<ListingJob>& jobs);

// The same for the job in the JCHEADER buffer alone.
ListingFigures ListingJobFigures(const JCLIMITS_Record& format, const ListingPeriods& periods,
                                 const UnpostedByJob& unposted);

// One job's figures by the Ostrel listing's rules: billed and received as
// stored, costs of the six types from the lines or the posted ledger rows.
ListingFigures OstrelJobFigures(const JCLIMITS_Record& format);

}  // namespace tlyjc::wip
