// PRINTJCANALYSIS: the job cost analysis laid out by the user in the report
// designer, over every budget line with its job, the job's customer and
// the line's vendor; a print run of a template or the designer on one, as
// the report designer kit's values ask (kits/ReportDesignerKit.h).
#include "reports/analysis/AnalysisTemplate.h"

#include <cctype>
#include <string>

#include "data/DisplayPicture.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RelationManager.h"
#include "db/ViewManager.h"
#include "reports/common/ReportRun.h"
#include "reports/common/TemplateReport.h"

namespace tlyjc::analysis {

namespace {

// Lets the user's own template print budget lines together with their job, customer and vendor.
// Four field lists and two override tables are turned into one bar-separated text, the field
// dictionary, which is built on first use and then kept. PRINTJCANALYSIS creates the report, whose
// constructor joins the four tables into one view, then hands it the dictionary and runs it under
// the type name below. That name is also the expression of the dictionary's first entry. A listed
// field gets its caption and picture from an override table if it has a row there, otherwise from
// the naming rule and the field's display picture.
constexpr const char* kType = "PrintJCAnalysis";

// The fields the designer offers, file by file, in the dictionary's order.
const char* const kLineFields[] = {
    "RecordID", "EntryMask", "JobID", "CostCode", "CostType", "GroupCode", "OriginalBudget", "ChangeOrders",
    "CurrentBudget", "PriorMonthBudget", "CostToDate", "UnitName", "OriginalUnitBudget", "ChangeOrderUnits",
    "CurrentUnitBudget", "UnitsToDate", "UnitsThisPosting", "PercentComplete", "FieldReportValue",
    "CostToCompleteReported", "AddlCostToCompleteReported", "FieldReportValueChanged", "FieldReportQuantity",
    "FieldReportQuantityChanged", "VendorNo", "PastYearCosts", "CommittedCosts", "CostThisPosting",
    "TemporaryFieldCosts", "WorkersComp", "Liability", "PercentBurden", "UnitBurden", "ControlAccount",
    "CertifiedCraft", "QuantitySource", "TemporaryFieldUnits", "ActualBurdenExpense", "AppliedBurdenExpense",
    "UnpaidAmount", "TaxAmount", "BilledThisPosting", "BilledToDate", "PieceworkRate", "FringeTable", "Description",
    "NewCostToDate", "NewUnitsToDate", "RetentionPercent", "OriginalContract", "InstalledUnits", "BillingCode",
    "BillingUnitPrice", "BillingRevenue", "Backcharged", "Duration", "TrackingUnitName", "TrackingUnitBudget",
    "TrackingUnitsToDate", "ContractNumber", "ContractDate", "Memo", "UnitCost",
};
// Names stand here without their prefix; buildDictionary puts "JCH:" before them. Spelling decides
// the caption unless kCaptions has a row: "DistOther1Desc" becomes "Dist Other 1 Desc", while
// "AIAPrintArchitect" becomes "AIAP rint Architect", because the blank after a run of capitals
// goes before the small letter.
const char* const kJobFields[] = {
    "LotDescription", "JobID", "JobName", "OriginalContract", "CurrentContract", "PriorMonthContract", "Billed",
    "Received", "Retained", "EightHourLaw", "BankName", "BankAddress", "BankAddress2", "BankCity", "BankState",
    "BankZip", "BankPhone", "BankContact", "LoanNo", "LoanDate", "LoanDueDate", "LoanAmount", "InterestRate",
    "ArchitectName", "ArchitectAddress", "ArchitectAddress2", "ArchitectCity", "ArchitectState", "ArchitectZip",
    "ArchitectPhone", "ArchitectContact", "ArchitectJobNo", "ArchitectContractDate", "LastAppDate", "PrevAppDate",
    "AppNo", "DistOwner", "DistArchitect", "DistContractor", "DistOther1", "DistOther2", "DistOther1Desc",
    "DistOther2Desc", "PrintBonding", "Active", "Closed", "Type", "CustomerID", "IncomeControl", "Address",
    "Address2", "City", "State", "Zip", "ProjectManager", "Superintendent", "Foreman", "Salesman", "Phone", "Fax",
    "BeginConstDate", "EstimatedCompletionDate", "SubstantialCompletionDate", "CompletionDate", "CustomerContact",
    "Subdivision", "Lot", "PlanNo", "BuildingDescription", "ConstructionClass", "LotSize", "SquareFootage1",
    "SquareFootage2", "SquareFootage3", "EstimatedSalesPrice", "CertifiedJob", "ContractNo", "WageDecisionNo",
    "GeneralSub", "GeneralContractorName", "GeneralAddress", "GeneralCity", "GeneralState", "GeneralZip",
    "GeneralPhone", "PayrollNumber", "SubmitterName", "SubmitterTitle", "FBPaidToPlan", "FBPaidInCash",
    "CertifiedRemarks", "TaxState", "UnempState", "WCState", "LBState", "TaxLocality", "TaxLocality2",
    "GoverningRegion", "County", "TaxID", "PeakEmploymentCount", "PeakEmploymentDate", "BillingTypes", "LaborMarkup",
    "MaterialMarkup", "SubcontractMarkup", "EquipmentMarkup", "GeneralMarkup", "BurdenMarkup", "LaborFlag",
    "MaterialFlag", "SubcontractFlag", "EquipmentFlag", "GeneralFlag", "BurdenFlag", "NextPhase",
    "UnitForQuantityCalc", "AIA", "PriorBilled", "PriorStoredMaterial", "PriorRetainage", "CurrentBilled",
    "CurrentStoredMaterial", "CurrentRetainage", "PendingBilled", "PendingStoredMaterial", "PendingRetainage",
    "DefaultAIARetainage", "AIAState", "AIACounty", "AIAPrintArchitect", "AIAStartDate", "AIAEndDate", "AIANotary",
    "AIANotaryExpires", "BillingDay", "PriorYearsCost", "PriorYearsProfit", "PriorYearsBillings",
    "EstimatedTotalCost", "CompletionStatus", "TempCompStatus", "DepartmentID", "UD1", "UD2", "UD3", "UD4", "UD5",
    "UD6", "UD7", "UD8", "UD9", "UD10", "Classification", "RetentionReconciled", "TotalCostToDate", "UPB",
    "TagForClose", "TargetFringes", "AIAExtraColumns", "ContractDate", "NoInsurance", "DefaultPONumber", "AddFringe",
    "BillingType", "TaxCode", "APTaxRate", "BillingFrequency", "LastBillingDate", "CreationDate",
};
// These get the prefix "ARC:". "Address", "City" and "UD1" also stand in the job and vendor lists,
// so only the prefixed name tells the fields apart, in the dictionary and in the override tables
// alike.
const char* const kCustomerFields[] = {
    "CustomerID", "OneTimeCustomer", "CustomerName", "Address", "Address2", "City", "State", "Zip", "Phone", "Fax",
    "Email", "WebSite", "Contact", "Type", "Active", "TaxRate", "TaxRate2", "TaxRate3", "TaxDesc", "TaxDesc2",
    "TaxDesc3", "CurrentBalance", "AmountLastPayment", "DateLastPayment", "DueTerms", "DueType", "DueDays",
    "DiscountTerms", "DiscountType", "DiscountDays", "DiscountRate", "FinanceCharge", "CreditLimit",
    "QualifierField", "PriceLevel", "Comment1", "Comment2", "Aging0", "Aging1", "Aging2", "Aging3", "Aging4",
    "Aging5", "UD1", "UD2", "UD3", "UD4", "UD5", "UD6", "UD7", "UD8", "UD9", "UD10", "ShipToName", "ShipToAddress1",
    "ShipToAddress2", "ShipToCity", "ShipToState", "ShipToZip", "TaxCode", "CurrentFinanceCharge", "NonTaxPermit",
    "NonTaxPermitExpires", "YTDSales", "PYSales",
};
// These get the prefix "APV:". Digits inside a name are set off on both sides, so "Print1099Box"
// is captioned "Print 1099 Box".
const char* const kVendorFields[] = {
    "VendorID", "VendorName", "Address", "Address2", "City", "State", "Zip", "Phone", "Fax", "Email", "WebSite",
    "Contact", "RemitAddress", "RemitAddress2", "RemitCity", "RemitState", "RemitZip", "RemitPhone", "FloatDays",
    "DBA", "DBAName", "Type", "Active", "Print1099", "Print1099Box", "PaidLastYear", "PaidThisYear", "FederalID",
    "RetentionRate", "DueTerms", "DueType", "DueDays", "DiscountTerms", "DiscountType", "DiscountDays",
    "DiscountRate", "DefaultAccount", "CustomerAccount", "WCompFile", "WCompExpire", "WCompCarrier", "WCompPolicy",
    "WCompSurcharge", "LiabFile", "LiabExpire", "LiabSurcharge", "LiabCarrier", "LiabPolicy", "WarnInvoice",
    "WarnAdvance", "PurchaseStatus", "CoPayeeRequired", "CoPayeeVendorID", "PrintLienWaiver", "HoldPayment",
    "DefaultTax", "Aging0", "Aging30", "Aging60", "Aging90", "Aging120", "UD1", "UD2", "UD3", "UD4", "UD5", "UD6",
    "UD7", "UD8", "UD9", "UD10",
};

// Captions the rule does not give.
struct Named {
  // The full name with its prefix, such as "JCC:Liability"; it must match to the letter, case
  // included, or the row has no effect.
  const char* name;
  // A caption in kCaptions, a display picture in kPictures.
  const char* text;
};
// Without its row, "JCH:DefaultAIARetainage" would be captioned "Default AIAR etainage" by the
// naming rule. Other rows replace a readable caption with a fuller one: "JCC:ChangeOrders" would
// otherwise read "Change Orders".
const Named kCaptions[] = {
    {"JCC:ChangeOrders", "Change Order Total"},
    {"JCC:Liability", "Liability Craft ID"},
    {"JCH:Closed", "Job is Closed"},
    {"JCH:DefaultAIARetainage", "Default AIA Retainage"},
    {"ARC:Phone", "Phone Number"},
    {"ARC:Fax", "Fax Number"},
    {"APV:DBA", "Vendor is an individual Doing Business As a company name"},
    {"APV:WarnInvoice", "Warn when Invoice Date exceeds Expiration Date"},
    {"APV:WarnAdvance", "Warn 30 Days in Advance of Expiration"},
};
// Pictures of the report's own, where the field's display picture is not
// the one it shows.
const Named kPictures[] = {
    {"JCC:RecordID", "@s24"},
    {"JCC:OriginalBudget", "@n14.2"},
    {"JCC:ChangeOrders", "@n-21.2"},
    {"JCC:OriginalUnitBudget", "@n-20.4"},
    {"JCC:ContractDate", "@d17"},
    {"JCC:Memo", "@s255"},
    {"JCH:LotDescription", "@s255"},
    {"JCH:ArchitectContractDate", "@d1"},
    {"JCH:DefaultAIARetainage", "@n4~%~"},
    {"JCH:CreationDate", "@d1b"},
    {"ARC:CustomerID", "@n_5"},
    {"APV:VendorID", "@n6_"},
};

// Searches the table from the top and returns the first match, so a second row for the same name
// would never be used. The array is taken by reference to let its length follow the table.
template <std::size_t N>
const char* lookUp(const Named (&table)[N], std::string_view name) {
  for (const Named& n : table)
    if (name == n.name) return n.text;
  // Null means "no override" and sends the caller to the general rule; it must be tested before a
  // string is made from it.
  return nullptr;
}

// One table of the dictionary with its field list. The list is held as a pointer and a count, so
// both must come from the same array.
struct DictionaryFile {
  const char* file;    // "JCCost"
  const char* prefix;  // "JCC"
  // The level is negative for a file's own entry; its fields are entered at the negated level plus
  // one.
  int kind, level;
  const char* const* fields;
  std::size_t count;
};

// Writes a heading entry, then each file followed by its fields, then the closing entries. An
// entry is five values: caption, kind, level, expression and picture. Nothing but the count of
// values separates one entry from the next, so a bar inside a caption or picture would shift all
// that follows.
std::string buildDictionary() {
  std::string out;
  auto entry = [&out](std::string_view caption, int kind, int level, std::string_view expression,
                      std::string_view picture) {
    // Each value is followed by a bar, the last one and empty ones included. The change order
    // field thus becomes "Change Order Total|5|2|JCC:ChangeOrders|@n-21.2|".
    out.append(caption).append("|").append(std::to_string(kind)).append("|").append(std::to_string(level));
    out.append("|").append(expression).append("|").append(picture).append("|");
  };
  entry("@ProcessedFiles", 1, 0, kType, "");
  // Kinds and levels follow the joins of the report's view: the line is at -1, its job and its
  // vendor are both at -2, and the customer, reached through the job, is at -3.
  const DictionaryFile files[] = {
      {"JCCost", "JCC", 2, -1, kLineFields, std::size(kLineFields)},
      {"JCHeader", "JCH", 3, -2, kJobFields, std::size(kJobFields)},
      {"ARCust", "ARC", 4, -3, kCustomerFields, std::size(kCustomerFields)},
      {"APVendor", "APV", 3, -2, kVendorFields, std::size(kVendorFields)},
  };
  for (const DictionaryFile& f : files) {
    // The caption carries the file name in single quotes and the expression carries it bare, as in
    // "'JCCost'|2|-1|JCCost||".
    entry("'" + std::string(f.file) + "'", f.kind, f.level, f.file, "");
    for (std::size_t i = 0; i < f.count; ++i) {
      // The prefixed name serves as the key of both override tables and as the entry's expression.
      const std::string name = std::string(f.prefix) + ":" + f.fields[i];
      const char* caption = lookUp(kCaptions, name);
      const char* picture = lookUp(kPictures, name);
      // Fields are kind 5, and their level comes from the file's: -1 gives 2 for a line's fields,
      // -2 gives 3 for job and vendor fields, -3 gives 4 for customer fields. The caption rule
      // gets the bare name, as the prefix would otherwise show up in the caption.
      entry(caption ? std::string(caption) : DictionaryCaption(f.fields[i]), 5, -f.level + 1, name,
            picture ? std::string(picture) : data::DisplayPicture(name));
    }
  }
  // The expression of this entry and the next is a single blank, not an empty text.
  entry("@Others", 1, 0, " ", "");
  entry("@Data", 2, -1, " ", "");
  // Belongs to no table, so it is written by hand, with the same kind and level as a budget line's
  // field.
  entry("Company Name", 5, 2, "CompanyName", "@s50");
  return out;
}

// Budget lines joined to their job (and its customer) and their vendor; the
// order and filter come from the template.
class AnalysisDesignerReport : public TemplateReport {
 public:
  AnalysisDesignerReport()
      : TemplateReport({"\\Job Cost Analysis Report.pdf", "Job Cost Analysis Report", &PDFME, &VIEWPDF,
                        "the order of the budget lines"}) {
    // Budget lines lead the view; the other tables are looked up from them.
    view_.Init(JCCOST);
    view_.AddJoin(JCHEADER, JCH_KEYJOBID, {"JCC:JobID"});
    // The customer's key is read from the job's row, not the line's, so this join depends on the
    // job join above it.
    view_.AddJoin(ARCUST, ARC_KEYCUSTOMERID, {"JCH:CustomerID"});
    // The vendor hangs on the line itself and does not depend on the job.
    view_.AddJoin(APVENDOR, APV_KEYVENDORID, {"JCC:VendorNo"});
    view_.SetKeepRows(true);  // a print run writes no row
    // Nothing but the template reads the rows: a whole line is mostly its
    // memo, and a job some 246 fields.
    READNAMEDONLY = true;
    // Points at a member of this object, so it holds only as long as the report itself lives.
    VIEW = &view_;
  }

