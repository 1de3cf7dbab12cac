// A statement-list line keeps what its operands named wherever the editor moves it: lines swapped,
// moved, split, joined, copied or respaced in a network's statement-list editor, cut in one
// network's editor and pasted in another's, with operands held on a row, of a deleted variable,
// taken over, bare addresses laid over and operands pasted from another unit, with symbolic
// addressing on and off. What an operand holds travels with its characters: a token the user
// changed is written anew, and one changed from an operand that could not be named whose text
// names nothing is refused with a word, never named by its text. Find/Replace keeps an operand
// whose text comes back as it showed, and the cross reference lists the held operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/network.h"
#include "core/program/program_page.h"
#include "core/project/cross_reference.h"
#include "core/project/local_var_table.h"
#include "core/project/program_search.h"
#include "core/project/project_file.h"
#include "core/project/refused_names.h"
#include "core/project/stl_text_clip.h"
#include "support/test_paths.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;
using Lines = std::vector<std::wstring>;
using Editor = TaggedStlEditor;

// What X and Y, the two operands the edits move, hold before the edits: made by edits of the
// tables (and, for operands from another unit, by a paste from SBR_0).
enum class Hold { Row, Gone, Taken, Bare, Foreign };

const char* HoldName(Hold hold) {
  switch (hold) {
    case Hold::Row: return "held on rows";
    case Hold::Gone: return "of deleted variables";
    case Hold::Taken: return "taken over";
    case Hold::Bare: return "bare, laid over";
    case Hold::Foreign: return "from another unit";
  }
  return "";
}

class StlLineHoldsTest : public UnitOperandsFixture {
 protected:
  // The network's editor opened, edited and closed; what the status bar said of the operands the
  // edit left to be written again goes to Said().
  static void Edit(int key, int network, const std::function<void(Editor&)>& edit) {
    Editor editor;
    ASSERT_TRUE(editor.Open(key, network));
    edit(editor);
    editor.Close();
    Said() = editor.said;
  }
  static std::wstring& Said() {
    static std::wstring said;
    return said;
  }

  // Lines first to last of the network copied (or cut) through the editor's own clipboard.
  static Editor::Clip CopyLines(int key, int network, size_t first, size_t last, bool cut) {
    Editor editor;
    EXPECT_TRUE(editor.Open(key, network));
    const size_t start = editor.LineStart(first);
    const size_t end = std::min(editor.LineEnd(last) + 1, editor.Text().size());
    Editor::Clip clip = cut ? editor.Cut(start, end) : editor.Copy(start, end);
    editor.Close();
    return clip;
  }

  // The clip pasted into the network's editor where line `at` begins (at the end: as lines of
  // their own after the last).
  static void PasteLines(int key, int network, size_t at, Editor::Clip clip) {
    Edit(key, network, [&](Editor& editor) {
      if (at >= editor.Lines().size()) {
        editor.Type(editor.Text().size(), editor.Text().size(), L"\n");
        if (!clip.text.empty() && clip.text.back() == L'\n') {
          editor.Paste(editor.Text().size(), clip);
          editor.Erase(editor.Text().size() - 1, editor.Text().size());
          return;
        }
        editor.Paste(editor.Text().size(), clip);
        return;
      }
      if (clip.text.empty() || clip.text.back() != L'\n') {
        editor.Paste(editor.LineStart(at), clip);
        editor.Type(editor.LineStart(at) + clip.text.size(), editor.LineStart(at) + clip.text.size(), L"\n");
        return;
      }
      editor.Paste(editor.LineStart(at), clip);
    });
  }

  static const Network& NetworkOf(int key, int network) { return Page(key).Networks()[static_cast<size_t>(network)]; }

  // MAIN's TEMP rows Aa, Bb, Cc, Dd (INT) edited so that X and Y (#Aa and #Bb, or LW8 and LW10 for
  // bare addresses) hold as `hold` says; operands from another unit are SBR_0's lines 1 to 3,
  // pasted into MAIN's NETWORK 0 at line 1 after SBR_0's row 0 took the name of row 1.
  static void MakeHold(Hold hold) {
    const SymbolTable& symbols = Current().Symbols;
    switch (hold) {
      case Hold::Row: ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb")); break;
      case Hold::Gone: ASSERT_EQ(DeleteLocalVars(symbols, kMain, 0, 2), 0); break;
      case Hold::Taken:
        ASSERT_EQ(DeleteLocalVars(symbols, kMain, 0, 2), 0);
        ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Aa"));
        ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Bb"));
        break;
      case Hold::Bare:
        ASSERT_TRUE(SetLocalVarType(symbols, kMain, 2, kDataTypeDint));
        ASSERT_TRUE(SetLocalVarType(symbols, kMain, 3, kDataTypeDint));
        break;
      case Hold::Foreign:
        ASSERT_TRUE(SetLocalVarName(symbols, kSbr0, 0, L"Bb"));
        ASSERT_NO_FATAL_FAILURE(PasteLines(kMain, 0, 1, CopyLines(kSbr0, 0, 1, 3, false)));
        break;
    }
  }
};

// The edits of network 0 (LD SM0.0 / MOVW X, VW0 / MOVW Y, VW2 / MOVW X, Y) in its editor.
struct LineEdit {
  const char* name;
  std::function<void(Editor&)> edit;
};

// Where the source and the destination operand of a MOVW line stand.
size_t SourceStart(const Editor& e, size_t line) { return e.In(line, L"  ") + 2; }
size_t SourceEnd(const Editor& e, size_t line) { return e.In(line, L","); }
size_t DestinationStart(const Editor& e, size_t line) { return e.In(line, L", ") + 2; }

std::vector<LineEdit> LineEdits() {
  return {
      {"swap", [](Editor& e) { e.MoveLine(1, 2); }},
      {"move up", [](Editor& e) { e.MoveLine(2, 0); }},
      {"split",
       [](Editor& e) {
         // Line 3 copied below itself; its destination typed over with VW20, the copy's source
         // with VW22.
         const Editor::Clip line = e.Copy(e.LineStart(3), e.LineEnd(3));
         e.Type(e.LineEnd(3), e.LineEnd(3), L"\n");
         e.Paste(e.LineStart(4), line);
         e.Type(DestinationStart(e, 3), e.LineEnd(3), L"VW20");
         e.Type(SourceStart(e, 4), SourceEnd(e, 4), L"VW22");
       }},
      {"join",
       [](Editor& e) {
         // Line 1 becomes MOVW Y, X: line 2's source cut into its source, its own source moved
         // over its destination; line 2 goes.
         const Editor::Clip y = e.Copy(SourceStart(e, 2), SourceEnd(e, 2));
         const Editor::Clip x = e.Cut(SourceStart(e, 1), SourceEnd(e, 1));
         e.Paste(SourceStart(e, 1), y);
         e.Paste(DestinationStart(e, 1), e.LineEnd(1), x);
         e.Erase(e.LineStart(2), e.LineStart(3));
       }},
      {"copy",
       [](Editor& e) {
         const Editor::Clip line = e.Copy(e.LineStart(1), e.LineEnd(1));
         e.Type(e.Text().size(), e.Text().size(), L"\n");
         e.Paste(e.Text().size(), line);
       }},
      {"duplicate", [](Editor& e) { e.Paste(e.LineStart(2), e.Copy(e.LineStart(2), e.LineStart(3))); }},
      {"spacing",
       [](Editor& e) {
         for (size_t line = 0; line < e.Lines().size(); ++line) {
           e.Type(e.In(line, L"  "), e.In(line, L"  ") + 2, L" \t");
           if (line > 0) e.Type(e.In(line, L", "), e.In(line, L", ") + 2, L" ,");
         }
       }},
      {"other operand", [](Editor& e) { e.Type(DestinationStart(e, 1), e.LineEnd(1), L"VW10"); }},
  };
}

