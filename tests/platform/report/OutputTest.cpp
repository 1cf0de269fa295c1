#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "SampleReport.h"
#include "report/DisplayStrings.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ProgressWindow.h"
#include "rt/Paths.h"

namespace {

using namespace report;
namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tlyrt-XXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

TEST(ReportExportTest, LinesAreWrittenExactly) {
  TempDir tmp;
  VectorExportSource lines({"Zentrova Builders", "Job Cost Analysis Report", "",
                            "Job ID\tJob Name\tAmount", "J1      \tSchool gym\t1,234.56   ", std::string(2000, ' ')});
  const std::string file = tmp / "export.txt";
  ASSERT_EQ(writeExportFile(lines, file), 0);
  EXPECT_EQ(slurp(file),
            "Zentrova Builders\nJob Cost Analysis Report\n\nJob ID\tJob Name\tAmount\nJ1      \tSchool gym\t1,234.56\n\n");
  std::string err;
  EXPECT_EQ(writeExportFile(lines, "/nonexistent-dir/x.txt", &err), -1);
  EXPECT_FALSE(err.empty());
}

TEST(ReportExportTest, ReportExportAsksWhereAndHonoursCancel) {
  TempDir tmp;
  VectorExportSource lines({"a\tb", "c"});
  setExportSource([&] { return &lines; });
  std::string asked;
  std::string answer = tmp / "chosen.txt";
  setExportDestinationChooser([&](const std::string& suggested) {
    asked = suggested;
    return answer;
  });
  EXPECT_EQ(REPORTEXPORT(), 0);
  EXPECT_EQ(slurp(answer), "a\tb\nc\n");
  EXPECT_FALSE(asked.empty());
  answer.clear();
  EXPECT_EQ(REPORTEXPORT(), 1);
  // Without a chooser the save dialog asks.
  setExportDestinationChooser({});
  ui::Script script;
  script.file(tmp / "dialog.txt");
  {
    ui::HeadlessDriver driver(script);
    EXPECT_EQ(REPORTEXPORT(), 0);
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  EXPECT_EQ(slurp(tmp / "dialog.txt"), "a\tb\nc\n");
  setExportSource({});
  EXPECT_EQ(REPORTEXPORT(), -1);
  setExportDestinationChooser({});
}

TEST(ReportProgressTest, CancelledHalfwayPrintsNothingAndSaysSo) {
  Report r(sample::layout());
  int job = 0;
  r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(job)); });
  HeadlessProgress progress;
  std::vector<std::string> seen;
  const int total = 2000;
  auto outcome = runReport(
      r, progress, "Generating Report",
      [&] {
        for (int i = 0; i < 100 && job < total; ++i) {
          ++job;
          r.print("?DETAIL");
        }
        seen = r.pages().files();
        if (job == total / 2) progress.cancel();
        return job < total;
      },
      [&] { return job * 100 / total; });
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(job, total / 2);
  EXPECT_FALSE(seen.empty()) << "pages had been made before the cancel";
  EXPECT_TRUE(r.pages().empty());
  for (const auto& f : seen) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_EQ(progress.lastMessage(), kCancelledText);
  EXPECT_EQ(progress.percent(), 50);
}

TEST(ReportProgressTest, CompletedRunKeepsItsPages) {
  Report r(sample::layout());
  HeadlessProgress progress;
  int n = 0;
  EXPECT_EQ(runReport(r, progress, "t", [&] { r.print("?DETAIL"); return ++n < 60; }), RunOutcome::Completed);
  r.close();
  EXPECT_EQ(r.pages().size(), 2u);
  EXPECT_TRUE(progress.lastMessage().empty());
  r.discardPages();
}

TEST(ReportProgressTest, CancelInTheProgressWindowDiscardsThePagesAndSaysSo) {
  setDisplayStrings({});
  // The first Cancel is taken back at the question, the second confirmed.
  ui::Script script;
  script.timer(3)
      .press("?PROGRESS:CANCEL")
      .answer("&No", "Are you sure you want to CANCEL this Report?")
      .timer(2)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer(ui::Button::Ok, "nothing was printed");
  ui::HeadlessDriver driver(script);
  Report r(sample::layout());
  ui::ProgressWindow pw("Generating Report", 100000);
  std::vector<std::string> made;
  int printed = 0;
  const RunOutcome outcome = runReport(r, pw, [&](ui::ProgressWindow& w) {
    for (int i = 0; i < 100; ++i, ++printed) r.print("?DETAIL");
    w.step(100);
    made = r.pages().files();
    return true;
  });
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(printed, 500);
  EXPECT_FALSE(made.empty());
  EXPECT_TRUE(r.pages().empty());
  for (const auto& f : made) EXPECT_FALSE(fs::exists(f));
  EXPECT_TRUE(driver.ok()) << driver.report();
}

