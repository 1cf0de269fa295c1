#pragma once
// A writer's fields as a table: for each row it writes, each field it sets,
// the value it gives it, where that value comes from, and what a second run
// and a Cancel leave. `expectFields` reads the tables back through the table
// layer (a file object of its own, so no buffer or walk of the test's or the
// product's moves) and holds them against the table both ways: every listed
// field has its value, and every field that differs from the rows before the
// run is listed (an added row's fields against a cleared row). So a writer
// that sets a field it should not, or leaves one out, fails its table.
//
// A selector may name several rows (each copy an order makes): each listed
// field holds in every one of them, and rows of the row itself count them.
//
//   const wf::FieldTable kClose = {
//       {"JCHEADER", "JobID=J1", "Closed", "1", "the run closes it", wf::kSame},
//       {"JCHEADER", "JobID=J1", "DateClosed", "2026-06-15", "today", wf::kSame},
//   };
//   wf::Watched watched{wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
//   const wf::Rows before = watched.read();
//   ... the run, as its menu starts it
//   wf::expectFields(kClose, wf::Stage::First, before, watched.read());
//
// Values are texts: numbers compared by value ("450" is "450.00"), dates as
// YYYY-MM-DD ("" for none), texts without trailing blanks. An array's
// elements are fields of their own, Name_1 .. Name_n.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/File.h"
#include "db/FileDecl.h"
#include "db/TableMeta.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "rt/Value.h"

namespace tlytest::writerfields {

// After a second run: the value the first run gave.
inline const std::string kSame = "\x01same";
// As before the run (a Cancel's default); for a row the run adds, no row.
inline const std::string kKept = "\x01kept";
// Set, to a value no table can state (the clock's time, a station's name).
inline const std::string kAny = "\x01any";
// The field names the row itself: its value kAdded or kDeleted (or kKept).
inline const std::string kRowItself = "(row)";
inline const std::string kAdded = "added";
inline const std::string kDeleted = "deleted";

struct FieldRow {
  std::string table;  // as declared: "JCHEADER"
  std::string row;    // which row: "JobID=J1; CostCode=0100" (fields of the row as written); "" every row
  std::string field;  // "Closed", "Monthly_3", or kRowItself
  std::string value;  // after the first run
  std::string from;   // where the value comes from: "the job's id", "today", "kept"
  std::string again = kSame;
  std::string cancelled = kKept;
};
using FieldTable = std::vector<FieldRow>;

enum class Stage { First, Again, Cancelled };

inline const char* stageName(Stage s) {
  return s == Stage::First ? "the run" : s == Stage::Again ? "a second run" : "a Cancel";
}

// One row as read: its fields' texts by column name, in the table's order.
struct RowRead {
  std::vector<std::pair<std::string, std::string>> fields;
  const std::string* find(const std::string& column) const {
    for (const auto& [name, text] : fields)
      if (rt::sameTextNoCase(name, column)) return &text;
    return nullptr;
  }
};
// Every row of each watched table, by table name and row id.
using Rows = std::map<std::string, std::map<std::int64_t, RowRead>>;

// A field's element as text: dates as YYYY-MM-DD, numbers in plain form.
inline std::string fieldText(const db::FieldMeta& f, const void* rec, int elem) {
  const rt::Value v = f.ops->get(f.at(rec, elem));
  if (f.kind == db::FieldKind::DATE || f.kind == db::FieldKind::DATE_A) {
    const rt::Date d = static_cast<rt::Date>(v.toInt());
    int y = 0, m = 0, day = 0;
    if (d == 0 || !rt::splitDate(d, y, m, day)) return "";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, day);
    return buf;
  }
  if (f.kind == db::FieldKind::DECIMAL || f.kind == db::FieldKind::DECIMAL_A) return v.toDecimal().toString();
  return v.toText();
}

// A table to watch: every row of it read through a file object of the
// watch's own, with a record of the table's type.
struct Watch {
  std::string name;
  std::function<bool(std::map<std::int64_t, RowRead>&)> read;
};

