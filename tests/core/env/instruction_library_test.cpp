/*
 * Checks how ReadManagerFun reads an instruction library document into an InstructionLibrary: its
 * unit, statement list and ladder records, the conversion rules that join them, the subroutine
 * entries added after the file's own, the lookup functions and the definition index, and the
 * derived tables of reserved names, groups, mnemonic text and ladder catalog. Most tests write a
 * small document into a scratch folder through LibraryFile, which puts the five system units
 * first, while two read the fixture catalogs. Every read fault surfaces as ExceptionParseXmlError,
 * whose message carries the fault text and, for element faults, the file, row and column. A guard
 * restores English after tests that switch language.
 */
#include "core/env/instruction_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"

using namespace Brenno;

namespace {

struct LanguageGuard {
  // Sets the language on construction and resets it to English in the destructor.
  explicit LanguageGuard(int language) { SetCurrentLanguage(language); }
  ~LanguageGuard() { SetCurrentLanguage(kLanguageEnglish); }
};

// The conversion result is dereferenced without a check, so the text given must convert.
std::wstring Wide(const std::string& text) { return *platform::Utf8ToWide(text); }

// The five system units that every library needs exactly once; as the first units they take
// FunOrgList positions 0 to 4, so a unit from a test body starts at index 5.
const char kSysUnits[] =
    "<FunOrg>"
    "<Unit Name=\"AND\" Type=\"Sys\"/><Unit Name=\"OR\" Type=\"Sys\"/><Unit Name=\"LPS\" Type=\"Sys\"/>"
    "<Unit Name=\"LRD\" Type=\"Sys\"/><Unit Name=\"LPP\" Type=\"Sys\"/>"
    "</FunOrg>";

// A library file in a scratch folder.
class LibraryFile {
 public:
  // `body` goes inside the root element; the five system units come first unless left out.
  static std::string Document(const std::string& body, bool withSysUnits = true,
                              const std::string& rootAttributes = "") {
    // Root attributes are pasted right after the element name, so a non-empty string must begin
    // with a space.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ManagerFun" + rootAttributes + ">" +
           (withSysUnits ? kSysUnits : "") + body + "</ManagerFun>\n";
  }

  void WriteRaw(const std::string& bytes) {
    // Binary mode writes the bytes unchanged; every call overwrites the one file in the scratch
    // folder.
    std::ofstream out(dir_.File("ManagerFun.xml"), std::ios::binary);
    out << bytes;
  }
  std::wstring Path() const { return Wide(dir_.File("ManagerFun.xml")); }

  // A read fault is not caught here, so it fails the calling test.
  InstructionLibrary Read(const std::string& body, int subroutines = 0) {
    WriteRaw(Document(body));
    InstructionLibrary library;
    ReadManagerFun(library, Path(), subroutines);
    return library;
  }

  // The message of the error that reading the raw document raises; empty when it reads.
  std::wstring ErrorOf(const std::string& document, int subroutines = 0) {
    WriteRaw(document);
    InstructionLibrary library;
    try {
      // Only ExceptionParseXmlError is turned into a message; any other exception leaves the
      // helper and fails the test.
      ReadManagerFun(library, Path(), subroutines);
    } catch (const ExceptionParseXmlError& error) {
      return error.Message();
    }
    return L"";
  }

