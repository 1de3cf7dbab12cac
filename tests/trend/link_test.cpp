// The Modbus link against real peers: our fault-injecting slave over TCP and over a
// pseudo-terminal, pymodbus over TCP and over a pty cable, and a libmodbus slave on a pty.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "fake_rtu_slave.h"
#include "peer_process.h"
#include "support/test_budget.h"
#include "trend/link/modbus_link.h"
#include "trend/link/serial_link.h"
#include "trend/link/tcp_link.h"

using namespace vandrel;
using trendtest::FakeRtuSlave;
using Fault = FakeRtuSlave::Fault;

namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The timeout of a read whose answer comes: as long as the test may still take, so that an answer
// a busy machine delays is still taken.
int AnswerWaitMs() { return testsupport::MillisecondsLeft(); }

// A read of registers 2000 and 2001 on a thread of its own, with `meanwhile` run beside it, waited
// for as long as the test may still take; a read not ended by then is ended by interrupting the
// link. Whether it ended in time, what it gave, and the milliseconds from its start to its end.
struct ReadOnItsOwn {
  bool ended = false;
  bool ok = false;
  int ms = 0;
};
ReadOnItsOwn ReadBeside(ModbusLink& link, int timeoutMs, const std::function<void()>& meanwhile = {}) {
  ReadOnItsOwn result;
  const auto started = Clock::now();
  std::future<int> read = std::async(std::launch::async, [&] {
    uint8_t data[4];
    const bool ok = ReadHoldingRegisters(link, 1, 2000, 2, data, timeoutMs, false);
    result.ms = ElapsedMs(started);
    return ok ? 1 : 0;
  });
  if (meanwhile) meanwhile();
  result.ended = read.wait_until(testsupport::TestDeadline()) == std::future_status::ready;
  if (!result.ended) link.Interrupt();
  result.ok = read.get() != 0;
  return result;
}

// Value of registers 2k, 2k+1 in the independent slaves.
float PeerValue(int k) { return static_cast<float>(k) / 2.0f + 0.25f; }

float BigEndianFloat(const uint8_t* b) {
  uint32_t bits = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

void ExpectPeerValues(const uint8_t* data, int firstRegister, int registers) {
  for (int r = 0; r < registers; r += 2)
    EXPECT_EQ(BigEndianFloat(data + 2 * r), PeerValue((firstRegister + r) / 2)) << "register " << firstRegister + r;
}

// The link made for a fake slave of the given transport.
struct Transport {
  const char* name;
  bool serial;
};
[[maybe_unused]] void PrintTo(const Transport& t, std::ostream* os) { *os << t.name; }

std::unique_ptr<ModbusLink> LinkTo(const FakeRtuSlave& slave, bool serial) {
  if (serial) return std::make_unique<SerialLink>(DcbEx{}, slave.DevicePath());
  return std::make_unique<TcpLink>("127.0.0.1", slave.Port());
}

}  // namespace

TEST(TrendLinkFrame, ReadRequestIsEightBytesWithCrcLowByteFirst) {
  uint8_t frame[8];
  BuildReadRequest(1, 2000, 10, frame);
  const uint8_t expected[8] = {0x01, 0x03, 0x07, 0xD0, 0x00, 0x0A, 0xC5, 0x40};
  EXPECT_EQ(0, std::memcmp(frame, expected, 8));
  // Only the low 16 bits of start and quantity travel.
  BuildReadRequest(7, 0x12345, 0x10004, frame);
  EXPECT_EQ(frame[2], 0x23);
  EXPECT_EQ(frame[3], 0x45);
  EXPECT_EQ(frame[4], 0x00);
  EXPECT_EQ(frame[5], 0x04);
}

TEST(TrendLinkFrame, QuantityOutsideOneRequestIsRefusedBeforeSending) {
  auto slave = FakeRtuSlave::ListenTcp();
  TcpLink link("127.0.0.1", slave->Port());
  ASSERT_TRUE(link.Open());
  std::vector<uint8_t> data(1024);
  EXPECT_EQ(kReadRefused, ReadHoldingRegistersOutcome(link, 1, 0, 0, data.data(), 500, false));
  EXPECT_EQ(kReadRefused, ReadHoldingRegistersOutcome(link, 1, 0, 400, data.data(), 500, false));
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(slave->Requests().empty());
}

class TrendLinkFaults : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    slave_ = GetParam().serial ? FakeRtuSlave::OnPty() : FakeRtuSlave::ListenTcp();
    slave_->SetRegister(2000, 0x1234);
    slave_->SetRegister(2001, 0x5678);
    link_ = LinkTo(*slave_, GetParam().serial);
    ASSERT_TRUE(link_->Open());
  }
  std::unique_ptr<FakeRtuSlave> slave_;
  std::unique_ptr<ModbusLink> link_;
};

