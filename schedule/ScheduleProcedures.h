#pragma once
// The scheduling procedures. The exported ones are reached by name from the
// host program and from other libraries; the others are called directly.

extern "C" {
void BROWSECPSJOB();
void UPDATECRITICALPATH();
void UPDATECPSLIMITS();
void PRINTNETWORKDIAGRAM();
}

namespace tlyjc {
void UpdateJCAct();
void LookupActivities();
void BrowseCPSLimits();
}  // namespace tlyjc
