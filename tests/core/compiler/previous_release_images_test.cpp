// Images compiled by the earlier releases (tests/fixtures/previous_release/images), as a PLC they
// programmed holds them: a program of each shipped type with every instruction of that release's
// catalog, and data blocks with a row of every data type at the ends of every region beside
// instructions on the same addresses, with the words each release compiled. They decode, as an
// upload decodes them, to the program and data they were compiled from, and compile back to the
// same words. What reads or compiles otherwise now is listed per image with the reason; a line the
// compiler now refuses is named in the compile report with its operand (a call, with the
// subroutine the image does not hold), and compiles to the old words but for that operand (that
// call) once it is mended; what compiles otherwise than some release compiled it is named in a
// warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/instruction_words.h"
#include "core/env/language.h"
#include "core/env/operand_word.h"
#include "core/env/page_names.h"
#include "core/link/upload_job.h"
#include "core/program/compile_report.h"
#include "core/program/page_view_state.h"
#include "core/program/stl_line.h"
#include "core/project/data_block_table.h"
#include "core/project/project.h"
#include "platform/text_codec.h"
#include "support/hex_words.h"
#include "support/previous_release_images.h"
#include "support/shipped_catalog.h"
#include "support/test_paths.h"

namespace {

using namespace Brenno;
using testsupport::HexWords;
using testsupport::ImageFile;
using testsupport::ReadImageFile;

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

// A statement of the earlier release and what it reads as now.
struct Change {
  std::string before;
  std::string now;
};

// Words of the network of a statement that compile otherwise now: the run `before` becomes `now`.
struct WordChange {
  std::string statement;
  std::string before;
  std::string now;
};

// A statement the compiler now refuses: the detail the compile report gives it, the statement as
// a user mends it, and how that changes its words.
struct Refusal {
  std::string statement;
  std::string detail;
  std::string mended;
  std::string before;
  std::string now;
  // Named only once the refusal before it in its network is mended (a network is refused for its
  // first refused statement).
  bool behindAnother = false;
};

struct ImageCase {
  const char* name;
  const char* type;
  // Decoded statements that read otherwise now; every other one reads as it was written.
  std::vector<Change> text;
  std::vector<WordChange> words;
  std::vector<Refusal> refused;
  // What the warnings of Compile All say, in order.
  std::vector<std::string> warned = {};
  // The release compiled D4000 to D4095 in the first region of the data registers.
  bool d4000InFirstRegion = false;
  // The release wrote the values of integer data rows as bare decimal numbers; they read with K.
  bool decimalsWithoutK = false;
};

// The set value of a 32-bit counter in a data register: a word then, the register pair now (as
// DMOV reads it).
const std::vector<WordChange> kFxCounterPresets = {
    {"OUT  C200, D10", "00A00588", "00A0058C"},
    {"OUT  C255, D100", "06400588", "0640058C"},
};

// The pulse outputs and the speed input took an index register; they now name the addresses they
// take. Mended, the operand is the address alone.
const std::vector<Refusal> kFxIndexedOutputs = {
    {"PLSY  K1000, D0, Y000Z1", "PLSY D Y000Z1 (Y000 ~ Y001): write Y000 (no index register here)",
     "PLSY  K1000, D0, Y000", "00001081", "00000080"},
    {"PLSY  K1000, D0, Y000V1", "PLSY D Y000V1 (Y000 ~ Y001): write Y000 (no index register here)",
     "PLSY  K1000, D0, Y000", "00009081", "00000080"},
    {"DPLSY  K1000, D0, Y001Z1", "DPLSY D Y001Z1 (Y000 ~ Y001): write Y001 (no index register here)",
     "DPLSY  K1000, D0, Y001", "00011081", "00010080"},
    {"PLSR  K1000, K100, K10, Y002Z5", "PLSR D Y002Z5 (Y000 ~ Y001)", "PLSR  K1000, K100, K10, Y000", "00025081",
     "00000080"},
    {"DPLSR  K1000, K100, K10, Y000V3", "DPLSR D Y000V3 (Y000 ~ Y001): write Y000 (no index register here)",
     "DPLSR  K1000, K100, K10, Y000", "0000B081", "00000080"},
    {"PWM  K100, K200, Y000Z1", "PWM D Y000Z1 (Y000 ~ Y001): write Y000 (no index register here)",
     "PWM  K100, K200, Y000", "00001081", "00000080"},
    {"SPD  X000Z1, K100, D0", "SPD S1 X000Z1 (X000 ~ X005): write X000 (no index register here)",
     "SPD  X000, K100, D0", "00001001", "00000000"},
};

// The first release took counter values and analog input channels as the sources of real
// operations, which read real numbers; mended, the source is a real in V memory.
const std::vector<Refusal> kCm3IntegerSources = {
    {"+R  HC0, VD0, VD4",
     "+R IN1 HC0 (ID0 ~ ID12, QD0 ~ QD12, AQ0 ~ AQ31, VD0 ~ VD10236, MD0 ~ MD28, SMD0 ~ SMD252, AC0 ~ AC3, SD0 ~ SD28, "
     "LD0 ~ LD60)",
     "+R  VD100, VD0, VD4", "000003C1", "00640341"},
    {"MOVR  AI0, VD8",
     "MOVR IN AI0 (ID0 ~ ID12, QD0 ~ QD12, AQ0 ~ AQ31, VD0 ~ VD10236, MD0 ~ MD28, SMD0 ~ SMD252, AC0 ~ AC3, SD0 ~ SD28, "
     "LD0 ~ LD60)",
     "MOVR  VD100, VD8", "00000321", "00640341"},
};

// Compile All says of each set value of a 32-bit counter in one data register that it is the
// register pair now.
std::string CounterPairWarning(const std::string& low, const std::string& high) {
  return "OUT K " + low + " is read as the double word " + low + ", " + high + "; some earlier versions compiled the word " +
         low + " alone";
}
const std::vector<std::string> kFxCounterPresetWarnings = {CounterPairWarning("D10", "D11"),
                                                           CounterPairWarning("D100", "D101")};

// HSCS took any interrupt pointer as its output then; it takes those of the high-speed counters
// now. Mended, the output is I010. The pointers at the two ends of the region stand in one network.
std::vector<Refusal> HscsOutputs() {
  std::vector<Refusal> refusals;
  for (const auto& [first, firstWord, last, lastWord] :
       {std::tuple{"I000", "00000804", "I899", "1C180804"}, {"I001", "00080804", "I898", "1C100804"},
        {"I002", "00100804", "I897", "1C080804"}}) {
    for (const auto& [pointer, word, behind] : {std::tuple{first, firstWord, false}, {last, lastWord, true}}) {
      refusals.push_back({std::string("HSCS  K4X000, C200, ") + pointer,
                          std::string("HSCS D ") + pointer + " (I010, I020, I030, I040, I050, I060)",
                          "HSCS  K4X000, C200, I010", word, "00500804", behind});
    }
  }
  return refusals;
}

// The set value of every 32-bit counter of the regions images is D0: a word then, the pair now.
std::vector<WordChange> CounterPresetsOfD0(const std::vector<const char*>& counters) {
  std::vector<WordChange> changes;
  for (const char* counter : counters) changes.push_back({std::string("OUT  ") + counter + ", D0", "00000588", "0000058C"});
  return changes;
}
const std::vector<WordChange> kFxRegionsCounterPresets =
    CounterPresetsOfD0({"C200", "C254", "C201", "C253", "C202", "C252", "C203", "C251"});
std::vector<std::string> CounterPairWarnings(size_t count) {
  return std::vector<std::string>(count, CounterPairWarning("D0", "D1"));
}

// The dotted address of EXIO is stored as its number, and decodes as that number.
const Change kIpAddress = {"EXIO  192.168.1.5, IB0", "EXIO  3232235781, IB0"};

std::vector<WordChange> Joined(std::vector<WordChange> first, const std::vector<WordChange>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<ImageCase>& Cases() {
  static const std::vector<ImageCase> cases = {
      // ASC took its characters as a word constant; they are a double word now, shown in hex.
      {"fx_9452da2", "CPU-Feldrin-FX", {{"ASC  K1, T0", "ASC  H00000001, T0"}},
       Joined(kFxCounterPresets, {{"ASC  H00000001, T0", "00000988", "0000098C"}}), kFxIndexedOutputs,
       kFxCounterPresetWarnings},
      {"fx_35851e0", "CPU-Feldrin-FX", {}, kFxCounterPresets, kFxIndexedOutputs, kFxCounterPresetWarnings},
      // Counts, labels, events and loop numbers were written in hexadecimal; they are decimal
      // numbers now.
      {"cm3_9452da2",
       "CPU-Feldrin-CM3",
       {{"NOP  16#01", "NOP  1"},
        {"FND  IW0, IW0, IW0, 16#01", "FND  IW0, IW0, IW0, 1"},
        {"NETR  IB0, 16#01", "NETR  IB0, 1"},
        {"NETW  IB0, 16#01", "NETW  IB0, 1"},
        {"XMT  IB0, 16#01", "XMT  IB0, 1"},
        {"RCV  IB0, 16#01", "RCV  IB0, 1"},
        {"GPA  16#01, IB0", "GPA  1, IB0"},
        {"SPA  IB0, 16#01", "SPA  IB0, 1"},
        kIpAddress,
        {"JMP  16#0001", "JMP  1"},
        {"LBL  16#0001", "LBL  1"},
        {"ATCH  16#01, 16#01", "ATCH  1, 1"},
        {"DTCH  16#01", "DTCH  1"},
        {"PID  IB0, 16#01", "PID  IB0, 1"},
        {"HDEF  16#01, 16#01", "HDEF  1, 1"},
        {"HSC  16#01", "HSC  1"},
        {"PLS  16#01", "PLS  1"}},
       {},
       kCm3IntegerSources},
      {"cm3_35851e0", "CPU-Feldrin-CM3", {kIpAddress}, {}, {}},
      {"fx_4307d43", "CPU-Feldrin-FX", {}, {}, {}, kFxCounterPresetWarnings},
      {"cm3_4307d43", "CPU-Feldrin-CM3", {kIpAddress}, {}, {}},
      // Data rows at the ends of every region, and instructions on their addresses.
      {"fx_9452da2_regions", "CPU-Feldrin-FX", {}, kFxRegionsCounterPresets, {}, CounterPairWarnings(8), false, true},
      {"fx_35851e0_regions", "CPU-Feldrin-FX", {}, kFxRegionsCounterPresets, HscsOutputs(), CounterPairWarnings(8),
       true},
      {"cm3_9452da2_regions", "CPU-Feldrin-CM3", {}, {}, {}},
      {"cm3_35851e0_regions", "CPU-Feldrin-CM3", {}, {}, {}},
      {"fx_4307d43_regions", "CPU-Feldrin-FX", {}, {}, {}, CounterPairWarnings(0)},
      {"cm3_4307d43_regions", "CPU-Feldrin-CM3", {}, {}, {}},
  };
  return cases;
}

// The words of an image, one line per data page that holds rows, constant table, argument page
// and network:
// "data <key> : <words>", "consts : <words>", "args <key> : <words>", "code <key> <n> : <words>".
std::vector<std::string> DescribeWords(const BinaryImage& image) {
  std::vector<std::string> out;
  for (const auto& [key, words] : image.DataPages) {
    if (!words.empty()) out.push_back("data " + std::to_string(key) + " : " + HexWords(words));
  }
  out.push_back("consts : " + HexWords(image.ProgramConsts));
  for (const auto& [key, words] : image.ProgramArguments) out.push_back("args " + std::to_string(key) + " : " + HexWords(words));
  const uint32_t separator = NetworkSeparatorWord(CurrentProject().MemoryAreas.FxMode);
  for (const auto& [key, words] : image.ProgramInstructions) {
    std::vector<uint32_t> network;
    int n = 0;
    for (size_t i = 0; i <= words.size(); ++i) {
      if (i > 0 && (i == words.size() || words[i] == separator)) {
        out.push_back("code " + std::to_string(key) + " " + std::to_string(n++) + " : " + HexWords(network));
        network.clear();
      }
      if (i < words.size()) network.push_back(words[i]);
    }
  }
  return out;
}

// The lines that differ, named by their place, instead of both lists whole.
void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i;
  }
}

