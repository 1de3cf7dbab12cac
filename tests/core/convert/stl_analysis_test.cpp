/*
 * Tests the statement-list to ladder path, stage by stage. ParseStlLines binds each text line to a
 * library definition. StlStackMachine turns the elements into links between pin numbers and into
 * logic fragments, and LabelConnectedNodes merges linked pins into numbered nodes. AnalyzeStl runs
 * these together into a LogicGraph, and ConvertToLad writes the result into a network. The helpers
 * build StlLine values from short texts. The error fixture forces English so that messages compare
 * as plain text. Every failure test also checks that the network it was given is left exactly as
 * it was.
 */
#include "core/convert/stl_analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/convert/lad_layout.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/network.h"
#include "core/program/program_services.h"
#include "tests/core/convert/convert_test_support.h"

using namespace Brenno;
using namespace convert_test;

namespace {

// Builds one StlLine field by field; operands and comments are moved in, and every other field
// keeps its default, so MnemonicHold stays unset.
StlLine Line(const std::wstring& mnemonic, std::vector<std::wstring> operands = {},
             std::vector<std::wstring> comments = {}, int variant = 0) {
  StlLine line;
  line.Mnemonic = mnemonic;
  line.Variant = variant;
  line.Operands = std::move(operands);
  line.Comments = std::move(comments);
  return line;
}

// "LD a" style lines, operands separated by commas.
std::vector<StlLine> Lines(const std::vector<std::wstring>& texts) {
  std::vector<StlLine> lines;
  for (const std::wstring& text : texts) {
    // The first blank splits the mnemonic from the operand text; a text with no blank becomes a
    // line with a mnemonic only, and " b" gives an empty mnemonic with operand "b".
    const std::size_t blank = text.find(L' ');
    StlLine line = Line(text.substr(0, blank));
    if (blank != std::wstring::npos) {
      std::wstring rest = text.substr(blank + 1);
      // Takes one piece per comma and keeps empty pieces; when find returns npos the count comma -
      // at is clamped by substr, so the last piece runs to the end, e.g. "S q,1" gives "q" and
      // "1".
      for (std::size_t at = 0;;) {
        const std::size_t comma = rest.find(L',', at);
        line.Operands.push_back(rest.substr(at, comma - at));
        if (comma == std::wstring::npos) break;
        at = comma + 1;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Parsing and analysis run back to back into a fresh graph, so an exception from either stage
// reaches the caller unchanged.
LogicGraph Analyze(const InstructionLibrary& library, const std::vector<std::wstring>& texts) {
  std::vector<StlElement> elements;
  ParseStlLines(library, Lines(texts), elements);
  LogicGraph graph;
  AnalyzeStl(library, elements, graph);
  return graph;
}

// Uses the TypeA library, which all tests without a custom library rely on.
LogicGraph Analyze(const std::vector<std::wstring>& texts) { return Analyze(TypeA(), texts); }

// Copies the pin list so whole lists can be compared with EXPECT_EQ.
std::vector<int> Pins(const LogicNode& node) { return node.pins; }

// Saves the caller's language, switches to English for the test and restores it in TearDown, which
// gtest runs even after failed expectations.
class StlAnalysisErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    language_ = CurrentLanguage();
    SetCurrentLanguage(kLanguageEnglish);
  }
  void TearDown() override { SetCurrentLanguage(language_); }

 private:
  int language_ = kLanguageEnglish;
};

// The message of the error the analysis of the lines throws; empty when nothing is thrown.
std::wstring AnalysisError(const InstructionLibrary& library, const std::vector<std::wstring>& texts) {
  // Only ExceptionError is caught; any other exception type escapes and fails the calling test.
  try {
    Analyze(library, texts);
  } catch (const ExceptionError& error) {
    return error.Message();
  }
  return L"";
}

}  // namespace

// Empty and comment-only lines give no element. The element already in the output is replaced,
// leaving two entries rather than three. Variant, operands and comments are carried over from each
// line.
TEST(ParseStlLines, BindsEveryInstructionLineToItsDefinition) {
  const std::vector<StlLine> lines = {Line(L""), Line(L"LD", {L"I0.0"}, {L"start"}, 2), Line(L"", {}, {L"only a comment"}),
                                      Line(L"S", {L"Q0.0", L"1"})};
  std::vector<StlElement> elements = {StlElement{}};
  ParseStlLines(TypeA(), lines, elements);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].definition, FunStlIndex(TypeA(), L"LD"));
  EXPECT_EQ(elements[0].variant, 2);
  EXPECT_EQ(elements[0].operands, (std::vector<std::wstring>{L"I0.0"}));
  EXPECT_EQ(elements[0].comments, (std::vector<std::wstring>{L"start"}));
  EXPECT_EQ(elements[1].definition, FunStlIndex(TypeA(), L"S"));
  EXPECT_EQ(elements[1].operands, (std::vector<std::wstring>{L"Q0.0", L"1"}));
}