TEST_F(StlLineHoldsTest, AnOperandTheUserDidNotChangeKeepsWhatItHeldWhereverItsLineGoes) {
  NewProject();
  const Unit other = {"SBR_0",
                      kSbr0,
                      {{kVarAreaIn, kDataTypeInt, L"Aa"}, {kVarAreaIn, kDataTypeInt, L"Bb"}},
                      {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2", L"MOVW  #Aa, #Bb"}}};
  for (const Hold hold : {Hold::Row, Hold::Gone, Hold::Taken, Hold::Bare, Hold::Foreign}) {
    for (const bool symbolic : {true, false}) {
      for (const LineEdit& edit : LineEdits()) {
        SCOPED_TRACE(std::string(HoldName(hold)) + ", " + edit.name + (symbolic ? ", symbolic" : ", absolute"));
        const wchar_t* x = hold == Hold::Bare ? L"LW8" : L"#Aa";
        const wchar_t* y = hold == Hold::Bare ? L"LW10" : L"#Bb";
        const Lines typed = {L"LD  SM0.0", L"MOVW  " + std::wstring(x) + L", VW0", L"MOVW  " + std::wstring(y) + L", VW2",
                             L"MOVW  " + std::wstring(x) + L", " + y};
        const Unit unit = {"MAIN",
                           kMain,
                           {{kVarAreaTemp, kDataTypeInt, L"Aa"},
                            {kVarAreaTemp, kDataTypeInt, L"Bb"},
                            {kVarAreaTemp, kDataTypeInt, L"Cc"},
                            {kVarAreaTemp, kDataTypeInt, L"Dd"}},
                           {hold == Hold::Foreign ? Lines{L"LD  SM0.0"} : typed, {L"LD  SM0.0"}}};
        ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, symbolic));
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, symbolic));
        ASSERT_NO_FATAL_FAILURE(MakeHold(hold));
        const SymbolTable& symbols = Current().Symbols;
        const std::vector<StlLine>& before = NetworkOf(kMain, 0).Lines;
        ASSERT_EQ(before.size(), 4u);
        const std::wstring heldX = before[1].Operands[0];
        const std::wstring heldY = before[2].Operands[0];
        ASSERT_TRUE(HasRefusingBinding(heldX) || hold == Hold::Taken) << U(heldX);
        ASSERT_TRUE(HasOperandBinding(heldY)) << U(heldY);
        const std::wstring shownX = ShownOperandText(heldX);
        const std::wstring shownY = ShownOperandText(heldY);
        ASSERT_NE(shownX, shownY);

        ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, edit.edit));
        // Every token that shows X or Y is X or Y.
        std::vector<size_t> atX;
        std::vector<size_t> atY;
        const Lines operands = Flat(OperandTexts(Page(kMain)));
        for (size_t k = 0; k < operands.size(); ++k) {
          const std::wstring shown = ShownOperandText(operands[k]);
          if (shown == shownX) {
            EXPECT_EQ(U(operands[k]), U(heldX)) << k;
            atX.push_back(k);
          } else if (shown == shownY) {
            EXPECT_EQ(U(operands[k]), U(heldY)) << k;
            atY.push_back(k);
          }
        }
        EXPECT_GE(atX.size() + atY.size(), 4u);
        if (hold != Hold::Row) continue;
        // The swap ended (Aa typed over row 1's name): X names row 0 (Bb, LW0), Y row 1 (Aa, LW2).
        ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
        const Lines resolved = Resolved(kMain);
        for (const size_t k : atX) EXPECT_EQ(U(resolved[k]), symbolic ? "#Bb=LW0" : "LW0=LW0");
        for (const size_t k : atY) EXPECT_EQ(U(resolved[k]), symbolic ? "#Aa=LW2" : "LW2=LW2");
        EXPECT_TRUE(CompileProgram().errors.empty());
      }
    }
  }
}


// The half of a direct swap (Bb typed over row 0's name) leaves both MOVW lines red; a line is then
// moved or copied through the editor's own cut, copy and paste, and the swap ended (Aa typed over
// row 1's name): every operand names the variable it named, under its new name.
TEST_F(StlLineHoldsTest, ALineCutCopiedAndPastedThroughTheEditorKeepsWhatItNamed) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}, {L"LD  SM0.0"}}};
  const Unit other = {"SBR_0", kSbr0, {{kVarAreaIn, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0"}}};
  enum Door { SwapInOneSession, MoveToNetwork1, CopyAsNewLine, CopyRenameThenPaste, PasteIntoSbr0 };
  for (const Door door : {SwapInOneSession, MoveToNetwork1, CopyAsNewLine, CopyRenameThenPaste, PasteIntoSbr0}) {
    for (const bool symbolic : {true, false}) {
      SCOPED_TRACE("door " + std::to_string(door) + (symbolic ? " symbolic" : " absolute"));
      ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, symbolic));
      ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, symbolic));
      const SymbolTable& symbols = Current().Symbols;
      ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
      const std::wstring row0 = symbolic ? L"#Bb=LW0" : L"LW0=LW0";
      const std::wstring row1 = symbolic ? L"#Aa=LW2" : L"LW2=LW2";
      Lines expected;
      switch (door) {
        case SwapInOneSession:
          // Line 1 cut and pasted below line 2, in one session of the editor.
          ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.MoveLine(1, 2); }));
          expected = {L"SM0.0=SM0.0", row1, L"VW2=VW2", row0, L"VW0=VW0", L"SM0.0=SM0.0"};
          break;
        case MoveToNetwork1:
          ASSERT_NO_FATAL_FAILURE(PasteLines(kMain, 1, 1, CopyLines(kMain, 0, 1, 1, true)));
          expected = {L"SM0.0=SM0.0", row1, L"VW2=VW2", L"SM0.0=SM0.0", row0, L"VW0=VW0"};
          break;
        case CopyAsNewLine:
          ASSERT_NO_FATAL_FAILURE(PasteLines(kMain, 0, 3, CopyLines(kMain, 0, 1, 1, false)));
          expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", row1, L"VW2=VW2", row0, L"VW0=VW0", L"SM0.0=SM0.0"};
          break;
        case CopyRenameThenPaste: {
          // The swap ends while the line is on the clipboard: it goes in as row 0 shows now.
          const Editor::Clip copied = CopyLines(kMain, 0, 1, 1, false);
          ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
          std::wstring insert;
          StlTextTags tags;
          ReadStlTextPaste(Current(), kMain, copied.text, copied.payload, insert, tags);
          EXPECT_EQ(U(insert), symbolic ? "MOVW  #Bb, VW0\n" : "MOVW  LW0, VW0\n");
          ASSERT_NO_FATAL_FAILURE(PasteLines(kMain, 1, 1, copied));
          expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", row1, L"VW2=VW2", L"SM0.0=SM0.0", row0, L"VW0=VW0"};
          break;
        }
        case PasteIntoSbr0: {
          ASSERT_NO_FATAL_FAILURE(PasteLines(kSbr0, 0, 1, CopyLines(kMain, 0, 1, 1, false)));
          // SBR_0 has its own Aa: the line held in MAIN names nothing there, and says why.
          EXPECT_EQ(Resolved(kSbr0), (Lines{L"SM0.0=SM0.0", L"#Aa=", L"VW0=VW0"}));
          const Compiled compiled = CompileProgram();
          ASSERT_FALSE(compiled.errors.empty());
          EXPECT_NE(compiled.errors.begin()->second.find(L"pasted from another program unit"), std::wstring::npos);
          expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", row1, L"VW2=VW2", L"SM0.0=SM0.0"};
          break;
        }
      }
      if (door != CopyRenameThenPaste) ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
      EXPECT_EQ(Resolved(kMain), expected);
      if (door != PasteIntoSbr0) EXPECT_TRUE(CompileProgram().errors.empty());
    }
  }
}

