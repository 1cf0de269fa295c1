// The sample template family under Qt: printed to PDF (its text checked
// with pdftotext, its first page kept as a picture), and designed in the
// real designer window driven through its widgets, with screenshots.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QInputDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "../SampleFamily.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "report/qt/QtTemplateDesigner.h"
#include "support/QtTestSupport.h"
#include "support/ScriptedDesigner.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;

// Captures standard output only, read in blocks until fread returns 0. The exit status is dropped,
// and a shell that can't be started gives an empty string, so a tool that fails shows up later as
// text not found rather than as an error here.
std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Writes what the preview shows to a PDF and keeps its first page as a PNG.
struct PdfPreview : report::PreviewHost {
  // Both paths are read when run() is called, so a test may set them at any time before it prints.
  // An empty png skips the picture.
  std::string pdf, png;
  // Lets a test tell that a preview really happened, and happened once, before it trusts the text
  // of the PDF.
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    std::vector<std::string> pages;
    // Pages are numbered from 1, so the upper bound is included.
    for (int p = 1; p <= s.pageCount(); ++p) pages.push_back(s.pageFile(p));
    std::string why;
    // EXPECT rather than ASSERT: an ASSERT would return at a failed write and leave the session
    // without its close() below.
    EXPECT_EQ(report::writePdf(pages, pdf, {"Budgets by Manager", "", "", "Zentrova Tallyra", ""}, &why), 0) << why;
    // The global qualifier is needed because the member run() hides the free function. With
    // -singlefile, pdftoppm adds the ".png" itself, so the last four characters are cut off:
    // "page1.png" is passed as "page1". The name must therefore end in a three-letter extension.
    if (!png.empty())
      ::run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + png.substr(0, png.size() - 4) + "'");
    s.close();
  }
};

class TemplateKitQt : public sample::SampleCompany {
 protected:
  // The order matters: Qt needs its application object before any widget is built, and the PDF
  // path is made from dir_ only after the base class has set itself up. The fixture and the
  // installed host share one PdfPreview, so a png path set later in a test still reaches it.
  void SetUp() override {
    qttest::app();
    SampleCompany::SetUp();
    report::qt::installQtRenderers(false);
    preview_ = std::make_shared<PdfPreview>();
    preview_->pdf = (fs::path(dir_.path()) / "sample.pdf").string();
    report::installPreviewHost(preview_);
  }
  // The designer host goes first. Its act lambda captures by reference, and by now the locals of
  // the test body are gone, so it must not be called again.
  void TearDown() override {
    report::installDesignerHost(nullptr);
    kits::FRB_ReleaseDesktop();
    SampleCompany::TearDown();
  }
  // The final "-" sends the text to standard output, where run() collects it; -layout keeps
  // amounts on the same line as their captions.
  std::string pdfText() const { return run("pdftotext -layout '" + preview_->pdf + "' -"); }
  std::shared_ptr<PdfPreview> preview_;
};

TEST_F(TemplateKitQt, PrintedPdfReadsInBreakOrder) {
  preview_->png = qttest::shotPath("template_sample_page1.png");
  ui::HeadlessDriver d;
  ASSERT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  const std::string text = pdfText();
  // Each search starts one past the start of the last hit, so the strings must occur in this order
  // and not merely somewhere. The amounts add up along the way: 100.00 and 200.00 make 300.00 for
  // Harbor Clinic, Avery's jobs come to 350.00, and Blake's 30.00 brings the grand total to
  // 380.00.
  std::size_t at = 0;
  for (const char* s : {"Zentrova Builders", "Page 1 of 1", "Manager:", "Avery", "J1", "Harbor Clinic", "Site work",
                        "100.00", "Concrete", "200.00", "End of Harbor Clinic", "300.00", "Mill Street Lofts",
                        "End of Mill Street Lofts", "Manager Avery total", "350.00", "Blake", "Quarry Bridge",
                        "Manager Blake total", "30.00", "Grand total", "380.00", "Sample family"}) {
    const std::size_t next = text.find(s, at);
    // Must stop the test: npos + 1 wraps to 0, and the remaining strings would be searched from
    // the top again, out of order.
    ASSERT_NE(next, std::string::npos) << "'" << s << "' after offset " << at << " in:\n" << text;
    at = next + 1;
  }
  EXPECT_TRUE(fs::exists(preview_->png));
}

