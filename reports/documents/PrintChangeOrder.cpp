// The fixed-layout contract and change-order documents: a subcontract, an
// owner change order (also on the G701 draw form) or a subcontract change
// order, printed from what ChangeOrderDocumentData read.
#include <algorithm>

#include "data/Globals.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/StandardWarnings.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/documents/ChangeOrderDocumentData.h"
#include "reports/documents/DocumentText.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Icons.h"

namespace tlyjc::documents {
namespace {

// The single SYSTEMS row carries the document: it is printed once, for the
// first row read.
class SettingsRow : public FormatRows {
 public:
  // The count opens SYSTEMS in a scope of its own that ends with this call, so it does not depend
  // on open() having run first.
  std::int64_t count() override {
    db::TableScope tables{SYSTEMS};
    const std::int64_t n = db::RECORDS(SYSTEMS);
    return n;
  }
  // settings_ keeps SYSTEMS open until close(); SET puts the reading back to the start of the
  // table for next().
  bool open() override {
    settings_.open(SYSTEMS);
    db::SET(SYSTEMS);
    return rt::ERRORCODE() == 0;
  }
  // Any error ends the rows, the one NEXT sets at the end of the table included, and it goes to
  // ReadFailed before the false is returned.
  bool next() override {
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() == 0) return true;
    ReadFailed("Systems");
    return false;
  }
  // read_ counts the calls: the first compares 0 with 0 and matches, the second compares 1 with 0
  // and does not. It is never set back, so an object serves one pass.
  bool matches() override { return read_++ == 0; }
  void close() override { settings_.close(); }

 private:
  db::TableScope settings_;
  int read_ = 0;
};

const char* const kAcceptedContract =
    "The above prices and specifications of this contract are satisfactory and are hereby accepted.";
const char* const kAcceptedChangeOrder =
    "The above prices and specifications of this Change Order are satisfactory and are hereby accepted.  All work "
    "to be performed under same terms and conditions as specified in original contract unless otherwise "
    "stipulated.";

// Which printed form: the G701 draw form of P529, or P792 of its own.
enum class Form { Standard, Draw, G701 };

// Fills the report's bound fields from what was read and prints the bands. bind() ties the
// layout's names to the members here, and begin() does the rest: it reads the document, adjusts
// the layout for the form, then prints and exports. The bound fields follow the members, so a
// member has to hold its value before the band showing it is printed.
class ChangeOrderPrint : public ReportBody {
 public:
  ChangeOrderPrint(DocumentRequest request, JCHEADER_Record callerJob, Form form)
      : request_(std::move(request)), callerJob_(callerJob), form_(form) {}

  const DocumentData& document() const { return d_; }

