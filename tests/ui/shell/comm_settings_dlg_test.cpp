// The communication dialog: the link value conversions, the port rule, the number check, and
// the PLC address detection against real datagrams on the loopback interface.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

#include <QApplication>

#include <chrono>
#include <climits>
#include <thread>

#include "core/env/language.h"
#include "core/env/plc_config.h"
#include "core/link/comm_port.h"
#include "platform/poll_io.h"
#include "platform/udp_socket.h"
#include "tests/support/fake_serial_devices.h"
#include "tests/support/test_budget.h"
#include "tests/ui/shell/scripted_message_facade.h"
#include "ui/shell/address_detection.h"
#include "ui/shell/comm_settings_dlg.h"
#include "ui/shell/comm_settings_fields.h"
#include "ui/shell/ip_address_ctrl.h"

namespace Brenno {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// A machine with three built-in ports and a USB adapter.
class ThreeComPortsAndAnAdapter {
 public:
  // Each test constructs this before calling Ports(), so that BuildPortList finds these fake
  // devices. The list then holds the three built-in ports as COM1 to COM3 at positions 3 to 5 and
  // the adapter at position 6.
  ThreeComPortsAndAnAdapter() {
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2"}) devices.AddTty(name, 4);
    devices.AddTty("ttyUSB0");
  }
  // A member, so the fake devices exist for exactly as long as the object does. A port list built
  // after the object is gone would no longer contain them.
  testsupport::FakeSerialDevices devices;
};

// Builds a fresh list on every call, so the list always reflects whatever devices exist at that
// moment. Alongside ThreeComPortsAndAnAdapter the list has seven entries.
CommPortList Ports() {
  CommPortList ports;
  BuildPortList(ports);
  return ports;
}

// A zero-delay single shot runs only when an event loop next turns. Here that loop is the exec of
// the modal dialog that the test opens right after, so `act` finds the dialog as the active modal
// widget.
void WhenOpen(const std::function<void()>& act) { QTimer::singleShot(0, act); }

// Sends the datagram to the loopback port, as a PLC announcing its address would.
void Announce(int port, std::initializer_list<uint8_t> bytes) {
  // The initializer list is copied into a vector to get a pointer and a size for the send. A
  // failed ASSERT here returns only from Announce; the calling test goes on.
  const std::vector<uint8_t> data(bytes);
  ASSERT_TRUE(platform::SendUdpDatagram(kLoopback, static_cast<uint16_t>(port), data.data(), data.size()));
}

// Each case gives a value, the list position it maps to, and the value that position maps back to.
// A baud rate missing from the list, such as 1200, lands on position 3 and so reads back as 38400,
// the same as for position -1. Parities 0 to 4 round-trip, while 5 and -7 both land on 2.
TEST(CommSettingsFields, ListPositionsBothWays) {
  struct Case {
    int value, position, back;
  };
  const Case bauds[] = {{4800, 0, 4800},   {9600, 1, 9600},     {19200, 2, 19200}, {38400, 3, 38400},
                        {1200, 3, 38400},  {57600, 4, 57600},   {115200, 5, 115200}};
  for (const Case& c : bauds) {
    EXPECT_EQ(BaudRateToPosition(c.value), c.position) << c.value;
    EXPECT_EQ(PositionToBaudRate(c.position), c.back) << c.value;
  }
  EXPECT_EQ(PositionToBaudRate(-1), 38400);
  const Case parities[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 2, 2}, {-7, 2, 2}};
  for (const Case& c : parities) {
    EXPECT_EQ(ParityToPosition(c.value), c.position) << c.value;
    EXPECT_EQ(PositionToParity(c.position), c.back) << c.value;
  }
  EXPECT_EQ(PositionToParity(-1), 2);

  ThreeComPortsAndAnAdapter machine;
  const CommPortList ports = Ports();
  ASSERT_EQ(ports.size(), 7u);
  EXPECT_EQ(FindPortPosition(ports, L"COM3"), 5);
  EXPECT_EQ(FindPortPosition(ports, L"Network"), 1);
  EXPECT_EQ(FindPortPosition(ports, L"com3"), 0);  // exact, case-sensitive
  EXPECT_EQ(FindPortPosition(ports, L""), 0);
}