// The half of a direct swap (Bb typed over row 0's name) leaves #Aa held on row 0 and #Bb on row 1;
// in the statement-list editor the user types over some characters, then the swap ends (Aa typed
// over row 1's name). A token left as it was, or typed over in its place with the text it showed,
// keeps its hold: #Aa names row 0, Bb now; so does a line typed over whole, a character at a time
// or selected whole, where the token typed in the place of #Aa shows what it showed. A token typed
// there with another text is written anew.
TEST_F(StlLineHoldsTest, ATokenOrALineRewrittenAsItShowedKeepsItsHold) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}}};
  const std::wstring anew = L"#Aa=LW2";  // the variable named Aa when the swap ended
  const std::wstring held = L"#Bb=LW0";  // the variable #Aa named before
  struct Case {
    const char* name;
    bool moved;          // line 1 cut and pasted below line 2 through the editor's own clipboard
    size_t line;         // the line typed in, after the move
    std::wstring typed;  // '^' under each character typed over the character it shows
    Lines resolved;
    std::wstring over = L"";  // the text typed over the line selected whole
    size_t lines = 1;         // the lines selected
    const char* said = "";    // what the status bar says when the editor closes (a part of it)
  } cases[] = {
      {"nothing typed", false, 1, L"", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"#Aa typed over itself", false, 1, L"      ^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"one letter of #Aa typed again", false, 1, L"        ^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"only the other operand typed", false, 1, L"           ^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"the mnemonic typed", false, 1, L"^^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"spacing typed", false, 1, L"    ^^   ^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"#Bb typed over itself", false, 2, L"      ^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"the whole line typed", false, 1, L"^^^^^^^^^^^^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"the line selected and typed over as it showed", false, 1, L"", {held, L"VW0=VW0", anew, L"VW2=VW2"},
       L"MOVW #Aa, VW0"},
      {"the line selected and typed over with another operand", false, 1, L"", {held, L"VW4=VW4", anew, L"VW2=VW2"},
       L"MOVW #Aa, VW4"},
      {"the line selected and typed over with another name", false, 1, L"", {L"#Xy=", L"VW0=VW0", anew, L"VW2=VW2"},
       L"MOVW #Xy, VW0"},
      {"moved, then the line selected and typed over", true, 2, L"", {anew, L"VW2=VW2", held, L"VW0=VW0"},
       L"MOVW  #Aa, VW0"},
      // Which of the two lines #Aa stands in the place of cannot be told: refused, never named by
      // its text.
      {"two lines selected and typed over as the first showed", false, 1, L"", {L"#Aa=", L"VW0=VW0"}, L"MOVW  #Aa, VW0",
       2, "#Aa refused: it was changed in the statement-list editor from #Aa (held on the 1st TEMP row of MAIN)"},
      {"moved, then #Aa typed", true, 2, L"      ^^^", {anew, L"VW2=VW2", held, L"VW0=VW0"}},
      {"moved, then only the other operand typed", true, 2, L"           ^^^", {anew, L"VW2=VW2", held, L"VW0=VW0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) {
      if (c.moved) e.MoveLine(1, 2);
      const std::wstring line = e.Lines()[c.line];
      for (size_t i = 0; i < c.typed.size() && i < line.size(); ++i) {
        if (c.typed[i] == L'^') e.Type(e.LineStart(c.line) + i, e.LineStart(c.line) + i + 1, line.substr(i, 1));
      }
      if (!c.over.empty()) e.Type(e.LineStart(c.line), e.LineEnd(c.line + c.lines - 1), c.over);
    }));
    EXPECT_NE(U(Said()).find(c.said), std::string::npos) << U(Said());
    if (*c.said == '\0') EXPECT_EQ(U(Said()), "");
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
    Lines resolved = Resolved(kMain);
    resolved.erase(resolved.begin());  // SM0.0
    EXPECT_EQ(resolved, c.resolved);
  }
}

// An operand refused until it is written again (of a deleted variable, a bare address laid over,
// pasted from another unit) stays refused while a character of it is typed again, and is written
// again when its token, or its line, is typed anew as it shows: it then reads as typed. One held on
// a row keeps its row either way.
TEST_F(StlLineHoldsTest, ARefusedOperandTypedAnewAsItShowsIsWrittenAgain) {
  NewProject();
  const Unit other = {"SBR_0",
                      kSbr0,
                      {{kVarAreaIn, kDataTypeInt, L"Aa"}, {kVarAreaIn, kDataTypeInt, L"Bb"}},
                      {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2", L"MOVW  #Aa, #Bb"}}};
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"},
                      {kVarAreaTemp, kDataTypeInt, L"Bb"},
                      {kVarAreaTemp, kDataTypeInt, L"Cc"},
                      {kVarAreaTemp, kDataTypeInt, L"Dd"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}}};
  struct Typing {
    const char* name;
    bool anew;  // the token written anew (else one of its characters typed again)
    std::function<void(Editor&, const std::wstring&)> type;
  };
  const Typing typings[] = {
      {"a character typed again", false,
       [](Editor& e, const std::wstring& x) { e.Type(SourceStart(e, 1) + 1, SourceStart(e, 1) + 2, x.substr(1, 1)); }},
      {"the token typed over", true,
       [](Editor& e, const std::wstring& x) { e.Type(SourceStart(e, 1), SourceEnd(e, 1), x); }},
      {"the line typed over", true,
       [](Editor& e, const std::wstring& x) { e.Type(e.LineStart(1), e.LineEnd(1), L"MOVW  " + x + L", VW0"); }},
  };
  for (const Hold hold : {Hold::Row, Hold::Gone, Hold::Bare, Hold::Foreign}) {
    for (const Typing& typing : typings) {
      SCOPED_TRACE(std::string(HoldName(hold)) + ", " + typing.name);
      Unit loaded = unit;
      if (hold == Hold::Bare) loaded.networks = {{L"LD  SM0.0", L"MOVW  LW8, VW0"}};
      if (hold == Hold::Foreign) loaded.networks = {{L"LD  SM0.0"}};
      ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, true));
      ASSERT_NO_FATAL_FAILURE(Load(loaded, Table(loaded), kViewModeStl, true));
      ASSERT_NO_FATAL_FAILURE(MakeHold(hold));
      const std::wstring held = NetworkOf(kMain, 0).Lines[1].Operands[0];
      ASSERT_TRUE(HasRefusingBinding(held)) << U(held);
      const std::wstring shown = ShownOperandText(held);
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) { typing.type(e, shown); }));
      const std::wstring now = NetworkOf(kMain, 0).Lines[1].Operands[0];
      if (hold == Hold::Row || !typing.anew) {
        EXPECT_EQ(U(now), U(held));
      } else {
        EXPECT_FALSE(HasOperandBinding(now)) << U(now);
        EXPECT_EQ(U(now), U(shown));
      }
    }
  }
}

// Characters typed in a line's place carry it with them through the editor's own copy and paste in
// the unit, in the same opening of the project: a line typed over as it showed (the half of a swap
// made first) and copied, pasted into another network, names what the line named when the swap
// ends. Pasted after the project was opened again they carry no place there: nothing holds them to
// what the line named.
TEST_F(StlLineHoldsTest, ALineTypedInAnotherLinesPlaceIsCopiedWithItsPlaceInItsOpening) {
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}, {L"LD  SM0.0"}}};
  testsupport::TempDir dir;
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "pasted after the project was opened again" : "pasted in the same opening");
    NewProject();
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
    Editor::Clip line;
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) {
      e.Type(e.LineStart(1), e.LineEnd(1), L"MOVW #Aa, VW0");
      line = e.Copy(e.LineStart(1), e.LineEnd(1));
    }));
    if (reopened) {
      const std::wstring path = platform::FromUtf8Lossy(dir.File("typed.lqw"));
      SaveProjectFile(path);
      OpenProjectAsCurrent(path);
    }
    PasteLines(kMain, 1, 1, line);
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
    const Lines resolved = Resolved(kMain);
    ASSERT_EQ(resolved.size(), 6u);
    EXPECT_EQ(resolved[1], L"#Bb=LW0");
    if (reopened) {
      EXPECT_NE(resolved[4], L"#Bb=LW0");
    } else {
      EXPECT_EQ(resolved[4], L"#Bb=LW0");
    }
  }
}

