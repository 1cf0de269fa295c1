// Prints of the change-order forms write nothing: the documents get the
// edited change order and the contract through the hand-over. Also the
// attachment rules of the header form.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <memory>

#include "ChangeOrderFixture.h"
#include "report/PrintPreview.h"
#include "support/TextPreview.h"
#include "frame/ChangeOrderDocument.h"
#include "tables/codes/ChangeOrderAttachments.h"
#include "tables/codes/ChangeOrderForms.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCCOH();

using namespace tlyjc;
using cotest::dec;
using cotest::money;

namespace {

// The documents the prints showed: the texts of each, in order.
struct Shown : tlytest::TextPreview {
  std::vector<std::vector<std::string>> all;
  void run(report::PreviewSession& s) override {
    // The base run has to come first: it fills `texts`, which is then copied so that all[n] keeps
    // print n after later prints.
    TextPreview::run(s);
    all.push_back(texts);
  }
  // The print `n` (0-based) shows `text` somewhere.
  bool has(std::size_t n, const std::string& text) const {
    // A print that never ran counts as not showing the text, so an EXPECT_FALSE on it proves
    // something only once the number of runs has been asserted.
    if (n >= all.size()) return false;
    for (const std::string& t : all[n])
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
};

// The stored approved amount comes out of the contract if the stored status is Approved, and the
// new amount goes in if the new status is Approved: 100,000 - 2,000 + 2,500 = 100,500. A default
// state stands for a change order not stored yet.
TEST(ChangeOrderPrintRules, DocumentContractByStatuses) {
  const rt::Decimal c0 = dec("100000");
  const ChangeOrderState approved{"Approved", dec("2000"), 0, {}}, pending{"Pending", dec("2000"), 0, {}}, none{};
  EXPECT_EQ(money(DocumentContract(c0, approved, "Approved", dec("2500"))), "100500.00");
  EXPECT_EQ(money(DocumentContract(c0, none, "Approved", dec("1000"))), "101000.00");
  EXPECT_EQ(money(DocumentContract(c0, none, "Pending", dec("1000"))), "100000.00");
  // An approved change order turned Rejected only gives its amount back: 100,000 - 2,000 = 98,000.
  EXPECT_EQ(money(DocumentContract(c0, approved, "Rejected", dec("0"))), "98000.00");
  EXPECT_EQ(money(DocumentContract(c0, pending, "Internal", dec("9"))), "100000.00");
}

// The type comes from what follows the last dot of the file name, in either case. Dots in folder
// names do not count, so "C:\a.b\noext" is Other.
TEST(ChangeOrderAttachmentRules, TypesCaptionsPathsAndFit) {
  const std::pair<const char*, const char*> types[] = {
      {"C:\\plans.rev\\report.final.pdf", "PDF"}, {"scan.tiff", "Bitmap"}, {"budget.xlsx", "XL"},
      {"page.php", "Other"}, {"C:\\plans\\README", "Other"}, {"C:\\a.b\\noext", "Other"},
      {"memo.DOCX", "DOC"}, {"talk.pptx", "PPT"}, {"notes.txt", "TXT"}, {"site.html", "WebPage"}};
  for (const auto& [path, type] : types) EXPECT_EQ(AttachmentType(path), type) << path;
  EXPECT_EQ(AttachmentCaption("C:\\docs\\quote, rev 2.pdf", "F", "CO-7", "1001"), "quote, rev 2.pdf");
  // With "N" the caption is built from the change order and the job, and the padding blanks of
  // "CO-7      " are dropped. With "F" it is the file name, comma included.
  EXPECT_EQ(AttachmentCaption("C:\\docs\\quote.pdf", "N", "CO-7      ", "1001"), "Change Order CO-7 on Job 1001");
  EXPECT_EQ(DialogPaths("/srv/docs/a.pdf"), std::vector<std::string>{"/srv/docs/a.pdf"});
  // A choice of several files arrives as the folder and then the names, parted by bars. A comma is
  // part of a name and must not split it.
  EXPECT_EQ(DialogPaths("/srv/docs|a.pdf|b, final.pdf"), (std::vector<std::string>{"/srv/docs/a.pdf", "/srv/docs/b, final.pdf"}));
  // A picture taller than the box: to the box's height, then to its width, centred.
  const PictureBox box{10, 20, 200, 100};
  // The box's height of 100 is below the limit of 250, so it governs: 800 goes down to 100 and the
  // width with it, 400 / 8 = 50.
  const PictureBox tall = FitPicture(400, 800, 250, box);  // max height 100
  EXPECT_EQ(tall.h, 100);
  EXPECT_EQ(tall.w, 50);
  EXPECT_EQ(tall.x, 10 + 100 - 25);
  // At five to one the width is what limits: 1000 goes down to 200, the height to 40, and the
  // picture is centred vertically at 20 + 50 - 20 = 50.
  const PictureBox wide = FitPicture(1000, 200, 250, box);
  EXPECT_EQ(wide.w, 200);
  EXPECT_EQ(wide.h, 40);
  EXPECT_EQ(wide.x, 10);
  EXPECT_EQ(wide.y, 20 + 50 - 20);
}

// Runs the change-order form by script with a preview host that records the prints. A test stores
// a change order with applied(), loads it with start() and then calls UpdateJCCOH; the order
// matters because they all work through the same global record buffers.
class ChangeOrderPrints : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    // With no handler set, the window layer shows the message boxes and the script can answer
    // them.
    SetMessageHandler({});
    db::OPEN(USERFILE);
    db::OPEN(SYSTEMS);
    db::CLEAR(SYSTEMS);
    // One blank settings record has to exist, as the template test reads it and puts it back
    // changed.
    db::ADD(SYSTEMS);
    previous_ = report::previewHost();
    report::installPreviewHost(shown_);
  }
  void TearDown() override {
    // The preview host is shared by the whole program, so the earlier one goes back before the
    // next test runs.
    report::installPreviewHost(previous_);
    db::CLOSE(SYSTEMS);
    db::CLOSE(USERFILE);
    ChangeOrderCompany::TearDown();
  }
  // Every row of the tables a print could touch, as text.
  static std::string rows() {
    // The scan goes through the tables' own record buffers and overwrites what they hold. Take the
    // snapshot before start(), which reads the change order again.
    std::string out;
    for (db::File* f : {static_cast<db::File*>(&JCHEADER), static_cast<db::File*>(&JCCOST),
                        static_cast<db::File*>(&JCCOH), static_cast<db::File*>(&JCCOD)}) {
      const auto& meta = f->meta();
      db::SET(*f);
      for (db::NEXT(*f); !rt::ERRORCODE(); db::NEXT(*f))
        for (std::size_t i = 0; i < meta.fields().size(); ++i)
          out += meta.get(f->buffer(), static_cast<int>(i)).toText() + "|";
      // The loop ends on the error NEXT sets past the last row; it is cleared so that a caller's
      // own ERRORCODE check does not see it.
      rt::clearError();
    }
    return out;
  }
  // Stores CO-1 with one line of 300.00 on 01000S and saves it as an insert, so an Approved one is
  // already in the contract and the budget when the form opens. The job is read again afterwards
  // because the save may have changed it. Returns the change order's id.
  std::int32_t applied(const char* status, const char* approved) {
    const auto coid = addChangeOrder("CO-1", status, approved, {{"01000S", "300", "0"}});
    ChangeOrderSave s;
    s.insert = true;
    EXPECT_TRUE(SaveChangeOrder(s));
    readJob();
    return coid;
  }
  // A new fixture object is made for each test, so `runs` and `all` start empty every time.
  std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  std::shared_ptr<report::PreviewHost> previous_;
  // The form works on the record in the JCCOH buffer and takes its mode from the global request,
  // so both are set right before the call.
  static void start(std::int32_t coid) {
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    classlib::RequestGlobal() = classlib::ChangeRecord;
  }
};

