// A statement-list line the editor cannot read whole is kept as the characters it showed with where
// each came from: the same keys give the same code whether or not the editor was closed, the project
// saved and opened, or the workbench started again between them. An operand glued to its mnemonic
// and set apart again in a later opening, or changed and typed back, is the operand it was, on the
// row it was written for; table edits and addressing switches change only the tokens that are
// operands they rewrite; a line of "#" and digits is no nameless instruction; a damaged file never
// makes a token vanish; and what an earlier release shows of such a line stays refused once the
// characters the user typed are taken away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/definition_choice.h"
#include "core/program/network.h"
#include "core/program/program_page.h"
#include "core/program/program_services.h"
#include "core/program/stl_kept_text.h"
#include "core/project/local_var_table.h"
#include "core/project/program_stream.h"
#include "core/project/project_file.h"
#include "core/project/tagged_stream.h"
#include "platform/file_util.h"
#include "support/test_paths.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;
using Lines = std::vector<std::wstring>;
using Editor = TaggedStlEditor;

// What comes between two keys besides the editor being closed.
enum class Between { Nothing, SaveAndOpen, Restart };

const char* BetweenName(Between between) {
  switch (between) {
    case Between::Nothing: return "the editor closed";
    case Between::SaveAndOpen: return "saved and opened";
    case Between::Restart: return "saved, the workbench started again";
  }
  return "";
}

// A PLC type with its move, the unit's variables and the network the repros start from.
struct Type {
  const char* name;
  int language;
  const wchar_t* move;  // "MOVW", "MOV"
  std::vector<std::wstring> lines;
};

const Type kTypes[] = {
    {testsupport::kShippedFxMode0Type, kLanguageEnglish, L"MOVW",
     {L"LD  SM0.0", L"MOVW  #Aa, VW10", L"MOVW  #Cc, VW12", L"=  Q0.0"}},
    {"CPU-Feldrin-FX", kLanguageChinese, L"MOV", {L"LD  X000", L"MOV  #Aa, D10", L"MOV  #Cc, D12", L"OUT  Y000"}},
};

class StlKeptLinesTest : public UnitOperandsFixture {
 protected:
  // The unit (SBR_0 with IN Aa, Bb, Cc, or MAIN with TEMP Aa, Bb) typed on the type, symbolic.
  void Start(const Type& type, int key, std::vector<std::wstring> lines) {
    type_ = &type;
    NewProject(type.name, type.language);
    const int area = key == kMain ? kVarAreaTemp : kVarAreaIn;
    const Unit unit = {"unit",
                       key,
                       {{area, kDataTypeInt, L"Aa"}, {area, kDataTypeInt, L"Bb"}, {area, kDataTypeInt, L"Cc"}},
                       {std::move(lines)}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  }

  // The network's editor opened, edited and closed; what the status bar said goes to said_.
  void Edit(int key, const std::function<void(Editor&)>& edit) {
    Editor editor;
    ASSERT_TRUE(editor.Open(key, 0));
    edit(editor);
    editor.Close();
    said_ = editor.said;
  }

  // `first` then `second` in one opening of the network's editor (`between` < 0), or each in an
  // opening of its own with Between `between` in between (`closed` asked once the first is closed).
  void EditTwice(int key, int between, const std::function<void(Editor&)>& first,
                 const std::function<void(Editor&)>& second, const std::function<void()>& closed = {}) {
    if (between < 0) {
      ASSERT_NO_FATAL_FAILURE(Edit(key, [&](Editor& e) {
        first(e);
        second(e);
      }));
      return;
    }
    ASSERT_NO_FATAL_FAILURE(Edit(key, first));
    if (closed) closed();
    ASSERT_NO_FATAL_FAILURE(Pass(static_cast<Between>(between), key));
    ASSERT_NO_FATAL_FAILURE(Edit(key, second));
  }

  // What the network's editor shows, opened and left (the blank line the program ends with aside).
  static Lines Shown(int key) {
    Editor editor;
    EXPECT_TRUE(editor.Open(key, 0));
    Lines lines = editor.Lines();
    editor.Close();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // The network and every line's characters and tags come back from what comes between.
  void Pass(Between between, int key) {
    if (between == Between::Nothing) return;
    const Lines shown = Shown(key);
    const std::vector<StlLine> lines = Page(key).Networks()[0].Lines;
    const std::wstring path = platform::FromUtf8Lossy(dir_.File("kept.lqw"));
    SaveProjectFile(path);
    if (between == Between::Restart) {
      NewProject(type_->name, type_->language);
      Shipped().Env().Config.SymbolicAddr = 1;
    }
    OpenProjectAsCurrent(path);
    EXPECT_EQ(Shown(key), shown);
    EXPECT_EQ(Page(key).Networks()[0].Lines, lines);
  }

  static void Rename(int key, int row, const wchar_t* name) {
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, key, row, name));
  }

  // What operand k of line `line` shows and the address it reads as.
  static std::wstring Resolve(int key, size_t line, size_t k) {
    const StlLine& read = Page(key).Networks()[0].Lines.at(line);
    EXPECT_LT(k, read.Operands.size());
    if (k >= read.Operands.size()) return L"";
    std::wstring address = read.Operands[k];
    LookupSymbolNamePrefixed(address, Current().Symbols, CurrentSymbolScope(key));
    return ShownOperandText(read.Operands[k]) + L"=" + address;
  }
  static std::wstring Row(int key, size_t row) {
    const VarEntry& entry = Page(key).LocalVars.at(row);
    return L"#" + entry.Name + L"=" + entry.Address;
  }

  const Type* type_ = nullptr;
  std::wstring said_;
  testsupport::TempDir dir_;
};

