// libFuzzer harness for the operand and constant codecs. Two small memory maps (one per operand
// word layout) are read once from embedded "ManagerVar.xml" texts. The first input byte picks the
// map, the data type and what the rest is: an operand or constant text, a format text, or an
// operand word. Besides not crashing, canonical forms must be stable: a normalised operand or a
// checked constant normalises / checks to itself. An operand text also goes through the slots of
// instructions, picked by the data type bits: what each takes and the refusal that names it, alone
// and beside other definitions of its name, which must name the text; a text written as a local
// variable's name ("#V") is never read as an address.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/manager_var_reader.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "platform/text_codec.h"

namespace {

// The map chosen when the selector's low bit is 0. Two regions share the name T in different areas
// and slots, and the slot-15 constant region lists no accesses.
const char kByteMap[] = R"(<?xml version="1.0" encoding="utf-8"?>
<ManagerVar FxMode="0" Prefix8="8#" Prefix10="10#" Prefix16="16#" PrefixAutoBase="10">
  <Region Slot="0" Name="I" Area="Di" AreaBegin="0" AreaEnd="16" Use="AV" OffsetBase="10" BitOffsetBase="10">
    <Access Name="" Width="Bit" Step="Byte" Offset="Byte"/>
    <Access Name="B" Width="Byte" Step="Byte" Offset="Byte"/>
    <Access Name="W" Width="Word" Step="Byte" Offset="Byte"/>
  </Region>
  <Region Slot="1" Name="V" Area="Ro" AreaBegin="0" AreaEnd="8192" Use="AVP" OffsetBase="10" BitOffsetBase="10">
    <Access Name="" Width="Bit" Step="Byte" Offset="Byte"/>
    <Access Name="B" Width="Byte" Step="Byte" Offset="Byte"/>
    <Access Name="W" Width="Word" Step="Byte" Offset="Byte"/>
    <Access Name="D" Width="Dword" Step="Byte" Offset="Byte"/>
    <Access Name="X" Width="Bit" Step="Word" Offset="Word"/>
  </Region>
  <Region Slot="2" Name="AI" Area="Ri" AreaBegin="0" AreaEnd="64" Use="V" OffsetBase="10">
    <Access Name="W" Width="Word" Step="Word" Offset="Byte"/>
  </Region>
  <Region Slot="3" Name="T" Area="Di" AreaBegin="0" AreaEnd="32" Use="V" OffsetBase="10">
    <Access Name="" Width="Bit" Step="Bit" Offset="Bit"><Marker Begin="-1" End="5" BitBegin="-1" BitEnd="0" Value="low"/></Access>
  </Region>
  <Region Slot="4" Name="T" Area="Ri" AreaBegin="0" AreaEnd="512" Use="V" OffsetBase="10">
    <Access Name="" Width="Word" Step="Word" Offset="Word"/>
  </Region>
  <Region Slot="5" Name="Q" Area="Do" AreaBegin="0" AreaEnd="8" Use="V" OffsetBegin="100" OffsetBase="8" OffsetLength="3">
    <Access Name="" Width="Word" Step="Word" Offset="Bit"/>
  </Region>
  <Region Slot="14" Name="L" Area="Local" AreaBegin="0" AreaEnd="64" Use="AVP" OffsetBase="10" BitOffsetBase="10">
    <Access Name="B" Width="Byte" Step="Byte" Offset="Byte"/>
    <Access Name="D" Width="Dword" Step="Byte" Offset="Byte"/>
  </Region>
  <Region Slot="15" Name="K" Area="Const"/>
</ManagerVar>
)";

