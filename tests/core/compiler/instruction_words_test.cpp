/*
 * Tests that statement-list networks turn into 32-bit instruction words and read back from them,
 * and that bad input is reported. The fixture stores networks on main page 0 and runs
 * `EncodeNetworks` or `EncodeInstructions` into a caller's `BinaryImage`. The tests then check the
 * word layout, the shared constant table in `ProgramConsts`, and the decoded lines. They also
 * check how failures are counted per network in a `CompileReport` or `DecodeFailures`, and which
 * exceptions name the damaged words. The last fixture repeats the layout checks with the FX word
 * format, whose network separator is 4 instead of 3.
 */
#include "core/compiler/instruction_words.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "compiler_test_support.h"
#include "core/env/instruction_library.h"

using namespace Brenno;
using compilertest::CompilerFixture;
using compilertest::FxCompilerFixture;
using compilertest::Line;
using compilertest::StlNetwork;

namespace {

using Words = std::vector<uint32_t>;

class InstructionWordsTest : public CompilerFixture {
 protected:
  // Page 0 is the main program block that the report names "MAIN (INT0)".
  ProgramPage& Main() { return Current().Program.GetProgramPage(0); }

  // Image and report come from the caller so each test can inspect the constant table and the
  // error lines after encoding.
  Words Encode(BinaryImage& image, CompileReport& report, std::vector<Network> networks) {
    // The networks are assigned directly on the undo log, so `Main().Networks()` hands exactly
    // these networks to the encoder.
    Main().UndoLog.Networks = std::move(networks);
    Words words;
    EncodeNetworks(image, report, Current().Program, 0, Main().Networks(), words);
    return words;
  }

  // Turns the single matching record into its index in `FunStlList`, the form `StlElement` uses
  // for its definition.
  int DefinitionIndex(const std::wstring& mnemonic, size_t count) {
    std::vector<const FunStlRecord*> found;
    FindStlInstructionDefs(Current().Instructions, mnemonic, count, found);
    EXPECT_EQ(found.size(), 1u) << mnemonic;
    return static_cast<int>(found.front() - Current().Instructions.FunStlList.data());
  }
};

using FxInstructionWordsTest = FxCompilerFixture;

TEST_F(InstructionWordsTest, GoldenWordsAndSharedConstants) {
  BinaryImage image;
  CompileReport report(false);
  const Words words = Encode(image, report,
                             {StlNetwork({Line(L"LD", {L"I0.0"}), Line(L"S", {L"Q0.0", L"3"}),
                                          Line(L"R", {L"Q0.1", L"3"})}),
                              StlNetwork({})});
  EXPECT_EQ(report.ErrorCount, 0);
  // Each network opens with separator 3, so an empty network is the lone trailing 3. S and R both
  // refer to `000001F1`, because the value 3 is stored once and then reused.
  EXPECT_EQ(words, (Words{3,
                          0x00010104u, 0x00000001u,                // LD I0.0
                          0x00130204u, 0x00000011u, 0x000001F1u,   // S Q0.0, constant 0 (byte)
                          0x00140204u, 0x00001011u, 0x000001F1u,   // R Q0.1, the same constant
                          3}));                                    // the empty network
  // Only one constant entry exists, which shows that the second reference found the value already
  // in the table.
  EXPECT_EQ(image.ProgramConsts, (Words{3}));

  // Decoded again: the same instructions as statement-list lines, comments and symbols gone.
  DecodeNetworks(image, report, Current().Program, 0, Main(), words);
  ASSERT_EQ(Main().NetworkCount(), 2);
  const Network& first = Main().Networks()[0];
  EXPECT_EQ(first.Kind, kNetworkStl);
  ASSERT_EQ(first.Lines.size(), 3u);
  EXPECT_EQ(first.Lines[1].Mnemonic, L"S");
  EXPECT_EQ(first.Lines[1].Operands, (std::vector<std::wstring>{L"Q0.0", L"16#03"}));
  EXPECT_TRUE(Main().Networks()[1].Lines.empty());
  // Decoding replaces the page's networks without recording undo steps.
  EXPECT_TRUE(Main().UndoLog.Steps.empty());
  EXPECT_EQ(Main().UndoLog.Position, 0);
}

TEST_F(InstructionWordsTest, CodeBitSixteenTravelsInTheMarker) {
  const int index = DefinitionIndex(L"NOT", 0);
  // Slot 0x1F008 needs more than the 16 bits of the head word's upper half.
  Current().Instructions.FunStlList[static_cast<size_t>(index)].Slot = 0x1F008;  // above the subroutine calls (0x10000 + n)
  BinaryImage image;
  Words words;
  try {
    EncodeInstructions(image, {StlElement{index, 2, {}, {}}}, words);
  } catch (const ExceptionError& e) {
    FAIL() << platform::ToUtf8Lossy(e.Message());
  }
  // The upper half keeps 0xF008, and the remaining bit of the code appears in the low byte next to
  // the marker.
  EXPECT_EQ(words, (Words{0xF0080025u}));
  std::vector<StlElement> elements;
  DecodeInstructions(elements, {}, words);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].definition, index);
  EXPECT_EQ(elements[0].variant, 2);
}