// The data rows and the program of the current project as the file lists them (the empty rows of
// a data block the upload did not fill left out).
std::vector<std::string> DescribeProgram(const Project& project) {
  std::vector<std::string> out;
  for (const auto& [key, page] : project.DataBlocks.Working) {
    for (size_t n = 0; n < page.Rows.size(); ++n) {
      const DataRow& row = page.Rows[n];
      if (row.Address.empty() && row.Value.empty()) continue;
      out.push_back("data " + std::to_string(key) + " " + std::to_string(n) + " " + std::to_string(row.Type) + " " +
                    U(row.Address) + " " + U(row.Value));
    }
  }
  for (const int key : project.Program.ListProgramBlockKeys()) {
    const auto& networks = project.Program.GetProgramPage(key).Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      out.push_back("network " + std::to_string(key) + " " + std::to_string(n));
      for (const StlLine& line : networks[n].Lines) {
        std::wstring text;
        FormatStlLine(line, text);
        out.push_back("  stl " + U(text));
      }
    }
  }
  return out;
}

// The image of the current data blocks and program, and the compile report.
BinaryImage CompileProgram(std::vector<std::wstring>& report) {
  BinaryImage image;
  CompileReport compile(true);
  EncodeDataBlocks(compile, image);
  EncodeProgramBlocks(compile, image);
  compile.PrintTotal();
  report = compile.Lines;
  return image;
}

