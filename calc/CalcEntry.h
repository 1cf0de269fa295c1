#pragma once
// The calculation entries over a table reader: the command-word protocol of
// JCCALC, the error report and the first pay period. The exported procedures
// bind these to the data library's globals and the thread's tables.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "calc/CalcTypes.h"
#include "rt/FString.h"

namespace calc {

// The record buffers the calculation reads into (the callers' view of them);
// all null for a caller that reads only the figures.
struct CalcBuffers {
  JCCOST_Record* line;
  JCLIMITS_Record* format;
  JCHEADER_Record* job;
};

// Tables the reader holds open across calls. Opening is idempotent: the
// tables are opened once however often "OpenFiles" or a blank command word
// asks; "CloseFiles" releases them.
class CalcTables {
 public:
  explicit CalcTables(CalcSource& src) : src_(src) {}
  bool isOpen() const { return open_; }
  // Opens when not open; true when this call opened them.
  bool open();
  void close();
  CalcSource& source() { return src_; }

 private:
  CalcSource& src_;
  bool open_ = false;
};

// JCCALC: `command` is the command word ("OpenFiles", "CloseFiles" or
// anything else); it is blank after an "OpenFiles" or "CloseFiles" call.
std::uint8_t jcCalc(CalcTables& tables, rt::FString<10>& command, std::string_view fieldReportsCurrent,
                    std::string_view recordKey, CalcResults& results, std::optional<std::string_view> level,
                    std::optional<std::uint32_t> limitId, const CalcBuffers& buffers);

// The job's budget lines as the calculation reads them (CalcSource::
// linesOfJob), under the same command word as jcCalc.
void jcLinesOf(CalcTables& tables, rt::FString<10>& command, std::string_view jobId,
               const Each<JCCOST_Record>& each);

class JobBillingSums;

// calculateJobsBilling of several jobs under the same command word as
// jcCalc: 1, or 0 with the format's table and error in slots 1 and 2.
std::uint8_t jcJobsBilling(CalcTables& tables, rt::FString<10>& command, const std::vector<std::string>& jobIds,
                           std::uint32_t limitId, std::vector<JobBillingSums>& sums, CalcResults& results);

// jcCalc's figures-only "D" of every line that jcLinesOf gives, line by
// line as `each` gets them: what jcLinesOf followed by one jcCalc per line
// (by its record id) gives, but the lines are taken from the reader's kept
// rows and not found again. `each` must not start a calculation.
using JobLineFigures = std::function<void(const JCCOST_Record& line, std::uint8_t rc, const CalcResults& results)>;
void jcJobFigures(CalcTables& tables, rt::FString<10>& command, std::string_view fieldReportsCurrent,
                  std::string_view jobId, std::optional<std::uint32_t> limitId, const JobLineFigures& each);

// The number slot 1 gives a table the calculation reads ("GLTRANS", in any
// case; an alias as its table): 1 to 3 as CalcTable, the others from 4 on;
// 0 for a table it does not read.
int calcTableNumber(std::string_view table);

// JCERROR's message for a known table ("Record Not Found Getting JCCost
// Record"; a table beyond the first three as messages name it, " Getting
// GLTRANS Record");
// nullopt for a table number that names no table (the program ends then) or
// nothing to report (not above 0).
enum class ErrorReport { Nothing, Message, Halt };
ErrorReport jcErrorReport(double tableNumber, double errorNumber, std::string& message);

extern const char* const kUnknownFileErrorText;
extern const char* const kCalcErrorTitle;

// The earliest pay-period date of the job's payroll lines whose
// certification text is filled; 0 when none.
rt::Date firstPayPeriod(CalcSource& src, std::string_view jobId);

}  // namespace calc
