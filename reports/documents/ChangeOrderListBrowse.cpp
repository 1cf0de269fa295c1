// "Change Order Listing": the saved change order listings, with the form
// that edits one, duplicate, favourites and print.
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "reports/common/FormatBrowse.h"
#include "reports/documents/ChangeOrderListFormat.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::documents {
namespace {

// Supplies what differs from the shared format browse: its settings, the reset before it runs and
// the message when a favourite cannot be inserted.
class ChangeOrderListBrowse : public FormatBrowse {
 public:
  ChangeOrderListBrowse() : FormatBrowse(settings()) {}

 private:
  // Static, because the base class is constructed from the result before this object's own part
  // exists.
  static FormatBrowseSettings settings() {
    FormatBrowseSettings s{"reports/documents/tlyjcdoc::P82$QUICKWINDOW", "BrowseChangeOrderListLimits",
                           kChangeOrderListReport, "UPDATECHANGEORDERLISTLIMITS", "J/C Change Order Listing",
                           "html/JC_Change_Order_Listing.htm", "PRINTCHANGEORDERLISTING"};
    s.noticeIcon = ui::Icon::Information;
    return s;
  }
  void prepare() override {
    // Both are globals, so a request or response left by an earlier window would otherwise still
    // be set here.
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
  }
  void favouriteNotAdded() override {
    ui::MESSAGE(rt::errorSummary() + " Inserting MemLimit", "", ui::Icon::Exclamation);
  }
};

}  // namespace
}  // namespace tlyjc::documents

extern "C" void BROWSECHANGEORDERLISTLIMITS() {
  tlyjc::documents::ChangeOrderListBrowse w;
  w.Run();
}
