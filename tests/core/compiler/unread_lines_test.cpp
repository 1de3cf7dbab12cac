// Compile All refuses every statement-list line the editor shows red, whatever made it: a name typed
// before an instruction, an operand glued to its instruction, an instruction with operands missing,
// two lines joined, a variant typed without an instruction, a first token a damaged file lost. Each
// such line is named with the text the editor shows for it (names where the editor shows names),
// and every one of a network is named, in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/env/language.h"
#include "core/program/stl_line.h"
#include "core/project/project_file.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"
#include "tests/core/project/tagged_stl_editor.h"
#include "tests/core/project/unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;

class UnreadLinesCompileTest : public UnitOperandsFixture {};

// How a red line was made in the editor of its network, whose lines are `loaded`.
struct RedLineCase {
  const char* what;
  std::vector<std::wstring> loaded;
  std::function<void(TaggedStlEditor&)> edit;
  size_t line;              // the red line, counted from 0
  std::wstring shown;       // what the editor shows of it, blanks as typed
  const wchar_t* english;   // why it is red, as said after the quote; null: not checked here
  const wchar_t* chinese;
};

std::vector<RedLineCase> RedLineCases() {
  const auto typeAfterFirst = [](std::wstring text) {
    return [text](TaggedStlEditor& editor) { editor.Type(editor.LineEnd(0), editor.LineEnd(0), L"\n" + text); };
  };
  return {
      {"a name typed before the instruction",
       {L"LD  I0.0", L"=  Q0.0"},
       [](TaggedStlEditor& editor) { editor.Type(0, 0, L"#Tmp"); },
       0,
       L"#TmpLD  I0.0",
       L" is no instruction of this PLC and stays red until it is written whole",
       L" 不是本 PLC 的指令，显示为红色，直至改写完整"},
      {"an operand glued to its instruction",
       {L"LD  SM0.0", L"MOVW  #Cc, VW14"},
       [](TaggedStlEditor& editor) { editor.Erase(editor.In(1, L"  #Cc"), editor.In(1, L"#Cc")); },
       1,
       L"MOVW#Cc, VW14",
       L" is no instruction of this PLC and stays red until it is written whole",
       L" 不是本 PLC 的指令，显示为红色，直至改写完整"},
      {"operands missing",
       {L"LD  SM0.0"},
       typeAfterFirst(L"+I  VW0, VW2"),
       1,
       L"+I  VW0, VW2",
       L" (+I takes 3 operands: IN1, IN2, OUT; 2 were typed) stays red until it is written whole",
       L"（+I 需要 3 个操作数：IN1, IN2, OUT；已输入 2 个）显示为红色，直至改写完整"},
      {"two lines joined",
       {L"LD  SM0.0", L"MOVW  #Aa, VW10", L"MOVW  #Cc, VW12"},
       [](TaggedStlEditor& editor) { editor.Erase(editor.LineEnd(1), editor.LineEnd(1) + 1); },
       1,
       L"MOVW  #Aa, VW10MOVW  #Cc, VW12",
       L" (MOVW takes 2 operands: IN, OUT; 4 were typed) stays red until it is written whole",
       L"（MOVW 需要 2 个操作数：IN, OUT；已输入 4 个）显示为红色，直至改写完整"},
      {"a variant typed without an instruction",
       {L"LD  I0.0"},
       typeAfterFirst(L"#1  Q0.0"),
       1,
       L"#1  Q0.0",
       L" has no instruction name and stays red until it is written whole",
       L" 没有指令名，显示为红色，直至改写完整"},
      {"a variant typed without an instruction, one blank after it",
       {L"LD  I0.0", L"LD  I0.2", L"=  Q0.1"},
       typeAfterFirst(L"#1 Q0.0"),
       1,
       L"#1 Q0.0",
       L" has no instruction name and stays red until it is written whole",
       L" 没有指令名，显示为红色，直至改写完整"},
      {"another variant typed without an instruction",
       {L"LD  I0.0"},
       typeAfterFirst(L"#2 Q0.0"),
       1,
       L"#2 Q0.0",
       L" has no instruction name and stays red until it is written whole",
       L" 没有指令名，显示为红色，直至改写完整"},
      {"a variant alone",
       {L"LD  I0.0", L"=  Q0.1"},
       typeAfterFirst(L"#1"),
       1,
       L"#1",
       L" has no instruction name and stays red until it is written whole",
       L" 没有指令名，显示为红色，直至改写完整"},
  };
}