TEST(CommSettingsFields, OkKeepsWhatNoSelectionCannotSay) {
  ThreeComPortsAndAnAdapter machine;
  const CommPortList ports = Ports();
  // Station 300 has no entry in the station list, so it becomes -1. Port COM2 becomes position 4.
  // Baud rate 1200 becomes position 3, as in the table of the previous test. Parity 3 keeps
  // position 3.
  CommLinkValues before{3, 0xC0A80105, 300, L"COM2", 1200, L"13800000000", 9000};
  CommSettingsFields fields = FieldsFromLinkValues(before, ports);
  EXPECT_EQ(fields.Station, -1);
  EXPECT_EQ(fields.PortPosition, 4);
  EXPECT_EQ(fields.BaudPosition, 3);
  EXPECT_EQ(fields.ParityPosition, 3);
  fields.PortPosition = -1;
  // A position of -1, for the port or the station, keeps the value from `before`. A baud position
  // of 3, however, gives 38400 and not the original 1200.
  const CommLinkValues after = LinkValuesFromFields(fields, ports, before);
  EXPECT_EQ(after.PortName, L"COM2");
  EXPECT_EQ(after.Station, 300);  // not -1
  EXPECT_EQ(after.Baudrate, 38400);
  EXPECT_EQ(after.Parity, 3);     // position 3 maps back to 3; the dialog shows it as no selection
  EXPECT_EQ(after.IpAddress, 0xC0A80105u);
  EXPECT_EQ(after.TcpPort, 9000);
  EXPECT_EQ(after.Telephone, L"13800000000");
}

