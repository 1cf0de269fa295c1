#pragma once
// Settings files with the Windows profile rules: sections and keys match
// without regard to case; the first section and the first key of a name win;
// values lose surrounding blanks (and one pair of surrounding double quotes).
// A write creates the file and the section as needed and rewrites only the
// one line it changes: comments, blank lines, unknown and malformed lines and
// the file's line endings stay as they were. Lines before the first section
// and lines that are neither a section, a key nor a comment are never read
// as keys.
//
// Files are named as the program names them (".\tlyjc.INI", "ZEZUZADE.INI",
// INIPATH & "\Tallyra.ini"); iniFilePath() in Paths.h maps the name. Every
// call reads the file afresh, so several windows and threads see each
// other's writes; writes within the process are serialised.
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class IniFile {
 public:
  // `name` as the program writes it; mapped through iniFilePath().
  explicit IniFile(std::string_view name);

  const std::string& path() const { return path_; }

  std::string get(std::string_view section, std::string_view key, std::string_view deflt = {}) const;
  // Each key's value as get() answers it, from one read of the file: a
  // caller wanting many keys of a section opens the file once, not per key.
  struct Wanted {
    std::string_view key, deflt;
  };
  std::vector<std::string> get(std::string_view section, const std::vector<Wanted>& keys) const;
  bool has(std::string_view section, std::string_view key) const;
  // False when the file cannot be written (missing folder, no access).
  bool put(std::string_view section, std::string_view key, std::string_view value);
  bool remove(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

 private:
  std::string path_;
};

// The runtime's entries: GETINI(section, key, default, file) and
// PUTINI(section, key, value, file); an empty file name means "WIN.INI".
std::string GETINI(std::string_view section, std::string_view key, std::string_view deflt = {}, std::string_view file = {});
void PUTINI(std::string_view section, std::string_view key, std::string_view value, std::string_view file = {});

}  // namespace rt
