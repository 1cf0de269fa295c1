// BROWSEJCBONDINGLIMITS, "Financial Status / Bonding Report": the saved
// bonding formats, the form that edits one, duplicate, favourites, print,
// and the job bonding settings.
#include "data/Globals.h"
#include "frame/CallByName.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/common/FormatBrowse.h"

namespace tlyjc::bonding {

namespace {

class BondingBrowse : public FormatBrowse {
 public:
  BondingBrowse() : FormatBrowse(settings()) {}

  int TakeAccepted() override {
    if (window->field() == feq("?CHANGEJOBPARAMETERS")) {
      CallProcedure("BROWSEJOBPARAMETERS");
      brw_.ResetSort(true);
      window->display();
      return classlib::Level::Benign;
    }
    return FormatBrowse::TakeAccepted();
  }

 private:
  static FormatBrowseSettings settings() {
    FormatBrowseSettings s{"reports/bonding/tlyjcbnd::P62$QUICKWINDOW", "BrowseJCBondingLimits", kBondingReport,
                           "UPDATEJCBONDINGLIMITS", kBondingFavourite};
    s.helpTopic = "html/JC_Financial_Status.htm";
    s.favouriteFailure = "Inserting MemLimit";
    s.launcher = "PRINTJCBONDING";
    return s;
  }
  void prepare() override {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
  }
};

}  // namespace
}  // namespace tlyjc::bonding

extern "C" void BROWSEJCBONDINGLIMITS() {
  tlyjc::bonding::BondingBrowse w;
  w.Run();
}
