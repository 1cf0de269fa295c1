// The job form's side windows: tax defaults, compliance settings, the
// prevailing wage rate form and the wage rate lookup; and their layout.
#include <gtest/gtest.h>

#include <set>

#include "JobFormLayoutCheck.h"
#include "JobsFixture.h"
#include "tables/jobs/JobWindows.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/WindowLayout.h"

namespace {

// Fixture for the windows that work on the job through the shared JCH buffer. The base class opens
// the company with JCHEADER and USERFILE; this one shares the further tables the windows read or
// write, and adds J100, which is then still in JCH. Tests therefore check JCH for what a window
// changed, and count() for what reached the table.
class SideWindows : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    // The base must run first: it opens the company that the tables below are shared in.
    JobsCompany::SetUp();
    for (auto* f : files()) db::SHARE(*f);
    // Active, not closed and with customer 0, so a test that needs a customer has to set one
    // itself.
    addJob({"J100", "Bridge", 1, 0, 0});
  }
  void TearDown() override {
    // Closed before the base closes the company they belong to.
    for (auto* f : files()) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  // SetUp and TearDown both go through this list, so a table added here is shared and closed as a
  // pair.
  static std::vector<db::File*> files() {
    return {&PRSTATE, &PRLOCAL, &JCWAGE, &PRCERT, &PRUNTABL, &JCEXCEPT, &ARCUST, &DROPLIST, &IMAGES};
  }
  static void state(const char* id) {
    Access_PRSTATE.PrimeRecord();
    PRS.StateID = id;
    ASSERT_EQ(Access_PRSTATE.Insert(), 0);
  }
  // Runs one window procedure against a script. The driver is built first so that it is in place
  // when the procedure opens its window. The request goes in through GLOBALREQUEST, and
  // GLOBALRESPONSE is left for the test to check. A script that does not play out fails here with
  // the driver's report.
  static void run(ui::Script& s, void (*procedure)(), int request) {
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    procedure();
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

// --- Change Tax Defaults ------------------------------------------------------

TEST_F(SideWindows, TaxStatesFillFromTheWithholdingStateAndStayInTheBuffer) {
  // Both codes typed below must be on file, since an unknown state opens the lookup, which this
  // script does not expect.
  state("CA");
  state("NV");
  ui::Script s;
  // Only the tax state is typed; passing through the empty states fills them with CA. Typing NV
  // over the workers' state afterwards leaves the others alone, so the result is CA, NV, CA.
  s.window("Change Tax Defaults")
      .type("?JCH:TAXSTATE", "CA")
      .focus("?JCH:UNEMPSTATE")
      .focus("?JCH:WCSTATE")
      .focus("?JCH:LBSTATE")
      .expect("?JCH:LBSTATE", "CA")
      .type("?JCH:WCSTATE", "NV")
      .type("?JCH:TAXLOCALITY", "")  // blank, not required: no lookup
      .check("?JCH:NOINSURANCE", true)
      .press("?OK");
  run(s, &ChangeTaxDefaults, ChangeRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(JCH.UnempState.clip(), "CA");
  EXPECT_EQ(JCH.WCState.clip(), "NV");
  EXPECT_EQ(JCH.LBState.clip(), "CA");
  EXPECT_EQ(JCH.NoInsurance, 1);
  EXPECT_EQ(count("JCHEADER", "UnempState='CA'"), 0);  // nothing written
}

// No state is on file as O', so typing it opens the state lookup; closing that without a choice
// returns to the field with the text kept. The locality filter then doubles the quote inside its
// own quotes: O' becomes 'O'''.
TEST_F(SideWindows, AnUnknownCodeOpensTheLookupFilteredByTheQuotedState) {
  state("CA");
  ui::Script s;
  s.window("Change Tax Defaults")
      .type("?JCH:TAXSTATE", "O'")
      .window("Select a State")
      .press("?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JCH:TAXSTATE")); })
      .type("?JCH:TAXLOCALITY", "ZZ")
      .window("Select a Locality")
      .call([](ui::Window&) { EXPECT_EQ(REPORTFILTER.clip(), "PRLO:StateID = 'O'''"); })
      .press("?CLOSE")
      .press("?OK");
  run(s, &ChangeTaxDefaults, SelectRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);  // OK after a select request
}

