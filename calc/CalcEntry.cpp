#include "calc/CalcEntry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "calc/BudgetLineCalc.h"
#include "calc/EntryMask.h"
#include "db/FileManager.h"
#include "rt/Strings.h"

namespace calc {

const char* const kUnknownFileErrorText =
    "An unknown file error occurred during Job Cost Calculation.  Please contact your dealer for support.";
const char* const kCalcErrorTitle = "Job Cost Calculation";

bool CalcTables::open() {
  if (open_) return false;
  src_.open();
  open_ = true;
  return true;
}

void CalcTables::close() {
  // Issued even when nothing is open; the reader's close is harmless then.
  src_.close();
  open_ = false;
}

namespace {

// The tables for one call: a caller announcing a run ("OpenFiles") keeps them
// open after it, and rows kept from an earlier run may be stale; a caller
// that announced nothing gets them for this call only (true: close them).
bool takeTables(CalcTables& tables, rt::FString<10>& command) {
  if (command == "OpenFiles") {
    if (!tables.open()) tables.source().refresh();
    command = "";
    return false;
  }
  return tables.open();
}

}  // namespace

std::uint8_t jcCalc(CalcTables& tables, rt::FString<10>& command, std::string_view fieldReportsCurrent,
                    std::string_view recordKey, CalcResults& results, std::optional<std::string_view> level,
                    std::optional<std::uint32_t> limitId, const CalcBuffers& buffers) {
  if (command == "CloseFiles") {
    tables.close();
    command = "";
    return 1;
  }
  const bool openedHere = takeTables(tables, command);
  std::uint8_t rc = 1;
  const char lv = (level && !level->empty()) ? (*level)[0] : '\0';
  // Without the caller's buffers the rows go to scratch ones (when the
  // reader keeps none to lend).
  const bool buffered = buffers.line && buffers.format && buffers.job;
  thread_local JCCOST_Record scratchLine;
  thread_local JCLIMITS_Record scratchFormat;
  thread_local JCHEADER_Record scratchJob;
  JCCOST_Record& line = buffered ? *buffers.line : scratchLine;
  JCLIMITS_Record& format = buffered ? *buffers.format : scratchFormat;
  JCHEADER_Record& job = buffered ? *buffers.job : scratchJob;
  tables.source().beginReads();
  if (lv == 'H') {
    rc = static_cast<std::uint8_t>(calculateJob(tables.source(), recordKey, limitId, job, format, results, buffered));
  } else if (lv == 'D') {
    LineRequest req;
    req.fieldReportsCurrent = fieldReportsFlag(fieldReportsCurrent);
    req.recordId = recordKey;
    req.limitId = limitId;
    req.buffers = buffered;
    rc = static_cast<std::uint8_t>(calculateBudgetLine(tables.source(), req, line, format, results));
  }
  tables.source().endReads();
  if (openedHere) tables.close();
  return rc;
}

void jcLinesOf(CalcTables& tables, rt::FString<10>& command, std::string_view jobId,
               const Each<JCCOST_Record>& each) {
  const bool openedHere = takeTables(tables, command);
  tables.source().beginReads();
  tables.source().linesOfJob(jobId, each);
  tables.source().endReads();
  if (openedHere) tables.close();
}

std::uint8_t jcJobsBilling(CalcTables& tables, rt::FString<10>& command, const std::vector<std::string>& jobIds,
                           std::uint32_t limitId, std::vector<JobBillingSums>& sums, CalcResults& results) {
  const bool openedHere = takeTables(tables, command);
  thread_local JCLIMITS_Record scratchFormat;
  tables.source().beginReads();
  const bool ok = calculateJobsBilling(tables.source(), jobIds, limitId, scratchFormat, sums, results);
  tables.source().endReads();
  if (openedHere) tables.close();
  return ok ? 1 : 0;
}

void jcJobFigures(CalcTables& tables, rt::FString<10>& command, std::string_view fieldReportsCurrent,
                  std::string_view jobId, std::optional<std::uint32_t> limitId, const JobLineFigures& each) {
  auto oneByOne = [&] {
    std::vector<JCCOST_Record> lines;
    jcLinesOf(tables, command, jobId, [&](const JCCOST_Record& l) { lines.push_back(l); });
    for (const JCCOST_Record& l : lines) {
      CalcResults r{};
      const std::uint8_t rc = jcCalc(tables, command, fieldReportsCurrent, rt::clipView(l.RecordID.view()), r,
                                     std::string_view("D"), limitId, {nullptr, nullptr, nullptr});
      each(l, rc, r);
    }
  };
  // Its first call would close the tables instead.
  if (command == "CloseFiles") return oneByOne();
  const bool openedHere = takeTables(tables, command);
  CalcSource& src = tables.source();
  src.beginReads();
  // The settings and the format are the same for every line of the pass.
  LineSetup setup;
  const bool haveSetup = figuresSetup(src, limitId, setup);
  bool kept = false;
  const std::span<const JCCOST_Record> lines = src.keptLinesOf(jobId, kept, haveSetup && slimLinesServe(setup));
  // A line whose id names another job would move the reader off the kept
  // lines: then each is found by its id.
  bool ofJob = kept;
  // Ids spelled as the job is asked for compare byte for byte.
  const std::string_view job = rt::clipView(jobId);
  char padded[10];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, job.data(), std::min(job.size(), sizeof padded));
  for (std::size_t i = 0; ofJob && i < lines.size(); ++i) {
    const std::string_view id = lines[i].RecordID.view();
    if (job.size() <= sizeof padded && std::memcmp(id.data(), padded, sizeof padded) == 0) continue;
    ofJob = rt::compareTextNoCase(splitRecordId(id).jobId, job) == 0;
  }
  if (!ofJob) {
    src.endReads();
    if (openedHere) tables.close();
    return oneByOne();
  }
  thread_local JCCOST_Record scratchLine;
  thread_local JCLIMITS_Record scratchFormat;
  LineRequest req;
  req.fieldReportsCurrent = fieldReportsFlag(fieldReportsCurrent);
  req.limitId = limitId;
  req.buffers = false;
  if (!lines.empty() && haveSetup) req.setup = &setup;
  req.jobLines = lines;
  req.jobId = jobId;
  for (const JCCOST_Record& l : lines) {
    CalcResults r{};
    req.recordId = rt::clipView(l.RecordID.view());
    req.line = &l;
    const auto rc = static_cast<std::uint8_t>(calculateBudgetLine(src, req, scratchLine, scratchFormat, r));
    each(l, rc, r);
  }
  src.endReads();
  if (openedHere) tables.close();
}

