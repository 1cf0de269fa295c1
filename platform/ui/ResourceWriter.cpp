#include "ui/ResourceWriter.h"

#include <string_view>

namespace ui {

namespace {

// A word the lexer reads back as itself; anything else is quoted.
bool bareWord(std::string_view s) {
  if (s.empty() || s[0] == '#') return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || std::string_view("{}=,;\"\\").find(c) != std::string_view::npos)
      return false;
  return true;
}

bool labelWord(std::string_view s) {
  return bareWord(s) && (s[0] == '?' || s.find('$') != std::string_view::npos);
}

void quoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';  // a quote inside a text is written twice
  }
  out += '"';
}

// An empty value is left out (at=,,,200), except the last one, which would
// read as the next attribute's name.
void value(std::string& out, std::string_view v, bool last) {
  if (v.empty() && !last) return;
  if (bareWord(v)) out += v;
  else quoted(out, v);
}

void node(std::string& out, const ResourceNode& n, int depth) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += n.kind;
  const bool labelFirst = !n.label.empty() && labelWord(n.label);
  if (labelFirst) out += ' ' + n.label;
  if (n.hasText) {
    out += ' ';
    quoted(out, n.text);
  }
  if (!n.label.empty() && !labelFirst) {
    out += " label=";
    quoted(out, n.label);
  }
  for (const auto& a : n.attrs) {
    out += ' ';
    out += a.name;  // names are words as the parser read them
    if (a.values.empty()) continue;  // a flag
    out += '=';
    for (std::size_t i = 0; i < a.values.size(); ++i) {
      if (i) out += ',';
      value(out, a.values[i], i + 1 == a.values.size());
    }
  }
  if (!n.children.empty()) {
    out += " {\n";
    for (const auto& c : n.children) node(out, c, depth + 1);
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += "}";
  }
  out += '\n';
}

}  // namespace

std::string ResourceWriter::write(const ResourceNode& n) {
  std::string out;
  node(out, n, 0);
  return out;
}

std::string ResourceWriter::write(const std::vector<ResourceNode>& nodes) {
  std::string out;
  for (const auto& n : nodes) node(out, n, 0);
  return out;
}

bool sameTree(const ResourceNode& a, const ResourceNode& b) {
  if (a.kind != b.kind || a.label != b.label || a.hasText != b.hasText || a.text != b.text ||
      a.attrs.size() != b.attrs.size() || a.children.size() != b.children.size())
    return false;
  for (std::size_t i = 0; i < a.attrs.size(); ++i)
    if (a.attrs[i].name != b.attrs[i].name || a.attrs[i].values != b.attrs[i].values) return false;
  for (std::size_t i = 0; i < a.children.size(); ++i)
    if (!sameTree(a.children[i], b.children[i])) return false;
  return true;
}

}  // namespace ui
