/*
 * Tests the operand layer from end to end: text is tokenized and scanned into an OperandAddress,
 * matched against a memory map into OperandFields, packed into an OperandWord, and turned back
 * into text. Two fixture maps are shared by the tests: TypeA, which has no digit groups or index
 * registers, and TypeFx, which has both. Round trips check each conversion against its inverse.
 * Range descriptions, marker lookups and the two word layouts are tested alongside, including the
 * limits at which packing refuses a field instead of cutting it.
 */
#include "core/env/operand_address.h"

#include <gtest/gtest.h>

#include <cwctype>

#include "core/env/exception_error.h"
#include "core/env/operand_word.h"
#include "memory_map_test_support.h"

using namespace Brenno;

namespace {

// The function-local static loads the fixture on the first call and keeps it for the whole run. It
// is handed out by const reference, so a test that must edit a map copies it first, as the
// packing-limits test does.
const MemoryAreaManager& TypeA() {
  static const MemoryAreaManager manager = memorymaptest::LoadFixtureManager("TypeA");
  return manager;
}
const MemoryAreaManager& TypeFx() {
  static const MemoryAreaManager manager = memorymaptest::LoadFixtureManager("TypeFx");
  return manager;
}

// A missing region throws, so a mistyped name fails the test at once instead of yielding a
// reference to nothing.
const MemoryRegion& RegionNamed(const MemoryAreaManager& manager, const std::wstring& name) {
  for (const MemoryRegion& region : manager.Regions) {
    if (region.Name == name) return region;
  }
  throw std::runtime_error("no region");
}

// Used only to label failing expectations with the input text, since gtest messages are narrow
// strings.
std::string Narrow(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

}  // namespace

// Tokens are a prefix ("", "&" or "*"), the upper-cased area letters, the number, then any
// letter/number modifier pairs. Missing parts are filled in: "I" gains number "0", and "I0." gains
// bit "0". The empty text yields only two tokens, and a leading digit stays in the area token, as
// in "2X1".
TEST(OperandAddress, Tokenize) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> tokens;
  } const cases[] = {
      {L"I", {L"", L"I", L"0"}},
      {L"I.3", {L"", L"I", L"0", L".", L"3"}},
      {L"VB100", {L"", L"VB", L"100"}},
      {L"K4M10", {L"", L"K", L"4", L"M", L"10"}},
      {L"D100Z1", {L"", L"D", L"100", L"Z", L"1"}},
      {L"&vb1", {L"&", L"VB", L"1"}},
      {L"*VD2", {L"*", L"VD", L"2"}},
      {L"I0.", {L"", L"I", L"0", L".", L"0"}},
      {L"5", {L"", L"", L"5"}},
      {L"2X1", {L"", L"2X", L"1"}},
      {L"", {L"", L"0"}},
  };
  // Each failure names its input, so the loop still shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(TokenizeOperandText(c.text), c.tokens) << Narrow(c.text);
}

