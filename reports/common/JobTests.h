#pragma once
// The tests on a job (in the JCHEADER buffer) that the analysis and summary
// selections share; each family orders them and adds its own.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "data/tables/ARCUST.h"
#include "data/tables/JCLIMITS.h"
#include "rt/DateTime.h"

namespace tlyjc {

// The job's date of the kind the format's job-date window names (1 creation
// … 11 closed; 0 otherwise).
rt::Date JobDateOfKind(int kind);

// The format owns a LIMLIST row of `type` holding `text` (or, with no text,
// `number`). The LIMLIST buffer is left as it was.
bool FormatListHolds(std::uint32_t limitId, const char* type, const std::string& text, std::uint32_t number);

// The job's customer, or its second customer, is in the format's range or
// list (always true without a customer selection).
bool JobCustomersPass(const JCLIMITS_Record& format);

// Reads the job's customer into the ARCUST buffer (cleared when it has none).
void ReadJobCustomer();
// The same, a customer read once a run: one read before comes from `kept`.
using KeptCustomers = std::unordered_map<std::uint32_t, ARCUST_Record>;
void ReadJobCustomer(KeptCustomers& kept);

// Salesman, foreman and estimator as the format names them ("All" or blank:
// any).
bool JobPeoplePass(const JCLIMITS_Record& format);

// The job's billing type is the format's (1 B, 2 A, 3 U, 4 T; else any).
bool JobBillingTypePasses(const JCLIMITS_Record& format);

// The job's date of the format's kind is inside its job-date window.
bool JobDateInWindow(const JCLIMITS_Record& format);

}  // namespace tlyjc
