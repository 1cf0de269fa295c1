#pragma once
// Ending the program with a text. Fatal table errors and several standard
// warnings stop the program; they all go through HaltProgram so that the host
// program can close the company database cleanly first, and tests can watch
// the request instead of losing the process.
#include <functional>
#include <string_view>

namespace tlyjc {

// Called with the closing text ("Invalid File!", "Disk Error" ...). The host
// program's handler closes the database and exits with code 0; a test's
// handler records the text and returns.
using HaltHandler = std::function<void(std::string_view text)>;

// Installs the handler (an empty one restores the default) and returns the
// previous one.
HaltHandler SetHaltHandler(HaltHandler handler);

// Ends the program through the installed handler. The default handler closes
// the company database, writes the text to standard error and exits with
// code 0. When a handler returns,
// HaltProgram returns too: callers then stop what they were doing.
void HaltProgram(std::string_view text);

}  // namespace tlyjc
