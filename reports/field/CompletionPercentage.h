#pragma once
// "Set Completion Percentage": the one percentage the entry window applies
// to every line of its job. The answer is left per thread.
#include <cstdint>

namespace tlyjc::field {

extern thread_local std::uint8_t ModPercentComplete;    // MOD:PercentComplete, 1..100
extern thread_local std::uint8_t GlobalPercentProceed;  // 1 when the user pressed Proceed

}  // namespace tlyjc::field

extern "C" void SETCOMPLETIONPERCENTAGE();
