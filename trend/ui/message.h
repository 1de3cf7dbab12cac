// The viewer's message boxes (caption "Vandrel"); tests replace the box.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace vandrel {

void ShowInfoMessage(QWidget* parent, const QString& text);
// The same with the warning icon, for what failed.
void ShowWarningMessage(QWidget* parent, const QString& text);
// Replaces the message box (an empty handler restores it).
void SetInfoMessageHandler(std::function<void(const QString&)> handler);

QString ToQString(const std::wstring& text);
// The text in the language the viewer speaks (platform/language.h).
QString PickQText(const wchar_t* english, const wchar_t* chinese);
std::wstring FromQString(const QString& text);

}  // namespace vandrel