// An operand glued to its mnemonic (or to the next operand, or with a letter typed after it) in one
// opening of the editor and set apart again in a later one names the row it was written for, with
// the editor closed, the project saved and opened or the workbench started again between, also when
// the names were swapped meanwhile: the half of a direct swap (Bb typed over row 0's name) holds #Aa
// on row 0, the swap ended (Aa typed over row 1's name) it is #Bb, LW0. A plain operand glued and
// left while both names are swapped is row 0 as well. Glued and set apart again without a rename it
// is no more red than before. CM3 in English, FX in Chinese.
TEST_F(StlKeptLinesTest, AnOperandGluedAndSetApartAgainInALaterOpeningNamesItsRow) {
  struct Case {
    const char* name;
    bool halfSwap;  // before the first edit; the swap ends after it
    bool swapBetween;  // the names swapped between the edits (plain operands)
    std::function<void(Editor&)> first;
    std::function<void(Editor&)> second;
  };
  // Right after the move's instruction: the two blanks deleted there, a blank typed back.
  const auto afterMnemonic = [](Editor& e) { return e.TokenAt(1, 0).first + e.Lines()[1].find(L'#'); };
  const auto glue = [&](Editor& e) { e.Erase(afterMnemonic(e) - 2, afterMnemonic(e)); };
  const auto apart = [&](Editor& e) { e.Type(afterMnemonic(e), afterMnemonic(e), L" "); };
  const Case cases[] = {
      {"glued to its mnemonic", true, false, glue, apart},
      {"glued to the next operand", true, false, [](Editor& e) { e.Erase(e.TokenAt(1, 1).second, e.TokenAt(1, 2).first); },
       [](Editor& e) { e.Type(e.In(1, L"#Aa") + 3, e.In(1, L"#Aa") + 3, L", "); }},
      {"a letter typed after it", true, false, [](Editor& e) { e.Type(e.TokenAt(1, 1).second, e.TokenAt(1, 1).second, L"x"); },
       [](Editor& e) { e.Erase(e.TokenAt(1, 1).second - 1, e.TokenAt(1, 1).second); }},
      {"plain, glued, both names swapped", false, true, glue, apart},
  };
  for (const Type& type : kTypes) {
    for (const Case& c : cases) {
      for (const Between between : {Between::Nothing, Between::SaveAndOpen, Between::Restart}) {
        SCOPED_TRACE(std::string(type.name) + ": " + c.name + ", " + BetweenName(between));
        ASSERT_NO_FATAL_FAILURE(Start(type, kSbr0, type.lines));
        if (c.halfSwap) ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 0, L"Bb"));
        ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, c.first));
        ASSERT_NO_FATAL_FAILURE(Pass(between, kSbr0));
        if (c.swapBetween) ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 0, L"Bb"));
        ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 1, L"Aa"));
        ASSERT_NO_FATAL_FAILURE(Pass(between, kSbr0));
        ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, c.second));
        EXPECT_EQ(Shown(kSbr0)[1], std::wstring(type.move) + L"  #Bb, " + (type.move == std::wstring(L"MOV") ? L"D10" : L"VW10"));
        EXPECT_EQ(Resolve(kSbr0, 1, 0), Row(kSbr0, 0));
        EXPECT_TRUE(CompileProgram().errors.empty()) << U(CompileProgram().errors.begin()->second);
      }
    }
  }
}

// Glued and set apart again in one opening, or in the next with no rename between, the operand is
// the one it was, and nothing is red.
TEST_F(StlKeptLinesTest, GluedAndSetApartAgainWithNoRenameBetweenIsNotRed) {
  for (const Type& type : kTypes) {
    for (const bool halfSwap : {false, true}) {
      for (const bool reopened : {false, true}) {
        SCOPED_TRACE(std::string(type.name) + (halfSwap ? " held" : " plain") + (reopened ? ", reopened" : ""));
        ASSERT_NO_FATAL_FAILURE(Start(type, kSbr0, type.lines));
        if (halfSwap) ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 0, L"Bb"));
        const std::wstring before = Resolve(kSbr0, 1, 0);
        const auto glue = [](Editor& e) { e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first); };
        const auto apart = [](Editor& e) { e.Type(e.TokenAt(1, 0).second - 3, e.TokenAt(1, 0).second - 3, L"  "); };
        if (reopened) {
          ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, glue));
          ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, apart));
        } else {
          ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, [&](Editor& e) {
            glue(e);
            apart(e);
          }));
        }
        EXPECT_EQ(said_, L"");
        EXPECT_EQ(Resolve(kSbr0, 1, 0), before);
        EXPECT_EQ(Page(kSbr0).Networks()[0].Lines[1].Operands[0], halfSwap ? HoldOperandOnRow(L"#Aa", 0) : L"#Aa");
      }
    }
  }
}

// A held operand changed (a letter deleted, another typed: refused with a word) and typed back, in a
// later opening before or after the swap ends, with the project saved and opened or the workbench
// started again between, is the operand it was: #Bb, LW0, after the swap, and nothing is red.
TEST_F(StlKeptLinesTest, AChangedOperandTypedBackIsTheOperandItWas) {
  const Type& type = kTypes[0];
  for (const bool afterSwap : {true, false}) {
    for (const Between between : {Between::Nothing, Between::SaveAndOpen, Between::Restart}) {
      SCOPED_TRACE(std::string(afterSwap ? "typed back after the swap, " : "typed back before the swap, ") +
                   BetweenName(between));
      ASSERT_NO_FATAL_FAILURE(Start(type, kMain, {L"LD  SM0.0", L"MOVW  #Aa, VW8"}));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Bb"));
      const auto at = [](Editor& e) { return e.In(1, L"#A") + 2; };
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) { e.Type(at(e), at(e) + 1, L"x"); }));
      EXPECT_NE(said_.find(L"changed"), std::wstring::npos) << U(said_);
      ASSERT_NO_FATAL_FAILURE(Pass(between, kMain));
      const auto typeBack = [&](Editor& e) { e.Type(at(e), at(e) + 1, L"a"); };
      if (afterSwap) {
        ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Aa"));
        ASSERT_NO_FATAL_FAILURE(Pass(between, kMain));
        ASSERT_NO_FATAL_FAILURE(Edit(kMain, typeBack));
      } else {
        ASSERT_NO_FATAL_FAILURE(Edit(kMain, typeBack));
        ASSERT_NO_FATAL_FAILURE(Pass(between, kMain));
        ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Aa"));
      }
      EXPECT_EQ(Resolve(kMain, 1, 0), Row(kMain, 0));
      EXPECT_EQ(Shown(kMain)[1], L"MOVW  #Bb, VW8");
      EXPECT_TRUE(CompileProgram().errors.empty());
    }
  }
}

