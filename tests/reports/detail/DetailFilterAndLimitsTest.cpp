// The view filter of a detail format, as the view engine reads it and as a
// user reads it, and the limit descriptions and reasons of the listings.
#include "DetailFixture.h"

#include "db/ViewManager.h"
#include "reports/detail/DetailLimitLines.h"
#include "reports/detail/DetailViewFilter.h"
#include "rt/Expression.h"

namespace detailtest {
namespace {

using tlyjc::detail::BuildDetailViewFilter;
using tlyjc::detail::ViewFilterInputs;

// A format with no limit chosen, for cases to change. Left alone it renders only the two job
// status clauses and the SubsidiaryID clause, as the empty job list case shows. Bounds are
// completed here, before a case sets its limits, so a case that picks a range must fill in both
// ends itself.
JCLIMITS_Record noLimits() {
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  tlyjc::detail::CompleteDetailBounds(f, 80100);
  return f;
}

TEST(DetailViewFilter, TheWorkedExample) {
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  f.SelectedJobs = 1;
  f.JobFrom = "A100";
  f.JobTo = "B200";
  f.SelectedDates = 1;
  f.DateFrom = 80000;
  f.DateTo = 80030;
  // Only labor and material stay ticked, which is what brings the CostType clause in. With every
  // type ticked, as in the table below, the filter has no such clause.
  f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 0;
  // Unlike noLimits, this completes the bounds after the limits are set, and both chosen ranges
  // must come through unchanged.
  tlyjc::detail::CompleteDetailBounds(f, 80100);
  // As written out for a reader; the values themselves are bound names.
  EXPECT_EQ(BuildDetailViewFilter(f, false, {}).render(),
            "UPPER(GLT:JobID)>='A100' and UPPER(GLT:JobID)<='B200' and GLT:TransDate>=80000 and "
            "GLT:TransDate<=80030 and JCH:Closed=0 and JCH:Active=1 and ( GLT:CostType='L' or GLT:CostType='M') and "
            "GLT:SubsidiaryID='J'");
  // render() writes the values in, while text holds only the names they are bound to, so a job
  // number must not turn up in text.
  EXPECT_EQ(BuildDetailViewFilter(f, false, {}).text.find("A100"), std::string::npos);
}

// Each case compares the whole rendered filter, so the order of the clauses and the spacing inside
// the parentheses are fixed here as well as the conditions.
TEST(DetailViewFilter, ClausesOfTheFormat) {
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&, ViewFilterInputs&);
    // Passed on as the builder's second argument: true asks for the income pass, false for the
    // cost pass.
    bool income;
    const char* rendered;
  } cases[] = {
      {"one listed job", [](JCLIMITS_Record& f, ViewFilterInputs& in) {
         // A value of 2 takes the jobs from the list in the inputs, where 1 takes the JobFrom to
         // JobTo range. A list of one becomes a plain equality without parentheses.
         f.SelectedJobs = 2;
         in.jobs = {"J1"};
       }, false, "UPPER(GLT:JobID)='J1' and JCH:Closed=0 and JCH:Active=1 and GLT:SubsidiaryID='J'"},
      {"several listed jobs", [](JCLIMITS_Record& f, ViewFilterInputs& in) {
         // The parentheses matter: "and" binds tighter than "or", so without them the status
         // clauses would apply to J2 alone.
         f.SelectedJobs = 2;
         in.jobs = {"J1", "J2"};
       }, false, "( UPPER(GLT:JobID)='J1' or UPPER(GLT:JobID)='J2') and JCH:Closed=0 and JCH:Active=1 and GLT:SubsidiaryID='J'"},
      {"an empty job list is every job", [](JCLIMITS_Record& f, ViewFilterInputs&) { f.SelectedJobs = 2; }, false,
       "JCH:Closed=0 and JCH:Active=1 and GLT:SubsidiaryID='J'"},
      {"equal bounds", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         // A range whose ends are equal collapses to a single "=", for text and for numbers alike:
         // period 3 to 3 gives FiscalPeriod=3, not a >= and <= pair.
         f.SelectedJobs = 1;
         f.JobFrom = f.JobTo = "J1";
         f.SelectedFP = 1;
         f.FPFrom = f.FPTo = rt::Decimal(3);
         f.SelectedJournals = 1;
         f.JournalFrom = f.JournalTo = rt::Decimal(7);
       }, false,
       "UPPER(GLT:JobID)='J1' and GLT:FiscalPeriod=3 and JCH:Closed=0 and JCH:Active=1 and GLT:JournalNo=7 and "
       "GLT:SubsidiaryID='J'"},
      {"a period limit leads without a job limit", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         f.SelectedFP = 1;
         f.FPFrom = rt::Decimal(2);
         f.FPTo = rt::Decimal(4);
         f.SelectedDates = 1;
         f.DateFrom = 1;
         f.DateTo = 2;
         // With both of these set, the JCH:Closed=0 and JCH:Active=1 clauses drop out. Later cases
         // set them too, to keep their expected text to the clause under test.
         f.PrintNotes = f.Unfinished = 1;
       }, false,
       "GLT:FiscalPeriod>=2 and GLT:FiscalPeriod<=4 and GLT:TransDate>=1 and GLT:TransDate<=2 and "
       "GLT:SubsidiaryID='J'"},
      {"a cost-code list keeps what came before", [](JCLIMITS_Record& f, ViewFilterInputs& in) {
         f.SelectedJobs = 1;
         f.JobFrom = f.JobTo = "J1";
         f.SelectedCostCodes = 2;
         in.costCodes = {"1000", "2000"};
         f.PrintNotes = f.Unfinished = 1;
       }, false,
       "UPPER(GLT:JobID)='J1' and ( UPPER(GLT:CostCode)='1000' or UPPER(GLT:CostCode)='2000') and "
       "GLT:SubsidiaryID='J'"},
      {"no journal ticked selects nothing", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         // The limit is on but none of these journals is ticked. Leaving the clause out would
         // select every journal, so the filter must hold the false condition 1=0.
         f.SelectedJournalIDs = 1;
         f.APJournal = f.SJournal = f.PRJournal = f.JCJournal = f.GJournal = f.ECJournal = 0;
         f.PrintNotes = f.Unfinished = 1;
       }, false, "1=0 and GLT:SubsidiaryID='J'"},
      {"a customer list without rows selects nothing", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         // The opposite of the empty job list above: a customer list with no rows matches nothing
         // instead of dropping its limit.
         f.SelectedCustomers = 2;
         f.PrintNotes = f.Unfinished = 1;
       }, false, "1=0 and GLT:SubsidiaryID='J'"},
      {"the income pass has no journal or type clause", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         // Both settings would narrow a cost pass. With income true they leave no trace, and the
         // filter ends by asking for the all-zero cost code instead.
         f.SelectedJournalIDs = 1;
         f.APJournal = 0;
         f.TypeM = 0;
         f.PrintNotes = f.Unfinished = 1;
       }, true, "GLT:SubsidiaryID='J' and GLT:CostCode='0000000000'"},
      {"employees keep lines without one; vendors do not", [](JCLIMITS_Record& f, ViewFilterInputs& in) {
         // Lines with employee 0 pass the employee limit, so the list is wrapped in an outer "or".
         // The vendor limit has no such exception: a line with vendor 0 fails VendorID=30.
         f.SelectedEmployees = 2;
         in.employees = {7, 8};
         f.SelectedVendors = 1;
         f.VendorFrom = f.VendorTo = 30;
         f.PrintNotes = f.Unfinished = 1;
       }, false,
       "(GLT:EmployeeID=0 or ( GLT:EmployeeID=7 or GLT:EmployeeID=8)) and GLT:VendorID=30 and GLT:SubsidiaryID='J'"},
      {"department All adds nothing", [](JCLIMITS_Record& f, ViewFilterInputs&) {
         f.Department = "all";
         f.PrintNotes = f.Unfinished = 1;
       }, false, "GLT:SubsidiaryID='J'"},
  };
  for (const auto& c : cases) {
    JCLIMITS_Record f = noLimits();
    ViewFilterInputs in;
    c.set(f, in);
    EXPECT_EQ(BuildDetailViewFilter(f, c.income, in).render(), c.rendered) << c.what;
  }
}

