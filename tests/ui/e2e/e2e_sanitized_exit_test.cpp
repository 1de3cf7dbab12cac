// The programs of the sanitized test build carry the build's leak suppressions: the workbench of
// the test build, started as a user starts it on an X server and ended from its File menu, exits
// with code 0 and no leak report, while a program with a leak of its own still fails.
//
// The window test runs on an X server of its own (RunOnXServer); it needs xdotool as well.
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <string>

#include "tests/support/test_budget.h"
#include "tests/support/test_paths.h"
#include "tests/ui/e2e/e2e_x_server.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVISTO_CHECKS_LEAKS 1
#endif
#endif

namespace Brenno::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the started program to its end within the deadline: true with its output, false when it
// did not end (it is then killed).
bool RunToEnd(QProcess& process, const QDeadlineTimer& deadline, std::string& output) {
  if (!process.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
    process.kill();
    process.waitForFinished(5000);
    return false;
  }
  output = process.readAll().toStdString();
  return true;
}

// What xdotool writes for the arguments.
QString Xdotool(const QStringList& arguments, const QDeadlineTimer& deadline) {
  QProcess tool;
  tool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
  tool.waitForFinished(static_cast<int>(deadline.remainingTime()));
  return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// A visible window of the workbench other than `besides` whose name matches the pattern, waited
// for until the deadline; empty when none came.
QString WaitForWindow(const QString& pattern, const QString& besides, const QDeadlineTimer& deadline) {
  while (!deadline.hasExpired()) {
    const QStringList found = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--classname"), QStringLiteral("orvisto")},
                                      deadline)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& window : found) {
      if (window == besides) continue;
      const QString name = Xdotool({QStringLiteral("getwindowname"), window}, deadline);
      if (name.contains(QRegularExpression(pattern))) return window;
    }
    QThread::msleep(200);
  }
  return {};
}

TEST(SanitizedExit, ALeakOfTheProgramsOwnStillFails) {
#ifndef ORVISTO_CHECKS_LEAKS
  GTEST_SKIP() << "not a sanitized build";
#endif
  const QDeadlineTimer deadline(testsupport::MillisecondsLeft());
  QProcess probe;
  probe.setProcessChannelMode(QProcess::MergedChannels);
  probe.start(QStringLiteral(ORVISTO_LEAK_PROBE));
  std::string output;
  ASSERT_TRUE(RunToEnd(probe, deadline, output)) << "the probe did not end";
  EXPECT_NE(probe.exitCode(), 0) << output;
  EXPECT_NE(output.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << output;
  EXPECT_NE(output.find("768 byte(s) leaked in 8 allocation(s)"), std::string::npos) << output;
  EXPECT_NE(output.find("/leak_probe+0x"), std::string::npos) << "a frame of the probe itself: " << output;
}

TEST(SanitizedExit, TheWorkbenchEndsWithoutALeakReportOnAnXServer) {
#ifndef ORVISTO_CHECKS_LEAKS
  GTEST_SKIP() << "not a sanitized build";
#endif
  RunOnXServer(QStringLiteral("SanitizedExit.DISABLED_TheWorkbenchEndsWithoutALeakReport"), {QStringLiteral("xdotool")});
}

TEST(SanitizedExit, DISABLED_TheWorkbenchEndsWithoutALeakReport) {
  const QDeadlineTimer deadline(testsupport::MillisecondsLeft());
  // The test build's program directory, its files linked rather than copied where the file
  // system lets them; the configuration, which the workbench writes back at exit, copied.
  const testsupport::TempDir program;
  const testsupport::TempDir home;
  const fs::path dist = fs::path(testsupport::BinaryDir()) / "dist";
  ASSERT_TRUE(fs::exists(dist / "orvisto")) << dist << " holds no workbench";
  const fs::path copy = fs::path(program.path()) / "dist";
  std::error_code linked;
  fs::copy(dist, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
  if (linked) {
    fs::remove_all(copy);
    fs::copy(dist, copy, fs::copy_options::recursive);
  }
  fs::remove(copy / "Orvisto.xml");
  fs::copy_file(dist / "Orvisto.xml", copy / "Orvisto.xml");

  // Started as a user starts it: a home of its own, and no session bus named for it (the X test
  // runner names none so that its test programs do not look for one; a user's start does).
  QProcess workbench;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
  workbench.setProcessEnvironment(environment);
  workbench.setWorkingDirectory(QString::fromStdString(copy.string()));
  workbench.setProcessChannelMode(QProcess::MergedChannels);
  workbench.start(QString::fromStdString((copy / "orvisto").string()));
  ASSERT_TRUE(workbench.waitForStarted(static_cast<int>(deadline.remainingTime())));

  // File, Exit, typed into the main window once it is up.
  const QString window = WaitForWindow(QStringLiteral("^Orvisto Editor"), QString(), deadline);
  ASSERT_FALSE(window.isEmpty()) << "no main window";
  Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, deadline);
  Xdotool({QStringLiteral("key"), QStringLiteral("alt+f")}, deadline);
  // The menu's window is named after the program.
  ASSERT_FALSE(WaitForWindow(QStringLiteral("^orvisto$"), window, deadline).isEmpty()) << "the File menu did not open";
  Xdotool({QStringLiteral("key"), QStringLiteral("x")}, deadline);

  std::string output;
  ASSERT_TRUE(RunToEnd(workbench, deadline, output)) << "the workbench did not end";
  EXPECT_EQ(workbench.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(workbench.exitCode(), 0) << output;
  // Not a word of the sanitizers: no report, no table of the suppressions used.
  for (const char* word : {"Sanitizer", "Suppressions used"}) EXPECT_EQ(output.find(word), std::string::npos) << output;
}

}  // namespace
}  // namespace Brenno::e2e
