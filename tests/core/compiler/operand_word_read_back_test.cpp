// Operand words that no compiler of the workbench writes, built by hand at the edges of the
// operand formats of the shipped types: other widths of a region, regions the slot does not
// name, digit groups, index registers and constant references the text cannot carry. An upload
// reads each instruction so that it compiles back to its words (a constant by its value, an
// address through another region over the same memory), or so that Compile All names the
// operand, or it refuses the instruction and says which operand and why. Only what earlier
// versions wrote reads back otherwise, as those versions meant it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/instruction_words.h"
#include "core/convert/stl_analysis.h"
#include "core/convert/stl_generation.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/link/upload_job.h"
#include "core/program/stl_line.h"
#include "core/project/project.h"
#include "platform/text_codec.h"
#include "support/hex_words.h"
#include "support/shipped_catalog.h"

namespace {

using namespace Brenno;
using Words = std::vector<uint32_t>;

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

enum class Outcome {
  ReadsBack,  // compiles back to `compiled` (the words themselves when it is empty)
  Named,      // Compile All refuses the operand with `said`
  Refused,    // the upload refuses the instruction, saying `said`
};

struct Case {
  Words words;      // head word, then the operand words
  Words constants;  // the image's constant table
  Outcome outcome;
  std::wstring line;  // the statement the words read as (ReadsBack, Named)
  std::wstring said;  // the refusal's detail line (Named, Refused)
  Words compiled = {};
};

const Case kFxCases[] = {
    // The four of the report: a double word with an index register where ADD reads a word; a
    // counter's value where LD reads its contact; digit groups on a bit.
    {{0x0038001Du, 0x00000588u, 0x0000560Du, 0x00200588u}, {}, Outcome::Refused, {},
     L"ADD S2 D4000Z5 is a double word of D4000 ~ D7998, which the instruction does not take (operand word 0000560D)"},
    {{0x2FFF000Du, 0x00000488u}, {}, Outcome::Refused, {},
     L"LD S C0 is a word of C0 ~ C199, which the instruction does not take (operand word 00000488)"},
    {{0x6FFF000Du, 0x00070370u}, {}, Outcome::Refused, {},
     L"OR S M8007 compiles to 00070300, not to the operand word 00070370 the PLC holds"},
    // An index register in a plain value's word; an index register register on a counter's
    // contact, which LD does not take.
    {{0x2FFF000Du, 0x00005000u}, {}, Outcome::Refused, {},
     L"LD S X000 compiles to 00000000, not to the operand word 00005000 the PLC holds"},
    {{0x2FFF000Du, 0x00005281u}, {}, Outcome::Refused, {},
     L"LD S 00005281: the operand word names no address"},
    // Four bits where LD reads one, read as written before and named; not read now.
    {{0x2FFF000Du, 0x00000008u}, {}, Outcome::Refused, {},
     L"LD S K1X000 is a word of K4X000 ~ K4X360, which the instruction does not take (operand word 00000008)"},
    // The index registers are double words four bytes apart: a word at byte 2 is no Z register.
    {{0x00280015u, 0x00000588u, 0x00100688u}, {}, Outcome::Refused, {},
     L"MOV D Z0 compiles to 00000688, not to the operand word 00100688 the PLC holds"},
    // A head word with bits its layout leaves 0.
    {{0x3FFF400Du, 0x00000000u}, {}, Outcome::Refused, {},
     L"LDI compiles to the head word 3FFF000D, not to 3FFF400D the PLC holds"},
    // A word that names no address at all.
    {{0x2FFF000Du, 0x00000F80u}, {}, Outcome::Refused, {}, L"LD S 00000F80: the operand word names no address"},
    // Constants: digit groups, a bit or an index register in a reference; a double-word
    // reference where FOR reads a word, a word where DCMP reads two.
    {{0x06FF0015u, 0x00000408u, 0x000009A8u}, {100}, Outcome::Refused, {},
     L"OUT K K100 compiles to 00000988, not to the operand word 000009A8 the PLC holds"},
    {{0x06FF0015u, 0x00000408u, 0x00010988u}, {100}, Outcome::Refused, {},
     L"OUT K K100 compiles to 00000988, not to the operand word 00010988 the PLC holds"},
    {{0x06FF0015u, 0x00000408u, 0x00004988u}, {100}, Outcome::Refused, {},
     L"OUT K K100 compiles to 00000988, not to the operand word 00004988 the PLC holds"},
    {{0x0020000Du, 0x0000098Cu}, {5}, Outcome::Refused, {},
     L"FOR S K5 compiles to 00000988, not to the operand word 0000098C the PLC holds"},
    {{0x0025001Du, 0x00000988u, 0x0000007Cu, 0x00000080u}, {5}, Outcome::Refused, {},
     L"DCMP S1 K5 compiles to 0000098C, not to the operand word 00000988 the PLC holds"},
    // A constant that refers past the table, and into the middle of an entry.
    {{0x0020000Du, 0x00200988u}, {5}, Outcome::Refused, {},
     L"FOR S 00200988: the operand word names no constant of the table"},
    {{0x0020000Du, 0x00100988u}, {5}, Outcome::Refused, {},
     L"FOR S 00100988: the operand word names no constant of the table"},
    // The text of a refused operand must stand for the whole word: M8000 with digit groups.
    {{0xCFFF000Du, 0x00000330u}, {}, Outcome::Refused, {},
     L"OUT D M8000 cannot stand for the operand word 00000330 the PLC holds"},

    // Read back as they stand; a word-wide constant by the word it reads, as one earlier version
    // wrote K-1 (all 32 bits set) where the compiler now writes its 16 bits.
    {{0x06FF0015u, 0x00000408u, 0x00000988u}, {100}, Outcome::ReadsBack, L"OUT  T0, K100", {}},
    {{0x0024001Du, 0x00000988u, 0x00000038u, 0x00000080u}, {0xFFFFFFFFu}, Outcome::ReadsBack, L"CMP  K-1, K4X000, Y000",
     {}, {0x0024001Du, 0x00200988u, 0x00000038u, 0x00000080u}},
    {{0x00280015u, 0x0000560Du & ~4u, 0x00200588u}, {}, Outcome::ReadsBack, L"MOV  D4000Z5, D2", {}},
    // D4000 in the first region of the data registers, where one earlier version wrote it: the
    // same memory as in the region that now holds it.
    {{0x00280015u, 0xFA000588u, 0x00000588u}, {}, Outcome::ReadsBack, L"MOV  D4000, D0", {},
     {0x00280015u, 0x00000608u, 0x00000588u}},
    // What earlier versions wrote: the set value of a 32-bit counter as one data register (the
    // pair it counts to now) or as a one-word constant, a 16-bit timer's set value as a
    // double-word constant, ASC's characters as one word.
    {{0x06FF0015u, 0x0000050Cu, 0x00A00588u}, {}, Outcome::ReadsBack, L"OUT  C200, D10", {},
     {0x06FF0015u, 0x0000050Cu, 0x00A0058Cu}},
    {{0x06FF0015u, 0x0000050Cu, 0x00000988u}, {40000}, Outcome::ReadsBack, L"OUT  C200, K40000", {},
     {0x06FF0015u, 0x0000050Cu, 0x0000098Cu}},
    {{0x06FF0015u, 0x00000408u, 0x0000098Cu}, {100}, Outcome::ReadsBack, L"OUT  T0, K100", {},
     {0x06FF0015u, 0x00000408u, 0x00000988u}},
    {{0x00A80015u, 0x00000988u, 0x00000408u}, {0xFFFFu}, Outcome::ReadsBack, L"ASC  H0000FFFF, T0", {},
     {0x00A80015u, 0x0000098Cu, 0x00000408u}},
    // A wider data register or an index register on a counter's set value is none of those.
    {{0x06FF0015u, 0x00000408u, 0x0000058Cu}, {}, Outcome::Refused, {},
     L"OUT K D0 compiles to 00000588, not to the operand word 0000058C the PLC holds"},

    // Named by Compile All as they stand: an index register on a pulse output, as earlier
    // versions wrote it; a special relay the PLC sets; a set value outside the timer's range.
    {{0x0082001Du, 0x00000988u, 0x00000588u, 0x00001081u}, {1000}, Outcome::Named, L"PLSY  K1000, D0, Y000Z1",
     L"PLSY D Y000Z1 (Y000 ~ Y001): write Y000 (no index register here)"},
    {{0xCFFF000Du, 0x00000300u}, {}, Outcome::Named, L"OUT  M8000",
     L"OUT D M8000 (M0 ~ M3071, M8010, M8015 ~ M8019, M8023 ~ M8028, M8030 ~ M8059, M8070 ~ M8255)"},
    {{0x06FF0015u, 0x00000408u, 0x00000988u}, {0}, Outcome::Named, L"OUT  T0, K0", L"OUT K K0 (K1 ~ K32767)"},
    // A timer's set value of 65535 as an earlier version wrote it, in a double word: the number it
    // holds, not the K-1 its low word reads.
    {{0x06FF0015u, 0x00000408u, 0x0000098Cu}, {0xFFFFu}, Outcome::Named, L"OUT  T0, K65535", L"OUT K K65535 (K1 ~ K32767)"},
};

const Case kCm3Cases[] = {
    // The fourth of the report: the accumulator as a byte where MOVW reads a word.
    {{0x08020204u, 0x000001B1u, 0x00000241u}, {}, Outcome::Refused, {},
     L"MOVW IN AC0 is a byte of AC0 ~ AC3, which the instruction does not take (operand word 000001B1)"},
    // A timer's value where LD reads the timer bit; a byte where it reads a bit (read as written
    // before); a bit position in a word.
    {{0x01010104u, 0x00000281u}, {}, Outcome::Refused, {},
     L"LD bit T0 is a word of T0 ~ T255, which the instruction does not take (operand word 00000281)"},
    {{0x01010104u, 0x00000101u}, {}, Outcome::Refused, {},
     L"LD bit IB0 is a byte of IB0 ~ IB15, which the instruction does not take (operand word 00000101)"},
    {{0x08020204u, 0x00001241u, 0x00000241u}, {}, Outcome::Refused, {},
     L"MOVW IN 00001241: the operand word names no address"},
    // A high-speed counter as the output of a real operation, which no version took.
    {{0x06010304u, 0x00000341u, 0x00040341u, 0x000003C1u}, {}, Outcome::Refused, {},
     L"+R OUT HC0 is a double word of HC0 ~ HC5, which the instruction does not take (operand word 000003C1)"},
    // Constants: a word-wide reference where MOVD reads a double word, a reference with a bit.
    {{0x08030204u, 0x000002F1u, 0x00000341u}, {1}, Outcome::Refused, {},
     L"MOVD IN 16#00000001 compiles to 000003F1, not to the operand word 000002F1 the PLC holds"},
    {{0x08030204u, 0x000013F1u, 0x00000341u}, {1}, Outcome::Refused, {},
     L"MOVD IN 16#00000001 compiles to 000003F1, not to the operand word 000013F1 the PLC holds"},

    // A real no text writes.
    {{0x08040204u, 0x000003F1u, 0x00080341u}, {0x7FC00001u}, Outcome::Refused, {},
     L"MOVR IN nan cannot stand for the constant 7FC00001 the PLC holds"},

    {{0x01010104u, 0x00000001u}, {}, Outcome::ReadsBack, L"LD  I0.0", {}},
    {{0x08030204u, 0x000003F1u, 0x000003B1u}, {7}, Outcome::ReadsBack, L"MOVD  16#00000007, AC0", {}},
    // A counter value as the source of a real operation, as the first version wrote it.
    {{0x08040204u, 0x000003C1u, 0x00080341u}, {}, Outcome::Named, L"MOVR  HC0, VD8",
     L"MOVR IN HC0 (ID0 ~ ID12, QD0 ~ QD12, AQ0 ~ AQ31, VD0 ~ VD10236, MD0 ~ MD28, SMD0 ~ SMD252, AC0 ~ AC3, SD0 ~ SD28, "
     L"LD0 ~ LD60)"},
};

std::wstring LineText(const std::vector<StlElement>& elements) {
  std::vector<StlLine> lines;
  FormatStlLines(CurrentProject().Instructions, elements, lines);
  std::wstring text;
  if (lines.size() == 1) FormatStlLine(lines[0], text);
  return text;
}

// The detail line of an error: the line after the first, before the instruction words.
std::wstring Detail(const ExceptionError& error) {
  const std::wstring message = error.Message();
  const size_t begin = message.find(L"\r\n  ");
  if (begin == std::wstring::npos) return {};
  const size_t end = message.find(L"\r\n  ", begin + 4);
  return message.substr(begin + 4, end == std::wstring::npos ? std::wstring::npos : end - begin - 4);
}

void Check(const Case& c) {
  const std::string words = testsupport::HexWords(c.words);
  std::vector<StlElement> elements;
  try {
    DecodeInstructions(elements, c.constants, c.words);
  } catch (const ExceptionParseBinaryError& error) {
    EXPECT_EQ(c.outcome, Outcome::Refused) << words << ": " << U(error.Message());
    EXPECT_EQ(U(Detail(error)), U(c.said)) << words;
    EXPECT_TRUE(error.Message().ends_with(L"instruction words " + platform::FromUtf8Lossy(words))) << words;
    return;
  }
  ASSERT_NE(c.outcome, Outcome::Refused) << words << " reads as " << U(LineText(elements));
  EXPECT_EQ(U(LineText(elements)), U(c.line)) << words;
  // Compiled as Compile All compiles the line, with the constants where the image has them (a
  // value the table lacks goes after them).
  std::vector<StlLine> lines;
  FormatStlLines(CurrentProject().Instructions, elements, lines);
  std::vector<StlElement> again;
  ParseStlLines(CurrentProject().Instructions, lines, again);
  BinaryImage image;
  image.ProgramConsts = c.constants;
  Words compiled;
  try {
    EncodeInstructions(image, again, compiled);
  } catch (const ExceptionError& error) {
    EXPECT_EQ(c.outcome, Outcome::Named) << words << ": " << U(error.Message());
    EXPECT_EQ(U(Detail(error)), U(c.said)) << words;
    return;
  }
  EXPECT_EQ(c.outcome, Outcome::ReadsBack) << words;
  EXPECT_EQ(testsupport::HexWords(compiled), testsupport::HexWords(c.compiled.empty() ? c.words : c.compiled));
}

TEST(OperandWordReadBack, FxBoundaryWordsReadBackAreNamedOrAreRefusedSayingWhy) {
  testsupport::ShippedEnvironment shipped("CPU-Feldrin-FX", kLanguageEnglish);
  for (const Case& c : kFxCases) Check(c);
}

TEST(OperandWordReadBack, Cm3BoundaryWordsReadBackAreNamedOrAreRefusedSayingWhy) {
  testsupport::ShippedEnvironment shipped("CPU-Feldrin-CM3", kLanguageEnglish);
  for (const Case& c : kCm3Cases) Check(c);
}

// An upload of such words fails with "Parse Binary Error" naming the page, the network, the
// operand and the words, in the language of the workbench.
TEST(OperandWordReadBack, AnUploadSaysWhichOperandItCannotReadBack) {
  const std::wstring english =
      L"Parse Binary Error"
      L"\r\n  MAIN (INT0), NETWORK 1: Parse Program Block (Instruction) Error"
      L"\r\n  ADD S2 D4000Z5 is a double word of D4000 ~ D7998, which the instruction does not take (operand word "
      L"0000560D)"
      L"\r\n  instruction words 0038001D 00000588 0000560D 00200588"
      L"\r\n  MAIN (INT0), NETWORK 2: Parse Program Block (Instruction) Error"
      L"\r\n  OR S M8007 compiles to 00070300, not to the operand word 00070370 the PLC holds"
      L"\r\n  instruction words 6FFF000D 00070370"
      L"\r\n  MAIN (INT0), NETWORK 3: Parse Program Block (Instruction) Error"
      L"\r\n  OUT D M8000 cannot stand for the operand word 00000330 the PLC holds"
      L"\r\n  instruction words CFFF000D 00000330";
  const std::wstring chinese =
      L"解析数据错误"
      L"\r\n  MAIN (INT0)，网络 1：解析程序块(指令)错误"
      L"\r\n  ADD S2 D4000Z5 为 D4000 ~ D7998 中的双字，该指令不取此操作数（操作数字 0000560D）"
      L"\r\n  指令字 0038001D 00000588 0000560D 00200588"
      L"\r\n  MAIN (INT0)，网络 2：解析程序块(指令)错误"
      L"\r\n  OR S M8007 编译为 00070300，而非 PLC 中的操作数字 00070370"
      L"\r\n  指令字 6FFF000D 00070370"
      L"\r\n  MAIN (INT0)，网络 3：解析程序块(指令)错误"
      L"\r\n  OUT D M8000 无法表示 PLC 中的操作数字 00000330"
      L"\r\n  指令字 CFFF000D 00000330";
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    testsupport::ShippedEnvironment shipped("CPU-Feldrin-FX", language);
    BinaryImage image;
    image.ProgramInstructions[0] = {4, 0x2FFF000Du, 0x00000000u,                            // LD X000
                                    4, 0x0038001Du, 0x00000588u, 0x0000560Du, 0x00200588u,  // ADD D0, D4000Z5, D2
                                    4, 0x6FFF000Du, 0x00070370u,                            // OR M8007
                                    4, 0xCFFF000Du, 0x00000330u};                           // OUT M8000
    image.ProgramInstructions[0x10000] = {4};
    try {
      DecodeImageIntoCurrentProject(image, false);
      ADD_FAILURE() << "accepted";
    } catch (const ExceptionParseBinaryError& error) {
      EXPECT_EQ(U(error.Message()), U(language == kLanguageEnglish ? english : chinese));
    }
  }
}

}  // namespace
