#pragma once
// A report printed from a user's template on the small company of
// ReportCompany.h: a preview that keeps the texts it is shown, the template
// folder in the test's folder, the signed-on user "ADM" with every option,
// and the template the next print reads. The designed reports' fixtures
// derive from it and add their rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/PrintPreview.h"
#include "report/TemplateDesigner.h"
#include "rt/Errors.h"
#include "support/ReportCompany.h"
#include "support/TableRows.h"
#include "support/TextPreview.h"

namespace tlytest {

class TemplateReportTest : public ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    if (HasFatalFailure()) return;
    preview_ = std::make_shared<TextPreview>();
    report::installPreviewHost(preview_);
    GLO.PREVIEWZOOM = 0;
    addRow(USERFILE, [] {
      USR.UserID = "ADM";
      USR.Options = "11111111111111111111";
    });
    std::filesystem::create_directories(forms());
    kits::FRB_REPORTSEARCHPATH = forms().string();
    kits::FRB_REPORTEDITACTION = 0;
    kits::FRB_USESAVEDDEVMODE = 0;
  }
  void TearDown() override {
    report::installDesignerHost(nullptr);
    ReportCompanyTest::TearDown();
  }

  // The folder the templates are read from.
  std::filesystem::path forms() const { return std::filesystem::path(dir_.path()) / "forms"; }
  // The next print reads `file` of the template folder, written with `text`.
  void useTemplate(const std::string& file, const std::string& text) {
    file_ = file;
    kits::FRB_REPORTFILENAME = file;
    write(text);
  }
  // The template file the next print reads, rewritten.
  void write(const std::string& text) const { std::ofstream(forms() / file_) << text; }
  // The layout the program ships for `reportType` in place of the template.
  void useShipped(const char* reportType) const {
    const std::string shipped = kits::ShippedTemplate(reportType);
    ASSERT_FALSE(shipped.empty()) << "the program ships no layout of " << reportType;
    std::filesystem::copy_file(shipped, forms() / file_, std::filesystem::copy_options::overwrite_existing);
  }

  // The signed-on user's row changed by `change` (USR read, then stored).
  static void changeUser(const std::function<void()>& change) {
    tlytest::editRow(USERFILE, USR_KEYUSERID, [] { USR.UserID = USERID; }, change);
  }

  // Whether a text shown holds `s`.
  bool shows(const std::string& s) const { return preview_->at(s) >= 0; }
  // The texts in order; false (and `missing` told) at the first one not
  // found after the one before.
  bool inOrder(const std::vector<std::string>& want, std::string& missing) const {
    int i = -1;
    for (const std::string& s : want) {
      const int next = preview_->at(s, i + 1);
      if (next <= i) {
        missing = s;
        return false;
      }
      i = next;
    }
    return true;
  }
  // Every text shown, each in brackets, for a failure's message.
  std::string texts() const {
    std::string all;
    for (const auto& t : preview_->texts) all += "[" + t + "]";
    return all;
  }

  // In place of the base's preview: this one keeps the texts it is shown.
  std::shared_ptr<TextPreview> preview_;
  std::string file_;
};

}  // namespace tlytest
