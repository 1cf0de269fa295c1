#pragma once
// The miscellaneous library's view of one purchase order: the order in the
// POMASTER buffer, its vendor in APVENDOR and all its lines, the line in
// the PODETAIL buffer highlighted. It reads the lines without a record
// buffer, so the caller's buffers are as they were when it returns.
extern "C" void OVVIEWPO();
