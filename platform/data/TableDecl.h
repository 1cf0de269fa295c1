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

// The calling thread's objects of a table or alias `name`.
#define TLY_DECLARE_OBJECTS(name)                       \
  extern const ::db::FileDecl name##_Decl;              \
  extern thread_local ::db::File name;                  \
  extern thread_local ::db::FILEMANAGER Access_##name;  \
  extern thread_local ::db::RELATIONMANAGER Relate_##name;

// One table: its record type `<table>_Record`, the calling thread's record
// buffer named by the prefix (JCC.CostCode for JCC:CostCode), the file object
// `<table>`, key ids `<prefix>_<key>` (constants shared by all threads), and
// the calling thread's file manager `Access_<table>` and relation manager
// `Relate_<table>`. TLY_DEFINE_TABLE makes them, once, in the data library.
#ifndef TLY_DECLARE_TABLE
#define TLY_DECLARE_TABLE(table, prefix, FIELDS, KEYS)               \
  TLY_RECORD_STRUCT(table##_Record, FIELDS)                          \
  extern thread_local table##_Record prefix;                         \
  const ::db::TableMeta& table##_Meta();                             \
  struct table##_KeyIndex {                                          \
    enum : int { KEYS(TLY_KEY_ENUM) tlyKeyCount };                   \
  };                                                                 \
  TLY_DECLARE_OBJECTS(table)                                         \
  TLY_KEY_CONSTS(table, prefix, KEYS)
#endif

// An alias: the same table under another name, with a buffer, file object,
// key ids (<alias prefix>_<key>) and managers of its own.
#ifndef TLY_DECLARE_ALIAS
#define TLY_DECLARE_ALIAS(alias, table, prefix)                  \
  using alias##_Record = table##_Record;                         \
  extern thread_local alias##_Record prefix;                     \
  using alias##_KeyIndex = table##_KeyIndex;                     \
  TLY_DECLARE_OBJECTS(alias)                                     \
  TLY_KEY_CONSTS(alias, prefix, TLY_KEYS_##table)
#endif

// A work file of text lines read and written record by record (IMPORT,
// EXPORT): record type, buffer and the calling thread's file object.
#ifndef TLY_DECLARE_TEXTFILE
#define TLY_DECLARE_TEXTFILE(file, prefix, FIELDS) \
  TLY_RECORD_STRUCT(file##_Record, FIELDS)         \
  extern thread_local file##_Record prefix;        \
  const ::db::TableMeta& file##_Meta();            \
  extern const ::db::FileDecl file##_Decl;         \
  extern thread_local ::db::TextFile file;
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
  thread_local name##_Record prefix;                                                            \
  namespace {                                                                                   \
  ::db::File& name##_ThreadFile() { return name; }                                              \
  ::db::FILEMANAGER& name##_ThreadAccess() { return Access_##name; }                            \
  ::db::RELATIONMANAGER& name##_ThreadRelate() { return Relate_##name; }                        \
  }                                                                                             \
  const ::db::FileDecl name##_Decl{#name, #prefix, #table, &table##_Meta, &name##_ThreadFile,   \
                                   &name##_ThreadAccess, &name##_ThreadRelate};                 \
  thread_local ::db::File name(name##_Decl, &prefix);                                           \
  thread_local ::db::FILEMANAGER Access_##name(name);                                           \
  thread_local ::db::RELATIONMANAGER Relate_##name(Access_##name);                              \
  [[maybe_unused]] static const bool name##_Registered = (::db::registerFile(name##_Decl), true);

#define TLY_DEFINE_TABLE(table, prefix)                           \
  TLY_DEFINE_META(table, TLY_FIELDS_##table, TLY_KEYS_##table)    \
  TLY_DEFINE_OBJECTS(table, table, prefix)

#define TLY_DEFINE_ALIAS(alias, table, prefix) TLY_DEFINE_OBJECTS(alias, table, prefix)

// Lines end with "\n" in IMPORT3 and "\r\n" in the others (db::textLineEnd).
#define TLY_DEFINE_TEXTFILE(file, prefix)                                              \
  TLY_DEFINE_META(file, TLY_FIELDS_##file, TLY_NO_KEYS)                                         \
  thread_local file##_Record prefix;                                                            \
  namespace {                                                                                   \
  ::db::File& file##_ThreadFile() { return file; }                                              \
  }                                                                                             \
  const ::db::FileDecl file##_Decl{#file, #prefix, nullptr, &file##_Meta, &file##_ThreadFile,  \
                                   nullptr, nullptr};                                           \
  thread_local ::db::TextFile file(file##_Decl, &prefix, ::db::textLineEnd(#file));                              \
  [[maybe_unused]] static const bool file##_Registered = (::db::registerFile(file##_Decl), true);
#define TLY_NO_KEYS(K)

// Blanks a record (CLEAR(JCH)).
template <typename R>
  requires R::tlyRecord
void CLEAR(R& rec) {
  rec = R{};
}
