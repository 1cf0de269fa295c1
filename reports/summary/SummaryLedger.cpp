/*
 * Turns each request into one keyed read that passes just the named columns to the caller's
 * visitor row by row, and hands the read's success back unchanged.
 */
#include "reports/summary/SummaryLedger.h"

#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "db/ColumnReader.h"

namespace tlyjc::summary {

bool EachLineOfJob(std::string_view job, const std::vector<std::string>& fields,
                   const std::function<void(const db::ColumnRow&)>& visit) {
  return db::eachKeyRow(JCC_KEYJOBID, fields, {rt::Value(std::string(job))}, visit);
}

bool EachLineOfJobs(const std::vector<rt::Value>& jobs, const std::vector<std::string>& fields,
                    const std::function<void(std::size_t, const db::ColumnRow&)>& visit) {
  // An empty job list counts as success and reads nothing.
  return jobs.empty() || db::eachKeyRowOfMany(JCC_KEYJOBID, fields, {}, jobs, {}, visit);
}

bool EachLedgerRowOfCodes(const JCLIMITS_Record& f, bool dated, const std::vector<rt::Value>& codes,
                          const std::vector<std::string>& fields,
                          const std::function<void(std::size_t, const db::ColumnRow&)>& visit) {
  if (!dated) return db::eachKeyRowOfMany(GLT_KEYSUBSIDIARYCODE, fields, {}, codes, {}, visit);
  // The code-and-date key lets the window bound the read itself; undated runs go by code alone.
  return db::eachKeyRowOfMany(GLT_KEYSUBSIDIARYDATE, fields, {}, codes, {"TransDate", f.DateFrom, f.DateTo}, visit);
}

}  // namespace tlyjc::summary
