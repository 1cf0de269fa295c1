// The cost code and type lookup: a code of the dictionary with a cost type
// and an optional group, handed back packed in CODETYPEGROUPFIELD.
#include "tables/lookups/CodeTypeLookup.h"

#include <algorithm>

#include "classlib/Constants.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/BrowseListHelpers.h"
#include "rt/Strings.h"
#include "rt/FString.h"
#include "siblings/SelectBrowse.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "tables/lookups/StripedList.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

// Exactly one upper-case letter passes. Empty text, a blank, a lower-case letter or two letters
// together are refused, and the size test comes first so that type[0] is not read from empty text.
bool IsCostTypeLetter(std::string_view type) {
  return type.size() == 1 && std::string_view("LMSEGB").find(type[0]) != std::string_view::npos;
}

// Only the code is clipped; type and group go through fixed-length strings. Code "02E", type "L"
// and a blank group give "02EL" and three blanks. The type letter's position therefore moves with
// the length of the code, which is why UnpackCodeTypeGroup has to search for it.
std::string PackCodeTypeGroup(std::string_view code, std::string_view type, std::string_view group) {
  rt::FString<3> g(group);
  rt::FString<1> t(type);
  return std::string(rt::clipView(code)) + std::string(t.view()) + std::string(g.view());
}

// The text alone can be ambiguous. "02EL" with two blanks reads as code 02E with type L, or as
// code 02 with type E and group L. With a code length of 5 and no `known`, length 3 is met first
// and gives 02E. If `known` accepts 02 but not 02E, the search goes on to length 2 and gives code
// 02, type E, group L.
CodeTypeGroup UnpackCodeTypeGroup(std::string_view packedText, int codeLength,
                                  const std::function<bool(std::string_view)>& known) {
  const std::string packed(packedText);
  // Answers empty text for a start past the end, where substr itself would throw. A packed text
  // that stops after the code then unpacks to a blank type and group.
  auto part = [&](std::size_t from, std::size_t n) {
    return from < packed.size() ? packed.substr(from, n) : std::string();
  };
  auto at = [&](int k) {
    CodeTypeGroup r;
    r.code = std::string(rt::clipView(part(0, static_cast<std::size_t>(k))));
    r.type = std::string(rt::clipView(part(static_cast<std::size_t>(k), 1)));
    r.group = std::string(rt::FString<3>(part(static_cast<std::size_t>(k) + 1, 3)).view());
    return r;
  };
  // Keeps at least one position to try, even when the company's code length is zero.
  const int len = std::clamp(codeLength, 1, 10);
  int firstLetter = 0;
  for (int k = len; k >= 1; --k) {
    // A packed code is clipped, so its last character can't be blank; a length that ends on a
    // blank is passed over. So is a length that leaves no character for the type.
    if (static_cast<std::size_t>(k) >= packed.size() || packed[static_cast<std::size_t>(k) - 1] == ' ') continue;
    if (!IsCostTypeLetter(part(static_cast<std::size_t>(k), 1))) continue;
    if (known && known(packed.substr(0, static_cast<std::size_t>(k)))) return at(k);
    // Keeps the longest length that fits, in case `known` accepts none of them.
    if (!firstLetter) firstLetter = k;
  }
  return at(firstLetter ? firstLetter : len);
}

namespace {

// Offers the cost codes in a list, with the type and group beside it. CODETYPEGROUPFIELD is both
// input and answer: Init unpacks it to preset the window, and an accepted OK packs the choice
// back. Leaving in another way doesn't write the field here, so the caller finds its old text.
class CodeTypeWindow : public siblings::SelectWindow {
 public:
  CodeTypeWindow() : SelectWindow("CODETYPELOOKUP$WINDOW", "CodeTypeLookup") { UseLibraryObjects(*this); }

