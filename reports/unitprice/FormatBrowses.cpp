// The saved-format browses of the unit price, field report, totals by
// classification and code listing families: one browse, four settings.
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/CallByName.h"
#include "reports/common/FormatBrowse.h"
#include "rt/Strings.h"

namespace tlyjc::unitprice {

namespace {

// Runs one browse from opening to closing; the window object lives only for this call. The
// settings passed in are namespace constants, so they outlast the browse that refers to them.
void Browse(const FormatBrowseSettings& settings) {
  FormatBrowse w(settings);
  w.Run();
}

// One text shared by the four settings below, so a failure to store a favourite is worded alike in
// each family.
const char* const kFavouriteFailure = "Inserting MemLimit";

}  // namespace

// The values are positional, so a new one must go in at the same place in all four settings. "Unit
// Price Report" is also what DefaultUnitPriceFormat puts in a format's Report, and the update and
// print procedures are those of UnitPriceForm: change them together. This is the only one of the
// four that passes true before the failure text.
const FormatBrowseSettings kUnitPriceBrowse{
    "reports/unitprice/tlyjcupr::P74$QUICKWINDOW",
    "BrowseJCUnitLimits",
    "Unit Price Report",
    "UpdateJCUnitLimits",
    "J/C Unit Price Report",
    "html/JC_Unit_Price.htm#jc_upr_unit_price_report_screen",
    "PRINTUNITPRICESERVER",
    nullptr,
    true,
    kFavouriteFailure};

// The third text and the fifth differ here by the "J/C" prefix. They are separate values, and the
// fifth is the one stored favourites carry, so rewording it would part new favourites from those
// already stored.
const FormatBrowseSettings kFieldReportBrowse{"reports/field/tlyjcfld::P28$QUICKWINDOW",
                                              "BrowseFieldReportLimits",
                                              "Field Report",
                                              "UpdateFieldReportLimits",
                                              "J/C Field Report",
                                              "html/JC_Field_Report_Worksheet.htm",
                                              "PRINTFIELDREPORTS",
                                              nullptr,
                                              false,
                                              kFavouriteFailure};

// Stored favourites carry "J/C Job Listing" for this family too; the
// favourite's limit id tells the two apart.
const FormatBrowseSettings kTotalsByClassBrowse{"reports/listings/tlyjcrpt::P508$QUICKWINDOW",
                                                "BrowseJobTotalsByClassLimits",
                                                "Job Totals By Class",
                                                "UpdateJobTotalsByClassLimits",
                                                "J/C Job Listing",
                                                "html/JC_Classification_Totals.htm",
                                                "PRINTJOBTOTALSBYCLASS",
                                                nullptr,
                                                false,
                                                kFavouriteFailure};

// Shares the tlyjcrpt library with the totals by classification browse; only the window label,
// P222 against P508, tells their windows apart.
const FormatBrowseSettings kCodeListBrowse{"reports/listings/tlyjcrpt::P222$QUICKWINDOW",
                                           "BrowseJCCodeListLimits",
                                           "Code Listing",
                                           "UpdateJCCodeListLimits",
                                           "J/C Cost Code Listing",
                                           "html/JC_Cost_Code_Listing.htm",
                                           "PRINTJCCODELIST",
                                           nullptr,
                                           false,
                                           kFavouriteFailure};

}  // namespace tlyjc::unitprice

// Entry points without arguments, one for each setting. C linkage keeps their names unmangled, so
// renaming one breaks whatever links to it or looks it up by that name.
extern "C" void BROWSEJCUNITLIMITS() { tlyjc::unitprice::Browse(tlyjc::unitprice::kUnitPriceBrowse); }
extern "C" void BROWSEFIELDREPORTLIMITS() { tlyjc::unitprice::Browse(tlyjc::unitprice::kFieldReportBrowse); }
extern "C" void BROWSEJOBTOTALSBYCLASSLIMITS() { tlyjc::unitprice::Browse(tlyjc::unitprice::kTotalsByClassBrowse); }
extern "C" void BROWSEJCCODELISTLIMITS() { tlyjc::unitprice::Browse(tlyjc::unitprice::kCodeListBrowse); }