// Two lines show the same text and hold different things (a deleted Aa's operand taken over by Bb
// renamed Aa, and Bb's own). A line typed whole with that text above them is typed anew and takes
// neither: each of the two goes on holding what it held when the row is renamed again.
TEST_F(StlLineHoldsTest, ALineTypedWholeTakesNoneOfTheLinesThatShowItsText) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW0"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  const SymbolTable& symbols = Current().Symbols;
  ASSERT_EQ(DeleteLocalVars(symbols, kMain, 0, 1), 0);
  ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Aa"));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) {
    ASSERT_EQ(e.Lines()[1], e.Lines()[2]);
    e.Type(e.LineStart(1), e.LineStart(1), e.Lines()[1] + L"\n");
  }));
  ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Cc"));
  EXPECT_EQ(Resolved(kMain), (Lines{L"SM0.0=SM0.0", L"#Cc=LW0", L"VW0=VW0", L"#Aa=", L"VW0=VW0", L"#Cc=LW0", L"VW0=VW0"}));
}

// Each way a held operand's text reaches the editor other than as it was shown: its characters say
// where they came from. The half of a direct swap (Bb typed over row 0's name) holds #Aa on row 0;
// after the edit the swap ends (Aa typed over row 1's name): a token whose characters all came
// from the held #Aa, unchanged, names row 0 (Bb now); one changed from it is refused with a word
// until written again; what came from no held operand reads by its text.
TEST_F(StlLineHoldsTest, EveryWayAHeldTokenReachesTheEditorKeepsItsHoldOrRefusesIt) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"},
                      {kVarAreaTemp, kDataTypeInt, L"Aa2"}, {kVarAreaTemp, kDataTypeInt, L"Cc"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Aa2, VW4", L"MOVW  #Cc, VW12"}, {L"LD  SM0.0"}}};
  const std::wstring held = L"#Bb=LW0";
  const std::wstring byName = L"#Aa=LW2";
  const std::wstring refused = L"#Aa=";
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::function<void(StlLineHoldsTest&)> edit;
    Lines resolved;  // NETWORK 0's MOVW lines, then NETWORK 1's
    const char* said;  // what the status bar says when the editor closes (a part of it)
  } cases[] = {
      {"a token copied over another",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           const Editor::Clip token = e.Copy(e.In(1, L"#Aa"), e.In(1, L"#Aa") + 3);
           e.Paste(e.In(3, L"#Cc"), e.In(3, L"#Cc") + 3, token);
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", held, L"VW12=VW12"},
       ""},
      {"a name copied without its # (a double-click) over another name",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           const Editor::Clip name = e.Copy(e.In(1, L"Aa"), e.In(1, L"Aa") + 2);
           e.Paste(e.In(3, L"Cc"), e.In(3, L"Cc") + 2, name);
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", held, L"VW12=VW12"},
       ""},
      {"a token cut and pasted back",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           const Editor::Clip token = e.Cut(e.In(1, L"#Aa"), e.In(1, L"#Aa") + 3);
           e.Paste(e.In(1, L"  ") + 2, token);
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"a character deleted from another name",
       [](StlLineHoldsTest&) { Edit(kMain, 0, [](Editor& e) { e.Erase(e.In(2, L"2"), e.In(2, L"2") + 1); }); },
       {held, L"VW0=VW0", byName, L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"a character of the held token deleted and typed again",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           e.Erase(e.In(1, L"a"), e.In(1, L"a") + 1);
           e.Type(e.In(1, L"#A") + 2, e.In(1, L"#A") + 2, L"a");
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"split and joined in one opening",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           const size_t at = e.In(1, L"a");
           e.Type(at, at, L"\n");
           e.Erase(at, at + 1);
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"split in one opening, joined in the next",
       [](StlLineHoldsTest& test) {
         Edit(kMain, 0, [](Editor& e) { e.Type(e.In(1, L"a"), e.In(1, L"a"), L"\n"); });
         EXPECT_EQ(U(Resolved(kMain)[1]), "#A=") << "the half is refused";
         EXPECT_NE(U(Said()).find("line 2 \"MOVW  #A\" (MOVW takes 2 operands: IN, OUT; 1 was typed) stays red"),
                   std::string::npos)
             << U(Said());
         EXPECT_NE(U(Said()).find("line 3 \"a, VW0\" is no instruction"), std::string::npos) << U(Said());
         EXPECT_NE(U(Said()).find("#A refused: it is a part of #Aa"), std::string::npos) << U(Said());
         // The halves read as the user left them.
         EXPECT_EQ(Page(kMain).ViewState.StlEditor.Lines.size(), 0u);
         Editor again;
         ASSERT_TRUE(again.Open(kMain, 0));
         EXPECT_EQ(U(again.Lines()[1]), "MOVW  #A");
         EXPECT_EQ(U(again.Lines()[2]), "a, VW0");
         again.Close();
         Edit(kMain, 0, [](Editor& e) { e.Erase(e.LineEnd(1), e.LineEnd(1) + 1); });
         (void)test;
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"a twin line typed and moved above the held one",
       [](StlLineHoldsTest&) {
         Edit(kMain, 0, [](Editor& e) {
           e.Type(e.LineEnd(1), e.LineEnd(1), L"\nMOVW  #Aa, VW0");
           e.MoveLine(2, 1);
         });
       },
       {byName, L"VW0=VW0", held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
      {"a line copied, the project saved and opened again, the line pasted",
       [&dir](StlLineHoldsTest&) {
         const Editor::Clip line = CopyLines(kMain, 0, 1, 1, false);
         const std::wstring path = platform::FromUtf8Lossy(dir.File("reopened.lqw"));
         SaveProjectFile(path);
         OpenProjectAsCurrent(path);
         PasteLines(kMain, 1, 1, line);
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12", refused, L"VW0=VW0"},
       ""},
      {"a line copied in the editor, pasted with Text Mode > Paste",
       [](StlLineHoldsTest&) {
         const Editor::Clip line = CopyLines(kMain, 0, 1, 1, false);
         std::vector<Network> networks;
         ASSERT_TRUE(ReadNetworkTextPaste(Current(), kMain, line.text, line.payload, networks));
         ASSERT_EQ(networks.size(), 1u);
         ProgramPage& page = Page(kMain);
         ASSERT_TRUE(page.SetSelection(1, 2, -1, -1));
         ASSERT_TRUE(page.PasteNetworks(networks));
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12", held, L"VW0=VW0"},
       ""},
      {"Text Mode > Copy of the network pasted into another network's editor",
       [](StlLineHoldsTest&) {
         ProgramPage& page = Page(kMain);
         ASSERT_TRUE(page.SetSelection(0, 1, -1, -1));
         std::vector<Network> networks;
         page.CopyNetworks(networks);
         Editor::Clip text;
         text.payload = MakeNetworkTextPayload(Current().Program, kMain, networks, L"\r\n", text.text);
         Edit(kMain, 1, [&](Editor& e) {
           e.Type(e.Text().size(), e.Text().size(), L"\n");
           e.Paste(e.Text().size(), text);
           const std::vector<std::wstring> lines = e.Lines();
           const size_t header = static_cast<size_t>(std::find(lines.begin(), lines.end(), L"NETWORK") - lines.begin());
           e.Erase(e.LineStart(header), e.LineStart(header + 1));
         });
       },
       {held, L"VW0=VW0", L"#Aa2=LW4", L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12", held, L"VW0=VW0", L"#Aa2=LW4",
        L"VW4=VW4", L"#Cc=LW6", L"VW12=VW12"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
    Said().clear();
    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    EXPECT_NE(U(Said()).find(c.said), std::string::npos) << U(Said());
    if (*c.said == '\0') EXPECT_EQ(Said(), L"");
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
    Lines resolved = Resolved(kMain);
    std::erase(resolved, L"SM0.0=SM0.0");
    EXPECT_EQ(resolved, c.resolved);
    // What is refused, Compile All refuses with the same word.
    const bool anyRefused = std::find(c.resolved.begin(), c.resolved.end(), refused) != c.resolved.end();
    const Compiled compiled = CompileProgram();
    EXPECT_EQ(compiled.errors.empty(), !anyRefused);
    if (anyRefused && !compiled.errors.empty()) {
      EXPECT_NE(compiled.errors.begin()->second.find(L"write it again"), std::wstring::npos)
          << U(compiled.errors.begin()->second);
    }
  }
}

// A line split in the editor is no instruction until it is joined again, across openings of the
// editor, table edits, the file: each of its tokens keeps what it named, the first token of the
// second half too, and a piece of an operand is that operand's piece. Joined again, the line names
// the variable it named (row 0), whatever the names did meanwhile; the status bar says why the
// halves are red. On CM3 and FX (in both languages); held (half of a swap made first) and plain.
TEST_F(StlLineHoldsTest, ALineTheEditorCannotReadKeepsWhatItsTokensNamed) {
  struct Type {
    const char* name;
    std::vector<std::wstring> lines;
    const wchar_t* mnemonic;  // the first move's instruction
  };
  const Type types[] = {
      {testsupport::kShippedFxMode0Type, {L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}, L"MOVW"},
      {"CPU-Feldrin-FX", {L"LD  X000", L"MOV  #Aa, D10", L"MOV  #Bb, D12"}, L"MOV"},
  };
  enum class Split { AfterMnemonic, InsideOperand, AfterOperand };
  enum class Meanwhile { Nothing, Swap, Rename, SaveAndOpen };
  struct Case {
    const char* name;
    bool held;  // Bb typed over row 0's name first: #Aa holds on to row 0
    Split split;
    Meanwhile meanwhile;
  };
  const Case cases[] = {
      {"held, split after the mnemonic, joined in a later opening", true, Split::AfterMnemonic, Meanwhile::Nothing},
      {"held, split inside the operand", true, Split::InsideOperand, Meanwhile::Nothing},
      {"plain, split inside the operand, the names swapped while split", false, Split::InsideOperand, Meanwhile::Swap},
      {"plain, split after the operand, the names swapped while split", false, Split::AfterOperand, Meanwhile::Swap},
      {"plain, split after the mnemonic, the names swapped while split", false, Split::AfterMnemonic, Meanwhile::Swap},
      {"renamed while split after the mnemonic", false, Split::AfterMnemonic, Meanwhile::Rename},
      {"renamed while split inside the operand", false, Split::InsideOperand, Meanwhile::Rename},
      {"split inside the operand, saved and opened again, swapped", false, Split::InsideOperand, Meanwhile::SaveAndOpen},
      {"held, split after the mnemonic, saved and opened again, the swap ended", true, Split::AfterMnemonic,
       Meanwhile::SaveAndOpen},
  };
  testsupport::TempDir dir;
  for (const Type& type : types) {
    for (const int language : {kLanguageEnglish, kLanguageChinese}) {
      for (const Case& c : cases) {
        // The other language says the same words: one case shows them, and the file reads alike.
        if (language == kLanguageChinese && &c != &cases[0] && c.meanwhile != Meanwhile::SaveAndOpen) continue;
        SCOPED_TRACE(std::string(type.name) + (language == kLanguageChinese ? " zh: " : " en: ") + c.name);
        NewProject(type.name, language);
        const Unit unit = {"MAIN",
                           kMain,
                           {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                           {type.lines}};
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
        const SymbolTable& symbols = Current().Symbols;
        if (c.held) ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
        const size_t lines = Page(kMain).Networks()[0].Lines.size();
        // Where the first move is split: after its instruction, after "#A", after "#Aa".
        ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) {
          const size_t at = c.split == Split::AfterMnemonic   ? e.TokenAt(1, 0).second
                            : c.split == Split::InsideOperand ? e.TokenAt(1, 1).first + 2
                                                              : e.TokenAt(1, 1).second;
          e.Type(at, at, L"\n");
        }));
        // Both halves are red, and the status bar says why.
        EXPECT_NE(Said().find(PickText(L"is no instruction of this PLC", L"不是本 PLC 的指令")), std::wstring::npos)
            << U(Said());
        EXPECT_EQ(Page(kMain).Networks()[0].Lines.size(), lines + 1);
        switch (c.meanwhile) {
          case Meanwhile::Nothing: break;
          case Meanwhile::Swap:
            ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
            ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
            break;
          case Meanwhile::Rename: ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Xx")); break;
          case Meanwhile::SaveAndOpen: {
            // The halves come back as they were, separators and all.
            Editor before;
            ASSERT_TRUE(before.Open(kMain, 0));
            const Lines shown = before.Lines();
            before.Close();
            const std::wstring path = platform::FromUtf8Lossy(dir.File("split.lqw"));
            SaveProjectFile(path);
            OpenProjectAsCurrent(path);
            Editor after;
            ASSERT_TRUE(after.Open(kMain, 0));
            EXPECT_EQ(after.Lines(), shown);
            after.Close();
            if (!c.held) ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
            ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
            break;
          }
        }
        // Opened again, the halves show what they showed; the line end between them deleted.
        ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) {
          ASSERT_GE(e.Lines().size(), 3u);
          EXPECT_EQ(TokenizeStlText(e.Lines()[1]).front(), type.mnemonic);
          e.Erase(e.LineEnd(1), e.LineEnd(1) + 1);
        }));
        // The swap ends (held), or a row is given the name the operand showed: it goes on naming
        // row 0.
        if (Page(kMain).LocalVars[1].Name != L"Aa") ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
        const VarEntry& row0 = Page(kMain).LocalVars[0];
        EXPECT_EQ(Page(kMain).Networks()[0].Lines.size(), lines);
        const std::vector<std::wstring> resolved = Resolved(kMain);
        ASSERT_EQ(resolved.size(), 5u) << U(resolved.back());
        EXPECT_EQ(resolved[1], L"#" + row0.Name + L"=" + row0.Address);
        EXPECT_TRUE(CompileProgram().errors.empty());
      }
    }
  }
}

// The editor lost the tags of a line's characters (it could not match them to its text): every token
// with such a character is refused until written again, the status bar and Compile All say why,
// in both languages, and nothing takes it over, though the half of a swap it held is ended.
TEST_F(StlLineHoldsTest, ATokenWhoseCharactersLostTheirOriginIsRefusedWithAWord) {
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SCOPED_TRACE(language);
    NewProject(testsupport::kShippedFxMode0Type, language);
    const Unit unit = {"MAIN",
                       kMain,
                       {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                       {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.LoseTags(e.TokenAt(1, 1).first, e.LineEnd(1)); }));
    const std::wstring word = PickText(L"#Aa refused: the statement-list editor lost track of where the characters of "
                                       L"its line came from, and what it named cannot be told; write it again",
                                       L"#Aa 被拒绝：语句表编辑器未能记住其所在行各字符的来源，无法得知它指向什么；请重新写入");
    EXPECT_NE(Said().find(word), std::wstring::npos) << U(Said());
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
    EXPECT_EQ(Resolved(kMain), (Lines{L"SM0.0=SM0.0", L"#Aa=", L"VW0=", L"#Aa=LW2", L"VW2=VW2"}));
    const Compiled compiled = CompileProgram();
    ASSERT_FALSE(compiled.errors.empty());
    EXPECT_NE(compiled.errors.begin()->second.find(PickText(L"lost track", L"未能记住")), std::wstring::npos)
        << U(compiled.errors.begin()->second);
    // Written again, it reads as written.
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) {
      e.Type(e.TokenAt(1, 1).first, e.LineEnd(1), L"#Aa, VW0");
    }));
    EXPECT_EQ(Resolved(kMain), (Lines{L"SM0.0=SM0.0", L"#Aa=LW2", L"VW0=VW0", L"#Aa=LW2", L"VW2=VW2"}));
  }
}