TEST(CommSettingsFields, PortRuleAndNumberCheck) {
  // Only position 1 (the network) and position 2 get a rule of their own. Position -1, position 0,
  // a COM port at 3 and the adapter at 6 all get the default-constructed state.
  EXPECT_EQ(PortRuleFor(1), (PortRuleState{true, false, true, true, false}));
  EXPECT_EQ(PortRuleFor(2), (PortRuleState{true, false, true, false, true}));
  for (int position : {-1, 0, 3, 6}) EXPECT_EQ(PortRuleFor(position), PortRuleState{}) << position;

  struct Case {
    const wchar_t* text;
    bool ok;
    int value;
  };
  // Spaces around the number and a leading sign are accepted. The two int limits parse exactly.
  // One past INT_MAX, a letter, an empty text, a space after the sign, and a 20-digit number are
  // all refused. `value` is checked only when parsing succeeds.
  const Case cases[] = {{L"1322", true, 1322},        {L"  -5 ", true, -5},     {L"+7", true, 7},
                        {L"2147483647", true, INT_MAX}, {L"-2147483648", true, INT_MIN},
                        {L"2147483648", false, 0},    {L"12a", false, 0},       {L"", false, 0},
                        {L"- 5", false, 0},           {L"99999999999999999999", false, 0}};
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseDialogInteger(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(CommSettingsDialog, IpAddressFieldsHoldOneNumber) {
  CIpAddressCtrl control;
  // Field 0 holds the most significant byte: 0xC0A80105 shows as 192, 168, 1 and 5. Clearing field
  // 2 zeroes its byte 0x01, which gives 0xC0A80005.
  control.SetAddress(0xC0A80105);
  EXPECT_EQ(control.Field(0)->text(), QStringLiteral("192"));
  EXPECT_EQ(control.Field(3)->text(), QStringLiteral("5"));
  control.Field(2)->clear();  // an empty box counts as 0
  EXPECT_EQ(control.Address(), 0xC0A80005u);
  const QValidator* validator = control.Field(0)->validator();
  ASSERT_NE(validator, nullptr);
  // The validator accepts 0 to 255 and the empty box. It rejects 256, any letter and a sign.
  for (const char* text : {"0", "255", "99", ""}) {
    QString value = QString::fromLatin1(text);
    int at = 0;
    EXPECT_EQ(validator->validate(value, at), QValidator::Acceptable) << text;
  }
  for (const char* text : {"256", "1a", "-1"}) {
    QString value = QString::fromLatin1(text);
    int at = 0;
    EXPECT_EQ(validator->validate(value, at), QValidator::Invalid) << text;
  }
}

// Declared here because the typing test below uses it, while its definition comes further down.
CommSettingsFields NetworkFields();

// Each character as a key press and release to whichever box has the focus, as typing does.
void TypeKeys(const QString& text) {
  for (QChar c : text) {
    // The focus widget is looked up again for each character, because typing moves the focus from
    // box to box. The next test relies on that.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no focus before " << QString(c).toStdString();
    // Only digits and '.' are mapped to key codes, and those are all the characters the cases
    // type. The event also carries the character itself, which is what the box inserts.
    const int key = c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + c.digitValue();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

TEST(CommSettingsDialog, AnAddressTypedAsItReadsFillsTheFourBoxes) {
  struct Case {
    Qt::FocusReason reason;  // Tab selects the first box's number, a click does not
    int cursor;              // where the click put the cursor; -1 after the number
    uint32_t shown;
    const char* typed;
    uint32_t address;
  };
  const Case cases[] = {
      {Qt::TabFocusReason, -1, 0, "127.0.0.1", 0x7F000001},
      {Qt::MouseFocusReason, -1, 0, "127.0.0.1", 0x7F000001},
      {Qt::MouseFocusReason, 0, 0, "127.0.0.1", 0x7F000001},
      {Qt::MouseFocusReason, -1, 0, "192.168.1.10", 0xC0A8010A},
      {Qt::TabFocusReason, -1, 0x0A000002, "10.0.0.99", 0x0A000063},
      {Qt::TabFocusReason, -1, 0x01020304, "255.255.255.255", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    CommSettingsFields fields = NetworkFields();
    fields.IpAddress = c.shown;
    CMainCommunicationDlg dialog(nullptr, Ports(), fields);
    dialog.show();
    // QApplication::focusWidget reports focus only inside the active window, so the dialog is made
    // active before the focus is checked.
    QApplication::setActiveWindow(&dialog);
    dialog.IpAddress()->Field(0)->setFocus(c.reason);
    if (c.cursor >= 0) dialog.IpAddress()->Field(0)->setCursorPosition(c.cursor);
    ASSERT_EQ(QApplication::focusWidget(), dialog.IpAddress()->Field(0));
    TypeKeys(QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.IpAddress()->Address(), c.address) << c.typed << " after a " << (c.reason == Qt::TabFocusReason ? "Tab" : "click");
  }
  // Backspace in an emptied box goes back to the box before.
  CMainCommunicationDlg dialog(nullptr, Ports(), NetworkFields());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.IpAddress()->Field(1)->setFocus(Qt::TabFocusReason);
  // Field 1 starts as "2" (from 0x01020304), selected by the Tab. The first Backspace deletes the
  // "2", and the second, in the now empty box, moves the focus to field 0. The empty box counts as
  // 0, which gives 0x01000304.
  for (int i = 0; i < 2; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  EXPECT_EQ(QApplication::focusWidget(), dialog.IpAddress()->Field(0));
  EXPECT_EQ(dialog.IpAddress()->Address(), 0x01000304u);
}

TEST(CommSettingsDialog, FillsFromTheConfigurationAndStoresOnOk) {
  // English texts, so the title and the messages can be compared with English strings. The baud
  // rate 1200 is not in the list and shows as 38400, and parity 3 shows as no selection.
  SetCurrentLanguage(kLanguageEnglish);
  ThreeComPortsAndAnAdapter machine;
  const QString root = QString::fromStdString(machine.devices.Root());
  shelltest::ScriptedMessageFacade facade;
  PlcConfig config;
  config.LinkPortPath = L"Network";
  config.LinkBaudrate = 1200;
  config.LinkParity = 3;
  config.LinkStation = 7;
  config.LinkIpAddr = 0x0A000002;
  config.LinkTcpPort = 1322;
  config.LinkTelephone = L"139";
  WhenOpen([&] {
    auto* dialog = qobject_cast<CMainCommunicationDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Communication"));
    EXPECT_EQ(dialog->BaudList()->currentText(), QStringLiteral("38400 bps"));
    EXPECT_EQ(dialog->ParityList()->currentIndex(), -1);
    // The network port forces station 1 and disables the serial settings.
    EXPECT_EQ(dialog->StationList()->currentIndex(), 1);
    EXPECT_FALSE(dialog->StationList()->isEnabled());
    EXPECT_FALSE(dialog->BaudList()->isEnabled());
    EXPECT_TRUE(dialog->IpAddress()->isEnabled());
    EXPECT_TRUE(dialog->DetectButton()->isEnabled());
    EXPECT_FALSE(dialog->TcpPortEdit()->isEnabled());
    EXPECT_EQ(dialog->IpAddress()->Address(), 0x0A000002u);
    EXPECT_EQ(dialog->PortList()->itemText(3), QStringLiteral("通讯端口COM1 (") + root + QStringLiteral("/dev/ttyS0)"));
    EXPECT_EQ(dialog->PortList()->itemText(6), root + QStringLiteral("/dev/ttyUSB0"));
    // A COM port enables them again with the station left at 1.
    dialog->PortList()->setCurrentIndex(3);
    EXPECT_TRUE(dialog->StationList()->isEnabled());
    EXPECT_TRUE(dialog->ParityList()->isEnabled());
    EXPECT_FALSE(dialog->IpAddress()->isEnabled());
    EXPECT_FALSE(dialog->DetectButton()->isEnabled());
    EXPECT_EQ(dialog->StationList()->currentIndex(), 1);
    dialog->PortList()->setCurrentIndex(2);  // the relay
    EXPECT_TRUE(dialog->TelephoneEdit()->isEnabled());
    EXPECT_FALSE(dialog->DetectButton()->isEnabled());
    dialog->PortList()->setCurrentIndex(3);
    dialog->IpAddress()->Field(3)->setText(QStringLiteral("9"));
    // "x" makes accept() refuse, and the refusal message is recorded by the facade, which the test
    // checks after the dialog returns. " 2404 " with its spaces is then parsed to 2404.
    dialog->TcpPortEdit()->setText(QStringLiteral("x"));
    dialog->accept();  // refused: not a number
    EXPECT_TRUE(dialog->isVisible());
    dialog->TcpPortEdit()->setText(QStringLiteral(" 2404 "));
    dialog->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
  });
  ASSERT_TRUE(EditCommunicationSettings(nullptr, config));
  ASSERT_EQ(facade.asked.size(), 1u);
  EXPECT_EQ(facade.asked[0].Text, L"Please enter an integer.");
  EXPECT_EQ(config.LinkPortPath, L"COM1");
  EXPECT_EQ(config.LinkStation, 1);
  EXPECT_EQ(config.LinkBaudrate, 38400);
  // Parity position -1 maps to 2, as PositionToParity(-1) showed earlier. The "9" typed into field
  // 3 turns 0x0A000002 into 0x0A000009.
  EXPECT_EQ(config.LinkParity, 2);
  EXPECT_EQ(config.LinkIpAddr, 0x0A000009u);
  EXPECT_EQ(config.LinkTcpPort, 2404);
  EXPECT_EQ(config.LinkTelephone, L"139");
}

TEST(CommSettingsDialog, CancelChangesNothingAndChineseTexts) {
  // COM16 is not among the fake devices, so it is added as an eighth entry, at index 7. Its device
  // path follows the numbering of COM1 to ttyS0, giving ttyS15.
  SetCurrentLanguage(kLanguageChinese);
  ThreeComPortsAndAnAdapter machine;
  const QString root = QString::fromStdString(machine.devices.Root());
  PlcConfig config;
  config.LinkPortPath = L"COM16";
  config.LinkParity = 0;
  const PlcConfig before = config;
  WhenOpen([&] {
    auto* dialog = qobject_cast<CMainCommunicationDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("通讯"));
    EXPECT_EQ(dialog->DetectButton()->text(), QStringLiteral("探测IP"));
    // A port the machine does not have stays chosen, and says so.
    EXPECT_EQ(dialog->PortList()->currentIndex(), 7);
    EXPECT_EQ(dialog->PortList()->currentText(), QStringLiteral("通讯端口COM16 (") + root + QStringLiteral("/dev/ttyS15) (未找到)"));
    EXPECT_EQ(dialog->ParityList()->currentText(), QStringLiteral("NONE"));
    dialog->PortList()->setCurrentIndex(1);
    dialog->reject();
  });
  EXPECT_FALSE(EditCommunicationSettings(nullptr, config));
  EXPECT_TRUE(config == before);
  // Restores English so that later tests, which compare English texts, are not affected.
  SetCurrentLanguage(kLanguageEnglish);
}

TEST(AddressDetection, ReadsTheAnnouncedAddress) {
  EXPECT_EQ(DetectionSettings{}.Port, 2003);
  const uint8_t bytes[4] = {5, 1, 168, 192};
  // The first byte of the datagram is the least significant: {5, 1, 168, 192} gives 0xC0A80105.
  EXPECT_EQ(AddressFromDatagram(bytes), 0xC0A80105u);

  // The announcement is waited for as long as the test may take.
  DetectionSettings settings{kLoopback, 0, testsupport::MillisecondsLeft(), 1};
  PlcAddressDetector detector(settings);
  ASSERT_TRUE(detector.Open());
  const int port = detector.LocalPort();
  ASSERT_GT(port, 0);
  // Sent from another thread, because Run blocks this thread until a datagram arrives or its waits
  // run out.
  std::thread plc([port] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Announce(port, {5, 1, 168, 192});
  });
  const DetectionResult result = detector.Run();
  plc.join();
  EXPECT_EQ(result.Outcome, DetectionOutcome::Detected);
  EXPECT_EQ(result.Address, 0xC0A80105u);
  EXPECT_EQ(detector.LocalPort(), -1);  // closed after the run
}

TEST(AddressDetection, FailuresAndTheirMessages) {
  // A datagram of any other length is a data error; a longer one does not fit the buffer.
  for (std::initializer_list<uint8_t> bytes : {std::initializer_list<uint8_t>{1, 2, 3},
                                               std::initializer_list<uint8_t>{1, 2, 3, 4, 5}}) {
    PlcAddressDetector detector({kLoopback, 0, testsupport::MillisecondsLeft(), 1});
    ASSERT_TRUE(detector.Open());
    Announce(detector.LocalPort(), bytes);
    EXPECT_EQ(detector.Run().Outcome, DetectionOutcome::BadData);
  }
  // Four waits without a datagram.
  {
    PlcAddressDetector detector({kLoopback, 0, 60, 4});
    const int64_t start = platform::MonotonicMs();
    EXPECT_EQ(detector.Run().Outcome, DetectionOutcome::NoReply);
    // Four waits of 60 ms take at least 240 ms; 5 ms of slack allows for timer granularity.
    EXPECT_GE(platform::MonotonicMs() - start, 4 * 60 - 5);
  }
  // The port is taken: binding fails, which is a network fault.
  {
    // An open socket holds the port, so the detector's bind to the same port fails. Run after the
    // failed Open reports NetworkFault.
    int taken = platform::OpenUdpSocket(kLoopback, 0);
    ASSERT_GE(taken, 0);
    PlcAddressDetector detector({kLoopback, static_cast<uint16_t>(platform::UdpLocalPort(taken)), 1000, 4});
    EXPECT_FALSE(detector.Open());
    EXPECT_EQ(detector.Run().Outcome, DetectionOutcome::NetworkFault);
    platform::CloseDescriptor(taken);
  }
  // A cancel ends the wait at once: one wait as long as the test may take, which only the cancel
  // ends before its time.
  {
    const int wait = testsupport::MillisecondsLeft();
    PlcAddressDetector detector({kLoopback, 0, wait, 1});
    const int64_t start = platform::MonotonicMs();
    // The cancel comes from another thread 30 ms into the wait. Finishing in less than `wait`
    // shows that the cancel, and not the timeout, ended the wait.
    std::thread cancel([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      detector.Cancel();
    });
    EXPECT_EQ(detector.Run().Outcome, DetectionOutcome::Cancelled);
    cancel.join();
    EXPECT_LT(platform::MonotonicMs() - start, wait);
  }
  // Each failure outcome has its own message; Detected has none and returns nullptr.
  EXPECT_STREQ(DetectionMessage(DetectionOutcome::NoReply), L"探测失败！");
  EXPECT_STREQ(DetectionMessage(DetectionOutcome::BadData), L"探测接收数据错误！");
  EXPECT_STREQ(DetectionMessage(DetectionOutcome::NetworkFault), L"网络出现故障");
  EXPECT_EQ(DetectionMessage(DetectionOutcome::Detected), nullptr);
}

// Runs the event loop until the dialog's detection has ended; the outcome, or -1 once the test's
// time is up.
int WaitForDetection(CMainCommunicationDlg& dialog) {
  QEventLoop loop;
  int outcome = -1;
  // `outcome` stays -1 when the timer quits the loop first. The timer is given the loop as its
  // context, so it cannot fire after the loop is gone.
  QObject::connect(&dialog, &CMainCommunicationDlg::DetectionFinished, &loop, [&](int value) {
    outcome = value;
    loop.quit();
  });
  QTimer::singleShot(testsupport::MillisecondsLeft(), &loop, &QEventLoop::quit);
  loop.exec();
  return outcome;
}

CommSettingsFields NetworkFields() {
  CommSettingsFields fields;
  fields.PortPosition = kPortPositionNetwork;
  // A known starting address, so that any change made by a detection shows.
  fields.IpAddress = 0x01020304;
  return fields;
}

TEST(CommSettingsDialog, DetectButtonShowsTheAnnouncedAddress) {
  shelltest::ScriptedMessageFacade facade;
  CMainCommunicationDlg dialog(nullptr, Ports(), NetworkFields());
  dialog.SetDetectionSettings({kLoopback, 0, testsupport::MillisecondsLeft(), 1});  // the announcement waited for
  dialog.DetectButton()->click();
  EXPECT_FALSE(dialog.DetectButton()->isEnabled());
  ASSERT_GT(dialog.DetectionPort(), 0);
  // While it runs, switching the port back to the network does not offer a second detection.
  dialog.PortList()->setCurrentIndex(0);
  dialog.PortList()->setCurrentIndex(1);
  EXPECT_FALSE(dialog.DetectButton()->isEnabled());
  Announce(dialog.DetectionPort(), {5, 1, 168, 192});
  ASSERT_EQ(WaitForDetection(dialog), static_cast<int>(DetectionOutcome::Detected));
  EXPECT_EQ(dialog.IpAddress()->Field(0)->text(), QStringLiteral("192"));
  EXPECT_EQ(dialog.IpAddress()->Address(), 0xC0A80105u);
  EXPECT_TRUE(dialog.DetectButton()->isEnabled());
  EXPECT_TRUE(facade.asked.empty());
  // The detected address reaches the values only on OK.
  EXPECT_EQ(dialog.Fields().IpAddress, 0x01020304u);
}

TEST(CommSettingsDialog, DetectionWithoutReplyShowsTheMessageAndClosingStopsIt) {
  shelltest::ScriptedMessageFacade facade;
  {
    CMainCommunicationDlg dialog(nullptr, Ports(), NetworkFields());
    // Four waits of 40 ms with no datagram end in NoReply, which shows one message and leaves the
    // address as it was.
    dialog.SetDetectionSettings({kLoopback, 0, 40, 4});
    dialog.DetectButton()->click();
    ASSERT_EQ(WaitForDetection(dialog), static_cast<int>(DetectionOutcome::NoReply));
    ASSERT_EQ(facade.asked.size(), 1u);
    EXPECT_EQ(facade.asked[0].Text, L"探测失败！");
    EXPECT_EQ(dialog.IpAddress()->Address(), 0x01020304u);
    EXPECT_TRUE(dialog.DetectButton()->isEnabled());
  }
  // Closed while the detection waits (one wait as long as the test may take, which only the close
  // ends before its time): the dialog goes at once and nothing is shown.
  const int wait = testsupport::MillisecondsLeft();
  const int64_t start = platform::MonotonicMs();
  {
    // The dialog is destroyed at the end of this block while its single long wait is still
    // running. processEvents then delivers anything the detection queued. An elapsed time under
    // `wait` and no second message together show that closing stopped the detection without
    // showing anything.
    auto dialog = std::make_unique<CMainCommunicationDlg>(nullptr, Ports(), NetworkFields());
    dialog->SetDetectionSettings({kLoopback, 0, wait, 1});
    dialog->DetectButton()->click();
    EXPECT_TRUE(dialog->DetectionRunning());
  }
  QCoreApplication::processEvents();
  EXPECT_LT(platform::MonotonicMs() - start, wait);
  EXPECT_EQ(facade.asked.size(), 1u);
}

}  // namespace
}  // namespace Brenno
