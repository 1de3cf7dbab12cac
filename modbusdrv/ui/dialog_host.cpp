#include "modbusdrv/ui/dialog_host.h"

#include <QApplication>
#include <memory>

#include "modbusdrv/driver/driver_state.h"
#include "modbusdrv/ui/driver_config_dialog.h"
#include "platform/qt_chinese_texts.h"

namespace modbusdrv {

namespace {

// The host's application object when it has one; otherwise one of the library's own that
// lives as long as the dialog, with Qt's own texts in Chinese as the dialogs' texts are.
class ApplicationScope {
 public:
  ApplicationScope() {
    if (QApplication::instance() != nullptr) return;
    own_ = std::make_unique<QApplication>(argc_, argv_);
    platform::UseQtChineseTexts(true);
  }

 private:
  int argc_ = 1;
  char name_[16] = "ModbusDriver";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> own_;
};

}  // namespace

int RunConfigDialog() {
  ApplicationScope app;
  CDriverConfigDlg dialog(DriverState::Instance().ConfigPath);
  dialog.exec();
  return dialog.Modified;
}

bool RunTagBrowseDialog(std::wstring& address) {
  ApplicationScope app;
  CTagBrowseDlg dialog(DriverState::Instance().Channels);
  if (dialog.exec() != QDialog::Accepted) return false;
  address = dialog.ChosenAddress;
  return true;
}

}  // namespace modbusdrv
