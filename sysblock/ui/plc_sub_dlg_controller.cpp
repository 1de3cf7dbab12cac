/*
 * Builds the controller's force panel: a group of tristate check boxes for 32 input points and 32
 * output points, each bound to one slot of a shared force state array. ControlsFromStates copies
 * the array into the boxes and StatesFromControls copies the boxes back, so the array changes only
 * when a save or the Default button runs. A box shows the force state this way: unchecked means
 * forced off, checked means forced on, partly checked means not forced.
 */
#include "sysblock/ui/plc_sub_dlg_controller.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "sysblock/model/text_value.h"
#include "sysblock/ui/property_page.h"
#include "sysblock/ui/system_block_port_dlg.h"

namespace corvell {

namespace {

// The controller offers its 14 inputs I0.0-I1.5 for forcing; the other boxes stay hidden.
constexpr int kShownForceInputs = 14;

QString ControllerText(int language, const wchar_t* english, const wchar_t* chinese) {
  return QString::fromWCharArray(PickText(language, english, chinese));
}

// Any value other than forced off or forced on, including out-of-range ones, shows as not forced.
Qt::CheckState ForceStateToCheckState(int state) {
  switch (state) {
    case kForcedOff: return Qt::Unchecked;
    case kForcedOn: return Qt::Checked;
    default: return Qt::PartiallyChecked;
  }
}

}  // namespace

CPlcSubDlgControllerCls::CPlcSubDlgControllerCls(ForceStateArray& forceStates, int language, QWidget* parent)
    : QWidget(parent), states_(forceStates) {
  auto* outer = new QVBoxLayout(this);
  auto* model = new QGroupBox(QStringLiteral("Drovenk"), this);
  model->setObjectName(CPropertyPage::ControlName(kControllerGroupControl));
  auto* groups = new QHBoxLayout(model);
  // Half 0 is the input group and half 1 the output group, each four rows of eight bits.
  for (int half = 0; half < 2; ++half) {
    auto* group = new QGroupBox(half == 0 ? ControllerText(language, L"Force Input", L"强制输入") : ControllerText(language, L"Force Output", L"强制输出"),
                                model);
    auto* grid = new QGridLayout(group);
    for (int bit = 0; bit < 8; ++bit) grid->addWidget(new QLabel(QString::number(bit), group), 0, bit + 1);
    for (int row = 0; row < 4; ++row) {
      grid->addWidget(new QLabel(QStringLiteral("%1%2.x").arg(QChar(half == 0 ? u'I' : u'Q')).arg(row), group), row + 1, 0);
      for (int bit = 0; bit < 8; ++bit) {
        // Point index, for example output row 2 bit 3: 1*32 + 2*8 + 3 = 51.
        const int point = half * 32 + row * 8 + bit;
        auto* box = new QCheckBox(group);
        box->setTristate(true);
        box->setObjectName(CPropertyPage::ControlName(kForceCheckBoxFirstControl + point));
        // Boxes past the first 14 inputs, outputs included, are hidden but still exist, so their
        // states are still loaded and saved.
        box->setVisible(point < kShownForceInputs);
        boxes_[point] = box;
        grid->addWidget(box, row + 1, bit + 1);
      }
    }
    groups->addWidget(group);
  }
  outer->addWidget(model);
  auto* defaults = new QPushButton(ControllerText(language, L"Default", L"默认值"), this);
  defaults->setObjectName(CPropertyPage::ControlName(kDefaultsButton));
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
  outer->addWidget(defaults, 0, Qt::AlignLeft);
}

void CPlcSubDlgControllerCls::ControlsFromStates() {
  for (int i = 0; i < kForcePointCount; ++i) boxes_[i]->setCheckState(ForceStateToCheckState(states_[i]));
}

// The partly checked state, and any other, is saved as kNotForced.
void CPlcSubDlgControllerCls::StatesFromControls() {
  for (int i = 0; i < kForcePointCount; ++i) {
    switch (boxes_[i]->checkState()) {
      case Qt::Unchecked: states_[i] = kForcedOff; break;
      case Qt::Checked: states_[i] = kForcedOn; break;
      default: states_[i] = kNotForced; break;
    }
  }
}

// Clears every point to not forced in the shared array first, then redraws the boxes from it.
void CPlcSubDlgControllerCls::OnDefault() {
  states_.fill(kNotForced);
  ControlsFromStates();
}

}  // namespace corvell
