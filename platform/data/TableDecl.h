#pragma once
// The one way a table (or a queue row) is declared. A declaration lists the
// fields in record order and the keys; the record type, the SQLite schema and
// the field metadata all come from it, so nothing is described twice.
//
//   #define TLY_FIELDS_JCCOST(F)  <backslash-continued lines:>
//     F(TEXT, RecordID, 24)
//     F(DECIMAL, CurrentBudget, 15, 2)
//     F(DECIMAL_A, Monthly, 15, 2, 12)
//     F(BYTE, Status)
//   #define TLY_KEYS_JCCOST(K)
//     K(KEYRECORDID, UNIQUE, "RecordID")
//     K(KEYJOBCODE, DUP | NOCASE, "JobID,CostCode,-CostType")
//   TLY_DECLARE_TABLE(JCCOST, JCC, TLY_FIELDS_JCCOST, TLY_KEYS_JCCOST)
//
// Field kinds: TEXT(n), CSTRING(n), BYTE, SHORT, USHORT, LONG, ULONG, DATE,
// TIME, DECIMAL(p,s), REAL, MEMO(n), BLOB, and the arrays TEXT_A(n,dim),
// DECIMAL_A(p,s,dim), BYTE_A(dim), SHORT_A(dim), USHORT_A(dim), LONG_A(dim),
// ULONG_A(dim), DATE_A(dim), TIME_A(dim), REAL_A(dim).
// Key flags: DUP, UNIQUE, NOCASE, OPT (rows whose key fields are all blank or
// zero are left out), PRIMARY, AUTO (the last component is numbered on insert).
// A key is unique only with UNIQUE or PRIMARY; without either it allows
// duplicates (DUP may be written for clarity).
// Components: field names separated by commas, '-' before a name for
// descending order.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/RelationManager.h"
#include "db/TextFile.h"

// --- record members ---------------------------------------------------------
#define TLY_MEMBER(kind, name, ...) TLY_MEMBER_##kind(name, __VA_ARGS__)
#define TLY_MEMBER_TEXT(name, n, ...) ::rt::FString<n> name;
#define TLY_MEMBER_CSTRING(name, n, ...) ::rt::FString<n> name;
#define TLY_MEMBER_BYTE(name, ...) std::uint8_t name = 0;
#define TLY_MEMBER_SHORT(name, ...) std::int16_t name = 0;
#define TLY_MEMBER_USHORT(name, ...) std::uint16_t name = 0;
#define TLY_MEMBER_LONG(name, ...) std::int32_t name = 0;
#define TLY_MEMBER_ULONG(name, ...) std::uint32_t name = 0;
#define TLY_MEMBER_DATE(name, ...) ::rt::Date name = 0;
#define TLY_MEMBER_TIME(name, ...) ::rt::Time name = 0;
#define TLY_MEMBER_DECIMAL(name, p, s, ...) ::rt::Dec<p, s> name;
#define TLY_MEMBER_REAL(name, ...) double name = 0;
#define TLY_MEMBER_MEMO(name, n, ...) std::string name;
#define TLY_MEMBER_BLOB(name, ...) std::string name;
#define TLY_MEMBER_TEXT_A(name, n, dim, ...) std::array<::rt::FString<n>, dim> name;
#define TLY_MEMBER_DECIMAL_A(name, p, s, dim, ...) std::array<::rt::Dec<p, s>, dim> name{};
#define TLY_MEMBER_BYTE_A(name, dim, ...) std::array<std::uint8_t, dim> name{};
#define TLY_MEMBER_SHORT_A(name, dim, ...) std::array<std::int16_t, dim> name{};
#define TLY_MEMBER_USHORT_A(name, dim, ...) std::array<std::uint16_t, dim> name{};
#define TLY_MEMBER_LONG_A(name, dim, ...) std::array<std::int32_t, dim> name{};
#define TLY_MEMBER_ULONG_A(name, dim, ...) std::array<std::uint32_t, dim> name{};
#define TLY_MEMBER_DATE_A(name, dim, ...) std::array<::rt::Date, dim> name{};
#define TLY_MEMBER_TIME_A(name, dim, ...) std::array<::rt::Time, dim> name{};
#define TLY_MEMBER_REAL_A(name, dim, ...) std::array<double, dim> name{};

// A record type named `type` with the fields of FIELDS(F).
#define TLY_RECORD_STRUCT(type, FIELDS)      \
  struct type {                              \
    static constexpr bool tlyRecord = true;  \
    FIELDS(TLY_MEMBER)                       \
  };


