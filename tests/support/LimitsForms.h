#pragma once
// A family's limits form run on a new format as its menu starts it (no
// table open, `GLOBALREQUEST` asking to insert): the test's steps on the
// form as it opens, the title typed, OK pressed; the run went as scripted
// and said the request completed.
#include <gtest/gtest.h>

#include <functional>

#include "data/Globals.h"
#include "support/MenuState.h"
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

}  // namespace tlytest
