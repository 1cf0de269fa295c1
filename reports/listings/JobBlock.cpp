/*
 * Prints one job's block of a job listing, section by section, and writes each section's export
 * lines beside it. bind ties the report's field names to members and to global record buffers,
 * begin opens the tables and reads the titles and captions that hold for the run, and print then
 * expects the job in the JCH buffer. print prepares the shared texts first and calls the sections
 * that JobListView switches on, in a fixed order. A section fills its bound fields, prints its
 * band and then exports, so a value set after the band's print comes too late for it.
 */
#include "reports/listings/JobBlock.h"

#include <algorithm>
#include <cstdio>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/JCBILLCODE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/JCPHASE.h"
#include "data/tables/JCWAGE.h"
#include "data/tables/NOTES.h"
#include "data/tables/PRCERT.h"
#include "data/tables/PREMP.h"
#include "data/tables/PRUNTABL.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/USERDEF.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "report/ReportExport.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ExportColumns.h"
#include "reports/listings/JobListFormat.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

// One cell of a section's export line: a text, clipped as the sections show
// their fields, or a figure with its picture (formatted only on export).
struct Cell {
  // Text cells hold a view and not a copy, so they are good only within the call of line that they
  // are written in. Strings built in the argument list live until that call ends.
  Cell(std::string_view t) : text(t) {}        // NOLINT(google-explicit-constructor)
  Cell(const char* t) : text(t) {}             // NOLINT(google-explicit-constructor)
  Cell(const std::string& t) : text(t) {}      // NOLINT(google-explicit-constructor)
  // Keeps only the picture's address, so the picture must outlive the cell. The helpers below pass
  // static ones.
  Cell(const rt::Decimal& v, const rt::Picture& p) : decimal(v), picture(&p), kind(Kind::Decimal) {}
  Cell(long long v, const rt::Picture& p) : integer(v), picture(&p), kind(Kind::Integer) {}
  Cell(double v, const rt::Picture& p) : real(v), picture(&p), kind(Kind::Real) {}
  enum class Kind : std::uint8_t { Text, Decimal, Integer, Real };
  std::string_view text;
  rt::Decimal decimal;
  long long integer = 0;
  double real = 0;
  const rt::Picture* picture = nullptr;
  Kind kind = Kind::Text;
};

// A section's export line of these cells.
void line(ReportRun& run, std::initializer_list<Cell> cells) {
  ExportRow& row = run.exportRow();
  // Returns before a figure is formatted when no export row is wanted.
  if (!row.kept()) return;
  for (const Cell& c : cells) switch (c.kind) {
      case Cell::Kind::Text: row.text(rt::clipView(c.text)); break;
      case Cell::Kind::Decimal: row.figure(c.decimal, *c.picture); break;
      case Cell::Kind::Integer: row.figure(c.integer, *c.picture); break;
      case Cell::Kind::Real: row.figure(c.real, *c.picture); break;
    }
  run.exportLine(row);
}

// The figures the sections export and the pictures they show them with.
Cell date(std::int32_t d) {
  // The "b" at the end of a picture leaves zero blank, so an unset date of 0 gives an empty cell.
  // money has no "b" and shows a zero amount as a figure. The pictures are static, so each is
  // built once.
  static const rt::Picture p("@d01b");
  return {static_cast<long long>(d), p};
}
Cell money(const rt::Decimal& v) {
  static const rt::Picture p("@n-15.2");
  return {v, p};
}
Cell blankZero(const rt::Decimal& v) {
  static const rt::Picture p("@n15.2b");
  return {v, p};
}
Cell rate(double v) {
  static const rt::Picture p("@n_6.3b");
  return {v, p};
}
Cell tableId(long long v) {
  static const rt::Picture p("@n3b");
  return {v, p};
}
Cell unitPrice(const rt::Decimal& v) {
  static const rt::Picture p("@n18.4b");
  return {v, p};
}

std::string trimmed(std::string_view s) { return std::string(rt::trimView(s)); }

// A value through its picture, left-justified and clipped. (The pictures
// without a thousands separator put the blank fill first: "@n_12.2b".)
template <typename V>
std::string pic(const V& v, const char* picture) {
  return trimmed(rt::FORMAT(v, picture));
}


// A number as the runtime writes it into a text: no separators, no
// trailing zeros after the point.
std::string plain(const rt::Decimal& d) {
  // 1250.00 becomes "1250" and 12.50 becomes "12.5". Zeros are stripped only if there is a point,
  // or 100 would shrink to "1".
  std::string s = d.toString();
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}
std::string plain(double v) {
  char buf[64];
  // Ten significant digits drop the noise of binary fractions: 0.1 + 0.2 comes out as "0.3", and
  // 10.0 as "10".
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The people of the job's personnel list, project managers first.
struct Person {
  // sort is a one-character rank given by jobSite; it is compared as text and not shown.
  std::string title, name, sort;
};

}  // namespace

// Closes the gaps that blank lines would leave and returns exactly `size` lines, so callers can
// index them without a check. With size 4, a street, a blank and a city become street, city and
// two empty lines. Lines beyond `size` are dropped.
std::vector<std::string> CompactLines(const std::vector<std::string>& candidates, std::size_t size) {
  std::vector<std::string> out;
  for (const std::string& c : candidates)
    if (!rt::clipView(c).empty() && out.size() < size) out.emplace_back(rt::clipView(c));
  out.resize(size);
  return out;
}

// Empty only if all three parts are blank, which lets CompactLines drop the line. A city alone
// gives "Salem," once the blanks at the end are clipped.
std::string CityLine(std::string_view city, std::string_view state, std::string_view zip) {
  city = rt::clipView(city);
  state = rt::clipView(state);
  zip = rt::clipView(zip);
  if (city.empty() && state.empty() && zip.empty()) return {};
  return std::string(city) + ", " + std::string(state) + "  " + std::string(zip);
}