// The first token of a line no definition reads is an operand: after a move is split behind its
// instruction, "#Aa" starting the second half is found by what it shows, held or not; replaced by
// the text it shows it keeps its hold, by another text it is that text typed (a text of no token or
// of two is not put in); and the cross reference lists it held, with its words. A readable line's
// instruction is no operand. On CM3 and FX, in both languages.
TEST_F(StlLineHoldsTest, TheFirstTokenOfALineNoDefinitionReadsIsAnOperandToFindReplaceAndList) {
  struct Case {
    const char* type;
    int language;
    std::vector<std::wstring> lines;
    bool held;  // Bb typed over row 0's name first: #Aa holds on to row 0
  };
  const std::vector<std::wstring> cm3 = {L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"};
  const Case cases[] = {
      {testsupport::kShippedFxMode0Type, kLanguageEnglish, cm3, true},
      {testsupport::kShippedFxMode0Type, kLanguageChinese, cm3, true},
      {testsupport::kShippedFxMode0Type, kLanguageEnglish, cm3, false},
      {"CPU-Feldrin-FX", kLanguageEnglish, {L"LD  X000", L"MOV  #Aa, D10", L"MOV  #Bb, D12"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.language == kLanguageChinese ? " zh" : " en") +
                 (c.held ? " held" : " plain"));
    NewProject(c.type, c.language);
    const Unit unit = {
        "MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}}, {c.lines}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    if (c.held) ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
    // Split behind the first move's instruction.
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.TokenAt(1, 0).second, e.TokenAt(1, 0).second, L"\n"); }));
    const std::wstring mnemonic = TokenizeStlText(c.lines[1]).front();
    const std::wstring second = c.lines[1].substr(mnemonic.size());  // "  #Aa, VW0"
    const auto text = [](const StlLine& line) {
      std::wstring out;
      FormatStlLine(line, out);
      return out;
    };
    ASSERT_EQ(text(NetworkOf(kMain, 0).Lines.at(2)), second);
    CrossReferIndex& index = Current().CrossReferences;
    const auto find = [&](const std::wstring& what) {
      ClearProgramSearch(index);
      FindInPrograms(what, index, Current());
      SortSearchResults(index, Current());
      std::vector<CrossReferLocation> found;
      for (const CrossReferRow& row : index.SearchResults) found.push_back(row.Location);
      return found;
    };
    const CrossReferLocation firstToken = MakeStlOperandLocation(kMain, 0, 2, kStlFirstToken);
    EXPECT_EQ(find(L"#Aa"), std::vector<CrossReferLocation>{firstToken});
    EXPECT_EQ(index.SearchResults.at(0).Context, L"#Aa");
    // The instruction left alone on the first half reads as nothing: an operand too; the one of
    // the readable third line is none.
    EXPECT_EQ(find(mnemonic), std::vector<CrossReferLocation>{MakeStlOperandLocation(kMain, 0, 1, kStlFirstToken)});

    // The cross reference lists every operand token of the line where Find finds it, in the
    // line's context (what its first token shows): the first token held, with its words, as the
    // other held operand, or the variable it names; the address after it, whose bytes the usage
    // map marks, so that it is not taken for free.
    RebuildCrossReferIndex(Current());
    const StlLine& split = NetworkOf(kMain, 0).Lines.at(2);
    ASSERT_EQ(split.Operands.size(), 1u);
    const std::wstring address = TokenizeStlText(c.lines[1]).back();
    for (const int token : {kStlFirstToken, 0}) {
      const CrossReferLocation at = MakeStlOperandLocation(kMain, 0, 2, token);
      EXPECT_EQ(find(token == 0 ? address : L"#Aa"), std::vector<CrossReferLocation>{at});
      const auto listed = std::find_if(index.Rows.begin(), index.Rows.end(),
                                       [&](const CrossReferRow& row) { return row.Location == at; });
      ASSERT_NE(listed, index.Rows.end()) << token;
      if (token == 0) {
        EXPECT_EQ(listed->Address, address);
        EXPECT_EQ(listed->Context, L"#Aa");
      } else if (c.held) {
        const std::wstring words = std::wstring(L"#Aa") + PickText(L" (held on ", L"（保持于");
        EXPECT_EQ(listed->Symbol, L"#Aa");
        EXPECT_EQ(listed->Context.substr(0, words.size()), words) << U(listed->Context);
      } else {
        EXPECT_EQ(listed->Context, L"#Aa");
        EXPECT_FALSE(listed->Address.empty());
      }
    }
    if (address == L"VW0") {
      const auto vb0 = std::find_if(index.ByteUsage.begin(), index.ByteUsage.end(),
                                    [](const UsageRow& row) { return row.Address == L"VB0"; });
      ASSERT_NE(vb0, index.ByteUsage.end());
      EXPECT_EQ(vb0->Marks.substr(0, 2), L"WW");
    }

    // Replace at the hit.
    int key = -1;
    ProgramSearchHit hit;
    ASSERT_TRUE(SearchLocationToHit(firstToken, key, hit));
    const StlLine before = NetworkOf(kMain, 0).Lines.at(2);
    for (const std::wstring& refused : {std::wstring(), std::wstring(L"#Bb VW4"), std::wstring(L"#Bb//c")}) {
      bool found = true;
      EXPECT_FALSE(Page(key).ReplaceInNetwork(hit, L"#Aa", refused, &found)) << U(refused);
      EXPECT_FALSE(found);
    }
    bool found = false;
    EXPECT_FALSE(Page(key).ReplaceInNetwork(hit, L"#Aa", L"#Aa", &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(NetworkOf(kMain, 0).Lines.at(2), before);
    EXPECT_TRUE(Page(key).ReplaceInNetwork(hit, L"#Aa", L"#Bb", &found));
    EXPECT_TRUE(found);
    const StlLine& replaced = NetworkOf(kMain, 0).Lines.at(2);
    EXPECT_EQ(text(replaced), L"  #Bb" + second.substr(5));
    EXPECT_EQ(StlFirstTokenOperand(replaced), L"#Bb");  // typed: it holds nothing
    EXPECT_TRUE(find(L"#Aa").empty());
    ASSERT_TRUE(Page(kMain).Undo());
    EXPECT_EQ(NetworkOf(kMain, 0).Lines.at(2), before);
    // Row 0 renamed: the token shows, and is found by, the name its variable has now.
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Xx"));
    EXPECT_EQ(find(L"#Xx"), std::vector<CrossReferLocation>{firstToken});
    EXPECT_TRUE(find(L"#Aa").empty());
    // The instruction of a readable line is not replaced, though a stale hit names it.
    ProgramSearchHit readable = hit;
    readable.Line = 3;
    EXPECT_FALSE(Page(key).ReplaceInNetwork(readable, mnemonic, L"#Aa", &found));
    EXPECT_FALSE(found);
  }
}

