/*
 * Reads and edits settings files as lists of lines. Each call parses the file anew with readLines
 * into a Parsed, then narrows it to a section with findSection and to a line with findKey where it
 * needs one; an edit changes that list and writeLines replaces the whole file from it. Edits hold
 * gWriteMutex and then a FolderLock from the read to the write, so that edits made this way do not
 * overwrite each other. The reading methods take neither lock.
 */
#include "rt/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "rt/Paths.h"
#include "rt/SideFile.h"
#include "rt/Strings.h"

namespace rt {

namespace {

// One for all files, because several IniFile objects may name the same one.
std::mutex gWriteMutex;


struct Parsed {
  std::vector<std::string> lines;
  std::string eol = "\n";
  bool endsWithEol = true;
};

// False when the file cannot be read; `missing` tells a file that is not
// there from one that is there but unreadable.
bool readLines(const std::string& path, Parsed& out, bool* missing = nullptr) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    struct stat st;
    // Only ENOENT counts as missing, since put() then creates the file; a file that exists but
    // will not open gives false.
    if (missing) *missing = ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (missing) *missing = false;
    return false;
  }
  const std::string all = ss.str();
  std::size_t crlf = 0, lf = 0;
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t j = all.find('\n', i);
    if (j == std::string::npos) {
      // Text after the last line feed: "a\nb" gives two lines and endsWithEol false, so that a
      // rewrite adds no ending.
      out.lines.push_back(all.substr(i));
      out.endsWithEol = false;
      break;
    }
    std::string line = all.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      ++crlf;
    } else {
      ++lf;
    }
    out.lines.push_back(std::move(line));
    i = j + 1;
  }
  // The commoner ending wins and a tie goes to "\n"; writeLines uses it for all lines.
  if (crlf > lf) out.eol = "\r\n";
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "[Name]" → Name; false for anything else.
bool sectionOf(std::string_view line, std::string_view& name) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return false;
  // Text after the bracket is ignored: "[ Main ] x" names Main.
  name = trim(line.substr(1, close - 1));
  return true;
}

// "key=value" → key and value; false for comments and lines without '='.
bool keyOf(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(t.substr(0, eq));
  if (key.empty()) return false;
  value = trim(t.substr(eq + 1));
  // Done after the trim, so blanks inside the quotes stay part of the value. A lone quote is left
  // as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return true;
}

// Index range [begin, end) of the first section called `section`, the
// section's header at begin - 1; false when there is none.
bool findSection(const std::vector<std::string>& lines, std::string_view section, std::size_t& begin, std::size_t& end) {
  bool in = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (sectionOf(lines[i], name)) {
      // A header of whatever name, even the same one, ends the section.
      if (in) {
        end = i;
        return true;
      }
      if (sameTextNoCase(name, trim(section))) {
        in = true;
        // For the lines [A], x=1, [B], looking for a gives begin 1 and end 2.
        begin = i + 1;
      }
    }
  }
  if (in) end = lines.size();
  return in;
}

// Looks in [begin, end) for the first line with this key. `value` is a view into `lines`, valid
// until that line is changed; `at` and `value` are untouched when it answers false.
bool findKey(const std::vector<std::string>& lines, std::size_t begin, std::size_t end, std::string_view key,
             std::size_t& at, std::string_view& value) {
  for (std::size_t i = begin; i < end; ++i) {
    std::string_view k, v;
    if (keyOf(lines[i], k, v) && sameTextNoCase(k, trim(key))) {
      at = i;
      value = v;
      return true;
    }
  }
  return false;
}

bool writeLines(const std::string& path, const Parsed& p) {
  std::string all;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    all += p.lines[i];
    if (i + 1 < p.lines.size() || p.endsWithEol) all += p.eol;
  }
  return replaceFile(path, all) == 0;
}

}  // namespace

IniFile::IniFile(std::string_view name) : path_(iniFilePath(name)) {}

std::string IniFile::get(std::string_view section, std::string_view key, std::string_view deflt) const {
  Parsed p;
  std::size_t b, e, at;
  std::string_view v;
  if (readLines(path_, p) && findSection(p.lines, section, b, e) && findKey(p.lines, b, e, key, at, v)) {
    // Copied, as v points into p, which ends here.
    return std::string(v);
  }
  return std::string(deflt);
}

std::vector<std::string> IniFile::get(std::string_view section, const std::vector<Wanted>& keys) const {
  std::vector<std::string> out;
  out.reserve(keys.size());
  Parsed p;
  std::size_t b = 0, e = 0, at;
  const bool found = readLines(path_, p) && findSection(p.lines, section, b, e);
  for (const Wanted& w : keys) {
    std::string_view v;
    out.emplace_back(found && findKey(p.lines, b, e, w.key, at, v) ? v : w.deflt);
  }
  return out;
}

