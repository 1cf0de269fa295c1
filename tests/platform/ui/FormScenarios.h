#pragma once
// One table of scenarios that both drivers play with the same assertions:
// the headless driver through ui::Script, the Qt driver through real
// widgets (tests/platform/ui/qt/FormScenariosQtTest.cpp). Each scenario is
// what a user does on the form below and what he then sees and what the
// form saved.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rt/FString.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace scenarios {

inline const char* kForm = R"(
window SCN$FORM "Scenario Form" drop="~FILE" {
  sheet ?SHEET {
    tab ?TAB:1 "&General" {
      prompt ?NAME:PROMPT "Name"
      entry ?NAME picture=@s20 use=Name upper
      prompt ?NOTES:PROMPT "Notes"
      text ?NOTES use=Notes
      group ?FLAGS "Flags" {
        check ?ACTIVE "Active" use=Active
        option ?KIND "Kind" use=Kind { radio ?KIND:L "Lump" value=L; radio ?KIND:U "Unit" value=U }
      }
      prompt ?CLASS:PROMPT "Class"
      droplist ?CLASS use=Class from="Alpha|Beta|Gamma"
    }
    tab ?TAB:2 "&Amounts" {
      prompt ?QTY:PROMPT "Quantity"
      spin ?QTY picture=@n5 use=Qty range=0,10 step=2
      list ?ROWS { column "Code" width=30; column "Name" width=60 }
    }
  }
  button ?HIDEGROUP "Hide Flags"
  button ?DISABLEGROUP "Lock Flags"
  button ?VIEWMODE "View Only"
  button ?MOVE "Move Name"
  button ?NEXTPAGE "Next Page"
  button ?OK "OK" default
  button ?CANCEL "Cancel" cancel
}
)";

struct Record {
  rt::FString<20> name;
  std::string notes;
  std::uint8_t active = 0;
  rt::FString<1> kind;
  rt::FString<10> cls;
  std::int32_t qty = 0;
};

struct Outcome {
  Record rec;
  int response = 0;                 // 1 saved, 2 cancelled
  std::vector<std::string> events;  // "Accepted ?NAME", "NewSelection ?SHEET", "Drop 0 a.txt|b,c.txt" …
};

// What the user does, or looks at.
struct Act {
  enum Op { Type, Press, Check, Radio, Choose, Tab, Key, Spin, DropFiles, Look };
  Op op;
  std::string label;
  std::string text;  // typed text; Look: what the control shows ("\x01" = not checked)
  int number = 0;    // row, key, spin steps; Check: 1 on, 0 off
  bool refused = false;  // the screen does not let the user do it
  bool visible = true, enabled = true;  // Look
  std::vector<std::string> files;
};

inline Act type(std::string l, std::string t) { return {Act::Type, std::move(l), std::move(t)}; }
inline Act press(std::string l) { return {Act::Press, std::move(l)}; }
inline Act check(std::string l, bool on) { return {Act::Check, std::move(l), {}, on ? 1 : 0}; }
inline Act radio(std::string l) { return {Act::Radio, std::move(l)}; }
inline Act choose(std::string l, int row) { return {Act::Choose, std::move(l), {}, row}; }
inline Act tab(std::string l) { return {Act::Tab, std::move(l)}; }
inline Act key(std::string l, int k) { return {Act::Key, std::move(l), {}, k}; }
inline Act spin(std::string l, int steps) { return {Act::Spin, std::move(l), {}, steps}; }
inline Act dropFiles(std::vector<std::string> files) {
  Act a{Act::DropFiles};
  a.files = std::move(files);
  return a;
}
inline Act refused(Act a) {
  a.refused = true;
  return a;
}
inline Act look(std::string l, bool visible, bool enabled, std::string shows = "\x01") {
  Act a{Act::Look, std::move(l), std::move(shows)};
  a.visible = visible;
  a.enabled = enabled;
  return a;
}

struct Scenario {
  const char* name;
  std::vector<Act> acts;
  std::function<void(const Outcome&)> expect;
};

// The form procedure both drivers run.
inline Outcome runForm(Record start = {}) {
  Outcome out;
  out.rec = start;
  Record& r = out.rec;
  ui::Window w("SCN$FORM");
  w.bind("Name", r.name);
  w.bind("Notes", r.notes);
  w.bind("Active", r.active);
  w.bind("Kind", r.kind);
  w.bind("Class", r.cls);
  w.bind("Qty", r.qty);
  ui::StringListSource rows;
  rows.rows = {{"A", "Alpha"}, {"B", "Beta"}, {"C", "Gamma"}};
  w.setList(w.feq("?ROWS"), &rows);
  out.response = 2;
  w.open();
  while (w.accept()) {
    const ui::Control* c = w.control(w.field());
    const std::string label = c ? c->label : std::string();
    switch (w.event()) {
      case ui::Event::Accepted: out.events.push_back("Accepted " + label); break;
      case ui::Event::NewSelection:
        out.events.push_back("NewSelection " + label +
                             (c && c->kind == ui::Kind::List ? " " + std::to_string(c->selected) : std::string()));
        break;
      case ui::Event::Drop: {
        std::string files;
        for (const auto& f : w.dropFiles()) files += (files.empty() ? "" : "|") + f;
        out.events.push_back("Drop " + std::to_string(w.field()) + " " + files);
        break;
      }
      case ui::Event::AlertKey: out.events.push_back("AlertKey " + std::to_string(w.keyCode())); break;
      default: break;
    }
    if (w.event() != ui::Event::Accepted) continue;
    if (label == "?OK") {
      w.update();
      out.response = 1;
      w.close();
    } else if (label == "?CANCEL") {
      w.close();
    } else if (label == "?HIDEGROUP") {
      w.hide(w.feq("?FLAGS"));
    } else if (label == "?DISABLEGROUP") {
      w.disable(w.feq("?FLAGS"));
    } else if (label == "?VIEWMODE") {
      for (auto& x : w.controls())
        if (x.isField() && x.kind != ui::Kind::List) w.setReadOnly(x.feq, true);
    } else if (label == "?MOVE") {
      ui::Rect at = w.control("?NAME")->at;
      at.x += 40;
      at.w = 60;
      w.setAt(w.feq("?NAME"), at);
    } else if (label == "?NEXTPAGE") {
      w.selectTab(w.feq("?SHEET"), 2);
    }
  }
  return out;
}

inline bool has(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v)
    if (x == s) return true;
  return false;
}

// Enabled as the screen shows it: neither the control nor one around it is
// disabled.
inline bool enabledThrough(const ui::Window& w, int feq) {
  for (const ui::Control* c = w.control(feq); c; c = c->parent ? w.control(c->parent) : nullptr)
    if (c->disabled) return false;
  return true;
}

inline void addForm() { ui::ResourceLibrary::instance().addText("test/scenarios", kForm); }

}  // namespace scenarios
