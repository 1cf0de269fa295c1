#pragma once
// The posting side of the suite's miscellaneous library as the job closing
// uses it: the ledger entries of closing and re-opening jobs, and the copy of
// the company file taken before posting.

// Posts the ledger side of closing (POSTTYPE 8) or re-opening (15) the jobs
// in TAGQUE: per job, balanced "J/C" rows that move its cost to date and its
// billed revenue into the company's closing accounts (SYSTEMS
// ClosingAccount1 closed cost, ClosingAccount2 closed revenue), reversed on
// re-opening, dated today in SELECTEDFISCALPERIOD (the current period when
// none is chosen). Leaves POSTTYPE 99 when every row was written, 0 when one
// failed (the file manager reported it). Writes inside the caller's
// transaction when one is open.
extern "C" void POSTINGCONTROL();

// A whole copy of the company before posting: a company file by SQLite's
// online backup into "Backups" beside it ("<name>-<date>-<time>.tly"), a
// server company by pg_dump into "Backups" of the data folder
// ("<database>-<schema>-<date>-<time>.dump"). False, after saying why, when
// no copy could be made; without pg_dump, false unless the user chooses to
// post without a backup.
bool PREPOSTBACKUP();
