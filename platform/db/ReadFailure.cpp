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
  return n.last[std::max(mark + 1, oldest) % kKept];
}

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
  if (tNoted.count > mark) tNoted.count = mark;
}

}  // namespace detail

}  // namespace db