 private:
  db::VIEWMANAGER view_;
};

}  // namespace

// Passes over the name once and puts in blanks by comparing neighbouring characters; no character
// is changed or dropped.
std::string DictionaryCaption(std::string_view name) {
  // The length test makes sure at least one character follows "UD", and the search from position 2
  // that only digits do. "UD10" becomes "User Defined Field 10", while "UD1x" would fall through
  // to the general rule and give "UD 1 x".
  if (name.size() > 2 && name.substr(0, 2) == "UD" &&
      name.find_first_not_of("0123456789", 2) == std::string_view::npos)
    return "User Defined Field " + std::string(name.substr(2));
  // The character tests of the C library are undefined for negative values, which a plain char may
  // hold, hence the cast here and in the three below.
  const auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  const auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The first character has no neighbour to its left, so a caption never starts with an added
    // blank.
    if (i > 0) {
      const char p = name[i - 1];
      // A word starts at a capital after a small letter, at a digit after a
      // letter and at a letter after a digit; after a run of capitals the
      // blank goes before the small letter that follows them.
      if ((upper(c) && lower(p)) || (digit(c) && letter(p)) || (letter(c) && digit(p)) ||
          (lower(c) && upper(p) && i >= 2 && upper(name[i - 2])))
        out += ' ';
    }
    out += c;
  }
  return out;
}

// The text is built at the first call and lives until the program ends, so the returned view stays
// valid after this function returns.
std::string_view JobCostAnalysisDictionary() {
  static const std::string text = buildDictionary();
  return text;
}

}  // namespace tlyjc::analysis

extern "C" void PRINTJCANALYSIS() {
  using namespace tlyjc;
  analysis::AnalysisDesignerReport r;
  // The dictionary is handed over before the run starts, since Run is what works with the
  // template.
  r.SETDICTIONARY(analysis::JobCostAnalysisDictionary());
  // The run's result is narrowed to a byte for the global response. The table list names the four
  // joined tables and USERFILE; JCCOST is given once more on its own, the same table the view
  // starts from.
  GLOBALRESPONSE = static_cast<std::uint8_t>(r.Run(
      analysis::kType, {&APVENDOR_Decl, &ARCUST_Decl, &JCCOST_Decl, &JCHEADER_Decl, &USERFILE_Decl}, JCCOST_Decl));
}