  // The lambdas keep references, not copies: each evaluation reads the member as it stands then.
  // begin() assigns into d_ in place, which keeps the references into it good. Bind only members
  // through text and money, since a temporary would be gone by the time the field is evaluated.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    auto text = [&r](const char* use, const std::string& s) { r.bind(use, [&s] { return rt::Value(s); }); };
    auto money = [&r](const char* use, const rt::Decimal& d) { r.bind(use, [&d] { return rt::Value(d); }); };
    r.bind("LOC:DATE", [this] { return rt::Value(static_cast<std::int64_t>(d_.date)); });
    text("LOC:MEMO", memo_);
    text("LOC:DETAILDESCRIPTION", detailDescription_);
    // Bound to a member of its own rather than to d_, because the draw and G701 forms show the
    // amount that G701SumLine returns.
    money("LOC:CHANGEORDERAMOUNT", changeOrderAmount_);
    money("LOC:PREVIOUSCONTRACTAMOUNT", d_.previousContract);
    money("LOC:REVISEDCONTRACTTOTAL", d_.revisedContract);
    money("LOC:PREVIOUSCHANGEORDERS", d_.previousChangeOrders);
    text("LOC:PAYMENTDESCRIPTION", d_.paymentDescription);
    text("LOC:CHANGEORDERNUMBER", number_);
    text("LOC:REPORTTITLE", reportTitle_);
    text("LOC:TOPTITLE", topTitle_);
    text("LOC:WEAGREE", weAgree_);
    text("LOC:SONOTE", soNote_);
    text("LOC:ACCEPTED", accepted_);
    text("JOBCITYSTATEZIP", d_.jobCityLine);
    text("CONAME", d_.company.name);
    text("COLINE1", d_.company.line1);
    text("COLINE2", d_.company.line2);
    text("COLINE3", d_.company.line3);
    text("TONAME", d_.recipient.name);
    text("TOLINE1", d_.recipient.line1);
    text("TOLINE2", d_.recipient.line2);
    text("TOLINE3", d_.recipient.line3);
    // The architect's block is shifted by one against the two above: ALINE1 is the name, so line1
    // goes to ALINE2.
    text("ALINE1", d_.architect.name);
    text("ALINE2", d_.architect.line1);
    text("ALINE3", d_.architect.line2);
    text("ALINE4", d_.architect.line3);
    text("SYS:Phone", d_.companyPhone);
    text("JCCOH:ChangeOrderID", d_.changeOrderId);
    money("JCC:CurrentBudget", d_.contractPrice);
    money("JCCOD:BudgetRevisionAmt", lineAmount_);
    r.bind("JCH:JobName", [this] { return rt::Value(d_.job.JobName.clip()); });
    r.bind("JCH:Address", [this] { return rt::Value(d_.job.Address.clip()); });
    r.bind("JCH:JobID", [this] { return rt::Value(d_.job.JobID.clip()); });
    r.bind("JCH:Phone", [this] { return rt::Value(d_.job.Phone.clip()); });
    r.bind("JCH:OriginalContract", [this] { return rt::Value(d_.job.OriginalContract.value()); });
    r.bind("JCH:ArchitectContractDate",
           [this] { return rt::Value(static_cast<std::int64_t>(d_.job.ArchitectContractDate)); });
    r.bind("JCH:SubstantialCompletionDate",
           [this] { return rt::Value(static_cast<std::int64_t>(d_.job.SubstantialCompletionDate)); });
  }

  // The order matters: the document is read before anything uses d_, and controls are moved,
  // hidden and given their texts before the first band goes out.
  void begin(ReportRun& run, const RunLimits&) override {
    EXPORTME = 0;
    d_ = ReadDocument(request_, callerJob_);
    PublishBlocks(d_);
    // Clipping drops the trailing blanks of the path before the name is joined on: "C:\Out   "
    // with "A.pdf" gives "C:\Out\A.pdf".
    if (!run.universal()) PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\" + d_.pdfName;
    if (!d_.found) return;  // nothing prints: the frame says so
    report::Report& r = run.report();
    // This form has a layout with control names of its own, so neither the logo nor the P529 texts
    // are applied to it.
    if (form_ == Form::G701) {
      g701(run);
      return;
    }
    if (form_ == Form::Standard) {
      logo(r);
      standardTexts(r);
    } else {
      drawForm(r);
    }
    printDocument(run);
  }

  // begin() has printed the whole document by now, so there is no further step to take.
  bool step(ReportRun&) override { return false; }

 private:
  // A negative number means the layout has no control of that name; it is passed over, so one list
  // of names can serve layouts that differ.
  void show(report::Report& r, const char* name, bool on) {
    if (const int c = r.control(name); c >= 0) r.setHidden(c, !on);
  }