// Lookup is case sensitive ("ld" fails), and the operand count must match the definition. An input
// with no instruction line at all throws the ignore-kind StlEmpty rather than an element error.
TEST(ParseStlLines, UnknownMnemonicOrOperandCountAndEmptyLists) {
  std::vector<StlElement> elements;
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"LDX", {L"I0.0"})}, elements), ExceptionAnalyzeError_Stl_StlElementError);
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"LD", {L"I0.0", L"I0.1"})}, elements),
               ExceptionAnalyzeError_Stl_StlElementError);
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"ld", {L"I0.0"})}, elements), ExceptionAnalyzeError_Stl_StlElementError);
  // A line with operands or a variant but no mnemonic (as earlier releases left a line whose name
  // they lost on saving), and one whose first token came from an operand, are no instruction.
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"LD", {L"I0.0"}), Line(L"", {L"Q0.0"})}, elements),
               ExceptionAnalyzeError_Stl_StlElementError);
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"", {L"Q0.0"}, {}, 1)}, elements), ExceptionAnalyzeError_Stl_StlElementError);
  // Mnemonic and operand are valid here, so setting MnemonicHold alone is what makes the line
  // fail.
  StlLine held = Line(L"LD", {L"I0.0"});
  held.MnemonicHold = L"LD";
  EXPECT_THROW(ParseStlLines(TypeA(), {held}, elements), ExceptionAnalyzeError_Stl_StlElementError);
  EXPECT_THROW(ParseStlLines(TypeA(), {Line(L"", {}, {L"x"}), Line(L"")}, elements), ExceptionAnalyzeIgnore_Stl_StlEmpty);
  EXPECT_THROW(ParseStlLines(TypeA(), {}, elements), ExceptionAnalyzeIgnore_Stl_StlEmpty);
}

// Contact a, LPS, contact b, AND, coil p, LPP, contact c, AND, coil q.
TEST(StlStackMachine, WorkedExampleLinks) {
  StlStackMachine machine;
  // Trace: a uses pins 0 and 1, b uses 2 and 3, and c uses 5 and 6. The first AND links block end
  // 1 to 2, and coil p links 3 to 4. LPP brings back the block ending at 1, so the second AND
  // links 1 to 5, and coil q links 6 to 7.
  machine.AddInput(0, {0, 1});
  machine.ApplySystemUnit(kSysUnitLps);
  machine.AddInput(1, {2, 3});
  machine.ApplySystemUnit(kSysUnitAnd);
  machine.AddOutput({4});
  machine.ApplySystemUnit(kSysUnitLpp);
  machine.AddInput(2, {5, 6});
  machine.ApplySystemUnit(kSysUnitAnd);
  machine.AddOutput({7});
  EXPECT_EQ(machine.Links(), (std::vector<NodeLink>{{1, 2}, {3, 4}, {1, 5}, {6, 7}}));
  EXPECT_EQ(machine.LogicCount(), 0u);
  EXPECT_EQ(machine.BlockCount(), 2u);
  const std::vector<LogicFragment> fragments = machine.TakeOutputFragments();
  ASSERT_EQ(fragments.size(), 2u);
  EXPECT_EQ(TreeText(fragments[0].tree), L"S(i0,i1)");
  EXPECT_EQ(fragments[0].ends, (std::vector<int>{0, 3}));
  EXPECT_EQ(TreeText(fragments[1].tree), L"S(r1,i2)");  // reference to (0, 1): 0 x 65536 + 1
  EXPECT_EQ(fragments[1].ends, (std::vector<int>{0, 6}));

  // Eight pins start unlabelled. The components are {0}, {1,2,5}, {3,4} and {6,7}, and they are
  // numbered in the order of their smallest pin.
  std::vector<int> labels(8, -1);
  LabelConnectedNodes(machine.Links(), labels);
  EXPECT_EQ(labels, (std::vector<int>{0, 1, 1, 2, 2, 1, 3, 3}));
}

