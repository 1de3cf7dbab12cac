/*
 * Tests the request layer that cuts data into frames of the PLC type's frame size and sends each
 * one with retries. The same layer reports progress and retry lines to the link UI and builds
 * error messages naming the task and frame. Each test opens a link on the simulated PLC, injects
 * faults or settings, runs `RunLinkRequest` or `RunLinkReadFrames`, and then checks the recorded
 * requests, the simulator's memory, the UI records and the exception thrown. The recording UI
 * installs itself on construction and removes itself on destruction, so it must live across the
 * request it observes.
 */
#include "core/link/link_request.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "link_test_support.h"
#include "support/fake_serial_devices.h"

using namespace Brenno;
using linktest::Bytes;
using linktest::OpenLink;
using linktest::RecordingLinkUi;
using testsupport::SimulatedPlc;
using Kind = SimulatedPlc::Transport;
using FaultKind = SimulatedPlc::FaultKind;

namespace {

// Collects the frame index of each recorded request, in the order the simulator received them.
std::vector<uint16_t> Indexes(const std::vector<SimulatedPlc::Request>& requests) {
  std::vector<uint16_t> out;
  for (const auto& r : requests) out.push_back(r.FrameIndex);
  return out;
}

}  // namespace

TEST(LinkRequest, DataIsCutIntoFramesOfTheTypesSize) {
  struct Case {
    size_t length;
    std::vector<uint16_t> indexes;
    std::vector<size_t> sizes;
  };
  // With 8-byte frames: 0 bytes still send one empty frame marked last (0x8000); 9 bytes go as 8 +
  // 1, indexed 0x0000 and 0x8001. Only the last frame has bit 15 set.
  const Case cases[] = {
      {0, {0x8000}, {0}},
      {8, {0x8000}, {8}},
      {9, {0x0000, 0x8001}, {8, 1}},
      {24, {0x0000, 0x0001, 0x8002}, {8, 8, 8}},
  };
  OpenLink link(Kind::kUnixSocket, 8);
  ASSERT_TRUE(link.opened);
  for (const Case& c : cases) {
    link.plc.ClearRequests();
    LinkTask task;
    std::vector<uint8_t> data(c.length);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0290, 3);
    // A write request consumes its data: the vector is empty afterwards, whatever its length.
    EXPECT_TRUE(data.empty());
    const auto requests = link.plc.Requests();
    EXPECT_EQ(Indexes(requests), c.indexes) << c.length;
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < requests.size() && i < c.sizes.size(); ++i) {
      EXPECT_EQ(requests[i].Data.size(), c.sizes[i]) << c.length;
      joined.insert(joined.end(), requests[i].Data.begin(), requests[i].Data.end());
    }
    // The simulator stores what the request carried as system page 3. Joining the frames in order
    // must rebuild it exactly.
    EXPECT_EQ(link.plc.MemorySnapshot().SystemPages.at(3), joined) << c.length;
  }
}

TEST(LinkRequest, RepliesOfAllFramesAreJoinedInOrder) {
  OpenLink link(Kind::kUnixSocket, 4);
  ASSERT_TRUE(link.opened);
  const std::vector<uint8_t> page = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  link.plc.WithMemory([&](SimulatedPlc::Memory& m) { m.SystemPages[2] = page; });
  LinkTask task;
  std::vector<uint8_t> reply;
  // The page has 10 bytes and frames hold 4, so 3 frames are asked for; they return 4 + 4 + 2
  // bytes, and their data is appended in index order.
  RunLinkReadFrames(link.env(), link.env().Link, reply, task, 0x0280, 3, 2);
  EXPECT_EQ(reply, page);
  EXPECT_EQ(Indexes(link.plc.Requests()), (std::vector<uint16_t>{0x0000, 0x0001, 0x8002}));

  link.plc.ClearRequests();
  std::vector<uint8_t> none;
  // Asking for zero frames sends nothing and leaves the reply empty.
  RunLinkReadFrames(link.env(), link.env().Link, none, task, 0x0280, 0, 2);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(link.plc.Requests().empty());
  std::vector<uint8_t> notEmpty = {1};
  // The reply vector must be empty on entry; one that already holds data is refused as a logic
  // error.
  EXPECT_THROW(RunLinkReadFrames(link.env(), link.env().Link, notEmpty, task, 0x0280, 1, 2), ExceptionLogicError);
}

