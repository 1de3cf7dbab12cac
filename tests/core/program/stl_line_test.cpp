/*
 * Exercises the statement-list line record: splitting typed text into tokens, formatting a line
 * back to text, comparing lines, and parsing text against the instruction definitions under a
 * page's view state. Text that matches a definition is taken by ParseStlLine. Text that matches
 * none is still stored by ReadStlLine with its separators, so StlLinesToText returns it exactly as
 * typed. The last tests rewrite operands between symbols and addresses and replace one operand at
 * a search hit.
 */
#include "core/program/stl_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/env/operand_binding.h"

#include "program_test_support.h"

namespace {

using Brenno::StlLine;

// Builds a line from its mnemonic, variant, operands, comment entries and separators; the two
// trailing members stay value-initialised.
StlLine Line(std::wstring mnemonic, int variant, std::vector<std::wstring> operands,
             std::vector<std::wstring> comments = {}, std::vector<std::wstring> spacing = {}) {
  return StlLine{std::move(mnemonic), variant, std::move(operands), std::move(comments), std::move(spacing), {}, {}};
}

// Commas, spaces and tabs in any mix split tokens, and "//" ends the tokens. Text with no token
// still yields one empty token.
TEST(StlLineText, TokenisingTreatsEverySeparatorRunAsOne) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> tokens;
  } cases[] = {
      {L"LD I0.0,,  I0.1", {L"LD", L"I0.0", L"I0.1"}},
      {L"\tA ,I0.0 , ", {L"A", L"I0.0"}},
      {L"LD  I0.0  //x, y z", {L"LD", L"I0.0"}},
      {L"", {L""}},
      {L" ,\t", {L""}},
      {L"//only", {L""}},
      // A binding mark pasted in is no part of what was typed.
      {L"MOVW #Aa\x1F" L"0, VW0", {L"MOVW", L"#Aa0", L"VW0"}},
      {L"LD \x1F I0.0", {L"LD", L"I0.0"}},
  };
  // The case is identified by its text's size, since the wide text itself is not streamed.
  for (const Case& c : cases) EXPECT_EQ(Brenno::TokenizeStlText(c.text), c.tokens) << c.text.size();
}

// Layout is mnemonic, two spaces, operands joined by ", ", two spaces, then "//" with only the
// first comment entry. A nonzero variant is written as "#n" after the mnemonic.
TEST(StlLineText, FormatsTokensOperandsAndComment) {
  struct Case {
    StlLine line;
    std::wstring text;
  } cases[] = {
      {Line(L"LD", 0, {L"I0.0"}), L"LD  I0.0"},
      {Line(L"S", 0, {L"Q0.0", L"2"}, {L"set"}), L"S  Q0.0, 2  //set"},
      {Line(L"LD", 2, {L"I0.0"}), L"LD#2  I0.0"},
      {Line(L"NOT", 0, {}), L"NOT"},
      {Line(L"", 0, {}, {L"note", L"hidden"}), L"//note"},
      {Line(L"", 0, {}), L""},
  };
  for (const Case& c : cases) {
    std::wstring text;
    EXPECT_TRUE(Brenno::FormatStlLine(c.line, text));
    EXPECT_EQ(text, c.text);
  }
}

// Two lines differing only in a second comment entry, or only in the variant, compare unequal.
TEST(StlLineRecords, EqualityCoversEveryCommentEntry) {
  EXPECT_TRUE(Brenno::StlLinesEqual(Line(L"LD", 0, {L"I0.0"}, {L"a"}), Line(L"LD", 0, {L"I0.0"}, {L"a"})));
  EXPECT_FALSE(Brenno::StlLinesEqual(Line(L"LD", 0, {L"I0.0"}, {L"a", L"b"}), Line(L"LD", 0, {L"I0.0"}, {L"a", L"c"})));
  EXPECT_FALSE(Brenno::StlLinesEqual(Line(L"LD", 1, {L"I0.0"}), Line(L"LD", 0, {L"I0.0"})));
}

class StlParse : public programtest::ProjectFixture {
 protected:
  // Page 0 in view mode 1; the flag chooses whether operands are stored by symbol or by address.
  Brenno::PageViewState Page(bool symbolic = false) {
    Brenno::PageViewState page;
    page.PageId = 0;
    page.ViewMode = 1;
    page.Symbolic = symbolic;
    return page;
  }
};

TEST_F(StlParse, KnownInstructionsAreParsedWithVariantAndComment) {
  StlLine line;
  // "LD#2" splits into mnemonic LD and variant 2. Formatting then uses the standard spacing, not
  // the single spaces typed.
  ASSERT_TRUE(Brenno::ParseStlLine(L"LD#2 I0.0 //start", line, Page()));
  EXPECT_TRUE(Brenno::StlLinesEqual(line, Line(L"LD", 2, {L"I0.0"}, {L"start"})));
  std::wstring text;
  Brenno::FormatStlLine(line, text);
  EXPECT_EQ(text, L"LD#2  I0.0  //start");

  StlLine set;
  // The empty operand between the doubled commas is dropped, leaving two operands.
  ASSERT_TRUE(Brenno::ParseStlLine(L"S Q0.1,,3", set, Page()));
  EXPECT_EQ(set.Operands, (std::vector<std::wstring>{L"Q0.1", L"3"}));
}

