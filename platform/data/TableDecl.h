#pragma once
// The one way a table (or a queue row) is declared. A declaration lists the
// fields in record order and the keys; the record type, the SQLite schema and
// the field metadata all come from it, so nothing is described twice.
//
//   #define TLY_FIELDS_JCCOST(F)        \
//     F(TEXT, RecordID, 24)             \
//     F(DECIMAL, CurrentBudget, 15, 2)  \
//     F(DECIMAL_A, Monthly, 15, 2, 12)  \
//     F(BYTE, Status)
//   #define TLY_KEYS_JCCOST(K)          \
//     K(KEYRECORDID, UNIQUE, "RecordID")  \
//     K(KEYJOBCODE, DUP | NOCASE, "JobID,CostCode,-CostType")
//
// Field kinds: TEXT(n), CSTRING(n), BYTE, SHORT, USHORT, LONG, ULONG, DATE,
// TIME, DECIMAL(p,s), REAL, MEMO(n), BLOB, and the arrays TEXT_A(n,dim),
// DECIMAL_A(p,s,dim), BYTE_A(dim), SHORT_A(dim), USHORT_A(dim), LONG_A(dim),
// ULONG_A(dim), DATE_A(dim), TIME_A(dim), REAL_A(dim).
// Key flags: DUP, UNIQUE, NOCASE, OPT (rows whose key fields are all blank or
// zero are left out), PRIMARY, AUTO (the last component is numbered on insert).
// Components: field names separated by commas, '-' before a name for
// descending order.
#include <array>
#include <cstdint>
#include <string>

#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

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
#define TLY_RECORD_STRUCT(type, FIELDS) \
  struct type {                         \
    FIELDS(TLY_MEMBER)                  \
  };

// One table: its record type `<table>_Record` and the calling thread's record
// buffer named by the prefix (JCC.CostCode for JCC:CostCode). The table layer
// adds the file object, keys, file and relation managers.
#ifndef TLY_DECLARE_TABLE
#define TLY_DECLARE_TABLE(table, prefix, FIELDS, KEYS) \
  TLY_RECORD_STRUCT(table##_Record, FIELDS)            \
  extern thread_local table##_Record prefix;
#endif
// An alias: the same table under another name, with a buffer of its own.
#ifndef TLY_DECLARE_ALIAS
#define TLY_DECLARE_ALIAS(alias, table, prefix) \
  using alias##_Record = table##_Record;        \
  extern thread_local alias##_Record prefix;
#endif
