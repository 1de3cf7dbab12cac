/*
 * Tests the framing of one link exchange: building a request packet, wrapping it in the station
 * envelope with a CRC, and unpacking and checking the reply at each layer. Each check is run
 * against hand-built byte vectors, and `ThrownClass` reduces the exception a call raises to a
 * short tag, so that the table-driven tests can compare failures as plain strings. The last test
 * runs `ExchangePacket` against a simulated PLC to see which error classes it passes on unchanged
 * and which it rethrows as the plain exchange error.
 */
#include "core/link/link_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "core/env/exception_error.h"
#include "core/env/utilities.h"
#include "link_test_support.h"

using namespace Brenno;
using linktest::Bytes;

namespace {

std::vector<uint8_t> RequestFrame(int station, uint16_t code, uint16_t parameter, uint16_t index,
                                  const std::vector<uint8_t>& data) {
  // The packet holds the code, parameter and index header followed by the data. The envelope goes
  // around the packet, and the CRC goes after both, so that it covers the envelope too.
  std::vector<uint8_t> bytes = BuildLinkPacket(code, parameter, index, data);
  WrapEnvelope(bytes, station);
  AppendModbusCrc(bytes);
  return bytes;
}

// Which error class a call throws ("" for none).
std::string ThrownClass(const std::function<void()>& call) {
  // The catches are tried in order, so a class that matches an earlier clause is reported under
  // that clause's tag. An exception of any other class passes through to the test framework.
  try {
    call();
  } catch (const ExceptionExchCrcUnpackError&) {
    return "crc";
  } catch (const ExceptionExchModbusUnpackError&) {
    return "envelope";
  } catch (const ExceptionExchPackReceiveLengthError&) {
    return "length";
  } catch (const ExceptionExchPackReceiveCodeError&) {
    return "code";
  } catch (const ExceptionExchPackReceiveIndexError&) {
    return "index";
  } catch (const ExceptionLogicError&) {
    return "logic";
  }
  return "";
}

}  // namespace

TEST(LinkFrame, ReadStatusRequestHasTheDocumentedBytes) {
  // A packet of 6 header bytes and no data gives envelope bytes 01 0E 00 06 (station, function
  // byte, big-endian packet length), then the header, then two CRC bytes. The second check pins
  // the CRC against the standard check string, whose CRC-16/MODBUS value is 0x4B37.
  EXPECT_EQ(RequestFrame(1, 0x0A00, 0, 0x8000, {}), Bytes({0x01, 0x0E, 0x00, 0x06, 0x0A, 0x00, 0x00, 0x00, 0x80, 0x00, 0x6A, 0xC8}));
  const std::string check = "123456789";
  EXPECT_EQ(ComputeCrc16(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0x4B37);
}

TEST(LinkFrame, EnvelopeCarriesStationLowByteAndPacketLength) {
  const std::vector<uint8_t> frame = RequestFrame(0x1234, 0x0240, 0x0102, 0x0003, Bytes({0xAA, 0xBB, 0xCC}));
  // The frame is 4 envelope bytes, 6 header bytes plus 3 data bytes, and 2 CRC bytes. Only the low
  // byte 0x34 of station 0x1234 goes on the wire.
  ASSERT_EQ(frame.size(), 4u + 9u + 2u);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 13),
            Bytes({0x34, 0x0E, 0x00, 0x09, 0x02, 0x40, 0x01, 0x02, 0x00, 0x03, 0xAA, 0xBB, 0xCC}));
}

TEST(LinkFrame, ReplyEnvelopeChecks) {
  const std::vector<uint8_t> good = RequestFrame(1, 0x0A00, 0, 0x8000, Bytes({0x00, 0x01}));
  std::vector<uint8_t> badCrc = good;
  badCrc.back() ^= 1;
  // Dropping the two CRC bytes gives the same reply as it arrives without a CRC, which is the
  // `withCrc == false` form.
  std::vector<uint8_t> tcpGood(good.begin(), good.end() - 2);
  std::vector<uint8_t> badFunction = tcpGood;
  badFunction[1] = 0x0F;
  std::vector<uint8_t> badLength = tcpGood;
  badLength[3] += 1;
  // 300 is 0x12C, so its envelope carries 0x2C, and that byte never equals the station it is
  // compared against.
  const std::vector<uint8_t> station300 = RequestFrame(300, 0x0A00, 0, 0x8000, {});

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int station;
    bool withCrc;
    std::string expected;
  };
  const Case cases[] = {
      {"good serial reply", good, 1, true, ""},
      {"good tcp reply", tcpGood, 1, false, ""},
      {"one byte", Bytes({0x01}), 1, true, "crc"},
      {"empty tcp reply is a crc error", {}, 1, false, "crc"},
      {"crc mismatch", badCrc, 1, true, "crc"},
      {"envelope shorter than its header", Bytes({0x01, 0x0E, 0x00}), 1, false, "envelope"},
      {"other station", good, 2, true, "envelope"},
      {"station above 255 never matches its byte", station300, 300, true, "envelope"},
      {"function byte", badFunction, 1, false, "envelope"},
      {"length field", badLength, 1, false, "envelope"},
      {"tcp reply carrying a crc fails the length", good, 1, false, "envelope"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    EXPECT_EQ(ThrownClass([&] { UnpackReplyEnvelope(bytes, c.station, c.withCrc); }), c.expected) << c.name;
    if (c.expected.empty()) {
      // After a good reply, the vector is cut down in place to the packet alone, with the envelope
      // header and the CRC removed.
      EXPECT_EQ(bytes, Bytes({0x0A, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01})) << c.name;
    }
  }
}

