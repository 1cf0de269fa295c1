#pragma once
// One node of a resource file: a window, a report, a control, a band, a list
// column… Every node has a kind, an optional label ("?JCH:JOBID",
// "P205$QUICKWINDOW"), an optional text, named attributes (each a list of
// values) and children in declaration order. The grammar is in
// platform/ui/README.md ("Resource grammar").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct ResourceAttr {
  std::string name;                 // as written; lookups ignore case
  std::vector<std::string> values;  // "" for a value left out ("at=,,,200")
};

class ResourceNode {
 public:
  std::string kind;   // lower case
  std::string label;  // as written; lookups ignore case
  std::string text;
  bool hasText = false;
  std::vector<ResourceAttr> attrs;
  std::vector<ResourceNode> children;
  std::string file;  // resource name it came from
  int line = 0;

  const ResourceAttr* attr(std::string_view name) const;
  bool has(std::string_view name) const { return attr(name) != nullptr; }
  // A flag is set when written bare ("hidden") or with a non-zero value.
  bool flag(std::string_view name) const;
  std::string str(std::string_view name, std::string_view def = {}, std::size_t index = 0) const;
  std::int64_t num(std::string_view name, std::int64_t def = 0, std::size_t index = 0) const;
  // True and the number when the value at `index` is given and numeric.
  bool numAt(std::string_view name, std::size_t index, std::int64_t& out) const;
  std::vector<std::string> list(std::string_view name) const;
  // A colour: hexadecimal 0xBBGGRR, decimal, or -1 (also when absent).
  std::int64_t color(std::string_view name) const { return num(name, -1); }

  void set(std::string_view name, std::vector<std::string> values);

  // Depth-first search of the children (not this node) by label.
  const ResourceNode* find(std::string_view label) const;
  ResourceNode* find(std::string_view label);
  // Visits every descendant in declaration order (depth first).
  void walk(const std::function<void(const ResourceNode&)>& fn) const;
};

// Case-insensitive comparison used for labels and attribute names.
bool sameName(std::string_view a, std::string_view b);
// Parses an integer as resources write them: decimal, -1, 0x hexadecimal.
bool parseResourceNumber(std::string_view s, std::int64_t& out);
// The items of a "|"-separated list (a FROM list, button captions, a menu);
// an empty text is one empty item.
std::vector<std::string> splitBar(std::string_view s);

}  // namespace ui