TEST(LinkRequest, UnsupportedCodeFailsBeforeAnyFrame) {
  SimulatedPlc plc(linktest::SimOptions(Kind::kUnixSocket));
  // Frame size 64 with the single support entry {0xFF00, 0x0A00}. As the checks below show, any
  // code whose high byte is 0x0A is accepted (0x0A34), and codes such as 0x0100 or 0x0B00 are not.
  linktest::LinkEnvironment link(64, {{0xFF00, 0x0A00}});
  link.UseSimulator(plc, Kind::kUnixSocket);
  ASSERT_TRUE(OpenCommPort(link.env().Port, link.env().Config));
  RecordingLinkUi ui;
  LinkTask task(true, L"Clear PLC");
  std::vector<uint8_t> data = Bytes({5});
  try {
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0100, 0);
    FAIL() << "no error";
  } catch (const ExceptionExchUnsupportedPackCodeError& e) {
    // The message is the error text followed by CR LF, four spaces and the task's name. No frame
    // counter is shown, because the request failed before any frame.
    EXPECT_EQ(e.Message(), L"Unsupported Pack Code\r\n    Clear PLC");
  }
  EXPECT_EQ(data, Bytes({5}));
  EXPECT_TRUE(plc.Requests().empty());
  // The support check runs before anything else: no frame is sent, the data is kept, and no
  // progress is posted, even for a shown task.
  EXPECT_TRUE(ui.Progress.empty());
  EXPECT_TRUE(IsPackCodeSupported(link.env(), 0x0A34));
  EXPECT_FALSE(IsPackCodeSupported(link.env(), 0x0B00));
  CloseCommPort(link.env().Port);
}

TEST(LinkRequest, AFrameIsTriedThreeTimesWithPausesThenFails) {
  OpenLink link(Kind::kUnixSocket);
  ASSERT_TRUE(link.opened);
  RecordingLinkUi ui;
  // The three faults fail the three tries of the single frame in turn, so the request gives up
  // after the third try.
  link.plc.InjectFaults({SimulatedPlc::MakeFault(FaultKind::kBadCrc), SimulatedPlc::MakeFault(FaultKind::kBadCrc),
                         SimulatedPlc::MakeFault(FaultKind::kWrongIndex)});
  LinkTask task(true, L"Read Status");
  std::vector<uint8_t> data;
  try {
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0A00, 0);
    FAIL() << "no error";
  } catch (const ExceptionExchError& e) {
    EXPECT_EQ(typeid(e), typeid(ExceptionExchError)) << "thrown as the plain class";
    // The last failure is rethrown as the plain class, whatever the class of the underlying error.
    // Its message ends with the task name and the frame number as (frame/total).
    EXPECT_EQ(e.Message(), L"Receive Data Index Error\r\n    Read Status (1/1)");
  }
  const auto requests = link.plc.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // Each retry waits at least 100 ms after the previous try.
  EXPECT_GE(requests[1].ReceivedMs - requests[0].ReceivedMs, 100);
  EXPECT_GE(requests[2].ReceivedMs - requests[1].ReceivedMs, 100);
  // A retry line is written after every failed try, including the last one, naming the error of
  // that try.
  EXPECT_EQ(ui.Lines, (std::vector<std::wstring>{
                          L"Read Status (1/1) : Communication Retry (CRC Unpack Error)",
                          L"Read Status (1/1) : Communication Retry (CRC Unpack Error)",
                          L"Read Status (1/1) : Communication Retry (Receive Data Index Error)",
                      }));
}

