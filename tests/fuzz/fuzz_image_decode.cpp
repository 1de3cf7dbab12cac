// Binary images uploaded from a PLC: the data, system and program decoders rebuild a project of
// a fixture type (FxMode 0 "TypeA" or FxMode 1 "TypeFx") or a shipped type ("CPU-Feldrin-CM3",
// "CPU-Feldrin-FX") from whatever words arrive. They must count every bad page or network in the
// report and never throw out of the middle. An image they accept must compile back to the words
// it came from: each data page, system page and argument page, and each instruction, whose
// operand words come back as they were (a constant by the number its reference reads, wherever
// the table holds it; an address, of an instruction or a data row, through another region over
// the same memory) unless the compile report names the instruction. What earlier versions wrote comes back as they meant it: the
// one-word set value of a 32-bit counter as the register pair, and a constant of another width
// where another definition of the code or the slot's earlier format took that width, as the
// same number.
//
// Input: byte 0 picks the type (bit 0: FxMode, bit 2: shipped) and symbolic addressing (bit 1);
// then records of [tag][key low][key high][count] followed by count words (4 bytes, least
// significant first), appended to the page's words, or, for system pages, count bytes. Tag % 5: 0
// data page, 1 system page, 2 constants, 3 argument words, 4 instruction words; tag bit 7 moves
// the key into the subroutine range (0x10000 + key).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/data_words.h"
#include "core/compiler/instruction_words.h"
#include "core/convert/program_view_switch.h"
#include "core/convert/stl_analysis.h"
#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"
#include "core/env/manager_var_reader.h"
#include "core/env/operand_format.h"
#include "core/env/operand_word.h"
#include "core/env/plc_type.h"
#include "core/link/app_environment.h"
#include "core/program/compile_report.h"
#include "core/program/stl_line.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/project_services.h"
#include "core/project/symbol_table.h"
#include "core/project/system_block_table.h"
#include "platform/text_codec.h"

namespace {

using Words = std::vector<uint32_t>;
using Span = std::span<const uint32_t>;

// The type folders: the fixture types, then the shipped ones.
const char* const kTypeFolders[4] = {"tests/fixtures/catalog/Orvisto/TypeA", "tests/fixtures/catalog/Orvisto/TypeFx",
                                     "catalog/Orvisto/CPU-Feldrin-CM3", "catalog/Orvisto/CPU-Feldrin-FX"};

std::wstring TypeFile(int which, const char* name) {
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path() / ".." / "..";
  return (root / kTypeFolders[which] / name).wstring();
}

// One environment per type, with a pristine copy of the tables the decoders change.
struct TypeSetup {
  Brenno::PlcType type;
  Brenno::AppEnvironment environment;
  Brenno::SymbolTable symbols;
  Brenno::DataBlockTable dataBlocks;
  Brenno::SystemBlockTable systemBlocks;
  Brenno::ProgramBlock program;
  Brenno::InstructionLibrary instructions;

  explicit TypeSetup(int which) {
    type.Description.DataBlock = {4, 1, 64, 4};
    type.Description.SystemBlockSizePage = 4;
    type.Description.SystemBlockSizeBinary = 0x400;
    type.Description.ProgramBlock.SizeBinaryConst = 0x800;
    type.Description.ProgramBlock.SizeBinaryInstruction = 0x4000;
    environment.ProjectList.emplace_back();
    Brenno::Project& project = environment.ProjectList.back();
    project.Type = &type;
    Brenno::ReadManagerFun(project.Instructions, TypeFile(which, "ManagerFun.xml"), 4);
    Brenno::ReadManagerVar(project.MemoryAreas, TypeFile(which, "ManagerVar.xml"));
    Brenno::SymbolVarSizes sizes;
    sizes.SizeItemInt = 16;
    sizes.SizeItemInitInt = 1;
    sizes.SizeItemSbr = 16;
    sizes.SizeItemInitSbr = 1;
    Brenno::ResetSymbolTable(project.Symbols, sizes);
    Brenno::ResetDataBlockTable(project.DataBlocks, type.Description.DataBlock);
    Brenno::BuildSystemReferencePages(project.SystemBlocks, type);
    Brenno::InstallEnvironment(&environment);
    Brenno::ProgramBlockSizes limits;
    limits.SizePageInt = 2;
    limits.SizePageInitInt = 1;
    limits.SizeItemInt = 16;
    limits.SizeItemInitInt = 1;
    limits.SizePageSbr = 4;
    limits.SizePageInitSbr = 1;
    limits.SizeItemSbr = 16;
    limits.SizeItemInitSbr = 1;
    project.Program.CreateDefaultBlocks(limits, sizes, project.Instructions.ReservedNames);
    project.Program.FillDefaultProgramBlocks();
    symbols = project.Symbols;
    dataBlocks = project.DataBlocks;
    systemBlocks = project.SystemBlocks;
    program = project.Program;
    instructions = project.Instructions;
  }

