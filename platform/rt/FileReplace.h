#pragma once
// Writing a whole file from parts, over the side-file discipline of
// rt/SideFile.h, so that a failure never costs the old one: the bytes
// go to a side file in the same folder, every write, the flush to disk and
// the close are checked, and only then is the side file renamed over the
// target. A full disk answers false with the old file as it was.
#include <initializer_list>
#include <string>
#include <string_view>

namespace rt {

// Replaces (or creates) `path` with `parts` written one after another. A
// replaced file keeps its mode; a new one gets 0666 less the umask, as other
// programs' files do. False on any failure, with the system's reason in
// `why`; the side file is removed then. A folder, pipe or device under the
// name is refused ("it is not a file (a pipe or a device)"), never replaced.
bool replaceFile(const std::string& path, std::initializer_list<std::string_view> parts, std::string* why = nullptr);

// The mode a file written under `path` gets by that rule.
unsigned fileModeFor(const std::string& path);

}  // namespace rt
