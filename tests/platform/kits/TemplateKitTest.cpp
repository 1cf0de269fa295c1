// The report designer kit end to end without a screen: the sample family
// printed and designed through the kit's runs, its messages, printer
// settings and dictionary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SampleFamily.h"
#include "data/Globals.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/Template.h"
#include "report/DisplayStrings.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/TemplateDesigner.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

using sample::SampleCompany;

// Takes the place of the preview window: it reads every page file while the session is open, keeps
// the texts and then ends the session. `runs` adds up until a test sets it back, while `pages`
// holds the latest run only.
struct Preview : report::PreviewHost {
  std::vector<std::vector<std::string>> pages;  // the texts of each page, in drawing order
  int runs = 0;
  int answer = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    pages.clear();
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData d;
      std::vector<std::string> texts;
      // resolvedText gives the text as shown on the page, so the template's "Page <#> of <##>" is
      // kept as "Page 1 of 1". A page that cannot be read still adds an empty list, which keeps
      // the page count right.
      if (report::readPage(s.pageFile(p), d))
        for (const auto& op : d.ops)
          if (const auto* t = std::get_if<report::TextOp>(&op)) texts.push_back(d.resolvedText(*t));
      pages.push_back(texts);
    }
    // The session is ended either way: 1 prints it, any other answer closes it.
    answer == 1 ? s.print() : s.close();
  }
  // Joins the pages in order, so one index can be followed through the whole report.
  std::vector<std::string> all() const {
    std::vector<std::string> out;
    for (const auto& p : pages) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

// Prints nowhere: keeps what it was asked and answers the print dialog.
struct Printer : report::PageRenderer {
  std::vector<report::PrintOptions> printed;
  int dialogs = 0;
  bool cancelDialog = false;
  std::unique_ptr<report::PdfPageWriter> newPdfWriter() override { return nullptr; }
  int print(const std::vector<std::string>& files, const report::PrintOptions& o, std::string&) override {
    // A call without page files leaves no trace, so the size of `printed` is the number of
    // printouts that had pages.
    if (!files.empty()) printed.push_back(o);
    return 0;
  }
  bool hasPrinter() override { return true; }
  // The choices are written into the options even when the dialog is cancelled; only the return
  // value tells the two apart.
  bool askPrint(report::PrintOptions& o, int) override {
    ++dialogs;
    o.printer = "Site Office";
    o.copies = 3;
    return !cancelDialog;
  }
};

// The base SetUp has to run first: it remembers the host that was installed before, and after the
// install below it would remember this fixture's own preview instead.
class TemplateKit : public SampleCompany {
 protected:
  void SetUp() override {
    SampleCompany::SetUp();
    preview_ = std::make_shared<Preview>();
    report::installPreviewHost(preview_);
  }
  // Index of the first text at or after `from` that holds `s`; -1 when none.
  static int at(const std::vector<std::string>& texts, const std::string& s, int from = 0) {
    // A negative start counts as 0, so the -1 of a failed search can be passed on. The match is on
    // a part of the text: "50.00" is also found in "350.00", which is why callers search onward
    // from a known place.
    for (int i = std::max(0, from); i < static_cast<int>(texts.size()); ++i)
      if (texts[i].find(s) != std::string::npos) return i;
    return -1;
  }
  std::shared_ptr<Preview> preview_;
};

TEST_F(TemplateKit, PrintRunBreaksTotalsAndFootersWithThePreviousRow) {
  ui::HeadlessDriver d;
  // The test keeps the report itself, so that its counters can be read after the run.
  sample::SampleJobsReport r;
  EXPECT_EQ(sample::PrintSampleJobsQX(&r), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.openViews, 1);
  EXPECT_EQ(r.closeViews, 1);
  EXPECT_EQ(r.RECORDCOUNTER, 5u);
  EXPECT_EQ(r.MAXPROCESSEDRECORDS, 5u);
  ASSERT_EQ(preview_->runs, 1);
  ASSERT_EQ(preview_->pages.size(), 1u);
  const auto t = preview_->all();
  EXPECT_GE(at(t, "Zentrova Builders"), 0);
  EXPECT_GE(at(t, "Page 1 of 1"), 0);
  // In order: each job's lines, its footer naming it (the previous row's
  // values once the next job's row is read), the manager's footer likewise.
  int i = at(t, "Avery");
  // Each search starts after the last match, so a figure listed twice must be printed twice: 30.00
  // once for Quarry Bridge and once for Blake. The 5 and the 200.00 after the grand total are the
  // count of lines and the largest line, in the order the template names them.
  for (const char* s : {"J1", "Harbor Clinic", "01-100", "100.00", "02-200", "200.00", "End of Harbor Clinic", "300.00",
                        "J2", "Mill Street Lofts", "50.00", "End of Mill Street Lofts", "50.00",
                        "Manager Avery total", "350.00", "Blake", "J3", "Quarry Bridge", "End of Quarry Bridge",
                        "30.00", "Manager Blake total", "30.00", "Grand total", "380.00", "5", "200.00",
                        "Sample family"}) {
    const int next = at(t, s, i + 1);
    ASSERT_GT(next, i) << "'" << s << "' after text " << i << " (" << (i >= 0 ? t[i] : "") << ")";
    i = next;
  }
  // Counts per job, reset with each job: after each job's sum.
  auto trimmed = [&](int k) { return k >= 0 && k < static_cast<int>(t.size()) ? rt::CLIP(t[k].substr(t[k].find_first_not_of(' '))) : std::string(); };
  // A job footer draws its expression, then the sum, then the count, so the count stands two texts
  // after the "End of" text.
  EXPECT_EQ(trimmed(at(t, "End of Harbor Clinic") + 2), "2");
  EXPECT_EQ(trimmed(at(t, "End of Mill Street Lofts") + 2), "1");
  EXPECT_EQ(trimmed(at(t, "End of Quarry Bridge") + 2), "2");
}

TEST_F(TemplateKit, FiltersFromTheTemplate) {
  // In the second row the expression is worked out first: with JobToPrint "J3" it becomes
  // JCC:JobID = 'J3', whose lines of 10.00 and 20.00 give the 30.00. The plain filter keeps
  // Avery's two jobs, 300.00 and 50.00. A filter that fails prints nothing instead of printing
  // every row.
  const struct {
    const char* name;
    std::string filter;
    const char* jobToPrint;
    const char* grandTotal;   // null: nothing prints
    const char* message;      // part of a message the run shows first
  } cases[] = {
      {"plain filter on a bound name", "JCH:ProjectManager = 'Avery'", "", "350.00", nullptr},
      {"'=' filter built from a computed value", "='JCC:JobID = ''' & CLIP(JobToPrint) & ''''", "J3", "30.00", nullptr},
      {"'=' filter that does not compile", "=JCC:JobID = (", "", nullptr, "JCC:JobID = ("},
      {"a name outside the dictionary", "JCC:CostToDate = 0", "", nullptr, "JCC:CostToDate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = sample::kTemplate;
    const std::string filterAttr = "filter=\"";
    std::string quoted;
    // The attribute stands in double quotes in the template, so a double quote inside the filter
    // is doubled to keep it from ending the value.
    for (char ch : c.filter) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    // Goes before the first "order=", which is on the report's opening line; the blank at the end
    // keeps the two attributes apart.
    text.insert(text.find("order="), filterAttr + quoted + "\" ");
    writeTemplate("Jobs.tpl", text);
    sample::JobToPrint = c.jobToPrint;
    preview_->runs = 0;
    ui::Script s;
    // A failed filter is told twice over: first the error that names the faulty part, then the
    // message that no records were found.
    if (c.message) s.answer(1, c.message).answer(1, "No records found!");
    ui::HeadlessDriver d(s);
    const std::int32_t response = sample::PrintSampleJobsQX();
    EXPECT_TRUE(d.ok()) << d.report();
    if (c.grandTotal) {
      EXPECT_EQ(response, 1);
      ASSERT_EQ(preview_->runs, 1);
      const auto t = preview_->all();
      // The search for the amount starts at the grand total, because 350.00 and 30.00 are also
      // printed as a manager's total further up.
      const int g = at(t, "Grand total");
      EXPECT_GE(at(t, c.grandTotal, g), 0);
    } else {
      EXPECT_EQ(response, 2);
      EXPECT_EQ(preview_->runs, 0);
      ASSERT_FALSE(d.messages().empty());
      EXPECT_EQ(d.messages().front().title, "Report") << "the filter's error, titled as the kit's messages are";
      EXPECT_EQ(d.messages().back().title, "Report");
      EXPECT_EQ(d.messages().back().text, "Budgets by Manager\n\nNo records found!");
    }
  }
}

// Only the budget lines are removed. The three jobs stay, but the view is led by the lines, so it
// has no rows and the run answers 2 without a preview.
TEST_F(TemplateKit, AnEmptyViewSaysNoRecordsFound) {
  db::OPEN(JCCOST);
  db::EMPTY(JCCOST);
  db::CLOSE(JCCOST);
  ui::Script s;
  s.answer(1, "No records found!");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages()[0].icon, ui::Icon::Question);
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(TemplateKit, AnotherMembersTemplateIsRefusedInPrintButOpensInDesign) {
  std::string text = sample::kTemplate;
  // 22 is the length of "type=PrintSampleJobsQX". Nothing else in the text changes, so the type is
  // the only reason left for a refusal.
  text.replace(text.find("type=PrintSampleJobsQX"), 22, "type=PrintOtherListQX");
  writeTemplate("Other.tpl", text);
  kits::FRB_REPORTFILENAME = "Other.tpl";
  {
    ui::Script s;
    s.answer(1, "Different report type");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    // The path is the kit's joined name, with a backslash after the folder even where the folder
    // itself is written with slashes.
    EXPECT_EQ(d.messages()[0].text, (forms_.string() + "\\Other.tpl") +
                                        " File contain report of type \"PrintOtherListQX\". Required report type: "
                                        "\"PrintSampleJobsQX\"!");
    EXPECT_EQ(d.beeps(), 1);
    EXPECT_EQ(preview_->runs, 0);
  }
  // Notes the type of the template it is given and returns false, as a designer closed without
  // saving does; the run then answers 2.
  struct Host : report::DesignerHost {
    std::string type;
    bool run(report::DesignerSetup& s) override {
      type = s.tpl->reportType;
      return false;
    }
  };
  auto host = std::make_shared<Host>();
  report::installDesignerHost(host);
  kits::FRB_REPORTFILENAME = "Other.tpl";
  // Action 1 asks for the designer instead of a printout. The file refused above now opens and
  // keeps its own type.
  kits::FRB_REPORTEDITACTION = 1;
  ui::HeadlessDriver d;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_EQ(host->type, "PrintOtherListQX");
  EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0) << "the action is one-shot";
  // The fixture's TearDown puts back only the preview host, so the designer host is removed here.
  report::installDesignerHost(nullptr);
}

TEST_F(TemplateKit, ABadTemplateFileIsReportedWithItsLine) {
  // The word "wide" stands where a width in numbers is due, on the third line of the text, and the
  // message has to name that line.
  writeTemplate("Jobs.tpl", "report \"x\" type=PrintSampleJobsQX {\n  detail {\n    field at=0,0,wide,10\n  }\n}\n");
  ui::Script s;
  s.answer(1, "line 3");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 0);
}

