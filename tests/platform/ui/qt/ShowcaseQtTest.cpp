// The control kinds on screen: a tabbed form on both its tabs, the wizard
// style, a list with icons, colours, bold cells, column groups and a hidden
// column, and a page with images and icon buttons. Each is checked on the
// real widgets and kept as a screenshot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <iterator>

#include "support/QtTestSupport.h"
#include "ui/Icons.h"
#include "ui/ResourceLibrary.h"
#include "ui/qt/QtDriver.h"

namespace {

const char* kShowcase = R"(
window SHOW$FORM "Showcase" icon="Jc.ico" min=200,150 {
  sheet ?SHEET {
    tab ?TAB:1 "&Pictures" {
      image ?LOGO file="~cpsred.png" at=10,30,60,40 frame
      region ?LOGOCLICK at=10,30,60,40 cursor=hand
      button ?LOOKUP icon="Lookup.ico" at=80,30,16,14
      button ?CALENDAR icon="~calendar.ico" at=100,30,16,14
      button ?PRINT "&Print" icon="~print.ico" at=120,30,60,14
      button ?UNKNOWN icon="~nosuchicon.ico" at=190,30,40,14
      box ?SWATCH fill=0x00C0FF at=80,50,30,20
    }
    tab ?TAB:2 "&Lines" {
      list ?LINES icons="~checkon.ico","~checkoff.ico" at=10,30,300,90 {
        column use=Tag width=12 icon
        column "Code" use=Code width=40
        group "Budget" { column "Amount" width=50 align=right; column "Units" width=40 align=right }
        column "Secret" width=0
      }
    }
  }
  button ?NEXT "&Next >>" at=10,140,50,14
  button ?CLOSE "Close" at=70,140,50,14
}
)";

// Rows with an icon in the first column, colours, a bold cell and the
// highlighted row's colours.
class Lines : public ui::StringListSource {
 public:
  ui::CellStyle style(int row, int column) const override {
    ui::CellStyle s;
    if (column == 1) s.icon = row % 2 ? 1 : 2;
    if (row == 2) s.fg = 0x0000FF;     // red text
    if (row == 3) s.bg = 0xC0FFC0;     // green background
    if (column == 3 && row == 1) s.bold = true;
    s.selFg = 0xFFFFFF;
    s.selBg = 0x800000;  // navy
    return s;
  }
};