// The locality lookup lists only the localities of the state as typed, a
// quote in it included; the filter never reaches SQL as text.
TEST_F(SideWindows, TheLocalityListShowsTheLocalitiesOfAStateWithAQuote) {
  // L3 belongs to state O, which is O' without its quote, so a filter that lost the quote would
  // list the wrong locality. Only L1 may appear.
  for (auto [id, st] : {std::pair{"L1", "O'"}, {"L2", "CA"}, {"L3", "O"}}) {
    Access_PRLOCAL.PrimeRecord();
    PRLO.LocalID = id;
    PRLO.StateID = st;
    ASSERT_EQ(Access_PRLOCAL.Insert(), 0);
  }
  // Put straight into the buffer, since typing a state that is not on file would open the state
  // lookup first.
  JCH.TaxState = "O'";
  ui::Script s;
  s.window("Change Tax Defaults")
      .press("?LOOKUPLOCALITY")
      .window("Select a Locality")
      .call([](ui::Window& w) {
        const ui::ListSource* rows = w.control("?BROWSE:1")->source;
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->cell(1, 1), "L1");
      })
      .press("?SELECT")
      .expect("?JCH:TAXLOCALITY", "L1")
      .press("?OK");
  run(s, &ChangeTaxDefaults, ChangeRecord);
  EXPECT_EQ(JCH.TaxLocality.clip(), "L1");
}

// --- Update the JCWage File ---------------------------------------------------

class WageForm : public SideWindows {
 protected:
  void SetUp() override {
    // The craft is inserted into PRCERT, which the base SetUp shares.
    SideWindows::SetUp();
    addCarpenterCraft();
  }
  // Opens the wage form as an insert. The job id is set between priming and running, because the
  // form takes its job from the JCW buffer.
  void add(ui::Script& s) {
    Access_JCWAGE.PrimeRecord();
    JCW.JobID = "J100";
    run(s, &UpdateJCWage, InsertRecord);
  }
};

// A regular rate of 20 gives overtime 20 x 1.5 = 30 and premium 20 x 2 = 40. An overtime entry of
// 0.15 comes back as 30, while 1.5 and a premium of 0.01 stay as typed. Choosing CARP then
// replaces all three with the craft's 30, 45 and 60.
TEST_F(WageForm, RatesFollowTheRegularRateAndTheCertifiedClass) {
  ui::Script s;
  s.window("Adding a Prevailing Wage Rate")
      .type("?JCW:REGULARRATE", "20")
      .expect("?JCW:OVERTIMERATE", "30.000")
      .expect("?JCW:PREMIUMRATE", "40.000")
      .type("?JCW:OVERTIMERATE", "0.15")
      .expect("?JCW:OVERTIMERATE", "30.000")
      .type("?JCW:OVERTIMERATE", "1.5")
      .expect("?JCW:OVERTIMERATE", "1.500")
      .type("?JCW:PREMIUMRATE", "0.01")
      .expect("?JCW:PREMIUMRATE", "0.010")
      .type("?JCW:CERTIFIEDID", "NOPE")
      .window("Select a Certified Payroll Class")
      .press("?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JCW:CERTIFIEDID")); })
      .type("?JCW:CERTIFIEDID", "CARP")
      .expect("?CERTIFIEDDESC", "Carpenter")
      .expect("?JCW:OVERTIMERATE", "45.000")
      .press("?OK");
  add(s);
  // The premium of 60 shows that the craft's rate replaced the typed 0.01. The script never picks
  // a fringe type, so T is what the form saves without a choice.
  EXPECT_EQ(count("JCWAGE", "JobID='J100' AND CertifiedID='CARP' AND RegularRate=30 AND PremiumRate=60 AND "
                            "FringeType='T'"),
            1);
}