template <class Record>
Watch watch(const db::FileDecl& decl) {
  return Watch{decl.name, [&decl](std::map<std::int64_t, RowRead>& rows) {
                 auto rec = std::make_unique<Record>();
                 db::File file(decl, rec.get());
                 db::SHARE(file);
                 if (rt::ERRORCODE()) return false;
                 db::SET(file);
                 const db::TableMeta& meta = decl.meta();
                 bool ok = true;
                 for (;;) {
                   db::NEXT(file);
                   if (rt::ERRORCODE()) {
                     ok = rt::ERRORCODE() == 33;  // past the last row
                     break;
                   }
                   RowRead& row = rows[file.currentRow()];
                   for (const auto& f : meta.fields())
                     for (int i = 0; i < f.dim; ++i) row.fields.emplace_back(f.column(i), fieldText(f, rec.get(), i));
                 }
                 db::CLOSE(file);
                 rt::clearError();
                 return ok;
               }};
}

// The tables a family writes, read together.
class Watched {
 public:
  Watched(std::initializer_list<Watch> tables) : tables_(tables) {}
  Rows read() const {
    Rows rows;
    for (const Watch& w : tables_) {
      auto& of = rows[w.name];
      EXPECT_TRUE(w.read(of)) << "reading " << w.name << " back failed";
    }
    return rows;
  }

 private:
  std::vector<Watch> tables_;
};

namespace detail {

inline std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

inline std::vector<std::pair<std::string, std::string>> selector(const std::string& row) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  while (at < row.size()) {
    std::size_t end = row.find(';', at);
    if (end == std::string::npos) end = row.size();
    const std::string part = row.substr(at, end - at);
    const std::size_t eq = part.find('=');
    if (eq != std::string::npos) out.emplace_back(trimmed(part.substr(0, eq)), trimmed(part.substr(eq + 1)));
    at = end + 1;
  }
  return out;
}

inline bool matches(const RowRead& r, const std::string& row) {
  for (const auto& [field, value] : selector(row)) {
    const std::string* text = r.find(field);
    if (!text || *text != value) return false;
  }
  return true;
}

inline bool isNumberText(const std::string& s) {
  rt::Decimal d;
  return !s.empty() && rt::Decimal::parse(s, d);
}

// Equal as a table means it: numbers by value, texts as written.
inline bool same(const std::string& want, const std::string& got) {
  if (want == got || rt::CLIP(want) == got) return true;
  rt::Decimal a, b;
  return isNumberText(want) && isNumberText(got) && rt::Decimal::parse(want, a) && rt::Decimal::parse(got, b) &&
         a == b;
}

inline bool blank(const std::string& text) { return text.empty() || same("0", text); }

inline const RowRead* only(const std::map<std::int64_t, RowRead>& rows, const std::string& row, int& count) {
  const RowRead* found = nullptr;
  count = 0;
  for (const auto& [id, r] : rows)
    if (matches(r, row)) {
      found = &r;
      ++count;
    }
  return found;
}

}  // namespace detail

// The activity-log row a writer adds, found by its description: the user,
// `date`, the clock's time and `area`.
inline FieldTable logRow(const std::string& description, const std::string& user, const std::string& date,
                         const std::string& area, const std::string& from) {
  const std::string row = "Description=" + description;
  return {{"USERLOG", row, kRowItself, kAdded, from},
          {"USERLOG", row, "RecordID", kAny, "numbered by the table"},
          {"USERLOG", row, "UserID", user, "the signed-on user"},
          {"USERLOG", row, "Date", date, "today"},
          {"USERLOG", row, "Time", kAny, "now"},
          {"USERLOG", row, "Area", area, "the area"},
          {"USERLOG", row, "Description", description, from}};
}

