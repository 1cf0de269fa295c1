// PRINTJCDETAILQX: the job cost detail listing laid out by the user in the
// report designer: ledger rows with their budget line, the line's job, the
// job's customer and the rows' receivable and payable invoices, printed from
// a template file (its own filter and order) or the template opened in the
// designer, as the report designer kit's values ask.
//
// The rows the user may not see elsewhere are not fed either: jobs outside
// the manager the user is limited to, payroll rows without the payroll
// right, and executives' rows without the right to see them.
#include "reports/detail/DetailTemplate.h"

#include <optional>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/RelationManager.h"
#include "db/ViewManager.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/RunLimits.h"
#include "reports/common/JobTests.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/TemplateReport.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailListing.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::detail {

namespace {

// The same spelling stands in the dictionary's first entry, after @ProcessedFiles. PRINTJCDETAILQX
// hands this constant to Run as the report's type, so a change here has to be matched by hand in
// that text.
constexpr const char* kType = "PrintJCDetailQX";

// Caption, kind, level, expression, picture: the tables and fields a
// template may use, as the designer shows them.
constexpr const char kDictionary[] =
    "@ProcessedFiles|1|0|PrintJCDetailQX||"
    "'GLTrans'|2|-1|GLTrans||"
    "Record ID|5|2|GLT:RecordID|@n13|"
    "Group ID|5|2|GLT:GroupID|@n6|"
    "Account Number|5|2|GLT:AccountNumber|@s12|"
    "Fiscal Period|5|2|GLT:FiscalPeriod|@n3|"
    "Fiscal Period Label|5|2|GLT:FiscalPeriodLabel|@s5|"
    "Journal ID|5|2|GLT:JournalID|@s3|"
    "Journal No|5|2|GLT:JournalNo|@n7|"
    "Line No|5|2|GLT:LineNo|@n4|"
    "Trans Date|5|2|GLT:TransDate|@d17|"
    "Posted|5|2|GLT:Posted|@n3|"
    "Posting Date|5|2|GLT:PostingDate|@d17|"
    "Posting Time|5|2|GLT:PostingTime|@t7|"
    "Check No|5|2|GLT:CheckNo|@s15|"
    "Cleared Status|5|2|GLT:ClearedStatus|@s1|"
    "Detail Type|5|2|GLT:DetailType|@s11|"
    "Subsidiary ID|5|2|GLT:SubsidiaryID|@s1|"
    "Subsidiary Code|5|2|GLT:SubsidiaryCode|@s24|"
    "Job ID|5|2|GLT:JobID|@s10|"
    "Code Type Group|5|2|GLT:CodeTypeGroup|@s14|"
    "Cost Code|5|2|GLT:CostCode|@s10|"
    "Cost Type|5|2|GLT:CostType|@s1|"
    "Group Code|5|2|GLT:GroupCode|@s3|"
    "Equipment ID|5|2|GLT:EquipmentID|@s10|"
    "Cost Category|5|2|GLT:CostCategory|@s10|"
    "Subsidiary Quantity|5|2|GLT:SubsidiaryQuantity|@n-20.4|"
    "Subsidiary Unit|5|2|GLT:SubsidiaryUnit|@s10|"
    "Description|5|2|GLT:Description|@s60|"
    "Credit Debit|5|2|GLT:CreditDebit|@s1|"
    "Amount|5|2|GLT:Amount|@n15.2|"
    "Tax|5|2|GLT:Tax|@n-21.2|"
    "Billed|5|2|GLT:Billed|@n3|"
    "Vendor ID Number|5|2|GLT:VendorID|@n13|"
    "Employee ID Number|5|2|GLT:EmployeeID|@n13|"
    "Customer ID Number|5|2|GLT:CustomerID|@n13|"
    "Invoice Number|5|2|GLT:APInvoiceID|@n_6|"
    "Invoice Number|5|2|GLT:ARInvoiceID|@n_6|"
    "User ID|5|2|GLT:UserID|@s3|"
    "Amount Billed|5|2|GLT:AmountBilled|@n-21.2|"
    "Billing Invoice ID|5|2|GLT:BillingInvoiceID|@n13|"
    "Item ID Number|5|2|GLT:ItemID|@s25|"
    "Work Order ID|5|2|GLT:WorkOrderID|@s15|"
    "Location ID|5|2|GLT:LocationID|@s10|"
    "Bin ID|5|2|GLT:BinID|@s10|"
    "Serial ID|5|2|GLT:SerialID|@n13|"
    "Job Billing|5|2|GLT:JobBilling|@n3|"
    "PRT rans IID|5|2|GLT:PRTransIID|@n13|"
    "PRQ uantity OT|5|2|GLT:PRQuantityOT|@n10.2|"
    "PRQ uantity PT|5|2|GLT:PRQuantityPT|@n10.2|"
    "PRA mount OT|5|2|GLT:PRAmountOT|@n15.2|"
    "PRA mount PT|5|2|GLT:PRAmountPT|@n15.2|"
    "Trouble Scan|5|2|GLT:TroubleScan|@n3|"
    "'JCCost'|3|-2|JCCost||"
    "Record ID|5|3|JCC:RecordID|@s24|"
    "Entry Mask|5|3|JCC:EntryMask|@s14|"
    "Job ID|5|3|JCC:JobID|@s10|"
    "Cost Code|5|3|JCC:CostCode|@s10|"
    "Cost Type|5|3|JCC:CostType|@s1|"
    "Group Code|5|3|JCC:GroupCode|@s3|"
    "Original Budget|5|3|JCC:OriginalBudget|@n14.2|"
    "Change Order Total|5|3|JCC:ChangeOrders|@n-21.2|"
    "Current Budget|5|3|JCC:CurrentBudget|@n14.2|"
    "Prior Month Budget|5|3|JCC:PriorMonthBudget|@n-21.2|"
    "Cost To Date|5|3|JCC:CostToDate|@n-14.2|"
    "Unit Name|5|3|JCC:UnitName|@s8|"
    "Original Unit Budget|5|3|JCC:OriginalUnitBudget|@n-20.4|"
    "Change Order Units|5|3|JCC:ChangeOrderUnits|@n-20.4|"
    "Current Unit Budget|5|3|JCC:CurrentUnitBudget|@n-20.4|"
    "Units To Date|5|3|JCC:UnitsToDate|@n-20.4|"
    "Units This Posting|5|3|JCC:UnitsThisPosting|@n-20.4|"
    "Percent Complete|5|3|JCC:PercentComplete|@n7.2|"
    "Field Report Value|5|3|JCC:FieldReportValue|@n-21.2|"
    "Cost To Complete Reported|5|3|JCC:CostToCompleteReported|@n-21.2|"
    "Addl Cost To Complete Reported|5|3|JCC:AddlCostToCompleteReported|@n-21.2|"
    "Field Report Value Changed|5|3|JCC:FieldReportValueChanged|@n3|"
    "Field Report Quantity|5|3|JCC:FieldReportQuantity|@n-21.2|"
    "Field Report Quantity Changed|5|3|JCC:FieldReportQuantityChanged|@n3|"
    "Vendor No|5|3|JCC:VendorNo|@n6_|"
    "Past Year Costs|5|3|JCC:PastYearCosts|@N14.2|"
    "Committed Costs|5|3|JCC:CommittedCosts|@n14.2|"
    "Cost This Posting|5|3|JCC:CostThisPosting|@n14.2|"
    "Temporary Field Costs|5|3|JCC:TemporaryFieldCosts|@n14.2|"
    "Workers Comp|5|3|JCC:WorkersComp|@s8|"
    "Liability Craft ID|5|3|JCC:Liability|@s8|"
    "Percent Burden|5|3|JCC:PercentBurden|@N6.2|"
    "Control Account|5|3|JCC:ControlAccount|@s12|"
    "Certified Craft|5|3|JCC:CertifiedCraft|@s8|"
    "Quantity Source|5|3|JCC:QuantitySource|@s5|"
    "Temporary Field Units|5|3|JCC:TemporaryFieldUnits|@n-20.4|"
    "Actual Burden Expense|5|3|JCC:ActualBurdenExpense|@n14.2|"
    "Applied Burden Expense|5|3|JCC:AppliedBurdenExpense|@n14.2|"
    "Unpaid Amount|5|3|JCC:UnpaidAmount|@n14.2|"
    "Tax Amount|5|3|JCC:TaxAmount|@n-21.2|"
    "Billed This Posting|5|3|JCC:BilledThisPosting|@n-21.2|"
    "Billed To Date|5|3|JCC:BilledToDate|@n-21.2|"
    "Piecework Rate|5|3|JCC:PieceworkRate|@n-11.2|"
    "Fringe Table|5|3|JCC:FringeTable|@n6|"
    "Description|5|3|JCC:Description|@s100|"
    "New Cost To Date|5|3|JCC:NewCostToDate|@n-14.2|"
    "New Units To Date|5|3|JCC:NewUnitsToDate|@n-20.4|"
    "Retention Percent|5|3|JCC:RetentionPercent|@n-7.2|"
    "Original Contract|5|3|JCC:OriginalContract|@n-21.2|"
    "Installed Units|5|3|JCC:InstalledUnits|@n-20.4|"
    "Billing Code|5|3|JCC:BillingCode|@s20|"
    "Billing Unit Price|5|3|JCC:BillingUnitPrice|@n-20.4|"
    "Billing Revenue|5|3|JCC:BillingRevenue|@n-21.2|"
    "Backcharged|5|3|JCC:Backcharged|@n-21.2|"
    "Duration|5|3|JCC:Duration|@n6|"
    "Tracking Unit Name|5|3|JCC:TrackingUnitName|@s8|"
    "Tracking Unit Budget|5|3|JCC:TrackingUnitBudget|@n-20.4|"
    "Tracking Units To Date|5|3|JCC:TrackingUnitsToDate|@n-20.4|"
    "Contract Number|5|3|JCC:ContractNumber|@s30|"
    "Contract Date|5|3|JCC:ContractDate|@d17|"
    "Memo|5|3|JCC:Memo|@s255|"
    "'JCHeader'|3|-3|JCHeader||"
    "Lot Description|5|4|JCH:LotDescription|@s255|"
    "Job ID|5|4|JCH:JobID|@s10|"
    "Job Name|5|4|JCH:JobName|@s50|"
    "Original Contract|5|4|JCH:OriginalContract|@n14.2|"
    "Current Contract|5|4|JCH:CurrentContract|@n14.2|"
    "Prior Month Contract|5|4|JCH:PriorMonthContract|@n-21.2|"
    "Billed|5|4|JCH:Billed|@n14.2|"
    "Received|5|4|JCH:Received|@n14.2|"
    "Retained|5|4|JCH:Retained|@n14.2|"
    "Eight Hour Law|5|4|JCH:EightHourLaw|@n3|"
    "Bank Name|5|4|JCH:BankName|@s50|"
    "Bank Address|5|4|JCH:BankAddress|@s50|"
    "Bank Address 2|5|4|JCH:BankAddress2|@s50|"
    "Bank City|5|4|JCH:BankCity|@s30|"
    "Bank State|5|4|JCH:BankState|@s2|"
    "Bank Zip|5|4|JCH:BankZip|@s10|"
    "Bank Phone|5|4|JCH:BankPhone|@s20|"
    "Bank Contact|5|4|JCH:BankContact|@s20|"
    "Loan No|5|4|JCH:LoanNo|@s20|"
    "Loan Date|5|4|JCH:LoanDate|@d17|"
    "Loan Due Date|5|4|JCH:LoanDueDate|@d17|"
    "Loan Amount|5|4|JCH:LoanAmount|@n-21.2|"
    "Interest Rate|5|4|JCH:InterestRate|@n-7.2|"
    "Architect Name|5|4|JCH:ArchitectName|@s50|"
    "Architect Address|5|4|JCH:ArchitectAddress|@s50|"
    "Architect Address 2|5|4|JCH:ArchitectAddress2|@s50|"
    "Architect City|5|4|JCH:ArchitectCity|@s30|"
    "Architect State|5|4|JCH:ArchitectState|@s2|"
    "Architect Zip|5|4|JCH:ArchitectZip|@s10|"
    "Architect Phone|5|4|JCH:ArchitectPhone|@s20|"
    "Architect Contact|5|4|JCH:ArchitectContact|@s20|"
    "Architect Job No|5|4|JCH:ArchitectJobNo|@s20|"
    "Architect Contract Date|5|4|JCH:ArchitectContractDate|@d1|"
    "Last App Date|5|4|JCH:LastAppDate|@d1|"
    "Prev App Date|5|4|JCH:PrevAppDate|@d1|"
    "App No|5|4|JCH:AppNo|@s6|"
    "Dist Owner|5|4|JCH:DistOwner|@n3|"
    "Dist Architect|5|4|JCH:DistArchitect|@n3|"
    "Dist Contractor|5|4|JCH:DistContractor|@n3|"
    "Dist Other 1|5|4|JCH:DistOther1|@n3|"
    "Dist Other 2|5|4|JCH:DistOther2|@n3|"
    "Dist Other 1 Desc|5|4|JCH:DistOther1Desc|@s20|"
    "Dist Other 2 Desc|5|4|JCH:DistOther2Desc|@s20|"
    "Print Bonding|5|4|JCH:PrintBonding|@n3|"
    "Active|5|4|JCH:Active|@n3|"
    "Job is Closed|5|4|JCH:Closed|@n3|"
    "Type|5|4|JCH:Type|@s1|"
    "Customer ID|5|4|JCH:CustomerID|@n13|"
    "Income Control|5|4|JCH:IncomeControl|@s12|"
    "Address|5|4|JCH:Address|@s50|"
    "Address 2|5|4|JCH:Address2|@s50|"
    "City|5|4|JCH:City|@s30|"
    "State|5|4|JCH:State|@s2|"
    "Zip|5|4|JCH:Zip|@s10|"
    "Project Manager|5|4|JCH:ProjectManager|@s30|"
    "Superintendent|5|4|JCH:Superintendent|@s30|"
    "Foreman|5|4|JCH:Foreman|@s30|"
    "Salesman|5|4|JCH:Salesman|@s30|"
    "Phone|5|4|JCH:Phone|@s20|"
    "Fax|5|4|JCH:Fax|@s20|"
    "Begin Const Date|5|4|JCH:BeginConstDate|@d17|"
    "Estimated Completion Date|5|4|JCH:EstimatedCompletionDate|@d17|"
    "Substantial Completion Date|5|4|JCH:SubstantialCompletionDate|@d1|"
    "Completion Date|5|4|JCH:CompletionDate|@d1|"
    "Customer Contact|5|4|JCH:CustomerContact|@s20|"
    "Subdivision|5|4|JCH:Subdivision|@s20|"
    "Lot|5|4|JCH:Lot|@s10|"
    "Plan No|5|4|JCH:PlanNo|@s20|"
    "Building Description|5|4|JCH:BuildingDescription|@s50|"
    "Construction Class|5|4|JCH:ConstructionClass|@s10|"
    "Lot Size|5|4|JCH:LotSize|@s20|"
    "Square Footage 1|5|4|JCH:SquareFootage1|@n12.2|"
    "Square Footage 2|5|4|JCH:SquareFootage2|@n12.2|"
    "Square Footage 3|5|4|JCH:SquareFootage3|@n12.2|"
    "Estimated Sales Price|5|4|JCH:EstimatedSalesPrice|@n14.2|"
    "Certified Job|5|4|JCH:CertifiedJob|@n3|"
    "Contract No|5|4|JCH:ContractNo|@s30|"
    "Wage Decision No|5|4|JCH:WageDecisionNo|@s30|"
    "General Sub|5|4|JCH:GeneralSub|@s1|"
    "General Contractor Name|5|4|JCH:GeneralContractorName|@s40|"
    "General Address|5|4|JCH:GeneralAddress|@s40|"
    "General City|5|4|JCH:GeneralCity|@s30|"
    "General State|5|4|JCH:GeneralState|@s2|"
    "General Zip|5|4|JCH:GeneralZip|@s10|"
    "General Phone|5|4|JCH:GeneralPhone|@s20|"
    "Payroll Number|5|4|JCH:PayrollNumber|@n6|"
    "Submitter Name|5|4|JCH:SubmitterName|@s40|"
    "Submitter Title|5|4|JCH:SubmitterTitle|@s30|"
    "FBP aid To Plan|5|4|JCH:FBPaidToPlan|@n3|"
    "FBP aid In Cash|5|4|JCH:FBPaidInCash|@n3|"
    "Certified Remarks|5|4|JCH:CertifiedRemarks|@s120|"
    "Tax State|5|4|JCH:TaxState|@s2|"
    "Unemp State|5|4|JCH:UnempState|@s2|"
    "WCS tate|5|4|JCH:WCState|@s2|"
    "LBS tate|5|4|JCH:LBState|@s2|"
    "Tax Locality|5|4|JCH:TaxLocality|@s5|"
    "Tax Locality 2|5|4|JCH:TaxLocality2|@s5|"
    "Governing Region|5|4|JCH:GoverningRegion|@s20|"
    "County|5|4|JCH:County|@s20|"
    "Tax ID|5|4|JCH:TaxID|@s20|"
    "Peak Employment Count|5|4|JCH:PeakEmploymentCount|@n3|"
    "Peak Employment Date|5|4|JCH:PeakEmploymentDate|@d17|"
    "Billing Types|5|4|JCH:BillingTypes|@s5|"
    "Labor Markup|5|4|JCH:LaborMarkup|@n-11.4|"
    "Material Markup|5|4|JCH:MaterialMarkup|@n-11.4|"
    "Subcontract Markup|5|4|JCH:SubcontractMarkup|@n-11.4|"
    "Equipment Markup|5|4|JCH:EquipmentMarkup|@n-11.4|"
    "General Markup|5|4|JCH:GeneralMarkup|@n-11.4|"
    "Burden Markup|5|4|JCH:BurdenMarkup|@n-11.4|"
    "Labor Flag|5|4|JCH:LaborFlag|@s1|"
    "Material Flag|5|4|JCH:MaterialFlag|@s1|"
    "Subcontract Flag|5|4|JCH:SubcontractFlag|@s1|"
    "Equipment Flag|5|4|JCH:EquipmentFlag|@s1|"
    "General Flag|5|4|JCH:GeneralFlag|@s1|"
    "Burden Flag|5|4|JCH:BurdenFlag|@s1|"
    "Next Phase|5|4|JCH:NextPhase|@n6|"
    "Unit For Quantity Calc|5|4|JCH:UnitForQuantityCalc|@s5|"
    "AIA|5|4|JCH:AIA|@n3|"
    "Prior Billed|5|4|JCH:PriorBilled|@n14.2|"
    "Prior Stored Material|5|4|JCH:PriorStoredMaterial|@n14.2|"
    "Prior Retainage|5|4|JCH:PriorRetainage|@n14.2|"
    "Current Billed|5|4|JCH:CurrentBilled|@n14.2|"
    "Current Stored Material|5|4|JCH:CurrentStoredMaterial|@n14.2|"
    "Current Retainage|5|4|JCH:CurrentRetainage|@n14.2|"
    "Pending Billed|5|4|JCH:PendingBilled|@n14.2|"
    "Pending Stored Material|5|4|JCH:PendingStoredMaterial|@n14.2|"
    "Pending Retainage|5|4|JCH:PendingRetainage|@n14.2|"
    "Default AIA Retainage|5|4|JCH:DefaultAIARetainage|@n4~%~|"
    "AIAS tate|5|4|JCH:AIAState|@s15|"
    "AIAC ounty|5|4|JCH:AIACounty|@s15|"
    "AIAP rint Architect|5|4|JCH:AIAPrintArchitect|@n3|"
    "AIAS tart Date|5|4|JCH:AIAStartDate|@d1|"
    "AIAE nd Date|5|4|JCH:AIAEndDate|@d1|"
    "AIAN otary|5|4|JCH:AIANotary|@s40|"
    "AIAN otary Expires|5|4|JCH:AIANotaryExpires|@d17|"
    "Billing Day|5|4|JCH:BillingDay|@n3|"
    "Prior Years Cost|5|4|JCH:PriorYearsCost|@n-21.2|"
    "Prior Years Profit|5|4|JCH:PriorYearsProfit|@n-21.2|"
    "Prior Years Billings|5|4|JCH:PriorYearsBillings|@n-21.2|"
    "Estimated Total Cost|5|4|JCH:EstimatedTotalCost|@n-21.2|"
    "Completion Status|5|4|JCH:CompletionStatus|@s1|"
    "Temp Comp Status|5|4|JCH:TempCompStatus|@s1|"
    "Department ID|5|4|JCH:DepartmentID|@s5|"
    "User Defined Field 1|5|4|JCH:UD1|@s40|"
    "User Defined Field 2|5|4|JCH:UD2|@s40|"
    "User Defined Field 3|5|4|JCH:UD3|@s40|"
    "User Defined Field 4|5|4|JCH:UD4|@s40|"
    "User Defined Field 5|5|4|JCH:UD5|@s40|"
    "User Defined Field 6|5|4|JCH:UD6|@s40|"
    "User Defined Field 7|5|4|JCH:UD7|@s40|"
    "User Defined Field 8|5|4|JCH:UD8|@s40|"
    "User Defined Field 9|5|4|JCH:UD9|@s40|"
    "User Defined Field 10|5|4|JCH:UD10|@s40|"
    "Classification|5|4|JCH:Classification|@s20|"
    "Retention Reconciled|5|4|JCH:RetentionReconciled|@n-21.2|"
    "Total Cost To Date|5|4|JCH:TotalCostToDate|@n-21.2|"
    "UPB|5|4|JCH:UPB|@n3|"
    "Tag For Close|5|4|JCH:TagForClose|@n3|"
    "Target Fringes|5|4|JCH:TargetFringes|@n3|"
    "AIAE xtra Columns|5|4|JCH:AIAExtraColumns|@n3|"
    "Contract Date|5|4|JCH:ContractDate|@d17|"
    "'ARCust'|4|-4|ARCust||"
    "Customer ID|5|5|ARC:CustomerID|@n_5|"
    "One Time Customer|5|5|ARC:OneTimeCustomer|@n3|"
    "Customer Name|5|5|ARC:CustomerName|@s50|"
    "Address|5|5|ARC:Address|@s50|"
    "Address 2|5|5|ARC:Address2|@s50|"
    "City|5|5|ARC:City|@s30|"
    "State|5|5|ARC:State|@s2|"
    "Zip|5|5|ARC:Zip|@s10|"
    "Phone Number|5|5|ARC:Phone|@s20|"
    "Fax Number|5|5|ARC:Fax|@s20|"
    "Email|5|5|ARC:Email|@s60|"
    "Web Site|5|5|ARC:WebSite|@s40|"
    "Contact|5|5|ARC:Contact|@s40|"
    "Type|5|5|ARC:Type|@s1|"
    "Active|5|5|ARC:Active|@n3|"
    "Tax Rate|5|5|ARC:TaxRate|@n10.3|"
    "Tax Rate 2|5|5|ARC:TaxRate2|@n10.3|"
    "Tax Rate 3|5|5|ARC:TaxRate3|@n10.3|"
    "Tax Desc|5|5|ARC:TaxDesc|@s25|"
    "Tax Desc 2|5|5|ARC:TaxDesc2|@s25|"
    "Tax Desc 3|5|5|ARC:TaxDesc3|@s25|"
    "Current Balance|5|5|ARC:CurrentBalance|@n14.2|"
    "Amount Last Payment|5|5|ARC:AmountLastPayment|@n14.2|"
    "Date Last Payment|5|5|ARC:DateLastPayment|@d17|"
    "Due Terms|5|5|ARC:DueTerms|@s20|"
    "Due Type|5|5|ARC:DueType|@s1|"
    "Due Days|5|5|ARC:DueDays|@n3|"
    "Discount Terms|5|5|ARC:DiscountTerms|@s20|"
    "Discount Type|5|5|ARC:DiscountType|@s1|"
    "Discount Days|5|5|ARC:DiscountDays|@n3|"
    "Discount Rate|5|5|ARC:DiscountRate|@n5.2|"
    "Finance Charge|5|5|ARC:FinanceCharge|@n-7.2|"
    "Credit Limit|5|5|ARC:CreditLimit|@n-21.2|"
    "Qualifier Field|5|5|ARC:QualifierField|@s10|"
    "Price Level|5|5|ARC:PriceLevel|@n3|"
    "Comment 1|5|5|ARC:Comment1|@s30|"
    "Comment 2|5|5|ARC:Comment2|@s30|"
    "Aging 0|5|5|ARC:Aging0|@n3|"
    "Aging 1|5|5|ARC:Aging1|@n3|"
    "Aging 2|5|5|ARC:Aging2|@n3|"
    "Aging 3|5|5|ARC:Aging3|@n3|"
    "Aging 4|5|5|ARC:Aging4|@n3|"
    "Aging 5|5|5|ARC:Aging5|@n3|"
    "User Defined Field 1|5|5|ARC:UD1|@s40|"
    "User Defined Field 2|5|5|ARC:UD2|@s40|"
    "User Defined Field 3|5|5|ARC:UD3|@s40|"
    "User Defined Field 4|5|5|ARC:UD4|@s40|"
    "User Defined Field 5|5|5|ARC:UD5|@s40|"
    "User Defined Field 6|5|5|ARC:UD6|@s40|"
    "User Defined Field 7|5|5|ARC:UD7|@s40|"
    "User Defined Field 8|5|5|ARC:UD8|@s40|"
    "User Defined Field 9|5|5|ARC:UD9|@s40|"
    "User Defined Field 10|5|5|ARC:UD10|@s40|"
    "Ship To Name|5|5|ARC:ShipToName|@s40|"
    "Ship To Address 1|5|5|ARC:ShipToAddress1|@s40|"
    "Ship To Address 2|5|5|ARC:ShipToAddress2|@s40|"
    "Ship To City|5|5|ARC:ShipToCity|@s25|"
    "Ship To State|5|5|ARC:ShipToState|@s2|"
    "Ship To Zip|5|5|ARC:ShipToZip|@s10|"
    "Tax Code|5|5|ARC:TaxCode|@s10|"
    "Current Finance Charge|5|5|ARC:CurrentFinanceCharge|@n-21.2|"
    "@Others|1|0| ||"
    "@Data|2|-1| ||"
    "CompanyName|5|2|CompanyName|@s50|";

// The row copies the kit keeps: every table of the view and the company
// name, whole.
struct RowCopy {
  // The members are full copies of the global record buffers, not references to them, so a later
  // read into GLT or JCH leaves a saved row as it was. The braces give them their zero state,
  // which is what put() writes to the globals if nothing has been taken yet.
  GLTRANS_Record glt{};
  APINV_Record api{};
  JCHEADER_Record jch{};
  JCCOST_Record jcc{};
  ARCUST_Record arc{};
  ARINV_Record ari{};
  // No join brings USERFILE into the view, but Run's table list names it, so its buffer is kept
  // and put back together with the row.
  USERFILE_Record usr{};
  // decltype ties the copy to the global's own declaration: if COMPANYNAME is made longer, this
  // member follows and the name is not cut.
  decltype(COMPANYNAME) company{};
  // Reads the globals as they stand at the moment of the call, so it has to run while the wanted
  // row is still in the buffers. The list of tables here, the one in put() and the members above
  // must stay the same: a table left out here would come back from put() as an empty record.
  void take() {
    glt = GLT, api = API, jch = JCH, jcc = JCC, arc = ARC, ari = ARI, usr = USR;
    company = COMPANYNAME;
  }
  // Overwrites all seven record buffers and the company name, whatever they hold by then. The copy
  // itself does not change, so the same row can be put back more than once.
  void put() const {
    GLT = glt, API = api, JCH = jch, JCC = jcc, ARC = arc, ARI = ari, USR = usr;
    COMPANYNAME = company;
  }
};

// Feeds the template kit with ledger rows. The constructor builds the view and hands it to the
// base, NEXTRECORD passes over rows that visible() refuses, and the save and restore overrides
// keep the last two saved rows. The rows travel in the global record buffers (GLT, JCH and so on),
// not in return values, so the methods depend on what the last read left there.
class DetailTemplateReport : public TemplateReport {
 public:
  // The two flags go to the base as addresses, so it works on the globals themselves and not on
  // values copied when the report was built.
  DetailTemplateReport()
      : TemplateReport({kDetailPdfName, "Job Cost Detail Listing", &PdfRequested, &ViewPdfWhenDone}) {
    // The ledger is the view's primary table: the joins below hang on its row, directly or through
    // the job, and the same table is given to Run as the main one.
    view_.Init(GLTRANS);
    // The budget line is found by the row's subsidiary code matched with the line's record ID, not
    // by job, cost code and cost type separately. Both fields are 24 characters wide in the
    // dictionary's pictures.
    view_.AddJoin(JCCOST, JCC_KEYRECORDID, {"GLT:SubsidiaryCode"});
    // the row's own job: an income row has no budget line to name it
    view_.AddJoin(JCHEADER, JCH_KEYJOBID, {"GLT:JobID"});
    // The customer is reached through the job, not through the row's own GLT:CustomerID. The join
    // depends on a JCH field, so it comes after the one that brings JCHEADER in, and a row whose
    // job is not found has no customer by this path either.
    view_.AddJoin(ARCUST, ARC_KEYCUSTOMERID, {"JCH:CustomerID"});
    // The two invoice joins use separate fields of the ledger row, so the receivable and the
    // payable invoice are looked up independently. The dictionary lists no field of either table,
    // yet both are joined here, copied in RowCopy and named in Run's table list.
    view_.AddJoin(ARINV, ARI_KEYINVOICEID, {"GLT:ARInvoiceID"});
    view_.AddJoin(APINV, API_KEYINVOICEID, {"GLT:APInvoiceID"});
    // The base gets the address of a member, so the pointer is good just as long as this object
    // lives and stays where it is. A copied or moved report would carry a VIEW that still points
    // into the first one.
    VIEW = &view_;
  }
  // The rule calls this function with a table's name when a read of its own fails. The member is
  // public because PRINTJCDETAILQX has to call readSignedOnUser() on it before the first row is
  // judged; visible() then asks it about the rows.
  PayrollRule payroll{[](std::string_view table) { ReadFailed(table); }};

