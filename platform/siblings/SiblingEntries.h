#pragma once
// The start and stop entries of the suite's other libraries, and the data
// library's file date and time helpers.
#include <string>
#include <string_view>
#include <vector>

#include "rt/DateTime.h"

namespace siblings {

// The entries called so far, oldest first ("TLYAP_INIT" …), for checks.
std::vector<std::string> entriesCalled(bool clear = false);

}  // namespace siblings

// The runtime date and time of a file's last change; 0 when it has none.
rt::Date GETFILEDATE(std::string_view path);
rt::Time GETFILETIME(std::string_view path);
