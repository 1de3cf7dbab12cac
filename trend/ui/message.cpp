/*
 * Shows information and warning boxes captioned "Vandrel", unless a handler set through
 * SetInfoMessageHandler takes the text instead. Both Show functions check the same stored handler,
 * so one handler replaces both kinds of box. The remaining helpers convert between QString and
 * std::wstring.
 */
#include "trend/ui/message.h"

#include <QMessageBox>

#include "platform/language.h"

namespace vandrel {

namespace {
std::function<void(const QString&)>& Handler() {
  // A function-local static is created on first use, so it exists before any caller reaches it.
  static std::function<void(const QString&)> handler;
  return handler;
}
}  // namespace

void ShowInfoMessage(QWidget* parent, const QString& text) {
  if (Handler()) return Handler()(text);
  QMessageBox::information(parent, QStringLiteral("Vandrel"), text);
}

void ShowWarningMessage(QWidget* parent, const QString& text) {
  if (Handler()) return Handler()(text);
  QMessageBox::warning(parent, QStringLiteral("Vandrel"), text);
}

void SetInfoMessageHandler(std::function<void(const QString&)> handler) { Handler() = std::move(handler); }

QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }
QString PickQText(const wchar_t* english, const wchar_t* chinese) {
  return QString::fromWCharArray(platform::PickText(english, chinese));
}
std::wstring FromQString(const QString& text) { return text.toStdWString(); }

}  // namespace vandrel
