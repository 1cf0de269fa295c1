#pragma once
// The job form "Update the JCHeader File".
#include <string>

namespace tlyjc::jobs {

// The next job id after `id` when the company numbers jobs with
// `increment`: the digits after the last non-digit within the first
// `idLength` characters count up, keeping their width (blank when the number
// outgrows it); an id of digits only counts up as a number.
std::string NextJobIdAfter(const std::string& id, int idLength, unsigned increment);
// The manager lists of the job in the JCH buffer ("*12*40*") from its
// JCMANAGER rows; clears the main manager's and superintendent's names when
// no row is marked main.
void BuildManagerLists();
// The log rows a change writes: one per changed field in the fixed order.
std::string BillingTypeName(const std::string& code);
std::string CategoryName(const std::string& code);

}  // namespace tlyjc::jobs

extern "C" void UPDATEJCHEADER();
