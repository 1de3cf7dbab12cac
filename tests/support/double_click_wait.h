// A wait for what the toolkit does one double-click interval after a click (a selected label's
// editing begins then, unless the click became a double click or something ended it).
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/support/test_budget.h"

namespace testsupport {

// Runs the event loop until a timer started now for twice the double-click interval has fired:
// the toolkit's timer of a click before has then had its turn, however late a busy machine runs
// them (timers that are due fire in the order they fell due, and the toolkit's may fall due up to
// a twentieth of its interval late). False when the test's time was up first.
inline bool WaitPastDoubleClickInterval() {
  bool passed = false;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&passed] { passed = true; });
  timer.start(2 * QApplication::doubleClickInterval());
  return QTest::qWaitFor([&passed] { return passed; }, MillisecondsLeft());
}

}  // namespace testsupport