// The same changed operand typed back after the swap ended, in a line no definition reads (its
// instruction typed over), then glued to the instruction: the line is left as it was typed, whether
// or not the editor was closed, the project saved and opened or the workbench started again between
// the two edits. Written whole again, the line reads and the operand is its row, shown by its name.
TEST_F(StlKeptLinesTest, AChangedOperandTypedBackInALineThatDoesNotReadStaysAsTyped) {
  for (const Type& type : kTypes) {
    const std::wstring move = type.move;
    const std::wstring address = type.lines[1].substr(type.lines[1].find(L", ") + 2);
    for (const int between : {-1, 0, 1, 2}) {  // -1: one opening; else a Between
      SCOPED_TRACE(std::string(type.name) + ": " +
                   (between < 0 ? "one opening" : BetweenName(static_cast<Between>(between))));
      ASSERT_NO_FATAL_FAILURE(Start(type, kMain, type.lines));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Bb"));
      const auto at = [](Editor& e) { return e.In(1, L"#A") + 2; };
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) { e.Type(at(e), at(e) + 1, L"x"); }));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Aa"));
      const auto typeBack = [&](Editor& e) {
        e.Type(e.TokenAt(1, 0).first, e.TokenAt(1, 0).second, L"LDW");
        e.Type(at(e), at(e) + 1, L"a");
        EXPECT_EQ(e.Lines()[1], L"LDW  #Aa, " + address);
      };
      const auto glue = [](Editor& e) { e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first); };
      ASSERT_NO_FATAL_FAILURE(EditTwice(kMain, between, typeBack, glue,
                                        [&] { EXPECT_EQ(Shown(kMain)[1], L"LDW  #Aa, " + address); }));
      EXPECT_EQ(Shown(kMain)[1], L"LDW#Aa, " + address);
      EXPECT_FALSE(CompileProgram().errors.empty());
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) {
        e.Type(e.LineStart(1), e.LineStart(1) + 3, move + L"  ");
        EXPECT_EQ(e.Lines()[1], move + L"  #Bb, " + address);
      }));
      EXPECT_EQ(Shown(kMain)[1], move + L"  #Bb, " + address);
      EXPECT_EQ(Resolve(kMain, 1, 0), Row(kMain, 0));
      EXPECT_TRUE(CompileProgram().errors.empty());
    }
  }
}

// An operand typed over with the text it shows, on a line split from a longer one and joined to it
// again, stands for the operand whose place it was typed in, whatever place it has in the line
// joined: alike in one opening of the editor and with the editor closed, the project saved and
// opened or the workbench started again between the split and the keys after it. An operand held on
// its row (the half of a swap) keeps the row once the swap ends, also when the line reads again; a
// deleted variable's operand reads as typed, and the line stays refused.
TEST_F(StlKeptLinesTest, AnOperandTypedOverOnASplitLineJoinedAgainStandsForTheOneItWasTypedOver) {
  const Type& type = kTypes[0];
  for (const bool held : {true, false}) {
    for (const int between : {-1, 0, 1, 2}) {  // -1: one opening; else a Between
      const Between pass = between < 0 ? Between::Nothing : static_cast<Between>(between);
      SCOPED_TRACE(std::string(held ? "held on its row, " : "its variable deleted, ") +
                   (between < 0 ? "one opening" : BetweenName(pass)));
      // Line 2's last operand is the one typed over: #Aa held on row 0 by the half of a swap, or #Cc
      // of the deleted row 2.
      const wchar_t* over = held ? L"#Aa" : L"#Cc";
      ASSERT_NO_FATAL_FAILURE(Start(type, kSbr0, {L"LD  SM0.0", held ? L"MOVW  #Cc, VW10" : L"MOVW  #Aa, VW10",
                                                  std::wstring(L"MOVW  VW12, ") + over}));
      const auto join = [](Editor& e) { e.Type(e.LineEnd(1), e.LineStart(2), L", "); };
      ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, join));
      if (held) {
        ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 0, L"Bb"));
      } else {
        ASSERT_TRUE(CanDeleteLocalVars(kSbr0, 2, 3));
        DeleteLocalVars(Current().Symbols, kSbr0, 2, 3);
      }
      const auto split = [](Editor& e) { e.Type(e.TokenAt(1, 2).second, e.TokenAt(1, 3).first, L"\n"); };
      const auto typeOver = [&](Editor& e) {
        e.Type(e.TokenAt(2, 2).first, e.TokenAt(2, 2).second, over);
        join(e);
      };
      ASSERT_NO_FATAL_FAILURE(EditTwice(kSbr0, between, split, typeOver));
      // Red as a line of five operands, and for nothing else.
      EXPECT_EQ(said_.find(L"changed"), std::wstring::npos) << U(said_);
      const std::vector<std::wstring>& operands = Page(kSbr0).Networks()[0].Lines.at(1).Operands;
      ASSERT_EQ(operands.size(), 5u);
      if (!held) {
        EXPECT_EQ(Shown(kSbr0)[1], L"MOVW  #Aa, VW10, MOVW  VW12, #Cc");
        EXPECT_EQ(operands[4], L"#Cc");
        EXPECT_FALSE(CompileProgram().errors.empty());
        continue;
      }
      EXPECT_EQ(operands[4], HoldOperandOnRow(L"#Aa", 0));
      ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 1, L"Aa"));
      ASSERT_NO_FATAL_FAILURE(Pass(pass, kSbr0));
      EXPECT_EQ(Resolve(kSbr0, 1, 4), Row(kSbr0, 0));
      // The line made to read again: the operand is the row it was written for.
      ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, [](Editor& e) { e.Erase(e.TokenAt(1, 2).first, e.TokenAt(1, 5).first); }));
      EXPECT_EQ(Shown(kSbr0)[1], L"MOVW  #Cc, #Bb");
      EXPECT_EQ(Resolve(kSbr0, 1, 1), Row(kSbr0, 0));
      EXPECT_TRUE(CompileProgram().errors.empty());
    }
  }
}