// The two numbers are counts of underscores: 3, "Notes" and 2 give "___ Notes __". Neither may be
// negative.
std::string RuleRow(int left, std::string_view title, int right) {
  return std::string(left, '_') + " " + std::string(title) + " " + std::string(right, '_');
}

JobBlock::JobBlock(const JCLIMITS_Record& format) : f_(format) {}

JobBlock::~JobBlock() = default;

// The bindings refer to the members and the global buffers themselves. They are filled anew for
// each job and row, so these objects must stay where they are as long as the report prints.
void JobBlock::bind(ReportRun& run) {
  report::Report& r = run.report();
  const char* const jobLines[] = {"JOBLINEONE", "JOBLINETWO", "JOBLINETHREE", "JOBLINEFOUR"};
  for (int i = 0; i < 4; ++i) r.bindField(jobLines[i], jobLine_[i]);
  r.bindField("SQUAREFOOTAGE1", squareFootage1_);
  r.bindField("SQUAREFOOTAGE2", squareFootage2_);
  r.bindField("SQUAREFOOTAGE3", squareFootage3_);
  r.bindField("LOC:CustomerName", customerName_);
  r.bindField("CUSTCITYSTATEZIP", custCityStateZip_);
  r.bindField("LOC:Customer2Name", customer2Name_);
  r.bindField("LOC:C2Address", c2Address_);
  r.bindField("LOC:C2Address2", c2Address2_);
  r.bindField("CUST2CITYSTATEZIP", cust2CityStateZip_);
  r.bindField("LOC:C2Phone", c2Phone_);
  r.bindField("LOC:C2Fax", c2Fax_);
  r.bindField("LOC:C2Email", c2Email_);
  r.bindField("LOC:OwnerCityStateZip", ownerCityStateZip_);
  r.bindField("PQTitle", pqTitle_);
  r.bindField("PQName", pqName_);
  // The order must match the indexes that jobSite uses when it fills checks_.
  const char* const checks[] = {"CHECKACTIVE", "CHECKCLOSED", "CHECKTAXEXEMPT", "CHECKBONDING", "CHECKEIGHTHOUR"};
  for (int i = 0; i < 5; ++i) r.bindField(checks[i], checks_[i]);
  // The budget columns are bound to the one shown_ line, into which budget copies each line in
  // turn.
  r.bindField("CCQ:EntryMask", shown_.EntryMask);
  r.bindField("CCQ:Description", shown_.Description);
  r.bindField("CCQ:OriginalBudget", shown_.OriginalBudget);
  r.bindField("CCQ:CurrentBudget", shown_.CurrentBudget);
  r.bindField("CCQ:CostToDate", shown_.CostToDate);
  r.bindField("CCQ:UnitBudget", shown_.UnitBudget);
  r.bindField("CCQ:UnitName", shown_.UnitName);
  r.bindField("CCQ:UnitsToDate", shown_.UnitsToDate);
  r.bindField("CCQ:Subcontractor", shown_.Subcontractor);
  r.bindField("LOC:TotalOriginalBudget", totalOriginal_);
  r.bindField("LOC:TotalCurrentBudget", totalCurrent_);
  r.bindField("LOC:TotalCostToDate", totalCostToDate_);
  const char* const arch[] = {"ARCHLINEONE", "ARCHLINETWO", "ARCHLINETHREE", "ARCHLINEFOUR", "ARCHLINEFIVE"};
  const char* const bank[] = {"BANKLINEONE", "BANKLINETWO", "BANKLINETHREE", "BANKLINEFOUR", "BANKLINEFIVE"};
  for (int i = 0; i < 5; ++i) r.bindField(arch[i], archLine_[i]), r.bindField(bank[i], bankLine_[i]);
  r.bindField("LOANAMOUNT", loanAmount_);
  r.bindField("INTERESTRATE", interestRate_);
  // The captions U1 to U15 belong to the fields UD1 to UD15 bound further down. Both are numbered
  // from 1 here and held from 0.
  for (int i = 0; i < 15; ++i) r.bindField("U" + std::to_string(i + 1), captions_[i]);
  r.bindField("LOC:TotalScheduledValue", totalScheduled_);
  r.bindField("LOC:ChangeOrders", changeOrders_);
  r.bindField("LOC:CostCodeString", costCodeString_);

  // The job's own fields, shown from the buffer each band reads.
  r.bindField("JCH:BeginConstDate", JCH.BeginConstDate);
  r.bindField("JCH:EstimatedCompletionDate", JCH.EstimatedCompletionDate);
  r.bindField("JCH:SubstantialCompletionDate", JCH.SubstantialCompletionDate);
  r.bindField("JCH:CompletionDate", JCH.CompletionDate);
  r.bindField("JCH:Subdivision", JCH.Subdivision);
  r.bindField("JCH:Lot", JCH.Lot);
  r.bindField("JCH:PlanNo", JCH.PlanNo);
  r.bindField("JCH:BuildingDescription", JCH.BuildingDescription);
  r.bindField("JCH:EstimatedSalesPrice", JCH.EstimatedSalesPrice);
  r.bindField("JCH:LotDescription", JCH.LotDescription);
  r.bindField("JCH:ConstructionClass", JCH.ConstructionClass);
  r.bindField("JCH:LotSize", JCH.LotSize);
  r.bindField("JCH:OwnerName", JCH.OwnerName);
  r.bindField("JCH:OwnerAddress", JCH.OwnerAddress);
  r.bindField("JCH:OwnerContact", JCH.OwnerContact);
  r.bindField("JCH:OwnerPhone", JCH.OwnerPhone);
  // These show the primary customer straight from the ARC buffer; the secondary one has members of
  // its own, since a single buffer can't hold both.
  r.bindField("ARC:Address", ARC.Address);
  r.bindField("ARC:Address2", ARC.Address2);
  r.bindField("ARC:Phone", ARC.Phone);
  r.bindField("ARC:Fax", ARC.Fax);
  r.bindField("ARC:Email", ARC.Email);
  r.bindField("JCH:ContractNo", JCH.ContractNo);
  r.bindField("JCH:GoverningRegion", JCH.GoverningRegion);
  r.bindField("JCH:County", JCH.County);
  r.bindField("JCH:TaxID", JCH.TaxID);
  r.bindField("JCH:PeakEmploymentCount", JCH.PeakEmploymentCount);
  r.bindField("JCH:PeakEmploymentDate", JCH.PeakEmploymentDate);
  r.bindField("JCW:CertifiedID", JCW.CertifiedID);
  r.bindField("PRC:Description", PRC.Description);
  r.bindField("JCW:RegularRate", JCW.RegularRate);
  r.bindField("JCW:OvertimeRate", JCW.OvertimeRate);
  r.bindField("PRUT:TableID", PRUT.TableID);
  r.bindField("PRUT:Description", PRUT.Description);
  r.bindField("JCH:ArchitectName", JCH.ArchitectName);
  r.bindField("JCH:ArchitectJobNo", JCH.ArchitectJobNo);
  r.bindField("JCH:ArchitectContractDate", JCH.ArchitectContractDate);
  r.bindField("JCH:AppNo", JCH.AppNo);
  r.bindField("JCH:LastAppDate", JCH.LastAppDate);
  r.bindField("JCH:BankName", JCH.BankName);
  r.bindField("JCH:LoanNo", JCH.LoanNo);
  r.bindField("JCH:LoanDate", JCH.LoanDate);
  r.bindField("JCH:LoanDueDate", JCH.LoanDueDate);
  r.bindField("NOTE:Date", NOTE.Date);
  r.bindField("NOTE:Heading", NOTE.Heading);
  r.bindField("NOTE:Note", NOTE.Note);
  // Addresses of the fifteen separate fields, in number order, so that a loop can bind them.
  // userDefined builds the same table for the export.
  const rt::FString<40>* ud[] = {&JCH.UD1, &JCH.UD2,  &JCH.UD3,  &JCH.UD4,  &JCH.UD5,  &JCH.UD6,  &JCH.UD7, &JCH.UD8,
                                 &JCH.UD9, &JCH.UD10, &JCH.UD11, &JCH.UD12, &JCH.UD13, &JCH.UD14, &JCH.UD15};
  for (int i = 0; i < 15; ++i) r.bindField("JCH:UD" + std::to_string(i + 1), *ud[i]);
  r.bindField("JCH:DefaultAIARetainage", JCH.DefaultAIARetainage);
  r.bindField("JCP:PhaseNumber", JCP.PhaseNumber);
  r.bindField("JCP:Description", JCP.Description);
  r.bindField("JCP:ContractAmount", JCP.ContractAmount);
  r.bindField("JCP:EstimatedQuantity", JCP.EstimatedQuantity);
  r.bindField("JCP:UnitName", JCP.UnitName);
  r.bindField("JCP:AIARetainage", JCP.AIARetainage);
  r.bindField("JCP:GLAccount", JCP.GLAccount);
  r.bindField("JCP:Text", JCP.Text);
  r.bindField("JCP:UnitPrice", JCP.UnitPrice);
  r.bindField("JCP:CostCodeList", JCP.CostCodeList);
  r.bindField("JCH:OriginalContract", JCH.OriginalContract);
  r.bindField("JCH:CurrentContract", JCH.CurrentContract);
  r.bindField("JCH:BillingFrequency", JCH.BillingFrequency);
  r.bindField("JCH:BillingDay", JCH.BillingDay);
  r.bindField("JCH:TaxCode", JCH.TaxCode);
  r.bindField("JCH:LastBillingDate", JCH.LastBillingDate);
  r.bindField("JCH:DefaultPONumber", JCH.DefaultPONumber);
}

