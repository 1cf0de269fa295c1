/*
 * Starts programs through posix_spawnp with the caller's environment and reduces their wait status
 * to one int, negative when there is no exit status to give. One path polls up to a deadline and
 * leaves a slow child to a detached thread; the other drains the child's error output, then waits
 * without limit. Neither keeps state between calls.
 */
#include "rt/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace rt {

int spawnAndWait(const std::vector<std::string>& argv, int waitMs, int* spawnError) {
  if (spawnError) *spawnError = 0;
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    if (spawnError) *spawnError = rc;
    return -1;
  }
  // The deadline is tested after waitpid, so even a waitMs of 0 polls once; the steady clock
  // ignores changes of the system time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (r < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Most programs a caller hands a file to end at once; one that keeps
  // running must not hold up the caller.
  std::thread([pid] {
    // Without this wait the ended child would stay a zombie; pid is captured by value because the
    // caller's frame may be gone.
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return -2;
}

int runToEnd(const std::vector<std::string>& argv, std::string& errors, int* spawnError) {
  errors.clear();
  if (spawnError) *spawnError = 0;
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFd[2];
  // Close-on-exec keeps both pipe ends out of the child; only the copy that dup2 makes on
  // descriptor 2 survives.
  if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
    if (spawnError) *spawnError = errno;
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFd[1]);
  if (rc != 0) {
    ::close(pipeFd[0]);
    if (spawnError) *spawnError = rc;
    return -1;
  }
  // read to the end first: a program that writes much would otherwise wait
  // on the full pipe while we wait on it
  char buf[4096];
  // End of file comes only once every write end is closed, the parent's own included.
  for (;;) {
    const ssize_t n = ::read(pipeFd[0], buf, sizeof buf);
    if (n > 0) {
      errors.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipeFd[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace rt
