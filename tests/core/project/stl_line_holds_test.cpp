// A statement-list line keeps what its operands named wherever the editor moves it: lines swapped,
// moved, split, joined, copied or respaced in a network's statement-list editor, cut in one
// network's editor and pasted in another's (through what the editor's own cut and copy remember),
// with operands held on a row, of a deleted variable, taken over, bare addresses laid over and
// operands pasted from another unit, with symbolic addressing on and off. Where the editor cannot
// tell which of two operands a token is, the operand is refused with a word, never named by its
// text. Find/Replace keeps an operand whose text comes back as it showed, and the cross reference
// lists the held operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/operand_binding.h"
#include "core/program/network.h"
#include "core/program/program_page.h"
#include "core/project/cross_reference.h"
#include "core/project/local_var_table.h"
#include "core/project/program_search.h"
#include "core/project/refused_names.h"
#include "core/project/stl_text_clip.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;
using Lines = std::vector<std::wstring>;

class StlLineHoldsTest : public UnitOperandsFixture {
 protected:
  // The network's statement-list editor opened, its lines edited (the edit also giving the lines
  // it pasted into the editor and the tokens the user typed), the edit applied and the editor
  // closed.
  static void EditTyped(int key, int network,
                        const std::function<void(Lines&, std::vector<StlLine>&, StlTypedTokens&)>& edit) {
    ProgramPage& page = Page(key);
    ASSERT_TRUE(page.SetSelection(network, network, 0, 0));
    ASSERT_TRUE(page.OpenTextEditorForTyping());
    Lines lines = page.ViewState.StlEditor.Lines;
    std::vector<StlLine> pasted;
    StlTypedTokens typed;
    edit(lines, pasted, typed);
    page.ApplyStlEdit(lines, pasted, typed);
    page.CloseStlEditor();
  }
  // The same with nothing typed (and the lines pasted into the editor given).
  static void EditLines(int key, int network, const std::function<void(Lines&)>& edit,
                        const std::vector<StlLine>& pasted = {}) {
    EditTyped(key, network, [&](Lines& lines, std::vector<StlLine>& into, StlTypedTokens&) {
      edit(lines);
      into = pasted;
    });
  }

  // Lines first to last of the network's editor cut or copied through the editor's own clipboard:
  // the text it puts on the clipboard, which the unit remembers.
  static std::wstring CopyLines(int key, int network, size_t first, size_t last, bool cut) {
    ProgramPage& page = Page(key);
    EXPECT_TRUE(page.SetSelection(network, network, 0, 0));
    EXPECT_TRUE(page.OpenTextEditorForTyping());
    Lines lines = page.ViewState.StlEditor.Lines;
    std::wstring text;
    for (size_t i = first; i <= last; ++i) text += (i == first ? L"" : L"\n") + lines[i];
    RememberStlTextCopy(Current().Program, key, lines, first, last, text, {});
    if (cut) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      page.ApplyStlEdit(lines);
    }
    page.CloseStlEditor();
    return text;
  }

  // The text pasted into the network's editor as lines of their own before line `at`.
  static void PasteLines(int key, int network, size_t at, const std::wstring& text) {
    std::vector<StlLine> pasted;
    std::wstring insert = text;
    RecallStlTextCopy(Current().Program, key, text, insert, pasted);
    EditLines(
        key, network,
        [&](Lines& lines) {
          Lines added;
          for (size_t start = 0; start <= insert.size();) {
            const size_t end = std::min(insert.find(L'\n', start), insert.size());
            added.push_back(insert.substr(start, end - start));
            start = end + 1;
          }
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(at, lines.size())), added.begin(), added.end());
        },
        pasted);
  }

  static const Network& NetworkOf(int key, int network) { return Page(key).Networks()[static_cast<size_t>(network)]; }
};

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

// The edits of network 0 (LD SM0.0 / MOVW X, VW0 / MOVW Y, VW2 / MOVW X, Y), each with the lines
// it leaves and which network of MAIN then holds which of X and Y where.
struct LineEdit {
  const char* name;
  std::function<void(Lines&)> edit;
};