TEST_F(InstructionWordsTest, DecodingFailuresAreCountedPerNetwork) {
  // A bad head word in the middle network: reported once with its number and the words of the
  // instruction, the rest decode.
  const Words words = {3, 0x00010104u, 0x00000001u, 3, 0x00990104u, 0x00000001u, 3, 0x00110104u, 0x00010001u};
  BinaryImage image;
  CompileReport report;
  DecodeFailures failures;
  DecodeNetworks(image, report, Current().Program, 0, Main(), words, &failures);
  // The report and the failure list both carry one entry, zero-based as "NETWORK 1", and both list
  // every word of the failing instruction.
  EXPECT_EQ(report.ErrorCount, 1);
  EXPECT_EQ(report.Lines, (std::vector<std::wstring>{
                              L"    MAIN (INT0), NETWORK 1    Error : Parse Program Block (Instruction) Error"
                              L"\r\n  instruction words 00990104 00000001"}));
  EXPECT_EQ(failures, (DecodeFailures{L"MAIN (INT0), NETWORK 1: Parse Program Block (Instruction) Error"
                                      L"\r\n  instruction words 00990104 00000001"}));
  // The failing network is dropped, so only two of the three remain.
  ASSERT_EQ(Main().NetworkCount(), 2);
  EXPECT_EQ(Main().Networks()[1].Lines[0].Mnemonic, L"=");

  // The report counts the networks decoded before a failure; the failures name each network by
  // its place among the words.
  failures.clear();
  DecodeNetworks(image, report, Current().Program, 0, Main(), {3, 0x00990104u, 3, 0x00980004u}, &failures);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[1], L"MAIN (INT0), NETWORK 1: Parse Program Block (Instruction) Error"
                         L"\r\n  instruction words 00980004");
  // Both networks fail here. The failure list numbers them by position, 0 and 1, while the report
  // counts networks decoded so far, so its second entry says NETWORK 0.
  EXPECT_EQ(report.Lines.back(), L"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error"
                                 L"\r\n  instruction words 00980004");

  CompileReport empty(false);
  // Three separators with nothing after them decode to three empty networks without error.
  DecodeNetworks(image, empty, Current().Program, 0, Main(), {3, 3, 3});
  EXPECT_EQ(Main().NetworkCount(), 3);
  EXPECT_EQ(empty.ErrorCount, 0);
}

TEST_F(InstructionWordsTest, DamagedInstructionWordsThrowNamingThem) {
  struct Case {
    Words words;
    bool plainBinaryError;
    const wchar_t* named;  // the words the error names
  };
  const std::vector<Case> cases = {
      {{0x00010204u, 0x00000001u}, false, L"00010204 00000001"},                       // two operands announced, one left
      {{0x00010106u, 0x00000001u}, false, L"00010106"},                                // marker 6
      {{0x7FFF0004u}, false, L"7FFF0004"},                                             // no definition with that code
      {{0x00010104u, 0x00000003u}, false, L"00010104 00000003"},                       // kind code 3
      {{0x00010104u, 0x000001F1u}, false, L"00010104 000001F1"},                       // LD admits no constant
      {{0x00130204u, 0x00000011u, 0x000401F1u}, true, L"00130204 00000011 000401F1"},  // constant 1 of a table of 1
      {{0x00130204u, 0x00000011u, 0x000201F1u}, false, L"00130204 00000011 000201F1"},  // a reference inside an entry
      // Only the instruction that fails, not the one before it.
      {{0x00010104u, 0x00000001u, 0x7FFF0004u}, false, L"7FFF0004"},
  };
  for (const Case& c : cases) {
    std::vector<StlElement> elements;
    try {
      // Every case decodes against a constant table with one entry, 7, so any reference to entry 1
      // lies past its end.
      DecodeInstructions(elements, {7}, c.words);
      ADD_FAILURE() << "no error for " << c.words[0];
    } catch (const ExceptionParseBinaryError& error) {
      // Only the out-of-table reference throws the base `ExceptionParseBinaryError` itself; the
      // other damages throw a derived type.
      EXPECT_EQ(typeid(error) == typeid(ExceptionParseBinaryError), c.plainBinaryError) << c.words.back();
      EXPECT_TRUE(error.Message().ends_with(std::wstring(L"\r\n  instruction words ") + c.named))
          << platform::ToUtf8Lossy(error.Message());
    }
  }
}

