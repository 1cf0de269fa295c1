/*
 * Reads a word list into a sorted set and builds the bytes of a list with one word added.
 * PersonalDictionaryWith decodes the bytes first, then uses PersonalWords on the result, so both
 * agree on what counts as a word already held.
 */
#include "kits/PersonalDictionary.h"

#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace kits {

std::set<std::string> PersonalWords(std::string_view fileBytes) {
  std::set<std::string> words;
  rt::ImportText text;
  if (!rt::decodeImportText(fileBytes, text)) return words;
  std::string_view rest = text.text;
  while (!rest.empty()) {
    // Either character ends a line, so CR LF yields an extra empty line, which is skipped below.
    const std::size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    while (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a byte-order mark is no letter
    if (!line.empty()) words.emplace(line);
  }
  return words;
}

std::string PersonalDictionaryWith(std::string_view fileBytes, std::string_view word) {
  // (A byte-order mark would be dropped as the file's first bytes.)
  if (word.empty() || word.back() == ' ' || rt::hasControlChar(word) || !rt::isUtf8(word) ||
      word.substr(0, 3) == "\xEF\xBB\xBF")
    return {};
  rt::ImportText text;
  if (!rt::decodeImportText(fileBytes, text)) return {};
  // The match is exact: "Paris" does not stop "paris" from being added.
  if (PersonalWords(text.text).count(std::string(word))) return {};
  std::string out = std::move(text.text);
  if (!out.empty() && out.back() != '\n') out += '\n';
  out.append(word);
  out += '\n';
  return out;
}

}  // namespace kits
