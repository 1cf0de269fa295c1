#pragma once
// A personal dictionary file: the words the user added, one a line, as the
// spell check reads and extends it.
#include <set>
#include <string>
#include <string_view>

namespace kits {

// The words of a personal dictionary's bytes: one a line (LF, CR LF or CR),
// trailing blanks and leading byte-order marks dropped, blank lines
// skipped; a file another program wrote in Windows-1252 is read as that
// text in UTF-8, as imports are. A file that is not text (a NUL, a control
// byte) holds no words.
std::set<std::string> PersonalWords(std::string_view fileBytes);

// The file's bytes once it holds `word` too: its text as read (UTF-8; a
// Windows-1252 file converted, so that the file stays one encoding; a
// byte-order mark or a closing end-of-file mark dropped), then the word on
// a line of its own (after a line break when the last line has none). Empty when nothing is to be written: a word no
// line can hold (blank, ending in a blank, holding a control character such
// as a line break, beginning with a byte-order mark, or not UTF-8), one the
// file holds already, or a file that is not text (left as it is).
std::string PersonalDictionaryWith(std::string_view fileBytes, std::string_view word);

}  // namespace kits