// The last two fields are the digit-group count and the index register, with -1 meaning absent. Z
// registers read as 0..7 and V registers as 8..15: "D0V7" gives 15, and a bare "Z" or "V" means
// register 0 or 8. Z8, K0, K9 and an index on a bit or an address are refused.
TEST(OperandAddress, ScanAndPrint) {
  struct Case {
    const wchar_t* text;
    bool scans;
    OperandAddress address;
    const wchar_t* printed;
  } const cases[] = {
      {L"i0.0", true, {kKindValue, L"I", L"0", L"0", -1, -1}, L"I0.0"},
      {L"I 0 . 0", true, {kKindValue, L"I", L"0", L"0", -1, -1}, L"I0.0"},
      {L"I", true, {kKindValue, L"I", L"0", L"", -1, -1}, L"I0"},
      {L"I0.", true, {kKindValue, L"I", L"0", L"0", -1, -1}, L"I0.0"},
      {L"&VB100", true, {kKindAddress, L"VB", L"100", L"", -1, -1}, L"&VB100"},
      {L"*VD200", true, {kKindPointer, L"VD", L"200", L"", -1, -1}, L"*VD200"},
      {L"K4M10", true, {kKindValue, L"M", L"10", L"", 4, -1}, L"K4M10"},
      {L"D0Z1", true, {kKindIndexed, L"D", L"0", L"", -1, 1}, L"D0Z1"},
      {L"D0Z", true, {kKindIndexed, L"D", L"0", L"", -1, 0}, L"D0Z"},
      {L"D0V", true, {kKindIndexed, L"D", L"0", L"", -1, 8}, L"D0V"},
      {L"D0V7", true, {kKindIndexed, L"D", L"0", L"", -1, 15}, L"D0V7"},
      {L"D0Z1.3", true, {kKindIndexed, L"D", L"0", L"3", -1, 1}, L"D0Z1.3"},
      {L"I0.0Z1", false, {}, nullptr},
      {L"D0Z8", false, {}, nullptr},
      {L"&D0Z1", false, {}, nullptr},
      {L"K9M10", false, {}, nullptr},
      {L"K0M10", false, {}, nullptr},
      {L"VB1A", false, {}, nullptr},
      // A local variable's mark: #V names a variable, not V0.
      {L"#V", false, {}, nullptr},
      {L"&#VB0", false, {}, nullptr},
  };
  for (const Case& c : cases) {
    OperandAddress address;
    ASSERT_EQ(ScanOperandText(c.text, address), c.scans) << Narrow(c.text);
    if (!c.scans) continue;
    EXPECT_EQ(address, c.address) << Narrow(c.text);
    std::wstring printed;
    ASSERT_TRUE(PrintOperandAddress(address, printed));
    EXPECT_EQ(printed, c.printed);
  }
  // Kind code 3 cannot be printed; the "keep" sentinel shows that a failed print writes nothing to
  // the output.
  std::wstring printed = L"keep";
  EXPECT_FALSE(PrintOperandAddress({3, L"V", L"0", L"", -1, -1}, printed));
  EXPECT_EQ(printed, L"keep");
}

// Operands as the program holds them (capitals, digits, ".") are read without copying their parts;
// the same texts typed in small letters are read through a copy: both read alike, and a text that
// is no operand leaves the address as it was.
TEST(OperandAddress, StoredAndTypedTextsScanAlike) {
  // The list mixes operands and non-operands so that both paths are compared, including the empty
  // text, stray punctuation and repeated modifiers.
  for (const wchar_t* text :
       {L"I0.0", L"I", L"I.3", L"I0.", L".5", L"VB100", L"&VB100", L"*VD200", L"K4M10", L"K8X0", L"D0Z1", L"D0Z",
        L"D0V7", L"D0Z1.3", L"V10.15", L"SMB0", L"2X1", L"5", L"", L".", L"K4", L"I0.0Z1", L"D0Z8", L"&D0Z1",
        L"K9M10", L"K0M10", L"VB1A", L"A1B2C3D4E5", L"K4M10Z2.3.4", L"K4M10Z1.3", L"&*VB1", L"VB1&"}) {
    std::wstring typed = text;
    // Lower-casing forces the path that copies parts, while the original text takes the path that
    // reads in place.
    for (wchar_t& c : typed) c = static_cast<wchar_t>(std::towlower(c));
    // Every field is set away from its default, so any write made by a failing scan would show up
    // in the comparison below.
    const OperandAddress untouched{kKindPointer, L"Q", L"9", L"1", 2, 3};
    OperandAddress stored = untouched;
    OperandAddress read = untouched;
    const bool scans = ScanOperandText(text, stored);
    EXPECT_EQ(ScanOperandText(typed, read), scans) << Narrow(text);
    EXPECT_EQ(read, stored) << Narrow(text);
    if (!scans) {
      EXPECT_EQ(stored, untouched) << Narrow(text);
    }
  }
}

