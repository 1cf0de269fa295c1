#pragma once
// The equipment charges an equipment usage format selects, read into plain
// rows: signed quantity and amount, the rate, the cost line's description
// and the equipment, grouped by cost code or by equipment and sorted by job
// and group. Reading touches only the calling thread's connection and
// buffers, so it may run on a worker while the window thread shows a wait.
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/ReadFailure.h"
#include "reports/universal/EquipmentSelection.h"
#include "rt/Decimal.h"

namespace tlyjc::universal {

// A charge as the report prints it. Its texts are numbers into the read's
// texts: a job's name, a group's name and a description repeat on many
// charges and are kept once.
struct ChargeRow {
  std::uint32_t jobId = 0, jobName = 0;
  std::uint32_t code = 0;         // cost code, type and group of the charge
  std::uint32_t description = 0;  // the other grouping's id and name
  std::uint32_t unit = 0;
  std::uint32_t groupKey = 0, groupName = 0;
  std::int32_t date = 0;
  std::int64_t quantity = 0, amount = 0;  // hundredths
  rt::Decimal quantityValue() const { return rt::Decimal::fromRaw(quantity, 2); }
  rt::Decimal amountValue() const { return rt::Decimal::fromRaw(amount, 2); }
  // Amount over quantity, two decimals; zero when there is no quantity.
  rt::Decimal rate() const;
};

// The texts of a read, each kept once; number 0 is the empty text.
class ChargeTexts {
 public:
  ChargeTexts();
  // Moved, never copied: the index names the texts where they stand.
  ChargeTexts(ChargeTexts&&) = default;
  ChargeTexts& operator=(ChargeTexts&&) = default;
  ChargeTexts(const ChargeTexts&) = delete;
  ChargeTexts& operator=(const ChargeTexts&) = delete;
  std::uint32_t add(std::string_view text);
  // The number of a text already added, kNone for another.
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  std::uint32_t find(std::string_view text) const;
  const std::string& operator[](std::uint32_t n) const { return texts_[n]; }

 private:
  std::deque<std::string> texts_;  // stays in place as it grows, for the index's views
  std::unordered_map<std::string_view, std::uint32_t> index_;
};

struct ChargeRead {
  std::vector<ChargeRow> rows;
  ChargeTexts texts;
  bool stopped = false;  // `stop` was set before the end
  bool failed = false;   // the view could not be made or read
  // The first read that failed, with its table and error (the worker's
  // thread had them).
  std::optional<db::ReadFailure> readFailure;
};

// Reads every charge of the selection, in job and group order (within a
// group as the ledger gives them); checks `stop` between rows.
ChargeRead ReadEquipmentCharges(const JCLIMITS_Record& f, const EquipmentSelection& s, const std::atomic<bool>& stop);

// The charge's equipment: GLT:EquipmentID, or when that is blank the
// description from its 10th character on (ten characters kept).
std::string ChargeEquipmentId(const std::string& equipmentId, const std::string& description);

}  // namespace tlyjc::universal