TEST(DetailViewFilter, AQuoteInAValueStaysAValue) {
  JCLIMITS_Record f = noLimits();
  f.SelectedJobs = 1;
  // Pasted into the text between quotes, this value would end its own literal early and turn the
  // rest into conditions. It is also exactly ten characters, the size of the job field below, and
  // already upper case, since the filter compares UPPER of the field.
  f.JobFrom = f.JobTo = "A'OR'1'='1";
  const tlyjc::CustomFilter filter = BuildDetailViewFilter(f, false, {});
  EXPECT_EQ(filter.text.find('\''), std::string::npos);
  rt::MapBinder binder;
  // The filter's own value names and the GLT and JCH fields go into one binder, and all must be
  // there before compile, which looks up the names in the text through it.
  filter.bind(binder);
  rt::FString<10> job("B1");
  // These values satisfy the status clauses, and "J" the subsidiary clause, so the job alone
  // decides the result.
  std::uint8_t closed = 0, active = 1;
  rt::FString<1> subsidiary("J");
  binder.add("GLT:JobID", job);
  binder.add("JCH:Closed", closed);
  binder.add("JCH:Active", active);
  binder.add("GLT:SubsidiaryID", subsidiary);
  std::string error;
  const auto e = rt::Expression::compile(filter.text, binder, error);
  ASSERT_TRUE(e) << error;
  EXPECT_FALSE(e->test());
  // The compiled expression reads the bound variable at each test, so changing job is enough and
  // nothing is compiled again.
  job = "A'OR'1'='1";
  EXPECT_TRUE(e->test());
}

