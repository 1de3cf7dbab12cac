// The sub-dialogs of the fixed-range analog output modules (Solvind, Trevasse) on the "System
// module" page, offscreen: a module is added, its controls are changed, and the record rebuilt
// on commit is compared byte by byte; loading a stored record and Default are seen through the
// controls, and a refused edit through the message and the bytes it leaves alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/crc16.h"
#include "sysblock/model/modules/param_text.h"
#include "sysblock/model/modules/module_list_page.h"
#include "sysblock/ui/plc_sub_dlg_analog_output.h"
#include "sysblock/ui/property_page.h"
#include "sysblock/ui/system_block_extend_dlg.h"
#include "ui_test_support.h"

namespace corvell {
namespace {

using Bytes = std::vector<uint8_t>;

// Per type: record length, channels and the control id of channel 0's stop output edit
// (force value edit +1, force box +2, next channel +3), and the Default button.
struct TypeCase {
  uint8_t type;
  // The whole record: bytes 0–6 come before the parameters and the last two bytes hold the CRC, so
  // the parameters are length − 9 bytes from byte 7.
  size_t length;
  int channels;
  // The three controls of a channel have consecutive ids. As a worked case, Solvind channel 2's
  // force box is 50124 + 3·2 + 2 = 50132.
  int firstId;
  int defaultId;
  // Compared with the title of the sub-dialog's first group box.
  const char* model;
};

// Solvind has 51 − 9 = 42 parameter bytes; its force values start at byte 9 + 8 = 17, so channel
// 2's value sits at 17 + 4·2 = 25.
const TypeCase kSolvind = {16, 51, 8, 50124, 50148, "Solvind"};
// Trevasse has 41 − 9 = 32 = 2 + 6 + 6·4 parameter bytes, so its force values start at byte 9 + 6
// = 15.
const TypeCase kTrevasse = {17, 41, 6, 50149, 50167, "Trevasse"};

class AnalogOutputDialogTest : public ::testing::Test {
 public:
  // Qt widgets need the application object to exist before any page is built.
  void SetUp() override { test::EnsureApplication(); }

  // Each case starts from a page that holds only the controller record. Reassigning page_ destroys
  // the page from any earlier call, so a reference returned earlier must not be used after the
  // next call.
  CSystemBlockExtendDlg& OpenPage(int language) {
    modules_ = {BuildControllerRecord()};
    // Every entry of the force state array is set to 2 before the page receives it.
    forceStates_.fill(2);
    page_ = std::make_unique<CSystemBlockExtendDlg>(modules_, forceStates_, language);
    page_->show();
    page_->OnSetActive();
    return *page_;
  }
  template <typename T>
  T* Ctl(const TypeCase& c, int id) {
    // The control is looked up in the sub-dialog for the module's type, not its row. That is why a
    // second module of the same type reuses the same controls (see the second half of
    // ControlChangesReachTheRecordOnCommitAndLoadBack).
    T* control = page_->SubDialog(c.type)->findChild<T*>(CPropertyPage::ControlName(id));
    // A missing control records a failure naming the id and type; the pointer is returned either
    // way.
    EXPECT_NE(control, nullptr) << "control " << id << " of type " << int(c.type);
    return control;
  }
  QLineEdit* StopEdit(const TypeCase& c, int ch) { return Ctl<QLineEdit>(c, c.firstId + 3 * ch); }
  QLineEdit* ForceEdit(const TypeCase& c, int ch) { return Ctl<QLineEdit>(c, c.firstId + 3 * ch + 1); }
  QCheckBox* ForceBox(const TypeCase& c, int ch) { return Ctl<QCheckBox>(c, c.firstId + 3 * ch + 2); }
  // Channels whose force value edit is shown.
  std::vector<int> ShownForceEdits(const TypeCase& c) {
    // The tests see which force boxes take effect through the visibility of the force value edits.
    std::vector<int> shown;
    for (int ch = 0; ch < c.channels; ++ch)
      if (!ForceEdit(c, ch)->isHidden()) shown.push_back(ch);
    return shown;
  }
  Bytes Params(size_t row, size_t first, size_t count) const {
    // Copies count bytes starting at first from record row; at() throws if the row does not exist.
    return Bytes(modules_.at(row).begin() + first, modules_.at(row).begin() + first + count);
  }
  void SelectRow(int row) {
    // Clearing first leaves exactly one row selected. The click handler is then called directly to
    // load that row into the sub-dialog.
    page_->List()->clearSelection();
    page_->List()->topLevelItem(row)->setSelected(true);
    page_->OnModuleListClick();
  }

