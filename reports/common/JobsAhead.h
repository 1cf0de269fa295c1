#pragma once
// How many jobs a report reads ahead in one batch of reads (their lines,
// ledger rows or billing rows a statement): few enough that a run holds a
// few dozen jobs' rows and one statement's keys stay short, enough that a
// round trip's wait is spread over many jobs.
#include <cstddef>

namespace tlyjc {

inline constexpr std::size_t kJobsAhead = 64;

}  // namespace tlyjc