// Text -> fields -> word -> text on the fixture maps, in both word layouts.
TEST(OperandAddress, TextToWordAndBack) {
  // The worked positions follow from the maps. T37 is 4 x 8 + 5, so byte 4, bit 5. Fx X/Y numbers
  // are octal: Y177 = 127 = 15 x 8 + 7. K4M10 has bit 10 = byte 1, bit 2, and group 3 (K minus
  // one). D words are two bytes, so D100 is byte 200 and D4095 is byte 8190.
  struct Case {
    bool fx;
    const wchar_t* text;
    OperandFields fields;  // kind, slot, width, byte, bit, group, index
    const wchar_t* canonical;
  } const cases[] = {
      {false, L"I0.0", {kKindValue, 0, kWidthBit, 0, 0, 0, 0}, L"I0.0"},
      {false, L"q15.7", {kKindValue, 1, kWidthBit, 15, 7, 0, 0}, L"Q15.7"},
      {false, L"vb0100", {kKindValue, 4, kWidthByte, 100, 0, 0, 0}, L"VB100"},
      {false, L"VW101", {kKindValue, 4, kWidthWord, 101, 0, 0, 0}, L"VW101"},
      {false, L"&VB100", {kKindAddress, 4, kWidthByte, 100, 0, 0, 0}, L"&VB100"},
      {false, L"*VD200", {kKindPointer, 4, kWidthDword, 200, 0, 0, 0}, L"*VD200"},
      {false, L"*AC1", {kKindPointer, 11, kWidthDword, 4, 0, 0, 0}, L"*AC1"},
      {false, L"AIW2", {kKindValue, 5, kWidthWord, 2, 0, 0, 0}, L"AIW2"},
      {false, L"T37", {kKindValue, 7, kWidthBit, 4, 5, 0, 0}, L"T37"},
      {false, L"SM0.1", {kKindValue, 3, kWidthBit, 0, 1, 0, 0}, L"SM0.1"},
      {false, L"LD60", {kKindValue, 14, kWidthDword, 60, 0, 0, 0}, L"LD60"},
      {true, L"X17", {kKindValue, 0, kWidthBit, 1, 7, 0, 0}, L"X17"},
      {true, L"y177", {kKindValue, 1, kWidthBit, 15, 7, 0, 0}, L"Y177"},
      {true, L"K4M10", {kKindValue, 2, kWidthWord, 1, 2, 3, 0}, L"K4M10"},
      {true, L"K8M0", {kKindValue, 2, kWidthDword, 0, 0, 7, 0}, L"K8M0"},
      {true, L"K2X4", {kKindValue, 0, kWidthWord, 0, 4, 1, 0}, L"K2X4"},
      {true, L"M8000", {kKindValue, 2, kWidthBit, 1000, 0, 0, 0}, L"M8000"},
      {true, L"D0Z1", {kKindIndexed, 8, kWidthWord, 0, 0, 0, 1}, L"D0Z1"},
      {true, L"D4095V", {kKindIndexed, 8, kWidthWord, 8190, 0, 0, 8}, L"D4095V"},
      {true, L"D100", {kKindValue, 8, kWidthWord, 200, 0, 0, 0}, L"D100"},
      {true, L"T5", {kKindValue, 4, kWidthBit, 0, 5, 0, 0}, L"T5"},
  };
  for (const Case& c : cases) {
    const MemoryAreaManager& manager = c.fx ? TypeFx() : TypeA();
    OperandAddress address;
    OperandFields fields;
    ASSERT_TRUE(ScanOperandText(c.text, address)) << Narrow(c.text);
    ASSERT_TRUE(MatchOperandText(fields, manager, address)) << Narrow(c.text);
    EXPECT_EQ(fields, c.fields) << Narrow(c.text);
    // OperandTextToWord works from the text on its own; the word starts at zero so the result owes
    // nothing to earlier cases.
    OperandWord word = 0;
    ASSERT_TRUE(OperandTextToWord(c.text, manager, word));
    OperandFields unpacked;
    UnpackOperandWord(word, manager, unpacked);
    // The plain layout carries no group or index, so those two are taken from the expectation
    // rather than compared.
    if (!c.fx) unpacked.group = c.fields.group, unpacked.index = c.fields.index;
    EXPECT_EQ(unpacked, c.fields) << Narrow(c.text);
    std::wstring text;
    ASSERT_TRUE(OperandWordToText(manager, text, word)) << Narrow(c.text);
    EXPECT_EQ(text, c.canonical);
    // NormalizeOperandText rewrites the text in place, so mixed case and leading zeros ("vb0100")
    // must come out canonical.
    std::wstring normal = c.text;
    ASSERT_TRUE(NormalizeOperandText(manager, normal));
    EXPECT_EQ(normal, c.canonical);
  }
}

