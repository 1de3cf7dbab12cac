#include "core/compiler/block_compilers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/project/local_var_table.h"
#include "core/convert/program_view_switch.h"
#include "core/project/symbol_table.h"
#include "support/shipped_catalog.h"

using namespace Brenno;
using compilertest::CompilerFixture;
using compilertest::FxCompilerFixture;
using compilertest::Line;
using compilertest::StlNetwork;

namespace {

constexpr int kSbr0 = 0x10000;

bool HasLineStartingWith(const CompileReport& report, const std::wstring& start) {
  for (const std::wstring& line : report.Lines) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

void SetRow(DataBlockTable& table, int key, int index, int type, const std::wstring& address,
            const std::wstring& value) {
  SetDataRowType(table, key, index, type);
  SetDataRowAddress(table, key, index, address);
  SetDataRowValue(table, key, index, value);
  ASSERT_EQ(GetDataRow(table, key, index).CheckFlags, kDataRowComplete) << address;
}

VarEntry Local(int area, int type, const std::wstring& name) {
  VarEntry entry = MakeAreaVarEntry(area);
  entry.Type = type;
  entry.Name = name;
  return entry;
}

// The program of the fixture pages: the main program and subroutine 0 with an interface.
void SetProgram(Project& project, std::vector<Network> main, std::vector<Network> sbr0,
                const LocalVarTable& sbr0Locals) {
  ProgramBlock& program = project.Program;
  program.ViewMode = kViewModeStl;
  program.GetProgramPage(0).UndoLog.Networks = std::move(main);
  program.GetProgramPage(0).ViewState.ViewMode = kViewModeStl;
  ProgramPage& sbr = program.GetProgramPage(kSbr0);
  sbr.UndoLog.Networks = std::move(sbr0);
  sbr.ViewState.ViewMode = kViewModeStl;
  sbr.LocalVars = sbr0Locals;
  NormalizeLocalVarTable(program, kSbr0, project.Symbols);
  UpdateAllSubroutineInterfaces(program, project.Symbols);
}

class BlockCompilersTest : public CompilerFixture {
 protected:
  void FillTypeA() {
    Project& project = Current();
    SetRow(project.DataBlocks, 0, 0, 2, L"VW0", L"100");
    SetRow(project.DataBlocks, 0, 1, 10, L"VD4", L"1.5");
    SetRow(project.DataBlocks, 0, 2, 1, L"QB1", L"16#1F");
    project.SystemBlocks.Working.at(1).Rows[3] = 0xEE;
    SetProgram(project,
               {StlNetwork({Line(L"LD", {L"I0.0"}), Line(L"=", {L"Q0.0"})}),
                StlNetwork({Line(L"LD", {L"I0.1"}), Line(L"S", {L"Q0.1", L"3"}), Line(L"MOVW", {L"16#1234", L"VW2"})}),
                StlNetwork({Line(L"LD", {L"SM0.0"}), Line(L"SBR0", {L"I0.3", L"VW20"})}), StlNetwork({})},
               {StlNetwork({Line(L"LD", {L"L0.0"}), Line(L"MOVW", {L"16#1234", L"LW1"})})},
               {Local(kVarAreaIn, 0, L"start"), Local(kVarAreaOut, 2, L"value"), Local(kVarAreaTemp, 1, L"t")});
  }
};

using FxBlockCompilersTest = FxCompilerFixture;

TEST_F(BlockCompilersTest, WholeProjectRoundTrip) {
  FillTypeA();
  Project& original = Current();
  BinaryImage image;
  CompileReport report;
  ASSERT_EQ(EncodeAll(image, report), 0) << (report.Lines.empty() ? "" : platform::ToUtf8Lossy(report.Lines.back()));
  EXPECT_EQ(image.DataPages.size(), 1u);
  EXPECT_EQ(image.DataPages.at(0).size(), 6u);
  EXPECT_EQ(image.SystemPages.size(), original.SystemBlocks.Working.size());
  ASSERT_EQ(image.ProgramInstructions.count(0), 1u);
  ASSERT_EQ(image.ProgramArguments.at(kSbr0).size(), 2u);  // IN and OUT, not TEMP
  EXPECT_EQ(image.ProgramConsts, (std::vector<uint32_t>{3, 0x1234}));
  EXPECT_EQ(report.Lines.front(), L"Compiling Data Block ...");
  EXPECT_TRUE(HasLineStartingWith(report, L"Size of Data Block : 24 Byte(s) ("));
  EXPECT_TRUE(HasLineStartingWith(report, L"Size of Program Block : 8 + "));
  // The project itself still shows what the user wrote.
  EXPECT_EQ(original.Program.GetProgramPage(0).Networks()[1].Lines[1].Operands[1], L"3");

  Project& fresh = AppendFreshProject();
  CompileReport decodeReport(false);
  ASSERT_EQ(DecodeAll(image, decodeReport), 0);
  const Project& source = *std::prev(std::prev(Environment().ProjectList.end()));
  EXPECT_EQ(fresh.DataBlocks.GetPage(0)[1].Address, L"VD4");
  EXPECT_EQ(fresh.DataBlocks.GetPage(0)[2].Value, L"16#1F");
  EXPECT_EQ(fresh.SystemBlocks.Working.at(1).Rows, source.SystemBlocks.Working.at(1).Rows);
  EXPECT_EQ(fresh.Program.ViewMode, kViewModeStl);
  const ProgramPage& main = fresh.Program.GetProgramPage(0);
  ASSERT_EQ(main.NetworkCount(), 4);
  EXPECT_EQ(main.Networks()[2].Lines[1].Mnemonic, L"SBR0");
  const LocalVarTable& locals = fresh.Program.GetProgramPage(kSbr0).LocalVars;
  std::vector<std::wstring> names;
  for (const VarEntry& entry : locals) names.push_back(entry.Name + L"/" + entry.Address);
  // Normalising puts the empty IN_OUT and TEMP areas back in place.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"IN1/L0.0", L"/", L"OUT1/LW1", L"/"}));

  BinaryImage again;
  CompileReport againReport(false);
  ASSERT_EQ(EncodeAll(again, againReport), 0);
  EXPECT_EQ(again, image);
}

TEST_F(FxBlockCompilersTest, WholeProjectRoundTrip) {
  Project& project = Current();
  SetRow(project.DataBlocks, 0, 0, 5, L"D10", L"-2");
  SetRow(project.DataBlocks, 0, 1, 8, L"D11", L"K60000");
  SetProgram(project,
             {StlNetwork({Line(L"LD", {L"X0"}), Line(L"OUT", {L"Y0"})}),
              StlNetwork({Line(L"LD=", {L"D0", L"K5"}), Line(L"MOV", {L"K10Z1", L"D2"}),
                          Line(L"ADD", {L"D0", L"K5", L"D4Z2"})})},
             {StlNetwork({Line(L"LD", {L"M0"}), Line(L"OUT", {L"Y1"})})}, {Local(kVarAreaIn, 5, L"n")});
  BinaryImage image;
  CompileReport report(false);
  ASSERT_EQ(EncodeAll(image, report), 0);
  EXPECT_EQ(image.ProgramConsts, (std::vector<uint32_t>{5, 10}));
  const std::vector<uint32_t>& main = image.ProgramInstructions.at(0);
  EXPECT_EQ(main.front(), 4u);

  Project& fresh = AppendFreshProject();
  CompileReport decodeReport(false);
  ASSERT_EQ(DecodeAll(image, decodeReport), 0);
  const Network& second = fresh.Program.GetProgramPage(0).Networks()[1];
  ASSERT_EQ(second.Lines.size(), 3u);
  EXPECT_EQ(second.Lines[1].Operands[0], L"10Z1");
  EXPECT_EQ(second.Lines[2].Operands[2], L"D4Z2");
  BinaryImage again;
  CompileReport againReport(false);
  ASSERT_EQ(EncodeAll(again, againReport), 0);
  EXPECT_EQ(again, image);
}

TEST_F(BlockCompilersTest, ABadDataPageIsLeftOutAndTheOtherBlocksStillCompile) {
  Project& project = Current();
  ASSERT_EQ(AddDataBlockFromReference(project.DataBlocks, 1), 1);
  SetRow(project.DataBlocks, 0, 0, 2, L"VW0", L"100");
  SetRow(project.DataBlocks, 1, 0, 2, L"VW2", L"7");
  // A row whose value no longer fits (as a changed type leaves it): forced complete.
  project.DataBlocks.Working.at(1).Rows[1] = {kDataRowComplete, 1, L"VB9", L"999", L""};
  BinaryImage image;
  CompileReport report;
  EXPECT_EQ(EncodeAll(image, report), 1);
  EXPECT_EQ(image.DataPages.count(0), 1u);
  EXPECT_EQ(image.DataPages.count(1), 0u);
  EXPECT_TRUE(HasLineStartingWith(report, L"    DAT_1 (DAT1)    Error : Parse Data Block Error"));
  EXPECT_FALSE(HasLineStartingWith(report, L"Size of Data Block"));
  EXPECT_TRUE(HasLineStartingWith(report, L"Size of System Block"));
  EXPECT_TRUE(HasLineStartingWith(report, L"Size of Program Block"));
}

TEST_F(BlockCompilersTest, AnArgumentFailureStopsBeforeTheNetworks) {
  Project& project = Current();
  project.Program.GetProgramPage(kSbr0).LocalVars = {
      VarEntry{kVarEntryComplete, kVarAreaIn, 2, L"bad", L"VW0", L""}};
  BinaryImage image;
  CompileReport report;
  EXPECT_EQ(EncodeAll(image, report), 1);
  EXPECT_TRUE(image.ProgramInstructions.empty());
  EXPECT_TRUE(HasLineStartingWith(report, L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error"));
  EXPECT_FALSE(HasLineStartingWith(report, L"Size of Program Block"));
  EXPECT_FALSE(HasLineStartingWith(report, L"    MAIN (INT0)"));  // no page line: nothing was compiled
}

TEST_F(BlockCompilersTest, ALadderPageThatDoesNotConvertIsLeftOut) {
  Project& project = Current();
  // Main: a ladder network whose only element is a contact: no output element.
  project.Program.ViewMode = kViewModeLad;
  ProgramPage& main = project.Program.GetProgramPage(0);
  LadElement contact;
  contact.Column = 0;
  contact.Row = 0;
  contact.InCell = true;
  contact.Kind = 2;
  contact.Name = L"-| |-";
  Network ladder;
  ladder.Kind = kNetworkLad;
  ladder.Grid.Columns = 1;
  ladder.Grid.Rows = 1;
  ladder.Grid.Elements = {contact};
  main.UndoLog.Networks = {ladder};
  BinaryImage image;
  CompileReport report(false);
  EXPECT_GE(EncodeAll(image, report), 1);
  EXPECT_EQ(image.ProgramInstructions.count(0), 0u);
  EXPECT_EQ(image.ProgramInstructions.count(kSbr0), 1u);
  // The project page is still the ladder the user drew.
  EXPECT_EQ(project.Program.GetProgramPage(0).Networks()[0].Kind, kNetworkLad);
}

TEST_F(BlockCompilersTest, ANetworkTheOperandRewritingRefusesStopsTheCompilerBeforeAnyPage) {
  FillTypeA();
  LadElement corrupt;
  corrupt.InCell = true;
  corrupt.Kind = 9;
  Network ladder;
  ladder.Kind = kNetworkLad;
  ladder.Grid.Elements = {corrupt};
  // In the undo history of the subroutine: the current networks are all fine.
  ProgramPage& sbr = Current().Program.GetProgramPage(kSbr0);
  sbr.UndoLog.Steps.push_back({MakeNetworkEditRecord(0, {ladder}, {sbr.Networks()[0]})});
  BinaryImage image;
  CompileReport report(false);
  EXPECT_THROW(EncodeProgramBlocks(report, image), ExceptionLogicError);
  EXPECT_TRUE(image.ProgramArguments.empty());
  EXPECT_TRUE(image.ProgramInstructions.empty());
}

TEST_F(BlockCompilersTest, UnknownKeysOfAnUploadedImage) {
  FillTypeA();
  BinaryImage image;
  CompileReport report(false);
  ASSERT_EQ(EncodeAll(image, report), 0);
  image.DataPages[77] = {};
  image.SystemPages[77] = {1, 2};
  {
    AppendFreshProject();
    CompileReport decode(false);
    EXPECT_EQ(DecodeAll(image, decode), 0);  // data and system pages of no reference key are dropped
    EXPECT_FALSE(Current().DataBlocks.HasWorkingPage(77));
    DropNewestProject();
  }
  image.ProgramInstructions[0x7777] = {3};
  AppendFreshProject();
  CompileReport decode;
  EXPECT_NO_THROW(DecodeAll(image, decode));
  EXPECT_EQ(decode.TotalErrors(), 1);  // counted, never thrown out of the middle
  EXPECT_TRUE(HasLineStartingWith(decode, L"        Error : Parse Binary Error"));
}

// For a silent report (the upload's) the decoders name what failed: each page by its name and
// address (a unit the type lacks by its address), each network by its place, with the error;
// the message lists ten of them and counts the rest.
TEST_F(BlockCompilersTest, TheFailuresOfADecodeAreNamedForTheMessage) {
  BinaryImage image;
  image.DataPages[0] = {1};  // half a row
  image.ProgramInstructions[0x7777] = {3};
  AppendFreshProject();
  CompileReport report(false);
  DecodeFailures failures;
  DecodeDataBlocks(report, image, &failures);
  DecodeProgramBlocks(report, image, &failures);
  EXPECT_EQ(failures, (DecodeFailures{L"DAT_0 (DAT0): Parse Data Block Error", L"INT30583: Parse Binary Error"}));

  image = BinaryImage();
  for (int i = 0; i < 12; ++i) image.ProgramInstructions[0].insert(image.ProgramInstructions[0].end(), {3, 0x00990004u});
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    DropNewestProject();
    AppendFreshProject();
    CompileReport silent(false);
    failures.clear();
    DecodeProgramBlocks(silent, image, &failures);
    ExceptionParseBinaryError error;
    AppendDecodeFailures(error, failures);
    std::wistringstream text(error.Message());
    std::vector<std::wstring> lines;
    for (std::wstring line; std::getline(text, line);) lines.push_back(line.substr(0, line.find(L'\r')));
    ASSERT_EQ(lines.size(), 22u);  // the title, ten failures of two lines each, the count
    EXPECT_EQ(lines[19], language == kLanguageEnglish ? L"  MAIN (INT0), NETWORK 9: Parse Program Block (Instruction) Error"
                                                      : L"  MAIN (INT0)，网络 9：解析程序块(指令)错误");
    EXPECT_EQ(lines[20], language == kLanguageEnglish ? L"  instruction words 00990004" : L"  指令字 00990004");
    EXPECT_EQ(lines[21], language == kLanguageEnglish ? L"  and 2 more" : L"  另有 2 处错误");
  }
  SetCurrentLanguage(kLanguageEnglish);
}

TEST_F(BlockCompilersTest, ArgumentsAUnitCannotHoldFailTheirPage) {
  // An interface on the main program, and a subroutine interface out of area order (normalising
  // would reorder the call operands): each page counted once, nothing thrown.
  BinaryImage image;
  image.ProgramInstructions[0] = {3};
  image.ProgramArguments[0] = {0x00000000u};
  image.ProgramInstructions[kSbr0] = {3};
  image.ProgramArguments[kSbr0] = {0x00000002u, 0x00010000u};
  AppendFreshProject();
  CompileReport report;
  EXPECT_EQ(DecodeAll(image, report), 2);
  EXPECT_TRUE(HasLineStartingWith(report, L"    MAIN (INT0)    Error : Parse Program Block (Argument) Error"));
  EXPECT_TRUE(HasLineStartingWith(report, L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error"));

  // Two inputs at one address: compiled, the second would lie after the first.
  image.ProgramArguments.erase(0);
  image.ProgramArguments[kSbr0] = {0x00000000u, 0x00000000u};
  DropNewestProject();
  AppendFreshProject();
  CompileReport overlapping;
  EXPECT_EQ(DecodeAll(image, overlapping), 1);
  EXPECT_TRUE(HasLineStartingWith(overlapping, L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error"
                                               L"\r\n  IN2 L0.0 compiles to L0.1: the arguments lie one after another"));
}

TEST_F(BlockCompilersTest, UploadsBeyondTheTypeLimitsFailInsteadOfBeingCut) {
  const size_t rowLimit = static_cast<size_t>(Current().DataBlocks.SizeItem);
  const size_t networkLimit = static_cast<size_t>(Current().Program.Limits.SizeItemInt);
  BinaryImage image;
  for (size_t i = 0; i <= rowLimit; ++i) {
    image.DataPages[0].push_back(0x00000242u | static_cast<uint32_t>(2 * i) << 16);  // WORD VW(2i)
    image.DataPages[0].push_back(static_cast<uint32_t>(i));
  }
  image.ProgramInstructions[0].assign(networkLimit + 1, 3);
  AppendFreshProject();
  CompileReport report;
  EXPECT_EQ(DecodeAll(image, report), 2);
  EXPECT_TRUE(HasLineStartingWith(report, L"    DAT_0 (DAT0)    Error : Parse Data Block Error"));
  EXPECT_TRUE(HasLineStartingWith(report, L"    MAIN (INT0)    Error : Parse Program Block (Instruction) Error\r\n  " +
                                              std::to_wstring(networkLimit + 1) + L" networks, at most " +
                                              std::to_wstring(networkLimit)));

  // At the limits both decode.
  image.DataPages[0].resize(2 * rowLimit);
  image.ProgramInstructions[0].resize(networkLimit);
  DropNewestProject();
  AppendFreshProject();
  CompileReport fits(false);
  ASSERT_EQ(DecodeAll(image, fits), 0);
  EXPECT_EQ(Current().DataBlocks.GetPage(0).size(), rowLimit);
  EXPECT_EQ(static_cast<size_t>(Current().Program.GetProgramPage(0).NetworkCount()), networkLimit);
}

TEST_F(BlockCompilersTest, SymbolicAddressingEncodesAddressesAndDecodesToSymbols) {
  FillTypeA();
  Environment().Config.SymbolicAddr = 1;
  Project& project = Current();
  auto& symbols = project.Symbols;
  ASSERT_TRUE(SetSymbolEntryName(symbols, 0, 0, L"Start"));
  ASSERT_TRUE(SetSymbolEntryAddress(symbols, 0, 0, L"I0.0"));
  ShowProgramSymbols(project.Program);
  ASSERT_EQ(project.Program.GetProgramPage(0).Networks()[0].Lines[0].Operands[0], L"Start");
  BinaryImage image;
  CompileReport report(false);
  ASSERT_EQ(EncodeAll(image, report), 0);
  EXPECT_EQ(image.ProgramInstructions.at(0)[2], 0x00000001u);  // I0.0
  EXPECT_EQ(project.Program.GetProgramPage(0).Networks()[0].Lines[0].Operands[0], L"Start");

  // Decoded into a project that has the symbol, the network shows it again.
  Project& fresh = AppendFreshProject();
  FillDefaultSymbolTables(fresh.Symbols);
  ASSERT_TRUE(SetSymbolEntryName(fresh.Symbols, 0, 0, L"Start"));
  ASSERT_TRUE(SetSymbolEntryAddress(fresh.Symbols, 0, 0, L"I0.0"));
  CompileReport decode(false);
  ASSERT_EQ(DecodeAll(image, decode), 0);
  EXPECT_EQ(fresh.Program.GetProgramPage(0).Networks()[0].Lines[0].Operands[0], L"Start");
  EXPECT_EQ(fresh.DataBlocks.GetPage(0)[0].Address, L"VW0");  // no symbol for it
}

TEST_F(BlockCompilersTest, ALadderProgramShowingSymbolsEncodesAsItsStatementListsAndStaysAsItWas) {
  FillTypeA();
  Environment().Config.SymbolicAddr = 1;
  Project& project = Current();
  ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 0, L"Start"));
  ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 0, L"I0.0"));
  BinaryImage expected;
  CompileReport plain(false);
  ASSERT_EQ(EncodeAll(expected, plain), 0);

  // The program in ladder form showing symbols, with an undo step on the main page.
  CompileReport toLad(false);
  SwitchProgramView(project.Program, toLad, kViewModeLad);
  ASSERT_EQ(toLad.TotalErrors(), 0);
  ProgramPage& main = project.Program.GetProgramPage(0);
  ASSERT_EQ(main.Networks()[0].Kind, kNetworkLad);
  main.UndoLog.Steps.push_back({MakeNetworkEditRecord(0, {main.Networks()[1]}, {main.Networks()[0]})});
  main.UndoLog.Position = 1;
  const std::vector<Network> mainNetworks = main.Networks();
  const std::vector<Network> sbrNetworks = project.Program.GetProgramPage(kSbr0).Networks();
  const auto steps = main.UndoLog.Steps;

  BinaryImage image;
  CompileReport report(false);
  ASSERT_EQ(EncodeAll(image, report), 0);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(main.Networks(), mainNetworks);
  EXPECT_EQ(project.Program.GetProgramPage(kSbr0).Networks(), sbrNetworks);
  ASSERT_EQ(main.UndoLog.Steps.size(), 1u);
  ASSERT_EQ(main.UndoLog.Steps[0].size(), 1u);
  EXPECT_EQ(main.UndoLog.Steps[0][0].Before, steps[0][0].Before);
  EXPECT_EQ(main.UndoLog.Steps[0][0].After, steps[0][0].After);
  EXPECT_EQ(main.UndoLog.Position, 1);
  EXPECT_TRUE(main.ViewState.Symbolic);
  EXPECT_EQ(main.ViewState.ViewMode, kViewModeLad);
}

// Compiles the three blocks of the current project with a printing report whose total is written.
CompileReport CompileAll(BinaryImage& image) {
  CompileReport report(true);
  EncodeDataBlocks(report, image);
  EncodeSystemBlock(report, image);
  EncodeProgramBlocks(report, image);
  report.PrintTotal();
  return report;
}

// The main program of a new project of the shipped type as statement-list networks.
void LoadMainProgram(const std::vector<std::wstring>& networks) {
  Project& project = CurrentProject();
  project.Program.FillDefaultProgramBlocks();
  project.Program.ViewMode = kViewModeStl;
  ProgramPage& main = project.Program.GetProgramPage(0);
  main.ViewState.ViewMode = kViewModeStl;
  std::wstring text;
  for (const std::wstring& network : networks) text += L"NETWORK\r\n" + network;
  main.LoadFromText(L"\r\n", text);
}

// A network that moves the constants first, first + 1, ... (count of them, each 100000 + its
// number) into registers, one statement-list line each.
std::wstring ConstantMoves(bool fx, int first, int count) {
  std::wstring text = fx ? L"LD M8000\r\n" : L"LD SM0.0\r\n";
  for (int i = first; i < first + count; ++i) {
    const std::wstring value = std::to_wstring(100000 + i);
    text += fx ? L"DMOV K" + value + L", D" + std::to_wstring(2 * (i % 1000)) + L"\r\n"
               : L"MOVD " + value + L", VD" + std::to_wstring(4 * (i % 1000)) + L"\r\n";
  }
  return text;
}

std::string Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\n";
  return platform::ToUtf8Lossy(text);
}

}  // namespace