std::vector<LineEdit> LineEdits() {
  const auto respaced = [](std::wstring line) {
    for (size_t at = line.find(L"  "); at != std::wstring::npos; at = line.find(L"  ")) line.replace(at, 2, L" \t");
    for (size_t at = line.find(L", "); at != std::wstring::npos; at = line.find(L", ", at + 1)) line.replace(at, 2, L" ,");
    return line;
  };
  const auto source = [](const std::wstring& line) { return line.substr(6, line.find(L',') - 6); };
  const auto destination = [](const std::wstring& line) { return line.substr(line.find(L',') + 2); };
  return {
      {"swap", [](Lines& l) { std::swap(l[1], l[2]); }},
      {"move up", [](Lines& l) { std::rotate(l.begin(), l.begin() + 2, l.begin() + 3); }},
      {"split",
       [&](Lines& l) {
         const std::wstring both = l[3];
         l[3] = L"MOVW  " + source(both) + L", VW20";
         l.push_back(L"MOVW  VW22, " + destination(both));
       }},
      {"join", [&](Lines& l) { l[1] = L"MOVW  " + source(l[2]) + L", " + source(l[1]); l.erase(l.begin() + 2); }},
      {"copy", [](Lines& l) { l.push_back(l[1]); }},
      {"duplicate", [](Lines& l) { l.insert(l.begin() + 2, l[2]); }},
      {"spacing", [&](Lines& l) { std::transform(l.begin(), l.end(), l.begin(), respaced); }},
      {"other operand", [](Lines& l) { l[1] = l[1].substr(0, l[1].find(L',')) + L", VW10"; }},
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
            PasteLines(kMain, 0, 1, CopyLines(kSbr0, 0, 1, 3, false));
            break;
        }
        const std::vector<StlLine>& before = NetworkOf(kMain, 0).Lines;
        ASSERT_EQ(before.size(), 4u);
        const std::wstring heldX = before[1].Operands[0];
        const std::wstring heldY = before[2].Operands[0];
        ASSERT_TRUE(HasRefusingBinding(heldX) || hold == Hold::Taken) << U(heldX);
        ASSERT_TRUE(HasOperandBinding(heldY)) << U(heldY);
        const std::wstring shownX = ShownOperandText(heldX);
        const std::wstring shownY = ShownOperandText(heldY);
        ASSERT_NE(shownX, shownY);

        ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, edit.edit));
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
        case SwapInOneSession: {
          // Line 1 cut and pasted below line 2, in one session of the editor.
          ProgramPage& page = Page(kMain);
          ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
          ASSERT_TRUE(page.OpenTextEditorForTyping());
          Lines lines = page.ViewState.StlEditor.Lines;
          RememberStlTextCopy(Current().Program, kMain, lines, 1, 1, lines[1] + L"\n", {});
          const std::wstring cut = lines[1];
          lines.erase(lines.begin() + 1);
          std::vector<StlLine> pasted;
          std::wstring insert;
          ASSERT_TRUE(RecallStlTextCopy(Current().Program, kMain, cut + L"\n", insert, pasted));
          EXPECT_EQ(insert, cut + L"\n");
          lines.push_back(cut);
          ASSERT_TRUE(page.ApplyStlEdit(lines, pasted));
          page.CloseStlEditor();
          expected = {L"SM0.0=SM0.0", row1, L"VW2=VW2", row0, L"VW0=VW0", L"SM0.0=SM0.0"};
          break;
        }
        case MoveToNetwork1:
          PasteLines(kMain, 1, 1, CopyLines(kMain, 0, 1, 1, true));
          expected = {L"SM0.0=SM0.0", row1, L"VW2=VW2", L"SM0.0=SM0.0", row0, L"VW0=VW0"};
          break;
        case CopyAsNewLine:
          PasteLines(kMain, 0, 3, CopyLines(kMain, 0, 1, 1, false));
          expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", row1, L"VW2=VW2", row0, L"VW0=VW0", L"SM0.0=SM0.0"};
          break;
        case CopyRenameThenPaste: {
          // The swap ends while the line is on the clipboard: it goes in as row 0 shows now.
          const std::wstring copied = CopyLines(kMain, 0, 1, 1, false);
          ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
          std::vector<StlLine> pasted;
          std::wstring insert;
          ASSERT_TRUE(RecallStlTextCopy(Current().Program, kMain, copied, insert, pasted));
          EXPECT_EQ(U(insert), symbolic ? "MOVW  #Bb, VW0" : "MOVW  LW0, VW0");
          PasteLines(kMain, 1, 1, copied);
          expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", row1, L"VW2=VW2", L"SM0.0=SM0.0", row0, L"VW0=VW0"};
          break;
        }
        case PasteIntoSbr0: {
          PasteLines(kSbr0, 0, 1, CopyLines(kMain, 0, 1, 1, false));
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
// over row 1's name). A token the user typed is written anew even with the text it showed: #Aa
// names row 1, the Aa of now. A token left as it was keeps its hold: #Aa names row 0, Bb now.
TEST_F(StlLineHoldsTest, ATokenTheUserTypedIsWrittenAnewEvenWithTheTextItShowed) {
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
    std::wstring typed;  // '^' under each character typed
    Lines resolved;
  } cases[] = {
      {"nothing typed", false, 1, L"", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"#Aa typed over itself", false, 1, L"      ^^^", {anew, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"one letter of #Aa typed again", false, 1, L"        ^", {anew, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"only the other operand typed", false, 1, L"           ^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"the mnemonic typed", false, 1, L"^^^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"spacing typed", false, 1, L"    ^^   ^^", {held, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"#Bb typed over itself", false, 2, L"      ^^^", {held, L"VW0=VW0", held, L"VW2=VW2"}},
      {"the whole line typed", false, 1, L"^^^^^^^^^^^^^^", {anew, L"VW0=VW0", anew, L"VW2=VW2"}},
      {"moved, then #Aa typed", true, 2, L"      ^^^", {anew, L"VW2=VW2", anew, L"VW0=VW0"}},
      {"moved, then only the other operand typed", true, 2, L"           ^^^", {anew, L"VW2=VW2", held, L"VW0=VW0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
    ASSERT_NO_FATAL_FAILURE(EditTyped(kMain, 0, [&](Lines& lines, std::vector<StlLine>& pasted, StlTypedTokens& typed) {
      if (c.moved) {
        RememberStlTextCopy(Current().Program, kMain, lines, 1, 1, lines[1] + L"\n", {});
        const std::wstring cut = lines[1];
        lines.erase(lines.begin() + 1);
        std::wstring insert;
        ASSERT_TRUE(RecallStlTextCopy(Current().Program, kMain, cut + L"\n", insert, pasted));
        lines.insert(lines.begin() + 2, cut);
      }
      std::vector<bool> characters;
      for (const wchar_t mark : c.typed) characters.push_back(mark == L'^');
      typed.resize(lines.size());
      typed[c.line] = TypedStlTokens(lines[c.line], characters);
    }));
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
    Lines resolved = Resolved(kMain);
    resolved.erase(resolved.begin());  // SM0.0
    EXPECT_EQ(resolved, c.resolved);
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
  ASSERT_NO_FATAL_FAILURE(EditTyped(kMain, 0, [](Lines& lines, std::vector<StlLine>&, StlTypedTokens& typed) {
    ASSERT_EQ(lines[1], lines[2]);
    lines.insert(lines.begin() + 1, lines[1]);
    typed.resize(lines.size());
    typed[1] = {true, true, true};
  }));
  ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Cc"));
  EXPECT_EQ(Resolved(kMain), (Lines{L"SM0.0=SM0.0", L"#Cc=LW0", L"VW0=VW0", L"#Aa=", L"VW0=VW0", L"#Cc=LW0", L"VW0=VW0"}));
}

// Where operands that showed one text held different things and the lines were changed, the
// editor cannot tell which a token is: it is refused with a word, and stays so whatever the table
// does, until written again.
TEST_F(StlLineHoldsTest, ATokenTwoOperandsShowedIsRefusedWithAWord) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}}};
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic" : "absolute");
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, symbolic));
    const SymbolTable& symbols = Current().Symbols;
    // Aa deleted, Bb renamed Aa: the first operand is a deleted Aa's taken over by the row, the
    // second that row's own; both show the row as it shows.
    ASSERT_EQ(DeleteLocalVars(symbols, kMain, 0, 1), 0);
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Aa"));
    const Lines both = {L"SM0.0=SM0.0", symbolic ? L"#Aa=LW0" : L"LW0=LW0", L"VW0=VW0",
                        symbolic ? L"#Aa=LW0" : L"LW0=LW0", L"VW2=VW2"};
    ASSERT_EQ(Resolved(kMain), both);
    // An unchanged line keeps its operand wherever it goes.
    ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, [](Lines& l) { std::swap(l[1], l[2]); }));
    ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, [](Lines& l) { std::swap(l[1], l[2]); }));
    ASSERT_FALSE(HasRefusingBinding(NetworkOf(kMain, 0).Lines[1].Operands[0]));
    // Both lines changed: neither token can be told, and the status bar says so.
    const Network before = NetworkOf(kMain, 0);
    ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, [](Lines& l) {
      l[1] = l[1].substr(0, l[1].find(L',')) + L", VW10";
      l[2] = l[2].substr(0, l[2].find(L',')) + L", VW12";
    }));
    EXPECT_EQ(U(DescribeUnsureOperands(before, NetworkOf(kMain, 0), 0)),
              std::string("NETWORK 0: ") + (symbolic ? "#Aa" : "LW0") +
                  " refused: its line was edited in the statement-list editor, where operands that named different "
                  "variables showed this same text, and which one it named cannot be told; write it again");
    EXPECT_EQ(DescribeUnsureOperands(NetworkOf(kMain, 0), NetworkOf(kMain, 0), 0), L"");
    const Lines refused = {L"SM0.0=SM0.0", symbolic ? L"#Aa=" : L"LW0=", L"VW10=VW10", symbolic ? L"#Aa=" : L"LW0=",
                           L"VW12=VW12"};
    EXPECT_EQ(Resolved(kMain), refused);
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.size(), 1u);
    EXPECT_NE(compiled.errors.begin()->second.find(L"which one it named cannot be told; write it again"),
              std::wstring::npos)
        << U(compiled.errors.begin()->second);
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Zz"));
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Aa"));
    EXPECT_EQ(Resolved(kMain), refused);
    // Written again (the lines taken out, then typed), it is typed anew.
    ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, [](Lines& l) { l.resize(1); }));
    ASSERT_NO_FATAL_FAILURE(EditLines(kMain, 0, [&](Lines& l) { l.push_back(symbolic ? L"MOVW #Aa, VW10" : L"MOVW LW0, VW10"); }));
    EXPECT_EQ(Resolved(kMain)[1], both[1]);
  }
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
}

}  // namespace
}  // namespace Brenno