// Each text must be refused by both the word conversion and normalization. Normalization must also
// leave the refused string exactly as given.
TEST(OperandAddress, TextsThatAreNoOperand) {
  struct Case {
    bool fx;
    const wchar_t* text;
  } const cases[] = {
      {false, L"I0.8"},     // bit beyond the byte
      {false, L"I16.0"},    // beyond the region
      {false, L"I0"},       // bit part missing
      {false, L"VB100.1"},  // superfluous bit part
      {false, L"&VW100"},   // an address needs a byte access
      {false, L"*VW200"},   // a pointer needs a double word
      {false, L"&AIW0"},    // kind not in the region's Use
      {false, L"AIW1"},     // Step Word needs an even position
      {false, L"VD8189"},   // last double word is VD8188
      {false, L"VB8192"},
      {false, L"K4M10"},    // no digit groups in this map
      {false, L"D0Z1"},     // no index registers here
      {false, L"10Z1"},
      {true, L"X18"},       // not an octal number: refused, not read as X1
      {true, L"X200"},      // beyond 16 bytes
      {true, L"M10.1"},
      {true, L"K9M10"},
      {true, L"&D0Z1"},
      {true, L"D0Z8"},
      {true, L"D4096"},
      {true, L"D0Z1.3"},    // an indexed word has no bit part
  };
  for (const Case& c : cases) {
    const MemoryAreaManager& manager = c.fx ? TypeFx() : TypeA();
    OperandWord word = 0;
    EXPECT_FALSE(OperandTextToWord(c.text, manager, word)) << Narrow(c.text);
    std::wstring text = c.text;
    EXPECT_FALSE(NormalizeOperandText(manager, text));
    EXPECT_EQ(text, c.text);
  }
}

