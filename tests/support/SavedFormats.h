#pragma once
// Saved formats a test starts from (`addFormats`, `addFormatList`; one of
// ADM's, `addOwnFormat`), a fixture's format stored as the user saves it
// (`storeFormat`), and a saved format read back as a test checks it: its JCLIMITS (or APLIMITS) row by id, or by its
// kind and title, left in the JCL (or APL) buffer, and its list rows; and a
// family's format table reached by the fields both tables give a format
// (`FormatFile`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/tables/APLIMITS.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "support/TableRows.h"

namespace tlytest {

// Formats 1, 2, ... titled `titles`, each filled by `fill` (its report, owner
// and kind) and last changed on day 81000.
inline void addFormats(const std::vector<const char*>& titles, const std::function<void()>& fill) {
  db::OPEN(JCLIMITS);
  std::uint32_t id = 1;
  for (const char* title : titles) {
    db::CLEAR(JCLIMITS);
    fill();
    JCL.LimitID = id++;
    JCL.ReportTitle = title;
    JCL.ModifyDate = 81000;
    db::ADD(JCLIMITS);
  }
  db::CLOSE(JCLIMITS);
}

// Format `id` of ADM's for `report`, titled `title`, added to `file`
// (JCLIMITS or APLIMITS) through its buffer `format`, `fill` setting the rest.
template <typename File, typename Format>
void addOwnFormat(File& file, Format& format, std::uint32_t id, const char* report, const char* title,
                  const std::function<void()>& fill) {
  addRow(file, [&] {
    format.LimitID = id;
    format.Report = report;
    format.ReportTitle = title;
    format.UserID = "ADM";
    fill();
  });
}

// Adds a list row ("type=text") of format `id` of the table tagged `tag`.
inline void addFormatList(std::uint32_t id, const char* type, const char* text, const char* tag = "JCLimits") {
  addRow(LIMLIST, [&] {
    LL.LimitFile = tag;
    LL.LimitID = id;
    LL.LimitType = type;
    LL.StringValue = text;
  });
}

// Stores `format` under its id: added, or written over the format stored
// there; left in JCL. A failure fails the test.
inline void storeFormat(const JCLIMITS_Record& format) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = format.LimitID;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  const bool exists = rt::ERRORCODE() == 0;
  JCL = format;
  if (exists) db::PUT(JCLIMITS);
  else db::ADD(JCLIMITS);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(JCLIMITS);
}

namespace saved {

// Reads the row `find` keys into the table's buffer; false when there is none.
template <typename File, typename Key, typename Find>
bool fetch(File& file, Key key, Find find) {
  db::OPEN(file);
  db::CLEAR(file);
  find();
  db::GET(file, key);
  const bool found = rt::ERRORCODE() == 0;
  db::CLOSE(file);
  return found;
}

// "type=value" (or "tag:type=value") of each list row of format `id` whose
// tag `keep` takes, sorted.
inline std::vector<std::string> lists(std::uint32_t id, bool tagged,
                                      const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> out;
  forEachRow(LIMLIST, [&] {
    const std::string tag = LL.LimitFile.clip();
    if (LL.LimitID != id || !keep(tag)) return;
    out.push_back((tagged ? tag + ":" : std::string()) + LL.LimitType.clip() + "=" + LL.StringValue.clip());
  });
  std::sort(out.begin(), out.end());
  return out;
}

// A format by its id, or by its kind and title (the table's two keys).
template <typename File, typename Row, typename Key>
bool fetchById(File& file, Row& row, Key byId, std::uint32_t id) {
  return fetch(file, byId, [&] { row.LimitID = id; });
}
template <typename File, typename Row, typename Key>
bool fetchByTitle(File& file, Row& row, Key byReport, const char* report, const char* title) {
  return fetch(file, byReport, [&] {
    row.Report = report;
    row.ReportTitle = title;
  });
}

}  // namespace saved

// Reads format `id` into JCL; false when there is none.
inline bool fetchFormat(std::uint32_t id) { return saved::fetchById(JCLIMITS, JCL, JCL_KEYLIMITID, id); }

// Reads the `report` format titled `title` into JCL; false when there is none.
inline bool fetchFormatTitled(const char* report, const char* title) {
  return saved::fetchByTitle(JCLIMITS, JCL, JCL_KEYREPORT, report, title);
}

// Changes stored format `id`: `change` on its row in JCL, written back.
inline void editFormat(std::uint32_t id, const std::function<void()>& change) {
  editRow(JCLIMITS, JCL_KEYLIMITID, [&] { JCL.LimitID = id; }, change);
}

// Reads APLIMITS format `id` into APL; false when there is none.
inline bool fetchApFormat(std::uint32_t id) { return saved::fetchById(APLIMITS, APL, APL_KEYLIMITID, id); }

