// "Set Percentages": the twelve overhead percentages of the Vantor summary,
// kept in the format being edited (JCL:NameTo); the form saves them.
#include <array>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/LibraryFrame.h"
#include "reports/summary/SummaryFormat.h"
#include "rt/Decimal.h"
#include "ui/Dialogs.h"

namespace tlyjc::summary {
namespace {

// In the order of the percentages: entry i shows values_[i], which Init binds as OP(i+1), so a bad
// value sends the user back to its own control.
const char* const kEntries[] = {"?OP1", "?OP2", "?OP3", "?OP4",  "?OP5",  "?OP6",
                                "?OP7", "?OP8", "?OP9", "?OP10", "?OP11", "?OP12"};

class VantorPercentWindow : public classlib::WINDOWMANAGER {
 public:
  VantorPercentWindow() : WINDOWMANAGER("reports/summary/tlyjcsum::P167$WINDOW", "VantorPercent") {}

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    // Editing works on a copy. values_ is filled from NameTo here and packed back only when
    // TakeAccepted handles OK, so until then the format keeps its old percentages.
    const VantorPercents p = UnpackVantorPercents(JCL.NameTo.str());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      values_[i] = rt::Decimal(p[i]);
      window->bind("OP" + std::to_string(i + 1), values_[i]);
    }
    Open();
    return rv;
  }

  int TakeAccepted() override {
    if (window->field() == OkControl) {
      window->update();
      VantorPercents p{};
      // NameTo is written only after all twelve values pass. The first bad one returns Notify with
      // the format unchanged, and the base class does not get to handle the OK.
      for (std::size_t i = 0; i < values_.size(); ++i) {
        const rt::Decimal v = values_[i].value();
        // A value outside three digits would shift every later group.
        if (v != rt::Decimal(v.toInt()) || !VantorPercentValid(v.toInt())) {
          ui::MESSAGE("Each percentage must be a whole number from 0 to 999.", "Set Percentages",
                      ui::Icon::Exclamation);
          window->select(feq(kEntries[i]));
          return classlib::Level::Notify;
        }
        p[i] = static_cast<int>(v.toInt());
      }
      JCL.NameTo = PackVantorPercents(p);
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  // Five digits, more than a packed group holds, so 1000 can be held here and has to be turned
  // back in TakeAccepted.
  std::array<rt::Dec<5, 0>, 12> values_{};
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void VANTORPERCENT() {
  tlyjc::summary::VantorPercentWindow w;
  w.Run();
}
