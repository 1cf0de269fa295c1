#pragma once
// The cost-code dictionary: the browse (also the cost-code lookup of forms
// and report limits), the form and the plain selection list over the alias.
#include <string>

extern "C" {
void BROWSEJCCODE();
void UPDATEJCCODE();
void BROWSEJCCODEALIAS();
}

namespace tlyjc {

// The user-activity area of the dictionary's log rows.
constexpr const char* kCostCodeLogArea = "JC Cost Codes";

// The change rights of the signed-on user over cost codes: 0 none, 1 all;
// `selecting` applies the right to change codes from a selection list too.
// The denial text is empty when the user may change codes.
std::string CostCodeDenial(bool selecting);

// The dictionary code's (JCD's) control accounts of the six cost types set
// to the company settings' (SYS's), as a new code takes them.
void ControlAccountsFromSettings();

}  // namespace tlyjc