// Returns the first item in tree order whose first column matches and which carries user data; an
// item with the same caption but no data is passed over. Null when nothing matches, so callers
// check before use.
QTreeWidgetItem* fieldItem(QTreeWidget* tree, const QString& caption) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == caption && (*it)->data(0, Qt::UserRole).isValid()) return *it;
  return nullptr;
}

TEST_F(TemplateKitQt, DesignerWindowPlacesMovesTotalsSavesAndPreviews) {
  preview_->png = qttest::shotPath("template_designer_preview_page1.png");
  auto host = std::make_shared<qttest::ScriptedDesigner>();
  // Holds the user's side of the test and runs while the print call further down is in progress.
  // An ASSERT in here leaves only this lambda; the checks after the print call still run.
  host->act = [&](report::qt::QtTemplateDesigner& w, report::TemplateDesigner& m) {
    using report::BandRef;
    using report::TBandKind;
    report::qt::DesignerCanvas* canvas = w.canvas();
    const BandRef detail{TBandKind::Detail};
    const BandRef reportFooter{TBandKind::ReportFooter};
    // The new field's index 3 below depends on exactly three controls being here beforehand.
    ASSERT_EQ(m.band(detail)->controls.size(), 3u);

    // A field dragged from the tree onto the detail band.
    QTreeWidgetItem* item = fieldItem(w.fieldTree(), "Current Contract");
    ASSERT_NE(item, nullptr);
    // The tree's own model builds the data, so the drop carries what a real drag would. The caller
    // owns the result, and the events only point at it, so it has to outlive all three.
    std::unique_ptr<QMimeData> mime(w.fieldTree()->model()->mimeData({w.fieldTree()->indexFromItem(item)}));
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("application/x-tly-template-field")) << mime->formats().join(",").toStdString();
    // Control positions count from the left margin, so the margin is added to get a page position:
    // the field lands at x = 3000, in thousandths of an inch.
    const QPoint dropAt = canvas->toWidget(m.tpl().margins[0] + 3000, canvas->bandTop(detail) + 160 + 10);
    // Enter, move and drop are sent by hand in the order Qt delivers them. sendEvent returns after
    // the canvas has handled the event, so acceptance can be read at once.
    QDragEnterEvent enter(dropAt, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(dropAt, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(dropAt), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    {
      // Confirms that the drop point lies in the detail band, so a wrong control count below can't
      // be blamed on the aim.
      report::BandRef under;
      report::Thou y = 0;
      EXPECT_TRUE(canvas->bandAt(dropAt, under, y)) << dropAt.x() << "," << dropAt.y();
      EXPECT_TRUE(under == detail) << m.bandCaption(under);
    }
    ASSERT_EQ(m.band(detail)->controls.size(), 4u);
    const report::ControlRef added{detail, 3};
    EXPECT_EQ(m.control(added)->text, "JCH:CurrentContract");
    EXPECT_EQ(m.control(added)->picture, "@n14.2");

    // Moved with the mouse, then resized at its corner.
    const QRect r = canvas->controlRect(added);
    // The move in between has zero length, so the release point alone carries the shift: 3000 +
    // 500 = 3500.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseMove(canvas, r.center() + QPoint(0, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, r.center() + QPoint(48, 0));
    EXPECT_EQ(m.control(added)->at.x, 3500);  // 48 px at 96 dpi: half an inch
    // The rectangle is fetched again because the control has moved. The press is one pixel inside
    // the corner, so the pointer travels 23 pixels left, not 24.
    const QRect r2 = canvas->controlRect(added);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, r2.bottomRight() - QPoint(1, 1));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, r2.bottomRight() + QPoint(-24, 0));
    EXPECT_EQ(m.control(added)->at.w, 600);
    // One arrow key press moves the field by 50 thousandths and counts as one undo step, which the
    // undo and redo below take back and repeat.
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(m.control(added)->at.x, 3550);
    // Redo is offered only when there is something to redo.
    EXPECT_FALSE(w.redoAction()->isEnabled());
    w.undoAction()->trigger();
    EXPECT_EQ(m.control(added)->at.x, 3500);
    EXPECT_TRUE(w.redoAction()->isEnabled());
    w.redoAction()->trigger();
    EXPECT_EQ(m.control(added)->at.x, 3550);
    EXPECT_FALSE(w.redoAction()->isEnabled());
    w.undoAction()->trigger();
    EXPECT_EQ(m.control(added)->at.x, 3500);

    // A grand total of the contracts: the new field copied to the report footer.
    m.place(reportFooter, report::TControlKind::Field, {2100, 100, 800, 200}, "JCH:CurrentContract");
    // The control was placed through the model, behind the window's back, so the panel must be
    // told to catch up before its boxes are used.
    w.refresh();
    // Setting an index from code doesn't emit activated(), which Qt keeps for the user's choice,
    // so the signal is sent by hand. Both boxes are set first because the one signal has to bring
    // over the kind of total and its reset together.
    w.totalBox()->setCurrentIndex(1);  // Sum
    w.resetBox()->setCurrentIndex(2);  // Report
    emit w.totalBox()->activated(1);
    const report::TControl* total = m.control(m.selection().front());
    EXPECT_EQ(total->kind, report::TControlKind::Total);
    EXPECT_EQ(total->reset, report::TotalReset::Report);

    // A filter that names no bound field is refused in the panel.
    w.filterEdit()->setText("JCC:NoSuchField = 1");
    // setText() doesn't emit editingFinished() either; without this line the panel would never
    // judge the text.
    emit w.filterEdit()->editingFinished();
    EXPECT_FALSE(w.statusLabel()->text().isEmpty());
    EXPECT_TRUE(m.tpl().filter.empty());
    w.filterEdit()->setText("JCH:ProjectManager = 'Avery'");
    emit w.filterEdit()->editingFinished();
    EXPECT_EQ(m.tpl().filter, "JCH:ProjectManager = 'Avery'");

    canvas->update();
    QApplication::processEvents();
    w.grab().save(QString::fromStdString(qttest::shotPath("template_designer.png")));
    w.saveAction()->trigger();
    EXPECT_FALSE(m.modified());
    w.previewAction()->trigger();
  };
  report::installDesignerHost(host);
  // Set in the tests that go through the designer; the plain print test leaves it alone.
  kits::FRB_REPORTEDITACTION = 1;
  ui::HeadlessDriver d;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(preview_->runs, 1);
  const std::string text = pdfText();
  // An empty text would pass this check too, so the next one, for Avery's total, is what proves
  // that the report was printed.
  EXPECT_EQ(text.find("Blake"), std::string::npos) << "filtered to one manager";
  EXPECT_NE(text.find("Manager Avery total"), std::string::npos) << text;

  // The saved template holds the new field and its total.
  const report::TemplateLoad back = report::TemplateFile::load((forms_ / "Jobs.tpl").string());
  // Read back from disk, so this checks what the save wrote and not what the model held in memory.
  ASSERT_TRUE(back.ok) << back.errorText("Jobs.tpl");
  EXPECT_EQ(back.tpl.band(report::TBandKind::Detail)->controls.size(), 4u);
  EXPECT_EQ(back.tpl.band(report::TBandKind::ReportFooter)->controls.back().kind, report::TControlKind::Total);
}