  void Restore() {
    Brenno::Project& project = environment.ProjectList.back();
    project.Symbols = symbols;
    project.DataBlocks = dataBlocks;
    project.SystemBlocks = systemBlocks;
    project.Program = program;
    project.Instructions = instructions;
  }
};

TypeSetup& Setup(int which) {
  static std::unique_ptr<TypeSetup> setups[4];
  if (!setups[which]) setups[which] = std::make_unique<TypeSetup>(which);
  return *setups[which];
}

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void ReadImage(const uint8_t* data, size_t size, Brenno::BinaryImage& image) {
  size_t at = 0;
  while (size - at >= 4) {
    const uint8_t tag = data[at];
    int key = data[at + 1] | data[at + 2] << 8;
    if (tag & 0x80) key += 0x10000;
    const size_t count = data[at + 3];
    at += 4;
    if (tag % 5 == 1) {
      const size_t n = std::min(count, size - at);
      image.SystemPages[key].assign(data + at, data + at + n);
      at += n;
      continue;
    }
    Words words;
    for (size_t i = 0; i < count && size - at >= 4; ++i, at += 4) words.push_back(Word(data + at));
    Words& target = tag % 5 == 0   ? image.DataPages[key]
                    : tag % 5 == 2 ? image.ProgramConsts
                    : tag % 5 == 3 ? image.ProgramArguments[key]
                                   : image.ProgramInstructions[key];
    target.insert(target.end(), words.begin(), words.end());
  }
}

std::string Hex(Span words) {
  std::string text;
  for (const uint32_t w : words) {
    char hex[12];
    std::snprintf(hex, sizeof hex, " %08X", static_cast<unsigned>(w));
    text += hex;
  }
  return text;
}

[[noreturn]] void Fail(const std::string& what, const std::vector<std::wstring>& lines = {}) {
  std::fprintf(stderr, "%s\n", what.c_str());
  for (const std::wstring& line : lines) std::fprintf(stderr, "%s\n", platform::ToUtf8Lossy(line).c_str());
  std::abort();
}

// The words without the empty entries the decoders skip (pairs of them for data pages).
Words WithoutEmpty(const Words& words, size_t step) {
  Words kept;
  for (size_t i = 0; i + step <= words.size(); i += step) {
    if (words[i] == Brenno::kEmptyImageWord) continue;
    kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                words.begin() + static_cast<std::ptrdiff_t>(i + step));
  }
  return kept;
}

// The networks of a page's words, as the decoder splits them.
std::vector<Span> SplitNetworks(const Words& words, uint32_t separator) {
  std::vector<Span> networks;
  for (size_t at = 0; at < words.size();) {
    ++at;
    const size_t end = static_cast<size_t>(std::find(words.begin() + static_cast<std::ptrdiff_t>(at), words.end(),
                                                     separator) - words.begin());
    networks.emplace_back(words.data() + at, end - at);
    at = end;
  }
  return networks;
}

