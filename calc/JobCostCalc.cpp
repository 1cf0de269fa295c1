#include "calc/JobCostCalc.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "calc/BudgetLineCalc.h"
#include "calc/CalcEntry.h"
#include "calc/CalcView.h"
#include "calc/DbCalcSource.h"
#include "data/Globals.h"
#include "frame/Halt.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"

namespace tlyjc {

namespace {

std::mutex g_factoryMutex;
// The company's tables, unless a test installs its own reader.
CalcSourceFactory g_factory = [] { return calc::makeDbCalcSource(); };
CalcProgressHook g_progress;

struct ThreadCalc {
  std::unique_ptr<calc::CalcSource> source;
  std::unique_ptr<calc::CalcTables> tables;
};
thread_local ThreadCalc t_calc;

calc::CalcTables* threadTables() {
  if (!t_calc.tables) {
    if (!ThreadCalcSource()) return nullptr;
    t_calc.tables = std::make_unique<calc::CalcTables>(*t_calc.source);
  }
  return t_calc.tables.get();
}

// The calling thread's record buffers: the calculation reads into them, as
// its callers expect.
calc::CalcBuffers buffers() { return {&JCC, &JCL, &JCH}; }

std::string_view cut(std::string_view s, std::size_t n) { return s.substr(0, std::min(s.size(), n)); }

}  // namespace

CalcSourceFactory SetCalcSourceFactory(CalcSourceFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryMutex);
  CalcSourceFactory old = std::move(g_factory);
  g_factory = std::move(factory);
  return old;
}

calc::CalcSource* ThreadCalcSource() {
  if (!t_calc.source) {
    CalcSourceFactory f;
    {
      std::lock_guard<std::mutex> g(g_factoryMutex);
      f = g_factory;
    }
    if (f) t_calc.source = f();
  }
  return t_calc.source.get();
}

void ResetThreadCalcSource() {
  if (t_calc.tables && t_calc.tables->isOpen()) t_calc.tables->close();
  t_calc.tables.reset();
  t_calc.source.reset();
}

CalcProgressHook SetCalcProgressHook(CalcProgressHook hook) {
  std::lock_guard<std::mutex> g(g_factoryMutex);
  CalcProgressHook old = std::move(g_progress);
  g_progress = std::move(hook);
  return old;
}

std::uint8_t JCCALC(std::string_view fieldReportsCurrent, std::string_view recordKey, calc::CalcResults& results,
                    std::optional<std::string_view> level, std::optional<std::uint32_t> limitId) {
  calc::CalcTables* tables = threadTables();
  if (!tables) {
    // No tables to read: the line (or job) cannot be fetched.
    const char lv = (level && !level->empty()) ? (*level)[0] : '\0';
    if (lv != 'D' && lv != 'H') return 1;
    calc::slot(results, 1) = lv == 'D' ? calc::kTableJCCost : calc::kTableJCHeader;
    calc::slot(results, 2) = rt::kFileNotOpen;
    return 0;
  }
  return calc::jcCalc(*tables, JOBFIELD, fieldReportsCurrent, recordKey, results, level, limitId, buffers());
}

std::uint8_t JCCALCVIEW(std::string_view fieldReportsCurrent, std::string_view, calc::CalcResults&,
                        std::optional<std::string_view> level, std::optional<std::uint32_t> limitId,
                        std::string_view filter) {
  CalcProgressHook progress;
  {
    std::lock_guard<std::mutex> g(g_factoryMutex);
    progress = g_progress;
  }
  if (progress) progress(true, 0, "");
  calc::CalcTables* tables = threadTables();
  if (!tables) {
    if (progress) progress(false, 0, "");
    return 0;
  }
  const bool openedHere = tables->open();
  std::uint8_t rc = 1;
  if (level && !level->empty() && (*level)[0] == 'V') {
    calc::ViewRequest req;
    req.fieldReportsCurrent = calc::fieldReportsFlag(fieldReportsCurrent);
    req.allArguments = limitId.has_value();
    req.filter = cut(filter, 5000);
    if (progress) req.progress = [&](double p, const std::string& text) { progress(true, p, text); };
    std::vector<calc::CalcViewRow> rows;
    tables->source().beginReads();
    const bool ok = calc::calculateView(tables->source(), req, *buffers().format, rows);
    tables->source().endReads();
    auto guard = JCCALCQUEUE.lock();
    JCCALCQUEUE.free();
    for (const auto& r : rows) {
      JCCALCQUEUE.buffer() = r;
      JCCALCQUEUE.add();
    }
    if (!ok) rc = 0;
  }
  if (openedHere) tables->close();
  if (progress) progress(false, 100, "");
  return rc;
}

void JCERROR(double tableNumber, double errorNumber) {
  std::string text;
  switch (calc::jcErrorReport(tableNumber, errorNumber, text)) {
    case calc::ErrorReport::Nothing:
      return;
    case calc::ErrorReport::Halt:
      HaltProgram(text);
      return;
    case calc::ErrorReport::Message: {
      MessageRequest m;
      m.text = text;
      m.title = calc::kCalcErrorTitle;
      m.icon = MessageIcon::Exclamation;
      m.buttons = kButtonOk;
      m.defaultButton = kButtonOk;
      ShowMessage(m);
      return;
    }
  }
}

rt::Date GETFIRSTPAYPERIOD(std::string_view jobId) {
  calc::CalcTables* tables = threadTables();
  if (!tables) return 0;
  const bool openedHere = tables->open();
  const rt::Date d = calc::firstPayPeriod(tables->source(), jobId);
  if (openedHere) tables->close();
  return d;
}

}  // namespace tlyjc

namespace {
std::string_view text(const char* s) { return s ? std::string_view(s) : std::string_view(); }
std::optional<std::string_view> optionalText(const char* s) {
  return s ? std::optional<std::string_view>(s) : std::nullopt;
}
std::optional<std::uint32_t> optionalId(const std::uint32_t* p) {
  return p ? std::optional<std::uint32_t>(*p) : std::nullopt;
}
}  // namespace

extern "C" std::uint8_t JCCALC(const char* fieldReportsCurrent, const char* recordKey, double* results,
                               const char* level, const std::uint32_t* limitId) {
  calc::CalcResults r;
  std::copy(results, results + r.size(), r.begin());
  const std::uint8_t rc =
      tlyjc::JCCALC(text(fieldReportsCurrent), text(recordKey), r, optionalText(level), optionalId(limitId));
  std::copy(r.begin(), r.end(), results);
  return rc;
}

extern "C" std::uint8_t JCCALCVIEW(const char* fieldReportsCurrent, const char* recordKey, double* results,
                                   const char* level, const std::uint32_t* limitId, const char* filter) {
  calc::CalcResults r{};
  if (results) std::copy(results, results + r.size(), r.begin());
  return tlyjc::JCCALCVIEW(text(fieldReportsCurrent), text(recordKey), r, optionalText(level), optionalId(limitId),
                           text(filter));
}

extern "C" void JCERROR(double tableNumber, double errorNumber) { tlyjc::JCERROR(tableNumber, errorNumber); }

extern "C" std::int32_t GETFIRSTPAYPERIOD(const char* jobId) { return tlyjc::GETFIRSTPAYPERIOD(text(jobId)); }