// An image the template names is read only from a regular file of a bounded
// size: a folder, a pipe nobody writes, a device without end or a missing
// file is left out with one message naming it and why, and the report is
// printed; nothing escapes the procedure and nothing waits.
TEST_F(TemplateKit, AnImageThatIsNoFileIsToldAndLeftOut) {
  // An ordinary open for reading on a pipe without a writer waits until one comes, so a run that
  // opened the file before looking at its kind would hang here.
  const std::string fifo = (forms_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path, why;
  } cases[] = {
      {forms_.string(), "it is a folder"},
      {fifo, "it is not a file (a pipe or a device)"},
      {"/dev/zero", "it is not a file (a pipe or a device)"},
      {(forms_ / "gone.png").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string text = sample::kTemplate;
    // in the detail band: named on every row, told once
    text.replace(text.find("  detail {\n"), 11, "  detail {\n    image file=\"" + c.path + "\" at=7000,0,150,150\n");
    writeTemplate("Jobs.tpl", text);
    ui::Script s;
    s.answer(1, "The image file " + c.path + " cannot be shown: " + c.why + ".");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(sample::PrintSampleJobsQX(), 1) << c.path;
    EXPECT_TRUE(d.ok()) << d.report();
    // The sample has five detail rows, so the image is asked for five times, yet one message is
    // allowed.
    ASSERT_EQ(d.messages().size(), 1u) << c.path;
    EXPECT_EQ(d.messages()[0].title, "Report Image");
    EXPECT_NE(d.messages()[0].text.find("The report is printed without it."), std::string::npos);
    EXPECT_GE(at(preview_->all(), "Grand total"), 0) << "the report is printed without the image";
  }
}

// A template that cannot be read is not opened for design: the user is told
// why, and nothing is written over the file.
TEST_F(TemplateKit, ATemplateThatFailsToLoadIsNotDesignedOrOverwritten) {
  std::string text = sample::kTemplate;
  // Turns the blank before the first brace into " copies=0 ", so the opening line reads as before
  // apart from a copy count that the loader refuses.
  text.replace(text.find(" {\n"), 1, " copies=0 ");
  writeTemplate("Jobs.tpl", text);
  // Saves as soon as it is run, so a designer opened by mistake would show both in `runs` and in
  // the bytes of the file compared below.
  struct Host : report::DesignerHost {
    int runs = 0;
    bool run(report::DesignerSetup& s) override {
      ++runs;
      s.save(s.fileName);
      return true;
    }
  };
  auto host = std::make_shared<Host>();
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  ui::Script s;
  s.answer(1, "The report template " + forms_.string() + "\\Jobs.tpl cannot be used.");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  report::installDesignerHost(nullptr);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(host->runs, 0);
  std::ifstream in(forms_ / "Jobs.tpl");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  // Taking the desktop succeeds only while nobody holds it, so this also proves the release. It is
  // given back at once for the tests that follow.
  EXPECT_TRUE(kits::FRB_TakeDesktop(1)) << "the designer's desktop was given back";
  kits::FRB_ReleaseDesktop();
}

TEST_F(TemplateKit, AskedNotToPreviewThePrintDialogDecides) {
  auto printer = std::make_unique<Printer>();
  // The renderer is moved into the kit, and this pointer is the test's only way to reach it. It is
  // not used after the renderer is replaced at the end.
  Printer* p = printer.get();
  report::installPageRenderer(std::move(printer));
  sample::SampleJobsReport r;
  r.SETDICTIONARY(sample::kDictionary);
  kits::TemplateMember m = sample::member(r);
  // One report, member and printer serve the four runs below, so the counts add up from block to
  // block: 1, 2 and 2 dialogs in the first three, and 0, 1, 2 and 2 printouts.
  m.askPreview = true;
  {
    // No preview, the dialog cancelled: nothing printed.
    p->cancelDialog = true;
    ui::Script s;
    s.answer("&No", "Do You want to preview this report from screen?");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(kits::RUNTEMPLATE(r, m), 2);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages()[0].title, "Print preview");
    EXPECT_EQ(p->dialogs, 1);
    EXPECT_TRUE(p->printed.empty());
  }
  {
    // The dialog's printer and copies reach the printout.
    p->cancelDialog = false;
    ui::Script s;
    s.answer("&No");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(kits::RUNTEMPLATE(r, m), 1);
    ASSERT_EQ(p->printed.size(), 1u);
    EXPECT_EQ(p->printed[0].printer, "Site Office");
    EXPECT_EQ(p->printed[0].copies, 3);
    EXPECT_EQ(preview_->runs, 0);
  }
  {
    // Saved printer settings: no dialog.
    kits::FRB_USESAVEDDEVMODE = 1;
    ui::Script s;
    s.answer("&No");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(kits::RUNTEMPLATE(r, m), 1);
    EXPECT_EQ(p->dialogs, 2);
    EXPECT_EQ(p->printed.size(), 2u);
    kits::FRB_USESAVEDDEVMODE = 0;
  }
  {
    // Cancel at the preview question ends the run itself, unlike No, which goes on to the printer;
    // the printouts stay at 2.
    ui::Script s;
    s.answer("&Cancel");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(kits::RUNTEMPLATE(r, m), 2);
    EXPECT_EQ(p->printed.size(), 2u);
  }
  report::installPageRenderer(nullptr);
}