// Two operands glued, their names swapped, set apart again and one glued to the mnemonic: the line
// shows the same characters whether or not the editor was closed, the project saved and opened or
// the workbench started again between the keys, the characters keep the rows they were written for,
// and the line stays refused. In a line no definition reads (its instruction typed over) the
// operands set apart show as they were typed; in one that reads (the move) they show their new
// names at once, as closing the editor shows them. Made to read, each operand is its row, shown by
// its new name.
TEST_F(StlKeptLinesTest, OperandsMadeWholeAfterARenameShowAlikeWhetherOrNotTheEditorWasClosed) {
  for (const Type& type : kTypes) {
    for (const bool reads : {false, true}) {
      const std::wstring mnemonic = reads ? type.move : L"LDW";
      std::wstring once;
      for (const int between : {-1, 0, 1, 2}) {  // -1: one opening; else a Between
        const Between pass = between < 0 ? Between::Nothing : static_cast<Between>(between);
        SCOPED_TRACE(std::string(type.name) + (reads ? ", the move: " : ", LDW: ") +
                     (between < 0 ? "one opening" : BetweenName(pass)));
        ASSERT_NO_FATAL_FAILURE(Start(type, kSbr0, {type.lines[0], std::wstring(type.move) + L"  #Bb, #Cc"}));
        ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, [&](Editor& e) {
          if (!reads) e.Type(e.TokenAt(1, 0).first, e.TokenAt(1, 0).second, L"LDW");
          e.Erase(e.TokenAt(1, 1).second, e.TokenAt(1, 2).first);
        }));
        ASSERT_EQ(Shown(kSbr0)[1], mnemonic + L"  #Bb#Cc");
        ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 1, L"Cc"));
        ASSERT_NO_FATAL_FAILURE(Rename(kSbr0, 2, L"Bb"));
        const std::wstring apart = mnemonic + (reads ? L"  #Cc, #Bb" : L"  #Bb, #Cc");
        const auto split = [&](Editor& e) {
          e.Type(e.TokenAt(1, 1).first + 3, e.TokenAt(1, 1).first + 3, L", ");
          EXPECT_EQ(e.Lines()[1], apart);
        };
        const auto glue = [](Editor& e) { e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first); };
        ASSERT_NO_FATAL_FAILURE(EditTwice(kSbr0, between, split, glue, [&] { EXPECT_EQ(Shown(kSbr0)[1], apart); }));
        const std::wstring shown = Shown(kSbr0).at(1);
        if (between < 0) once = shown;
        EXPECT_EQ(shown, once);
        EXPECT_EQ(shown, mnemonic + apart.substr(mnemonic.size() + 2));
        EXPECT_FALSE(CompileProgram().errors.empty());
        // The move written for the instruction, set apart from the first operand: the line reads.
        ASSERT_NO_FATAL_FAILURE(Edit(kSbr0, [&](Editor& e) {
          const size_t at = e.TokenAt(1, 0).first;
          e.Type(at, at + mnemonic.size(), std::wstring(type.move) + L"  ");
        }));
        EXPECT_EQ(Shown(kSbr0)[1], std::wstring(type.move) + L"  #Cc, #Bb");
        EXPECT_EQ(Resolve(kSbr0, 1, 0), Row(kSbr0, 1));
        EXPECT_EQ(Resolve(kSbr0, 1, 1), Row(kSbr0, 2));
        EXPECT_TRUE(CompileProgram().errors.empty());
      }
    }
  }
}

// A line made of the characters of two lines (its mnemonic cut from the next line, its operands
// its own, one of them held by the first half of a swap), typed over as it shows, at once or after a
// letter of the held operand was typed over (red, changed from it): the held operand keeps its row
// and the line is refused nothing, whether or not the editor was closed, the project saved and
// opened or the workbench started again before the keys. When the swap ends the operand names its
// row (Bb now).
TEST_F(StlKeptLinesTest, ALineOfTwoLinesCharactersTypedOverAsItShowsKeepsItsOperands) {
  const auto compose = [](Editor& e) {
    e.Erase(e.LineStart(1), e.TokenAt(1, 1).first);
    const Editor::Clip mnemonic = e.Cut(e.LineStart(2), e.TokenAt(2, 1).first);
    e.Paste(e.LineStart(1), mnemonic);
  };
  for (const Type& type : kTypes) {
    const std::wstring address = type.lines[1].substr(type.lines[1].find(L", ") + 2);
    for (const int way : {0, 1, 2, 3, 4, 5, 6, 7}) {
      const bool typo = way >= 4;
      const int between = way % 4 - 1;  // -1: one opening; else a Between
      const Between pass = between < 0 ? Between::Nothing : static_cast<Between>(between);
      SCOPED_TRACE(std::string(type.name) + (typo ? ", a letter typed over first: " : ": ") +
                   (between < 0 ? "one opening" : BetweenName(pass)));
      ASSERT_NO_FATAL_FAILURE(Start(type, kMain, type.lines));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Bb"));
      std::wstring shown;
      const auto typeOver = [&](Editor& e) {
        shown = e.Lines()[1];
        if (typo) e.Type(e.TokenAt(1, 1).first + 2, e.TokenAt(1, 1).first + 3, L"x");
        e.Type(e.LineStart(1), e.LineEnd(1), shown);
      };
      ASSERT_NO_FATAL_FAILURE(EditTwice(kMain, between, compose, typeOver));
      EXPECT_EQ(shown, std::wstring(type.move) + L"  #Aa, " + address);
      EXPECT_EQ(said_.find(L"#Aa"), std::wstring::npos) << said_;
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Aa"));
      EXPECT_EQ(Shown(kMain)[1], std::wstring(type.move) + L"  #Bb, " + address);
      EXPECT_EQ(Resolve(kMain, 1, 0), Row(kMain, 0));
    }
  }
}

