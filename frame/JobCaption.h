#pragma once
// The job a window works on, in its title as the job form names it:
// "Import Billing Phases  (100003 - Maple Grove Fire Station)".
#include <string>
#include <string_view>

namespace tlyjc {

// `title` followed by the job's id and name (the name read by the id, no
// buffer disturbed); the id alone when no job has it; `title` as it is for
// a blank id.
std::string WithJob(std::string_view title, std::string_view jobId);

}  // namespace tlyjc