  // Row 0 is the controller record and added modules follow in order, so the first added module is
  // row 1.
  ModuleList modules_;
  ForceStateArray forceStates_{};
  std::unique_ptr<CSystemBlockExtendDlg> page_;
  // The tests read the texts of the messages the page shows from here.
  test::RecordedMessages messages_;
};

// The parameter bytes of a new module: flags and stop outputs 0, every force value 500.0.
Bytes NewParams(int channels) {
  // Two flag bytes and one stop byte per channel, all 0. Solvind's 8 channels give 10 bytes here,
  // followed by 32 bytes of force values.
  Bytes bytes(2 + channels, 0);
  // Each force value takes four bytes, low byte first.
  for (int ch = 0; ch < channels; ++ch) bytes.insert(bytes.end(), {0x00, 0x00, 0xFA, 0x43});
  return bytes;
}

TEST_F(AnalogOutputDialogTest, NewModulesShowTheirDialogAndStoreTheConstructionValues) {
  // Language 1 gives the English captions and 2 the Chinese ones, as the expected texts show.
  for (int language : {1, 2}) {
    for (const TypeCase& c : {kSolvind, kTrevasse}) {
      SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " language " << language);
      CSystemBlockExtendDlg& page = OpenPage(language);
      page.OnAddModule(c.type);
      ASSERT_EQ(modules_.size(), 2u);
      // Taken as a copy, since the commit below writes modules_[1] again.
      const Bytes record = modules_[1];
      ASSERT_EQ(record.size(), c.length);
      EXPECT_EQ(Params(1, 7, c.length - 9), NewParams(c.channels));
      // The stored CRC is low byte first and covers only the parameter bytes. For Solvind that is
      // the 42 bytes from byte 7, leaving out the header and the CRC itself.
      EXPECT_EQ(record[c.length - 2] | record[c.length - 1] << 8,
                platform::Crc16Modbus(record.data() + 7, c.length - 9));
      QWidget* dialog = page.SubDialog(c.type);
      EXPECT_TRUE(dialog->isVisible());
      // Both fixed-range types use the same sub-dialog class.
      EXPECT_NE(dynamic_cast<CAnalogOutputModuleSubDlg*>(dialog), nullptr);
      QGroupBox* outer = dialog->findChild<QGroupBox*>();
      ASSERT_NE(outer, nullptr);
      EXPECT_EQ(outer->title(), QString::fromLatin1(c.model));
      QPushButton* defaults = Ctl<QPushButton>(c, c.defaultId);
      ASSERT_NE(defaults, nullptr);
      EXPECT_EQ(defaults->text(), language == 1 ? QStringLiteral("Defalut") : QStringLiteral("默认"));
      QStringList captions;
      for (QLabel* label : dialog->findChildren<QLabel*>()) captions << label->text();
      const QString floor = language == 1 ? QStringLiteral("Project Floor：") : QStringLiteral("工程下限：");
      const QString output = language == 1 ? QStringLiteral("Output：") : QStringLiteral("停机输出：");
      EXPECT_TRUE(captions.contains(floor) && captions.contains(output));
      EXPECT_TRUE(captions.contains(QStringLiteral("AO%1").arg(c.channels - 1)));
      // Each channel has one caption reading "100".
      EXPECT_EQ(captions.count(QStringLiteral("100")), c.channels);
      for (int ch = 0; ch < c.channels; ++ch) {
        EXPECT_EQ(StopEdit(c, ch)->text(), QStringLiteral("0"));
        EXPECT_EQ(ForceEdit(c, ch)->text(), QStringLiteral("500"));
        EXPECT_FALSE(ForceBox(c, ch)->isChecked());
      }
      // No force box is ticked, so no force value edit is shown.
      EXPECT_TRUE(ShownForceEdits(c).empty());
      // A commit with nothing changed rebuilds exactly the stored bytes.
      ASSERT_TRUE(page.CommitCurrentModule());
      EXPECT_EQ(modules_[1], record);
    }
  }
}

struct AnalogOutputChangeCase {
  const char* name;
  TypeCase type;
  // Acts on the controls only; first is the record offset where expected begins.
  std::function<void(AnalogOutputDialogTest&)> change;
  size_t first;
  Bytes expected;
  // The channels whose force value edit must be shown after the change, in ascending order.
  std::vector<int> shownForceEdits;
};

TEST_F(AnalogOutputDialogTest, ControlChangesReachTheRecordOnCommitAndLoadBack) {
  using T = AnalogOutputDialogTest;
  const std::vector<AnalogOutputChangeCase> cases = {
      {"Solvind forces on channels 1 and 5", kSolvind,
       [](T& t) {
         // Force flags use bits 0–3 of byte 7 for channels 0–3 and bits from 0 up of byte 8 for
         // channels from 4. Channel 1 sets bit 1 of byte 7 and channel 5 sets bit 1 of byte 8,
         // hence 0x02, 0x02.
         t.ForceBox(kSolvind, 1)->click();
         t.ForceBox(kSolvind, 5)->click();
       },
       7, {0x02, 0x02}, {1, 5}},
      {"Solvind force set and cleared again", kSolvind,
       [](T& t) {
         // A second click clears a box. Channel 3 ends cleared, and only channel 7's bit 3 of byte
         // 8 stays set, giving 0x00, 0x08.
         t.ForceBox(kSolvind, 3)->click();
         t.ForceBox(kSolvind, 7)->click();
         t.ForceBox(kSolvind, 3)->click();
       },
       7, {0x00, 0x08}, {7}},
      {"Trevasse forces on channels 0 and 5", kTrevasse,
       [](T& t) {
         // Trevasse splits its six channels the same way: channel 0 gives 0x01 in byte 7 and
         // channel 5 gives 0x02 in byte 8.
         t.ForceBox(kTrevasse, 0)->click();
         t.ForceBox(kTrevasse, 5)->click();
       },
       7, {0x01, 0x02}, {0, 5}},
      {"Solvind force value 12.5 on channel 2", kSolvind,
       [](T& t) { t.ForceEdit(kSolvind, 2)->setText(QStringLiteral("12.5")); }, 17 + 4 * 2, {0x00, 0x00, 0x48, 0x41},
       {}},
      {"Solvind stop outputs 255 on channel 0 and 7 on channel 7", kSolvind,
       [](T& t) {
         // Stop outputs take one byte each from byte 9, so channels 0 and 7 land at bytes 9 and
         // 16.
         t.StopEdit(kSolvind, 0)->setText(QStringLiteral("255"));
         // Spaces around the number are accepted and the value is stored as 7.
         t.StopEdit(kSolvind, 7)->setText(QStringLiteral(" 7 "));
       },
       9, {0xFF, 0, 0, 0, 0, 0, 0, 0x07}, {}},
      {"Trevasse stop output 100 on channel 5 and force value -1 on channel 0", kTrevasse,
       [](T& t) {
         // Channel 5's stop byte is 9 + 5 = 14. Trevasse's force values begin at 15, so channel
         // 0's -1 follows in the same expected run as 00 00 80 BF, low byte first.
         t.StopEdit(kTrevasse, 5)->setText(QStringLiteral("100"));
         t.ForceEdit(kTrevasse, 0)->setText(QStringLiteral("-1"));
       },
       14, {0x64, 0x00, 0x00, 0x80, 0xBF}, {}},
  };
  for (const AnalogOutputChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSystemBlockExtendDlg& page = OpenPage(1);
    page.OnAddModule(c.type.type);
    const Bytes before = modules_.at(1);
    c.change(*this);
    // The force value edits are shown for exactly the ticked boxes, before any commit.
    EXPECT_EQ(ShownForceEdits(c.type), c.shownForceEdits);
    EXPECT_EQ(modules_[1], before) << "the record changes only on commit";
    ASSERT_TRUE(page.CommitCurrentModule());
    const Bytes changed = modules_[1];
    EXPECT_EQ(Params(1, c.first, c.expected.size()), c.expected);
    // A commit never touches header bytes 0–6.
    EXPECT_EQ(Bytes(changed.begin(), changed.begin() + 7), Bytes(before.begin(), before.begin() + 7));
    // The CRC is recomputed over the new parameter bytes.
    EXPECT_EQ(changed[c.type.length - 2] | changed[c.type.length - 1] << 8,
              platform::Crc16Modbus(changed.data() + 7, c.type.length - 9));
    // An accepted change shows no message.
    EXPECT_TRUE(messages_.Texts.empty());

    // A second module of the same type starts afresh; selecting the first loads it back.
    page.OnAddModule(c.type.type);
    ASSERT_EQ(modules_.size(), 3u);
    // The second module shows the construction values, so no force value edit is visible.
    EXPECT_TRUE(ShownForceEdits(c.type).empty());
    SelectRow(1);
    EXPECT_EQ(ShownForceEdits(c.type), c.shownForceEdits);
    ASSERT_TRUE(page.CommitCurrentModule());
    // Loading row 1 and committing again reproduces the changed bytes exactly.
    EXPECT_EQ(modules_[1], changed);
  }
}

TEST_F(AnalogOutputDialogTest, ForceValueReadsBackAsEntered) {
  CSystemBlockExtendDlg& page = OpenPage(1);
  page.OnAddModule(16);
  ForceBox(kSolvind, 2)->click();
  ForceEdit(kSolvind, 2)->setText(QStringLiteral("12.5"));
  // Adding another module commits the pending Solvind edits first; the reload of row 1 below
  // depends on that commit.
  page.OnAddModule(17);
  SelectRow(1);
  // The force value reads back as typed, not padded to two decimals the way the four-channel
  // dialogs show theirs.
  EXPECT_EQ(ForceEdit(kSolvind, 2)->text(), QStringLiteral("12.5"));
  EXPECT_EQ(ShownForceEdits(kSolvind), std::vector<int>{2});
}

TEST_F(AnalogOutputDialogTest, DefaultRestoresTheConstructionValues) {
  for (const TypeCase& c : {kSolvind, kTrevasse}) {
    SCOPED_TRACE(c.model);
    CSystemBlockExtendDlg& page = OpenPage(2);
    page.OnAddModule(c.type);
    const Bytes fresh = modules_[1];
    for (int ch = 0; ch < c.channels; ++ch) {
      // All boxes start cleared, so one click ticks each of them.
      ForceBox(c, ch)->click();
      StopEdit(c, ch)->setText(QStringLiteral("9"));
      ForceEdit(c, ch)->setText(QStringLiteral("3.25"));
    }
    ASSERT_TRUE(page.CommitCurrentModule());
    // Confirms that the edits changed the record, so the final equality shows what Default did.
    ASSERT_NE(modules_[1], fresh);
    // Default resets the controls; the commit below stores them.
    Ctl<QPushButton>(c, c.defaultId)->click();
    EXPECT_TRUE(ShownForceEdits(c).empty());
    for (int ch = 0; ch < c.channels; ++ch) {
      EXPECT_EQ(StopEdit(c, ch)->text(), QStringLiteral("0"));
      EXPECT_EQ(ForceEdit(c, ch)->text(), QStringLiteral("500"));
      EXPECT_FALSE(ForceBox(c, ch)->isChecked());
    }
    ASSERT_TRUE(page.CommitCurrentModule());
    EXPECT_EQ(modules_[1], fresh);
  }
}

// A refused edit shows the exchange's message; it and everything after it in exchange order
// (stop outputs, then force values, then force flags) keep their previous values.
TEST_F(AnalogOutputDialogTest, RefusedEditKeepsItAndTheFieldsAfterIt) {
  struct RefusedCase {
    const char* name;
    int stopChannel;  // the edit given `text`; -1: a force value edit instead
    int forceChannel;
    const char* text;
    int language;
    std::wstring message;
    Bytes stopBytes;  // bytes 9-16 after the commit
    uint8_t flagByte7;
    uint8_t forceByte20;  // highest byte of channel 0's force value
  };
  // Worked cases. With every stop output at 9 and stop 3 given 256, stops 0–2 are stored as 9
  // while stop 3 onward keep 0; the flags and channel 0's force value come later and stay as
  // constructed (0, and 500's high byte 0x43). When a force value is refused instead, all stops
  // and channel 0's 1.5 have already been stored (high byte 0x3F), while the flags, which come
  // after, stay 0.
  const std::vector<RefusedCase> cases = {
      {"stop output 256", 3, -1, "256", 1, L"Please enter an integer between 0 and 255.", {9, 9, 9, 0, 0, 0, 0, 0}, 0,
       0x43},
      {"stop output -1", 0, -1, "-1", 2, L"请输入一个正整数。", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0x43},
      {"force value not a number", -1, 1, "1.5x", 1, L"Please enter a number.", {9, 9, 9, 9, 9, 9, 9, 9}, 0, 0x3F},
      {"force value beyond a float", -1, 7, "1e39", 2, L"请输入一个数字。", {9, 9, 9, 9, 9, 9, 9, 9}, 0, 0x3F},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // OpenPage does not clear messages_, so each case clears it before counting.
    messages_.Texts.clear();
    CSystemBlockExtendDlg& page = OpenPage(c.language);
    page.OnAddModule(16);
    for (int ch = 0; ch < 8; ++ch) StopEdit(kSolvind, ch)->setText(QStringLiteral("9"));
    ForceEdit(kSolvind, 0)->setText(QStringLiteral("1.5"));
    // setChecked ticks the box without emitting clicked.
    ForceBox(kSolvind, 0)->setChecked(true);
    if (c.stopChannel >= 0)
      StopEdit(kSolvind, c.stopChannel)->setText(QString::fromLatin1(c.text));
    else
      ForceEdit(kSolvind, c.forceChannel)->setText(QString::fromLatin1(c.text));
    // The return value is not checked; the message and the bytes are.
    page.CommitCurrentModule();
    ASSERT_EQ(messages_.Texts.size(), 1u);
    EXPECT_EQ(messages_.Texts[0], c.message);
    EXPECT_EQ(Params(1, 9, 8), c.stopBytes);
    // Byte 7 stays 0 in every case even though channel 0's box is ticked, because the flags come
    // last in the exchange.
    EXPECT_EQ(modules_[1][7], c.flagByte7);
    // Byte 20 is the highest byte of channel 0's force value, which occupies bytes 17–20.
    EXPECT_EQ(modules_[1][20], c.forceByte20);
  }
}

// A force box clicked while another field holds a refused text: the message, and every control
// stays as the user left it (the typed text and the click); the force value edit follows the box.
TEST_F(AnalogOutputDialogTest, ForceClickWithARefusedFieldKeepsWhatWasTyped) {
  OpenPage(1);
  page_->OnAddModule(16);
  // 256 does not fit in one byte, so the next exchange refuses it.
  StopEdit(kSolvind, 2)->setText(QStringLiteral("256"));
  ForceEdit(kSolvind, 4)->setText(QStringLiteral("7.25"));
  // The click itself runs an exchange, which shows the single message.
  ForceBox(kSolvind, 4)->click();
  ASSERT_EQ(messages_.Texts.size(), 1u);
  EXPECT_EQ(StopEdit(kSolvind, 2)->text(), QStringLiteral("256"));
  EXPECT_EQ(ForceEdit(kSolvind, 4)->text(), QStringLiteral("7.25"));
  EXPECT_TRUE(ForceBox(kSolvind, 4)->isChecked());
  // The force value edit follows the ticked box even though the exchange was refused.
  EXPECT_EQ(ShownForceEdits(kSolvind), std::vector<int>{4});
}

// The four-channel modules Kavrin (3), Lumbrek (11) and Mordale (19): record length 66.
namespace ao {
// The id of channel 0 in each group; channel n adds n.
constexpr int kStop = 30555, kLower = 30559, kUpper = 30613, kLabel = 30638, kForceValue = 30696, kForceBox = 30700,
              kList = 30549, kDefault = 30547;
}  // namespace ao

class FourChannelOutputTest : public AnalogOutputDialogTest {
 public:
  // Control ids of Lumbrek, from the ids of Kavrin and Mordale.
  static int Id(uint8_t type, int blockA) {
    // Kavrin (3) and Mordale (19) share their ids, so those ids pass through unchanged.
    if (type != 11) return blockA;
    if (blockA == ao::kDefault) return 40001;
    // Each group maps four consecutive ids. For example, ao::kStop + 2 = 30557 falls in the group
    // starting at 30555, giving 40009 + 2 = 40011.
    const struct {
      int a, b;
    } groups[] = {{ao::kList, 40003}, {ao::kStop, 40009}, {ao::kLower, 40013}, {ao::kUpper, 40017},
                  {ao::kLabel, 40023}, {ao::kForceValue, 40028}, {ao::kForceBox, 40032}};
    for (const auto& g : groups)
      if (blockA >= g.a && blockA < g.a + 4) return g.b + (blockA - g.a);
    // An id outside every group gives -1.
    return -1;
  }
  template <typename T>
  T* C(uint8_t type, int blockA) {
    // Works like Ctl, but the id is first translated through Id for Lumbrek.
    T* control = page_->SubDialog(type)->findChild<T*>(CPropertyPage::ControlName(Id(type, blockA)));
    EXPECT_NE(control, nullptr) << "control " << blockA << " of type " << int(type);
    return control;
  }
  std::vector<int> Shown(uint8_t type) {
    std::vector<int> shown;
    for (int ch = 0; ch < 4; ++ch)
      if (!C<QLineEdit>(type, ao::kForceValue + ch)->isHidden()) shown.push_back(ch);
    return shown;
  }
  // The expected four bytes of one float, compared at the record's float offsets such as 16, 20
  // and 60.
  static Bytes FloatBytes(float value) {
    Bytes bytes;
    AppendFloatLe(bytes, value);
    return bytes;
  }
};

TEST_F(FourChannelOutputTest, NewModulesStoreTheirDefaults) {
  struct Case {
    uint8_t type;
    float upper;
    const char* upperText;
    // The number of entries in each channel's range list.
    int entries;
    // The Default caption expected on the English page; for Lumbrek it is the Chinese text.
    const char* englishDefault;
  };
  for (int language : {1, 2}) {
    for (const Case& c : {Case{3, 20.0f, "20.00", 3, "Default"}, Case{11, 1000.0f, "1000.00", 2, "默认"},
                          Case{19, 20.0f, "20.00", 5, "Default"}}) {
      SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " language " << language);
      CSystemBlockExtendDlg& page = OpenPage(language);
      page.OnAddModule(c.type);
      const Bytes record = modules_.at(1);
      ASSERT_EQ(record.size(), 66u);
      // Bytes 7–10 hold the range list indexes (1 each), byte 11 the force flags and bytes 12–15
      // the stop outputs. After them come four lower limits from byte 16, four upper limits and
      // four force values from byte 48: 57 bytes ending at 63, with the CRC at 64–65.
      Bytes expected = {1, 1, 1, 1, 0, 0, 0, 0, 0};
      for (float v : {0.0f, 0.0f, 0.0f, 0.0f, c.upper, c.upper, c.upper, c.upper, 500.0f, 500.0f, 500.0f, 500.0f}) {
        const Bytes f = FloatBytes(v);
        expected.insert(expected.end(), f.begin(), f.end());
      }
      EXPECT_EQ(Params(1, 7, 57), expected);
      EXPECT_EQ(record[64] | record[65] << 8, platform::Crc16Modbus(record.data() + 7, 57));
      EXPECT_TRUE(page.SubDialog(c.type)->isVisible());
      // Limits and force values are shown with two decimals.
      EXPECT_EQ(C<QLineEdit>(c.type, ao::kUpper + 2)->text(), QString::fromLatin1(c.upperText));
      EXPECT_EQ(C<QLineEdit>(c.type, ao::kForceValue + 3)->text(), QStringLiteral("500.00"));
      EXPECT_EQ(C<QLabel>(c.type, ao::kLabel + 1)->text(), QStringLiteral("AO1:"));
      QComboBox* list = C<QComboBox>(c.type, ao::kList + 3);
      EXPECT_EQ(list->count(), c.entries);
      // A new module's list index of 1 matches the 1 stored in bytes 7–10.
      EXPECT_EQ(list->currentIndex(), 1);
      EXPECT_EQ(list->itemText(0), language == 1 ? QStringLiteral("Stop Output") : QStringLiteral("禁止输出"));
      // Only the English lists are editable.
      EXPECT_EQ(list->isEditable(), language == 1);
      EXPECT_EQ(C<QPushButton>(c.type, ao::kDefault)->text(),
                language == 1 ? QString::fromUtf8(c.englishDefault) : QStringLiteral("默认"));
      EXPECT_TRUE(Shown(c.type).empty());
      ASSERT_TRUE(page.CommitCurrentModule());
      EXPECT_EQ(modules_[1], record);
    }
  }
}

