#pragma once
// The equipment charges an equipment usage format selects, read into plain
// rows: signed quantity and amount, the rate, the cost line's description
// and the equipment, grouped by cost code or by equipment and sorted by job
// and group. Reading touches only the calling thread's connection and
// buffers, so it may run on a worker while the window thread shows a wait.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/ReadFailure.h"
#include "reports/universal/EquipmentSelection.h"
#include "rt/Decimal.h"

namespace tlyjc::universal {

struct ChargeRow {
  std::string jobId, jobName;
  std::string code;         // cost code, type and group of the charge
  std::int32_t date = 0;
  std::string description;  // the other grouping's id and name
  rt::Decimal quantity, amount, rate;  // two decimals
  std::string unit;
  std::string groupKey, groupName;
};

struct ChargeRead {
  std::vector<ChargeRow> rows;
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