// A line whose operand was shown anew after a rename (its instruction's characters still those of
// the line as the editor opened, the operand's those of the line as it read then), glued again, the
// first row given the name the next operand shows, and its first token typed over with that name
// added: what each operand holds, what the line shows and that Compile All refuses it are the same
// whether or not the editor was closed, the project saved and opened or the workbench started again
// while the line read.
TEST_F(StlKeptLinesTest, ALineWithAnOperandShownAnewIsTypedOverAlikeWhetherOrNotTheEditorWasClosed) {
  for (const Type& type : kTypes) {
    const std::wstring move = type.move;
    std::vector<StlLine> once;
    Lines onceShown;
    for (const int between : {-1, 0, 1, 2}) {  // -1: one opening; else a Between
      SCOPED_TRACE(std::string(type.name) + ": " +
                   (between < 0 ? "one opening" : BetweenName(static_cast<Between>(between))));
      ASSERT_NO_FATAL_FAILURE(Start(type, kMain, {type.lines[0], move + L"  #Bb, #Cc", type.lines[3]}));
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) { e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first); }));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Xx"));
      const auto apart = [&](Editor& e) {
        e.Type(e.TokenAt(1, 0).first + move.size(), e.TokenAt(1, 0).first + move.size(), L"  ");
        e.Type(e.TokenAt(1, 1).second, e.TokenAt(1, 2).first, L", ");
        EXPECT_EQ(e.Lines()[1], move + L"  #Xx, #Cc");
      };
      const auto glue = [](Editor& e) { e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first); };
      ASSERT_NO_FATAL_FAILURE(EditTwice(kMain, between, apart, glue));
      ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Cc"));
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) {
        e.Type(e.TokenAt(1, 0).first, e.TokenAt(1, 0).second, move + L"#Xx#Cc");
        e.Type(e.TokenAt(1, 0).first + move.size() + 3, e.TokenAt(1, 0).first + move.size() + 3, L"  ");
        EXPECT_EQ(e.Lines()[1], move + L"#Xx  #Cc, #Cc");
      }));
      const std::vector<StlLine> lines = Page(kMain).Networks()[0].Lines;
      const Lines shown = Shown(kMain);
      if (between < 0) {
        once = lines;
        onceShown = shown;
        EXPECT_FALSE(CompileProgram().errors.empty());
        continue;
      }
      ASSERT_EQ(lines.size(), once.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Operands, once[i].Operands) << "line " << i;
        EXPECT_EQ(lines[i].MnemonicHold, once[i].MnemonicHold) << "line " << i;
      }
      EXPECT_EQ(shown, onceShown);
      EXPECT_FALSE(CompileProgram().errors.empty());
    }
  }
}

// Table edits and addressing switches rewrite the tokens of a line no definition reads that are
// operands they rewrite, and no other character of it: separators, a comment, a name typed before
// the mnemonic and an operand glued to it stay as typed.
TEST_F(StlKeptLinesTest, TableEditsAndAddressingRewriteOnlyTheOperandTokensOfAKeptLine) {
  const Type& type = kTypes[0];
  ASSERT_NO_FATAL_FAILURE(Start(type, kMain, {L"LD  SM0.0", L"MOVW  #Aa, VW10", L"MOVW  #Bb, VW12"}));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) {
    e.Type(e.LineEnd(2), e.LineEnd(2), L" ,\t#Cc  //note");
    e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first);
    e.Type(0, 0, L"Tmp#");
  }));
  EXPECT_EQ(Shown(kMain), (Lines{L"Tmp#LD  SM0.0", L"MOVW#Aa, VW10", L"MOVW  #Bb, VW12 ,\t#Cc  //note"}));
  ASSERT_NO_FATAL_FAILURE(Rename(kMain, 1, L"Dd"));
  ASSERT_NO_FATAL_FAILURE(Rename(kMain, 2, L"Ee"));
  ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Ff"));
  EXPECT_EQ(Shown(kMain), (Lines{L"Tmp#LD  SM0.0", L"MOVW#Aa, VW10", L"MOVW  #Dd, VW12 ,\t#Ee  //note"}));
  Shipped().Env().Config.SymbolicAddr = 0;
  ShowProgramAddresses(Current().Program);
  EXPECT_EQ(Shown(kMain), (Lines{L"Tmp#LD  SM0.0", L"MOVW#Aa, VW10", L"MOVW  LW2, VW12 ,\tLW4  //note"}));
  Shipped().Env().Config.SymbolicAddr = 1;
  ShowProgramSymbols(Current().Program);
  EXPECT_EQ(Shown(kMain), (Lines{L"Tmp#LD  SM0.0", L"MOVW#Aa, VW10", L"MOVW  #Dd, VW12 ,\t#Ee  //note"}));
  // Set apart again, the glued operand is the variable it named: Ff now.
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) { e.Type(e.In(1, L"#Aa"), e.In(1, L"#Aa"), L" "); }));
  EXPECT_EQ(Resolve(kMain, 1, 0), Row(kMain, 0));
}

// A token of a red line that names its operand in the other addressing form (the name typed back
// where addresses show, or the address where names show) comes back as the user left it when the
// editor is closed, the project saved and opened or the workbench started again, as it stayed
// while the editor was open; it still names that variable once the line reads.
TEST_F(StlKeptLinesTest, AnOperandTypedBackInTheOtherFormStaysAsTyped) {
  struct Case {
    const char* name;
    bool symbolicAtTheEnd;    // the form shown when the token is typed back
    const wchar_t* changed;   // the token changed, in the first form
    size_t at;                // where the character typed back goes
    const wchar_t* typed;     // the character typed back
    const wchar_t* shown;     // the token typed back
    const wchar_t* readable;  // the line once it reads
  };
  const Case cases[] = {
      {"the name where addresses show", false, L"gAa", 0, L"#", L"#Aa", L"MOVW  LW0, VW10"},
      {"the address where names show", true, L"LWx", 2, L"0", L"LW0", L"MOVW  #Aa, VW10"},
  };
  for (const Case& c : cases) {
    for (const Between between : {Between::Nothing, Between::SaveAndOpen, Between::Restart}) {
      SCOPED_TRACE(std::string(c.name) + ", " + BetweenName(between));
      ASSERT_NO_FATAL_FAILURE(Start(kTypes[0], kMain, {L"LD  SM0.0", L"MOVW  #Aa, VW10, VW12"}));
      const auto show = [this](bool symbolic) {
        Shipped().Env().Config.SymbolicAddr = symbolic ? 1 : 0;
        symbolic ? ShowProgramSymbols(Current().Program) : ShowProgramAddresses(Current().Program);
      };
      // The operand changed where the other form shows, then the form switched.
      show(!c.symbolicAtTheEnd);
      const std::wstring first = c.symbolicAtTheEnd ? L"LW0" : L"#Aa";
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) {
        const size_t token = e.In(1, first);
        e.Type(token + c.at, token + c.at + 1, std::wstring(c.changed).substr(c.at, 1));
      }));
      show(c.symbolicAtTheEnd);
      const Lines left = {L"LD  SM0.0", L"MOVW  " + std::wstring(c.shown) + L", VW10, VW12"};
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) {
        const size_t token = e.In(1, c.changed);
        e.Type(token + c.at, token + c.at + 1, c.typed);
        EXPECT_EQ(e.Lines()[1], left[1]);
      }));
      ASSERT_NO_FATAL_FAILURE(Pass(between, kMain));
      EXPECT_EQ(Shown(kMain), left);
      EXPECT_EQ(CompileProgram().errors.count(0), 1u);
      // Once the line reads, the token is the variable it was written for, shown as the form shows it
      // (a new start shows names).
      show(c.symbolicAtTheEnd);
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) { e.Erase(e.In(1, L", VW12"), e.LineEnd(1)); }));
      EXPECT_EQ(Shown(kMain), (Lines{L"LD  SM0.0", c.readable}));
      const std::wstring resolved = Resolve(kMain, 1, 0);
      const std::wstring row = Row(kMain, 0);
      EXPECT_EQ(resolved.substr(resolved.find(L'=')), row.substr(row.find(L'='))) << U(resolved);
      EXPECT_TRUE(CompileProgram().errors.empty());
    }
  }
}

