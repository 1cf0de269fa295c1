#pragma once
// Report layouts from the resource files (platform/report/README.md,
// "Report resources"):
//
//   report P862$REPORT "Job Listing" paper=letter orientation=landscape
//          margins=500,500,500,500 font="Arial Narrow",8 {
//     header ?HEADER at=,,,1000 { string ?TITLE "Job Listing" at=0,100,7500,200 align=center }
//     detail ?DETAIL at=,,,167 { string ?JCH:JOBID picture=@s10 use=JCH:JobID at=0,0,1000,167 }
//     footer ?FOOTER at=,,,300 { string ?PAGENO picture=@n4 pageno at=6000,0,500,167 }
//   }
//
// Placement: a report `at=x,y,w,h` is the detail area; without it the area is
// the page inside the margins less the page header (at the top margin) and the
// page footer (ending at the bottom margin). A header, footer or form with x
// and y in its `at` sits there on the page. Bands inside `break` nodes become
// ordinary bands the procedure prints by name.
#include <string>
#include <string_view>

#include "report/ReportLayout.h"

namespace ui {
class ResourceNode;
}

namespace report {

// Fills `out` from a `report` node; false (with `error`) when the node is no
// report.
bool loadReportLayout(const ui::ResourceNode& node, ReportLayout& out, std::string* error = nullptr);
// The same for a report of the resource library, by label ("P862$REPORT").
bool loadReportLayout(std::string_view label, ReportLayout& out, std::string* error = nullptr);

}  // namespace report
