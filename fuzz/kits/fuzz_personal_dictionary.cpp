// The personal spelling dictionary from any file: every word read is one
// whole line's word (never blank, no line break, no trailing blank, UTF-8),
// and a word added to the file reads back with every word the file held,
// none joined to it.
// Input: the file's bytes; after the last NUL (when there is one), the word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kits/PersonalDictionary.h"
#include "rt/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = in.rfind('\0');
  const std::string_view file = nul == std::string_view::npos ? in : in.substr(0, nul);
  const std::string_view word = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
  const auto words = kits::PersonalWords(file);
  for (const auto& w : words)
    if (w.empty() || w.back() == ' ' || w.find_first_of("\r\n") != std::string::npos || !rt::isUtf8(w))
      __builtin_trap();
  const std::string with = kits::PersonalDictionaryWith(file, word);
  if (with.empty()) return 0;
  auto after = kits::PersonalWords(with);
  if (!after.count(std::string(word))) __builtin_trap();
  after.erase(std::string(word));
  if (after != words) __builtin_trap();
  // The word is the last line: adding it again writes nothing.
  if (!kits::PersonalDictionaryWith(with, word).empty()) __builtin_trap();
  return 0;
}
