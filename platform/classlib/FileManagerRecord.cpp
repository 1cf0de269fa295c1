/*
 * Carries a form's save, delete and reload requests to the db file manager and answers with its
 * result or a Level code.
 */
#include "classlib/FileManagerRecord.h"

#include "classlib/Constants.h"
#include "db/File.h"
#include "rt/Errors.h"

namespace classlib {

int FileManagerRecord::prime(bool atOnce) {
  fm_.PrimeRecord();
  return atOnce ? fm_.PrimeAutoInc() : Level::Benign;
}

int FileManagerRecord::cancelPrime() { return fm_.CancelAutoInc(); }

int FileManagerRecord::insert() { return fm_.Insert(); }

int FileManagerRecord::update() {
  // Both kinds of failure return Notify, so a caller tells them apart by rt::ERRORCODE().
  int rv = fm_.TryUpdate();
  if (rv == Level::Benign) return rv;
  // another station's change is the form's to explain (warning 38)
  if (rt::ERRORCODE() != rt::kRecordChanged) fm_.Errors()->ThrowFile("Saving", fm_.GetName());
  return Level::Notify;
}

int FileManagerRecord::remove() { return fm_.Delete(); }

int FileManagerRecord::reload() {
  std::int64_t row = fm_.file().currentRow();
  // Row 0 means no current row, so the buffer stays untouched.
  if (!row) return Level::Notify;
  fm_.file().getRow(row);
  return rt::ERRORCODE() ? Level::Notify : Level::Benign;
}

}  // namespace classlib