// Lines of "#" and digits typed as their first token are red, kept as typed (their separators too),
// come back so from the file, and Compile All refuses them: no nameless instruction with a variant.
TEST_F(StlKeptLinesTest, ALineOfAVariantWithoutANameIsRedAndRefused) {
  const std::wstring typed[] = {L"#1 Q0.0", L"#1  Q0.0", L"#2 Q0.0", L"#1", L"#1 L0.0\tI0.0\tAa"};
  for (const std::wstring& line : typed) {
    for (const Between between : {Between::Nothing, Between::SaveAndOpen}) {
      SCOPED_TRACE(U(line) + ", " + BetweenName(between));
      ASSERT_NO_FATAL_FAILURE(Start(kTypes[0], kMain, {L"LD  I0.0", L"=  Q0.1"}));
      ASSERT_NO_FATAL_FAILURE(Edit(kMain, [&](Editor& e) { e.Type(e.LineEnd(0), e.LineEnd(0), L"\n" + line); }));
      ASSERT_NO_FATAL_FAILURE(Pass(between, kMain));
      EXPECT_EQ(Shown(kMain), (Lines{L"LD  I0.0", line, L"=  Q0.1"}));
      const StlLine& read = Page(kMain).Networks()[0].Lines[1];
      EXPECT_FALSE(StlLineReads(read, Page(kMain).ViewState.PageId));
      EXPECT_EQ(StlFirstTokenText(read), TokenizeStlText(line).front());
      std::wstring text;
      FormatStlLine(read, text);
      EXPECT_EQ(text, line);
      EXPECT_EQ(CompileProgram().errors.count(0), 1u);
    }
  }
}

// The bytes of a line's record with the text value of the field `path` (keys, outermost first)
// damaged at `at` (within the value) to `byte`; false when there is no such field or place.
bool Damage(std::vector<uint8_t>& bytes, uint32_t begin, uint32_t end, std::vector<std::string> path, size_t at,
            uint8_t byte) {
  StreamRecords records;
  SplitStreamRecords(bytes, begin, end, records);
  const StreamRecordRef* record = FindStreamRecord(bytes, records, path.front());
  if (record == nullptr) return false;
  if (path.size() > 1) {
    path.erase(path.begin());
    return Damage(bytes, record->ValueOffset, record->EndOffset, path, at, byte);
  }
  // The text: past the ":s" record's key, its zero byte and its length.
  const uint32_t text = record->ValueOffset + 2 + 1 + 4;
  if (text + at >= record->EndOffset) return false;
  bytes[text + at] = byte;
  return true;
}

// A damaged file (a zero byte, a byte no code page holds or a "#" in the stored first token, its
// name field or the kept characters) never makes a token vanish: the line keeps every character
// that came back, stays red with a word (a token refused until written again) and Compile All
// refuses it. For lines kept as their characters, and for the lines of the release that wrote the
// first token apart without them.
TEST_F(StlKeptLinesTest, ADamagedFileNeverMakesATokenVanish) {
  ASSERT_NO_FATAL_FAILURE(Start(kTypes[0], kMain, {L"LD  SM0.0", L"MOVW  #Aa, VW10", L"MOVW  #Bb, VW12", L"NOT"}));
  ASSERT_NO_FATAL_FAILURE(Rename(kMain, 0, L"Bb"));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) {
    e.Type(e.LineEnd(2), e.LineEnd(2), L"\n#1 Q0.0");
    e.Erase(e.TokenAt(1, 0).second, e.TokenAt(1, 1).first);
    e.Type(0, 0, L"Tmp#");
  }));
  const std::vector<StlLine> kept = Page(kMain).Networks()[0].Lines;
  std::vector<StlLine> lines;
  for (const size_t i : {0, 1, 3}) {
    ASSERT_NE(kept[i].Kept, nullptr) << i;
    lines.push_back(kept[i]);
    StlLine fields = kept[i];
    fields.Kept.reset();
    lines.push_back(fields);
  }
  // A line of an instruction without operands, which reads: a zero byte or a byte no code page
  // holds in its name leaves a token.
  ASSERT_EQ(kept[4].Kept, nullptr);
  lines.push_back(kept[4]);
  const std::vector<std::vector<std::string>> fields = {{"#1"}, {"#6"}, {"#7", "#1"}};
  int damaged = 0;
  for (const StlLine& line : lines) {
    std::wstring original;
    FormatStlLine(line, original);
    StreamBytes saved;
    EncodeStlLine(line, saved);
    for (const std::vector<std::string>& field : fields) {
      for (size_t at = 0; at < 16; ++at) {
        for (const uint8_t byte : {uint8_t{0}, uint8_t{0xFF}, uint8_t{'#'}}) {
          // A "#" in the name of a plain line is a name earlier releases wrote and read by their
          // rule (ProgramStream.IndexedNamesSettleAfterOneSave).
          if (byte == '#' && field.front() == "#1" && &line == &lines.back()) continue;
          std::vector<uint8_t> bytes(saved.begin(), saved.end());
          if (!Damage(bytes, 0, static_cast<uint32_t>(bytes.size()), field, at, byte)) continue;
          SCOPED_TRACE(U(original) + (line.Kept != nullptr ? " kept" : "") + ": " + field.back() + " at " +
                       std::to_string(at) + " " + std::to_string(byte));
          StlLine read;
          {
            StreamTextCollector collector;
            DecodeStlLine(bytes, 0, static_cast<uint32_t>(bytes.size()), read);
          }
          std::wstring text;
          FormatStlLine(read, text);
          if (read == line) continue;  // the byte changed nothing the line holds
          ++damaged;
          // Zero bytes that end a plain name end its text (as in files of other writers): the
          // name is what stands before them, which names no instruction.
          const bool cutAtTheEnd = &line == &lines.back() && byte == 0 && text.size() == at;
          if (!cutAtTheEnd) EXPECT_EQ(text.size(), original.size()) << U(text);
          EXPECT_FALSE(StlFirstTokenText(read).empty()) << U(text);
          EXPECT_TRUE(KeptTextFits(read)) << U(text);
          EXPECT_FALSE(StlLineReads(read, Page(kMain).ViewState.PageId)) << U(text);
          bool refused = HasRefusingBinding(read.MnemonicHold);
          for (const std::wstring& operand : read.Operands) refused = refused || HasRefusingBinding(operand);
          EXPECT_TRUE(refused || cutAtTheEnd) << U(text);
          Network network = Page(kMain).Networks()[0];
          network.Lines = {read};
          Page(kMain).UndoLog.Networks[0] = network;
          EXPECT_EQ(CompileProgram().errors.count(0), 1u) << U(text);
        }
      }
    }
  }
  EXPECT_GT(damaged, 200);
}