void JobBlock::begin() {
  tables_.open({JCHEADER, JCWAGE, NOTES, JCCOST, ARCUST, JCMANAGER, PREMP, JCPHASE, JCBILLCODE, APVENDOR, PRCERT,
                PRUNTABL, SYSTEMS, USERDEF});
  // The titles come from the first record of SYSTEMS. If there is none they stay blank, and
  // jobSite then shows just the colon.
  db::CLEAR(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  pmTitle_ = rt::ERRORCODE() == 0 ? SYS.ProjectManagerTitle.clip() : std::string();
  superTitle_ = rt::ERRORCODE() == 0 ? SYS.SuperintendentTitle.clip() : std::string();
  // The captions are read once for the run, and only if the section that shows them is chosen.
  if (JobListView(f_).userDefined()) {
    db::CLEAR(USERDEF);
    USD.File = "JCHeader";
    db::GET(USERDEF, USD_KEYFILE);
    // Without a record for "JCHeader" the buffer is cleared, so each caption is reduced to its
    // colon.
    if (rt::ERRORCODE()) db::CLEAR(USERDEF);
    const rt::FString<40>* u[] = {&USD.U1, &USD.U2,  &USD.U3,  &USD.U4,  &USD.U5,  &USD.U6,  &USD.U7, &USD.U8,
                                  &USD.U9, &USD.U10, &USD.U11, &USD.U12, &USD.U13, &USD.U14, &USD.U15};
    for (int i = 0; i < 15; ++i) captions_[i] = u[i]->clip() + ":";
  }
}

// The texts the sections show of the job, its customers and its owner.
void JobBlock::texts() {
  // These texts are for the report's bands. jobSite exports the same three figures through plain,
  // without the thousands separators.
  squareFootage1_ = pic(JCH.SquareFootage1.value(), "@n_12.2b");
  squareFootage2_ = pic(JCH.SquareFootage2.value(), "@n_12.2b");
  squareFootage3_ = pic(JCH.SquareFootage3.value(), "@n_12.2b");
  // The comma goes with the city, so an owner without a city gets no stray comma, and trimmed
  // takes off the blank that would lead the line.
  std::string owner = JCH.OwnerCity.clip().empty() ? std::string() : JCH.OwnerCity.clip() + ",";
  owner = rt::CLIP(owner) + " " + JCH.OwnerState.str() + "  " + JCH.OwnerZip.str();
  ownerCityStateZip_ = trimmed(owner);
  // Only the customer section shows the customers.
  if (!JobListView(f_).customer()) return;
  // The second customer first, so that the first stays in the buffer.
  customer2Name_ = c2Address_ = c2Address2_ = cust2CityStateZip_ = c2Phone_ = c2Fax_ = c2Email_ = "";
  // An ID of 0 means no second customer. Its fields were just emptied, so neither a missing ID nor
  // a failed lookup leaves the customer of the job before.
  db::CLEAR(ARCUST);
  if (JCH.CustomerID2 != 0) {
    ARC.CustomerID = JCH.CustomerID2;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE() == 0) {
      // The ID follows the name in brackets, such as "Smith (125)".
      customer2Name_ = ARC.CustomerName.clip() + " (" + std::to_string(JCH.CustomerID2) + ")";
      c2Address_ = ARC.Address;
      c2Address2_ = ARC.Address2;
      cust2CityStateZip_ = ARC.City.clip() + ", " + ARC.State.str() + "  " + ARC.Zip.str();
      // Only the first 14 characters of the phone and fax numbers are shown.
      c2Phone_ = rt::SUB(ARC.Phone.str(), 1, 14);
      c2Fax_ = rt::SUB(ARC.Fax.str(), 1, 14);
      c2Email_ = ARC.Email;
    }
  }
  // From here ARC belongs to the primary customer. customers and the bound ARC fields read its
  // address, phone, fax and email from the buffer, so nothing between here and that section may
  // read ARCUST again.
  customerName_ = custCityStateZip_ = "";
  db::CLEAR(ARCUST);
  if (JCH.CustomerID != 0) {
    ARC.CustomerID = JCH.CustomerID;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE() == 0) {
      customerName_ = ARC.CustomerName.clip() + " (" + std::to_string(JCH.CustomerID) + ")";
      custCityStateZip_ = ARC.City.clip() + ", " + ARC.State.str() + "  " + ARC.Zip.str();
    } else {
      // A failed lookup must leave blanks, as the band reads this buffer directly.
      db::CLEAR(ARCUST);
    }
  }
}

