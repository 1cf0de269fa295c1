/*
 * Deletes the rows of a table whose leading key components equal given values, together with what
 * the declared relations demand of their children. deleteKeyRange turns the values into bound
 * parameters and a condition, opens a transaction unless one is already running, and hands both to
 * RangeDelete. That class walks the relations depth first, wrapping the condition in one more
 * EXISTS per level, so the same parameters serve every statement. Parent rows go last, because the
 * children are found through them.
 */
#include "db/RangeDelete.h"

#include <functional>

#include "db/Connection.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/Relations.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {

const char* tableOf(const FileDecl& d) { return d.table ? d.table : d.name; }

// A condition on the rows of one table, written for a name the table goes
// by in the statement.
using Condition = std::function<std::string(const std::string& name)>;

class RangeDelete {
 public:
  RangeDelete(Connection& c, const ValueList& params, std::string* refusedBy, bool related)
      : c_(c), params_(params), refusedBy_(refusedBy), related_(related) {}

  // Applies the delete relations of `table`'s rows that meet `rows`, then
  // deletes them; false (error set) on failure.
  bool remove(const TableMeta& meta, const std::string& table, const Condition& rows, int depth, std::int64_t* deleted) {
    // Recursion follows the declared relations, not the rows found, so a cycle of cascading
    // relations ends here. The first table is depth 1, which allows 16 levels.
    if (depth > 16) {
      rt::setError(rt::kFileDriver, "", "Relations nest too deep under " + table);
      return false;
    }
    for (const auto& rel : relationsOf(table)) {
      if (rel.onDelete == RI::None || !related_) continue;
      const FileDecl* d = findFileByName(rel.child);
      if (!d || !c_.tableExists(tableOf(*d))) continue;
      const std::string child = tableOf(*d);
      const TableMeta& cm = d->meta();
      // The child rows whose links hold the values of one of the rows.
      std::vector<std::pair<std::string, std::string>> links;
      for (const auto& [pf, cf] : rel.links) {
        const int pi = meta.findField(pf), ci = cm.findField(cf);
        if (pi < 0 || ci < 0) {
          rt::setError(rt::kFileDriver, "", "No field " + (pi < 0 ? pf : cf) + " of a relation of " + table);
          return false;
        }
        links.emplace_back(quoteId(meta.fields()[static_cast<std::size_t>(pi)].column(0)),
                           quoteId(cm.fields()[static_cast<std::size_t>(ci)].column(0)));
      }
      // The depth keeps aliases apart in nested subqueries: a grandchild's condition reads table
      // p2, whose own EXISTS reads p1, and neither hides the other.
      const std::string parent = quoteId(table), alias = "p" + std::to_string(depth);
      const Condition children = [links, parent, alias, rows](const std::string& name) {
        std::string s = "EXISTS (SELECT 1 FROM " + parent + " " + alias + " WHERE ";
        for (const auto& [pcol, ccol] : links) s += alias + "." + pcol + " = " + name + "." + ccol + " AND ";
        return s + rows(alias) + ")";
      };
      const std::string self = quoteId(child);
      // One child row is enough to refuse. Relations handled earlier in the loop may already have
      // changed rows, so a refusal relies on the transaction being rolled back.
      if (rel.onDelete == RI::Restrict) {
        auto st = prepare("SELECT 1 FROM " + self + " WHERE " + children(self) + " LIMIT 1");
        if (!st) return false;
        const int rc = st->step();
        if (rc == Stmt::Error) return false;
        if (rc == Stmt::Row) {
          if (refusedBy_) *refusedBy_ = d->name;
          rt::setError(rt::kAccessDenied);
          return false;
        }
      } else if (rel.onDelete == RI::Cascade) {
        // The child's own children are dealt with first, inside this call. Null leaves its rows
        // out of the count, which covers the key's table alone.
        if (!remove(cm, child, children, depth + 1, nullptr)) return false;
      } else {
        // The row version rises with the blanked links, as the rows' contents change.
        std::string set = "tly_ver = tly_ver + 1";
        for (const auto& link : rel.links) {
          const int ci = cm.findField(link.second);
          if (ci < 0) continue;
          const FieldMeta& f = cm.fields()[static_cast<std::size_t>(ci)];
          set += ", " + quoteId(f.column(0)) + (f.ops->affinity == 'T' ? " = ''" : " = 0");
        }
        if (!run("UPDATE " + self + " SET " + set + " WHERE " + children(self), nullptr)) return false;
      }
    }
    return run("DELETE FROM " + quoteId(table) + " WHERE " + rows(quoteId(table)), deleted);
  }

