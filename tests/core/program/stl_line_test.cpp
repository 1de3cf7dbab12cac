#include "core/program/stl_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/env/operand_binding.h"

#include "program_test_support.h"

namespace {

using Brenno::StlLine;

StlLine Line(std::wstring mnemonic, int variant, std::vector<std::wstring> operands,
             std::vector<std::wstring> comments = {}) {
  return StlLine{std::move(mnemonic), variant, std::move(operands), std::move(comments)};
}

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
  for (const Case& c : cases) EXPECT_EQ(Brenno::TokenizeStlText(c.text), c.tokens) << c.text.size();
}

// A token is typed when any of its characters is; typed separators and comments type no token.
TEST(StlLineText, ATokenIsTypedWhenAnyOfItsCharactersIs) {
  struct Case {
    std::wstring text;
    std::wstring typed;  // '^' under each typed character
    std::vector<bool> tokens;
  } cases[] = {
      {L"MOVW  #Aa, VW0", L"      ^^^     ", {false, true, false}},
      {L"MOVW  #Aa, VW0", L"    ^^   ^^   ", {false, false, false}},  // spacing
      {L"MOVW  #Aa, VW0", L"        ^     ", {false, true, false}},   // one letter
      {L"MOVW  #Aa, VW0", L"^            ^", {true, false, true}},
      {L"MOVW  #Aa, VW0", L"^", {true, false, false}},                // flags shorter than the text
      {L"LD  I0.0  //I0.0", L"          ^^^^^^", {false, false}},     // the comment
      {L"LD  I0.0", L"   ^^^^^^", {false, true}},                // a token of marks only is none
      {L"", L"", {}},
  };
  for (const Case& c : cases) {
    std::vector<bool> typed;
    for (const wchar_t mark : c.typed) typed.push_back(mark == L'^');
    EXPECT_EQ(Brenno::TypedStlTokens(c.text, typed), c.tokens) << c.typed.size();
  }
}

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

TEST(StlLineRecords, EqualityCoversEveryCommentEntry) {
  EXPECT_TRUE(Brenno::StlLinesEqual(Line(L"LD", 0, {L"I0.0"}, {L"a"}), Line(L"LD", 0, {L"I0.0"}, {L"a"})));
  EXPECT_FALSE(Brenno::StlLinesEqual(Line(L"LD", 0, {L"I0.0"}, {L"a", L"b"}), Line(L"LD", 0, {L"I0.0"}, {L"a", L"c"})));
  EXPECT_FALSE(Brenno::StlLinesEqual(Line(L"LD", 1, {L"I0.0"}), Line(L"LD", 0, {L"I0.0"})));
}

class StlParse : public programtest::ProjectFixture {
 protected:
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
  ASSERT_TRUE(Brenno::ParseStlLine(L"LD#2 I0.0 //start", line, Page()));
  EXPECT_TRUE(Brenno::StlLinesEqual(line, Line(L"LD", 2, {L"I0.0"}, {L"start"})));
  std::wstring text;
  Brenno::FormatStlLine(line, text);
  EXPECT_EQ(text, L"LD#2  I0.0  //start");

  StlLine set;
  ASSERT_TRUE(Brenno::ParseStlLine(L"S Q0.1,,3", set, Page()));
  EXPECT_EQ(set.Operands, (std::vector<std::wstring>{L"Q0.1", L"3"}));
}

TEST_F(StlParse, UnknownTextIsKeptAsTyped) {
  // Wrong letter case, too many operands, too few, unknown mnemonic: no definition matches; the
  // text lines keep every token and the comment.
  const std::vector<std::wstring> texts = {L"ld I0.0", L"LD I0.0, I0.1", L"LD", L"FOO  X, Y  //why", L"", L"X#abc  1"};
  std::vector<StlLine> lines;
  ASSERT_TRUE(Brenno::ParseStlTextLines(lines, texts, Page()));
  ASSERT_EQ(lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    StlLine probe;
    EXPECT_FALSE(Brenno::ParseStlLine(texts[i], probe, Page())) << i;
  }
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[0], Line(L"ld", 0, {L"I0.0"})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[1], Line(L"LD", 0, {L"I0.0", L"I0.1"})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[2], Line(L"LD", 0, {})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[3], Line(L"FOO", 0, {L"X", L"Y"}, {L"why"})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[4], Line(L"", 0, {})));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[5], Line(L"X#abc", 0, {L"1"})));
  std::vector<std::wstring> back;
  Brenno::StlLinesToText(back, lines);
  EXPECT_EQ(back[3], L"FOO  X, Y  //why");
  EXPECT_EQ(back[5], L"X#abc  1");
}

