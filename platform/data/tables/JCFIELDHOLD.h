#pragma once
#include "data/TableDecl.h"

// Ours: the Field Reports window that holds a job's pending field report
// entries. The entries live on the job's shared budget lines, so they belong
// to one station at a time; another station opening the job reads them.
// Station names the window ("host:pid:n"); Seen is when it last took or
// worked on the entries (seconds since 1970).
#define TLY_FIELDS_JCFIELDHOLD(F) \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(TEXT, Station, 80) \
  F(LONG, Seen)
#define TLY_KEYS_JCFIELDHOLD(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, UNIQUE | NOCASE, "JobID")
TLY_DECLARE_TABLE(JCFIELDHOLD, JCFH, TLY_FIELDS_JCFIELDHOLD, TLY_KEYS_JCFIELDHOLD)
