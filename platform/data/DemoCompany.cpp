/*
 * Builds a sample company with settings, master tables and jobs whose documents, ledger rows and
 * totals fit together. generateDemoCompany prepares the database and hands over to a Builder: run
 * opens the tables, and fill writes company() and masters() in one transaction and the jobs in
 * batches after it. masters() sets the counts from which job() draws its customer, vendor,
 * employee and item numbers, so it has to come first. Random figures come from one seeded
 * generator in a fixed order. Inside a job the sums are kept in whole cents, and the header row is
 * written last from them.
 */
#include "data/DemoCompany.h"

#include "data/ManagerPassword.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DemoNames.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"

namespace data {

// Sets only the number of jobs and lines; the seed and the amount scale keep the defaults of
// DemoOptions. The line count is a middle value: job() varies it by a fifth either way, so Small
// gives 16 to 24 lines for each of its 40 jobs.
DemoOptions demoOptions(DemoSize size) {
  DemoOptions o;
  switch (size) {
    case DemoSize::Tiny: o.jobs = 8; o.linesPerJob = 8; break;
    case DemoSize::Small: o.jobs = 40; o.linesPerJob = 20; break;
    case DemoSize::Large: o.jobs = 10000; o.linesPerJob = 50; break;
  }
  return o;
}

namespace {

using rt::Decimal;
using namespace demo;

// Every amount of the company being built is this many times its drawn value.
thread_local std::int64_t amountScale = 1;
// The builder adds and compares unscaled cents, and the scale comes in once, here, when a field is
// set. At scale 1 money(250000) is 2500.00, at scale 10 it is 25000.00. A figure that already went
// through money() must not be fed back in.
Decimal money(std::int64_t cents) { return Decimal::fromRaw(cents * amountScale, 2); }
// Not scaled: 80000 is 8.0000 units whatever the size of the amounts.
Decimal quantity(std::int64_t tenThousandths) { return Decimal::fromRaw(tenThousandths, 4); }

// splitmix64: the same numbers on every platform and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : s_(seed) {}
  // Each draw moves the one state on, so adding, dropping or reordering a draw anywhere changes
  // the figures of everything built after it.
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  std::int64_t range(std::int64_t lo, std::int64_t hi) {
    // range(1, 6) takes the draw modulo 6 and adds 1. hi must not be below lo; with hi one less
    // than lo the divisor would be 0.
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(1, 100) <= percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&a)[N]) { return a[next() % N]; }

 private:
  std::uint64_t s_;
};

rt::Date dateOf(int y, int m, int d) { return rt::dateFromParts(y, m, d); }

// Fiscal periods are the months from January 2024 on, numbered from 1.
constexpr int kFirstYear = 2024;
// Three years, so the last period is December 2026. GLFISCAL gets a row for each, and periodOf
// answers nothing higher.
constexpr int kPeriods = 36;
constexpr int kCurrentPeriod = 35;  // November 2026
// Period 35 gives 2024 + 34 / 12 = 2026 here, and 34 % 12 + 1 = 11 for the month.
int periodYear(int fp) { return kFirstYear + (fp - 1) / 12; }
int periodMonth(int fp) { return (fp - 1) % 12 + 1; }
rt::Date periodStart(int fp) { return dateOf(periodYear(fp), periodMonth(fp), 1); }
rt::Date periodEnd(int fp) { return dateOf(periodYear(fp), periodMonth(fp), rt::daysInMonth(periodYear(fp), periodMonth(fp))); }
// The company's today, in the middle of period 35. Cost and billing dates are cut off here, and
// the age of an invoice against it decides whether it has been paid.
const rt::Date kAsOf = dateOf(2026, 11, 15);
// Takes the first period that ends on or after the date. A date before January 2024 falls in
// period 1 and one after December 2026 in period 36, so the answer is a usable period for any
// date.
int periodOf(rt::Date d) {
  for (int fp = 1; fp <= kPeriods; ++fp)
    if (d <= periodEnd(fp)) return fp;
  return kPeriods;
}
// Month and two-digit year: period 35 is "11-26", which fits the buffer with room to spare.
std::string periodLabel(int fp) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d-%02d", periodMonth(fp), periodYear(fp) % 100);
  return b;
}

// Cuts as well as fills: a text longer than n loses its end. The record ids depend on these fixed
// widths, since chargeLine takes the job back out of one by position.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// The width is a minimum filled with zeros: num(7, 3) is "007", while num(1234, 3) stays "1234".
std::string num(std::int64_t v, int width = 0) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*lld", width, static_cast<long long>(v));
  return b;
}

// Type B has no case of its own and takes the default, 5500. The accounts are the ones company()
// puts in the settings and in GLMASTER, so a change here has to be made there too.
const char* controlAccount(char type) {
  switch (type) {
    case 'L': return "5000";
    case 'M': return "5100";
    case 'S': return "5200";
    case 'E': return "5300";
    case 'G': return "5400";
    default: return "5500";
  }
}

// One budget line while its job is being built. job() sets the budgets, chargeLine adds up cost,
// hours and units as it writes rows, and the JCCOST row is made from the result. The figures are
// integers, so they add up to the cent. code points into the kCostCodes table and owns nothing.
struct Line {
  const CostCodeSeed* code;
  char type;
  std::string group;
  std::string recordId, entryMask;
  std::int64_t original = 0, changeOrders = 0;  // cents
  std::int64_t units = 0, coUnits = 0;          // ten-thousandths
  std::int64_t cost = 0, unitsToDate = 0;
  std::int64_t hours[3] = {0, 0, 0};  // regular, overtime, premium (ten-thousandths)
  std::int64_t labor[3] = {0, 0, 0};  // their cost
  std::int64_t committed = 0;
  std::uint32_t vendor = 0;
  std::int64_t coCost = 0;
  std::int32_t primaryId = 0;
  int phase = -1;
};

class Builder {
 public:
  // amountScale belongs to the thread and not to the object: the constructor sets it and the
  // destructor puts it back to 1, so one thread should have only one Builder alive at a time. A
  // scale below 1 counts as 1.
  explicit Builder(const DemoOptions& o) : opt_(o), rnd_(o.seed) { amountScale = std::max<std::int64_t>(o.amountScale, 1); }
  ~Builder() { amountScale = 1; }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  bool run(std::string* message);

 private:
  bool fill(std::string* message);
  void company();
  void masters();
  void job(int index);
  void chargeLine(Line& line, int fromFp, int toFp, double progress, bool certified);
  std::uint32_t glRow(const Line* line, const std::string& jobId, rt::Date date, const char* journal,
                      std::int64_t cents, std::int64_t qty, const std::string& description);
  std::uint32_t jobReceiptRow(const std::string& jobId, rt::Date date, std::int64_t cents, std::uint32_t customer,
                              std::uint32_t invoice);
  bool ok(std::string* message, const char* what);

  DemoOptions opt_;
  Random rnd_;
  // Set by masters(). The rows are numbered from 1 up to these counts, so a draw from 1 to the
  // count names a row that was written.
  int customers_ = 0, vendors_ = 0, employees_ = 0, managers_ = 0, equipment_ = 0, items_ = 0;
  // In order of employee number, which starts at 1: the name of employee n is at n - 1.
  std::vector<std::string> employeeNames_;
  // id counters
  std::uint32_t glId_ = 0, apInvoice_ = 0, apDetail_ = 0, apPayment_ = 0, prTrans_ = 0, prDetail_ = 0,
                arInvoice_ = 0, receipt_ = 0, arApply_ = 0, po_ = 0, poDetail_ = 0, coid_ = 0, codid_ = 0,
                phaseId_ = 0, billCode_ = 0, managerId_ = 0, noteId_ = 0, wageId_ = 0, activityId_ = 0,
                actLink_ = 0, actPre_ = 0, certId_ = 0, timesheet_ = 0, timeDetail_ = 0, arBatchInv_ = 0,
                rcptBatch_ = 0, jcc_ = 0, journal_ = 0, exceptId_ = 0;
};

// Goes by the thread's current error code, so it belongs right after the work it is to judge.
// message may be null; otherwise it gets the step's name followed by the error summary.
bool Builder::ok(std::string* message, const char* what) {
  if (rt::ERRORCODE() == 0) return true;
  if (message) *message = std::string(what) + ": " + rt::errorSummary();
  return false;
}

// --- company settings and master tables ---------------------------------------

