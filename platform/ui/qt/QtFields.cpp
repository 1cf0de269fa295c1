// Entries, spin boxes, multi-line text, combos and drop lists, strings and
// prompts: their widgets, how they show the model and what they report.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QValidator>

#include "rt/Strings.h"
#include "ui/UserInput.h"
#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

namespace {

// Multi-line text: what the user typed goes to the model when the text
// loses the focus (and before a key acts on the window).
class TextEdit : public QPlainTextEdit {
 public:
  TextEdit(WinData& d, int feq, QWidget* parent) : QPlainTextEdit(parent), d_(d), feq_(feq) {
    setTabChangesFocus(true);  // Tab goes on to the next control, as in the window model
  }
  void report() {
    Control* c = live(d_) ? d_.win->control(feq_) : nullptr;
    if (c && !c->removed && !c->readOnly && toPlainText().toStdString() != c->screen)
      d_.win->userTyped(feq_, toPlainText().toStdString());
  }

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    report();
    QPlainTextEdit::focusOutEvent(e);
  }

 private:
  WinData& d_;
  int feq_;
};

// A spin box steps through the model: numbers by the control's step, dates
// by days, within its range. A typed value is accepted like an entry's.
class SpinBox : public QAbstractSpinBox {
 public:
  SpinBox(WinData& d, int feq, QWidget* parent) : QAbstractSpinBox(parent), d_(d), feq_(feq) {
    setKeyboardTracking(false);
    QObject::connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { report(); });
  }
  void report() {
    Control* c = live(d_) ? d_.win->control(feq_) : nullptr;
    if (c && !c->removed && !c->readOnly && edited(lineEdit()->text(), *c))
      d_.win->userTyped(feq_, lineEdit()->text().toStdString());
  }
  void stepBy(int steps) override {
    if (!live(d_)) return;
    report();
    d_.win->userSpun(feq_, steps);
  }
  QLineEdit* edit() const { return lineEdit(); }

 protected:
  StepEnabled stepEnabled() const override {
    const Control* c = d_.win ? d_.win->control(feq_) : nullptr;
    if (!c || c->readOnly) return StepNone;
    return StepUpEnabled | StepDownEnabled;
  }

 private:
  WinData& d_;
  int feq_;
};

// Opening the list is an event of its own (DroppedDown).
class ComboBox : public QComboBox {
 public:
  ComboBox(WinData& d, int feq, QWidget* parent) : QComboBox(parent), d_(d), feq_(feq) {}
  void showPopup() override {
    if (live(d_)) d_.win->userDroppedDown(feq_);
    QComboBox::showPopup();
  }

 private:
  WinData& d_;
  int feq_;
};

// ALL CAPS or Capitalized words as the user types, the caret left where it is.
class LetterCaseRule : public QValidator {
 public:
  LetterCaseRule(LetterCase rule, QObject* parent) : QValidator(parent), rule_(rule) {}
  LetterCase rule() const { return rule_; }
  State validate(QString& input, int&) const override {
    input = qs(withLetterCase(rule_, input.toStdString()));
    return Acceptable;
  }

 private:
  LetterCase rule_;
};

void applyLetterCase(const Control& c, QLineEdit* le) {
  auto* now = dynamic_cast<const LetterCaseRule*>(le->validator());
  const LetterCase want = c.letterCase();
  if (now ? now->rule() == want : want == LetterCase::AsTyped) return;
  if (now) delete now;
  le->setValidator(want == LetterCase::AsTyped ? nullptr : new LetterCaseRule(want, le));
}

void reportEntry(WinData& d, int f, QLineEdit* le) {
  Control* cc = live(d) ? d.win->control(f) : nullptr;
  if (!cc || cc->removed || cc->readOnly) return;
  // an immediate entry's screen text followed the typing: what tells is
  // that the user changed it at all
  if (!edited(le->text(), *cc) && !(immediate(*d.win, f) && le->isModified())) return;
  le->setModified(false);
  d.win->userTyped(f, le->text().toStdString());
}

// A drop list with several columns shows them all in its drop-down.
void columnsInView(Control& c, QComboBox* cb) {
  if (c.columns.size() < 2) return;
  auto* tv = new QTreeView(cb);
  tv->setRootIsDecorated(false);
  tv->setHeaderHidden(true);
  tv->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv->setAllColumnsShowFocus(true);
  cb->setView(tv);
}

void fillCombo(WinData& d, Control& c, QComboBox* cb) {
  const int cols = std::max<int>(1, static_cast<int>(c.columns.size()));
  auto* tv = qobject_cast<QTreeView*>(cb->view());
  QAbstractItemModel* m = cb->model();
  const int rows = c.source ? c.source->rowCount() : 0;
  // Filled again only when its rows changed: a window syncs its controls
  // many times while it opens.
  bool same = cb->count() == rows && (!tv || m->columnCount() >= cols);
  for (int r = 1; same && r <= rows; ++r) {
    same = cb->itemText(r - 1) == qs(c.source->cell(r, 1)).trimmed();
    for (int col = 2; same && tv && col <= cols; ++col)
      same = m->data(m->index(r - 1, col - 1)).toString() == qs(c.source->cell(r, col)).trimmed();
  }
  if (same) {
    // as a fill leaves it: a list without a choice on its first row
    if (cb->currentIndex() != (rows > 0 ? 0 : -1)) cb->setCurrentIndex(rows > 0 ? 0 : -1);
  } else {
    cb->clear();
    if (tv && m->columnCount() < cols) m->insertColumns(m->columnCount(), cols - m->columnCount());
    for (int r = 1; r <= rows; ++r) {
      cb->addItem(qs(c.source->cell(r, 1)).trimmed());
      if (tv)
        for (int col = 2; col <= cols; ++col)
          m->setData(m->index(r - 1, col - 1), qs(c.source->cell(r, col)).trimmed());
    }
  }
  if (tv) {
    int total = 0;
    for (int col = 0; col < cols; ++col) {
      const int wpx = c.columns[static_cast<std::size_t>(col)].width > 0
                          ? static_cast<int>(c.columns[static_cast<std::size_t>(col)].width * d.sx)
                          : 80;
      tv->header()->resizeSection(col, wpx);
      total += wpx;
    }
    tv->setMinimumWidth(total + 4);
  }
}

}  // namespace

