/*
 * Keeps one handler for the whole process and ends the program through it, or by closing the
 * database and exiting when none is installed.
 */
#include "frame/Halt.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "db/Company.h"

namespace tlyjc {
namespace {

std::mutex& haltMutex() {
  static std::mutex m;
  return m;
}

HaltHandler& haltHandler() {
  static HaltHandler h;
  return h;
}

}  // namespace

HaltHandler SetHaltHandler(HaltHandler handler) {
  std::lock_guard lock(haltMutex());
  HaltHandler old = std::move(haltHandler());
  haltHandler() = std::move(handler);
  return old;
}

void HaltProgram(std::string_view text) {
  HaltHandler h;
  {
    std::lock_guard lock(haltMutex());
    // Copied so that it runs without the lock: a handler may then call SetHaltHandler without
    // deadlocking.
    h = haltHandler();
  }
  if (h) {
    h(text);
    return;
  }
  // The company database is closed cleanly before the process goes.
  db::Company::close();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  std::exit(0);
}

}  // namespace tlyjc
