// A text in the status bar of the main window that holds a widget, also of a pane floating in a
// window of its own.
#pragma once

#include <QStatusBar>

#include <string>

class QWidget;

namespace Brenno {

// The main window's status bar. A message too long for one line beside the panes at its right is
// wrapped onto as many lines as it needs, the bar growing for them while it shows, so that no
// part of it (often the advice at its end) is cut off.
class CMainStatusBar : public QStatusBar {
 public:
  explicit CMainStatusBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the message is drawn: from the left edge to the first pane shown at the right.
  QRect MessageRect() const;
  // The bar takes the height the message needs.
  void FitMessage();
};

// The status bar of the main window the widget belongs to (also from a pane floating in a window
// of its own); null when it has none.
QStatusBar* MainStatusBar(const QWidget* widget);

// The text for that long (0: until another replaces it); nothing when no main window holds the
// widget.
void SayInMainStatusBar(const QWidget* from, const std::wstring& text, int milliseconds);

}  // namespace Brenno
