#pragma once
// A hunspell dictionary for one language, found in the folders a spell
// checker names and then in the system's dictionary folders. Dictionaries are
// loaded once per process and shared; every call locks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

class SpellDictionary {
 public:
  // The dictionary of `language` ("en_US"); `folders` are searched first (host
  // paths or Windows paths), then the system's hunspell folders. Null when no
  // folder holds both <language>.aff and <language>.dic, or when hunspell
  // (opened at the first dictionary wanted) cannot be loaded.
  static std::shared_ptr<SpellDictionary> find(std::string_view language, const std::vector<std::string>& folders);
  // The system folders searched after the caller's.
  static std::vector<std::string> systemFolders();

  ~SpellDictionary();
  SpellDictionary(const SpellDictionary&) = delete;
  SpellDictionary& operator=(const SpellDictionary&) = delete;

  bool correct(std::string_view word) const;
  std::vector<std::string> suggest(std::string_view word) const;
  // Accepts the word from now on (a personal dictionary's words).
  void add(std::string_view word);
  const std::string& affPath() const { return aff_; }

 private:
  SpellDictionary(std::string aff, std::string dic);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string aff_;
};

}  // namespace kits