// The box that lists the texts a damaged file lost names a line's token written apart as its
// instruction and its kept characters as the line itself, never as a comment.
TEST_F(StlKeptLinesTest, TheTextsADamagedFileLostAreNamedByWhatTheyHold) {
  ASSERT_NO_FATAL_FAILURE(Start(kTypes[0], kMain, {L"LD  SM0.0", L"=  Q0.0"}));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) { e.Type(0, 0, L"Xq#"); }));
  const StlLine& line = Page(kMain).Networks()[0].Lines[0];
  ASSERT_NE(line.Kept, nullptr);
  const std::wstring path = platform::FromUtf8Lossy(dir_.File("damaged.lqw"));
  SaveProjectFile(path);
  std::vector<uint8_t> saved;
  ASSERT_TRUE(platform::ReadFileBytes(path, saved));
  struct Case {
    std::string text;    // the stored text, found by its length before it
    const wchar_t* end;  // how the place the box lists ends
  };
  const Case cases[] = {{"Xq#LD", L"statement-list line 1, instruction"},
                        {"Xq#LD  SM0.0", L"statement-list line 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string stored(4, '\0');
    for (size_t i = 0; i < 4; ++i) stored[i] = static_cast<char>((c.text.size() >> (8 * i)) & 0xFF);
    stored += c.text;
    std::vector<uint8_t> bytes = saved;
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(std::search(at + 1, bytes.end(), stored.begin(), stored.end()), bytes.end());
    at[4 + 1] = 0xFF;
    ASSERT_TRUE(platform::WriteFileBytes(path, bytes));
    const ProjectOpenNotes notes = OpenProjectAsCurrent(path);
    ASSERT_EQ(notes.EmptiedTexts.Listed.size(), 1u);
    EXPECT_TRUE(notes.EmptiedTexts.Listed[0].ends_with(L"NETWORK 0, " + std::wstring(c.end)))
        << U(notes.EmptiedTexts.Listed[0]);
  }
}

// What a release before this one shows of a line this build writes stays refused once the user
// takes away the characters they typed: the name field ends in "##1", so that a release that does
// not know the token's own field reads the token and a "#" with variant 1 ("Tmp#LD##1", then
// "LD##1": "LD#", no instruction), where "#1" alone left LD with variant 1. The release that first
// wrote the token apart reads it whole; a token of "#" and digits it would read as no name with a
// variant is not written so for it.
TEST_F(StlKeptLinesTest, WhatAnEarlierReleaseShowsStaysRefusedOnceTheTypedCharactersAreTakenAway) {
  ASSERT_NO_FATAL_FAILURE(Start(kTypes[0], kMain, {L"LD  SM0.0", L"MOVW  #Aa, VW10", L"=  Q0.0"}));
  ASSERT_NO_FATAL_FAILURE(Edit(kMain, [](Editor& e) {
    e.Type(e.LineEnd(2), e.LineEnd(2), L"\n#1 Q0.1");
    e.Type(e.TokenAt(1, 0).first, e.TokenAt(1, 0).first, L"#Tmp");
    e.Type(0, 0, L"Tmp#");
  }));
  const auto without = [](const StreamBytes& saved, const std::vector<std::string>& keys) {
    StreamRecords records;
    SplitStreamRecords(saved, records);
    StreamBytes kept;
    for (const StreamRecordRef& record : records) {
      if (std::find(keys.begin(), keys.end(), std::string(RecordKey(saved, record))) != keys.end()) continue;
      kept.insert(kept.end(), saved.begin() + record.KeyOffset, saved.begin() + record.EndOffset);
    }
    return kept;
  };
  struct Case {
    size_t line;
    const wchar_t* typed;        // what the user typed before the first token
    const wchar_t* earlier;      // the first token as a release without "#6" shows it
    const wchar_t* withSixth;    // as the release that wrote "#6" shows it
  };
  const Case cases[] = {
      {0, L"Tmp#", L"Tmp#LD##1", L"Tmp#LD"},
      {1, L"#Tmp", L"#TmpMOVW##1", L"#TmpMOVW"},
      {3, L"#1", L"#1##1", L"#1##1"},
  };
  const InstructionLibrary& library = CurrentProgramServices().Library();
  for (const Case& c : cases) {
    const StlLine& line = Page(kMain).Networks()[0].Lines[c.line];
    SCOPED_TRACE(U(StlFirstTokenText(line)));
    StreamBytes saved;
    EncodeStlLine(line, saved);
    std::vector<uint8_t> earlierBytes = without(saved, {"#4", "#5", "#6", "#7"});
    std::vector<uint8_t> sixthBytes = without(saved, {"#7"});
    StlLine earlier;
    DecodeStlLine(earlierBytes, 0, static_cast<uint32_t>(earlierBytes.size()), earlier);
    StlLine sixth;
    DecodeStlLine(sixthBytes, 0, static_cast<uint32_t>(sixthBytes.size()), sixth);
    EXPECT_EQ(StlFirstTokenText(earlier), c.earlier);
    EXPECT_EQ(StlFirstTokenText(sixth), c.withSixth);
    for (const std::wstring& shown : {StlFirstTokenText(earlier), StlFirstTokenText(sixth)}) {
      // The characters the user typed taken away, as those releases read the token: split at its
      // last "#", the number after it the variant.
      const std::wstring typed = c.typed;
      ASSERT_TRUE(shown.starts_with(typed));
      const std::wstring left = shown.substr(typed.size());
      if (left == line.Mnemonic.substr(typed.size()) && left.find(L'#') == std::wstring::npos) continue;  // the instruction itself
      std::wstring name;
      int variant = 0;
      SplitIndexedName(name, left, variant);
      EXPECT_EQ(FindStlLineDefinition(library, name, line.Operands, 0), nullptr) << U(left);
    }
  }
}