void JobBlock::print(ReportRun& run, const std::vector<const BudgetLine*>& lines) {
  const JobListView v(f_);
  // Must come before the sections: jobSite and customers show members that are filled here.
  texts();
  if (v.address()) address(run);
  // The budget lines come from the caller and are used in this section alone.
  if (v.budget()) budget(run, lines);
  if (v.jobSite()) jobSite(run);
  if (v.customer()) customers(run);
  if (v.certification()) certification(run);
  if (v.architect()) architect(run);
  if (v.financing()) financing(run);
  if (v.notes()) notes(run);
  if (v.userDefined()) userDefined(run);
  if (v.billingPhases()) billingPhases(run);
  if (v.billingInfo()) billingInfo(run);
}

void JobBlock::address(ReportRun& run) {
  std::string phone = "Phone: " + JCH.Phone.clip() + "  " + "Fax: " + JCH.Fax.clip();
  // With both numbers blank the labels alone remain, and clipped they read exactly "Phone:
  // Fax:". The text is then emptied so that CompactLines drops it. The three blanks in the
  // constant follow from how the line above is put together, so the two must change together.
  if (rt::CLIP(phone) == "Phone:   Fax:") phone.clear();
  const auto lines = CompactLines(
      {JCH.Address.clip(), JCH.Address2.clip(), CityLine(JCH.City.view(), JCH.State.view(), JCH.Zip.view()), phone},
      4);
  // All four members are set, the empty ones too, or a short address would keep lines from the job
  // before.
  for (int i = 0; i < 4; ++i) jobLine_[i] = lines[i];
  run.report().print("?ADDRESSANDPHONE");
  // Blank lines still take their place in the band but are left out of the export.
  for (const std::string& l : lines)
    if (!l.empty()) run.exportLine(run.exportRow().texts({{}, l}));
}

void JobBlock::budget(ReportRun& run, const std::vector<const BudgetLine*>& lines) {
  report::Report& r = run.report();
  r.print("?BUDGETHDR");
  run.exportLine("");
  run.exportLine(RuleRow(57, "Budget", 57));
  line(run, {"Cost Code", "Description", "", "Original Budget", "Current Budget", "Cost to Date",
                       "Unit Budget", "Unit Name", "Units to Date", "Subcontractor"});
  // The totals are members because the total band is bound to them, so they must be set back to
  // zero for each job.
  totalOriginal_ = rt::Decimal();
  totalCurrent_ = rt::Decimal();
  totalCostToDate_ = rt::Decimal();
  for (const BudgetLine* l : lines) {
    // The band shows shown_, not the caller's line, so the line is copied before the print. The
    // pointers must not be null and need to stay valid only for this call.
    shown_ = *l;
    totalOriginal_ += l->OriginalBudget.value();
    totalCurrent_ += l->CurrentBudget.value();
    totalCostToDate_ += l->CostToDate.value();
    r.print("?BUDGET");
    // Inside the loop this picture hides the function of the same name. After the loop, money
    // means the function again.
    static const rt::Picture money("@n-15.2");
    if (ExportRow& row = run.exportRow(); row.kept()) {
      row.texts({rt::clipView(l->EntryMask.view()), rt::clipView(l->Description.view())})
          .figure(l->OriginalBudget.value(), money)
          .figure(l->CurrentBudget.value(), money)
          .figure(l->CostToDate.value(), money)
          .figure(l->UnitBudget.value(), money)
          .text(rt::clipView(l->UnitName.view()))
          .figure(l->UnitsToDate.value(), money)
          .text(rt::clipView(l->Subcontractor.view()));
      run.exportLine(row);
    }
  }
  // Printed even for a job with no budget lines, with totals of zero.
  r.print("?BUDGETTOTAL");
  // Two blank cells here and the blank in the middle of a short row of texts take the place of
  // columns, so that figures keep their position.
  line(run, {"", "", money(totalOriginal_), money(totalCurrent_),
                       money(totalCostToDate_)});
}

