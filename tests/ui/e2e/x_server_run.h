// A window test that needs a real X server (the X selections, a middle click, a line control's own
// X11 key bindings, keys sent through the server) runs in a child process of the test program on
// an Xvfb server started for it, with QT_QPA_PLATFORM=xcb there only. The test itself is a
// DISABLED_ test of the program; RunOnXServer starts it there and reports what it said. A machine
// without the programs named skips it and says so; scripts/deps.sh installs them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace Brenno::e2e {

// Runs the one test `filter` names (a DISABLED_ test) in a child process on a new Xvfb server;
// `programs` are what it needs besides Xvfb (xclip, xdotool).
inline void RunOnXServer(const QString& filter, const QStringList& programs = {}) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "no X server to run the window on: Xvfb is not installed (scripts/deps.sh installs it)";
  for (const QString& program : programs) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
      GTEST_SKIP() << program.toStdString() << " is not installed (scripts/deps.sh installs it)";
    }
  }

  // A server of its own on the first free display, which it writes to its output.
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1600x1200x24")});
  ASSERT_TRUE(server.waitForStarted(10000)) << server.errorString().toStdString();
  QByteArray display;
  while (!display.contains('\n') && server.state() == QProcess::Running && server.waitForReadyRead(10000)) {
    display += server.readAllStandardOutput();
  }
  ASSERT_TRUE(display.contains('\n')) << "Xvfb gave no display: " << server.readAllStandardError().toStdString();

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_OUTPUT"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // No session bus: the toolkit would have one started through the X server for the desktop's
  // settings, which the test has no use for.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")});
  const bool finished = child.waitForFinished(120000);
  if (!finished) child.kill();
  const std::string output = child.readAll().toStdString();
  server.terminate();
  server.waitForFinished(5000);

  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

}  // namespace Brenno::e2e