void Builder::company() {
  CLEAR(SYSTEMS);
  SYS.RecordID = 1;
  SYS.CompanyName = "Carrow Ridge Builders, Inc.";
  SYS.Address1 = "1200 Industrial Parkway";
  SYS.Address2 = "Suite 300";
  SYS.City = "Springfield";
  SYS.State = "IL";
  SYS.Zip = "62701";
  SYS.Phone = "(217) 555-0140";
  SYS.Fax = "(217) 555-0141";
  SYS.SubcontractFormat = "Standard";
  SYS.SubChangeOrderFormat = "Standard";
  SYS.OwnerChangeOrderFormat = "Standard";
  SYS.JobIDLength = 6;
  // job() numbers from 100001 on, so 40 jobs end at 100040 and the next free number is 100041. All
  // of these have the six digits set as JobIDLength.
  SYS.NextJobID = num(100001 + opt_.jobs);
  SYS.JobNumberIncrement = 1;
  SYS.DefaultCertified = 0;
  SYS.DefaultIncomeAccount = "4000";
  SYS.ManagerRule = 1;
  SYS.ProjectManagerTitle = "Project Manager";
  SYS.SuperintendentTitle = "Superintendent";
  SYS.UDCOSTTYPE = "Burden";
  SYS.UDCOSTTYPEL = "Labor";
  SYS.UDCOSTTYPEM = "Material";
  SYS.UDCOSTTYPES = "Subcontract";
  SYS.UDCOSTTYPEE = "Equipment";
  SYS.UDCOSTTYPEG = "General";
  SYS.CostCodeLength = 6;
  SYS.SeriesHeaderLevel1 = 4;
  SYS.SeriesHeaderLevel2 = 2;
  SYS.CurrentFP = kCurrentPeriod;
  SYS.CURRENTFPLABEL = periodLabel(kCurrentPeriod);
  SYS.UseDepartments = 0;
  SYS.DepartmentPosition = 2;
  SYS.AccountSegment1 = 4;
  SYS.AccountSegment2 = 0;
  SYS.AccountSegment3 = 0;
  // The same six accounts that controlAccount() answers and that the cost codes below carry; they
  // have to stay alike for ledger and settings to agree.
  SYS.LaborControl = "5000";
  SYS.MaterialControl = "5100";
  SYS.SubcontractControl = "5200";
  SYS.EquipmentControl = "5300";
  SYS.GeneralControl = "5400";
  SYS.BurdenControl = "5500";
  SYS.LaborBurden = Decimal(32);
  SYS.PercentCompleteMethod = 1;
  SYS.CompletionTolerance = 10;
  SYS.InstalledUnitsAsQuantity = 0;
  SYS.SubcontractCommitmentMode = 0;
  SYS.SeparateChangeOrderCosts = 0;
  for (auto& d : SYS.PayrollCostDistribution) d = "Distribute";
  SYS.AutoPONumbering = 1;
  SYS.DefaultTaxRate = 7.25;
  SYS.ClosingAccount1 = "5900";
  SYS.ClosingAccount2 = "4900";
  ADD(SYSTEMS);

  CLEAR(CONTROL);
  CTL.RecordID = 1;
  ADD(CONTROL);

  struct UserSeed {
    const char* id;
    const char* first;
    const char* last;
    const char* options;
    std::uint8_t access;
  };
  // Character 12 of the options is the manager filter: '0' = only the jobs the
  // user manages.
  static const UserSeed users[] = {
      {kDemoUser, "System", "Administrator", "111111111111100000", 1},
      {"PM1", "Project", "Manager", "111111111110110000", 1},
      {"ACC", "Accounting", "Clerk", "111111111111000000", 1},
      {"VUE", "Read", "Only", "111111111111000000", 0},
  };
  std::int32_t n = 0;
  for (const auto& u : users) {
    // CLEAR empties the table's one record buffer, so a field left unset below does not carry over
    // from the row before. The other tables are filled in the same way.
    CLEAR(USERFILE);
    USR.UserID = u.id;
    USR.RecordID = ++n;
    USR.FirstName = u.first;
    USR.LastName = u.last;
    // Ties PM1 to employee 1. masters() makes that employee a project manager and job() gives
    // every second or later job in turn to the same number, so the manager filter has jobs to
    // show.
    USR.EmployeeID = std::string(u.id) == "PM1" ? 1 : 0;
    USR.Options = u.options;
    // Index 11 is the twelfth character. Of the four users only PM1 has a '0' there.
    USR.ManagerFilter = std::string(1, u.options[11]);
    USR.JobCostAccess = u.access;
    USR.JobTabRights = "11111111111";
    USR.JobOverviewRight = 1;
    USR.CostCodeRight = u.access;
    USR.CostCodeSelectRight = u.access;
    USR.PayrollRight = std::string(u.id) != "VUE";
    USR.ExecutivePayrollRight = std::string(u.id) == kDemoUser;
    USR.POText = std::string(u.first) + " " + u.last;
    USR.ReportFontName = "Arial Narrow";
    USR.ReportFontSize = 8;
    USR.EmailText = "Please find the report attached.";
    ADD(USERFILE);
  }

  CLEAR(USERDEF);
  USD.File = "JCHeader";
  USD.U1 = "Permit Number";
  USD.U2 = "Inspector";
  USD.U3 = "Architect Ref.";
  USD.U4 = "Bid Package";
  ADD(USERDEF);
  CLEAR(USERDEF);
  USD.File = "ARCust";
  USD.U1 = "Account Manager";
  USD.U2 = "Region";
  ADD(USERDEF);
  CLEAR(USERDEF);
  USD.File = "EQHeader";
  USD.U1 = "Serial Number";
  USD.U2 = "Yard";
  ADD(USERDEF);

  struct Drop {
    const char* list;
    const char* values[5];
  };
  static const Drop drops[] = {
      {"JCH Classification", {"Building", "Heavy Civil", "Renovation", "Service", "Tenant Finish"}},
      {"JCH Const Class", {"Type I", "Type II", "Type III", "Type V", ""}},
      {"JCH Governing Region", {"North", "South", "Metro", "", ""}},
      {"JCH County", {"Sangamon", "Dane", "Franklin", "Wake", "Knox"}},
      {"JCH Salesman", {"Dana Whitfield", "Omar Haddad", "", "", ""}},
      {"JCH Foreman", {"Luis Ortega", "Pete Brannigan", "Sam Okafor", "", ""}},
      {"JCH Estimator", {"Grace Liu", "Walter Penn", "", "", ""}},
  };
  std::uint32_t dropId = 0;
  for (const auto& d : drops)
    for (const char* v : d.values) {
      // The empty strings only fill up the five places: the region list, with three names, gives
      // three rows. dropId runs on across the lists, so no number comes twice.
      if (!*v) continue;
      CLEAR(DROPLIST);
      DPL.FieldName = d.list;
      DPL.StringVal = v;
      DPL.UserID = kDemoUser;
      DPL.DateAdded = dateOf(2024, 1, 2);
      DPL.RecordID = ++dropId;
      ADD(DROPLIST);
    }

  for (int fp = 1; fp <= kPeriods; ++fp) {
    static const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
    CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(fp);
    GLF.PeriodLabel = periodLabel(fp);
    GLF.Description = std::string(months[periodMonth(fp) - 1]) + " " + num(periodYear(fp));
    GLF.EndDate = periodEnd(fp);
    // Periods 1 to 33 are closed; 34, the current 35 and 36 stay open.
    GLF.Closed = fp < kCurrentPeriod - 1;
    ADD(GLFISCAL);
  }

  struct Account {
    const char* no;
    const char* name;
    const char* type;
  };
  // Has to hold the accounts the rest of the builder uses: 5000 to 5500 for costs, 4000 for
  // billings, 1010 and 1200 for receipts, 2300 for fringes, and 4900 and 5900 as the closing
  // accounts of the settings.
  static const Account accounts[] = {
      {"1010", "Cash - Operating", "C"},        {"1200", "Accounts Receivable", "A"},
      {"1250", "Retention Receivable", "A"},    {"1300", "Inventory", "A"},
      {"1400", "Costs in Excess of Billings", "A"}, {"2000", "Accounts Payable", "L"},
      {"2100", "Retention Payable", "L"},       {"2300", "Accrued Payroll", "L"},
      {"4000", "Contract Income", "I"},         {"4100", "Service Income", "I"},
      {"4900", "Closed Job Revenue", "I"},      {"5000", "Direct Labor", "E"},
      {"5100", "Materials", "E"},               {"5200", "Subcontracts", "E"},
      {"5300", "Equipment Costs", "E"},         {"5400", "General Job Costs", "E"},
      {"5500", "Labor Burden", "E"},            {"5900", "Closed Job Costs", "E"},
  };
  for (const auto& a : accounts) {
    CLEAR(GLMASTER);
    GLM.Account = a.no;
    GLM.Description = a.name;
    GLM.AccountType = a.type;
    ADD(GLMASTER);
  }
  static const char* deps[][2] = {{"100", "Commercial"}, {"200", "Residential"}, {"300", "Civil"}};
  for (auto& d : deps) {
    CLEAR(GLDEP);
    GLD.DepartmentID = d[0];
    GLD.Description = d[1];
    ADD(GLDEP);
  }

  std::int32_t codeId = 0;
  for (const auto& c : kCostCodes) {
    CLEAR(JCCODE);
    JCD.RecordID = ++codeId;
    JCD.CostCode = c.code;
    JCD.Description = c.description;
    // A seed without cost types is a heading. It gets no rates or accounts, and job() cannot
    // choose it, because its loop over the types finds nothing to add.
    JCD.Heading = *c.types == 0;
    JCD.Active = 1;
    if (*c.types) {
      JCD.MaterialUnit = c.unit;
      JCD.WCompCraft = "5403";
      JCD.LBID = "GL01";
      // The raw number has three decimals, so 18000 to 65000 means a rate of 18.000 to 65.000.
      JCD.AvgLaborRate = Decimal::fromRaw(rnd_.range(18000, 65000), 3);
      JCD.AvgEquipRate = Decimal::fromRaw(rnd_.range(25000, 95000), 3);
      JCD.LaborControl = "5000";
      JCD.MaterialControl = "5100";
      JCD.SubcontractControl = "5200";
      JCD.EquipmentControl = "5300";
      JCD.GeneralControl = "5400";
      JCD.BurdenControl = "5500";
      JCD.LaborBurden = 32.0;
      JCD.UnitCost = Decimal::fromRaw(rnd_.range(10000, 900000), 4);
    }
    ADD(JCCODE);
  }

  // Equivalents of an outside estimating program's codes.
  std::uint32_t linkId = 0;
  for (const auto& c : kCostCodes) {
    // Headings are passed over and the first twelve codes with a type get an equivalent, numbered
    // CX00100 to CX01200.
    if (!*c.types || linkId >= 12) continue;
    CLEAR(JCCODELINK);
    JCDL.RecordID = ++linkId;
    JCDL.CostCode = c.code;
    JCDL.Type = "Claimex";
    JCDL.ExternalCode = "CX" + num(linkId * 100, 5);
    JCDL.Percentage = 100;
    ADD(JCCODELINK);
  }
  // The company's default budget: the lines a new job starts with.
  static const char* defaults[][2] = {{"01-100L", "2500000"}, {"01-200G", "800000"}, {"01-500L", "450000"},
                                      {"01-900B", "1200000"}};
  std::int32_t limId = 0;
  for (auto& d : defaults) {
    CLEAR(LIMLIST);
    LL.RecordID = ++limId;
    LL.LimitFile = "DefaultBud";
    LL.LimitID = 1;
    LL.LimitType = "LineItem";
    // Code and type run together, in the same form as a line's entryMask: 01-100L is code 01-100
    // with type L.
    LL.StringValue = d[0];
    LL.NumericValue = static_cast<std::uint32_t>(std::stoul(d[1]));
    ADD(LIMLIST);
  }
  static const char* log[][2] = {{"JC Job Setup", "Added job (100001) Riverside Medical Office Building"},
                                 {"JC Cost Codes", "Added cost code 01-100"}};
  std::uint32_t logId = 0;
  for (auto& l : log) {
    CLEAR(USERLOG);
    ULG.RecordID = ++logId;
    ULG.UserID = kDemoUser;
    ULG.Date = dateOf(2024, 1, 3);
    ULG.Time = 900001;
    ULG.Area = l[0];
    ULG.Description = l[1];
    ADD(USERLOG);
  }

  // One saved format of each main report family, as their limits forms
  // start a new one, over all jobs.
  const auto format = [](std::uint32_t id, const char* kind, const char* title) {
    // format() clears the buffer and fills what the four reports share, but does not add the row.
    // The caller sets the rest and then calls ADD, and must not clear JCLIMITS in between.
    CLEAR(JCLIMITS);
    JCL.LimitID = id;
    JCL.UserID = kDemoUser;
    JCL.Report = kind;
    JCL.ReportTitle = title;
    JCL.ModifyDate = dateOf(2026, 11, 2);
    JCL.BarColor = 14155735;
  };
  const auto allTypes = [] {
    JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
  };
  format(1, "Analysis Report", "All Jobs - Cost vs Budget");
  allTypes();
  JCL.CostToDate = "A";
  JCL.PrintOrder = "N";
  JCL.AnalysisType = "B";
  JCL.DetailSummary = "D";
  JCL.Skip = 1;
  ADD(JCLIMITS);
  format(2, "Summary Report", "All Jobs - Summary");
  JCL.SummaryType = "A";
  JCL.UsePriorMonthBudgets = 1;
  JCL.Skip = 1;
  JCL.Orientation = "P";
  ADD(JCLIMITS);
  format(3, "Job Detail Listing", "All Jobs - Detail");
  allTypes();
  JCL.TypeIncome = 1;
  JCL.Skip = 1;
  JCL.PrintAmounts = 1;
  JCL.DetailSummary = "D";
  JCL.APJournal = JCL.SJournal = JCL.PRJournal = JCL.JCJournal = JCL.GJournal = JCL.ECJournal = 1;
  JCL.BondingSort = "T";
  ADD(JCLIMITS);
  format(4, "Bonding Report", "All Jobs - Contracts in Progress");
  JCL.BarColor = 0;
  JCL.ActivityStatus = "B";
  JCL.BondingFormat = "S";
  JCL.CompleteInProcess = "A";
  JCL.ProjectManager = "All";
  JCL.Superintendent = "All";
  JCL.BondingSort = "J";
  ADD(JCLIMITS);

  static const char* crafts[][2] = {{"CARP", "Carpenter"}, {"LAB", "Laborer"}, {"OPER", "Operating Engineer"},
                                    {"IRON", "Ironworker"}, {"CMSN", "Cement Mason"}, {"ELEC", "Electrician"}};
  for (auto& c : crafts) {
    CLEAR(PRCERT);
    PRC.CertifiedID = c[0];
    PRC.Description = c[1];
    // Between 28.00 and 48.00. The other two rates follow from it: a regular rate of 30.00 gives
    // 45.00 for overtime and 60.00 for premium time.
    PRC.RegularRate = 28.0 + rnd_.range(0, 2000) / 100.0;
    PRC.OvertimeRate = PRC.RegularRate * 1.5;
    PRC.PremiumRate = PRC.RegularRate * 2.0;
    ADD(PRCERT);
    CLEAR(PRBCRAFT);
    PRBC.CraftCode = c[0];
    PRBC.Description = c[1];
    ADD(PRBCRAFT);
  }
  static const char* wc[][2] = {{"5403", "Carpentry"}, {"5213", "Concrete Work"}, {"6217", "Excavation"},
                                {"5190", "Electrical Wiring"}};
  for (auto& w : wc) {
    CLEAR(PRWC);
    PRWC.WCID = w[0];
    PRWC.Description = w[1];
    ADD(PRWC);
  }
  static const char* liab[][2] = {{"GL01", "Building Construction"}, {"GL02", "Street and Road"}};
  for (auto& l : liab) {
    CLEAR(PRLIAB);
    PRL.LBID = l[0];
    PRL.Description = l[1];
    ADD(PRLIAB);
  }
  for (const auto& c : kCities) {
    CLEAR(PRSTATE);
    PRS.StateID = c.state;
    PRS.Description = c.state;
    ADD(PRSTATE);
  }
  static const char* locals[][3] = {{"SPRNG", "IL", "Springfield City"}, {"COLUM", "OH", "Columbus City"},
                                    {"KNOXV", "TN", "Knoxville City"}};
  for (auto& l : locals) {
    CLEAR(PRLOCAL);
    PRLO.LocalID = l[0];
    PRLO.StateID = l[1];
    PRLO.Description = l[2];
    ADD(PRLOCAL);
  }
  static const char* taxes[][2] = {{"EXEMPT", "Tax Exempt"}, {"IL-SPR", "Springfield 8.75%"},
                                   {"OH-COL", "Columbus 7.5%"}};
  for (auto& t : taxes) {
    CLEAR(ARTCODE);
    ART.TaxCode = t[0];
    ART.Description = t[1];
    ADD(ARTCODE);
  }
  static const char* billTables[][2] = {{"STD", "Standard Billing Rates"}, {"GOV", "Government Rates"}};
  for (auto& b : billTables) {
    CLEAR(PRCTABLE);
    PRCT.TableID = b[0];
    PRCT.Description = b[1];
    ADD(PRCTABLE);
  }
  static const char* fringes[] = {"Health and Welfare", "Pension", "Training Fund"};
  for (int i = 0; i < 3; ++i) {
    // Fringe and deduction share the numbers 1 to 3, and the union's detail rows further down
    // refer to both by the same number.
    CLEAR(PRFRINGE);
    PRF.FringeID = i + 1;
    PRF.Description = fringes[i];
    PRF.Account = "2300";
    PRF.PaidBy = "Employer";
    PRF.WeeklyHourLimit = 40;
    ADD(PRFRINGE);
    CLEAR(PRDED);
    PRD.DedNumber = static_cast<std::uint16_t>(i + 1);
    PRD.Description = fringes[i];
    ADD(PRDED);
  }
  CLEAR(PRUNHD);
  PRUH.UnionID = 1;
  PRUH.UnionName = "Carpenters Local 270";
  ADD(PRUNHD);
  CLEAR(PRUNTABL);
  PRUT.TableID = 1;
  PRUT.Description = "Carpenters Local 270";
  PRUT.RegularRate = 31.5;
  PRUT.OvertimeRate = 47.25;
  ADD(PRUNTABL);
  for (int i = 0; i < 3; ++i) {
    CLEAR(PRUNDET);
    PRUD.RecordID = i + 1;
    PRUD.TableID = 1;
    PRUD.FringeID = static_cast<std::uint8_t>(i + 1);
    PRUD.Type = "H";
    // The three fringes get 4.25, 5.25 and 6.25, the same amount for overtime and premium hours.
    PRUD.Rate = 4.25 + i;
    PRUD.OvertimeRate = PRUD.Rate;
    PRUD.PremiumRate = PRUD.Rate;
    PRUD.PaidBy = "Employer";
    PRUD.DedNumber = static_cast<std::uint8_t>(i + 1);
    ADD(PRUNDET);
  }

  // Batches of unposted documents: batch 1 is an ordinary batch, batch 2 a
  // repeating one.
  for (std::uint16_t b = 1; b <= 2; ++b) {
    // Both numbers are needed: job() files its unposted documents under batch 1 or 2 according to
    // the job's index.
    CLEAR(APBATCH);
    APB.BatchID = b;
    APB.Repeating = b == 2;
    ADD(APBATCH);
    CLEAR(PRBATCH);
    PRB.BatchID = b;
    PRB.Repeating = b == 2;
    ADD(PRBATCH);
    CLEAR(ARBATCH);
    ARB.BatchID = b;
    ARB.Repeating = b == 2;
    ADD(ARBATCH);
    CLEAR(ARBATCHR);
    ARBR.BatchID = b;
    ARBR.Repeating = b == 2;
    ADD(ARBATCHR);
  }
}

