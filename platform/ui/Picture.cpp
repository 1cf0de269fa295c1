/*
 * Turns values into display text and back, following a control's picture. formatValue and
 * deformatText use an installed Formatter function when there is one and the built-in conversion
 * otherwise; resolveField passes a field name to an installed resolver. g_mu guards both installed
 * hooks.
 */
#include "ui/Picture.h"

#include <cstdio>
#include <mutex>

#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/FieldRef.h"

namespace ui {

namespace {

std::mutex g_mu;
Formatter g_formatter;
FieldResolver g_resolver;

std::string builtinFormat(const rt::Value& v, std::string_view pic) {
  // Without a picture the value's plain text is shown. Text under a numeric picture goes through a
  // decimal first, so "12" under an @n picture is laid out as a number.
  if (pic.empty()) return v.toText();
  const auto& raw = v.raw();
  if (std::holds_alternative<std::string>(raw)) {
    if (numericPicture(pic)) return rt::FORMAT(v.toDecimal(), pic);
    return rt::FORMAT(std::string_view(std::get<std::string>(raw)), pic);
  }
  if (std::holds_alternative<std::int64_t>(raw)) return rt::FORMAT(static_cast<long long>(std::get<std::int64_t>(raw)), pic);
  if (std::holds_alternative<double>(raw)) return rt::FORMAT(std::get<double>(raw), pic);
  return rt::FORMAT(std::get<rt::Decimal>(raw), pic);
}

rt::Value builtinDeformat(std::string_view text, std::string_view pic) {
  if (!numericPicture(pic)) return rt::Value(std::string(text));
  return rt::Value(rt::DEFORMAT(text, pic));
}

}  // namespace

void setFormatter(Formatter f) {
  std::lock_guard l(g_mu);
  g_formatter = std::move(f);
}

std::string formatValue(const rt::Value& v, std::string_view picture) {
  {
    std::lock_guard l(g_mu);
    // The hook runs with g_mu held, so it must not call formatValue, deformatText or a setter
    // here.
    if (g_formatter.format) return g_formatter.format(v, picture);
  }
  return builtinFormat(v, picture);
}

rt::Value deformatText(std::string_view text, std::string_view picture) {
  {
    std::lock_guard l(g_mu);
    if (g_formatter.deformat) return g_formatter.deformat(text, picture);
  }
  return builtinDeformat(text, picture);
}

bool numericPicture(std::string_view picture) {
  std::string p = rt::LOWER(picture);
  // "@d1" passes; "@S20", a lone "@" and an empty picture do not.
  return p.size() > 1 && p[0] == '@' && p[1] != 's';
}

void setFieldResolver(FieldResolver r) {
  std::lock_guard l(g_mu);
  g_resolver = std::move(r);
}

bool resolveField(std::string_view name, FieldRef& out) {
  FieldResolver r;
  {
    std::lock_guard l(g_mu);
    // The copy lets the resolver run after the lock is released, so it may itself use the
    // functions of this file.
    r = g_resolver;
  }
  return r && r(name, out);
}

}  // namespace ui