// Tables one after the other (a family's own rows and a log row).
inline FieldTable joined(std::initializer_list<FieldTable> parts) {
  FieldTable out;
  for (const FieldTable& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What the rows `after` a stage break of the table: each a sentence.
inline std::vector<std::string> fieldFaults(const FieldTable& table, Stage stage, const Rows& before, const Rows& after) {
  std::vector<std::string> faults;
  static const std::map<std::int64_t, RowRead> none;
  auto rowsOf = [](const Rows& rows, const std::string& name) -> const std::map<std::int64_t, RowRead>& {
    auto it = rows.find(name);
    return it == rows.end() ? none : it->second;
  };
  auto expected = [&](const FieldRow& r) {
    const std::string& v = stage == Stage::First ? r.value : stage == Stage::Again ? r.again : r.cancelled;
    return v == kSame ? r.value : v;
  };
  auto where = [&](const FieldRow& r) {
    return r.table + " [" + r.row + "] " + r.field + " after " + stageName(stage) + " (" + r.from + ")";
  };

  // Every listed field has its value, in each row its selector names.
  for (const FieldRow& r : table) {
    const std::string want = expected(r);
    const auto& was = rowsOf(before, r.table);
    int wasCount = 0;
    const RowRead* old = detail::only(was, r.row, wasCount);
    std::vector<std::pair<std::int64_t, const RowRead*>> now;
    for (const auto& [id, row] : rowsOf(after, r.table))
      if (detail::matches(row, r.row)) now.emplace_back(id, &row);
    const int is = static_cast<int>(now.size());
    if (r.field == kRowItself) {
      const bool gone = want == kDeleted || (want == kKept && !old);
      if (gone ? is != 0 : is != 1)
        faults.push_back(where(r) + ": " + std::to_string(is) + " rows, where " + (gone ? "none" : "one") + " is due");
      continue;
    }
    if (want == kKept && !old) {
      if (is) faults.push_back(where(r) + ": the row is there, where it was not before");
      continue;
    }
    if (is == 0) {
      faults.push_back(where(r) + ": no such row");
      continue;
    }
    for (const auto& [id, row] : now) {
      const std::string* got = row->find(r.field);
      if (!got) {
        faults.push_back(where(r) + ": the table has no such field");
        break;
      }
      if (want == kAny) continue;
      auto prior = was.find(id);
      const std::string* priorText = prior == was.end() ? nullptr : prior->second.find(r.field);
      if (want == kKept && !priorText) {
        faults.push_back(where(r) + ": row " + std::to_string(id) + " is there, where it was not before");
        continue;
      }
      const std::string value = want == kKept ? *priorText : want;
      if (!detail::same(value, *got)) faults.push_back(where(r) + ": \"" + *got + "\", where \"" + value + "\" is due");
    }
  }

  // Every field that changed is listed.
  auto listed = [&](const std::string& name, const RowRead& row, const std::string& column) {
    for (const FieldRow& r : table)
      if (r.table == name && rt::sameTextNoCase(r.field, column) && detail::matches(row, r.row)) return true;
    return false;
  };
  auto rowListed = [&](const std::string& name, const RowRead& row) {
    for (const FieldRow& r : table)
      if (r.table == name && detail::matches(row, r.row)) return true;
    return false;
  };
  std::map<std::string, bool> names;
  for (const auto& [name, rows] : before) names[name] = true;
  for (const auto& [name, rows] : after) names[name] = true;
  for (const auto& [name, unused] : names) {
    const auto& was = rowsOf(before, name);
    const auto& is = rowsOf(after, name);
    for (const auto& [id, row] : is) {
      auto old = was.find(id);
      const std::string label = name + " row " + std::to_string(id);
      if (old == was.end() && !rowListed(name, row)) {
        faults.push_back(label + " added by " + std::string(stageName(stage)) + ", which the table does not list");
        continue;
      }
      for (const auto& [column, text] : row.fields) {
        const std::string* prior = old == was.end() ? nullptr : old->second.find(column);
        const bool changed = prior ? *prior != text : !detail::blank(text);
        if (changed && !listed(name, row, column))
          faults.push_back(label + " " + column + " \"" + (prior ? *prior : std::string()) + "\" → \"" + text +
                           "\" by " + stageName(stage) + ", which the table does not list");
      }
    }
    for (const auto& [id, row] : was)
      if (!is.count(id) && !rowListed(name, row))
        faults.push_back(name + " row " + std::to_string(id) + " deleted by " + stageName(stage) +
                         ", which the table does not list");
  }
  return faults;
}

// The table held against the rows `after` a stage: each fault a failure.
inline void expectFields(const FieldTable& table, Stage stage, const Rows& before, const Rows& after) {
  for (const std::string& f : fieldFaults(table, stage, before, after)) ADD_FAILURE() << f;
}

}  // namespace tlytest::writerfields
