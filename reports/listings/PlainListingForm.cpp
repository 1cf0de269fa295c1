#include "reports/listings/PlainListingForm.h"

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "rt/DateTime.h"
#include "ui/Events.h"

namespace tlyjc::listings {

int PlainListingForm::TakeCompleted() {
  if (!owner_.empty() && Request != ViewRecord) return classlib::Level::Notify;
  window->update();
  finishFormat();
  return WINDOWMANAGER::TakeCompleted();
}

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
  JCL.Report = report_;
  window->display();
}

void PlainListingForm::printFormat(const JCLIMITS_Record& f) {
  REPORTFILTER = std::to_string(f.LimitID);
  CallProcedure(launcher_);
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

}  // namespace tlyjc::listings
