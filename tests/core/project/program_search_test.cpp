/*
 * Tests searching a project's programs for text and walking through the results. The helpers build
 * statement-list (STL) and ladder (LAD) networks. The fixture opens a new project, and its Search
 * runs clear, find and sort in that order, so each search starts from an empty index and leaves
 * results in location order. The tests check which operands match in each view mode, how results
 * are ordered across units, networks and cells, how seeking and stepping move the current result
 * and mark statuses, and how a result maps back to a page hit that a replace can use.
 */
#include "core/project/program_search.h"

#include <gtest/gtest.h>

#include "core/env/operand_binding.h"
#include "core/project/project_commands.h"
#include "core/project/symbol_table.h"
#include "project_env_test_support.h"

using namespace Brenno;
using namespace projecttest;

namespace {

// Each pair becomes one StlLine, mnemonic then operands, kept in the given order.
Network StlNetwork(const std::vector<std::pair<std::wstring, std::vector<std::wstring>>>& lines) {
  Network network;
  network.Kind = kNetworkStl;
  for (const auto& [mnemonic, operands] : lines) {
    StlLine line;
    line.Mnemonic = mnemonic;
    line.Operands = operands;
    network.Lines.push_back(line);
  }
  return network;
}

// Places the element in a cell. Each text becomes an ElementOperand with 0 and an empty string
// before the text, added to the id, input or output list that matches the argument it came from.
LadElement Element(int kind, const std::wstring& name, int column, int row, std::vector<std::wstring> ids,
                   std::vector<std::wstring> ins, std::vector<std::wstring> outs) {
  LadElement element;
  element.Column = column;
  element.Row = row;
  element.InCell = true;
  element.Kind = kind;
  element.Name = name;
  for (auto& text : ids) element.OperandId.push_back(ElementOperand{0, L"", text});
  for (auto& text : ins) element.OperandIn.push_back(ElementOperand{0, L"", text});
  for (auto& text : outs) element.OperandOut.push_back(ElementOperand{0, L"", text});
  return element;
}

// The grid is fixed at 6 columns by 2 rows, which covers every cell the tests use (columns 0 to 5,
// rows 0 to 1).
Network LadNetwork(const std::vector<LadElement>& elements) {
  Network network;
  network.Kind = kNetworkLad;
  network.Grid.Columns = 6;
  network.Grid.Rows = 2;
  network.Grid.Elements = elements;
  return network;
}

class ProgramSearchTest : public ProjectEnvFixture {
 protected:
  // The assert stops the test if no project could be made, so Current() in the tests always has
  // one.
  void SetUp() override {
    ProjectEnvFixture::SetUp();
    ASSERT_TRUE(TryNewProject());
  }

  // Returns a reference so tests can overwrite networks in place. Tests index networks up to 5 on
  // a new page, so they rely on a new page already holding that many networks.
  std::vector<Network>& Networks(int key) { return Current().Program.GetProgramPage(key).UndoLog.Networks; }
  CrossReferIndex& Index() { return Current().CrossReferences; }

  // Clearing first keeps a second Search in the same test from adding to the first one's results.
  // Sorting puts the results in the order that the expected lists spell out.
  void Search(const std::wstring& text) {
    ClearProgramSearch(Index());
    FindInPrograms(text, Index());
    SortSearchResults(Index());
  }