TEST_F(DetailTest, LimitLinesOfTheDetailListing) {
  // The two fiscal rows supply the labels printed after the period number, such as (5)May26.
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 3;
    GLF.PeriodLabel = "Mar26";
  });
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 5;
    GLF.PeriodLabel = "May26";
  });
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&);
    const char* line;
  } cases[] = {
      {"labor and income", [](JCLIMITS_Record& f) { f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 0; },
       "Cost Types: LI"},
      {"as of a period", [](JCLIMITS_Record& f) {
         // A start of 0 means from the beginning, so only the end period is named, with "As of"
         // before it.
         f.SelectedFP = 1;
         f.FPFrom = rt::Decimal(0);
         f.FPTo = rt::Decimal(5);
       }, "As of Fiscal Period (5)May26"},
      {"one period", [](JCLIMITS_Record& f) {
         f.SelectedFP = 1;
         f.FPFrom = f.FPTo = rt::Decimal(3);
       }, "Fiscal Period (3)Mar26"},
      {"a two-letter user journal", [](JCLIMITS_Record& f) {
         f.SelectedJournalIDs = 1;
         f.SJournal = f.PRJournal = f.JCJournal = f.GJournal = f.ECJournal = 0;
         f.UDJournal1 = 1;
         // A two-letter user journal is printed with a slash, CR as C/R, while the three-letter
         // INV stays as typed. A/P is still ticked from the default format, so it leads the line.
         f.UDJournal1Text = "CR";
         f.UDJournal2 = 1;
         f.UDJournal2Text = "INV";
       }, "Including: A/P,C/R,INV"},
      {"closing dates", [](JCLIMITS_Record& f) {
         // With 11 chosen, the amount bounds hold day numbers instead of money: 72687 prints as
         // 01/01/00 and 72688 as the day after.
         f.SelectedAmounts = 11;
         f.AmountFrom = rt::Decimal(72687);
         f.AmountTo = rt::Decimal(72688);
       }, "Jobs with Closing Dates from 01/01/00 to 01/02/00"},
      {"an employee range", [](JCLIMITS_Record& f) {
         f.SelectedEmployees = 1;
         f.EmployeeFrom = f.EmployeeTo = 7;
       }, "Employee: (7) John Smith"},
      {"a vendor", [](JCLIMITS_Record& f) {
         f.SelectedVendors = 1;
         f.VendorFrom = f.VendorTo = 30;
       }, "Vendor: (30) Acme Lumber Supply"},
  };
  for (const auto& c : cases) {
    JCLIMITS_Record f{};
    tlyjc::detail::DefaultDetailFormat(f, "ADM");
    c.set(f);
    const auto lines = tlyjc::detail::DetailLimitLines(f, {});
    // The line may stand anywhere in the list; only the first line, the menu path, has a fixed
    // place.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what;
    EXPECT_EQ(lines[0], "Job Costing > Reports > Job Cost Detail Listing");
  }
  // The default format has every cost type on, so no line may begin with "Cost Types:". Here rfind
  // with position 0 tests the prefix only.
  JCLIMITS_Record all{};
  tlyjc::detail::DefaultDetailFormat(all, "ADM");
  for (const auto& l : tlyjc::detail::DetailLimitLines(all, {})) EXPECT_NE(l.rfind("Cost Types:", 0), 0u) << l;
}

TEST_F(DetailTest, ReasonsWhenNothingPrinted) {
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  // True reports empty files, and that reason stands alone: the job status reasons the same format
  // gives below are left out.
  EXPECT_EQ(tlyjc::detail::DetailEmptyReasons(f, true),
            (std::vector<std::string>{"There are no records in the JCCost or GLTrans file!"}));
  EXPECT_EQ(tlyjc::detail::DetailEmptyReasons(f, false),
            (std::vector<std::string>{"You have not checked the box to include Inactive Jobs.",
                                      "You have not checked the box to include Closed Jobs."}));
  // Ticking both removes the two job status reasons.
  f.Unfinished = f.PrintNotes = 1;
  EXPECT_EQ(tlyjc::detail::DetailEmptyReasons(f, false),
            (std::vector<std::string>{"You might have no transactions to Jobs and Cost Codes."}));
  // Only labor and income stay on. The test fixes the number of reasons and that the general
  // advice about too many limits comes last.
  f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 0;
  const auto many = tlyjc::detail::DetailEmptyReasons(f, false);
  ASSERT_EQ(many.size(), 6u);
  EXPECT_EQ(many.back(), "You may have too many limits set.  Try reducing the number of limits your using.");
  // The listing by employee gives no reason about cost types or job status.
  EXPECT_EQ(tlyjc::detail::EmployeeEmptyReasons(f, false),
            (std::vector<std::string>{"You might have no transactions to Jobs and Cost Codes."}));
}

}  // namespace
}  // namespace detailtest
