#pragma once
// A new job's row is written before its id is known, so that rows of other
// tables can be filed under it while its form is open. The row names the
// station adding it and the time its form last said it is still open; the job
// browse removes a blank-id row only when no form is adding it.
#include <cstdint>
#include <string>

namespace tlyjc::jobs {

// This program on this computer ("host:pid").
std::string ThisStation();
// How long a form may stay silent before its row counts as abandoned.
constexpr std::int32_t kAddingStaleSeconds = 600;
// Seconds since 1970, the clock the marks use.
std::int32_t NowSeconds();
// The form of this station adding job row `recordId` opened / closed.
void FormAddingOpened(std::uint32_t recordId);
void FormAddingClosed(std::uint32_t recordId);
// The row in the JCH buffer is one a form is still adding: a form of this
// station has it open, or another station's form refreshed its mark lately.
bool RowBeingAdded();

}  // namespace tlyjc::jobs
