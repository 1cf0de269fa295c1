// The standard furniture on the change-order, option and phase forms: each
// opens with its description's case rule, and F1 asks for its own help topic.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ChangeOrderFixture.h"
#include "support/LayoutChecks.h"
#include "support/HelpPages.h"
#include "frame/CallByName.h"
#include "frame/TempDir.h"
#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCCOH();
extern "C" void UPDATEJCPHASE();
extern "C" void UPDATEJCPHASEAIA();
extern "C" void UPDATEJCPHASEUPB();
extern "C" void UPDATEPURCHASEOPTION();

namespace {

using namespace tlyjc;

class FormFurniture : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    SetMessageHandler({});
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());  // the case rules are kept here
    oldHelp_ = HELPNAME;
    HELPNAME = "";  // the help shipped with the program
    for (db::File* f : {static_cast<db::File*>(&GLMASTER), static_cast<db::File*>(&USERFILE)}) db::OPEN(*f);
  }
  void TearDown() override {
    for (db::File* f : {static_cast<db::File*>(&GLMASTER), static_cast<db::File*>(&USERFILE)}) db::CLOSE(*f);
    HELPNAME = oldHelp_;
    std::filesystem::current_path(old_);
    ChangeOrderCompany::TearDown();
  }
  tlytest::TempDir dir_;
  std::filesystem::path old_;
  rt::FString<255> oldHelp_;
};

TEST_F(FormFurniture, CaseRuleOnTheDescriptionAndTheFormsHelpTopic) {
  struct Form {
    void (*procedure)();
    std::function<void()> start;
    const char* title;
    const char* description;  // its control
    const char* rule;         // the field name the rule is kept under
    const char* topic;
  };
  const Form forms[] = {
      {UpdateJCCOH, [] { db::CLEAR(JCCOH); JCCOH.JobID = "J1"; }, "Adding a Change Order", "?JCCOH:DESCRIPTION",
       "JCCOH:Description", "html/JC_Change_Order.htm#general_information"},
      {UPDATEPURCHASEOPTION, [] { db::CLEAR(JCCOHALIAS); }, "Adding a Purchase Option", "?JCCOH1:DESCRIPTION",
       "JCCOH:Description", "html/PO_Purchase_Options.htm#AddOrChange"},
      {UPDATEJCPHASE, [] { db::CLEAR(JCPHASE); JCP.JobID = "J1"; }, "Adding a Billing Phase  (New)", "?JCP:DESCRIPTION",
       "JCP:Description", "html/JC_Job_Setup.htm#insert_or_change_a_billing_phase__non_aia_billing_form_"},
      {UPDATEJCPHASEAIA, [] { db::CLEAR(JCPHASE); JCP.JobID = "J1"; }, "Adding a Scheduled Value  (New)",
       "?JCP:DESCRIPTION", "JCP:Description",
       "html/JC_Job_Setup.htm#jc_insert_or_change_a_billing_phase__aia_billing_form_"},
      {UPDATEJCPHASEUPB, [] { db::CLEAR(JCPHASE); JCP.JobID = "J1"; }, "Adding a Billing Phase  (New)",
       "?JCP:DESCRIPTION", "JCP:Description",
       "html/JC_Job_Setup.htm#insert_or_change_a_billing_phase__unit_price_billing_form"},
  };
  GETCASE("UPRJCCOH:Description");
  GETCASE("UPRJCP:Description");
  for (const Form& f : forms) {
    ui::LetterCase shown = ui::LetterCase::AsTyped;
    tlytest::HelpOpened help;
    ui::Script s;
    s.window(f.title)
        .call([&](ui::Window& w) { shown = w.control(f.description)->letterCase(); })
        .key(ui::Key::F1, f.description)
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    f.start();
    classlib::RequestGlobal() = classlib::InsertRecord;
    f.procedure();
    EXPECT_TRUE(d.ok()) << f.title << ": " << d.report();
    EXPECT_EQ(shown, ui::LetterCase::Upper) << f.title;
    EXPECT_EQ(help.topics(), std::vector<std::string>{f.topic}) << f.title;
  }
}

}  // namespace

namespace {

// The cost-code and budget-line forms are laid out by hand: every control
// inside its group and the window, none over another (the two budget grids
// take turns in one place), and each prompt left of its field on its row.
TEST(CodeFormLayouts, ControlsStayInTheirGroupsAndNeverOverlap) {
  for (const char* label : {"UPDATEJCCODE$WINDOW", "UPDATEJCCOST$WINDOW"}) {
    SCOPED_TRACE(label);
    ui::Window w(label);
    ASSERT_TRUE(w.ok());
    layoutcheck::ExpectLaidOutByHand(w, [](const ui::Control& a, const ui::Control& b) {
      return a.label == "?BUDGETGROUP" && b.label == "?SUBBUDGETGROUP";
    });
  }
}

}  // namespace
