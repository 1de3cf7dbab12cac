#include "ui/widgets/status_words.h"

#include <QMainWindow>
#include <QStatusBar>

namespace Brenno {

QStatusBar* MainStatusBar(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<const QMainWindow*>(w)) return frame->statusBar();
  }
  return nullptr;
}

void StatusWords::Say(const QWidget* from, const std::wstring& text, int milliseconds) {
  QStatusBar* bar = MainStatusBar(from);
  if (bar == nullptr) return;
  said_ = text;
  bar->showMessage(QString::fromStdWString(text), milliseconds);
}

void StatusWords::Withdraw(const QWidget* from) {
  QStatusBar* bar = MainStatusBar(from);
  if (bar != nullptr && !said_.empty() && bar->currentMessage() == QString::fromStdWString(said_)) bar->clearMessage();
  said_.clear();
}

std::wstring StatusWords::Standing(const QWidget* from) const {
  QStatusBar* bar = MainStatusBar(from);
  if (bar == nullptr || said_.empty() || bar->currentMessage() != QString::fromStdWString(said_)) return {};
  return said_;
}

}  // namespace Brenno