// The program lines with the statements changed.
std::vector<std::string> Changed(std::vector<std::string> lines, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    const auto found = std::find(lines.begin(), lines.end(), "  stl " + change.before);
    EXPECT_NE(found, lines.end()) << "the earlier release had no " << change.before;
    if (found != lines.end()) *found = "  stl " + change.now;
  }
  return lines;
}

// The data lines with the integer values that are bare decimal numbers written with K.
std::vector<std::string> WithK(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    std::istringstream fields(line);
    std::string data, key, row, type, address, value;
    fields >> data >> key >> row >> type >> address >> value;
    if (data != "data" || type == "10" || value.empty() ||
        value.find_first_not_of("-0123456789") != std::string::npos) {
      continue;
    }
    line.insert(line.size() - value.size(), "K");
  }
  return lines;
}

// The word lines with the run of the statement's network changed; the statement is looked up
// in the program lines.
void ChangeWords(std::vector<std::string>& words, const std::vector<std::string>& program,
                 const std::string& statement, const std::string& before, const std::string& now) {
  std::string network;
  for (const std::string& line : program) {
    if (line.rfind("network ", 0) == 0) network = "code " + line.substr(8) + " : ";
    if (line != "  stl " + statement) continue;
    for (std::string& code : words) {
      const size_t at = code.rfind(before);
      if (code.rfind(network, 0) != 0 || at == std::string::npos) continue;
      code.replace(at, before.size(), now);
      return;
    }
  }
  ADD_FAILURE() << "no words " << before << " of " << statement;
}