// --- iteration with two fixed arguments (key constants need the prefix) ------
#define TLY_PARENS ()
#define TLY_EXPAND(...) TLY_EXPAND3(TLY_EXPAND3(TLY_EXPAND3(TLY_EXPAND3(__VA_ARGS__))))
#define TLY_EXPAND3(...) TLY_EXPAND2(TLY_EXPAND2(TLY_EXPAND2(TLY_EXPAND2(__VA_ARGS__))))
#define TLY_EXPAND2(...) TLY_EXPAND1(TLY_EXPAND1(TLY_EXPAND1(TLY_EXPAND1(__VA_ARGS__))))
#define TLY_EXPAND1(...) __VA_ARGS__
#define TLY_FOR_EACH2(M, a, b, ...) __VA_OPT__(TLY_EXPAND(TLY_FOR_EACH2_H(M, a, b, __VA_ARGS__)))
#define TLY_FOR_EACH2_H(M, a, b, x, ...) M(a, b, x) __VA_OPT__(TLY_FOR_EACH2_AGAIN TLY_PARENS(M, a, b, __VA_ARGS__))
#define TLY_FOR_EACH2_AGAIN() TLY_FOR_EACH2_H
#define TLY_CALL(m, args) m args

#define TLY_KEY_ENUM(name, flags, comps) name,
#define TLY_KEY_LIST(name, flags, comps) , name
#define TLY_KEY_CONST(decl, prefix, name) \
  inline constexpr ::db::Key prefix##_##name{&decl##_Decl, decl##_KeyIndex::name};
#define TLY_KEY_CONSTS(decl, prefix, KEYS) TLY_CALL(TLY_FOR_EACH2, (TLY_KEY_CONST, decl, prefix KEYS(TLY_KEY_LIST)))

// --- choosing by name ----------------------------------------------------------
// TLY_CHOOSE(probe, a, b) gives `a` when `probe` expands to a comma, else `b`.
#define TLY_THIRD(x, y, z, ...) z
#define TLY_CHOOSE(probe, a, b) TLY_CHOOSE_I(probe, a, b)
#define TLY_CHOOSE_I(...) TLY_THIRD(__VA_ARGS__, )

// Tables whose prefix is their own name (JCCOD:CODID, NEXT(JCCOD)): one object
// is both the record buffer and the file. Add a line here for a new one.
#define TLY_SAMENAME_JCCOD_JCCOD ,
#define TLY_SAMENAME_JCCOH_JCCOH ,
#define TLY_SAMENAME_PRWC_PRWC ,
// The work files are text files, not SQLite tables.
#define TLY_TEXTFILE_IMPORT ,
#define TLY_TEXTFILE_IMPORT3 ,
#define TLY_TEXTFILE_EXPORT ,

#define TLY_FILE_TYPE(name) TLY_CHOOSE(TLY_TEXTFILE_##name, ::db::TextFile, ::db::File)
#define TLY_SQL_TABLE(name, table) TLY_CHOOSE(TLY_TEXTFILE_##name, nullptr, #table)

// The calling thread's objects of a table or alias `name`.
#define TLY_DECLARE_OBJECTS(name)                       \
  extern const ::db::FileDecl name##_Decl;              \
  extern thread_local ::db::FILEMANAGER Access_##name;  \
  extern thread_local ::db::RELATIONMANAGER Relate_##name;

// Buffer and file object: two objects, or one when the names are the same.
#define TLY_DECLARE_BUFFER_AND_FILE(name, type, prefix) \
  TLY_CHOOSE(TLY_SAMENAME_##name##_##prefix, TLY_DECLARE_BF_ONE, TLY_DECLARE_BF_TWO)(name, type, prefix)
#define TLY_DECLARE_BF_TWO(name, type, prefix)   \
  extern thread_local type##_Record prefix;      \
  extern thread_local TLY_FILE_TYPE(name) name;
#define TLY_DECLARE_BF_ONE(name, type, prefix)                                      \
  struct name##_Object : type##_Record, TLY_FILE_TYPE(name) {                       \
    name##_Object();                                                                \
    name##_Object& operator=(const type##_Record& r) {                              \
      static_cast<type##_Record&>(*this) = r;                                       \
      return *this;                                                                 \
    }                                                                               \
  };                                                                                \
  extern thread_local name##_Object name;