// On Fx M, the bit access (shape A) takes plain numbers and the word access (shape C) demands a K
// prefix. Each access refuses the other form.
TEST(OperandAddress, AccessShapesAndDigitGroups) {
  const MemoryRegion& m = RegionNamed(TypeFx(), L"M");
  const MemoryAccess& bitAccess = m.Accesses[0];
  const MemoryAccess& wordAccess = m.Accesses[1];
  EXPECT_EQ(ShapeOfAccess(bitAccess), AccessShape::A);
  EXPECT_EQ(ShapeOfAccess(wordAccess), AccessShape::C);
  OperandAddress address;
  OperandFields fields;
  ASSERT_TRUE(ScanOperandText(L"M10", address));
  EXPECT_FALSE(ComputeOperandOffset(m, wordAccess, address, fields));  // digit groups required
  ASSERT_TRUE(ScanOperandText(L"K4M10", address));
  EXPECT_FALSE(ComputeOperandOffset(m, bitAccess, address, fields));   // not allowed on bits
  ASSERT_TRUE(ComputeOperandOffset(m, wordAccess, address, fields));
  // K4 is stored as group 3, one less than the digit count.
  EXPECT_EQ(fields.group, 3);

  // A shape-B bit access that counts in words: V10.15 is byte 2 x 10 + 1, bit 7.
  MemoryRegion v = RegionNamed(TypeA(), L"V");
  // The access counts positions in words while addressing single bits. V10.15 is therefore byte 2
  // x 10 + 15 / 8 = 21 and bit 15 % 8 = 7. V10.16 overruns the 16 bits of a word.
  MemoryAccess wordBits{L"", kWidthBit, kWidthWord, kWidthWord, {}};
  ASSERT_TRUE(ScanOperandText(L"V10.15", address));
  ASSERT_TRUE(ComputeOperandOffset(v, wordBits, address, fields));
  EXPECT_EQ(fields.byte, 21);
  EXPECT_EQ(fields.bit, 7);
  OperandAddress built;
  // Building goes back from the byte and bit to the word number and the bit within the word.
  ASSERT_TRUE(BuildOperandAddress(fields, wordBits, v, built));
  EXPECT_EQ(built.number, L"10");
  EXPECT_EQ(built.bit, L"15");
  ASSERT_TRUE(ScanOperandText(L"V10.16", address));
  EXPECT_FALSE(ComputeOperandOffset(v, wordBits, address, fields));

  // A word whose digit groups are wider than its access has no text: K8 on a Word access would
  // not read back.
  OperandWord word = 0;
  // Group 7 means K8, 8 x 4 = 32 bits, which is more than a Word access holds, so no text is
  // produced. Group 1 (K2) fits: byte 1, bit 2 is M10.
  PackOperandWord(word, TypeFx(), {kKindValue, 2, kWidthWord, 1, 2, 7, 0});
  std::wstring text = L"keep";
  EXPECT_FALSE(OperandWordToText(TypeFx(), text, word));
  PackOperandWord(word, TypeFx(), {kKindValue, 2, kWidthWord, 1, 2, 1, 0});
  ASSERT_TRUE(OperandWordToText(TypeFx(), text, word));
  EXPECT_EQ(text, L"K2M10");

  // Width Bit with only one of Step and Offset Bit has no shape.
  EXPECT_EQ(ShapeOfAccess({L"", kWidthBit, kWidthBit, kWidthByte, {}}), AccessShape::None);
  EXPECT_EQ(ShapeOfAccess({L"", kWidthWord, kWidthBit, kWidthByte, {}}), AccessShape::None);
}

// The number is the bit index, with byte 31, bit 7 giving 31 x 8 + 7 = 255. It is printed in the
// region's base and zero-padded to OffsetLength digits, giving "0ff". OffsetBegin shifts the
// printed number, so bit 1 prints as 101, and X99 lies below that start.
TEST(OperandAddress, NumbersPrintWithRadixAndLength) {
  MemoryRegion region;
  region.Name = L"X";
  region.AreaEnd = 64;
  region.Use = kKindValue;
  region.OffsetBase = 16;
  region.OffsetLength = 3;
  region.OffsetBegin = 0;
  MemoryAccess access{L"", kWidthBit, kWidthBit, kWidthBit, {}};
  OperandAddress address;
  ASSERT_TRUE(BuildOperandAddress({kKindValue, 0, kWidthBit, 31, 7, 0, 0}, access, region, address));
  EXPECT_EQ(address.number, L"0ff");
  region.OffsetBase = 10;
  region.OffsetLength = 0;
  region.OffsetBegin = 100;
  ASSERT_TRUE(BuildOperandAddress({kKindValue, 0, kWidthBit, 0, 1, 0, 0}, access, region, address));
  EXPECT_EQ(address.number, L"101");
  // Numbers below the region's first number are no operand.
  OperandFields fields;
  ASSERT_TRUE(ScanOperandText(L"X99", address));
  EXPECT_FALSE(ComputeOperandOffset(region, access, address, fields));
}

