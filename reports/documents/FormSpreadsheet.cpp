// "Creating Spreadsheet": the contract or change-order document written to a
// workbook laid out like the printed form, saved where the user's PDFs go,
// named in a message and opened with the program that opens workbooks.
#include <filesystem>
#include <string>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "frame/LibraryFrame.h"
#include "ui/OpenFile.h"
#include "frame/WindowFrame.h"
#include "kits/OIEXCEL.h"
#include "reports/documents/ChangeOrderDocumentData.h"
#include "reports/documents/DocumentText.h"
#include "reports/documents/FormSpreadsheet.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::documents {

// Set by SpreadsheetWindow::build once a workbook is saved; a run that fails leaves the earlier
// value standing.
std::string SpreadsheetFileName;

namespace {

using X = kits::OIEXCEL;

// Draws the outline of the range; `inside` adds the lines between columns only. Lines between rows
// have to be asked for separately, as the price rows do.
void box(X& x, std::string_view range, bool inside = false) {
  for (int e : {X::EdgeLeft, X::EdgeTop, X::EdgeBottom, X::EdgeRight}) x.SETCELLBORDERS(range, e, X::LineContinuous);
  if (inside) x.SETCELLBORDERS(range, X::InsideVertical, X::LineContinuous);
}

std::string date01(rt::Date d) { return rt::FORMAT(rt::Decimal(d), "@d01"); }

// Fills with blanks on the right. Text already at or over the width comes back whole, never cut,
// and pushes what follows it to the right.
std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// The picture sets the number in a fixed width; LEFT and CLIP take the blanks off both ends so the
// amount can be joined directly to the padded text before it.
std::string amount15(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15.2"))); }

}  // namespace

// Builds the memo in three stages: the document's own memo, the detail lines when itemised, then
// the delay sentence. The text so far is clipped before each line is joined on, so that trailing
// blanks do not count towards the cell's limit, which MemoRefusal checks on the finished text.
std::string OwnerWorkbookMemo(const DocumentData& d) {
  std::string memo = d.memo;
  if (d.itemised) {
    bool first = true;
    for (const DocumentLine& l : d.lines) {
      // A profit line carries no description or cost type, so it is written by itself and does not
      // count as the first detail.
      if (l.profit) {
        memo = rt::CLIP(memo) + " \n" + padded("Profit", 183) + amount15(l.amount);
        continue;
      }
      // Adds one more line break ahead of the first detail, which leaves an empty line between the
      // memo and the details.
      if (first) memo = rt::CLIP(memo) + "\n";
      first = false;
      const bool typed = l.costType.size() == 1 && std::string_view("LMSEGB").find(l.costType[0]) != std::string_view::npos;
      // The same letters count as in DetailDescription, but the caption is kept apart here so that
      // it can be padded. A line without a known type still gets 140 blanks, which keeps its
      // amount in place after the description.
      const std::string text = typed ? "(" + CostTypeCaption(l.costType) + " cost)" : std::string();
      memo = rt::CLIP(memo) + "\n" + l.rawDescription + " " + padded(text, 140) + amount15(l.amount);
      if (!l.text.empty()) memo += "\n" + l.text;
    }
  }
  // Added whether or not the document is itemised; 0 days means no sentence.
  if (d.approvedTime != 0) memo = rt::CLIP(memo) + "\n\n" + DelaySentence(static_cast<int>(d.approvedTime));
  return rt::CLIP(memo);
}

namespace {

// "" when the memo fits its cell, else why it is refused. A cell holds
// 32,767 characters (the kit cuts a longer text): a detail that does not fit
// is refused whole, never cut.
std::string MemoRefusal(const std::string& memo) {
  // The limit itself still fits; one character more is refused.
  if (memo.size() <= kMostCellText) return {};
  // Trimmed because the picture pads the number to its full width, which would leave a gap in the
  // sentence.
  auto grouped = [](std::size_t n) { return std::string(rt::trimView(rt::FORMAT(static_cast<long long>(n), "@n13"))); };
  return "The memo with its detail comes to " + grouped(memo.size()) +
         " characters, and the workbook's memo cell holds " + grouped(kMostCellText) +
         ".|Print the document to have every line.";
}

// The columns, the title and the boxes of the recipient, the date and the job.
void LayOutFormHeading(X& x, bool contract) {
  x.SETCOLUMNWIDTH("A", 2);
  x.SETCOLUMNWIDTH("B", 5.86);
  x.SETCOLUMNWIDTH("C", 43);
  x.SETCOLUMNWIDTH("D", 5.43);
  x.SETCOLUMNWIDTH("E:F", 20);
  // Covers the whole form, so it has to come before LayOutWorkAndPrice, which gives the price
  // cells in column F a number format of their own.
  x.SETCELLNUMBERFORMAT("A1:F27", 10, -1, -1, 0, 0, -1);
  // The form prints on one page, as the printed document does.
  x.FITTOPAGES(1, 1);
  x.MERGECELLS("E1:F1");
  x.SETCELLFONTSIZE("E1:F1", 28);
  x.SETCELLFONTSTYLE("E1:F1", "Bold");
  x.SETCELLALIGNMENT("E1:F1", X::AlignCenter);
  x.WRITETOCELL("E1", rt::Value(std::string(contract ? "CONTRACT" : "CHANGE ORDER")));
  // Only a change order has a number; WriteFormValues puts it in F2, beside this prompt.
  if (!contract) {
    x.SETCELLFONTSIZE("E2", 9);
    x.SETCELLFONTSTYLE("E2", "Bold");
    x.WRITETOCELL("E2", rt::Value(std::string("NUMBER:")));
  }
  // These low rows hold the small captions. Their values go in the row below: E7 captions E8, E15
  // captions E16, B25 captions B26.
  for (const char* row : {"7", "9", "15", "25"}) x.SETROWHEIGHT(row, 11.25);
  x.SETCELLFONTSIZE("A7:F7", 8);
  x.SETCELLFONTSIZE("A15:F15", 8);
  x.SETCELLFONTSIZE("E9", 8);
  x.SETCELLFONTSIZE("B9", 9);
  x.SETCELLFONTSTYLE("B9", "Bold");
  x.WRITETOCELL("B9", rt::Value(std::string("TO:")));
  x.WRITETOCELL("E7", rt::Value(std::string("CONTACT PHONE")));
  x.WRITETOCELL("F7", rt::Value(std::string("DATE")));
  x.WRITETOCELL("E9", rt::Value(std::string("JOB NAME / LOCATION")));
  x.WRITETOCELL("E15", rt::Value(std::string("CONTRACT / JOB NUMBER")));
  x.WRITETOCELL("F15", rt::Value(std::string("JOB PHONE")));
  // Each line of the job block spans both columns. A merged range shows the value of its top left
  // cell, which is why WriteFormValues writes to column E alone.
  for (const char* r : {"E10:F10", "E11:F11", "E12:F12", "E13:F13", "E14:F14"}) x.MERGECELLS(r);
  box(x, "E7:F8", true);
  box(x, "E15:F16", true);
  x.SETCELLALIGNMENT("E8:F8", X::AlignCenter);
  x.SETCELLALIGNMENT("E16:F16", X::AlignCenter);
  box(x, "E9:F14");
}

// The band of the work, its memo cell and the price and signature rows below it.
void LayOutWorkAndPrice(X& x, bool contract) {
  x.MERGECELLS("B18:F18");
  x.SETCELLALIGNMENT("B18:F18", X::AlignCenter);
  x.SETCELLBACKGROUNDCOLOR("B18:F18", 6);
  box(x, "B18:F18");
  x.WRITETOCELL("B18", rt::Value(std::string(contract ? "We hereby agree to perform the work specified below:"
                                                      : "We hereby agree to the change(s) or additional work "
                                                        "specified below:")));
  x.MERGECELLS("C20:F20");
  // Excel does not fit a row's height to merged cells, so the memo's row is given its height
  // outright.
  x.SETROWHEIGHT("20", 316);
  x.SETCELLALIGNMENT("C20:F20", 0, X::AlignTop, "1");
  x.MERGECELLS("B21:F21");
  x.SETCELLFONTSIZE("B21:F21", 9);
  x.SETCELLALIGNMENT("B21:F21", X::AlignCenter);
  if (!contract)
    x.WRITETOCELL("B21", rt::Value(std::string(
                             "NOTE: This Change Order becomes part of and in conformance with the existing contract")));
  box(x, "B19:F21");
  // The two kinds use the same rows differently. A contract has one price in F23, merged over two
  // rows; a change order has three amounts, this change in F22, the previous contract in F23 and
  // the revised total in F24. WriteFormValues makes the same choice, so both must change together.
  if (contract) {
    x.MERGECELLS("B22:F22");
    x.WRITETOCELL("B22", rt::Value(std::string("We Agree hereby to the work specified above at this price.")));
    x.SETROWHEIGHT("23:24", 25.5);
    x.MERGECELLS("D23:E24");
    x.SETCELLALIGNMENT("D23:E24", X::AlignCenter, X::AlignCenter);
    x.SETCELLBACKGROUNDCOLOR("D23:E24", 6);
    x.SETCELLFONTSTYLE("D23:E24", "Bold");
    x.WRITETOCELL("D23", rt::Value(std::string("CONTRACT PRICE")));
    x.MERGECELLS("F23:F24");
    x.SETCELLALIGNMENT("F23:F24", X::AlignRight, X::AlignCenter);
    x.SETCELLFONTSTYLE("F23:F24", "Bold");
    x.SETCELLNUMBERFORMAT("F23:F24", 2, 3);
  } else {
    x.MERGECELLS("B22:E22");
    x.WRITETOCELL("B22",
                  rt::Value(std::string("We Agree hereby to make the change(s) specified above at this price.")));
    x.SETROWHEIGHT("22:24", 25.5);
    x.SETCELLALIGNMENT("F22:F24", X::AlignRight, X::AlignCenter);
    x.SETCELLNUMBERFORMAT("F22:F24", 2, 3);
    x.MERGECELLS("D23:E23");
    x.MERGECELLS("D24:E24");
    x.SETCELLFONTSIZE("D23:E24", 9);
    x.SETCELLALIGNMENT("D23:E24", 0, X::AlignCenter);
    x.WRITETOCELL("D23", rt::Value(std::string("PREVIOUS CONTRACT AMOUNT")));
    x.WRITETOCELL("D24", rt::Value(std::string("REVISED CONTRACT TOTAL")));
    x.SETCELLBACKGROUNDCOLOR("D24:E24", 6);
  }
  x.SETCELLALIGNMENT("B22", 0, X::AlignCenter);
  x.SETCELLBACKGROUNDCOLOR("B22", 6);
  box(x, "B22:F24", true);
  // Needed besides the box, whose inside lines are vertical only.
  x.SETCELLBORDERS("B22:F24", X::InsideHorizontal, X::LineContinuous);
  // Common to both kinds, so neither branch above may merge or fill B23:C24.
  x.MERGECELLS("B23:C24");
  x.SETCELLFONTSIZE("B23:C24", 8);
  x.SETCELLALIGNMENT("B23:C24", 0, X::AlignTop, "1");
  x.WRITETOCELL("B23", rt::Value("\nDate of agreement: " + std::string(17, '_') + "\nAuthorized\nSignature " +
                                 std::string(43, '_') + "   (CONTRACTOR)"));
}

// The payment terms and the acceptance with its signature.
void LayOutPaymentAndAcceptance(X& x) {
  x.MERGECELLS("B25:F25");
  x.MERGECELLS("B26:F26");
  x.SETCELLFONTSIZE("B25:F25", 8);
  x.WRITETOCELL("B25", rt::Value(std::string("Payments will be made as follows:")));
  box(x, "B25:F26");
  x.SETROWHEIGHT("27", 53.25);
  x.MERGECELLS("B27:C27");
  x.MERGECELLS("E27:F27");
  x.SETCELLFONTSIZE("B27:F27", 8);
  box(x, "B27:F27");
  x.SETCELLALIGNMENT("B27", 0, X::AlignTop, "1");
  x.SETCELLALIGNMENT("E27", 0, X::AlignTop, "1");
  x.WRITETOCELL("B27", rt::Value("ACCEPTED" + std::string(8, ' ') +
                                 "The above prices and specifications of this Change Order are satisfactory and are "
                                 "hereby accepted.  All work to be performed under same terms and conditions as "
                                 "specified in original contract unless otherwise stipulated."));
  x.WRITETOCELL("E27", rt::Value("Authorized\nSignature " + std::string(46, '_') + "\n\nDate of Acceptance: " +
                                 std::string(17, '_') + "\n"));
}

// The document's figures, addresses and memo in the cells laid out for them.
void WriteFormValues(X& x, const DocumentData& d, const std::string& memo, bool contract) {
  // The company's name comes from the global setting, while its address lines come from the
  // document.
  x.WRITETOCELL("C2", rt::Value(COMPANYNAME.clip()));
  x.WRITETOCELL("C3", rt::Value(d.company.line1));
  x.WRITETOCELL("C4", rt::Value(d.company.line2));
  x.WRITETOCELL("C5", rt::Value(d.company.line3));
  if (!d.paymentDescription.empty()) x.WRITETOCELL("B26", rt::Value(d.paymentDescription));
  // A date of 0 is no date, and the cell stays empty.
  if (d.date != 0) x.WRITETOCELL("F8", rt::Value(date01(d.date)));
  if (!d.recipientPhone.empty()) x.WRITETOCELL("E8", rt::Value(d.recipientPhone));
  if (contract) {
    // The memo is passed in rather than taken from `d`, because an owner change order's text also
    // holds the detail built by OwnerWorkbookMemo.
    x.WRITETOCELL("C20", rt::Value(memo));
    x.WRITETOCELL("F23", rt::Value(d.contractPrice));
  } else {
    x.WRITETOCELL("F2", rt::Value(d.number));
    // Amounts are handed over unformatted, so the number format laid out for column F decides how
    // they look.
    x.WRITETOCELL("F22", rt::Value(d.changeOrderAmount));
    x.WRITETOCELL("F23", rt::Value(d.previousContract));
    x.WRITETOCELL("F24", rt::Value(d.revisedContract));
    x.WRITETOCELL("C20", rt::Value(memo));
  }
  const AddressBlock& to = d.recipient;
  x.WRITETOCELL("C10", rt::Value(to.name));
  x.WRITETOCELL("C11", rt::Value(to.line1));
  x.WRITETOCELL("C12", rt::Value(to.line2));
  x.WRITETOCELL("C13", rt::Value(to.line3));
  // With no second address line the city moves up to E12 and E13 is written empty.
  const AddressBlock job = MakeAddressBlock(d.job.JobName.clip(), d.job.Address.clip(), d.job.Address2.clip(),
                                            CityLine(d.job.City.view(), d.job.State.view(), d.job.Zip.view()));
  x.WRITETOCELL("E10", rt::Value(job.name));
  x.WRITETOCELL("E11", rt::Value(job.line1));
  x.WRITETOCELL("E12", rt::Value(job.line2));
  x.WRITETOCELL("E13", rt::Value(job.line3));
  x.WRITETOCELL("E16", rt::Value(d.job.JobID.clip()));
  x.WRITETOCELL("F16", rt::Value(d.job.Phone.clip()));
}

// Saved where the user's PDFs go, not in the temporary folder, and closed.
bool SaveFormWorkbook(X& x, DocumentKind kind, std::string& savedAs, std::string& why) {
  // Excel stores the selection with the file, so the workbook opens at its top left corner.
  x.SELECTCELLS("A1");
  // The user's own folder wins; the default PDF folder serves when none is set.
  const std::string folder = PDFPATH.clip().empty() ? rt::pdfFolder() : PDFPATH.clip();
  std::error_code made;
  // This form reports through `made` instead of throwing, and a folder that already exists is no
  // error. Whether the document was saved is decided by SAVEAS below.
  std::filesystem::create_directories(rt::hostPath(folder), made);
  const std::string name = folder + "\\" + WorkbookName(kind);
  if (!x.SAVEAS(name, X::FormatWorkbook)) {
    why = x.LastError();
    return false;
  }
  // The name is asked for while the workbook is still open.
  savedAs = x.GETFILENAME();
  x.SELECTWORKSHEET(1);
  x.SELECTCELLS("A1");
  x.CLOSEWORKBOOK();
  return true;
}

}  // namespace

// Returns false with the reason in `why`; `savedAs` is set only when the save succeeds. The memo
// is checked before a workbook is created, so a refusal leaves nothing behind. The layout steps
// come before the values, the heading first because its number format spans the whole form.
bool WriteDocumentWorkbook(kits::OIEXCEL& x, const DocumentData& d, std::string& savedAs, std::string& why) {
  const bool contract = d.kind == DocumentKind::Contract;
  // Only an owner change order has its details written into the memo; the other kinds use the memo
  // as read.
  const std::string memo = d.kind == DocumentKind::OwnerChangeOrder ? OwnerWorkbookMemo(d) : d.memo;
  if (std::string refusal = MemoRefusal(memo); !refusal.empty()) {
    why = refusal;
    return false;
  }
  if (!x.NEWWORKBOOK()) {
    why = x.LastError();
    return false;
  }
  LayOutFormHeading(x, contract);
  LayOutWorkAndPrice(x, contract);
  LayOutPaymentAndAcceptance(x);
  WriteFormValues(x, d, memo, contract);
  return SaveFormWorkbook(x, d.kind, savedAs, why);
}

namespace {

class Workbook : public kits::OIEXCEL {
 public:
  bool INIT() override { return OIEXCEL::INIT(); }
  void KILL() override { OIEXCEL::KILL(); }
};

// A progress window that needs no input from the user. Init opens it and posts a User event, the
// first such event runs the whole job in build, and a posted CloseWindow then ends it.
class SpreadsheetWindow : public classlib::WINDOWMANAGER {
 public:
  SpreadsheetWindow() : WINDOWMANAGER("reports/documents/tlyjcdoc::P777$WINDOW", "JCFormSpreadsheet") {}

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    // Anything but Benign goes straight back to the caller, before the window is opened or the
    // frame set up.
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    // The window shows percent_ through this binding, so build changes the field and calls
    // display() to bring it up to date.
    window->bind("LOC:PercentComplete", percent_);
    Open();
    WindowFrameSetup fs;
    fs.helpTopic = "JCFormSpreadsheet";
    frame_.Init(*this, fs);
    window->setTitle("Creating Spreadsheet");
    // Posted rather than calling build here, so the work starts from the event loop with the
    // window already open.
    window->post(ui::Event::User);
    return rv;
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::User && !built_) {
      // Set before build runs, so a further User event cannot start a second workbook.
      built_ = true;
      build();
      window->post(ui::Event::CloseWindow);
      return classlib::Level::Benign;
    }
    // An event the frame has dealt with goes no further; the others pass through the workbook kit
    // and then the base class.
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    book_.TAKEEVENT();
    return WINDOWMANAGER::TakeEvent();
  }
  int Kill() override {
    // Closed in the reverse of Init's order, the frame before the window manager beneath it.
    frame_.Kill();
    return WINDOWMANAGER::Kill();
  }

