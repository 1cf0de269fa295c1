#pragma once
// The database server a server benchmark runs on: TLY_BENCH_PG when it names
// one (a postgresql:// location), or else a private server started through
// scripts/pg-test-server.sh for the program's life (Unix socket, stopped and
// removed when the program ends). `location` is empty when neither is to be
// had (PostgreSQL not installed).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tlybench {

struct PrivateServer {
  std::string state, location;
  // `tag` names the private server's folder in the temporary folder.
  explicit PrivateServer(const std::string& tag) {
    if (const char* u = std::getenv("TLY_BENCH_PG"); u && *u) {
      location = u;
      return;
    }
    state = (std::filesystem::temp_directory_path() / (tag + "-pg-" + std::to_string(::getpid()))).string();
    if (std::system(("bash " + script() + " start " + state + " >/dev/null").c_str()) != 0) return;
    std::ifstream in(state + "/uri");
    std::getline(in, location);
  }
  ~PrivateServer() {
    if (state.empty()) return;
    std::system(("bash " + script() + " stop " + state + " >/dev/null").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

 private:
  static std::string script() { return std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh"; }
};

}  // namespace tlybench