void Builder::masters() {
  // The table sizes follow the number of jobs, with a floor under each. 40 jobs give 10 customers,
  // 10 vendors, 12 employees, 4 managers, 8 machines and 10 items; 10000 jobs give 2500, 2000,
  // 1250, 125, 400 and 500. The floors are more than cosmetic: job() divides by half the managers
  // and draws labor from the employees above them, so there must be at least two managers and more
  // employees than managers.
  customers_ = std::max(5, opt_.jobs / 4);
  vendors_ = std::max(10, opt_.jobs / 5);
  employees_ = std::max(12, opt_.jobs / 8);
  managers_ = std::max(4, employees_ / 10);
  equipment_ = std::max(8, std::min(400, opt_.jobs / 10));
  items_ = std::max(10, std::min(500, opt_.jobs / 5));

  for (int i = 1; i <= customers_; ++i) {
    const City& c = rnd_.pick(kCities);
    CLEAR(ARCUST);
    ARC.CustomerID = static_cast<std::uint32_t>(i);
    // The surname changes with each customer and the kind only after a full round of surnames, so
    // no pair repeats until all have been used. From then on the customer's number is added to
    // keep the names apart.
    std::string name = std::string(kSurnames[(i - 1) % std::size(kSurnames)]) + " " +
                       kCustomerKinds[((i - 1) / std::size(kSurnames)) % std::size(kCustomerKinds)];
    if (i > static_cast<int>(std::size(kSurnames) * std::size(kCustomerKinds))) name += " " + num(i);
    ARC.CustomerName = name;
    ARC.Address = num(rnd_.range(100, 9999)) + " " + rnd_.pick(kStreets);
    ARC.City = c.city;
    ARC.State = c.state;
    ARC.Zip = c.zip;
    ARC.Phone = "(555) 01" + num(i % 100, 2) + "-" + num(rnd_.range(1000, 9999));
    ARC.Email = "ap" + num(i) + "@example.com";
    ARC.Contact = std::string(rnd_.pick(kFirstNames)) + " " + rnd_.pick(kSurnames);
    ARC.Type = "C";
    ARC.Active = 1;
    ARC.DueTerms = "Net 30";
    ARC.DueType = "D";
    ARC.DueDays = 30;
    // 50 to 500 million cents, that is 500,000.00 to 5,000,000.00 before scaling.
    ARC.CreditLimit = money(rnd_.range(50, 500) * 1000000);
    ARC.TaxCode = "IL-SPR";
    ADD(ARCUST);
  }
  for (int i = 1; i <= vendors_; ++i) {
    const City& c = rnd_.pick(kCities);
    CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(i);
    std::string name = std::string(kSurnames[(i * 7) % std::size(kSurnames)]) + " " +
                       kTrades[(i - 1) % std::size(kTrades)];
    // The trades repeat after one round, so later vendors carry their number to stay distinct.
    if (i > static_cast<int>(std::size(kTrades))) name += " " + num(i);
    APV.VendorName = name;
    APV.Address = num(rnd_.range(100, 9999)) + " " + rnd_.pick(kStreets);
    APV.City = c.city;
    APV.State = c.state;
    APV.Zip = c.zip;
    APV.Phone = "(555) 02" + num(i % 100, 2) + "-" + num(rnd_.range(1000, 9999));
    APV.Contact = std::string(rnd_.pick(kFirstNames)) + " " + rnd_.pick(kSurnames);
    // Every third vendor is of kind S and has 10 percent retention and both file flags. The same
    // test is repeated in the fields below and has to stay the same in all of them.
    APV.Type = i % 3 == 0 ? "S" : "V";
    APV.Active = 1;
    APV.RetentionRate = i % 3 == 0 ? 10 : 0;
    APV.DueTerms = "Net 30";
    APV.DueType = "D";
    APV.DueDays = 30;
    APV.DefaultAccount = "5100";
    APV.WCompFile = i % 3 == 0;
    // The remainder runs from 0 to 11, so the month is always valid. Vendor 3 gets April 1, 2027
    // here and September 1, 2027 for the liability date.
    APV.WCompExpire = dateOf(2027, 1 + i % 12, 1);
    APV.LiabFile = i % 3 == 0;
    APV.LiabExpire = dateOf(2027, 1 + (i + 5) % 12, 1);
    ADD(APVENDOR);
  }
  for (int i = 1; i <= employees_; ++i) {
    CLEAR(PREMP);
    PRE.EmployeeID = static_cast<std::uint32_t>(i);
    PRE.FirstName = kFirstNames[(i - 1) % std::size(kFirstNames)];
    // Worked out from i without a draw: the surnames advance by 11 for each employee and by one
    // more after every seventh, so they do not run in step with the first names.
    PRE.LastName = kSurnames[((i - 1) * 11 + i / 7) % std::size(kSurnames)];
    PRE.FullName = PRE.FirstName.clip() + " " + PRE.LastName.clip();
    PRE.Status = 1;
    // The first employees run the jobs: odd ones manage projects, even ones
    // superintend them.
    if (i <= managers_) {
      // job() relies on this split: it picks odd numbers as project managers and even ones as
      // superintendents.
      PRE.ProjectManager = i % 2 == 1;
      PRE.Superintendent = i % 2 == 0;
      PRE.ManagerPasswordHash = data::hashManagerPassword("pm" + num(i));
      PRE.Executive = i == 1;
    }
    // One entry for each employee, in number order; chargeLine and job() look names up by number
    // less one.
    employeeNames_.push_back(PRE.FullName.clip());
    ADD(PREMP);
  }
  for (int i = 1; i <= equipment_; ++i) {
    static const char* kinds[] = {"Excavator", "Backhoe Loader", "Skid Steer", "Dump Truck", "Crane",
                                  "Forklift", "Pickup Truck", "Compactor", "Generator", "Light Tower"};
    CLEAR(EQHEADER);
    EQH.EquipmentID = "EQ-" + num(i, 4);
    EQH.Description = std::string(kinds[(i - 1) % std::size(kinds)]) + " #" + num(i);
    ADD(EQHEADER);
  }
  for (int i = 1; i <= items_; ++i) {
    static const char* kinds[] = {"Rebar #5 Grade 60", "Ready Mix 4000 PSI", "2x4 Stud 8ft", "Plywood 3/4 in",
                                  "Anchor Bolt 3/4 in", "Door Closer", "Lever Handle Set", "Insulation Batt R-19",
                                  "Sealant Tube", "Block 8 in"};
    CLEAR(INMASTER);
    INM.ItemID = "ITM-" + num(i, 5);
    INM.Description = std::string(kinds[(i - 1) % std::size(kinds)]);
    // Every tenth item is an assembly of the four items after it.
    const bool assembly = i % 10 == 1 && i + 4 <= items_;
    // With 10 items only item 1 is an assembly. The test against items_ keeps an assembly near the
    // end of the list from naming components that have no row.
    INM.ItemType = assembly ? "B" : "I";
    INM.Cost = Decimal::fromRaw(rnd_.range(150, 250000), 2);
    INM.StockingUnit = "ea";
    ADD(INMASTER);
    for (int v = 0; v < 2; ++v) {
      CLEAR(INVENDOR);
      INV.ItemID = INM.ItemID;
      // The two vendors of an item lie five places apart and, with at least ten vendors, cannot be
      // the same. Item 1 with ten vendors gets 4 and 9.
      INV.VendorID = static_cast<std::int32_t>(1 + (i * 3 + v * 5) % vendors_);
      INV.Priority = static_cast<std::uint8_t>(v + 1);
      INV.VendorCatalog = "C" + num(i * 10 + v, 6);
      INV.PurchaseUnit = "ea";
      INV.UnitsPerPurchaseUnit = 1;
      INV.Cost = INM.Cost.value();
      ADD(INVENDOR);
    }
    // The next four items, with m as the quantity: item 11 takes one of item 12, two of 13, three
    // of 14 and four of 15.
    for (int m = 1; assembly && m <= 4; ++m) {
      CLEAR(INASMBLY);
      INA.AssemblyID = INM.ItemID;
      INA.ComponentID = "ITM-" + num(i + m, 5);
      INA.Quantity = m;
      INA.Unit = "ea";
      ADD(INASMBLY);
    }
  }
}

// --- one job ----------------------------------------------------------------

std::uint32_t Builder::glRow(const Line* line, const std::string& jobId, rt::Date date, const char* journal,
                             std::int64_t cents, std::int64_t qty, const std::string& description) {
  // Fills the one GLTRANS buffer and stops short of adding the row. The caller sets the fields of
  // its journal, changes the credit side if needed and then calls ADD; another glRow before that
  // would wipe the row. The id is handed out here, so it can be noted before the row is written.
  CLEAR(GLTRANS);
  GLT.RecordID = ++glId_;
  const int fp = periodOf(date);
  GLT.FiscalPeriod = fp;
  GLT.FiscalPeriodLabel = periodLabel(fp);
  GLT.JournalID = journal;
  GLT.JournalNo = ++journal_;
  GLT.LineNo = 1;
  GLT.TransDate = date;
  GLT.Posted = 1;
  GLT.PostingDate = date;
  GLT.PostingTime = 800001;
  GLT.DetailType = "Job";
  GLT.JobID = jobId;
  GLT.Description = description;
  GLT.CreditDebit = "D";
  GLT.Amount = money(cents);
  GLT.UserID = kDemoUser;
  // Billings and receipts pass no line. Their account and subsidiary stay empty here and the
  // caller has to set them.
  if (line) {
    GLT.AccountNumber = controlAccount(line->type);
    GLT.SubsidiaryID = "J";
    // The same text as the RecordID of the line's JCCOST row, which ties the posting to its budget
    // line.
    GLT.SubsidiaryCode = line->recordId;
    GLT.CodeTypeGroup = line->entryMask;
    GLT.CostCode = line->code->code;
    GLT.CostType = std::string(1, line->type);
    GLT.GroupCode = line->group;
    GLT.SubsidiaryQuantity = quantity(qty);
    GLT.SubsidiaryUnit = line->code->unit;
  }
  return GLT.RecordID;
}

