// The window-side tests need one application object; they run offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "core/env/program_paths.h"
#include "support/test_shards.h"

namespace {

// Each test starts without a window layout or a configuration of the user's own left by an
// earlier one.
class FreshProfile : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    QSettings(QStringLiteral("BrennoSoftware"), QStringLiteral("BrennoLad")).clear();
    QFile::remove(QString::fromStdWString(Brenno::UserSettingsFolder() + L"/Orvisto.xml"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The profiles the workbench keeps (window layout) go to a folder of this test process: never
  // the user's own, and never one that a test program running beside it clears.
  QTemporaryDir profiles;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profiles.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profiles.path());
  // The configuration a user keeps when the program directory cannot keep it goes there too.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(profiles.path()));
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProfile);
  testsupport::ShareOutTestsByCost();
  return RUN_ALL_TESTS();
}