// Gathers the job's people from the manager table and from the job itself before the band prints,
// then lists them one band each beneath the general information.
void JobBlock::jobSite(ReportRun& run) {
  report::Report& r = run.report();
  std::vector<Person> people;
  const std::string job = JCH.JobID.clip();
  std::vector<std::pair<std::uint32_t, std::string>> managers;
  // The rows are copied into a list first, and the employees are looked up once the read is over.
  if (!db::eachKeyRow(JCM_KEYJOBID, {"EmployeeID", "Type"}, {rt::Value(job)}, [&](const db::ColumnRow& row) {
        managers.emplace_back(static_cast<std::uint32_t>(row.integer(0)), std::string(row.text(1)));
      }))
    ReadFailed("JCManager");
  for (const auto& [employee, type] : managers) {
    db::CLEAR(PREMP);
    PRE.EmployeeID = employee;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    // A manager whose employee record can't be found is left out of the list.
    if (rt::ERRORCODE()) continue;
    Person p{"", PRE.FullName.clip(), ""};
    // The type is compared without regard to case. A type other than these two keeps a blank title
    // and a blank rank, and a blank rank sorts before "1".
    if (rt::UPPER(type) == "PROJECT MANAGER") p.title = pmTitle_ + ":", p.sort = "1";
    if (rt::UPPER(type) == "SUPERINTENDENT") p.title = superTitle_ + ":", p.sort = "2";
    people.push_back(std::move(p));
  }
  // These three come from the job's own fields and share rank "3", so the stable sort keeps them
  // as salesman, foreman, estimator, after the managers and superintendents.
  if (!JCH.Salesman.clip().empty()) people.push_back({"Salesman:", JCH.Salesman.clip(), "3"});
  if (!JCH.Foreman.clip().empty()) people.push_back({"Foreman:", JCH.Foreman.clip(), "3"});
  if (!JCH.Estimator.clip().empty()) people.push_back({"Estimator:", JCH.Estimator.clip(), "3"});
  std::stable_sort(people.begin(), people.end(), [](const Person& a, const Person& b) { return a.sort < b.sort; });

  checks_[0] = JCH.Active ? "X" : "";
  checks_[1] = JCH.Closed ? "X" : "";
  checks_[2] = JCH.TaxExempt ? "X" : "";
  checks_[3] = JCH.PrintBonding ? "X" : "";
  checks_[4] = JCH.EightHourLaw ? "X" : "";
  r.print("?JOBSITEINFO");
  run.exportLine("");
  run.exportLine(RuleRow(50, "General Information", 50));
  // Each row sets a cell of the left block beside cells of the middle and right blocks, with blank
  // cells as spacers. Adding a cell to one row shifts everything to its right.
  line(run, {"____ Construction Dates ____", "", "", "Subdivision:", JCH.Subdivision.view(), "",
                       "Construction Class:", JCH.ConstructionClass.view()});
  line(run, {"Beginning:", date(JCH.BeginConstDate), "", "Lot Number:", JCH.Lot.view(), "",
                       "Lot Size:", JCH.LotSize.view()});
  line(run, {"Estimated Completion:", date(JCH.EstimatedCompletionDate), "", "Plan Number:",
                       JCH.PlanNo.view(), "", "Square Footage 1:", plain(JCH.SquareFootage1.value())});
  line(run, {"Substantial Completion:", date(JCH.SubstantialCompletionDate), "",
                       "Building Description:", JCH.BuildingDescription.view(), "", "Square Footage 2:",
                       plain(JCH.SquareFootage2.value())});
  line(run, {"Actual Completion:", date(JCH.CompletionDate), "", "Estimated Sales Price:",
                       money(JCH.EstimatedSalesPrice.value()), "", "Square Footage 3:",
                       plain(JCH.SquareFootage3.value())});
  line(run, {"_________ Personnel _________", "", "", "Lot Description:", JCH.LotDescription.view()});
  for (const Person& p : people) {
    // Filled before each print, as the one band is used again for every person.
    pqTitle_ = p.title;
    pqName_ = p.name;
    r.print("?MANAGERINFO");
    line(run, {pqTitle_.view(), pqName_.view()});
  }
}

void JobBlock::customers(ReportRun& run) {
  run.report().print("?CUSTOMERINFO");
  // Lays the three blocks out at the first, fourth and seventh cell. The name line inside it means
  // the export row and hides the function line.
  auto row = [&](std::string_view a, std::string_view b, std::string_view c) {
    ExportRow& line = run.exportRow();
    line.texts({rt::clipView(a), {}, {}, rt::clipView(b)});
    // A null view, as a default string_view has, means that there is no owner cell. A blank owner
    // field is not null and still gets its cells.
    if (c.data() != nullptr) line.texts({{}, {}, rt::clipView(c)});
    run.exportLine(line);
  };
  run.exportLine("");
  run.exportLine(RuleRow(50, "Customer Information", 50));
  row("_____ Primary Customer _____", "____ Secondary Customer ____", "___________ Owner ___________");
  row(customerName_.view(), customer2Name_.view(), JCH.OwnerName.view());
  // The primary customer's address is read from ARC, where texts left it, and the secondary one's
  // from members.
  row(ARC.Address.view(), c2Address_.view(), JCH.OwnerAddress.view());
  row(ARC.Address2.view(), c2Address2_.view(), ownerCityStateZip_.view());
  row(custCityStateZip_.view(), cust2CityStateZip_.view(), JCH.OwnerContact.view());
  row("Phone: " + ARC.Phone.clip(), "Phone: " + c2Phone_.clip(), JCH.OwnerPhone.view());
  // The owner has no fax or email here, so the last two rows pass a null view for the third block.
  row("Fax: " + ARC.Fax.clip(), "Fax: " + c2Fax_.clip(), std::string_view());
  row("Email: " + ARC.Email.clip(), "Email: " + c2Email_.clip(), std::string_view());
}

