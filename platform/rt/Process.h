#pragma once
// Starting another program from an argument vector (never through a shell,
// so no argument is taken for a command).
#include <string>
#include <vector>

namespace rt {

// Starts argv[0], searched on PATH, and waits up to `waitMs` for it to end.
// Answers its exit status (128 when it did not exit normally), -2 when it is
// still running then (it is reaped in the background), -1 when it could not
// be started or waited for. `spawnError` receives the error number when it
// could not be started, else 0.
int spawnAndWait(const std::vector<std::string>& argv, int waitMs, int* spawnError = nullptr);

// Runs argv[0], searched on PATH, to its end with nothing on its input and
// output; `errors` receives what it wrote to its error output. Answers its
// exit status (128 when it did not exit normally), -1 when it could not be
// started (`spawnError` its error number, ENOENT when there is no such
// program).
int runToEnd(const std::vector<std::string>& argv, std::string& errors, int* spawnError = nullptr);

}  // namespace rt
