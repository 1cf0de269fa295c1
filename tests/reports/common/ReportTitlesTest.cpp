// Every report layout is titled as a user names the report: the title heads
// its preview window and names its print job, so it is never empty and
// never a procedure's name.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ui/ResourceLibrary.h"

namespace {

// "PrintJobListing", "JCAvery5160": one word run together in mixed case.
bool procedureLike(const std::string& title) {
  if (title.find(' ') != std::string::npos) return false;
  for (std::size_t i = 1; i < title.size(); ++i)
    if (std::islower(static_cast<unsigned char>(title[i - 1])) && std::isupper(static_cast<unsigned char>(title[i])))
      return true;
  return false;
}

TEST(ReportTitles, EveryReportLayoutIsTitledInUsersWords) {
  auto& lib = ui::ResourceLibrary::instance();
  int reports = 0;
  for (const std::string& name : lib.names()) {
    if (name.rfind("reports/", 0) != 0) continue;
    const ui::ResourceFile* f = lib.file(name);
    ASSERT_NE(f, nullptr) << name;
    for (const ui::ResourceNode& n : f->nodes) {
      if (n.kind != "report") continue;
      ++reports;
      EXPECT_FALSE(n.text.empty()) << name << "::" << n.label;
      EXPECT_FALSE(procedureLike(n.text)) << name << "::" << n.label << " \"" << n.text << "\"";
    }
  }
  EXPECT_GT(reports, 40);
}

TEST(ReportTitles, ProcedureNamesAreToldFromTitles) {
  EXPECT_TRUE(procedureLike("PrintJCLaborPriceReport"));
  EXPECT_TRUE(procedureLike("PrintJobListing"));
  EXPECT_FALSE(procedureLike("Job Listing"));
  EXPECT_FALSE(procedureLike("KLW Report"));
  EXPECT_FALSE(procedureLike("Change Order (G701)"));
}

}  // namespace