  // Replaces the base's step to the next row with one that goes on until a row may be shown or the
  // reading ends. The caller gets no sign of the rows passed over, so they cannot reach a total or
  // a group break. If rows 2 and 3 are hidden, the call after row 1 reads 2, 3 and 4 and returns
  // with row 4 in the buffers.
  void NEXTRECORD() override {
    for (;;) {
      CRUNTIMEREPORT::NEXTRECORD();
      // The error code is tested before the row. After the end or a failed read the buffers hold
      // no new row to judge, and if the row left in them were a hidden one, the loop would never
      // finish. The code stays set for the caller to see.
      if (FETCHERRORCODE != 0 || visible()) return;
    }
  }
  // Takes the row now in the globals as the current one and moves the one saved before it to
  // previous_. After saves at rows A, B and C, current_ holds C, previous_ holds B, and A is gone.
  void SAVERECORDS() override {
    // The shift must come before take(): the other way round both copies would hold the new row,
    // and RESTOREPREVIOUS would bring back the wrong one.
    previous_ = current_;
    current_.take();
  }
  // Brings back the row of the last SAVERECORDS, which need not be the last row read. The copies
  // are not shifted, so it can be called in any order with RESTOREPREVIOUS.
  void RESTORERECORDS() override { current_.put(); }
  // Brings back the row saved before the last one. After a single save that is still the empty
  // starting copy, so the globals are then cleared and not left as they were.
  void RESTOREPREVIOUS() override { previous_.put(); }