// The instructions of one network's words: the head word and the operand words it announces.
std::vector<Span> SplitInstructions(Span words, int fxMode) {
  std::vector<Span> instructions;
  for (size_t at = 0; at < words.size();) {
    const size_t count = fxMode == 0 ? (words[at] >> 8) & 0xFF : (words[at] >> 3) & 0x7;
    const size_t size = std::min(1 + count, words.size() - at);
    instructions.push_back(words.subspan(at, size));
    at += size;
  }
  return instructions;
}

// What an operand word names: the memory area and the byte in it, then the way it is read.
auto Place(const Brenno::MemoryAreaManager& manager, const Brenno::OperandFields& f) {
  int area = -1;
  int64_t begin = 0;
  for (const Brenno::MemoryRegion& region : manager.Regions) {
    if (region.Slot == f.slot) {
      area = region.Area;
      begin = region.AreaBegin;
    }
  }
  return std::make_tuple(area, begin + f.byte, f.bit, f.width, f.kind, f.index, f.group);
}

// The number a constant reference of the width reads: the entry's low bits, signed or not.
int64_t Number(uint32_t value, int width, bool withSign) {
  const int bits = Brenno::WidthBits(width);
  const uint64_t span = uint64_t{1} << bits;
  const uint64_t low = value & (span - 1);
  return withSign && bits > 1 && low >= span / 2 ? static_cast<int64_t>(low) - static_cast<int64_t>(span)
                                                 : static_cast<int64_t>(low);
}

// Whether the compiled operand word j of the definition stands for the one the PLC held.
bool SameOperand(const Brenno::MemoryAreaManager& manager, const Brenno::FunStlRecord& definition, size_t j,
                 bool codeShared, uint32_t held, uint32_t compiled, const Words& heldConsts, const Words& compiledConsts) {
  Brenno::OperandFields h;
  Brenno::OperandFields c;
  Brenno::UnpackOperandWord(held, manager, h);
  Brenno::UnpackOperandWord(compiled, manager, c);
  const bool constant = h.slot == manager.ConstSlot;
  if (constant != (c.slot == manager.ConstSlot)) return false;
  if (!constant) {
    if (Place(manager, h) == Place(manager, c)) return true;
    // A one-word set value of a 32-bit counter: the register pair.
    if (!codeShared || h.width != Brenno::kWidthWord || c.width != Brenno::kWidthDword) return false;
    h.width = c.width;
    return Place(manager, h) == Place(manager, c);
  }
  const uint32_t heldValue = heldConsts[static_cast<size_t>(h.byte) / 4];
  const uint32_t value = compiledConsts[static_cast<size_t>(c.byte) / 4];
  const int heldWidth = h.width;
  h.byte = c.byte = 0;
  h.width = c.width;
  if (!(h == c)) return false;
  if (heldWidth == c.width) return Number(heldValue, heldWidth, false) == Number(value, c.width, false);
  // Another width where earlier versions wrote one: the same number.
  const Brenno::OperandDef& slot = definition.Operands[j];
  const wchar_t* earlier = Brenno::EarlierSlotFormat(manager.FxMode, definition.Name, slot.Name);
  const bool earlierWidth = earlier != nullptr && Brenno::ParseOperandFormatWidth(earlier) == heldWidth;
  const bool withSign = slot.Const >= 0 && slot.Const < Brenno::kDataTypeReal && Brenno::IntegerTypeMin(slot.Const) < 0;
  return (codeShared || earlierWidth) && heldWidth >= Brenno::kWidthByte && c.width >= Brenno::kWidthByte &&
         Number(heldValue, heldWidth, withSign && heldWidth > c.width) == Number(value, c.width, withSign);
}

std::string LineText(const Brenno::StlElement& element, const Brenno::InstructionLibrary& library) {
  std::wstring text = library.FunStlList[static_cast<size_t>(element.definition)].Name;
  for (size_t j = 0; j < element.operands.size(); ++j) text += (j == 0 ? L" " : L", ") + element.operands[j];
  return platform::ToUtf8Lossy(text);
}

