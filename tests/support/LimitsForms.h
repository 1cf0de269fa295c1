#pragma once
// A family's limits form run as its menu starts it (no table open): on a
// new format (`addThroughForm`: the test's steps on the form as it opens,
// the title typed, OK pressed; the run said the request completed), or on a
// stored JCLIMITS format as the browse's Change opens it
// (`changeThroughForm`); either way the run went as the test scripted it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "data/Globals.h"
#include "support/MenuState.h"
#include "support/SavedFormats.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace tlytest {

inline void addThroughForm(void (*form)(), const char* window, const char* title,
                           const std::function<void(ui::Script&)>& steps,
                           const char* titleControl = "?JCL:REPORTTITLE") {
  GLOBALREQUEST = InsertRecord;
  ui::Script s;
  s.window(window);
  if (steps) steps(s);
  s.type(titleControl, title).press("?OK");
  ui::HeadlessDriver d(s);
  fromMenu(form);
  EXPECT_TRUE(d.ok()) << window << ": " << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted) << window;
}

// The same, `look` checking the form as it opens.
inline void addThroughForm(void (*form)(), const char* window, const char* title,
                           const std::function<void(ui::Window&)>& look) {
  addThroughForm(form, window, title, [&](ui::Script& s) { s.call(look); });
}

// Format `id` read into JCL, then `form` run on it as asked to change it,
// the test's script driving it.
inline void changeThroughForm(void (*form)(), std::uint32_t id, ui::Script& s) {
  ASSERT_TRUE(fetchFormat(id)) << id;
  GLOBALREQUEST = ChangeRecord;
  ui::HeadlessDriver d(s);
  fromMenu(form);
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace tlytest