  std::vector<CrossReferLocation> ResultLocations() {
    std::vector<CrossReferLocation> locations;
    for (const CrossReferRow& row : Index().SearchResults) locations.push_back(row.Location);
    return locations;
  }
};

TEST_F(ProgramSearchTest, OnlyWholeExactOperandTextsOfTheShownFormMatch) {
  Project& project = Current();
  ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 0, L"Start"));
  ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 0, L"M0.0"));
  project.Program.ViewMode = kViewModeStl;
  Networks(0)[0] = StlNetwork({{L"LD", {L"M0.01"}}, {L"LD", {L"m0.0"}}, {L"LD", {L"Start"}}, {L"MOVB", {L"MB0", L"M0.0"}}});
  Networks(0)[1] = LadNetwork({Element(kLadKindCont, L" ", 0, 0, {}, {L"M0.0"}, {})});  // other form: not searched
  Search(L"M0.0");
  ASSERT_EQ(Index().SearchResults.size(), 1u);
  const CrossReferRow& row = Index().SearchResults[0];
  EXPECT_EQ(row.Location, MakeStlOperandLocation(0, 0, 3, 1));
  EXPECT_EQ(row.Context, L"MOVB");
  EXPECT_EQ(row.LocationText, L"MAIN (INT0)  NETWORK 0  Ln 3");
  EXPECT_EQ(row.Word, 0u);
  EXPECT_TRUE(row.Address.empty() && row.Symbol.empty());
  // A search fills the result list but sets no current result; only seeking does.
  EXPECT_FALSE(Index().HasCurrentResult());

  project.Program.ViewMode = kViewModeLad;
  Search(L"M0.0");
  // In LAD view only network 1 is searched. The arguments are unit, network, column, row, then
  // indexes into the id, input and output lists, where -1 marks a list that is not used.
  EXPECT_EQ(ResultLocations(), std::vector<CrossReferLocation>{MakeLadOperandLocation(0, 1, 0, 0, -1, 0, -1)});
  EXPECT_EQ(Index().SearchResults[0].Context, L"-| |-");
}

// An operand held on a row shows what comes before its mark, and is found by that text only; a
// text with the mark in it shows in no operand.
TEST_F(ProgramSearchTest, AHeldOperandIsFoundByTheTextItShows) {
  Current().Program.ViewMode = kViewModeStl;
  const std::vector<std::wstring> operands = {L"#Aa",
                                              HoldOperandOnRow(L"#Aa", 0),
                                              HoldOperandOnRow(L"#Aa2", 1),
                                              L"#Aa2",
                                              HoldOperandOnRow(L"#A", 0),
                                              MarkGoneOperand(L"#Aa"),
                                              L"#Aa\x1F" L"\x1F" L"0",
                                              L"#A\x1F"};
  Networks(0)[0] = StlNetwork({{L"MOVW", operands}});
  struct Case {
    std::wstring text;
    std::vector<int> found;  // the operands of the line found
  } cases[] = {
      {L"#Aa", {0, 1, 5, 6}},
      {L"#Aa2", {2, 3}},
      {L"#A", {4, 7}},
      {L"#A\x1F", {}},
      {HoldOperandOnRow(L"#Aa", 0), {}},
  };
  for (const Case& c : cases) {
    // Each search clears the previous one, so each case's result list stands alone.
    Search(c.text);
    std::vector<CrossReferLocation> expected;
    for (const int at : c.found) expected.push_back(MakeStlOperandLocation(0, 0, 0, at));
    EXPECT_EQ(ResultLocations(), expected) << testing::PrintToString(c.found);
  }
}