TEST(LinkRequest, ARetrySucceedsAfterFailedTries) {
  OpenLink link(Kind::kUnixSocket, 4);
  ASSERT_TRUE(link.opened);
  // Waits that end the tries without reply and with a cut reply soon, but still far beyond the
  // time a busy machine takes to answer the others.
  link.env().Port.Timeouts.WaitReceive = 1000;
  link.env().Port.Timeouts.ReadIntervalTimeout = 40;
  RecordingLinkUi ui;
  // With 4-byte frames, the 6 bytes go in 2 frames. The faults fall on successive requests: the
  // first frame is answered, the second frame's first try gets no reply, its second try a
  // cut-short reply, and its third try succeeds.
  link.plc.InjectFaults({SimulatedPlc::MakeFault(FaultKind::kNone),
                         SimulatedPlc::MakeFault(FaultKind::kNoReply),
                         SimulatedPlc::MakeFault(FaultKind::kTruncate, 0, 5)});
  LinkTask task(true, L"Write Data Page");
  std::vector<uint8_t> data = Bytes({1, 2, 3, 4, 5, 6});
  RunLinkRequest(link.env(), task, data, link.env().Link, 0x0240, 1);
  EXPECT_EQ(link.plc.MemorySnapshot().DataBlocks.at(1), Bytes({1, 2, 3, 4, 5, 6}));
  // Only the failed frame is sent again, keeping its own index 0x8001; the answered first frame is
  // not repeated.
  EXPECT_EQ(Indexes(link.plc.Requests()), (std::vector<uint16_t>{0x0000, 0x8001, 0x8001, 0x8001}));
  EXPECT_EQ(ui.Lines.size(), 2u);
  EXPECT_EQ(ui.Lines[0], L"Write Data Page (2/2) : Communication Retry (Timeout Waiting COM Port)");
}

