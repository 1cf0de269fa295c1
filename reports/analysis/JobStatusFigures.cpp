/*
 * Turns figures already read or worked out into what a job's heading and totals show.
 * WorkOutStatusHeading sorts the change orders by status, sums them and has ChangeOrderCaption
 * word the counts, while the approved side comes ready from the contract. The cost-type captions
 * read the shared SYSTEMS buffer, so that record must be loaded first; the other functions work
 * from their arguments or their own members.
 */
#include "reports/analysis/JobStatusFigures.h"

#include "data/tables/SYSTEMS.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

namespace {
rt::Decimal absolute(const rt::Decimal& d) { return d < rt::Decimal() ? rt::Decimal() - d : d; }
}  // namespace

std::string ChangeOrderCaption(int count, const std::string& kind) {
  if (count == 1) return "1 " + kind + " Change:";
  if (count > 1) return std::to_string(count) + " " + kind + " Changes:";
  return "No " + kind + " Changes";
}

StatusHeading WorkOutStatusHeading(const JCLIMITS_Record& f, const JobContract& contract,
                                   const std::vector<StatusChangeOrder>& headers) {
  StatusHeading h;
  int pending = 0, rejected = 0, internal = 0;
  for (const StatusChangeOrder& c : headers) {
    // The same orders as the contract's: those made by the window's end.
    if (f.SelectedDates != 0 && c.made > f.DateTo) continue;
    const std::string status = rt::CLIP(c.status);
    // A zero approved amount counts as none: 500 requested with 450 approved adds 450, with 0
    // approved it adds 500.
    const rt::Decimal asked = c.approved != rt::Decimal() ? c.approved : c.requested;
    if (status == "Pending") {
      ++pending;
      h.pending += asked;
    } else if (status == "Rejected") {
      ++rejected;
      h.rejected += asked;
    } else if (status == "Internal") {
      ++internal;
      h.internal += c.budget;
    }
  }
  h.approved = contract.changeOrderTotal;
  h.approvedCaption = ChangeOrderCaption(contract.changeOrders, "Approved");
  h.pendingCaption = ChangeOrderCaption(pending, "Pending");
  h.rejectedCaption = ChangeOrderCaption(rejected, "Rejected");
  h.internalCaption = ChangeOrderCaption(internal, "Internal");
  h.unbilled = contract.unbilled;
  h.unpaid = contract.unpaid;
  return h;
}

std::string CostTypeCaption(const std::string& letter) {
  const rt::FString<12>* caption = letter == "L"   ? &SYS.UDCOSTTYPEL
                                   : letter == "M" ? &SYS.UDCOSTTYPEM
                                   : letter == "S" ? &SYS.UDCOSTTYPES
                                   : letter == "E" ? &SYS.UDCOSTTYPEE
                                   : letter == "G" ? &SYS.UDCOSTTYPEG
                                   : letter == "B" ? &SYS.UDCOSTTYPE
                                                   : nullptr;
  if (!caption) return letter;
  // Only the cost types fall under the user's captions; a blank caption stays blank and does not
  // go back to the letter.
  return rt::SUB(rt::UPPER(caption->str()), 1, 11);
}

rt::Decimal BurdenOf(const rt::Decimal& base, const rt::Decimal& percent) {
  // Multiplied before it is divided, so cents are cut once, at the end: 12.5 percent of 1234.50 is
  // 154.3125, kept as 154.31.
  return (base * percent / rt::Decimal(100)).rescaled(2);
}

std::string BurdenCaption(const rt::Decimal& percent) {
  static const rt::Picture picture("@n5.1~%~");
  std::string shown;
  picture.formatTo(shown, percent);
  return "Cost of Doing Business (" + shown + ")";
}

bool GrandBandChoice::fitsFlat() const {
  // Signs are ignored, so a variance of -10,000,000 needs the wide band just as +10,000,000 does.
  const rt::Decimal seven(9999999);
  for (const rt::Decimal* d : {&estimate, &remaining, &variance, &costToDate, &projected, &overrun})
    if (absolute(*d) > seven) return false;
  return absolute(laborToDate) <= rt::Decimal(99999) && absolute(original) <= rt::Decimal(99999999);
}

}  // namespace tlyjc::analysis