// A line the editor cannot read comes back from the file as it was written, character by
// character: a name typed before the mnemonic, a "#" inside it, an operand glued to its mnemonic.
// It stays red and refused by Compile All. On CM3 and FX, in both languages.
TEST_F(StlLineHoldsTest, ALineTheEditorCannotReadComesBackFromTheFileAsItWasWritten) {
  struct Type {
    const char* name;
    std::vector<std::vector<std::wstring>> networks;
    const wchar_t* glued;  // typed as a line of its own at the end of NETWORK 1
  };
  const Type types[] = {
      {testsupport::kShippedFxMode0Type, {{L"LD  I0.0", L"=  Q0.0"}, {L"LD  SM0.0", L"MOVW  #Aa, VW0"}}, L"MOVW#Cc, VW14"},
      {"CPU-Feldrin-FX", {{L"LD  X000", L"OUT  Y000"}, {L"LD  X000", L"MOV  #Aa, D10"}}, L"MOV#Aa D14"},
  };
  struct Case {
    const char* name;
    int network;
    std::function<void(Editor&, const Type&)> edit;
  };
  const Case cases[] = {
      {"a name typed before the mnemonic", 0, [](Editor& e, const Type&) { e.Type(0, 0, L"#Tmp"); }},
      {"a name and a # before the mnemonic", 0, [](Editor& e, const Type&) { e.Type(0, 0, L"Tmp#"); }},
      {"an operand glued to its mnemonic", 1,
       [](Editor& e, const Type& type) { e.Type(e.Text().size(), e.Text().size(), std::wstring(L"\n") + type.glued); }},
      {"separators and a comment about", 0,
       [](Editor& e, const Type&) {
         e.Type(e.LineEnd(0), e.LineEnd(0), L" ,\t#,##  //\x6CE8 #");
         e.Type(0, 0, L"\t\x6570#");
       }},
  };
  testsupport::TempDir dir;
  for (const Type& type : types) {
    for (const int language : {kLanguageEnglish, kLanguageChinese}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(type.name) + (language == kLanguageChinese ? " zh: " : " en: ") + c.name);
        NewProject(type.name, language);
        const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}}, type.networks};
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
        ASSERT_NO_FATAL_FAILURE(Edit(kMain, c.network, [&](Editor& e) { c.edit(e, type); }));
        EXPECT_NE(Said().find(PickText(L"is no instruction of this PLC", L"不是本 PLC 的指令")), std::wstring::npos)
            << U(Said());
        const auto shown = [&] {
          Editor editor;
          EXPECT_TRUE(editor.Open(kMain, c.network));
          const Lines lines = editor.Lines();
          editor.Close();
          return lines;
        };
        const Lines written = shown();
        const std::vector<StlLine> lines = NetworkOf(kMain, c.network).Lines;
        ASSERT_EQ(CompileProgram().errors.count(c.network), 1u);
        const std::wstring path = platform::FromUtf8Lossy(dir.File("unread.lqw"));
        SaveProjectFile(path);
        OpenProjectAsCurrent(path);
        EXPECT_EQ(shown(), written);
        EXPECT_EQ(NetworkOf(kMain, c.network).Lines, lines);
        EXPECT_EQ(CompileProgram().errors.count(c.network), 1u);
      }
    }
  }
}