// Three inputs with no system unit between them: the three-pin element takes both open blocks.
// Block end 1 joins pin 4, block end 3 joins pin 5, and the block starts 0 and 2 are joined, which
// leaves one block.
TEST(StlStackMachine, MultiInputElementTakesItsBlocksDeepestFirst) {
  StlStackMachine machine;
  machine.AddInput(0, {0, 1});
  machine.AddInput(1, {2, 3});
  machine.AddInput(2, {4, 5, 6});
  EXPECT_EQ(machine.Links(), (std::vector<NodeLink>{{1, 4}, {0, 2}, {3, 5}}));
  EXPECT_EQ(machine.BlockCount(), 1u);
  machine.AddOutput({7});
  const std::vector<LogicFragment> fragments = machine.TakeOutputFragments();
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(TreeText(fragments[0].tree), L"i2(i0,i1)");
  EXPECT_EQ(fragments[0].ends, (std::vector<int>{2, 6}));
  // After the single block is consumed, a one-pin input is rejected, and so is system unit 6.
  EXPECT_THROW(machine.AddInput(3, {8}), ExceptionLogicError);
  EXPECT_THROW(machine.ApplySystemUnit(6), ExceptionLogicError);
}

TEST(LabelConnectedNodes, ComponentsNumberedBySmallestMember) {
  std::vector<int> labels(6, -1);
  // The components are {0}, {1,4}, {2} and {3,5}; a repeated link such as {3,5} after {5,3}
  // changes nothing.
  LabelConnectedNodes({{5, 3}, {4, 1}, {3, 5}}, labels);
  EXPECT_EQ(labels, (std::vector<int>{0, 1, 2, 3, 1, 3}));
  std::vector<int> few(2, -1);
  // Pin 2 lies outside a two-entry label vector, which is an internal error, not an analysis
  // message.
  EXPECT_THROW(LabelConnectedNodes({{0, 2}}, few), ExceptionLogicError);
}

