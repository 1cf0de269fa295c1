// The one place where every table's buffers, file objects, managers and
// metadata are defined.
#include "data/TableDecl.h"

#if __has_include("data/tables/AllTables.h")
#include "data/tables/AllTables.h"
#endif

#ifdef TLY_ALL_TABLES
#define TLY_DEF_TABLE_ENTRY(table, prefix, ...) TLY_DEFINE_TABLE(table, prefix)
TLY_ALL_TABLES(TLY_DEF_TABLE_ENTRY)
#endif
#ifdef TLY_ALL_ALIASES
#define TLY_DEF_ALIAS_ENTRY(alias, table, prefix, ...) TLY_DEFINE_ALIAS(alias, table, prefix)
TLY_ALL_ALIASES(TLY_DEF_ALIAS_ENTRY)
#endif
#ifdef TLY_TEXT_FILES
TLY_TEXT_FILES(TLY_DEF_TABLE_ENTRY)
#endif
