/*
 * Parses the INI file once, in the constructor, and answers look-ups from the resulting map, so
 * later changes to the file are not seen. The constructor and get() build the map key the same
 * way, upper-cased section, line break, upper-cased key, and have to change together.
 */
#include "frame/IniText.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tlyjc {
namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  // The unsigned char parameter matters: toupper is undefined for negative char values.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return r;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

IniText::IniText(const std::string& file) {
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    const std::string_view l = trim(line);
    if (l.empty() || l.front() == ';') continue;
    if (l.front() == '[') {
      const std::size_t close = l.find(']');
      section = upper(trim(l.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      continue;
    }
    // Only the first '=' splits, so "A=b=c" stores "b=c" under A; a line without one is dropped.
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = section + "\n" + upper(trim(l.substr(0, eq)));
    values_.emplace(key, std::string(trim(l.substr(eq + 1))));  // the first entry wins
  }
}

std::string IniText::get(std::string_view section, std::string_view key, std::string_view def) const {
  const auto it = values_.find(upper(section) + "\n" + upper(key));
  return it == values_.end() ? std::string(def) : it->second;
}

}  // namespace tlyjc
