// The unit price launcher: the format in the JCLIMITS buffer names the
// report by its type; the report reads the format again by REPORTFILTER.
#include "data/tables/JCLIMITS.h"
#include "frame/CallByName.h"
#include "reports/unitprice/UnitPriceFormat.h"

extern "C" void PRINTUNITPRICESERVER() {
  tlyjc::CallProcedure(tlyjc::unitprice::PrintsEquipment(JCL) ? "PRINTJCEQUIPPRICEREPORT" : "PRINTJCLABORPRICEREPORT");
}