// Where nothing ever came back on the port since it was opened, the last failure names the port
// as the communication settings list it and where to choose another; a port that has answered
// before keeps the transport's own reason. A built-in serial port is named with its COM number.
TEST(LinkRequest, APortThatNeverAnsweredSaysWhereToChooseAnother) {
  struct Case {
    const char* name;
    Kind kind;
    bool builtIn;   // the pseudo-terminal reached as COM1, a fake built-in port leading to it
    bool answered;  // one request is answered before the PLC falls silent
    int language;
    std::wstring said;  // {port} stands for the fake COM1's node
  };
  const std::wstring where = L": check that the PLC is switched on and its cable is on this port, or choose another "
                             L"port under Debug > Communication.";
  const Case cases[] = {
      {"silent simulator", Kind::kUnixSocket, false, false, kLanguageEnglish,
       L"No answer from the PLC on PIPE\\Quillamet" + where + L"\r\n    Attach PLC (1/1)"},
      {"silent COM1", Kind::kSerialPty, true, false, kLanguageEnglish,
       L"No answer from the PLC on COM1 ({port})" + where + L"\r\n    Attach PLC (1/1)"},
      {"silent COM1, Chinese", Kind::kSerialPty, true, false, kLanguageChinese,
       L"PLC 在 COM1 ({port}) 上没有应答：请检查 PLC 是否已通电、电缆是否接在此端口上，或在“调试 > 通讯”中选择其他端口。"
       L"\r\n    Attach PLC (1/1)"},
      {"fallen silent", Kind::kSerialPty, true, true, kLanguageEnglish,
       L"Timeout Waiting COM Port\r\n    Attach PLC (1/1)"},
      // On the network every try after the first finds the connection the first one dropped.
      {"silent network", Kind::kNetwork, false, false, kLanguageEnglish,
       L"Network Not received Data\r\n    Attach PLC (1/1)"},
      {"silent relay", Kind::kRelay, false, false, kLanguageEnglish,
       L"Network Not received Data\r\n    Attach PLC (1/1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FakeSerialDevices devices;
    OpenLink link(c.kind);
    ASSERT_TRUE(link.opened);
    std::wstring said = c.said;
    if (c.builtIn) {
      // A fake ttyS0 node leads to the simulator's pseudo-terminal, so that reopening the port by
      // the name COM1 reaches the same PLC through the built-in port path.
      devices.AddTty("ttyS0", 4, link.plc.DevicePath());
      CloseCommPort(link.env().Port);
      link.env().Config.LinkPortPath = L"COM1";
      ASSERT_TRUE(OpenCommPort(link.env().Port, link.env().Config));
      // 6 is the length of "{port}". It is replaced with the fake node's path, which the message
      // shows in parentheses after COM1.
      if (const std::size_t at = said.find(L"{port}"); at != std::wstring::npos) {
        said.replace(at, 6, platform::FromUtf8Lossy(devices.Node("ttyS0")));
      }
    }
    // Short waits make each silent try end quickly. On the network, only the first try waits for
    // data, because later tries find the connection already dropped.
    link.env().Port.Timeouts.WaitReceive = 200;
    link.env().Port.NetworkWaitMs = 50;
    link.env().Port.RelayWaitMs = 50;
    if (c.answered) {
      LinkTask first;
      std::vector<uint8_t> data;
      // One answered request marks the port as having answered since it was opened, which switches
      // the last error back to the transport's own timeout text.
      RunLinkRequest(link.env(), first, data, link.env().Link, 0x0A00, 0);
    }
    // From code 0x0110 on, the simulator stops replying, so every try of the attach request fails.
    link.plc.BreakLinkAt(0x0110, FaultKind::kNoReply);
    SetCurrentLanguage(c.language);
    LinkTask task(false, L"Attach PLC");
    std::vector<uint8_t> data(16, 0xFF);
    try {
      RunLinkRequest(link.env(), task, data, link.env().Link, 0x0110, 0);
      ADD_FAILURE() << "no error";
    } catch (const ExceptionExchError& e) {
      EXPECT_EQ(platform::ToUtf8Lossy(e.Message()), platform::ToUtf8Lossy(said));
    }
    // The language is set back to English so that the next case and the following tests get
    // English texts.
    SetCurrentLanguage(kLanguageEnglish);
  }
}

TEST(LinkRequest, ARefusalIsNotRetried) {
  OpenLink link(Kind::kUnixSocket);
  ASSERT_TRUE(link.opened);
  RecordingLinkUi ui;
  link.plc.InjectFaults({SimulatedPlc::MakeFault(FaultKind::kWrongCode)});
  LinkTask task(true, L"Attach PLC");
  std::vector<uint8_t> data(16, 0xFF);
  try {
    // A wrong code in the reply is a refusal: it fails at once with its own class instead of being
    // retried.
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0110, 0);
    FAIL() << "no error";
  } catch (const ExceptionExchPackReceiveCodeError& e) {
    EXPECT_EQ(e.Message(), L"Receive Data Code Error\r\n    Attach PLC (1/1)");
  }
  // Exactly one request goes out and one line is written for it, and the reply buffer keeps its 16
  // bytes of 0xFF.
  EXPECT_EQ(link.plc.Requests().size(), 1u);
  EXPECT_EQ(ui.Lines.size(), 1u);
  EXPECT_EQ(data, std::vector<uint8_t>(16, 0xFF));
}

TEST(LinkRequest, CancelRequestEndsBeforeTheNextExchange) {
  OpenLink link(Kind::kUnixSocket);
  ASSERT_TRUE(link.opened);
  LinkTask task(false, L"Read Status");
  std::vector<uint8_t> data;
  // A pending cancel is seen before the first exchange. It raises the cancel error, clears the
  // flag back to 0, and sends nothing.
  link.env().Link.CancelRequest = 1;
  try {
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0A00, 0);
    FAIL() << "no error";
  } catch (const ExceptionExchUserCancelError& e) {
    EXPECT_EQ(e.Message(), L"Operation Canceled");
  }
  EXPECT_EQ(link.env().Link.CancelRequest, 0);
  EXPECT_TRUE(link.plc.Requests().empty());
}

