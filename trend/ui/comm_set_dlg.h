// "ModbusTCP配置": the link settings.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "trend/config/dialog_checks.h"

class QComboBox;
class QLineEdit;

namespace vandrel {

class CCommSetDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCommSetDlg(QWidget* parent = nullptr);

  void SetFields(const CommSetFields& fields);
  CommSetFields Fields() const;

  // Keeps the checked fields when OK is pressed (the view saves them); a message back says why
  // they could not be kept, and the dialog stays open with them. Unset, OK only checks.
  std::function<std::optional<std::wstring>(const CommSetFields&)> Save;

  QComboBox* InterfaceBox() const { return interface_; }
  QLineEdit* TimeoutEdit() const { return timeout_; }
  QLineEdit* HostIpEdit() const { return hostIp_; }
  QLineEdit* HostPortEdit() const { return hostPort_; }
  QComboBox* ComPortBox() const { return comPort_; }
  QComboBox* BaudBox() const { return baud_; }
  QComboBox* DataBitsBox() const { return dataBits_; }
  QComboBox* StopBitsBox() const { return stopBits_; }
  QComboBox* ParityBox() const { return parity_; }

 public slots:
  void accept() override;

 private:
  void UpdateEnabling();

  QComboBox* interface_;
  QLineEdit* timeout_;
  QLineEdit* hostIp_;
  QLineEdit* hostPort_;
  QComboBox* comPort_;
  QComboBox* baud_;
  QComboBox* dataBits_;
  QComboBox* stopBits_;
  QComboBox* parity_;
};

}  // namespace vandrel