// The same program as the machine example, through AnalyzeStl. Pins and fragment ends come out as
// node labels, not raw pin numbers: machine end 3 becomes node 2 and end 6 becomes node 3.
TEST(AnalyzeStl, WorkedExampleGraph) {
  const LogicGraph graph = Analyze({L"LD a", L"LPS", L"A b", L"= p", L"LPP", L"A c", L"= q"});
  ASSERT_EQ(graph.inputs.size(), 3u);
  ASSERT_EQ(graph.outputs.size(), 2u);
  EXPECT_EQ(graph.inputs[0].definition, FunOrgIndex(TypeA(), L"CONT"));
  EXPECT_EQ(graph.inputs[0].operands, (std::vector<std::wstring>{L"a"}));
  EXPECT_EQ(graph.outputs[1].definition, FunOrgIndex(TypeA(), L"COIL"));
  EXPECT_EQ(graph.outputs[1].operands, (std::vector<std::wstring>{L"q"}));
  // a from the rail to node 1; b from 1 to 2 feeding p; c from 1 to 3 feeding q.
  EXPECT_EQ(Pins(graph.inputs[0]), (std::vector<int>{0, 1}));
  EXPECT_EQ(Pins(graph.inputs[1]), (std::vector<int>{1, 2}));
  EXPECT_EQ(Pins(graph.inputs[2]), (std::vector<int>{1, 3}));
  EXPECT_EQ(Pins(graph.outputs[0]), (std::vector<int>{2}));
  EXPECT_EQ(Pins(graph.outputs[1]), (std::vector<int>{3}));
  ASSERT_EQ(graph.fragments.size(), 2u);
  EXPECT_EQ(TreeText(graph.fragments[0].tree), L"S(i0,i1)");
  EXPECT_EQ(graph.fragments[0].ends, (std::vector<int>{0, 2}));
  EXPECT_EQ(TreeText(graph.fragments[1].tree), L"S(r1,i2)");
  EXPECT_EQ(graph.fragments[1].ends, (std::vector<int>{0, 3}));
}

TEST(AnalyzeStl, RungsOutputsAndRailLinks) {
  // One element and one output: the input's left pin shares label 0 with the rail.
  LogicGraph graph = Analyze({L"LD a", L"= p"});
  EXPECT_EQ(Pins(graph.inputs[0]), (std::vector<int>{0, 1}));
  EXPECT_EQ(Pins(graph.outputs[0]), (std::vector<int>{1}));

  // Two outputs after one block: the second sees a reference and records no logic.
  graph = Analyze({L"LD a", L"= p", L"S q,1"});
  EXPECT_EQ(graph.fragments.size(), 1u);
  EXPECT_EQ(Pins(graph.outputs[0]), Pins(graph.outputs[1]));

  // A second rung starts at the rail.
  graph = Analyze({L"LD a", L"= p", L"LDN b", L"= q"});
  ASSERT_EQ(graph.fragments.size(), 2u);
  EXPECT_EQ(graph.fragments[1].ends.front(), 0);
  EXPECT_EQ(Pins(graph.inputs[1]).front(), 0);

  // A multi-input element and a multi-output element.
  graph = Analyze({L"LD a", L"LD b", L"SR m", L"= p", L"LD c", L"LDN d", L"CTU C1,10"});
  ASSERT_EQ(graph.inputs.size(), 5u);
  // SR takes both open blocks, so both LD a and LD b start at the rail (node 0). The CTU output
  // gets two pins, and the third fragment is d alone ("i4").
  EXPECT_EQ(Pins(graph.inputs[2]).size(), 3u);
  EXPECT_EQ(Pins(graph.inputs[0]).front(), 0);
  EXPECT_EQ(Pins(graph.inputs[1]).front(), 0);
  EXPECT_EQ(Pins(graph.outputs[1]).size(), 2u);
  ASSERT_EQ(graph.fragments.size(), 3u);
  EXPECT_EQ(TreeText(graph.fragments[0].tree), L"i2(i0,i1)");
  EXPECT_EQ(graph.fragments[0].ends, (std::vector<int>{0, Pins(graph.outputs[0]).front()}));
  EXPECT_EQ(TreeText(graph.fragments[2].tree), L"i4");

  // A generatrix output stands on the rail.
  graph = Analyze({L"LBL 3", L"LD a", L"JMP 3"});
  EXPECT_EQ(Pins(graph.outputs[0]), (std::vector<int>{0}));
}

