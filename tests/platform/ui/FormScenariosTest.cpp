// The scenario table played by the headless driver.
#include <gtest/gtest.h>

#include "platform/ui/FormScenarioTable.h"
#include "ui/HeadlessDriver.h"

namespace {

using scenarios::Act;

// Each ASSERT_ in here ends only this function, so an unknown label is reported without c being
// dereferenced below, and the scenario then goes on.
void lookAt(ui::Window& w, const Act& a) {
  const int feq = w.feq(a.label);
  const ui::Control* c = w.control(feq);
  ASSERT_NE(c, nullptr) << a.label;
  EXPECT_EQ(w.shown(feq), a.visible) << a.label << " visible";
  EXPECT_EQ(scenarios::enabledThrough(w, feq), a.enabled) << a.label << " enabled";
  if (a.text != "\x01") {
    // A check box is compared by its state, written as "1" or "0"; other kinds by their screen
    // text without the blanks around it.
    const std::string shown = c->kind == ui::Kind::Check ? std::string(c->selected ? "1" : "0") : c->screen;
    EXPECT_EQ(rt::clipView(rt::trimView(shown)), a.text) << a.label;
  }
}

ui::Script scriptOf(const std::vector<Act>& acts) {
  ui::Script s;
  s.window("Scenario Form");
  for (const Act& a : acts) {
    switch (a.op) {
      case Act::Type: s.type(a.label, a.text); break;
      case Act::Press: s.press(a.label); break;
      case Act::Check: s.check(a.label, a.number != 0); break;
      case Act::Radio: s.radio(a.label); break;
      case Act::Choose: s.choose(a.label, a.number); break;
      case Act::Tab: s.tab(a.label); break;
      case Act::Key: s.key(a.number, a.label); break;
      case Act::Spin: s.spin(a.label, a.number); break;
      case Act::DropFiles: s.dropFiles(a.label, a.files); break;
      // The action is copied into the step because the step runs when the script is played, after
      // this loop is over.
      case Act::Look: s.call([a](ui::Window& w) { lookAt(w, a); }); break;
    }
    // The mark belongs to the step added just before it, so it has to come after the switch.
    if (a.refused) s.refused();
  }
  return s;
}

TEST(FormScenarios, HeadlessDriver) {
  // runForm opens the window by name, so the form's text must be in the library first.
  scenarios::addForm();
  for (const auto& sc : scenarios::table()) {
    SCOPED_TRACE(sc.name);
    ui::HeadlessDriver d(scriptOf(sc.acts));
    const scenarios::Outcome o = scenarios::runForm(scenarios::startRecord());
    EXPECT_TRUE(d.ok()) << d.report();
    sc.expect(o);
  }
}

}  // namespace