// The map chosen when the selector's low bit is 1. It has an empty Prefix8 and letter prefixes for
// bases 10 and 16. Several regions list two or three accesses with the same empty name that differ
// only in width.
const char kFxMap[] = R"(<?xml version="1.0" encoding="utf-8"?>
<ManagerVar FxMode="1" Prefix8="" Prefix10="K" Prefix16="H" PrefixAutoBase="10">
  <Region Slot="0" Name="X" Area="Di" AreaBegin="0" AreaEnd="16" Use="V" GroupEnable="1" OffsetBase="8">
    <Access Name="" Width="Bit" Step="Bit" Offset="Bit"/>
    <Access Name="" Width="Word" Step="Bit" Offset="Bit"/>
  </Region>
  <Region Slot="2" Name="M" Area="Do" AreaBegin="0" AreaEnd="1024" Use="V" GroupEnable="1" OffsetBase="10">
    <Access Name="" Width="Bit" Step="Bit" Offset="Bit"><Marker Begin="8000" End="8001" BitBegin="-1" BitEnd="-1" Value="run"/></Access>
    <Access Name="" Width="Word" Step="Bit" Offset="Bit"/>
    <Access Name="" Width="Dword" Step="Bit" Offset="Bit"/>
  </Region>
  <Region Slot="8" Name="D" Area="Ro" AreaBegin="0" AreaEnd="8192" Use="VZ" OffsetBase="10">
    <Access Name="" Width="Word" Step="Word" Offset="Word"/>
    <Access Name="" Width="Dword" Step="Word" Offset="Word"/>
  </Region>
  <Region Slot="9" Name="V" Area="Ro" AreaBegin="0" AreaEnd="16" Use="V" OffsetBase="10">
    <Access Name="" Width="Word" Step="Word" Offset="Word"/>
  </Region>
  <Region Slot="11" Name="L" Area="Local" AreaBegin="0" AreaEnd="64" Use="V" OffsetBase="10">
    <Access Name="" Width="Word" Step="Word" Offset="Word"/>
  </Region>
  <Region Slot="12" Name="K" Area="Const"/>
</ManagerVar>
)";

// ReadManagerVar takes a path, so the text is written to a unique temporary file under TMPDIR, or
// /tmp when TMPDIR is unset or empty. The file is read and then removed. Any failure to create,
// write or parse aborts, so a broken fixture stops the run at once.
Brenno::MemoryAreaManager LoadEmbedded(const char* text) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_operand_XXXXXX";
  // mkstemp replaces the trailing XXXXXX of name in place, which is why the writable buffer from
  // name.data() is passed.
  int fd = mkstemp(name.data());
  if (fd < 0) std::abort();
  const size_t length = std::strlen(text);
  // A short write aborts just like a failed mkstemp.
  if (write(fd, text, length) != static_cast<ssize_t>(length)) std::abort();
  close(fd);
  Brenno::MemoryAreaManager manager;
  try {
    Brenno::ReadManagerVar(manager, *platform::Utf8ToWide(name));
  } catch (const Brenno::ExceptionError&) {
    std::abort();  // the embedded maps are well formed
  }
  // Reached only after a successful read; on the abort paths the file stays behind.
  std::remove(name.c_str());
  return manager;
}

// Function-local statics: each map is parsed once per process, on the first call, and every later
// input shares it. Any value of which other than 0 gives the second map.
const Brenno::MemoryAreaManager& Map(int which) {
  static const Brenno::MemoryAreaManager byteMap = LoadEmbedded(kByteMap);
  static const Brenno::MemoryAreaManager fxMap = LoadEmbedded(kFxMap);
  return which == 0 ? byteMap : fxMap;
}

// Six fixed formats that FuzzOperandText and FuzzWord try in turn. The last two hold several
// colon-separated groups split by "-" or "+", the others one.
const wchar_t* const kFormats[] = {L"Tv:", L"Bv:", L"Wvz:", L"Dcavp:", L"Bv:-:Lv:", L"Dv:+:Vvd:Lpd:"};

void FuzzOperandText(const Brenno::MemoryAreaManager& manager, const std::wstring& text) {
  Brenno::OperandAddress address;
  if (Brenno::ScanOperandText(text, address)) {
    std::wstring printed;
    Brenno::PrintOperandAddress(address, printed);
  }
  // Normalisation rewrites its argument. normal keeps the first result so a second pass on a copy
  // can be compared with it; anything but the same text aborts.
  std::wstring normal = text;
  if (Brenno::NormalizeOperandText(manager, normal)) {
    std::wstring again = normal;
    if (!Brenno::NormalizeOperandText(manager, again) || again != normal) std::abort();
  }
  for (const wchar_t* format : kFormats) {
    Brenno::OperandWord word = 0;
    // A word parsed under a format must print back under that same format. Only success is
    // checked, not the printed text.
    if (Brenno::ParseOperandText(text, manager, format, word)) {
      std::wstring shown;
      if (!Brenno::FormatOperandWord(manager, format, word, shown)) std::abort();
    }
    Brenno::OperandFields fields;
    std::wstring marker;
    // Marker matching runs only with an address the text scans to, and its result is ignored.
    if (Brenno::ScanOperandText(text, address)) Brenno::MatchOperandMarker(format, manager, address, fields, marker);
  }
}

