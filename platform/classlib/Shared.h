#pragma once
// The data library's globals the class library reads, in one place: the
// calling thread's request and response, and the switches that change how
// windows behave.
#include <cstdint>
#include <functional>
#include <string_view>

namespace classlib {

std::uint8_t& RequestGlobal();   // GLOBALREQUEST of the calling thread
std::uint8_t& ResponseGlobal();  // GLOBALRESPONSE of the calling thread
bool AudibleBeeps();             // GLO:AUDIBLEBEEPS
bool PreserveWindowLocations();  // PRESERVEWINDOWLOCATIONS
bool RecordCounts();             // GLO:RECORDCOUNTS
std::int64_t GreenBar();         // GLO:LISTBOXGREENBAR, -1 none

// Beeps when GLO:AUDIBLEBEEPS is on.
void AudibleBeep();

// The standard warnings the class library raises (23 cancel, 32 delete, 37
// record added, 38 record changed by another station…). The library frame
// installs its own at load; the built-in one knows the texts the class
// library uses, and shows a warning the hook answers -1 for.
using WarningHook = std::function<int(int number, std::string_view t1, std::string_view t2)>;
void SetWarningHook(WarningHook hook);
int StandardWarning(int number, std::string_view t1 = {}, std::string_view t2 = {});

}  // namespace classlib
