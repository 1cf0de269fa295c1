#pragma once
// The one way a procedure of the library starts another one by its exported
// name. Procedures call one another this way wherever the callee may not be
// built into this library yet: a missing one shows the host's "not available
// yet" box and answers cancelled, so the caller goes on as after a Cancel.
#include <string>
#include <string_view>

namespace tlyjc {

using ProcedureEntry = void (*)();

// Makes `entry` the procedure answering to `name` (the exported spelling,
// "UpdateJCCOH", "TLYJC:INIT"); a later registration replaces an earlier one
// and a null entry removes it. Tests register stand-ins for procedures the
// library does not build yet.
void RegisterProcedure(std::string_view name, ProcedureEntry entry);

// The entry answering to `name`: a registered one first, then the library's
// own export of that name (a colon in the name becomes an underscore in the
// symbol); null when there is none.
ProcedureEntry FindProcedure(std::string_view name);
bool ProcedureAvailable(std::string_view name);

// Runs the procedure `name` and answers GLOBALRESPONSE as it left it. A
// missing procedure shows "The procedure NAME is not available yet." titled
// "Not Available", sets GLOBALRESPONSE to RequestCancelled and answers it.
int CallProcedure(std::string_view name);

// The text shown for a missing procedure (the host program shows the same).
std::string NotAvailableText(std::string_view name);

}  // namespace tlyjc
