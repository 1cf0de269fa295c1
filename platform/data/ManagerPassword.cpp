#include "data/ManagerPassword.h"

#include <crypt.h>

#include <cstring>
#include <memory>

#include "rt/Strings.h"

namespace data {

namespace {
// The stored password's characters (never bytes): the first 10.
std::string significant(std::string_view password) { return rt::CLIP(rt::SUB(password, 1, 10)); }
}  // namespace

std::string hashManagerPassword(std::string_view password) {
  const std::string clear = significant(password);
  if (clear.empty()) return {};
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // Random bytes come from the system when none are given.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* h = crypt_r(clear.c_str(), salt, data.get());
  if (!h || h[0] == '*') return {};
  return h;
}

bool managerPasswordMatches(std::string_view password, std::string_view stored) {
  // Compared blank-padded as a whole: more characters than the stored 10 are
  // another password.
  if (rt::LEN(rt::CLIP(password)) > 10) return false;
  const std::string clear = significant(password);
  const std::string hash(rt::clipView(stored));
  if (hash.empty()) return clear.empty();
  if (clear.empty()) return false;
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* h = crypt_r(clear.c_str(), hash.c_str(), data.get());
  return h && h[0] != '*' && hash == h;
}

}  // namespace data
