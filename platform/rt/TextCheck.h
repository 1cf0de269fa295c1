#pragma once
// Whether bytes handed to a text import are text at all: a binary file
// (a spreadsheet, an image, a program) read as lines would import its
// control bytes as phase numbers and descriptions.
#include <cstddef>
#include <string_view>

namespace rt {

// 0 when `bytes` are text, else the line (from 1) of the first byte that is
// not: a NUL or another control byte than tab, line feed, form feed and
// carriage return (a DOS end-of-file mark closing the file is allowed), or,
// in a file that is not UTF-8, a byte the Windows-1252 code page leaves
// undefined.
std::size_t firstLineNotText(std::string_view bytes);

}  // namespace rt
