// The checks and conversions behind the communication and curve dialogs.
#include <gtest/gtest.h>

#include "trend/config/dialog_checks.h"
#include "viewer_language.h"

using namespace vandrel;

namespace {

// Fields come from the default settings and are checked to be on interface 0, the TCP one. Each
// case starts from this accepted form.
CommSetFields GoodTcp() {
  CommSetFields f = CommSetFieldsFrom(TrendSettings());
  EXPECT_EQ(f.Interface, 0);
  return f;
}

}  // namespace

TEST(TrendCommSetChecks, FirstFailingCheckGivesItsMessage) {
  const trendtest::ViewerLanguage chinese(platform::kLanguageChinese);
  // Both timeout bounds, 50 and 3600000, are accepted, as is port 65535. An IP of only blanks is
  // refused, while interface 1 skips the IP check.
  const struct {
    void (*edit)(CommSetFields&);
    const wchar_t* message;  // nullptr: accepted
  } cases[] = {
      {[](CommSetFields&) {}, nullptr},
      {[](CommSetFields& f) { f.Interface = -1; }, L"请选择通讯接口！"},
      {[](CommSetFields& f) { f.TimeoutText = L"49"; }, L"请正确输入超时时间，范围为50 ～ 3600000(毫秒)！"},
      {[](CommSetFields& f) { f.TimeoutText = L"3600001"; }, L"请正确输入超时时间，范围为50 ～ 3600000(毫秒)！"},
      {[](CommSetFields& f) { f.TimeoutText = L"abc"; }, L"请正确输入超时时间，范围为50 ～ 3600000(毫秒)！"},
      {[](CommSetFields& f) { f.TimeoutText = L"50"; }, nullptr},
      {[](CommSetFields& f) { f.TimeoutText = L"3600000"; }, nullptr},
      {[](CommSetFields& f) { f.HostIpText = L"   "; }, L"请输入要连接的从站IP地址！"},
      {[](CommSetFields& f) { f.HostPortText = L"0"; }, L"请正确输入从站端口，不允许为0！"},
      {[](CommSetFields& f) { f.HostPortText = L"65536"; }, L"请正确输入从站端口，不允许为0！"},
      {[](CommSetFields& f) { f.HostPortText = L"65535"; }, nullptr},
      // The serial interface ignores the TCP fields but needs all five lists.
      {[](CommSetFields& f) { f.Interface = 1; f.HostIpText = L""; }, nullptr},
      {[](CommSetFields& f) { f.Interface = 1; f.Parity = -1; }, L"请正确设置串口参数！"},
      {[](CommSetFields& f) { f.Interface = 1; f.ComPort = -1; f.TimeoutText = L"1"; },
       L"请正确输入超时时间，范围为50 ～ 3600000(毫秒)！"},
  };
  // Each case edits one or two fields, and only the first failing check's message is returned. The
  // checks run in the order interface, timeout, IP, port, then serial lists. The last case shows
  // this, with a serial list and the timeout both wrong but only the timeout reported.
  for (size_t i = 0; i < std::size(cases); ++i) {
    CommSetFields f = GoodTcp();
    cases[i].edit(f);
    auto message = CheckCommSetFields(f);
    if (cases[i].message) {
      // value_or turns an accepted result into readable text when a message was expected.
      EXPECT_EQ(message.value_or(L"(accepted)"), cases[i].message) << i;
    } else {
      EXPECT_FALSE(message.has_value()) << i;
    }
  }
}

TEST(TrendCommSetChecks, FieldsAndSettingsConvertBothWays) {
  // Only interface 0 enables the TCP fields; -1 does not.
  EXPECT_TRUE(TcpFieldsEnabled(0));
  EXPECT_FALSE(TcpFieldsEnabled(1));
  EXPECT_FALSE(TcpFieldsEnabled(-1));
  EXPECT_EQ(BaudIndexOf(9600), 3);
  // A rate missing from the list falls back to index 3, the one for 9600. An index outside the
  // list gives 9600.
  EXPECT_EQ(BaudIndexOf(1234), 3);
  EXPECT_EQ(BaudIndexOf(256000), 9);
  EXPECT_EQ(BaudAt(7), 115200);
  EXPECT_EQ(BaudAt(42), 9600);

  TrendSettings s;
  s.DCBEx = DcbEx{19200, 4, 1, 7, 2, 0};
  // Port number 4 shows as index 3, and 7 data bits shows as index 0.
  CommSetFields f = CommSetFieldsFrom(s);
  EXPECT_EQ(f.ComPort, 3);
  EXPECT_EQ(f.Baud, 4);
  EXPECT_EQ(f.DataBits, 0);
  EXPECT_EQ(f.StopBits, 2);
  EXPECT_EQ(f.Parity, 1);
  f.Interface = 1;
  f.Baud = 7;
  f.DataBits = 1;
  f.TimeoutText = L"700";
  f.HostIpText = L" 10.0.0.9 ";
  // The IP text is trimmed, baud index 7 becomes 115200 and data-bits index 1 becomes 8. The other
  // DcbEx values are unchanged.
  TrendSettings out = CommSettingsFrom(f, s);
  EXPECT_EQ(out.MBType, 1);
  EXPECT_EQ(out.Timeout, 700);
  EXPECT_EQ(out.HostIP, "10.0.0.9");
  EXPECT_EQ(out.DCBEx, (DcbEx{115200, 4, 1, 8, 2, 0}));
}

