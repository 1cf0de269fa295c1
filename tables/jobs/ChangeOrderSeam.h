#pragma once
// Where the job form finds the routine that deletes a change order with
// everything it did to the job's budget lines and phases (built with the
// change-order forms). Until that routine is part of the library a test may
// set a stand-in; without one the delete says it is not available.
#include <cstdint>

namespace tlyjc::jobs {

using ChangeOrderDeleter = bool (*)(std::int32_t coid);
void SetChangeOrderDeleter(ChangeOrderDeleter deleter);
ChangeOrderDeleter FindChangeOrderDeleter();

}  // namespace tlyjc::jobs
