#pragma once
// The job-cost calculation procedures this library exports.
//
// C++ callers use the tlyjc:: forms; the exported names take C types (a null
// `level` or `limitId` is an omitted argument, `results` points at the
// caller's fifteen REAL slots).
#include <array>
#include <cstdint>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "calc/CalcTypes.h"
#include "db/ReadFailure.h"
#include "rt/Decimal.h"

namespace rt {
class Binder;
}
struct JcCalcQueueRow;

namespace tlyjc {

// The exported calculation of one budget line ('D') or job ('H'). A call
// any of whose reads failed answers 0 with the table's number in slot 1
// (calc::calcTableNumber) and the read's error in slot 2, the other slots
// as the caller left them: an outside caller has no other way to learn it.
std::uint8_t JCCALC(std::string_view fieldReportsCurrent, std::string_view recordKey, calc::CalcResults& results,
                    std::optional<std::string_view> level = std::nullopt,
                    std::optional<std::uint32_t> limitId = std::nullopt);

// JCCALC's figures for a caller that reads only the slots (and the change-
// order and labor-hours queues), a report under its run frame, which stops
// on a failed read of its thread: a read of a table other than the line's,
// job's or format's that failed is told beside (JcCalcReadFailure), not in
// the answer. The line, format and job are not read into
// the thread's JCCOST, JCLIMITS and JCHEADER buffers, so the reader serves
// its kept rows by reference and reads only the columns the calculation
// uses. The command word in JOBFIELD works as for JCCALC.
std::uint8_t JcCalcFigures(std::string_view fieldReportsCurrent, std::string_view recordKey,
                           calc::CalcResults& results, std::optional<std::string_view> level,
                           std::optional<std::uint32_t> limitId);

// JcCalcFigures "H" of several jobs at once in a window: billed, received,
// retained and released of `jobIds[k]` in `figures[k]`, to the cent, from
// one read of their billing rows. Without a window in the format nothing
// is read and 1 is returned with `figures` empty (the stored figures hold).
// 0, with slots as JcCalcFigures gives them, when the format or a read
// failed.
std::uint8_t JcCalcJobsBilling(const std::vector<std::string>& jobIds, std::uint32_t limitId,
                               std::vector<std::array<rt::Decimal, 4>>& figures, calc::CalcResults& results);

// A job's budget lines in job-and-mask order with at least the columns the
// calculation reads, from the rows it keeps for the calculations of them
// that follow (a report that walks a job's lines and calculates each reads
// them once). `each` must not start a calculation. The command word in
// JOBFIELD works as for JCCALC.
void JcCalcLinesOf(std::string_view jobId, const std::function<void(const JCCOST_Record&)>& each);

// JcCalcFigures "D" of every budget line JcCalcLinesOf gives, line by line:
// `each` gets the line (at least the calculation's columns), the return
// code and the slots, as JcCalcLinesOf followed by one JcCalcFigures call
// per line (by its record id) gives them, queues alike, without finding
// each line again. `each` must not start a calculation. The command word in
// JOBFIELD works as for JCCALC.
void JcCalcJobFigures(std::string_view fieldReportsCurrent, std::string_view jobId,
                      std::optional<std::uint32_t> limitId,
                      const std::function<void(const JCCOST_Record& line, std::uint8_t rc,
                                               const calc::CalcResults& results)>& each);

// Fills JCCALCQUEUE when `level` is 'V'; reads the format in the calling
// thread's JCLIMITS buffer. `recordKey`, `results` and `limitId` are not
// used, but an omitted `limitId` asks for the stored figures only. Runs
// under the window layer's progress window ("Retrieving Job Information
// ..."), which shows "Job: " and the id of each job the pass works and a
// bar; a filter that does not compile shows standard warning 36 and the
// jobs are read unfiltered. `filterValues` binds the names the filter uses
// for its values. A pass any of whose reads failed empties the queue and
// answers 0, slots 1 and 2 as JCCALC's.
std::uint8_t JCCALCVIEW(std::string_view fieldReportsCurrent, std::string_view recordKey,
                        calc::CalcResults& results, std::optional<std::string_view> level,
                        std::optional<std::uint32_t> limitId, std::string_view filter,
                        const rt::Binder* filterValues = nullptr);

// JCCALCVIEW's level-'V' pass with its rows handed to `each` (its rows, in
// its order, a job's as soon as its figures are done) instead of put into
// JCCALCQUEUE, which is left alone: for a caller that folds the rows as they
// come and should not hold them. 0 when the calculation has no tables.
std::uint8_t JcCalcViewEach(std::string_view fieldReportsCurrent, std::optional<std::uint32_t> limitId,
                            std::string_view filter, const rt::Binder* filterValues,
                            const std::function<void(const JcCalcQueueRow&)>& each);

// The first read that the thread's last call of the procedures above (or of
// GETFIRSTPAYPERIOD) could not make, with its table and error; none when
// every read answered. JCCALC and JCCALCVIEW answer such a call as failed;
// the others hand back what they hand back, and a read that fails only ends
// its walk, so figures handed back beside a failure are not the line's and a
// caller shows the failure (standard warning 35) instead. A failed level
// "D" or "H" call whose reads failed holds the read's error in slot 2.
// Nothing the reader kept of a call whose reads failed serves a later call.
std::optional<db::ReadFailure> JcCalcReadFailure();

void JCERROR(double tableNumber, double errorNumber);

rt::Date GETFIRSTPAYPERIOD(std::string_view jobId);

// The reader of the calling thread's tables. The data layer installs the
// factory; tests install their own. Each thread gets its own reader.
using CalcSourceFactory = std::function<std::unique_ptr<calc::CalcSource>()>;
CalcSourceFactory SetCalcSourceFactory(CalcSourceFactory factory);
// The calling thread's reader (created by the factory on first use; null
// when no factory is installed).
calc::CalcSource* ThreadCalcSource();
// Drops the calling thread's reader (its tables are closed first).
void ResetThreadCalcSource();

}  // namespace tlyjc

extern "C" {
std::uint8_t JCCALC(const char* fieldReportsCurrent, const char* recordKey, double* results, const char* level,
                    const std::uint32_t* limitId);
std::uint8_t JCCALCVIEW(const char* fieldReportsCurrent, const char* recordKey, double* results,
                        const char* level, const std::uint32_t* limitId, const char* filter);
void JCERROR(double tableNumber, double errorNumber);
std::int32_t GETFIRSTPAYPERIOD(const char* jobId);
}
