// Whole record buffers kept in the kit's row snapshots: the previous row
// and the current one come back whole, fields no template names included.
#include <gtest/gtest.h>

#include "data/tables/AllTables.h"
#include "kits/RuntimeReport.h"

namespace {

TEST(RecordSnapshot, PreviousAndCurrentRowsComeBackWhole) {
  kits::CRUNTIMEREPORT r;
  r.KEEPRECORD(JCCODE);
  db::CLEAR(JCCODE);
  JCD.CostCode = "01-100";
  JCD.Description = "General Conditions";
  JCD.AvgLaborRate = rt::Decimal::fromRaw(12500, 3);
  r.SAVERECORDS();
  JCD.CostCode = "04-200";
  JCD.Description = "Masonry Walls";
  JCD.AvgLaborRate = rt::Decimal::fromRaw(0, 3);
  r.SAVERECORDS();
  JCD.CostCode = "99-999";
  JCD.Description = "changed since";
  r.RESTOREPREVIOUS();
  EXPECT_EQ(JCD.CostCode.clip(), "01-100");
  EXPECT_EQ(JCD.Description.clip(), "General Conditions");
  EXPECT_EQ(JCD.AvgLaborRate.value(), rt::Decimal::fromRaw(12500, 3));
  r.RESTORERECORDS();
  EXPECT_EQ(JCD.CostCode.clip(), "04-200");
  EXPECT_EQ(JCD.Description.clip(), "Masonry Walls");
}

}  // namespace
