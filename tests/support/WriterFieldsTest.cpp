// The field-table check itself: it passes a writer that sets what its table
// lists, and names each field a writer sets that the table leaves out, each
// listed field it leaves at another value, and a row it adds or deletes
// unlisted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// Each test takes a snapshot of both tables, lets write() change them, and gives fieldFaults the
// expectation table, a stage and the two snapshots. What comes back is a list of messages, empty
// when the changes match the table. Tests of a fault spoil a copy of table_ or have the writer do
// more than it lists, then look for the message. The suite runs once for each backend.
class WriterFieldsCheck : public tlytest::OwnCompanyTest {
 protected:
  void SetUp() override {
    OwnCompanyTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the rows
    // below would still be added.
    if (IsSkipped()) return;
    tlytest::addRow(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "First";
      JCH.CurrentContract = tlytest::decimal("1000.00");
    });
    tlytest::addRow(JCCOST, [] { tlytest::budgetKeys("J1", "0100", "L"); });
    before_ = watched_.read();
  }
  // A writer: J1 closed on 15 June 2026 and a budget line added.
  static void write(bool withName) {
    // JobName has no row in table_, so write(true) differs from write(false) by exactly one fault.
    tlytest::changeJob("J1", [&] {
      JCH.Closed = 1;
      JCH.DateClosed = rt::DATE(6, 15, 2026);
      if (withName) JCH.JobName = "Renamed";
    });
    tlytest::addRow(JCCOST, [] {
      tlytest::budgetKeys("J1", "0200", "M");
      JCC.CurrentBudget = tlytest::decimal("450.00");
    });
  }
  // Looks for part of a message in any of the faults, whatever their order; an empty list gives
  // false.
  static bool names(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
  }
  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
  // Each row gives table, row key, field, value due and reason. Tests rely on the order: index 1
  // is DateClosed and the last row is CurrentBudget. RecordID is padded: job to 10 characters,
  // code to 10, type to 4.
  const wf::FieldTable table_ = {
      {"JCHEADER", "JobID=J1", "Closed", "1", "the run closes it"},
      {"JCHEADER", "JobID=J1", "DateClosed", "2026-06-15", "today"},
      {"JCCOST", "JobID=J1; CostCode=0200", wf::kRowItself, wf::kAdded, "a new line"},
      {"JCCOST", "JobID=J1; CostCode=0200", "JobID", "J1", "the job's id"},
      {"JCCOST", "JobID=J1; CostCode=0200", "CostCode", "0200", "the code"},
      {"JCCOST", "JobID=J1; CostCode=0200", "CostType", "M", "the type"},
      {"JCCOST", "JobID=J1; CostCode=0200", "RecordID", "J1        0200      M   ", "job, code and type"},
      {"JCCOST", "JobID=J1; CostCode=0200", "PrimaryRecordID", wf::kAny, "numbered by the table"},
      {"JCCOST", "JobID=J1; CostCode=0200", "EntryMask", "0200M", "code and type"},
      {"JCCOST", "JobID=J1; CostCode=0200", "CurrentBudget", "450", "the amount"},
  };
};

TEST_P(WriterFieldsCheck, AWriterThatSetsWhatItsTableListsPasses) {
  write(false);
  EXPECT_EQ(wf::fieldFaults(table_, wf::Stage::First, before_, watched_.read()), std::vector<std::string>{});
}

TEST_P(WriterFieldsCheck, AFieldChangedThatTheTableDoesNotListIsNamed) {
  write(true);
  const auto faults = wf::fieldFaults(table_, wf::Stage::First, before_, watched_.read());
  // Stops the test here if the list is empty, since faults[0] is read below.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(names(faults, "JobName \"First\" → \"Renamed\"")) << faults[0];
}

TEST_P(WriterFieldsCheck, AListedFieldLeftAtAnotherValueIsNamed) {
  write(false);
  wf::FieldTable table = table_;
  // One day later than the 15 June that write() stores.
  table[1].value = "2026-06-16";
  const auto faults = wf::fieldFaults(table, wf::Stage::First, before_, watched_.read());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(names(faults, "DateClosed after the run (today): \"2026-06-15\", where \"2026-06-16\" is due")) << faults[0];
}

TEST_P(WriterFieldsCheck, AnAddedRowsUnlistedFieldAndAnUnlistedRowAreNamed) {
  write(false);
  tlytest::addRow(JCCOST, [] { tlytest::budgetKeys("J1", "0300", "L"); });
  wf::FieldTable table = table_;
  table.pop_back();  // the new line's budget left out
  const auto faults = wf::fieldFaults(table, wf::Stage::First, before_, watched_.read());
  EXPECT_TRUE(names(faults, "CurrentBudget \"\" → \"450.00\""));
  EXPECT_TRUE(names(faults, "added by the run, which the table does not list"));
  EXPECT_EQ(faults.size(), 2u);
}

TEST_P(WriterFieldsCheck, ACancelKeepsEveryRowAsItWas) {
  // With nothing written the snapshots are equal, and the listed changes are not asked for at this
  // stage.
  EXPECT_EQ(wf::fieldFaults(table_, wf::Stage::Cancelled, before_, watched_.read()), std::vector<std::string>{});
  write(false);
  const auto faults = wf::fieldFaults(table_, wf::Stage::Cancelled, before_, watched_.read());
  EXPECT_TRUE(names(faults, "Closed after a Cancel (the run closes it): \"1\", where \"0\" is due"));
  EXPECT_TRUE(names(faults, "the row is there, where it was not before"));
}

TEST_P(WriterFieldsCheck, ASecondRunIsHeldToItsOwnColumn) {
  write(false);
  wf::FieldTable table = table_;
  // The stored date still matches the first-run value, so the fault can only come from this
  // column. Rows that leave it unset raise none.
  table[1].again = "2026-07-01";
  const auto faults = wf::fieldFaults(table, wf::Stage::Again, before_, watched_.read());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(names(faults, "after a second run")) << faults[0];
}

INSTANTIATE_TEST_SUITE_P(Backends, WriterFieldsCheck, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
