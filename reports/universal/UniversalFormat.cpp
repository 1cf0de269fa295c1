/*
 * Fills in a universal format's fields, either as the starting values of a new one or as a reset
 * of one being edited.
 */
#include "reports/universal/UniversalFormat.h"

#include "data/Globals.h"

namespace tlyjc::universal {

const char* const kUniversalReport = "Universal Job Report";

void DefaultUniversalFormat(APLIMITS_Record& f) {
  f.Report = kUniversalReport;
  f.LabelFormat = "Preview";
  // Only a blank is filled, so an orientation or owner already in the record stays.
  if (f.Orientation.clip().empty()) f.Orientation = "P";
  if (f.UserID.clip().empty()) f.UserID = USERID.clip();
}

void LoadUniversalDefaults(APLIMITS_Record& f) {
  f.JobFrom = "";
  f.SelectedDates = 0;
  f.DateFrom = 0;
  f.DateTo = 0;
  f.SelectedFP = 0;
  f.FPFrom = rt::Decimal();
  f.FPTo = rt::Decimal();
  f.Orientation = "P";
  f.OverPayments = f.DuplicateNumber = f.SelectedInvoices = f.SeparateByJob = 0;
  f.DuplicateAmount = f.PayStatusUnposted = f.SelectedRef = 0;
  f.Report = kUniversalReport;
  f.LabelFormat = "Preview";
}

}  // namespace tlyjc::universal
