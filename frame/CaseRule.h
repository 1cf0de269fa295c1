#pragma once
// Case rules of text entries (ALL CAPS, Capitalized words, as typed), kept
// suite-wide per field by GETCASE: applied when a window opens and changed
// by the user through a Ctrl+click pop-up on the entry.
//
//   tlyjc::ApplyCaseRule(*window, feq("?JCH:JOBNAME"), "JCH:JobName");
//   window->alert(ui::Key::Ctrl | ui::Key::MouseLeft, feq("?JCH:JOBNAME"));
//   ... on that AlertKey: tlyjc::CaseRulePopup(*window, f, "JCH:JobName");
#include <string>

namespace ui {
class Window;
}

namespace tlyjc {

// "UPR", "CAP" or "DEF" of an entry's current input mode.
std::string CaseRuleOfEntry(const ui::Window& w, int feq);
// The pop-up's text for the rule in force: three items, the current one
// after a bullet and a blank, the others after three blanks.
std::string CaseRuleMenu(const std::string& rule);
// The stored rule of `field` ("000" & field), when there is one, set on the
// entry; without one the entry keeps its layout's mode.
void ApplyCaseRule(ui::Window& w, int feq, const std::string& field);
// The pop-up: the chosen mode is set on the entry and, when it differs from
// the rule in force, stored for `field`. Answers the item chosen (0 none).
int CaseRulePopup(ui::Window& w, int feq, const std::string& field);

}  // namespace tlyjc