// A receipt's job-cost side: the receivable it settles, credited to the
// job's subsidiary without a cost code, as a billing's is, so the job's
// ledger holds what it received as it holds what it billed.
std::uint32_t Builder::jobReceiptRow(const std::string& jobId, rt::Date date, std::int64_t cents,
                                     std::uint32_t customer, std::uint32_t invoice) {
  // glRow marks a row as a debit, so the side is turned to credit below along with the account.
  // Unlike glRow this one adds the row itself.
  const std::uint32_t id = glRow(nullptr, jobId, date, "C/R", cents, 0, "Customer payment");
  GLT.AccountNumber = "1200";
  GLT.SubsidiaryID = "J";
  // Twenty characters: the job padded to ten, then ten zeros in the place of a cost code.
  GLT.SubsidiaryCode = pad(jobId, 10) + "0000000000";
  GLT.CostCode = "0000000000";
  GLT.CreditDebit = "C";
  GLT.CustomerID = customer;
  GLT.ARInvoiceID = invoice;
  ADD(GLTRANS);
  return id;
}

// Turns a line's progress into up to six dated postings with the documents behind them, and adds
// what it posted to the line's cost, hours and units. Labor makes payroll rows, equipment and
// burden a ledger row alone, and the other types a payables invoice.
void Builder::chargeLine(Line& line, int fromFp, int toFp, double progress, bool certified) {
  // The first ten characters of the id are the job number, padded with blanks.
  const std::string jobId = line.recordId.substr(0, 10);
  const std::int64_t budget = line.original + line.changeOrders;
  // The budget's share by progress, times 0.80 to 1.20, so some lines run over and some under. A
  // budget of 1,000,000 cents at half progress with a drawn 20 gives 500,000. If change orders
  // have pushed the budget to zero or below, nothing is charged.
  const std::int64_t target = static_cast<std::int64_t>(budget * progress * (0.8 + rnd_.range(0, 40) / 100.0));
  if (target <= 0 || toFp < fromFp) return;
  // One row for each started 400,000 cents, limited by a drawn 2 to 6: a target of 900,000 gives
  // three rows unless the draw is 2. There is at least one.
  const int rows = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(1, target / 400000 + 1),
                                                           rnd_.range(2, 6)));
  const std::int64_t totalUnits = static_cast<std::int64_t>((line.units + line.coUnits) * progress);
  std::int64_t left = target, unitsLeft = totalUnits;
  for (int r = 0; r < rows; ++r) {
    // Each row takes an even share of what is left, give or take a twentieth of it, and the last
    // takes the remainder, so the rows add up to the target exactly. Of 500,000 cents in three
    // rows the first gets 166,666, up to 25,000 more or less.
    const std::int64_t cents = r + 1 == rows ? left : left / (rows - r) + rnd_.range(-left / 20, left / 20);
    const std::int64_t qty = r + 1 == rows ? unitsLeft : unitsLeft / (rows - r);
    left -= cents;
    unitsLeft -= qty;
    if (cents <= 0) continue;
    // Spreads the rows evenly and puts the last in the final period: from 10 to 35 in three rows
    // gives 18, 26 and 35.
    const int fp = static_cast<int>(fromFp + (toFp - fromFp) * (r + 1) / rows);
    // Up to 25 days after the first keeps the date inside its month. In period 35 it could pass
    // November 15 and is then brought back to that day.
    const rt::Date date = std::min<rt::Date>(kAsOf, periodStart(fp) + static_cast<rt::Date>(rnd_.range(0, 25)));
    const int pfp = periodOf(date);
    // Only what is posted is counted, so the budget line and the job's totals agree with the
    // ledger rows.
    line.cost += cents;
    switch (line.type) {
      case 'L': {
        // Drawn from the employees above the managers, so managers do not turn up as job labor.
        const auto emp = static_cast<std::uint32_t>(rnd_.range(managers_ + 1, employees_));
        // Hours at an hourly cost between 28 and 52 dollars; one in seven hours
        // is overtime and a few are premium time.
        const std::int64_t rate = rnd_.range(2800, 5200);
        // Cents times 10000 over cents an hour gives ten-thousandths of an hour: 520,000 cents at
        // 4000 is 1,300,000, or 130 hours.
        const std::int64_t hours = cents * 10000 / rate;
        // Regular time is what the other two leave, so the three add up in spite of rounding. Of
        // 130 hours, 18.5714 are overtime and 3.2500 premium.
        const std::int64_t ot = hours / 7, pt = hours / 40, reg = hours - ot - pt;
        // 3/14 is one and a half times a seventh and 1/20 is twice a fortieth, so overtime is
        // charged at 1.5 times and premium time at twice the average hourly cost. Regular cost
        // takes the rest, which keeps the sum equal to cents.
        const std::int64_t otCost = cents * 3 / 14, ptCost = cents / 20, regCost = cents - otCost - ptCost;
        line.hours[0] += reg;
        line.hours[1] += ot;
        line.hours[2] += pt;
        line.labor[0] += regCost;
        line.labor[1] += otCost;
        line.labor[2] += ptCost;
        // On a labor line the units to date are the hours worked; the share of the unit budget in
        // qty is not used.
        line.unitsToDate += hours;
        CLEAR(PRTRANS);
        PRTR.TransID = static_cast<std::int32_t>(++prTrans_);
        PRTR.Flag = 1;
        PRTR.FiscalPeriod = static_cast<std::uint16_t>(pfp);
        PRTR.PaymentDate = date;
        PRTR.CheckNo = num(20000 + prTrans_);
        PRTR.EmployeeID = emp;
        ADD(PRTRANS);
        CLEAR(PRDETAIL);
        PRDET.RecordID = ++prDetail_;
        PRDET.Date = date;
        PRDET.PayPeriodDate = date;
        PRDET.DetailType = "Job";
        PRDET.JobID = jobId;
        PRDET.CodeTypeGroup = pad(line.code->code, 10) + line.type + pad(line.group, 3);
        PRDET.CertText = certified ? "CARP" : "";
        PRDET.Pay = money(cents);
        PRDET.Employer396 = money(cents * 62 / 1000);
        PRDET.Employer404 = money(cents * 145 / 10000);
        PRDET.Employer454 = money(cents * 6 / 1000);
        PRDET.Employer470 = money(cents * 3 / 100);
        PRDET.TransID = PRTR.TransID;
        ADD(PRDETAIL);
        // The ledger row shows total hours and cost. Below it gets the overtime and premium
        // shares, so regular time is what these leave of the two. It also takes the number of the
        // payroll transaction just added.
        glRow(&line, jobId, date, "P/R", cents, hours, employeeNames_[emp - 1]);
        GLT.EmployeeID = emp;
        GLT.PRTransIID = static_cast<std::uint32_t>(PRTR.TransID);
        GLT.PRQuantityOT = quantity(ot);
        GLT.PRQuantityPT = quantity(pt);
        GLT.PRAmountOT = money(otCost);
        GLT.PRAmountPT = money(ptCost);
        ADD(GLTRANS);
        break;
      }
      case 'E': {
        line.unitsToDate += qty;
        glRow(&line, jobId, date, "E/C", cents, qty, "Equipment usage");
        GLT.EquipmentID = "EQ-" + num(rnd_.range(1, equipment_), 4);
        ADD(GLTRANS);
        break;
      }
      case 'B': {
        line.unitsToDate += qty;
        glRow(&line, jobId, date, "J/C", cents, qty, "Applied labor burden");
        ADD(GLTRANS);
        break;
      }
      default: {  // M, S, G: a payables invoice
        line.unitsToDate += qty;
        // A subcontract line stays with the vendor drawn for it in job(). Other lines draw a
        // vendor for each invoice, and only they use up a random number here.
        const std::uint32_t vendor =
            line.type == 'S' && line.vendor ? line.vendor : static_cast<std::uint32_t>(rnd_.range(1, vendors_));
        // An invoice dated before October 11, 2026 counts as paid, 30 days after its date, which
        // puts the payment before the company's today.
        const bool paid = date < kAsOf - 35;
        // A tenth of a subcontract invoice is held back: of 100,000 cents, 10,000 are retained and
        // 90,000 paid.
        const std::int64_t retention = line.type == 'S' ? cents / 10 : 0;
        CLEAR(APINV);
        API.InvoiceID = static_cast<std::int32_t>(++apInvoice_);
        API.VendorID = static_cast<std::int32_t>(vendor);
        API.FiscalPeriod = static_cast<std::uint16_t>(pfp);
        API.Kind = line.type == 'S' ? "S" : "T";
        API.InvoiceNo = "INV-" + num(apInvoice_, 7);
        API.InvoiceDate = date;
        API.PaymentDate = paid ? date + 30 : 0;
        API.JobID = jobId;
        if (line.type == 'S') API.CodeTypeGroup = line.entryMask;
        API.Amount = money(cents);
        API.AmountDeducted = money(retention);
        API.AmountPaid = money(paid ? cents - retention : 0);
        if (paid) API.CheckNo = num(50000 + apInvoice_);
        ADD(APINV);
        // Stays 0 while the invoice is unpaid. Once paid it carries the payment's number down to
        // the detail payment row.
        std::uint32_t paymentId = 0;
        if (paid) {
          CLEAR(APINVPMT);
          APIP.RecordID = static_cast<std::int32_t>(paymentId = ++apPayment_);
          APIP.InvoiceID = API.InvoiceID;
          APIP.PaymentDate = date + 30;
          APIP.Cleared = 1;
          APIP.FiscalPeriod = static_cast<std::uint16_t>(periodOf(date + 30));
          APIP.Amount = money(cents - retention);
          ADD(APINVPMT);
        }
        // A subcontract invoice names its budget line itself and has no detail row. The others
        // name it in one detail row for the full amount.
        if (line.type != 'S') {
          CLEAR(APDETAIL);
          APD.DetailID = static_cast<std::int32_t>(++apDetail_);
          APD.InvoiceID = API.InvoiceID;
          APD.DetailType = "Job";
          APD.JobID = jobId;
          APD.CodeTypeGroup = line.entryMask;
          APD.Amount = money(cents);
          APD.AmountPaid = money(paid ? cents : 0);
          ADD(APDETAIL);
          if (paid) {
            CLEAR(APDETPMT);
            APDP.DetailID = APD.DetailID;
            APDP.InvoicePaymentID = static_cast<std::int32_t>(paymentId);
            APDP.Kind = 1;
            APDP.Amount = money(cents);
            ADD(APDETPMT);
          }
        }
        // glRow touches only GLTRANS, so the invoice just added can still be read from its own
        // buffer here and below.
        glRow(&line, jobId, date, "A/P", cents, qty, "Invoice " + API.InvoiceNo.clip());
        GLT.VendorID = vendor;
        GLT.APInvoiceID = static_cast<std::uint32_t>(API.InvoiceID);
        ADD(GLTRANS);
        break;
      }
    }
  }
}