namespace {

// The tables the calculation reads, by their number in slot 1: the first
// three as the calculation's own failures name them, the others in the
// order the calculation opens them.
constexpr const char* kCalcTables[] = {"JCHEADER", "JCCOST",  "JCLIMITS", "PRTRANS",  "PRTIMHD",  "APBATCH",  "PRBATCH",
                                       "PODETAIL", "SYSTEMS", "GLTRANS",  "JCCOH",    "JCCOD",    "ARINV",    "ARRCPT",
                                       "APINV",    "APINVPMT", "APDETAIL", "PRDETAIL", "POMASTER", "APDETPMT", "PRTIMDET",
                                       "APINVB",   "APDETB",  "ARINVB",   "GLFISCAL"};
constexpr int kCalcTableCount = static_cast<int>(sizeof kCalcTables / sizeof kCalcTables[0]);

}  // namespace

int calcTableNumber(std::string_view table) {
  const std::string t = rt::UPPER(rt::CLIP(std::string(table)));
  if (t == "JCCOSTALIAS") return kTableJCCost;
  for (int i = 0; i < kCalcTableCount; ++i)
    if (t == kCalcTables[i]) return i + 1;
  return 0;
}

ErrorReport jcErrorReport(double tableNumber, double errorNumber, std::string& message) {
  message.clear();
  if (!(tableNumber > 0)) return ErrorReport::Nothing;
  const double t = std::trunc(tableNumber);
  std::string named;
  const char* table = nullptr;
  if (t == 1) table = "JCHeader";
  else if (t == 2) table = "JCCost";
  else if (t == 3) table = "JCLimits";
  else if (t <= kCalcTableCount) table = (named = db::displayName(kCalcTables[static_cast<int>(t) - 1])).c_str();
  if (!table) {
    message = kUnknownFileErrorText;
    return ErrorReport::Halt;
  }
  const char* text = "";
  if (errorNumber == 8) text = "Insufficient Memory";
  else if (errorNumber == 30) text = "Entry Not Found";
  else if (errorNumber == 35) text = "Record Not Found";
  else if (errorNumber == 37) text = "File Not Open";
  else if (errorNumber == 43) text = "Record Is Already Held";
  else if (errorNumber == 75) text = "Invalid Field Type Descriptor";
  message = std::string(text) + " Getting " + table + " Record";
  return ErrorReport::Message;
}

rt::Date firstPayPeriod(CalcSource& src, std::string_view jobId) {
  rt::Date first = 0;
  bool any = false;
  src.payrollLines(jobId, [&](const PRDETAIL_Record& p) {
    if (p.CertText.blank()) return;
    if (!any || p.PayPeriodDate < first) first = p.PayPeriodDate;
    any = true;
  });
  return first;
}

}  // namespace calc