// A key with an empty value counts as there, which get() cannot tell from an empty default.
bool IniFile::has(std::string_view section, std::string_view key) const {
  Parsed p;
  std::size_t b, e, at;
  std::string_view v;
  return readLines(path_, p) && findSection(p.lines, section, b, e) && findKey(p.lines, b, e, key, at, v);
}

bool IniFile::put(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(gWriteMutex);
  const FolderLock others(path_);  // other processes writing settings here
  Parsed p;
  bool missing = false;
  // A file that is there but cannot be read is never replaced by one
  // holding this key alone.
  if (!readLines(path_, p, &missing) && !missing) return false;
  const std::string sec(trim(section)), k(trim(key));
  std::size_t b, e, at;
  std::string_view old;
  if (findSection(p.lines, sec, b, e)) {
    // `old` has lost its quotes, so putting x over k="x" counts as unchanged and leaves the line
    // as it is.
    if (findKey(p.lines, b, e, k, at, old)) {
      // Windows put their settings on every close: an unchanged value costs
      // no rewrite and no fsync.
      if (old == value) return true;
      // Keep the key as the file spells it.
      const std::string& line = p.lines[at];
      // A copy, since the next line overwrites the text it views: "Color = red" put to blue
      // becomes "Color=blue".
      const std::string spelled(trim(std::string_view(line).substr(0, line.find('='))));
      p.lines[at] = spelled + "=" + std::string(value);
    } else {
      // After the section's last non-blank line.
      std::size_t pos = e;
      while (pos > b && trim(p.lines[pos - 1]).empty()) --pos;
      // With [A], x=1, a blank line and [B], pos goes from 3 to 2, so the new key lands before the
      // blank line.
      p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(pos), k + "=" + std::string(value));
    }
  } else {
    if (!p.lines.empty() && !trim(p.lines.back()).empty()) p.lines.emplace_back();
    p.lines.push_back("[" + sec + "]");
    p.lines.push_back(k + "=" + std::string(value));
    p.endsWithEol = true;
  }
  return writeLines(path_, p);
}

// Takes out the first match only; a later line with the same key in the section is then the one
// get() finds. False also when there was nothing to remove.
bool IniFile::remove(std::string_view section, std::string_view key) {
  std::lock_guard<std::mutex> lock(gWriteMutex);
  const FolderLock others(path_);
  Parsed p;
  std::size_t b, e, at;
  std::string_view v;
  if (!readLines(path_, p) || !findSection(p.lines, section, b, e) || !findKey(p.lines, b, e, key, at, v)) return false;
  p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(at));
  return writeLines(path_, p);
}

bool IniFile::removeSection(std::string_view section) {
  std::lock_guard<std::mutex> lock(gWriteMutex);
  const FolderLock others(path_);
  Parsed p;
  std::size_t b, e;
  if (!readLines(path_, p) || !findSection(p.lines, section, b, e)) return false;
  // b - 1 is the header, which is there whenever findSection answers true; comments and blank
  // lines up to the next header go too.
  p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(b - 1), p.lines.begin() + static_cast<std::ptrdiff_t>(e));
  return writeLines(path_, p);
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  Parsed p;
  if (!readLines(path_, p)) return out;
  for (const std::string& l : p.lines) {
    std::string_view name;
    if (!sectionOf(l, name)) continue;
    bool seen = false;
    // The first spelling met is kept, as lookups ignore case.
    for (const std::string& s : out) seen = seen || sameTextNoCase(s, name);
    if (!seen) out.emplace_back(name);
  }
  return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  Parsed p;
  std::size_t b, e;
  if (!readLines(path_, p) || !findSection(p.lines, section, b, e)) return out;
  for (std::size_t i = b; i < e; ++i) {
    std::string_view k, v;
    if (!keyOf(p.lines[i], k, v)) continue;
    bool seen = false;
    for (const std::string& s : out) seen = seen || sameTextNoCase(s, k);
    if (!seen) out.emplace_back(k);
  }
  return out;
}

std::string GETINI(std::string_view section, std::string_view key, std::string_view deflt, std::string_view file) {
  return IniFile(file.empty() ? std::string_view("WIN.INI") : file).get(section, key, deflt);
}

// Answers nothing, so a caller that must know whether the write succeeded uses IniFile::put.
void PUTINI(std::string_view section, std::string_view key, std::string_view value, std::string_view file) {
  IniFile(file.empty() ? std::string_view("WIN.INI") : file).put(section, key, value);
}

}  // namespace rt
