#pragma once
// The miscellaneous library's overview of one job, named in JOBFIELD: its
// customer, managers and status, the contract and what has been billed and
// received, the budget against the cost so far by cost type, and its change
// orders. Read-only; it reads the rows without a record buffer, so the
// caller's buffers are as they were when it returns. The job form's
// GLOBALREQUEST, GLOBALREPORTLIMIT and REPORTFILTER ("HideCloseAll") ask for
// what this overview always is: one window, closed by Close.
extern "C" void OVVIEWJCHEADER();
