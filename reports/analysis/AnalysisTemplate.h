#pragma once
// The job cost analysis laid out by the user in the report designer
// (report type "PrintJCAnalysis"): budget lines with their jobs, the jobs'
// customers and the lines' vendors, printed from a template file or the
// template opened in the designer.
#include <string>
#include <string_view>

extern "C" {
void PRINTJCANALYSIS();
}

namespace tlyjc::analysis {

// The field dictionary the designer offers; every field in it is bound in
// a run.
std::string_view JobCostAnalysisDictionary();
// A field's caption in the dictionary: its name split into words
// ("CostToDate" "Cost To Date"; after capitals, before the small letter
// that follows them: "APTaxRate" "APT ax Rate"); UD<n> is "User Defined
// Field <n>".
std::string DictionaryCaption(std::string_view fieldName);

}  // namespace tlyjc::analysis
