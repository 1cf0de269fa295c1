#pragma once
// Display pictures of controls and list columns (@s20, @n-18.2b, @d1 …). The
// runtime's own FORMAT/DEFORMAT can be installed with setFormatter; the
// built-in one covers text, numbers, dates and times.
#include <functional>
#include <string>
#include <string_view>

#include "rt/Value.h"

namespace ui {

struct Formatter {
  std::function<std::string(const rt::Value&, std::string_view picture)> format;
  std::function<rt::Value(std::string_view text, std::string_view picture)> deformat;
};

void setFormatter(Formatter f);
std::string formatValue(const rt::Value& v, std::string_view picture);
rt::Value deformatText(std::string_view text, std::string_view picture);
// True for pictures whose value is a number (@n, @d, @t, @p with digits).
bool numericPicture(std::string_view picture);

}  // namespace ui