// The run reads its rows in slices under the progress window: Cancel stops
// it, and what was made is neither previewed nor printed (unless the user
// asks to preview the pages made so far).
TEST_F(TemplateKit, CancelInTheProgressWindowStopsTheRun) {
  // With no display strings set, the two questions are expected in the wording below, which the
  // script matches.
  report::setDisplayStrings({});
  const std::string sure = "Are you sure you want to CANCEL this Report?";
  const std::string partialQ = "Preview Report generated so far?";
  // 120 more lines, last in the report's order: more rows than one slice reads.
  db::OPEN(JCHEADER);
  db::OPEN(JCCOST);
  addJob("J4", "Ridge Road", "Casey");
  // The codes run from 09-100 to 09-219, so their order as text is also their order as numbers.
  // With the five lines of the sample there are 125 rows, which is five slices of 25.
  for (int i = 0; i < 120; ++i) addLine("J4", ("09-" + std::to_string(100 + i)).c_str(), "Finish", 100);
  db::CLOSE(JCCOST);
  db::CLOSE(JCHEADER);
  auto printer = std::make_unique<Printer>();
  Printer* p = printer.get();
  report::installPageRenderer(std::move(printer));
  // Keeps the print dialog out of the cases that print.
  kits::FRB_USESAVEDDEVMODE = 1;
  struct Case {
    const char* name;
    bool preview;
    int slicesFirst;  // slices of 25 rows read before the user clicks Cancel
    std::vector<const char*> answers;
    std::int32_t response;
    std::uint32_t rowsRead;
    int previews;
    std::size_t printed;
    bool grandTotal;
  };
  // Rows read follow from the slices: 1 x 25 = 25 and 3 x 25 = 75, or all 125 when the run goes
  // on. After one slice no page is full, so the second question is not asked; after three it is,
  // but only when previewing. The last row has no answers, so Cancel is not pressed and its 99
  // plays no part.
  const Case cases[] = {
      {"previewing, Cancel confirmed before a page is full", true, 1, {"&Yes"}, 2, 25, 0, 0, false},
      {"previewing, Cancel not confirmed: the run goes on", true, 1, {"&No"}, 1, 125, 1, 0, true},
      {"previewing, the pages so far previewed", true, 3, {"&Yes", "&Yes"}, 1, 75, 1, 0, false},
      {"previewing, the pages so far dropped", true, 3, {"&Yes", "&No"}, 2, 75, 0, 0, false},
      {"printing, Cancel confirmed: nothing printed", false, 3, {"&Yes"}, 2, 75, 0, 0, false},
      {"printing to the end", false, 99, {}, 1, 125, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview_->runs = 0;
    preview_->pages.clear();
    p->printed.clear();
    // A new report for each case, so that the view and record counters start at zero.
    sample::SampleJobsReport r;
    r.SETDICTIONARY(sample::kDictionary);
    kits::TemplateMember m = sample::member(r);
    m.askPreview = true;
    std::string title;
    ui::Script s;
    s.answer(c.preview ? "&Yes" : "&No", "preview this report");
    // Runs after the preview question, when the progress window is the one open, and notes its
    // title for the check below.
    s.call([&](ui::Window& w) { title = w.title; });
    if (!c.answers.empty()) {
      // Lets the given number of slices be read before the button is pressed; without it the count
      // of rows at the cancel would not be fixed.
      s.timer(c.slicesFirst).press("?PROGRESS:CANCEL");
      s.answer(c.answers[0], sure);
      if (c.answers.size() > 1) s.answer(c.answers[1], partialQ);
    }
    ui::HeadlessDriver d(s);
    EXPECT_EQ(kits::RUNTEMPLATE(r, m), c.response);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(title, "Progress...");
    EXPECT_EQ(r.RECORDCOUNTER, c.rowsRead);
    EXPECT_EQ(r.openViews, 1);
    EXPECT_EQ(r.closeViews, 1) << "the view is closed however the run ends";
    EXPECT_EQ(preview_->runs, c.previews);
    EXPECT_EQ(p->printed.size(), c.printed);
    // The grand total is in the report footer, which comes after the last row, so pages made
    // before a cancel must not hold it.
    if (c.previews) { EXPECT_EQ(at(preview_->all(), "Grand total") >= 0, c.grandTotal); }
    // A run that was cancelled has no printout either, but it must not be told as an empty one.
    for (const auto& msg : d.messages()) EXPECT_EQ(msg.text.find("No records found!"), std::string::npos);
  }
  kits::FRB_USESAVEDDEVMODE = 0;
  report::installPageRenderer(nullptr);
}

TEST_F(TemplateKit, PrinterSettingsAreKeptAsText) {
  // The settings file is named without a folder below, so the Windows folder is first set to the
  // test's own directory to have the file land there.
  rt::setFolder(rt::Folder::kWindows, dir_.path());
  sample::SampleJobsReport a;
  a.PRINTER.printer = "Plotter 2";
  a.PRINTER.copies = 4;
  a.PRINTER.collate = false;
  a.SAVEDEVMODE("FORMS.INI", "PrintSampleJobsQX");
  // A second report that was never given these values, so whatever it holds after the load must
  // have come from the file. The load sets COPIES as well as the printer's own copy count.
  sample::SampleJobsReport b;
  b.LOADDEVMODE("FORMS.INI", "PrintSampleJobsQX");
  EXPECT_EQ(b.PRINTER.printer, "Plotter 2");
  EXPECT_EQ(b.PRINTER.copies, 4);
  EXPECT_FALSE(b.PRINTER.collate);
  EXPECT_EQ(b.COPIES, 4);
  EXPECT_EQ(rt::GETINI("PrintSampleJobsQX", "Printer", "", rt::iniFilePath("FORMS.INI")), "Plotter 2");
}

TEST(TemplateKitNames, TemplateFileNameJoinsWithOneBackslash) {
  // Blanks and a backslash at the end of the folder do not add to the joined name, and an empty
  // folder gives the bare file name without a leading backslash. A blank file name comes back as
  // it is, without the folder, so a caller can still tell that no file is named.
  const struct {
    const char* path;
    const char* file;
    const char* joined;
  } cases[] = {
      {"C:\\Forms\\", "Jobs.tpl", "C:\\Forms\\Jobs.tpl"},
      {"C:\\Forms", "Jobs.tpl", "C:\\Forms\\Jobs.tpl"},
      {"C:\\Forms   ", "Jobs.tpl", "C:\\Forms\\Jobs.tpl"},
      {"", "Jobs.tpl", "Jobs.tpl"},
      {"C:\\Forms", "   ", "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(kits::TemplateFileName(c.path, c.file), c.joined) << c.path;
}

TEST(TemplateKitNames, MessagesInTheKitsLanguage) {
  // The language is a global read at each call: "English" picks the first text and "Russian" the
  // second. It is emptied again at the end so that other tests do not inherit it.
  kits::FRB_LIBLANGUAGE = "English";
  EXPECT_EQ(kits::NLS("New report", "Новый отчет", "NewReportName", "Report Manager"), "New report");
  kits::FRB_LIBLANGUAGE = "Russian";
  EXPECT_EQ(kits::NLS("New report", "Новый отчет", "NewReportName", "Report Manager"), "Новый отчет");
  kits::FRB_LIBLANGUAGE = "";
}

TEST(TemplateKitNames, OneDesignerInTheProcess) {
  ASSERT_TRUE(kits::FRB_TakeDesktop(7));
  // The number is the holder's. A refused take leaves the holder as it was, so 7 is still there
  // after 8 has tried, and 8 gets in only after the release.
  EXPECT_FALSE(kits::FRB_TakeDesktop(8));
  EXPECT_EQ(kits::FRB_DESKTOPTHREAD.load(), 7);
  kits::FRB_ReleaseDesktop();
  EXPECT_TRUE(kits::FRB_TakeDesktop(8));
  kits::FRB_ReleaseDesktop();
}

TEST(FieldDictionary, ReadsEntriesAndRefusesBrokenTexts) {
  std::vector<report::DictionaryEntry> e;
  ASSERT_TRUE(report::parseFieldDictionary(sample::kDictionary, e));
  // Of the 14 entries 9 are fields; the other five are headings and files. The expression of a
  // single blank must come back as a blank, not be trimmed away.
  ASSERT_EQ(e.size(), 14u);
  EXPECT_EQ(e[0].caption, "@ProcessedFiles");
  EXPECT_EQ(e[0].expression, "PrintSampleJobsQX");
  EXPECT_EQ(e[6].level, -2);
  EXPECT_EQ(e[6].kind, 3);
  EXPECT_EQ(e[10].expression, " ");
  const auto fields = report::dictionaryFields(e);
  // A field takes its file and group from the entries above it: the fifth one, JCH:JobName, comes
  // after 'JCHeader', and the eighth, CompanyName, after "@Others".
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[4].file, "'JCHeader'");
  EXPECT_EQ(fields[4].name, "JCH:JobName");
  EXPECT_EQ(fields[7].group, "@Others");
  EXPECT_EQ(fields[7].picture, "@s50");

  // An entry is five parts, each closed by a bar: caption, kind, level, expression and picture.
  // The first text has only four, the second has letters after the last bar, and the others have a
  // kind or a level that cannot be used.
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"@ProcessedFiles|1|0|X|", "five"},
      {"@ProcessedFiles|1|0|X||x", "end with"},
      {"A|9|0|X||", "kind"},
      {"A|5|two|X||", "level"},
  };
  for (const auto& b : bad) {
    std::string why;
    EXPECT_FALSE(report::parseFieldDictionary(b.text, e, &why)) << b.text;
    EXPECT_NE(why.find(b.says), std::string::npos) << why;
  }
}