TEST_F(ProgramSearchTest, ResultsFollowUnitNetworkAndCellWithOneElementsOperandsInListOrder) {
  Project& project = Current();
  // A new interrupt gets a key above 0, which puts its unit after unit 0 and before 0x10000 in the
  // result order.
  const int interrupt = project.Program.AddInterrupt();
  ASSERT_GT(interrupt, 0);
  Networks(0x10000)[0] = LadNetwork({Element(kLadKindCoil, L" ", 5, 0, {}, {}, {L"M0.0"})});
  Networks(interrupt)[0] = LadNetwork({Element(kLadKindCont, L" ", 0, 0, {}, {L"M0.0"}, {})});
  // Stored out of cell order: a box at (2, 1) using the text as identifier, input and output,
  // then a contact at (0, 0).
  Networks(0)[3] = LadNetwork({Element(kLadKindBlock, L"BOX", 2, 1, {L"M0.0", L"X"}, {L"Y", L"M0.0"}, {L"M0.0"}),
                               Element(kLadKindCont, L" ", 0, 0, {}, {L"M0.0"}, {})});
  Search(L"M0.0");
  // Order: unit 0, then the interrupt, then 0x10000. In network 3 the contact at (0, 0) comes
  // before the box at (2, 1) even though it is stored second. Within the box, matches follow the
  // id, input and output lists; "X" and "Y" give no results.
  EXPECT_EQ(ResultLocations(), (std::vector<CrossReferLocation>{
                                   MakeLadOperandLocation(0, 3, 0, 0, -1, 0, -1),
                                   MakeLadOperandLocation(0, 3, 2, 1, 0, -1, -1),
                                   MakeLadOperandLocation(0, 3, 2, 1, -1, 1, -1),
                                   MakeLadOperandLocation(0, 3, 2, 1, -1, -1, 0),
                                   MakeLadOperandLocation(interrupt, 0, 0, 0, -1, 0, -1),
                                   MakeLadOperandLocation(0x10000, 0, 5, 0, -1, -1, 0),
                               }));
  // The row's Context shows the element the operand belongs to, here the box with its name.
  EXPECT_EQ(Index().SearchResults[1].Context, L"-[BOX]");
  EXPECT_EQ(Index().SearchResults[5].Context, L"-( )");
}

// An instruction's name is found as the first token of each line no definition reads and of
// none that one reads, in every unit alike, whatever the lines' order: a line of a kind that reads
// (one operand) with another instruction, a first token that came from an operand (which reads
// nowhere), too few or too many operands, another variant.
TEST_F(ProgramSearchTest, AnInstructionsNameIsFoundWhereNoDefinitionReadsItsLine) {
  Project& project = Current();
  project.Program.ViewMode = kViewModeStl;
  const int interrupt = project.Program.AddInterrupt();
  ASSERT_GT(interrupt, 0);
  StlLine held;
  held.Mnemonic = L"LD";
  held.MnemonicHold = L"LD";
  held.Operands = {L"I0.1"};
  StlLine variant;
  variant.Mnemonic = L"LD";
  variant.Variant = 1;
  variant.Operands = {L"I0.1"};
  // Each line and whether its first token is found.
  const std::vector<std::pair<StlLine, bool>> lines = {
      {StlNetwork({{L"LD", {L"I0.0"}}}).Lines[0], false},
      {StlNetwork({{L"AN", {L"I0.1"}}}).Lines[0], false},
      {held, true},
      {StlNetwork({{L"LD", {}}}).Lines[0], true},
      {StlNetwork({{L"LD", {L"I0.0", L"I0.1"}}}).Lines[0], true},
      {variant, false},
      {StlNetwork({{L"LDN", {L"I0.0"}}}).Lines[0], false},
      {StlNetwork({{L"LD", {L"M0.0"}}}).Lines[0], false},
  };
  std::vector<CrossReferLocation> expected;
  const int units[] = {0, interrupt, 0x10000};
  for (size_t u = 0; u < std::size(units); ++u) {
    // Each unit sees the kinds of line in another order.
    Network network = StlNetwork({});
    for (size_t i = 0; i < lines.size(); ++i) {
      // Rotates the start of the line list by 3 for each unit: unit 0 starts at line kind 0, the
      // interrupt at 3 and 0x10000 at 6. For example u = 1, i = 0 gives at = 3, the LD with no
      // operands.
      const size_t at = (i + 3 * u) % lines.size();
      network.Lines.push_back(lines[at].first);
      // Expected hits are added in unit order, then line order, which is the sorted order.
      // kStlFirstToken marks the hit as the line's first token rather than an operand.
      if (lines[at].second) expected.push_back(MakeStlOperandLocation(units[u], 0, static_cast<int>(i), kStlFirstToken));
    }
    Networks(units[u])[0] = network;
  }
  Search(L"LD");
  EXPECT_EQ(ResultLocations(), expected);
}

