/*
 * Turns a name such as "JCH:JobID" into access to a field of a table's record buffer. resolve
 * splits the name into prefix, field and optional element and looks them up in the table
 * declarations. FindDataField wraps the outcome in a getter, a setter and a check of values, while
 * FindDataFieldPlace gives the bare address and reader. When the table headers are not there, both
 * lookups return false.
 */
#include "classlib/DataFields.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "ui/ResourceNode.h"

#if __has_include("db/FileDecl.h")
#include "db/File.h"
#include "db/FileDecl.h"
#define TLY_DATAFIELDS_DB 1
#endif

namespace classlib {

// Only `name` may carry a prefix, which is cut off before the comparison; `field` is compared as
// passed.
bool SameField(std::string_view name, std::string_view field) {
  if (auto c = name.find(':'); c != std::string_view::npos) name = name.substr(c + 1);
  return ui::sameName(name, field);
}

#ifdef TLY_DATAFIELDS_DB
namespace {

// What a table's field holds, by its declaration.
std::function<bool(const rt::Value&)> fieldHolds(const db::FieldMeta& fm) {
  using K = db::FieldKind;
  auto range = [](std::int64_t low, std::int64_t high) {
    // The bounds are captured by value because the returned function outlives this call.
    return [low, high](const rt::Value& v) { return ui::integerFits(v, low, high); };
  };
  switch (fm.kind) {
    case K::TEXT: case K::TEXT_A: case K::CSTRING: {
      const auto size = static_cast<std::size_t>(fm.size);
      return [size](const rt::Value& v) { return ui::textFits(v, size); };
    }
    case K::DECIMAL: case K::DECIMAL_A: {
      const int p = fm.precision, s = fm.scale;
      return [p, s](const rt::Value& v) { return rt::fitsField(v.toDecimal(), p, s); };
    }
    case K::BYTE: case K::BYTE_A: return range(0, 255);
    case K::SHORT: case K::SHORT_A: return range(-32768, 32767);
    case K::USHORT: case K::USHORT_A: return range(0, 65535);
    // Dates and times are checked only against the range of a 32-bit integer, like LONG.
    case K::LONG: case K::LONG_A: case K::DATE: case K::DATE_A: case K::TIME: case K::TIME_A:
      return range(INT32_MIN, INT32_MAX);
    case K::ULONG: case K::ULONG_A: return range(0, UINT32_MAX);
    // Other kinds get an empty function, so callers must test `holds` before calling it.
    default: return {};
  }
}

}  // namespace
#endif

#ifdef TLY_DATAFIELDS_DB
namespace {
// The table, field and element `name` names, and the field's layout; false
// when unknown.
bool resolve(std::string_view name, const db::FileDecl*& decl, int& idx, int& elem, const db::FieldMeta*& meta) {
  auto colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  decl = db::findFileByPrefix(name.substr(0, colon));
  if (!decl) return false;
  std::string_view field = name.substr(colon + 1);
  elem = 0;
  if (auto br = field.find('['); br != std::string_view::npos) {
    // Elements are written from 1 but kept from 0, so "[3]" becomes 2. Text that is no number
    // reads as 0 and becomes -1, which the range test at the end turns away.
    elem = std::atoi(std::string(field.substr(br + 1)).c_str()) - 1;
    field = field.substr(0, br);
  }
  idx = decl->meta().findField(field);
  if (idx < 0) return false;
  meta = &decl->meta().fields()[static_cast<std::size_t>(idx)];
  return elem >= 0 && elem < meta->dim;
}
}  // namespace
#endif

#ifdef TLY_DATAFIELDS_DB
bool FindDataFieldPlace(std::string_view name, DataFieldPlace& out) {
  const db::FileDecl* decl = nullptr;
  int idx = -1, elem = 0;
  const db::FieldMeta* fm = nullptr;
  if (!resolve(name, decl, idx, elem, fm)) return false;
  // This address is fixed to the buffer current at the time of the call, so it belongs to the
  // calling thread and must not be handed to another.
  out.at = fm->at(static_cast<const void*>(decl->file().buffer()), elem);
  out.get = fm->ops->get;
  return true;
}

bool FindDataField(std::string_view name, ui::FieldRef& out) {
  const db::FileDecl* decl = nullptr;
  int idx = -1, elem = 0;
  const db::FieldMeta* meta = nullptr;
  if (!resolve(name, decl, idx, elem, meta)) return false;
  const db::FieldMeta& fm = *meta;
  // The getter and setter ask for the buffer each time they run, so they work on the buffer of the
  // thread that calls them, not of the one that looked up the name.
  out.get = [decl, idx, elem] { return decl->meta().get(decl->file().buffer(), idx, elem); };
  out.set = [decl, idx, elem](const rt::Value& v) { decl->meta().set(decl->file().buffer(), idx, v, elem); };
  out.numeric = !fm.isText();
  out.holds = fieldHolds(fm);
  return true;
}
#else
// Without the tables no name resolves.
bool FindDataFieldPlace(std::string_view, DataFieldPlace&) { return false; }
bool FindDataField(std::string_view, ui::FieldRef&) { return false; }
#endif

void InstallFieldResolver() {
  // Several components may call this, possibly from different threads at once; the flag lets a
  // single call set the resolver and makes the others wait for it.
  static std::once_flag once;
  std::call_once(once, [] { ui::setFieldResolver(&FindDataField); });
}

}  // namespace classlib
