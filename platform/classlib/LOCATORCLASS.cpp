/*
 * Turns typed text into a highlighted row of the attached browse. Bind must run after Attach and
 * again when the order changes, since it settles the searched field, its case rule and its
 * direction for the current key. Locate then walks the loaded rows from the top, fetching more as
 * needed, and selects the first one that reaches the text. The derived locators supply the text
 * and share text_ with the entry.
 */
#include "classlib/LOCATORCLASS.h"

#include <algorithm>

#include "classlib/BROWSECLASS.h"
#include "classlib/DataFields.h"
#include "db/File.h"
#include "rt/FString.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Events.h"

namespace classlib {

void LOCATORCLASS::Init(const char* entryLabel, std::string field, bool noCase) {
  entryLabel_ = entryLabel ? entryLabel : "";
  field_ = std::move(field);
  noCase_ = noCase;
}

int LOCATORCLASS::EntryControl() const {
  ui::Window* w = brw_ ? brw_->ListWindow() : nullptr;
  return entryLabel_.empty() || !w ? 0 : w->feq(entryLabel_);
}

void LOCATORCLASS::Bind() {
  // Cleared before the early returns, so a browse without a key leaves Value() blank instead of
  // reading through the previous order's getter.
  get_ = nullptr;
  keyNoCase_ = false;
  desc_ = false;
  if (!brw_) return;
  const db::Key* key = brw_->CurrentKey();
  if (!key) return;
  const auto& km = key->meta();
  const auto& fields = key->decl->meta().fields();
  std::vector<std::string> ranged = brw_->RangeFields();
  std::string name = field_;
  if (name.empty()) {
    // the first key field that no range fixes
    for (const auto& comp : km.comps) {
      const std::string& fn = fields[static_cast<std::size_t>(comp.field)].name;
      bool fixed = std::any_of(ranged.begin(), ranged.end(), [&](const std::string& r) { return SameField(r, fn); });
      if (!fixed) {
        // The prefix is added because key metadata holds bare field names.
        name = std::string(key->decl->prefix) + ":" + fn;
        break;
      }
    }
  }
  if (name.empty()) return;
  // A named field outside the key still gets a getter, but keeps the defaults: ascending, and
  // case-sensitive unless Init asked otherwise.
  for (const auto& comp : km.comps)
    if (SameField(name, fields[static_cast<std::size_t>(comp.field)].name)) {
      keyNoCase_ = km.nocase();
      desc_ = comp.desc;
    }
  brw_->FieldGetter(name, get_);
}

rt::Value LOCATORCLASS::Value() const { return get_ ? get_() : rt::Value(); }

void LOCATORCLASS::Reset() {
  text_.clear();
  ShowText();
}

bool LOCATORCLASS::TakeAccepted() {
  if (!brw_) return false;
  text_ = rt::CLIP(brw_->ListWindow()->contents(EntryControl()));
  Locate(text_);
  return true;
}

int LOCATORCLASS::Compare(const rt::Value& v, const std::string& text) const {
  // Numbers compare by value, so 9 sorts before "10", which as text it would not.
  if (v.isNumber()) {
    rt::Decimal want = rt::DEFORMAT(text);
    return rt::Decimal::compare(v.toDecimal(), want);
  }
  std::string a = rt::CLIP(v.toText());
  std::string b = text;
  if (NoCase()) {
    a = rt::UPPER(a);
    b = rt::UPPER(b);
  }
  return rt::compareText(a, b);
}

bool LOCATORCLASS::StartsWith(const rt::Value& v, const std::string& text) const {
  std::string a = v.toText();
  std::string b = text;
  if (NoCase()) {
    a = rt::UPPER(a);
    b = rt::UPPER(b);
  }
  // A value shorter than the text can't match, while an empty text matches every value.
  return a.compare(0, b.size(), b) == 0;
}

void LOCATORCLASS::Locate(const std::string& text, bool show) {
  if (!brw_) return;
  if (show) ShowText();
  int found = 0;
  for (int i = 1;; ++i) {
    // Rows are fetched only when the walk runs past those loaded; a fetch that adds nothing ends
    // the search.
    if (i > brw_->rowCount()) {
      if (!brw_->canFetchMore()) break;
      brw_->fetchMore();
      if (i > brw_->rowCount()) break;
    }
    int cmp;
    bool desc = desc_;
    if (brw_->SortedByExpression()) {
      // a sort expression orders the rows: its first item is searched, without case
      const rt::Value& v = brw_->RowAt(i)->sortValues[0];
      cmp = v.isNumber() ? rt::Decimal::compare(v.toDecimal(), rt::DEFORMAT(text))
                         : rt::compareText(rt::UPPER(rt::CLIP(v.toText())), rt::UPPER(text));
      desc = brw_->FirstSortDescending();
    } else {
      cmp = Compare(brw_->RowAt(i)->locate, text);
    }
    // Ascending ADAMS, BAKER, COLE with "BB" stops at COLE, the first not below it. Descending 30,
    // 20, 10 with "25" stops at 20.
    if (desc ? cmp <= 0 : cmp >= 0) {
      found = i;
      break;
    }
  }
  brw_->SelectRow(found ? found : brw_->rowCount());
}

void LOCATORCLASS::ShowText() {
  int f = EntryControl();
  if (f) brw_->ListWindow()->setText(f, text_);
}

bool LOCATORCLASS::Ignored(int keycode) const {
  return std::find(IgnoreKeys.begin(), IgnoreKeys.end(), keycode) != IgnoreKeys.end();
}

void LOCATORCLASS::AlertTypingKeys(bool backspace) {
  ui::Window* win = brw_ ? brw_->ListWindow() : nullptr;
  if (!win) return;
  ui::Window& w = *win;
  int list = brw_->ListControl();
  for (int k = 'A'; k <= 'Z'; ++k) {
    // Shifted letters are separate key codes and need their own alert.
    w.alert(k, list);
    w.alert(k | ui::Key::Shift, list);
  }
  for (int k = '0'; k <= '9'; ++k) w.alert(k, list);
  for (int k : {ui::Key::Space, ui::Key::Minus, ui::Key::Period, ui::Key::Slash})
    if (!Ignored(k)) w.alert(k, list);
  if (backspace) w.alert(ui::Key::Backspace, list);
}

}  // namespace classlib
