/*
 * Declares three tables and an alias of the first through macros. Each field list and key list is
 * itself a macro that applies the macro it is given to every entry, and the declare calls tie a
 * pair of lists to a table name and a short prefix. TestTables.cpp holds the matching definitions,
 * so a new table needs an entry in both. TSTCOST rows link to TSTJOB by JobID, once
 * relateCostsToJobs has been called.
 */
#pragma once
// Small tables for the table layer's tests.
#include "data/TableDecl.h"

// TestTables.cpp names Status, Name and Contract as strings in its index declarations, so a field
// renamed here must be renamed there by hand.
#define TLY_FIELDS_TSTJOB(F)   \
  F(TEXT, JobID, 10)           \
  F(TEXT, Name, 30)            \
  F(BYTE, Status)              \
  F(DATE, Started)             \
  F(DECIMAL, Contract, 15, 2)  \
  F(REAL, Ratio)               \
  F(DECIMAL_A, Monthly, 11, 2, 3) \
  F(MEMO, Notes, 1000)
// KEYJOBID ignores case but a view's filter compares bytes: for 'j2' the key leads to J2, which
// the filter then rejects.
#define TLY_KEYS_TSTJOB(K)                    \
  K(KEYJOBID, UNIQUE | NOCASE, "JobID")       \
  K(KEYNAME, DUP | NOCASE, "Name,JobID")      \
  K(KEYSTARTED, DUP, "-Started,JobID")
// TJ names the record buffer (TJ.Name) and prefixes the keys (TJ_KEYJOBID) and the fields in
// filter texts (TJ:Name).
TLY_DECLARE_TABLE(TSTJOB, TJ, TLY_FIELDS_TSTJOB, TLY_KEYS_TSTJOB)
TLY_DECLARE_ALIAS(TSTJOBALIAS, TSTJOB, TJA)

#define TLY_FIELDS_TSTCOST(F) \
  F(TEXT, JobID, 10)          \
  F(LONG, LineNo)             \
  F(TEXT, CostCode, 10)       \
  F(TEXT, CostType, 1)        \
  F(DECIMAL, Budget, 15, 2)
#define TLY_KEYS_TSTCOST(K)                          \
  K(KEYJOBLINE, UNIQUE | AUTO, "JobID,LineNo")       \
  K(KEYJOBCODE, DUP | NOCASE, "JobID,CostCode,CostType") \
  K(KEYCODE, DUP | OPT, "CostCode")
TLY_DECLARE_TABLE(TSTCOST, TC, TLY_FIELDS_TSTCOST, TLY_KEYS_TSTCOST)

// One field of every kind, for what the layer does to each alike.
#define TLY_FIELDS_TSTKINDS(F)     \
  F(LONG, Id)                      \
  F(TEXT, Code, 8)                 \
  F(CSTRING, Label, 12)            \
  F(BYTE, Flag)                    \
  F(SHORT, Small)                  \
  F(USHORT, Count)                 \
  F(ULONG, Big)                    \
  F(DATE, Day)                     \
  F(TIME, Clock)                   \
  F(DECIMAL, Amount, 15, 2)        \
  F(DECIMAL, Wide, 31, 4)          \
  F(REAL, Ratio)                   \
  F(MEMO, Notes, 500)              \
  F(BLOB, Picture)                 \
  F(TEXT_A, Names, 6, 2)           \
  F(DECIMAL_A, Wides, 25, 2, 2)    \
  F(BYTE_A, Bits, 2)               \
  F(SHORT_A, Shorts, 2)            \
  F(USHORT_A, Ushorts, 2)          \
  F(LONG_A, Longs, 2)              \
  F(ULONG_A, Ulongs, 2)            \
  F(DATE_A, Days, 2)               \
  F(TIME_A, Clocks, 2)             \
  F(REAL_A, Ratios, 2)
#define TLY_KEYS_TSTKINDS(K)            \
  K(KEYID, UNIQUE | AUTO, "Id")         \
  K(KEYCODE, UNIQUE | OPT, "Code")
TLY_DECLARE_TABLE(TSTKINDS, TK, TLY_FIELDS_TSTKINDS, TLY_KEYS_TSTKINDS)

// TSTCOST rows belong to their TSTJOB (cascading deletes and updates), for
// the relation manager's tests; declared once per process.
void relateCostsToJobs();