TEST_F(TemplateKit, EveryDictionaryFieldIsBound) {
  sample::SampleJobsReport r;
  r.SETDICTIONARY(sample::kDictionary);
  EXPECT_EQ(r.LEVELLENGTH, std::string(sample::kDictionary).size());
  // Setting the dictionary binds nothing by itself, so all nine names are still open here; the
  // bind callback below has to clear the list.
  EXPECT_EQ(r.UnboundFields().size(), 9u);
  // There is no run here to call openFiles, so the test opens the tables before it binds their
  // columns.
  db::OPEN(JCCOST);
  db::OPEN(JCHEADER);
  sample::member(r).bind();
  EXPECT_TRUE(r.UnboundFields().empty());
  EXPECT_TRUE(r.NAMESEARCH("JCH:JobName"));
  EXPECT_FALSE(r.NAMESEARCH("JCH:Salesman")) << "only the dictionary's names";
  db::CLOSE(JCCOST);
  db::CLOSE(JCHEADER);
}

}  // namespace

namespace {

// The designer as a script drives it: through the model the window uses.
struct ScriptedDesigner : report::DesignerHost {
  std::function<void(report::TemplateDesigner&)> act;
  int runs = 0;
  // Works on the same model as the window, in the middle of the kit's run, so anything `act`
  // refers to must live until the run returns. The answer tells whether the template was saved,
  // and the run's response follows it: 1 when saved, 2 when not.
  bool run(report::DesignerSetup& setup) override {
    ++runs;
    report::TemplateDesigner d(setup);
    if (act) act(d);
    return d.savedOnce();
  }
};

// Every test starts with the designer asked for. A run clears that action, so a test that wants to
// design a second time has to set it again.
class TemplateDesign : public TemplateKit {
 protected:
  void SetUp() override {
    TemplateKit::SetUp();
    host_ = std::make_shared<ScriptedDesigner>();
    report::installDesignerHost(host_);
    kits::FRB_REPORTEDITACTION = 1;
  }
  void TearDown() override {
    report::installDesignerHost(nullptr);
    // A test may end while it still holds the desktop, and the next designer would then be turned
    // away, so it is given back here in any case.
    kits::FRB_ReleaseDesktop();
    TemplateKit::TearDown();
  }
  std::shared_ptr<ScriptedDesigner> host_;
};

TEST_F(TemplateDesign, ANewTemplateIsLaidOutSavedReloadedAndPreviewed) {
  // With no file named, the designer starts from an empty template that already has the type of
  // the member.
  kits::FRB_REPORTFILENAME = "";
  kits::FRB_REPORTSEARCHPATH = "";
  const std::string file = forms_.string() + "/Lines.tpl";
  host_->act = [&](report::TemplateDesigner& d) {
    EXPECT_EQ(d.tpl().name, "New report");
    EXPECT_EQ(d.tpl().reportType, "PrintSampleJobsQX");
    const report::BandRef detail = d.addBand(report::TBandKind::Detail);
    const report::BandRef footer = d.addBand(report::TBandKind::ReportFooter);
    const auto& fields = d.setup().dictionary;
    auto field = [&](const char* name) {
      return *std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; });
    };
    // A field dragged from the tree: its picture comes along, its place snaps.
    const report::ControlRef code = d.dropField(detail, field("JCC:CostCode"), 130, 20);
    EXPECT_EQ(d.control(code)->picture, "@s10");
    // Places snap to steps of 50: 130 is nearer to 150 than to 100, and 20 falls back to 0.
    EXPECT_EQ(d.control(code)->at.x, 150);
    EXPECT_EQ(d.control(code)->at.y, 0);
    const report::ControlRef budget = d.dropField(detail, field("JCC:CurrentBudget"), 3000, 0);
    EXPECT_EQ(d.control(budget)->align, report::Align::Right);
    d.select(budget);
    // 3000 + 1010 is 4010, which snaps to 4000, so the move ends on the grid and not at the exact
    // sum.
    d.moveSelection(1010, 0);
    d.resizeSelection(-240, 0);
    EXPECT_EQ(d.control(budget)->at.x, 4000);
    EXPECT_EQ(d.control(budget)->at.w, 600);
    // A nudge goes one step of the grid, not one unit: 4000 becomes 4050. The undo, redo and undo
    // that follow leave it at 4000.
    d.nudge(1, 1);
    EXPECT_EQ(d.control(budget)->at.x, 4050);
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.control(budget)->at.x, 4000);
    EXPECT_TRUE(d.redo());
    EXPECT_TRUE(d.undo());
    // A total in the report footer.
    const report::ControlRef sum = d.dropField(footer, field("JCC:CurrentBudget"), 4000, 0);
    std::string error;
    EXPECT_FALSE(d.setPicture("@q9", error));
    EXPECT_NE(error.find("not a picture"), std::string::npos);
    // No control is named or selected for this call: dropping a field leaves it selected, so the
    // field just put in the footer is the one that turns into a total.
    EXPECT_TRUE(d.setTotal(report::TotalKind::Sum, report::TotalReset::Report, error)) << error;
    EXPECT_EQ(d.control(sum)->kind, report::TControlKind::Total);
    // Report properties checked against the bound names.
    EXPECT_FALSE(d.setFilter("JCC:NoSuchField = 1", error));
    // JCH:Salesman is a column of the table, but the dictionary does not list it, so it is not
    // bound and cannot be used for the order.
    EXPECT_FALSE(d.setOrder("JCH:Salesman", error));
    EXPECT_TRUE(d.setFilter("JCC:JobID <> 'J2'", error)) << error;
    // The minus sign sorts from the largest down. Without J2's 50.00 the rows come as 200.00,
    // 100.00, 20.00 and 10.00, and the total is 380.00 - 50.00 = 330.00.
    EXPECT_TRUE(d.setOrder("-JCC:CurrentBudget", error)) << error;
    EXPECT_FALSE(d.setCopies(0, error));
    EXPECT_TRUE(d.saveAs(file, error)) << error;
    EXPECT_FALSE(d.modified());
    // Reloaded, the same tree; previewed over the view.
    const report::Template saved = d.tpl();
    // A change made after the save, which the load has to drop for the two written texts to be
    // equal.
    d.place(detail, report::TControlKind::Text, {0, 0, 500, 200}, "scratch");
    EXPECT_TRUE(d.load(file, error)) << error;
    EXPECT_EQ(report::TemplateFile::write(d.tpl()), report::TemplateFile::write(saved));
    d.preview();
  };
  ui::HeadlessDriver drv;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_TRUE(drv.ok()) << drv.report();
  ASSERT_EQ(host_->runs, 1);
  ASSERT_EQ(preview_->runs, 1);
  // Budgets, largest first, J2's line left out; the total of the four.
  const auto t = preview_->all();
  int i = -1;
  // The code 01-100 is listed twice because J1 and J3 both have it; their amounts, 100.00 and
  // 10.00, tell them apart.
  for (const char* s : {"02-200", "200.00", "01-100", "100.00", "05-500", "20.00", "01-100", "10.00", "330.00"}) {
    const int next = at(t, s, i + 1);
    ASSERT_GT(next, i) << s;
    i = next;
  }
  EXPECT_EQ(at(t, "Framing"), -1);
  // The saved file prints in a print run.
  kits::FRB_REPORTEDITACTION = 0;
  kits::FRB_REPORTSEARCHPATH = forms_.string();
  kits::FRB_REPORTFILENAME = "Lines.tpl";
  EXPECT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_EQ(preview_->runs, 2);
}