// The image with the operand words of D4000 to D4095 in the region of D4000 to D7999, where they
// are compiled now: the release before compiled them in the first region of the data registers
// (slot 11, from its byte 8000 on), which reaches D4095; that of D4000 on (slot 12) comes first
// now. Both lie on the same memory.
BinaryImage WithD4000InItsOwnRegion(BinaryImage image) {
  const MemoryAreaManager& manager = CurrentProject().MemoryAreas;
  const auto move = [&](uint32_t& word, bool raw) {
    OperandFields fields;
    raw ? UnpackOperandWordRaw(word, manager, fields) : UnpackOperandWord(word, manager, fields);
    if (fields.slot != 11 || fields.byte < 8000) return;
    fields.slot = 12;
    fields.byte -= 8000;
    raw ? PackOperandWordRaw(word, manager, fields) : PackOperandWord(word, manager, fields);
  };
  for (auto& [key, words] : image.DataPages) {
    for (size_t i = 0; i < words.size(); i += 2) move(words[i], true);
  }
  const uint32_t separator = NetworkSeparatorWord(manager.FxMode);
  for (auto& [key, words] : image.ProgramInstructions) {
    for (size_t i = 0; i < words.size();) {
      if (words[i] == separator) {
        ++i;
        continue;
      }
      const size_t count = (words[i] >> 3) & 7;  // the FX head word's operand count
      for (size_t k = 1; k <= count && i + k < words.size(); ++k) {
        OperandFields fields;
        UnpackOperandWord(words[i + k], manager, fields);
        if (fields.slot != manager.ConstSlot) move(words[i + k], false);
      }
      i += 1 + count;
    }
  }
  return image;
}

// The position of the network of the statement in the program lines; past the end when there is
// none.
size_t NetworkOf(const std::vector<std::string>& program, const std::string& statement) {
  return static_cast<size_t>(std::find(program.begin(), program.end(), "  stl " + statement) - program.begin());
}

