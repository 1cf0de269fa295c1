#include "db/ErrorClass.h"

#include <atomic>
#include <cstdio>

#include "db/ConnectionLoss.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {
struct SinkState {
  std::mutex mu;
  ERRORCLASS::Sink sink;
  std::vector<ErrorMessage> recorded;
  bool print = true;
};
SinkState& sinkState() {
  static SinkState s;
  return s;
}
}  // namespace

std::string fileFailureTitle(std::string_view operation) {
  if (operation == "Reading" || operation == "Getting") return "Record Retrieval Error";
  if (operation == "Inserting") return "Record Insert Error";
  if (operation == "Deleting") return "Delete Operation Error";
  return "Update Operation Error";
}

ERRORCLASS& defaultErrors() {
  static ERRORCLASS e;
  return e;
}

void ERRORCLASS::SetProcedureName(std::string_view name) {
  std::lock_guard<std::mutex> lock(mu_);
  procedure_.assign(name);
}

std::string ERRORCLASS::GetProcedureName() const {
  std::lock_guard<std::mutex> lock(mu_);
  return procedure_;
}

int ERRORCLASS::ThrowFile(std::string_view operation, std::string_view fileName) {
  const int code = rt::ERRORCODE();
  // A write refused because a read of its unit failed: that read is told,
  // once, and the unit's boundary does not tell it again.
  if (detail::refusalPending()) {
    detail::tellRefusal();
    return 1;
  }
  // Told: the failed reads of this table are the caller's now.
  takeOverReadFailuresOf(fileName);
  ErrorMessage m;
  if (connectionLost()) {
    // Told as what it is, with what became of the save, in a titled box.
    const std::string doing = rt::LOWER(std::string(operation)) + " " + std::string(fileName);
    m.text = connectionLostText(doing, operation == "Getting" || operation == "Reading" ? LostWork::Read : LostWork::Write);
    m.title = kConnectionLostTitle;
  } else {
    // The database's own reason (a damaged page, the column a constraint
    // refused) with its code, then what failed on which table.
    m.text = code == rt::kFileDriver ? rt::errorSummary() : rt::ERROR();
    m.text += " ";
    m.text.append(operation);
    m.text += " ";
    m.text.append(fileName);
    m.title = fileFailureTitle(operation);
  }
  if (ERRORSTATUSCLASS* st = Status()) {
    st->Capture(std::string(fileName));
    st->Message = m.text;
  }
  m.errorCode = code;
  return show(std::move(m));
}

int ERRORCLASS::ThrowMessage(std::string_view text, std::string_view title, int icon, int buttons) {
  ErrorMessage m;
  m.text.assign(text);
  m.title.assign(title);
  m.icon = icon;
  m.buttons = buttons;
  m.errorCode = rt::ERRORCODE();
  if (ERRORSTATUSCLASS* st = Status()) {
    st->Capture();
    st->Message = m.text;
  }
  return show(std::move(m));
}

int ERRORCLASS::show(ErrorMessage m) {
  m.procedure = GetProcedureName();
  auto& s = sinkState();
  Sink sink;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    sink = s.sink;
    if (!sink || silent_) {
      s.recorded.push_back(m);
      if (s.print && !silent_) std::fprintf(stderr, "%s%s%s\n", m.title.c_str(), m.title.empty() ? "" : ": ", m.text.c_str());
    }
  }
  if (sink && !silent_) return sink(m);
  return 1;
}

void ERRORCLASS::setSink(Sink sink) {
  auto& s = sinkState();
  std::lock_guard<std::mutex> lock(s.mu);
  s.sink = std::move(sink);
}

std::vector<ErrorMessage> ERRORCLASS::recorded(bool clear) {
  auto& s = sinkState();
  std::lock_guard<std::mutex> lock(s.mu);
  std::vector<ErrorMessage> r = s.recorded;
  if (clear) s.recorded.clear();
  return r;
}

void ERRORCLASS::setPrint(bool on) {
  auto& s = sinkState();
  std::lock_guard<std::mutex> lock(s.mu);
  s.print = on;
}

}  // namespace db