TEST_F(TemplateDesign, ASecondDesignerReturnsAtOnce) {
  // Another holder has the desktop, so the run answers 2 without opening the designer and without
  // a message.
  ASSERT_TRUE(kits::FRB_TakeDesktop(42));
  ui::HeadlessDriver d;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_EQ(host_->runs, 0);
  EXPECT_TRUE(d.messages().empty());
  kits::FRB_ReleaseDesktop();
  // The run above has used up the action, so it is set again; without it the next call would
  // print.
  kits::FRB_REPORTEDITACTION = 1;
  host_->act = [](report::TemplateDesigner& d) {
    EXPECT_NE(kits::FRB_DESKTOPTHREAD.load(), 0) << "taken while the designer runs";
    EXPECT_EQ(d.tpl().name, "Budgets by Manager");
  };
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_EQ(host_->runs, 1);
  EXPECT_EQ(kits::FRB_DESKTOPTHREAD.load(), 0) << "given back when it closes";
}

TEST_F(TemplateDesign, SelectionAlignAndDelete) {
  host_->act = [](report::TemplateDesigner& d) {
    const report::BandRef detail{report::TBandKind::Detail};
    ASSERT_EQ(d.band(detail)->controls.size(), 3u);
    // Controls are named by their place in the band: 0 is the cost code, 1 the description and 2
    // the budget. The second argument adds to the selection instead of starting a new one.
    d.select({detail, 0});
    d.select({detail, 2}, true);
    d.alignSelection(report::AlignEdge::Top);
    d.select({detail, 0});
    d.select({detail, 1}, true);
    // The description stood at 1500 and lines up with the cost code at 400.
    d.alignSelection(report::AlignEdge::Left);
    EXPECT_EQ(d.band(detail)->controls[1].at.x, 400);
    d.select({detail, 1}, true);  // a second Ctrl+click takes it out again
    EXPECT_EQ(d.selection().size(), 1u);
    d.selectAll(detail);
    // Three controls go in one step, so a single undo has to bring all three back.
    d.deleteSelection();
    EXPECT_TRUE(d.band(detail)->controls.empty());
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.band(detail)->controls.size(), 3u);
    EXPECT_TRUE(d.modified());
    // The star after the file name marks changes that are not saved.
    EXPECT_NE(d.caption().find("Jobs.tpl *"), std::string::npos);
  };
  ui::HeadlessDriver drv;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2) << "closed without saving";
}