// The last entry is the final start position at which the whole access still fits. On Fx M,
// K4M8176 + 16 and K8M8160 + 32 both end at bit 8192. VD8188 is the last double word of an
// 8192-byte V, and AIW steps by two.
TEST(OperandAddress, AccessRanges) {
  struct Case {
    bool fx;
    const wchar_t* region;
    size_t access;
    const wchar_t* first;
    const wchar_t* last;
  } const cases[] = {
      {false, L"I", 0, L"I0.0", L"I15.7"},
      {false, L"V", 2, L"VW0", L"VW8190"},
      {false, L"V", 3, L"VD0", L"VD8188"},
      {false, L"AI", 0, L"AIW0", L"AIW62"},
      {false, L"T", 0, L"T0", L"T255"},
      {true, L"X", 0, L"X0", L"X177"},
      {true, L"M", 1, L"K4M0", L"K4M8176"},
      {true, L"M", 2, L"K8M0", L"K8M8160"},
      {true, L"D", 1, L"D0", L"D4094"},
  };
  for (const Case& c : cases) {
    const MemoryRegion& region = RegionNamed(c.fx ? TypeFx() : TypeA(), c.region);
    std::wstring first;
    std::wstring last;
    // The two texts are returned through the out-parameters; the call itself is not checked.
    DescribeAccessRange(region, region.Accesses[c.access], first, last);
    EXPECT_EQ(first, c.first) << Narrow(c.region);
    EXPECT_EQ(last, c.last) << Narrow(c.region);
  }
}

// A lookup succeeds even when no marker matches. It then overwrites the "old" value with an empty
// string, so stale text never survives.
TEST(OperandAddress, MarkerValues) {
  const MemoryRegion& sm = RegionNamed(TypeA(), L"SM");
  const MemoryRegion& m = RegionNamed(TypeFx(), L"M");
  struct Case {
    const MemoryRegion* region;
    const wchar_t* text;
    const wchar_t* value;
  } const cases[] = {
      {&sm, L"SM0.0", L"Always on"}, {&sm, L"SM0.1", L"First scan"}, {&sm, L"SM0.2", L""},
      {&sm, L"SM1.0", L""},          {&m, L"M8000", L"RUN monitor"}, {&m, L"M8001", L""},
  };
  for (const Case& c : cases) {
    OperandAddress address;
    ASSERT_TRUE(ScanOperandText(c.text, address));
    std::wstring value = L"old";
    EXPECT_TRUE(FindMarkerValue(address, *c.region, c.region->Accesses[0], value));
    EXPECT_EQ(value, c.value) << Narrow(c.text);
  }
  // -1 in either field of a pair drops that condition; the last matching marker wins.
  MemoryAccess access;
  // X25 gets the later "twenties" marker. X99 falls outside the second marker, so only the first
  // supplies a value.
  access.Markers = {{-1, 10, -1, -1, L"any"}, {20, 30, -1, -1, L"twenties"}};
  MemoryRegion region;
  region.OffsetBase = 10;
  OperandAddress address;
  ASSERT_TRUE(ScanOperandText(L"X25", address));
  std::wstring value;
  FindMarkerValue(address, region, access, value);
  EXPECT_EQ(value, L"twenties");
  ASSERT_TRUE(ScanOperandText(L"X99", address));
  FindMarkerValue(address, region, access, value);
  EXPECT_EQ(value, L"any");
}

// In the plain layout the byte position fills the top 16 bits (0x0064 = 100). In the Fx layout it
// starts at bit 19: 0x005012B9 >> 19 = 10.
TEST(OperandWord, PackingLayouts) {
  MemoryAreaManager fx0;
  MemoryAreaManager fx1;
  fx1.FxMode = 1;
  OperandWord word = 0;
  PackOperandWord(word, fx0, {kKindValue, 3, kWidthByte, 100, 0, 0, 0});
  EXPECT_EQ(word, 0x00640131u);
  PackOperandWord(word, fx1, {kKindIndexed, 5, kWidthWord, 10, 0, 3, 1});
  EXPECT_EQ(word, 0x005012B9u);

  OperandFields fields;
  UnpackOperandWord(0x005012B9u, fx1, fields);
  EXPECT_EQ(fields, (OperandFields{kKindIndexed, 5, kWidthWord, 10, 0, 3, 1}));
  // An all-ones position unpacks intact, showing that the plain layout keeps the full 16-bit byte
  // field and the 4-bit width.
  UnpackOperandWord(0xFFFF7F42u, fx0, fields);
  EXPECT_EQ(fields, (OperandFields{kKindPointer, 4, 15, 0xFFFF, 7, 0, 0}));

  // Words holding a kind code their layout does not accept make unpack throw instead of returning
  // fields. Pack likewise refuses Indexed in the plain layout and Address or Pointer in the Fx
  // layout.
  EXPECT_THROW(UnpackOperandWord(0x3u, fx0, fields), ExceptionLogicError);
  EXPECT_THROW(UnpackOperandWord(0x2u, fx1, fields), ExceptionLogicError);
  EXPECT_THROW(UnpackOperandWord(0x3u, fx1, fields), ExceptionLogicError);
  EXPECT_THROW(PackOperandWord(word, fx0, {kKindIndexed, 0, 0, 0, 0, 0, 0}), ExceptionLogicError);
  EXPECT_THROW(PackOperandWord(word, fx1, {kKindAddress, 0, 0, 0, 0, 0, 0}), ExceptionLogicError);
  EXPECT_THROW(PackOperandWord(word, fx1, {kKindPointer, 0, 0, 0, 0, 0, 0}), ExceptionLogicError);

  // The raw forms copy the kind code as it stands.
  PackOperandWordRaw(word, fx0, {3, 1, kWidthBit, 2, 3, 0, 0});
  EXPECT_EQ(word, 0x00023013u);
  UnpackOperandWordRaw(word, fx0, fields);
  EXPECT_EQ(fields.kind, 3);
}

