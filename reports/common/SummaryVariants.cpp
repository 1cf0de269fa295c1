/*
 * Reads the installation's report variants from an ini file and keeps one copy for the whole
 * process, guarded by a mutex. Both procedure-name functions ask InstalledSummaryVariants, so
 * whichever caller comes first triggers the read, and a reload shows in their next answer.
 */
#include "reports/common/SummaryVariants.h"

#include <mutex>

#include "data/Globals.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

SummaryVariants readVariants() {
  const rt::IniFile ini(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini");
  SummaryVariants v;
  // Values are compared clipped and upper-cased, so "ostrel" selects the variant as well; a value
  // that does not match leaves the member's default standing.
  if (rt::UPPER(rt::CLIP(ini.get("Zentrova Tallyra", "WIPListing"))) == "OSTREL")
    v.wipListing = WipListingVariant::Ostrel;
  if (rt::UPPER(rt::CLIP(ini.get("Zentrova Tallyra", "CustomerSummary"))) == "VANTOR")
    v.customerSummary = CustomerSummaryVariant::Vantor;
  if (rt::UPPER(rt::CLIP(ini.get("Zentrova Tallyra", "LaborUnitPrice"))) == "COSTTODATE") v.laborCostToDate = true;
  if (rt::UPPER(rt::CLIP(ini.get("Zentrova Tallyra", "JobStatus"))) == "CONTRACT") v.jobStatusContract = true;
  return v;
}

std::mutex lock;
bool loaded = false;
SummaryVariants installed;

}  // namespace

SummaryVariants InstalledSummaryVariants() {
  std::lock_guard<std::mutex> g(lock);
  if (!loaded) {
    installed = readVariants();
    loaded = true;
  }
  // Returned by value while the lock is held, so a later reload cannot change what a caller
  // already has.
  return installed;
}

void ReloadSummaryVariants() {
  std::lock_guard<std::mutex> g(lock);
  installed = readVariants();
  // Set here too, so that a reload before the first use is not followed by a second read.
  loaded = true;
}

const char* WipListingProcedure() {
  return InstalledSummaryVariants().wipListing == WipListingVariant::Ostrel ? "PRINTJCWIPOSTREL"
                                                                            : "PRINTJCWORKINPROGRESS";
}

const char* CustomerSummaryProcedure() {
  return InstalledSummaryVariants().customerSummary == CustomerSummaryVariant::Vantor ? "PRINTVANTORCUSTOM"
                                                                                      : "PRINTKLW";
}

}  // namespace tlyjc