// The same random keys (characters deleted, blanks, commas, "#", letters and line breaks typed at
// random places) with renames of the unit's variables between them give the same lines, the same
// holds and the same code (or the same refusals) whether the editor stays open from one rename to
// the next or is closed after every key, the project saved and opened or the workbench started
// again at random points (closed also where closing sets a line that reads in its normal form).
// Blocks of sequences, each its own test.
class StlKeptLinesKeys : public StlKeptLinesTest, public ::testing::WithParamInterface<int> {};

TEST_P(StlKeptLinesKeys, TheSameKeysGiveTheSameCodeWhetherOrNotTheEditorWasClosedBetweenThem) {
  constexpr int kSequences = 5;
  constexpr int kSteps = 10;
  const std::wstring alphabet = L" ,#aAbBx\n";
  const wchar_t* const names[] = {L"Aa", L"Bb", L"Cc", L"Dd"};
  // What a run ends with: every line shown, each line's holds, and what Compile All gives.
  struct Outcome {
    Lines shown;
    std::vector<std::vector<std::wstring>> holds;
    Compiled compiled;
  };
  for (int sequence = GetParam() * kSequences; sequence < (GetParam() + 1) * kSequences; ++sequence) {
    const Type& type = kTypes[sequence % 2];
    SCOPED_TRACE(std::string(type.name) + ", sequence " + std::to_string(sequence));
    // The keys after which closing the editor changed characters (a line that reads set in its normal
    // form: "SM0." as "SM0.0", its blanks as the instruction writes them): the editor kept open is
    // closed there too.
    std::set<int> normalized;
    const auto run = [&](bool closeEveryKey, Outcome& outcome) {
      std::mt19937 random(static_cast<uint32_t>(sequence));
      std::mt19937 between(static_cast<uint32_t>(sequence) + 7919);
      ASSERT_NO_FATAL_FAILURE(Start(type, kSbr0, type.lines));
      std::unique_ptr<Editor> editor;
      const auto close = [&] {
        if (editor == nullptr) return;
        editor->Close();
        editor.reset();
      };
      for (int step = 0; step < kSteps; ++step) {
        if (random() % 4 == 0) {
          close();
          const int row = static_cast<int>(random() % 3);
          SetLocalVarName(Current().Symbols, kSbr0, row, names[random() % 4]);
          continue;
        }
        if (editor == nullptr) {
          editor = std::make_unique<Editor>();
          ASSERT_TRUE(editor->Open(kSbr0, 0));
        }
        // A place given by line, token and offset in the token, which closing the editor keeps
        // (it may set a line that reads in its normal form, with other blanks between its tokens).
        const Lines lines = editor->Lines();
        const size_t line = random() % lines.size();
        const size_t tokens = StlTokenSpans(lines[line]).size();
        const uint32_t what = random() % 5;
        const uint32_t pick = random();
        if (tokens == 0) {
          editor->Type(editor->LineStart(line), editor->LineStart(line), std::wstring(1, alphabet[pick % alphabet.size()]));
        } else {
          const auto [start, end] = editor->TokenAt(line, pick % tokens);
          const size_t at = start + pick / 8 % (end - start + 1);
          if (what == 0 && at < end) {
            editor->Erase(at, at + 1);
          } else if (what == 1 && pick % tokens > 0) {
            editor->Erase(editor->TokenAt(line, pick % tokens - 1).second, start);  // glued to the token before
          } else if (what == 2 && line + 1 < lines.size()) {
            editor->Erase(editor->LineEnd(line), editor->LineEnd(line) + 1);  // joined with the next line
          } else {
            editor->Type(at, at, std::wstring(1, alphabet[pick / 64 % alphabet.size()]));
          }
        }
        if (closeEveryKey) {
          const std::wstring left = editor->Text();
          close();
          const uint32_t pass = between() % 6;
          if (pass == 0) ASSERT_NO_FATAL_FAILURE(Pass(Between::SaveAndOpen, kSbr0));
          if (pass == 1) ASSERT_NO_FATAL_FAILURE(Pass(Between::Restart, kSbr0));
          editor = std::make_unique<Editor>();
          ASSERT_TRUE(editor->Open(kSbr0, 0));
          if (editor->Text() != left) normalized.insert(step);
        } else if (normalized.count(step) != 0) {
          close();
        }
      }
      close();
      outcome.shown = Shown(kSbr0);
      // A network Compile All refuses in both runs (with the same words) may hold other things in
      // each: it gives no code either way.
      outcome.compiled = CompileProgram();
      if (outcome.compiled.errors.empty()) {
        for (const StlLine& line : Page(kSbr0).Networks()[0].Lines) outcome.holds.push_back(StlTokenSources(line));
      }
    };
    Outcome once;
    Outcome closed;
    ASSERT_NO_FATAL_FAILURE(run(true, closed));
    ASSERT_NO_FATAL_FAILURE(run(false, once));
    ASSERT_EQ(closed.shown, once.shown);
    EXPECT_EQ(closed.holds, once.holds);
    EXPECT_EQ(closed.compiled.words, once.compiled.words);
    EXPECT_EQ(closed.compiled.errors, once.compiled.errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, StlKeptLinesKeys, ::testing::Range(0, 6));

}  // namespace
}  // namespace Brenno

