// What a refusal of a typed value says, on the shipped types and in both languages: a line of
// statement list as the compiler names its operand, the same instruction typed into a ladder
// cell as the editor says it when the element is placed, and the value of a data row as the
// compile report names the row. The range named is what is taken, written as the user wrote the
// value (or in the slot's signed decimal form), and a bare FX decimal is told how it is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/instruction_words.h"
#include "core/convert/stl_analysis.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_painter.h"
#include "core/program/stl_line.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

enum class Typed { Line, Cell, Row };

struct Case {
  const char* type;
  int language;
  Typed where;
  const wchar_t* typed;  // a statement-list line, a ladder cell's text, or a data row's value
  const wchar_t* said;   // the refusal of the operand or the row's reason; null: taken
  int rowType = kDataTypeInt;
};

constexpr int kEn = kLanguageEnglish;
constexpr int kZh = kLanguageChinese;
constexpr char kFx[] = "CPU-Feldrin-FX";
constexpr char kCm3[] = "CPU-Feldrin-CM3";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // A bare FX decimal inside the range: how it is typed.
      {kFx, kEn, Typed::Line, L"OUT  T200, 50",
       L"OUT K 50 (K1 ~ K32767): write K50 (constants are written with K, hexadecimal ones with H)"},
      {kFx, kEn, Typed::Cell, L"OUT T200, 50",
       L"OUT K 50 (K1 ~ K32767): write K50 (constants are written with K, hexadecimal ones with H)"},
      {kFx, kEn, Typed::Line, L"MOV  -5Z1, D0",
       L"MOV S -5Z1 (K-32768 ~ K32767): write K-5Z1 (constants are written with K, hexadecimal ones with H)"},
      {kFx, kEn, Typed::Row, L"100",
       L"the value 100 is no INT constant (K-32768 ~ K32767): write K100 (constants are written with K, "
       L"hexadecimal ones with H)"},
      {kFx, kZh, Typed::Line, L"OUT  T200, 50", L"OUT K 50 (K1 ~ K32767)：应写作 K50（常数以 K 开头，十六进制常数以 H 开头）"},
      {kFx, kZh, Typed::Row, L"100",
       L"值 100 不是 INT 类型的常数（K-32768 ~ K32767）：应写作 K100（常数以 K 开头，十六进制常数以 H 开头）"},
      // Outside the range, with or without its K, only the range; written with K it is taken.
      {kFx, kEn, Typed::Line, L"OUT  T200, 40000", L"OUT K 40000 (K1 ~ K32767)"},
      {kFx, kEn, Typed::Cell, L"OUT T200, K0", L"OUT K K0 (K1 ~ K32767)"},
      {kFx, kEn, Typed::Cell, L"OUT T200, K50", nullptr},
      {kFx, kEn, Typed::Row, L"H10000", L"the value H10000 is no INT constant (K-32768 ~ K32767)"},
      // CM3: the range in the base the value was typed in.
      {kCm3, kEn, Typed::Line, L"FND  VW0, 5, VW2, 16#0A", L"FND CMD 16#0A (16#01 ~ 16#04)"},
      {kCm3, kEn, Typed::Line, L"FND  VW0, 5, VW2, 10", L"FND CMD 10 (1 ~ 4)"},
      {kCm3, kEn, Typed::Cell, L"TBL_FIND VW0, 5, VW2, 16#0A", L"TBL_FIND CMD 16#0A (16#01 ~ 16#04)"},
      {kCm3, kEn, Typed::Line, L"MOVW  -32769, VW0", L"MOVW IN -32769 (-32768 ~ 65535)"},
      {kCm3, kEn, Typed::Line, L"MOVW  -32768, VW0", nullptr},
      {kCm3, kEn, Typed::Line, L"MOVW  16#10000, VW0", L"MOVW IN 16#10000 (16#0000 ~ 16#FFFF)"},
      {kCm3, kEn, Typed::Cell, L"MOV_W 70000, VW0", L"MOV_W IN 70000 (-32768 ~ 65535)"},
      {kCm3, kEn, Typed::Row, L"-32769", L"the value -32769 is no WORD constant (-32768 ~ 65535)", kDataTypeWord},
      {kCm3, kEn, Typed::Row, L"16#100", L"the value 16#100 is no BYTE constant (16#00 ~ 16#FF)", kDataTypeByte},
      // A signed slot names its values in signed decimal, whatever base they were typed in.
      {kCm3, kEn, Typed::Line, L"TOF  T37, 16#FFFF", L"TOF PT 16#FFFF (0 ~ 32767)"},
      {kCm3, kEn, Typed::Row, L"16#18000", L"the value 16#18000 is no INT constant (-32768 ~ 32767)"},
      // A real names the real values, not the addresses its letters start, and what the words of
      // the values no real holds read as.
      {kCm3, kEn, Typed::Line, L"MOVR  inf, VD0",
       L"MOVR IN inf (-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN does not "
       L"take"},
      {kCm3, kEn, Typed::Cell, L"MOV_R 1e39, VD0", L"MOV_R IN 1e39 (-3.4028235e+38 ~ 3.4028235e+38)"},
      {kCm3, kEn, Typed::Row, L"1e39", L"the value 1e39 is no REAL constant (-3.4028235e+38 ~ 3.4028235e+38)",
       kDataTypeReal},
      // A real box names the real range for the words of the values no real holds, as for -inf.
      {kCm3, kEn, Typed::Cell, L"MOV_R inf, VD0",
       L"MOV_R IN inf (-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN does not "
       L"take"},
      {kCm3, kEn, Typed::Cell, L"MOV_R INF, VD0",
       L"MOV_R IN INF (-3.4028235e+38 ~ 3.4028235e+38): INF reads as the real constant infinity, which IN does not "
       L"take"},
      {kCm3, kEn, Typed::Cell, L"MOV_R nan, VD0",
       L"MOV_R IN nan (-3.4028235e+38 ~ 3.4028235e+38): nan reads as the real constant NaN (not a number), which IN "
       L"does not take"},
      {kCm3, kEn, Typed::Cell, L"MOV_R -inf, VD0",
       L"MOV_R IN -inf (-3.4028235e+38 ~ 3.4028235e+38): -inf reads as the real constant minus infinity, which IN "
       L"does not take"},
      {kCm3, kEn, Typed::Cell, L"ADD_R inf, VD0, VD4",
       L"ADD_R IN1 inf (-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN1 does not "
       L"take"},
      {kCm3, kZh, Typed::Cell, L"ADD_R inf, VD0, VD4",
       L"ADD_R IN1 inf (-3.4028235e+38 ~ 3.4028235e+38)：inf 读作实数常数无穷大，IN1 不接受它"},
      {kCm3, kZh, Typed::Line, L"MOVR  nan, VD0",
       L"MOVR IN nan (-3.4028235e+38 ~ 3.4028235e+38)：nan 读作实数常数 NaN（非数），IN 不接受它"},
      // Of the two FX counter coils the one that fits best names the operand that fails there: the
      // set value of the 32-bit C255, whose pair from D7999 would reach D8000, not C255 as a
      // 16-bit counter.
      {kFx, kEn, Typed::Line, L"OUT  C255, D7999",
       L"OUT K D7999 (D0 ~ D7998, D8000 ~ D8254): as a 32-bit operand, D7999 reaches D8000, past "
       L"the end of its area"},
      {kFx, kEn, Typed::Cell, L"OUT C255, D7999",
       L"OUT K D7999 (D0 ~ D7998, D8000 ~ D8254): as a 32-bit operand, D7999 reaches D8000, past "
       L"the end of its area"},
      {kFx, kZh, Typed::Line, L"OUT  C255, D7999",
       L"OUT K D7999 (D0 ~ D7998, D8000 ~ D8254)：作为 32 位操作数，D7999 延伸到 D8000，超出其所在区域"},
      {kFx, kZh, Typed::Cell, L"OUT C255, D7999",
       L"OUT K D7999 (D0 ~ D7998, D8000 ~ D8254)：作为 32 位操作数，D7999 延伸到 D8000，超出其所在区域"},
      {kFx, kEn, Typed::Line, L"OUT  C255, D7998", nullptr},
      {kFx, kEn, Typed::Line, L"OUT  C255, D8255",
       L"OUT K D8255 (D0 ~ D7998, D8000 ~ D8254): as a 32-bit operand, D8255 reaches D8256, past "
       L"the end of its area"},
      {kFx, kEn, Typed::Line, L"DMOV  D7999, D0",
       L"DMOV S D7999 (D0 ~ D7998, D8000 ~ D8254): as a 32-bit operand, D7999 reaches D8000, past "
       L"the end of its area"},
      // Where neither coil takes both, the one that knows the device names it: a timer, whose
      // set value the 32-bit coil alone would take, is named with the timers (the editor names
      // each operand refused).
      {kFx, kEn, Typed::Line, L"OUT  T256, K100000", L"OUT D T256 (T0 ~ T255)"},
      {kFx, kEn, Typed::Cell, L"OUT T256, K100000", L"OUT D T256 (T0 ~ T255)\n    OUT K K100000 (K1 ~ K32767)"},
      {kFx, kEn, Typed::Line, L"OUT  C100, K100000", L"OUT K K100000 (K1 ~ K32767)"},
      // An interrupt routine the project does not have, in a ladder cell as in the statement list.
      {kCm3, kEn, Typed::Line, L"ATCH  2, 10", L"ATCH INT 2 (the project has no interrupt routine INT2)"},
      {kCm3, kEn, Typed::Cell, L"ATCH 2, 10", L"ATCH INT 2 (the project has no interrupt routine INT2)"},
      {kCm3, kZh, Typed::Cell, L"ATCH 2, 10", L"ATCH INT 2 (项目中没有中断程序 INT2)"},
      {kCm3, kEn, Typed::Cell, L"ATCH 1, 10", nullptr},
      // Addresses still name the addresses; a name says that it names nothing, in the cell as the
      // compile report does.
      {kCm3, kEn, Typed::Cell, L"TON T0, 100", L"TON T T0 (T32 ~ T63, T96 ~ T255)"},
      {kCm3, kEn, Typed::Cell, L"MOV_W Speed, VW0", L"MOV_W IN Speed (Speed is no address of this PLC and no symbol)"},
      // A refusal lists what the slot takes, in the form it takes it, across the definitions of the
      // name, and says why where what it lists holds the address typed: a word names the special
      // relays it takes in digit groups, a group that runs past the end of its range says so; an
      // index register or digit groups the slot does not take, and an index register the type does
      // not have; the counter coils of both widths; a timer coil without its set value.
      {kFx, kEn, Typed::Line, L"MOV  K1, M8010", L"MOV D M8010 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)"},
      {kFx, kEn, Typed::Cell, L"MOV K1, M8010", L"MOV D M8010 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)"},
      {kFx, kEn, Typed::Line, L"MOV  K1, X000",
       L"MOV D X000 (K4Y000 ~ K4Y360, K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240, K4S0 ~ K4S1008, T0 ~ "
       L"T255, C0 ~ C199, D0 ~ D8255, Z0 ~ Z7, V0 ~ V7, L0 ~ L31)"},
      {kFx, kEn, Typed::Line, L"DMOV  K1, V0",
       L"DMOV D V0 (K8Y000 ~ K8Y340, K8M0 ~ K8M3040, K8M8070 ~ K8M8224, K8S0 ~ K8S992, C200 ~ C255, D0 ~ D7998, "
       L"D8000 ~ D8254, Z0 ~ Z7)"},
      {kFx, kEn, Typed::Line, L"ADD  D0, D1, K1M8000",
       L"ADD D K1M8000 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)"},
      {kFx, kEn, Typed::Line, L"MOV  K1, K4M8016",
       L"MOV D K4M8016 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240): as a 16-bit operand, K4M8016 reaches "
       L"M8020, past the end of M8015 ~ M8019"},
      {kFx, kEn, Typed::Line, L"OUT  T0Z1, K10", L"OUT D T0Z1 (T0 ~ T255): write T0 (no index register here)"},
      {kFx, kEn, Typed::Cell, L"OUT T0Z1, K10", L"OUT D T0Z1 (T0 ~ T255): write T0 (no index register here)"},
      {kFx, kEn, Typed::Line, L"OUT  Y000Z1", L"OUT D Y000Z1 (Y000 ~ Y377): write Y000 (no index register here)"},
      {kFx, kEn, Typed::Line, L"OUT  M0V1",
       L"OUT D M0V1 (M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255): write M0 (no "
       L"index register here)"},
      {kFx, kEn, Typed::Line, L"OUT  K1Y000", L"OUT D K1Y000 (Y000 ~ Y377): write Y000 (no digit groups here)"},
      {kFx, kEn, Typed::Cell, L"OUT K1Y000", L"OUT D K1Y000 (Y000 ~ Y377): write Y000 (no digit groups here)"},
      {kFx, kEn, Typed::Line, L"MOV  K1, M0",
       L"MOV D M0 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240): write K4M0 (digit groups K1 ~ K4 here)"},
      {kFx, kEn, Typed::Line, L"OUT  C10Z1, K10", L"OUT D C10Z1 (C0 ~ C255): write C10 (no index register here)"},
      {kFx, kEn, Typed::Line, L"MOV  K1, D0Z8", L"MOV D D0Z8 (D0 ~ D8255): Z8 is no index register (Z0 ~ Z7, V0 ~ V7)"},
      {kFx, kEn, Typed::Cell, L"MOV K1, D0Z8", L"MOV D D0Z8 (D0 ~ D8255): Z8 is no index register (Z0 ~ Z7, V0 ~ V7)"},
      {kFx, kEn, Typed::Line, L"OUT  C256, K10", L"OUT D C256 (C0 ~ C255)"},
      {kFx, kEn, Typed::Cell, L"OUT C256, K10", L"OUT D C256 (C0 ~ C255)"},
      {kFx, kEn, Typed::Line, L"OUT  C255, K10", nullptr},
      {kFx, kEn, Typed::Line, L"OUT  D0, M0", L"OUT D D0 (T0 ~ T255, C0 ~ C255)"},
      {kFx, kEn, Typed::Cell, L"OUT D0, M0", L"OUT D D0 (T0 ~ T255, C0 ~ C255)\n    OUT K M0 (D0 ~ D8255)"},
      {kFx, kEn, Typed::Line, L"OUT  T1",
       L"OUT D T1 (Y000 ~ Y377, M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255, S0 ~ "
       L"S1023): T1 needs K… or a register after it (OUT T1, K…)"},
      {kFx, kEn, Typed::Cell, L"OUT T1",
       L"OUT D T1 (Y000 ~ Y377, M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255, S0 ~ "
       L"S1023): T1 needs K… or a register after it (OUT T1, K…)"},
      {kFx, kZh, Typed::Line, L"MOV  K1, M8010", L"MOV D M8010 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)"},
      {kFx, kZh, Typed::Line, L"MOV  K1, K4M8016",
       L"MOV D K4M8016 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)：作为 16 位操作数，K4M8016 延伸到 "
       L"M8020，超出 M8015 ~ M8019"},
      {kFx, kZh, Typed::Cell, L"MOV K1, K4M8016",
       L"MOV D K4M8016 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)：作为 16 位操作数，K4M8016 延伸到 "
       L"M8020，超出 M8015 ~ M8019"},
      {kFx, kZh, Typed::Line, L"OUT  T0Z1, K10", L"OUT D T0Z1 (T0 ~ T255)：应写作 T0（此处不带变址寄存器）"},
      {kFx, kZh, Typed::Cell, L"OUT M0V1",
       L"OUT D M0V1 (M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255)：应写作 M0（此处"
       L"不带变址寄存器）"},
      {kFx, kZh, Typed::Line, L"OUT  K1Y000", L"OUT D K1Y000 (Y000 ~ Y377)：应写作 Y000（此处不带位组）"},
      {kFx, kZh, Typed::Line, L"MOV  K1, M0",
       L"MOV D M0 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)：应写作 K4M0（此处位组为 K1 ~ K4）"},
      {kFx, kZh, Typed::Line, L"MOV  K1, D0Z8", L"MOV D D0Z8 (D0 ~ D8255)：Z8 不是变址寄存器（Z0 ~ Z7、V0 ~ V7）"},
      {kFx, kZh, Typed::Line, L"OUT  C256, K10", L"OUT D C256 (C0 ~ C255)"},

      {kFx, kZh, Typed::Cell, L"OUT D0, M0", L"OUT D D0 (T0 ~ T255, C0 ~ C255)\n    OUT K M0 (D0 ~ D8255)"},
      {kFx, kZh, Typed::Line, L"OUT  T1",
       L"OUT D T1 (Y000 ~ Y377, M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255, S0 ~ "
       L"S1023)：T1 之后需要 K… 或寄存器（OUT T1, K…）"},
      {kFx, kZh, Typed::Cell, L"OUT T1",
       L"OUT D T1 (Y000 ~ Y377, M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255, S0 ~ "
       L"S1023)：T1 之后需要 K… 或寄存器（OUT T1, K…）"},
  };
  return cases;
}

