#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/Constants.h"
#include "support/MenuState.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "siblings/SiblingEntries.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEAPVENDOR();
extern "C" void BROWSETAXCODES();
extern "C" void BROWSEPRDED();
namespace db {
class ERRORCLASS;
}
namespace classlib {
class INICLASS;
}
extern "C" void TLYAP_INIT(db::ERRORCLASS*, classlib::INICLASS*);

namespace {

class Siblings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    db::SHARE(APVENDOR);
    for (auto [id, name] : {std::pair{10, "Acme Supply"}, {20, "Best Lumber"}}) {
      db::CLEAR(APVENDOR);
      APV.VendorID = id;
      APV.VendorName = name;
      db::ADD(APVENDOR);
    }
  }
  void TearDown() override {
    db::CLOSE(APVENDOR);
    db::Company::close();
  }
  tlytest::TempDir dir_;
};

TEST_F(Siblings, VendorLookupLeavesTheChosenRowAndAnswersOne) {
  ui::Script s;
  s.window("Select a Vendor")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(2, 2), "Best Lumber");
      })
      .choose("?BROWSE:1", 2)
      .press("?SELECT")
      .window("Select a Vendor")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEAPVENDOR);
  EXPECT_EQ(classlib::ResponseGlobal(), 1);
  EXPECT_EQ(APV.VendorID, 20u);
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEAPVENDOR);
  EXPECT_EQ(classlib::ResponseGlobal(), 2);
  EXPECT_TRUE(d.ok()) << d.report();
}

// A lookup over a text key and one over a number: Select leaves the chosen
// row and answers 1; Close answers 2 and gives back what the caller had, even
// after a row was shown.
class SiblingLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    db::SHARE(ARTCODE);
    db::SHARE(PRDED);
    for (auto [code, text] : {std::pair{"CA", "California"}, {"NV", "Nevada"}, {"OR", "Oregon"}}) {
      db::CLEAR(ARTCODE);
      ART.TaxCode = code;
      ART.Description = text;
      db::ADD(ARTCODE);
    }
    for (auto [num, text] : {std::pair{3, "Union dues"}, {7, "Uniforms"}}) {
      db::CLEAR(PRDED);
      PRD.DedNumber = num;
      PRD.Description = text;
      db::ADD(PRDED);
    }
  }
  void TearDown() override {
    db::CLOSE(ARTCODE);
    db::CLOSE(PRDED);
    db::Company::close();
  }
  static void run(const char* title, void (*lookup)(), int row, const char* button) {
    ui::Script s;
    s.window(title).choose("?BROWSE:1", row).press(button);
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = classlib::SelectRecord;
    lookup();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  tlytest::TempDir dir_;
};

TEST_F(SiblingLookups, TaxCodeChosenOrCallersCodeKept) {
  run("Select a Tax Code", BROWSETAXCODES, 2, "?SELECT");
  EXPECT_EQ(classlib::ResponseGlobal(), 1);
  EXPECT_EQ(ART.TaxCode, "NV");
  EXPECT_EQ(ART.Description, "Nevada");

  db::CLEAR(ARTCODE);
  ART.TaxCode = "ZZ";
  ART.Description = "typed by the caller";
  run("Select a Tax Code", BROWSETAXCODES, 3, "?CLOSE");
  EXPECT_EQ(classlib::ResponseGlobal(), 2);
  EXPECT_EQ(ART.TaxCode, "ZZ");
  EXPECT_EQ(ART.Description, "typed by the caller");
}

TEST_F(SiblingLookups, LocatorMovesToTheFirstRowAtOrAfterTheTypedText) {
  ui::Script s;
  s.window("Select a Tax Code")
      .type("?LOCATOR", "n")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 2); })
      .type("?LOCATOR", "P")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 3); })
      .press("?SELECT");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSETAXCODES);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), 1);
  EXPECT_EQ(ART.TaxCode, "OR");
}

TEST_F(SiblingLookups, DeductionChosenOrCallersNumberKept) {
  run("Select a Deduction", BROWSEPRDED, 2, "?SELECT");
  EXPECT_EQ(classlib::ResponseGlobal(), 1);
  EXPECT_EQ(PRD.DedNumber, 7u);
  EXPECT_EQ(PRD.Description, "Uniforms");

  db::CLEAR(PRDED);
  PRD.DedNumber = 42;
  run("Select a Deduction", BROWSEPRDED, 1, "?CLOSE");
  EXPECT_EQ(classlib::ResponseGlobal(), 2);
  EXPECT_EQ(PRD.DedNumber, 42u);
  EXPECT_TRUE(PRD.Description.blank());
}

TEST(SiblingEntries, InitActsOnceAndFileDatesAreRead) {
  TLYAP_INIT(nullptr, nullptr);
  TLYAP_INIT(nullptr, nullptr);
  auto called = siblings::entriesCalled();
  EXPECT_EQ(std::count(called.begin(), called.end(), "TLYAP_INIT"), 1);
  tlytest::TempDir dir;
  const std::string f = dir.write("f", "x");
  EXPECT_EQ(GETFILEDATE(f), rt::TODAY());
  EXPECT_GT(GETFILETIME(f), 0);
  EXPECT_EQ(GETFILEDATE("/no/such/file"), 0);
}

}  // namespace
