/*
 * Prints the job cost summary through a template report: jobs, their budget lines and ledger rows
 * come from a joined view, and a text dictionary lists fields with their captions and pictures.
 * The entry procedure builds the report object, whose constructor sets up the view, then hands
 * over the dictionary and starts the run. The run's answer ends up in GLOBALRESPONSE.
 */
#include "reports/summary/SummaryTemplate.h"

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RelationManager.h"
#include "db/ViewManager.h"
#include "reports/common/ReportRun.h"
#include "reports/common/TemplateReport.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

constexpr const char* kType = "PrintJCSummaryQX";

// One string built from adjoining literals, with five parts to an entry, each closed by a bar:
// caption, two numbers, field and picture. A piece that lost its last bar would run into the next
// caption. Heading entries leave the picture empty.
constexpr const char kDictionary[] =
    "@ProcessedFiles|1|0|PrintJCSummaryQX||"
    "'JCHeader'|2|-1|JCHeader||"
    "Job ID|5|2|JCH:JobID|@s10|"
    "Job Name|5|2|JCH:JobName|@s50|"
    "Original Contract|5|2|JCH:OriginalContract|@n14.2|"
    "Current Contract|5|2|JCH:CurrentContract|@n14.2|"
    "Billed|5|2|JCH:Billed|@n14.2|"
    "Received|5|2|JCH:Received|@n14.2|"
    "Retained|5|2|JCH:Retained|@n14.2|"
    "Active|5|2|JCH:Active|@n3|"
    "Job is Closed|5|2|JCH:Closed|@n3|"
    "Customer ID|5|2|JCH:CustomerID|@n13|"
    "Project Manager|5|2|JCH:ProjectManager|@s30|"
    "Superintendent|5|2|JCH:Superintendent|@s30|"
    "Salesman|5|2|JCH:Salesman|@s30|"
    "AIA|5|2|JCH:AIA|@n3|"
    "Estimated Total Cost|5|2|JCH:EstimatedTotalCost|@n-21.2|"
    "Department ID|5|2|JCH:DepartmentID|@s5|"
    "User Defined Field 1|5|2|JCH:UD1|@s40|"
    "User Defined Field 2|5|2|JCH:UD2|@s40|"
    "User Defined Field 3|5|2|JCH:UD3|@s40|"
    "User Defined Field 4|5|2|JCH:UD4|@s40|"
    "User Defined Field 5|5|2|JCH:UD5|@s40|"
    "User Defined Field 6|5|2|JCH:UD6|@s40|"
    "User Defined Field 7|5|2|JCH:UD7|@s40|"
    "User Defined Field 8|5|2|JCH:UD8|@s40|"
    "User Defined Field 9|5|2|JCH:UD9|@s40|"
    "User Defined Field 10|5|2|JCH:UD10|@s40|"
    "'JCCost'|4|-2|JCCost||"
    "Entry Mask|5|3|JCC:EntryMask|@s14|"
    "Job ID|5|3|JCC:JobID|@s10|"
    "Cost Code|5|3|JCC:CostCode|@s10|"
    "Cost Type|5|3|JCC:CostType|@s1|"
    "Original Budget|5|3|JCC:OriginalBudget|@n14.2|"
    "Change Order Total|5|3|JCC:ChangeOrders|@n-21.2|"
    "Current Budget|5|3|JCC:CurrentBudget|@n14.2|"
    "Cost To Date|5|3|JCC:CostToDate|@n-14.2|"
    "Unit Name|5|3|JCC:UnitName|@s8|"
    "Original Unit Budget|5|3|JCC:OriginalUnitBudget|@n-20.4|"
    "Change Order Units|5|3|JCC:ChangeOrderUnits|@n-20.4|"
    "Current Unit Budget|5|3|JCC:CurrentUnitBudget|@n-20.4|"
    "Units To Date|5|3|JCC:UnitsToDate|@n-20.4|"
    "Percent Complete|5|3|JCC:PercentComplete|@n7.2|"
    "Description|5|3|JCC:Description|@s100|"
    "'GLTrans'|4|-3|GLTrans||"
    "Subsidiary Quantity|5|4|GLT:SubsidiaryQuantity|@n-20.4|"
    "Credit Debit|5|4|GLT:CreditDebit|@s1|"
    "Amount|5|4|GLT:Amount|@n15.2|"
    "@Others|1|0| ||"
    "@Data|2|-1| ||"
    "Company Name|5|2|CompanyName|@s50|";

// Jobs, their budget lines and each line's ledger rows; the lines' order and
// filter come from the template.
class JobSummaryTemplateReport : public TemplateReport {
 public:
  JobSummaryTemplateReport()
      : TemplateReport({"\\Job Cost Summary Report.pdf", "Job Cost Summary Report", &ReportPdfRequested, &ReportViewPdf}) {
    view_.Init(JCHEADER);
    view_.AddJoin(JCCOST, JCC_KEYJOBID, {"JCH:JobID"});
    // This join takes its key from the budget line, not from the job, so it builds on the JCCOST
    // join above.
    view_.AddJoin(GLTRANS, GLT_KEYSUBSIDIARYCODE, {"JCC:RecordID"});
    // VIEW points at this object's own member and is valid only while the object lives.
    VIEW = &view_;
  }

 private:
  db::VIEWMANAGER view_;
};

}  // namespace

// sizeof gives the text's length here because kDictionary is an array, not a pointer; the one
// taken off is the closing null. The returned view stays valid since the array is static.
std::string_view JobSummaryDictionary() { return {kDictionary, sizeof kDictionary - 1}; }

}  // namespace tlyjc

extern "C" void PRINTJCSUMMARYQX() {
  using namespace tlyjc;
  JobSummaryTemplateReport r;
  // The dictionary goes in before Run, which is not given one among its arguments.
  r.SETDICTIONARY(JobSummaryDictionary());
  GLOBALRESPONSE = static_cast<std::uint8_t>(
      r.Run(kType, {&GLTRANS_Decl, &JCCOST_Decl, &JCHEADER_Decl, &USERFILE_Decl}, GLTRANS_Decl));
}
