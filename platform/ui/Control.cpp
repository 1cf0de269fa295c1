/*
 * Translates control kinds to and from their names through one table, and tells whether a control
 * is a field and whether a keycode is among its alerts.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

namespace {
struct KindName {
  const char* name;
  Kind kind;
};
// Both lookups scan this table, so a kind without a row here reads as Other by name and as "other"
// by kind.
constexpr KindName kKinds[] = {
    {"entry", Kind::Entry},   {"prompt", Kind::Prompt},     {"string", Kind::String}, {"button", Kind::Button},
    {"check", Kind::Check},   {"option", Kind::Option},     {"radio", Kind::Radio},   {"combo", Kind::Combo},
    {"list", Kind::List},     {"droplist", Kind::DropList}, {"spin", Kind::Spin},     {"text", Kind::Text},
    {"sheet", Kind::Sheet},   {"tab", Kind::Tab},           {"group", Kind::Group},   {"panel", Kind::Panel},
    {"image", Kind::Image},   {"progress", Kind::Progress}, {"region", Kind::Region}, {"box", Kind::Box},
    {"line", Kind::Line},     {"item", Kind::Item},         {"ole", Kind::Ole},
};
}  // namespace

Kind kindFromName(const std::string& kind) {
  for (const auto& k : kKinds)
    if (sameName(k.name, kind)) return k.kind;
  return Kind::Other;
}

const char* kindName(Kind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "other";
}

// Option counts as a field but Radio does not, and a kind not listed here is no field until it is
// added.
bool Control::isField() const {
  switch (kind) {
    case Kind::Entry: case Kind::String: case Kind::Check: case Kind::Option: case Kind::Combo:
    case Kind::DropList: case Kind::Spin: case Kind::Text: case Kind::List:
      return true;
    default:
      return false;
  }
}

bool Control::alerted(int keycode) const {
  return std::find(alerts.begin(), alerts.end(), keycode) != alerts.end();
}

}  // namespace ui
