// The cost-code list, job list and change-orders forms from the menu with
// their sample templates: the rows, the outer joins, the preview question,
// another form's template, empty tables, a design run.
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "report/PageRenderer.h"
#include "report/TemplateDesigner.h"
#include "report/qt/QtRenderers.h"

namespace formstest {
namespace {

class ListFormsTest : public FormsTest {};

TEST_F(ListFormsTest, CodeListPrintsEveryCodeInOrderWithItsCount) {
  useTemplate("PrintCodeListQX.tpl");
  run(PRINTCODELISTQX);
  // The tests read 1 as a form that was shown or printed, and 2 as one that was refused, found no
  // rows or was cancelled.
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // The "3" has to come in a text after "Electrical", so it is looked for in the closing count of
  // the three codes and not in the rows above.
  expectInOrder({"Zentrova Builders", "Cost Code Listing", "01-100", "General Conditions", "04-200", "Masonry Walls",
                 "16-100", "Electrical", "3", "cost codes"});
  EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
}

TEST_F(ListFormsTest, JobListGivesARowPerNoteAndBlankJoinsForTheMissing) {
  useTemplate("PrintJobListQX.tpl");
  run(PRINTJOBLISTQX);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // J1 once (its group header) with its customer and three notes; J2 without
  // notes or customer still prints
  expectInOrder({"J1", "Harbor Clinic", "Harbor Health Trust", "250,000.00", "Permit received", "Crane booked",
                 "Owner walk-through", "J2", "Quarry Bridge", "80,000.00"});
  // J1 joins to three notes and so yields three rows. A count of 3 here would mean that the job
  // and its customer print with each note instead of once for the group.
  EXPECT_EQ(count("Harbor Clinic"), 1);
  EXPECT_EQ(count("Harbor Health Trust"), 1);
}

TEST_F(ListFormsTest, AnotherFormsTemplateIsRefused) {
  useTemplate("PrintJobListQX.tpl");
  ui::Script s;
  s.answer(1, "Different report type");
  run(PRINTCODELISTQX, s);
  EXPECT_EQ(GLOBALRESPONSE, 2);
  EXPECT_EQ(preview_->runs, 0);
  // Ends the test when no message came, because the checks below read messages_[0].
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_[0].title, "Different report type");
  // Compares from " File contain" on, so whatever the message puts before it is left open.
  EXPECT_NE(messages_[0].text.find(" File contain report of type \"PrintJobListQX\". Required report type: "
                                   "\"PrintCodeListQX\"!"),
            std::string::npos)
      << messages_[0].text;
}

TEST_F(ListFormsTest, AnEmptyTableSaysNoRecordsFound) {
  // The rows are deleted through the tables' own calls, and the table is closed again because a
  // form is started with no table open.
  db::OPEN(JCCODE);
  db::SET(JCCODE);
  // NEXT runs after each DELETE and before the condition, so ERRORCODE() reports on the read. The
  // loop ends when NEXT finds no further row.
  for (db::NEXT(JCCODE); rt::ERRORCODE() == 0; db::NEXT(JCCODE)) db::DELETE(JCCODE);
  db::CLOSE(JCCODE);
  useTemplate("PrintCodeListQX.tpl");
  ui::Script s;
  s.answer(1, "No records found!");
  run(PRINTCODELISTQX, s);
  EXPECT_EQ(GLOBALRESPONSE, 2);
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(said("Cost Code Listing"));
}

TEST_F(ListFormsTest, ChangeOrdersAskWhetherToPreview) {
  useTemplate("PrintChangeOrdersQX.tpl");
  // Yes: the preview, every change order, one without lines included
  {
    ui::Script s;
    s.answer("&Yes", "Do You want to preview this report from screen?");
    run(PRINTCHANGEORDERSQX, s);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    // The second "J1" must follow "16-100S", which shows that the job is printed again for CO-002
    // although it has not changed.
    expectInOrder({"J1", "CO-001", "Owner added a canopy", "04-200S", "Canopy piers", "3,000.00", "16-100S", "J1",
                   "CO-002", "Door hardware", "J2", "CO-101"});
  }
  // No: the print dialog decides; cancelled, nothing is printed
  {
    // Stands in for the printer and counts dialogs and print calls, so the path without preview
    // can be followed with no device attached. Its `cancel` flag decides how the print dialog is
    // answered.
    struct Printer : report::PageRenderer {
      int dialogs = 0, printed = 0;
      bool cancel = true;
      std::unique_ptr<report::PdfPageWriter> newPdfWriter() override { return nullptr; }
      int print(const std::vector<std::string>& files, const report::PrintOptions&, std::string&) override {
        // An empty file list is not counted, so `printed` stands for calls that really brought
        // pages.
        if (!files.empty()) ++printed;
        return 0;
      }
      bool hasPrinter() override { return true; }
      bool askPrint(report::PrintOptions&, int) override {
        ++dialogs;
        return !cancel;
      }
    };
    auto printer = std::make_unique<Printer>();
    // Ownership moves to the installed renderer, so this plain pointer is the only way left to
    // read the counters. It may be used only while the stub is installed.
    Printer* p = printer.get();
    report::installPageRenderer(std::move(printer));
    // Clears the count left by the preview above, so that the check for 0 further down speaks for
    // the two runs answered with No.
    preview_->runs = 0;
    ui::Script s;
    s.answer("&No", "Do You want to preview this report from screen?");
    run(PRINTCHANGEORDERSQX, s);
    EXPECT_EQ(GLOBALRESPONSE, 2);
    EXPECT_EQ(p->dialogs, 1);
    EXPECT_EQ(p->printed, 0);
    // The same stub now accepts the dialog. `printed` is still 0 after the cancelled run, so the 1
    // expected below comes from this run alone.
    p->cancel = false;
    ui::Script s2;
    s2.answer("&No");
    run(PRINTCHANGEORDERSQX, s2);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    EXPECT_EQ(p->printed, 1);
    EXPECT_EQ(preview_->runs, 0);
    // The renderer is global. If the stub stayed, later tests that make a PDF would get a null
    // writer from it.
    report::qt::installQtRenderers(false);
  }
  // Cancel: nothing opened or printed
  {
    preview_->runs = 0;
    ui::Script s;
    s.answer(3, "Do You want to preview this report from screen?");
    run(PRINTCHANGEORDERSQX, s);
    EXPECT_EQ(GLOBALRESPONSE, 2);
    EXPECT_EQ(preview_->runs, 0);
  }
}

// A template whose group footer prints the previous row: the footer after
// the last line of a change order shows that line and the company name.
TEST_F(ListFormsTest, AGroupFooterShowsThePreviousRow) {
  writeTemplate("Footer.tpl", R"TPL(report "Footers" type=PrintChangeOrdersQX order="JCCOH:COID, JCCOD:CostCode" {
  break on=JCCOH:COID {
    footer { expression "'last ' & CLIP(JCCOD:CostCode) & ' of ' & CLIP(JCCOH:ChangeOrderID) & ' for ' & CompanyName" at=0,0,6000,180 }
  }
  detail { field use=JCCOD:CostCode picture=@s14 at=0,0,1500,180 }
}
)TPL");
  useTemplate("Footer.tpl");
  ui::Script s;
  // Two prompts are scripted for this run: the preview question, and the error that names the word
  // the footer expression cannot resolve.
  s.answer("&Yes").answer(1, "Unknown name CompanyName");
  run(PRINTCHANGEORDERSQX, s);
  // CompanyName is no name of this form: the expression cannot compile
  EXPECT_EQ(GLOBALRESPONSE, 2);
  // Overwrites the same file, so the template setting still holds. Only the last name differs:
  // JCH:JobName is one this form knows.
  writeTemplate("Footer.tpl", R"TPL(report "Footers" type=PrintChangeOrdersQX order="JCCOH:COID, JCCOD:CostCode" {
  break on=JCCOH:COID {
    footer { expression "'last ' & CLIP(JCCOD:CostCode) & ' of ' & CLIP(JCCOH:ChangeOrderID) & ' job ' & JCH:JobName" at=0,0,6000,180 }
  }
  detail { field use=JCCOD:CostCode picture=@s14 at=0,0,1500,180 }
}
)TPL");
  ui::Script s2;
  s2.answer("&Yes");
  run(PRINTCHANGEORDERSQX, s2);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // The change of COID is noticed when the next row has been read, yet the footer must print the
  // row before it: 16-100S for CO-001, not the blank code of CO-002. CO-002 has no detail line, so
  // its clipped code is empty and "last " meets " of", leaving two blanks.
  expectInOrder({"04-200S", "16-100S", "last 16-100S of CO-001 job Harbor Clinic", "last  of CO-002 job Harbor Clinic",
                 "05-100S", "last 05-100S of CO-101 job Quarry Bridge"});
}