TEST_F(WageForm, TargetFringeEntriesFollowTheJob) {
  // TargetFringes decides which entries show: none for 0, the regular one for 1, both for 2. Each
  // pass ends in Cancel, so the cases do not build on each other's rows.
  struct Case {
    int mode;
    bool regular, overtime;
    const char* prompt;
  } cases[] = {{0, false, false, "Target Wage Plus Fringe Rate (Regular Hours)"},
               {1, true, false, "Target Fringe Rate"},
               {2, true, true, "Target Wage Plus Fringe Rate (Regular Hours)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    JCH.TargetFringes = static_cast<std::uint8_t>(c.mode);
    ui::Script s;
    s.window("Adding a Prevailing Wage Rate")
        .call([c](ui::Window& w) {
          EXPECT_EQ(!w.control("?JCW:TARGETFRINGERATE")->hidden, c.regular);
          EXPECT_EQ(!w.control("?LOC:TARGETFRINGERATEOT")->hidden, c.overtime);
          EXPECT_EQ(w.control("?JCW:TARGETFRINGERATE:PROMPT")->text, c.prompt);
          if (c.mode == 1) { EXPECT_EQ(w.control("?JCW:TARGETFRINGERATE")->at.x, 80); }
        })
        .press("?CANCEL");
    add(s);
  }
  // In mode 2 the target includes the wage: 25 less the regular 20 leaves a fringe of 5, which is
  // added to overtime 30 and premium 40 to give 35 and 45. Premium hours are tracked because
  // addCarpenterCraft turns them on.
  JCH.TargetFringes = 2;
  ui::Script s;
  s.window("Adding a Prevailing Wage Rate")
      .type("?JCW:REGULARRATE", "20")
      .type("?JCW:TARGETFRINGERATE", "25")
      .expect("?LOC:TARGETFRINGERATEOT", "35.00")
      .expect("?LOC:TARGETFRINGERATEPT", "45.00")
      .press("?CANCEL");
  add(s);
}

// With the second fringe type the table id is hidden and the setup button shown. The job has no
// fringe table for CARP yet, so the button opens the fringe form to add one.
TEST_F(WageForm, FringeTableSetupAddsOrChangesTheJobsTable) {
  ui::Script s;
  s.window("Adding a Prevailing Wage Rate")
      .type("?JCW:CERTIFIEDID", "CARP")
      .radio("?JCW:FRINGETYPE:RADIO2")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?JCW:TABLEID")->hidden);
        EXPECT_FALSE(w.control("?FRINGESETUP")->hidden);
      })
      .press("?FRINGESETUP")
      .window("Adding Fringe Benefits")
      .call([](ui::Window&) { EXPECT_EQ(REPORTFILTER.str().substr(0, 29), "Job FringesJ100      CARP    "); })
      .press("?CANCEL")
      .press("?CANCEL");
  add(s);
  // REPORTFILTER is shared by other windows, so the key must be gone once the form has closed.
  EXPECT_EQ(REPORTFILTER.clip(), "");
}

// --- Lookup Wage Rate Tables ----------------------------------------------------

TEST_F(SideWindows, WageLookupAnswersByRequestAndShowsTableDescriptions) {
  {
    ui::Script s;
    s.window("Lookup Wage Rate Tables")
        .call([](ui::Window& w) { EXPECT_TRUE(w.control("?SENDTO")->disabled); })
        .press("?CLOSE");
    // Opened to select, closing without a choice answers as cancelled; opened with request 0
    // further down, the same button answers as completed.
    run(s, &BROWSEPRWAGERATE, SelectRecord);
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  }
  Access_PRUNTABL.PrimeRecord();
  PRUT.Description = "Carpenters Local";
  ASSERT_EQ(Access_PRUNTABL.Insert(), 0);
  // One wage row points at the table just inserted, the other at 999, which has no row. The second
  // must still be listed, with a blank description.
  for (std::uint16_t table : {PRUT.TableID, static_cast<std::uint16_t>(999)}) {
    Access_JCWAGE.PrimeRecord();
    JCW.JobID = "J100";
    JCW.CertifiedID = table == 999 ? "ELEC" : "CARP";
    JCW.TableID = table;
    ASSERT_EQ(Access_JCWAGE.Insert(), 0);
  }
  ui::Script s;
  s.window("Lookup Wage Rate Tables")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.control("?SENDTO")->disabled);
        const auto* rows = w.control("?BROWSE:1")->source;
        ASSERT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->cell(1, 2), "Bridge");
        EXPECT_EQ(rows->cell(1, 7), "Carpenters Local");
        EXPECT_EQ(rows->cell(2, 7), "");
      })
      .press("?CLOSE");
  run(s, &BROWSEPRWAGERATE, 0);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// --- Statement of Compliance Information --------------------------------------