TEST_F(StlAnalysisErrors, FailureTableInEnglish) {
  // The mnemonic in front of the failure table: the first failing check wins.
  InstructionLibrary wrongType = TypeA();
  wrongType.FunOrgList[static_cast<std::size_t>(FunOrgIndex(wrongType, L"CONTN"))].Type = 9;
  InstructionLibrary noRule = TypeA();
  const int ldbLess = FunStlIndex(noRule, L"LDB<");
  // Drops every conversion rule whose left side starts with LDB<, so that instruction has nothing
  // to convert into.
  std::erase_if(noRule.StlToUnitRules, [ldbLess](const ConvertRule& rule) { return rule.Left.front().Slot == ldbLess; });
  InstructionLibrary twoPinLabel = TypeA();
  // Gives the label definition two nodes, which makes a lone LBL line an element error.
  twoPinLabel.FunOrgList[static_cast<std::size_t>(FunOrgIndex(twoPinLabel, L"LBL"))].Node = 2;

  struct Case {
    const InstructionLibrary* library;
    std::vector<std::wstring> lines;
    std::wstring message;
  };
  // Each case gives a library, the lines and the full English message expected; the first three
  // messages also carry the line as it shows, after "\r\n".
  const std::vector<Case> cases = {
      // The report names the line as it shows and what its mnemonic takes, or that it has none.
      {&TypeA(), {L"LD a", L"LDX b", L"= q"},
       L"STL, Element Error\r\n  LDX  b (no statement-list instruction of this PLC type)"},
      {&TypeA(), {L"LD a,b", L"= q"}, L"STL, Element Error\r\n  LD  a, b (LD takes 1 operand: bit)"},
      {&TypeA(), {L"LD a", L" b", L"= q"}, L"STL, Element Error\r\n    b (no instruction name)"},
      {&noRule, {L"LDB< IB0,IB1", L"= q"}, L"STL, Convert Element Error"},
      {&TypeA(), {L"A a", L"= q"}, L"STL, Data Stack Error"},          // AND as the first unit
      {&TypeA(), {L"LD a", L"ALD", L"= q"}, L"STL, Data Stack Error"},  // AND with one block
      {&TypeA(), {L"LPS", L"LD a", L"= q"}, L"STL, Data Stack Error"},
      {&TypeA(), {L"= q"}, L"STL, Data Stack Error"},                   // output without a block
      {&TypeA(), {L"LD a", L"CTU C1,5"}, L"STL, Data Stack Error"},      // two power pins, one block
      {&TypeA(), {L"LD a", L"SR m", L"= q"}, L"STL, Data Stack Error"},  // two power inputs, one block
      {&TypeA(), {L"LRD", L"= q"}, L"STL, Logic Stack Error"},
      {&TypeA(), {L"LD a", L"LPS", L"LPP", L"LPP", L"= q"}, L"STL, Logic Stack Error"},
      {&twoPinLabel, {L"LBL 1"}, L"STL, Element Error"},
      {&TypeA(), {L"LD a", L"LBL 1"}, L"STL, Generatrix Output Instruction Placement Error"},
      {&TypeA(), {L"LD a", L"LD b"}, L"STL, No Output Element"},
      // Logic no output takes would be left out of a ladder.
      {&TypeA(), {L"LD a", L"= p", L"LD b"}, L"STL, Useless Element"},
      {&TypeA(), {L"LD a", L"LD b", L"= p"}, L"STL, Useless Element"},
      {&TypeA(), {L"LD a", L"= p", L"A b"}, L"STL, Useless Element"},
      {&TypeA(), {L"LD a", L"LPS", L"LRD", L"ALD", L"= q"}, L"STL, Unaccept LRD or LPP"},
      {&TypeA(), {L"LD a", L"LPS", L"= p", L"LD b", L"LRD", L"OLD", L"= q"}, L"STL, Unaccept LRD or LPP"},
      // A stored branch point read after its block was joined in parallel, or put behind other
      // logic: its node no longer carries the stored value (q would take a OR b, a AND b).
      {&TypeA(), {L"LD a", L"LPS", L"O b", L"= p", L"LPP", L"A c", L"= q"}, L"STL, Unaccept LRD or LPP"},
      {&TypeA(), {L"LD a", L"LD b", L"LPS", L"ALD", L"= p", L"LPP", L"A c", L"= q"}, L"STL, Unaccept LRD or LPP"},
      {&TypeA(), {L"LD a", L"LD b", L"LPS", L"A c", L"ALD", L"= p", L"LPP", L"A d", L"= q"},
       L"STL, Unaccept LRD or LPP"},
      // An element whose pins end up on one node.
      {&TypeA(), {L"LD a", L"LPS", L"LPP", L"SR m", L"LD c", L"= q"}, L"STL, Link Mismatch"},
      {&TypeA(), {L"LD a", L"LPS", L"LPP", L"ALD", L"LD c", L"= q"}, L"STL, Link Mismatch"},
  };
  for (const Case& c : cases) {
    // An empty result means nothing was thrown, so it cannot match any of these messages; the
    // first and last lines name the failing case.
    EXPECT_EQ(AnalysisError(*c.library, c.lines), c.message) << c.lines.front() << L" ... " << c.lines.back();
  }
  EXPECT_THROW(Analyze(wrongType, {L"LDN a", L"= q"}), ExceptionLogicError);
}