void JobBlock::certification(ReportRun& run) {
  report::Report& r = run.report();
  r.print("?CERTINFO");
  run.exportLine("");
  run.exportLine(RuleRow(48, "Certification Information", 47));
  line(run, {"", "Contract Number:", JCH.ContractNo.view(), "", "Tax ID:", JCH.TaxID.view()});
  line(run, {"", "Governing Region:", JCH.GoverningRegion.view(), "", "Peak Employment Count:",
                       plain(JCH.PeakEmploymentCount.value())});
  line(run, {"", "County:", JCH.County.view(), "", "Peak Employment Date:", date(JCH.PeakEmploymentDate)});
  // The table's heading waits for the first wage row, so a job without wage rates gets no empty
  // table.
  bool header = false;
  // Clearing the buffer before the job is set makes the read start at the job's first wage row; a
  // key part left from an earlier read would start it further on.
  db::CLEAR(JCWAGE);
  JCW.JobID = JCH.JobID;
  db::SET(JCW_KEYJOBID, JCW_KEYJOBID);
  for (;;) {
    db::NEXT(JCWAGE);
    // The key runs on into other jobs, so the loop ends at the first row of another job as well as
    // at the end of the table. The comparison ignores case.
    if (rt::ERRORCODE() || rt::UPPER(JCW.JobID.clip()) != rt::UPPER(JCH.JobID.clip())) break;
    db::CLEAR(PRCERT);
    PRC.CertifiedID = JCW.CertifiedID;
    db::GET(PRCERT, PRC_KEYCERTIFIEDID);
    // An unknown craft keeps its code in the row but shows a blank description.
    if (rt::ERRORCODE()) db::CLEAR(PRCERT);
    db::CLEAR(PRUNTABL);
    bool found = false;
    // The fringe type picks the key: "T" finds the benefit table by its ID, "J" by job and
    // certified craft together. Another type has no table.
    if (JCW.FringeType.clip() == "T") {
      PRUT.TableID = JCW.TableID;
      db::GET(PRUNTABL, PRUT_KEYTABLEID);
      found = rt::ERRORCODE() == 0;
    } else if (JCW.FringeType.clip() == "J") {
      PRUT.JobID = JCH.JobID;
      PRUT.CertifiedID = JCW.CertifiedID;
      db::GET(PRUNTABL, PRUT_KEYJOBCERT);
      found = rt::ERRORCODE() == 0;
    }
    // Also wipes the key fields set above, so after a failed lookup the table ID is 0 and its cell
    // stays blank.
    if (!found) db::CLEAR(PRUNTABL);
    if (!header) {
      header = true;
      r.print("?PWRTHDR");
      run.exportLine("");
      run.exportLine(RuleRow(47, "Prevailing Wage Rate Table", 47));
      line(run, {"______ Certified Craft ______", "", "", "______ Prevailing Rates ______", "", "",
                           "______ Union Fringe Benefit Table ______"});
      line(run, {"Code", "Description", "", "Regular Rate", "Overtime Rate", "", "Table ID",
                           "Description"});
    }
    r.print("?PWRT");
    line(run, {JCW.CertifiedID.view(), PRC.Description.view(), "", rate(JCW.RegularRate),
                         rate(JCW.OvertimeRate), "", tableId(PRUT.TableID),
                         PRUT.Description.view()});
  }
}

void JobBlock::architect(ReportRun& run) {
  // Five lines at most, with the blanks closed up. The contact gets its label only if there is a
  // name, or a bare "Contact:" would count as a line.
  const auto lines = CompactLines(
      {JCH.ArchitectAddress.clip(), JCH.ArchitectAddress2.clip(),
       CityLine(JCH.ArchitectCity.view(), JCH.ArchitectState.view(), JCH.ArchitectZip.view()),
       JCH.ArchitectPhone.clip(),
       JCH.ArchitectContact.clip().empty() ? std::string() : "Contact: " + JCH.ArchitectContact.clip()},
      5);
  // The export below reads these same members, so they are set before both the band and the rows.
  for (int i = 0; i < 5; ++i) archLine_[i] = lines[i];
  run.report().print("?ARCHINFO1");
  run.exportLine("");
  run.exportLine(std::string(118, '_'));
  line(run, {"", "__ Architect Information __", "", "", "", "___ Project Information ___"});
  // Architect on the left, project on the right. With a blank street line the city moves up beside
  // the contract date, since the rows pair lines by position and not by kind.
  line(run, {"", JCH.ArchitectName.view(), "", "", "", "Job Number:", JCH.ArchitectJobNo.view()});
  line(run, {"", archLine_[0].view(), "", "", "", "Contract Date:", date(JCH.ArchitectContractDate)});
  line(run, {"", archLine_[1].view(), "", "", "", "# of Applications Made:", JCH.AppNo.view()});
  line(run, {"", archLine_[2].view(), "", "", "", "Last Application Date:", date(JCH.LastAppDate)});
  line(run, {"", archLine_[3].view()});
  line(run, {"", archLine_[4].view()});
}