// The calls of the subroutines past SBR0, which the program of an image calls and the image does
// not hold (it holds the first subroutine of a new project): the releases compiled them, Compile
// All refuses them now. Mended, each calls SBR0 and compiles to its words. `words` are the image's
// (DescribeWords).
std::vector<Refusal> CallsOfSubroutinesNotHeld(const std::vector<std::string>& program,
                                               const std::vector<std::string>& words) {
  // The words of the statement's network after its separator.
  const auto wordsOf = [&](const std::string& statement) {
    const size_t at = NetworkOf(program, statement);
    if (at == 0 || at >= program.size()) return std::string();
    const std::string code = "code " + program[at - 1].substr(8) + " : ";
    for (const std::string& line : words) {
      if (line.rfind(code, 0) == 0) return line.substr(code.size() + 9);
    }
    return std::string();
  };
  std::vector<Refusal> refusals;
  const std::string first = wordsOf("SBR0");
  for (int n = 1; NetworkOf(program, "SBR" + std::to_string(n)) < program.size(); ++n) {
    const std::string call = "SBR" + std::to_string(n);
    EXPECT_FALSE(first.empty());
    refusals.push_back({call, "the project has no subroutine SBR_" + std::to_string(n), "SBR0", wordsOf(call), first});
  }
  return refusals;
}

class PreviousReleaseImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PreviousReleaseImage, DecodesToItsProgramAndCompilesBackToItsWords) {
  const ImageCase& c = GetParam();
  testsupport::ShippedEnvironment shipped(c.type, kLanguageEnglish);
  shipped.Env().Config.SymbolicAddr = 0;  // subroutine calls by their address, as written
  const ImageFile file = ReadImageFile(c.name);
  ASSERT_FALSE(file.program.empty());

  try {
    DecodeImageIntoCurrentProject(file.image, false);
  } catch (const ExceptionError& error) {
    FAIL() << U(error.Message());
  }
  const std::vector<std::string> program = Changed(c.decimalsWithoutK ? WithK(file.program) : file.program, c.text);
  ExpectSameLines(DescribeProgram(CurrentProject()), program);
  // What the compiler refuses now, in the order of the program.
  std::vector<Refusal> refused = c.refused;
  for (Refusal& call : CallsOfSubroutinesNotHeld(program, DescribeWords(file.image))) refused.push_back(std::move(call));
  std::stable_sort(refused.begin(), refused.end(), [&](const Refusal& a, const Refusal& b) {
    return NetworkOf(program, a.statement) < NetworkOf(program, b.statement);
  });

  // Compile All names every statement the compiler now refuses, with its operand and what it
  // takes.
  std::vector<std::wstring> report;
  CompileProgram(report);
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  for (const std::wstring& line : report) {
    if (line.find(L"    Error : ") != std::wstring::npos) errors.push_back(U(line.substr(line.find(L"\r\n  ") + 4)));
    const size_t warning = line.find(L"    Warning : ");
    if (warning != std::wstring::npos) warnings.push_back(U(line.substr(warning + 14)));
  }
  std::vector<std::string> named;
  for (const Refusal& refusal : refused) {
    if (!refusal.behindAnother) named.push_back(refusal.detail);
  }
  EXPECT_EQ(errors, named);
  EXPECT_EQ(warnings, c.warned);

  // Mended, the program compiles to the words of the earlier release but for what changed.
  std::vector<std::string> expected =
      DescribeWords(c.d4000InFirstRegion ? WithD4000InItsOwnRegion(file.image) : file.image);
  for (const WordChange& change : c.words) ChangeWords(expected, program, change.statement, change.before, change.now);
  for (const Refusal& refusal : refused) {
    ChangeWords(expected, program, refusal.statement, refusal.before, refusal.now);
    for (Network& network : CurrentProject().Program.GetProgramPage(kMainProgramKey).UndoLog.Networks) {
      for (StlLine& line : network.Lines) {
        std::wstring text;
        FormatStlLine(line, text);
        PageViewState page;
        if (U(text) == refusal.statement) {
          ASSERT_TRUE(ParseStlLine(platform::FromUtf8Lossy(refusal.mended), line, page));
        }
      }
    }
  }
  ExpectSameLines(DescribeWords(CompileProgram(report)), expected);
  ASSERT_FALSE(report.empty());
  std::string lines;
  for (const std::wstring& line : report) lines += U(line) + "\n";
  EXPECT_EQ(U(report.back()), "Total 0 Error(s)") << lines;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PreviousReleaseImage, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

}  // namespace
