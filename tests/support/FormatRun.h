#pragma once
// A stored limits format run as its family's browse starts it: the analysis
// reads the job and group queues the browse fills from the format, a
// summary is handed the format, a listing is its procedure by name.
#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/CallByName.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/summary/SummaryServer.h"

namespace tlytest {

enum class FormatFamily { Analysis, Summary, Procedure };

inline void runFormat(FormatFamily family, const JCLIMITS_Record& f, const char* procedure) {
  JCL = f;
  REPORTFILTER = std::to_string(f.LimitID);
  switch (family) {
    case FormatFamily::Analysis:
      tlyjc::FillJobListQueue(f);
      tlyjc::FillGroupQueue(f.Groups.clip());
      JCANALYSISSERVER();
      break;
    case FormatFamily::Summary:
      tlyjc::summary::PrintSummaryFormat(f);
      break;
    case FormatFamily::Procedure:
      tlyjc::CallProcedure(procedure);
      break;
  }
}

}  // namespace tlytest