// Lines no definition reads, random in every way the editor keeps them (any character the file
// can hold, "#" anywhere, runs of blanks, tabs and commas before, between and after the tokens, a
// first token or an operand that came from an operand: held on a row, of a deleted variable, a
// piece, pasted from elsewhere, refused), come back from the file as they were, and as unread.
TEST_F(StlLineHoldsTest, RandomLinesTheEditorCannotReadComeBackFromTheFileCharacterByCharacter) {
  const std::wstring words[] = {L"LD", L"MOVW", L"MOV", L"=", L"OUT", L"A", L"I0.0", L"VW0", L"X000", L"D10",
                                L"#Aa", L"Aa", L"LW0", L"L4.0", L"16#FF", L"K10", L"\x6570\x636E"};
  const wchar_t others[] = L"#####abcXYZ0129._-+*&%?!()[]=<>@$~^'\"\\|;:{}\x6570\x636E\x3000\xFF03";
  const std::wstring separators[] = {L" ", L"\t", L",", L"  ", L", ", L" ,\t", L",,", L"\t\t "};
  std::mt19937 random(20240611);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto token = [&] {
    std::wstring text;
    for (int parts = 1 + pick(3); parts > 0; --parts) {
      if (pick(2) == 0) {
        text += words[pick(static_cast<int>(std::size(words)))];
      } else {
        text += others[pick(static_cast<int>(std::size(others)) - 1)];
      }
    }
    return text;
  };
  // What the workbench may hold behind a token that shows `shown`.
  const auto heldAs = [&](const std::wstring& shown) {
    switch (pick(7)) {
      case 0: return HoldOperandOnRow(shown, pick(3));
      case 1: return MarkGoneOperand(shown);
      case 2: return MarkPieceOperand(shown, shown + L"#x", pick(2) == 0 ? L"#Aa" : HoldOperandOnRow(L"#Aa", 1));
      case 3: return MarkForeignOperand(shown, ForeignOrigin::BeforeReopen);
      case 4: return MarkAlteredOperand(shown, OperandBindingKind::Row, 0, L"#Aa");
      case 5: return MarkUnsureOperand(shown);
      default: return shown;
    }
  };
  testsupport::TempDir dir;
  for (const char* type : {testsupport::kShippedFxMode0Type, "CPU-Feldrin-FX"}) {
    SCOPED_TRACE(type);
    NewProject(type);
    const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}}, {{L""}}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    for (int round = 0; round < 20; ++round) {
      ProgramPage& page = Page(kMain);  // opening the file makes the project anew
      Network network = page.Networks().front();
      network.Lines.clear();
      for (int n = 0; n < 30; ++n) {
        std::wstring text = pick(3) == 0 ? separators[pick(static_cast<int>(std::size(separators)))] : L"";
        for (int tokens = 1 + pick(4); tokens > 0; --tokens) {
          text += token();
          if (tokens > 1 || pick(3) == 0) text += separators[pick(static_cast<int>(std::size(separators)))];
        }
        if (pick(5) == 0) text += L"//" + token();
        StlLine line;
        ReadStlLine(text, line, page.ViewState);
        if (!StlLineReads(line, page.ViewState.PageId) && !line.Mnemonic.empty()) {
          if (pick(3) == 0) {
            std::wstring first;
            ComposeIndexedName(first, line.Mnemonic, line.Variant);
            line.MnemonicHold = heldAs(first);
          }
          for (std::wstring& operand : line.Operands) {
            if (pick(4) == 0) operand = heldAs(operand);
          }
        }
        network.Lines.push_back(std::move(line));
      }
      page.UndoLog.Networks.front() = network;
      std::vector<std::wstring> texts;
      StlLinesToText(texts, network.Lines);
      std::vector<bool> reads;
      for (const StlLine& line : network.Lines) reads.push_back(StlLineReads(line, page.ViewState.PageId));
      const std::wstring path = platform::FromUtf8Lossy(dir.File("random.lqw"));
      SaveProjectFile(path);
      OpenProjectAsCurrent(path);
      const std::vector<StlLine>& read = NetworkOf(kMain, 0).Lines;
      ASSERT_EQ(read.size(), network.Lines.size());
      std::vector<std::wstring> readTexts;
      StlLinesToText(readTexts, read);
      for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(U(texts[i]));
        EXPECT_EQ(readTexts[i], texts[i]);
        EXPECT_EQ(read[i], network.Lines[i]);
        EXPECT_EQ(StlLineReads(read[i], Page(kMain).ViewState.PageId), reads[i]);
      }
    }
  }
}

