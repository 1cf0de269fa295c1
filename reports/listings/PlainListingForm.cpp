#include "reports/listings/PlainListingForm.h"

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "rt/DateTime.h"
#include "ui/Events.h"

namespace tlyjc::listings {

int PlainListingForm::takeCommonAccepted(int f) {
  if (f == feq("?HELP")) {
    frame_.Help().ShowTopic();
  } else if (f == feq("?SAVEANDPRINT")) {
    printing_ = true;
    saveAndPrint();
    printing_ = false;
  } else if (f == OkControl && !owner_.empty() && Request != ViewRecord) {
    // Nothing may be changed here: close as a look.
    Response = RequestCancelled;
    window->post(ui::Event::CloseWindow);
  } else {
    return -1;
  }
  return classlib::Level::Benign;
}

void PlainListingForm::finishFormat() {
  // Save and Print writes the format as it is; OK dates it.
  if (!printing_) JCL.ModifyDate = rt::TODAY();
  JCL.Report = reportKind_;
  window->display();
}

}  // namespace tlyjc::listings
