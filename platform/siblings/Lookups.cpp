// The sibling libraries' lookups that the job-costing procedures call.
#include "data/Globals.h"
#include "siblings/SelectBrowse.h"

#include <string>
#include <utility>

#include "rt/Strings.h"
#include "ui/Dialogs.h"

// Each window is NAME$WINDOW in resources/siblings/<library>.res.
#define TLY_LOOKUP(NAME, TABLE, KEY, PROC) \
  extern "C" void NAME() { siblings::SelectBrowse({#NAME "$WINDOW", TABLE, KEY, PROC}); }

TLY_LOOKUP(BROWSEAPVENDOR, "APVENDOR", "KEYVENDORID", "BrowseAPVendor")
TLY_LOOKUP(BROWSEARCUST, "ARCUST", "KEYCUSTOMERID", "BrowseARCust")
TLY_LOOKUP(BROWSEGLMASTER, "GLMASTER", "KEYACCOUNT", "BrowseGLMaster")
TLY_LOOKUP(BROWSEGLDEP, "GLDEP", "KEYDEPARTMENTID", "BrowseGLDep")
TLY_LOOKUP(BROWSEGLFISCAL, "GLFISCAL", "KEYFISCALPERIODUP", "BrowseGLFiscal")
TLY_LOOKUP(BROWSEPRCERT, "PRCERT", "KEYCERTIFIEDID", "BrowsePRCert")
TLY_LOOKUP(BROWSEPRUNTABL, "PRUNTABL", "KEYTABLEID", "BrowsePRUnTabl")
TLY_LOOKUP(BROWSEPRSTATE, "PRSTATE", "KEYSTATEID", "BrowsePRState")
TLY_LOOKUP(BROWSEPREMP, "PREMP", "KEYEMPLOYEEID", "BrowsePREmp")
TLY_LOOKUP(BROWSEPRCTABLE, "PRCTABLE", "KEYTABLEID", "BrowsePRCTable")
TLY_LOOKUP(BROWSEINMASTER, "INMASTER", "KEYITEMID", "BrowseINMaster")
TLY_LOOKUP(BROWSEPOMASTER, "POMASTER", "KEYPOID", "BrowsePOMaster")
TLY_LOOKUP(BROWSEAPBATCH, "APBATCH", "KEYBATCHID", "BrowseAPBatch")
TLY_LOOKUP(BROWSETAXCODES, "ARTCODE", "KEYTAXCODE", "BrowseTaxCodes")
TLY_LOOKUP(BROWSEPRDED, "PRDED", "KEYDEDNUMBER", "BrowsePRDed")
TLY_LOOKUP(BROWSEPRFRINGE, "PRFRINGE", "KEYFRINGEID", "BrowsePRFringe")
TLY_LOOKUP(BROWSEPRLIAB, "PRLIAB", "KEYLBID", "BrowsePRLiab")
TLY_LOOKUP(BROWSEPRWC, "PRWC", "KEYWCID", "BrowsePRWC")
TLY_LOOKUP(BROWSEEQHEADER, "EQHEADER", "KEYEQUIPMENTID", "BrowseEQHeader")

// A caller may keep the localities of one state: a filter on the locality's
// fields in REPORTFILTER ("PRLO:StateID = 'CA'"), evaluated per row.
extern "C" void BROWSEPRLOCAL() {
  std::string filter = REPORTFILTER.clip();
  if (filter.rfind("PRLO:", 0) != 0) filter.clear();
  siblings::SelectBrowse({"BROWSEPRLOCAL$WINDOW", "PRLOCAL", "KEYLOCALID", "BrowsePRLocal", filter});
}

// The label sheets of a label family ("JL" and the current code in
// FULLNAME): the chosen sheet's code, or blank when none was chosen.
extern "C" void SELECTCHECKFORMAT() {
  static const std::pair<const char*, const char*> kJobLabelSheets[] = {
      {"5160", "5160  Address labels, 30 a sheet"},
      {"5161", "5161  Address labels, 20 a sheet"},
      {"5366", "5366  Filing labels, 30 a sheet"},
      {"5385", "5385  Cards, 6 a sheet"}};
  const std::string asked = FULLNAME.clip();
  FULLNAME = "";
  if (asked.rfind("JL", 0) != 0) return;
  const std::string current = rt::CLIP(asked.substr(2));
  std::string menu;
  for (const auto& [code, text] : kJobLabelSheets) {
    if (!menu.empty()) menu += "|";
    menu += (current == code ? "+" : "") + std::string(text);
  }
  const int chosen = ui::POPUP(menu);
  if (chosen >= 1 && chosen <= 4) FULLNAME = kJobLabelSheets[chosen - 1].first;
}