void JobBlock::financing(ReportRun& run) {
  // Built the same way as the architect's address, so the loan details on the right stay in place
  // whatever lines the bank has.
  const auto lines = CompactLines(
      {JCH.BankAddress.clip(), JCH.BankAddress2.clip(),
       CityLine(JCH.BankCity.view(), JCH.BankState.view(), JCH.BankZip.view()), JCH.BankPhone.clip(),
       JCH.BankContact.clip().empty() ? std::string() : "Contact: " + JCH.BankContact.clip()},
      5);
  for (int i = 0; i < 5; ++i) bankLine_[i] = lines[i];
  // Amount and rate are turned into text once, and the band and the export both use that text. The
  // amount's picture leaves zero blank, while the rate's has no "b" and shows a zero rate.
  loanAmount_ = pic(JCH.LoanAmount, "@n-_19.2b");
  interestRate_ = pic(JCH.InterestRate, "@n-8.2~%~");
  run.report().print("?FINANCEINFO");
  run.exportLine("");
  run.exportLine(RuleRow(49, "Financial Information", 50));
  line(run, {"", "__ Lending Institution Information __", "", "", "", "________ Loan Information ________"});
  line(run, {"", JCH.BankName.view(), "", "", "", "Loan Number:", JCH.LoanNo.view()});
  line(run, {"", bankLine_[0].view(), "", "", "", "Loan Date:", date(JCH.LoanDate)});
  line(run, {"", bankLine_[1].view(), "", "", "", "Due Date:", date(JCH.LoanDueDate)});
  line(run, {"", bankLine_[2].view(), "", "", "", "Amount:", loanAmount_.view()});
  line(run, {"", bankLine_[3].view(), "", "", "", "Interest Rate:", interestRate_.view()});
  line(run, {"", bankLine_[4].view()});
}

void JobBlock::notes(ReportRun& run) {
  report::Report& r = run.report();
  bool header = false;
  // Reads the notes as certification reads the wage rows: set the job, start at its first key,
  // stop at another job. The heading prints with the first note, so a job without notes adds
  // nothing.
  db::CLEAR(NOTES);
  NOTE.JobID = JCH.JobID;
  db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
  for (;;) {
    db::NEXT(NOTES);
    if (rt::ERRORCODE() || rt::UPPER(NOTE.JobID.clip()) != rt::UPPER(JCH.JobID.clip())) break;
    if (!header) {
      header = true;
      r.print("?NOTESHDR");
      run.exportLine("");
      run.exportLine(RuleRow(57, "Notes", 58));
      line(run, {"Date", "Heading", "Note"});
    }
    r.print("?NOTES");
    line(run, {date(NOTE.Date), NOTE.Heading.view(), NOTE.Note.view()});
  }
}

void JobBlock::userDefined(ReportRun& run) {
  run.report().print("?USERDEFINED");
  const rt::FString<40>* ud[] = {&JCH.UD1, &JCH.UD2,  &JCH.UD3,  &JCH.UD4,  &JCH.UD5,  &JCH.UD6,  &JCH.UD7, &JCH.UD8,
                                 &JCH.UD9, &JCH.UD10, &JCH.UD11, &JCH.UD12, &JCH.UD13, &JCH.UD14, &JCH.UD15};
  run.exportLine("");
  run.exportLine(RuleRow(53, "User Defined", 55));
  // Sets two fields on a row, n beside n + 8: UD1 with UD9, and so on to UD7 with UD15. That
  // leaves UD8, which takes the last row alone.
  for (int n = 0; n < 7; ++n)
    line(run, {captions_[n].view(), ud[n]->view(), "", "", "", captions_[n + 8].view(), ud[n + 8]->view()});
  line(run, {captions_[7].view(), ud[7]->view()});
}

void JobBlock::billingPhases(ReportRun& run) {
  report::Report& r = run.report();
  const std::string job = JCH.JobID.clip();
  // The phases are read twice. The headers show the total of all phases, so it must be known
  // before the first phase prints.
  rt::Decimal total;
  if (!db::eachKeyRow(JCP_KEYJOBID, {"ContractAmount"}, {rt::Value(job)},
                      [&](const db::ColumnRow& row) { total += row.decimal(0); }))
    ReadFailed("JCPhase");
  totalScheduled_ = total;
  // The billing type decides the header, the columns and the detail band. The headers below and
  // the loop over the phases must agree on the letters.
  const std::string type = JCH.BillingType.clip();
  const std::string rule = RuleRow(47, "Billing Phase Information", 48);
  if (type == "A") {
    r.print("?AIAHEADER");
    run.exportLine("");
    run.exportLine(rule);
    line(run, {"Billing Type: Draw Billing", "", "", "Default Retainage%: " + plain(JCH.DefaultAIARetainage),
                         "", "", "Total All Phases: " + pic(totalScheduled_, "@n15.2b")});
    line(run, {"", "Phase #", "Description", "", "Scheduled Value", "Quantity", "Unit", "Ret %",
                         "GL Account", "Cost Codes"});
  } else if (type == "B") {
    r.print("?AUTOJOBHEADER");
    run.exportLine("");
    run.exportLine(rule);
    line(run, {"Billing Type: Auto Job Billing", "", "", "Total All Phases: " + pic(totalScheduled_, "@n15.2b")});
    line(run, {"", "Phase #", "Description", "", "Contract Amount", "Unit", "GL Account", "", "",
                         "Cost Codes"});
  } else if (type == "U") {
    r.print("?UNITPRICEHEADER");
    run.exportLine("");
    run.exportLine(rule);
    line(run, {"Billing Type: Unit Price Billing", "", "", "Total All Phases: " + pic(totalScheduled_, "@n15.2b")});
    line(run, {"", "Phase #", "Description", "", "Estimated Quantity", "Unit Price", "Unit", "Cost Code"});
  } else {
    // Another billing type, a blank one included, prints neither a header nor phases, though the
    // total has been read.
    return;
  }
  db::CLEAR(JCPHASE);
  JCP.JobID = JCH.JobID;
  db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
  for (;;) {
    db::NEXT(JCPHASE);
    if (rt::ERRORCODE() || rt::UPPER(JCP.JobID.clip()) != rt::UPPER(job)) break;
    // In draw billing a phase record can be a line of text, marked by TextFlag. It prints in its
    // own band, with no amounts and no cost codes. The other two types don't look at the flag.
    if (type == "A" && JCP.TextFlag != 0) {
      r.print("?PHASETEXT");
      line(run, {"", "", JCP.Text.view()});
    } else if (type == "A") {
      r.print("?AIADETAIL");
      line(run, {"", JCP.PhaseNumber.view(), JCP.Description.view(), "",
                           blankZero(JCP.ContractAmount.value()), blankZero(JCP.EstimatedQuantity.value()),
                           JCP.UnitName.view(), plain(JCP.AIARetainage), JCP.GLAccount.view()});
      // Follows the phase's own band, so that its cost codes stand beneath it. It needs this phase
      // still in the JCP buffer, for the record ID.
      phaseCodes(run);
    } else if (type == "B") {
      r.print("?AUTOJOBDETAIL");
      line(run, {"", JCP.PhaseNumber.view(), JCP.Description.view(), "",
                           blankZero(JCP.ContractAmount.value()), JCP.UnitName.view(), JCP.GLAccount.view()});
      phaseCodes(run);
    } else {
      r.print("?UNITPRICEDETAIL");
      // Unit price phases carry their codes in one field, CostCodeList, so phaseCodes isn't called
      // for them.
      line(run, {"", JCP.PhaseNumber.view(), JCP.Description.view(), "",
                           blankZero(JCP.EstimatedQuantity.value()), unitPrice(JCP.UnitPrice.value()),
                           JCP.UnitName.view(), JCP.CostCodeList.view()});
    }
  }
  // Comes after the last phase, and only for the types whose phases are tied to codes through
  // JCBILLCODE.
  if (JobListView(f_).unassignedCodes() && (type == "A" || type == "B")) unassignedCodes(run);
}

