#pragma once
// Forms of the miscellaneous library over one row of a shared table, by the
// request in GLOBALREQUEST (insert, change, delete or view), answering in
// GLOBALRESPONSE.

// One value of a drop list: the list is named in REPORTFILTER for an insert
// (the value the caller typed may stand primed in DPL:StringVal); change,
// delete and view work on the DROPLIST buffer. A blank value, or one the
// list already holds, is refused.
extern "C" void UPDATEDROPLIST();

// One attachment row in the IMAGES buffer. An insert keeps the owner the
// caller primed (IMG:Type, IMG:NumericID, IMG:StringID), asks for a file
// and stores its content with the row; a change edits the caption; a delete
// removes the row and its content together.
extern "C" void UPDATEIMAGES();