 private:
  // Judges the row now in GLT, so it is right only straight after a successful read. Both tests
  // use the ledger row's own fields, and the answer therefore does not depend on whether the joins
  // found a job or a budget line. A row has to pass both of them.
  bool visible() {
    // Zero means the user is not held to one manager; the job test is then skipped and no list is
    // read.
    if (forcedManager != 0) {
      // The manager's jobs, read once for the run's manager.
      if (!managers_ || managersOf_ != forcedManager) {
        // The list is built at the first row that needs it and kept for those that follow. It is
        // built again if forcedManager differs from the number it was made for: with a list for
        // manager 12 and forcedManager now 15, the rows are judged by 15's jobs.
        managers_ = ManagerLimit({forcedManager});
        // Noted together with the list. Without it the comparison above would fail for each row
        // and the jobs would be read again every time.
        managersOf_ = forcedManager;
      }
      // The job ID is a fixed-width field, so its trailing blanks are taken off before it is
      // looked up. The test comes before the payroll rule, and a row refused here is not put to
      // that rule at all.
      if (!managers_->admits(GLT.JobID.clipped())) return false;
    }
    // The rule decides from the employee number, the payroll transaction number and the
    // description of the row, and its answer is final. It relies on the user's rights having been
    // read at the start of the run.
    return payroll.showsRow(GLT.EmployeeID, GLT.PRTransIID, GLT.Description.view());
  }

