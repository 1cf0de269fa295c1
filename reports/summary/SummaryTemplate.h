#pragma once
// The job summary laid out by the user in the report designer: jobs with
// their budget lines and the lines' ledger rows, printed from a template
// file or the template opened in the designer, as the report designer
// kit's values ask (kits/ReportDesignerKit.h).
#include <string_view>

extern "C" {
void PRINTJCSUMMARYQX();
}

namespace tlyjc {

// The field dictionary the designer offers (every name is bound in a run).
std::string_view JobSummaryDictionary();

}  // namespace tlyjc