TEST_F(ProgramSearchTest, LocationOrder) {
  struct Case {
    CrossReferLocation a, b;
    bool before;
  };
  // CompareLocations is a strict "before". Equal locations give false, and unit 0x10000 sorts
  // after unit 1 whatever the later fields hold.
  const Case cases[] = {
      {MakeStlOperandLocation(0, 1, 2, 0), MakeStlOperandLocation(0, 1, 2, 1), true},
      {MakeStlOperandLocation(0, 1, 2, 1), MakeStlOperandLocation(0, 1, 2, 1), false},
      {MakeStlOperandLocation(0x10000, 0, 0, 0), MakeStlOperandLocation(1, 9, 9, 9), false},
      {MakeLadOperandLocation(0, 0, 1, 5, 0, -1, -1), MakeLadOperandLocation(0, 0, 2, 0, 0, -1, -1), true},
      {MakeLadOperandLocation(0, 0, 1, 0, 0, -1, -1), MakeLadOperandLocation(0, 0, 1, 0, 1, -1, -1), true},
      // Different operand lists of one element are not ordered.
      {MakeLadOperandLocation(0, 0, 1, 0, 0, -1, -1), MakeLadOperandLocation(0, 0, 1, 0, -1, 0, -1), false},
      {MakeLadOperandLocation(0, 0, 1, 0, -1, 0, -1), MakeLadOperandLocation(0, 0, 1, 0, 0, -1, -1), false},
      // Different kinds, and kinds 0 and 1, are never ordered.
      {MakeStlOperandLocation(0, 0, 0, 0), MakeLadOperandLocation(0, 1, 0, 0, 0, -1, -1), false},
      {MakeNetworkLocation(0, 0), MakeNetworkLocation(0, 1), false},
      {MakeDataRowLocation(0, 0), MakeDataRowLocation(0, 1), false},
  };
  // On failure the message shows the first two fields of a.
  for (const Case& c : cases) EXPECT_EQ(CompareLocations(c.a, c.b), c.before) << c.a[0] << " " << c.a[1];
}

TEST_F(ProgramSearchTest, SeekingWrapsAroundAndStoppedOnAHitSelectsIt) {
  Current().Program.ViewMode = kViewModeStl;
  // Networks 1, 3 and 5 hold one hit each, so they become results 0, 1 and 2.
  Networks(0)[1] = StlNetwork({{L"LD", {L"M0.0"}}});
  Networks(0)[3] = StlNetwork({{L"LD", {L"M0.0"}}});
  Networks(0)[5] = StlNetwork({{L"LD", {L"M0.0"}}});
  Search(L"M0.0");
  ASSERT_EQ(Index().SearchResults.size(), 3u);
  struct Case {
    CrossReferLocation cursor;
    bool up;
    size_t expected;
  };
  const Case cases[] = {
      {MakeStlOperandLocation(0, 7, 0, 0), false, 0},  // down from after the last: the first
      {MakeStlOperandLocation(0, 0, 0, 0), true, 2},   // up from before the first: the last
      {MakeStlOperandLocation(0, 3, 0, 0), true, 1},   // up from a hit: that hit
      {MakeStlOperandLocation(0, 3, 0, 0), false, 1},  // down from a hit: that hit
      {MakeStlOperandLocation(0, 2, 0, 0), false, 1},
      {MakeStlOperandLocation(0, 4, 0, 0), true, 1},
  };
  for (const Case& c : cases) {
    // Every case starts from the same CurrentResult, one past the last result, so an earlier case
    // cannot steer a later one.
    Index().CurrentResult = Index().SearchResults.size();
    if (c.up) {
      SeekSearchResultBefore(Index(), c.cursor);
    } else {
      SeekSearchResultAfter(Index(), c.cursor);
    }
    EXPECT_EQ(Index().CurrentResult, c.expected) << c.cursor[2] << (c.up ? " up" : " down");
  }

  // After clearing there are no results, so the seek finds nothing and the step has nothing to
  // mark.
  ClearProgramSearch(Index());
  SeekSearchResultAfter(Index(), MakeStlOperandLocation(0, 0, 0, 0));
  StepSearchResultForward(kSearchStatusReplaced, Index());
  EXPECT_FALSE(Index().HasCurrentResult());
}

