#pragma once
// The data library's work files: text files read and written line by line.
#include "data/TableDecl.h"

#if !__has_include("data/tables/IMPORT.h")
// A copy of an import file whose lines end with CR LF.
#define TLY_FIELDS_IMPORT(F) F(TEXT, Line, 1024)
TLY_DECLARE_TEXTFILE(IMPORT, IMP, TLY_FIELDS_IMPORT)
#endif
#if !__has_include("data/tables/IMPORT3.h")
// A copy of an import file whose lines end with LF alone.
#define TLY_FIELDS_IMPORT3(F) F(TEXT, Line, 94)
TLY_DECLARE_TEXTFILE(IMPORT3, IMP3, TLY_FIELDS_IMPORT3)
#endif
#if !__has_include("data/tables/EXPORT.h")
// Export lines written by reports.
#define TLY_FIELDS_EXPORT(F) F(TEXT, Line, 256)
TLY_DECLARE_TEXTFILE(EXPORT, EXP, TLY_FIELDS_EXPORT)
#endif
