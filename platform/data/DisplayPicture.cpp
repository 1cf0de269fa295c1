/*
 * Turns a bound field name into a picture string: the part before the first colon finds the table,
 * the rest finds the field in that table's metadata, and the field's kind and size choose the
 * picture. A lookup that fails at any step ends in an empty string.
 */
#include "data/DisplayPicture.h"

#include <algorithm>

#include "db/FileDecl.h"
#include "db/TableMeta.h"

namespace data {

std::string DisplayPicture(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {};
  const db::FileDecl* file = db::findFileByPrefix(name.substr(0, colon));
  if (!file) return {};
  const db::TableMeta& meta = file->meta();
  const int at = meta.findField(name.substr(colon + 1));
  if (at < 0) return {};
  const db::FieldMeta& f = meta.fields()[static_cast<std::size_t>(at)];
  using K = db::FieldKind;
  switch (f.kind) {
    case K::TEXT: case K::TEXT_A:
      return "@s" + std::to_string(std::clamp(f.size, 1, 255));
    case K::CSTRING:
      // One character less than the declared size, but at least 1, so a size of 1 still gives @s1.
      return "@s" + std::to_string(std::clamp(f.size - 1, 1, 255));
    case K::MEMO: case K::BLOB:
      return "@s255";
    case K::BYTE: case K::BYTE_A:
      return "@n3";
    case K::SHORT: case K::SHORT_A:
      return "@n-7";
    case K::USHORT: case K::USHORT_A:
      return "@n5";
    case K::LONG: case K::LONG_A:
      return "@n-14";
    case K::ULONG: case K::ULONG_A:
      return "@n13";
    case K::DATE: case K::DATE_A:
      return "@d1";
    case K::TIME: case K::TIME_A:
      return "@t7";
    case K::REAL: case K::REAL_A:
      return "@n-15.2";
    case K::DECIMAL: case K::DECIMAL_A: {
      // Digits, a comma every three whole digits, the point, the sign.
      const int whole = std::max(f.precision - f.scale, 1);
      // Precision 15 with scale 2 leaves 13 whole digits, so 15 digits, 4 commas, the point and
      // the sign make @n-21.2.
      const int width = f.precision + (whole - 1) / 3 + (f.scale ? 1 : 0) + 1;
      return "@n-" + std::to_string(width) + (f.scale ? "." + std::to_string(f.scale) : std::string());
    }
  }
  return {};
}

}  // namespace data
