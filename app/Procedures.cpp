// The procedure table: how a user reaches every procedure the library
// exports. A procedure added to the library gets one row here (see
// "Host program" in docs/ARCHITECTURE.md):
//   Entry(Menu::Reports, "Job &Analysis Reports", "BROWSEJCANALYSISLIMITS", "Your saved job cost analysis reports: add, change, print.")  a menu entry
//   JobFirst(Menu::Jobs, "&Duplicate an Existing Job…", "DUPLICATEJOB", "Copy budgets, phases and other parts of an existing job into a job you choose.")     asks for a job first
//   From("BROWSEJCHEADER", "UPDATEJCHEADER", "tip")                                 opened by its caller
// Menu entries show in the order of their rows.
#include "app/Procedures.h"

#include "app/JobDocuments.h"

#include <algorithm>
#include <map>
#include <cctype>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "kits/RuntimeReport.h"

namespace tallyra {

namespace {

// A new submission of the job the job step chose.
void primeSubmission(const Procedure&) {
  // startProcedure has put the chosen job into JCH by the time this runs, so its id can be copied
  // from there. The clear comes first: it keeps the values of an earlier submission out of the new
  // record, and done after the copy it would wipe the job id again.
  CLEAR(JCCH);
  JCCH.JobID = JCH.JobID;
  // startProcedure sets GLOBALREQUEST to 0 just before it calls a row's priming, so the insert
  // request has to be made here. Made any earlier, it would be reset before the form starts.
  GLOBALREQUEST = InsertRecord;
}

// A designer-laid report: print or design, and the template file (the
// report's own templates listed first).
void primeDesignedReport(const Procedure& p) { kits::AskTemplateAndAction(p.name); }

// Wraps a finished table row. The row comes in by value, its prime pointer is replaced, and the
// changed copy is returned with the other fields as they were. A priming the inner row already had
// is lost, so a row that needs two preparations needs one function that does both, as
// primeDesignedDocument does.
constexpr Procedure Designed(Procedure p) {
  p.prime = primeDesignedReport;
  return p;
}

// A document printed from the menu: no record handed over, so its select
// window asks which one to print.
void primeDesignedDocument(const Procedure& p) {
  // DECIMALVARIABLE is a global that keeps its value after the procedure that used it: picking an
  // owner change order with COID 57 through chooseJobDocument leaves 57 there. Without this reset,
  // a document started from the menu afterwards would find that old id as if a caller had handed
  // it over.
  DECIMALVARIABLE = 0;
  // The rest is the same as for any designed report, and p goes along because the template
  // question is asked under the report's own name.
  primeDesignedReport(p);
}

// Use this in place of Designed, not inside it. Both write the same prime field and the outer
// wrapper wins, so Designed(DesignedDocument(row)) would lose the reset of DECIMALVARIABLE.
constexpr Procedure DesignedDocument(Procedure p) {
  p.prime = primeDesignedDocument;
  return p;
}

}  // namespace

// Recognises a designed report by the priming function its row carries, so wrapping a row in
// Designed or DesignedDocument is enough to mark it. A row without priming, or with
// primeSubmission, gives false. If another priming for designed reports is added, it has to be
// added to this comparison too, or its rows will count as ordinary procedures.
bool isDesignedReport(const Procedure& p) {
  return p.prime == primeDesignedReport || p.prime == primeDesignedDocument;
}

// The menus, the starting of procedures and the wording of messages all read this one table. It is
// built on the first call, and later calls return the same vector, which is const and lives until
// the program ends. That is why findProcedure can return pointers into it; returning the vector by
// value would leave those pointers dangling.
const std::vector<Procedure>& procedures() {
  // A submenu stands where the first row naming its group stands. Group texts are compared as
  // strings, ampersand included, so "D&ocuments" and "&Documents" in one menu would make two
  // submenus. A name must match the exported symbol letter for letter once ':' has become '_',
  // because the symbol lookup distinguishes case; a misspelt one shows as a greyed entry. For a
  // row without a caption, messages take their words from the start of the description, so begin
  // it with a short clause that reads well alone.
  static const std::vector<Procedure> list = {
      // Started and stopped by the program.
      ByProgram("TLYJC:INIT", "Starts the library with the program's error and settings objects."),
      ByProgram("TLYJC:KILL", "Stops the library before the program ends."),
      ByProgram("TLYJC_SETHALT", "Hands the library the program's own end: the program closes the company and ends."),
      ByProgram("TLYJC_SETNAMER", "Hands the library the program's names of its procedures, so that its messages use the menus' words."),
      ByProgram("TLYJC_RUN", "Runs a procedure for the program: what it lets escape stops it with a message instead of ending the program."),
      // Jobs.
      Toolbar(Entry(Menu::Jobs, "&Job Setup", "BROWSEJCHEADER", "Add, change, search and inactivate jobs.")),
      From("BROWSEJCHEADER", "UPDATEJCHEADER", "Job form \"Update the JCHeader File\": eleven tabs, nine lists, set-up wizard; insert, change, delete or view by the request global."),
      From("BROWSEJCHEADER", "SETJOBNUMBERLENGTH", "\"Select Number of Digits for Job Number\", shown when the first job is added."),
      TheJobStep("BROWSEJCHEADERALIAS", "\"Select a Job\" over the job table's alias, so the job in the JCHEADER buffer is not disturbed; used by job duplication."),
      JobFirst(Menu::Jobs, "&Duplicate an Existing Job…", "DUPLICATEJOB", "Copy budgets, phases and other parts of an existing job into a job you choose.", nullptr, "DUPLICATEJOB$WINDOW"),
      Entry(Menu::Jobs, "Job &Closing", "CLOSEJOBBROWSE", "Tag jobs, test them for closing, close or re-open them."),
      From("CLOSEJOBBROWSE", "GETCLOSINGPERIOD", "\"Job Closing Settings\": the user confirms the closing date and fiscal period for the closing run."),
      From("CLOSEJOBBROWSE", "PRINTJOBCLOSETEST", "\"Summary of Job Closing Test\" from the two lists the closing test gathered."),
      Entry(Menu::Jobs, "Critical &Path Scheduling", "BROWSECPSJOB", "Choose a job and plan its activities on the critical path.", nullptr, "Critical Path Scheduling Job Selection"),
      From("BROWSECPSJOB", "UPDATECRITICALPATH", "Scheduling window of one job: 60-day grid, critical chain, activities, report formats."),
      From("UPDATECRITICALPATH", "UPDATECPSLIMITS", "Form of one critical-path report format (chart kind, paper, orientation, start date)."),
      From("UPDATECRITICALPATH", "PRINTNETWORKDIAGRAM", "Network relationship diagram or bar chart of the job's critical path."),
      Entry(Menu::Jobs, "&Field Reports", "BROWSEFIELDREPORT", "Enter the completion of each budget line, then post it."),
      From("BROWSEFIELDREPORT", "SETCOMPLETIONPERCENTAGE", "One completion percentage for every budget line of the job (pending values)."),
      Entry(Menu::Jobs, "Project &Managers and Superintendents", "BROWSEPREMPMANAGER", "Choose which employees may be project managers and superintendents."),
      From("BROWSEPREMPMANAGER", "UPDATEPREMPMANAGER", "\"Changing Job Manager Settings\": role flags and manager password of one employee."),
      Entry(Menu::Jobs, "&Wage Rate Tables", "BROWSEPRWAGERATE", "The prevailing wage rates of every job.", nullptr, "Lookup Wage Rate Tables"),
      JobFirst(Menu::Jobs, "Certified Payroll &Submission…", "UPDATEJCCERTH", "Add a certified payroll submission to a job.", nullptr, "P1300$QUICKWINDOW", primeSubmission),
      // Opened from the job form.
      From("UPDATEJCHEADER", "COMPLIANCEWINDOW", "\"Statement of Compliance Information\" of a certified job; edits the job record buffer, lists the job's compliance exceptions."),
      From("UPDATEJCHEADER", "ChangeTaxDefaults", "\"Change Tax Defaults\": the job's payroll tax states and localities and the insurance switch, in the job form's record."),
      From("UPDATEJCHEADER", "UpdateJCWage", "\"Update the JCWage File\": one prevailing wage rate of a certified job, from the job form's Certification tab."),
      From("COMPLIANCEWINDOW", "UPDATEJCEXCEPT", "Compliance exception form (JCEXCEPT row), opened from COMPLIANCEWINDOW."),
      From("UPDATEJCHEADER", "UPDATEJCCOST", "Budget-line form \"Update the JCCost File\": defaults, figures, price-file budget, billing-phase link, cost to complete, change log."),
      From("UPDATEJCHEADER", "UPDATEJCPHASE", "Billing-phase form for jobs under automatic job billing."),
      From("UPDATEJCHEADER", "UPDATEJCPHASEAIA", "Scheduled-value (AIA draw) line form, including text lines and change-order lines."),
      From("UPDATEJCHEADER", "UPDATEJCPHASEUPB", "Unit-price billing-phase form tied to one budget line."),
      From("UPDATEJCHEADER", "UPDATEJCPHASECODES", "Attaches budget lines to one billing phase (writes JCBILLCODE rows at once)."),
      From("UPDATEJCHEADER", "UPDATEJCMANAGER", "Job manager form (\"Form JCManager\") on one JCMANAGER row; leaves the main-manager markers for the job form."),
      From("UPDATEJCHEADER", "UPDATEPRUNTABLJC", "Union wage table form; in \"Job Fringes\" mode the fringe table of one job and certified class."),
      From("UPDATEPRUNTABLJC", "UpdatePRUnDetJC", "\"Fringe Benefit\" line form of a union table."),
      From("UPDATEJCHEADER", "SelectEntryType", "\"Entry Type\": billing phase or change order, asked by the job form's billing-phase list."),
      From("UPDATEJCHEADER", "UpdateBondingParams", "\"Update Bonding Report Parameters\" of the job in the job record buffer (the job form saves it)."),
      From("UPDATEJCHEADER", "UpdateJCCOH", "Change-order header form \"Update the JCCOHead File\"."),
      From("UpdateJCCOH", "UpdateJCCOD", "Change-order detail line form."),
      From("UpdateJCCOD", "EDITSUBCHANGE", "\"Subcontract Change\" fields of a change-order detail line."),
      From("UPDATEJCCOST", "BROWSEJOBITEMS", "\"Item Breakdown\": inventory items the job needs and their ordered quantities; creates purchase orders for tagged items."),
      From("BROWSEJOBITEMS", "BROWSEJOBITEMDETAIL", "Purchase-order lines of the job for one required item."),
      From("BROWSEJOBITEMS", "BROWSEJOBITEMSGENERATEPOS", "\"Generate Purchase Orders for This Job\" over OrderLineQueue; no caller inside the library."),
      From("BROWSEJOBITEMSGENERATEPOS", "BROWSEJOBITEMSUPDATEPOS", "\"Change Settings for Creating an Item Purchase Order\": vendor and quantity of one order line (a form despite its prefix)."),
      From("UPDATEJCCOST", "BROWSEJCPIECE", "\"Piecework Rates for Individual Employees\" of a budget line."),
      From("BROWSEJCPIECE", "UPDATEJCPIECE", "Form of one employee's piecework rate."),
      From("UPDATEJCCOST", "EDITSUBCONTRACTINFO", "\"Subcontract Information\" of a budget line; prints the subcontract."),
      Called("UPDATEJCHEADER", "GETFIRSTPAYPERIOD", "Earliest pay-period date among the job's payroll detail lines; the job form uses it for the first certified pay period."),
      // Cost codes and budgets.
      Toolbar(Entry(Menu::CostCodes, "&Cost Codes", "BROWSEJCCODE", "Keep the cost-code dictionary and each code's defaults.")),
      From("BROWSEJCCODE", "UPDATEJCCODE", "Cost-code form (defaults per cost type, heading codes); can push defaults onto existing budget lines through ForceDefaults."),
      From("UPDATEJCCODE", "ForceDefaults", "\"Force Default Accounts\" onto the budget lines of a cost code."),
      Entry(Menu::CostCodes, "External Program &Equivalency Table", "EDITEQUIVALENCYTABLE", "Match an estimating program's codes to your cost codes."),
      From("EDITEQUIVALENCYTABLE", "BROWSEJCDLINK", "External codes; tags those linked to one cost code."),
      From("BROWSEJCDLINK", "UPDATEJCDLINK", "Form of one external code and its adjustment percent."),
      Entry(Menu::CostCodes, "&Default Cost Code Budget Line Items", "BROWSEDEFAULTBUDGET", "The budget lines every new job starts with."),
      From("BROWSEDEFAULTBUDGET", "UPDATEDEFAULTBUDGET", "Form of one default budget line (\"Form LimList\")."),
      JobFirst(Menu::CostCodes, "&Quick Budget Entry…", "QUICKBUDGETENTRY", "Enter a job's budget lines beside the cost-code dictionary."),
      From("QUICKBUDGETENTRY", "QUICKBUDGETENTRYDETAIL", "Entry window of one quick budget line (opened only by QUICKBUDGETENTRY)."),
      JobFirst(Menu::CostCodes, "&Budgeted Cost Codes of a Job…", "BROWSEJCCOST", "Look up the budgeted cost codes of a job.", nullptr, "BROWSEJCCOST$WINDOW"),
      From("BROWSEJCCOST", "SearchJob", "Search of jobs, budget lines or cost codes by any part of an id, a description or an address."),
      ForTheSuite("CODETYPELOOKUP", "\"Cost Code and Type\": picks a dictionary code with a cost type and a group into $CODETYPEGROUPFIELD for the suite's program that asks; alone it hands its choice to no one."),
      JobFirst(Menu::CostCodes, "&Adjust Imported Cost Code Budgets…", "ADJUSTBUDGETS", "Adjust a job's imported budgets line by line.", nullptr, "Adjust Imported Cost Code Budgets"),
      JobFirst(Menu::CostCodes, "Adjust A&ll Codes…", "ADJUSTBUDGETGLOBAL", "Apply one percentage to every imported budget line of a job.", nullptr, "ADJUSTBUDGETGLOBAL$WINDOW"),
      JobFirst(Menu::CostCodes, "D&uplicate Cost Code Budgets…", "DUPLICATECODES", "Copy a job's budgets into another group code.", nullptr, "Duplicate Cost Code Budgets"),
      // Change orders and billing.
      Entry(Menu::ChangeOrders, "&Purchase Options", "BROWSEPURCHASEOPTIONS", "Keep the purchase options buyers can add to a job."),
      From("BROWSEPURCHASEOPTIONS", "UPDATEPURCHASEOPTION", "Purchase option form: header and its line list."),
      From("UPDATEPURCHASEOPTION", "UPDATEPURCHASEOPTIONDETAIL", "Purchase option line form (cost code, type, cost, quantity, subcontractor)."),
      From("BROWSEPURCHASEOPTIONS", "IMPORTPURCHASEOPTION", "Inserts a purchase option into the job, as an approved change order or into the budgets."),
      JobFirst(Menu::ChangeOrders, "&Look Up a Change Order…", "LOOKUPCHANGEORDER", "Look up the change-order lines of a job.", nullptr, "LOOKUPCHANGEORDER$WINDOW"),
      JobFirst(Menu::ChangeOrders, "&Import Billing Phases…", "IMPORTBILLINGPHASES", "Replace a job's billing phases with phases read from a file.", nullptr, "IMPORTBILLINGPHASES$WINDOW"),
      From("IMPORTBILLINGPHASES", "UPDATEBILLINGPHASEIMPORT", "Form of one billing-phase import source."),
      JobFirst(Menu::ChangeOrders, "Change &Billing Methods for All Phases…", "CHANGEALLBILLINGMETHODS", "Set a job's billing methods and rates by cost type, for all phases.", nullptr, "Change Billing Methods by Code Type for All Phases"),
      // Reports: the saved-format browse of each family.
      Toolbar(Entry(Menu::Reports, "Job &Analysis Reports", "BROWSEJCANALYSISLIMITS", "Your saved job cost analysis reports: add, change, print.")),
      From("BROWSEJCANALYSISLIMITS", "UpdateJCAnalysisLimits", "\"Job Cost Analysis Limits\" form of one analysis format."),
      From("UpdateJCAnalysisLimits", "UPDATEBURDENLIMIT", "\"Burden Setup\" of an analysis format of type K (edits the format buffer, saves nothing itself)."),
      Prints("BROWSEJCANALYSISLIMITS", "JCANALYSISSERVER", "Analysis dispatcher: limit lines, manager restriction, activity queue, custom filter; starts the report named by the format's type letter."),
      From("JCANALYSISSERVER", "DISPLAYFORCEMANAGERMESSAGE", "Notice \"Jobs Filtered by Manager\" at the start of a manager-limited report, with a switch to stop showing it."),
      Called("JCANALYSISSERVER", "JCCALC", "Job-cost figures of one budget line or one job under a saved format; JOBFIELD \"OpenFiles\"/\"CloseFiles\" controls its tables; on failure slots 1–2 hold table…"),
      Called("JCCALC", "JCERROR", "Reports a failed JCCALC in a \"Job Cost Calculation\" message; ends the program for an unknown table number."),
      Prints("JCANALYSISSERVER", "PRINTCOSTVSBUDGET", "Type B \"Cost vs Budget Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTCOMPARISONJCANAL", "Type G \"Comparison Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTCOMPLETE", "Type A \"Complete Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTJOBMANAGER", "Type C \"Job Manager Job Cost Analysis\" (quantities and hours)."),
      Prints("JCANALYSISSERVER", "PRINTESTVSACTJCANAL", "Type H \"Estimated vs Actual Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTJOBPOSITIONREPORT", "Type F \"Job Position Report\"."),
      Prints("JCANALYSISSERVER", "PRINTREVISEDEST", "Type K \"Revised Estimates Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTSUBCONTRACTCOMMITMENTS", "Type V \"Commitments Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTREVENUEANALYSIS", "Type J \"Cost vs. Revenue Job Cost Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTPAIDVSUNPAIDINVOICES", "Type I \"Accounts Payable: Paid vs Unpaid Invoices\"."),
      Prints("JCANALYSISSERVER", "PRINTCOSTBYBILLINGPHASE", "Type S \"Cost & Revenue by Billing Phase\"."),
      Prints("JCANALYSISSERVER", "PRINTCOMMITTEDCOSTS", "Type D \"Committed Cost Report\"."),
      Prints("JCANALYSISSERVER", "PRINTPURCHASEORDERREVIEWQUANTITIES", "Type d \"Purchase Order Review\" with quantities."),
      Prints("JCANALYSISSERVER", "PRINTCODESONLY", "Type R \"List of Budgeted Cost Codes\"."),
      Prints("JCANALYSISSERVER", "PRINTBUDGET", "Type Q \"Job Budget Listing\"."),
      Prints("JCANALYSISSERVER", "PRINTBUDGETREVISION", "Type E \"Budget Revision Worksheet\"."),
      Prints("JCANALYSISSERVER", "PRINTJOBCOSTSHEET", "Type O \"Job Cost Sheet by Cost Code\"."),
      Prints("JCANALYSISSERVER", "PRINTTRADEANALYSIS", "Type M \"Job Cost Trade Analysis\"."),
      Prints("JCANALYSISSERVER", "PRINTJOBCOSTSHEETAP", "Type N \"Job Cost Sheet\" rebuilt from payables costs."),
      Prints("JCANALYSISSERVER", "PRINTJOBSTATUS", "Type L \"Job Status Report\"."),
      Prints("JCANALYSISSERVER", "PRINTCUSTOMJOBCOSTREPORT", "Type P custom job cost report (\"Complete Job Cost Analysis\")."),
      Prints("JCANALYSISSERVER", "PRINTUSERDEFINEDANALYSIS", "Type U analysis whose columns the format chooses."),
      Toolbar(Entry(Menu::Reports, "Job &Summary and Work in Progress Reports", "BROWSEJCSUMMARYLIMITS", "Your saved job summary and work-in-progress reports: add, change, print.", nullptr, "Job Summary Reports")),
      From("BROWSEJCSUMMARYLIMITS", "UPDATEJCSUMMARYLIMITS", "\"Job Cost Summary Limits\" form of one summary format; Save and Print."),
      From("UPDATEJCSUMMARYLIMITS", "VANTORPERCENT", "\"Set Percentages\": twelve overhead percentages kept in a summary format."),
      Prints("BROWSEJCSUMMARYLIMITS", "PRINTJOBSUMMARYSERVER", "Summary dispatcher: starts the summary or work-in-progress report of the format's summary type."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCCOSTBYTYPE", "Summary type A \"Job Cost Summary by Cost Type\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCBILLINGINCOME", "Summary type B \"Job Cost Billings vs. Income\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJOBINCOMECOST", "Summary type C \"Job Cost vs. Billing Summary\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCBLENDED", "Summary type H \"Job Summary Blended Report\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTKLW", "Summary type F, one customer's job review sheet."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTVANTORCUSTOM", "Summary type F, the other customer's \"Open Jobs - Costs and Incomes Report\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCWORKINPROGRESS", "Summary type E \"Work in Progress Listing\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCWORKINPROGRESS2", "Summary type G \"Work in Progress Report by Project Manager\"."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCWIPOSTREL", "A customer's variant of the work-in-progress listing (type E)."),
      Prints("PRINTJOBSUMMARYSERVER", "PRINTJCCOMPSUMMARY", "Summary type D \"Comprehensive Job Summary Report\"."),
      Entry(Menu::Reports, "Job Cost &Detail Listings", "BROWSEJCDETAILLIMITS", "Your saved job cost detail listings: add, change, print.", nullptr, "Job Cost Detail Listing"),
      From("BROWSEJCDETAILLIMITS", "UPDATEJCDETAILLIMITS", "Detail listing limits form; Save and Print."),
      Prints("BROWSEJCDETAILLIMITS", "PRINTJCDETAILBUILD", "Sorting pass that fills the detail queues, then starts PRINTJCDETAIL or PRINTJCEMPLOYEE."),
      Prints("PRINTJCDETAILBUILD", "PRINTJCDETAIL", "Job cost detail listing (detail, labor summarized, summary)."),
      Prints("PRINTJCDETAILBUILD", "PRINTJCEMPLOYEE", "Detail or summary listing by employee."),
      Prints("BROWSEJCDETAILLIMITS", "PRINTJCDETAILCOMBINED", "\"Job Cost & Billing Detail\" (format letter B)."),
      Prints("BROWSEJCDETAILLIMITS", "PRINTJCDETAILBYDAY", "\"Daily Job Cost Detail\" by cost code."),
      Entry(Menu::Reports, "Financial Status / &Bonding Report", "BROWSEJCBONDINGLIMITS", "Your saved contracts-in-progress (bonding) reports."),
      From("BROWSEJCBONDINGLIMITS", "UPDATEJCBONDINGLIMITS", "Bonding format and limits form; Save and Print."),
      Prints("BROWSEJCBONDINGLIMITS", "PRINTJCBONDING", "\"Contracts in Progress - Financial Status Report\", with spreadsheet export and export file."),
      Called("PRINTJCBONDING", "JCCALCVIEW", "Batch figures of every job and budget line that the filter selects into the shared JCCALCQUEUE; only caller is the bonding report."),
      Entry(Menu::Reports, "&Unit Price Reports", "BROWSEJCUNITLIMITS", "Your saved labor and equipment unit price reports.", nullptr, "Unit Price Report"),
      From("BROWSEJCUNITLIMITS", "UpdateJCUnitLimits", "\"Unit Price Report Limits\" form of one unit price format; Save and Print."),
      Prints("BROWSEJCUNITLIMITS", "PRINTUNITPRICESERVER", "Starts the labor or the equipment unit price report by the format's type."),
      Prints("PRINTUNITPRICESERVER", "PRINTJCLABORPRICEREPORT", "\"Labor Unit Price Report\"."),
      Prints("PRINTUNITPRICESERVER", "PRINTJCEQUIPPRICEREPORT", "\"Equipment Unit Price Report\"."),
      Entry(Menu::Reports, "&Field Report Worksheet Printing", "BROWSEFIELDREPORTLIMITS", "Print field report worksheets."),
      From("BROWSEFIELDREPORTLIMITS", "UpdateFieldReportLimits", "The limits form of one field report worksheet format; Save and Print."),
      Prints("BROWSEFIELDREPORTLIMITS", "PRINTFIELDREPORTS", "Field report worksheet."),
      Entry(Menu::Reports, "&Job Listing", "BROWSEJOBLISTLIMITS", "Job listings and mailing labels.", "&Listings and Labels"),
      From("BROWSEJOBLISTLIMITS", "UpdateJobListLimits", "Limits form of one job listing or label format; Save and Print."),
      Prints("BROWSEJOBLISTLIMITS", "PRINTJOBLISTING", "\"Job Listing\" (directory or full job blocks)."),
      Prints("BROWSEJOBLISTLIMITS", "JCAVERY5160", "Job mailing labels, sheet 5160."),
      Prints("BROWSEJOBLISTLIMITS", "JCAVERY5161", "Job mailing labels, sheet 5161."),
      Prints("BROWSEJOBLISTLIMITS", "JCAVERY5366", "Job mailing labels, sheet 5366."),
      Prints("BROWSEJOBLISTLIMITS", "JCAVERY5385", "Job mailing labels, sheet 5385."),
      Entry(Menu::Reports, "Job &Totals by Classification", "BROWSEJOBTOTALSBYCLASSLIMITS", "Contract totals by job classification.", "&Listings and Labels"),
      From("BROWSEJOBTOTALSBYCLASSLIMITS", "UpdateJobTotalsByClassLimits", "Limits form of one job totals by classification format; Save and Print."),
      Prints("BROWSEJOBTOTALSBYCLASSLIMITS", "PRINTJOBTOTALSBYCLASS", "\"Job Contract Totals by Classification\"."),
      Entry(Menu::Reports, "&Code Dictionary Listing", "BROWSEJCCODELISTLIMITS", "Listings of the cost-code and payroll code dictionaries.", "&Listings and Labels"),
      From("BROWSEJCCODELISTLIMITS", "UpdateJCCodeListLimits", "Limits form of one code listing format; Save and Print."),
      Prints("BROWSEJCCODELISTLIMITS", "PRINTJCCODELIST", "Dictionary of codes listing (cost codes and four payroll code tables)."),
      From("BROWSEJCCODELISTLIMITS", "BROWSEJCCODEALIAS", "\"Select a Cost Code\" through the dictionary's alias; used by the code-listing limits form for its range."),
      Entry(Menu::Reports, "&Change Order Listing", "BROWSECHANGEORDERLISTLIMITS", "Your saved change order listings.", "D&ocuments"),
      From("BROWSECHANGEORDERLISTLIMITS", "UPDATECHANGEORDERLISTLIMITS", "\"Change Order Listing\" limits form of one change order listing format; Save and Print."),
      Prints("BROWSECHANGEORDERLISTLIMITS", "PRINTCHANGEORDERLISTING", "\"Detail\" or \"Summary Change Order Listing\": change orders job by job with totals by type and running totals."),
      JobFirstChoosing(Menu::Reports, "Contract or Change Order as a &Workbook…", "JCFORMSPREADSHEET", "A subcontract or change order of a job written to a workbook laid out like the printed form, and opened.", "D&ocuments", chooseJobDocument),
      Designed(Entry(Menu::Reports, "Change Orders from a &Template", "PRINTCHANGEORDERSQX", "Print change orders on a layout you designed, or design it.", "D&ocuments")),
      DesignedDocument(Entry(Menu::Reports, "&Subcontract from a Template", "PRINTSUBCONTRACTQX", "Print a subcontract on a layout you designed, choosing its budget line, or design the layout.", "D&ocuments")),
      DesignedDocument(Entry(Menu::Reports, "Su&bcontract Change Order from a Template", "PRINTSUBCHANGEORDERQX", "Print a subcontract change order on a layout you designed, choosing it, or design the layout.", "D&ocuments")),
      DesignedDocument(Entry(Menu::Reports, "&Owner Change Order from a Template", "PRINTOWNERCHANGEORDERQX", "Print an owner change order on a layout you designed, choosing it, or design the layout.", "D&ocuments")),
      From("UpdateJCCOH", "PRINTCHANGEORDER", "Fixed-layout subcontract, owner change order or subcontract change order (and the G701 draw form)."),
      JobFirstChoosing(Menu::Reports, "Owner Change Order on the &G701 Form…", "PRINTCHANGEORDERG701", "An owner change order of a job printed on the AIA G701 layout.", "D&ocuments", chooseOwnerChangeOrder),
      Entry(Menu::Reports, "U&niversal Job Reports", "BROWSEUNIVERSALREPORTLIMITS", "Several reports per job in one run, or one PDF per job."),
      From("BROWSEUNIVERSALREPORTLIMITS", "UPDATEUNIVERSALREPORTLIMITS", "Universal job report format form (APLIMITS row); Save and Print."),
      Prints("BROWSEUNIVERSALREPORTLIMITS", "PRINTUNIVERSALREPORTSERVER", "Universal job report runner: up to 33 chosen reports of five families, per job or once for all jobs; in PDF mode merges each job's reports into one PDF."),
      Entry(Menu::Reports, "&Equipment Usage by Job", "BROWSEEQUIPMENTUSAGEBYJOBLIMITS", "Equipment charges posted to jobs."),
      From("BROWSEEQUIPMENTUSAGEBYJOBLIMITS", "UPDATEEQUIPMENTUSAGEBYJOBLIMITS", "Equipment usage format form; Save and Print."),
      Prints("BROWSEEQUIPMENTUSAGEBYJOBLIMITS", "PRINTEQUIPMENTUSAGEBYJOB", "Equipment charges posted to jobs, grouped by cost code or equipment."),
      // Reports the suite's menus start by themselves.
      Designed(Entry(Menu::Reports, "Job &Summary", "PRINTJCSUMMARYQX", "Print a job summary on a layout you designed, or design it.", "Designed &Reports")),
      Designed(Entry(Menu::Reports, "Job Cost &Analysis", "PRINTJCANALYSIS", "Print a job cost analysis on a layout you designed, or design it.", "Designed &Reports")),
      Designed(Entry(Menu::Reports, "Job Cost &Detail", "PRINTJCDETAILQX", "Print a job cost detail listing on a layout you designed, or design it.", "Designed &Reports")),
      Designed(Entry(Menu::Reports, "&Cost Code Dictionary", "PRINTCODELISTQX", "Print the cost-code dictionary on a layout you designed, or design it.", "Designed &Reports")),
      Designed(Entry(Menu::Reports, "&Job List", "PRINTJOBLISTQX", "Print the job list on a layout you designed, or design it.", "Designed &Reports")),
      SuitePrints("PRINTJCDETAILBUILDVIEWS", "The detail sorting pass and listing for the suite's programs to start in place of PRINTJCDETAILBUILD on a detail format (its id in REPORTFILTER): the same listing, the manager restriction applied without its message window."),
      // Tools.
      JobFirst(Menu::Tools, "Import a Job &Budget…", "IMPORTFROMESTIMATING", "Import a job's budget from an estimating program's export file.", nullptr, "IMPORTFROMESTIMATING$WINDOW"),
      From("IMPORTFROMESTIMATING", "UPDATEBUDGETIMPORT", "\"Budget Import Source\" form (file, format, layout)."),
      From("UPDATEBUDGETIMPORT", "UPDATEIMPORTITEM", "\"Changing an Import Item\" of an import layout; the billing-phase import's sources use it too."),
      JobFirst(Menu::Tools, "Take a Budget from the &Takeoff Program…", "TAKEORACOMMUNICATE", "Take a job's budget from the takeoff program.", nullptr, "Communicate with Takeora"),
      Entry(Menu::Tools, "Job Bonding &Settings and Prior-Year Reset", "BROWSEJOBPARAMETERS", "Each job's bonding report settings; month-end copy and prior-year reset.", nullptr, "Change Settings for Bonding Report Printing"),
      ByProgram("TOGGLEEASYAUTOENTRYJC", "Aligns the library's auto-entry object with the suite's switch and moves its store into the data folder; the program calls it when the switch or the company changes. No window."),
      Entry(Menu::Tools, "Customer &Id Test", "SQLTESTPROCEDURE", "Check the connection by walking the customer list.", nullptr, "Caption"),
      // Lookups of the job-limit windows.
      From("UpdateJCAnalysisLimits", "FILLJOBSEARCHQ", "Fills the shared JOBSEARCHQ with every active, not closed job for the limit windows' job search."),
      From("UpdateJCAnalysisLimits", "SELECTJOBBYNAME", "Small pick list under a job-id field showing the matching jobs placed in RXQUEUE."),
  };
  return list;
}

// Turns a table name into the name to look up in the library: "TLYJC:INIT" gives "TLYJC_INIT", the
// entry Library::load insists on. A name without a colon comes back unchanged. Letter case is
// kept, because the lookup depends on it: "ChangeTaxDefaults" stays in mixed case. The name must
// not be null, since a std::string is built from it.
std::string symbolOf(const char* name) {
  std::string s = name;
  // Replaces all the colons in the name, not just the first, since a colon cannot stand in a C
  // function name.
  std::replace(s.begin(), s.end(), ':', '_');
  return s;
}

// Finds a row by either form of its name and in any letter case: "tlyjc_kill" finds the row
// "TLYJC:KILL". Rows are tried from the top and the first match wins. A caller that goes on to the
// library should use the row's own name, not the text it searched with, as startProcedure does,
// because the library lookup does distinguish case.
const Procedure* findProcedure(const std::string& name) {
  auto same = [](const std::string& a, const std::string& b) {
    // The lengths must be compared first: this form of std::equal takes no end for the second
    // range and would read past the end of b if a were longer. The casts to unsigned char are
    // there because toupper is undefined for negative values, which a plain char holding a
    // non-ASCII byte can have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
  };
  // The table's own spelling is tried first and the exported spelling after it. The second test
  // matters only for names with a colon; for the others both compare the same text. The row is
  // taken by reference, as the address of a copy would be useless once the loop moves on.
  for (const auto& p : procedures())
    if (same(p.name, name) || same(symbolOf(p.name), name)) return &p;
  // Callers have to test for null. startProcedure turns it into Started::Unknown, and usersWords
  // into an empty string.
  return nullptr;
}

// The letter after '&' opens the menu with Alt: J, C, O, R and T here. MainWindow puts &File and
// &Help on the same bar, so F and H are taken as well. The change orders use O because C already
// belongs to the cost codes. A new menu needs a letter outside these seven, or Alt with that
// letter no longer leads straight to one menu.
const char* menuCaption(Menu m) {
  // There is no default label, so a compiler that checks switches over enums can warn when a value
  // is added to Menu without a caption. A default would silence that warning.
  switch (m) {
    case Menu::Jobs: return "&Jobs";
    case Menu::CostCodes: return "&Cost Codes and Budgets";
    case Menu::ChangeOrders: return "Change &Orders and Billing";
    case Menu::Reports: return "&Reports";
    case Menu::Tools: return "&Tools";
    // Menu::None has no menu on the bar, as MainWindow does not create one for it. It leaves the
    // switch and gets the empty string below, so a caller never receives null.
    case Menu::None: break;
  }
  return "";
}

// Makes a menu caption fit for messages and toolbar buttons: "&Duplicate an Existing Job…" becomes
// "Duplicate an Existing Job". A null caption counts as empty and gives an empty string. The
// ellipsis is one character on screen but three bytes in UTF-8, hence the 3 in the comparison and
// the erase; removing fewer bytes would leave a broken character. Only ellipses at the end go, and
// one within the text stays.
std::string plainCaption(const char* caption) {
  std::string s;
  // A single '&' marks the shortcut letter and is dropped, while a doubled one stands for a real
  // ampersand and leaves one behind. In "A && B" the first '&' is followed by another and is kept;
  // the second is followed by a space and is dropped, which gives "A & B". Reading c[1] is in
  // bounds even at the last character, where it is the terminating zero.
  for (const char* c = caption ? caption : ""; *c; ++c)
    if (*c != '&' || c[1] == '&') s += *c;
  while (s.size() >= 3 && s.compare(s.size() - 3, 3, "…") == 0) s.erase(s.size() - 3);
  return s;
}

// Gives the words a user would know a procedure by, for use in messages: its menu caption if the
// row has one, otherwise the beginning of its description. An unknown name gives an empty string,
// so a message about such a procedure has to show the name itself. The name may be in either form
// and any letter case, because findProcedure does the search.
std::string usersWords(const std::string& name) {
  const Procedure* p = findProcedure(name);
  if (!p) return {};
  // The caption comes first because it is the text the user saw in the menu: "Job &Closing" gives
  // "Job Closing". Only rows without one go on to the description, which is written in longer and
  // more technical terms.
  if (p->caption) return plainCaption(p->caption);
  // the description's first clause, without its quotation marks
  std::string words;
  // A missing description is read as an empty string and gives no words. Quotation marks are
  // skipped during the copy because the callers put their own around the result. The description
  // of GETCLOSINGPERIOD opens with a quoted window title and a colon, and comes out as plain Job
  // Closing Settings.
  for (const char* c = p->what ? p->what : ""; *c; ++c) {
    // A colon, an opening bracket or a semicolon ends the clause wherever it stands. A full stop
    // ends it only before a space or at the end of the text, so one inside a number such as 2.5 is
    // kept. A comma does not end it. Reading c[1] is in bounds, since the loop stops at the
    // terminating zero.
    if (*c == ':' || *c == '(' || *c == ';' || (*c == '.' && (c[1] == ' ' || c[1] == '\0'))) break;
    if (*c != '"') words += *c;
  }
  while (!words.empty() && (words.back() == ' ' || words.back() == ',')) words.pop_back();
  // The loop above is needed because stopping at a bracket leaves the space before it. "Form of
  // one critical-path report format (chart kind…" is first cut to a text that ends in a space, and
  // the trimming takes that off. A description that begins with one of the stopping marks gives an
  // empty string.
  return words;
}

// Returns a pointer into a string owned by the static map, which does not change once built, so
// the pointer stays valid after the call and the caller must not free it. Returning
// usersWords(name).c_str() instead would point into a temporary that is already destroyed. Null
// means that the name is null or in no row; an empty string means that the row exists but yields
// no words.
const char* usersWordsForLibrary(const char* name) {
  // made once: the library may ask from any thread
  const auto key = [](const char* n) {
    // Folds the spellings of a name into one key: colons become underscores, then letters become
    // upper case. "UpdateJCCOH" and "UPDATEJCCOH" both give "UPDATEJCCOH", and "TLYJC:INIT" gives
    // "TLYJC_INIT". The same folding has to serve for filling the map and for searching it, or
    // names in mixed case would not be found.
    std::string k = symbolOf(n);
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
  };
  // C++ initialises a local static once, and a thread that arrives meanwhile waits until that is
  // done. Afterwards the map is only read, so no lock is needed. The lambda is called on the spot,
  // which lets the map be const although a loop fills it. It may capture key by reference because
  // it has finished before this function returns.
  static const std::map<std::string, std::string> words = [&] {
    std::map<std::string, std::string> m;
    // usersWords searches the table again for each row, a cost paid only once. Should two rows
    // fold to the same key, the later assignment replaces the earlier one, but with the same text,
    // because findProcedure gives the first matching row for both.
    for (const auto& p : procedures()) m[key(p.name)] = usersWords(p.name);
    return m;
  }();
  // The null test has to come before key is called, since key builds a std::string from the
  // pointer. A null name takes the end iterator instead and is answered like an unknown one.
  const auto it = name ? words.find(key(name)) : words.end();
  return it == words.end() ? nullptr : it->second.c_str();
}

}  // namespace tallyra