// Writes one job and everything that hangs on it. The order carries the figures: lines and change
// orders fix the budgets, chargeLine turns them into costs, commitments need those costs, and
// billings need the approved contract. The JCCOST rows and the header come at the end because they
// hold the sums of all that. Errors are not tested here; fill() looks once the job is done.
void Builder::job(int index) {
  const std::string jobId = num(100001 + index);
  // Two in three jobs are running, one in six stands inactive, one in six is
  // closed; the billing types take turns across the statuses.
  const bool closed = index % 6 == 5;
  const bool inactive = index % 6 == 4;
  static const char billingTypes[] = {'T', 'B', 'A', 'U'};
  static const char categories[] = {'C', 'R', 'I', 'N', 'G', 'M'};
  // The extra index / 6 moves the billing type on by one with each round of statuses, so a status
  // meets every type: closed jobs 5, 11, 17 and 23 get B, T, U and A.
  const char billingType = billingTypes[(index + index / 6) % 4];
  const bool certified = index % 5 == 2;
  // Running jobs start in periods 6 to 33, inactive ones in 1 to 33 and closed ones in 1 to 18.
  // Stopping at 33 leaves at least two periods up to the current one for costs and billings.
  const int startFp = closed ? static_cast<int>(rnd_.range(1, 18))
                             : static_cast<int>(rnd_.range(inactive ? 1 : 6, kCurrentPeriod - 2));
  const int endFp = closed ? std::min(kCurrentPeriod - 2, startFp + static_cast<int>(rnd_.range(4, 12)))
                           : kCurrentPeriod;
  // Running jobs gain a twenty-fourth for each period since the start plus 5 to 30 percent, but
  // stop at 97 percent so that none looks finished. Started in period 23, a job stands at 55 to 80
  // percent.
  const double progress = closed ? 1.0
                          : inactive ? rnd_.range(5, 40) / 100.0
                                     : std::min(0.97, (kCurrentPeriod - startFp) / 24.0 + rnd_.range(5, 30) / 100.0);
  const City& city = kCities[index % std::size(kCities)];
  const auto customer = static_cast<std::uint32_t>(1 + index % customers_);

  // Budget lines: distinct (code, type, group) picks in code order.
  std::vector<Line> lines;
  {
    // One entry for each code and type together. Picking entries without putting them back means a
    // job cannot have the same code and type twice.
    std::vector<std::pair<const CostCodeSeed*, char>> pool;
    for (const auto& c : kCostCodes)
      for (const char* t = c.types; *t; ++t) pool.emplace_back(&c, *t);
    // The count varies by a fifth, is at least 3 and no more than the pool offers. Later steps
    // rely on a job having lines, for instance where the first line is taken without a test.
    const int want = static_cast<int>(std::clamp<std::int64_t>(
        opt_.linesPerJob + rnd_.range(-opt_.linesPerJob / 5, opt_.linesPerJob / 5), 3, static_cast<int>(pool.size())));
    std::vector<int> chosen;
    for (std::size_t i = 0; i < pool.size(); ++i) chosen.push_back(static_cast<int>(i));
    // A Fisher-Yates shuffle on the builder's own generator. The standard does not fix how
    // std::shuffle uses its random source, so results could differ between libraries.
    for (std::size_t i = chosen.size() - 1; i > 0; --i) std::swap(chosen[i], chosen[rnd_.next() % (i + 1)]);
    chosen.resize(static_cast<std::size_t>(want));
    // The choice is random but the order is not: sorted positions bring the lines back into the
    // order of the cost code table.
    std::sort(chosen.begin(), chosen.end());
    for (int i : chosen) {
      Line l;
      l.code = pool[static_cast<std::size_t>(i)].first;
      l.type = pool[static_cast<std::size_t>(i)].second;
      lines.push_back(l);
    }
    // Some larger jobs split a few lines between two buildings.
    if (opt_.linesPerJob >= 20 && index % 6 == 1) {
      // Up to four subcontract lines become group A and get a twin in group B. The twins are
      // collected apart and added after the loop, because growing lines while walking it would
      // invalidate the iteration.
      std::vector<Line> split;
      for (auto& l : lines) {
        if (l.type == 'S' && split.size() < 4) {
          Line b = l;
          l.group = "A";
          b.group = "B";
          split.push_back(b);
        }
      }
      lines.insert(lines.end(), split.begin(), split.end());
      // Orders by code, type and group, so A and B stand side by side. No two lines have the same
      // three, so the order is fully determined although std::sort is not stable.
      std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        const int c = std::string_view(a.code->code).compare(b.code->code);
        if (c != 0) return c < 0;
        if (a.type != b.type) return a.type < b.type;
        return a.group < b.group;
      });
    }
  }
  std::int64_t totalBudget = 0;
  for (auto& l : lines) {
    // Twenty-four characters: job in 1 to 10, code in 11 to 20, type in 21 and group in 22 to 24.
    // entryMask holds code, type and group without the padding.
    l.recordId = pad(jobId, 10) + pad(l.code->code, 10) + l.type + pad(l.group, 3);
    l.entryMask = std::string(l.code->code) + l.type + l.group;
    // 1,500.00 to 200,000.00 for most lines and 3,750.00 to 500,000.00 for subcontracts, before
    // scaling.
    l.original = rnd_.range(15, 2000) * (l.type == 'S' ? 25000 : 10000);
    l.units = rnd_.range(10, 5000) * 10000;
    if (l.type == 'S') l.vendor = static_cast<std::uint32_t>(rnd_.range(1, vendors_));
    totalBudget += l.original;
  }
  // The contract is 8 to 25 percent above the budgets, which is the job's margin before change
  // orders.
  const std::int64_t originalContract = totalBudget * rnd_.range(108, 125) / 100;

  // Change orders: approved and internal ones move budgets, approved ones the
  // contract.
  std::int64_t approvedContract = 0, coBudgetTotal = 0;
  const int changeOrders = static_cast<int>(rnd_.range(0, closed ? 3 : 4));
  // Approved stands twice, so two in five change orders are approved on average.
  static const char* statuses[] = {"Approved", "Approved", "Internal", "Pending", "Rejected"};
  for (int c = 0; c < changeOrders; ++c) {
    const char* status = statuses[rnd_.range(0, 4)];
    const bool counts = std::string(status) == "Approved" || std::string(status) == "Internal";
    CLEAR(JCCOH);
    JCCOH.JobID = jobId;
    JCCOH.COID = static_cast<std::int32_t>(++coid_);
    JCCOH.ChangeOrderID = num(c + 1, 3);
    JCCOH.SequenceNo = num(c + 1, 3);
    JCCOH.Status = status;
    static const char* why[] = {"Owner requested added scope", "Unforeseen site conditions",
                                "Design revision per RFI", "Value engineering credit"};
    JCCOH.Description = why[rnd_.range(0, 3)];
    // The sixth day of a month, one month later for each further change order and not past the
    // job's last period.
    const rt::Date origin = periodStart(std::min(endFp, startFp + 1 + c)) + 5;
    JCCOH.OriginationDate = origin;
    JCCOH.AEDate = origin + 2;
    JCCOH.ResponseNeededDate = origin + 14;
    JCCOH.ResponseRecvdDate = std::string(status) == "Pending" ? 0 : origin + 10;
    JCCOH.UserID = kDemoUser;
    std::int64_t coBudget = 0;
    const int details = static_cast<int>(rnd_.range(1, 3));
    for (int d = 0; d < details; ++d) {
      // The same line can be drawn more than once; its changes then add up.
      Line& l = lines[static_cast<std::size_t>(rnd_.range(0, static_cast<std::int64_t>(lines.size()) - 1))];
      // From -2,000.00 to 12,000.00, so a change order can also lower a budget.
      const std::int64_t amount = rnd_.range(-20, 120) * 10000;
      const std::int64_t units = rnd_.range(0, 50) * 10000;
      CLEAR(JCCOD);
      JCCOD.ChangeOrderID = JCCOH.ChangeOrderID;
      JCCOD.COID = JCCOH.COID;
      JCCOD.CODID = static_cast<std::int32_t>(++codid_);
      JCCOD.JobID = jobId;
      JCCOD.CostCode = l.entryMask;
      JCCOD.BudgetRevisionAmt = money(amount);
      JCCOD.QuantityRevisionAmt = quantity(units);
      JCCOD.UnitName = l.code->unit;
      JCCOD.CostType = std::string(1, l.type);
      JCCOD.VarianceReason = JCCOH.Description.clip().substr(0, 30);
      if (l.type == 'S') JCCOD.VendorID = static_cast<std::int32_t>(l.vendor);
      ADD(JCCOD);
      coBudget += amount;
      // The detail row is written for any status, but only approved and internal change orders
      // move the line's own figures.
      if (counts) {
        l.changeOrders += amount;
        l.coUnits += units;
      }
    }
    // The owner is asked for 10 to 30 percent more than the budget moves.
    const std::int64_t requested = coBudget * rnd_.range(110, 130) / 100;
    JCCOH.RequestedAmt = money(requested);
    JCCOH.RequestedTime = rnd_.range(0, 20);
    JCCOH.ApprovedAmt = money(std::string(status) == "Rejected" ? 0 : requested);
    JCCOH.ApprovedTime = JCCOH.RequestedTime.value();
    JCCOH.BudgetAmt = money(coBudget);
    // An approved change order raises the contract and the budgets, an internal one only the
    // budgets, pending and rejected ones neither. The sum has to be updated before NewContractSum
    // is set, since own leaves an approved amount out.
    if (std::string(status) == "Approved") approvedContract += requested;
    if (counts) coBudgetTotal += coBudget;
    // The contract including this change order: the approved ones up to it
    // and its own amount unless it is internal (which moves budgets only),
    // as the header form stores it.
    const std::int64_t own =
        std::string(status) == "Approved" || std::string(status) == "Rejected" || std::string(status) == "Internal"
            ? 0
            : requested;
    // With an original contract of 1,000,000, an approved 100,000 and a pending 50,000, the
    // pending one shows 1,150,000. The next change order starts from 1,100,000 again.
    JCCOH.NewContractSum = money(originalContract + approvedContract + own);
    JCCOH.Memo = "Contract is changed as follows: " + JCCOH.Description.clip() + ".";
    ADD(JCCOH);
  }
  // The first job always has an owner change order, so that every document
  // the menus offer for a job has one to show; a pending one moves no figure
  // (and draws no random number: the rest of the company stays as it was).
  if (index == 0 && changeOrders == 0) {
    const Line& l = lines.front();
    CLEAR(JCCOH);
    JCCOH.JobID = jobId;
    JCCOH.COID = static_cast<std::int32_t>(++coid_);
    JCCOH.ChangeOrderID = num(1, 3);
    JCCOH.SequenceNo = num(1, 3);
    JCCOH.Status = "Pending";
    JCCOH.Description = "Owner requested added scope";
    JCCOH.OriginationDate = periodStart(endFp) + 5;
    JCCOH.AEDate = JCCOH.OriginationDate + 2;
    JCCOH.ResponseNeededDate = JCCOH.OriginationDate + 14;
    JCCOH.UserID = kDemoUser;
    CLEAR(JCCOD);
    JCCOD.ChangeOrderID = JCCOH.ChangeOrderID;
    JCCOD.COID = JCCOH.COID;
    JCCOD.CODID = static_cast<std::int32_t>(++codid_);
    JCCOD.JobID = jobId;
    JCCOD.CostCode = l.entryMask;
    JCCOD.BudgetRevisionAmt = money(400000);
    JCCOD.UnitName = l.code->unit;
    JCCOD.CostType = std::string(1, l.type);
    JCCOD.VarianceReason = JCCOH.Description.clip();
    if (l.type == 'S') JCCOD.VendorID = static_cast<std::int32_t>(l.vendor);
    ADD(JCCOD);
    // 15 percent over the budget amount, within the 10 to 30 percent of the drawn change orders.
    JCCOH.RequestedAmt = money(460000);
    JCCOH.RequestedTime = 5;
    JCCOH.ApprovedAmt = money(460000);
    JCCOH.ApprovedTime = 5;
    JCCOH.BudgetAmt = money(400000);
    JCCOH.NewContractSum = money(originalContract + approvedContract + 460000);
    JCCOH.Memo = "Contract is changed as follows: Owner requested added scope.";
    ADD(JCCOH);
  }

  // Costs.
  std::int64_t byType[6] = {0, 0, 0, 0, 0, 0};
  std::int64_t laborHours = 0, totalCost = 0;
  const char* typeOrder = "LMSEGB";
  for (auto& l : lines) {
    chargeLine(l, startFp, endFp, progress, certified);
    // The place of the type in typeOrder is the index, and the header reads byType in that order.
    // A type missing from the string would give an index outside the array, so a new cost type has
    // to be added to both.
    byType[std::string_view(typeOrder).find(l.type)] += l.cost;
    totalCost += l.cost;
    if (l.type == 'L') laborHours += l.unitsToDate;
  }

  // Commitments: open purchase orders for the material lines of running jobs,
  // and what is left of each subcontract.
  if (!closed && !inactive) {
    // Points into lines, which is safe because the vector no longer grows from here on.
    std::vector<Line*> material;
    for (auto& l : lines)
      if (l.type == 'M' && material.size() < 3) material.push_back(&l);
    if (!material.empty()) {
      CLEAR(POMASTER);
      POM.POID = ++po_;
      POM.VendorID = static_cast<std::int32_t>(rnd_.range(1, vendors_));
      POM.OrderedBy = "System Administrator";
      POM.OrderDate = periodStart(std::max(startFp, kCurrentPeriod - 2));
      POM.PONumber = "PO-" + num(po_, 6);
      POM.Status = 1;
      POM.IssueDate = POM.OrderDate;
      POM.JobID = jobId;
      POM.Terms = "Net 30";
      POM.OpenVendorID = POM.VendorID;
      POM.OpenPONumber = POM.PONumber;
      std::int64_t total = 0, open = 0;
      std::int32_t lineNo = 0;
      for (Line* l : material) {
        const std::int64_t amount = rnd_.range(5, 200) * 10000;
        // Up to 60 percent is already invoiced and the rest stays committed: of 1,000,000 cents
        // with 40 percent invoiced, 600,000 go to the line and to the order's open total.
        const std::int64_t invoiced = amount * rnd_.range(0, 60) / 100;
        CLEAR(PODETAIL);
        POD.POID = POM.POID;
        POD.DetailID = static_cast<std::int32_t>(++poDetail_);
        POD.ItemID = "ITM-" + num(rnd_.range(1, items_), 5);
        POD.Description = l->code->description;
        POD.QtyOrdered = quantity(rnd_.range(1, 100) * 10000);
        POD.UnitPrice = static_cast<double>(amount) / 100.0 / POD.QtyOrdered.toDouble();
        POD.ExtendedAmount = money(amount);
        POD.Amount = money(amount);
        POD.Unit = l->code->unit;
        POD.LineType = "Job";
        POD.JobID = jobId;
        POD.CostCode = l->entryMask;
        POD.Status = 1;
        POD.AmountInvoiced = money(invoiced);
        POD.LineNo = ++lineNo;
        POD.LineTotal = money(amount);
        ADD(PODETAIL);
        l->committed += amount - invoiced;
        total += amount;
        open += amount - invoiced;
      }
      // The order's buffer was filled before its lines but is added after them, since the totals
      // are known only now. The lines use another table, so the buffer is still intact.
      POM.Total = money(total);
      POM.SubTotal = money(total);
      POM.OpenTotal = money(open);
      ADD(POMASTER);
    }
    // What the budget leaves after cost so far, and 0 where cost has passed it: 100,000 against
    // 120,000 commits nothing, not a negative amount.
    for (auto& l : lines)
      if (l.type == 'S') l.committed += std::max<std::int64_t>(0, l.original + l.changeOrders - l.cost);
  }

  // Billing phases: scheduled values for draw jobs, billed lines for unit-price
  // jobs.
  std::vector<std::uint32_t> phaseIds;
  std::vector<std::string> phaseNumbers;
  if (billingType == 'A' || billingType == 'U') {
    // No more phases than lines. A job has at least three lines, so the division below cannot be
    // by zero.
    const int phases = billingType == 'A' ? std::min<int>(8, static_cast<int>(lines.size()))
                                          : std::min<int>(6, static_cast<int>(lines.size()));
    const std::int64_t per = originalContract / phases;
    for (int p = 0; p < phases; ++p) {
      const Line& l = lines[static_cast<std::size_t>(p * static_cast<int>(lines.size()) / phases)];
      CLEAR(JCPHASE);
      JCP.JobID = jobId;
      JCP.PhaseNumber = num(p + 1, 2);
      JCP.ItemNumber = static_cast<std::int16_t>(p + 1);
      // The last phase takes what rounding left, so the phases add up to the original contract.
      // 1,000,003 over 8 gives seven times 125,000 and then 125,003.
      const std::int64_t amount = p + 1 == phases ? originalContract - per * (phases - 1) : per;
      JCP.OriginalContractAmount = money(amount);
      JCP.ContractAmount = money(amount);
      JCP.Description = std::string(l.code->description).substr(0, 30);
      JCP.UnitName = std::string(l.code->unit).substr(0, 5);
      JCP.AIARetainage = 10.0;
      JCP.RecordID = static_cast<std::int32_t>(++phaseId_);
      JCP.SortID = static_cast<std::uint16_t>(JCP.RecordID & 0xFFFF);
      if (billingType == 'U') {
        JCP.CostCodeList = l.entryMask;
        const std::int64_t qty = std::max<std::int64_t>(1, l.units / 10000);
        JCP.EstimatedQuantity = qty;
        JCP.UnitPrice = Decimal::fromRaw(amount * 100 / qty, 4);
        JCP.LaborFlag = 2;
        JCP.MaterialFlag = 2;
      }
      JCP.PriorBilled = money(static_cast<std::int64_t>(amount * progress * 0.9));
      ADD(JCPHASE);
      phaseIds.push_back(static_cast<std::uint32_t>(JCP.RecordID));
      phaseNumbers.push_back(JCP.PhaseNumber.clip());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t p = std::min(phaseIds.size() - 1, i * phaseIds.size() / lines.size());
      CLEAR(JCBILLCODE);
      JCB.RecordID = static_cast<std::int32_t>(++billCode_);
      JCB.JobID = jobId;
      JCB.PhaseNumber = phaseNumbers[p];
      JCB.CostCode = lines[i].entryMask;
      JCB.JCPRecordID = static_cast<std::int32_t>(phaseIds[p]);
      ADD(JCBILLCODE);
    }
  }

  // Receivables: monthly billings with ten percent retention; receipts for
  // the older ones; the retention comes in when a job closes.
  const std::int64_t currentContract = originalContract + approvedContract;
  std::int64_t billed = 0, received = 0, retained = 0;
  {
    // Billing runs slightly ahead of progress but not beyond the contract, and a closed job is
    // billed in full. Nothing is billed if the contract comes to zero or less.
    const std::int64_t toBill = static_cast<std::int64_t>(currentContract * std::min(1.0, progress * 1.02));
    // One invoice for each period the job ran, at most eight.
    const int invoices = std::max(1, std::min(8, endFp - startFp));
    std::int64_t left = toBill;
    for (int i = 0; i < invoices && toBill > 0; ++i) {
      // Equal amounts, with the last invoice taking the remainder so that the sum is toBill to the
      // cent.
      const std::int64_t amount = i + 1 == invoices ? left : toBill / invoices;
      left -= amount;
      // Starts in the period after the job's first and spreads the invoices over the rest: from 10
      // to 35 with eight invoices gives 11, 14, 17 and so on up to 32.
      const int fp = startFp + 1 + (endFp - startFp - 1) * i / invoices;
      const rt::Date date = std::min<rt::Date>(kAsOf, periodEnd(std::min(fp, kCurrentPeriod)));
      const std::int64_t retention = amount / 10;
      // Older than 45 days means dated before October 1, 2026. Invoices of a closed job count as
      // paid whatever their date.
      const bool paid = date < kAsOf - 45 || closed;
      CLEAR(ARINV);
      ARI.InvoiceID = ++arInvoice_;
      ARI.FiscalPeriod = static_cast<std::uint16_t>(periodOf(date));
      ARI.InvoiceKind = 1;
      ARI.InvoiceNo = num(700000 + arInvoice_);
      ARI.InvoiceDate = date;
      ARI.JobID = jobId;
      ARI.Retention = money(retention);
      ARI.InvoiceAmount = money(amount);
      ARI.AmountReceived = money(paid ? amount - retention : 0);
      ARI.CustomerID = customer;
      ARI.Status = 1;
      ADD(ARINV);
      billed += amount;
      // Collected over all invoices, for the header and for the one receipt that brings it in when
      // the job closes.
      retained += retention;
      glRow(nullptr, jobId, date, "S/J", amount, 0, "Progress billing " + ARI.InvoiceNo.clip());
      // A billing is credited to income under the job itself, with zeros for the cost code, so it
      // belongs to no budget line.
      GLT.AccountNumber = "4000";
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = pad(jobId, 10) + "0000000000";
      GLT.CostCode = "0000000000";
      GLT.CreditDebit = "C";
      GLT.JobBilling = 1;
      GLT.CustomerID = customer;
      GLT.ARInvoiceID = ARI.InvoiceID;
      ADD(GLTRANS);
      if (paid) {
        const rt::Date rdate = std::min<rt::Date>(kAsOf, date + 30);
        // The receipt makes two ledger rows: cash is debited here, and jobReceiptRow credits the
        // receivable. The id is kept now because that call fills the same buffer again; the
        // receipt row refers to this first one.
        const std::uint32_t gl = glRow(nullptr, jobId, rdate, "C/R", amount - retention, 0, "Customer payment");
        GLT.AccountNumber = "1010";
        GLT.CustomerID = customer;
        GLT.ARInvoiceID = ARI.InvoiceID;
        ADD(GLTRANS);
        jobReceiptRow(jobId, rdate, amount - retention, customer, ARI.InvoiceID);
        CLEAR(ARRCPT);
        ARR.ReceiptNumber = ++receipt_;
        ARR.Status = 1;
        ARR.JobID = jobId;
        ARR.ReceiptDate = rdate;
        ARR.Amount = money(amount - retention);
        ARR.FiscalPeriod = static_cast<std::uint16_t>(periodOf(rdate));
        ARR.GLRecordID = gl;
        ADD(ARRCPT);
        CLEAR(ARINVREC);
        ARIR.RecordID = ++arApply_;
        ARIR.InvoiceID = ARI.InvoiceID;
        ARIR.ReceiptNumber = ARR.ReceiptNumber;
        ARIR.AmountApplied = ARR.Amount.value();
        ADD(ARINVREC);
        received += amount - retention;
      }
    }
    // The invoices of a closed job were received less their tenth, so this receipt brings received
    // up to billed. It covers all of them together and therefore names invoice 0.
    if (closed && retained > 0) {
      const rt::Date rdate = periodEnd(endFp) + 20;
      CLEAR(ARRCPT);
      ARR.ReceiptNumber = ++receipt_;
      ARR.Status = 1;
      ARR.JobID = jobId;
      ARR.ReceiptDate = rdate;
      ARR.Amount = money(retained);
      ARR.RetentionAmount = money(retained);
      ARR.FiscalPeriod = static_cast<std::uint16_t>(periodOf(rdate));
      ARR.GLRecordID = jobReceiptRow(jobId, rdate, retained, customer, 0);
      ADD(ARRCPT);
      received += retained;
    }
  }

  // Managers.
  const auto pm = static_cast<std::uint32_t>(1 + 2 * (index % ((managers_ + 1) / 2)));
  const auto superintendent = static_cast<std::uint32_t>(2 + 2 * (index % (managers_ / 2)));
  // Stars on both sides of each number let a search for "*1*" find employee 1 without also
  // matching 11.
  std::string pmList = "*" + num(pm) + "*", superList = "*" + num(superintendent) + "*";
  auto addManager = [&](std::uint32_t emp, const char* type, bool main) {
    CLEAR(JCMANAGER);
    JCM.RecordID = static_cast<std::int32_t>(++managerId_);
    JCM.JobID = jobId;
    JCM.EmployeeID = emp;
    JCM.Type = type;
    // The main flag goes to the column that fits the type, so a row has at most one of the two
    // set.
    JCM.MainManager = main && std::string(type) == "Project Manager";
    JCM.MainSuper = main && std::string(type) == "Superintendent";
    ADD(JCMANAGER);
  };
  addManager(pm, "Project Manager", true);
  addManager(superintendent, "Superintendent", true);
  if (index % 4 == 3 && managers_ > 2) {
    // The next odd number, or 1 after the last. With four managers project manager 3 is joined by
    // 1, and the list reads "*3*1*".
    const std::uint32_t second = pm + 2 <= static_cast<std::uint32_t>(managers_) ? pm + 2 : 1;
    if (second != pm) {
      addManager(second, "Project Manager", false);
      pmList += num(second) + "*";
    }
  }

  // Notes on the job, one of its lines and its first change order.
  {
    static const char* headings[] = {"Kickoff", "Owner Meeting", "Inspection", "Schedule", "Safety"};
    static const char* texts[] = {
        "Pre-construction meeting held with owner and architect; submittal schedule agreed.",
        "Owner asked for weekly progress photos and a three-week look-ahead schedule.",
        "Footing inspection passed; next inspection for underground plumbing.",
        "Steel delivery slipped two weeks; resequenced interior work to hold the finish date.",
        "Toolbox talk on fall protection; no incidents this month."};
    const int notes = static_cast<int>(rnd_.range(1, 3));
    for (int n = 0; n < notes; ++n) {
      CLEAR(NOTES);
      NOTE.RecordID = ++noteId_;
      NOTE.JobID = jobId;
      NOTE.UserID = kDemoUser;
      NOTE.Date = periodStart(std::min(endFp, startFp + n)) + 3;
      // One draw serves both arrays, so heading and text belong together; the two have to keep the
      // same order.
      const int k = static_cast<int>(rnd_.range(0, 4));
      NOTE.Heading = headings[k];
      NOTE.Note = texts[k];
      // The first note is flagged for the same jobs whose header gets FlaggedMessages below; the
      // two tests must agree.
      NOTE.Flags = n == 0 && index % 3 == 0 ? "F" : "";
      ADD(NOTES);
    }
    CLEAR(NOTES);
    NOTE.RecordID = ++noteId_;
    NOTE.FileName = "JCCost";
    // A note on a budget line is keyed by the job number followed directly by the line's
    // entryMask, without padding.
    NOTE.EntityID = jobId + lines.front().entryMask;
    NOTE.UserID = kDemoUser;
    NOTE.Date = periodStart(startFp) + 4;
    NOTE.Heading = "Budget";
    NOTE.Note = "Budget carried from the bid estimate.";
    ADD(NOTES);
  }

  // Certified jobs: prevailing wages and the payrolls submitted so far.
  if (certified) {
    static const char* crafts[] = {"CARP", "LAB", "OPER"};
    // The three ids have to be among the crafts that company() wrote to PRCERT.
    for (const char* c : crafts) {
      CLEAR(JCWAGE);
      JCW.RecordID = static_cast<std::int32_t>(++wageId_);
      JCW.JobID = jobId;
      JCW.CertifiedID = c;
      JCW.RegularRate = 32.0 + rnd_.range(0, 1500) / 100.0;
      JCW.OvertimeRate = JCW.RegularRate * 1.5;
      JCW.PremiumRate = JCW.RegularRate * 2.0;
      JCW.TableID = 1;
      JCW.FringeType = "T";
      JCW.LaborClass = c;
      ADD(JCWAGE);
    }
    CLEAR(JCEXCEPT);
    JCE.RecordID = static_cast<std::int32_t>(++exceptId_);
    JCE.JobID = jobId;
    JCE.Exception = "Apprentice ratio";
    JCE.Explanation = "One apprentice per journeyman";
    ADD(JCEXCEPT);
    // Payrolls 1 and 2, ending one and two weeks after the start of the job's first period. The
    // header's PayrollNumber of 3 is the one that follows.
    for (int p = 1; p <= 2; ++p) {
      CLEAR(JCCERTH);
      JCCH.RecordID = ++certId_;
      JCCH.JobID = jobId;
      JCCH.PayrollNo = static_cast<std::uint16_t>(p);
      JCCH.SubmissionNo = 1;
      JCCH.PeriodEndDate = periodStart(startFp) + 7 * p;
      ADD(JCCERTH);
    }
  }

  // A schedule for some running jobs: a chain of activities, each covering a
  // budget line.
  if (!closed && !inactive && index % 3 == 0) {
    // 0 stands for no activity yet, so the first of the chain gets no prerequisite row. Real ids
    // start at 1.
    std::uint32_t previous = 0;
    const int count = std::min<int>(6, static_cast<int>(lines.size()));
    for (int a = 0; a < count; ++a) {
      // Even distances again, as for the phases, so that the activities reach across the whole
      // budget.
      const Line& l = lines[static_cast<std::size_t>(a * static_cast<int>(lines.size()) / count)];
      CLEAR(JCACT);
      JCA.ActivityID = ++activityId_;
      JCA.Description = l.code->description;
      JCA.JobID = jobId;
      JCA.OriginalDuration = static_cast<std::uint32_t>(rnd_.range(3, 30));
      JCA.CurrentDuration = JCA.OriginalDuration;
      JCA.Sort = static_cast<std::uint32_t>(a + 1);
      // Numbered in tens: A010, A020 and so on.
      JCA.Number = "A" + num((a + 1) * 10, 3);
      ADD(JCACT);
      CLEAR(JCACTLNK);
      JCAL.RecordID = ++actLink_;
      JCAL.JobID = jobId;
      JCAL.CostCode = l.entryMask;
      JCAL.ActivityID = JCA.ActivityID;
      ADD(JCACTLNK);
      if (previous) {
        CLEAR(JCACTPRE);
        JCAP.RecordID = ++actPre_;
        JCAP.ActivityID = JCA.ActivityID;
        JCAP.PrerequisiteID = previous;
        ADD(JCACTPRE);
      }
      previous = JCA.ActivityID;
    }
  }

  // Unposted documents for some running jobs: a timesheet, a subcontract
  // invoice, a billing and a receipt waiting in their batches.
  if (!closed && !inactive && index % 5 == 1) {
    // Odd jobs go to the repeating batch 2 and even ones to batch 1.
    const std::uint16_t batch = static_cast<std::uint16_t>(1 + index % 2);
    CLEAR(PRTIMHD);
    PRTH.TimesheetID = static_cast<std::int32_t>(++timesheet_);
    PRTH.BatchID = num(batch);
    PRTH.EmployeeID = static_cast<std::uint32_t>(rnd_.range(managers_ + 1, employees_));
    ADD(PRTIMHD);
    // This loop and the two after it take the first line of their type and stop. A job without
    // such a line gets no row of that kind.
    for (const auto& l : lines) {
      if (l.type != 'L') continue;
      CLEAR(PRTIMDET);
      PRTD.RecordID = ++timeDetail_;
      PRTD.TimesheetID = PRTH.TimesheetID;
      PRTD.DetailType = "Job";
      PRTD.JobID = jobId;
      PRTD.CostCode = l.entryMask;
      PRTD.RegularHours = 8;
      PRTD.OvertimeHours = 2;
      // 8 hours at 36.00 and 2 hours at 54.00, one and a half times as much.
      PRTD.RegularAmount = money(8 * 3600);
      PRTD.OvertimeAmount = money(2 * 5400);
      PRTD.Date = kAsOf - 1;
      ADD(PRTIMDET);
      break;
    }
    for (const auto& l : lines) {
      if (l.type != 'S') continue;
      CLEAR(APINVB);
      // Numbered from the same counter as the posted invoices, so a waiting invoice never shares a
      // number with a posted one. The waiting receivables below have a counter of their own.
      APIB.InvoiceID = static_cast<std::int32_t>(++apInvoice_);
      APIB.BatchNo = num(batch);
      APIB.VendorID = static_cast<std::int32_t>(l.vendor);
      APIB.Kind = "S";
      APIB.InvoiceDate = kAsOf - 3;
      APIB.JobID = jobId;
      APIB.CodeTypeGroup = l.entryMask;
      APIB.Amount = money(250000);
      APIB.Quantity = 1;
      ADD(APINVB);
      break;
    }
    for (const auto& l : lines) {
      if (l.type != 'M') continue;
      CLEAR(APINVB);
      APIB.InvoiceID = static_cast<std::int32_t>(++apInvoice_);
      APIB.BatchNo = num(batch);
      APIB.VendorID = static_cast<std::int32_t>(rnd_.range(1, vendors_));
      APIB.Kind = "T";
      APIB.InvoiceDate = kAsOf - 2;
      APIB.JobID = jobId;
      APIB.Amount = money(84000);
      ADD(APINVB);
      CLEAR(APDETB);
      APDB.InvoiceID = APIB.InvoiceID;
      APDB.DetailType = "Job";
      APDB.JobID = jobId;
      APDB.CodeTypeGroup = l.entryMask;
      APDB.Amount = money(84000);
      APDB.Quantity = 12;
      ADD(APDETB);
      break;
    }
    CLEAR(ARINVB);
    ARIB.InvoiceID = ++arBatchInv_;
    ARIB.BatchNo = num(batch);
    ARIB.JobID = jobId;
    ARIB.InvoiceDate = kAsOf;
    // A twentieth of the contract, with a tenth of that as retention. The receipt below is half
    // the size of this billing.
    ARIB.Amount = money(currentContract / 20);
    ARIB.Retention = money(currentContract / 200);
    ADD(ARINVB);
    CLEAR(ARRCPTB);
    ARRB.RecordID = ++rcptBatch_;
    ARRB.BatchID = batch;
    ARRB.JobID = jobId;
    ARRB.ReceiptDate = kAsOf;
    ARRB.Amount = money(currentContract / 40);
    ADD(ARRCPTB);
  }

  // Piecework rates on the first labor line of some jobs.
  if (index % 4 == 0) {
    for (const auto& l : lines) {
      if (l.type != 'L') continue;
      for (std::uint32_t e = 1; e <= 2; ++e) {
        CLEAR(JCPIECE);
        JCPW.JobID = jobId;
        JCPW.RecordID = l.recordId;
        // The first two employees after the managers. They exist because there are at least twelve
        // employees, and more of them than managers.
        JCPW.EmployeeID = static_cast<std::uint32_t>(managers_) + e;
        // 1.50 for the first and 1.75 for the second.
        JCPW.Rate = 1.25 + 0.25 * e;
        ADD(JCPIECE);
      }
      break;
    }
  }

  // What the billings earned, spread over the lines by their current
  // budgets (the last line takes what the shares leave, so the lines add
  // up to the job's billings to the cent).
  std::vector<std::int64_t> revenue(lines.size(), 0);
  {
    std::int64_t budgets = 0;
    // A line whose budget fell below zero counts as 0, here and in its share, so no line earns
    // negative revenue by its budget. If all budgets are 0, the revenue stays 0 throughout.
    for (const auto& l : lines) budgets += std::max<std::int64_t>(0, l.original + l.changeOrders);
    std::int64_t left = billed;
    for (std::size_t i = 0; i < lines.size() && budgets > 0; ++i) {
      const std::int64_t b = std::max<std::int64_t>(0, lines[i].original + lines[i].changeOrders);
      // 1000 cents over budgets of 300, 300 and 100 give 428, 428 and the remaining 144.
      revenue[i] = i + 1 == lines.size() ? left : billed * b / budgets;
      left -= revenue[i];
    }
  }

  // The budget lines, with their figures to date.
  for (std::size_t li = 0; li < lines.size(); ++li) {
    auto& l = lines[li];
    CLEAR(JCCOST);
    // Numbered across all jobs, while RecordID below is the 24-character key that the ledger rows
    // carry.
    JCC.PrimaryRecordID = static_cast<std::int32_t>(++jcc_);
    JCC.RecordID = l.recordId;
    JCC.EntryMask = l.entryMask;
    JCC.JobID = jobId;
    JCC.CostCode = l.code->code;
    JCC.CostType = std::string(1, l.type);
    JCC.GroupCode = l.group;
    JCC.OriginalBudget = money(l.original);
    JCC.ChangeOrders = money(l.changeOrders);
    JCC.CurrentBudget = money(l.original + l.changeOrders);
    JCC.PriorMonthBudget = JCC.CurrentBudget.value();
    // The sum of what chargeLine posted for this line, so it can be checked against the line's
    // GLTRANS rows.
    JCC.CostToDate = money(l.cost);
    JCC.UnitName = l.code->unit;
    JCC.OriginalUnitBudget = quantity(l.units);
    JCC.ChangeOrderUnits = quantity(l.coUnits);
    JCC.CurrentUnitBudget = quantity(l.units + l.coUnits);
    JCC.UnitsToDate = quantity(l.unitsToDate);
    JCC.RegularHoursToDate = quantity(l.hours[0]);
    JCC.OvertimeHoursToDate = quantity(l.hours[1]);
    JCC.PremiumHoursToDate = quantity(l.hours[2]);
    JCC.RegularCostToDate = money(l.labor[0]);
    JCC.OvertimeCostToDate = money(l.labor[1]);
    JCC.PremiumCostToDate = money(l.labor[2]);
    JCC.PercentComplete = closed ? 100.0 : static_cast<double>(static_cast<int>(progress * 100));
    JCC.CommittedCosts = money(l.committed);
    JCC.BillingRevenue = money(revenue[li]);
    JCC.ControlAccount = controlAccount(l.type);
    if (l.type == 'L') {
      JCC.WorkersComp = "5403";
      JCC.Liability = "GL01";
      if (certified) JCC.CertifiedCraft = "CARP";
      JCC.PercentBurden = 32;
    }
    JCC.QuantitySource = "I";
    JCC.Description = l.code->description;
    if (l.type == 'S') {
      JCC.VendorNo = static_cast<std::int32_t>(l.vendor);
      JCC.RetentionPercent = 10;
      JCC.OriginalContract = money(l.original);
      // The job and the first two characters of the cost code, as in SC-100001-01.
      JCC.ContractNumber = "SC-" + jobId + "-" + std::string(l.code->code).substr(0, 2);
      JCC.ContractDate = periodStart(startFp);
      JCC.Memo = std::string("Furnish and install all ") + l.code->description + " per plans and specifications.";
      JCC.PaymentDescription = "Monthly progress payments less 10% retention";
      JCC.SignedContractStatus = 1;
    }
    // Worked out from the running row number and not drawn, so it does not disturb the sequence of
    // random figures.
    if (l.type == 'M' && index % 2 == 0) JCC.ItemID = "ITM-" + num(1 + (jcc_ % static_cast<std::uint32_t>(items_)), 5);
    if (l.type == 'L' || l.type == 'E') JCC.InstalledUnits = quantity(l.unitsToDate);
    JCC.UnitCost = Decimal::fromRaw(l.units ? l.original * 1000000 / l.units : 0, 4);
    JCC.Inactive = closed;
    ADD(JCCOST);
  }

  // The job itself.
  CLEAR(JCHEADER);
  // The header comes last, when the sums of lines, billings and change orders are complete. It
  // only copies figures gathered above, so it agrees with the rows already written.
  JCH.RecordID = static_cast<std::uint32_t>(index + 1);
  JCH.JobID = jobId;
  // The project list moves on by one after each round of places, which gives new pairs. Once index
  // reaches the number of pairs a counter is added, starting with 2.
  JCH.JobName = std::string(kPlaces[index % std::size(kPlaces)]) + " " +
                kProjects[(index / std::size(kPlaces) + index) % std::size(kProjects)] +
                (index >= static_cast<int>(std::size(kPlaces) * std::size(kProjects))
                     ? " " + num(index / static_cast<int>(std::size(kPlaces) * std::size(kProjects)) + 1)
                     : std::string());
  JCH.OriginalContract = money(originalContract);
  JCH.CurrentContract = money(currentContract);
  JCH.PriorMonthContract = JCH.CurrentContract.value();
  JCH.Billed = money(billed);
  JCH.Received = money(received);
  JCH.Retained = money(retained);
  JCH.PrintBonding = 1;
  JCH.Active = !closed && !inactive;
  JCH.Closed = closed;
  JCH.CustomerID = customer;
  JCH.IncomeControl = "4000";
  JCH.Address = num(100 + index % 9000) + " " + kStreets[index % std::size(kStreets)];
  JCH.City = city.city;
  JCH.State = city.state;
  JCH.Zip = city.zip;
  JCH.County = city.county;
  // Both numbers are at most managers_, so the names were stored by masters().
  JCH.ProjectManager = employeeNames_[pm - 1];
  JCH.Superintendent = employeeNames_[superintendent - 1];
  JCH.PMList = pmList;
  JCH.SuperList = superList;
  JCH.Foreman = index % 2 ? "Luis Ortega" : "Sam Okafor";
  JCH.Salesman = index % 2 ? "Dana Whitfield" : "Omar Haddad";
  JCH.Estimator = index % 2 ? "Grace Liu" : "Walter Penn";
  JCH.Phone = "(555) 03" + num(index % 100, 2) + "-" + num(1000 + index % 9000);
  JCH.BeginConstDate = periodStart(startFp);
  // Fourteen periods after the start, held at period 36 for jobs that start after period 22.
  JCH.EstimatedCompletionDate = periodEnd(std::min(kPeriods, startFp + 14));
  if (closed) {
    JCH.SubstantialCompletionDate = periodEnd(endFp) - 10;
    JCH.CompletionDate = periodEnd(endFp);
    JCH.DateClosed = periodEnd(endFp) + 25;
    // Worked out from DateClosed, 25 days after the last period ended, so a closed job is closed
    // in a later period than its last costs.
    JCH.PeriodClosed = static_cast<std::uint16_t>(periodOf(JCH.DateClosed));
    JCH.CompletionStatus = "C";
  } else {
    JCH.CompletionStatus = progress > 0.9 ? "E" : "I";
  }
  JCH.CustomerContact = std::string(kFirstNames[(index * 3) % std::size(kFirstNames)]) + " " +
                        kSurnames[(index * 5) % std::size(kSurnames)];
  JCH.BuildingDescription = JCH.JobName;
  JCH.Classification = index % 3 == 0 ? "Renovation" : "Building";
  JCH.ConstructionClass = "Type II";
  JCH.CertifiedJob = certified;
  JCH.ContractNo = "C-" + jobId;
  if (certified) JCH.WageDecisionNo = "IL20260011";
  JCH.GeneralSub = index % 7 == 4 ? "S" : "G";
  JCH.PayrollNumber = certified ? 3 : 1;
  JCH.TaxState = city.state;
  JCH.UnempState = city.state;
  JCH.WCState = city.state;
  JCH.LBState = city.state;
  JCH.GoverningRegion = index % 2 ? "North" : "Metro";
  JCH.BillingType = std::string(1, billingType);
  JCH.Category = std::string(1, categories[index % 6]);
  JCH.BillingTypes = std::string(1, billingType);
  static const char* flags[] = {"5", "1", "1", "5", "1", "1"};
  const char** flag = flags;
  // Only labor, material and equipment depend on the billing type: T gets 5, 1 and 5, U gets 2, 2
  // and 1, and the other two types get 1 for all three. The remaining flags are 1 for every job.
  JCH.LaborFlag = billingType == 'T' ? flag[0] : billingType == 'U' ? "2" : "1";
  JCH.MaterialFlag = billingType == 'U' ? "2" : flag[1];
  JCH.SubcontractFlag = flag[2];
  JCH.EquipmentFlag = billingType == 'T' ? flag[3] : "1";
  JCH.GeneralFlag = flag[4];
  JCH.BurdenFlag = flag[5];
  JCH.LaborMarkup = Decimal(15);
  JCH.MaterialMarkup = Decimal(12);
  JCH.SubcontractMarkup = Decimal(8);
  JCH.EquipmentMarkup = Decimal(15);
  JCH.GeneralMarkup = Decimal(10);
  JCH.BurdenMarkup = Decimal(0);
  // One past the phases written above, so 1 for jobs billed without phases.
  JCH.NextPhase = static_cast<std::int16_t>(phaseIds.size() + 1);
  JCH.AIA = billingType == 'A';
  JCH.UPB = billingType == 'U';
  if (billingType == 'A') {
    JCH.DefaultAIARetainage = 10.0;
    JCH.ArchitectName = std::string(kSurnames[index % std::size(kSurnames)]) + " Architects";
    JCH.ArchitectCity = city.city;
    JCH.ArchitectState = city.state;
    JCH.AppNo = num(std::max(1, endFp - startFp));
    JCH.AIAState = city.state;
    JCH.AIACounty = city.county;
  }
  JCH.BillingDay = 25;
  JCH.BillingFrequency = 1;
  // No later than the end of period 34, the one before the current, and 0 when nothing was billed.
  JCH.LastBillingDate = billed ? periodEnd(std::min(endFp, kCurrentPeriod - 1)) : 0;
  JCH.EstimatedTotalCost = money(totalBudget + coBudgetTotal);
  // Periods 1 to 12 are the year 2024. Jobs started then show a third of their cost as from
  // earlier years, the others none.
  JCH.PriorYearsCost = money(startFp <= 12 ? totalCost / 3 : 0);
  JCH.DepartmentID = index % 3 == 0 ? "100" : index % 3 == 1 ? "200" : "300";
  JCH.UD1 = "BP-" + num(24000 + index);
  // The last draws of a job. Leaving them out would change every job after this one.
  JCH.UD2 = std::string(rnd_.pick(kFirstNames)) + " " + rnd_.pick(kSurnames);
  JCH.TotalBudget = money(totalBudget + coBudgetTotal);
  JCH.TotalCostToDate = money(totalCost);
  // The indexes follow typeOrder: L, M, S, E, G, B.
  JCH.LaborCostToDate = money(byType[0]);
  JCH.MaterialCostToDate = money(byType[1]);
  JCH.SubcontractCostToDate = money(byType[2]);
  JCH.EquipmentCostToDate = money(byType[3]);
  JCH.GeneralCostToDate = money(byType[4]);
  JCH.BurdenCostToDate = money(byType[5]);
  JCH.LaborHoursToDate = quantity(laborHours);
  JCH.ChangeOrderBudgetTotal = money(coBudgetTotal);
  JCH.ContractDate = periodStart(startFp) - 20;
  JCH.CreationDate = periodStart(startFp) - 30;
  JCH.TaxCode = "IL-SPR";
  JCH.APTaxRate = Decimal::fromRaw(72500, 4);
  JCH.UseBillingPhases = 1;
  JCH.OwnerName = JCH.CustomerContact;
  JCH.Email = "site" + jobId + "@example.com";
  JCH.FlaggedMessages = index % 3 == 0;
  JCH.CertifiedJobName = JCH.JobName;
  ADD(JCHEADER);
}