// Compiles the decoded program back instruction by instruction and compares it with the words it
// came from; a refused instruction must be named in the compile report (the first of its
// network; the next are named once it is mended). Returns the number of networks refused.
int CompareInstructions(const Brenno::BinaryImage& image, const std::vector<std::wstring>& report) {
  const Brenno::Project& project = Brenno::CurrentProject();
  const Brenno::InstructionLibrary& library = project.Instructions;
  const Brenno::MemoryAreaManager& manager = project.MemoryAreas;
  const uint32_t separator = Brenno::NetworkSeparatorWord(manager.FxMode);
  Brenno::BinaryImage compiled;  // the constant table of the instructions compiled back
  int refusedNetworks = 0;
  for (const auto& [pageKey, words] : image.ProgramInstructions) {
    const int key = pageKey;
    const std::vector<Brenno::Network>& networks = project.Program.GetProgramPage(key).Networks();
    const std::vector<Span> held = SplitNetworks(words, separator);
    if (held.size() != networks.size()) Fail("page " + std::to_string(key) + ": networks lost");
    for (size_t i = 0; i < held.size(); ++i) {
      const std::wstring where = L", NETWORK " + std::to_wstring(i) + L"    Error : ";
      const auto named = [&](const Brenno::ExceptionError& error) {
        if (std::none_of(report.begin(), report.end(), [&](const std::wstring& line) {
              return line.find(where + error.Message()) != std::wstring::npos;
            })) {
          Fail("page " + std::to_string(key) + " network " + std::to_string(i) + " refused unnamed: " +
                   platform::ToUtf8Lossy(error.Message()),
               report);
        }
        ++refusedNetworks;
      };
      Brenno::Network network = networks[i];
      Brenno::RewriteNetworkOperands(false, key, network);
      std::vector<Brenno::StlElement> elements;
      try {
        Brenno::ParseStlLines(library, network.Lines, elements);
      } catch (const Brenno::ExceptionAnalyzeIgnore&) {
        elements.clear();
      } catch (const Brenno::ExceptionError& error) {
        named(error);
        continue;
      }
      const std::vector<Span> instructions = SplitInstructions(held[i], manager.FxMode);
      if (instructions.size() != elements.size()) Fail("page " + std::to_string(key) + ": instructions lost");
      bool refused = false;
      for (size_t k = 0; k < elements.size(); ++k) {
        Words words;
        try {
          Brenno::EncodeInstructions(compiled, {elements[k]}, words);
        } catch (const Brenno::ExceptionError& error) {
          if (!refused) named(error);
          refused = true;
          continue;
        }
        const Span before = instructions[k];
        const Brenno::FunStlRecord& definition = library.FunStlList[static_cast<size_t>(elements[k].definition)];
        const bool codeShared =
            std::count_if(library.FunStlList.begin(), library.FunStlList.end(), [&](const Brenno::FunStlRecord& d) {
              return d.Slot == definition.Slot && d.Operands.size() == definition.Operands.size();
            }) > 1;
        bool same = words.size() == before.size() && words[0] == before[0];
        for (size_t j = 1; same && j < words.size(); ++j) {
          same = SameOperand(manager, definition, j - 1, codeShared, before[j], words[j], image.ProgramConsts,
                             compiled.ProgramConsts);
        }
        if (!same) {
          Fail("page " + std::to_string(key) + " network " + std::to_string(i) + ": " + LineText(elements[k], library) +
               " read from" + Hex(before) + " compiles to" + Hex(words));
        }
      }
    }
  }
  return refusedNetworks;
}