struct ScriptedHost : PreviewHost {
  std::function<void(PreviewSession&)> script;
  int runs = 0;
  void run(PreviewSession& s) override {
    ++runs;
    script(s);
  }
};

TEST(PrintPreviewTest, AnswerAndChoiceFlags) {
  PageFileQueue q;
  q.add("p1");
  q.add("p2");
  q.add("p3");
  std::uint8_t email = 0, pdf = 0, exp = 0;
  PreviewRequest req;
  req.pages = &q;
  req.zoom = 2;
  req.choices = {{"eml.ico", "Email Report (pdf)", &email},
                 {"pdf.ico", "Generate PDF File", &pdf},
                 {"export.ico", "Export This Report", &exp}};
  auto host = std::make_shared<ScriptedHost>();
  installPreviewHost(host);

  host->script = [](PreviewSession& s) {
    EXPECT_EQ(s.zoom(), 100) << "a zoom below 10 opens at 100";
    EXPECT_EQ(s.currentPage(), 1);
    s.lastPage();
    EXPECT_EQ(s.pageFile(s.currentPage()), "p3");
    EXPECT_FALSE(s.nextPage());
    s.zoomIn();
    EXPECT_EQ(s.zoom(), 125);
    s.print();
  };
  EXPECT_EQ(PRINTPREVIEW(req), 1);
  EXPECT_EQ(email + pdf + exp, 0);

  host->script = [](PreviewSession& s) { s.choose(1); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(pdf, 1);
  EXPECT_EQ(email + exp, 0);

  host->script = [](PreviewSession& s) { s.choose(2); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(exp, 1);

  host->script = [](PreviewSession& s) { s.close(); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);

  PageFileQueue none;
  req.pages = &none;
  const int before = host->runs;
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(host->runs, before) << "no window without pages";
  installPreviewHost(nullptr);
}

// A renderer that only says whether a printer is installed.
struct PrinterCheckRenderer : PageRenderer {
  bool printer = false;
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return nullptr; }
  int print(const std::vector<std::string>&, const PrintOptions&, std::string&) override { return -1; }
  bool hasPrinter() override { return printer; }
};

// "ZEZUZADE.INI" in the Windows folder, rewording a few texts; the rest keep
// their defaults.
struct Reworded {
  TempDir dir;
  Reworded() {
    std::ofstream(dir / "ZEZUZADE.INI") << "[DISPLAY STRINGS 2.0]\r\n"
                                           "ProgWinPctText=% fertig\r\n"
                                           "CancelAreYouSureText=Bericht wirklich abbrechen?\r\n"
                                           "NoDfltPrtrTitle=KEIN DRUCKER\r\n"
                                           "ButtonYesNo=&Ja|&Nein\r\n";
    rt::setFolder(rt::Folder::kWindows, dir.dir.string());
  }
  ~Reworded() {
    rt::setFolder(rt::Folder::kWindows, "");
    setDisplayStrings({});
  }
};

TEST(DisplayStringsTest, ProgressTextsComeFromTheIniFile) {
  Reworded ini;
  setDisplayStrings(readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", ""));
  Report r(sample::layout());
  {
    HeadlessProgress progress;
    int n = 0;
    runReport(r, progress, "Generating Report", [&] { return ++n < 2; }, [&] { return n * 50; });
    EXPECT_EQ(progress.text(), "100% fertig");
  }
  ui::Script script;
  script.timer(1).press("?PROGRESS:CANCEL").answer("&Ja", "Bericht wirklich abbrechen?").answer(ui::Button::Ok);
  ui::HeadlessDriver driver(script);
  ui::ProgressWindow pw("Generating Report", 10);
  std::string shown;
  const RunOutcome outcome = runReport(r, pw, [&](ui::ProgressWindow& w) {
    w.step(3);
    if (const ui::Control* pct = w.window().control(w.window().feq("?PROGRESS:PCTTEXT")))
      shown = pct->isField() ? pct->screen : pct->text;
    return true;
  });
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(shown, "30% fertig");
  EXPECT_TRUE(driver.ok()) << driver.report();
}

TEST(DisplayStringsTest, PreviewAsksBeforePrintingWithoutAPrinter) {
  PageFileQueue q;
  q.add("p1");
  PreviewRequest req;
  req.pages = &q;
  req.iniFile = "ZEZUZADE.INI";
  auto renderer = std::make_unique<PrinterCheckRenderer>();
  PrinterCheckRenderer* check = renderer.get();
  installPageRenderer(std::move(renderer));
  struct Case {
    bool reworded, printer;
    const char* answer;  // nullptr: no question is asked
    bool printed;
  };
  for (const Case c : {Case{true, false, "&Nein", false}, Case{true, false, "&Ja", true},
                       Case{false, false, "&No", false}, Case{false, true, nullptr, true}}) {
    std::optional<Reworded> ini;
    if (c.reworded) ini.emplace();
    check->printer = c.printer;
    ui::Script script;
    if (c.answer)
      script.answer(c.answer, c.reworded ? "KEIN DRUCKER" : "WARNING!");
    ui::HeadlessDriver driver(script);
    PreviewSession s(req);
    EXPECT_EQ(s.requestPrint(), c.printed) << c.answer;
    EXPECT_EQ(s.finished(), c.printed);
    if (c.printed) { EXPECT_EQ(s.answer(), 1); }
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  installPageRenderer(nullptr);
}

TEST(DisplayStringsTest, WithoutTheFileTheBuiltInTextsAreUsed) {
  TempDir empty;
  rt::setFolder(rt::Folder::kWindows, empty.dir.string());
  const DisplayStrings s = readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", "");
  rt::setFolder(rt::Folder::kWindows, "");
  EXPECT_EQ(s.ProgWinPctText, "% Completed");
  EXPECT_EQ(s.CancelAreYouSureText, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(s.NothingToPrntText, "Nothing to Print.");
  EXPECT_EQ(s.ButtonYesNo, "&Yes|&No");
  EXPECT_EQ(s.AskPrvwDialogTitle, "Preview");
}

// A stand-in mail client on PATH that records its arguments.
TEST(MailTest, HandsThePdfToTheMailClientWithoutAShell) {
  TempDir tmp;
  const std::string log = tmp / "args.txt";
  const std::string tool = tmp / "xdg-email";
  {
    std::ofstream s(tool);
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n";
  }
  ::chmod(tool.c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  MailRequest m{"/tmp/Job Cost; rm -rf x.pdf", "pm@example.com", "Pat Manager", "Costs $(date)", "See `attached`"};
  std::string msg;
  const bool ok = sendPdfMail(m, &msg);
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok) << msg;
  EXPECT_EQ(slurp(log),
            "--utf8\n--attach\n/tmp/Job Cost; rm -rf x.pdf\n--subject\nCosts $(date)\n--body\nSee `attached`\n"
            "Pat Manager <pm@example.com>\n");
}

TEST(MailTest, NoMailClientGivesAClearMessage) {
  TempDir tmp;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  std::string msg;
  const bool ok = sendPdfMail({"/tmp/report.pdf", "a@b.c", "", "s", "b"}, &msg);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_NE(msg.find("No e-mail program"), std::string::npos);
  EXPECT_NE(msg.find("/tmp/report.pdf"), std::string::npos);
}

TEST(MailTest, KitEntryShowsTheMessageInABox) {
  TempDir tmp;
  ui::Script script;
  script.answer(ui::Button::Ok, "No e-mail program");
  ui::HeadlessDriver driver(script);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  const int rc = RIDIVEDIzurazi(2, "/tmp/report.pdf", "a@b.c", "A", "s", "t");
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(driver.ok()) << driver.report();
}

TEST(ViewerTest, MissingFileIsNotOpened) {
  std::string err;
  EXPECT_FALSE(openWithViewer("/nonexistent/report.pdf", &err));
  EXPECT_FALSE(err.empty());
}

TEST(OutputsTest, WithoutARendererPdfAndPrintingFailCleanly) {
  std::string err;
  EXPECT_EQ(writePdf({"p"}, "/tmp/x.pdf", {}, &err), -1);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(printPages({"p"}, {}, &err), -1);
}

}  // namespace
