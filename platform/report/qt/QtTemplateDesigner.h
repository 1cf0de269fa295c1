#pragma once
// The report designer window: the field tree on the left, the page in the
// middle (paper, margins, bands as strips, controls drawn where they print),
// the properties of the selection on the right. Everything it does goes
// through report::TemplateDesigner, the model a script drives in tests.
//
// Mouse: click selects (Ctrl+click adds), dragging moves, dragging the
// bottom-right corner resizes, a field dragged from the tree onto a band
// becomes a field control. Keys: arrows nudge by a grid step (Shift resizes),
// Delete, Ctrl+Z / Ctrl+Y, Ctrl+S, Ctrl+A selects the band's controls.
#include <QDialog>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "report/TemplateDesigner.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QScrollArea;
class QAction;
class QPushButton;

namespace report::qt {

// A colour of a template (fill, border, text): a button showing it, its menu
// offering none, the standard colours and "More Colours..." (the system's
// colour dialog). Each menu action holds its colour as data (-1: none).
class ColourButton : public QToolButton {
  Q_OBJECT

 public:
  ColourButton(const QString& noneText, QWidget* parent = nullptr);
  void setColour(Colour c);
  Colour colour() const { return colour_; }
  // The menu's action of a colour, or null.
  QAction* action(Colour c) const;

 signals:
  void chosen(Colour c);

 private:
  void pick(Colour c);
  Colour colour_ = kNoColour;
};

class DesignerCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit DesignerCanvas(TemplateDesigner& model, QWidget* parent = nullptr);
  // Page coordinates (thousandths of an inch) of a point of the widget, and
  // back; the band under a point.
  QPointF toPage(QPoint p) const;
  QPoint toWidget(Thou x, Thou y) const;
  bool bandAt(QPoint p, BandRef& band, Thou& yInBand) const;
  // Where a control of a band is drawn.
  QRect controlRect(const ControlRef& c) const;
  // The top of a band's strip in page coordinates.
  Thou bandTop(const BandRef& b) const;
  void relayout();

 signals:
  void changed();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  double scale() const;  // pixels per thousandth of an inch
  bool hit(QPoint p, ControlRef& c, bool& corner) const;
  TemplateDesigner& m_;
  enum class Drag { None, Move, Resize } drag_ = Drag::None;
  QPointF dragFrom_;
  QPointF dragLast_;
};

class QtTemplateDesigner : public QDialog {
  Q_OBJECT

 public:
  explicit QtTemplateDesigner(TemplateDesigner& model, QWidget* parent = nullptr);

  DesignerCanvas* canvas() const { return canvas_; }
  QTreeWidget* fieldTree() const { return tree_; }
  QLineEdit* textEdit() const { return text_; }
  QLineEdit* pictureEdit() const { return picture_; }
  QComboBox* totalBox() const { return total_; }
  QComboBox* resetBox() const { return reset_; }
  QLineEdit* filterEdit() const { return filter_; }
  QLineEdit* nameEdit() const { return name_; }
  QLabel* statusLabel() const { return status_; }
  QAction* saveAction() const { return save_; }
  QAction* previewAction() const { return preview_; }
  QAction* undoAction() const { return undo_; }
  QAction* redoAction() const { return redo_; }
  // The Add list: controls on the chosen band, then bands and break levels.
  QComboBox* addBox() const { return place_; }
  QAction* removeBandAction() const { return removeBand_; }
  QAction* removeBreakAction() const { return removeBreak_; }
  // The property panel's pickers.
  QComboBox* fontNameBox() const { return fontName_; }
  QSpinBox* fontSizeBox() const { return fontSize_; }
  QToolButton* boldButton() const { return bold_; }
  QToolButton* italicButton() const { return italic_; }
  QToolButton* underlineButton() const { return underline_; }
  ColourButton* textColourButton() const { return textColour_; }
  ColourButton* fillButton() const { return fill_; }
  ColourButton* borderButton() const { return border_; }
  QSpinBox* lineWidthBox() const { return lineWidth_; }
  QComboBox* alignBox() const { return align_; }
  QPushButton* imageButton() const { return image_; }
  QLabel* bandLabel() const { return bandName_; }
  QSpinBox* bandHeightBox() const { return bandHeight_; }
  QCheckBox* pageBeforeBox() const { return pageBefore_; }
  QCheckBox* pageAfterBox() const { return pageAfter_; }
  ColourButton* bandFillButton() const { return bandFill_; }
  QLineEdit* breakEdit() const { return breakOn_; }
  QComboBox* paperBox() const { return paper_; }
  QCheckBox* landscapeBox() const { return landscape_; }
  // Shows the model's state: selection, properties, caption.
  void refresh();

 protected:
  void done(int r) override;

 private:
  void buildTree();
  void applyText();
  void applyPicture();
  void applyTotal();
  void applyReport();
  void applyPaper();
  void applyBreak();
  QWidget* buildPanel();
  void say(const std::string& error);

  TemplateDesigner& m_;
  DesignerCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* text_ = nullptr;
  QLineEdit* picture_ = nullptr;
  QComboBox* total_ = nullptr;
  QComboBox* reset_ = nullptr;
  QCheckBox* hidden_ = nullptr;
  QComboBox* fontName_ = nullptr;
  QSpinBox* fontSize_ = nullptr;
  QToolButton* bold_ = nullptr;
  QToolButton* italic_ = nullptr;
  QToolButton* underline_ = nullptr;
  ColourButton* textColour_ = nullptr;
  ColourButton* fill_ = nullptr;
  ColourButton* border_ = nullptr;
  QSpinBox* lineWidth_ = nullptr;
  QComboBox* align_ = nullptr;
  QPushButton* image_ = nullptr;
  QLabel* bandName_ = nullptr;
  QSpinBox* bandHeight_ = nullptr;
  QCheckBox* pageBefore_ = nullptr;
  QCheckBox* pageAfter_ = nullptr;
  ColourButton* bandFill_ = nullptr;
  QLineEdit* breakOn_ = nullptr;
  QComboBox* paper_ = nullptr;
  QCheckBox* landscape_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLineEdit* order_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QLabel* status_ = nullptr;
  QAction* save_ = nullptr;
  QAction* preview_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  QComboBox* place_ = nullptr;
  QAction* removeBand_ = nullptr;
  QAction* removeBreak_ = nullptr;
  bool filling_ = false;
};

// The designer window as the kit's designer host.
class QtDesignerHost : public DesignerHost {
 public:
  bool run(DesignerSetup& setup) override;
};

// Installs the Qt designer as the process's designer host.
void installQtDesigner();

}  // namespace report::qt
