#include "reports/common/ReadFailure.h"

#include <string_view>
#include <unordered_map>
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
  // The tables read in batches, named as the reports' warnings name them.
  static const std::unordered_map<std::string_view, std::string_view> kNamed = {
      {"APDETAIL", "APDetail"}, {"APDETPMT", "APDetPmt"}, {"APINV", "APInv"},     {"APINVPMT", "APInvPmt"},
      {"ARCUST", "ARCust"},     {"ARINV", "ARInv"},       {"ARRCPT", "ARRcpt"},   {"GLTRANS", "GLTrans"},
      {"JCCOST", "JCCost"},     {"NOTES", "Notes"},       {"PODETAIL", "PODetail"}, {"PRTRANS", "PRTrans"},
  };
  const auto named = f ? kNamed.find(f->name) : kNamed.end();
  if (named != kNamed.end())
    note(named->second);
  else
    note(f && f->access ? std::string_view(f->access().GetName()) : std::string_view(f ? f->name : ""));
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
  if (!out)
    if (const std::optional<db::ReadFailure> f = db::readFailureSince(tWatch.mark)) {
      // Told with the error the read met, not the one pending now.
      const rt::ErrorState pending = rt::saveError();
      rt::restoreError(f->error);
      out = NotedReadFailure{ReadFailureMessage(f->table)};
      rt::restoreError(pending);
    }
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
