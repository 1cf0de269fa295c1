#pragma once
// The budgeted cost-code lookup's list: which budget lines a caller's
// context offers, and the code list built from them (a row per line and,
// when the company keeps change-order costs apart, a row per change-order
// detail right below its line).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc {

// The first of the nine orders whose condition holds (1..9): blank job with
// or without inactive lines, subcontract lines, labor lines, material,
// subcontract, equipment and general lines, or every line of the job.
int BudgetLineOrder(bool jobBlank, std::string_view context, bool showAllCodes, bool showInactive);
// Whether a line of `costType` (inactive or not) is listed under `order`.
bool BudgetLineListed(int order, std::string_view costType, bool inactive);

struct CodeListRow {
  std::string code;         // CCQ:CODE: the entry mask, or three spaces and the change order's id
  std::string description;  // CCQ:DESCRIPTION (50)
  rt::Decimal currentBudget, costToDate;
  std::string vendorName;   // CCQ:VENDORNAME
  int choice = 0;           // CCQ:CHOICE: the line's position among the loaded lines
  std::string codid = "0";  // CCQ:CODID: "0" for a line, the detail's id in digits
  std::string costCode;     // CCQ:COSTCODE (14): the line's entry mask
  std::string costCodeDescription;  // CCQ:COSTCODEDESCRIPTION (40)
  bool inactive = false;
};

struct LoadedLine {
  std::int64_t primaryRecordID = 0;
  std::string jobID, entryMask;
};

// Loads the lines of `job` (blank: every job) under the order and builds the
// code list. `keepApart` is the company's change-order setting. False (told,
// both lists empty) when a read failed.
bool BuildCodeList(std::string_view job, int order, bool keepApart, std::vector<LoadedLine>& lines,
                   std::vector<CodeListRow>& rows);

// Sorts by the line's entry mask (column 1) or description (column 2),
// equal values by CCQ:CODID as text, so change-order rows stay below their line.
void SortCodeList(std::vector<CodeListRow>& rows, int column, bool descending);

// The first row whose locate field begins with `typed`, any case (0 none):
// the code while sorted by code, the first 32 characters of the description
// while sorted by description. An empty text finds the first row.
int LocateCodeRow(const std::vector<CodeListRow>& rows, std::string_view typed, bool byDescription);
// The row of the code a caller hands the lookup: the row of that code, else
// the first row sharing the longest beginning with it (any case), so a code
// the job lacks opens beside the lines of its cost code; 0 when none shares
// a first character (the list then opens on its first row).
int NearestCodeRow(const std::vector<CodeListRow>& rows, std::string_view code);

// The lookup's width and height when OPENMAX is 1: MAINWIDTH less STARTX
// but at most 600 wide, MAXHEIGHT high; where either comes to nothing (a
// main window no wider than STARTX, no MAXHEIGHT) the layout's own stays.
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize OpenMaxSize(WindowSize layout, int mainWidth, int startX, int maxHeight);

// "(" number ") " name cut to 40, "not found", or blank for vendor 0.
std::string VendorText(std::int64_t vendorNo);

}  // namespace tlyjc