// The tables the generator writes: the company's settings and masters, and
// the rows of its jobs.
#define TLY_DEMO_MASTER_FILES                                                                                \
  SYSTEMS, CONTROL, USERFILE, USERDEF, DROPLIST, GLFISCAL, GLMASTER, GLDEP, JCCODE, PRCERT, PRBCRAFT, PRWC,   \
      PRLIAB, PRSTATE, PRLOCAL, ARTCODE, PRCTABLE, PRFRINGE, PRDED, PRUNHD, PRUNTABL, PRUNDET, APBATCH, PRBATCH, \
      ARBATCH, ARBATCHR, ARCUST, APVENDOR, PREMP, EQHEADER, INMASTER, INVENDOR, INASMBLY, JCCODELINK, LIMLIST, USERLOG, \
      JCLIMITS
// run() opens and closes these lists and fill() names them for its transactions, so a table that
// job() starts to write has to be added here.
#define TLY_DEMO_JOB_FILES                                                                                     \
  JCHEADER, JCCOST, JCCOH, JCCOD, JCPHASE, JCBILLCODE, JCMANAGER, NOTES, JCWAGE, JCCERTH, JCACT, JCACTLNK,       \
      JCACTPRE, GLTRANS, APINV, APDETAIL, APINVPMT, APDETPMT, APINVB, APDETB, ARINV, ARRCPT, ARINVREC, ARINVB,   \
      ARRCPTB, PRTRANS, PRDETAIL, PRTIMHD, PRTIMDET, POMASTER, PODETAIL, JCEXCEPT, JCPIECE