// The unit MAIN with TEMP Aa, Bb and Cc (INT), its networks the cases' lines, shown with names.
Unit MainOf(const std::vector<RedLineCase>& cases) {
  Unit unit{"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"},
                            {kVarAreaTemp, kDataTypeInt, L"Cc"}}, {}};
  for (const RedLineCase& c : cases) unit.networks.push_back(c.loaded);
  return unit;
}

// Each red line made in the editor of a network of its own: Compile All refuses that network alone,
// naming the line with its number and the text the editor shows for it when opened again, and why.
// A line that begins with a variant and no instruction ("#1 Q0.0", "#2 Q0.0", "#1" alone) is one
// of them: it never compiles as if it were not there.
TEST_F(UnreadLinesCompileTest, EachRedLineIsRefusedQuotedAsTheEditorShowsIt) {
  const std::vector<RedLineCase> cases = RedLineCases();
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    NewProject(testsupport::kShippedFxMode0Type, language);
    const Unit unit = MainOf(cases);
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    std::vector<std::wstring> shown;
    for (size_t n = 0; n < cases.size(); ++n) {
      SCOPED_TRACE(cases[n].what);
      TaggedStlEditor editor;
      ASSERT_TRUE(editor.Open(kMain, static_cast<int>(n)));
      cases[n].edit(editor);
      editor.Close();
      TaggedStlEditor again;
      ASSERT_TRUE(again.Open(kMain, static_cast<int>(n)));
      ASSERT_GT(again.Lines().size(), cases[n].line);
      shown.push_back(again.Lines()[cases[n].line]);
      EXPECT_EQ(U(shown.back()), U(cases[n].shown));
      again.Close();
    }
    const Compiled compiled = CompileProgram();
    EXPECT_EQ(compiled.errors.size(), cases.size());
    for (size_t n = 0; n < cases.size(); ++n) {
      const RedLineCase& c = cases[n];
      SCOPED_TRACE(std::string(c.what) + (language == kLanguageChinese ? ", Chinese" : ", English"));
      const auto error = compiled.errors.find(static_cast<int>(n));
      ASSERT_NE(error, compiled.errors.end());
      const std::wstring number = std::to_wstring(c.line + 1);
      const std::wstring quoted = (language == kLanguageChinese ? L"第 " + number + L" 行 \"" : L"line " + number + L" \"") +
                                  shown[n] + L"\"";
      const wchar_t* why = language == kLanguageChinese ? c.chinese : c.english;
      const std::wstring said = why != nullptr ? quoted + why
                                               : quoted;
      EXPECT_NE(error->second.find(L"\r\n  " + said), std::wstring::npos) << U(error->second);
      EXPECT_NE(error->second.find(PickText(L"stays red until it is written whole", L"显示为红色，直至改写完整")),
                std::wstring::npos)
          << U(error->second);
      EXPECT_EQ(error->second.find(L"LW"), std::wstring::npos) << U(error->second);
    }
  }
}

// Two red lines in one network, among lines that read: both are named, each once, in the order of
// the network, and the lines that read are not.
TEST_F(UnreadLinesCompileTest, EveryRedLineOfANetworkIsNamed) {
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    NewProject(testsupport::kShippedFxMode0Type, language);
    const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Cc"}},
                       {{L"LD  SM0.0", L"MOVW  #Cc, VW14", L"MOVW  VW0, VW2", L"+I  VW0, VW2, VW4"}}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(kMain, 0));
    editor.Erase(editor.In(3, L", VW4"), editor.LineEnd(3));
    editor.Erase(editor.In(1, L"  #Cc"), editor.In(1, L"#Cc"));
    editor.Close();
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.size(), 1u);
    const std::wstring& error = compiled.errors.at(0);
    const std::wstring second = language == kLanguageChinese ? L"第 2 行 \"MOVW#Cc, VW14\"" : L"line 2 \"MOVW#Cc, VW14\"";
    const std::wstring fourth = language == kLanguageChinese ? L"第 4 行 \"+I  VW0, VW2\"" : L"line 4 \"+I  VW0, VW2\"";
    const size_t at = error.find(L"\r\n  " + second);
    ASSERT_NE(at, std::wstring::npos) << U(error);
    EXPECT_NE(error.find(L"\r\n  " + fourth, at), std::wstring::npos) << U(error);
    EXPECT_EQ(error.find(second, at + second.size()), std::wstring::npos) << U(error);
    for (const wchar_t* read : {L"LD  SM0.0", L"MOVW  VW0, VW2"}) {
      EXPECT_EQ(error.find(read), std::wstring::npos) << U(error);
    }
    EXPECT_TRUE(error.find(PickText(L"STL, Element Error", L"STL, 元件错误")) != std::wstring::npos) << U(error);
  }
}

