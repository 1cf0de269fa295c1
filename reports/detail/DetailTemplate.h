#pragma once
// The job cost detail listing laid out by the user in the report designer:
// ledger rows with their budget line, job and customer, printed from a
// template file or the template opened in the designer, as the report
// designer kit's values ask (kits/ReportDesignerKit.h).
#include <string_view>

extern "C" {
void PRINTJCDETAILQX();
}

namespace tlyjc::detail {

// The field dictionary the designer offers (every field name is bound in a
// run, "CompanyName" to the company's name).
std::string_view DetailDesignerDictionary();

}  // namespace tlyjc::detail