// Each case is one past a field's limit: plain byte 65535 and slot 15; Fx byte 8191, slot 31, bit
// 7 and group 7. A negative byte is refused too. The word keeps 0x12345678 after each throw, so
// packing writes nothing when it refuses.
TEST(OperandWord, PositionsBeyondTheirFieldAreRefusedNotCut) {
  MemoryAreaManager fx0;
  MemoryAreaManager fx1;
  fx1.FxMode = 1;
  OperandWord word = 0x12345678u;
  struct Case {
    const MemoryAreaManager* manager;
    OperandFields fields;
  } const cases[] = {
      {&fx0, {kKindValue, 0, kWidthByte, 65536, 0, 0, 0}},
      {&fx0, {kKindValue, 16, kWidthByte, 0, 0, 0, 0}},
      {&fx0, {kKindValue, 0, kWidthByte, -1, 0, 0, 0}},
      {&fx1, {kKindValue, 0, kWidthWord, 8192, 0, 0, 0}},
      {&fx1, {kKindValue, 32, kWidthWord, 0, 0, 0, 0}},
      {&fx1, {kKindValue, 0, kWidthBit, 0, 8, 0, 0}},
      {&fx1, {kKindValue, 0, kWidthWord, 0, 0, 8, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(PackOperandWord(word, *c.manager, c.fields), ExceptionLogicError);
    EXPECT_EQ(word, 0x12345678u);
  }
  // The largest accepted values land entirely in the top bits, proving the limits are exact and
  // not off by one.
  PackOperandWord(word, fx0, {kKindValue, 15, kWidthByte, 65535, 0, 0, 0});
  EXPECT_EQ(word >> 16, 0xFFFFu);
  PackOperandWord(word, fx1, {kKindValue, 31, kWidthWord, 8191, 0, 0, 0});
  EXPECT_EQ(word >> 19, 8191u);

  // A map whose region reaches beyond the word: the text is an operand of the map, but it cannot
  // be packed, and the conversion says so instead of writing another address.
  MemoryAreaManager big = TypeFx();
  for (MemoryRegion& region : big.Regions) {
    if (region.Name == L"D") region.AreaEnd = 20000;
  }
  // D4095 is byte 8190, which fits the Fx byte field.
  EXPECT_TRUE(OperandTextToWord(L"D4095", big, word));
  // D4096 is byte 8192, one past the Fx limit. The conversion must throw and name that byte
  // position; FAIL is reached only if nothing is thrown.
  try {
    OperandTextToWord(L"D4096", big, word);
    FAIL();
  } catch (const ExceptionLogicError& error) {
    EXPECT_NE(error.Message().find(L"byte position 8192"), std::wstring::npos) << Narrow(error.Message());
  }
}