TEST(TrendCurveParamChecks, FirstFailingCheckGivesItsMessage) {
  const trendtest::ViewerLanguage chinese(platform::kLanguageChinese);
  const wchar_t* dev = L"请正确输入设备号，范围为1 ～ 127 ！";
  const wchar_t* start = L"请正确输入寄存器首地址";
  const wchar_t* count = L"请正确输入数据总长度，范围为1 ～ 1000 ！";
  const wchar_t* block = L"请正确输入数据块长度，范围为2 ～ 128的偶数 ！";
  // The field order is device, start, count, block length, then data type index. Device runs 1 to
  // 127, count 1 to 1000, and block is an even number from 2 to 128. A start of 0, a device of "x"
  // and a data type of -1 are refused.
  const struct {
    CurveParamFields fields;
    const wchar_t* message;
  } cases[] = {
      {{L"1", L"2000", L"500", L"32", 0}, nullptr},
      {{L"127", L"1", L"1000", L"128", 1}, nullptr},
      {{L"0", L"2000", L"500", L"32", 0}, dev},
      {{L"200", L"2000", L"500", L"32", 0}, dev},
      {{L"x", L"2000", L"500", L"32", 0}, dev},
      {{L"1", L"0", L"500", L"32", 0}, start},
      {{L"1", L"2000", L"0", L"32", 0}, count},
      {{L"1", L"2000", L"1001", L"32", 0}, count},
      {{L"1", L"2000", L"500", L"31", 0}, block},
      {{L"1", L"2000", L"500", L"130", 0}, block},
      {{L"1", L"2000", L"500", L"0", 0}, block},
      {{L"1", L"2000", L"500", L"32", -1}, L"请选择数据类型！"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto message = CheckCurveParamFields(cases[i].fields);
    if (cases[i].message) {
      EXPECT_EQ(message.value_or(L"(accepted)"), cases[i].message) << i;
    } else {
      EXPECT_FALSE(message.has_value()) << i;
    }
  }
}

TEST(TrendCurveParamChecks, AcceptedFieldsEditTheCurveAndShowInItsRow) {
  const trendtest::ViewerLanguage chinese(platform::kLanguageChinese);
  TrendCurve c;
  ApplyCurveParamFields({L"5", L"3000", L"20", L"16", 1}, c);
  EXPECT_EQ(c.DevNo, 5);
  EXPECT_EQ(c.Start, 3000);
  EXPECT_EQ(c.Count, 20);
  EXPECT_EQ(c.BlockNum, 16);
  EXPECT_EQ(c.DataType, 1);
  // RegType is not among the fields, yet it is 3 after the edit.
  EXPECT_EQ(c.RegType, 3);
  // The row shows the start with an MD prefix and the data type by its name, which changes with
  // DataType.
  EXPECT_EQ(CurveListRow(c), (std::vector<std::wstring>{L"5", L"MD3000", L"20", L"16", L"单精度浮点数(交换)"}));
  c.DataType = 0;
  EXPECT_EQ(CurveListRow(c)[4], L"单精度浮点数");
}

// The checks and the lists speak the viewer's language: the same fields in English.
TEST(TrendDialogChecks, SpeakTheViewersLanguage) {
  // The same checks run with the English language set.
  const trendtest::ViewerLanguage english(platform::kLanguageEnglish);
  CommSetFields comm = GoodTcp();
  comm.TimeoutText = L"49";
  EXPECT_EQ(CheckCommSetFields(comm).value_or(L""), L"Type a timeout of 50 ~ 3600000 (ms).");
  comm = GoodTcp();
  comm.HostPortText = L"0";
  EXPECT_EQ(CheckCommSetFields(comm).value_or(L""), L"Type the slave's port, 1 ~ 65535.");
  EXPECT_EQ(CheckCurveParamFields({L"1", L"2000", L"500", L"31", 0}).value_or(L""),
            L"Type a block length of 2 ~ 128, an even number.");
  EXPECT_EQ(InterfaceChoices(), (std::vector<std::wstring>{L"ModbusTCP", L"Modbus serial"}));
  TrendCurve c;
  c.DataType = 1;
  EXPECT_EQ(CurveListRow(c)[4], L"REAL (words swapped)");
}
