/*
 * Carries a field's letter-case rule between GETCASE and the input mode of its entry. GETCASE
 * serves both ways: "000" before the field name asks for the rule, while UPR, CAP or DEF before it
 * stores that one.
 */
#include "frame/CaseRule.h"

#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

ui::LetterCase caseOf(const std::string& rule) {
  if (rule == "UPR") return ui::LetterCase::Upper;
  if (rule == "CAP") return ui::LetterCase::Capitalize;
  return ui::LetterCase::AsTyped;
}

std::string stored(const std::string& field) { return rt::SUB(GETCASE("000" + field), 1, 3); }

}  // namespace

std::string CaseRuleOfEntry(const ui::Window& w, int feq) {
  const ui::Control* c = w.control(feq);
  if (!c) return "DEF";
  switch (c->letterCase()) {
    case ui::LetterCase::Upper: return "UPR";
    case ui::LetterCase::Capitalize: return "CAP";
    default: return "DEF";
  }
}

std::string CaseRuleMenu(const std::string& rule) {
  static const char* const items[] = {"small text", "Capitalized Text", "ALL CAPS"};
  // The order must match the items above and the table in CaseRulePopup, because a choice is
  // turned into a rule by position: choice 2 gives "CAP".
  static const char* const rules[] = {"DEF", "CAP", "UPR"};
  std::string menu;
  for (int i = 0; i < 3; ++i) {
    if (i) menu += "|";
    menu += rule == rules[i] ? "\xE2\x80\xA2 " : "   ";
    menu += items[i];
  }
  return menu;
}

void ApplyCaseRule(ui::Window& w, int feq, const std::string& field) {
  const std::string rule = stored(field);
  // caseOf turns unknown text into AsTyped, so without this test a field with no stored rule would
  // lose its layout's mode.
  if (rule == "UPR" || rule == "CAP" || rule == "DEF") w.setLetterCase(feq, caseOf(rule));
}

int CaseRulePopup(ui::Window& w, int feq, const std::string& field) {
  std::string rule = stored(field);
  // With nothing valid stored, the bullet marks the mode the entry has now.
  if (rule != "UPR" && rule != "CAP" && rule != "DEF") rule = CaseRuleOfEntry(w, feq);
  const int choice = ui::POPUP(CaseRuleMenu(rule));
  static const char* const rules[] = {"DEF", "CAP", "UPR"};
  if (choice < 1 || choice > 3) return 0;
  const std::string chosen = rules[choice - 1];
  // One mode at a time: choosing one switches the other off.
  w.setLetterCase(feq, caseOf(chosen));
  if (chosen != rule) GETCASE(chosen + field);
  return choice;
}

}  // namespace tlyjc
