#include "reports/common/ReadFailure.h"

#include "db/ColumnReader.h"
#include "db/FileManager.h"
#include "frame/StandardWarnings.h"
#include "rt/Errors.h"

namespace tlyjc {

namespace {

// A report runs on one thread; each thread keeps its own.
thread_local std::optional<NotedReadFailure> noted;

bool note(std::string_view table) {
  if (!noted) noted = NotedReadFailure{ReadFailureMessage(table)};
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
  out.swap(noted);
  return out;
}

void ForgetReadFailure() { noted.reset(); }

}  // namespace tlyjc
