#pragma once
// A detail format's limits as one filter expression over the ledger line
// (GLT:) with its own job (JCH:) joined
// (an income line has no budget line). Values never become expression text: the filter names them
// (LOC:V1 ...) and carries them beside it, so a job id holding a quote or
// the word "or" stays a value; render() shows the filter with the values
// written in. The group limit is the pass's own matcher, named
// LOC:GroupPasses (the caller binds it).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/CustomFilter.h"

namespace tlyjc::detail {

struct ViewFilterInputs {
  std::vector<std::string> jobs;        // the job list (JOBLISTQ), when jobs are listed
  std::vector<std::string> costCodes;   // the format's cost-code list rows
  std::vector<std::uint32_t> customers; // the format's customer list rows
  std::vector<std::uint32_t> employees; // DetailEmployeeQueue
  std::vector<std::uint32_t> vendors;   // DetailVendorQueue
  bool groups = false;                  // a group limit applies (LOC:GroupPasses)
};

// `f` as the pass completed it; `incomePass` leaves out the journal-id and
// cost-type clauses and keeps only lines without a cost code.
CustomFilter BuildDetailViewFilter(const JCLIMITS_Record& f, bool incomePass, const ViewFilterInputs& in);

// The journal ids a format that leaves a journal out selects (A/P, S/J,
// P/R, J/C, G/J, E/C, then its two own), or none when it selects every one.
std::optional<std::vector<std::string>> SelectedJournalIds(const JCLIMITS_Record& f);
// The journals a format checks, in that order, its own two as `userJournal`
// writes them.
std::vector<std::string> CheckedJournals(const JCLIMITS_Record& f, std::string (*userJournal)(std::string_view));

// The cost-type letters a format that leaves a type or income out selects
// (of L, M, S, E, G, B; income is f.TypeIncome), or none when it selects all.
std::optional<std::vector<const char*>> SelectedCostTypes(const JCLIMITS_Record& f);

// The inputs as the format's list rows and the queues give them.
ViewFilterInputs DetailViewFilterInputs(const JCLIMITS_Record& f);

}  // namespace tlyjc::detail
