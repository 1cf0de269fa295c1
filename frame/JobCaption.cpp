#include "frame/JobCaption.h"

#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "rt/Strings.h"

namespace tlyjc {

std::string WithJob(std::string_view title, std::string_view jobId) {
  const std::string id = rt::CLIP(jobId);
  if (id.empty()) return std::string(title);
  const auto job = db::readColumns(JCH1_KEYJOBID, {"JobName"}, {{"JobID", rt::Value(id)}});
  const std::string name = job.empty() ? std::string() : rt::CLIP(job[0][0].toText());
  return std::string(title) + "  (" + id + (name.empty() ? "" : " - " + name) + ")";
}

}  // namespace tlyjc
