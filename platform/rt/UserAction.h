#pragma once
// The user's actions told apart: a new one begins each time the program
// waits for the user's next input (a window with nothing to do, no timer
// running). What the program does in between, on any thread, is one action:
// a wait with a limit per action (the server's reply limit) counts from it.
#include <cstdint>

namespace rt {

// The current action's number.
std::uint64_t userAction();
// The program waits for the user: the action before is over.
void newUserAction();

}  // namespace rt
