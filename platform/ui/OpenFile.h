#pragma once
// Handing a file to the desktop so that the program registered for its type
// opens it, and telling the user when none does. The opener is started with
// an argument vector (never through a shell), so a file name cannot be taken
// for a command.
#include <string>
#include <string_view>

namespace ui {

// Results in the shell's numbering: above 32 is success; 2 file not found,
// 3 path not found, 5 access denied, 8 out of memory, 31 no program for the
// type; 1 a failure without a message of its own.
constexpr int kLaunchOk = 42;

// Opens `file` with `program` (the file as its one argument) or, when
// `program` is empty, with the desktop's opener for the file's type. Waits a
// few seconds for the opener's verdict; an opener still running then counts
// as success and is reaped in the background.
int LaunchFile(std::string_view file, std::string_view program = {});

// The message for a failed launch ("File not found" ...); empty when the
// result has none.
std::string LaunchFailureText(int result);

// A failed launch told to the user in a message box: its message, a line
// break and the file's whole path, under the title "File Not Opened";
// nothing for a success or a failure without a message. The thread's error
// is left as it was.
void ShowLaunchFailure(int result, std::string_view fileName);

// Opens the file with its associated program; a failure is told as
// ShowLaunchFailure tells it. `windowHandle` is the calling window (owner of
// any dialog); may be 0.
void OpenFileWithAssociatedProgram(long windowHandle, std::string_view fileName);

// The desktop opener (default: the program named by the environment variable
// TALLYRA_OPENER, else "xdg-open"); tests point it at a stand-in.
void SetDesktopOpener(std::string program);

}  // namespace ui
