/*
 * Reuses any existing application instance; otherwise builds a QApplication from the member
 * argc_/argv_, which Qt needs to stay valid, and own_ is declared after them so it is destroyed
 * first.
 */
#include "sysblock/ui/application_scope.h"

#include <QApplication>

#include "platform/qt_chinese_texts.h"

namespace corvell {

ApplicationScope::ApplicationScope(int language) {
  if (QCoreApplication::instance() != nullptr) return;
  own_ = std::make_unique<QApplication>(argc_, argv_);
  platform::UseQtChineseTexts(language == 2);
}

ApplicationScope::~ApplicationScope() = default;

}  // namespace corvell
