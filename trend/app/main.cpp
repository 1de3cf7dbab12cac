// Vandrel, the trend viewer: polls holding registers of PLCs over Modbus RTU and plots them.
#include <QApplication>

#include "platform/file_util.h"
#include "platform/language.h"
#include "trend/ui/trend_app.h"

int main(int argc, char** argv) {
  // Saving the settings past the file-size limit is an error reported, not the viewer's end.
  platform::IgnoreFileSizeLimitSignal();
  // The workbench starts the viewer in its own language ("--language=en" or "--language=zh");
  // started without it, the viewer speaks Chinese.
  platform::SetCurrentLanguage(platform::kLanguageChinese);
  for (int i = 1; i < argc; ++i) {
    if (const int language = platform::LanguageOfOption(argv[i]); language != 0) platform::SetCurrentLanguage(language);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  vandrel::CTrendApp trendApp(platform::GetProgramDirectory());
  if (!trendApp.InitInstance()) return 1;
  const int rc = app.exec();
  trendApp.ExitInstance();
  return rc;
}
