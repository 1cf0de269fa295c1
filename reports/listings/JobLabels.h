#pragma once
// Job mailing labels: one label per job a job listing format selects, on
// one of four label sheets; the job's own site address under its name.
#include <array>
#include <string>

#include "reports/common/ReportRun.h"

namespace tlyjc::listings {

struct LabelSheet {
  const char* procedure;    // "JCAvery5160"
  const char* layout;       // "P701$REPORT"
  const char* progress;     // "P701$PROGRESSWINDOW"
  bool addressLines = true; // 5366 prints the name line alone
};

LabelSheet Sheet5160();
LabelSheet Sheet5161();
LabelSheet Sheet5366();
LabelSheet Sheet5385();

// The five address lines of a label: street, second street, city-state-zip,
// province, country, the blank ones after the others.
std::array<std::string, 5> LabelAddressLines(std::string_view address, std::string_view address2,
                                             std::string_view city, std::string_view state, std::string_view zip,
                                             std::string_view province, std::string_view country);

ReportRunSettings LabelRunSettings(const LabelSheet& sheet);
int PrintJobLabels(const LabelSheet& sheet);

}  // namespace tlyjc::listings
