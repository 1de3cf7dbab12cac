#include "ui/widgets/main_status_bar.h"

#include <QMainWindow>
#include <QStatusBar>

namespace Brenno {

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
