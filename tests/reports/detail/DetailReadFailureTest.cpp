// A read the detail listing cannot make (a damaged page), in its sorting
// pass (whichever entry starts it) or the listing itself, stops the listing with one
// "Record Retrieval Error" naming the table and the reason: nothing is
// previewed, exported or made a PDF of, and the run answers cancelled.
// Before, the listing's frame forgot what the pass had noted and printed
// every job's costs as 0.00 and a budget that could not be read printed 0.00.
#include "DetailFixture.h"

#include <filesystem>
#include <functional>

#include "support/FailingReads.h"

extern "C" void PRINTJCDETAILBUILD();
extern "C" void PRINTJCDETAILBUILDVIEWS();

namespace detailtest {
namespace {

TEST_F(DetailTest, AReadThatFailsStopsTheListingNamingTheTableAndWhy) {
  usualLedger();
  saveFormat();
  struct Case {
    const char* what;
    void (*procedure)();
    const char* table;
    db::ReadFault fault;
    bool whenTheListingStarts;  // armed once the pass is done
    const char* named;          // as the warning names it
  };
  const Case cases[] = {
      // The pass counts the budget lines first.
      {"the pass's budget lines", PRINTJCDETAILBUILD, "JCCOST", {}, false, "JCCost"},
      {"the pass's ledger rows of a job", PRINTJCDETAILBUILD, "GLTRANS", {}, false, "GLTrans"},
      // The entry the suite's programs start runs the same pass.
      {"the suite's entry's budget lines", PRINTJCDETAILBUILDVIEWS, "JCCOST", {}, false, "JCCost"},
      {"the suite's entry's ledger rows", PRINTJCDETAILBUILDVIEWS, "GLTRANS", {}, false, "GLTrans"},
      // The listing reads each code's budget as it prints the code.
      {"the listing's budget of a code", PRINTJCDETAILBUILD, "JCCOST", {.stays = true}, true, "JCCost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview_->runs = 0;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    REPORTFILTER = std::to_string(format_.LimitID);
    GLOBALRESPONSE = 0;
    ui::Script s;
    s.allow("P193$PROGRESSWINDOW");
    if (c.whenTheListingStarts) {
      s.window("P44$PROGRESSWINDOW").call([&](ui::Window&) { db::failReads(c.table, c.fault); });
    } else {
      s.allow("P44$PROGRESSWINDOW");
      db::failReads(c.table, c.fault);
    }
    s.answer("&OK", std::string("from the ") + c.named + " file");
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(c.procedure);
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("export.txt")));
    ASSERT_EQ(d.messages().size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(d.messages()[0].title, "Record Retrieval Error");
    EXPECT_EQ(d.messages()[0].text, "Error: (" + tlytest::kDamagedPage + " (11)) attempting to access a record from the " +
                                        c.named + " file.  Returning to previous window.");
  }
  // Readable again, the same format prints.
  preview_->runs = 0;
  ui::Script s;
  s.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(PRINTJCDETAILBUILD);
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_NE(find(exportLines(), "Job: J100 - Main Street"), nullptr);
}

}  // namespace
}  // namespace detailtest