TEST_P(TrendLinkFaults, EachFaultGivesItsOutcomeAndLeavesTheLinkAsItShould) {
  struct Case {
    Fault fault;
    ReadOutcome outcome;
    bool openAfter;
    bool waited;  // the read ends when its timeout is over: a short one
  };
  const Case cases[] = {
      {Fault::None, kReadOk, true, false},
      {Fault::Split, kReadOk, true, false},
      {Fault::Exception, kReadException, true, false},
      {Fault::WrongFunction, kReadWrongFunction, true, false},
      {Fault::BadCrc, kReadBadCrc, false, false},
      {Fault::WrongUnit, kReadWrongSlave, false, false},
      {Fault::Partial, kReadNoBody, false, true},
      {Fault::Silence, kReadNoAnswer, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    uint8_t data[4] = {};
    ReadOutcome outcome = kReadNoAnswer;
    // Half an answer is told from none only when its first half came within the timeout: should a
    // busy machine have kept it back that long, the read is made again with twice the time.
    for (int timeout = c.waited ? 300 : AnswerWaitMs();; timeout *= 2) {
      if (!link_->IsOpen()) {
        ASSERT_TRUE(link_->Open());
      }
      slave_->QueueFault(c.fault);
      outcome = ReadHoldingRegistersOutcome(*link_, 1, 2000, 2, data, timeout, false);
      if (c.fault != Fault::Partial || outcome != kReadNoAnswer || timeout > testsupport::MillisecondsLeft() / 2) break;
    }
    if (c.fault == Fault::Partial && GetParam().serial) {
      // The serial line reads what came within its limit: half an answer is a partial one.
      EXPECT_TRUE(outcome == kReadNoBody || outcome == kReadPartial) << outcome;
    } else {
      EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(link_->IsOpen(), c.openAfter);
    if (c.outcome == kReadOk) {
      const uint8_t expected[4] = {0x12, 0x34, 0x56, 0x78};
      EXPECT_EQ(0, std::memcmp(data, expected, 4));
    }
  }
}

TEST_P(TrendLinkFaults, ExceptionKeepsTheConnectionForTheNextRequest) {
  slave_->QueueFault(Fault::Exception);
  uint8_t data[4];
  EXPECT_FALSE(ReadHoldingRegisters(*link_, 1, 2000, 2, data, AnswerWaitMs(), false));
  EXPECT_TRUE(link_->IsOpen());
  EXPECT_TRUE(ReadHoldingRegisters(*link_, 1, 2000, 2, data, AnswerWaitMs(), true));
  // The swap flag exchanges the two bytes of every register.
  const uint8_t swapped[4] = {0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(0, std::memcmp(data, swapped, 4));
  EXPECT_EQ(slave_->Requests().size(), 2u);
  if (!GetParam().serial) {
    EXPECT_EQ(slave_->Connections(), 1);
  }
}

// A late answer is taken while the read still waits for it; with none, the read ends once its
// timeout is over (not before) and closes the link.
TEST_P(TrendLinkFaults, AnswerWithinTheTimeoutIsTakenAndSilenceEndsAfterIt) {
  slave_->SetLateMs(500);
  slave_->QueueFault(Fault::Late);
  uint8_t data[4];
  EXPECT_TRUE(ReadHoldingRegisters(*link_, 1, 2000, 2, data, AnswerWaitMs(), false));

  slave_->QueueFault(Fault::Silence);
  const ReadOnItsOwn silent = ReadBeside(*link_, 1000);
  EXPECT_TRUE(silent.ended) << "the read outlasted the test's time";
  EXPECT_FALSE(silent.ok);
  EXPECT_GE(silent.ms, 950);
  EXPECT_FALSE(link_->IsOpen());
}

// An interrupt ends a wait that only it can end in time: the read's timeout is beyond the test's.
// It comes once the slave has the request, while the read waits for the answer.
TEST_P(TrendLinkFaults, InterruptEndsAWaitAtOnce) {
  slave_->QueueFault(Fault::Silence);
  const size_t before = slave_->Requests().size();
  const ReadOnItsOwn read = ReadBeside(*link_, 2 * AnswerWaitMs(), [&] {
    EXPECT_TRUE(testsupport::WaitUntil([&] { return slave_->Requests().size() > before; })) << "no request came";
    link_->Interrupt();
  });
  EXPECT_TRUE(read.ended) << "the interrupt did not end the wait";
  EXPECT_FALSE(read.ok);
}

INSTANTIATE_TEST_SUITE_P(Transports, TrendLinkFaults,
                         ::testing::Values(Transport{"tcp", false}, Transport{"pty", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrendLinkOpen, MissingSerialPortAndRefusedTcpPortStayClosed) {
  SerialLink serial(DcbEx{}, "/dev/orvisto-no-such-port");
  EXPECT_FALSE(serial.Open());
  EXPECT_FALSE(serial.IsOpen());
  uint8_t b[1] = {0};
  EXPECT_FALSE(serial.Send(b, 1));
  EXPECT_EQ(serial.Receive(b, 1, 10), 0u);

  TcpLink tcp("127.0.0.1", static_cast<uint16_t>(trendtest::FreeTcpPort()));
  EXPECT_FALSE(tcp.Open());
  EXPECT_FALSE(tcp.IsOpen());
  TcpLink badAddress("not-an-address", 502);
  EXPECT_FALSE(badAddress.Open());
}

TEST(TrendLinkOpen, ComPortNumbersMapToDevices) {
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(11), "/dev/ttyS10");
  setenv("VANDREL_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(SerialDevicePath(3), "/dev/ttyUSB0");
  unsetenv("VANDREL_COM3");
}

TEST(TrendLinkOpen, SerialSettingsAreAcceptedByThePort) {
  auto slave = FakeRtuSlave::OnPty();
  for (DcbEx dcb : {DcbEx{9600, 1, 0, 8, 0, 0}, DcbEx{19200, 1, 1, 7, 2, 0}, DcbEx{128000, 1, 2, 8, 1, 0}}) {
    SerialLink link(dcb, slave->DevicePath());
    EXPECT_TRUE(link.Open()) << dcb.BaudRate;
    // Not shared: nobody else opens the line while the link holds it.
    SerialLink second(dcb, slave->DevicePath());
    EXPECT_FALSE(second.Open());
    uint8_t data[4];
    EXPECT_TRUE(ReadHoldingRegisters(link, 1, 0, 2, data, AnswerWaitMs(), false));
  }
}

TEST(TrendLinkPeers, PymodbusOverTcpWithRtuFrames) {
  const int port = trendtest::FreeTcpPort();
  trendtest::PeerProcess peer({"/usr/bin/python3", TREND_PYMODBUS_SLAVE, "tcp", std::to_string(port)});
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(trendtest::WaitForTcpPort(port));
  TcpLink link("127.0.0.1", static_cast<uint16_t>(port));
  ASSERT_TRUE(link.Open());
  uint8_t data[2 * 124];
  ASSERT_TRUE(ReadHoldingRegisters(link, 1, 2000, 10, data, AnswerWaitMs(), false));
  ExpectPeerValues(data, 2000, 10);
  ASSERT_TRUE(ReadHoldingRegisters(link, 1, 100, 124, data, AnswerWaitMs(), false));
  ExpectPeerValues(data, 100, 124);
  // Registers the slave does not have draw an exception; the connection stays.
  EXPECT_EQ(kReadException, ReadHoldingRegistersOutcome(link, 1, 60000, 10, data, AnswerWaitMs(), false));
  EXPECT_TRUE(link.IsOpen());
  std::vector<uint8_t> big(2 * 125);
  EXPECT_TRUE(ReadHoldingRegisters(link, 1, 0, 125, big.data(), AnswerWaitMs(), false));
  EXPECT_TRUE(link.IsOpen());
}

TEST(TrendLinkPeers, PymodbusOnASerialLine) {
  trendtest::PtyCable cable;
  trendtest::PeerProcess peer({"/usr/bin/python3", TREND_PYMODBUS_SLAVE, "serial", cable.EndA()});
  ASSERT_TRUE(peer.Started());
  SerialLink link(DcbEx{19200, 1, 0, 8, 0, 0}, cable.EndB());
  ASSERT_TRUE(link.Open());
  uint8_t data[2 * 40];
  bool ok = false;
  // The peer needs a moment to start, as long as the test may take; the first answers may be lost.
  testsupport::WaitUntil([&] {
    if (!link.IsOpen() && !link.Open()) return false;
    ok = ReadHoldingRegisters(link, 1, 2000, 40, data, 500, false);
    return ok;
  });
  ASSERT_TRUE(ok);
  ExpectPeerValues(data, 2000, 40);
  ASSERT_TRUE(ReadHoldingRegisters(link, 1, 10, 4, data, AnswerWaitMs(), false));
  ExpectPeerValues(data, 10, 4);
}

TEST(TrendLinkPeers, LibmodbusSlaveOnAPseudoTerminal) {
  trendtest::PeerProcess peer({TREND_LIBMODBUS_SLAVE}, true);
  ASSERT_TRUE(peer.Started());
  ASSERT_FALSE(peer.FirstLine().empty());
  SerialLink link(DcbEx{19200, 1, 0, 8, 0, 0}, peer.FirstLine());
  ASSERT_TRUE(link.Open());
  uint8_t data[2 * 124];
  ASSERT_TRUE(ReadHoldingRegisters(link, 1, 2000, 124, data, AnswerWaitMs(), false));
  ExpectPeerValues(data, 2000, 124);
  // Registers beyond the slave's table draw an exception; the line stays open.
  EXPECT_EQ(kReadException, ReadHoldingRegistersOutcome(link, 1, 9000, 2, data, AnswerWaitMs(), false));
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(ReadHoldingRegisters(link, 1, 0, 2, data, AnswerWaitMs(), false));
  ExpectPeerValues(data, 0, 2);
  // Another unit stays silent: no answer, link closed for the next cycle to reopen.
  EXPECT_FALSE(ReadHoldingRegisters(link, 2, 2000, 2, data, 200, false));
  EXPECT_FALSE(link.IsOpen());
}