TEST(LinkFrame, ReplyPacketChecksFollowTheLevel) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packet;
    int level;
    std::string expected;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"header only gives no data", Bytes({0x0A, 0x00, 0, 0, 0x80, 0x00}), 4, "", {}},
      {"parameter is not examined", Bytes({0x0A, 0x00, 0x12, 0x34, 0x80, 0x00, 7}), 4, "", Bytes({7})},
      {"short packet", Bytes({0x0A, 0x00, 0, 0, 0x80}), 4, "length", {}},
      {"refusal by another code", Bytes({0xFF, 0xFF, 0, 0, 0x80, 0x00}), 4, "code", {}},
      {"last frame without bit 15", Bytes({0x0A, 0x00, 0, 0, 0x00, 0x00}), 4, "index", {}},
      {"index not checked below level 4", Bytes({0x0A, 0x00, 0, 0, 0x00, 0x00, 9}), 3, "", Bytes({9})},
      {"code not checked below level 3", Bytes({0xFF, 0xFF, 0, 0, 0x00, 0x00}), 2, "", {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packet = c.packet;
    // The level decides how much is checked: the length is always checked, the code from level 3
    // up, and bit 15 of the index, which marks the last frame, from level 4 up. On success, the
    // 6-byte header is stripped and only the data is left.
    EXPECT_EQ(ThrownClass([&] { CheckReplyPacket(packet, c.level, 0x0A00, 0x8000); }), c.expected) << c.name;
    if (c.expected.empty()) {
      EXPECT_EQ(packet, c.data) << c.name;
    }
  }
}

TEST(LinkFrame, ExpectedLengthComesFromTheHeader) {
  // With only 2 bytes seen, the answer is 4, which is enough to read the length field. With a
  // length of 8, it is 4 + 8 + 2 CRC = 14 bytes. At offset 6 without a CRC, it is 6 + 4 + 8 = 18.
  // A wrong function byte gives 0.
  EXPECT_EQ(ExpectedEnvelopeLength(Bytes({0x01, 0x0E}), 0, true), 4u);
  EXPECT_EQ(ExpectedEnvelopeLength(Bytes({0x01, 0x0E, 0x00, 0x08}), 0, true), 14u);
  EXPECT_EQ(ExpectedEnvelopeLength(Bytes({0, 0, 0, 0, 0, 0, 0x01, 0x0E, 0x00, 0x08}), 6, false), 18u);
  EXPECT_EQ(ExpectedEnvelopeLength(Bytes({0x01, 0x0F, 0x00, 0x08}), 0, true), 0u);
}

TEST(LinkFrame, ByteReversedCodesSwapTheirUnits) {
  std::vector<uint8_t> data = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  // The codes shown select the unit that is byte-reversed: 0x0A00 leaves the data alone, while
  // 0x2A00, 0x4A00 and 0x6A00 reverse units of 2, 4 and 8 bytes.
  ReverseDataForCode(0x0A00, data);
  EXPECT_EQ(data, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  ReverseDataForCode(0x2A00, data);
  EXPECT_EQ(data, Bytes({2, 1, 4, 3, 6, 5, 8, 7}));
  data = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  ReverseDataForCode(0x4A00, data);
  EXPECT_EQ(data, Bytes({4, 3, 2, 1, 8, 7, 6, 5}));
  data = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  ReverseDataForCode(0x6A00, data);
  EXPECT_EQ(data, Bytes({8, 7, 6, 5, 4, 3, 2, 1}));
  std::vector<uint8_t> odd = Bytes({1, 2, 3});
  // A length that is not a multiple of the unit raises a logic error and leaves the data
  // unchanged.
  EXPECT_EQ(ThrownClass([&] { ReverseDataForCode(0x2A00, odd); }), "logic");
  EXPECT_EQ(odd, Bytes({1, 2, 3}));
}

TEST(LinkFrame, ExchangeRewrapsTransferErrorsButKeepsPacketErrors) {
  using linktest::SimulatedPlc;
  linktest::OpenLink link(SimulatedPlc::Transport::kUnixSocket);
  ASSERT_TRUE(link.opened);
  LinkSettings settings;
  // The faults apply to successive exchanges: the first reply has a bad CRC, and the second
  // carries a wrong index.
  link.plc.InjectFaults({SimulatedPlc::MakeFault(SimulatedPlc::FaultKind::kBadCrc),
                         SimulatedPlc::MakeFault(SimulatedPlc::FaultKind::kWrongIndex)});

  std::vector<uint8_t> data = Bytes({1, 2});
  try {
    ExchangePacket(link.env(), settings, 0x0A01, 0, 0x8000, data);
    FAIL() << "no error";
  } catch (const ExceptionExchError& e) {
    // A transfer error such as a CRC failure comes out as the plain exchange error class, keeping
    // only its message. The index error in the next call keeps its own class.
    EXPECT_EQ(typeid(e), typeid(ExceptionExchError));
    EXPECT_EQ(e.Message(), L"CRC Unpack Error");
  }
  EXPECT_EQ(data, Bytes({1, 2})) << "a failed exchange keeps the request data";
  EXPECT_THROW(ExchangePacket(link.env(), settings, 0x0A01, 0, 0x8000, data), ExceptionExchPackReceiveIndexError);

  data.clear();
  // The read comes back as {0, 1}, which shows that the earlier 0x0A01 write, whose reply failed
  // only at the index check, still reached the PLC.
  ASSERT_TRUE(linktest::Succeeds([&] { ExchangePacket(link.env(), settings, 0x0A00, 0, 0x8000, data); }));
  EXPECT_EQ(data, Bytes({0, 1})) << "the earlier write of run state 1 took effect";
}