// Slots of instructions over both maps: bits and digit groups (with address ranges in the bit
// regions), words and double words with constants (with value ranges), pointers and addresses.
std::vector<Brenno::OperandDef> MakeSlots() {
  // Builds one slot definition; address and value ranges default to empty.
  auto slot = [](const wchar_t* name, const wchar_t* format, int type, std::vector<Brenno::AddressRange> addresses = {},
                 std::vector<Brenno::ValueRange> ranges = {}) {
    Brenno::OperandDef def;
    def.Name = name;
    def.Capacity = format;
    def.Const = type;
    def.Addresses = std::move(addresses);
    def.Ranges = std::move(ranges);
    return def;
  };
  // Eight slots, two of them named D and one with an empty name. FuzzSlotRefusal indexes them with
  // the data type 0..10 modulo 8, so types 8, 9 and 10 reuse slots 0, 1 and 2.
  return {
      slot(L"D", L"Tv:+:Xv:Mv:Iv:Tv:", Brenno::kDataTypeBit, {{L"M8", L"M8"}, {L"M15", L"M19"}, {L"T3", L"T9"}}),
      slot(L"D", L"Wv:+:Xvz:Mvz:Dvz:Vv:", Brenno::kDataTypeInt, {{L"M8", L"M8"}, {L"M15", L"M40"}}),
      slot(L"K", L"Wvc:+:Dv:Tv:", Brenno::kDataTypeInt, {}, {{1, 32767}}),
      slot(L"S", L"Dvzc:+:Xvz:Mvz:Dvz:", Brenno::kDataTypeDint, {{L"D10", L"D20"}}),
      slot(L"N", L"Bvc:", Brenno::kDataTypeByte, {}, {{-8, -1}, {1, 8}}),
      slot(L"IN", L"Dvpc:", Brenno::kDataTypeReal),
      slot(L"", L"Dva:-:Lvd:", Brenno::kDataTypeDword, {{L"VB4", L"VB9"}}),
      slot(L"Q", L"Wv:+:Qv:AIv:", Brenno::kDataTypeWord, {{L"Q104", L"Q110"}}),
  };
}

void FuzzSlotRefusal(const Brenno::MemoryAreaManager& manager, int pick, const std::wstring& text) {
  static const std::vector<Brenno::OperandDef> slots = MakeSlots();
  // Neighbouring slots wrap around: pick 7 gives slot 7 with slot 0 as other.
  const Brenno::OperandDef& slot = slots[static_cast<size_t>(pick) % slots.size()];
  const Brenno::OperandDef& other = slots[static_cast<size_t>(pick + 1) % slots.size()];
  // Each refusal message must contain the whole input text, or the run aborts.
  const auto names = [&text](const std::wstring& refusal) {
    if (refusal.find(text) == std::wstring::npos) std::abort();
  };
  // These three only need not crash; their results are ignored.
  Brenno::SlotTakesText(manager, slot, text);
  Brenno::SlotAddressText(manager, slot, text);
  Brenno::SlotTakesOperand(manager, slot, text);
  // A local variable's name ("#V") is no address, whatever its letters spell.
  const size_t mark = !text.empty() && (text[0] == L'&' || text[0] == L'*') ? 1 : 0;
  Brenno::OperandAddress scanned;
  // A '#' text must neither scan as an address nor count as written as an operand of the slot.
  // Because of short-circuiting, WrittenAsOperand runs here only when the scan fails.
  if (text.size() > mark && text[mark] == L'#' &&
      (Brenno::ScanOperandText(text, scanned) || Brenno::WrittenAsOperand(manager, slot, text))) {
    std::abort();
  }
  Brenno::WrittenAsOperand(manager, slot, text);
  std::wstring hint;
  Brenno::DescribeOperandSlot(hint, slot, manager, L", ");
  // The refusal for operand 0 with no other definitions around it.
  names(Brenno::DescribeRefusedOperand(manager, L"OP", slot, 0, text));
  // Beside a definition of the same count that reads the operands the other way round and a
  // longer one.
  Brenno::RefusalContext context;
  // The text sits beside a fixed constant. The others are one two-operand definition with the
  // chosen pair swapped and one three-operand definition.
  context.operands = {text, L"K1"};
  context.chosen = {&slot, &other};
  context.others = {{&other, &slot}, {&slot, &other, &slot}};
  names(Brenno::DescribeRefusedOperand(manager, L"OP", slot, 0, text, context));
  // Narrowed to the text alone, while others still holds the earlier definitions; the message must
  // still name the text.
  context.operands = {text};
  context.chosen = {&slot};
  names(Brenno::DescribeRefusedOperand(manager, L"OP", slot, 0, text, context));
  Brenno::FunStlRecord first;
  first.Operands = {slot, other};
  Brenno::FunStlRecord second;
  second.Operands = {other, slot};
  // Two records whose operands are the same pair in opposite order, each offered the text for both
  // positions.
  Brenno::ChooseStlDefinition({&first, &second}, {text, text}, manager);
  // Asks about position 1, which holds "K1", while the fuzzed text stands at position 0.
  Brenno::SlotInInstruction(manager, {&slot, &other}, {text, L"K1"}, 1);
}

