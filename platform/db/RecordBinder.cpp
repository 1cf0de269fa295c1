/*
 * Turns a name such as JCC:CostCode into a declaration, a field number and an element, then reads,
 * writes or points at that place in the file's record buffer. All entry points share one lookup;
 * for a name it refuses, the binder asks the next binder, while the free functions answer false.
 */
#include "db/RecordBinder.h"

#include "db/File.h"

namespace db {

namespace {

struct Resolved {
  const FileDecl* decl = nullptr;
  int field = -1;
  int elem = 0;
};

// Splits at the first colon, then at the bracket: JCC:Amount[3] gives prefix JCC, field Amount and
// elem 2; without a bracket elem is 0. On false r may be half filled.
bool resolve(std::string_view name, Resolved& r) {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  r.decl = findFileByPrefix(name.substr(0, colon));
  if (!r.decl) return false;
  std::string_view field = name.substr(colon + 1);
  r.elem = 0;
  const auto b = field.find('[');
  if (b != std::string_view::npos) {
    int n = 0;
    // For [12] n runs 1, then 12, and the closing bracket is passed over. [0] and [] end as elem
    // -1, which the last test refuses.
    for (char c : field.substr(b + 1))
      if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    r.elem = n - 1;
    field = field.substr(0, b);
  }
  const TableMeta& m = r.decl->meta();
  r.field = m.findField(field);
  return r.field >= 0 && r.elem >= 0 && r.elem < m.fields()[static_cast<std::size_t>(r.field)].dim;
}

}  // namespace

bool RecordBinder::bindRef(std::string_view name, rt::BoundRef& out) const {
  Resolved r;
  if (!resolve(name, r)) return next_ ? next_->bindRef(name, out) : false;
  const FieldMeta& f = r.decl->meta().fields()[static_cast<std::size_t>(r.field)];
  // This address is fixed at binding, whereas the getter from bind looks the buffer up at each
  // call.
  out.ptr = f.at(r.decl->file().buffer(), r.elem);
  out.size = f.size;
  out.scale = f.scale;
  switch (f.kind) {
    case FieldKind::TEXT: case FieldKind::CSTRING: case FieldKind::TEXT_A:
      out.kind = rt::BoundRef::kText;
      out.size = 4 * f.size;  // an FString's storage: four bytes a character
      break;
    case FieldKind::MEMO: case FieldKind::BLOB: out.kind = rt::BoundRef::kStdString; break;
    case FieldKind::BYTE: case FieldKind::BYTE_A: out.kind = rt::BoundRef::kU8; break;
    case FieldKind::SHORT: case FieldKind::SHORT_A: out.kind = rt::BoundRef::kI16; break;
    case FieldKind::USHORT: case FieldKind::USHORT_A: out.kind = rt::BoundRef::kU16; break;
    case FieldKind::LONG: case FieldKind::LONG_A: case FieldKind::DATE: case FieldKind::DATE_A:
    case FieldKind::TIME: case FieldKind::TIME_A: out.kind = rt::BoundRef::kI32; break;
    case FieldKind::ULONG: case FieldKind::ULONG_A: out.kind = rt::BoundRef::kU32; break;
    case FieldKind::REAL: case FieldKind::REAL_A: out.kind = rt::BoundRef::kReal; break;
    case FieldKind::DECIMAL: case FieldKind::DECIMAL_A:
      // Any 18-digit number fits in 64 bits; one of 19 digits may not.
      out.kind = f.precision > 18 ? rt::BoundRef::kDec128 : rt::BoundRef::kDec64;
      break;
  }
  return true;
}

bool RecordBinder::bind(std::string_view name, rt::Getter& out) const {
  Resolved r;
  if (!resolve(name, r)) return next_ ? next_->bind(name, out) : false;
  const FileDecl* d = r.decl;
  const int field = r.field, elem = r.elem;
  // The evaluating thread's buffer, whichever thread that is.
  out = [d, field, elem] { return d->meta().get(d->file().buffer(), field, elem); };
  return true;
}

bool fieldValue(std::string_view name, rt::Value& out) {
  Resolved r;
  if (!resolve(name, r)) return false;
  out = r.decl->meta().get(r.decl->file().buffer(), r.field, r.elem);
  return true;
}

bool setFieldValue(std::string_view name, const rt::Value& v) {
  Resolved r;
  if (!resolve(name, r)) return false;
  r.decl->meta().set(r.decl->file().buffer(), r.field, v, r.elem);
  return true;
}

}  // namespace db