TEST_F(ChangeOrderPrints, OwnerPrintHandsTheDocumentContractAndWritesNothing) {
  // The stored contract is now 100,000.00 + 2,000.00 = 102,000.00. The prints must take the stored
  // 2,000.00 out before counting the typed 2,500.00, or they would show 104,500.00.
  const auto coid = applied("Approved", "2000");
  const std::string before = rows();
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW")
      .type("?JCCOH:APPROVEDAMT", "2500")
      .press("?PRINTCO")
      .answer("&Yes", "detail line items")
      .choose("?JCCOH:STATUS", 3)  // Pending
      .press("?PRINTCO")
      .answer("&No", "detail line items")
      .press("?CANCEL");
  s.allow("P529$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  // Both prints show the change order as typed (2,500.00 on 100,000.00):
  // the first with its line and the profit 2,500.00 - 300.00, the second
  // without lines.
  ASSERT_EQ(shown_->runs, 2);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(shown_->has(i, "2,500.00")) << i;
    EXPECT_TRUE(shown_->has(i, "102,500.00")) << i;
  }
  EXPECT_TRUE(shown_->has(0, "Steel erection (Subcontract cost)"));
  EXPECT_TRUE(shown_->has(0, "2,200.00"));
  EXPECT_FALSE(shown_->has(1, "Steel erection"));
  EXPECT_EQ(rows(), before);
  // The hand-over is global and outlives the form, so its flag has to be down once the form has
  // closed.
  EXPECT_FALSE(ChangeOrderPrintHandOver.get().fromForm);
}