 private:
  std::unique_ptr<Stmt> prepare(const std::string& sql) {
    auto st = c_.prepareOnce(sql);
    // Entry i is bound as ?i+1, the numbering the range condition uses.
    if (st)
      for (std::size_t i = 0; i < params_.vals.size(); ++i) params_.vals[i].bindTo(*st, static_cast<int>(i + 1));
    return st;
  }
  bool run(const std::string& sql, std::int64_t* changed) {
    auto st = prepare(sql);
    if (!st || st->step() == Stmt::Error) return false;
    if (changed) *changed = st->changes();
    return true;
  }

  Connection& c_;
  const ValueList& params_;
  std::string* refusedBy_;
  bool related_;
};

}  // namespace

std::int64_t deleteKeyRange(const Key& key, const std::vector<rt::Value>& leading, std::string* refusedBy,
                            Children children) {
  const KeyMeta& k = key.meta();
  const TableMeta& meta = key.decl->meta();
  if (leading.size() > k.comps.size()) {
    rt::setError(rt::kFileDriver, "", "More values than key components");
    return -1;
  }
  Connection* c = Connection::current();
  if (!c) return -1;
  // Outside a transaction, a read failure nobody took over stops the delete here with that read's
  // error; inside one, the commit is what gets refused.
  if (detail::writeRefused()) return -1;
  const std::string table = tableOf(*key.decl);
  if (!c->tableExists(table)) {
    rt::clearError();
    return 0;
  }
  // Each value as the field stores it (a decimal in its units, a text clipped).
  ValueList params;
  std::vector<std::string> columns;
  std::vector<bool> nocase;
  for (std::size_t i = 0; i < leading.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    if (f.kind == FieldKind::MEMO || f.kind == FieldKind::BLOB) {
      params.bindText(static_cast<int>(i + 1), rt::CLIP(leading[i].toText()));
    } else {
      std::vector<unsigned char> elem(f.stride + 16);
      // Moves up to the next 16-byte boundary: an address 8 past one advances 8, an aligned one 0.
      // The 16 spare bytes cover the largest shift, 15.
      void* e = elem.data() + (16 - reinterpret_cast<std::uintptr_t>(elem.data()) % 16) % 16;
      f.ops->clear(e);
      f.ops->set(e, leading[i]);
      f.ops->bind(params, static_cast<int>(i + 1), e);
    }
    columns.push_back(quoteId(f.column(0)));
    // Case is ignored only for text fields, even in a key without case.
    nocase.push_back(k.nocase() && f.isText());
  }
  params.vals.resize(leading.size());
  const Condition range = [&](const std::string& name) {
    std::string s;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string col = name + "." + columns[i], param = "?" + std::to_string(i + 1);
      s += (i ? " AND " : "") + (nocase[i] ? nocaseEquals(col, param) : col + " = " + param);
    }
    // With no leading values the range is the whole table.
    return s.empty() ? std::string("1 = 1") : s;
  };
  c->quiesce();
  const bool own = !inTransaction();
  if (own) {
    LOGOUT(5, {});
    if (rt::ERRORCODE()) return -1;
  }
  std::int64_t deleted = 0;
  const bool ok = RangeDelete(*c, params, refusedBy, children == Children::Related).remove(meta, table, range, 1, &deleted);
  if (own) {
    if (ok) {
      COMMIT();
      if (!rt::ERRORCODE()) return deleted;
    }
    // The first error is saved because the rollback could replace it. A failed COMMIT may already
    // have ended the transaction, hence the check before ROLLBACK.
    const rt::ErrorState e = rt::saveError();
    if (inTransaction()) ROLLBACK();
    rt::restoreError(e);
    return -1;
  }
  if (!ok) return -1;
  rt::clearError();
  return deleted;
}

}  // namespace db
