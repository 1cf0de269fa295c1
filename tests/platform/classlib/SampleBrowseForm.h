#pragma once
// The sample browse-and-form pair over the cost codes, shared by the
// headless test and the one that drives it in real Qt widgets.
#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/AllTables.h"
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
      PrimeAtOnce = true;
    }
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

}  // namespace sample
