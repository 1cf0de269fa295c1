/*
 * Applies input that drivers report as it happens: text while it is typed, and a list's columns
 * dragged into a new order. Typing changes the control's screen text and queues an event but
 * leaves the bound field alone; a column order is stored in the control, where the list's layout
 * text picks it up.
 */
#include "ui/UserInput.h"

#include <algorithm>
#include <cctype>

#include "ui/ControlProps.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace ui {

std::string withLetterCase(LetterCase rule, const std::string& text) {
  std::string out = text;
  if (rule == LetterCase::Upper) {
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  } else if (rule == LetterCase::Capitalize) {
    bool start = true;
    for (char& ch : out) {
      const unsigned char u = static_cast<unsigned char>(ch);
      if (std::isalpha(u)) {
        if (start) ch = static_cast<char>(std::toupper(u));
        start = false;
      } else {
        // Only these characters start a new word: "left-hand" becomes "Left-Hand", but "o'clock"
        // becomes "O'clock". Letters inside a word keep the case they were typed in.
        start = std::isspace(u) || ch == '-' || ch == '.' || ch == '/';
      }
    }
  }
  return out;
}

void setImmediate(Window& w, int feq, bool on) {
  Control* c = w.control(feq);
  if (!c) return;
  if (on)
    c->props[Prop::Immediate] = rt::Value(std::int64_t{1});
  else
    c->props.erase(Prop::Immediate);
  w.changed(feq);
}

bool immediate(const Window& w, int feq) {
  const Control* c = w.control(feq);
  return c && c->props.count(Prop::Immediate) && c->props.at(Prop::Immediate).toInt() != 0;
}

void userEditing(Window& w, int feq, const std::string& text) {
  Control* c = w.control(feq);
  if (!c || !immediate(w, feq) || !w.usable(feq) || c->readOnly) return;
  c->screen = withLetterCase(c->letterCase(), text);
  w.post(Event::NewSelection, feq);
}

bool userMovedColumns(Window& w, int feq, const std::vector<int>& order) {
  Control* c = w.control(feq);
  if (!c || c->kind != Kind::List) return false;
  const int n = c->columnCount();
  if (static_cast<int>(order.size()) != n) return false;
  // Sorting a copy and comparing it with 1..n rejects gaps and duplicates: 2,2,1 sorts to 1,2,2
  // and fails at the third place.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < n; ++i)
    if (sorted[static_cast<std::size_t>(i)] != i + 1) return false;
  bool natural = true;
  for (int i = 0; i < n; ++i) natural = natural && order[static_cast<std::size_t>(i)] == i + 1;
  // The declared order is stored as an empty vector, so the comparison below sees one form for it.
  std::vector<int> now = natural ? std::vector<int>() : order;
  if (now == c->columnOrder) return true;
  c->columnOrder = std::move(now);
  w.changed(feq);
  return true;
}

}  // namespace ui