// The fold over the comma operator opens the files from left to right, in the order of the lists.
// Errors are left for the caller to look at.
template <typename... F>
void openAll(F&... files) {
  (db::OPEN(files, db::ReadWrite | db::DenyNone), ...);
}
template <typename... F>
void closeAll(F&... files) {
  (db::CLOSE(files), ...);
}

// Keeps the tables open for the whole build and closes them again after fill(), whether it
// succeeded or not. The answer is that of fill(), with the failed step named in message.
bool Builder::run(std::string* message) {
  openAll(TLY_DEMO_MASTER_FILES, TLY_DEMO_JOB_FILES);
  if (!ok(message, "Opening the tables")) return false;
  const bool done = fill(message);
  // fill() leaves at the first error with its transaction still open, and this drops that part.
  // Batches committed earlier remain in the file.
  if (db::inTransaction()) db::ROLLBACK();
  // Closing the tables works with the same thread error, so it is put aside and restored for the
  // caller.
  rt::ErrorState e = rt::saveError();
  closeAll(TLY_DEMO_MASTER_FILES, TLY_DEMO_JOB_FILES);
  rt::restoreError(e);
  return done;
}

// Settings and masters are committed before the first job, so the job transactions need to name
// only the job tables. Each step is followed by ok(), and the first failure ends the build.
bool Builder::fill(std::string* message) {
  db::LOGOUT(5, TLY_DEMO_MASTER_FILES);
  if (!ok(message, "Starting a transaction")) return false;
  company();
  masters();
  if (!ok(message, "Company settings")) return false;
  db::COMMIT();
  if (!ok(message, "Committing")) return false;
  // Jobs go in batches, one transaction each.
  constexpr int kBatch = 100;
  // 250 jobs make three transactions, of 100, 100 and 50. The inner limit cuts the last batch
  // short.
  for (int first = 0; first < opt_.jobs; first += kBatch) {
    db::LOGOUT(5, TLY_DEMO_JOB_FILES);
    if (!ok(message, "Starting a transaction")) return false;
    for (int j = first; j < std::min(opt_.jobs, first + kBatch); ++j) {
      job(j);
      const std::string what = "Job " + num(100001 + j);
      // Tested after each job, so the message names the job that failed, for instance Job 100001
      // for the first.
      if (!ok(message, what.c_str())) return false;
    }
    db::COMMIT();
    if (!ok(message, "Committing")) return false;
  }
  return true;
}

}  // namespace