// A point on a check box's square (a wide box takes clicks on its text only).
QPoint onBox(QWidget* box) { return QPoint(8, box->height() / 2); }

// The property panel's pickers under Qt: each one the user works reaches
// the template through the model, and the panel shows what the model holds.
TEST_F(TemplateKitQt, PropertyPanelPickersSetFontColoursBordersBandsAndPaper) {
  // The same path answers the image dialog through the script below and is compared with the
  // control's text afterwards.
  const std::string logo = (forms_ / "logo.png").string();
  auto host = std::make_shared<qttest::ScriptedDesigner>();
  host->act = [&](report::qt::QtTemplateDesigner& w, report::TemplateDesigner& m) {
    using report::BandRef;
    using report::TBandKind;
    report::qt::DesignerCanvas* canvas = w.canvas();
    const BandRef detail{TBandKind::Detail};
    // Break levels count from 0 at the outermost: 0 is the manager, 1 the job, matching
    // tpl().groups[1].
    const BandRef jobFooter{TBandKind::GroupFooter, 1};
    const report::ControlRef budget{detail, 2};

    // A click on the job footer's strip away from its controls chooses the band.
    const report::Thou right = m.tpl().margins[0] + 7400;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->toWidget(right, canvas->bandTop(jobFooter) + 160 + 40));
    ASSERT_TRUE(m.currentBand() == jobFooter) << m.bandCaption(m.currentBand());
    EXPECT_TRUE(m.selection().empty());
    EXPECT_EQ(w.bandLabel()->text().toStdString(), "Group Footer: JCC:JobID");
    EXPECT_FALSE(w.fontNameBox()->isEnabled()) << "no control chosen";
    QTest::mouseClick(w.pageAfterBox(), Qt::LeftButton, Qt::NoModifier, onBox(w.pageAfterBox()));
    EXPECT_TRUE(m.band(jobFooter)->pageAfter);
    w.bandFillButton()->action(0xD3D3D3)->trigger();
    EXPECT_EQ(m.band(jobFooter)->fill, 0xD3D3D3);
    w.breakEdit()->setText("JCC:Nothing");
    // A refused break puts the old expression back in the edit and leaves a message; the accepted
    // one below clears that message.
    emit w.breakEdit()->editingFinished();
    EXPECT_FALSE(w.statusLabel()->text().isEmpty()) << "refused: no such bound name";
    EXPECT_EQ(w.breakEdit()->text().toStdString(), "JCC:JobID");
    w.breakEdit()->setText("JCH:JobName");
    emit w.breakEdit()->editingFinished();
    EXPECT_EQ(m.tpl().groups[1].on, "JCH:JobName");
    EXPECT_TRUE(w.statusLabel()->text().isEmpty());

    // The budget field of the detail: font, colours, border, alignment.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->controlRect(budget).center());
    ASSERT_EQ(m.selection().size(), 1u);
    ASSERT_TRUE(m.selection().front() == budget);
    EXPECT_TRUE(m.currentBand() == detail);
    EXPECT_FALSE(w.breakEdit()->isEnabled()) << "the detail has no break";
    // findText() gives -1 for a font that isn't listed, so the index is checked before it is used.
    const int courier = w.fontNameBox()->findText("Courier New");
    ASSERT_GE(courier, 0);
    w.fontNameBox()->setCurrentIndex(courier);
    emit w.fontNameBox()->activated(courier);
    w.fontSizeBox()->setValue(10);
    emit w.fontSizeBox()->editingFinished();
    QTest::mouseClick(w.boldButton(), Qt::LeftButton);
    // Colours keep red in the low byte: 0x0000FF is shown as "Red" further down, not blue.
    w.textColourButton()->action(0x0000FF)->trigger();
    w.fillButton()->action(0xF0E0C0)->trigger();
    w.borderButton()->action(0x808080)->trigger();
    w.lineWidthBox()->setValue(25);
    emit w.lineWidthBox()->editingFinished();
    w.alignBox()->setCurrentIndex(1);
    emit w.alignBox()->activated(1);
    const report::TControl* c = m.control(budget);
    EXPECT_EQ(c->font.name, "Courier New");
    EXPECT_EQ(c->font.size, 10);
    EXPECT_TRUE(c->font.style & report::kBold);
    EXPECT_EQ(c->font.colour, 0x0000FF);
    EXPECT_EQ(c->fill, 0xF0E0C0);
    EXPECT_EQ(c->border, 0x808080);
    EXPECT_EQ(c->lineWidth, 25);
    EXPECT_EQ(c->align, report::Align::Center);
    EXPECT_EQ(w.textColourButton()->text().toStdString(), "Red");
    EXPECT_TRUE(w.boldButton()->isChecked());
    // Undo takes the alignment back, and the panel shows it.
    w.undoAction()->trigger();
    EXPECT_EQ(m.control(budget)->align, report::Align::Right);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->controlRect(budget).center());
    EXPECT_EQ(w.alignBox()->currentText().toStdString(), "Right");

    // The page goes across on A4.
    const int a4 = w.paperBox()->findData(9);
    ASSERT_GE(a4, 0);
    w.paperBox()->setCurrentIndex(a4);
    emit w.paperBox()->activated(a4);
    QTest::mouseClick(w.landscapeBox(), Qt::LeftButton, Qt::NoModifier, onBox(w.landscapeBox()));
    EXPECT_EQ(m.tpl().paperCode, 9);
    EXPECT_TRUE(m.tpl().landscape);

    // An image in the page header, its file from the image dialog.
    const report::ControlRef img = m.place({TBandKind::PageHeader}, report::TControlKind::Image, {6000, 0, 1000, 500});
    w.refresh();
    ASSERT_TRUE(w.imageButton()->isEnabled());
    // The click returns only after the dialog has been answered by the script, so the path can be
    // checked right away.
    QTest::mouseClick(w.imageButton(), Qt::LeftButton);
    EXPECT_EQ(m.control(img)->text, logo);
    EXPECT_EQ(w.textEdit()->text().toStdString(), logo);

    // The picture to look at: the budget field and its band chosen.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->controlRect(budget).center());
    canvas->update();
    QApplication::processEvents();
    w.grab().save(QString::fromStdString(qttest::shotPath("template_designer_properties.png")));
    w.saveAction()->trigger();
    EXPECT_FALSE(m.modified());
  };
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  ui::Script s;
  // The answer has to be in the script before the driver is built from it.
  s.file(logo);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(sample::PrintSampleJobsQX(), 1);
  EXPECT_TRUE(d.ok()) << d.report();

  const report::TemplateLoad back = report::TemplateFile::load((forms_ / "Jobs.tpl").string());
  ASSERT_TRUE(back.ok) << back.errorText("Jobs.tpl");
  const report::TControl& c = back.tpl.band(report::TBandKind::Detail)->controls[2];
  EXPECT_EQ(c.font.name, "Courier New");
  EXPECT_EQ(c.font.colour, 0x0000FF);
  EXPECT_EQ(c.border, 0x808080);
  EXPECT_TRUE(back.tpl.groups[1].footer.pageAfter);
  EXPECT_EQ(back.tpl.groups[1].on, "JCH:JobName");
  EXPECT_EQ(back.tpl.paperCode, 9);
  EXPECT_TRUE(back.tpl.landscape);
}