  int Init() override {
    const int rv = SelectWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCEL");
    OkControl = 0;
    list_ = feq("?LIST:2");
    window->bind("CostType", costType_);
    window->bind("GroupCode", group_);
    files_.open({Relate_GLMASTER, Relate_JCCODE});
    // Stands before the read so that the read falls within its scope.
    const LookupReads reads;
    const auto read = db::readColumns(JCD_KEYCOSTCODE, {"CostCode", "Description"}, {});
    // A list of codes with some missing is not offered.
    if (!reads.allReadOrTold()) return classlib::Level::Notify;
    Open();
    FollowWindow();
    // Stands when the field comes in blank. Otherwise the unpacked type replaces it, even a blank
    // one, and OK then asks for a type.
    costType_ = "L";
    // The read can be dereferenced without a test because allReadOrTold has already turned a
    // failed one away.
    for (const auto& r : *read) {
      StripedList::Row row;
      row.cells = {std::string(rt::clipView(r[0].toText())), rt::SUB(std::string(rt::clipView(r[1].toText())), 1, 60)};
      codes_.rows.push_back(std::move(row));
    }
    window->setList(list_, &codes_);
    int highlight = codes_.rows.empty() ? 0 : 1;
    const std::string preset(CODETYPEGROUPFIELD.view());
    if (!rt::clipView(preset).empty()) {
      // rowOf searches the rows filled above, so the preset can be unpacked only after the list is
      // built.
      const CodeTypeGroup p = UnpackCodeTypeGroup(preset, COSTCODELEN, [&](std::string_view code) { return rowOf(code) > 0; });
      costType_ = p.type;
      group_ = p.group;
      // A preset code that isn't in the list leaves the first row highlighted, while its type and
      // group are still shown.
      if (const int r = rowOf(p.code)) highlight = r;
    }
    window->selectRow(list_, highlight);
    window->display();
    window->alert(ui::Key::F10);
    LookupFrameSetup frame;
    frame.autoEntrySection = "CodeTypeLookup";
    frame.autoEntryControls = {"?GroupCode"};
    frame_.Init(*this, frame);
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    // F10 goes through the accept of ?OK, so it meets the same checks as the button.
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10) {
      window->post(ui::Event::Accepted, feq("?OK"));
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?OK")) {
      // Brings what was typed into costType_ and group_ before they are tested and packed.
      window->update();
      const ui::Control* c = window->control(list_);
      const int row = c ? c->selected : 0;
      // Rows count from 1, and 0 means nothing is selected. An empty list therefore can't be
      // accepted, and the index row - 1 below stays in range.
      if (row < 1 || row > codes_.rowCount()) return classlib::Level::Benign;
      if (!IsCostTypeLetter(costType_.view())) {
        ui::MESSAGE("Please select a cost type.", "Missing Cost Type", ui::Icon::Exclamation);
        return classlib::Level::Benign;
      }
      CODETYPEGROUPFIELD = PackCodeTypeGroup(codes_.rows[static_cast<std::size_t>(row - 1)].cells[0], costType_.view(), group_.view());
      window->close();
      return classlib::Level::Benign;
    }
    if (f == CancelControl) window->update();
    return SelectWindow::TakeAccepted();
  }

  // Neither OK nor Cancel answers anything: the caller reads the text alone.
  int TakeCloseEvent() override { return classlib::Level::Benign; }

  int Kill() override {
    frame_.Kill();
    files_.close();
    return SelectWindow::Kill();
  }

 private:
  // Answers the row counted from 1, or 0 when the code isn't listed. The cells were clipped on
  // loading, so clipping the wanted code is enough for trailing blanks not to matter.
  int rowOf(std::string_view code) const {
    const std::string want(rt::clipView(code));
    for (std::size_t i = 0; i < codes_.rows.size(); ++i)
      if (codes_.rows[i].cells[0] == want) return static_cast<int>(i) + 1;
    return 0;
  }

  int list_ = 0;
  db::ManagerScope files_;
  rt::FString<1> costType_;
  rt::FString<3> group_;
  StripedList codes_{true};
  LookupFrame frame_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void CODETYPELOOKUP() {
  tlyjc::CodeTypeWindow w;
  w.Run();
}