TEST_F(ProgramSearchTest, SteppingVisitsUnhandledResultsAroundTheList) {
  Current().Program.ViewMode = kViewModeStl;
  Networks(0)[0] = StlNetwork({{L"LD", {L"M0.0"}}, {L"LD", {L"M0.0"}}, {L"LD", {L"M0.0"}}});
  Search(L"M0.0");
  // Step statuses are written into each row's Address field, which a search leaves empty.
  const auto statuses = [this] {
    std::vector<std::wstring> texts;
    for (const CrossReferRow& row : Index().SearchResults) texts.push_back(row.Address);
    return texts;
  };

  StepSearchResultForward(kSearchStatusReplaced, Index());  // no current result: nothing
  EXPECT_EQ(statuses(), (std::vector<std::wstring>{L"", L"", L""}));

  // The cursor sits on result 1 itself, so seeking after it stops there.
  SeekSearchResultAfter(Index(), MakeStlOperandLocation(0, 0, 1, 0));
  ASSERT_EQ(Index().CurrentResult, 1u);
  StepSearchResultForward(L"", Index());  // moves on without marking
  EXPECT_EQ(Index().CurrentResult, 2u);
  StepSearchResultForward(kSearchStatusReplaced, Index());
  EXPECT_EQ(Index().CurrentResult, 0u);  // wrapped around
  // The Failed mark goes on result 0, the current result, before moving. Moving back wraps to 2,
  // which is already marked Replaced, so the step stops at 1.
  StepSearchResultBack(kSearchStatusFailed, Index());
  EXPECT_EQ(Index().CurrentResult, 1u);  // skips the handled result 2
  EXPECT_EQ(statuses(), (std::vector<std::wstring>{L"Failed", L"", L"Replaced"}));
  // The only unhandled result: marked and stays current; then nothing moves any more.
  StepSearchResultForward(kSearchStatusReplaced, Index());
  EXPECT_EQ(Index().CurrentResult, 1u);
  StepSearchResultBack(L"", Index());
  EXPECT_EQ(Index().CurrentResult, 1u);
  EXPECT_EQ(statuses(), (std::vector<std::wstring>{L"Failed", L"Replaced", L"Replaced"}));
}

TEST_F(ProgramSearchTest, AResultLeadsToItsPlaceInThePage) {
  Current().Program.ViewMode = kViewModeStl;
  Current().Program.SubroutineTable.StampBlockPages(false, kViewModeStl);
  Networks(0x10000)[2] = StlNetwork({{L"MOVB", {L"MB0", L"MB1"}}});
  Search(L"MB1");
  ASSERT_EQ(Index().SearchResults.size(), 1u);
  int unit = -1;
  ProgramSearchHit hit;
  ASSERT_TRUE(SearchLocationToHit(Index().SearchResults[0].Location, unit, hit));
  EXPECT_EQ(unit, 0x10000);
  ProgramSearchHit expected;
  expected.Kind = kSearchHitStlOperand;
  expected.Network = 2;
  expected.Line = 0;
  expected.Operand = 1;
  EXPECT_EQ(hit, expected);
  // The hit carries everything ReplaceInNetwork needs to swap the operand text in the page.
  ASSERT_TRUE(Current().Program.GetProgramPage(0x10000).ReplaceInNetwork(hit, L"MB1", L"MB2"));
  EXPECT_EQ(Networks(0x10000)[2].Lines[0].Operands[1], L"MB2");
  // A data-row location is not a program location, so no hit is made.
  EXPECT_FALSE(SearchLocationToHit(MakeDataRowLocation(0, 0), unit, hit));
}

}  // namespace
