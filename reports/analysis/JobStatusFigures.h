#pragma once
// The job status report's figures that need no run: the heading's change
// orders by status, the cost-type captions, the cost of doing business and
// the choice of the grand totals band.
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/analysis/JobPanels.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc::analysis {

// A change-order header of the job as stored.
struct StatusChangeOrder {
  std::string status;
  rt::Date made = 0;
  rt::Decimal requested, approved, budget;
};

struct StatusHeading {
  std::string approvedCaption, pendingCaption, rejectedCaption, internalCaption;
  rt::Decimal approved, pending, rejected, internal;
  rt::Decimal unbilled, unpaid, openRetainage;
};

// The heading of a job whose approved change orders `contract` counted:
// the pending, rejected and internal ones of `headers` made by the end of
// the format's date window (the same orders as the contract's) counted and
// summed (pending and rejected at their
// approved amount, or their requested one while none is approved; internal
// at their budget), and the four captions.
StatusHeading WorkOutStatusHeading(const JCLIMITS_Record& format, const JobContract& contract,
                                   const std::vector<StatusChangeOrder>& headers);

// "1 Approved Change:", "2 Approved Changes:", "No Approved Changes" (and so
// for `kind` Pending, Rejected, Internal).
std::string ChangeOrderCaption(int count, const std::string& kind);

// The company's caption of a cost type (SYSTEMS buffer) in upper case, cut
// to 11; another letter is itself.
std::string CostTypeCaption(const std::string& letter);

// `percent` of `base`, to the cent.
rt::Decimal BurdenOf(const rt::Decimal& base, const rt::Decimal& percent);
// "Cost of Doing Business (12.5%)".
std::string BurdenCaption(const rt::Decimal& percent);

// The run's figures that decide between the grand totals on one line and
// the wide band.
struct GrandBandChoice {
  rt::Decimal laborToDate, original, estimate, remaining, variance, costToDate, projected, overrun;
  bool fitsFlat() const;
};

}  // namespace tlyjc::analysis
