/*
 * Gives tests a real table in a temporary company file and a window that browses it. A test fills
 * the table through the fixture, then runs the window with a setup function that chooses sort
 * orders and other options. That function is called once the browse is tied to its list and before
 * the window opens, so it can configure the browse but cannot count on an open window. The static
 * helpers then read the list or the stored rows.
 */
#pragma once
// A small table and a browse window over it for the edit-in-place and
// locator tests: codes sort case-sensitively, names without regard to case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/TableDecl.h"
#include "db/Company.h"
#include "db/FileManager.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

#define TLY_FIELDS_TSTTHING(F) \
  F(LONG, Id)                  \
  F(TEXT, Grp, 4)              \
  F(TEXT, Code, 10)            \
  F(TEXT, Name, 20)            \
  F(DECIMAL, Amount, 9, 2)
// A leading minus sorts that field downwards. The trailing Id orders rows with equal names or
// amounts. KEYCODE has no NOCASE, so "b400" comes after "C300", while KEYNAME puts "alpha" before
// "Beta".
#define TLY_KEYS_TSTTHING(K)                     \
  K(KEYID, UNIQUE | AUTO, "Id")                  \
  K(KEYCODE, UNIQUE, "Code")                     \
  K(KEYNAME, DUP | NOCASE, "Name,Id")            \
  K(KEYAMOUNT, DUP, "-Amount,Id")                \
  K(KEYGRPCODE, DUP | NOCASE, "Grp,Code")
TLY_DECLARE_TABLE(TSTTHING, TT, TLY_FIELDS_TSTTHING, TLY_KEYS_TSTTHING)

namespace things {

inline const char* kRes = R"(
window TESTTHING$BROWSE "Things" {
  entry ?LOCATOR picture=@s10 use=Locator
  list ?BROWSE:1 {
    column "Code" use=TT:Code width=40 picture=@s10
    column "Name" use=TT:Name width=80 picture=@s20
    column "Amount" use=TT:Amount width=40 picture=@n-12.2
  }
  entry ?NOTE picture=@s10 use=Note
  button ?INSERT "&Add"; button ?CHANGE "&Change"; button ?DELETE "&Delete"; button ?CLOSE "Close"
}
)";

// The amount is text such as "2.00", which add() parses into a decimal.
struct Thing {
  const char* grp;
  const char* code;
  const char* name;
  const char* amount;
};

// The browse procedure; `setup` adds orders, locators and edit in place.
class ThingsWindow : public classlib::WINDOWMANAGER {
 public:
  explicit ThingsWindow(std::function<void(ThingsWindow&)> setup)
      : WINDOWMANAGER("TESTTHING$BROWSE", "BrowseThings"), setup_(std::move(setup)) {}
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    window->bind("Locator", locator);
    window->bind("Note", note);
    brw.Init(*this, "?BROWSE:1", TSTTHING);
    setup_(*this);
    Open();
    return rv;
  }
  classlib::BROWSECLASS brw;
  // Both hold 10 characters, matching the @s10 pictures of the entries they are bound to.
  rt::FString<10> locator, note;

 private:
  std::function<void(ThingsWindow&)> setup_;
};

// The window lives only for this call, so whatever the setup function captures by reference must
// last until Run returns.
inline int RunThings(std::function<void(ThingsWindow&)> setup) {
  ThingsWindow w(std::move(setup));
  return w.Run();
}

class Fixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/things", kRes)); }
  // A derived SetUp has to call this before add(), since the table is not open until then.
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    db::SHARE(TSTTHING);
    classlib::RequestGlobal() = 0;
  }
  void TearDown() override {
    db::CLOSE(TSTTHING);
    db::Company::close();
  }
  // Rows go in one by one, each primed before its fields are set. The id is left to the AUTO key.
  // A repeated code breaks the unique KEYCODE and fails the assertion, which ends add() but not
  // the test that called it.
  void add(std::vector<Thing> rows) {
    for (const auto& t : rows) {
      Access_TSTTHING.PrimeRecord();
      TT.Grp = t.grp;
      TT.Code = t.code;
      TT.Name = t.name;
      rt::Decimal d;
      rt::Decimal::parse(t.amount, d);
      TT.Amount = d;
      ASSERT_EQ(Access_TSTTHING.Insert(), 0) << rt::ERROR();
    }
  }
  // "code name amount" of the stored row with `code`, or "(missing)".
  static std::string stored(const char* code) {
    // The lookup goes through the shared TT buffer and replaces the record held there.
    db::CLEAR(TSTTHING);
    TT.Code = code;
    db::GET(TSTTHING, TT_KEYCODE);
    if (rt::ERRORCODE()) return "(missing)";
    return TT.Code.clip() + " " + TT.Name.clip() + " " + TT.Amount.value().toString();
  }
  static ui::Control& list(ui::Window& w) { return *w.control("?BROWSE:1"); }
  // Rows and columns count from 1: column 1 is the code, 2 the name, 3 the amount.
  static std::string cell(ui::Window& w, int row, int column) { return list(w).source->cell(row, column); }
  // The in-place editors open over the list.
  static int editors(ui::Window& w) {
    int n = 0;
    // A child control counts only once it has been created.
    for (int ch : w.children(w.feq("?BROWSE:1")))
      if (w.control(ch)->created) ++n;
    return n;
  }
  tlytest::TempDir dir_;
};

}  // namespace things
