/*
 * Holds the form scenarios as data, so that both drivers can be held to the same behaviour. A
 * scenario has a name, the user's steps in order, and a check that reads the Outcome: the
 * response, the record and the logged events. Steps wrapped in refused() must be turned down by
 * the form, while look() states whether a control is visible and enabled and, if given, what it
 * shows. The expected values rely on the record from startRecord(), so changing that record means
 * going through the checks as well.
 */
#pragma once
// The scenarios both drivers play (see FormScenarios.h).
#include <gtest/gtest.h>

#include "ui/Events.h"
#include "platform/ui/FormScenarios.h"

namespace scenarios {

// Order matters within a scenario, since a step acts on the state the earlier ones left. Typing in
// ?QTY, for example, is refused until ?TAB:2 has been selected, and then the same step succeeds.
inline std::vector<Scenario> table() {
  namespace Key = ui::Key;
  return {
      {"typed values reach their fields",
       {type("?NAME", "widget"), check("?ACTIVE", true), radio("?KIND:U"), choose("?CLASS", 2), press("?OK")},
       [](const Outcome& o) {
         EXPECT_EQ(o.response, 1);
         // The name was typed in lower case, and the field receives it in capitals.
         EXPECT_EQ(o.rec.name, "WIDGET");
         EXPECT_EQ(o.rec.active, 1);
         EXPECT_EQ(o.rec.kind, "U");
         EXPECT_EQ(o.rec.cls, "Beta");
         EXPECT_TRUE(has(o.events, "Accepted ?NAME"));
         EXPECT_TRUE(has(o.events, "Accepted ?KIND"));
       }},
      {"multi-line text reaches its field",
       {type("?NOTES", "roof leaks at the north end"), press("?OK")},
       [](const Outcome& o) {
         EXPECT_EQ(o.response, 1);
         EXPECT_EQ(o.rec.notes, "roof leaks at the north end");
         EXPECT_TRUE(has(o.events, "Accepted ?NOTES"));
       }},
      {"a sheet shows one page at a time",
       {look("?NAME", true, true), look("?QTY", false, true), refused(type("?QTY", "4")), tab("?TAB:2"),
        look("?QTY", true, true), look("?NAME", false, true), type("?QTY", "4"), choose("?ROWS", 3), press("?OK")},
       [](const Outcome& o) {
         EXPECT_EQ(o.response, 1);
         EXPECT_EQ(o.rec.qty, 4);
         EXPECT_TRUE(has(o.events, "NewSelection ?SHEET"));
         EXPECT_TRUE(has(o.events, "NewSelection ?ROWS 3"));
       }},
      {"the procedure turns the page",
       {press("?NEXTPAGE"), look("?QTY", true, true), look("?NAME", false, true), spin("?QTY", 2),
        look("?QTY", true, true, "4"), spin("?QTY", 9), look("?QTY", true, true, "10"), press("?OK")},
       [](const Outcome& o) {
         // The first two steps gave 4. Nine more would reach 22, so the value stops at 10.
         EXPECT_EQ(o.rec.qty, 10);  // two steps of 2, then held at the top of the range
         EXPECT_TRUE(has(o.events, "NewSelection ?QTY"));
       }},
      {"a hidden group hides what it holds",
       {press("?HIDEGROUP"), look("?ACTIVE", false, true), look("?KIND:L", false, true), refused(check("?ACTIVE", true)),
        refused(radio("?KIND:U")), look("?NAME", true, true), press("?OK")},
       [](const Outcome& o) {
         EXPECT_EQ(o.response, 1);
         // Active and kind still have their starting values, which shows the refused steps didn't
         // reach the record behind the hidden group.
         EXPECT_EQ(o.rec.active, 0);
         EXPECT_EQ(o.rec.kind, "L");
       }},
      {"a disabled group disables what it holds",
       {press("?DISABLEGROUP"), look("?ACTIVE", true, false), look("?KIND:U", true, false),
        refused(check("?ACTIVE", true)), look("?CLASS", true, true), press("?OK")},
       [](const Outcome& o) { EXPECT_EQ(o.rec.active, 0); }},
      {"view mode changes nothing",
       {press("?VIEWMODE"), refused(check("?ACTIVE", true)), look("?ACTIVE", true, true, "0"),
        refused(radio("?KIND:U")), refused(choose("?CLASS", 3)), look("?CLASS", true, true, "Alpha"),
        refused(type("?NAME", "changed")), press("?OK")},
       [](const Outcome& o) {
         // In view mode the controls still look visible and enabled, so the record is what proves
         // that nothing was changed.
         EXPECT_EQ(o.rec.active, 0);
         EXPECT_EQ(o.rec.kind, "L");
         EXPECT_EQ(o.rec.cls, "Alpha");
         EXPECT_EQ(o.rec.name, "OLD");
         // A refused click must not reach the procedure as an event either.
         EXPECT_FALSE(has(o.events, "Accepted ?ACTIVE"));
       }},
      {"a control moved while open stays usable",
       {press("?MOVE"), look("?NAME", true, true, "OLD"), type("?NAME", "moved"), press("?OK")},
       [](const Outcome& o) { EXPECT_EQ(o.rec.name, "MOVED"); }},
      {"dropped files arrive one by one",
       {dropFiles({"/tmp/a.txt", "/tmp/b,c.txt"}), press("?CANCEL")},
       [](const Outcome& o) {
         EXPECT_EQ(o.response, 2);
         // Both files come in a single event for field 0, the window. The comma inside the second
         // name doesn't split it, and the names are joined here by a bar.
         EXPECT_TRUE(has(o.events, "Drop 0 /tmp/a.txt|/tmp/b,c.txt"));
       }},
      {"keys: Esc presses Cancel",
       {type("?NAME", "dropped"), key("?NAME", Key::Esc)},
       [](const Outcome& o) {
         // Response 2 is what pressing ?CANCEL gives in the scenario above, so Esc has to end the
         // form the same way.
         EXPECT_EQ(o.response, 2);
         EXPECT_TRUE(has(o.events, "Accepted ?CANCEL"));
       }},
  };
}

// Every scenario starts from the same record.
inline Record startRecord() {
  // Only the fields set here differ from Record's own initial values. Checks that a value was left
  // alone compare with "OLD", "L" and "Alpha".
  Record r;
  r.name = "OLD";
  r.kind = "L";
  r.cls = "Alpha";
  return r;
}

}  // namespace scenarios
