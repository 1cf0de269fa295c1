#pragma once
// The run frame's values shared by the unit price, field report and listing
// families: their PDF flags (PDFME, VIEWPDF), the preview's text file and
// option, no landscape switch, the plain "Nothing to Print." when printing
// (counted over JCCOST when previewing), no unattended run, completed
// answered after a cancel, and the PDF named after the report. A report
// that differs sets its own values on the result (the job listing and
// labels count JCHEADER).
#include <string>

#include "reports/common/ReportRun.h"

namespace tlyjc {

ReportRunSettings FamilyRunSettings(std::string procedure, std::string resourceFile, std::string reportLabel,
                                    std::string progressLabel, const std::string& pdfTitle);

}  // namespace tlyjc
