#pragma once
// Manager passwords are never stored in clear: PREMP keeps a salted hash
// (yescrypt, through libxcrypt) of the password's first 10 characters in
// PRE:ManagerPasswordHash, blank when the employee has none.
#include <string>
#include <string_view>

namespace data {

// The hash to store for `password` (its first 10 characters, trailing
// blanks cut); blank for a blank password or when hashing fails.
std::string hashManagerPassword(std::string_view password);
// Whether `password` is the one `stored` was made from, trailing blanks
// aside (more than 10 characters never is); a blank stored hash matches only
// a blank password.
bool managerPasswordMatches(std::string_view password, std::string_view stored);

}  // namespace data
