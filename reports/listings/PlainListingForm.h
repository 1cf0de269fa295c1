#pragma once
// The limits form of a listing family whose "Save and Print" writes the
// format as it is (only OK dates it) and always prints the family's one
// report: the totals by classification and the code listing.
#include <string>

#include "reports/common/FormatForm.h"

namespace tlyjc::listings {

class PlainListingForm : public FormatForm {
 public:
  PlainListingForm(const char* window, const char* help, const char* report, const char* launcher)
      : FormatForm(window, help) {
    reportKind_ = report;
    printProcedure_ = launcher;
    showsRowFirst_ = true;
  }

 protected:
  // Neither listing has the shared pickers.
  void bindFields() override {}
  // Help, Save and Print, and OK under another user's lock: the answer, or
  // -1 for any other field.
  int takeCommonAccepted(int field);

 private:
  void finishFormat() override;

  bool printing_ = false;
};

}  // namespace tlyjc::listings