// One table: its record type `<table>_Record`, the calling thread's record
// buffer named by the prefix (JCC.CostCode for JCC:CostCode), the file object
// `<table>`, key ids `<prefix>_<key>` (constants shared by all threads), and
// the calling thread's file manager `Access_<table>` and relation manager
// `Relate_<table>`. TLY_DEFINE_TABLE makes them, once, in the data library.
#ifndef TLY_DECLARE_TABLE
#define TLY_DECLARE_TABLE(table, prefix, FIELDS, KEYS)               \
  TLY_RECORD_STRUCT(table##_Record, FIELDS)                          \
  const ::db::TableMeta& table##_Meta();                             \
  struct table##_KeyIndex {                                          \
    enum : int { KEYS(TLY_KEY_ENUM) tlyKeyCount };                   \
  };                                                                 \
  TLY_DECLARE_OBJECTS(table)                                         \
  TLY_DECLARE_BUFFER_AND_FILE(table, table, prefix)                  \
  TLY_KEY_CONSTS(table, prefix, KEYS)
#endif

// An alias: the same table under another name, with a buffer, file object,
// key ids (<alias prefix>_<key>) and managers of its own.
#ifndef TLY_DECLARE_ALIAS
#define TLY_DECLARE_ALIAS(alias, table, prefix)                  \
  using alias##_Record = table##_Record;                         \
  using alias##_KeyIndex = table##_KeyIndex;                     \
  TLY_DECLARE_OBJECTS(alias)                                     \
  TLY_DECLARE_BUFFER_AND_FILE(alias, table, prefix)              \
  TLY_KEY_CONSTS(alias, prefix, TLY_KEYS_##table)
#endif

// --- definitions (once each, in the data library) -----------------------------
#define TLY_FIELD_META(kind, name, ...) \
  ::db::fieldMetaOf(&TlyRec::name, #name, ::db::FieldKind::kind __VA_OPT__(, ) __VA_ARGS__),
#define TLY_KEY_META(name, flags, comps)                   \
  ::db::KeyMeta{#name,                                     \
                [] {                                       \
                  using namespace ::db::keyflags;          \
                  return static_cast<unsigned>(flags);     \
                }(),                                       \
                comps,                                     \
                {}},

#define TLY_DEFINE_META(table, FIELDS, KEYS)                                                  \
  const ::db::TableMeta& table##_Meta() {                                                     \
    using TlyRec = table##_Record;                                                            \
    static const ::db::TableMeta meta(#table, sizeof(TlyRec), {FIELDS(TLY_FIELD_META)},       \
                                      {KEYS(TLY_KEY_META)});                                  \
    return meta;                                                                              \
  }

#define TLY_DEFINE_OBJECTS(name, table, prefix)                                                 \
  TLY_CHOOSE(TLY_SAMENAME_##name##_##prefix, TLY_DEFINE_BF_ONE, TLY_DEFINE_BF_TWO)(name, table, prefix) \
  namespace {                                                                                   \
  ::db::File& name##_ThreadFile() { return name; }                                              \
  ::db::FILEMANAGER& name##_ThreadAccess() { return Access_##name; }                            \
  ::db::RELATIONMANAGER& name##_ThreadRelate() { return Relate_##name; }                        \
  }                                                                                             \
  const ::db::FileDecl name##_Decl{#name, #prefix, TLY_SQL_TABLE(name, table), &table##_Meta,   \
                                   &name##_ThreadFile, &name##_ThreadAccess, &name##_ThreadRelate}; \
  thread_local ::db::FILEMANAGER Access_##name(name);                                           \
  thread_local ::db::RELATIONMANAGER Relate_##name(Access_##name);                              \
  [[maybe_unused]] static const bool name##_Registered = (::db::registerFile(name##_Decl), true);
#define TLY_DEFINE_BF_TWO(name, table, prefix) \
  thread_local table##_Record prefix;          \
  thread_local TLY_FILE_TYPE(name) name(name##_Decl, &prefix);
#define TLY_DEFINE_BF_ONE(name, table, prefix)                                                 \
  name##_Object::name##_Object()                                                               \
      : TLY_FILE_TYPE(name)(name##_Decl, static_cast<table##_Record*>(this)) {}                \
  thread_local name##_Object name;

#define TLY_DEFINE_TABLE(table, prefix)                           \
  TLY_DEFINE_META(table, TLY_FIELDS_##table, TLY_KEYS_##table)    \
  TLY_DEFINE_OBJECTS(table, table, prefix)

#define TLY_DEFINE_ALIAS(alias, table, prefix) TLY_DEFINE_OBJECTS(alias, table, prefix)

// Blanks a record (CLEAR(JCH)); CLEAR(JCHEADER) blanks the file's buffer.
// Both spellings, CLEAR(...) and db::CLEAR(...), reach the same overloads.
namespace db {
template <typename R>
  requires(R::tlyRecord && !std::is_base_of_v<::db::File, R>)
void CLEAR(R& rec) {
  rec = R{};
}
}  // namespace db
using db::CLEAR;
