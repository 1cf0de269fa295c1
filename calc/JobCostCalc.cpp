#include "calc/JobCostCalc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "calc/BudgetLineCalc.h"
#include "calc/CalcTypes.h"
#include "calc/CalcEntry.h"
#include "calc/CalcView.h"
#include "calc/DbCalcSource.h"
#include "data/Globals.h"
#include "db/ReadScope.h"
#include "frame/Halt.h"
#include "frame/MessageBox.h"
#include "frame/StandardWarnings.h"
#include "rt/Errors.h"
#include "ui/ProgressWindow.h"

namespace tlyjc {

namespace {

std::mutex g_factoryMutex;
// The company's tables, unless a test installs its own reader.
CalcSourceFactory g_factory = [] { return calc::makeDbCalcSource(); };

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

constexpr const char* kCalcViewCaption = "Retrieving Job Information ...";

// The read the thread's last exported call could not make.
thread_local std::optional<db::ReadFailure> t_readFailure;

// The reads of one exported call. A read that fails ends its walk as its
// last row would, so what the reader kept of it (a job's ledger, its lines)
// is forgotten: a later call reads again instead of taking the rows that
// were missing for none. The failure stays for JcCalcReadFailure.
class CallReads {
 public:
  CallReads(const CallReads&) = delete;
  CallReads& operator=(const CallReads&) = delete;
  CallReads() = default;
  ~CallReads() {
    t_readFailure = reads_.failure();
    if (t_readFailure && t_calc.source) t_calc.source->refresh();
  }
  // A failed calculation whose reads failed gives the read's error, never
  // the "not found" of a row that was not read.
  std::uint8_t failedWithTheRead(std::uint8_t rc, calc::CalcResults& results) const {
    if (rc == 0 && calc::slot(results, 1) > 0)
      if (const std::optional<db::ReadFailure> f = reads_.failure()) calc::slot(results, 2) = f->error.code;
    return rc;
  }
  // The exported procedure's answer: a call any of whose reads failed (the
  // ledger's, say) answers failure by its convention, whatever it made of
  // the rows it did read: 0, the table's number in slot 1 and the read's
  // error in slot 2, no other slot written (`given` is what the caller left
  // in them). `line` is the table the call's level fetches, for a table the
  // calculation has no number for.
  std::uint8_t answered(std::uint8_t rc, calc::CalcResults& results, const calc::CalcResults& given,
                        int line) const {
    rc = failedWithTheRead(rc, results);
    const std::optional<db::ReadFailure> f = reads_.failure();
    if (!f || (rc == 0 && calc::slot(results, 1) > 0)) return rc;
    results = given;
    const int table = calc::calcTableNumber(f->table);
    calc::slot(results, 1) = table != 0 ? table : line;
    calc::slot(results, 2) = f->error.code;
    return 0;
  }