QWidget* makeField(WinData& d, Control& c, QWidget* parent) {
  const int f = c.feq;
  switch (c.kind) {
    case Kind::Entry: {
      auto* le = new QLineEdit(parent);
      QObject::connect(le, &QLineEdit::editingFinished, le, [&d, f, le] { reportEntry(d, f, le); });
      // an entry that reports each keystroke (a locator searching as the user types)
      QObject::connect(le, &QLineEdit::textEdited, le, [&d, f](const QString& text) {
        if (live(d) && immediate(*d.win, f)) userEditing(*d.win, f, text.toStdString());
      });
      return le;
    }
    case Kind::Spin:
      return new SpinBox(d, f, parent);
    case Kind::Text:
      return new TextEdit(d, f, parent);
    case Kind::Combo:
    case Kind::DropList: {
      auto* cb = new ComboBox(d, f, parent);
      cb->setEditable(c.kind == Kind::Combo);
      columnsInView(c, cb);
      QObject::connect(cb, &QComboBox::activated, cb, [&d, f](int i) {
        if (live(d)) d.win->userChoseRow(f, i + 1);
      });
      if (cb->lineEdit())
        QObject::connect(cb->lineEdit(), &QLineEdit::editingFinished, cb, [&d, f, cb] {
          Control* cc = live(d) ? d.win->control(f) : nullptr;
          if (cc && !cc->readOnly && edited(cb->currentText(), *cc)) d.win->userTyped(f, cb->currentText().toStdString());
        });
      return cb;
    }
    default: {
      auto* l = new QLabel(parent);
      // "right" or align=right (as list columns write it)
      const std::string align = c.def ? rt::LOWER(c.def->str("align")) : std::string();
      if ((c.def && c.def->flag("center")) || align == "center") l->setAlignment(Qt::AlignCenter);
      if ((c.def && c.def->flag("right")) || align == "right") l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      return l;
    }
  }
}

void flushField(WinData& d, int f, QWidget* wd) {
  if (auto* le = qobject_cast<QLineEdit*>(wd)) {
    reportEntry(d, f, le);
  } else if (auto* te = dynamic_cast<TextEdit*>(wd)) {
    te->report();
  } else if (auto* sb = dynamic_cast<SpinBox*>(wd)) {
    sb->report();
  } else if (auto* cb = qobject_cast<QComboBox*>(wd); cb && cb->lineEdit()) {
    Control* cc = live(d) ? d.win->control(f) : nullptr;
    if (cc && !cc->readOnly && edited(cb->currentText(), *cc)) d.win->userTyped(f, cb->currentText().toStdString());
  }
}

void syncField(WinData& d, Control& c, QWidget* wd) {
  switch (c.kind) {
    case Kind::Entry: {
      auto* le = static_cast<QLineEdit*>(wd);
      QString t = qs(c.screen).trimmed();
      if (le->text() != t) le->setText(t);
      le->setReadOnly(c.readOnly);
      le->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
      applyLetterCase(c, le);
      break;
    }
    case Kind::Spin: {
      auto* sb = static_cast<SpinBox*>(wd);
      QString t = qs(c.screen).trimmed();
      if (sb->edit()->text() != t) sb->edit()->setText(t);
      sb->setReadOnly(c.readOnly);
      break;
    }
    case Kind::Text: {
      auto* te = static_cast<QPlainTextEdit*>(wd);
      if (te->toPlainText().toStdString() != c.screen) te->setPlainText(qs(c.screen));
      te->setReadOnly(c.readOnly);
      break;
    }
    case Kind::String: {
      auto* l = static_cast<QLabel*>(wd);
      // a fixed text's "|" is a line break, as in a prompt
      l->setText(c.screen.empty() ? qs(c.text).trimmed().replace('|', '\n') : qs(c.screen).trimmed());
      // a text given the height of more lines wraps its words, as a prompt does
      l->setWordWrap(l->height() >= 2 * l->fontMetrics().height());
      break;
    }
    case Kind::Prompt: {
      auto* l = static_cast<QLabel*>(wd);
      // a label draws '&' as it stands: the mnemonic's marker goes, "&&" is one
      l->setText(qs(c.text).replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&').replace('|', '\n'));
      // a prompt given the height of more lines wraps its words
      l->setWordWrap(l->height() >= 2 * l->fontMetrics().height());
      break;
    }
    case Kind::Combo:
    case Kind::DropList: {
      auto* cb = static_cast<QComboBox*>(wd);
      fillCombo(d, c, cb);
      int idx = cb->findText(qs(c.screen).trimmed());
      if (idx >= 0) cb->setCurrentIndex(idx);
      else if (cb->isEditable()) cb->setEditText(qs(c.screen).trimmed());
      else if (c.selected > 0) cb->setCurrentIndex(c.selected - 1);
      if (cb->lineEdit()) {
        cb->lineEdit()->setReadOnly(c.readOnly);
        applyLetterCase(c, cb->lineEdit());
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace ui::qtd
