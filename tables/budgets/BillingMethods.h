#pragma once
// The billing methods a cost type offers and their copy into every phase.
#include <string>
#include <string_view>
#include <vector>

namespace tlyjc::budgets {

struct BillingMethod {
  int code = 0;
  std::string name;
};
// Types 0..5 are labor, material, subcontract, equipment, general, burden.
std::vector<BillingMethod> BillingMethodsOffered(int type);
// The method shown for a stored digit: one the type does not offer (or a
// blank) shows as 0, "No Billing".
int ShownBillingMethod(int type, std::string_view digit);

// The job's (JCH buffer) methods and rates into every phase of the job but
// text lines, all or nothing.
bool ApplyBillingMethodsToPhases();

}  // namespace tlyjc::budgets