// A stored branch point keeps its node as long as nothing is joined to it: series logic after
// it, a box input or an output leave it alone, and a point that is never read may change.
TEST(AnalyzeStl, StoredPointsThatKeepTheirValue) {
  // Each program must pass both parse and analysis without any exception.
  for (const std::vector<std::wstring>& lines : std::vector<std::vector<std::wstring>>{
           {L"LD a", L"LPS", L"A b", L"= p", L"LPP", L"A c", L"= q"},
           {L"LD a", L"LD b", L"LPS", L"SR m", L"= p", L"LPP", L"= q"},
           {L"LD a", L"LPS", L"O b", L"= p"},
       }) {
    EXPECT_NO_THROW(Analyze(TypeA(), lines)) << lines.front() << L" ... " << lines.back();
  }
}

// Adds a system unit NOP to the library, with its statement-list record and a one-to-one rule. The
// NOP lines leave the fragment exactly as "LD a", "A b", "= q" alone would.
TEST(AnalyzeStl, SystemUnitsOtherThanTheFiveAreSkipped) {
  InstructionLibrary library = TypeA();
  FunOrgRecord unit;
  unit.Name = L"NOP";
  unit.Type = kFunOrgTypeSys;
  unit.Node = 0;
  library.FunOrgList.push_back(unit);
  FunStlRecord stl;
  stl.Name = L"NOP";
  library.FunStlList.push_back(stl);
  ConvertRule rule;
  // The rule's slots are the indexes of the records just appended, the last entry of each list.
  rule.Left = {ElementOperand{static_cast<int>(library.FunStlList.size()) - 1, L"NOP", L""}};
  rule.Right = {ElementOperand{static_cast<int>(library.FunOrgList.size()) - 1, L"NOP", L""}};
  library.StlToUnitRules.push_back(rule);
  const LogicGraph graph = Analyze(library, {L"LD a", L"NOP", L"A b", L"NOP", L"= q"});
  ASSERT_EQ(graph.fragments.size(), 1u);
  EXPECT_EQ(TreeText(graph.fragments[0].tree), L"S(i0,i1)");
}

// ---- The conversion entry

TEST(ConvertToLad, SuccessKeepsTheLinesBesideTheNewLadder) {
  // On success the kind becomes LAD and the lines and comments stay. The old grid is replaced by a
  // contact at 0,0 and a coil at 0,1.
  Network network;
  network.Kind = kNetworkStl;
  network.Lines = Lines({L"LD a", L"= p"});
  network.Comments = {L"rung"};
  network.Grid = Ladder({Contact(3, 3, L"old")});
  const std::vector<StlLine> lines = network.Lines;
  ConvertToLad(TypeA(), network);
  EXPECT_EQ(network.Kind, kNetworkLad);
  EXPECT_EQ(network.Lines, lines);
  EXPECT_EQ(network.Comments, (std::vector<std::wstring>{L"rung"}));
  EXPECT_EQ(network.Grid, Ladder({Contact(0, 0, L"a"), Coil(0, 1, L"p")}));
}