void FuzzConstantText(const Brenno::MemoryAreaManager& manager, int dataType, const std::wstring& text) {
  std::wstring checked = text;
  // On success the text is rewritten in place. Checking that result again must succeed and leave
  // it unchanged; the same rule holds for the operand form below.
  if (Brenno::CheckConstantText(manager, checked, dataType)) {
    std::wstring again = checked;
    if (!Brenno::CheckConstantText(manager, again, dataType) || again != checked) std::abort();
  }
  std::wstring operand = text;
  if (Brenno::CheckConstantOperand(manager, dataType, operand)) {
    std::wstring again = operand;
    if (!Brenno::CheckConstantOperand(manager, dataType, again) || again != operand) std::abort();
  }
  Brenno::ConstantOperand value;
  // Any value that parses must format, though the formatted text is not compared with the input.
  if (Brenno::ParseConstantOperand(value, manager, dataType, text)) {
    std::wstring shown;
    if (!Brenno::FormatConstantOperand(manager, value, dataType, shown)) std::abort();
  }
}

// The format text comes from the input and may be malformed, so ExceptionFormatError is expected
// and dropped. Any other exception escapes to the fuzzer. Matching uses the fixed address VB10, so
// only the format varies.
void FuzzFormatText(const Brenno::MemoryAreaManager& manager, int dataType, const std::wstring& format) {
  try {
    std::wstring description;
    Brenno::DescribeOperandFormat(description, format, manager, L"\r\n", dataType);
    std::vector<Brenno::OperandCandidate> candidates;
    Brenno::GroupOperandCandidates(manager, format, candidates);
    Brenno::OperandFields fields;
    Brenno::OperandAddress address;
    if (Brenno::ScanOperandText(L"VB10", address)) {
      Brenno::MatchOperandTextWithFormat(format, manager, address, fields);
    }
  } catch (const Brenno::ExceptionFormatError&) {
  }
}

void FuzzWord(const Brenno::MemoryAreaManager& manager, const uint8_t* data, size_t size) {
  // Only the first four bytes are used, copied in host byte order; the rest of the input is
  // ignored.
  if (size < 4) return;
  Brenno::OperandWord word = 0;
  std::memcpy(&word, data, 4);
  try {
    std::wstring text;
    // A word that converts to text must convert back, but the word read back is not compared with
    // the original.
    if (Brenno::OperandWordToText(manager, text, word)) {
      Brenno::OperandWord again = 0;
      if (!Brenno::OperandTextToWord(text, manager, again)) std::abort();
    }
    for (const wchar_t* format : kFormats) Brenno::FormatOperandWord(manager, format, word, text);
  } catch (const Brenno::ExceptionLogicError&) {
    // A kind code the layout does not define.
  }
  Brenno::OperandFields fields;
  // The raw unpack and repack must return exactly the original word for every four-byte input.
  // This holds even when the conversions above threw, because this part runs after the try block.
  Brenno::UnpackOperandWordRaw(word, manager, fields);
  Brenno::OperandWord packed = 0;
  Brenno::PackOperandWordRaw(packed, manager, fields);
  if (packed != word) std::abort();
}

}  // namespace

// Bit 0 of the selector picks the map and the top two bits pick the mode. The data type (selector
// >> 1) % 11 overlaps both. For example, 0x85 (133) gives the second map, type 66 % 11 = 0 and
// mode 2, the format path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const Brenno::MemoryAreaManager& manager = Map(selector & 1);
  const int dataType = (selector >> 1) % 11;
  const std::wstring text = platform::FromUtf8Lossy(
      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  // Modes 0 and 1, half of all selectors, run the operand, constant and slot checks on the same
  // text.
  switch (selector >> 6) {
    case 0:
    case 1:
      FuzzOperandText(manager, text);
      FuzzConstantText(manager, dataType, text);
      FuzzSlotRefusal(manager, dataType, text);
      break;
    case 2:
      FuzzFormatText(manager, dataType, text);
      break;
    default:
      // The word path works on the raw bytes after the selector; the decoded text is not used.
      FuzzWord(manager, data + 1, size - 1);
      break;
  }
  return 0;
}
