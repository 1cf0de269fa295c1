#pragma once
// The Windows paper codes the reports and the PDF output know, with their
// portrait sizes in points (1/72 inch).
#include "report/ReportLayout.h"

namespace report {

struct PaperRow {
  int code;
  double width;   // points
  double height;  // points
  const char* name;
};

// All rows in code order; `count` receives their number.
const PaperRow* paperTable(int& count);
// The first row with `code`, or null.
const PaperRow* findPaper(int code);

}  // namespace report
