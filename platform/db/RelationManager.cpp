/*
 * Saves or deletes a record together with the rows of other tables that its relations reach.
 * write() carries both: it begins a transaction if the caller has none, lets applyDelete or
 * applyUpdate deal with the child rows, and only then removes or puts the record itself. The
 * helpers answer false at the first obstacle, and write() turns that into a rollback of its own
 * transaction and a message. Open and Close keep the related tables open alongside the main one,
 * as a stack.
 */
#include "db/RelationManager.h"

#include "db/Connection.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"

namespace db {

namespace {

// A declaration without an access function counts as no table, and callers pass over its relation.
const FileDecl* declOf(const std::string& table) {
  const FileDecl* d = findFileByName(table);
  return d && d->access ? d : nullptr;
}

// Row ids of `child` rows whose link fields equal `parent`'s values (`old`
// taken from the stored parent row when `useStored`).
bool childRows(File& parent, const RelationDef& rel, const FileDecl& child, std::vector<std::int64_t>& rows,
               const std::vector<rt::Value>* values) {
  Connection* c = Connection::current();
  if (!c) return false;
  const TableMeta& cm = child.meta();
  const TableMeta& pm = parent.meta();
  // Two links give SELECT rowid FROM child WHERE a = ?1 AND b = ?2, so parameter i + 1 belongs to
  // link i in the binding loop below.
  std::string sql = "SELECT rowid FROM " + quoteId(child.table);
  int p = 1;
  for (const auto& l : rel.links) {
    const int cf = cm.findField(l.second);
    if (cf < 0) return false;
    sql += (p == 1 ? " WHERE " : " AND ") + quoteId(cm.fields()[static_cast<std::size_t>(cf)].column(0)) + " = ?" +
           std::to_string(p);
    ++p;
  }
  auto st = c->prepareOnce(sql);
  if (!st) return false;
  std::vector<std::string> texts;
  // Reserved in full so that adding a later link's text never moves a string already handed to
  // bindText.
  texts.reserve(rel.links.size());
  for (std::size_t i = 0; i < rel.links.size(); ++i) {
    const int pf = pm.findField(rel.links[i].first);
    const int cf = cm.findField(rel.links[i].second);
    if (pf < 0) return false;
    // Bind in the child field's own form so that types match storage.
    const rt::Value v = values ? (*values)[i] : pm.get(parent.buffer(), pf);
    const FieldMeta& f = cm.fields()[static_cast<std::size_t>(cf)];
    if (f.ops->affinity == 'T') {
      texts.emplace_back(rt::clipView(v.toText()));
      st->bindText(static_cast<int>(i + 1), texts.back());
    } else if (f.ops->affinity == 'R') {
      st->bindDouble(static_cast<int>(i + 1), v.toReal());
    } else if (f.kind == FieldKind::DECIMAL) {
      // A decimal is matched by its raw integer at the child's scale: 12.5 at scale 2 is bound as
      // 1250.
      st->bindInt64(static_cast<int>(i + 1), static_cast<std::int64_t>(v.toDecimal().rescaled(f.scale).raw()));
    } else {
      st->bindInt64(static_cast<int>(i + 1), v.toInt());
    }
  }
  int rc;
  while ((rc = st->step()) == Stmt::Row) rows.push_back(st->int64At(0));
  // Anything but Done means the walk broke off, and the rows gathered so far must not pass for the
  // whole list.
  return rc == Stmt::Done;
}

}  // namespace

int RELATIONMANAGER::Open() {
  if (me_.Open() != Level::Benign) return Level::Fatal;
  // Each Open's related tables are its Close's: an inner Open and Close
  // leave an outer one's related tables open.
  opens_.push_back(opened_.size());
  for (const auto& rel : relatedTo(me_.file().decl().table ? me_.file().decl().table : "")) {
    // This table may be either side of the relation; the other side is the one to open.
    const std::string other = rel.child == me_.file().decl().table ? rel.parent : rel.child;
    const FileDecl* d = declOf(other);
    if (!d) continue;
    FILEMANAGER& fm = d->access();
    if (&fm == &me_) continue;
    // Only tables that did open are kept, so Close closes no others; one that fails does not fail
    // this Open.
    if (fm.Open() == Level::Benign) opened_.push_back(&fm);
  }
  return Level::Benign;
}

// If an outer Open added three tables (mark 0) and an inner one three more (mark 3), the inner
// Close goes back to three and the outer to none. Pair it only with an Open that answered Benign,
// since a Fatal one pushed no mark.
int RELATIONMANAGER::Close() {
  const std::size_t from = opens_.empty() ? 0 : opens_.back();
  if (!opens_.empty()) opens_.pop_back();
  while (opened_.size() > from) {
    opened_.back()->Close();
    opened_.pop_back();
  }
  return me_.Close();
}

// Works on the record now in the buffer, whose link values find the children, and leaves removing
// that record to the caller. False means stop and undo: children handled earlier in the loop have
// already been changed.
bool RELATIONMANAGER::applyDelete(int depth) {
  File& f = me_.file();
  // Bounds the recursion where relations form a loop; the record being deleted is depth 0.
  if (depth > 16) return false;
  for (const auto& rel : relationsOf(f.decl().table)) {
    if (rel.onDelete == RI::None) continue;
    const FileDecl* d = declOf(rel.child);
    if (!d) continue;
    std::vector<std::int64_t> rows;
    if (!childRows(f, rel, *d, rows, nullptr)) return false;
    if (rows.empty()) continue;
    if (rel.onDelete == RI::Restrict) {
      rt::setError(rt::kAccessDenied);
      // Tells write() that the user already has the reason, so that it adds no second message.
      restricted_ = true;
      me_.Errors()->ThrowMessage("This record is referenced from the file " + d->access().GetName() +
                                     ".  This record cannot be deleted while these references exist.",
                                 "Referential Integrity Delete Error");
      return false;
    }
    FILEMANAGER& cm = d->access();
    if (cm.UseFile() != Level::Benign) return false;
    File& cf = cm.file();
    for (std::int64_t row : rows) {
      cf.getRow(row);
      // The row may have gone since the ids were gathered, for instance through another branch of
      // the cascade, and then nothing is left to do.
      if (rt::ERRORCODE() == rt::kRecordNotFound) continue;
      if (rt::ERRORCODE()) return false;
      if (rel.onDelete == RI::Cascade) {
        // The child's own children go first, while its buffer still holds the values that link
        // them.
        if (!d->relate().applyDelete(depth + 1)) return false;
        cf.remove();
      } else {
        // Any action besides Restrict and Cascade keeps the child row and blanks its link fields.
        for (const auto& l : rel.links) cf.meta().set(cf.buffer(), l.second, rt::Value(""));
        cf.put();
      }
      if (rt::ERRORCODE()) return false;
    }
  }
  return true;
}

int RELATIONMANAGER::Delete(int query) {
  if (query) {
    const int button = me_.Errors()->ThrowMessage(
        "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
        "Confirm Delete", 1, 65);
    // Any answer but button 1 leaves the record untouched.
    if (button != 1) return Level::Cancel;
  }
  return write(true);
}

// Must run before the record is put: it finds a changed link by comparing the stored row with the
// buffer, and after the put both would be the same. Children are written directly, without
// applying their own update relations.
bool RELATIONMANAGER::applyUpdate() {
  File& f = me_.file();
  const TableMeta& m = f.meta();
  for (const auto& rel : relationsOf(f.decl().table)) {
    if (rel.onUpdate == RI::None) continue;
    const FileDecl* d = declOf(rel.child);
    if (!d) continue;
    // The stored values of the linking fields, before this save.
    Connection* c = Connection::current();
    // Kept in link order, because childRows and the reset after a Restrict pick values by the
    // link's index.
    std::vector<rt::Value> before;
    bool changed = false;
    {
      std::string sql = "SELECT ";
      std::vector<int> linkFields;
      for (std::size_t i = 0; i < rel.links.size(); ++i) {
        const int pf = m.findField(rel.links[i].first);
        if (pf < 0) return false;
        linkFields.push_back(pf);
        sql += (i ? ", " : "") + quoteId(m.fields()[static_cast<std::size_t>(pf)].column(0));
      }
      sql += " FROM " + quoteId(f.decl().table) + " WHERE rowid = ?1";
      auto st = c->prepareOnce(sql);
      if (!st) return false;
      st->bindInt64(1, f.currentRow());
      if (st->step() == Stmt::Row) {
        for (std::size_t i = 0; i < rel.links.size(); ++i) {
          const int pf = linkFields[i];
          const FieldMeta& fm = m.fields()[static_cast<std::size_t>(pf)];
          rt::Value old;
          if (fm.ops->affinity == 'T') {
            old = rt::Value(std::string(st->textAt(static_cast<int>(i))));  // NULL: a row written by another program
          } else if (fm.kind == FieldKind::DECIMAL) {
            // The column holds the raw integer, so 1250 at scale 2 becomes 12.50 again.
            old = rt::Value(rt::Decimal::fromRaw(st->int64At(static_cast<int>(i)), fm.scale));
          } else if (fm.ops->affinity == 'R') {
            old = rt::Value(st->doubleAt(static_cast<int>(i)));
          } else {
            old = rt::Value(static_cast<std::int64_t>(st->int64At(static_cast<int>(i))));
          }
          const rt::Value now = m.get(f.buffer(), pf);
          if (rt::compareText(old.toText(), now.toText()) != 0) changed = true;
          before.push_back(old);
        }
      }
    }
    // A save that leaves the link fields alone never searches the child table.
    if (!changed) continue;
    std::vector<std::int64_t> rows;
    // Children still carry the old link: when a code goes from 100 to 200, the search uses 100
    // from before and the loop below writes 200 from the buffer.
    if (!childRows(f, rel, *d, rows, &before)) return false;
    if (rows.empty()) continue;
    if (rel.onUpdate == RI::Restrict) {
      rt::setError(rt::kAccessDenied);
      restricted_ = true;
      me_.Errors()->ThrowMessage("This record is referenced from the file " + d->access().GetName() +
                                     ".  Linking field(s) have been restricted from change and have been reset to "
                                     "original values.",
                                 "Referential Integrity Update Error");
      // Only the link fields go back; the user's other edits stay in the buffer.
      for (std::size_t i = 0; i < rel.links.size(); ++i) m.set(f.buffer(), rel.links[i].first, before[i]);
      return false;
    }
    FILEMANAGER& cmgr = d->access();
    if (cmgr.UseFile() != Level::Benign) return false;
    File& cf = cmgr.file();
    for (std::int64_t row : rows) {
      cf.getRow(row);
      if (rt::ERRORCODE()) return false;
      for (std::size_t i = 0; i < rel.links.size(); ++i) {
        const rt::Value v = rel.onUpdate == RI::Cascade ? m.get(f.buffer(), rel.links[i].first) : rt::Value("");
        cf.meta().set(cf.buffer(), rel.links[i].second, v);
      }
      cf.put();
      if (rt::ERRORCODE()) return false;
    }
  }
  return true;
}

int RELATIONMANAGER::Update() { return write(false); }

// Both writes run with their relations in one transaction of their own
// unless the caller already has one; a failure undoes them all.
int RELATIONMANAGER::write(bool remove) {
  const char* action = remove ? "Deleting" : "Saving";
  File& f = me_.file();
  // Inside a caller's transaction nothing is committed or rolled back here; on Notify the caller
  // must undo what was already written.
  const bool own = !inTransaction();
  restricted_ = false;
  if (own) {
    LOGOUT(5, {&f});
    if (rt::ERRORCODE()) {
      me_.Errors()->ThrowFile(action, me_.GetName());
      return Level::Notify;
    }
  }
  // Marked before the relations run, so that an earlier failed read is not blamed for this write.
  const ReadMark reads = readMark();
  bool ok = remove ? applyDelete(0) : applyUpdate();
  if (ok) {
    if (remove)
      f.remove();
    else
      f.put();
    ok = rt::ERRORCODE() == 0;
  }
  if (!ok) {
    // Saved because ROLLBACK can replace the thread's error, which the message needs.
    const rt::ErrorState e = rt::saveError();
    if (own) ROLLBACK();
    rt::restoreError(e);
    // A related table's rows that could not be read stopped it: that read is told.
    if (const std::optional<ReadFailure> f = readFailureSince(reads)) {
      // The read's error takes the place of the one saved above, so the message gives the cause
      // and not its consequence.
      rt::restoreError(f->error);
      me_.Errors()->ThrowFile("Reading", f->table);
    } else if (!restricted_) {
      me_.Errors()->ThrowFile(action, me_.GetName());
    }
    return Level::Notify;
  }
  if (own) {
    COMMIT();
    if (rt::ERRORCODE()) {
      // Not saved (a full disk, a lock that never came): say so, and leave
      // no transaction behind.
      const rt::ErrorState e = rt::saveError();
      // A failed COMMIT may already have ended the transaction, hence the test.
      if (inTransaction()) ROLLBACK();
      rt::restoreError(e);
      me_.Errors()->ThrowFile(action, me_.GetName());
      return Level::Notify;
    }
  }
  return Level::Benign;
}

}  // namespace db
