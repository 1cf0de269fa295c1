#pragma once
// Job-cost figures of every job and budget line a filter selects, in one
// pass: one row per job (billing figures, blank entry mask) and one per
// budget line, sorted by job id and entry mask.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "data/TableDecl.h"

// The same fields, in the same order, as the data library's JCCALCQUEUE row.
#define TLY_FIELDS_CALCVIEWROW(F)               \
  F(TEXT, JobID, 10)                            \
  F(DECIMAL, Billed, 15, 2)                     \
  F(DECIMAL, Received, 15, 2)                   \
  F(DECIMAL, Retained, 15, 2)                   \
  F(TEXT, RecordID, 24)                         \
  F(TEXT, CostCode, 10)                         \
  F(TEXT, CostType, 1)                          \
  F(TEXT, EntryMask, 14)                        \
  F(DECIMAL, Budget, 15, 2)                     \
  F(REAL, ReportedPercent)                      \
  F(DECIMAL, StoredCostToDate, 15, 2)           \
  F(DECIMAL, StoredUnitsToDate, 15, 2)          \
  F(DECIMAL, UnitBudget, 15, 2)                 \
  F(DECIMAL, CostToCompleteReported, 15, 2)     \
  F(DECIMAL, AddlCostToCompleteReported, 15, 2) \
  F(DECIMAL, ExtraCostReported, 15, 2)          \
  F(DECIMAL, InstalledUnits, 15, 2)             \
  F(DECIMAL, Spare155, 15, 2)                   \
  F(REAL, CalcPercent)                          \
  F(DECIMAL, ProjectedCost, 15, 2)              \
  F(DECIMAL, CostToDate, 15, 2)                 \
  F(DECIMAL, QuantityToDate, 15, 2)             \
  F(REAL, FieldReportPercent)                   \
  F(DECIMAL, ProjectedOverrun, 15, 2)           \
  F(DECIMAL, CurrentVariance, 15, 2)            \
  F(REAL, CommittedPercent)                     \
  F(DECIMAL, CommittedAmount, 15, 2)            \
  F(DECIMAL, Spare235, 15, 2)                   \
  F(DECIMAL, LaborCost, 15, 2)                  \
  F(DECIMAL, BurdenCost, 15, 2)                 \
  F(DECIMAL, BilledThroughBoundary, 15, 2)      \
  F(DECIMAL, ReceivedThroughBoundary, 15, 2)    \
  F(DECIMAL, CostThroughBoundary, 15, 2)        \
  F(DECIMAL, Spare283, 15, 2)

namespace calc {

TLY_RECORD_STRUCT(CalcViewRow, TLY_FIELDS_CALCVIEWROW)

struct ViewRequest {
  bool fieldReportsCurrent = false;
  // False when the caller left out an optional argument: stored figures only.
  bool allArguments = true;
  std::string_view filter;  // over JCH: and JCC: fields; empty selects all
  // Progress: 0..100 and the text shown ("Job: " & job id).
  std::function<void(double, const std::string&)> progress;
};

// Fills `rows`. Returns false (rows empty, error 36 set) when the filter
// does not compile. `format` is the caller's format buffer.
bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows);

}  // namespace calc
