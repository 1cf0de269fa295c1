#pragma once
// Rows a fixture adds one by one: the table opened, the buffer cleared and
// filled, the row added (a failure fails the test), the table closed again;
// and amounts written as text.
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

inline rt::Decimal decimal(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}

}  // namespace tlytest