TEST(Showcase, EveryKindOnScreen) {
  qttest::app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/showcase", kShowcase));
  ui::QtDriver driver;
  Lines lines;
  lines.rows = {{"", "0100", "1,250.00", "10", "x"}, {"", "0200", "980.00", "4", "y"}, {"", "0300", "12.50", "1", "z"}};
  int regionClicks = 0, swatchClicks = 0;
  std::vector<std::pair<std::string, qttest::Robot::Step>> steps;
  auto up = [] { return qttest::Robot::window("Showcase"); };
  steps.emplace_back("pictures", [&] {
    ui::Window* w = up();
    if (!w || !ui::QtDriver::widget(*w)->isActiveWindow()) return false;
    // the picture's natural size, and the icon buttons' icons
    int pw = 0, ph = 0;
    EXPECT_TRUE(w->imageSize(w->feq("?LOGO"), pw, ph));
    EXPECT_EQ(pw, 16);
    EXPECT_EQ(ph, 16);
    for (const char* b : {"?LOOKUP", "?CALENDAR", "?PRINT"}) {
      auto* pb = qttest::widgetOf<QPushButton>(*w, b);
      EXPECT_TRUE(pb && !pb->icon().isNull()) << b;
    }
    EXPECT_TRUE(qttest::widgetOf<QPushButton>(*w, "?UNKNOWN")->icon().isNull());
    EXPECT_FALSE(ui::QtDriver::widget(*w)->windowIcon().isNull());
    EXPECT_GE(ui::QtDriver::widget(*w)->minimumWidth(), 200);
    QWidget* region = ui::QtDriver::controlWidget(*w, w->feq("?LOGOCLICK"));
    EXPECT_EQ(region->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(region, Qt::LeftButton, {}, region->rect().center());
    QWidget* swatch = ui::QtDriver::controlWidget(*w, w->feq("?SWATCH"));
    QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
    return true;
  });
  steps.emplace_back("shot 1", [&] {
    ui::Window* w = up();
    return w && ui::QtDriver::screenshot(*w, qttest::shotPath("showcase_pictures.png"));
  });
  steps.emplace_back("second tab", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* sheet = qttest::widgetOf<QTabWidget>(*w, "?SHEET");
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(1).center());
    return true;
  });
  steps.emplace_back("list", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* tv = qttest::widgetOf<QTreeView>(*w, "?LINES");
    if (!tv->isVisible()) return false;
    QAbstractItemModel* m = tv->model();
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).isNull());  // an icon
    EXPECT_TRUE(m->data(m->index(0, 2), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(tv->isColumnHidden(4));  // width 0
    EXPECT_FALSE(tv->isColumnHidden(3));
    EXPECT_GT(tv->header()->height(), 2 * QFontMetrics(tv->font()).height());  // a row of group headings
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(m->index(1, 3)).center());
    return true;
  });
  steps.emplace_back("shot 2", [&] {
    ui::Window* w = up();
    return w && ui::QtDriver::screenshot(*w, qttest::shotPath("showcase_list.png"));
  });
  steps.emplace_back("wizard", [&] {
    ui::Window* w = up();
    if (!w) return false;
    QTest::mouseClick(qttest::widgetOf<QPushButton>(*w, "?NEXT"), Qt::LeftButton);
    return true;
  });
  steps.emplace_back("wizard shot", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* sheet = qttest::widgetOf<QTabWidget>(*w, "?SHEET");
    // the headers' strip left blank: it shows no header and takes no click
    if (!sheet->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    const QImage strip = sheet->tabBar()->grab().toImage();
    bool blank = true;
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x) blank = blank && strip.pixel(x, y) == strip.pixel(0, 0);
    EXPECT_TRUE(blank) << "a tab header drawn in the wizard";
    EXPECT_EQ(sheet->currentIndex(), 0);  // the procedure turned back to the first page
    EXPECT_TRUE(qttest::widgetOf<QFrame>(*w, "?LOGO")->isVisible());
    EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("showcase_wizard.png")));
    QTest::mouseClick(qttest::widgetOf<QPushButton>(*w, "?CLOSE"), Qt::LeftButton);
    return true;
  });
  qttest::Robot robot(std::move(steps));
  ui::Window w("SHOW$FORM");
  w.setList(w.feq("?LINES"), &lines);
  int clickedColumn = 0;
  w.open();
  while (w.accept()) {
    if (w.event() == ui::Event::NewSelection && w.field() == w.feq("?LINES")) clickedColumn = w.mouseColumn();
    if (w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?LOGOCLICK")) ++regionClicks;
    if (w.field() == w.feq("?SWATCH")) ++swatchClicks;
    if (w.field() == w.feq("?NEXT")) {
      // wizard style: no tab headers shown, the procedure turns the pages; the
      // first tab's caption bold
      w.setWizard(w.feq("?SHEET"), true);
      ui::FontSpec bold = w.control("?TAB:1")->font;
      bold.weight = 700;
      w.setFont(w.feq("?TAB:1"), bold);
      w.selectTab(w.feq("?SHEET"), 1);
    }
    if (w.field() == w.feq("?CLOSE")) w.close();
  }
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(regionClicks, 1);
  EXPECT_EQ(swatchClicks, 1);
  EXPECT_EQ(clickedColumn, 4);
}

}  // namespace

