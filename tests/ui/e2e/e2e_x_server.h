// Tests that need a real X server (the X selections, the middle button, the key bindings of the
// text controls of the xcb platform) while the test programs run offscreen: such a test is a
// disabled test of the program, which a test of its own runs again by name, alone, in a child
// process on an Xvfb server started for it (QT_QPA_PLATFORM=xcb there only). A machine without
// Xvfb, or without a program the tests need, skips them and says so; scripts/deps.sh installs them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/support/test_budget.h"

namespace Brenno::e2e {

// What xdotool is given to drag with the left button from one point of the screen to another: a
// press, eight moves a twentieth of a second apart, as a hand moves the mouse, and a release.
inline QStringList XdotoolDragArguments(QPoint from, QPoint to) {
  const auto xy = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  QStringList arguments = QStringList{QStringLiteral("mousemove")} + xy(from) +
                          QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
  for (int step = 1; step <= 8; ++step) {
    arguments += QStringList{QStringLiteral("mousemove")} + xy(from + (to - from) * step / 8) +
                 QStringList{QStringLiteral("sleep"), QStringLiteral("0.05")};
  }
  return arguments + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
}

// Runs one disabled test of this test program, named in full ("Suite.DISABLED_Name"), in a child
// process of its own on an X server of its own, and fails with its output unless it passes.
// `programs` are the programs besides Xvfb it needs. The server's display and the child are
// waited for as long as this test may take; the child is given this test's deadline less what
// this process needs to report, so that a wait of its own that fails says so in its output.
inline void RunOnXServer(const QString& test, const QStringList& programs = {}) {
  for (const QString& program : QStringList{QStringLiteral("Xvfb")} + programs) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
      GTEST_SKIP() << "no X server to run the editors on: " << program.toStdString()
                   << " is not installed (scripts/deps.sh installs it)";
    }
  }

  // A server of its own on the first free display, which it writes to its output.
  QProcess server;
  server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1200x24")});
  ASSERT_TRUE(server.waitForStarted(testsupport::MillisecondsLeft())) << server.errorString().toStdString();
  // Stopped however the test ends.
  const auto stopServer = qScopeGuard([&server] {
    server.terminate();
    if (!server.waitForFinished(std::min(5000, testsupport::MillisecondsLeft()))) server.kill();
    server.waitForFinished(1000);
  });
  QByteArray display;
  while (!display.contains('\n') && server.state() == QProcess::Running &&
         testsupport::TimeLeft().count() > 0) {
    server.waitForReadyRead(testsupport::MillisecondsLeft());
    display += server.readAllStandardOutput();
  }
  ASSERT_TRUE(display.contains('\n')) << "Xvfb gave no display: " << server.readAllStandardError().toStdString();

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_OUTPUT"}) {
    environment.remove(QString::fromLatin1(name));
  }
  const auto [deadlineName, deadline] = testsupport::ChildDeadlineEnvironment(std::chrono::seconds(30));
  environment.insert(QString::fromStdString(deadlineName), QString::fromStdString(deadline));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // No session bus: the toolkit would have one started through the X server for the desktop's
  // settings, which the tests have no use for.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
  const bool finished = child.waitForFinished(testsupport::MillisecondsLeft());
  if (!finished) {
    child.kill();
    child.waitForFinished(5000);
  }
  const std::string output = child.readAll().toStdString();

  ASSERT_TRUE(finished) << "still running when the test's time was up:\n" << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

}  // namespace Brenno::e2e