// The capacities of a shipped type bound nothing the compiler writes, but a program past its
// program memory is said under the size line, in both languages; no error is counted.
TEST(ShippedTypeCompile, AProgramLargerThanThePlcIsSaidSo) {
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    testsupport::ShippedEnvironment shipped(testsupport::kShippedFxMode0Type, language);
    const long long capacity = CurrentProject().Type->Description.ProgramBlock.SizeBinaryInstruction;
    // LD I0.0, then coils of two words each, past the capacity.
    std::wstring text = L"LD I0.0\r\n";
    const long long coils = capacity / 8 + 1;
    for (long long k = 0; k < coils; ++k) text += L"= Q0.0\r\n";
    LoadMainProgram({text});

    BinaryImage image;
    const CompileReport report = CompileAll(image);
    const long long used = 4 * CountImageItems(image.ProgramInstructions);
    ASSERT_GT(used, capacity);
    const std::wstring warning =
        language == kLanguageEnglish
            ? L"    Program Block    Warning : instructions: " + std::to_wstring(used) + L" Byte(s), more than the " +
                  std::to_wstring(capacity) + L" Byte(s) the PLC holds; the block does not fit the PLC"
            : L"    程序块    警告 : 指令：" + std::to_wstring(used) + L" 字节，超过 PLC 可容纳的 " +
                  std::to_wstring(capacity) + L" 字节；该块装不进 PLC";
    const auto size = std::find_if(report.Lines.begin(), report.Lines.end(), [](const std::wstring& line) {
      return line.starts_with(PickText(L"Size of Program Block", L"程序块大小"));
    });
    ASSERT_NE(size, report.Lines.end());
    ASSERT_NE(size + 1, report.Lines.end());
    EXPECT_EQ(size[1], warning);
    EXPECT_EQ(report.TotalErrors(), 0);
    EXPECT_EQ(report.Lines.back(), PickText(L"Total 0 Error(s)", L"总计 0 错误"));
  }
}