// The pieces of an operand split apart show the text the operand showed when they were cut, also
// after the variable was renamed: the letters the user types to make a piece whole again, as it
// showed, make it that operand (row 0, shown by its new name), never the name it shows, which a row
// added later takes. With a character of another operand beside them the token is refused with a
// word. In a line that reads, and as the first token of one that does not.
TEST_F(StlLineHoldsTest, APieceMadeWholeAgainIsTheOperandItWasCutFromNeverTheNameItShows) {
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Ba"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Ba, VW2"}}};
  struct Case {
    const char* name;
    std::function<void(Editor&)> edit;  // on "MOVW  #A" / "a, VW0" after the rename
    Lines resolved;                       // after a row named Aa is added
    bool refused;
  };
  const Lines named = {L"SM0.0=SM0.0", L"#Xx=LW0", L"VW0=VW0", L"#Ba=LW2", L"VW2=VW2"};
  const Case cases[] = {
      {"joined as cut", [](Editor& e) { e.Erase(e.LineEnd(1), e.LineEnd(1) + 1); }, named, false},
      {"the second piece deleted, joined, its letter typed",
       [](Editor& e) {
         e.Erase(e.LineStart(2), e.LineStart(2) + 1);
         e.Erase(e.LineEnd(1), e.LineEnd(1) + 1);
         e.Type(e.In(1, L"#A") + 2, e.In(1, L"#A") + 2, L"a");
       },
       named, false},
      {"the first piece's letters typed before the second, the first piece deleted",
       [](Editor& e) {
         e.Type(e.LineStart(2), e.LineStart(2), L"#A");
         e.Erase(e.In(1, L"#A"), e.In(1, L"#A") + 2);
         e.Erase(e.LineEnd(1), e.LineEnd(1) + 1);
       },
       named, false},
      {"the second piece deleted, joined, an a of #Ba copied after the first",
       [](Editor& e) {
         e.Erase(e.LineStart(2), e.LineStart(2) + 1);
         e.Erase(e.LineEnd(1), e.LineEnd(1) + 1);
         const Editor::Clip a = e.Copy(e.In(2, L"#Ba") + 2, e.In(2, L"#Ba") + 3);
         e.Paste(e.In(1, L"#A") + 2, a);
       },
       {L"SM0.0=SM0.0", L"#Aa=", L"VW0=VW0", L"#Ba=LW2", L"VW2=VW2"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewProject();
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.In(1, L"#A") + 2, e.In(1, L"#A") + 2, L"\n"); }));
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Xx"));
    ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [&](Editor& e) {
      ASSERT_EQ(e.Lines()[1], L"MOVW  #A");
      ASSERT_EQ(e.Lines()[2], L"a, VW0");
      c.edit(e);
    }));
    EXPECT_EQ(Said().find(L"refused") != std::wstring::npos, c.refused) << U(Said());
    if (c.refused) EXPECT_NE(Said().find(L"cannot be told; write it again"), std::wstring::npos) << U(Said());
    // A row given the name the token shows takes nothing.
    const int added = InsertLocalVarBelow(Current().Symbols, kMain, 1);
    ASSERT_GE(added, 0);
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, added, L"Aa"));
    ASSERT_TRUE(SetLocalVarType(Current().Symbols, kMain, added, kDataTypeInt));
    Lines resolved = Resolved(kMain);
    EXPECT_EQ(resolved, c.resolved);
    EXPECT_EQ(CompileProgram().errors.empty(), !c.refused);
  }
  // The first token of a line that does not read: the piece's letters typed before the second
  // piece, and the line left so. It comes back as it was left, also after another rename; written
  // whole (the move typed before it), the line reads and the token is row 0's, shown by its name.
  NewProject();
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.In(1, L"#A") + 2, e.In(1, L"#A") + 2, L"\n"); }));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Xx"));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.LineStart(2), e.LineStart(2), L"#A"); }));
  EXPECT_EQ(NetworkOf(kMain, 0).Lines[2].MnemonicHold, L"");
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Yy"));
  std::wstring text;
  FormatStlLine(NetworkOf(kMain, 0).Lines[2], text);
  EXPECT_EQ(text, L"#Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.LineStart(2), e.LineStart(2), L"MOVW  "); }));
  const StlLine& read = NetworkOf(kMain, 0).Lines[2];
  ASSERT_EQ(read.Operands.size(), 2u);
  EXPECT_EQ(read.Operands[0], L"#Yy");
  FormatStlLine(read, text);
  EXPECT_EQ(text, L"MOVW  #Yy, VW0");
}

// An operand an earlier release left refused because its line edit could not tell it apart ("%")
// stays refused with its word: nothing takes it over until it is written again.
TEST_F(StlLineHoldsTest, AnOperandNotToldApartByAnEarlierReleaseStaysRefused) {
  NewProject();
  const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  Network network = NetworkOf(kMain, 0);
  network.Lines[1].Operands[0] = MarkUnsureOperand(L"#Aa");
  Page(kMain).UndoLog.Networks[0] = network;
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.MoveLine(1, 0); }));
  EXPECT_EQ(Resolved(kMain), (Lines{L"#Aa=", L"VW0=VW0", L"SM0.0=SM0.0"}));
  const Compiled compiled = CompileProgram();
  ASSERT_EQ(compiled.errors.size(), 1u);
  EXPECT_NE(compiled.errors.begin()->second.find(L"which one it named cannot be told; write it again"), std::wstring::npos);
}

// Find/Replace, in statement list and ladder: an operand whose text comes back as it showed keeps
// what it named; one the user rewrote is typed anew.
TEST_F(StlLineHoldsTest, ReplacingAnOperandByTheTextItShowsKeepsWhatItNamed) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}, {L"LD  SM0.0", L"MOVW  #Aa, VW2"}}};
  for (const int view : {kViewModeStl, kViewModeLad}) {
    for (const bool symbolic : {true, false}) {
      SCOPED_TRACE(std::string(view == kViewModeStl ? "STL" : "LAD") + (symbolic ? " symbolic" : " absolute"));
      ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, symbolic));
      const SymbolTable& symbols = Current().Symbols;
      ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
      const std::wstring find = L"#Aa";  // a held operand shows the name its variable had
      CrossReferIndex& index = Current().CrossReferences;
      ClearProgramSearch(index);
      FindInPrograms(find, index, Current());
      SortSearchResults(index, Current());
      ASSERT_EQ(index.SearchResults.size(), 2u);
      // NETWORK 0's operand replaced by its own text, NETWORK 1's by the other name.
      const std::wstring other = symbolic ? L"#Bb" : L"VW8";
      for (size_t i = 0; i < 2; ++i) {
        int key = -1;
        ProgramSearchHit hit;
        ASSERT_TRUE(SearchLocationToHit(index.SearchResults[i].Location, key, hit));
        // Replaced by its own text it counts as replaced and changes nothing.
        bool found = false;
        EXPECT_EQ(Page(key).ReplaceInNetwork(hit, find, i == 0 ? find : other, &found), i != 0);
        EXPECT_TRUE(found);
      }
      ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
      const Lines resolved = Resolved(kMain);
      ASSERT_EQ(resolved.size(), 6u);
      EXPECT_EQ(U(resolved[1]), symbolic ? "#Bb=LW0" : "LW0=LW0");
      EXPECT_EQ(U(resolved[4]), symbolic ? "#Bb=LW0" : "VW8=VW8");
    }
  }
}

// The cross reference lists the operands held on a row (which has no address while its variable
// cannot be named) after every address by their row, then those of a deleted variable, each
// saying what it holds.
TEST_F(StlLineHoldsTest, HeldOperandsAreInTheCrossReference) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"},
                      {kVarAreaTemp, kDataTypeInt, L"Cc"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Cc, VW2", L"MOVW  #Bb, VW4"}}};
  for (const int view : {kViewModeStl, kViewModeLad}) {
    SCOPED_TRACE(view == kViewModeStl ? "STL" : "LAD");
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, true));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));  // Aa and Bb held on their rows
    ASSERT_EQ(DeleteLocalVars(symbols, kMain, 2, 3), 2);      // Cc deleted
    RebuildCrossReferIndex(Current());
    std::vector<std::string> rows;
    for (const CrossReferRow& row : Current().CrossReferences.Rows) {
      if (row.Symbol.empty()) continue;
      rows.push_back(U(row.Address + L" " + row.Symbol + L" " + row.Context));
    }
    const std::string box = view == kViewModeStl ? "MOVW" : "-[MOV_W]";
    EXPECT_EQ(rows, (std::vector<std::string>{" #Aa " + box + " (held on the 1st TEMP row)",
                                              " #Bb " + box + " (held on the 2nd TEMP row)",
                                              " #Cc " + box + " (its variable was deleted)"}));
  }
  // A held operand changed in the statement-list editor into a text that names nothing.
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, 0, [](Editor& e) { e.Type(e.In(1, L"a,"), e.In(1, L"a,") + 1, L"x"); }));
  RebuildCrossReferIndex(Current());
  std::vector<std::string> rows;
  for (const CrossReferRow& row : Current().CrossReferences.Rows) {
    if (!row.Symbol.empty()) rows.push_back(U(row.Address + L" " + row.Symbol + L" " + row.Context));
  }
  EXPECT_NE(std::find(rows.begin(), rows.end(), " #Ax MOVW (changed from #Aa, to be written again)"), rows.end())
      << ::testing::PrintToString(rows);
}

}  // namespace
}  // namespace Brenno