// The samples' first pages kept to look at (build/screenshots).
TEST_F(ListFormsTest, TheListSamplesAsPdf) {
  struct Case {
    void (*form)();
    const char* tpl;
    const char* pdf;
    const char* shot;
  };
  for (const Case& c : {Case{PRINTCODELISTQX, "PrintCodeListQX.tpl", "Cost Code Listing.pdf", "form_code_list_page1"},
                        Case{PRINTJOBLISTQX, "PrintJobListQX.tpl", "Job Listing.pdf", "form_job_list_page1"}}) {
    SCOPED_TRACE(c.tpl);
    useTemplate(c.tpl);
    // This replaces the hook that collects texts, so the result is checked by the file and not by
    // texts_.
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
    ui::Script s;
    s.window("PDF Options").press("?OK");
    run(c.form, s);
    // The PDF is named after the report's title, not after the template file.
    const fs::path pdf = fs::path(rt::pdfFolder()) / c.pdf;
    ASSERT_TRUE(fs::exists(pdf));
    picture(pdf.string(), c.shot);
  }
}

TEST_F(ListFormsTest, ADesignRunOpensNoTableAndBindsEveryName) {
  // Takes the designer's place: it records the report type it is handed and tries each dictionary
  // name against the names the form has bound.
  struct Host : report::DesignerHost {
    std::vector<std::string> unknown;
    std::string type;
    int runs = 0;
    bool run(report::DesignerSetup& s) override {
      ++runs;
      type = s.tpl->reportType;
      for (const auto& f : s.dictionary) {
        std::string why;
        // Each name is compiled as an expression of its own, so one the form lists but does not
        // bind is collected, and the loop goes on to the rest.
        if (!rt::Expression::compile(f.name, *s.names, why)) unknown.push_back(f.name);
      }
      // Checked inside the host, while the design run is in progress; after the form has returned,
      // closed tables would prove nothing.
      EXPECT_TRUE(tlytest::openTables().empty());
      return false;
    }
  };
  struct Case {
    void (*form)();
    const char* type;
  };
  for (const Case& c : {Case{PRINTSUBCONTRACTQX, "PrintSubcontractQX"}, Case{PRINTCHANGEORDERSQX, "PrintChangeOrdersQX"},
                        Case{PRINTSUBCHANGEORDERQX, "PrintSubChangeOrderQX"},
                        Case{PRINTOWNERCHANGEORDERQX, "PrintOwnerChangeOrderQX"},
                        Case{PRINTCODELISTQX, "PrintCodeListQX"}, Case{PRINTJOBLISTQX, "PrintJobListQX"}}) {
    SCOPED_TRACE(c.type);
    auto host = std::make_shared<Host>();
    report::installDesignerHost(host);
    // With no path and no file the form has to supply a template itself, and the type checked
    // below must still be its own.
    kits::FRB_REPORTSEARCHPATH = "";
    kits::FRB_REPORTFILENAME = "";
    kits::FRB_REPORTEDITACTION = 1;
    run(c.form);
    EXPECT_EQ(host->runs, 1);
    EXPECT_EQ(host->type, c.type);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host->unknown.empty()) << host->unknown.front();
    // Left at 1, the next form started would open the designer instead of printing.
    EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
    report::installDesignerHost(nullptr);
  }
}

}  // namespace
}  // namespace formstest
