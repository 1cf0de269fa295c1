#include "ui/OpenFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "rt/Errors.h"
#include "rt/Process.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace ui {
namespace {

std::mutex& openerMutex() {
  static std::mutex m;
  return m;
}

// The desktop's opener, or the program TALLYRA_OPENER names (a user's own
// choice, or a test's stand-in).
std::string defaultOpener() {
  const char* chosen = std::getenv("TALLYRA_OPENER");
  return chosen && *chosen ? std::string(chosen) : std::string("xdg-open");
}

std::string& openerProgram() {
  static std::string p = defaultOpener();
  return p;
}

// The file's own problems, before any program is started.
int checkFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return kLaunchOk;
  if (errno == EACCES) return 5;
  if (errno == ENOMEM) return 8;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    struct stat dir {};
    if (::stat(path.substr(0, slash).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return 3;
  }
  return 2;
}

// The opener's exit status (128: it did not exit normally).
int fromExitStatus(int status) {
  switch (status) {
    case 0: return kLaunchOk;
    case 2: return 2;    // the opener could not find the file
    case 3:              // a tool the opener needs is missing
    case 4: return 31;   // no program would take the file
    default: return 1;
  }
}

}  // namespace

void SetDesktopOpener(std::string program) {
  std::lock_guard lock(openerMutex());
  openerProgram() = program.empty() ? defaultOpener() : std::move(program);
}

int LaunchFile(std::string_view fileIn, std::string_view programIn) {
  const std::string file(rt::clipView(rt::SUB(fileIn, 1, 255)));
  if (file.empty()) return 2;
  const int fileState = checkFile(file);
  if (fileState != kLaunchOk) return fileState;

  std::string program(rt::trimView(programIn));
  if (program.empty()) {
    std::lock_guard lock(openerMutex());
    program = openerProgram();
  }
  // A name beginning with "-" would be read as one of the opener's options.
  const std::string argument = file.front() == '-' ? "./" + file : file;
  // Most openers hand the file on and end at once; some keep running while
  // the program is open, which must not hold up the caller's window.
  int spawnError = 0;
  const int rc = rt::spawnAndWait({program, argument}, 5000, &spawnError);
  if (spawnError != 0) return (spawnError == ENOMEM || spawnError == EAGAIN) ? 8 : 31;
  if (rc < 0) return kLaunchOk;  // still running, or no longer ours to wait for
  return fromExitStatus(rc);
}

std::string LaunchFailureText(int result) {
  switch (result) {
    case 0: return "Out of memory or file is corrupt when running program";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Sharing violation";
    case 6: return "Data segment error";
    case 8: return "Not enough memory to run program";
    case 10: return "Incorrect Windows version";
    case 11: return "Invalid program file.  Non Windows or corrupt .exe file";
    case 12: return "Not a Windows program";
    case 13: return "MS-DOS 4.0 program";
    case 14: return "Unknown program type";
    case 15: return "Can not run a real mode program";
    case 16: return "This program is already running and can only have one instance running";
    case 19: return "This is a compressed program file";
    case 20: return "One or more run time libraries are missing or corrupt";
    case 21: return "This program requires 32bit extension for Windows";
    case 31: return "No program associated with this file";
    default: return {};
  }
}

void ShowLaunchFailure(int result, std::string_view fileName) {
  if (result > 32) return;
  const std::string message = LaunchFailureText(result);
  if (message.empty()) return;
  // where the file is: the whole path, whatever folder the caller named it from
  std::string file(rt::clipView(fileName));
  std::error_code ec;
  if (const auto whole = std::filesystem::absolute(file, ec); !ec) file = whole.lexically_normal().string();
  const rt::ErrorState kept = rt::saveError();
  MESSAGE(std::string(rt::clipView(rt::SUB(std::string_view(message), 1, 100))) + "\r\n" + file, "File Not Opened",
          Icon::Exclamation);
  rt::restoreError(kept);
}

void OpenFileWithAssociatedProgram(long /*windowHandle*/, std::string_view fileName) {
  const std::string file(rt::clipView(rt::SUB(fileName, 1, 255)));
  ShowLaunchFailure(LaunchFile(file), file);
}

}  // namespace ui