// The refusal the compiler gives for the line: the detail that names its operand.
std::wstring LineRefusal(const std::wstring& typed) {
  PageViewState page;
  StlLine line;
  EXPECT_TRUE(ParseStlLine(typed, line, page));
  std::vector<StlElement> elements;
  ParseStlLines(CurrentProject().Instructions, {line}, elements);
  BinaryImage image;
  std::vector<uint32_t> words;
  try {
    EncodeInstructions(image, elements, words);
  } catch (const ExceptionParseBinaryInstructionError& error) {
    const std::wstring message = error.Message();
    const size_t detail = message.rfind(L"\r\n  ");
    return detail == std::wstring::npos ? message : message.substr(detail + 4);
  }
  return {};
}

// What the editor says when the element is placed, without its heading; the operand it names is
// also shown in red.
std::wstring CellRefusal(const std::wstring& typed) {
  PageViewState page;
  LadElement element;
  EXPECT_TRUE(ParseLadElementText(typed, element, page));
  const std::wstring said = ExplainRefusedOperands(element, page);
  ElementDisplay display;
  OnlineCacheSnapshot offline;
  BuildElementDisplay(element, page, offline, display);
  bool red = false;
  for (const auto* list : {&display.OperandId, &display.OperandIn, &display.OperandOut}) {
    for (const OperandDisplay& shown : *list) red |= testsupport::MarksError(shown.Runs);
  }
  EXPECT_TRUE(said.empty() || red) << "said but not marked";
  const size_t line = said.find(L"\n    ");
  return line == std::wstring::npos ? said : said.substr(line + 5);
}