 private:
  testsupport::TempDir dir_;
};

// Builds the expected element fault: base text, then the fault text, the file and the position,
// each on its own indented line; for example ("Name error", path, 2, 0) gives "Parse XML Error", "
// Name error", "  In file \"path\"" and "  row = 2 column = 0" joined by CRLF.
std::wstring PositionDetail(const std::wstring& text, const std::wstring& path, int row, int column) {
  return L"Parse XML Error\r\n  " + text + L"\r\n  In file \"" + path + L"\"\r\n  row = " + std::to_wstring(row) +
         L" column = " + std::to_wstring(column);
}

// Collects the names of rule items in their order, for comparing rule sides.
std::vector<std::wstring> Names(const std::vector<ElementOperand>& items) {
  std::vector<std::wstring> names;
  for (const ElementOperand& item : items) names.push_back(item.Name);
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data types

TEST(DataType, IntegerRangesAndWords) {
  // The unsigned double word reaches 2^32 - 1 and the signed one 2^31 - 1.
  EXPECT_EQ(IntegerTypeMax(kDataTypeDword), 4294967295LL);
  EXPECT_EQ(IntegerTypeMax(kDataTypeDint), 2147483647LL);
  EXPECT_EQ(IntegerTypeMax(kDataTypeBit), 1);
  EXPECT_EQ(IntegerTypeRangeTable[kDataTypeDint].Minimum, -2147483648LL);
  EXPECT_EQ(IntegerTypeRangeTable[kDataTypeSint].Minimum, -128);
  // Codes outside the integer types, and the real type, are refused with a logic error carrying
  // only the bare text.
  for (int type : {-1, 10, 11}) EXPECT_THROW(IntegerTypeMax(type), ExceptionLogicError) << type;
  try {
    IntegerTypeMax(kDataTypeReal);
  } catch (const ExceptionLogicError& error) {
    EXPECT_EQ(error.Message(), L"Logic Error");
  }
  EXPECT_EQ(DataTypeFromWord(L"Udint"), kDataTypeUdint);
  EXPECT_EQ(DataTypeFromWord(L"Real"), kDataTypeReal);
  // Words are matched exactly: a lowercase first letter or a trailing space gives -1.
  EXPECT_EQ(DataTypeFromWord(L"real"), -1);
  EXPECT_EQ(DataTypeFromWord(L"Bit "), -1);
  EXPECT_STREQ(DataTypeWord(kDataTypeSint), L"Sint");
}

// ---------------------------------------------------------------------------------------------
// The fixture catalogs

TEST(InstructionLibraryFixtures, TypeAReadsWithSubroutines) {
  InstructionLibrary library;
  // Sixteen subroutines are requested, so sixteen generated entries follow the catalog's own.
  ReadManagerFun(library, Wide(testsupport::FixturePath("catalog/Orvisto/TypeA/ManagerFun.xml")), 16);
  EXPECT_EQ(library.FxMode, 0);
  EXPECT_EQ(library.SubroutineCount, 16);
  EXPECT_EQ(library.SbrParent, L"Subroutines");
  // The system unit indices point into FunOrgList.
  EXPECT_EQ(library.FunOrgList[library.SysAnd].Name, L"AND");
  EXPECT_EQ(library.FunOrgList[library.SysLpp].Name, L"LPP");

  std::vector<const FunStlRecord*> stl;
  // The output vector is replaced on each call, so it can be reused from one search to the next.
  FindStlInstructionDefs(library, L"LD", 1, stl);
  ASSERT_EQ(stl.size(), 1u);
  EXPECT_EQ(stl[0]->Slot, 1);
  EXPECT_EQ(stl[0]->Parent, L"Bit logic");
  EXPECT_EQ(stl[0]->Operands[0], (OperandDef{L"bit", L"Tv:", kDataTypeBit, 1}));
  FindStlInstructionDefs(library, L"LDB<", 2, stl);
  ASSERT_EQ(stl.size(), 1u);
  // "LDB<" with two operands resolves to its own record with slot 0x23.
  EXPECT_EQ(stl[0]->Slot, 0x23);

  std::vector<const FunLadRecord*> lad;
  FindLadElementDefs(library, LadElementKey{kLadLookCont, L" ", 0, 1, 0}, lad);
  ASSERT_EQ(lad.size(), 1u);
  EXPECT_EQ(lad[0]->Name, L"LD");
  FindLadElementDefs(library, LadElementKey{kLadLookBlock, L"CTU", 1, 1, 0}, lad);
  ASSERT_EQ(lad.size(), 1u);
  EXPECT_EQ(lad[0]->PowerIn, (std::vector<std::wstring>{L"CU", L"R"}));

  // Every rule item is resolved; the subroutine rules close each list.
  for (const auto* rules : {&library.StlToUnitRules, &library.LadToUnitRules, &library.UnitToStlRules,
                            &library.UnitToLadRules}) {
    for (const ConvertRule& rule : *rules) {
      for (const ElementOperand& item : rule.Left) EXPECT_GE(item.Slot, 0) << item.Name;
      for (const ElementOperand& item : rule.Right) EXPECT_GE(item.Slot, 0) << item.Name;
    }
    EXPECT_EQ(rules->back().Left[0].Name, L"SBR15");
  }
  // Units to statement list: "A a" (CONT a, AND) must be tried before "LD a" (CONT a).
  EXPECT_EQ(library.UnitToStlRules.front().Left.size(), 2u);
  // The generated statement list records are the last sixteen, so size - 16 + 3 is SBR3, whose
  // slot is 0x10000 + 3.
  const FunStlRecord& call = library.FunStlList[library.FunStlList.size() - 16 + 3];
  EXPECT_EQ(call.Name, L"SBR3");
  EXPECT_EQ(call.Slot, 0x10003);
  // The last ladder record is the generated one for SBR15, with the underscore keyword.
  EXPECT_EQ(library.FunLadList.back().Keyword, L"SBR_15");
}

TEST(InstructionLibraryFixtures, TypeFxReadsInChineseAndFromUtf16) {
  const std::wstring path = Wide(testsupport::FixturePath("catalog/Orvisto/TypeFx/ManagerFun.xml"));
  InstructionLibrary english;
  ReadManagerFun(english, path, 2);
  // FxMode 1 goes with the six LadFxName fields the catalog sets on its root.
  EXPECT_EQ(english.FxMode, 1);
  EXPECT_EQ(english.LadFxNameLd, L"LD");
  EXPECT_EQ(english.LadFxNameLdi, L"LDI");
  EXPECT_EQ(english.LadFxNameLdp, L"LDP");
  EXPECT_EQ(english.LadFxNameLdf, L"LDF");
  EXPECT_EQ(english.LadFxNameInv, L"INV");
  EXPECT_EQ(english.LadFxNameCoil, L"OUT");

  // One mnemonic, two operand counts: two distinct definitions.
  std::vector<const FunStlRecord*> out1;
  std::vector<const FunStlRecord*> out2;
  FindStlInstructionDefs(english, L"OUT", 1, out1);
  FindStlInstructionDefs(english, L"OUT", 2, out2);
  ASSERT_EQ(out1.size(), 1u);
  ASSERT_EQ(out2.size(), 1u);
  // The two OUT records are distinct objects in the list, not one record found twice.
  EXPECT_NE(out1[0], out2[0]);
  // The set value of the timer coil is read and stands below the timer it drives: the ladder
  // definition lists it first, the instruction writes it second.
  std::vector<const FunLadRecord*> coil;
  FilterLadElementDefsByOperandCount(coil, english, L"OUT", 2);
  ASSERT_EQ(coil.size(), 1u);
  // For the two-operand coil the order gives operand 1 before operand 0; the one-operand coil
  // keeps its single operand in place.
  EXPECT_EQ(LadOperandOrder(english, *coil[0]), (std::vector<int>{1, 0}));
  FilterLadElementDefsByOperandCount(coil, english, L"OUT", 1);
  ASSERT_EQ(coil.size(), 1u);
  EXPECT_EQ(LadOperandOrder(english, *coil[0]), (std::vector<int>{0}));

  {
    // Read under Chinese, the localized values take their Chinese alternatives, in group names and
    // the subroutine parent alike.
    LanguageGuard chinese(kLanguageChinese);
    InstructionLibrary library;
    ReadManagerFun(library, path, 2);
    EXPECT_EQ(library.SbrParent, L"子程序");
    EXPECT_EQ(library.FunStlGroups.front(), L"触点");
  }

  // The same document in UTF-16LE with a byte-order mark reads alike.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
  // The UTF-8 bytes become wide text, the declared encoding is changed to UTF-16, and the text is
  // written as little-endian UTF-16 after the FF FE byte-order mark.
  std::wstring text = Wide(std::string(bytes.begin(), bytes.end()));
  text.replace(text.find(L"UTF-8"), 5, L"UTF-16");
  std::vector<uint8_t> utf16 = {0xFF, 0xFE};
  std::vector<uint8_t> body = *platform::WideToUtf16LeBytes(text);
  utf16.insert(utf16.end(), body.begin(), body.end());
  testsupport::TempDir dir;
  const std::wstring utf16Path = Wide(dir.File("ManagerFun.xml"));
  ASSERT_TRUE(platform::WriteFileBytes(utf16Path, utf16));
  InstructionLibrary fromUtf16;
  ReadManagerFun(fromUtf16, utf16Path, 2);
  // Records, rules and the derived mnemonic text must equal the UTF-8 reading.
  EXPECT_EQ(fromUtf16.FunLadList, english.FunLadList);
  EXPECT_EQ(fromUtf16.UnitToLadRules, english.UnitToLadRules);
  EXPECT_EQ(fromUtf16.StlInstructionText, english.StlInstructionText);
}

// ---------------------------------------------------------------------------------------------
// Reading: records, defaults and attribute values

TEST(ReadManagerFun, ReadsRecordsWithDefaultsAndAttributeForms) {
  LibraryFile file;
  // The body mixes the attribute forms: unknown attributes on grouping elements (foo, bar, x, q,
  // Any) are passed over, numbers carry an optional radix, lists use '~' for spans and ',' between
  // entries, and "${Start}${Anfang}" holds two language alternatives.
  InstructionLibrary library = file.Read(
      "<FunOrg foo=\"ignored\"><Unit Name=\"U\" Node=\"10#3\"><Operand bar=\"1\">"
      "<FunOperand Name=\"x\"/></Operand><Operand><FunOperand Name=\"y\"/></Operand></Unit></FunOrg>"
      "<FunStl><Unit Name=\"K\" Slot=\"16#1F\">"
      "<Operand><FunOperand Name=\"a\" Const=\"Real\" Marker=\"16#2\"/></Operand>"
      "<Operand><FunOperand Name=\"b\" Capacity=\"Bv:\" Range=\"-64~-1,1~16#40\" Addresses=\"T32~T63,T96\""
      " Counts=\"a\" Routine=\"Interrupt\"/></Operand></Unit>"
      "<Unit Name=\"${Start}${Anfang}\" Slot=\"10#12\"/></FunStl>"
      "<FunLad><Unit Name=\"L\" Look=\"FxBlock\" Keyword=\"KW\">"
      "<PowerIn x=\"y\"><FunPower Name=\"EN\"/></PowerIn><PowerIn><FunPower/></PowerIn>"
      "<OperandId><FunOperand Name=\"i\"/></OperandId><OperandIn><FunOperand Name=\"n\"/></OperandIn>"
      "<OperandOut><FunOperand Name=\"o\"/></OperandOut></Unit></FunLad>"
      "<ConvertStl><Unit Any=\"thing\"><Left q=\"1\"><Item Name=\"K\" Key=\"ab\"/></Left>"
      "<Right><Item Name=\"U\" Key=\"ba\"/></Right></Unit></ConvertStl>");

  // Five system units plus U make six.
  ASSERT_EQ(library.FunOrgList.size(), 6u);
  const FunOrgRecord& unit = library.FunOrgList[5];
  EXPECT_EQ(unit.Name, L"U");
  EXPECT_EQ(unit.Type, -1);  // missing Type keeps the default
  EXPECT_EQ(unit.Node, 3);
  EXPECT_EQ(unit.Comment, L"");
  ASSERT_EQ(unit.Operands.size(), 2u);
  // Unset fields of the operand stay empty, -1 and 0.
  EXPECT_EQ(unit.Operands[0], (OperandDef{L"x", L"", -1, 0}));
  EXPECT_EQ(unit.Operands[1].Name, L"y");
  // A system unit without Node keeps -1.
  EXPECT_EQ(library.FunOrgList[0].Node, -1);

  ASSERT_EQ(library.FunStlList.size(), 2u);
  // "16#1F" reads as 31.
  EXPECT_EQ(library.FunStlList[0].Slot, 31);
  // Two Operand groups make one list in document order.
  ASSERT_EQ(library.FunStlList[0].Operands.size(), 2u);
  // Const names the data type and Marker "16#2" reads as 2.
  EXPECT_EQ(library.FunStlList[0].Operands[0], (OperandDef{L"a", L"", kDataTypeReal, 2}));
  // "1~16#40" gives the span 1 to 64; a negative span keeps its order from low to high.
  EXPECT_EQ(library.FunStlList[0].Operands[1].Ranges, (std::vector<ValueRange>{{-64, -1}, {1, 64}}));
  // A single address becomes a span that begins and ends at it.
  EXPECT_EQ(library.FunStlList[0].Operands[1].Addresses, (std::vector<AddressRange>{{L"T32", L"T63"}, {L"T96", L"T96"}}));
  EXPECT_EQ(library.FunStlList[0].Operands[1].Counts, L"a");
  // Routine="Interrupt" sets the flag; the value "Sbr" is refused as a value error.
  EXPECT_TRUE(library.FunStlList[0].Operands[1].InterruptRoutine);
  EXPECT_EQ(library.FunStlList[0].Operands[1].Capacity, L"Bv:");
  // In English the first alternative is taken.
  EXPECT_EQ(library.FunStlList[1].Name, L"Start");
  EXPECT_EQ(library.FunStlList[1].Slot, 12);

  ASSERT_EQ(library.FunLadList.size(), 1u);
  const FunLadRecord& lad = library.FunLadList[0];
  EXPECT_EQ(lad.Look, kLadLookFxBlock);
  // A FunPower without Name still takes its place as an empty string.
  EXPECT_EQ(lad.PowerIn, (std::vector<std::wstring>{L"EN", L""}));
  EXPECT_EQ(lad.OperandId[0].Name, L"i");
  EXPECT_EQ(lad.OperandIn[0].Name, L"n");
  EXPECT_EQ(lad.OperandOut[0].Name, L"o");

  ASSERT_EQ(library.StlToUnitRules.size(), 1u);
  // Items resolve to list indices: K is FunStlList[0] and U is FunOrgList[5], the first unit after
  // the system units; the keys are kept as written.
  EXPECT_EQ(library.StlToUnitRules[0].Left[0], MakeElementOperand(0, L"K", L"ab"));
  EXPECT_EQ(library.StlToUnitRules[0].Right[0], MakeElementOperand(5, L"U", L"ba"));
}

TEST(ReadManagerFun, LocalizedTextsFollowTheLanguage) {
  LibraryFile file;
  const std::string body = "<FunStl><Unit Name=\"${Start}${Anfang}\"/></FunStl>";
  EXPECT_EQ(file.Read(body).FunStlList[0].Name, L"Start");
  {
    LanguageGuard chinese(kLanguageChinese);
    // Chinese takes the second alternative.
    EXPECT_EQ(file.Read(body).FunStlList[0].Name, L"Anfang");
    // A value with a single alternative is a value error when read in Chinese, while English reads
    // it.
    EXPECT_NE(file.ErrorOf(LibraryFile::Document("<FunStl><Unit Name=\"${Start}\"/></FunStl>"))
                  .find(L"\r\n  Value error\r\n"),
              std::wstring::npos);
  }
  EXPECT_EQ(file.Read("<FunStl><Unit Name=\"${Start}\"/></FunStl>").FunStlList[0].Name, L"Start");
}

TEST(ReadManagerFun, RootValues) {
  LibraryFile file;
  // The root carries FxMode in radix form and the texts used for subroutines and the FX ladder
  // names.
  file.WriteRaw(LibraryFile::Document("", true,
                                      " FxMode=\"16#1\" SbrComment=\"c\" SbrParent=\"p\" LadFxNameLd=\"1\""
                                      " LadFxNameLdi=\"2\" LadFxNameLdp=\"3\" LadFxNameLdf=\"4\""
                                      " LadFxNameInv=\"5\" LadFxNameCoil=\"6\""));
  InstructionLibrary library;
  ReadManagerFun(library, file.Path(), 0);
  EXPECT_EQ(library.FxMode, 1);
  EXPECT_EQ(library.SbrComment, L"c");
  EXPECT_EQ(library.SbrParent, L"p");
  EXPECT_EQ(library.LadFxNameLd + library.LadFxNameLdi + library.LadFxNameLdp + library.LadFxNameLdf +
                library.LadFxNameInv + library.LadFxNameCoil,
            L"123456");
}

// Each fault of the element checks carries its text with the file, row and column of the element.
TEST(ReadManagerFun, ElementAndAttributeErrorsCarryThePosition) {
  struct Case {
    std::string document;
    std::wstring text;
    int row;
    int column;
  };
  const std::string head = "<?xml version=\"1.0\"?>\n<ManagerFun>\n";
  // Rows count from 1 and columns from 0, and the position is that of the element's '<', even for
  // a bad attribute value: "<FunOrg>" is 8 characters, so a Unit right after it stands at column
  // 8.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<Manager/>\n", L"Name error", 2, 0},
      {head + "<FunOrg><Unit>\n  <FunOperand/></Unit></FunOrg></ManagerFun>", L"Name error", 4, 2},
      {head + "<FunStl><Unit><Operand><FunOperand>\n <X/></FunOperand></Operand></Unit></FunStl></ManagerFun>",
       L"Status error", 4, 1},
      {head + "<FunLad><Unit><PowerIn><FunPower>\n <FunPower/></FunPower></PowerIn></Unit></FunLad></ManagerFun>",
       L"Status error", 4, 1},
      {head + "<ConvertLad><Unit><Right><Item><Item/></Item></Right></Unit></ConvertLad></ManagerFun>",
       L"Status error", 3, 31},
      {head + "<FunOrg><Unit Type=\"sys\"/></FunOrg></ManagerFun>", L"Value error", 3, 8},
      {head + "<FunOrg><Unit Node=\"x\"/></FunOrg></ManagerFun>", L"Value error", 3, 8},
      {head + "<FunStl><Unit Slot=\"16#\"/></FunStl></ManagerFun>", L"Value error", 3, 8},
      {head + "<FunLad><Unit Look=\"cont\"/></FunLad></ManagerFun>", L"Value error", 3, 8},
      {head + "<FunLad><Unit><OperandIn><FunOperand Const=\"int\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Marker=\"2x\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Range=\"7~0\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Range=\"7\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Range=\"0~1,\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Addresses=\"T0~\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunLad><Unit><OperandIn><FunOperand Routine=\"Sbr\"/></OperandIn></Unit></FunLad></ManagerFun>",
       L"Value error", 3, 25},
      {head + "<FunOrg><Unit name=\"U\"/></FunOrg></ManagerFun>", L"Attribute error", 3, 8},
      {head + "<FunStl><Unit Look=\"Cont\"/></FunStl></ManagerFun>", L"Attribute error", 3, 8},
      {"<ManagerFun Mode=\"1\"/>", L"Attribute error", 1, 0},
      {head + "<ConvertStl><Unit><Left><Item Slot=\"1\"/></Left></Unit></ConvertStl></ManagerFun>",
       L"Attribute error", 3, 24},
      {head + "<FunOrg><FunOrg/></FunOrg></ManagerFun>", L"Name error", 3, 8},
      {head + "<ConvertStl><Unit><Item/></Unit></ConvertStl></ManagerFun>", L"Name error", 3, 18},
      {head + "<FunOrg></FunStl></ManagerFun>", L"mismatched tag", 3, 10},
  };
  LibraryFile file;
  for (const Case& c : cases) {
    EXPECT_EQ(file.ErrorOf(c.document), PositionDetail(c.text, file.Path(), c.row, c.column)) << c.document;
  }
}

TEST(ReadManagerFun, FileErrors) {
  LibraryFile file;
  InstructionLibrary library;
  try {
    // No document has been written yet, so the file does not exist.
    ReadManagerFun(library, file.Path(), 0);
    FAIL() << "a missing file must not read";
  } catch (const ExceptionParseXmlError& error) {
    EXPECT_EQ(error.Message(), L"Parse XML Error\r\n  Open file error : \"" + file.Path() + L"\"");
  }
  // An empty file is refused with a fault of its own.
  EXPECT_EQ(file.ErrorOf(""), L"Parse XML Error\r\n  File is empty : \"" + file.Path() + L"\"");
  LanguageGuard chinese(kLanguageChinese);
  // Under Chinese only the base text changes; the detail stays in English.
  EXPECT_EQ(file.ErrorOf(""), L"解析XML错误\r\n  File is empty : \"" + file.Path() + L"\"");
}

TEST(ReadManagerFun, EmptyRootReadsButLacksTheSystemUnits) {
  LibraryFile file;
  // An empty root parses, but the system unit check then fails on the first missing unit, AND.
  EXPECT_EQ(file.ErrorOf("<ManagerFun/>"), L"Parse XML Error\r\n  ::XmlCreateSys() \"AND\"");
}

// A failed read leaves the library as it was; a subroutine count that cannot be is refused.
TEST(ReadManagerFun, FailureLeavesTheLibraryUntouched) {
  LibraryFile file;
  // The baseline library is read with one subroutine, so it also holds generated records and
  // rules.
  InstructionLibrary library = file.Read("<FunStl><Unit Name=\"LD\"/></FunStl>", 1);
  const InstructionLibrary before = library;
  // A slot that is no number fails while the records are read.
  file.WriteRaw(LibraryFile::Document("<FunStl><Unit Name=\"LD\" Slot=\"z\"/></FunStl>"));
  EXPECT_THROW(ReadManagerFun(library, file.Path(), 0), ExceptionParseXmlError);
  // An item naming no record fails while the rules are resolved.
  file.WriteRaw(LibraryFile::Document("<ConvertStl><Unit><Left><Item Name=\"NONE\"/></Left></Unit></ConvertStl>"));
  EXPECT_THROW(ReadManagerFun(library, file.Path(), 0), ExceptionParseXmlError);
  // Records, subroutine count and rules all keep the values of the baseline read after both
  // failures.
  EXPECT_EQ(library.FunStlList, before.FunStlList);
  EXPECT_EQ(library.SubroutineCount, 1);
  EXPECT_EQ(library.StlToUnitRules, before.StlToUnitRules);

  // Subroutine codes run from 0x10000 to 0x1FFFF, so 0x10001 subroutines would need 0x20000, a
  // code SubroutineName calls invalid; -1 is refused as well.
  for (int count : {-1, 0x10001}) {
    EXPECT_EQ(file.ErrorOf(LibraryFile::Document(""), count),
              L"Parse XML Error\r\n  Subroutine count error : " + std::to_wstring(count));
  }
}

// ---------------------------------------------------------------------------------------------
// Subroutine entries

TEST(InstructionLibrarySubroutines, Names) {
  // Code 0x10000 + n is named SBRn; codes outside 0x10000 to 0x1FFFF give "#INVALID".
  EXPECT_EQ(SubroutineName(0x10000), L"SBR0");
  EXPECT_EQ(SubroutineName(0x1000A), L"SBR10");
  EXPECT_EQ(SubroutineName(0x1FFFF), L"SBR65535");
  EXPECT_EQ(SubroutineName(0x0FFFF), L"#INVALID");
  EXPECT_EQ(SubroutineName(0x20000), L"#INVALID");
  // The symbol form puts an underscore between prefix and number.
  EXPECT_EQ(SubroutineSymbolName(0x10002), L"SBR_2");
  EXPECT_EQ(SubroutineSymbolName(-1), L"#INVALID");
}

TEST(InstructionLibrarySubroutines, AppendedAfterTheFileEntries) {
  LibraryFile file;
  // SbrComment and SbrParent fill the comment and parent of every generated entry.
  file.WriteRaw(LibraryFile::Document("<FunStl><Unit Name=\"LD\"/><Unit Name=\"A\"/></FunStl>", true,
                                      " SbrComment=\"call\" SbrParent=\"Subs\""));
  InstructionLibrary library;
  ReadManagerFun(library, file.Path(), 3);
  ASSERT_EQ(library.FunStlList.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    // The generated statement list records follow the two from the file, at 2 + i; the unit
    // records follow the five system units, at 5 + i; the ladder records start at 0, as the file
    // has none.
    const FunStlRecord& stl = library.FunStlList[2 + i];
    EXPECT_EQ(stl.Name, L"SBR" + std::to_wstring(i));
    EXPECT_EQ(stl.Slot, 0x10000 + i);
    EXPECT_EQ(stl.Comment, L"call");
    EXPECT_TRUE(stl.Operands.empty());
    const FunOrgRecord& org = library.FunOrgList[5 + i];
    EXPECT_EQ(org.Name, stl.Name);
    EXPECT_EQ(org.Type, kFunOrgTypeOutput);
    EXPECT_EQ(org.Node, 1);
    EXPECT_EQ(org.Parent, L"Subs");
    const FunLadRecord& lad = library.FunLadList[i];
    EXPECT_EQ(lad.Name, stl.Name);
    EXPECT_EQ(lad.Keyword, L"SBR_" + std::to_wstring(i));
    EXPECT_EQ(lad.Look, kLadLookBlock);
    EXPECT_EQ(lad.PowerIn, std::vector<std::wstring>{L"EN"});
    EXPECT_TRUE(lad.PowerOut.empty());
    // Each of the four rule lists holds exactly the three subroutine rules, with one Left item
    // named after the subroutine and an empty key.
    for (const auto* rules : {&library.StlToUnitRules, &library.LadToUnitRules, &library.UnitToStlRules,
                              &library.UnitToLadRules}) {
      ASSERT_EQ(rules->size(), 3u);
      EXPECT_EQ(Names((*rules)[i].Left), std::vector<std::wstring>{stl.Name});
      EXPECT_EQ((*rules)[i].Left[0].Text, L"");
    }
    // The item slots are indices into the lists the items name, which gives the 2 + i, 5 + i and i
    // of the records above.
    EXPECT_EQ(library.StlToUnitRules[i].Left[0].Slot, 2 + i);
    EXPECT_EQ(library.StlToUnitRules[i].Right[0].Slot, 5 + i);
    EXPECT_EQ(library.LadToUnitRules[i].Left[0].Slot, i);
    EXPECT_EQ(library.UnitToLadRules[i].Right[0].Slot, i);
  }
  // Groups come in order of first use; the file's units without Parent form the group "".
  EXPECT_EQ(library.FunStlGroups, (std::vector<std::wstring>{L"", L"Subs"}));

  // A count of zero adds no records and no rules.
  InstructionLibrary none = file.Read("<FunStl><Unit Name=\"LD\"/></FunStl>", 0);
  EXPECT_EQ(none.FunStlList.size(), 1u);
  EXPECT_TRUE(none.StlToUnitRules.empty());
  EXPECT_TRUE(none.FunLadList.empty());
}

TEST(InstructionLibrarySubroutines, FileDefinitionWithASubroutineNameClashes) {
  LibraryFile file;
  // A file definition named SBR0 clashes with the generated subroutine of that name, and the fault
  // names it.
  EXPECT_EQ(file.ErrorOf(LibraryFile::Document("<FunStl><Unit Name=\"SBR0\"/></FunStl>"), 1),
            L"Parse XML Error\r\n  ::XmlCreateConvert() \"SBR0\"");
}

// ---------------------------------------------------------------------------------------------
// System units and rules

TEST(InstructionLibraryRules, SystemUnitsMustExistOnce) {
  LibraryFile file;
  // A second OR fails the once-only check even though its Type is "Sys".
  const std::string twoOr =
      "<FunOrg><Unit Name=\"AND\"/><Unit Name=\"OR\" Type=\"Sys\"/><Unit Name=\"OR\" Type=\"Sys\"/>"
      "<Unit Name=\"LPS\"/><Unit Name=\"LRD\"/><Unit Name=\"LPP\"/></FunOrg>";
  EXPECT_EQ(file.ErrorOf(LibraryFile::Document(twoOr, false)), L"Parse XML Error\r\n  ::XmlCreateSys() \"OR\"");
  // Names match exactly, so "lpp" leaves LPP missing.
  const std::string noLpp = "<FunOrg><Unit Name=\"AND\"/><Unit Name=\"OR\"/><Unit Name=\"LPS\"/><Unit Name=\"LRD\"/>"
                            "<Unit Name=\"lpp\"/></FunOrg>";
  EXPECT_EQ(file.ErrorOf(LibraryFile::Document(noLpp, false)), L"Parse XML Error\r\n  ::XmlCreateSys() \"LPP\"");

  // The type is not looked at; the indices are the units' positions.
  InstructionLibrary library = file.Read("<FunOrg><Unit Name=\"X\"/></FunOrg>");
  EXPECT_EQ(library.SysAnd, 0);
  EXPECT_EQ(library.SysOr, 1);
  EXPECT_EQ(library.SysLps, 2);
  EXPECT_EQ(library.SysLrd, 3);
  EXPECT_EQ(library.SysLpp, 4);
}

TEST(InstructionLibraryRules, KeySetsAndItemResolution) {
  // P takes one operand, Q two, X two and Y three.
  const std::string defs =
      "<FunOrg><Unit Name=\"P\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"Q\"><Operand><FunOperand/><FunOperand/></Operand></Unit></FunOrg>"
      "<FunStl><Unit Name=\"X\"><Operand><FunOperand/><FunOperand/></Operand></Unit>"
      "<Unit Name=\"Y\"><Operand><FunOperand/><FunOperand/><FunOperand/></Operand></Unit></FunStl>";
  // Wraps one rule with the given Left and Right items in a ConvertStl element.
  auto rule = [](const std::string& left, const std::string& right) {
    return "<ConvertStl><Unit><Left>" + left + "</Left><Right>" + right + "</Right></Unit></ConvertStl>";
  };
  struct Case {
    std::string rule;
    std::wstring error;  // empty: reads
  };
  // Each key letter names one operand, so an item is found by its name and by a key as long as its
  // operand count, and both sides must use the same set of letters: "ab" against "b" and "a"
  // reads, "ab" against "ac" does not, "aa" against "a" reads because the set is {a}, and P with
  // the key "ab" is not found as P has one operand.
  const Case cases[] = {
      {rule("<Item Name=\"X\" Key=\"ab\"/>", "<Item Name=\"P\" Key=\"b\"/><Item Name=\"P\" Key=\"a\"/>"), L""},
      {rule("<Item Name=\"X\" Key=\"ab\"/>", "<Item Name=\"Q\" Key=\"ac\"/>"),
       L"\r\n  ::XmlCreateConvert() \"lcKeyLeft != lcKeyRight\""},
      {rule("<Item Name=\"X\" Key=\"aa\"/>", "<Item Name=\"P\" Key=\"a\"/>"), L""},
      // Key of two characters, definition of three operands: the item is not found.
      {rule("<Item Name=\"Y\" Key=\"ab\"/>", "<Item Name=\"Q\" Key=\"ac\"/>"), L"\r\n  ::XmlCreateConvert() \"Y\""},
      {rule("<Item Name=\"x\" Key=\"ab\"/>", ""), L"\r\n  ::XmlCreateConvert() \"x\""},
      {rule("<Item Name=\"X\" Key=\"ab\"/>", "<Item Name=\"P\" Key=\"ab\"/>"), L"\r\n  ::XmlCreateConvert() \"P\""},
  };
  LibraryFile file;
  for (const Case& c : cases) {
    std::wstring error = file.ErrorOf(LibraryFile::Document(defs + c.rule));
    EXPECT_EQ(error, c.error.empty() ? L"" : L"Parse XML Error" + c.error) << c.rule;
  }
  // Ladder items are looked up by Name and the operand count of all three groups together.
  const std::string lad =
      "<FunOrg><Unit Name=\"Q\"><Operand><FunOperand/><FunOperand/></Operand></Unit></FunOrg>"
      "<FunLad><Unit Name=\"B\" Keyword=\"k\"><OperandId><FunOperand/></OperandId>"
      "<OperandOut><FunOperand/></OperandOut></Unit><Unit Name=\"B\" Keyword=\"k\"/></FunLad>"
      "<ConvertLad><Unit><Left><Item Name=\"B\" Key=\"ab\"/></Left><Right><Item Name=\"Q\" Key=\"ab\"/></Right>"
      "</Unit></ConvertLad>";
  // Record 0 of B has one OperandId and one OperandOut operand, two in all, to match the key "ab";
  // record 1 has none, so the item resolves to slot 0, while Q resolves to 5.
  InstructionLibrary library = file.Read(lad);
  EXPECT_EQ(library.LadToUnitRules[0].Left[0].Slot, 0);
  EXPECT_EQ(library.LadToUnitRules[0].Right[0].Slot, 5);
  // The unit-to-ladder rule is the exchanged rule: the sides swap, each item keeping its slot and
  // key.
  EXPECT_EQ(library.UnitToLadRules[0].Left[0], MakeElementOperand(5, L"Q", L"ab"));
  EXPECT_EQ(library.UnitToLadRules[0].Right[0], MakeElementOperand(0, L"B", L"ab"));
}

TEST(InstructionLibraryRules, WorkingOrderPutsLongerPatternsFirst) {
  LibraryFile file;
  // S is the only statement list record and U the only unit after the system units, so every item
  // resolves.
  std::string body = "<FunStl><Unit Name=\"S\"/></FunStl><FunOrg><Unit Name=\"U\"/></FunOrg><ConvertStl>";
  // Left sizes 1, 3, 0, 2 in file order; each rule's Right names its number of U items.
  const int leftSizes[] = {1, 3, 0, 2};
  for (int size : leftSizes) {
    body += "<Unit><Left>";
    for (int i = 0; i < size; ++i) body += "<Item Name=\"S\"/>";
    body += "</Left><Right>";
    for (int i = 0; i < 4 - size; ++i) body += "<Item Name=\"U\"/>";
    body += "</Right></Unit>";
  }
  body += "</ConvertStl>";
  InstructionLibrary library = file.Read(body, 2);
  std::vector<size_t> order;
  for (const ConvertRule& rule : library.StlToUnitRules) order.push_back(rule.Left.size());
  // The file's rules are sorted by Left size from 3 down to 0, the empty side included, and the
  // two subroutine rules follow the sorted rules rather than being sorted in.
  EXPECT_EQ(order, (std::vector<size_t>{3, 2, 1, 0, 1, 1}));
  EXPECT_EQ(library.StlToUnitRules[4].Left[0].Name, L"SBR0");
  EXPECT_EQ(library.StlToUnitRules[5].Left[0].Name, L"SBR1");

  // The exchanged list is ordered by its own Left side (the file's Right sides: 3, 1, 4, 2).
  order.clear();
  for (const ConvertRule& rule : library.UnitToStlRules) order.push_back(rule.Left.size());
  EXPECT_EQ(order, (std::vector<size_t>{3, 4, 2, 1, 1, 1}));
  // The subroutine rules close the exchanged list as well, SBR1 now on the Right side.
  EXPECT_EQ(library.UnitToStlRules[5].Right[0].Name, L"SBR1");
}

// ---------------------------------------------------------------------------------------------
// Lookups

TEST(InstructionLibraryLookups, ExactNamesAndCounts) {
  LibraryFile file;
  // Records 0 and 4 are both LD with one operand at slot 1, record 1 is lowercase ld, record 2 is
  // LDN and record 3 is LD without operands at slot 3.
  InstructionLibrary library = file.Read(
      "<FunStl><Unit Name=\"LD\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"ld\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"LDN\" Slot=\"2\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"LD\" Slot=\"3\"/>"
      "<Unit Name=\"LD\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit></FunStl>"
      "<FunLad><Unit Name=\"C\" Look=\"Cont\" Keyword=\" \"><OperandIn><FunOperand/></OperandIn></Unit>"
      "<Unit Name=\"C\" Look=\"Coil\" Keyword=\" \"><OperandIn><FunOperand/></OperandIn></Unit>"
      "<Unit Name=\"C\" Look=\"Cont\" Keyword=\" \"><OperandId><FunOperand/></OperandId></Unit>"
      "<Unit Name=\"D\" Look=\"Cont\" Keyword=\" \"><OperandIn><FunOperand/></OperandIn></Unit></FunLad>");

  // The null entry shows that the result is cleared before it is filled.
  std::vector<const FunStlRecord*> stl = {nullptr};
  FindStlInstructionDefs(library, L"LD", 1, stl);
  ASSERT_EQ(stl.size(), 2u);
  // The results point into FunStlList and keep list order.
  EXPECT_EQ(stl[0], &library.FunStlList[0]);
  EXPECT_EQ(stl[1], &library.FunStlList[4]);
  FindStlInstructionDefs(library, L"LD", 0, stl);
  ASSERT_EQ(stl.size(), 1u);
  EXPECT_EQ(stl[0]->Slot, 3);
  // Names match in full and by case, and the operand count must match too.
  FindStlInstructionDefs(library, L"Ld", 1, stl);
  EXPECT_TRUE(stl.empty());
  FindStlInstructionDefs(library, L"L", 1, stl);
  EXPECT_TRUE(stl.empty());
  FindStlInstructionDefs(library, L"LD", 2, stl);
  EXPECT_TRUE(stl.empty());
  // By code the names are passed over: code 1 with one operand finds records 0, 1 and 4; record 3
  // with code 3 has no operand, so count 1 finds nothing.
  FindStlInstructionDefsByCode(stl, library, 1, 1);
  EXPECT_EQ(stl.size(), 3u);
  FindStlInstructionDefsByCode(stl, library, 3, 1);
  EXPECT_TRUE(stl.empty());
  EXPECT_EQ(StlInstructionDefIndex(library, library.FunStlList[4]), 4);

  std::vector<const FunLadRecord*> lad;
  // The key matches records 0 and 3, which each have one OperandIn operand, but not record 2,
  // whose operand is in OperandId, so the counts of the groups are compared one by one.
  FindLadElementDefs(library, LadElementKey{kLadLookCont, L" ", 0, 1, 0}, lad);
  ASSERT_EQ(lad.size(), 2u);
  EXPECT_EQ(LadElementDefIndex(library, *lad[0]), 0);
  EXPECT_EQ(LadElementDefIndex(library, *lad[1]), 3);
  // The keyword must match exactly: an empty one does not match " ".
  FindLadElementDefs(library, LadElementKey{kLadLookCont, L"", 0, 1, 0}, lad);
  EXPECT_TRUE(lad.empty());
  // By name alone every look counts, giving all three C records.
  FilterLadElementDefsByName(lad, library, L"C");
  EXPECT_EQ(lad.size(), 3u);
  // Here the count is taken over all groups, so each C with its single operand in whichever group
  // matches count 1 and none matches 0.
  FilterLadElementDefsByOperandCount(lad, library, L"C", 1);
  EXPECT_EQ(lad.size(), 3u);
  FilterLadElementDefsByOperandCount(lad, library, L"C", 0);
  EXPECT_TRUE(lad.empty());

  std::vector<const FunOrgRecord*> org;
  FindFunOrgDefsByName(org, library, L"OR");
  ASSERT_EQ(org.size(), 1u);
  // OR is the second system unit, index 1; it has no operands, so asking for one finds nothing.
  EXPECT_EQ(FunOrgDefIndex(library, *org[0]), 1);
  FindFunOrgDefs(org, library, L"OR", 1);
  EXPECT_TRUE(org.empty());

  // A record that is not part of the library has no index.
  FunLadRecord stranger;
  EXPECT_THROW(LadElementDefIndex(library, stranger), ExceptionLogicError);
  // Indices are found by the record's address: a record of a copy has none in the original, but
  // has its index in the copy.
  const InstructionLibrary copy = library;
  EXPECT_THROW(LadElementDefIndex(library, copy.FunLadList[0]), ExceptionLogicError);
  EXPECT_EQ(LadElementDefIndex(copy, copy.FunLadList[2]), 2);
}

// The index finds by code and by name what the scans find, in list order.
TEST(InstructionLibraryLookups, IndexFindsWhatTheScansFind) {
  LibraryFile file;
  // Record 4 takes code 65537, which is 0x10001, the code of the generated SBR1, but with two
  // operands, so code and count together tell the two apart.
  const InstructionLibrary library = file.Read(
      "<FunStl><Unit Name=\"LD\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"ld\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"LDN\" Slot=\"2\"><Operand><FunOperand/></Operand></Unit>"
      "<Unit Name=\"LD\" Slot=\"3\"/>"
      "<Unit Name=\"LD\" Slot=\"65537\"><Operand><FunOperand/><FunOperand/></Operand></Unit>"
      "<Unit Name=\"LD\" Slot=\"1\"><Operand><FunOperand/></Operand></Unit></FunStl>",
      2);
  // The index is built once from the library and answers by code and count, and by name.
  const StlDefinitionIndex index(library);
  std::vector<const FunStlRecord*> scanned;
  for (const FunStlRecord& definition : library.FunStlList) {
    // Each definition's code and operand count are tried together with the next code and the next
    // count, so cases that find nothing are compared too.
    for (const int code : {definition.Slot, definition.Slot + 1}) {
      for (const size_t count : {definition.Operands.size(), definition.Operands.size() + 1}) {
        FindStlInstructionDefsByCode(scanned, library, code, count);
        EXPECT_EQ(index.ByCode(code, count), scanned) << code << " " << count;
      }
    }
    FindStlInstructionDefs(library, definition.Name, definition.Operands.size(), scanned);
    // Namesakes gives the definitions of the same name and operand count, the given one included,
    // as the name scan finds them.
    EXPECT_EQ(index.Namesakes(definition), scanned) << platform::ToUtf8Lossy(definition.Name);
  }
  // Code 1 with one operand finds records 0, 1 and 5; the namesakes of record 0 are records 0 and
  // 5.
  EXPECT_EQ(index.ByCode(1, 1).size(), 3u);
  EXPECT_EQ(index.Namesakes(library.FunStlList[0]).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Reserved names, the mnemonic text, group lists and the ladder catalog

TEST(InstructionLibraryTables, ReservedNamesAndGroups) {
  LibraryFile file;
  InstructionLibrary library = file.Read(
      "<FunStl><Unit Name=\"LD\" Parent=\"B\"/><Unit Name=\"LD\"/><Unit Name=\"OUT\" Parent=\"B\"/></FunStl>"
      "<FunLad><Unit Name=\"X\" Keyword=\"LD\" Parent=\"L\"/></FunLad>");
  // Reserved names list every statement list name in record order, duplicates kept, followed by
  // the ladder keywords.
  EXPECT_EQ(library.ReservedNames, (std::vector<std::wstring>{L"LD", L"LD", L"OUT", L"LD"}));
  // Groups are distinct parents in order of first use, "" for a record without Parent.
  EXPECT_EQ(library.FunStlGroups, (std::vector<std::wstring>{L"B", L""}));
  EXPECT_EQ(library.FunLadGroups, std::vector<std::wstring>{L"L"});
}

TEST(InstructionLibraryTables, StlInstructionTextSixToALine) {
  InstructionLibrary library;
  BuildStlInstructionText(library);
  // An empty list gives empty text.
  EXPECT_EQ(library.StlInstructionText, L"");
  for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E", L"F"}) {
    library.FunStlList.push_back(FunStlRecord{name, L"", L"", -1, {}});
  }
  BuildStlInstructionText(library);
  // Names are joined by single spaces with no trailing separator.
  EXPECT_EQ(library.StlInstructionText, L"A B C D E F");
  library.FunStlList.push_back(FunStlRecord{L"G", L"", L"", -1, {}});
  BuildStlInstructionText(library);
  // A seventh name opens a new line after CRLF.
  EXPECT_EQ(library.StlInstructionText, L"A B C D E F\r\nG");
}

TEST(InstructionLibraryTables, LadInstructionCatalog) {
  LibraryFile file;
  // GroupName splits on '|' into a catalog name, '+'-joined variants and a comment; later fields
  // are dropped, and a unit without GroupName stands under its own Name and Comment.
  file.WriteRaw(LibraryFile::Document(
      "<FunLad>"
      "<Unit Name=\"MOVB\" Parent=\"Transfer\" GroupName=\"MOV|+B+W+D|Move data\"/>"
      "<Unit Name=\"CNT\" Parent=\"Counter\" Comment=\"counts\"/>"
      "<Unit Name=\"MOVP\" Parent=\"Transfer\" GroupName=\"MOV|+B+P|\"/>"
      "<Unit Name=\"FOUR\" Parent=\"Transfer\" GroupName=\"F|+T|first|extra\"/>"
      "<Unit Name=\"ONE\" Parent=\"Transfer\" GroupName=\"O\"/>"
      "<Unit Name=\"ALL\" Parent=\"Transfer\" GroupName=\"MOV|+d+T|Later text\"/>"
      "</FunLad>",
      true, " SbrComment=\"Call\" SbrParent=\"Subs\""));
  InstructionLibrary library;
  ReadManagerFun(library, file.Path(), 2);

  // Each pair's second number is the index in FunLadList (MOVB 0, CNT 1, MOVP 2, FOUR 3, ONE 4,
  // ALL 5, SBR0 6, SBR1 7); MOV gathers MOVB, MOVP and ALL, keeps the first comment, and its last
  // number is the OR of the first numbers, 0x0E | 0x12 | 0x01 = 0x1F; the subroutines come last
  // under SbrParent with SbrComment.
  const std::vector<LadInstructionGroup> expected = {
      {L"Transfer",
       {{L"MOV", {{0x0E, 0}, {0x12, 2}, {0x01, 5}}, L"Move data", 0x1F},
        {L"F", {{0x01, 3}}, L"first", 0x01},
        {L"O", {{0, 4}}, L"", 0}}},
      {L"Counter", {{L"CNT", {{0, 1}}, L"counts", 0}}},
      {L"Subs", {{L"SBR0", {{0, 6}}, L"Call", 0}, {L"SBR1", {{0, 7}}, L"Call", 0}}},
  };
  EXPECT_EQ(library.LadInstructionCatalog, expected);
}

TEST(InstructionLibraryTables, CopiesAreDeepAndIndependent) {
  LibraryFile file;
  InstructionLibrary library = file.Read("<FunStl><Unit Name=\"LD\"><Operand><FunOperand/></Operand></Unit></FunStl>", 1);
  // Changing the copy's nested operand list and rule text must leave the original as it was.
  InstructionLibrary copy = library;
  copy.FunStlList.back().Operands.push_back(OperandDef{L"IN", L"Wv:", kDataTypeInt, 0});
  copy.StlToUnitRules.back().Left[0].Text = L"a";
  EXPECT_TRUE(library.FunStlList.back().Operands.empty());
  EXPECT_EQ(library.StlToUnitRules.back().Left[0].Text, L"");
  InstructionLibrary assigned;
  // Assignment carries the lists, the rules and the system indices alike.
  assigned = library;
  EXPECT_EQ(assigned.FunStlList, library.FunStlList);
  EXPECT_EQ(assigned.UnitToStlRules, library.UnitToStlRules);
  EXPECT_EQ(assigned.SysLpp, library.SysLpp);

  FunLadRecord target;
  // The copied ladder record compares equal to its source.
  CopyFunLadRecord(library.FunLadList[0], target);
  EXPECT_EQ(target, library.FunLadList[0]);
}
