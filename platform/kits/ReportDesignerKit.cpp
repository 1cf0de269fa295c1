#include "kits/ReportDesignerKit.h"

namespace kits {

rt::FString<250> FRB_REPORTFILENAME;
rt::FString<250> FRB_REPORTSEARCHPATH;
std::int32_t FRB_REPORTEDITACTION = 0;

}  // namespace kits
