/*
 * Implements the in-place choice lists: a framed single-selection list that stays hidden until
 * OpenList fills it, selects the initial choice and shows it with the focus on the owner's
 * rectangle. Enter, Tab (table's list only), Escape, a left click on an item or the loss of the
 * focus set the exit key and call Commit. Commit reports the selected row through CommitRecord,
 * and an answer of 0 runs ResetEditor. The free functions at the end find a choice by its
 * beginning and size a drop list.
 */
#include "ui/widgets/inplace_list.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "ui/widgets/inplace_focus.h"

namespace Brenno {

CInplaceListBase::CInplaceListBase(QWidget* parent, bool tabEnds)
    : QListWidget(parent), InplaceEditorState(this), tabEnds_(tabEnds) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContextMenuPolicy(Qt::NoContextMenu);
  hide();
}

int CInplaceListBase::SelectedIndex() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // Single selection leaves at most one selected index.
  return selected.isEmpty() ? -1 : selected.first().row();
}

void CInplaceListBase::SelectIndex(int index) {
  // Any index outside the rows, such as -1, clears the selection, so SelectedIndex then reports
  // -1.
  if (index >= 0 && index < count()) {
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  } else {
    clearSelection();
  }
}

void CInplaceListBase::Choose(int index) {
  SelectIndex(index);
  if (QListWidgetItem* chosen = currentItem()) scrollToItem(chosen);
}

void CInplaceListBase::Cancel() {
  // A hidden list has no open edit, so a second Cancel reports nothing.
  if (isHidden()) return;
  SelectIndex(initialIndex_);
  ExitKey = kInplaceExitEscape;
  focusLost_ = false;
  enterKey_ = false;
  Commit();  // may destroy the list
}

void CInplaceListBase::OpenList(int x, int y, int v1, int v2, const std::vector<std::wstring>& choices, int initial,
                                const Rect& r) {
  initialIndex_ = initial;
  StoreOpening(x, y, v1, v2, r);
  // Rows of the font's height make ChoiceListHeight exact: 5 rows of 16 pixels need 82, the 2
  // extra pixels being the one-pixel box frame above and below.
  const int rowHeight = fontMetrics().height();
  for (const auto& choice : choices) {
    auto* item = new QListWidgetItem(QString::fromStdWString(choice), this);
    item->setSizeHint(QSize(0, rowHeight));
  }
  SelectIndex(initial);
  scrollToTop();
  ShowAt(r, true);
}

void CInplaceListBase::Commit() {
  CommitRecord(nullptr, SelectedIndex());
}

void CInplaceListBase::ResetEditor() {
  initialIndex_ = 0;
  ClearState();
  // The focus must be handed back before hide(): once the list is hidden it no longer has the
  // focus, and ReturnFocusToOwner would do nothing.
  ReturnFocusToOwner(this, NotifyOwner());
  hide();
  clear();
  // The empty rectangle Create also gives, until the next OpenList.
  setGeometry(0, 0, 0, 0);
}

bool CInplaceListBase::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // Tab with Ctrl, Alt or Meta gives exit key 0 and is swallowed like any Tab of a list whose
      // tabEnds_ is false, so the list never passes the focus on by Tab.
      if (tabEnds_ && e->type() == QEvent::KeyPress && TabExitKey(*key) != 0) {
        EndEdit(TabExitKey(*key), e);
      } else {
        e->accept();
      }
      return true;
    }
    if (e->type() == QEvent::ShortcutOverride) {
      // The other keys are the list's; those with Ctrl are the window's commands' (Ctrl+S).
      e->setAccepted(!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
      return true;
    }
  }
  return QListWidget::event(e);
}

void CInplaceListBase::keyPressEvent(QKeyEvent* e) {
  // EndEdit marks the end as the Enter key's (EndedByEnterKey).
  if (IsEnterKey(*e)) return EndEdit(kInplaceExitEnter, e);
  switch (e->key()) {
    case Qt::Key_Escape:
      e->accept();
      return Cancel();
    default:
      QListWidget::keyPressEvent(e);
      e->accept();
  }
}

void CInplaceListBase::focusOutEvent(QFocusEvent* e) {
  QListWidget::focusOutEvent(e);
  CommitOnFocusOut(*e);
}

void CInplaceListBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QListWidget::mousePressEvent(e);
}

void CInplaceListBase::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QListWidget::mouseReleaseEvent(e);
  // Only a release over an item of a still open list chooses; the end is recorded as Enter's exit
  // key but not as the Enter key.
  if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) != nullptr && !isHidden()) {
    ExitKey = kInplaceExitEnter;
    focusLost_ = false;
    enterKey_ = false;
    Commit();
  }
}

void CInplaceListBase::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QListWidget::mouseDoubleClickEvent(e);
}

CExtendInplaceList::CExtendInplaceList(QWidget* parent) : CInplaceListBase(parent, true) {}

void CExtendInplaceList::Open(int originX, int originY, int value1, int value2,
                              const std::vector<std::wstring>& choices, int initialIndex, const Rect& rect) {
  OpenList(originX, originY, value1, value2, choices, initialIndex, rect);
}

void CExtendInplaceList::keyPressEvent(QKeyEvent* e) {
  // Ignored, the character goes on to the parent table, which picks the choice itself.
  if (IsTypedText(*e)) return e->ignore();
  CInplaceListBase::keyPressEvent(e);
}

CInplaceList::CInplaceList(QWidget* parent) : CInplaceListBase(parent, false) {}

void CInplaceList::Open(int originX, int originY, int value1, int value2, const std::vector<std::wstring>& choices,
                        const Rect& rect) {
  OpenList(originX, originY, value1, value2, choices, 0, rect);
}

int ChoiceBeginningWith(const std::vector<std::wstring>& choices, const std::wstring& text) {
  if (text.empty()) return -1;
  const QString wanted = QString::fromStdWString(text);
  for (size_t i = 0; i < choices.size(); ++i) {
    // Compared without case: for choices "Off" and "On", "o" gives 0 and "on" gives 1.
    if (QString::fromStdWString(choices[i]).startsWith(wanted, Qt::CaseInsensitive)) return static_cast<int>(i);
  }
  return -1;
}

int ChoiceListHeight(const QFontMetrics& metrics, int choiceCount) {
  // A negative count counts as 0, giving just the 2 frame pixels.
  return metrics.height() * std::max(0, choiceCount) + 2;
}

int CalcDropListWidth(const QFontMetrics& metrics, const std::vector<std::wstring>& choices, int scrollBarWidth) {
  int widest = 0;
  for (const auto& choice : choices) widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdWString(choice)));
  // The widest choice of 60 pixels, a "0" of 8 and a bar of 15 give 83.
  return widest + metrics.horizontalAdvance(QStringLiteral("0")) + scrollBarWidth;
}

}  // namespace Brenno
