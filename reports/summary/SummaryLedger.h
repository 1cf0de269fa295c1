#pragma once
// Narrow reads of what the summary reports take of each job: its budget
// lines and the ledger rows of one subsidiary code, the named columns only
// (no record buffer filled). Each report still applies its own tests to
// every row; these only bound what is read.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/Value.h"

namespace db {
class ColumnRow;
}

namespace tlyjc::summary {

// The job's budget lines in the order of the job key. False (the thread's
// error set) on a read error.
bool EachLineOfJob(std::string_view job, const std::vector<std::string>& fields,
                   const std::function<void(const db::ColumnRow&)>& visit);

// The budget lines of each job of `jobs` in turn, in one read: `visit` is
// told the job's place in `jobs`. False (the thread's error set) on a read
// error.
bool EachLineOfJobs(const std::vector<rt::Value>& jobs, const std::vector<std::string>& fields,
                    const std::function<void(std::size_t, const db::ColumnRow&)>& visit);

// The ledger rows of each subsidiary code of `codes` (a line's record id,
// or a job's invoice code) in turn, in one read: `visit` is told the code's
// place in `codes`. With `dated` the database leaves out rows outside the
// format's transaction date window (both ends included), through the
// code-and-date key, so a long history costs only the window's rows. False
// (the thread's error set) on a read error.
bool EachLedgerRowOfCodes(const JCLIMITS_Record& f, bool dated, const std::vector<rt::Value>& codes,
                          const std::vector<std::string>& fields,
                          const std::function<void(std::size_t, const db::ColumnRow&)>& visit);

}  // namespace tlyjc::summary
