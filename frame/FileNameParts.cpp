/*
 * Takes a path apart from the left: the drive, everything up to the last separator, then the
 * extension from the last dot, with the remainder as the name. Split and the setters keep FLAGS in
 * step with the texts, which writing the public fields directly would not. GetPath only joins the
 * parts, so separators and the dot must already be in them.
 */
#include "frame/FileNameParts.h"

#include <cctype>

#include "rt/Strings.h"
#include "rt/FString.h"

namespace tlyjc {
namespace {

// The first n characters, as the parts' text fields hold them.
std::string cut(std::string_view s, std::size_t n) { return rt::SUB(s, 1, static_cast<long>(n)); }

// The separator a path already uses; "/" when it has none or both.
char separatorOf(std::string_view s) {
  return (s.find('\\') != std::string_view::npos && s.find('/') == std::string_view::npos) ? '\\' : '/';
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

void FileNameParts::Clear() {
  FLAGS = 0;
  DRIVE.clear();
  DIRECTORY.clear();
  NAME.clear();
  EXT.clear();
}

void FileNameParts::setBit(std::uint16_t bit, bool present) {
  FLAGS = present ? static_cast<std::uint16_t>(FLAGS | bit) : static_cast<std::uint16_t>(FLAGS & ~bit);
}

std::uint16_t FileNameParts::Split(std::string_view pathIn, bool forceDirectory) {
  std::string path = cut(rt::trimView(pathIn), 260);
  // With forceDirectory "C:\Reports" splits into "C:" and "\Reports\" with no name; without it the
  // directory is "\" and the name "Reports".
  if (forceDirectory && !path.empty() && !IsPathSeparator(path.back())) path += separatorOf(path);
  // The path was copied above, so the argument may be a view of one of this object's own parts.
  Clear();
  std::string_view rest(path);
  if (rest.find_first_of("*?") != std::string_view::npos) FLAGS |= kWildcards;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    DRIVE = std::string(rt::SUB(rest, 1, 2));
    rest.remove_prefix(2);
    FLAGS |= kDrive;
  }
  const std::size_t lastSep = rest.find_last_of("/\\");
  if (lastSep != std::string_view::npos) {
    DIRECTORY = cut(rest.substr(0, lastSep + 1), 255);
    rest.remove_prefix(lastSep + 1);
    FLAGS |= kDirectory;
  }
  // The directory is already gone, so a dot in a folder name starts no extension. "a.tar.gz" gives
  // "a.tar" and ".gz", while ".profile" is all extension.
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    EXT = cut(rest.substr(dot), 255);
    rest = rest.substr(0, dot);
    FLAGS |= kExtension;
  }
  if (!rest.empty()) {
    NAME = cut(rest, 255);
    FLAGS |= kName;
  }
  // Cutting a long directory can lose its closing separator.
  if (!DIRECTORY.empty() && !IsPathSeparator(DIRECTORY.back())) DIRECTORY += separatorOf(DIRECTORY);
  return FLAGS;
}

std::string FileNameParts::GetPath() const { return cut(DRIVE + DIRECTORY + NAME + EXT, 259); }

std::uint8_t FileNameParts::SetDrive(std::string_view drive) {
  if (!drive.empty() && !(drive.size() >= 2 && std::isalpha(static_cast<unsigned char>(drive[0])) && drive[1] == ':'))
    return 255;
  // Only the letter and colon are kept from a longer text; an empty one removes the drive.
  DRIVE = std::string(rt::SUB(drive, 1, 2));
  setBit(kDrive, !DRIVE.empty());
  return 0;
}

std::uint8_t FileNameParts::SetDirectory(std::string_view directory) {
  const std::string d = cut(rt::trimView(directory), 255);
  // "\Reports\" and "./out/" pass, "Reports\" is refused, and an empty text removes the directory.
  if (!d.empty() && !((d.front() == '.' || IsPathSeparator(d.front())) && IsPathSeparator(d.back()))) return 255;
  DIRECTORY = d;
  setBit(kDirectory, !DIRECTORY.empty());
  return 0;
}

void FileNameParts::SetName(std::string_view name) {
  NAME = cut(rt::trimView(name), 255);
  setBit(kName, !NAME.empty());
}

std::uint8_t FileNameParts::SetExtension(std::string_view extension) {
  const std::string e = cut(rt::trimView(extension), 255);
  if (!e.empty() && e.front() != '.') return 255;
  EXT = e;
  setBit(kExtension, !EXT.empty());
  return 0;
}

}  // namespace tlyjc
