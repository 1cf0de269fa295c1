#pragma once
// A saved format read back as a test checks it: its JCLIMITS row by id, left
// in the JCL buffer, and its list rows.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "rt/Errors.h"

namespace tlytest {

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