// What Compile All says of a program with more distinct constants than the PLC's constant table
// holds. The CM3 table holds 1024 constants, but an operand word points at any of 16384: the
// program compiles and its size line is followed by the warning. An FX operand word points at no
// more than the 2048 constants its table holds: the operand where the table overflows first is
// named once, with how many constants the program needs, and the warning still follows, though
// the size line does not.
TEST(ShippedTypeCompile, AConstantTableTheProgramOutgrowsIsSaidWhereAndByHowMuch) {
  struct Case {
    const char* type;
    int language;
    std::vector<int> constants;  // per network
    std::vector<std::wstring> last;  // the report's last lines
  };
  const wchar_t* fxError = L"    MAIN (INT0), NETWORK 1    Error : Parse Program Block (Instruction) Error\r\n  ";
  const wchar_t* fxErrorZh = L"    MAIN (INT0), NETWORK 1    错误 : 解析程序块(指令)错误\r\n  ";
  const std::vector<Case> cases = {
      {"CPU-Feldrin-FX", kLanguageEnglish, {2000, 49},
       {fxError + std::wstring(L"DMOV S K102048 (the constant table is full: it holds 2048 constants, the program "
                               L"needs 2049)"),
        L"    Program Block    Warning : constants: 8196 Byte(s), more than the 8192 Byte(s) the PLC holds; the "
        L"block does not fit the PLC",
        L"Total 1 Error(s)"}},
      // The 2,200 lines: one error, however many networks the table leaves out.
      {"CPU-Feldrin-FX", kLanguageChinese, {2000, 100, 100},
       {fxErrorZh + std::wstring(L"DMOV S K102048 (常数表已满：可容纳 2048 个常数，程序需要 2200 个)"),
        L"    程序块    警告 : 常数：8800 字节，超过 PLC 可容纳的 8192 字节；该块装不进 PLC", L"总计 1 错误"}},
      {"CPU-Feldrin-FX", kLanguageEnglish, {2000, 48}, {L"Total 0 Error(s)"}},
      {"CPU-Feldrin-CM3", kLanguageEnglish, {1000, 25},
       {L"    Program Block    Warning : constants: 4100 Byte(s), more than the 4096 Byte(s) the PLC holds; the "
        L"block does not fit the PLC",
        L"Total 0 Error(s)"}},
      {"CPU-Feldrin-CM3", kLanguageChinese, {1000, 25},
       {L"    程序块    警告 : 常数：4100 字节，超过 PLC 可容纳的 4096 字节；该块装不进 PLC", L"总计 0 错误"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language == kLanguageChinese ? " Chinese" : " English"));
    testsupport::ShippedEnvironment shipped(c.type, c.language);
    const bool fx = CurrentProject().MemoryAreas.FxMode != 0;
    std::vector<std::wstring> networks;
    int first = 0;
    for (const int count : c.constants) {
      networks.push_back(ConstantMoves(fx, first, count));
      first += count;
    }
    LoadMainProgram(networks);
    BinaryImage image;
    const CompileReport report = CompileAll(image);
    ASSERT_GE(report.Lines.size(), c.last.size());
    EXPECT_EQ(std::vector<std::wstring>(report.Lines.end() - static_cast<std::ptrdiff_t>(c.last.size()),
                                        report.Lines.end()),
              c.last)
        << Joined(report.Lines);
    if (c.last.size() == 1) {  // compiled within its capacity: the size line comes last
      EXPECT_TRUE(report.Lines[report.Lines.size() - 2].starts_with(L"Size of Program Block : 8192 + "))
          << Joined(report.Lines);
    }
  }
}

