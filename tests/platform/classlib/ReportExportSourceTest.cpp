#include "classlib/ReportExportSource.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "data/Globals.h"
#include "report/ReportExport.h"
#include "support/Files.h"

// The preview's "Export This Report" writes what the report copied into the
// shared export queue, one line each, trailing blanks cut.
TEST(ReportExportSource, WritesTheSharedExportQueue) {
  {
    auto guard = RXQUEUE.lock();
    RXQUEUE.free();
    for (const char* line : {"Job\tCost   ", "100\t12.50"}) {
      RXQUEUE.Line = line;
      RXQUEUE.add();
    }
  }
  classlib::InstallReportExportSource();
  const std::string path = ::testing::TempDir() + "rx-export.txt";
  report::setExportDestinationChooser([&](const std::string&) { return path; });
  EXPECT_EQ(report::REPORTEXPORT(), 0);
  EXPECT_EQ(tlytest::slurp(path), "Job\tCost\n100\t12.50\n");
  report::setExportDestinationChooser({});
  report::setExportSource({});
  std::remove(path.c_str());
  auto guard = RXQUEUE.lock();
  RXQUEUE.free();
}
