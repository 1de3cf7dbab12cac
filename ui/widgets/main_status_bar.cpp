#include "ui/widgets/main_status_bar.h"

#include <QMainWindow>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>

namespace Brenno {

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  connect(this, &QStatusBar::messageChanged, this, [this] { FitMessage(); });
}

QRect CMainStatusBar::MessageRect() const {
  int right = width() - 12;
  for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // While a message shows, only the panes that stay beside it are visible.
    if (child->isVisible()) right = std::min(right, child->x() - 2);
  }
  return QRect(6, 0, std::max(0, right - 6), height());
}

void CMainStatusBar::FitMessage() {
  const QString message = currentMessage();
  int needed = 0;
  if (!message.isEmpty()) {
    const QRect room = MessageRect();
    needed = fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, message).height() + 6;
  }
  // One line fits in the bar's own height: it keeps it.
  const int height = needed > sizeHint().height() ? needed : 0;
  if (minimumHeight() != height) setMinimumHeight(height);
  update();
}

void CMainStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  FitMessage();
}

void CMainStatusBar::paintEvent(QPaintEvent* event) {
  const QString message = currentMessage();
  if (message.isEmpty()) return QStatusBar::paintEvent(event);
  // As the bar paints itself, the message wrapped where it reaches the panes.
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
  painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap, message);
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