// A row of the type at an address of its width, with the value.
std::wstring RowRefusal(const std::wstring& value, int type) {
  const bool fx = CurrentProject().MemoryAreas.FxMode != 0;
  const std::wstring address = fx                      ? L"D0"
                               : type == kDataTypeByte ? L"VB0"
                               : type == kDataTypeReal ? L"VD0"
                                                       : L"VW0";
  DataBlockTable& table = CurrentProject().DataBlocks;
  FillDefaultDataBlocks(table);
  auto& rows = table.Working.begin()->second.Rows;
  rows = {{0, type, address, value, L""}};
  ValidateDataRows(table);
  return ExplainIncompleteDataRow(table, rows[0]);
}

TEST(TypedRefusals, SayWhatToType) {
  std::unique_ptr<testsupport::ShippedEnvironment> shipped;
  std::string loaded;
  int language = 0;
  // One environment for each type and language, the cases of each in their order.
  std::vector<Case> cases = Cases();
  std::stable_sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) {
    return std::pair(std::string(a.type), a.language) < std::pair(std::string(b.type), b.language);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + U(c.typed) + (c.language == kZh ? " (Chinese)" : ""));
    if (loaded != c.type || language != c.language) {
      shipped.reset();
      shipped = std::make_unique<testsupport::ShippedEnvironment>(c.type, c.language);
      CurrentProject().Program.FillDefaultProgramBlocks();
      CurrentProject().Program.AddInterrupt();  // INT1; INT2 is none of the project's
      loaded = c.type;
      language = c.language;
    }
    std::wstring said;
    switch (c.where) {
      case Typed::Line: said = LineRefusal(c.typed); break;
      case Typed::Cell: said = CellRefusal(c.typed); break;
      case Typed::Row: said = RowRefusal(c.typed, c.rowType); break;
    }
    EXPECT_EQ(U(said), c.said == nullptr ? "" : U(c.said));
  }
}