 private:
  db::ReadScope reads_;
};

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

std::optional<db::ReadFailure> JcCalcReadFailure() { return t_readFailure; }

std::uint8_t JCCALC(std::string_view fieldReportsCurrent, std::string_view recordKey, calc::CalcResults& results,
                    std::optional<std::string_view> level, std::optional<std::uint32_t> limitId) {
  const CallReads reads;
  calc::CalcTables* tables = threadTables();
  if (!tables) {
    // No tables to read: the line (or job) cannot be fetched.
    const char lv = (level && !level->empty()) ? (*level)[0] : '\0';
    if (lv != 'D' && lv != 'H') return 1;
    calc::slot(results, 1) = lv == 'D' ? calc::kTableJCCost : calc::kTableJCHeader;
    calc::slot(results, 2) = rt::kFileNotOpen;
    return 0;
  }
  const calc::CalcResults given = results;
  const char lv = (level && !level->empty()) ? (*level)[0] : '\0';
  return reads.answered(
      calc::jcCalc(*tables, JOBFIELD, fieldReportsCurrent, recordKey, results, level, limitId, buffers()), results, given,
      lv == 'H' ? calc::kTableJCHeader : calc::kTableJCCost);
}

void JcCalcLinesOf(std::string_view jobId, const std::function<void(const JCCOST_Record&)>& each) {
  const CallReads reads;
  if (calc::CalcTables* tables = threadTables()) return calc::jcLinesOf(*tables, JOBFIELD, jobId, each);
  // No reader to keep them: the lines straight from the company, so that a
  // report still meets each line (and the calculation's failure on it).
  calc::makeDbCalcSource()->linesOfJob(jobId, each);
}

void JcCalcJobFigures(std::string_view fieldReportsCurrent, std::string_view jobId,
                      std::optional<std::uint32_t> limitId,
                      const std::function<void(const JCCOST_Record&, std::uint8_t, const calc::CalcResults&)>& each) {
  const CallReads reads;
  calc::CalcTables* tables = threadTables();
  if (!tables) {
    // As the calls one by one would go: the lines straight from the company,
    // each failing for want of tables.
    std::vector<JCCOST_Record> lines;
    JcCalcLinesOf(jobId, [&](const JCCOST_Record& l) { lines.push_back(l); });
    for (const JCCOST_Record& l : lines) {
      calc::CalcResults r{};
      const std::uint8_t rc = JcCalcFigures(fieldReportsCurrent, l.RecordID.clip(), r, std::string_view("D"), limitId);
      each(l, rc, r);
    }
    return;
  }
  calc::jcJobFigures(*tables, JOBFIELD, fieldReportsCurrent, jobId, limitId, each);
}

std::uint8_t JcCalcFigures(std::string_view fieldReportsCurrent, std::string_view recordKey,
                           calc::CalcResults& results, std::optional<std::string_view> level,
                           std::optional<std::uint32_t> limitId) {
  calc::CalcTables* tables = threadTables();
  if (!tables) return JCCALC(fieldReportsCurrent, recordKey, results, level, limitId);
  const CallReads reads;
  return reads.failedWithTheRead(
      calc::jcCalc(*tables, JOBFIELD, fieldReportsCurrent, recordKey, results, level, limitId, {}), results);
}

std::uint8_t JcCalcJobsBilling(const std::vector<std::string>& jobIds, std::uint32_t limitId,
                               std::vector<std::array<rt::Decimal, 4>>& figures, calc::CalcResults& results) {
  figures.clear();
  calc::CalcTables* tables = threadTables();
  if (!tables) {
    calc::slot(results, 1) = calc::kTableJCHeader;
    calc::slot(results, 2) = rt::kFileNotOpen;
    return 0;
  }
  const CallReads reads;
  const calc::CalcResults given = results;
  std::vector<calc::JobBillingSums> sums;
  std::uint8_t rc = calc::jcJobsBilling(*tables, JOBFIELD, jobIds, limitId, sums, results);
  rc = reads.answered(rc, results, given, calc::kTableJCHeader);
  if (rc != 1) return rc;
  figures.reserve(sums.size());
  // To the cent as the slots give them: JobBillingFigures' figures alike.
  auto cent = [](const rt::Decimal& d) { return rt::Decimal::fromDouble(calc::toReal(d), 2); };
  for (const calc::JobBillingSums& s : sums)
    figures.push_back({cent(s.billed), cent(s.received), cent(s.retained), cent(s.released)});
  return 1;
}

namespace {

// Where a pass's rows go: `start` once the tables are open, before the
// first row is made; `each` with each row, in the rows' order, as the pass
// makes them.
struct ViewSink {
  std::function<void()> start;
  std::function<void(const calc::CalcViewRow&)> each;
};

// The view's pass into `sink`, or without one only the tables opened and
// closed. The work runs in slices under the progress window: the tables are
// opened in the first, the rows are made part by part, and the tables are
// closed in the last.
std::uint8_t ViewPass(std::string_view fieldReportsCurrent, const ViewSink* sink,
                      std::optional<std::uint32_t> limitId, std::string_view filter,
                      const rt::Binder* filterValues) {
  const CallReads reads;
  const bool fill = sink != nullptr;
  ui::ProgressWindow window(kCalcViewCaption, 100);
  ui::Window& w = window.window();
  const int bar = w.feq("?PROGRESS:THERMOMETER"), percent = w.feq("?PROGRESS:PCTTEXT");
  // The batch offers no way out: its caller prints from a whole queue.
  w.hide(w.feq("?PROGRESS:CANCEL"));
  window.onCancel = [](ui::ProgressWindow&) { return false; };
  // The bar shows once the pass has selected its jobs.
  w.hide(bar);
  w.hide(percent);

  calc::CalcTables* tables = nullptr;
  bool openedHere = false;
  calc::ViewRequest req;
  req.fieldReportsCurrent = calc::fieldReportsFlag(fieldReportsCurrent);
  req.allArguments = limitId.has_value();
  req.filter = cut(filter, 5000);
  req.values = filterValues;
  req.badFilter = [] { ShowStandardWarningNumber(36); };
  std::unique_ptr<calc::ViewRun> run;
  std::uint8_t rc = 1;
  enum { Open, Fill, Close, Done } stage = Open;
  std::chrono::steady_clock::time_point lastShown{};

  auto slice = [&](ui::ProgressWindow& pw) {
    switch (stage) {
      case Open:
        tables = threadTables();
        if (!tables) {
          rc = 0;
          stage = Done;
          return false;
        }
        openedHere = tables->open();
        stage = fill ? Fill : Close;
        if (fill) {
          if (sink->start) sink->start();
          tables->source().beginReads();
          run = std::make_unique<calc::ViewRun>(tables->source(), req, *buffers().format, sink->each);
        }
        return true;
      case Fill: {
        const bool more = run->step();
        if (run->barShown() && pw.window().control(bar)->hidden) {
          pw.window().unhide(bar);
          pw.window().unhide(percent);
        }
        if (run->barShown()) {
          // Drawn again a few times a second, not at every slice: a pass of
          // thousands of jobs would spend its time drawing.
          const auto now = std::chrono::steady_clock::now();
          if (!more || now - lastShown >= std::chrono::milliseconds(100)) {
            lastShown = now;
            pw.setDone(static_cast<std::int64_t>(run->progress()));
            pw.setText(run->progressText());
          }
        }
        if (more) return true;
        tables->source().endReads();
        run.reset();
        stage = Close;
        return true;
      }
      case Close:
        if (openedHere) tables->close();
        stage = Done;
        return false;
      case Done:
        return false;
    }
    return false;
  };
  window.run(slice);
  // A window closed from outside before the end: finish without it.
  while (stage != Done && slice(window)) {
  }
  return rc;
}

}  // namespace

std::uint8_t JcCalcViewEach(std::string_view fieldReportsCurrent, std::optional<std::uint32_t> limitId,
                            std::string_view filter, const rt::Binder* filterValues,
                            const std::function<void(const JcCalcQueueRow&)>& each) {
  const ViewSink sink{{}, each};
  return ViewPass(fieldReportsCurrent, &sink, limitId, filter, filterValues);
}

std::uint8_t JCCALCVIEW(std::string_view fieldReportsCurrent, std::string_view, calc::CalcResults& results,
                        std::optional<std::string_view> level, std::optional<std::uint32_t> limitId,
                        std::string_view filter, const rt::Binder* filterValues) {
  const bool fill = level && !level->empty() && (*level)[0] == 'V';
  // The queue is held from the moment its last rows go (before the pass
  // makes its first) until the pass has put in the new ones, so that no
  // other thread reads it half filled.
  std::unique_lock<std::recursive_mutex> queue;
  const ViewSink sink{[&] {
                        queue = JCCALCQUEUE.lock();
                        JCCALCQUEUE.free();
                      },
                      [](const calc::CalcViewRow& r) {
                        JCCALCQUEUE.buffer() = r;
                        JCCALCQUEUE.add();
                      }};
  const std::uint8_t rc = ViewPass(fieldReportsCurrent, fill ? &sink : nullptr, limitId, filter, filterValues);
  // A pass whose reads failed leaves no rows to print from and answers
  // failure as JCCALC does: 0, the table's number and the read's error in
  // slots 1 and 2.
  const std::optional<db::ReadFailure> f = t_readFailure;
  if (!f) return rc;
  if (fill) {
    if (!queue.owns_lock()) queue = JCCALCQUEUE.lock();
    JCCALCQUEUE.free();
  }
  const int table = calc::calcTableNumber(f->table);
  calc::slot(results, 1) = table != 0 ? table : calc::kTableJCHeader;
  calc::slot(results, 2) = f->error.code;
  return 0;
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
  const CallReads reads;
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
  const std::uint8_t rc = tlyjc::JCCALCVIEW(text(fieldReportsCurrent), text(recordKey), r, optionalText(level),
                                            optionalId(limitId), text(filter));
  if (results) std::copy(r.begin(), r.end(), results);
  return rc;
}

extern "C" void JCERROR(double tableNumber, double errorNumber) { tlyjc::JCERROR(tableNumber, errorNumber); }

extern "C" std::int32_t GETFIRSTPAYPERIOD(const char* jobId) { return tlyjc::GETFIRSTPAYPERIOD(text(jobId)); }