  // Places the image first, because the company lines are then moved by its final size. Without an
  // image control or a logo row, the lines stay where the layout has them.
  void logo(report::Report& r) {
    const int image = r.control("?LOGO");
    if (image < 0 || !d_.logoRow) return;
    const LogoPlacement place = PlaceLogo(d_.logoCode);
    static const char* const kCompany[] = {"?CONAME", "?COLINE1", "?COLINE2", "?COLINE3"};
    if (place.image && !d_.logoFile.empty()) {
      r.setImage(image, d_.logoFile);
      r.unhide(image);
      int w = 0, h = 0;
      report::Rect at = r.controlAt(image);
      // Pixels at 96 to the inch, in thousandths.
      if (ui::imageSize(d_.logoFile, w, h) && w > 0 && h > 0) {
        // Multiplying before dividing keeps the fraction of an inch: 192 pixels give 2000 and 50
        // give 520, where dividing first would give 0 for the 50. When the size cannot be read,
        // the image keeps the layout's own rectangle.
        const LogoSize s = ScaleLogo(w * 1000 / 96, h * 1000 / 96, d_.logoPercent);
        at.w = s.width;
        at.h = s.height;
      }
      r.setControlAt(image, at);
      for (const char* c : kCompany) {
        const int ctl = r.control(c);
        if (ctl < 0) continue;
        report::Rect t = r.controlAt(ctl);
        // Beside the image, every line gets the same left edge: an image at 500 and 2000 wide puts
        // it at 2600. Otherwise each line moves down by the same distance, which keeps the spacing
        // between them.
        if (place.beside) t.x = at.x + at.w + 100;
        else t.y += at.h + 50;  // the logo above the company's name
        r.setControlAt(ctl, t);
      }
    }
    // Decided by the placement alone, so it also applies when no image was set above. The lines
    // keep their position and lose only their width.
    if (!place.companyText)
      for (const char* c : kCompany)
        if (const int ctl = r.control(c); ctl >= 0) {
          report::Rect t = r.controlAt(ctl);
          t.w = 0;
          r.setControlAt(ctl, t);
        }
  }

  // Sets the wording for a contract or a change order and shows only the price controls that
  // belong to it. It has to run before printDocument(), which takes the export's title from
  // reportTitle_. A contract leaves soNote_ empty.
  void standardTexts(report::Report& r) {
    const bool contract = d_.kind == DocumentKind::Contract;
    if (contract) {
      reportTitle_ = "CONTRACT";
      topTitle_ = "We hereby agree to perform the work specified below:";
      weAgree_ = "hereby to perform the work specified above at this price.";
      accepted_ = std::string(27, ' ') + kAcceptedContract;
    } else {
      reportTitle_ = "CHANGE ORDER";
      topTitle_ = "We hereby agree to the change(s) or additional work specified below:";
      soNote_ = "NOTE: This Change Order becomes part of and in conformance with the existing contract.";
      weAgree_ = "hereby to make the change(s) specified above at this price.";
      accepted_ = std::string(27, ' ') + kAcceptedChangeOrder;
    }
    for (const char* c : {"?CONTRACTPRICEPROMPT", "?JCC:CURRENTBUDGET"}) show(r, c, contract);
    for (const char* c : {"?PREVIOUSPROMPT", "?REVISEDPROMPT", "?LOC:PREVIOUSCONTRACTAMOUNT",
                          "?LOC:REVISEDCONTRACTTOTAL", "?LOC:CHANGEORDERAMOUNT", "?CORULE1", "?CORULE2"})
      show(r, c, !contract);
    // The condition covers both cases, a contract and a change order without a number; a number of
    // "3" prints as "NUMBER: 3".
    number_ = contract || d_.number.empty() ? std::string() : "NUMBER: " + d_.number;
    changeOrderAmount_ = d_.changeOrderAmount;
  }

  // Turns the P529 layout into the draw form by swapping its groups and filling in the sum and
  // time prompts.
  void drawForm(report::Report& r) {
    report::Rect at = r.reportAt();
    // The height must be worked out from the old top, before it is overwritten, so that the bottom
    // edge stays put: a top of 4000 and a height of 6000 become 3200 and 6800, both ending at
    // 10000.
    at.h += at.y - 3200;
    at.y = 3200;
    r.setReportAt(at);
    show(r, "?HEADERGROUPNORMAL", false);
    show(r, "?STANDARDFORMGROUP", false);
    show(r, "?HEADERGROUPDRAW", true);
    show(r, "?G701FORMGROUP", true);
    // The prompt and the amount belong together, so both are taken from the same result. The
    // export still writes d_.changeOrderAmount.
    const G701Sum sum = G701SumLine(d_.changeOrderAmount);
    changeOrderAmount_ = sum.amount;
    if (const int c = r.control("?CONTRACTINCREASEDECREASEPROMPT"); c >= 0) r.setText(c, sum.prompt);
    const G701Time time = G701TimeLine(d_.approvedTime);
    if (const int c = r.control("?CONTRACTTIMEPROMPT"); c >= 0) r.setText(c, time.prompt);
    if (const int c = r.control("?DAYSPROMPT:3"); c >= 0) {
      r.setText(c, time.days);
      r.setHidden(c, !time.shown);
    }
    number_ = "NUMBER: " + d_.number;
  }

