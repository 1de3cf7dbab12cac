// A text in the status bar of the main window that holds a widget, also of a pane floating in a
// window of its own.
#pragma once

#include <QStatusBar>

#include <string>

class QWidget;

namespace Brenno {

// The main window's status bar. It is as high as two lines of its font, with or without a message,
// so that a message never moves the panes above it. A message too long for one line beside the
// panes at its right is wrapped onto the second; one too long for two ends the second line with
// "…", and the bar's tooltip shows it whole.
class CMainStatusBar : public QStatusBar {
 public:
  explicit CMainStatusBar(QWidget* parent = nullptr);

  // The message as the bar shows it: one or two lines, the second cut short with "…" when the
  // message does not fit (`Elided`).
  struct ShownMessage {
    QString First;
    QString Second;
    bool Elided = false;
  };
  ShownMessage Shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Where the message is drawn: from the left edge to the first pane shown at the right.
  QRect MessageRect() const;
  // The bar's height for two lines of its font.
  void FixHeight();
  // The lines of the current message for the room beside the panes, and the tooltip.
  void LayOutMessage();

  ShownMessage shown_;
};

// The status bar of the main window the widget belongs to (also from a pane floating in a window
// of its own); null when it has none.
QStatusBar* MainStatusBar(const QWidget* widget);

// The text for that long (0: until another replaces it); nothing when no main window holds the
// widget.
void SayInMainStatusBar(const QWidget* from, const std::wstring& text, int milliseconds);

}  // namespace Brenno