TEST_F(TemplateDesign, BandsAndBreakLevelsAddedAndRemoved) {
  host_->act = [](report::TemplateDesigner& d) {
    using report::BandRef;
    using report::TBandKind;
    std::string error;
    const BandRef header = d.addBand(TBandKind::ReportHeader);
    d.place(header, report::TControlKind::Text, {0, 0, 1000, 200}, "Title");
    // The template has eight bands: the page header and footer, a header and a footer for each of
    // two breaks, the detail and the report footer. The report header added above makes nine.
    EXPECT_EQ(d.bands().size(), 9u);
    // A break's footer taken off: the break still breaks, with its header.
    EXPECT_TRUE(d.removeBand({TBandKind::GroupFooter, 0}));
    EXPECT_FALSE(d.tpl().groups[0].hasFooter);
    EXPECT_TRUE(d.tpl().groups[0].footer.controls.empty());
    EXPECT_EQ(d.tpl().groups.size(), 2u);
    EXPECT_FALSE(d.removeBand({TBandKind::GroupFooter, 0})) << "already gone";
    EXPECT_TRUE(d.removeBand(header));
    EXPECT_EQ(d.tpl().band(TBandKind::ReportHeader), nullptr);
    // The outer break taken off: the job break becomes the only level.
    EXPECT_TRUE(d.removeBreak(0));
    ASSERT_EQ(d.tpl().groups.size(), 1u);
    EXPECT_EQ(d.tpl().groups[0].on, "JCC:JobID");
    // There is no break 3, so the call is refused and the template stays as it is.
    EXPECT_FALSE(d.removeBreak(3));
    EXPECT_FALSE(d.addBreak("JCC:Nowhere", error));
    EXPECT_TRUE(d.addBreak("JCC:CostCode", error)) << error;
    // A new break goes inside the ones that are there, so it gets index 1, after the job break at
    // 0.
    EXPECT_EQ(d.bandCaption({TBandKind::GroupHeader, 1}), "Group Header: JCC:CostCode");
    // Each step is one undo.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.undo());
    // Four steps back undo the added break, the removed manager break, the removed report header
    // and the removed footer. The refused calls in between left no step; if they had, the footer
    // would not be back yet.
    EXPECT_EQ(d.tpl().groups.size(), 2u);
    EXPECT_TRUE(d.tpl().groups[0].hasFooter);
    EXPECT_NE(d.tpl().band(TBandKind::ReportHeader), nullptr);
  };
  ui::HeadlessDriver drv;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
  EXPECT_TRUE(drv.ok()) << drv.report();
}

