#pragma once
// Saved formats a test starts from (`addFormats`), a fixture's format stored
// as the user saves it (`storeFormat`), and a saved format read back as a
// test checks it: its JCLIMITS (or APLIMITS) row by id, left in the JCL (or
// APL) buffer, and its list rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/APLIMITS.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "rt/Errors.h"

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

// Reads format `id` into JCL; false when there is none.
inline bool fetchFormat(std::uint32_t id) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  const bool found = rt::ERRORCODE() == 0;
  db::CLOSE(JCLIMITS);
  return found;
}

// Reads APLIMITS format `id` into APL; false when there is none.
inline bool fetchApFormat(std::uint32_t id) {
  db::OPEN(APLIMITS);
  db::CLEAR(APLIMITS);
  APL.LimitID = id;
  db::GET(APLIMITS, APL_KEYLIMITID);
  const bool found = rt::ERRORCODE() == 0;
  db::CLOSE(APLIMITS);
  return found;
}

// "type=value" of each list row of format `id`, sorted.
inline std::vector<std::string> formatLists(std::uint32_t id) {
  std::vector<std::string> out;
  db::OPEN(LIMLIST);
  db::SET(LIMLIST);
  for (;;) {
    db::NEXT(LIMLIST);
    if (rt::ERRORCODE()) break;
    if (LL.LimitID == id) out.push_back(LL.LimitType.clip() + "=" + LL.StringValue.clip());
  }
  db::CLOSE(LIMLIST);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tlytest