TEST_F(FourChannelOutputTest, ChangesReachTheRecordAndLoadBack) {
  for (uint8_t type : {3, 11, 19}) {
    SCOPED_TRACE(testing::Message() << "type " << int(type));
    CSystemBlockExtendDlg& page = OpenPage(1);
    page.OnAddModule(type);
    C<QCheckBox>(type, ao::kForceBox + 1)->click();
    C<QCheckBox>(type, ao::kForceBox + 3)->click();
    EXPECT_EQ(Shown(type), (std::vector<int>{1, 3}));
    C<QComboBox>(type, ao::kList + 0)->setCurrentIndex(0);
    // Text that matches no entry leaves the list without an index, which is stored as 255.
    C<QComboBox>(type, ao::kList + 2)->setEditText(QStringLiteral("no such range"));
    C<QLineEdit>(type, ao::kStop + 2)->setText(QStringLiteral("255"));
    // Text that is not a number is stored as 0.0, and no message is shown for it.
    C<QLineEdit>(type, ao::kLower + 0)->setText(QStringLiteral("abc"));
    C<QLineEdit>(type, ao::kLower + 1)->setText(QStringLiteral("1.234"));
    C<QLineEdit>(type, ao::kForceValue + 3)->setText(QStringLiteral("12.5"));
    ASSERT_TRUE(page.CommitCurrentModule());
    // List 0 at index 0 gives byte 7 = 0, list 1 is untouched at 1, list 2's unmatched text gives
    // 255 and list 3 stays 1. Byte 11 is 0x0A, bits 1 and 3 from boxes 1 and 3, and stop 2's 255
    // lands at byte 14.
    EXPECT_EQ(Params(1, 7, 9), (Bytes{0, 1, 255, 1, 0x0A, 0, 0, 255, 0}));
    EXPECT_EQ(Params(1, 16, 4), FloatBytes(0.0f));
    EXPECT_EQ(Params(1, 20, 4), FloatBytes(1.234f));
    EXPECT_EQ(Params(1, 60, 4), FloatBytes(12.5f));
    const Bytes changed = modules_[1];

    page.OnAddModule(type);
    EXPECT_TRUE(Shown(type).empty());
    SelectRow(1);
    EXPECT_EQ(Shown(type), (std::vector<int>{1, 3}));
    EXPECT_TRUE(C<QCheckBox>(type, ao::kForceBox + 3)->isChecked());
    // Loading 255 leaves the list with no selection and empty edit text.
    EXPECT_EQ(C<QComboBox>(type, ao::kList + 2)->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>(type, ao::kList + 2)->currentText(), QString());
    EXPECT_EQ(C<QLineEdit>(type, ao::kLower + 0)->text(), QStringLiteral("0.00"));
    // 1.234 reads back as 1.23, rounded to the two decimals shown.
    EXPECT_EQ(C<QLineEdit>(type, ao::kLower + 1)->text(), QStringLiteral("1.23"));
    EXPECT_EQ(C<QLineEdit>(type, ao::kStop + 2)->text(), QStringLiteral("255"));
    // Recommitting stores what the controls show: 1.234 became 1.23, the rest is unchanged.
    ASSERT_TRUE(page.CommitCurrentModule());
    // The recommit stores the shown 1.23, so only the float at byte 20 differs from the first
    // commit.
    EXPECT_EQ(Params(1, 20, 4), FloatBytes(1.23f));
    EXPECT_EQ(Params(1, 7, 13), Bytes(changed.begin() + 7, changed.begin() + 20));
    EXPECT_EQ(Params(1, 24, 40), Bytes(changed.begin() + 24, changed.begin() + 64));
    EXPECT_TRUE(messages_.Texts.empty());

    // Default restores everything but the labels.
    C<QPushButton>(type, ao::kDefault)->click();
    EXPECT_TRUE(Shown(type).empty());
    EXPECT_EQ(C<QComboBox>(type, ao::kList + 0)->currentIndex(), 1);
    EXPECT_EQ(C<QLineEdit>(type, ao::kLower + 1)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(C<QLabel>(type, ao::kLabel + 0)->text(), QStringLiteral("AO0:"));
    ASSERT_TRUE(page.CommitCurrentModule());
    // 59 bytes from byte 7 reach byte 65, so this comparison includes the CRC: after Default, row
    // 1 matches the fresh row 2.
    EXPECT_EQ(Params(1, 7, 59), Params(2, 7, 59));
  }
}

// A stop output beyond one byte is refused with the range message instead of being cut to its
// low byte; the record keeps the previous value.
TEST_F(FourChannelOutputTest, StopOutputBeyondAByteIsRefused) {
  CSystemBlockExtendDlg& page = OpenPage(1);
  page.OnAddModule(19);
  // Stop 0 is valid and stop 1 is refused. Bytes 12–15 then show stop 0 stored as 7, while stop 1
  // and the stops after it keep 0.
  C<QLineEdit>(19, ao::kStop + 0)->setText(QStringLiteral("7"));
  C<QLineEdit>(19, ao::kStop + 1)->setText(QStringLiteral("300"));
  page.CommitCurrentModule();
  ASSERT_EQ(messages_.Texts.size(), 1u);
  EXPECT_EQ(messages_.Texts[0], L"Please enter an integer between 0 and 255.");
  EXPECT_EQ(Params(1, 12, 4), (Bytes{7, 0, 0, 0}));
}

TEST_F(FourChannelOutputTest, LabelsFollowTheOutputStartAndOnlyKavrinChecksItsLimits) {
  {
    CSystemBlockExtendDlg& page = OpenPage(2);
    page.OnAddModule(19);
    C<QLineEdit>(19, ao::kUpper + 0)->setText(QStringLiteral("-5"));
    // Mordale accepts an upper limit of -5.
    EXPECT_TRUE(page.CommitCurrentModule());
  }
  CSystemBlockExtendDlg& page = OpenPage(2);
  page.OnAddModule(11);
  C<QLineEdit>(11, ao::kUpper + 0)->setText(QStringLiteral("-5"));
  EXPECT_TRUE(page.CommitCurrentModule());
  // Neither the Mordale commit nor the Lumbrek commit showed a message.
  EXPECT_TRUE(messages_.Texts.empty());
  // Lumbrek in row 1 takes four outputs, so Kavrin's labels run from AO4 to AO7.
  page.OnAddModule(3);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(C<QLabel>(3, ao::kLabel + ch)->text(), QStringLiteral("AO%1:").arg(4 + ch));
  C<QLineEdit>(3, ao::kUpper + 0)->setText(QStringLiteral("-5"));
  // Kavrin refuses the same -5: the commit returns false and one message is shown.
  EXPECT_FALSE(page.CommitCurrentModule());
  EXPECT_EQ(messages_.Texts.size(), 1u);
}

}  // namespace
}  // namespace corvell
