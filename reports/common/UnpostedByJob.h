#pragma once
// The unposted documents of the summary and work-in-progress reports, read
// once per run and kept by job: timesheet lines, payables invoices (a
// subcontract invoice whole, any other by its job lines), receivables
// invoices and receipts. A kind's switch reads 0 none, 1 every batch, 2 only
// batches whose repeating flag is clear (calc::unpostedBatchCounts). Each
// entry keeps its own date so a report applies its date window.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc {

struct UnpostedTime {
  rt::Date date = 0;
  std::string code;    // cost code and cost type (14 characters), clipped
  rt::Decimal amount;  // the three pay amounts
  rt::Decimal hours;   // the three hour fields
  // Each part apart, for reports that list the lines.
  std::uint32_t employee = 0;  // of the timesheet
  rt::Decimal regular, overtime, premium;
  rt::Decimal regularHours, overtimeHours, premiumHours;
  rt::Decimal allHours;  // the nine hour fields
  rt::Decimal additional;  // the line's further amount, beside the three pays
  std::int32_t codId = 0;
  std::string changeOrder;
};

struct UnpostedPayable {
  rt::Date invoiceDate = 0;
  // 'S' for a subcontract invoice counted whole; else the cost type of the
  // job line (the character after the cost code), blank when it has none.
  char costType = ' ';
  bool wholeInvoice = false;
  std::string code;  // cost code and cost type (14 characters), clipped
  rt::Decimal amount;
  rt::Decimal quantity;
  std::int32_t vendor = 0;  // of the invoice
  std::int32_t codId = 0;
};

struct UnpostedAmount {
  rt::Date date = 0;
  rt::Decimal amount;
};

// The payables batches a switch lets through, for a report that reads the
// unposted invoices itself: under 2 the batches not marked repeating, read
// once (an invoice naming a batch that is not there counts as repeating).
class PayablesBatches {
 public:
  explicit PayablesBatches(std::uint8_t sw);
  // An invoice of batch `batchNo` (the number as the invoice names it) counts.
  bool counts(std::string_view batchNo) const;

 private:
  std::uint8_t sw_;
  std::unordered_set<std::string> counted_;
};

class UnpostedByJob {
 public:
  // Reads the kinds whose switch is not 0.
  UnpostedByJob(std::uint8_t timesheets, std::uint8_t payables, std::uint8_t billings, std::uint8_t receipts);

  const std::vector<UnpostedTime>& timesheets(const std::string& job) const;
  const std::vector<UnpostedPayable>& payables(const std::string& job) const;
  const std::vector<UnpostedAmount>& billings(const std::string& job) const;
  const std::vector<UnpostedAmount>& receipts(const std::string& job) const;
  // No job has anything unposted.
  bool empty() const { return time_.empty() && payables_.empty() && billings_.empty() && receipts_.empty(); }

 private:
  std::unordered_map<std::string, std::vector<UnpostedTime>> time_;
  std::unordered_map<std::string, std::vector<UnpostedPayable>> payables_;
  std::unordered_map<std::string, std::vector<UnpostedAmount>> billings_, receipts_;
};

}  // namespace tlyjc
