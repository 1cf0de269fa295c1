#include "calc/DbCalcSource.h"

#include "calc/DbCalcSourceImpl.h"
#include "calc/OpenEnds.h"

namespace calc::dbread {

void DbCalcSource::open() {
  for (const auto* d : calcTables()) {
    d->access().Open();
    d->access().UseFile(db::UseType::Corrupts);
  }
  caching_ = true;
}

void DbCalcSource::close() {
  for (const auto* d : calcTables()) d->access().Close();
  forget();
  caching_ = false;
  // The run is over: so is the read-ahead's thread, with its connection.
  chain_.reset();
  pool_.reset();
  sumsPool_.reset();
}

void DbCalcSource::endReads() {
  wantReads_ = false;
  db::Connection* c = db::Connection::current();
  if (c && reading_ == c->id()) {
    if (db::Stmt* commit = statement("COMMIT")) {
      commit->step();
      commit->reset();
    }
  }
  reading_ = 0;
}

// While the tables are open, the settings, formats and the current job's
// lines, ledger and purchase orders are read once and kept: a report asks
// for the lines of one job after another.
int DbCalcSource::systems(SYSTEMS_Record& o) {
  if (caching_ && sys_) {
    o = *sys_;
    return 0;
  }
  const int rc = first(SYSTEMS_Decl, "", nullptr, {}, o);
  if (rc == 0 && caching_) sys_ = o;
  return rc;
}

const SYSTEMS_Record* DbCalcSource::keptSystems() {
  if (!caching_) return nullptr;
  if (!sys_) {
    SYSTEMS_Record o;
    if (first(SYSTEMS_Decl, "", nullptr, {}, o) != 0) return nullptr;
    sys_ = o;
  }
  return &*sys_;
}

const JCCOST_Record* DbCalcSource::keptBudgetLine(std::string_view id, int& rc) {
  rc = 0;
  if (!caching_) return nullptr;
  const JobCache& j = indexedLines(splitRecordId(id).jobId, false);
  const auto it = j.byId.find(id);
  // A line kept under another job (an id not made of its own job's) is
  // read on its own.
  return it == j.byId.end() ? nullptr : &j.lines[it->second];
}

const JCCOST_Record* DbCalcSource::keptBudgetLineByMask(std::string_view job, std::string_view mask, int& rc) {
  rc = 0;
  if (!caching_) return nullptr;
  // A material line's figures are among the slim columns.
  const JobCache& j = indexedLines(job, false, true, true);
  const auto it = j.byMask.find(mask);
  if (it != j.byMask.end()) return &j.lines[it->second];
  rc = rt::kRecordNotFound;
  return nullptr;
}

std::span<const JCCOST_Record> DbCalcSource::keptLinesOf(std::string_view job, bool& kept, bool slim) {
  kept = caching_;
  if (!caching_) return {};
  const JobCache& j = jobLinesOf(job, false, slim);
  return {j.lines.data(), j.lineCount};
}

const JCLIMITS_Record* DbCalcSource::keptFormat(std::uint32_t id, int& rc) {
  rc = 0;
  if (!caching_) return nullptr;
  auto it = formats_.find(id);
  if (it == formats_.end()) {
    JCLIMITS_Record o;
    rc = first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
    if (rc != 0) return nullptr;
    CompleteWindowEnds(o);
    it = formats_.emplace(id, o).first;
  }
  return &it->second;
}

int DbCalcSource::budgetLine(std::string_view id, JCCOST_Record& o) {
  if (caching_) {
    const JobCache& j = indexedLines(splitRecordId(id).jobId, true);
    const auto it = j.byId.find(id);
    if (it != j.byId.end()) {
      o = j.lines[it->second];
      return 0;
    }
  }
  return first(JCCOST_Decl, "RecordID", "KEYRECORDID", {txt(id)}, o);
}

int DbCalcSource::budgetLineByMask(std::string_view job, std::string_view mask, JCCOST_Record& o) {
  if (caching_) {
    // The kept lines are all of the job's: a mask not among them has no
    // line (a labor line asks for its material line, which many lack).
    const JobCache& j = indexedLines(job, true, false, true);
    const auto it = j.byMask.find(mask);
    if (it == j.byMask.end()) return rt::kRecordNotFound;
    o = j.lines[it->second];
    return 0;
  }
  return first(JCCOST_Decl, "JobID,EntryMask", "KEYJOBCODETYPE", {txt(job), txt(mask)}, o);
}

int DbCalcSource::format(std::uint32_t id, JCLIMITS_Record& o) {
  if (caching_) {
    auto it = formats_.find(id);
    if (it != formats_.end()) {
      o = it->second;
      return 0;
    }
    const int rc = first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
    if (rc != 0) return rc;
    CompleteWindowEnds(o);
    formats_.emplace(id, o);
    return rc;
  }
  const int rc = first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
  if (rc == 0) CompleteWindowEnds(o);
  return rc;
}

// The headers of the current job's lines come with the lines; any other
// is read on its own.
int DbCalcSource::changeOrderHeader(std::int32_t id, JCCOH_Record& o) {
  if (caching_ && haveJob_) {
    if (!job_.haveChangeOrderHeaders) jobChangeOrders(job_.job);
    const auto it = job_.changeOrderHeaders.find(id);
    if (it != job_.changeOrderHeaders.end()) {
      o = it->second;
      return 0;
    }
  }
  return first(JCCOH_Decl, "COID", "KEYCOID", {num(id)}, o);
}

int DbCalcSource::purchaseOrder(std::uint32_t id, POMASTER_Record& o) {
  if (caching_ && haveJob_) {
    if (!job_.haveOrderHeaders) jobOrders(job_.job);
    const auto it = job_.orderHeaders.find(id);
    if (it != job_.orderHeaders.end()) {
      o = it->second;
      return 0;
    }
  }
  return first(POMASTER_Decl, "POID", "KEYPOID", {num(id)}, o);
}

std::uint64_t DbCalcSource::connectionId() {
  db::Connection* c = db::Connection::current();
  return c ? c->id() : 0;
}

// The current connection; statements kept for another one are dropped.
db::Connection* DbCalcSource::connection() {
  db::Connection* c = db::Connection::current();
  if (c && c->id() != connId_) {
    cache_.clear();  // the connection owns and finalizes its statements
    shapes_.clear();
    connId_ = c->id();
  }
  if (c && wantReads_) startReads(*c);
  return c;
}

void DbCalcSource::startReads(db::Connection& c) {
  wantReads_ = false;
  // A server reads committed rows statement by statement inside a
  // transaction as outside one: there it would only cost two round trips.
  if (c.inTransaction() || db::serverDialect()) return;
  db::Stmt* begin = statement("BEGIN");
  if (!begin) return;
  const int rc = begin->step();
  begin->reset();
  if (rc == db::Stmt::Done) reading_ = c.id();
}

db::Stmt* DbCalcSource::statement(const std::string& sql) {
  db::Connection* c = connection();
  if (!c) return nullptr;
  auto it = cache_.find(sql);
  if (it != cache_.end()) return it->second;
  db::Stmt* st = c->prepare(sql);
  if (st) cache_.emplace(sql, st);
  return st;
}

// A statement kept by the shape of its query.
db::Stmt* DbCalcSource::cached(const std::string& shape) {
  if (!connection()) return nullptr;
  auto it = shapes_.find(shape);
  return it == shapes_.end() ? nullptr : it->second;
}

// SELECT the fields of the table where the named columns equal the bound
// values, in the order of `keyName`.
db::Stmt* DbCalcSource::prepareQuery(const std::string& shape, const db::FileDecl& d, const std::string& where,
                           const char* keyName, const FieldSet& fields) {
  const db::TableMeta& m = d.meta();
  std::string sql = "SELECT " + columnList(m, "", fields) + " FROM " + db::quoteId(d.table);
  std::size_t start = 0;
  int n = 0;
  while (start < where.size()) {
    std::size_t end = where.find(',', start);
    if (end == std::string::npos) end = where.size();
    const std::string col = where.substr(start, end - start);
    const int f = m.findField(col);
    const std::string param = "?" + std::to_string(n + 1);
    sql += (n ? " AND " : " WHERE ") +
           (f >= 0 && nocaseColumn(m, f) ? db::nocaseEquals(db::quoteId(col), param) : db::quoteId(col) + " = " + param);
    ++n;
    start = end + 1;
  }
  // A key that leaves out blank values is a partial index: the same
  // condition lets the database use it (else it reads the whole table).
  const int key = keyName ? m.findKey(keyName) : -1;
  if (key >= 0 && m.keys()[static_cast<std::size_t>(key)].opt()) {
    const auto& k = m.keys()[static_cast<std::size_t>(key)];
    sql += n ? " AND NOT (" : " WHERE NOT (";
    for (std::size_t i = 0; i < k.comps.size(); ++i) {
      const auto& f = m.fields()[static_cast<std::size_t>(k.comps[i].field)];
      sql += (i ? " AND " : "") + db::quoteId(f.column(0)) + " = " + db::zeroLiteral(f);
    }
    sql += ")";
  }
  sql += " ORDER BY " + orderBy(m, keyName, "");
  db::Stmt* st = statement(sql);
  if (st) shapes_.emplace(shape, st);
  return st;
}

db::Stmt* DbCalcSource::query(const db::FileDecl& d, const std::string& where, const char* keyName,
                    std::initializer_list<Bind> binds, const FieldSet& fields) {
  // Statements are found by the query's shape; the SQL text is built once.
  std::string shape = d.name;
  shape += '|';
  shape += where;
  shape += '|';
  if (keyName) shape += keyName;
  shape += '|';
  shape += std::to_string(reinterpret_cast<std::uintptr_t>(&fields));
  db::Stmt* st = cached(shape);
  if (!st) st = prepareQuery(shape, d, where, keyName, fields);
  if (!st) return nullptr;
  st->reset();
  int i = 1;
  for (const Bind& b : binds) {
    if (b.text)
      st->bindText(i, b.s);
    else
      st->bindInt64(i, b.i);
    ++i;
  }
  return st;
}

const FieldSet& DbCalcSource::fieldsOf(const db::FileDecl& d) {
  auto it = all_.find(&d);
  if (it == all_.end()) it = all_.emplace(&d, allFields(d.meta())).first;
  return it->second;
}

}  // namespace calc::dbread

namespace calc {

std::unique_ptr<CalcSource> makeDbCalcSource() { return std::make_unique<dbread::DbCalcSource>(); }

}  // namespace calc