// The budget lines a phase bills, each "(code) description".
void JobBlock::phaseCodes(ReportRun& run) {
  // The codes are copied into a list before JCCOST is searched for each of them, so one read is
  // finished before the next begins.
  std::vector<std::string> codes;
  if (!db::eachKeyRow(JCB_KEYJCPRECORD, {"CostCode"}, {rt::Value(static_cast<std::int64_t>(JCP.RecordID))},
                      [&](const db::ColumnRow& row) { codes.emplace_back(row.text(0)); }))
    ReadFailed("JCBillCode");
  for (const std::string& code : codes) {
    std::string description;
    bool found = false;
    if (!db::eachKeyRow(JCC_KEYJOBCODETYPE, {"EntryMask", "Description"}, {rt::Value(JCH.JobID.clip()), rt::Value(code)},
                        [&](const db::ColumnRow& row) {
                          // Several budget rows can match one job and code; the first gives the
                          // description and the rest are passed over.
                          if (found) return;
                          found = true;
                          description = "(" + std::string(row.text(0)) + ") " + std::string(row.text(1));
                        }))
      ReadFailed("JCCost");
    // A code with no budget row still prints, as its bare code in brackets: "(100)" in place of
    // "(100) Excavation".
    costCodeString_ = found ? description : "(" + code + ")";
    run.report().print("?PHASECOSTCODEDETAIL");
    // Nine blank cells put the text in the tenth column, which is "Cost Codes" in the headings of
    // both draw and auto job billing.
    run.exportLine(run.exportRow().texts({{}, {}, {}, {}, {}, {}, {}, {}, {}, costCodeString_.clipped()}));
  }
}

void JobBlock::unassignedCodes(ReportRun& run) {
  const std::string job = JCH.JobID.clip();
  // Holds the mask and description of the job's budget rows, in the order of the key.
  std::vector<std::pair<std::string, std::string>> lines;
  if (!db::eachKeyRow(JCC_KEYJOBCODETYPE, {"EntryMask", "Description"}, {rt::Value(job)},
                      [&](const db::ColumnRow& row) { lines.emplace_back(row.text(0), row.text(1)); }))
    ReadFailed("JCCost");
  bool header = false;
  for (const auto& [mask, description] : lines) {
    // One billing row for this job and mask is enough to count the code as assigned; the row's
    // content isn't used.
    bool billed = false;
    if (!db::eachKeyRow(JCB_KEYJOBCODE, {"CostCode"}, {rt::Value(job), rt::Value(mask)},
                        [&](const db::ColumnRow&) { billed = true; }))
      ReadFailed("JCBillCode");
    if (billed) continue;
    // The heading waits for the first code without a phase, so a job with all its codes assigned
    // prints nothing here.
    if (!header) {
      header = true;
      run.report().print("?MISSINGCODESHEADER");
      run.exportLine("\tThe following Budgeted Cost Codes have not been assigned to any billing phase");
    }
    costCodeString_ = "(" + mask + ") " + description;
    run.report().print("?MISSINGCODESDETAIL");
    run.exportLine(run.exportRow().texts({{}, costCodeString_.clipped()}));
  }
}

void JobBlock::billingInfo(ReportRun& run) {
  // Change orders are worked out and not read: 120,000 now against 100,000 at first gives 20,000,
  // and a contract that shrank gives a negative figure. Set before the print because the band
  // shows this member.
  changeOrders_ = JCH.CurrentContract.value() - JCH.OriginalContract.value();
  run.report().print("?BILLINGINFODETAIL");
  run.exportLine("");
  run.exportLine(RuleRow(51, "Billing Information", 51));
  line(run, {"Original Contract:", money(JCH.OriginalContract.value()), "", "Billing Frequency:", "", "",
                       "", "Tax Code:", "", "", JCH.TaxCode.view()});
  // The frequency is written as a count of months, so 1 reads "Once every 1 Months". The blank
  // cells keep the dates and codes on the right in one column.
  line(run, {"Change Orders:", money(changeOrders_), "",
                       "Once every " + std::to_string(JCH.BillingFrequency) + " Months", "", "", "",
                       "Last BillingDate:", "", "", date(JCH.LastBillingDate)});
  line(run, {"Current Contract:", money(JCH.CurrentContract.value()), "",
                       "Day of Month: " + std::to_string(JCH.BillingDay), "", "", "", "Default Customer PO Number:",
                       "", "", JCH.DefaultPONumber.view()});
}

}  // namespace tlyjc::listings