TEST_F(SideWindows, ComplianceContractorGroupFollowsTheTypeAndFillNeedsACustomer) {
  // The second type stores S and enables the contractor group. J100 has customer 0, so even after
  // Yes the fill ends in a message and the certifying company stays blank.
  ui::Script s;
  s.window("Statement of Compliance Information")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?CONTRACTORGROUP")->disabled); })
      .radio("?JCH:GENERALSUB:RADIO2")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?CONTRACTORGROUP")->disabled); })
      .press("?FILLAUTHORITY")
      .answer("&Yes", "Do you want to use the address of the customer")
      .answer(1, "No valid customer has been assigned to this job.")
      .press("?OK");
  run(s, &COMPLIANCEWINDOW, ChangeRecord);
  EXPECT_EQ(JCH.GeneralSub.clip(), "S");
  EXPECT_EQ(JCH.CertCompany.clip(), "");
}

TEST_F(SideWindows, ComplianceFillsTheAuthorityCutToItsFields) {
  Access_ARCUST.PrimeRecord();
  ARC.CustomerID = 9;
  ARC.CustomerName = "County of Somewhere";
  ARC.City = "A City Name Longer Than Twenty";
  ARC.State = "OR";
  ASSERT_EQ(Access_ARCUST.Insert(), 0);
  // Set in the buffer only; the fill finds the customer from there. The city is cut to 20
  // characters, ending at the T of Than.
  JCH.CustomerID = 9;
  ui::Script s;
  s.window("Statement of Compliance Information")
      .press("?FILLAUTHORITY")
      .answer("&Yes")
      .press("?OK");
  run(s, &COMPLIANCEWINDOW, ChangeRecord);
  EXPECT_EQ(JCH.CertCompany.clip(), "County of Somewhere");
  EXPECT_EQ(JCH.CertCity.clip(), "A City Name Longer T");
  EXPECT_EQ(JCH.CertState.clip(), "OR");
}

// Remarks hold 300 characters, more than the one-line entry shows (255):
// a long remark stored before survives an OK, and one typed in the expanded
// box is kept whole.
TEST_F(SideWindows, ComplianceRemarksLongerThanTheEntryAreKeptWhole) {
  // Lengths of 280 and 295 lie between the 255 shown and the 300 held. The two letters in the
  // typed text make a lost tail visible.
  const std::string stored(280, 'r'), typed = std::string(150, 'a') + std::string(145, 'b');
  JCH.CertifiedRemarks = stored;
  {
    ui::Script s;
    s.window("Statement of Compliance Information").press("?OK");
    run(s, &COMPLIANCEWINDOW, ChangeRecord);
    EXPECT_EQ(JCH.CertifiedRemarks.clip(), stored);
  }
  ui::Script s;
  s.window("Statement of Compliance Information")
      .press("?REMARKSTOGGLE")
      .type("?JCH:CERTIFIEDREMARKS:2", typed)
      .press("?REMARKSTOGGLE")
      .press("?OK");
  run(s, &COMPLIANCEWINDOW, ChangeRecord);
  EXPECT_EQ(JCH.CertifiedRemarks.clip(), typed);
}

