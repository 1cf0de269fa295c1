#pragma once
// Small set-up windows of the job browse and the job form.
//
// SETJOBNUMBERLENGTH: before the first job, the number of characters of job
// ids; OK clears JobIdLengthPending (frame/HandOver.h) and, when the length
// changed and SYSTEMS was written, sets JOBIDLEN. With jobs on file it shows
// the length and refuses a change.
// SelectEntryType: sets DrawEntryKind (frame/HandOver.h) to 0 billing phase,
// 1 change order, 2 nothing chosen.
extern "C" {
void SETJOBNUMBERLENGTH();
void SQLTESTPROCEDURE();
void SelectEntryType();
}
