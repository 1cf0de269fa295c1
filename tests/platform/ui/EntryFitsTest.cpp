// The entry table played by the headless driver.
#include <gtest/gtest.h>

#include "platform/ui/EntryFits.h"
#include "ui/HeadlessDriver.h"

namespace {

TEST(EntryFits, HeadlessDriverRefusesWhatAPictureOrFieldCannotHold) {
  entryfits::addForm();
  for (const auto& c : entryfits::table()) {
    SCOPED_TRACE(std::string(c.label) + " " + c.typed);
    ui::Script s;
    s.window("Entry Fits").type(c.label, c.typed);
    // a refused text stays on screen for the user to mend
    if (c.rejected) s.expect(c.label, c.typed);
    s.press("?OK");
    ui::HeadlessDriver d(s);
    const entryfits::Outcome o = entryfits::runForm();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(entryfits::valueOf(o.rec, c.label), c.held);
    const std::vector<std::string> want =
        c.rejected ? std::vector<std::string>{"Rejected " + std::string(c.label), "Accepted ?OK", "Not saved",
                                              "Rejected " + std::string(c.label)}
                   : std::vector<std::string>{"Accepted " + std::string(c.label), "Accepted ?OK", "Saved"};
    EXPECT_EQ(o.events, want);
  }
}

}  // namespace

namespace {

TEST(EntryFits, AStoredValueWiderThanItsPictureIsKeptWhenNotTyped) {
  entryfits::addForm();
  ui::Script s;
  s.window("Entry Fits")
      .call([](ui::Window& w) {
        // the field holds more digits than the picture shows: the screen shows it whole
        EXPECT_EQ(w.contents(w.feq("?AMOUNT")), "9,999,999,999,999.99");
      })
      .type("?NAME", "Bess")
      .press("?OK");
  ui::HeadlessDriver d(s);
  entryfits::Outcome o;
  {
    entryfits::Record r = entryfits::start();
    r.amount = rt::Decimal::fromRaw(999999999999999, 2);
    ui::Window w("FIT$FORM");
    w.bind("Amount", r.amount);
    w.bind("Name", r.name);
    w.open();
    while (w.accept())
      if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) {
        o.events.push_back(w.update() ? "Saved" : "Not saved");
        w.close();
      }
    o.rec = r;
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(o.events, std::vector<std::string>{"Saved"});
  EXPECT_EQ(o.rec.amount.value().toString(), "9999999999999.99");
  EXPECT_EQ(o.rec.name, "Bess");
}

}  // namespace

namespace {

// An entry the user left alone keeps its whole field; a typed one takes what
// was typed.
TEST(EntryFits, AnEntryNotTypedInKeepsWhatItsPictureDoesNotShow) {
  entryfits::addForm();
  {
    ui::Script s;
    s.window("Short Entries").expect("?DESC", "Riverside ").expect("?RATE", "12.35").press("?OK");
    ui::HeadlessDriver d(s);
    const entryfits::ShortRecord r = entryfits::runShortForm();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(r.desc.clip(), "Riverside Medical");
    EXPECT_EQ(r.rate.value().toString(), "12.3456");
  }
  {
    ui::Script s;
    s.window("Short Entries").type("?DESC", "Lakeside").type("?RATE", "7.5").press("?OK");
    ui::HeadlessDriver d(s);
    const entryfits::ShortRecord r = entryfits::runShortForm();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(r.desc.clip(), "Lakeside");
    EXPECT_EQ(r.rate.value().toString(), "7.5000");
  }
}

}  // namespace

namespace {

// A cell pasted from a spreadsheet keeps its tab, a pasted paragraph its
// line breaks: a one-line entry refuses them as it refuses what is too long.
TEST(EntryFits, AOneLineEntryRefusesATabOrLineBreak) {
  entryfits::addForm();
  for (const char* typed : {"Be\tss", "Be\nss", "Be\r\nss"}) {
    SCOPED_TRACE(typed);
    ui::Script s;
    s.window("Entry Fits").type("?NAME", typed).expect("?NAME", typed);
    s.press("?OK");
    ui::HeadlessDriver d(s);
    const entryfits::Outcome o = entryfits::runForm();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(o.rec.name.clip(), "Ann");
    EXPECT_EQ(o.events.front(), "Rejected ?NAME");
  }
}

}  // namespace