// Compile All names the operand an instruction refuses, in both languages: of the two FX counter
// coils the one that fits best, naming the set value of the 32-bit C255 whose pair would reach
// D8000; a real that names a value no real holds.
TEST(ShippedTypeCompile, ARefusedOperandIsNamedWithWhy) {
  struct Case {
    const char* type;
    int language;
    std::wstring network;
    std::wstring error;  // the report's error line for the network
  };
  const std::vector<Case> cases = {
      {"CPU-Feldrin-FX", kLanguageEnglish, L"LD M8000\r\nOUT C255, D7999\r\n",
       L"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error\r\n  OUT K D7999 (D0 ~ D7998, "
       L"D8000 ~ D8254): as a 32-bit operand, D7999 reaches D8000, past the end of its area"},
      {"CPU-Feldrin-FX", kLanguageChinese, L"LD M8000\r\nOUT C255, D7999\r\n",
       L"    MAIN (INT0), NETWORK 0    错误 : 解析程序块(指令)错误\r\n  OUT K D7999 (D0 ~ D7998, "
       L"D8000 ~ D8254)：作为 32 位操作数，D7999 延伸到 D8000，超出其所在区域"},
      {"CPU-Feldrin-CM3", kLanguageEnglish, L"LD SM0.0\r\nMOVR inf, VD0\r\n",
       L"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error\r\n  MOVR IN inf "
       L"(-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN does not take"},
      {"CPU-Feldrin-CM3", kLanguageChinese, L"LD SM0.0\r\nMOVR nan, VD0\r\n",
       L"    MAIN (INT0), NETWORK 0    错误 : 解析程序块(指令)错误\r\n  MOVR IN nan (-3.4028235e+38 ~ 3.4028235e+38)"
       L"：nan 读作实数常数 NaN（非数），IN 不接受它"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language == kLanguageChinese ? " Chinese" : " English"));
    testsupport::ShippedEnvironment shipped(c.type, c.language);
    LoadMainProgram({c.network});
    BinaryImage image;
    const CompileReport report = CompileAll(image);
    EXPECT_NE(std::find(report.Lines.begin(), report.Lines.end(), c.error), report.Lines.end()) << Joined(report.Lines);
    EXPECT_EQ(report.Lines.back(), PickText(L"Total 1 Error(s)", L"总计 1 错误"));
  }
}

