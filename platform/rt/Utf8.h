#pragma once
// Texts are UTF-8. A character is one code point of a well-formed sequence;
// a byte that begins none counts as one character of its own, so text stored
// in another code page before keeps its length and its places.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Bytes of the character at s[i]: 1 to 4, 1 for a byte that begins no
// well-formed sequence (and 0 at or past the end).
std::size_t charBytesAt(std::string_view s, std::size_t i);
// The character at s[i] as its code point, moving i past it; a byte that
// begins no sequence stands for itself (as Latin-1).
char32_t decodeChar(std::string_view s, std::size_t& i);
// Characters in s.
std::size_t charCount(std::string_view s);
// Bytes of the first `chars` characters of s (all of s when it has fewer).
std::size_t bytesOfChars(std::string_view s, std::size_t chars);
// Bytes of the last `chars` characters of s (all of s when it has fewer).
std::size_t bytesOfLastChars(std::string_view s, std::size_t chars);
// Bytes of the longest start of s that fits in `most` bytes without cutting
// a character: for a limit the system counts in bytes (a file's name).
std::size_t bytesOfWholeCharsWithin(std::string_view s, std::size_t most);
inline bool isAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool isAscii(std::string_view s);
// Well-formed UTF-8 throughout (ASCII is).
bool isUtf8(std::string_view s);

// A control character (C0 or DEL): what a one-line entry refuses.
bool isControlChar(char c);
bool hasControlChar(std::string_view s);
// The text as one line of one cell: each control character (tab, line
// break…) a blank, a carriage return with its line feed one blank.
std::string oneLine(std::string_view s);

// Windows-1252 text as UTF-8 (its five undefined bytes as the C1 controls
// Windows maps them to).
std::string fromWindows1252(std::string_view s);

// A text file handed to an import, as the text it stores: UTF-8 as it is
// (a byte-order mark dropped), UTF-16 (little or big endian) by its
// byte-order mark, any other text read as Windows-1252, the encoding such
// files have. False with the line (from 1) and why when the
// bytes are not text: a NUL or another control byte than tab, line feed,
// form feed and carriage return (a DOS end-of-file mark closing the file is
// allowed), or, in a file that is not UTF-8, a byte Windows-1252 leaves
// undefined, or in UTF-16 a unit that begins no character.
inline constexpr const char* kImportEncodings = "UTF-8, UTF-16 with its byte-order mark, or Windows-1252";
struct ImportText {
  std::string text;
  std::size_t badLine = 0;
  bool converted = false;  // read as Windows-1252
};
bool decodeImportText(std::string_view bytes, ImportText& out);

}  // namespace rt