 private:
  void build() {
    bool ready = false;
    // Starting Excel may fail at first, so it is tried up to 20 times, stopping at the first
    // success.
    for (int i = 0; i < 20 && !ready; ++i) ready = book_.INIT();
    if (!ready) {
      ui::MESSAGE("Unable to create Microsoft Excel spreadsheet.", "Error", ui::Icon::Exclamation);
      return;
    }
    // A copy, so the caller's job is kept whatever reading the document does to the global record.
    const JCHEADER_Record callerJob = JCH;
    const DocumentData d = ReadDocument(RequestFromHandOver(), callerJob);
    percent_ = 50;
    window->display();
    std::string saved, why;
    // A document that was not found stops here without a workbook being created, and `why` stays
    // empty.
    const bool written = d.found && WriteDocumentWorkbook(book_, d, saved, why);
    // The blocks end with the job's name and address, as the sheet's job block.
    DocumentData blocks = d;
    // Only the copy's recipient is replaced; `d`, from which the sheet was written, keeps the real
    // one.
    blocks.recipient = MakeAddressBlock(d.job.JobName.clip(), d.job.Address.clip(), d.job.Address2.clip(),
                                        CityLine(d.job.City.view(), d.job.State.view(), d.job.Zip.view()));
    PublishBlocks(blocks);
    // Excel is let go on success and failure alike, and before the saved file is opened below.
    book_.KILL();
    percent_ = 100;
    window->display();
    if (!written) {
      // Three cases: no document, a failure without a reason, and a failure with its reason. Each
      // bar breaks the line in a message, so the two put an empty line before the reason.
      ui::MESSAGE(!d.found       ? std::string("There is no such document to write.")
                  : why.empty() ? std::string("Unable to create Microsoft Excel spreadsheet.")
                                : "Unable to create Microsoft Excel spreadsheet.||" + why,
                  "Error", ui::Icon::Exclamation);
      return;
    }
    SpreadsheetFileName = saved;
    // the user is told where it is kept before it opens
    ui::MESSAGE("The spreadsheet was saved as " + saved + ".", "Spreadsheet Saved", ui::Icon::Information);
    ui::OpenFileWithAssociatedProgram(0, saved);
  }

  Workbook book_;
  WindowFrame frame_;
  double percent_ = 0;
  bool built_ = false;
};

}  // namespace
}  // namespace tlyjc::documents

// Entry point with C linkage. Run returns once the window has closed itself, and the result is
// left in SpreadsheetFileName.
extern "C" void JCFORMSPREADSHEET() {
  tlyjc::documents::SpreadsheetWindow w;
  w.Run();
}
