#include "frame/JobCaption.h"

#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "rt/Strings.h"

namespace tlyjc {

std::string WithJob(std::string_view title, std::string_view jobId) {
  const std::string id = rt::CLIP(jobId);
  if (id.empty()) return std::string(title);
  const auto job = db::readColumns(JCH1_KEYJOBID, {"JobName"}, {{"JobID", rt::Value(id)}});
  // A name that could not be read is left out: the id still says which job.
  const std::string name = job && !job->empty() ? rt::CLIP((*job)[0][0].toText()) : std::string();
  return std::string(title) + "  (" + id + (name.empty() ? "" : " - " + name) + ")";
}

}  // namespace tlyjc
