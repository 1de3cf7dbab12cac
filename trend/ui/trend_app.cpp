#include "trend/ui/trend_app.h"

#include <QApplication>

#include "platform/file_util.h"
#include "platform/language.h"
#include "platform/qt_chinese_texts.h"
#include "trend/ui/main_frame.h"

namespace vandrel {

CTrendApp::CTrendApp(std::wstring programFolder)
    : confFile_(platform::JoinPath(programFolder, L"TrendConf.CFG")),
      traceBase_(platform::JoinPath(programFolder, L"VandrelData")) {}

CTrendApp::~CTrendApp() { ExitInstance(); }

bool CTrendApp::InitInstance(TrendPoller::LinkFactory linkFactory) {
  // Every window of the viewer, its dialogs included, shows the program's icon; Qt's own texts
  // (context menus of the edit fields, standard buttons) are in the viewer's language.
  QApplication::setWindowIcon(TrendAppIcon());
  platform::UseQtChineseTexts(platform::CurrentLanguage() == platform::kLanguageChinese);
  frame_ = std::make_unique<CMainFrame>(confFile_, traceBase_, nullptr, std::move(linkFactory));
  frame_->show();
  return true;
}

void CTrendApp::ExitInstance() { frame_.reset(); }

}  // namespace vandrel
