/*
 * Declares the scheduled activities of a job, with their durations and sort positions.
 */
#pragma once
#include "data/TableDecl.h"

/* In 32 bits, a DurationAdjustment of -3 days is held as 4294967293, so it has to be read as
   signed before it is compared or shown. */
#define TLY_FIELDS_JCACT(F) \
  F(ULONG, ActivityID) \
  F(TEXT, Description, 50) \
  F(TEXT, JobID, 10) \
  F(ULONG, OriginalDuration) \
  /* signed count of days held in the unsigned field (two's complement) */ \
  F(ULONG, DurationAdjustment) \
  F(ULONG, CurrentDuration) \
  F(ULONG, Sort) \
  F(TEXT, Number, 20) \
  F(LONG, TempSort)
#define TLY_KEYS_JCACT(K) \
  K(KEYACTIVITYID, UNIQUE | AUTO, "ActivityID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYJOBSORT, DUP | NOCASE, "JobID,TempSort") \
  K(KEYSORT, DUP, "Sort") \
  K(KEYTEMPSORT, DUP, "TempSort")
TLY_DECLARE_TABLE(JCACT, JCA, TLY_FIELDS_JCACT, TLY_KEYS_JCACT)