TEST_F(SideWindows, ComplianceOkAfterASubmitterMovesOnFirst) {
  // This value outlives a window, so it is cleared in case an earlier test in the same program
  // left one.
  tlyjc::jobs::CompliancePendingFocus.set(0);
  ui::Script s;
  // The first OK on the window after the name only moves the focus to the submitter's title and
  // leaves the window open; the second closes it.
  s.window("Statement of Compliance Information")
      .type("?JCH:SUBMITTERNAME", "Dana Reyes")
      .window("Adding a Drop List Value")  // a name new to the list goes to its form
      .expect("?DPL:FIELDNAME", "JCH Submitter Name")
      .press("?OK")
      .press("?OK")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(w.focus(), w.feq("?JCH:SUBMITTERTITLE"));
      })
      .press("?OK");
  run(s, &COMPLIANCEWINDOW, ChangeRecord);
  EXPECT_EQ(JCH.SubmitterName.clip(), "Dana Reyes");
  // The drop list row is written by its own form's OK, while the job row still waits for the job
  // form to save.
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH Submitter Name' AND StringVal='Dana Reyes'"), 1);
  EXPECT_EQ(count("JCHEADER", "SubmitterName='Dana Reyes'"), 0);
}

TEST_F(SideWindows, ComplianceExceptionsAreViewOnlyWithoutJobRights) {
  // Inserting exceptions needs both a change request and job cost access; each of the last two
  // cases takes one of them away.
  struct Case {
    int request;
    int access;
    bool open;
  } cases[] = {{ChangeRecord, 1, true}, {ViewRecord, 1, false}, {ChangeRecord, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + "/" + std::to_string(c.access));
    const int access = c.access;
    // The user is read by key before the one field is changed, so that PUT writes the other rights
    // back as they were.
    CLEAR(USR);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    USR.JobCostAccess = static_cast<std::uint8_t>(access);
    db::PUT(USERFILE);
    ui::Script s;
    s.window("Statement of Compliance Information")
        .call([c](ui::Window& w) { EXPECT_EQ(!w.control("?INSERT")->disabled, c.open); })
        .press("?OK");
    run(s, &COMPLIANCEWINDOW, c.request);
  }
}

// --- layout -------------------------------------------------------------------

bool overlap(const ui::Rect& a, const ui::Rect& b) {
  // Strict comparisons, so controls that merely touch do not overlap: one ending at x 10 and one
  // starting at 10 pass.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(SideWindowLayout, NothingOverlapsAndPromptsSitBesideTheirFields) {
  for (const char* label :
       {"COMPLIANCEWINDOW$WINDOW", "CHANGETAXDEFAULTS$WINDOW", "UPDATEJCWAGE$WINDOW", "BROWSEPRWAGERATE$WINDOW"}) {
    SCOPED_TRACE(label);
    ui::Window w(label);
    ASSERT_TRUE(w.ok());
    // Each pair is compared once, by the lower feq, and only under the same parent. Two hidden
    // controls may share a place, but one hidden and one visible may not.
    for (const auto& a : w.controls())
      for (const auto& b : w.controls())
        if (a.feq < b.feq && a.parent == b.parent && a.kind != ui::Kind::Tab && b.kind != ui::Kind::Tab &&
            !(a.hidden && b.hidden))
          { EXPECT_FALSE(overlap(a.at, b.at)) << a.label << " overlaps " << b.label; }
    for (const auto& p : w.controls()) {
      if (p.kind != ui::Kind::Prompt) continue;
      // A prompt is labelled as its field plus ":PROMPT", so dropping the last 7 characters gives
      // the field. A prompt that breaks this naming fails the next check.
      const ui::Control* f = w.control(w.feq(p.label.substr(0, p.label.size() - 7)));
      ASSERT_NE(f, nullptr) << p.label;
      EXPECT_LT(std::abs(p.at.y - f->at.y), ui::WindowLayout::kRow) << p.label;
      EXPECT_LE(p.at.x + p.at.w, f->at.x) << p.label;
    }
  }
}

// The job form as designed (JobFormLayoutCheck.h says what is checked).
TEST(JobFormLayout, NothingOverlapsOnAnyTab) {
  // Built from its label without running the job form's procedure, so the layout is checked before
  // any code moves or hides controls.
  ui::Window w("P106$QUICKWINDOW");
  ASSERT_TRUE(w.ok());
  jobtest::ExpectNothingOverlapsOnAnyTab(w);
}

}  // namespace
