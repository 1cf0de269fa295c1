#pragma once
// Rows of a small company, added one by one.
#include <gtest/gtest.h>

#include "db/File.h"
#include "support/TableRows.h"
#include "support/MenuState.h"
#include "rt/Errors.h"

namespace summarytest {

// Adds one row to `file`, filled by `fill` in the table's buffer.
template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

}  // namespace summarytest