TEST(LinkRequest, ProgressOfAShownTaskAndSilenceOfAHiddenOne) {
  OpenLink link(Kind::kUnixSocket, 2);
  ASSERT_TRUE(link.opened);
  RecordingLinkUi ui;
  {
    LinkTask task(true, L"Write Program Instruction");
    task.StartPercent = 10;
    task.EndPercent = 50;
    std::vector<uint8_t> data(8, 0);
    // With 2-byte frames, the 8 bytes go in 4 frames. The span from 10 to 50 is split into 4 equal
    // steps, and the progress before each frame is 10 + 10 × i, giving 10, 20, 30, 40.
    RunLinkRequest(link.env(), task, data, link.env().Link, 0x0900, 0);
    ASSERT_EQ(ui.Progress.size(), 4u);
    const int expected[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ui.Progress[i].Text, L"Write Program Instruction (" + std::to_wstring(i + 1) + L"/4)");
      EXPECT_EQ(ui.Progress[i].Percent1, expected[i]);
      EXPECT_EQ(ui.Progress[i].Percent2, 100);
    }
  }
  // Leaving the block destroys the shown task, which posts one last progress record with empty
  // text at 100/100.
  ASSERT_EQ(ui.Progress.size(), 5u);
  EXPECT_EQ(ui.Progress[4].Text, L"");
  EXPECT_EQ(ui.Progress[4].Percent1, 100);
  EXPECT_EQ(ui.Progress[4].Percent2, 100);

  ui.Progress.clear();
  link.plc.InjectFaults({SimulatedPlc::MakeFault(FaultKind::kWrongCode)});
  {
    LinkTask hidden(false, L"Read Status");
    std::vector<uint8_t> data;
    try {
      RunLinkRequest(link.env(), hidden, data, link.env().Link, 0x0A00, 0);
    } catch (const ExceptionExchError& e) {
      EXPECT_EQ(e.Message(), L"Receive Data Code Error\r\n    Read Status (1/1)");
    }
  }
  // A hidden task posts no progress and writes no line, even when its request fails; the failure
  // reaches the caller only as the exception.
  EXPECT_TRUE(ui.Progress.empty());
  EXPECT_TRUE(ui.Lines.empty());
}

TEST(LinkRequest, RetryLineInChinese) {
  SetCurrentLanguage(kLanguageChinese);
  RecordingLinkUi ui;
  LinkTask task(true, L"读状态");
  // `ReportRetry(2, 0, …)` is shown as "(1/2)": the frame number is the zero-based index plus one,
  // out of the total. The texts come from the language current at the call.
  task.ReportRetry(2, 0, ExceptionExchCrcUnpackError());
  SetCurrentLanguage(kLanguageEnglish);
  EXPECT_EQ(ui.Lines, std::vector<std::wstring>{L"读状态 (1/2) : 通讯重试 (CRC解包错误)"});
  LinkTask untouched(false, L"Read Status");
  // A task that has sent no frame describes itself by its name alone, without a frame counter.
  EXPECT_EQ(untouched.Describe(), L"\r\n    Read Status");
}

TEST(LinkRequest, RefusesRequestsThatNeedMoreFramesThanTheIndexCanCount) {
  linktest::LinkEnvironment link(1);
  LinkTask task;
  // With 1-byte frames, 0x8001 bytes need 0x8001 frames. That is one more than the 15 index bits
  // below the last-frame flag can number (0x0000 to 0x7FFF), so the request is refused before
  // sending.
  std::vector<uint8_t> data(0x8001);
  EXPECT_THROW(RunLinkRequest(link.env(), task, data, link.env().Link, 0x0240, 0), ExceptionLogicError);
  std::vector<uint8_t> reply;
  EXPECT_THROW(RunLinkReadFrames(link.env(), link.env().Link, reply, task, 0x0230, 0x8001, 0), ExceptionLogicError);
  // A frame size of 0 cannot carry any data, so even a 4-byte request is refused.
  link.type().Description.ExchPackSize = 0;
  std::vector<uint8_t> small(4);
  EXPECT_THROW(RunLinkRequest(link.env(), task, small, link.env().Link, 0x0240, 0), ExceptionLogicError);
}