// The property panel's choices as the model takes them: each reaches only
// the part it names, is one undo step, is refused when it cannot print, and
// is kept by the saved file.
TEST_F(TemplateDesign, PropertiesOfControlsBandsAndTheReport) {
  // Only a name: the test makes no such file, and the designer still keeps the path chosen.
  const std::string logo = forms_.string() + "/logo.png";
  std::string saved;
  host_->act = [&](report::TemplateDesigner& d) {
    using report::BandRef;
    using report::TBandKind;
    const BandRef detail{TBandKind::Detail};
    std::string error;
    // Two controls of different fonts: a size change keeps each one's name.
    d.control({detail, 0})->font = {"Courier New", 9, report::kItalic, report::kNoColour};
    d.select({detail, 0});
    d.select({detail, 1}, true);
    // Acts on both selected controls but sets only the size; 11.4 is cut to 11 in each.
    d.setFontSize(11.4);
    d.setFontStyle(report::kBold, true);
    d.setTextColour(0x0000FF);
    EXPECT_EQ(d.control({detail, 0})->font.name, "Courier New");
    EXPECT_EQ(d.control({detail, 1})->font.name, "");
    for (int i : {0, 1}) {
      EXPECT_EQ(d.control({detail, i})->font.size, 11) << "whole points, as the file keeps them";
      EXPECT_TRUE(d.control({detail, i})->font.style & report::kBold);
      EXPECT_EQ(d.control({detail, i})->font.colour, 0x0000FF);
    }
    EXPECT_TRUE(d.control({detail, 0})->font.style & report::kItalic) << "other style bits stay";
    d.setFontStyle(report::kItalic, false);
    EXPECT_FALSE(d.control({detail, 0})->font.style & report::kItalic);
    EXPECT_TRUE(d.undo());
    EXPECT_TRUE(d.control({detail, 0})->font.style & report::kItalic) << "one change, one undo";
    d.select({detail, 2});
    d.setFontName("Times New Roman");
    d.setFill(0xE0E0E0);
    d.setBorder(0x008000);
    d.setLineWidth(30);
    d.setAlign(report::Align::Center);
    EXPECT_EQ(d.currentBand(), detail) << "the selected control's band";

    // Images: the file comes from the kit's image dialog.
    EXPECT_FALSE(d.chooseImage(error)) << "a field is no image";
    EXPECT_EQ(error, "Select an image first.");
    // Placing the image also selects it, so chooseImage can work on it without a select call.
    const report::ControlRef img = d.place({TBandKind::PageHeader}, report::TControlKind::Image, {6000, 0, 1000, 500});
    EXPECT_TRUE(d.chooseImage(error)) << error;
    EXPECT_EQ(d.control(img)->text, logo);
    EXPECT_FALSE(d.chooseImage(error)) << "the dialog cancelled";
    EXPECT_EQ(d.control(img)->text, logo);

    // Bands: chosen without a control; page breaks, shading, break expression.
    const BandRef jobFooter{TBandKind::GroupFooter, 1};
    EXPECT_FALSE(d.selectBand({TBandKind::ReportHeader})) << "the template has none";
    ASSERT_TRUE(d.selectBand(jobFooter));
    EXPECT_TRUE(d.selection().empty());
    d.setPageAfter(jobFooter, true);
    d.setBandFill(jobFooter, 0xF0F0F0);
    d.setPageBefore({TBandKind::GroupHeader, 0}, true);
    EXPECT_FALSE(d.setBreakOn(1, "JCC:NoSuchField", error));
    EXPECT_EQ(d.tpl().groups[1].on, "JCC:JobID");
    EXPECT_TRUE(d.setBreakOn(1, "UPPER(JCC:JobID)", error)) << error;
    EXPECT_EQ(d.bandCaption(jobFooter), "Group Footer: UPPER(JCC:JobID)");

    // Paper: codes of the paper table, or a size of one's own that the
    // margins leave room on.
    struct Paper {
      int code;
      bool landscape;
      report::Thou w, h;
      bool ok;
    } papers[] = {{9999, false, 0, 0, false}, {0, false, 500, 11000, false}, {0, false, 1000, 1000, false},
                  {9, true, 0, 0, true}, {0, false, 6000, 4000, true}};
    for (const Paper& p : papers) {
      SCOPED_TRACE(p.code);
      // A refused paper has to leave the whole template as it was, so the written text from before
      // is compared, not only the paper's own values.
      const report::Template before = d.tpl();
      EXPECT_EQ(d.setPaper(p.code, p.landscape, error, p.w, p.h), p.ok) << error;
      if (!p.ok) { EXPECT_EQ(report::TemplateFile::write(d.tpl()), report::TemplateFile::write(before)); }
    }
    // The last size accepted in the loop was 6000 by 4000, so A4 is set once more to be the paper
    // that the file keeps.
    EXPECT_TRUE(d.setPaper(9, true, error)) << error;  // A4 across
    ASSERT_TRUE(d.saveAs(forms_.string() + "/Props.tpl", error)) << error;
    saved = report::TemplateFile::write(d.tpl());
  };
  ui::Script s;
  // Two file dialogs are expected: the first gives the logo, the second is cancelled. The refused
  // call on a field must not open one, or it would use up the logo's answer.
  s.file(logo).cancelFile();
  ui::HeadlessDriver drv(s);
  EXPECT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_TRUE(drv.ok()) << drv.report();
  const report::TemplateLoad back = report::TemplateFile::load(forms_.string() + "/Props.tpl");
  ASSERT_TRUE(back.ok) << back.errorText("Props.tpl");
  EXPECT_EQ(report::TemplateFile::write(back.tpl), saved);
  const report::Template& t = back.tpl;
  // The values are also checked one by one, because a property left out by the writer would be
  // missing from both texts and they would still be equal.
  EXPECT_EQ(t.paperCode, 9);
  EXPECT_TRUE(t.landscape);
  const report::TControl& c = t.band(report::TBandKind::Detail)->controls[2];
  EXPECT_EQ(c.font.name, "Times New Roman");
  EXPECT_EQ(c.fill, 0xE0E0E0);
  EXPECT_EQ(c.border, 0x008000);
  EXPECT_EQ(c.lineWidth, 30);
  EXPECT_EQ(c.align, report::Align::Center);
  EXPECT_TRUE(t.groups[1].footer.pageAfter);
  EXPECT_EQ(t.groups[1].footer.fill, 0xF0F0F0);
  EXPECT_TRUE(t.groups[0].header.pageBefore);
  EXPECT_EQ(t.groups[1].on, "UPPER(JCC:JobID)");
}

}  // namespace