TEST_F(InstructionWordsTest, EncodingFailuresAreReportedWithTheNetworkPosition) {
  // A default `Network` has no statement-list lines. The encoder reports it without a detail line
  // and moves on to the next network.
  Network ladder;  // a ladder network that never became a statement list
  BinaryImage image;
  CompileReport report;
  Encode(image, report, {StlNetwork({Line(L"LD", {L"I0.0"})}), ladder, StlNetwork({Line(L"S", {L"Q0.0", L"300"})}),
                         StlNetwork({Line(L"LD", {L"I0.0"})})});
  // Encoding continues past each refused network, so both errors are counted. The S value 300 is
  // named together with its range, -128 ~ 255.
  EXPECT_EQ(report.ErrorCount, 2);
  EXPECT_EQ(report.Lines, (std::vector<std::wstring>{
                              L"    MAIN (INT0), NETWORK 1    Error : Parse Program Block (Instruction) Error",
                              L"    MAIN (INT0), NETWORK 2    Error : Parse Program Block (Instruction) Error"
                              L"\r\n  S N 300 (-128 ~ 255)"}));
}

TEST_F(InstructionWordsTest, TheIpAddressOperandIsStoredFirstNumberHigh) {
  auto& list = Current().Instructions.FunStlList;
  // Padding with FILL records places IPSET at index 177, which the elements below refer to.
  ASSERT_LT(list.size(), 177u);
  FunStlRecord filler;
  filler.Name = L"FILL";
  filler.Slot = 0x7E;
  while (list.size() < 177) list.push_back(filler);
  FunStlRecord ip;
  ip.Name = L"IPSET";
  ip.Slot = 0x7F;
  ip.Operands = {OperandDef{L"IP", L"Dvc:", kDataTypeDword, 0}, OperandDef{L"N", L"Dvc:", kDataTypeDword, 0}};
  list.push_back(ip);

  BinaryImage image;
  Words words;
  EncodeInstructions(image, {StlElement{177, 0, {L"192.168.1.2", L"7"}, {}}}, words);
  EXPECT_EQ(image.ProgramConsts, (Words{0xC0A80102u, 7}));
  EXPECT_EQ(words.size(), 3u);
  // Only the first operand is an address; a text that is no address is refused, not stored as
  // 255.255.255.255.
  for (const std::wstring& bad : {std::wstring(L"192.168.1.300"), std::wstring(L"router")}) {
    Words out;
    EXPECT_THROW(EncodeInstructions(image, {StlElement{177, 0, {bad, L"7"}, {}}}, out),
                 ExceptionParseBinaryInstructionError);
  }
}

TEST_F(FxInstructionWordsTest, FxLayoutAndItsLimits) {
  ProgramPage& main = Current().Program.GetProgramPage(0);
  main.UndoLog.Networks = {StlNetwork({Line(L"LD", {L"X0"})}), StlNetwork({})};
  BinaryImage image;
  CompileReport report(false);
  Words words;
  EncodeNetworks(image, report, Current().Program, 0, main.Networks(), words);
  EXPECT_EQ(report.ErrorCount, 0);
  ASSERT_EQ(words.size(), 4u);
  // The FX separator is 4, so the networks read 4, LD, operand, 4.
  EXPECT_EQ(words[0], 4u);
  EXPECT_EQ(words[1], 0x0001000Du);  // marker 5, one operand, code 1
  EXPECT_EQ(words[3], 4u);

  // Two separators alone give two empty networks.
  DecodeNetworks(image, report, Current().Program, 0, main, {4, 4});
  EXPECT_EQ(main.NetworkCount(), 2);

  // The constant table is full at 2048 entries: a known value still compiles, a new one is refused.
  for (uint32_t v = 0; v < 2048; ++v) image.ProgramConsts.push_back(v + 100);
  std::vector<const FunStlRecord*> found;
  FindStlInstructionDefs(Current().Instructions, L"LD=", 2, found);
  ASSERT_EQ(found.size(), 1u);
  const int index = static_cast<int>(found.front() - Current().Instructions.FunStlList.data());
  Words ok;
  // K100 and K2147 are already in the table, so their operands refer to existing entries and the
  // table does not grow.
  EncodeInstructions(image, {StlElement{index, 0, {L"K100", L"K2147"}, {}}}, ok);
  EXPECT_EQ(image.ProgramConsts.size(), 2048u);
  Words refused;
  // K5000 would need entry 2049, past the limit, so the encoder throws.
  EXPECT_THROW(EncodeInstructions(image, {StlElement{index, 0, {L"K100", L"K5000"}, {}}}, refused),
               ExceptionParseBinaryInstructionError);

  // Eight operands do not fit the three-bit count.
  FunStlRecord wide;
  wide.Name = L"WIDE";
  wide.Slot = 0x70;
  wide.Operands.assign(8, OperandDef{L"S", L"Wvc:", kDataTypeInt, 0});
  Current().Instructions.FunStlList.push_back(wide);
  const int wideIndex = static_cast<int>(Current().Instructions.FunStlList.size() - 1);
  Words tooMany;
  EXPECT_THROW(EncodeInstructions(image, {StlElement{wideIndex, 0, std::vector<std::wstring>(8, L"D0"), {}}}, tooMany),
               ExceptionParseBinaryInstructionError);
}

}  // namespace