// A server database is filled where it stands. A file is built under another name beside its
// target and linked to the real name as the last step. The answer is false on any failure, and
// message, which may be null, then says why.
bool generateDemoCompany(const std::string& path, const DemoOptions& options, std::string* message) {
  if (db::Company::isServer(path)) {
    // A server database: made where it is (an empty one, or refused).
    if (!db::Company::create(path)) {
      if (message) *message = db::Company::message();
      return false;
    }
    // ok() goes by the thread's error code, so one left over from creating the database would make
    // the very first check fail.
    rt::clearError();
    Builder b(options);
    const bool done = b.run(message);
    db::Company::close();
    return done;
  }
  std::error_code ec;
  // Gives an early and clear message. The form with an error code does not throw, and if a file
  // appears after this test, link() below still refuses to replace it.
  if (std::filesystem::exists(path, ec)) {
    if (message) *message = "The company file " + path + " already exists.";
    return false;
  }
  // Built under a side name and given its own name only when complete, so
  // a failed or interrupted run never leaves a company that looks usable.
  const std::filesystem::path target(path);
  // In the target's own directory, because link() works only within one file system. The leading
  // dot keeps it out of ordinary listings while it grows.
  std::string side = (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX")).string();
  // mkstemp writes the chosen letters into side and creates the file, which makes the name unique
  // even with two builds running at once.
  const int fd = ::mkstemp(side.data());
  if (fd < 0) {
    if (message) *message = "The company file " + path + " cannot be created (" + std::strerror(errno) + ").";
    return false;
  }
  ::close(fd);
  ::unlink(side.c_str());  // the name is ours; the company layer creates the file
  // Takes the companion files along with the main one; a suffix with no file behind it does no
  // harm, as the result of unlink is not used.
  auto removeSide = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((side + suffix).c_str());
  };
  // open() is tried only if create() succeeded, so the message below belongs to the step that
  // failed.
  bool done = db::Company::create(side) && db::Company::open(side);
  if (!done) {
    if (message) *message = db::Company::message();
  } else {
    rt::clearError();
    Builder b(options);
    done = b.run(message);
    // Closed before settleFile() works on the file by name.
    db::Company::close();
  }
  // One file again: the log folded in before the file takes its name.
  if (done) {
    std::string why;
    done = db::Company::settleFile(side, why);
    if (!done && message) *message = "The demo company could not be completed (" + why + ").";
  }
  // link() never replaces a file someone made meanwhile.
  if (done && ::link(side.c_str(), path.c_str()) != 0) {
    if (message) *message = "The company file " + path + " cannot be created (" + std::strerror(errno) + ").";
    done = false;
  }
  // Runs on success too: the finished file then has two names, and removing this one leaves the
  // company under its own.
  removeSide();
  return done;
}

// An existing file is accepted as it is, without looking inside, and message stays untouched.
// Otherwise the small company of 40 jobs is built, and its result is the answer.
bool ensureDemoCompany(const std::string& path, std::string* message) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  return generateDemoCompany(path, demoOptions(DemoSize::Small), message);
}

}  // namespace data
