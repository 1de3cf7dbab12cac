// Texts of the running language for the Qt windows.
#pragma once

#include <QString>

#include "core/env/language.h"

namespace Brenno {

// The English or the Chinese text, as the running language picks it, as a Qt string.
inline QString PickQ(const wchar_t* english, const wchar_t* chinese) {
  return QString::fromWCharArray(PickText(english, chinese));
}

}  // namespace Brenno
