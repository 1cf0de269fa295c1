#pragma once
// Files named by outside input (a template's image, a 3D model, a job's id
// in a file name). Reading one: only a regular file is read, and only up to
// a size, so a folder, a pipe that never ends, a device such as /dev/zero or
// a huge file is refused with a reason instead of hanging, throwing or
// taking all memory. Naming one: the text can never reach another folder.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Reads `path` whole into `bytes` when it is a regular file of at most
// `limit` bytes. False otherwise, `bytes` empty and `why` (when given) the
// reason in words: "it is a folder", "it is not a file (a pipe or a
// device)", "it is larger than 64 MB", or the system's text ("No such file
// or directory"). Opening never waits on a pipe.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string* why = nullptr);
// The same checks without reading: whether `path` is a regular file of at
// most `limit` bytes (a form checks the file it is to store before it
// begins), with the reason in `why` when not.
bool checkRegularFile(const std::string& path, std::size_t limit, std::string* why = nullptr);
// The first `count` bytes of `path` (fewer when it is shorter), when it is
// a regular file of any size: a look at what a file holds, never waiting on
// a pipe nor reading on into a device.
bool readRegularFileStart(const std::string& path, std::size_t count, std::string& bytes, std::string* why = nullptr);

// A size in words for such reasons: "64 MB", "512 KB", "100 bytes".
std::string sizeInWords(std::size_t bytes);

// The most an image file named in a report or document may hold.
constexpr std::size_t kMostImageBytes = std::size_t{64} << 20;
// The most a text file the user names for the program to read may hold (an
// import file, a takeoff export, a template, a personal dictionary): some
// hundred thousand lines, and what is built from them stays within memory.
constexpr std::size_t kMostTextFileBytes = std::size_t{8} << 20;

// A text (a report's title, a job's id) as one file name: the characters no
// file name holds on some desktop ("/\\:*?\"<>|" and control characters)
// become '-', runs of blanks one blank, leading dots and trailing blanks and
// dots go, and the name stops at 120 bytes, never inside a character.
// Empty when nothing is left.
std::string fileNameOf(std::string_view text);

}  // namespace rt