  // Prints a band and writes its export line together, so the two outputs keep the same order. The
  // bound members must be set before the call.
  void band(report::Report& r, const char* name, ReportRun& run, const ExportRow& exportLine) {
    r.print(name);
    run.exportLine(exportLine);
  }
  // Built on the first call and shared by every figure in the export.
  static const rt::Picture& money() {
    static const rt::Picture p("@n-19.2");
    return p;
  }

  void printDocument(ReportRun& run) {
    report::Report& r = run.report();
    // The draw form does not go through standardTexts(), so its title is still empty here and the
    // fallback is used.
    run.startExport(reportTitle_.empty() ? "CHANGE ORDER" : reportTitle_, {});
    const bool draw = form_ == Form::Draw;
    const char* textBand = draw ? "?TEXTDETAILDRAW" : "?TEXTDETAIL";
    // A contract and a subcontract change order are one memo band followed by the amounts; only
    // the contract's memo has its bars converted. An empty memo becomes a dot so that the band has
    // text.
    if (d_.kind != DocumentKind::OwnerChangeOrder) {
      memo_ = d_.kind == DocumentKind::Contract ? BarsToLineBreaks(d_.memo) : d_.memo;
      if (memo_.empty()) memo_ = ".";
      band(r, textBand, run, run.exportRow().text(memo_));
      amountsExport(run);
      return;
    }
    bool printed = false;
    memo_ = d_.memo;
    // The form is the document: without a memo it still prints, as the
    // G701 layout of its own does.
    if (draw && memo_.empty()) memo_ = ".";
    if (!memo_.empty()) {
      band(r, textBand, run, run.exportRow().text(memo_));
      printed = true;
    }
    // The draw form ends after its memo: the detail lines and the delay sentence are not printed,
    // and the approved time already stands in the prompts that drawForm() set.
    if (draw) {
      amountsExport(run);
      return;
    }
    // Each line prints its description and amount, then its longer text if there is one. The text
    // borrows memo_, the member the text band shows; d_.memo is left as it was read.
    for (const DocumentLine& l : d_.lines) {
      detailDescription_ = l.description;
      lineAmount_ = l.amount;
      band(r, "?CODETAIL", run, run.exportRow().text(l.description).figure(l.amount, money()));
      printed = true;
      if (!l.text.empty()) {
        memo_ = l.text;
        band(r, textBand, run, run.exportRow().text(memo_));
      }
    }
    if (d_.approvedTime != 0) {
      memo_ = DelaySentence(static_cast<int>(d_.approvedTime));
      band(r, textBand, run, run.exportRow().text(memo_));
    }
    if (!printed) {
      memo_ = ".";
      band(r, textBand, run, run.exportRow().text(memo_));
    }
    amountsExport(run);
  }

  // Closes the export with figures taken straight from d_: one line for a contract, three for
  // either kind of change order, then the payment terms when there are any.
  void amountsExport(ReportRun& run) {
    auto amount = [&](std::string_view caption, const rt::Decimal& d) {
      run.exportLine(run.exportRow().text(caption).figure(d, money()));
    };
    if (d_.kind == DocumentKind::Contract) {
      amount("CONTRACT PRICE", d_.contractPrice);
    } else {
      amount("CHANGE ORDER AMOUNT", d_.changeOrderAmount);
      amount("PREVIOUS CONTRACT AMOUNT", d_.previousContract);
      amount("REVISED CONTRACT TOTAL", d_.revisedContract);
    }
    if (!d_.paymentDescription.empty())
      run.exportLine(run.exportRow().texts({"Payments will be made as follows:", d_.paymentDescription}));
  }

