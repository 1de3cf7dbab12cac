// A view's words in the main window's status bar that stand only while what they tell holds: the
// view says them through a StatusWords, which remembers them, and takes them back once their cause
// is gone (the cell made valid, the next element placed). Words someone else has said since stay.
#pragma once

#include <string>

#include "ui/widgets/main_status_bar.h"

namespace Brenno {

class StatusWords {
 public:
  // Shows the text in the status bar of `from`'s main window for that long (0: until replaced).
  void Say(const QWidget* from, const std::wstring& text, int milliseconds);
  // Clears that status bar where it still shows what Say put there last.
  void Withdraw(const QWidget* from);
  // What Say put there last and the bar still shows; empty when nothing.
  std::wstring Standing(const QWidget* from) const;
  // Whether `from` said what Say put there last (compared, never read).
  bool SaidBy(const QWidget* from) const { return !said_.empty() && sayer_ == from; }

 private:
  std::wstring said_;
  const QWidget* sayer_ = nullptr;
};

}  // namespace Brenno
