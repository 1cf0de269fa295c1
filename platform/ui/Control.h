#pragma once
// One control of an open window, built from its resource node. Field numbers
// (feq) are the 1-based declaration order, as the window procedures count.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/Value.h"
#include "ui/FieldRef.h"
#include "ui/ListSource.h"
#include "ui/ResourceNode.h"

namespace ui {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct FontSpec {
  std::string name;
  int size = 0;
  int weight = 0;  // 400 normal, 700 bold; 0 = inherit
  std::int64_t color = -1;
};

struct ListColumn {
  std::string header;
  std::string use;
  std::string picture;
  int width = 0;
  std::string align;  // left, right, center, decimal
  bool icon = false;
  bool colors = false;
  bool resizable = false;
  bool noDivider = false;  // its heading runs on into the next one's ("Cust. ID" "and Name")
  int group = 0;      // 1-based group of the column, 0 none
  int designedWidth = 0;  // as the resource gives it
};

// How an entry changes the letters typed: kept, ALL CAPS, or each word
// Capitalized.
enum class LetterCase { AsTyped, Upper, Capitalize };

enum class Kind {
  Entry, Prompt, String, Button, Check, Option, Radio, Combo, List, DropList, Spin, Text,
  Sheet, Tab, Group, Panel, Image, Progress, Region, Box, Line, Item, Ole, Other
};
Kind kindFromName(const std::string& kind);
const char* kindName(Kind k);

class Control {
 public:
  int feq = 0;
  Kind kind = Kind::Other;
  std::string label;
  int parent = 0;  // feq of the enclosing group, tab, sheet or option; 0 = the window
  const ResourceNode* def = nullptr;

  std::string text;    // caption of prompts, buttons, check boxes, tabs, groups
  std::string screen;  // the contents a field control shows (formatted)
  // Why the text last typed was refused ("is too large"); empty once taken.
  std::string rejected;
  std::string picture;
  std::string use;
  std::string tip;
  std::string icon;
  bool hidden = false;
  bool disabled = false;
  bool readOnly = false;
  bool upper = false;       // ALL CAPS (letterCase() says which rule is in force)
  bool capitalize = false;  // each word's first letter upper case
  bool password = false;    // an entry that shows no characters
  bool isDefault = false;
  bool isCancel = false;
  std::int64_t fg = -1, bg = -1;
  FontSpec font;
  int selected = 0;  // list row, selected tab, chosen radio (1-based, 0 none)
  std::int64_t rangeLow = 0, rangeHigh = 100;
  bool hasRange = false;      // `range` given: a spin box stays inside it
  std::int64_t step = 1;      // a spin box's step (days for a date)
  bool wizard = false;        // a sheet without tab headers: the procedure turns its pages
  std::string image;          // an image control's picture (file or icon name)
  std::string cursor;         // the mouse cursor over a region ("hand", …)
  std::vector<std::string> groups;  // list: headings of the column groups, by number
  std::vector<int> columnOrder;     // list: columns (1-based) in the order shown; empty = as declared
  std::int64_t progress = 0;
  std::vector<int> alerts;
  int key = 0;  // the key that presses this button
  std::vector<ListColumn> columns;
  std::vector<std::string> icons;
  std::vector<std::string> items;  // drop-list values ("from")
  std::string valueOn = "1", valueOff = "0";  // check box
  std::string value;                          // radio: what it stores
  std::string dragId, dropId;
  Rect at;
  bool placed = false;  // `at` came from the resource
  ListSource* source = nullptr;
  bool created = false;  // made by Window::create while the window was open
  bool removed = false;  // its slot is free
  int cellRow = 0, cellColumn = 0;  // an editor's cell of its parent list (1-based)
  std::unique_ptr<StringListSource> ownSource;
  std::map<int, rt::Value> props;  // numbered properties other code keeps here
  FieldRef field;

  bool isField() const;
  LetterCase letterCase() const {
    return capitalize ? LetterCase::Capitalize : upper ? LetterCase::Upper : LetterCase::AsTyped;
  }
  bool alerted(int keycode) const;
  int columnCount() const { return static_cast<int>(columns.size()); }
};

}  // namespace ui
