/*
 * Remembers the last words a view put in its main window's status bar, so they can be cleared or
 * read back only while the bar still shows them.
 */
#include "ui/widgets/status_words.h"

#include <QStatusBar>

namespace Brenno {

void StatusWords::Say(const QWidget* from, const std::wstring& text, int milliseconds) {
  // With no main status bar nothing is remembered, so a later Withdraw or Standing finds nothing.
  if (MainStatusBar(from) == nullptr) return;
  said_ = text;
  sayer_ = from;
  SayInMainStatusBar(from, text, milliseconds);
}

void StatusWords::Withdraw(const QWidget* from) {
  QStatusBar* bar = MainStatusBar(from);
  // Clears only if the bar still shows these words, so newer words from others stay; said_ is
  // forgotten either way.
  if (bar != nullptr && !said_.empty() && bar->currentMessage() == QString::fromStdWString(said_)) bar->clearMessage();
  said_.clear();
}

std::wstring StatusWords::Standing(const QWidget* from) const {
  QStatusBar* bar = MainStatusBar(from);
  if (bar == nullptr || said_.empty() || bar->currentMessage() != QString::fromStdWString(said_)) return {};
  return said_;
}

}  // namespace Brenno
