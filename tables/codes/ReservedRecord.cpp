/*
 * Carries a form's record from priming to save or cancel: prime can store the row at once and keep
 * its number in reserved_, which a successful insert or a cancel clears, while optional hooks
 * replace the default steps.
 */
#include "tables/codes/ReservedRecord.h"

#include "classlib/Constants.h"
#include "db/RelationManager.h"
#include "rt/Errors.h"

namespace tlyjc {

using classlib::Level::Benign;
using classlib::Level::Notify;

int ReservedRecord::prime(bool atOnce) {
  if (blank)
    blank();
  else
    fm_.PrimeRecord();
  int rv = Benign;
  if (atOnce) {
    rv = fm_.PrimeAutoInc();
    reserved_ = rv == Benign ? fm_.file().currentRow() : 0;
  }
  // Runs after numbering, so the hook can read the assigned number.
  if (defaults) defaults();
  return rv;
}

int ReservedRecord::cancelPrime() {
  if (!reserved_) return Benign;
  const auto row = reserved_;
  // Cleared before giveUp, so a second cancel does nothing.
  reserved_ = 0;
  return !giveUp || giveUp(row) ? Benign : Notify;
}

int ReservedRecord::write() {
  const int rv = fm_.TryUpdate();
  // A record-changed conflict is returned without a message here.
  if (rv != Benign && rt::ERRORCODE() != rt::kRecordChanged) fm_.Errors()->ThrowFile("Saving", name_);
  return rv;
}

int ReservedRecord::insert() {
  const int rv = save ? save(true) : write();
  if (rv == Benign) reserved_ = 0;
  return rv;
}

int ReservedRecord::update() { return save ? save(false) : write(); }

int ReservedRecord::remove() {
  if (erase) return erase();
  const db::FileDecl& d = fm_.file().decl();
  return d.relate ? d.relate().Delete(0) : fm_.Delete();
}

int ReservedRecord::reload() {
  const auto row = fm_.file().currentRow();
  if (!row) return Notify;
  fm_.file().getRow(row);
  return rt::ERRORCODE() ? Notify : Benign;
}

}  // namespace tlyjc
