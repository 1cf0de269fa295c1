#pragma once
// Read-only view of an INI file for the frame's own look-ups: sections and
// keys ignore case, values lose surrounding blanks, and a missing file or
// key gives the default.
#include <map>
#include <string>
#include <string_view>

namespace tlyjc {

class IniText {
 public:
  explicit IniText(const std::string& file);
  std::string get(std::string_view section, std::string_view key, std::string_view def) const;

 private:
  std::map<std::string, std::string> values_;  // "section\nkey" in upper case → value
};

}  // namespace tlyjc
