/*
 * Builds the analog-input property pages for several module models with one class,
 * CAnalogInputSubDlg, which lays out per-channel rows of signal list, engineering limits, alarm
 * limits and force controls from an AnalogInputLayout of control ids and signal-type lists. The
 * models differ only in their layout tables, and Istrel and Jorlith share one id set through
 * IstrelIds. UpdateData moves values between the widgets and an AnalogInputParams in either
 * direction, and each force checkbox shows or hides its force value edit.
 * CreateAnalogInputSubDialog maps a module type code to a page, including pages defined in other
 * files, and returns null for codes it does not know.
 */
#include "sysblock/ui/plc_sub_dlg_analog_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "sysblock/ui/plc_sub_dlg_pulse_input.h"
#include "sysblock/ui/plc_sub_dlg_temperature.h"
#include "sysblock/ui/plc_sub_dlg_uvendar.h"
#include "sysblock/ui/plc_sub_dlg_varnock.h"
#include "sysblock/ui/property_page.h"
#include "sysblock/ui/value_edit_filter.h"

namespace corvell {

namespace {

using AnalogInputIds = AnalogInputLayout::Ids;

// Eight consecutive ids.
constexpr AnalogInputIds EightIdsFrom(int first) {
  // EightIdsFrom(30873) gives 30873 to 30880.
  return {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7};
}
// Channels 0-3 from `low` on, channels 4-7 from `high` on.
constexpr AnalogInputIds Split(int low, int high) { return {low, low + 1, low + 2, low + 3, high, high + 1, high + 2, high + 3}; }

// Null entries pad the four-slot arrays and are skipped when lists are filled, so kCurrent gives a
// two-item list; a channel's signalType is the index into that list.
constexpr std::array<const wchar_t*, 4> kCurrent = {L"0-20mA", L"4-20mA", nullptr, nullptr};
constexpr std::array<const wchar_t*, 4> kVoltage = {L"0-5V", L"0-10V", nullptr, nullptr};
constexpr std::array<const wchar_t*, 4> kJorlithTypes = {L"0-10V", L"0-5V", L"0-20mA", L"4-20mA"};

// Istrel and Jorlith share their control ids; they differ in their model and signal lists.
AnalogInputLayout IstrelIds(const wchar_t* model, std::array<const wchar_t*, 4> low,
                            std::array<const wchar_t*, 4> high) {
  // Split(30634, 40036) gives labels 30634 to 30637 for channels 0 to 3 and 40036 to 40039 for
  // channels 4 to 7. Channels 0 to 3 take the low signal list and channels 4 to 7 the high one.
  return {.model = model,
          .englishCaptions = false,
          .outerGroup = 30538,
          .defaultButton = 30539,
          .channelGroup = 30540,
          .forceGroup = 30690,
          .labels = Split(30634, 40036),
          .signalLists = Split(30541, 40040),
          .engineeringLower = Split(30603, 40044),
          .engineeringUpper = Split(30607, 40048),
          .alarmLower = Split(30735, 40052),
          .alarmUpper = Split(30730, 40056),
          .forceValues = Split(30726, 40060),
          .forceBoxes = EightIdsFrom(40064),
          .lowSignalTypes = low,
          .highSignalTypes = high};
}

// Quenlow uses consecutive ids and the current list on all eight channels.
const AnalogInputLayout kQuenlowLayout = {.model = L"Quenlow",
                                          .englishCaptions = false,
                                          .outerGroup = 30870,
                                          .defaultButton = 30871,
                                          .channelGroup = 30872,
                                          .forceGroup = 30936,
                                          .labels = EightIdsFrom(30873),
                                          .signalLists = EightIdsFrom(30882),
                                          .engineeringLower = EightIdsFrom(30901),
                                          .engineeringUpper = EightIdsFrom(30910),
                                          .alarmLower = EightIdsFrom(30919),
                                          .alarmUpper = EightIdsFrom(30928),
                                          .forceValues = EightIdsFrom(30937),
                                          .forceBoxes = EightIdsFrom(30945),
                                          .lowSignalTypes = kCurrent,
                                          .highSignalTypes = kCurrent};
// Rastok has the same shape as Quenlow but offers the voltage list on every channel.
const AnalogInputLayout kRastokLayout = {.model = L"Rastok",
                                         .englishCaptions = false,
                                         .outerGroup = 40086,
                                         .defaultButton = 40087,
                                         .channelGroup = 40088,
                                         .forceGroup = 40142,
                                         .labels = EightIdsFrom(40089),
                                         .signalLists = EightIdsFrom(40098),
                                         .engineeringLower = EightIdsFrom(40107),
                                         .engineeringUpper = EightIdsFrom(40116),
                                         .alarmLower = EightIdsFrom(40125),
                                         .alarmUpper = EightIdsFrom(40134),
                                         .forceValues = EightIdsFrom(40143),
                                         .forceBoxes = EightIdsFrom(40151),
                                         .lowSignalTypes = kVoltage,
                                         .highSignalTypes = kVoltage};
// Pruvel has four channels: only the first four ids of each column are used.
const AnalogInputLayout kPruvelLayout = {.model = L"Pruvel",
                                         .englishCaptions = true,
                                         .outerGroup = 30827,
                                         .defaultButton = 30828,
                                         .channelGroup = 30829,
                                         .forceGroup = 30849,
                                         .labels = EightIdsFrom(30845),
                                         .signalLists = EightIdsFrom(30830),
                                         .engineeringLower = EightIdsFrom(30835),
                                         .engineeringUpper = EightIdsFrom(30839),
                                         .alarmLower = EightIdsFrom(30863),
                                         .alarmUpper = EightIdsFrom(30858),
                                         .forceValues = EightIdsFrom(30854),
                                         .forceBoxes = EightIdsFrom(30850),
                                         .lowSignalTypes = kVoltage,
                                         .highSignalTypes = kVoltage};

// save copies the edit's text into value; otherwise value is written into the edit.
void ExchangeLineText(QLineEdit* edit, bool save, std::wstring& value) {
  if (save)
    value = edit->text().toStdWString();
  else
    edit->setText(QString::fromStdWString(value));
}

}  // namespace

// Any index outside the list, such as -1 or 3 on a two-item list, shows no selection, and an
// editable list also has its text cleared so no old text stays visible.
void PutListIndex(QComboBox* list, int index) {
  const int shown = index >= 0 && index < list->count() ? index : -1;
  list->setCurrentIndex(shown);
  if (shown < 0 && list->isEditable()) list->setEditText(QString());
}

// On an editable list the typed text must match an item exactly; text that matches none is saved
// as -1.
int ListIndex(const QComboBox* list) {
  if (!list->isEditable()) return list->currentIndex();
  return list->findText(list->currentText(), Qt::MatchExactly);
}

// Captions are English only when the layout allows it and the language is 1; otherwise they are
// Chinese, even for English users.
CAnalogInputSubDlg::CAnalogInputSubDlg(AnalogInputParams& params, const AnalogInputLayout& ids, int language,
                                       QWidget* parent)
    : CAnalogOutputModuleSubDlg(language, parent), params_(params), keyFilter_(new CValueEditKeyFilter(this)) {
  const bool english = ids.englishCaptions && language_ == 1;
  auto caption = [english](const wchar_t* en, const wchar_t* zh) { return QString::fromWCharArray(english ? en : zh); };
  auto named = [](QWidget* w, int id) {
    w->setObjectName(CPropertyPage::ControlName(id));
    return w;
  };
  auto* layout = new QVBoxLayout(this);
  auto* outer = new QGroupBox(QString::fromWCharArray(ids.model), this);
  named(outer, ids.outerGroup);
  layout->addWidget(outer);
  auto* body = new QHBoxLayout(outer);

  auto* channels = new QGroupBox(caption(L"Analogue Input", L"模拟量输入"), outer);
  named(channels, ids.channelGroup);
  body->addWidget(channels);
  auto* grid = new QGridLayout(channels);
  // Header row 0 uses columns 1 to 5; column 0 of the rows below holds the channel labels.
  grid->addWidget(new QLabel(caption(L"Signal Type：", L"信号类型："), channels), 0, 1);
  grid->addWidget(new QLabel(caption(L"Project Floor：", L"工程下限："), channels), 0, 2);
  grid->addWidget(new QLabel(caption(L"Project Cap：", L"工程上限："), channels), 0, 3);
  grid->addWidget(new QLabel(caption(L"Alarm Floor：", L"报警下限："), channels), 0, 4);
  grid->addWidget(new QLabel(caption(L"Alarm Cap：", L"报警上限："), channels), 0, 5);

  auto* force = new QGroupBox(caption(L"Force", L"强制"), outer);
  named(force, ids.forceGroup);
  body->addWidget(force);
  auto* forceGrid = new QGridLayout(force);
  // Keeps the force rows level with the channel rows.
  forceGrid->addWidget(new QLabel(QString(), force), 0, 0);

  // Every numeric edit goes through keyFilter_, which is parented to this page.
  auto valueEdit = [this](QWidget* parent, int id) {
    QLineEdit* edit = Edit(parent, id);
    keyFilter_->Watch(edit);
    return edit;
  };
  // Builds channelCount() rows from row 1 down; the id arrays have eight entries, so a
  // four-channel record uses only the first four.
  for (size_t i = 0; i < params_.channelCount(); ++i) {
    const int row = static_cast<int>(i) + 1;
    labels_[i] = new QLabel(channels);
    named(labels_[i], ids.labels[i]);
    grid->addWidget(labels_[i], row, 0);

    QComboBox* list = MakeTypeList(channels, ids.signalLists[i]);
    // Channels below 4 use the low signal list, the rest the high one.
    for (const wchar_t* entry : i < 4 ? ids.lowSignalTypes : ids.highSignalTypes)
      if (entry != nullptr) list->addItem(QString::fromWCharArray(entry));
    signalLists_[i] = list;
    grid->addWidget(list, row, 1);

    engineeringLower_[i] = valueEdit(channels, ids.engineeringLower[i]);
    engineeringUpper_[i] = valueEdit(channels, ids.engineeringUpper[i]);
    alarmLower_[i] = valueEdit(channels, ids.alarmLower[i]);
    alarmUpper_[i] = valueEdit(channels, ids.alarmUpper[i]);
    grid->addWidget(engineeringLower_[i], row, 2);
    grid->addWidget(engineeringUpper_[i], row, 3);
    grid->addWidget(alarmLower_[i], row, 4);
    grid->addWidget(alarmUpper_[i], row, 5);

    forceValues_[i] = valueEdit(force, ids.forceValues[i]);
    forceGrid->addWidget(forceValues_[i], row, 0);
    // The callback captures the channel index by value, so each box reports its own channel.
    forceBoxes_[i] = AddForceBox(force, forceGrid, row, 1, ids.forceBoxes[i], [this, i] { OnForceBox(i); });
  }
  // The Default button sits to the right of both groups, aligned to the top.
  body->addWidget(MakeDefaultButton(outer, ids.defaultButton, english ? L"Default" : L"默认", L"默认"), 0,
                  Qt::AlignTop);
  // Loading here also applies the forced-only visibility of the force value edits.
  UpdateData(false);
  // Pruvel's force value edits start shown until a record is loaded or Default runs; the
  // eight-channel forms start with them hidden.
  if (params_.type() == 9)
    for (size_t i = 0; i < params_.channelCount(); ++i) forceValues_[i]->show();
}

// Each channel moves its signal index, four limits, force value and force flag in the chosen
// direction. The function always returns true.
bool CAnalogInputSubDlg::UpdateData(bool save) {
  const size_t count = params_.channelCount();
  for (size_t i = 0; i < count; ++i) {
    AnalogInputChannel& ch = params_.channels[i];
    if (save)
      ch.signalType = ListIndex(signalLists_[i]);
    else
      PutListIndex(signalLists_[i], ch.signalType);
    ExchangeLineText(engineeringLower_[i], save, ch.engineeringLower);
    ExchangeLineText(engineeringUpper_[i], save, ch.engineeringUpper);
    ExchangeLineText(alarmLower_[i], save, ch.alarmLower);
    ExchangeLineText(alarmUpper_[i], save, ch.alarmUpper);
    ExchangeLineText(forceValues_[i], save, ch.forceValue);
    // The labels only show what the record's addresses give; they are never read back.
    if (!save) labels_[i]->setText(QString::fromStdWString(ch.label));
    ExchangeCheck(forceBoxes_[i], save, ch.forceFlag);
  }
  // Each force value edit is shown exactly when its channel is forced.
  if (!save)
    for (size_t i = 0; i < count; ++i) forceValues_[i]->setVisible(params_.channels[i].forceFlag == 1);
  return true;
}

// Resets the record and reloads it, so anything typed but not saved is lost.
void CAnalogInputSubDlg::OnDefault() {
  params_.ResetToDefaults();
  UpdateData(false);
}

// The box, its value edit and the channel's stored flag are passed on together so the edit can
// follow the box.
void CAnalogInputSubDlg::OnForceBox(size_t channel) {
  FollowForceBox(forceBoxes_[channel], forceValues_[channel], params_.channels[channel].forceFlag);
}

// Istrel offers current types on channels 0 to 3 and voltage types on channels 4 to 7.
CPlcSubDlgAICls::CPlcSubDlgAICls(AnalogInputParams& params, int language, QWidget* parent)
    : CAnalogInputSubDlg(params, IstrelIds(L"Istrel", kCurrent, kVoltage), language, parent) {}

CPlcSubDlgAI04CCls::CPlcSubDlgAI04CCls(AnalogInputParams& params, int language, QWidget* parent)
    : CAnalogInputSubDlg(params, kPruvelLayout, language, parent) {}

CPlcSubDlgAI08Cls::CPlcSubDlgAI08Cls(AnalogInputParams& params, int language, QWidget* parent)
    : CAnalogInputSubDlg(params, kQuenlowLayout, language, parent) {}

CPlcSubDlgAI08VCls::CPlcSubDlgAI08VCls(AnalogInputParams& params, int language, QWidget* parent)
    : CAnalogInputSubDlg(params, kRastokLayout, language, parent) {}

// Jorlith reuses Istrel's ids but offers all four signal types on every channel.
CPlcSubDlgJorlith::CPlcSubDlgJorlith(AnalogInputParams& params, int language, QWidget* parent)
    : CAnalogInputSubDlg(params, IstrelIds(L"Jorlith", kJorlithTypes, kJorlithTypes), language, parent) {}

// Each type code picks its own member of the parameter set, so the page edits that record in
// place. Code 9 is the Pruvel page that the constructor's type check refers to. Any other code
// returns nullptr.
CAnalogOutputModuleSubDlg* CreateAnalogInputSubDialog(int type, ModuleParameterSet& params, int language,
                                                      QWidget* parent) {
  switch (type) {
    case 4: return new CPlcSubDlgAICls(params.istrel, language, parent);
    case 5: return new CPlcSubDlgTCCls(params.oskavel, language, parent);
    case 6: return new CPlcSubDlgRTDCls(params.nuvask, language, parent);
    case 9: return new CPlcSubDlgAI04CCls(params.pruvel, language, parent);
    case 10: return new CPlcSubDlgAI08Cls(params.quenlow, language, parent);
    case 12: return new CPlcSubDlgAI08VCls(params.rastok, language, parent);
    case 15: return new CPlcSubDlgUvendar(params.uvendar, language, parent);
    case 18: return new CPlcSubDlgJorlith(params.jorlith, language, parent);
    case 21: return new CPlcSubDlgVarnock(params.varnock, language, parent);
    case 22: return new CPlcSubDlgWeskarn(params.weskarn, language, parent);
    case 23: return new CPlcSubDlgYolvask(params.yolvask, language, parent);
    default: return nullptr;
  }
}

}  // namespace corvell
