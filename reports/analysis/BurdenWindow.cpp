// "Burden Setup": the burden percent of a type K format and the cost types
// it applies to, kept as a mask in the format's group byte.
#include <array>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/LibraryFrame.h"
#include "ui/Events.h"

namespace tlyjc::analysis {

// Labor 1, Material 2, Subcontract 4, Equipment 8, General 16, Burden 32;
// read from the largest value down, as the byte has always been read.
std::array<std::uint8_t, 6> BurdenBoxes(std::uint8_t mask) {
  std::array<std::uint8_t, 6> boxes{};
  int rest = mask;
  for (int bit = 5; bit >= 0; --bit)
    if (rest >= (1 << bit)) {
      boxes[static_cast<std::size_t>(bit)] = 1;
      rest -= 1 << bit;
    }
  return boxes;
}

std::uint8_t BurdenMask(bool printOverall, const std::array<std::uint8_t, 6>& boxes) {
  if (!printOverall) return 0;
  int mask = 0;
  for (int bit = 0; bit < 6; ++bit)
    if (boxes[static_cast<std::size_t>(bit)]) mask += 1 << bit;
  return static_cast<std::uint8_t>(mask);
}

namespace {

class BurdenWindow : public classlib::WINDOWMANAGER {
 public:
  BurdenWindow() : WINDOWMANAGER("reports/analysis/tlyjcan::P850$WINDOW", "UpdateBurdenLimit") {}

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    OkControl = 0;  // OK only stores the mask; the buffer is the caller's
    window->bind("JCL:AmountFrom", JCL.AmountFrom);
    window->bind("LOC:PrintOverall", printOverall_);
    static const char* const names[] = {"LOC:ApplyLabor",     "LOC:ApplyMaterial", "LOC:ApplySubcontract",
                                        "LOC:ApplyEquipment", "LOC:ApplyGeneral",  "LOC:ApplyBurden"};
    for (std::size_t i = 0; i < 6; ++i) window->bind(names[i], boxes_[i]);
    printOverall_ = JCL.GJournal != 0;
    boxes_ = BurdenBoxes(JCL.GJournal);
    Open();
    window->setText(feq("?APPLYBURDEN"), UDCOSTTYPE.clip());
    window->disable(feq("?GROUP1"), !printOverall_);
    window->display();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PRINTOVERALL")) {
      window->update(f);
      window->disable(feq("?GROUP1"), !printOverall_);
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?OK")) {
      window->update();
      JCL.GJournal = BurdenMask(printOverall_ != 0, boxes_);
      Response = RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  std::uint8_t printOverall_ = 0;
  std::array<std::uint8_t, 6> boxes_{};
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void UPDATEBURDENLIMIT() {
  tlyjc::analysis::BurdenWindow w;
  w.Run();
}