TEST_F(StlParse, UnknownTextIsKeptAsTyped) {
  // Wrong letter case, too many operands, too few, unknown mnemonic: no definition matches; the
  // lines keep every token, the comment and the separators as typed.
  // A suffix that is no variant as written is no instruction name with it ("LD#x", "LD#02").
  const std::vector<std::wstring> texts = {L"ld I0.0", L"LD I0.0, I0.1", L"LD", L"FOO  X, Y  //why", L"", L"X#abc  1",
                                           L" MOVW#Aa ,\tVW10", L"LD#x  I0.0", L"LD#02  I0.0", L"MOVW#Cc, VW0, VW2"};
  std::vector<StlLine> lines(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    StlLine probe;
    EXPECT_FALSE(Brenno::ParseStlLine(texts[i], probe, Page())) << i;
    // Read even though the parse failed, so the line keeps every token and separator.
    Brenno::ReadStlLine(texts[i], lines[i], Page());
  }
  // Separators are recorded before the mnemonic, between tokens and after the last: "ld I0.0"
  // gives "", " ", "".
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[0], Line(L"ld", 0, {L"I0.0"}, {}, {L"", L" ", L""})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[1], Line(L"LD", 0, {L"I0.0", L"I0.1"}, {}, {L"", L" ", L", ", L""})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[2], Line(L"LD", 0, {})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[3], Line(L"FOO", 0, {L"X", L"Y"}, {L"why"})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[4], Line(L"", 0, {})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[5], Line(L"X#abc", 0, {L"1"})));
  // A suffix that is no valid variant stays part of the mnemonic, and the variant is 0.
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[7], Line(L"LD#x", 0, {L"I0.0"})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[8], Line(L"LD#02", 0, {L"I0.0"})));
  std::vector<std::wstring> back;
  Brenno::StlLinesToText(back, lines);
  // The round trip must reproduce each typed text, separators and comment included.
  EXPECT_EQ(back, texts);
}

TEST_F(StlParse, CommentOnlyLineBecomesABlankLineWithTheComment) {
  StlLine line;
  Brenno::ReadStlLine(L"  // note", line, Page());
  // The comment keeps the space typed after "//"; only the marker is removed.
  EXPECT_TRUE(Brenno::StlLinesEqual(line, Line(L"", 0, {}, {L" note"})));
}

TEST_F(StlParse, SymbolsAndSubroutineNamesFollowThePageForm) {
  testsupport::AddGlobalSymbol(Project().Symbols, L"Start", L"I0.0");
  StlLine absolute;
  // On an absolute page a typed symbol is stored as its address. On a symbolic page a typed
  // address is stored as its symbol.
  ASSERT_TRUE(Brenno::ParseStlLine(L"LD Start", absolute, Page(false)));
  EXPECT_EQ(absolute.Operands, std::vector<std::wstring>{L"I0.0"});
  StlLine symbolic;
  ASSERT_TRUE(Brenno::ParseStlLine(L"LD I0.0", symbolic, Page(true)));
  EXPECT_EQ(symbolic.Operands, std::vector<std::wstring>{L"Start"});

  // A call typed with the subroutine's page name is stored by address, shown by name.
  StlLine call;
  ASSERT_TRUE(Brenno::ParseStlLine(L"SBR_0", call, Page(false)));
  EXPECT_EQ(call.Mnemonic, L"SBR0");
  StlLine shown;
  ASSERT_TRUE(Brenno::ParseStlLine(L"SBR_0", shown, Page(true)));
  EXPECT_EQ(shown.Mnemonic, L"SBR_0");
}

TEST_F(StlParse, SymbolRewritingTwiceGivesTheTextsBack) {
  testsupport::AddGlobalSymbol(Project().Symbols, L"Start", L"I0.0");
  testsupport::AddGlobalSymbol(Project().Symbols, L"Lamp", L"Q0.0");
  const std::vector<StlLine> original = {Line(L"LD", 0, {L"I0.0"}), Line(L"=", 0, {L"Q0.0"}, {L"c"}),
                                         Line(L"SBR0", 0, {}), Line(L"A", 0, {L"M0.0"})};
  std::vector<StlLine> lines = original;
  // M0.0 has no symbol and is left as it is.
  Brenno::StlLinesToSymbols(0, lines);
  EXPECT_EQ(lines[0].Operands[0], L"Start");
  EXPECT_EQ(lines[1].Operands[0], L"Lamp");
  EXPECT_EQ(lines[2].Mnemonic, L"SBR_0");
  EXPECT_EQ(lines[3].Operands[0], L"M0.0");
  Brenno::StlLinesToAddresses(0, lines);
  // Rewriting back to addresses restores every line, comments included.
  EXPECT_EQ(lines, original);
}

TEST_F(StlParse, ReplaceNeedsAnExactOperandAtTheHit) {
  std::vector<StlLine> lines = {Line(L"LD", 0, {L"I0.0"})};
  Brenno::ProgramSearchHit hit;
  hit.Kind = Brenno::kSearchHitStlOperand;
  hit.Line = 0;
  hit.Operand = 0;
  // The expected operand must match exactly: letter case counts, so "i0.0" is refused.
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"i0.0", L"I0.1"));
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"I0.0", L"I0.1"));
  EXPECT_EQ(lines[0].Operands[0], L"I0.1");
  hit.Operand = 1;
  // An operand index past the end is refused, and so is a line index past the end; neither changes
  // the lines.
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"I0.1", L"I0.2"));
  hit.Line = 5;
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"I0.1", L"I0.2"));
  // An operand replaced by the text it shows stays as it is; one rewritten is the text typed.
  const std::wstring held = Brenno::HoldOperandOnRow(L"#Aa", 0);
  lines = {Line(L"MOVW", 0, {held, L"VW0"})};
  hit.Line = 0;
  hit.Operand = 0;
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"#Aa", L"#Aa"));
  EXPECT_EQ(lines[0].Operands[0], held);
  // The new text's binding mark is dropped, so the operand becomes plain "#Aa" and is no longer
  // held.
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"#Aa", L"#A\x1F" L"a"));
  EXPECT_EQ(lines[0].Operands[0], L"#Aa");
}

}  // namespace
