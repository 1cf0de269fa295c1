/*
 * Reads a row of a table that is named by text, so a form can check a typed value and copy a
 * chosen key back.
 */
#include "tables/codes/FieldLookup.h"

#include "db/File.h"
#include "db/FileDecl.h"
#include "db/RecordBinder.h"
#include "db/TableScope.h"
#include "rt/Errors.h"

namespace tlyjc {

bool FetchLookedUp(const Lookup& l) {
  const db::FileDecl* d = db::findFileByName(l.table);
  const int k = d ? d->meta().findKey(l.key) : -1;
  rt::Value v;
  // An unknown table, key or field name answers false, just like a value not on file.
  if (!d || k < 0 || !db::fieldValue(l.use, v)) return false;
  const db::TableScope tables{d->file()};
  db::CLEAR(d->file());
  db::setFieldValue(l.keyField, v);
  db::GET(d->file(), db::Key{d, k});
  const bool found = rt::ERRORCODE() == 0;
  return found;
}

void CopyLookedUpBack(const Lookup& l) {
  rt::Value v;
  if (db::fieldValue(l.keyField, v)) db::setFieldValue(l.use, v);
}

}  // namespace tlyjc
