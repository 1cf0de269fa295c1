#include "reports/summary/SummaryLedger.h"

#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "db/ColumnReader.h"

namespace tlyjc::summary {

bool EachLineOfJob(std::string_view job, const std::vector<std::string>& fields,
                   const std::function<void(const db::ColumnRow&)>& visit) {
  return db::eachKeyRow(JCC_KEYJOBID, fields, {rt::Value(std::string(job))}, visit);
}

bool EachLedgerRowOfCode(const JCLIMITS_Record& f, bool dated, std::string_view code,
                         const std::vector<std::string>& fields,
                         const std::function<void(const db::ColumnRow&)>& visit) {
  const rt::Value leading(std::string{code});
  if (!dated) return db::eachKeyRow(GLT_KEYSUBSIDIARYCODE, fields, {leading}, visit);
  bool found = false;
  // Every row in the range is visited: none is "the one" looked for.
  return db::findKeyRow(GLT_KEYSUBSIDIARYDATE, fields, {leading}, {"TransDate", f.DateFrom, f.DateTo},
                        [&](const db::ColumnRow& r) {
                          visit(r);
                          return false;
                        },
                        found);
}

}  // namespace tlyjc::summary