  // P792: the owner change order with the draw form's figures.
  void g701(ReportRun& run) {
    report::Report& r = run.report();
    const G701Sum sum = G701SumLine(d_.changeOrderAmount);
    changeOrderAmount_ = sum.amount;
    if (const int c = r.control("?INCREASEPROMPT"); c >= 0) r.setText(c, sum.prompt);
    const G701Time time = G701TimeLine(d_.approvedTime);
    // This layout has one control for the time, so the days are joined to the prompt; the draw
    // form puts them in a control of their own.
    if (const int c = r.control("?TIMEPROMPT"); c >= 0)
      r.setText(c, time.shown ? time.prompt + " " + time.days : time.prompt);
    run.startExport("Change Order", {});
    r.print("?COHEADER");
    // memo_ is set after the header band and before the detail band that shows it; an empty memo
    // prints as a dot.
    memo_ = d_.memo.empty() ? "." : d_.memo;
    r.print("?CODETAIL");
    run.exportLine(run.exportRow().text(memo_));
    amountsExport(run);
  }

  DocumentRequest request_;
  JCHEADER_Record callerJob_;
  Form form_;
  // Empty until begin() has run; the bound fields and the mail recipient both read it through
  // references.
  DocumentData d_;
  std::string memo_, detailDescription_, number_, reportTitle_, topTitle_, weAgree_, soNote_, accepted_;
  rt::Decimal changeOrderAmount_, lineAmount_;
};

ReportRunSettings documentSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/documents/tlyjcdoc";
  s.reportLabel = report;
  s.progressLabel = progress;
  // A new SettingsRow for each request starts its row count at zero, which is what lets the first
  // row match.
  s.formatRows = [] { return std::make_unique<SettingsRow>(); };
  s.applyColours = false;
  s.applyLandscape = false;
  s.layoutFont = "Arial";
  s.bars = BarRhythm::None;
  s.parameterLines = 0;
  s.zoomFlagsBase = 8;
  s.clearPdfRequestAtStart = true;
  s.exportAccountField = "ExportCO";
  if (GLO.PREVIEWZOOM > 1) {
    s.textExportFile = "~TLYJC.TXT";
    s.exportIcon = "export.ico";
  } else {
    s.textExportFile = "~TLYAR.TXT";
    s.exportIcon = "Export.ico";
  }
  s.countedRows = CountRowsOf(JCCOH_Decl);
  return s;
}

void run(Form form, const char* procedure, const char* report, const char* progress) {
  // JCH is a shared record, so the caller's row is copied here, handed to the document as its job,
  // and put back after the run.
  const JCHEADER_Record callerJob = JCH;
  DocumentRequest request = RequestFromHandOver();
  // G701 always prints an owner change order, whatever kind was handed over. Only the standard
  // form can turn into the draw form, and the flag is then set again to agree with the form
  // chosen.
  if (form == Form::G701) request.kind = DocumentKind::OwnerChangeOrder;
  else if (request.draw) form = Form::Draw;
  request.draw = form != Form::Standard;
  ChangeOrderPrint body(request, callerJob, form);
  ReportRunSettings s = documentSettings(procedure, report, progress);
  // Called during the run, once begin() has filled the document. It refers to body, which
  // therefore has to outlive the run.
  s.mailRecipient = [&body] {
    const DocumentData& d = body.document();
    return MailRecipient{d.mailAddress, d.mailName, d.subject};
  };
  ReportRun(s).execute(body);
  JCH = callerJob;
}

}  // namespace
}  // namespace tlyjc::documents

// Also the way to the draw form: run() switches to it when the request handed over asks for it.
extern "C" void PRINTCHANGEORDER() {
  using namespace tlyjc::documents;
  run(Form::Standard, "PrintChangeOrder", "P529$REPORT", "P529$PROGRESSWINDOW");
}

extern "C" void PRINTCHANGEORDERG701() {
  using namespace tlyjc::documents;
  run(Form::G701, "PrintChangeOrderG701", "P792$REPORT", "P792$PROGRESSWINDOW");
}
