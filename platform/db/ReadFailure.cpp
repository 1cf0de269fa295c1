#include "db/ReadFailure.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

#include "db/FileManager.h"
#include "rt/Strings.h"

namespace db {

namespace {

// The failures noted on this thread: a count, and the last few.
constexpr std::size_t kKept = 8;
struct Noted {
  ReadMark count = 0;
  std::array<ReadFailure, kKept> last;
};
thread_local Noted tNoted;

// The failures nobody took over yet, oldest first; past the kept ones the
// first left out stands for all of them.
struct Pending {
  ReadMark seq;
  ReadFailure failure;
  bool told = false;  // told when a write it refused was made
};
constexpr std::size_t kPendingKept = 256;
struct Untaken {
  std::vector<Pending> kept;
  std::optional<Pending> beyond;
};
thread_local Untaken tUntaken;

// The units of work open on the thread.
thread_local int tUnits = 0;
thread_local ReadMark tUnitStart = 0;
thread_local bool tUnitTells = true;  // the innermost unit's refused saves tell its read
thread_local bool tInTransaction = false;
thread_local ReadMark tTransactionStart = 0;
// The error of the last write refused inside a unit.
thread_local std::optional<rt::ErrorState> tRefusal;

// Where the thread's unit began (none outside a unit).
std::optional<ReadMark> unitStart() {
  if (tUnits > 0) return tInTransaction ? std::min(tUnitStart, tTransactionStart) : tUnitStart;
  if (tInTransaction) return tTransactionStart;
  return std::nullopt;
}

std::optional<ReadFailure> untakenSince(ReadMark mark, bool untoldOnly = false) {
  for (const Pending& p : tUntaken.kept)
    if (p.seq > mark && !(untoldOnly && p.told)) return p.failure;
  if (tUntaken.beyond && tUntaken.beyond->seq > mark && !(untoldOnly && tUntaken.beyond->told))
    return tUntaken.beyond->failure;
  return std::nullopt;
}

std::atomic<ReadFailureTeller> gTeller{nullptr};

void keepUntaken(ReadMark seq, const ReadFailure& f) {
  Untaken& u = tUntaken;
  if (u.kept.size() < kPendingKept)
    u.kept.push_back({seq, f, false});
  else if (!u.beyond)
    u.beyond = Pending{seq, f, false};
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool sameWord(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A statement that reads: SELECT, WITH, or a server's COPY of a SELECT.
bool isRead(std::string_view sql) {
  std::size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  return sameWord(sql, i, "SELECT") || sameWord(sql, i, "WITH") || sameWord(sql, i, "COPY");
}

// The tables a read names after FROM or JOIN, in upper case and in order
// (literals and quoted names are passed over as they stand).
std::vector<std::string> tablesOf(std::string_view sql) {
  std::vector<std::string> out;
  bool next = false;  // the word before was FROM or JOIN
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == '\'') {
      for (++i; i < sql.size() && sql[i] != '\''; ++i) {
      }
      ++i;
      next = false;
    } else if (c == '"') {
      const std::size_t from = ++i;
      while (i < sql.size() && sql[i] != '"') ++i;
      if (next) out.push_back(rt::UPPER(std::string(sql.substr(from, i - from))));
      ++i;
      next = false;
    } else if (identChar(c)) {
      const std::size_t from = i;
      while (i < sql.size() && identChar(sql[i])) ++i;
      const std::string_view word = sql.substr(from, i - from);
      if (next) {
        out.push_back(rt::UPPER(std::string(word)));
        next = false;
      } else {
        next = word.size() == 4 && (sameWord(word, 0, "FROM") || sameWord(word, 0, "JOIN"));
      }
    } else {
      // A subquery after FROM names its own tables.
      if (c == '(') next = false;
      ++i;
    }
  }
  return out;
}

void note(std::string_view table) {
  Noted& n = tNoted;
  ++n.count;
  ReadFailure& f = n.last[n.count % kKept];
  f.table = table.empty() ? std::string() : displayName(rt::UPPER(std::string(table)));
  f.error = rt::saveError();
  keepUntaken(n.count, f);
}

struct Armed {
  std::string table;
  ReadFault fault;
};
std::mutex gFaultsLock;
std::vector<Armed> gFaults;

}  // namespace

ReadMark readMark() { return tNoted.count; }

std::optional<ReadFailure> readFailureSince(ReadMark mark) {
  const Noted& n = tNoted;
  if (n.count <= mark) return std::nullopt;
  const ReadMark oldest = n.count >= kKept ? n.count - kKept + 1 : 1;
  ReadFailure f = n.last[std::max(mark + 1, oldest) % kKept];
  takeOverReadFailures(mark);
  return f;
}

void takeOverReadFailures(ReadMark since) {
  Untaken& u = tUntaken;
  std::erase_if(u.kept, [since](const Pending& p) { return p.seq > since; });
  if (u.beyond && u.beyond->seq > since) u.beyond.reset();
}

std::optional<ReadFailure> untakenReadFailure() {
  const std::optional<ReadMark> start = unitStart();
  return start ? untakenSince(*start) : std::nullopt;
}

std::optional<ReadFailure> takeOverRefusal() {
  const std::optional<ReadMark> start = unitStart();
  if (!start) return std::nullopt;
  std::optional<ReadFailure> f = untakenSince(*start);
  if (f) takeOverReadFailures(*start);
  return f;
}

WorkUnit::WorkUnit(bool tellsRefusals) : start_(readMark()), outerStart_(tUnitStart), outerTells_(tUnitTells) {
  ++tUnits;
  tUnitStart = start_;
  tUnitTells = tellsRefusals;
}

WorkUnit::~WorkUnit() {
  // What nobody took over stays for the unit around this one.
  --tUnits;
  tUnitStart = outerStart_;
  tUnitTells = outerTells_;
  if (tUnits == 0) tRefusal.reset();
}

std::optional<ReadFailure> WorkUnit::untaken() const { return untakenSince(start_); }
std::optional<ReadFailure> WorkUnit::untold() const { return untakenSince(start_, true); }

void setReadFailureTeller(ReadFailureTeller teller) { gTeller.store(teller); }

void failReads(std::string_view table, ReadFault fault) {
  std::lock_guard<std::mutex> lock(gFaultsLock);
  gFaults.push_back({rt::UPPER(std::string(table)), fault});
  detail::gReadFaultsArmed.store(true, std::memory_order_relaxed);
}

void clearReadFaults() {
  std::lock_guard<std::mutex> lock(gFaultsLock);
  gFaults.clear();
  detail::gReadFaultsArmed.store(false, std::memory_order_relaxed);
}

namespace detail {

std::atomic<bool> gReadFaultsArmed{false};

bool readFaultTrips(std::string_view sql) {
  if (!isRead(sql)) return false;
  const std::vector<std::string> tables = tablesOf(sql);
  std::string tripped;
  {
    std::lock_guard<std::mutex> lock(gFaultsLock);
    for (auto it = gFaults.begin(); it != gFaults.end(); ++it) {
      if (std::find(tables.begin(), tables.end(), it->table) == tables.end()) continue;
      if (it->fault.after > 0) {
        --it->fault.after;
        continue;
      }
      tripped = it->table;
      if (!it->fault.stays) gFaults.erase(it);
      detail::gReadFaultsArmed.store(!gFaults.empty(), std::memory_order_relaxed);
      break;
    }
  }
  if (tripped.empty()) return false;
  // What SQLite answers for a page it cannot make sense of.
  rt::setError(rt::kFileDriver, "11", "database disk image is malformed");
  note(tripped);
  return true;
}

void noteReadFailure(std::string_view sql) {
  if (!isRead(sql)) return;
  const std::vector<std::string> tables = tablesOf(sql);
  note(tables.empty() ? std::string_view() : std::string_view(tables.front()));
}

void forgetReadFailuresSince(ReadMark mark) {
  takeOverReadFailures(mark);
  if (tNoted.count > mark) tNoted.count = mark;
}

void noteReadFailureOf(std::string_view table) { note(table); }

void transactionBegan() {
  tInTransaction = true;
  tTransactionStart = readMark();
}

void transactionEnded() { tInTransaction = false; }

namespace {
bool refuse() {
  const std::optional<ReadFailure> f = untakenReadFailure();
  if (!f) return false;
  rt::restoreError(f->error);
  if (tUnits > 0) tRefusal = f->error;
  return true;
}
}  // namespace

// Inside a transaction its COMMIT is what is refused: the caller that checks
// its reads before committing still finds its writes as it made them.
bool writeRefused() { return !tInTransaction && refuse(); }

void refuseCommit() { (void)refuse(); }

bool refusalPending() {
  if (tUnits == 0 || !tRefusal) return false;
  const rt::ErrorState now = rt::saveError();
  return now.code == tRefusal->code && now.text == tRefusal->text && now.fileCode == tRefusal->fileCode &&
         now.fileText == tRefusal->fileText;
}

void tellRefusal() {
  const std::optional<ReadMark> start = unitStart();
  if (!start) return;
  if (!tUnitTells) return;  // the unit's boundary tells it
  const std::optional<ReadFailure> f = untakenSince(*start, true);
  if (f)
    if (ReadFailureTeller teller = gTeller.load()) {
      const rt::ErrorState pending = rt::saveError();
      teller(*f);
      rt::restoreError(pending);
    }
  Untaken& u = tUntaken;
  for (Pending& p : u.kept)
    if (p.seq > *start) p.told = true;
  if (u.beyond && u.beyond->seq > *start) u.beyond->told = true;
}

}  // namespace detail

void takeOverReadFailuresOf(std::string_view table) {
  Untaken& u = tUntaken;
  std::erase_if(u.kept, [table](const Pending& p) { return sameName(p.failure.table, table); });
  if (u.beyond && sameName(u.beyond->failure.table, table)) u.beyond.reset();
}

}  // namespace db