// Bands and break levels from the Add list and the toolbar.
TEST_F(TemplateKitQt, BandsAndBreakLevelsFromTheAddListAndToolbar) {
  auto host = std::make_shared<qttest::ScriptedDesigner>();
  host->act = [&](report::qt::QtTemplateDesigner& w, report::TemplateDesigner& m) {
    using report::BandRef;
    using report::TBandKind;
    QComboBox* add = w.addBox();
    // Picks an entry as a user would, by its exact caption. A caption that isn't found fails the
    // test but returns only from this helper; the steps after it go on.
    auto choose = [&](const char* text) {
      const int i = add->findText(text);
      ASSERT_GE(i, 0) << text;
      add->setCurrentIndex(i);
      emit add->activated(i);
    };
    choose("Report Header");
    ASSERT_NE(m.tpl().band(TBandKind::ReportHeader), nullptr);
    EXPECT_TRUE(m.currentBand() == BandRef{TBandKind::ReportHeader});
    choose("Text");
    EXPECT_EQ(m.tpl().band(TBandKind::ReportHeader)->controls.size(), 1u) << "the control goes on the chosen band";
    // The list goes back to its first entry after a choice, so the same entry can be chosen twice,
    // as the break level is below.
    EXPECT_EQ(add->currentIndex(), 0);

    // A break level asked for its expression.
    auto answer = [](const QString& text) {
      // Must be called before the choice that opens the dialog, because the modal dialog blocks
      // that call. The zero timer fires inside the dialog's own event loop. The text is captured
      // by value, since the reference parameter may be gone by then.
      QTimer::singleShot(0, [text] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->setTextValue(text);
        d->accept();
      });
    };
    answer("JCC:Nowhere");
    choose("Break Level...");
    EXPECT_EQ(m.tpl().groups.size(), 2u);
    EXPECT_FALSE(w.statusLabel()->text().isEmpty()) << "an expression of no bound name is refused";
    answer("JCC:CostCode");
    choose("Break Level...");
    ASSERT_EQ(m.tpl().groups.size(), 3u);
    EXPECT_EQ(w.bandLabel()->text().toStdString(), "Group Header: JCC:CostCode");
    EXPECT_TRUE(w.removeBreakAction()->isEnabled());

    // The manager break taken off from its footer's strip.
    const BandRef pmFooter{TBandKind::GroupFooter, 0};
    QTest::mouseClick(w.canvas(), Qt::LeftButton, Qt::NoModifier,
                      w.canvas()->toWidget(m.tpl().margins[0] + 7400, w.canvas()->bandTop(pmFooter) + 160 + 40));
    ASSERT_TRUE(m.currentBand() == pmFooter);
    // Removing level 0 moves the others up: the job break goes from 1 to 0 and three levels become
    // two.
    w.removeBreakAction()->trigger();
    ASSERT_EQ(m.tpl().groups.size(), 2u);
    EXPECT_EQ(m.tpl().groups[0].on, "JCC:JobID");
    // The page footer taken off.
    const BandRef pageFooter{TBandKind::PageFooter};
    QTest::mouseClick(w.canvas(), Qt::LeftButton, Qt::NoModifier,
                      w.canvas()->toWidget(m.tpl().margins[0] + 7400, w.canvas()->bandTop(pageFooter) + 160 + 40));
    ASSERT_TRUE(m.currentBand() == pageFooter);
    // The page footer belongs to no break level, so only the band itself can be removed.
    EXPECT_FALSE(w.removeBreakAction()->isEnabled());
    w.removeBandAction()->trigger();
    EXPECT_EQ(m.tpl().band(TBandKind::PageFooter), nullptr);
    EXPECT_FALSE(w.removeBandAction()->isEnabled());
    w.grab().save(QString::fromStdString(qttest::shotPath("template_designer_bands.png")));
  };
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  ui::HeadlessDriver d;
  // The result is 2 when the designer closes with nothing saved, and 1 in the tests that save.
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2) << "closed without saving";
  EXPECT_TRUE(d.ok()) << d.report();
}

