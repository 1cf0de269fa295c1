#pragma once
// The one place where the program's Windows-style paths become host paths.
//
// Folders (each overridable by an environment variable, read when first
// asked, or by setFolder() in tests):
//   current directory  TLY_CURRENT_DIR  (default: the process's working directory)
//   INI path           TLY_INI_PATH     (default: the current directory)
//   Windows directory  TLY_WINDOWS_DIR  (default: the INI path; bare INI names live here)
//   PDF folder         TLY_PDF_DIR      (default: <current>/PDF)
//   temporary folder   TLY_TEMP_DIR     (default: $TMPDIR, else /tmp)
//   drive root         TLY_DRIVE_ROOT   (default: the current directory; "C:\x" and "\x" land here)
//
// hostPath() mapping, backslashes becoming slashes:
//   ".\x", "x", "dir\x"   → <current>/x, <current>/dir/x
//   "\x", "C:\x"          → <drive root>/x
//   "\\server\share\x"    → <drive root>/server/share/x
//   "/abs/x"              → unchanged (already a host path)
// Each component that does not exist as written is matched without regard
// to case against the directory's entries, as Windows names match.
#include <string>
#include <string_view>

namespace rt {

enum class Folder { kCurrent, kIni, kWindows, kPdf, kTemp, kDriveRoot };

// The folder as a host path without a trailing slash.
std::string folder(Folder f);
// Overrides a folder for this process (tests); an empty path restores the
// default.
void setFolder(Folder f, std::string_view hostDir);

inline std::string currentDirectory() { return folder(Folder::kCurrent); }
inline std::string iniPath() { return folder(Folder::kIni); }
inline std::string pdfFolder() { return folder(Folder::kPdf); }
inline std::string tempFolder() { return folder(Folder::kTemp); }

std::string hostPath(std::string_view path);
// Where a settings file of that name is read and written: a bare name
// ("ZEZUZADE.INI", "WIN.INI") lives in the Windows directory, anything with
// a folder goes through hostPath().
std::string iniFilePath(std::string_view name);

// dir + "/" + name, without doubling the slash.
std::string joinPath(std::string_view dir, std::string_view name);

// A folder of this user's own for files that must outlive the run, such as a
// workbook handed to another program: $TLY_USER_TEMP_DIR, else
// $XDG_CACHE_HOME/tallyra/temp (~/.cache/tallyra/temp). Made with mode 0700;
// empty when it cannot be made or is a link or another user's folder.
std::string userTempFolder();

// The folder of the running program's file; empty when it cannot be told.
std::string programFolder();

}  // namespace rt