namespace {

// Rows with the selected text colours the job form and the job and code
// lists give their rows (Windows colour references), one with a background
// of its own and one with neither.
struct SelectedRow {
  long long selFg, selBg;
  const char* what;
};
const SelectedRow kSelectedRows[] = {
    {65280, -1, "a pending change order, an inactive line: bright green"},
    {16776960, -1, "an internal change order: aqua"},
    {13816575, -1, "a rejected change order: pink"},
    {13421823, -1, "a line over its budget: light red"},
    {0xFFFFFF, 0x800000, "white on a navy of its own"},
    {-1, -1, "no colours of its own"},
};

class SelectedRows : public ui::StringListSource {
 public:
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    s.selFg = kSelectedRows[row - 1].selFg;
    s.selBg = kSelectedRows[row - 1].selBg;
    return s;
  }
};

}  // namespace

// A highlighted row shows its selected text on a background it reads on:
// a colour of its own without a background of its own gets a dark
// highlight where the desktop's would wash it out; a row with its own
// background keeps it; a row without colours keeps the desktop's.
TEST(Showcase, HighlightedRowsReadInTheirOwnColours) {
  qttest::app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/selected", R"(
window SELECTED$LIST "Selected rows" {
  list ?ROWS at=10,10,200,100 { column "Status" width=100; column "Amount" width=90 align=right }
  button ?CLOSE "Close" at=10,120,50,14
}
)"));
  ui::QtDriver driver;
  SelectedRows rows;
  for (const SelectedRow& r : kSelectedRows) rows.rows.push_back({r.what, "4,600.00"});
  std::vector<std::pair<std::string, qttest::Robot::Step>> steps;
  auto up = [] { return qttest::Robot::window("Selected rows"); };
  for (int i = 0; i < static_cast<int>(std::size(kSelectedRows)); ++i) {
    steps.emplace_back("choose", [&, i] {
      ui::Window* w = up();
      if (!w) return false;
      auto* tv = qttest::widgetOf<QTreeView>(*w, "?ROWS");
      QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(i, 0)).center());
      return true;
    });
    steps.emplace_back("look", [&, i] {
      ui::Window* w = up();
      if (!w) return false;
      auto* tv = qttest::widgetOf<QTreeView>(*w, "?ROWS");
      if (tv->currentIndex().row() != i) return false;
      QApplication::processEvents();
      const SelectedRow& r = kSelectedRows[i];
      SCOPED_TRACE(r.what);
      // the row's background where no text is: the left end of the right-aligned amount
      const QRect cell = tv->visualRect(tv->model()->index(i, 1));
      const QColor bg = tv->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.center().y());
      const QColor highlight = tv->palette().color(QPalette::Highlight);
      if (r.selFg < 0) {
        EXPECT_EQ(bg, highlight) << "the desktop's highlight";
      } else if (r.selBg >= 0) {
        EXPECT_EQ(bg, QColor(ui::qtRgbFromColorRef(r.selBg))) << "its own background";
      } else {
        // On the tests' desktop highlight (#308cc6, luminance 0.234) these
        // texts reach contrasts of 2.7 (bright green: (0.715 + 0.05) ÷
        // (0.234 + 0.05)) to 3.0 (aqua), below the 4.5 a text needs: they
        // get the dark highlight, navy, where the same texts reach 8 or more.
        EXPECT_LT(highlight.lightnessF(), 0.7) << "the tests' desktop highlight is a mid blue";
        EXPECT_EQ(bg, QColor(0, 0, 128)) << "text " << QColor(ui::qtRgbFromColorRef(r.selFg)).name().toStdString()
                                         << " on " << bg.name().toStdString();
      }
      if (i == 0) {
        EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("selected_row_colours.png")));
      }
      return true;
    });
  }
  steps.emplace_back("close", [&] {
    ui::Window* w = up();
    if (!w) return false;
    QTest::mouseClick(qttest::widgetOf<QPushButton>(*w, "?CLOSE"), Qt::LeftButton);
    return true;
  });
  qttest::Robot robot(std::move(steps));
  ui::Window w("SELECTED$LIST");
  w.setList(w.feq("?ROWS"), &rows);
  w.open();
  while (w.accept())
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?CLOSE")) w.close();
  EXPECT_TRUE(robot.done()) << robot.stuck();
}
