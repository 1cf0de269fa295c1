/*
 * Asks for one whole percentage and leaves the answer in two thread-local variables. Init() resets
 * both, TakeAccepted() writes them only when Proceed passes the range check, and TakeCloseEvent()
 * settles how the window ended. ModPercentComplete is an answer only while GlobalPercentProceed is
 * 1.
 */
#include "reports/field/CompletionPercentage.h"

#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"

namespace tlyjc::field {

thread_local std::uint8_t ModPercentComplete = 100;
thread_local std::uint8_t GlobalPercentProceed = 0;

namespace {

class CompletionPercentageWindow : public AuxWindow {
 public:
  CompletionPercentageWindow()
      : AuxWindow("reports/field/tlyjcfld::P100$WINDOW", "SetCompletionPercentage") {}

  int Init() override {
    // Reset before the base Init(), so a window that fails to start cannot leave the previous
    // answer behind.
    ModPercentComplete = 100;
    GlobalPercentProceed = 0;
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    percent_ = ModPercentComplete;
    window->bind("MOD:PercentComplete", percent_);
    F10Control = feq("?PROCEED");
    Frame.spellProcedure = 220;
    Open();
    return rv;
  }

  int TakeAccepted() override {
    if (window->field() == feq("?PROCEED")) {
      if (!window->update()) return classlib::Level::Notify;
      // A percentage the spin cannot hold is refused, never brought into range.
      if (percent_ < 1 || percent_ > 100) {
        ui::MESSAGE("The percentage must be a whole number from 1 to 100.", "Invalid Percentage",
                    ui::Icon::Exclamation);
        window->select(feq("?MOD:PERCENTCOMPLETE"));
        return classlib::Level::Notify;
      }
      // The check above makes the narrowing lossless; unchecked, 300 would wrap to 44.
      ModPercentComplete = static_cast<std::uint8_t>(percent_);
      GlobalPercentProceed = 1;
      Response = classlib::RequestCompleted;
      window->post(ui::Event::CloseWindow);
      return classlib::Level::Benign;
    }
    if (window->field() == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->post(ui::Event::CloseWindow);
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

  // Closing without Proceed counts as a cancel, while the CloseWindow that Proceed posts keeps its
  // completed response.
  int TakeCloseEvent() override {
    if (Response != classlib::RequestCompleted) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }

 private:
  std::int32_t percent_ = 100;
};

}  // namespace
}  // namespace tlyjc::field

extern "C" void SETCOMPLETIONPERCENTAGE() {
  tlyjc::field::CompletionPercentageWindow w;
  w.Run();
}