namespace {

TEST_F(TemplateKit, TheMenuAsksPrintOrDesignAndTheTemplate) {
  const std::string file = forms_.string() + "/Jobs.tpl";
  {
    ui::Script s;
    s.answer("&Design", "or design a template?").file(file);
    ui::HeadlessDriver d(s);
    EXPECT_TRUE(kits::AskTemplateAndAction());
    EXPECT_TRUE(d.ok()) << d.report();
    // The path chosen in the dialog is split at its last separator, the folder into one global and
    // the file name into the other.
    EXPECT_EQ(kits::FRB_REPORTSEARCHPATH.clip(), forms_.string());
    EXPECT_EQ(kits::FRB_REPORTFILENAME.clip(), "Jobs.tpl");
    EXPECT_EQ(kits::FRB_REPORTEDITACTION, 1);
  }
  // Cancelled at the question or in the file dialog: the run that follows
  // prints nothing and says nothing.
  for (const bool atQuestion : {true, false}) {
    ui::Script s;
    if (atQuestion) s.answer("&Cancel", "or design a template?");
    else s.answer("&Print", "or design a template?").cancelFile();
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(kits::AskTemplateAndAction());
    EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
    // The file name still in the globals is that of a good template, so a run that took no notice
    // of the cancel would reach the preview.
    EXPECT_EQ(sample::PrintSampleJobsQX(), 2);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages().size(), 1u) << "the question only";
    EXPECT_EQ(preview_->runs, 0);
  }
}

// The user's template folder holds each layout the program ships, under its
// report's name; a user's own file of that name stays as it is.
TEST_F(TemplateKit, TheUsersTemplateFolderOffersTheShippedLayouts) {
  // The fixture does not reset DATAPATH, so the test keeps the old value and puts it back at the
  // end.
  const auto saved = DATAPATH;
  DATAPATH = forms_.string();
  const std::filesystem::path folder = forms_ / "Templates";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Job Summary.tpl") << "mine";
  ASSERT_FALSE(kits::ShippedTemplate("PrintJCSummaryQX").empty());
  EXPECT_TRUE(kits::ShippedTemplate("PrintNoSuchQX").empty());
  // The call returns the folder and also fills it with the shipped layouts, so the check on the
  // user's own file has to come after it.
  EXPECT_EQ(kits::UserTemplateFolder(), folder.string());
  std::ifstream mine(folder / "Job Summary.tpl");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  std::filesystem::remove(folder / "Job Summary.tpl");
  // With the user's file gone, the next call puts the shipped layout in its place, and that one
  // must load and carry its report's type.
  kits::UserTemplateFolder();
  const report::TemplateLoad l = report::TemplateFile::load((folder / "Job Summary.tpl").string());
  ASSERT_TRUE(l.ok) << l.errorText("Job Summary.tpl");
  EXPECT_EQ(l.tpl.reportType, "PrintJCSummaryQX");
  DATAPATH = saved;
}

// A template path as the settings hold it: split at its last separator; a
// bare name is a file in the user's template folder.
TEST_F(TemplateKit, ATemplatePathSplitsIntoFolderAndFile) {
  const auto saved = DATAPATH;
  DATAPATH = forms_.string();
  const std::string templates = (forms_ / "Templates").string();
  const std::string longFolder(200, 'd'), longFile(49, 'f');
  // Either kind of slash separates, and blanks at the end are dropped. An empty path gives two
  // empty parts, not the user's template folder. The last row shows that a folder of 200
  // characters and a name of 49 come back whole, with no extension added.
  const struct {
    std::string path, folder, file;
  } cases[] = {
      {"C:\\Forms\\Sub.tpl", "C:\\Forms", "Sub.tpl"},
      {"C:\\Forms\\2026\\New\\Sub.tpl  ", "C:\\Forms\\2026\\New", "Sub.tpl"},
      {"/srv/forms/sub.tpl", "/srv/forms", "sub.tpl"},
      {"Sub.tpl", templates, "Sub.tpl"},
      {"Sub.tpl  ", templates, "Sub.tpl"},
      {"", "", ""},
      {longFolder + "\\" + longFile, longFolder, longFile},
  };
  for (const auto& c : cases) {
    const kits::TemplatePathParts p = kits::SplitTemplatePath(c.path);
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.file, c.file) << c.path;
  }
  DATAPATH = saved;
}

}  // namespace

namespace {

// A template dialog lists the templates of its report first (by the type
// each file holds, names with blanks included), then every template; a new
// template named without the extension is given ".tpl".
TEST_F(TemplateKit, TheTemplateDialogListsItsReportsTemplatesAndNamesNewOnesWithTheExtension) {
  const auto saved = DATAPATH;
  DATAPATH = forms_.string();
  const std::filesystem::path folder = kits::UserTemplateFolder();
  ASSERT_FALSE(folder.empty());
  // A template of the same report type under a name of the user's own. It can be listed with its
  // report only by the type inside the file, as the file name says nothing of it.
  report::Template mine;
  mine.reportType = "PrintJCSummaryQX";
  mine.name = "Month Summary";
  std::string why;
  ASSERT_TRUE(report::TemplateFile::save(mine, (folder / "Month Summary.tpl").string(), why)) << why;
  kits::FRB_REPORTSEARCHPATH = "";  // the dialog starts in the user's template folder
  kits::FRB_REPORTFILENAME = "";
  ui::Script s;
  s.answer("&Design", "or design a template?").file(folder.string() + "/My Summary");
  ui::HeadlessDriver d(s);
  // The type is given in capitals while the files hold it in mixed case, so the two are compared
  // without regard to case.
  EXPECT_TRUE(kits::AskTemplateAndAction("PRINTJCSUMMARYQX"));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(kits::FRB_REPORTFILENAME.clip(), "My Summary.tpl");
  ASSERT_EQ(d.fileRequests().size(), 1u);
  const std::string filter = d.fileRequests()[0].filter;
  // Keeps the part of the filter before the entry for all templates, so the checks see only the
  // report's own files. A blank in a file name appears there as "?", which matches any one
  // character.
  const std::string ours = filter.substr(0, filter.find("|All report templates|"));
  EXPECT_NE(ours.find("Job?Summary.tpl"), std::string::npos) << filter;
  EXPECT_NE(ours.find("Month?Summary.tpl"), std::string::npos) << filter;
  EXPECT_EQ(ours.find("Job?List"), std::string::npos) << filter;
  EXPECT_NE(filter.find("|All report templates|*.tpl"), std::string::npos) << filter;
  EXPECT_EQ(kits::WithTemplateExtension("C:\\Forms\\Mine"), "C:\\Forms\\Mine.tpl");
  // An extension that is there already counts in capitals too, so no second one is added.
  EXPECT_EQ(kits::WithTemplateExtension("/forms/Mine.TPL"), "/forms/Mine.TPL");
  DATAPATH = saved;
}

}  // namespace