TEST_F(StlParse, CommentOnlyLineBecomesABlankLineWithTheComment) {
  std::vector<StlLine> lines;
  Brenno::ParseStlTextLines(lines, {L"  // note"}, Page());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[0], Line(L"", 0, {}, {L" note"})));
}

TEST_F(StlParse, SymbolsAndSubroutineNamesFollowThePageForm) {
  testsupport::AddGlobalSymbol(Project().Symbols, L"Start", L"I0.0");
  StlLine absolute;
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
  Brenno::StlLinesToSymbols(0, lines);
  EXPECT_EQ(lines[0].Operands[0], L"Start");
  EXPECT_EQ(lines[1].Operands[0], L"Lamp");
  EXPECT_EQ(lines[2].Mnemonic, L"SBR_0");
  EXPECT_EQ(lines[3].Operands[0], L"M0.0");
  Brenno::StlLinesToAddresses(0, lines);
  EXPECT_EQ(lines, original);
}

// "MOVW #Aa|0, VW0": a line whose operands carry a binding mark where "|" stands.
StlLine Marked(const std::wstring& spec) {
  StlLine line;
  const size_t gap = spec.find(L' ');
  line.Mnemonic = spec.substr(0, gap);
  for (size_t at = gap; at != std::wstring::npos && at < spec.size();) {
    const size_t comma = spec.find(L',', at + 1);
    std::wstring operand = spec.substr(at + 1, comma == std::wstring::npos ? std::wstring::npos : comma - at - 1);
    operand.erase(0, operand.find_first_not_of(L' '));
    std::replace(operand.begin(), operand.end(), L'|', Brenno::kOperandBindingMark);
    line.Operands.push_back(operand);
    at = comma;
  }
  return line;
}

