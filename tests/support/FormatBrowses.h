#pragma once
// The saved-format browses of the report families, as their menus start
// them, and the limits forms that edit their formats.
extern "C" {
void BROWSEJCANALYSISLIMITS();
void BROWSEJCSUMMARYLIMITS();
void BROWSEJCDETAILLIMITS();
void BROWSEJCBONDINGLIMITS();
void BROWSEJCUNITLIMITS();
void BROWSEFIELDREPORTLIMITS();
void BROWSEJOBLISTLIMITS();
void BROWSEJOBTOTALSBYCLASSLIMITS();
void BROWSEJCCODELISTLIMITS();
void BROWSECHANGEORDERLISTLIMITS();
void BROWSEEQUIPMENTUSAGEBYJOBLIMITS();
void BROWSEUNIVERSALREPORTLIMITS();

void UpdateJCAnalysisLimits();
void UPDATEJCSUMMARYLIMITS();
void UPDATEJCDETAILLIMITS();
void UPDATEJCBONDINGLIMITS();
void UpdateJCUnitLimits();
void UpdateFieldReportLimits();
void UpdateJobListLimits();
void UpdateJobTotalsByClassLimits();
void UpdateJCCodeListLimits();
void UPDATECHANGEORDERLISTLIMITS();
void UPDATEEQUIPMENTUSAGEBYJOBLIMITS();
void UPDATEUNIVERSALREPORTLIMITS();
}
