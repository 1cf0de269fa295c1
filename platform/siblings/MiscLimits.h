#pragma once
// The miscellaneous library's format helpers that report families call:
// the list limits of a saved format (jobs, customers, cost codes, employees,
// vendors), its user-defined tests on the job's and customer's own fields,
// the readability-bar colour, the PDF options and the currency text of a
// limit line. Lists live in LIMLIST rows of the format: LimitFile (the
// format table's tag, "JCLimits"), LimitID, LimitType ("JobID", "CostCode",
// ..., "JCHeaderUD", "ARCustUD"), the value as text and, for numeric ids and
// user-defined tests, as a number (a test's number is the field it tests:
// 3 for JCH:UD3).
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/FString.h"

namespace tlymisc {

// Whether the record in the thread's buffer of the tagged table
// ("JCHeaderUD": JCHEADER, "ARCustUD": ARCUST) passes the format's
// user-defined tests: for every field that has tests, one of its values
// equals the field (case and trailing blanks ignored). No tests: it passes.
// 1 passes, 0 fails.
std::uint8_t USERDEFTEST(std::string_view tableTag, std::string_view limitsFile, std::uint32_t limitId);

// The amount as currency text: "$1,234.56", "-$12.00". `label` and `text`
// name what is shown in the suite's editor and change nothing here.
std::string EDITCURRENCY(double amount, std::string_view label = "Amount", std::string_view text = {});

// The PDF options: the file name (which the user may change) and whether to
// open the PDF once it is written (the answer, 1 or 0). Cancel keeps the
// name and answers 0.
std::uint8_t PDFOPTIONS(rt::FString<250>& fileName);

// The readability-bar colours offered (BGR colour references).
struct BarColour {
  const char* name;
  std::int32_t colour;
};
const BarColour* barColours(std::size_t& count);

}  // namespace tlymisc

// UPDATELIMLIST: with JOBFIELD the format table's tag and REPORTFILTER the
// limit type, edits that list of the format in the JCLIMITS buffer.
// BROWSELIMLISTUD: with JOBFIELD the tag, DECIMALVARIABLE the format id and
// REPORTFILTER "JCHeaderUD" or "ARCustUD", edits the user-defined tests.
// READABILITYBARS: DECIMALVARIABLE carries the colour in and out (below 1:
// none). Each answers GLOBALRESPONSE.
extern "C" void UPDATELIMLIST();
extern "C" void BROWSELIMLISTUD();
extern "C" void READABILITYBARS();