// A name the symbol table, or the page's local variables, mark invalid is named by Compile as such,
// with why, instead of with what the operand's slot takes; a name no table holds is named as one
// that names nothing, and a duplicated name is named as one, which names whichever symbol has it once
// only one has it.
TEST(TypedRefusals, CompileSaysWhyASymbolNameIsInvalid) {
  struct Case {
    const char* type;
    int language;
    const wchar_t* symbol;  // a global symbol at the first input; null: none
    bool twice;             // and another of the same name at the second
    const wchar_t* local;   // a variable of the subroutine; null: none
    const wchar_t* line;    // the subroutine's first line, typed; a coil follows
    const wchar_t* said;    // how the report's refusal of the line begins
  };
  const std::vector<Case> cases = {
      {kCm3, kEn, L"电机", false, nullptr, L"LD  电机",
       L"LD bit 电机 (the symbol name is not valid: 电 is not one of the characters a name may hold, the letters A to "
       L"Z and a to z, the digits 0 to 9 and the underscore _)"},
      {kCm3, kZh, L"电机", false, nullptr, L"LD  电机",
       L"LD bit 电机 (符号名无效：“电”不是符号名可用的字符，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _)"},
      {kCm3, kEn, nullptr, false, L"电机", L"LD  #电机",
       L"LD bit #电机 (the symbol name is not valid: 电 is not one of the characters a name may hold, the letters A to "
       L"Z and a to z, the digits 0 to 9 and the underscore _)"},
      {kCm3, kEn, L"Pump", true, nullptr, L"LD  Pump",
       L"LD bit Pump (the symbol name is not valid: another symbol has the same name; Pump will name whichever "
       L"symbol has the name once only one has it)"},
      {kFx, kEn, L"电机", false, nullptr, L"LD  电机",
       L"LD S 电机 (the symbol name is not valid: 电 is not one of the characters a name may hold, the letters A to Z "
       L"and a to z, the digits 0 to 9 and the underscore _)"},
      {kFx, kZh, L"3Start", false, nullptr, L"LD  3Start",
       L"LD S 3Start (符号名无效：符号名不能以数字开头，只能包含字母 A～Z、a～z、数字 0～9 和下划线 _)"},
      // No table holds the name: it names nothing.
      {kFx, kEn, nullptr, false, nullptr, L"LD  电机", L"LD S 电机 (电机 is no address of this PLC and no symbol)"},
      // An operand not written yet is no name: what its slot takes goes there.
      {kCm3, kEn, nullptr, false, nullptr, L"LD  ???", L"LD bit ??? (I0.0 ~ I"},
      {kFx, kZh, nullptr, false, nullptr, L"LD  ???", L"LD S ??? (X000 ~ X377, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + U(c.line) + (c.language == kZh ? " (Chinese)" : ""));
    testsupport::ShippedEnvironment shipped(c.type, c.language);
    Project& project = CurrentProject();
    FillDefaultSymbolTables(project.Symbols);
    project.Program.FillDefaultProgramBlocks();
    const bool fx = project.MemoryAreas.FxMode != 0;
    if (c.symbol != nullptr) {
      ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 0, c.symbol));
      ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 0, fx ? L"X000" : L"I0.0"));
    }
    if (c.twice) {
      ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 1, c.symbol));
      ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 1, fx ? L"X001" : L"I0.1"));
    }
    ProgramBlock& program = project.Program;
    ASSERT_FALSE(program.SubroutineTable.Working.empty());
    const int key = program.SubroutineTable.Working.begin()->first;
    ProgramPage& page = program.GetProgramPage(key);
    if (c.local != nullptr) {
      ASSERT_FALSE(page.LocalVars.empty());
      page.LocalVars[0].Name = c.local;
      NormalizeLocalVarTable(program, key, project.Symbols);
    }
    PageViewState state;
    std::vector<StlLine> lines(2);
    ASSERT_TRUE(ParseStlLine(c.line, lines[0], state));
    ASSERT_TRUE(ParseStlLine(fx ? L"OUT  Y000" : L"=  Q0.0", lines[1], state));
    Network network;
    network.Kind = kNetworkStl;
    network.Lines = lines;
    program.ViewMode = kViewModeStl;
    page.ViewState.ViewMode = kViewModeStl;
    page.UndoLog.Networks = {network};
    CompileReport report;
    BinaryImage image;
    EncodeProgramBlocks(report, image);
    std::wstring found;
    for (const std::wstring& line : report.Lines) {
      const size_t at = line.find(L"\r\n  ");
      if (at != std::wstring::npos) found = line.substr(at + 4);
    }
    EXPECT_EQ(U(found.substr(0, std::wstring(c.said).size())), U(c.said)) << U(found);
    if (c.symbol == nullptr && c.local == nullptr) {
      EXPECT_EQ(found.find(L"symbol name"), std::wstring::npos) << U(found);
    }
  }
}

}  // namespace
}  // namespace Brenno
