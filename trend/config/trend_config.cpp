/*
 * Reads and writes the viewer's configuration in an INI file: communication settings in section
 * "ComSet" and the curve list in section "Trend", with one numbered key per curve field. Reading
 * supplies defaults for missing keys and repairs values that would not fit a curve. Each save
 * first loads the existing file, rewrites only its own section through SaveSections, and then
 * writes the whole file back. A file that cannot be read is therefore never replaced.
 */
#include "trend/config/trend_config.h"

#include <algorithm>
#include <cstring>

#include "platform/file_util.h"
#include "platform/language.h"

namespace vandrel {

namespace {

constexpr const char* kComSet = "ComSet";
constexpr const char* kTrend = "Trend";

// Key("Start", 2) gives "Start2"; all fields of curve n share the suffix n.
std::string Key(const char* name, size_t n) { return name + std::to_string(n); }

// DCBEx is stored as its 24 bytes, each integer lowest byte first.
void DcbToBytes(const DcbEx& dcb, uint8_t out[24]) {
  // Six fields of 4 bytes fill the 24 bytes in this order; BaudRate 9600 (0x2580) becomes 0x80,
  // 0x25, 0, 0 at offsets 0..3.
  const int32_t values[6] = {dcb.BaudRate, dcb.Port, dcb.Parity, dcb.ByteSize, dcb.StopBits, dcb.Reserved};
  for (int i = 0; i < 6; ++i) {
    const auto v = static_cast<uint32_t>(values[i]);
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

// The inverse of DcbToBytes: each group of four bytes is assembled lowest byte first and
// reinterpreted as a signed int32.
DcbEx DcbFromBytes(const uint8_t in[24]) {
  int32_t values[6];
  for (int i = 0; i < 6; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(in[4 * i + b]) << (8 * b);
    values[i] = static_cast<int32_t>(v);
  }
  return DcbEx{values[0], values[1], values[2], values[3], values[4], values[5]};
}

}  // namespace

// Every curve starts with kCurvePointSlots point slots, whatever its Count.
TrendCurve::TrendCurve() : Points(kCurvePointSlots) {}

// Compares only the definition fields; the collected Points take no part.
bool TrendCurve::SameDefinition(const TrendCurve& o) const {
  return Start == o.Start && Count == o.Count && DevNo == o.DevNo && BlockNum == o.BlockNum &&
         RegType == o.RegType && DataType == o.DataType && Color == o.Color;
}

uint8_t NormaliseBlockNum(int32_t value) {
  // Clearing the low bit rounds down in two's complement: 33 gives 32 and -3 gives -4. Results
  // outside 2..128 fall back to 32, so 1, 0 and 130 all become 32.
  const int32_t even = value - (value & 1);  // rounds down for negative values too
  return (even < 2 || even > 128) ? 32 : static_cast<uint8_t>(even);
}

void ReadTrendConfig(const platform::IniFile& ini, TrendSettings& settings, CurveList& curves) {
  // Cleared first, so a file with no curves leaves an empty list rather than the caller's old one.
  curves.clear();
  settings.MBType = ini.GetInt(kComSet, "MBType", 0);
  settings.Timeout = ini.GetInt(kComSet, "Timeout", 1000);
  settings.HostIP = ini.GetString(kComSet, "HostIP", "127.0.0.1", 31);
  settings.HostPort = static_cast<uint16_t>(ini.GetInt(kComSet, "HostPort", 20086));
  uint8_t dcb[24];
  // Without a readable DCBEx entry, the serial settings already in `settings` stay as they are.
  if (ini.GetStruct(kComSet, "DCBEx", dcb, sizeof dcb)) settings.DCBEx = DcbFromBytes(dcb);

  const int32_t count = ini.GetInt(kTrend, "Count", 0);
  if (count <= 0) return;
  // At most kMaxCurvesInFile curves are read, whatever Count says; keys numbered at or beyond the
  // count taken are ignored.
  const int32_t taken = std::min(count, kMaxCurvesInFile);
  for (int32_t i = 0; i < taken; ++i) {
    const auto n = static_cast<size_t>(i);
    auto curve = std::make_unique<TrendCurve>();
    curve->Start = ini.GetInt(kTrend, Key("Start", n), 2000);
    // A curve holds at most its point slots.
    curve->Count = std::clamp(ini.GetInt(kTrend, Key("Count", n), 500), 0, kCurvePointSlots);
    curve->Color = ini.GetInt(kTrend, Key("Color", n), 500);
    curve->DevNo = static_cast<uint8_t>(ini.GetInt(kTrend, Key("DevNo", n), 1));
    curve->BlockNum = NormaliseBlockNum(ini.GetInt(kTrend, Key("BlockNum", n), 32));
    curve->RegType = static_cast<uint8_t>(ini.GetInt(kTrend, Key("RegType", n), 3));
    curve->DataType = static_cast<uint8_t>(ini.GetInt(kTrend, Key("DataType", n), 0));
    curves.push_back(std::move(curve));
  }
}

void WriteCommSettings(platform::IniFile& ini, const TrendSettings& settings) {
  ini.SetInt(kComSet, "MBType", settings.MBType);
  // Written as unsigned, matching how the communication dialog shows the timeout.
  ini.SetInt(kComSet, "Timeout", static_cast<uint32_t>(settings.Timeout));
  ini.SetString(kComSet, "HostIP", settings.HostIP);
  ini.SetInt(kComSet, "HostPort", settings.HostPort);
  uint8_t dcb[24];
  DcbToBytes(settings.DCBEx, dcb);
  ini.SetStruct(kComSet, "DCBEx", dcb, sizeof dcb);
}

void WriteTrendCurves(platform::IniFile& ini, const CurveList& curves) {
  ini.SetInt(kTrend, "Count", static_cast<int64_t>(curves.size()));
  for (size_t n = 0; n < curves.size(); ++n) {
    const TrendCurve& c = *curves[n];
    // Written as unsigned, as the curve dialog shows it.
    ini.SetInt(kTrend, Key("Start", n), static_cast<uint32_t>(c.Start));
    ini.SetInt(kTrend, Key("Count", n), c.Count);
    ini.SetInt(kTrend, Key("Color", n), c.Color);
    ini.SetInt(kTrend, Key("DevNo", n), c.DevNo);
    ini.SetInt(kTrend, Key("BlockNum", n), c.BlockNum);
    ini.SetInt(kTrend, Key("RegType", n), c.RegType);
    ini.SetInt(kTrend, Key("DataType", n), c.DataType);
  }
}

void LoadTrendConfig(const std::wstring& path, TrendSettings& settings, CurveList& curves) {
  platform::IniFile ini;
  // A missing or unreadable file is read as an empty one, so every value takes its default.
  if (!ini.Load(path)) ini = platform::IniFile();
  // Reset first, so settings absent from the file get TrendSettings' defaults rather than earlier
  // values.
  settings = TrendSettings();
  ReadTrendConfig(ini, settings, curves);
}

namespace {

// Reads the file, lets `write` change its sections and writes it back whole.
template <typename Write>
bool SaveSections(const std::wstring& path, std::wstring* reason, Write write) {
  platform::IniFile ini;
  if (!ini.Load(path)) {
    // Its other lines would be lost with a file written afresh.
    if (reason) {
      *reason = platform::FolderExists(path) ? platform::PickText(L"It is a folder", L"这是一个文件夹")
                                             : platform::PickText(L"The file there cannot be read", L"现有文件无法读取");
    }
    return false;
  }
  write(ini);
  platform::FileWriteFailure failure;
  if (ini.Save(path, failure)) return true;
  // The reason text follows the current language.
  if (reason) *reason = platform::FileWriteFailureReason(failure, platform::CurrentLanguage() == platform::kLanguageChinese);
  return false;
}

}  // namespace

bool SaveTrendConfig(const std::wstring& path, const CurveList& curves, std::wstring* reason) {
  return SaveSections(path, reason, [&](platform::IniFile& ini) { WriteTrendCurves(ini, curves); });
}

bool SaveCommSettings(const std::wstring& path, const TrendSettings& settings, std::wstring* reason) {
  return SaveSections(path, reason, [&](platform::IniFile& ini) { WriteCommSettings(ini, settings); });
}

// The reason is a phrase from SaveSections; the result wraps it with the path into the message
// shown to the user.
std::wstring SaveFailedMessage(const std::wstring& path, const std::wstring& reason) {
  if (platform::CurrentLanguage() == platform::kLanguageChinese) {
    return L"配置未能保存到“" + path + L"”：" + reason + L"。\n请排除问题后再保存，或取消。";
  }
  return L"The settings were not saved to \"" + path + L"\": " + reason + L".\nMend that and save again, or cancel.";
}

}  // namespace vandrel