TEST_F(ChangeOrderPrints, DrawJobsAskForTheFormatAndCancelPrintsNothing) {
  const auto coid = applied("Approved", "2000");
  // Set in the record buffer only, never stored. It lasts until the form opens because start()
  // reads JCCOH and leaves the job alone; a call to rows() in between would overwrite it.
  JCH.BillingType = "A";
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW")
      .type("?JCCOH:APPROVEDAMT", "2500")
      .press("?PRINTCO")
      .answer("&Cancel", "Draw Request Billing")
      .press("?PRINTCO")
      .answer("&Draw Format", "Draw Request Billing")
      .press("?CANCEL");
  s.allow("P529$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  // Cancel printed nothing; the draw format printed the change order as
  // typed.
  ASSERT_EQ(shown_->runs, 1);
  EXPECT_TRUE(shown_->has(0, "2,500.00"));
  // No filter may be left behind by either the cancelled or the finished print.
  EXPECT_EQ(REPORTFILTER.clip(), "");
}

TEST_F(ChangeOrderPrints, TemplateChoiceSplitsThePath) {
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.OwnerChangeOrderFormat = "Quiverly";
  SYS.OwnerChangeOrderFormFile = dir_.file("owner.tpl");
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the form reads it.
  std::ofstream(dir_.file("owner.tpl")) << "report \"Owner\" type=PrintOwnerChangeOrderQX {\n  detail {\n"
                                           "    field use=JCCOH:Status picture=@s20 at=0,0,2000,180\n"
                                           "    field use=JCH:CurrentContract picture=@n14.2 at=2100,0,1500,180\n  }\n}\n";
  db::PUT(SYSTEMS);
  // A pending amount is not part of the contract, so the template's CurrentContract field must
  // show 100,000.00 and not 101,000.00.
  const auto coid = applied("Pending", "1000");
  ui::Script s;
  // No answer about detail lines is scripted: a print through a template does not ask for them.
  s.window("UPDATEJCCOH$WINDOW").press("?PRINTCO").press("?CANCEL");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  // The template found where the settings name it, with the change order
  // and the contract as the form holds them.
  EXPECT_EQ(shown_->runs, 1);
  EXPECT_TRUE(shown_->has(0, "Pending"));
  EXPECT_TRUE(shown_->has(0, "100,000.00"));
}

TEST_F(ChangeOrderPrints, SubcontractPrintCarriesTheLinesPendingChange) {
  // The second subcontract budget gives the vendor more than one on the job, which is what the
  // Selected or Combined question is about.
  addLine("03000", 'S', "Glazing", "2000", "0", 125);  // the same subcontractor
  const auto coid = applied("Approved", "0");            // 300.00 applied to 01000S
  const std::string before = rows();
  ui::Script s;
  // The line's 500.00 is typed but never accepted. The third print is cancelled at the question,
  // and the two last Cancels close the line form and then the header form.
  s.window("UPDATEJCCOH$WINDOW")
      .choose("?DETAILLIST", 1)
      .press("?CHANGE")
      .window("Changing Change Order Detail  ()")
      .type("?JCCOD:BUDGETREVISIONAMT", "500")
      .press("?PRINTCO")
      .answer("Selected", "multiple subcontract budgets on Job J1")

      .press("?PRINTCO")
      .answer("Combined", "(01000S) Steel erection")

      .press("?PRINTCO")
      .answer("Cancel")
      .press("?CANCEL")
      .press("?CANCEL");
  s.allow("P529$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  // Both prints carry the line as typed, 500.00, of which 300.00 is in the
  // stored budget already. Selected: 10,300.00 + 200.00 = 10,500.00, before
  // the change 10,000.00. Combined, after the first print: the vendor's
  // 10,300.00 + 2,000.00 + 200.00 = 12,500.00, before the change 12,000.00.
  ASSERT_EQ(shown_->runs, 2);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(shown_->has(i, "500.00")) << i;
    // The search is by substring, so this also rules out 10,300.00, the stored budget that already
    // holds the 300.00.
    EXPECT_FALSE(shown_->has(i, "300.00")) << i;
  }
  EXPECT_TRUE(shown_->has(0, "10,000.00"));
  EXPECT_TRUE(shown_->has(0, "10,500.00"));
  EXPECT_TRUE(shown_->has(1, "12,000.00"));
  EXPECT_TRUE(shown_->has(1, "12,500.00"));
  EXPECT_EQ(rows(), before);
}

}  // namespace

