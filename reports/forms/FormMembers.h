#pragma once
// The printed forms from the user's templates, printed or opened in the
// designer as the report designer kit's values ask (kits/ReportDesignerKit.h).
extern "C" {
void PRINTCHANGEORDERSQX();
void PRINTSUBCONTRACTQX();
void PRINTSUBCHANGEORDERQX();
void PRINTOWNERCHANGEORDERQX();
void PRINTCODELISTQX();
void PRINTJOBLISTQX();
}