TEST(ConvertToLad, NetworkWithoutInstructionsBecomesAnEmptyLadder) {
  Network network;
  network.Kind = kNetworkStl;
  // Comment-only and empty lines hold no instruction: the lines are cleared and the grid is
  // emptied, but the comments stay.
  network.Lines = {Line(L"", {}, {L"just a note"}), Line(L"")};
  network.Comments = {L"kept"};
  network.Grid = Ladder({Contact(0, 0, L"stale")});
  ConvertToLad(TypeA(), network);
  EXPECT_EQ(network.Kind, kNetworkLad);
  EXPECT_TRUE(network.Lines.empty());
  EXPECT_EQ(network.Grid, LadderGrid());
  EXPECT_EQ(network.Comments, (std::vector<std::wstring>{L"kept"}));
}

TEST(ConvertToLad, FailureAtAnyStageLeavesTheNetworkAsItWas) {
  InstructionLibrary inconsistent = TypeA();
  // A coil definition whose operand list no longer fits the unit: the last stage fails.
  inconsistent.FunLadList[static_cast<std::size_t>(FunLadIndex(inconsistent, L"="))].OperandOut.clear();
  struct Case {
    const InstructionLibrary* library;
    std::vector<std::wstring> lines;
  };
  const std::vector<Case> cases = {
      {&TypeA(), {L"LD a", L"LDX b", L"= q"}},                         // parse
      {&TypeA(), {L"LRD", L"= q"}},                                    // analysis
      {&TypeA(), {L"LD a", L"LPS", L"= p", L"LPP", L"O c", L"= q"}},  // layout
      {&inconsistent, {L"LD a", L"= q"}},                              // ladder build
  };
  // Each case must throw at its stage, after which the network equals the copy taken before the
  // call.
  for (const Case& c : cases) {
    Network network;
    network.Kind = kNetworkStl;
    network.Lines = Lines(c.lines);
    network.Comments = {L"c"};
    network.Grid = Ladder({Contact(0, 0, L"old"), Coil(0, 1, L"old")});
    const Network before = network;
    EXPECT_ANY_THROW(ConvertToLad(*c.library, network));
    EXPECT_EQ(network, before) << c.lines.front();
  }
  Network ladder;
  // A default-constructed network is not accepted as statement-list input and fails with a logic
  // error.
  EXPECT_THROW(ConvertToLad(TypeA(), ladder), ExceptionLogicError);
}

TEST(ConvertToLad, UsesTheCurrentProjectsLibrary) {
  // MemoryMap throws if called, so the passing conversion shows this path never reads the memory
  // map.
  struct Services : ProgramServices {
    const InstructionLibrary& Library() const override { return TypeA(); }
    const MemoryAreaManager& MemoryMap() const override { throw ExceptionLogicError(); }
    bool LookupSymbolNamePrefixed(std::wstring&, int) const override { return false; }
    bool LookupOperandSymbolPrefixed(std::wstring&, int) const override { return false; }
    bool ReplacePageNameByReferenceName(std::wstring&) const override { return false; }
    bool ReplaceReferenceNameByPageName(std::wstring&) const override { return false; }
    bool ReplacePageAddressByName(std::wstring&) const override { return false; }
    bool ReplacePageNameByAddress(std::wstring&) const override { return false; }
  } services;
  // The one-argument ConvertToLad takes its library from the installed services.
  InstallProgramServices(&services);
  Network network;
  network.Kind = kNetworkStl;
  network.Lines = Lines({L"LDN a", L"= p"});
  ConvertToLad(network);
  InstallProgramServices(nullptr);
  EXPECT_EQ(network.Kind, kNetworkLad);
  // LDN becomes a contact with the "/" variant.
  EXPECT_EQ(network.Grid, Ladder({Contact(0, 0, L"a", L"/"), Coil(0, 1, L"p")}));
}
