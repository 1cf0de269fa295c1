// The sibling libraries' lookups that the job-costing procedures call.
#include "siblings/SelectBrowse.h"

#define TLY_LOOKUP(NAME, TABLE, KEY, TITLE, PROC) \
  extern "C" void NAME() { siblings::SelectBrowse({TABLE, KEY, TITLE, PROC}); }

TLY_LOOKUP(BROWSEAPVENDOR, "APVENDOR", "KEYVENDORID", "Select a Vendor", "BrowseAPVendor")
TLY_LOOKUP(BROWSEARCUST, "ARCUST", "KEYCUSTOMERID", "Select a Customer", "BrowseARCust")
TLY_LOOKUP(BROWSEGLMASTER, "GLMASTER", "KEYACCOUNT", "Select an Account", "BrowseGLMaster")
TLY_LOOKUP(BROWSEGLDEP, "GLDEP", "KEYDEPARTMENTID", "Select a Department", "BrowseGLDep")
TLY_LOOKUP(BROWSEGLFISCAL, "GLFISCAL", "KEYFISCALPERIODUP", "Select a Fiscal Period", "BrowseGLFiscal")
TLY_LOOKUP(BROWSEPRCERT, "PRCERT", "KEYCERTIFIEDID", "Select a Certified Payroll Class", "BrowsePRCert")
TLY_LOOKUP(BROWSEPRUNTABL, "PRUNTABL", "KEYTABLEID", "Select a Union Table", "BrowsePRUnTabl")
TLY_LOOKUP(BROWSEPRSTATE, "PRSTATE", "KEYSTATEID", "Select a State", "BrowsePRState")
TLY_LOOKUP(BROWSEPRLOCAL, "PRLOCAL", "KEYLOCALID", "Select a Locality", "BrowsePRLocal")
TLY_LOOKUP(BROWSEPREMP, "PREMP", "KEYEMPLOYEEID", "Select an Employee", "BrowsePREmp")
TLY_LOOKUP(BROWSEPRCTABLE, "PRCTABLE", "KEYTABLEID", "Select a Craft", "BrowsePRCTable")
TLY_LOOKUP(BROWSEINMASTER, "INMASTER", "KEYITEMID", "Select an Item", "BrowseINMaster")
TLY_LOOKUP(BROWSEPOMASTER, "POMASTER", "KEYPOID", "Select a Purchase Order", "BrowsePOMaster")
TLY_LOOKUP(BROWSEAPBATCH, "APBATCH", "KEYBATCHID", "Select a Batch", "BrowseAPBatch")
TLY_LOOKUP(BROWSETAXCODES, "ARTCODE", "KEYTAXCODE", "Select a Tax Code", "BrowseTaxCodes")
TLY_LOOKUP(BROWSEPRDED, "PRDED", "KEYDEDNUMBER", "Select a Deduction", "BrowsePRDed")
TLY_LOOKUP(BROWSEPRFRINGE, "PRFRINGE", "KEYFRINGEID", "Select a Fringe", "BrowsePRFringe")
TLY_LOOKUP(BROWSEPRLIAB, "PRLIAB", "KEYLBID", "Select a Liability Class", "BrowsePRLiab")
TLY_LOOKUP(BROWSEPRWC, "PRWC", "KEYWCID", "Select a Workers' Compensation Class", "BrowsePRWC")
TLY_LOOKUP(BROWSEEQHEADER, "EQHEADER", "KEYEQUIPMENTID", "Select Equipment", "BrowseEQHeader")
