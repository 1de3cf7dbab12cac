/*
 * Edits one curve's device, first register, total length and block length as text, and its data
 * type as a list index. OK runs CheckCurveParamFields and keeps the dialog open, showing the
 * message, while the check fails. Nothing is stored here; the caller reads Fields after an
 * accepted exec.
 */
#include "trend/ui/curve_param_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "trend/ui/message.h"

namespace vandrel {

CCurveParamDlg::CCurveParamDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(PickQText(L"Curve Parameters", L"编辑参数"));
  auto edit = [](const char* id) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(id));
    return e;
  };
  devNo_ = edit("1005");
  start_ = edit("1002");
  count_ = edit("1003");
  block_ = edit("1004");
  dataType_ = new QComboBox;
  dataType_->setObjectName(QStringLiteral("1015"));
  // The data type index is the item's position in DataTypeChoices.
  for (const auto& t : DataTypeChoices()) dataType_->addItem(ToQString(t));

  auto* form = new QFormLayout;
  form->addRow(PickQText(L"Device:", L"设备号："), devNo_);
  form->addRow(PickQText(L"First register:", L"寄存器首地址："), start_);
  form->addRow(PickQText(L"Total length:", L"数据总长度："), count_);
  form->addRow(PickQText(L"Block length:", L"数据块长度："), block_);
  form->addRow(PickQText(L"Data type:", L"数据类型："), dataType_);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(PickQText(L"OK", L"确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(PickQText(L"Cancel", L"取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CCurveParamDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CCurveParamDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void CCurveParamDlg::SetFields(const CurveParamFields& f) {
  devNo_->setText(ToQString(f.DevNoText));
  start_->setText(ToQString(f.StartText));
  count_->setText(ToQString(f.CountText));
  block_->setText(ToQString(f.BlockText));
  dataType_->setCurrentIndex(f.DataType);
}

CurveParamFields CCurveParamDlg::Fields() const {
  // The braced values fill CurveParamFields in its member order, so this order must match the
  // struct.
  return {FromQString(devNo_->text()), FromQString(start_->text()), FromQString(count_->text()),
          FromQString(block_->text()), dataType_->currentIndex()};
}

void CCurveParamDlg::accept() {
  if (auto message = CheckCurveParamFields(Fields())) {
    ShowInfoMessage(this, ToQString(*message));
    return;
  }
  QDialog::accept();
}

}  // namespace vandrel
