#pragma once
// Rows a fixture adds one by one: the table opened, the buffer cleared and
// filled, the row added (a failure fails the test), the table closed again;
// a stored row changed (`editRow`) and every row visited (`forEachRow`)
// likewise; and amounts written as text.
#include <gtest/gtest.h>

#include "db/File.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"

namespace tlytest {

template <typename File, typename Fill>
void addRow(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

// The row `find` names by `key` read, `change`d and written back.
template <typename File, typename Key, typename Find, typename Change>
void editRow(File& file, Key key, Find find, Change change) {
  db::OPEN(file);
  db::CLEAR(file);
  find();
  db::GET(file, key);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  change();
  db::PUT(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

// `each` called on every row in the buffer, in the table's own order.
template <typename File, typename Each>
void forEachRow(File& file, Each each) {
  db::OPEN(file);
  db::SET(file);
  for (;;) {
    db::NEXT(file);
    if (rt::ERRORCODE()) break;
    each();
  }
  db::CLOSE(file);
}

inline rt::Decimal decimal(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}

}  // namespace tlytest
