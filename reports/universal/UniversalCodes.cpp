/*
 * Turns the code string saved with a universal format into the reports to run, and names the PDF
 * files a run leaves behind. The string is cut into two-character pairs, and each pair is looked
 * up in one static table that says which launcher prints it and with which letter. A pair's place
 * in the string goes along with it, because the name of its part file is made from that place.
 */
#include "reports/universal/UniversalCodes.h"

#include <cstdio>

#include "rt/OutsideFiles.h"
#include "rt/Strings.h"

namespace tlyjc::universal {

// The table is built on the first call and does not change after that, so the pointers
// FindReportCode hands out stay good until the program ends.
const std::vector<ReportCode>& ReportCodes() {
  static const std::vector<ReportCode> codes{
      {"01", "Summary - Costs by Type", Family::Summary, "Summary Report", "A", "PRINTJOBSUMMARYSERVER"},
      {"02", "Summary - Billing & Income", Family::Summary, "Summary Report", "B", "PRINTJOBSUMMARYSERVER"},
      {"03", "Summary - Costs vs. Billing", Family::Summary, "Summary Report", "C", "PRINTJOBSUMMARYSERVER"},
      {"04", "Summary - Comprehensive", Family::Summary, "Summary Report", "D", "PRINTJOBSUMMARYSERVER"},
      {"05", "Summary - Work in Progress", Family::Summary, "Summary Report", "E", "PRINTJOBSUMMARYSERVER"},
      {"06", "Summary - WIP by Manager", Family::Summary, "Summary Report", "G", "PRINTJOBSUMMARYSERVER"},
      {"07", "Summary - Blended Report", Family::Summary, "Summary Report", "H", "PRINTJOBSUMMARYSERVER"},
      {"08", "Analysis - Complete", Family::Analysis, "Analysis Report", "A", "JCANALYSISSERVER"},
      {"09", "Analysis - Budget Only", Family::Analysis, "Analysis Report", "Q", "JCANALYSISSERVER"},
      {"10", "Analysis - Cost vs. Budget", Family::Analysis, "Analysis Report", "B", "JCANALYSISSERVER"},
      {"11", "Analysis - Job Manager", Family::Analysis, "Analysis Report", "C", "JCANALYSISSERVER"},
      {"12", "Analysis - Purchase Order", Family::Analysis, "Analysis Report", "D", "JCANALYSISSERVER"},
      {"13", "Analysis - Budget Revision", Family::Analysis, "Analysis Report", "E", "JCANALYSISSERVER"},
      {"14", "Analysis - Job Position", Family::Analysis, "Analysis Report", "F", "JCANALYSISSERVER"},
      {"15", "Analysis - Comparison", Family::Analysis, "Analysis Report", "G", "JCANALYSISSERVER"},
      {"16", "Analysis - Estimated vs. Actual", Family::Analysis, "Analysis Report", "H", "JCANALYSISSERVER"},
      {"17", "Analysis - Paid vs. Unpaid Invoices", Family::Analysis, "Analysis Report", "I", "JCANALYSISSERVER"},
      {"18", "Analysis - Cost vs. Revenue", Family::Analysis, "Analysis Report", "J", "JCANALYSISSERVER"},
      {"19", "Analysis - Job Status Report", Family::Analysis, "Analysis Report", "L", "JCANALYSISSERVER"},
      {"20", "Analysis - Trade Analysis", Family::Analysis, "Analysis Report", "M", "JCANALYSISSERVER"},
      {"21", "Analysis - Job Cost Sheet by Code", Family::Analysis, "Analysis Report", "O", "JCANALYSISSERVER"},
      {"22", "Analysis - Revised Estimates", Family::Analysis, "Analysis Report", "K", "JCANALYSISSERVER"},
      {"23", "Bonding - Short Format", Family::Bonding, "Bonding Report", "S", "PRINTJCBONDING"},
      {"24", "Bonding - Long Format", Family::Bonding, "Bonding Report", "L", "PRINTJCBONDING"},
      {"25", "Bonding - Short Modified", Family::Bonding, "Bonding Report", "C", "PRINTJCBONDING"},
      {"26", "Detail - Detail Listing", Family::Detail, "Job Detail Listing", "D", "PRINTJCDETAILBUILD"},
      {"27", "Detail - Detail Listing (Summarize Labor)", Family::Detail, "Job Detail Listing", "L",
       "PRINTJCDETAILBUILD"},
      {"28", "Detail - Detail by Cost Code", Family::Detail, "Job Detail Listing", "A", "PRINTJCDETAILBYDAY"},
      {"29", "Detail - Summary Listing", Family::Detail, "Job Detail Listing", "S", "PRINTJCDETAILBUILD"},
      {"30", "A/P History", Family::Payables, "Posted Invoice Analysis", "", "PRINTAPAGINGSERVER"},
      {"31", "A/P Subcontract Status", Family::Payables, "Subcontract Report", "", "PRINTAPSUBSTATSERVER"},
      {"32", "A/R History", Family::Receivables, "Posted Invoice Analysis", "", "PRINTARHISTORY"},
      {"33", "A/R Job Status", Family::Receivables, "Job Status Report", "", "PRINTARJOBSTATUS"},
  };
  return codes;
}

const ReportCode* FindReportCode(std::string_view code) {
  // The whole text must match: "1" or "01 " finds nothing.
  for (const ReportCode& c : ReportCodes())
    if (code == c.code) return &c;
  return nullptr;
}

std::vector<ListedReport> ReadReportCodes(std::string_view codes) {
  const std::string s = rt::CLIP(std::string(codes));
  std::vector<ListedReport> out;
  // Testing i + 1 keeps out a last single character and also an empty string: "01082" gives 01 and
  // 08 and drops the 2. Written as i < s.size() - 1, the unsigned subtraction would wrap on an
  // empty string.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    ListedReport r;
    r.code = s.substr(i, 2);
    r.position = static_cast<int>(i) + 1;
    // An unknown pair stays in the list with a null report, so code that uses the pointer has to
    // test it first.
    r.report = FindReportCode(r.code);
    out.push_back(std::move(r));
  }
  return out;
}

int CodePosition(std::string_view codes, std::string_view code) {
  // Going by pairs avoids false hits: in "1012" the characters 01 stand at place 2, but the pairs
  // are 10 and 12, so the answer is 0. For a code that stands twice the first place is returned.
  for (const ListedReport& r : ReadReportCodes(codes))
    if (r.code == code) return r.position;
  return 0;
}

std::string PartFileName(int position) {
  char name[32];
  // Two digits at least: position 3 gives 03 and 11 gives 11. As positions differ, a code listed
  // twice gets two files.
  std::snprintf(name, sizeof name, "UniversalReport%02d.pdf", position);
  return name;
}

std::string MergedFileName(std::string_view job, bool allJobs) {
  if (allJobs) return "Universal Report for Multiple Jobs.pdf";
  return "Universal Report for Job " + rt::fileNameOf(rt::CLIP(std::string(job))) + ".pdf";
}

std::string RunMergedFileName(std::string_view job, bool allJobs, std::set<std::string>& taken) {
  const std::string name = MergedFileName(job, allJobs);
  const std::string stem = name.substr(0, name.size() - 4);  // without ".pdf"
  std::string out = name;
  // The loop condition does the insert, so the name that ends the loop is already in the set. With
  // "A-B" taken, "A/B" first gives the same name, the insert fails, and " (2)" is tried next.
  for (int n = 2; !taken.insert(rt::UPPER(out)).second; ++n) out = stem + " (" + std::to_string(n) + ").pdf";
  return out;
}

}  // namespace tlyjc::universal
