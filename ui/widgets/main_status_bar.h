// A text in the status bar of the main window that holds a widget, also of a pane floating in a
// window of its own.
#pragma once

#include <string>

class QStatusBar;
class QWidget;

namespace Brenno {

// The status bar of the main window the widget belongs to (also from a pane floating in a window
// of its own); null when it has none.
QStatusBar* MainStatusBar(const QWidget* widget);

// The text for that long (0: until another replaces it); nothing when no main window holds the
// widget.
void SayInMainStatusBar(const QWidget* from, const std::wstring& text, int milliseconds);

}  // namespace Brenno
