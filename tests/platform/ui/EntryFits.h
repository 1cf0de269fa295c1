#pragma once
// Entries of each picture given values that fit, that pass the picture or
// the field by one digit, and that are no value at all; both drivers play
// the same table (EntryFitsTest.cpp headless, qt/EntryFitsQtTest.cpp on real
// widgets). A refused text leaves the field as it was, the procedure sees
// Rejected instead of Accepted, and the OK's update takes nothing from it.
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Picture.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace entryfits {

inline const char* kForm = R"(
window FIT$FORM "Entry Fits" {
  prompt ?AMOUNT:PROMPT "Contract"
  entry ?AMOUNT picture=@n18.2b use=Amount
  prompt ?SIGNED:PROMPT "Signed"
  entry ?SIGNED picture=@n-9.2 use=Signed
  prompt ?MONEY:PROMPT "Money"
  entry ?MONEY picture=@n$12.2 use=Money
  prompt ?COUNT:PROMPT "Count"
  entry ?COUNT picture=@n7 use=Count
  prompt ?PHONE:PROMPT "Number"
  entry ?PHONE picture=@p###-##-####p use=Phone
  prompt ?DAY:PROMPT "Day"
  entry ?DAY picture=@d01b use=Day
  prompt ?CLOCK:PROMPT "Clock"
  entry ?CLOCK picture=@t1 use=Clock
  prompt ?NAME:PROMPT "Name"
  entry ?NAME picture=@s8 use=Name
  button ?OK "OK" default
}
window FIT$SHORT "Short Entries" {
  prompt ?DESC:PROMPT "Description"
  entry ?DESC picture=@s10 use=Desc
  prompt ?RATE:PROMPT "Rate"
  entry ?RATE picture=@n10.2 use=Rate
  button ?OK "OK" default
}
)";

struct Record {
  rt::Dec<15, 2> amount = rt::Decimal(274861950) / rt::Decimal(100);
  rt::Dec<7, 2> signedAmount = rt::Decimal(-12);
  rt::Dec<9, 2> money = rt::Decimal(5);
  std::int16_t count = 7;  // a field narrower than its picture: 32,767 at most
  std::int32_t phone = 12345678;
  std::int32_t day = 0;     // set to 1 March 2026 by start()
  std::int32_t clock = 0;   // set to 8:30 by start()
  rt::FString<5> name = "Ann";  // a field narrower than its picture
};

inline Record start() {
  Record r;
  rt::Decimal v;
  rt::Picture("@d2").read("3/1/2026", v);
  r.day = static_cast<std::int32_t>(v.toInt());
  rt::Picture("@t1").read("8:30", v);
  r.clock = static_cast<std::int32_t>(v.toInt());
  return r;
}

// A field's value as text, by its control.
inline std::string valueOf(const Record& r, const std::string& label) {
  if (label == "?AMOUNT") return r.amount.value().toString();
  if (label == "?SIGNED") return r.signedAmount.value().toString();
  if (label == "?MONEY") return r.money.value().toString();
  if (label == "?COUNT") return std::to_string(r.count);
  if (label == "?PHONE") return std::to_string(r.phone);
  if (label == "?DAY") return rt::FORMAT(r.day, "@d2");
  if (label == "?CLOCK") return rt::FORMAT(r.clock, "@t1");
  return r.name.clip();
}

struct Case {
  const char* label;
  const char* typed;
  const char* held;  // the field's value after OK: the typed one, or the one it kept
  bool rejected;
};

inline std::vector<Case> table() {
  return {
      {"?AMOUNT", "999,999,999,999.99", "999999999999.99", false},
      {"?AMOUNT", "9999999999999.99", "2748619.50", true},  // one digit more than the picture shows
      {"?AMOUNT", "12345678901234567890", "2748619.50", true},
      {"?AMOUNT", "12x4", "2748619.50", true},
      {"?AMOUNT", "-20", "2748619.50", true},  // no sign in the picture
      {"?SIGNED", "-9,999.99", "-9999.99", false},
      {"?SIGNED", "-99,999.99", "-12.00", true},
      {"?SIGNED", "minus", "-12.00", true},
      {"?MONEY", "$9,999,999.99", "9999999.99", false},
      {"?MONEY", "99,999,999.99", "5.00", true},
      {"?MONEY", "$5,OO", "5.00", true},
      {"?COUNT", "32,767", "32767", false},
      {"?COUNT", "32768", "7", true},  // the picture shows it, the field cannot hold it
      {"?COUNT", "1e3", "7", true},
      {"?COUNT", "-5", "7", true},
      {"?PHONE", "987-65-4321", "987654321", false},
      {"?PHONE", "1234567890", "12345678", true},
      {"?PHONE", "12a-45-6789", "12345678", true},
      {"?DAY", "02/28/2026", "2/28/2026", false},
      {"?DAY", "02/31/2026", "3/01/2026", true},
      {"?DAY", "02/31/26", "3/01/2026", true},
      {"?DAY", "13/45/2026", "3/01/2026", true},
      {"?DAY", "soon", "3/01/2026", true},
      {"?CLOCK", "17:45", "17:45", false},
      {"?CLOCK", "25:00", "8:30", true},
      {"?CLOCK", "late", "8:30", true},
      {"?NAME", "Bess", "Bess", false},
      {"?NAME", "Bessie", "Ann", true},    // six letters for a five-letter field
      {"?NAME", "Elizabeth", "Ann", true},  // past the picture too
      // The field holds five characters, whatever bytes each takes.
      {"?NAME", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false},  // five "é"
      {"?NAME", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "Ann", true},  // six
      {"?NAME", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", false},  // Hebrew, four letters
      {"?NAME", "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8",
       "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8", false},  // five of four bytes
  };
}

struct Outcome {
  Record rec;
  std::vector<std::string> events;  // "Accepted ?AMOUNT", "Rejected ?AMOUNT", "Saved", "Not saved"
};

// The procedure both drivers run: OK updates every field and closes.
inline Outcome runForm() {
  Outcome out;
  out.rec = start();
  Record& r = out.rec;
  ui::Window w("FIT$FORM");
  w.bind("Amount", r.amount);
  w.bind("Signed", r.signedAmount);
  w.bind("Money", r.money);
  w.bind("Count", r.count);
  w.bind("Phone", r.phone);
  w.bind("Day", r.day);
  w.bind("Clock", r.clock);
  w.bind("Name", r.name);
  w.open();
  while (w.accept()) {
    const ui::Control* c = w.control(w.field());
    const std::string label = c ? c->label : std::string();
    if (w.event() == ui::Event::Rejected) out.events.push_back("Rejected " + label);
    if (w.event() != ui::Event::Accepted) continue;
    out.events.push_back("Accepted " + label);
    if (label == "?OK") {
      out.events.push_back(w.update() ? "Saved" : "Not saved");
      w.close();
    }
  }
  return out;
}

// Entries that show less than their fields hold: OK must not store the cut
// text or the rounded figure of an entry the user left alone.
struct ShortRecord {
  rt::FString<20> desc = "Riverside Medical";
  rt::Dec<10, 4> rate = rt::Decimal(123456) / rt::Decimal(10000);  // 12.3456
};

inline ShortRecord runShortForm() {
  ShortRecord r;
  ui::Window w("FIT$SHORT");
  w.bind("Desc", r.desc);
  w.bind("Rate", r.rate);
  w.open();
  while (w.accept())
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) {
      w.update();
      w.close();
    }
  return r;
}

inline void addForm() { ui::ResourceLibrary::instance().addText("test/entryfits", kForm); }

}  // namespace entryfits