namespace {

TEST_F(ChangeOrderPrints, DroppedFilesAreAttachedOnlyOnTheirTab) {
  tlytest::TempDir files;
  std::vector<std::string> paths;
  // The name with a comma shows that the dropped list is not split at commas.
  for (const char* name : {"plan.pdf", "quote, rev 2.xlsx", "site.jpg"}) {
    paths.push_back(files.file(name));
    std::FILE* f = std::fopen(paths.back().c_str(), "w");
    std::fputs("content", f);
    std::fclose(f);
  }
  // A folder dropped among them is told with the reason and left out, never
  // stored as an empty attachment.
  const std::string folder = files.file("drawings");
  std::filesystem::create_directory(folder);
  // The folder goes in second, so the two files after it prove that refusing it does not end the
  // attaching.
  paths.insert(paths.begin() + 1, folder);
  db::OPEN(IMAGEDATA);
  const auto coid = applied("Pending", "0");
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW")
      .call([](ui::Window& w) { EXPECT_EQ(w.dropId, ""); })  // General Information takes no files
      .tab("?TAB:ATTACHMENTS")
      .call([](ui::Window& w) { EXPECT_EQ(w.dropId, "~FILE"); })
      .dropFiles("?IMAGELIST", paths)
      .answer("&Yes", "Would you like to attach these files")
      .answer(1, "The file " + folder + " cannot be attached: it is a folder.")
      .press("?OK");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  // This local hides the fixture's rows() for the rest of the test.
  std::vector<std::string> rows;
  db::SET(IMAGES);
  for (db::NEXT(IMAGES); !rt::ERRORCODE(); db::NEXT(IMAGES))
    rows.push_back(IMG.Caption.clip() + "|" + IMG.ImageType.clip() + "|" + std::to_string(IMG.NumericID));
  const std::string id = std::to_string(coid);
  // The three files are stored in the order they were dropped, captioned with their names without
  // the folder and tied to the change order by its id.
  EXPECT_EQ(rows, (std::vector<std::string>{"plan.pdf|PDF|" + id, "quote, rev 2.xlsx|XL|" + id, "site.jpg|Bitmap|" + id}));
  db::CLOSE(IMAGEDATA);
}

// The notes tab: tags by the button, Space and a click in the tag column, all
// or none; Send To hands the notes over under their name.
TEST_F(ChangeOrderPrints, NotesAreTaggedAndSentOn) {
  tlytest::TempDir data;
  db::OPEN(NOTES);
  const auto coid = applied("Pending", "0");
  // An ASSERT in this lambda leaves only the lambda: the failure is recorded, but the test goes
  // on.
  auto addNote = [](const std::string& entity, const char* heading) {
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCOH";
    NOTE.EntityID = entity;
    NOTE.Heading = heading;
    NOTE.Note = std::string(heading) + " text";
    db::ADD(NOTES);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  };
  addNote(std::to_string(coid), "Scope");
  addNote(std::to_string(coid), "Price");
  // This note belongs to the next id and is added between the others, so the list has to select by
  // change order; three marks, not four, are expected below.
  addNote(std::to_string(coid + 1), "Other order");
  addNote(std::to_string(coid), "Terms");
  // The Send To window builds its proposed file name from this global folder, so it points at the
  // temporary one and is emptied after the run.
  APPDATAFOLDER = data.path();
  // One mark per list row, read from the icon in column 1: "*" for icon 1 and "-" for anything
  // else.
  auto tags = [](ui::Window& w) {
    std::string out;
    const ui::Control* c = w.control("?NOTELIST");
    for (int r = 1; r <= c->source->rowCount(); ++r) out += c->source->style(r, 1).icon == 1 ? "*" : "-";
    return out;
  };
  std::vector<std::string> seen;
  auto look = [&](ui::Window& w) { seen.push_back(tags(w)); };
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW")
      .tab("?TAB:NOTES")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?SENDTO")->disabled); })
      .call(look)
      .choose("?NOTELIST", 1)
      .press("?TAG")
      .call(look)
      .choose("?NOTELIST", 2)
      .key(' ', "?NOTELIST")
      .call(look)
      .choose("?NOTELIST", 1, 1)  // the tag column
      .call(look)
      .press("?TAGALL")
      .call(look)
      .press("?UNTAGALL")
      .call(look)
      .press("?SENDTO")
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Change Order Notes")
      .expect("?SENDTO:FILENAME", data.path() + "\\Zentrova\\Change Order Notes")
      .radio("?SENDTO:CLIPBOARD")
      .press("?OK")
      .call([](ui::Window&) {
        // No note is tagged at this point, yet all three are sent. The empty first column is the
        // tag column, and the dates are empty because addNote sets none.
        EXPECT_EQ(ui::CLIPBOARD(), "\tDate\tHeading\tNote\n\t\tScope\tScope text\n\t\tPrice\tPrice text\n\t\tTerms\tTerms text\n");
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  start(coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  APPDATAFOLDER = "";
  EXPECT_TRUE(d.ok()) << d.report();
  // In turn: nothing tagged, the button on row 1, Space on row 2, a click that takes the tag off
  // row 1 again, all, none.
  EXPECT_EQ(seen, (std::vector<std::string>{"---", "*--", "**-", "-*-", "***", "---"}));
  EXPECT_EQ(TAGQUE2.records(), 0u) << "the tags go with the form";
  db::CLOSE(NOTES);
}

// With window positions kept, the notes list's pop-up menu offers "SendTo",
// which sends the list as the button does; without them a right click on
// the list shows no menu.
TEST_F(ChangeOrderPrints, NotesListPopUpSendsTheListWhenPositionsAreKept) {
  db::OPEN(NOTES);
  const auto coid = applied("Pending", "0");
  db::CLEAR(NOTES);
  NOTE.FileName = "JCCOH";
  NOTE.EntityID = std::to_string(coid);
  NOTE.Heading = "Scope";
  NOTE.Note = "Scope text";
  db::ADD(NOTES);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  // Both rounds use the same stored note and differ only in the setting, so the menu can depend on
  // nothing else.
  for (const int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    PRESERVEWINDOWLOCATIONS = static_cast<std::uint8_t>(keep);
    ui::Script s;
    s.window("UPDATEJCCOH$WINDOW").tab("?TAB:NOTES").choose("?NOTELIST", 1).key(ui::Key::MouseRight, "?NOTELIST");
    // Without the setting the script goes from the right click straight to Cancel, so a menu that
    // opened would be a step it does not expect.
    if (keep)
      s.popup(1)
          .window("Send List Contents To...")
          .expect("?SENDTO:HEADER", "Change Order Notes")
          .radio("?SENDTO:CLIPBOARD")
          .check("?SENDTO:HEADERS", false)
          .press("?OK")
          .call([](ui::Window&) { EXPECT_EQ(ui::CLIPBOARD(), "\t\tScope\tScope text\n"); });
    s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    // The change order is loaded again each round, since the form before it has used the same
    // buffer and global request.
    start(coid);
    tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The setting is global and is put back to 0 for the tests that follow.
  PRESERVEWINDOWLOCATIONS = 0;
  db::CLOSE(NOTES);
}

}  // namespace
