// Tests that need a real X server (the X selections, the middle button, the key bindings of the
// text controls of the xcb platform) while the test programs run offscreen: such a test is a
// disabled test of the program, which a test of its own runs again by name in a child process on an
// Xvfb server started for it (QT_QPA_PLATFORM=xcb there only). A machine without Xvfb, or without
// a program the tests need, skips them and says so; scripts/deps.sh installs them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <string>

namespace Brenno::e2e {

// Runs the disabled tests the filter names (`count` of them) in this test program on an X server
// of their own, and fails with their output unless they all pass. `programs` are the programs
// besides Xvfb they need.
inline void RunOnXServer(const QString& filter, int count, const QStringList& programs = {}) {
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
  // settings, which the tests have no use for.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")});
  const bool finished = child.waitForFinished(300000);
  if (!finished) child.kill();
  const std::string output = child.readAll().toStdString();
  server.terminate();
  server.waitForFinished(5000);

  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  const std::string passed = "[  PASSED  ] " + std::to_string(count) + (count == 1 ? " test." : " tests.");
  EXPECT_NE(output.find(passed), std::string::npos) << output;
}

}  // namespace Brenno::e2e
