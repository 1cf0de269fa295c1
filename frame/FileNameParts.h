#pragma once
// A path split into drive, directory, name and extension, so that the PDF
// output can fill in a missing folder, force an extension and number split
// files. Both separators are understood: "/" (this platform's) and "\"; a
// drive is a letter and a colon at the start, as in "C:\Reports\".
#include <cstdint>
#include <string>
#include <string_view>

namespace tlyjc {

class FileNameParts {
 public:
  // Bits of FLAGS: which parts are present (1 = the path had wildcards).
  static constexpr std::uint16_t kWildcards = 1, kExtension = 2, kName = 4, kDirectory = 8, kDrive = 16;

  void Clear();
  // Splits `path` (blanks around it removed); with forceDirectory a path that
  // does not end in a separator gets one, so a folder splits as a directory.
  // Answers FLAGS.
  std::uint16_t Split(std::string_view path, bool forceDirectory);
  std::string GetPath() const;
  const std::string& GetDrive() const { return DRIVE; }
  const std::string& GetDirectory() const { return DIRECTORY; }
  const std::string& GetName() const { return NAME; }
  const std::string& GetExtension() const { return EXT; }
  bool HasDrive() const { return !DRIVE.empty(); }
  bool HasDirectory() const { return !DIRECTORY.empty(); }
  bool HasExtension() const { return !EXT.empty(); }

  // Setters answer 0 when accepted and 255 when the text is refused (then
  // nothing changes).
  std::uint8_t SetDrive(std::string_view drive);
  std::uint8_t SetDirectory(std::string_view directory);
  void SetName(std::string_view name);
  std::uint8_t SetExtension(std::string_view extension);

  std::uint16_t FLAGS = 0;
  std::string DRIVE;      // "C:" or empty
  std::string DIRECTORY;  // ends with a separator when not empty
  std::string NAME;
  std::string EXT;        // begins with "." when not empty

 private:
  void setBit(std::uint16_t bit, bool present);
};

bool IsPathSeparator(char c);

}  // namespace tlyjc