// Reads the APLIMITS `report` format titled `title` into APL; false when
// there is none.
inline bool fetchApFormatTitled(const char* report, const char* title) {
  return saved::fetchByTitle(APLIMITS, APL, APL_KEYREPORT, report, title);
}

// "type=value" of each list row of format `id`, sorted: of every table, or
// of the table tagged `tag` ("JCLimits") alone.
inline std::vector<std::string> formatLists(std::uint32_t id) {
  return saved::lists(id, false, [](const std::string&) { return true; });
}
inline std::vector<std::string> formatLists(std::uint32_t id, const std::string& tag) {
  return saved::lists(id, false, [&](const std::string& t) { return t == tag; });
}
// "tag:type=value" of each list row of format `id`, of every table, sorted.
inline std::vector<std::string> taggedFormatLists(std::uint32_t id) {
  return saved::lists(id, true, [](const std::string&) { return true; });
}

// What a format of either table holds in the fields both tables give it.
struct StoredFormat {
  std::uint32_t id = 0;
  std::string report, title, owner;
  int locked = 0;
  decltype(std::declval<JCLIMITS_Record>().ModifyDate) modified{};
};

// A family's format table: JCLIMITS (every job-cost family) or APLIMITS
// (the universal job report).
struct FormatFile {
  const char* tag;           // LL:LimitFile and ML:LimitFile of its formats
  const char* titleControl;  // the limits form's title entry
  // Adds a format: its id, kind, title, owner and lock, then `fill` the
  // rest in the table's buffer.
  void (*add)(const StoredFormat& format, const std::function<void()>& fill);
  // Format `id` as stored (left in the table's buffer); none when there is none.
  std::optional<StoredFormat> (*fetch)(std::uint32_t id);
  // The `report` format titled `title`, likewise.
  std::optional<StoredFormat> (*fetchTitled)(const char* report, const char* title);
};

namespace saved {

template <typename File, typename Row>
void add(File& file, Row& row, const StoredFormat& f, const std::function<void()>& fill) {
  db::OPEN(file);
  db::CLEAR(file);
  row.LimitID = f.id;
  row.Report = f.report;
  row.ReportTitle = f.title;
  row.UserID = f.owner;
  row.Locked = static_cast<std::uint8_t>(f.locked);
  if (fill) fill();
  db::ADD(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

// The row in the buffer, when it was found.
template <typename Row>
std::optional<StoredFormat> storedIf(bool found, const Row& row) {
  if (!found) return std::nullopt;
  return StoredFormat{row.LimitID, row.Report.clip(), row.ReportTitle.clip(), row.UserID.clip(), row.Locked,
                      row.ModifyDate};
}

}  // namespace saved

inline const FormatFile& JobCostFormatFile() {
  static const FormatFile file{
      "JCLimits", "?JCL:REPORTTITLE",
      [](const StoredFormat& f, const std::function<void()>& fill) { saved::add(JCLIMITS, JCL, f, fill); },
      [](std::uint32_t id) { return saved::storedIf(fetchFormat(id), JCL); },
      [](const char* report, const char* title) { return saved::storedIf(fetchFormatTitled(report, title), JCL); }};
  return file;
}

inline const FormatFile& UniversalFormatFile() {
  static const FormatFile file{
      "APLimits", "?APL:REPORTTITLE",
      [](const StoredFormat& f, const std::function<void()>& fill) { saved::add(APLIMITS, APL, f, fill); },
      [](std::uint32_t id) { return saved::storedIf(fetchApFormat(id), APL); },
      [](const char* report, const char* title) { return saved::storedIf(fetchApFormatTitled(report, title), APL); }};
  return file;
}

// What a family's browse and form tests start from: users ADM and BOB, and
// the family's formats of kind `report`, each filled by `fill`: 3 "Zoning
// review" of ADM's, 4 "Alpha jobs" locked by BOB, 5 "Old owner" locked by
// XYZ (no user); and format 6, `another` {kind, title}, beside them; in
// JCLIMITS, or in the family's `table`.
struct OtherFormat {
  const char* report;
  const char* title;
};
inline void addOwnedFormats(const char* report, const std::function<void()>& fill, OtherFormat another,
                            const FormatFile& table = JobCostFormatFile()) {
  for (const char* u : {"ADM", "BOB"}) addRow(USERFILE, [&] { USR.UserID = u; });
  table.add({3, report, "Zoning review", "ADM", 0}, fill);
  table.add({4, report, "Alpha jobs", "BOB", 1}, fill);
  table.add({5, report, "Old owner", "XYZ", 1}, fill);
  table.add({6, another.report, another.title}, {});
}

}  // namespace tlytest