  // The base's VIEW points here, so this member must not be replaced while a run is under way.
  db::VIEWMANAGER view_;
  // The last saved row and the one saved before it. They are written by SAVERECORDS alone; the two
  // restore methods just read them.
  RowCopy current_, previous_;
  // Empty until a row is judged under a manager limit, so a run without such a limit never builds
  // it. The check in visible() has to stay before the dereference.
  std::optional<ManagerLimit> managers_;
  // The manager that managers_ was read for. The starting zero cannot be mistaken for a real one,
  // since visible() compares it only when forcedManager is not zero.
  std::uint32_t managersOf_ = 0;
};

}  // namespace

// The length comes from the array's size less the closing null, so the text is not scanned: "AB"
// would take three bytes and give a view of two. The array is static, and the view stays good for
// the whole program. Its literals are joined into one string, so an entry must end with its own
// bar; without it the picture of one entry would run into the caption of the next.
std::string_view DetailDesignerDictionary() { return {kDictionary, sizeof kDictionary - 1}; }

}  // namespace tlyjc::detail

// Entry point with C linkage and no arguments or return value: what to print comes from globals,
// and the outcome goes back in GLOBALRESPONSE. It builds the report, gives it the dictionary and
// leaves the rest to Run, which is also handed the check that may stop the run before it prints.
extern "C" void PRINTJCDETAILQX() {
  using namespace tlyjc;
  using namespace tlyjc::detail;
  // The report lives for this call only. The start check below holds a reference to it and the
  // base holds a pointer to its view, so neither may be used after the return.
  DetailTemplateReport r;
  // Set before Run, because Run is the one call that does the work and the dictionary has to be in
  // place by then.
  r.SETDICTIONARY(DetailDesignerDictionary());
  // Run's result is cut to eight bits for the global. The table list holds the view's six tables
  // and USERFILE, which the check of the user's rights needs; a table newly joined in the
  // constructor belongs in this list too.
  GLOBALRESPONSE = static_cast<std::uint8_t>(
      r.Run(kType,
            {&APINV_Decl, &ARCUST_Decl, &ARINV_Decl, &GLTRANS_Decl, &JCCOST_Decl, &JCHEADER_Decl, &USERFILE_Decl},
            GLTRANS_Decl, [&r] {
              // Without the user's rights every payroll row would pass for
              // one he may not see: the run stops and says why.
              const db::ReadMark reads = db::readMark();
              // True lets the run go on. The mark was taken just before this read, so a failure
              // left over from earlier work is not taken for the reason of this one.
              if (r.payroll.readSignedOnUser()) return true;
              // Looks for a read failure recorded after the mark, which names the table and error
              // that really stopped the read.
              const std::optional<db::ReadFailure> f = db::readFailureSince(reads);
              // If nothing was recorded, the message falls back on the user table and the error
              // state at this moment. One way or the other the user is given a reason before the
              // run ends.
              r.READFAILED(f ? *f : db::ReadFailure{"UserFile", rt::saveError()});
              // False tells Run to stop, so no row is judged by rights that were not read.
              return false;
            }));
}
