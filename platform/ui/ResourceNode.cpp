/*
 * Gives typed access to a resource node's attributes and searches its tree. flag, str, numAt and
 * list go through attr, which takes the first attribute of a name, ignoring case; num builds on
 * numAt. Numbers are read by parseResourceNumber, which flag uses as well.
 */
#include "ui/ResourceNode.h"

#include <charconv>

#include "rt/Strings.h"

namespace ui {

bool sameName(std::string_view a, std::string_view b) { return rt::sameTextNoCase(a, b); }

// Empty items are kept, so positions hold: "a||b" gives "a", "" and "b", and "a|" gives "a" and
// "".
std::vector<std::string> splitBar(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Returns false and leaves `out` untouched when the text is not a number through to its end, as in
// "12px", or is too large. The sign comes off before the base is chosen, so "-0x10" is -16;
// "0FF00h" is 65280.
bool parseResourceNumber(std::string_view s, std::int64_t& out) {
  if (s.empty()) return false;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && (s.back() == 'h' || s.back() == 'H')) {
    base = 16;  // the runtime's own spelling: 0FF00h
    s.remove_suffix(1);
  }
  if (s.empty()) return false;
  std::int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = neg ? -v : v;
  return true;
}

const ResourceAttr* ResourceNode::attr(std::string_view name) const {
  for (const auto& a : attrs)
    if (sameName(a.name, name)) return &a;
  return nullptr;
}

bool ResourceNode::flag(std::string_view name) const {
  const ResourceAttr* a = attr(name);
  if (!a) return false;
  // "hidden" and "hidden=" both set the flag. "hidden=0", "hidden=false" and "hidden=off" clear
  // it, and other words count as set.
  if (a->values.empty() || a->values[0].empty()) return true;
  std::int64_t v = 0;
  if (parseResourceNumber(a->values[0], v)) return v != 0;
  return !sameName(a->values[0], "false") && !sameName(a->values[0], "off");
}

std::string ResourceNode::str(std::string_view name, std::string_view def, std::size_t index) const {
  const ResourceAttr* a = attr(name);
  if (!a || index >= a->values.size()) return std::string(def);
  return a->values[index];
}

bool ResourceNode::numAt(std::string_view name, std::size_t index, std::int64_t& out) const {
  const ResourceAttr* a = attr(name);
  if (!a || index >= a->values.size()) return false;
  return parseResourceNumber(a->values[index], out);
}

std::int64_t ResourceNode::num(std::string_view name, std::int64_t def, std::size_t index) const {
  std::int64_t v = def;
  return numAt(name, index, v) ? v : def;
}

std::vector<std::string> ResourceNode::list(std::string_view name) const {
  const ResourceAttr* a = attr(name);
  return a ? a->values : std::vector<std::string>{};
}

// Replacing keeps the attribute's place and its first spelling. Appending may move the attributes,
// so a pointer got from attr() must not be used after this.
void ResourceNode::set(std::string_view name, std::vector<std::string> values) {
  for (auto& a : attrs)
    if (sameName(a.name, name)) {
      a.values = std::move(values);
      return;
    }
  attrs.push_back({std::string(name), std::move(values)});
}

// A child is tested before its own children, and its subtree before the next sibling, so the first
// match in declaration order wins. Unlabelled children cannot match but are still searched inside.
const ResourceNode* ResourceNode::find(std::string_view lbl) const {
  for (const auto& c : children) {
    if (!c.label.empty() && sameName(c.label, lbl)) return &c;
    if (const ResourceNode* n = c.find(lbl)) return n;
  }
  return nullptr;
}

ResourceNode* ResourceNode::find(std::string_view lbl) {
  // Casting const away is sound here, since this overload runs on a node that is not const.
  return const_cast<ResourceNode*>(static_cast<const ResourceNode*>(this)->find(lbl));
}

// `fn` sees a parent before its children, and not the node walk was called on.
void ResourceNode::walk(const std::function<void(const ResourceNode&)>& fn) const {
  for (const auto& c : children) {
    fn(c);
    c.walk(fn);
  }
}

}  // namespace ui
