// The equivalency table window: cost codes on the left, the outside
// program's codes linked to the highlighted one on the right.
#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "classlib/STEPLOCATORCLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "rt/Errors.h"
#include "tables/lookups/Equivalency.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

// Two browses joined by code_: Follow copies the highlighted cost code there, and the range of the
// links list reads it at each reset. ?CREATEMATCHING, ?ATTACH and ?DETACH change the links and
// then call Refresh.
class EquivalencyWindow : public LookupBrowseWindow {
 public:
  EquivalencyWindow() : LookupBrowseWindow("EDITEQUIVALENCYTABLE$WINDOW", "EditEquivalencyTable") {}

  int Init() override {
    const int rv = LookupBrowseWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCCODE, Relate_JCCODELINK});
    program_ = "Claimex";
    ExternalProgram.set(program_);
    // Runs before the lists are first filled, so codes added here are there to be linked from the
    // start.
    SeedClaimexCodes();
    window->bind("ExternalProgram", program_);
    codes_.Init(*this, "?CODES", JCCODE);
    codes_.AddSortOrder(JCD_KEYCOSTCODE);
    codes_.AddLocator(step_);
    codes_.ViewOnly = true;
    links_.Init(*this, "?LINKS", JCCODELINK);
    links_.AddSortOrder(JCDL_KEYCOSTCODE);
    // The range holds a function and not a fixed value, so a later change of code_ takes effect at
    // the next ResetSort.
    links_.AddRange("JCDL:CostCode", [this] { return rt::Value(code_); });
    // The filter below finds program_ under this name, so the two must be spelled alike.
    links_.BindLocal("ExternalProgram", program_);
    links_.SetFilter("(JCDL:Type=ExternalProgram)");
    links_.ViewOnly = true;
    Open();
    Follow();
    Furnish("html/JC_Cost_Codes.htm#jc_equivalency_table_button", {&codes_, &links_});
    return rv;
  }

  // The highlight may have moved during the event, so the right list is brought in line
  // afterwards. The window may also be gone by then, hence the test.
  int TakeEvent() override {
    const int rv = LookupBrowseWindow::TakeEvent();
    if (window) Follow();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?EXTERNALPROGRAM")) {
      window->update(f);
      ExternalProgram.set(program_);
      if (program_.clip() == "Claimex") SeedClaimexCodes();
      // The cost code hasn't changed, so Follow would leave the list alone; the new program needs
      // this reset.
      links_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (f == feq("?CREATEMATCHING")) {
      // MESSAGE answers the number of the button, and 1 is Yes.
      if (ui::MESSAGE("This process will create one matching external code|for each listed cost code. Are you sure you "
                      "want to|proceed?",
                      "Confirm External Code Creation", ui::Icon::Question, "&Yes|&No") != 1)
        return classlib::Level::Benign;
      CreateMatchingExternalCodes(program_.view());
      ui::MESSAGE("Process Complete", "Finished", ui::Icon::Information);
      Refresh();
      return classlib::Level::Benign;
    }
    if (f == feq("?ATTACH")) {
      if (codes_.Selected()) {
        ModCostCode.set(code_);
        CallProcedure("BROWSEJCDLINK");
        Refresh();
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?DETACH")) {
      if (const int row = links_.Selected()) {
        // The row is selected first because the assignment and PUT below work on the current
        // JCCODELINK record. Blanking the cost code only unlinks it: the outside code stays in the
        // table and can be attached again.
        links_.SelectRow(row);
        JCDL.CostCode = "";
        db::PUT(JCCODELINK);
        if (rt::ERRORCODE()) ui::MESSAGE(std::string(rt::clipView(rt::ERROR())) + " Saving JCCodeLink", "", ui::Icon::Exclamation);
        Refresh();
      }
      return classlib::Level::Benign;
    }
    if (f == feq("?HELP")) {
      Frame().Help().ShowTopic();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  void Refresh() {
    codes_.ResetSort(true);
    // Without this, Follow would find the same cost code as before and keep showing the old links.
    code_.clear();
    Follow();
  }
  // The right list shows the links of the highlighted cost code.
  void Follow() {
    const int row = codes_.Selected();
    const std::string code = row ? std::string(rt::clipView(codes_.cell(row, 1))) : std::string();
    // Follow runs after each event, so an unchanged code must not read the links again. The Loaded
    // test lets the first fill through even when no cost code is highlighted and both texts are
    // empty.
    if (code == code_ && links_.Loaded()) return;
    // Must be set before the reset, because the range takes its value from code_.
    code_ = code;
    links_.ResetSort(true);
  }

  std::string code_;
  rt::FString<20> program_;
  classlib::BROWSECLASS codes_, links_;
  classlib::STEPLOCATORCLASS step_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void EDITEQUIVALENCYTABLE() {
  tlyjc::EquivalencyWindow w;
  w.Run();
}