// Data, system and argument pages the PLC held compile back to their words (empty entries left
// out), but for data rows the compile report names as left out (two rows of one address).
void CompareTables(const Brenno::BinaryImage& image, const Brenno::BinaryImage& again,
                   const std::vector<std::wstring>& report) {
  const Brenno::DataBlockTable& table = Brenno::CurrentProject().DataBlocks;
  for (const auto& [key, words] : again.DataPages) {
    const auto held = image.DataPages.find(key);
    if (held == image.DataPages.end()) continue;
    const Words pairs = WithoutEmpty(held->second, 2);
    const std::vector<Brenno::DataRow>& rows = table.GetPage(key);
    if (rows.size() * 2 != pairs.size()) Fail("data page " + std::to_string(key) + ": rows lost");
    Words expected;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].CheckFlags == Brenno::kDataRowComplete) {
        expected.insert(expected.end(), {pairs[2 * i], pairs[2 * i + 1]});
        continue;
      }
      const std::wstring named = L"row " + std::to_wstring(i + 1) + L" (" + rows[i].Address + L") left out: ";
      if (std::none_of(report.begin(), report.end(),
                       [&](const std::wstring& line) { return line.find(named) != std::wstring::npos; })) {
        Fail("data page " + std::to_string(key) + ": row " + std::to_string(i + 1) + " left out unnamed", report);
      }
    }
    // A row's address word names the same memory alike, through whichever region; its data type
    // stays in its field (the raw kind code or the index field).
    const Brenno::MemoryAreaManager& manager = Brenno::CurrentProject().MemoryAreas;
    bool same = words.size() == expected.size();
    for (size_t i = 0; same && i < words.size(); i += 2) {
      Brenno::OperandFields h;
      Brenno::OperandFields c;
      Brenno::UnpackOperandWordRaw(expected[i], manager, h);
      Brenno::UnpackOperandWordRaw(words[i], manager, c);
      same = Place(manager, h) == Place(manager, c) && expected[i + 1] == words[i + 1];
    }
    if (!same) Fail("data page " + std::to_string(key) + ":" + Hex(held->second) + " compiles to" + Hex(words));
  }
  for (const auto& [key, bytes] : again.SystemPages) {
    const auto held = image.SystemPages.find(key);
    if (held != image.SystemPages.end() && bytes != held->second) {
      Fail("system page " + std::to_string(key) + " compiles otherwise");
    }
  }
  for (const auto& [key, words] : image.ProgramInstructions) {
    const auto held = image.ProgramArguments.find(key);
    const Words before = held == image.ProgramArguments.end() ? Words{} : WithoutEmpty(held->second, 1);
    const auto compiled = again.ProgramArguments.find(key);
    if (compiled == again.ProgramArguments.end() || compiled->second != before) {
      Fail("argument page " + std::to_string(key) + ":" + Hex(before) + " compiles to" +
           (compiled == again.ProgramArguments.end() ? std::string(" nothing") : Hex(compiled->second)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TypeSetup& setup = Setup((data[0] & 1) | (data[0] & 4) >> 1);
  Brenno::InstallEnvironment(&setup.environment);
  Brenno::InstallCurrentProjectServices();
  setup.environment.Config.SymbolicAddr = (data[0] & 2) ? 1 : 0;
  setup.Restore();

  Brenno::BinaryImage image;
  ReadImage(data + 1, size - 1, image);

  Brenno::CompileReport report(false);
  int errors = 0;
  try {
    Brenno::DecodeDataBlocks(report, image);
    Brenno::DecodeSystemBlock(report, image);
    Brenno::DecodeProgramBlocks(report, image);
    errors = report.TotalErrors();
  } catch (const Brenno::ExceptionError& error) {
    Fail("decode: " + platform::ToUtf8Lossy(error.Message()));  // a bad image must be counted, not thrown
  }
  if (errors != 0) return 0;

  // What was accepted compiles back to its words, but for instructions the report names.
  Brenno::BinaryImage again;
  Brenno::CompileReport encode(true);
  try {
    Brenno::EncodeDataBlocks(encode, again);
    Brenno::EncodeSystemBlock(encode, again);
    Brenno::EncodeProgramBlocks(encode, again);
    if (CompareInstructions(image, encode.Lines) != encode.TotalErrors()) Fail("errors not named", encode.Lines);
    CompareTables(image, again, encode.Lines);
  } catch (const Brenno::ExceptionError& error) {
    Fail(platform::ToUtf8Lossy(error.Message()), encode.Lines);
  }
  return 0;
}
