#pragma once
// The queues the job-cost calculation fills. The change-order and labor-hour
// queues are this library's own, one instance for all threads; the batch
// figures go to the per-job, per-line queue the bonding report prints from.
// Rows are added and updated under a lock so that two reports calculating at
// once cannot tear a row; readers take a copy.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "calc/CalcTypes.h"
#include "rt/FString.h"

namespace tlyjc {

// One change-order detail line (or the manual budget change) of a budget line.
struct ChangeOrderDetailRow {
  rt::FString<14> COSTCODE;
  rt::FString<40> COSTCODEDESCRIPTION;
  std::int32_t CODID = 0;
  rt::FString<10> CHANGEORDERID;
  rt::FString<60> DESCRIPTION;
  rt::FString<8> STATUS;
  calc::Money ORIGINALBUDGET, CURRENTBUDGET, REMAININGBUDGET, UNITBUDGET;
  calc::Money COSTTODATE, UNITSTODATE, COMMITTEDCOSTS;
  calc::Money VARIANCE, PROJECTED, OVERRUN;
};

// Hours and dollars of a job's labor and burden lines.
struct LaborHoursRow {
  rt::FString<10> JOBID;
  calc::Money REGHOURS, OVTHOURS, TOTALHOURS, REGDOLLARS, OVTDOLLARS, TOTALDOLLARS;
  calc::Money AVGREGRATE, AVGOVTRATE, AVGRATE;
  calc::Money REGBURDEN, OVTBURDEN, TOTALBURDEN;
  calc::Money BURDENEDAVGREGRATE, BURDENEDAVGOVTRATE, BURDENEDAVGRATE;
};

// Figures of one job (blank entry mask) or one budget line of a batch run.
struct CalcQueueRow {
  rt::FString<10> JobID;
  calc::Money Billed, Received, Retained;
  rt::FString<24> RecordID;
  rt::FString<10> CostCode;
  rt::FString<1> CostType;
  rt::FString<14> EntryMask;
  calc::Money Budget;
  double ReportedPercent = 0;
  calc::Money StoredCostToDate, StoredUnitsToDate, UnitBudget;
  calc::Money CostToCompleteReported, AddlCostToCompleteReported, ExtraCostReported, InstalledUnits;
  calc::Money Spare155;
  double CalcPercent = 0;
  calc::Money ProjectedCost, CostToDate, QuantityToDate;
  double FieldReportPercent = 0;
  calc::Money ProjectedOverrun, CurrentVariance;
  double CommittedPercent = 0;
  calc::Money CommittedAmount, Spare235, LaborCost, BurdenCost;
  calc::Money BilledThroughBoundary, ReceivedThroughBoundary, CostThroughBoundary, Spare283;
};

// A library-wide queue: rows in the order they were added until a report
// sorts or frees it.
template <class Row>
class SharedQueue {
 public:
  void add(const Row& r) {
    std::lock_guard<std::mutex> g(m_);
    rows_.push_back(r);
  }
  void free() {
    std::lock_guard<std::mutex> g(m_);
    rows_.clear();
  }
  std::size_t records() const {
    std::lock_guard<std::mutex> g(m_);
    return rows_.size();
  }
  std::vector<Row> rows() const {
    std::lock_guard<std::mutex> g(m_);
    return rows_;
  }
  void assign(std::vector<Row> rows) {
    std::lock_guard<std::mutex> g(m_);
    rows_ = std::move(rows);
  }
  // Updates the first row that `match` accepts; false when there is none.
  template <class Match, class Update>
  bool update(Match match, Update update) {
    std::lock_guard<std::mutex> g(m_);
    for (auto& r : rows_) {
      if (match(r)) {
        update(r);
        return true;
      }
    }
    return false;
  }
  // Updates the matching row, adding `fresh` first when none matches.
  template <class Match, class Update>
  void upsert(Match match, const Row& fresh, Update update) {
    std::lock_guard<std::mutex> g(m_);
    for (auto& r : rows_) {
      if (match(r)) {
        update(r);
        return;
      }
    }
    rows_.push_back(fresh);
    update(rows_.back());
  }
  template <class Match>
  bool contains(Match match) const {
    std::lock_guard<std::mutex> g(m_);
    for (const auto& r : rows_)
      if (match(r)) return true;
    return false;
  }

 private:
  mutable std::mutex m_;
  std::vector<Row> rows_;
};

extern SharedQueue<ChangeOrderDetailRow> ChangeOrderDetailQueue;
extern SharedQueue<LaborHoursRow> LaborHoursQueue;
extern SharedQueue<CalcQueueRow> CalcQueue;

}  // namespace tlyjc
