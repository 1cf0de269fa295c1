// An envelope written to a PDF that the user asked to view: the desktop's
// program for PDF files opens it, or the user is told that none does, with
// the file's whole path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Globals.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/qt/QtRenderers.h"
#include "siblings/AddressTools.h"
#include "support/QtTestSupport.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/OpenFile.h"

namespace {

// The preview, where the user picks "Generate PDF File".
struct PdfChosen : report::PreviewHost {
  void run(report::PreviewSession& s) override {
    s.choose(0);
    if (!s.finished()) s.close();
  }
};

TEST(EnvelopeView, APdfNoProgramOpensIsToldWithItsPath) {
  qttest::app();
  tlytest::TempDir dir;
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly"))) << db::Company::message();
  report::qt::installQtRenderers(false);
  const auto previous = report::previewHost();
  report::installPreviewHost(std::make_shared<PdfChosen>());
  const std::string viewer = dir.write("viewer.sh", "#!/bin/sh\nexit 0\n");
  ::chmod(viewer.c_str(), 0700);
  struct Case {
    const char* opener;
    std::string told;  // empty: no box
  } cases[] = {
      {"viewer.sh", ""},
      {"no-such-viewer", "No program associated with this file\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ui::SetDesktopOpener(dir.file(c.opener));
    const std::string pdf = dir.file(std::string("envelope-") + c.opener + ".pdf");
    ui::Script s;
    s.file(pdf).answer("&Yes", "Do you wish to view the PDF file when it is created?");
    if (!c.told.empty()) s.answer(ui::Button::Ok, c.told + pdf);
    ui::HeadlessDriver d(s);
    EXPECT_TRUE(siblings::PrintEnvelope({"Zentrova Builders"}, {"Bridge"}, siblings::EnvelopeSize::Number10));
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    ASSERT_EQ(d.messages().size(), c.told.empty() ? 1u : 2u);
    if (!c.told.empty()) {
      EXPECT_EQ(d.messages()[1].title, "File Not Opened");
    }
  }
  ui::SetDesktopOpener({});
  report::installPreviewHost(previous);
  db::Company::close();
}

}  // namespace