// The designer fits a screen of 1024 by 768 with its frame: the page
// narrows, the toolbar folds, the field list and the properties stay whole.
TEST_F(TemplateKitQt, DesignerWindowFitsASmallScreen) {
  auto host = std::make_shared<qttest::ScriptedDesigner>();
  host->act = [&](report::qt::QtTemplateDesigner& w, report::TemplateDesigner&) {
    const QRect room = w.screen()->availableGeometry();
    // The frame geometry is used because the title bar and borders must fit on the screen too.
    EXPECT_LE(w.frameGeometry().width(), room.width());
    EXPECT_LE(w.frameGeometry().height(), room.height());
    // The smallest size the layout allows. The 8 and 40 pixels are left for the frame, giving 1016
    // by 728 for the window itself.
    const QSize least = w.minimumSizeHint();
    EXPECT_LE(least.width(), 1024 - 8) << "the narrowest window is wider than a 1024-pixel screen";
    EXPECT_LE(least.height(), 768 - 40) << "the lowest window is taller than a 768-pixel screen";
    w.resize(1024 - 8, 768 - 40);
    QApplication::processEvents();
    // Qt won't shrink a window below its minimum, so getting exactly the size asked for shows that
    // the contents really fit.
    EXPECT_EQ(w.width(), 1024 - 8);
    EXPECT_EQ(w.height(), 768 - 40);
    w.grab().save(QString::fromStdString(qttest::shotPath("template_designer_1024x768.png")));
  };
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  ui::HeadlessDriver d;
  EXPECT_EQ(sample::PrintSampleJobsQX(), 2) << "closed without saving";
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace
