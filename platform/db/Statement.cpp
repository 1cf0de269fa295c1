/*
 * Carries a key value between rows and parameters: fromRow copies a column into an owned Value by
 * its stored type, and bindTo hands it to a statement under that same type.
 */
#include "db/Statement.h"

namespace db {

void Value::bindTo(Params& p, int idx) const {
  switch (type) {
    case ValType::Int: p.bindInt64(idx, i); break;
    case ValType::Real: p.bindDouble(idx, r); break;
    // The driver may keep only the address, so this Value must outlive the step.
    case ValType::Text: p.bindText(idx, s.data(), s.size()); break;
    case ValType::Blob: p.bindBlob(idx, s.data(), s.size()); break;
    default: p.bindNull(idx); break;
  }
}

Value Value::fromRow(db::Row& row, int col) {
  Value v;
  v.type = row.typeAt(col);
  switch (v.type) {
    case ValType::Int: v.i = row.int64At(col); break;
    case ValType::Real: v.r = row.doubleAt(col); break;
    case ValType::Text: v.s = std::string(row.textAt(col)); break;
    case ValType::Blob: v.s = std::string(row.blobAt(col)); break;
    default: break;
  }
  return v;
}

}  // namespace db
