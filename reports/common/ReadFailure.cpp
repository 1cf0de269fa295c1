#include "reports/common/ReadFailure.h"

#include <string_view>
#include <utility>

#include "db/ColumnReader.h"
#include "db/FileManager.h"
#include "frame/StandardWarnings.h"
#include "rt/Errors.h"

namespace tlyjc {

namespace {

// A report runs on one thread; each thread keeps its own.
thread_local ReadWatchState tWatch;

bool note(std::string_view table) {
  if (!tWatch.noted) tWatch.noted = NotedReadFailure{ReadFailureMessage(table)};
  return true;
}

}  // namespace

std::optional<MessageRequest> ReadFailureMessage(std::string_view table) {
  if (auto w = DescribeStandardWarning(35, table, "")) return w->box;
  return std::nullopt;
}

bool ReadFailed(std::string_view table) {
  const int e = rt::ERRORCODE();
  if (e == 0 || e == rt::kRecordNotAvailable) return false;
  return note(table);
}

bool RunReads(db::KeyReads& reads) {
  if (reads.run()) return true;
  const db::FileDecl* f = reads.failedFile();
  note(f ? db::displayName(f->table ? f->table : f->name) : std::string());
  return false;
}

bool GetFailed(std::string_view table) {
  const int e = rt::ERRORCODE();
  if (e == 0 || e == rt::kRecordNotAvailable || e == rt::kRecordNotFound) return false;
  return note(table);
}

std::optional<NotedReadFailure> TakeReadFailure() {
  std::optional<NotedReadFailure> out;
  out.swap(tWatch.noted);
  if (!tWatch.on) return out;
  // Asked even when a loop noted its failure: the run tells what its reads met.
  if (const std::optional<db::ReadFailure> f = db::readFailureSince(tWatch.mark); f && !out)
    out = NotedReadFailure{ReadFailureWarning(*f)};
  tWatch.mark = db::readMark();
  return out;
}

ReadWatch::ReadWatch() : saved_(tWatch) {
  if (tWatch.handedOver) {
    tWatch.handedOver = false;
    tookOver_ = true;
  } else {
    tWatch = ReadWatchState{true, false, db::readMark(), std::nullopt};
  }
}

// What the run's reads met was the run's, told by it: a watch around it
// goes on from here.
ReadWatch::~ReadWatch() {
  tWatch = tookOver_ ? ReadWatchState{} : std::move(saved_);
  tWatch.mark = db::readMark();
}

ReadWatchForReport::ReadWatchForReport() : saved_(tWatch) {
  tWatch = ReadWatchState{true, true, db::readMark(), std::nullopt};
}

ReadWatchForReport::~ReadWatchForReport() {
  tWatch = std::move(saved_);
  tWatch.mark = db::readMark();
}

}  // namespace tlyjc