// The pairing of a statement-list edit: a line left as it showed is the line it was wherever it
// went (a copy of it holds as it does); a token of a line typed anew keeps what the operands that
// showed it held, and is refused where they held different things.
TEST_F(StlParse, EditedLinesKeepWhatTheirTokensHeld) {
  struct Case {
    const char* what;
    std::vector<std::wstring> was;
    std::vector<std::wstring> pasted;
    std::vector<std::wstring> typed;
    std::vector<std::wstring> kept;
  } cases[] = {
      {"swapped", {L"LD SM0.0", L"MOVW #Aa|0,VW0", L"MOVW #Bb|1,VW2"}, {}, {L"LD SM0.0", L"MOVW #Bb, VW2", L"MOVW #Aa, VW0"},
       {L"LD SM0.0", L"MOVW #Bb|1,VW2", L"MOVW #Aa|0,VW0"}},
      {"split", {L"MOVW #Aa|0,#Bb|-"}, {}, {L"MOVW #Aa, VW20", L"MOVW VW22, #Bb"}, {L"MOVW #Aa|0,VW20", L"MOVW VW22,#Bb|-"}},
      {"joined", {L"MOVW #Aa|!,VW20", L"MOVW VW22,#Bb|?"}, {}, {L"MOVW #Aa, #Bb"}, {L"MOVW #Aa|!,#Bb|?"}},
      {"copied", {L"MOVW #Aa|0,VW0"}, {}, {L"MOVW  #Aa, VW0", L"MOVW #Aa,VW0"}, {L"MOVW #Aa|0,VW0", L"MOVW #Aa|0,VW0"}},
      {"alike lines in order", {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW0"}, {}, {L"MOVW #Aa, VW0", L"MOVW #Aa, VW0"},
       {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW0"}},
      {"alike lines copied", {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW0"}, {}, {L"MOVW #Aa, VW0", L"MOVW #Aa, VW0", L"MOVW #Aa, VW0"},
       {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW0", L"MOVW #Aa|%,VW0"}},
      {"both changed", {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW2"}, {}, {L"MOVW #Aa, VW4", L"MOVW #Aa, VW6"},
       {L"MOVW #Aa|%,VW4", L"MOVW #Aa|%,VW6"}},
      {"one changed", {L"MOVW #Aa|0,VW0", L"MOVW #Aa|-,VW2"}, {}, {L"MOVW #Aa, VW4", L"MOVW #Aa, VW2"},
       {L"MOVW #Aa|%,VW4", L"MOVW #Aa|-,VW2"}},
      {"typed beside a name", {L"MOVW #Aa,VW0", L"MOVW #Aa|0,VW2"}, {}, {L"MOVW #Aa, VW0", L"MOVW #Aa, VW2", L"MOVW #Aa, VW8"},
       {L"MOVW #Aa,VW0", L"MOVW #Aa|0,VW2", L"MOVW #Aa|%,VW8"}},
      {"pasted", {L"LD SM0.0"}, {L"MOVW #Aa|-Aa@3,VW0"}, {L"LD SM0.0", L"MOVW #Aa, VW0", L"MOVW VW0, #Aa"},
       {L"LD SM0.0", L"MOVW #Aa|-Aa@3,VW0", L"MOVW VW0,#Aa|-Aa@3"}},
      {"typed anew", {L"LD SM0.0"}, {}, {L"LD SM0.0", L"MOVW #Aa, VW0"}, {L"LD SM0.0", L"MOVW #Aa,VW0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<StlLine> lines;
    for (const std::wstring& spec : c.was) lines.push_back(Marked(spec));
    std::vector<StlLine> pasted;
    for (const std::wstring& spec : c.pasted) pasted.push_back(Marked(spec));
    ASSERT_TRUE(Brenno::ParseStlTextLines(lines, c.typed, Page(true), pasted));
    ASSERT_EQ(lines.size(), c.kept.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].Operands, Marked(c.kept[i]).Operands) << i;
  }
  // An unchanged line takes the comment typed.
  std::vector<StlLine> lines = {Marked(L"MOVW #Aa|0,VW0")};
  lines[0].Comments = {L"old", L"hidden"};
  ASSERT_TRUE(Brenno::ParseStlTextLines(lines, {L" MOVW #Aa,VW0 //new"}, Page(true)));
  EXPECT_TRUE(Brenno::StlLinesEqual(lines[0], Line(L"MOVW", 0, Marked(L"MOVW #Aa|0,VW0").Operands, {L"new"})));
}

TEST_F(StlParse, ReplaceNeedsAnExactOperandAtTheHit) {
  std::vector<StlLine> lines = {Line(L"LD", 0, {L"I0.0"})};
  Brenno::ProgramSearchHit hit;
  hit.Kind = Brenno::kSearchHitStlOperand;
  hit.Line = 0;
  hit.Operand = 0;
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"i0.0", L"I0.1"));
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"I0.0", L"I0.1"));
  EXPECT_EQ(lines[0].Operands[0], L"I0.1");
  hit.Operand = 1;
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"I0.1", L"I0.2"));
  hit.Line = 5;
  EXPECT_FALSE(Brenno::ReplaceStlOperand(lines, hit, L"I0.1", L"I0.2"));
  // An operand replaced by the text it shows stays as it is; one rewritten is the text typed.
  lines = {Marked(L"MOVW #Aa|0,VW0")};
  hit.Line = 0;
  hit.Operand = 0;
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"#Aa", L"#Aa"));
  EXPECT_EQ(lines[0].Operands, Marked(L"MOVW #Aa|0,VW0").Operands);
  EXPECT_TRUE(Brenno::ReplaceStlOperand(lines, hit, L"#Aa", L"#A\x1F" L"a"));
  EXPECT_EQ(lines[0].Operands[0], L"#Aa");
}

}  // namespace
