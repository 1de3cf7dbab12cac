// Qt's own texts in Chinese: the standard file dialogs, the context menus of the edit controls and
// the buttons Qt names itself come from Qt's translation of its base module ("qtbase", zh_CN), in
// Qt's translations folder (Debian: qt6-translations-l10n). Header only, for the programs and
// libraries that show Qt windows; the rest of the platform layer does not use Qt.
#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace platform {

// Installs Qt's Chinese translation into the running application (once), or with `chinese`
// false takes it out again. False when it is asked for and cannot be had (no application, or
// no translation file): Qt's texts then stay English.
inline bool UseQtChineseTexts(bool chinese) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  const QString name = QStringLiteral("QtChineseTexts");
  QTranslator* installed = application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly);
  if (!chinese) {
    if (installed != nullptr) {
      QCoreApplication::removeTranslator(installed);
      delete installed;
    }
    return true;
  }
  if (installed != nullptr) return true;
  auto* translator = new QTranslator(application);
  translator->setObjectName(name);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace platform
