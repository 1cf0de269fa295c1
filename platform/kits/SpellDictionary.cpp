/*
 * Finds the .aff and .dic pair of a language on disk, loads it through hunspell and shares the
 * loaded object among callers. Objects come from find(), which walks the folders in order and
 * looks in a process-wide cache before loading. Two locks divide the work: cacheMu guards the
 * cache and the loading, and each object's own mutex guards its hunspell handle.
 */
#include "kits/SpellDictionary.h"

#include <hunspell.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "kits/HostFile.h"
#include "rt/OnDemandLibrary.h"
#include "rt/Paths.h"

namespace kits {

namespace {
// hunspell is opened when a dictionary is first wanted: a program that
// checks no spelling never loads it.
#define TLY_HUNSPELL_FUNCTIONS(X) \
  X(Hunspell_create) X(Hunspell_destroy) X(Hunspell_spell) X(Hunspell_suggest) X(Hunspell_free_list) X(Hunspell_add)

TLY_ON_DEMAND_LIBRARY(HunspellLibrary, hunspell, TLY_HUNSPELL_FUNCTIONS,
                      open("libhunspell-1.7.so.0", "the spelling library"))
}  // namespace

struct SpellDictionary::Impl {
  Hunhandle* h = nullptr;
  mutable std::mutex mu;
};

namespace {
std::mutex cacheMu;
// Weak pointers, so the cache keeps no dictionary alive: once the last holder lets go it is freed,
// and the next find() loads it again.
std::map<std::string, std::weak_ptr<SpellDictionary>>& cache() {
  static std::map<std::string, std::weak_ptr<SpellDictionary>> c;
  return c;
}
}  // namespace

// The handle stays null when hunspell cannot be opened. find() tests for that before handing the
// object out, which is why the other methods use the handle unchecked.
SpellDictionary::SpellDictionary(std::string aff, std::string dic) : impl_(std::make_unique<Impl>()), aff_(aff) {
  if (hunspell().usable()) impl_->h = hunspell().Hunspell_create(aff.c_str(), dic.c_str());
}

SpellDictionary::~SpellDictionary() {
  if (impl_->h) hunspell().Hunspell_destroy(impl_->h);
}

std::vector<std::string> SpellDictionary::systemFolders() {
  return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts", "/usr/local/share/hunspell"};
}

std::shared_ptr<SpellDictionary> SpellDictionary::find(std::string_view language,
                                                       const std::vector<std::string>& folders) {
  std::string lang(language.empty() ? std::string_view("en_US") : language);
  // a language is a file name stem, never a path
  if (lang.find('/') != std::string::npos || lang.find('\\') != std::string::npos ||
      lang.find("..") != std::string::npos)
    return nullptr;
  std::vector<std::string> all;
  for (const auto& f : folders) all.push_back(hostFile(f));
  for (const auto& f : systemFolders()) all.push_back(f);
  namespace fs = std::filesystem;
  for (const auto& dir : all) {
    if (dir.empty()) continue;
    // With an error code the file tests do not throw, so a folder that cannot be looked into is
    // passed over like one without the files.
    std::error_code ec;
    fs::path aff = fs::path(dir) / (lang + ".aff"), dic = fs::path(dir) / (lang + ".dic");
    if (!fs::is_regular_file(aff, ec) || !fs::is_regular_file(dic, ec)) continue;
    // Held through the load as well, so two threads wanting the same dictionary do not both load
    // it.
    std::lock_guard lock(cacheMu);
    auto& slot = cache()[aff.string()];
    if (auto d = slot.lock()) return d;
    std::shared_ptr<SpellDictionary> d(new SpellDictionary(aff.string(), dic.string()));
    // The slot stays empty, so a later call tries again; the remaining folders are not tried in
    // this one.
    if (!d->impl_->h) return nullptr;
    slot = d;
    return d;
  }
  return nullptr;
}

bool SpellDictionary::correct(std::string_view word) const {
  // A string_view need not end in a zero byte, and hunspell takes a C string.
  std::string w(word);
  std::lock_guard lock(impl_->mu);
  return hunspell().Hunspell_spell(impl_->h, w.c_str()) != 0;
}

std::vector<std::string> SpellDictionary::suggest(std::string_view word) const {
  std::string w(word);
  std::vector<std::string> out;
  std::lock_guard lock(impl_->mu);
  char** list = nullptr;
  int n = hunspell().Hunspell_suggest(impl_->h, &list, w.c_str());
  for (int i = 0; i < n; ++i) out.emplace_back(list[i]);
  // The list is hunspell's memory, so it goes back only after the words have been copied out.
  if (list) hunspell().Hunspell_free_list(impl_->h, &list, n);
  return out;
}

// The object is shared, so every holder of this dictionary accepts the word too, until it is
// freed.
void SpellDictionary::add(std::string_view word) {
  std::string w(word);
  std::lock_guard lock(impl_->mu);
  hunspell().Hunspell_add(impl_->h, w.c_str());
}

}  // namespace kits