// The bytes of the file at the path.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file of this release whose first token of a line is damaged (by hand, or by a broken disk): NULs
// or a byte no text of the file's code page has, in the token written with the line, or in the
// token kept apart for a line no instruction reads; a "#" in the token. Every line the editor then
// shows red is refused by Compile All, each quoted as the editor shows it; a network none shows red
// compiles as it did.
TEST_F(UnreadLinesCompileTest, ALineOfADamagedFileIsRefusedAsTheEditorShowsIt) {
  struct Damage {
    const char* what;
    std::string token;  // the bytes of the token as the file holds them, the last time it does
    std::string into;
    int network;        // the network of the line
  };
  const std::vector<Damage> damages = {
      {"NUL first in the token kept apart", "#TmpMOVB", std::string("\0TmpMOVB", 8), 0},
      {"NULs for the token kept apart", "#TmpMOVB", std::string(8, '\0'), 0},
      {"0xFF in the token kept apart", "#TmpMOVB", "\xFF" "TmpMOVB", 0},
      {"# for the token kept apart", "#TmpMOVB", "########", 0},
      {"NUL first in the token", "MOVW", std::string("\0OVW", 4), 1},
      {"NULs for the token", "MOVW", std::string(4, '\0'), 1},
      {"0xFF in the token", "MOVW", "\xFF" "OVW", 1},
      {"# in the token", "MOVW", "#OVW", 1},
      {"# for the token", "MOVW", "####", 1},
      {"# and a number in the token", "MOVW", "MO#1", 1},
  };
  testsupport::TempDir dir;
  const std::string path = dir.File("damaged.lqw");
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    NewProject();
    const Unit unit = {"MAIN", kMain, {}, {{L"LD  SM0.0", L"MOVB  VB20, VB22"}, {L"LD  SM0.0", L"MOVW  VW30, VW32"}}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(kMain, 0));
    editor.Type(editor.LineStart(1), editor.LineStart(1), L"#Tmp");
    editor.Close();
    SaveProjectFile(platform::FromUtf8Lossy(path));
    std::string bytes = ReadBytes(path);
    const size_t at = bytes.rfind(damage.token);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, damage.token.size(), damage.into);
    WriteBytes(path, bytes);
    try {
      OpenProjectAsCurrent(platform::FromUtf8Lossy(path));
    } catch (const ExceptionError& error) {
      ADD_FAILURE() << "not opened: " << U(error.Message());
      continue;
    }
    const Compiled compiled = CompileProgram();
    const ProgramPage& page = Page(kMain);
    for (size_t n = 0; n < page.Networks().size(); ++n) {
      TaggedStlEditor again;
      ASSERT_TRUE(again.Open(kMain, static_cast<int>(n)));
      const std::vector<std::wstring> shown = again.Lines();
      again.Close();
      const std::vector<StlLine>& lines = page.Networks()[n].Lines;
      const auto error = compiled.errors.find(static_cast<int>(n));
      const std::wstring said = error != compiled.errors.end() ? error->second : std::wstring();
      bool red = false;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!StlLineShowsUnread(lines[i], page.ViewState.PageId)) continue;
        red = true;
        ASSERT_LT(i, shown.size());
        EXPECT_NE(said.find(L"\r\n  line " + std::to_wstring(i + 1) + L" \"" + shown[i] + L"\""), std::wstring::npos)
            << "line " << i + 1 << " " << U(shown[i]) << "\n" << U(said);
      }
      EXPECT_EQ(red, !said.empty()) << U(said);
      // The damaged line is one of them, and NETWORK 0 holds the line typed red; the other network
      // compiles.
      EXPECT_EQ(red, n == 0 || static_cast<int>(n) == damage.network) << "NETWORK " << n;
    }
  }
}

}  // namespace
}  // namespace Brenno