// The set value of a 32-bit counter in a data register is the register pair now; earlier versions
// compiled the one register, so a program they wrote, or one uploaded from a PLC they programmed,
// compiles otherwise than it ran. Compile All says so for each such operand, in both languages,
// and still compiles it; every other set value, and a pair the counter reads through another
// region, is said nothing of.
TEST(ShippedTypeCompile, TheOneRegisterSetValueOfA32BitCounterIsNamed) {
  const std::wstring network =
      L"LD X000\r\nOUT C200, D10\r\nOUT C255, D4095\r\nOUT C234, K100000\r\nOUT T0, D10\r\nOUT C199, D12\r\n";
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SCOPED_TRACE(language == kLanguageChinese ? "Chinese" : "English");
    testsupport::ShippedEnvironment shipped("CPU-Feldrin-FX", language);
    for (const int view : {kViewModeStl, kViewModeLad}) {
      LoadMainProgram({network, L"LD X001\r\nOUT C201, D7998\r\n"});
      ProgramBlock& program = CurrentProject().Program;
      if (view == kViewModeLad) {
        CompileReport toLad(false);
        SwitchProgramView(program, toLad, kViewModeLad);
        ASSERT_EQ(toLad.TotalErrors(), 0);
      }
      BinaryImage image;
      const CompileReport report = CompileAll(image);
      std::vector<std::wstring> warnings;
      for (const std::wstring& line : report.Lines) {
        if (line.starts_with(L"    MAIN (INT0), NETWORK ")) warnings.push_back(line);
      }
      const std::vector<std::wstring> expected =
          language == kLanguageEnglish
              ? std::vector<std::wstring>{
                    L"    MAIN (INT0), NETWORK 0    Warning : OUT K D10 is read as the double word D10, D11; some "
                    L"earlier versions compiled the word D10 alone",
                    L"    MAIN (INT0), NETWORK 0    Warning : OUT K D4095 is read as the double word D4095, D4096; "
                    L"some earlier versions compiled the word D4095 alone",
                    L"    MAIN (INT0), NETWORK 1    Warning : OUT K D7998 is read as the double word D7998, D7999; "
                    L"some earlier versions compiled the word D7998 alone"}
              : std::vector<std::wstring>{
                    L"    MAIN (INT0), NETWORK 0    警告 : OUT K D10 按双字 D10、D11 读取；部分早期版本只编译字 D10",
                    L"    MAIN (INT0), NETWORK 0    警告 : OUT K D4095 按双字 D4095、D4096 读取；部分早期版本只编译字 D4095",
                    L"    MAIN (INT0), NETWORK 1    警告 : OUT K D7998 按双字 D7998、D7999 读取；部分早期版本只编译字 D7998"};
      EXPECT_EQ(warnings, expected) << Joined(report.Lines);
      EXPECT_EQ(report.Lines.back(), PickText(L"Total 0 Error(s)", L"总计 0 错误"));
      // The pair is what the counter reads: D10 as a double word.
      const std::vector<uint32_t>& words = image.ProgramInstructions.at(0);
      const std::vector<uint32_t> pair = {0x06FF0015u, 0x0000050Cu, 0x00A0058Cu};
      EXPECT_NE(std::search(words.begin(), words.end(), pair.begin(), pair.end()), words.end());
    }
  }
}
