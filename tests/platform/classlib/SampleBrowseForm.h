/*
 * Pairs a list of cost codes with an update window that edits one of them, and supplies a test
 * base holding a small company file for both. The browse calls the form as its update procedure
 * without arguments, so the two work through the shared JCCODE table and its JCD record buffer.
 * Each window sets itself up in Init, opens only if the base Init succeeds, and is then driven by
 * Run.
 */
#pragma once
// The sample browse-and-form pair over the cost codes, shared by the
// headless test and the one that drives it in real Qt widgets.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/FString.h"

namespace sample {

using namespace classlib;

inline const char* kBrowseFormRes = R"(
window TESTBRW$BROWSE "Cost Codes" {
  prompt ?LOCATOR:PROMPT "Locate"
  entry ?LOCATOR picture=@s10 use=Locator
  list ?BROWSE:1 {
    column "Code" use=JCD:CostCode width=50 picture=@s10
    column "Description" use=JCD:Description width=150 picture=@s40
  }
  button ?INSERT "&Add"; button ?CHANGE "&Change"; button ?DELETE "&Delete"
  button ?SELECT "&Select"; button ?CLOSE "Close"
}
window TESTBRW$FORM "Update the JCCode File" {
  prompt ?JCD:COSTCODE:PROMPT "Cost Code"
  entry ?JCD:COSTCODE picture=@s10 use=JCD:CostCode upper
  prompt ?JCD:DESCRIPTION:PROMPT "Description"
  entry ?JCD:DESCRIPTION picture=@s40 use=JCD:Description
  button ?OK "OK" default
  button ?CANCEL "Cancel"
}
)";

inline void UpdateCode() {
  class Form : public WINDOWMANAGER {
   public:
    Form() : WINDOWMANAGER("TESTBRW$FORM", "UpdateCode"), file_(Access_JCCODE) {
      AddUpdateFile(&file_);
      // An insert stores its row as soon as the form starts, so saving writes over that row and
      // cancelling has to remove it.
      PrimeAtOnce = true;
    }
    // Any level but Benign is handed back before Open, so no window appears for it.
    int Init() override {
      int rv = WINDOWMANAGER::Init();
      if (rv == Level::Benign) Open();
      return rv;
    }

   private:
    FileManagerRecord file_;
  } form;
  form.Run();
}

inline int BrowseCodes() {
  class Browse : public WINDOWMANAGER {
   public:
    Browse() : WINDOWMANAGER("TESTBRW$BROWSE", "BrowseCodes") {}
    int Init() override {
      int rv = WINDOWMANAGER::Init();
      if (rv != Level::Benign) return rv;
      CancelControl = feq("?CLOSE");
      window->bind("Locator", locator_);
      brw_.Init(*this, "?BROWSE:1", JCCODE);
      brw_.AddSortOrder(JCD_KEYCOSTCODE);
      // The locator belongs to the sort order added just before it, so this call has to follow
      // AddSortOrder.
      brw_.AddLocator("?LOCATOR");
      brw_.UpdateProcedure = UpdateCode;
      Open();
      return rv;
    }
    BROWSECLASS brw_;
    rt::FString<10> locator_;
  } browse;
  return browse.Run();
}


// A company file with three cost codes, made afresh for each test.
class CodesCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    db::SHARE(JCCODE);
    // The first pair fixes the element type; the braced entries after it are converted to that
    // type.
    for (auto [code, desc] : {std::pair{"A100", "Concrete"}, {"B200", "Framing"}, {"C300", "Roofing"}}) {
      Access_JCCODE.PrimeRecord();
      JCD.CostCode = code;
      JCD.Description = desc;
      ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
    }
    // A request left over from an earlier test would otherwise reach the first window that runs.
    RequestGlobal() = 0;
  }
  void TearDown() override {
    db::CLOSE(JCCODE);
    db::Company::close();
  }
  // Looks the code up through the shared JCD buffer, so whatever record the buffer held before is
  // lost.
  static std::string description(const char* code) {
    db::CLEAR(JCCODE);
    JCD.CostCode = code;
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    return rt::ERRORCODE() ? std::string("(missing)") : JCD.Description.clip();
  }
  // Destroyed only after TearDown has run, so the company file is closed before its directory
  // object goes.
  tlytest::TempDir dir_;
};

}  // namespace sample
