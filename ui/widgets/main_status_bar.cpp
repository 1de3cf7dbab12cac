#include "ui/widgets/main_status_bar.h"

#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>

#include "core/program/edit_advice.h"

namespace Brenno {

namespace {

// Room above and below the lines of a message.
constexpr int kMessageMargin = 3;

}  // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  connect(this, &QStatusBar::messageChanged, this, [this] { LayOutMessage(); });
  FixHeight();
}

QRect CMainStatusBar::MessageRect() const {
  int right = width() - 12;
  for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // While a message shows, only the panes that stay beside it are visible.
    if (child->isVisible()) right = std::min(right, child->x() - 2);
  }
  return QRect(6, 0, std::max(0, right - 6), height());
}

void CMainStatusBar::FixHeight() {
  const int height = 2 * fontMetrics().lineSpacing() + 2 * kMessageMargin;
  if (minimumHeight() != height) setMinimumHeight(height);
}

void CMainStatusBar::LayOutMessage() {
  ShownMessage shown;
  // A message of several lines runs on as one: two lines hold more of it so.
  const QString message = QString::fromStdWString(OneLine(currentMessage().toStdWString()));
  const int width = MessageRect().width();
  if (!message.isEmpty() && width > 0) {
    QTextLayout layout(message, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid()) second.setLineWidth(width);
    QTextLine third = layout.createLine();
    shown.Elided = third.isValid();
    layout.endLayout();
    const auto lineText = [&](int start, int length) { return message.mid(start, length).trimmed(); };
    shown.First = lineText(first.textStart(), first.textLength());
    if (second.isValid()) {
      // What does not fit the second line ends it with "…".
      const QString rest = lineText(second.textStart(), message.size() - second.textStart());
      shown.Second = shown.Elided ? fontMetrics().elidedText(rest, Qt::ElideRight, width) : rest;
    }
  }
  // The whole message is the bar's tooltip while it shows cut short.
  const QString tip = shown.Elided ? currentMessage() : QString();
  if (toolTip() != tip) setToolTip(tip);
  shown_ = shown;
  update();
}

void CMainStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  LayOutMessage();
}

void CMainStatusBar::changeEvent(QEvent* event) {
  QStatusBar::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FixHeight();
    LayOutMessage();
  }
}

void CMainStatusBar::paintEvent(QPaintEvent* event) {
  if (currentMessage().isEmpty()) return QStatusBar::paintEvent(event);
  // As the bar paints itself, the message on its one or two lines beside the panes.
  QPainter painter(this);
  QStyleOption panel;
  panel.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || qobject_cast<QSizeGrip*>(child) != nullptr) continue;
    QStyleOption frame;
    frame.rect = child->geometry().adjusted(-2, -1, 2, 1);
    frame.palette = palette();
    frame.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
  }
  painter.setPen(palette().windowText().color());
  const QRect room = MessageRect();
  const int lineHeight = fontMetrics().lineSpacing();
  const int lines = shown_.Second.isEmpty() ? 1 : 2;
  QRect line(room.left(), room.top() + (room.height() - lines * lineHeight) / 2, room.width(), lineHeight);
  painter.drawText(line, Qt::AlignLeading | Qt::AlignVCenter, shown_.First);
  if (lines == 2) painter.drawText(line.translated(0, lineHeight), Qt::AlignLeading | Qt::AlignVCenter, shown_.Second);
}

QStatusBar* MainStatusBar(const QWidget* widget) {
  // A floating pane is a window of its own: its parents lead to the main window.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<const QMainWindow*>(w)) return frame->statusBar();
  }
  return nullptr;
}

void SayInMainStatusBar(const QWidget* from, const std::wstring& text, int milliseconds) {
  if (QStatusBar* bar = MainStatusBar(from)) bar->showMessage(QString::fromStdWString(text), milliseconds);
}

}  // namespace Brenno
