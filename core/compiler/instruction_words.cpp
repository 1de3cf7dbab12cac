#include "core/compiler/instruction_words.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/compiler/block_report.h"
#include "core/convert/stl_analysis.h"
#include "core/convert/stl_generation.h"
#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/ip_address.h"
#include "core/env/instruction_library.h"
#include "core/env/language.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/operand_word.h"
#include "core/env/page_names.h"
#include "core/program/compile_report.h"
#include "core/program/program_block.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

constexpr uint32_t kCodeHighBit = 0x10000;

// Head word layouts.
struct HeadLayout {
  uint32_t lowMarker;
  uint32_t highMarker;
  uint32_t markerMask;
  int countShift;
  uint32_t countMax;
};

HeadLayout LayoutOf(int fxMode) {
  if (fxMode == 0) return {4, 5, 0xF, 8, 0xFF};
  if (fxMode == 1) return {5, 6, 0x7, 3, 0x7};
  throw MakeLogicError(L"\r\n  No instruction word layout for FxMode " + std::to_wstring(fxMode));
}

// Most constants the operand word's byte field can point at (4 bytes per entry).
size_t ConstantCapacity(int fxMode) { return fxMode == 0 ? 16384 : 2048; }

uint32_t MakeHeadWord(const FunStlRecord& definition, int variant, int fxMode) {
  const HeadLayout layout = LayoutOf(fxMode);
  if (definition.Slot < 0 || static_cast<uint32_t>(definition.Slot) > 0x1FFFF) {
    throw ExceptionParseBinaryInstructionError();
  }
  const uint32_t code = static_cast<uint32_t>(definition.Slot);
  if (definition.Operands.size() > layout.countMax) throw ExceptionParseBinaryInstructionError();
  const uint32_t count = static_cast<uint32_t>(definition.Operands.size());
  uint32_t head = (code & kCodeHighBit) ? layout.highMarker : layout.lowMarker;
  head |= count << layout.countShift;
  head |= (code & 0xFFFF) << 16;
  if (fxMode == 0) {
    if (variant < 0 || variant > 15) throw ExceptionParseBinaryInstructionError();
    head |= static_cast<uint32_t>(variant) << 4;
  }
  return head;
}

// The dotted IPv4 text as the 32-bit value with the first number in the most significant byte.
// The text goes through the constant parser of the operand's type as its decimal form, so a type
// too narrow for the address refuses it like any other constant.
uint32_t ParseIpAddressConstant(const std::wstring& text, const MemoryAreaManager& manager, int type) {
  std::array<uint8_t, 4> bytes{};
  if (!ParseIpv4Text(text, bytes)) throw ExceptionParseBinaryInstructionError();
  // The address in memory order (first number in the lowest byte), read as a little-endian
  // number, is what the decimal text carries; its bytes are then reversed.
  const uint32_t memoryOrder = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  ConstantOperand parsed;
  if (!ParseConstantOperand(parsed, manager, type, std::to_wstring(memoryOrder)) || parsed.index != -1) {
    throw ExceptionParseBinaryInstructionError();
  }
  const uint32_t v = parsed.value;
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The operand word of a constant, its value added to the image's constant table; nothing when the
// value's position lies past what an operand word can point at (the value stays in the table,
// which so holds every constant the program needs).
std::optional<uint32_t> EncodeConstantOperand(BinaryImage& image, const MemoryAreaManager& manager,
                                              const OperandDef& def, const std::wstring& text, bool ipAddress) {
  if ((ParseOperandFormatFlags(def.Capacity) & kFormatConstant) == 0) throw ExceptionParseBinaryInstructionError();
  ConstantOperand constant;
  if (ipAddress) {
    constant.value = ParseIpAddressConstant(text, manager, def.Const);
  } else if (!ParseSlotConstant(constant, manager, def, text)) {
    throw ExceptionParseBinaryInstructionError();
  }
  const int width = ParseOperandFormatWidth(def.Capacity);
  // An FX program holds a 16-bit constant as its 16 bits: K-1 there is the value 0000FFFF, as
  // the FX program files and earlier versions, which wrote it K65535, have it.
  if (manager.FxMode != 0 && width == kWidthWord) constant.value &= 0xFFFFu;
  const int position = IndexOfValue(image, constant.value);
  if (static_cast<size_t>(position) >= ConstantCapacity(manager.FxMode)) return std::nullopt;
  OperandFields fields;
  fields.kind = constant.index < 0 ? kKindValue : kKindIndexed;
  fields.slot = manager.ConstSlot;
  fields.width = width;
  fields.byte = 4 * position;
  fields.bit = 0;
  fields.group = 0;
  fields.index = constant.index < 0 ? 0 : constant.index;
  OperandWord word = 0;
  try {
    PackOperandWord(word, manager, fields);
  } catch (const ExceptionLogicError&) {
    throw ExceptionParseBinaryInstructionError();
  }
  return word;
}

// The constant names an interrupt routine (ATCH INT): the program must hold it.
void CheckInterruptRoutine(const Project& project, const MemoryAreaManager& manager, const FunStlRecord& definition,
                           const OperandDef& def, size_t j, const std::wstring& text) {
  const int routine = NamedInterruptRoutine(manager, def, text);
  if (routine < 0 || project.Program.InterruptTable.HasWorkingPage(InterruptUnitKey(routine))) return;
  ExceptionParseBinaryInstructionError error;
  error.AppendDetail(L"\r\n  " + DescribeMissingInterruptRoutine(definition.Name, def, j, text, routine));
  throw error;
}

// Whether the format names the region: one of its "+" items names it; a format without such a
// list names every region.
bool FormatNamesRegion(const std::wstring& format, const std::wstring& region) {
  OperandFormat parsed;
  ParseOperandFormat(parsed, format);
  return parsed.sign != L'+' || std::any_of(parsed.items.begin(), parsed.items.end(),
                                             [&](const OperandFormatItem& item) { return item.name == region; });
}

// The address an operand word names, read as it was written: any width and kind its region has,
// as long as the region is one the slot's format names. Images compiled by earlier versions hold
// operands the slot's format no longer admits (a data register of one word as the set value of a
// 32-bit counter, an index register on a pulse output, a high-speed counter as the source of a
// real operation): an upload keeps them as they stand, and compiling says which operand the
// instruction no longer takes.
bool FormatOperandWordAsWritten(const MemoryAreaManager& manager, const OperandDef& def, OperandWord word,
                                const OperandFields& fields, std::wstring& text) {
  const auto region = std::find_if(manager.Regions.begin(), manager.Regions.end(),
                                   [&](const MemoryRegion& r) { return r.Slot == fields.slot; });
  return region != manager.Regions.end() && FormatNamesRegion(def.Capacity, region->Name) &&
         OperandWordToText(manager, text, word);
}

// The operand texts of one instruction of the definition from its operand words; with
// `asWritten` an address the slot's format does not admit is read as it was written
// (FormatOperandWordAsWritten).
std::vector<std::wstring> DecodeOperandWords(const FunStlRecord& definition, const MemoryAreaManager& manager,
                                             const std::vector<uint32_t>& constants,
                                             std::span<const uint32_t> words, bool asWritten) {
  std::vector<std::wstring> operands;
  for (size_t j = 0; j < words.size(); ++j) {
    const OperandDef& def = definition.Operands[j];
    const uint32_t word = words[j];
    OperandFields fields;
    try {
      UnpackOperandWord(word, manager, fields);
    } catch (const ExceptionLogicError&) {
      throw ExceptionParseBinaryInstructionError();
    }
    std::wstring text;
    if (fields.slot == manager.ConstSlot) {
      if ((ParseOperandFormatFlags(def.Capacity) & kFormatConstant) == 0) {
        throw ExceptionParseBinaryInstructionError();
      }
      // A reference points at the start of a 4-byte entry.
      if (fields.byte % 4 != 0) throw ExceptionParseBinaryInstructionError();
      const size_t k = static_cast<size_t>(fields.byte) / 4;
      if (k >= constants.size()) throw ExceptionParseBinaryError();
      const ConstantOperand constant{constants[k], fields.kind == kKindValue ? -1 : fields.index};
      if (!FormatConstantOperand(manager, constant, def.Const, text)) throw ExceptionParseBinaryInstructionError();
    } else if (!FormatOperandWord(manager, def.Capacity, word, text) &&
               !(asWritten && FormatOperandWordAsWritten(manager, def, word, fields, text))) {
      throw ExceptionParseBinaryInstructionError();
    }
    operands.push_back(std::move(text));
  }
  return operands;
}

// The element of one instruction of the definitions found for its code and operand count.
// Definitions of one code and count (the FX timer and counter coil of the 16-bit devices and that
// of the 32-bit counters) take different operands: the first that reads them is the one. When
// none does, the operands are read as they were written, and the definition whose slots take the
// most of what was read is the one (the first of equals), as compiling the text chooses it.
StlElement DecodeElement(const InstructionLibrary& library, const MemoryAreaManager& manager,
                         const std::vector<const FunStlRecord*>& found, const std::vector<uint32_t>& constants,
                         std::span<const uint32_t> operandWords) {
  StlElement element;
  for (const FunStlRecord* definition : found) {
    try {
      element.operands = DecodeOperandWords(*definition, manager, constants, operandWords, false);
      element.definition = StlInstructionDefIndex(library, *definition);
      return element;
    } catch (const ExceptionError&) {
      // read as written below
    }
  }
  std::exception_ptr failure;
  size_t taken = 0;
  for (const FunStlRecord* definition : found) {
    try {
      std::vector<std::wstring> operands = DecodeOperandWords(*definition, manager, constants, operandWords, true);
      const size_t count = CountOperandsTaken(*definition, operands, manager);
      if (element.definition < 0 || count > taken) {
        element.operands = std::move(operands);
        element.definition = StlInstructionDefIndex(library, *definition);
        taken = count;
      }
    } catch (const ExceptionError&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (element.definition < 0) std::rethrow_exception(failure);
  return element;
}

// "\r\n  instruction words 0082001D 00000038": the words of an instruction that does not decode.
std::wstring DescribeInstructionWords(std::span<const uint32_t> words) {
  std::wstring text = std::wstring(L"\r\n  ") + PickText(L"instruction words", L"指令字");
  for (const uint32_t word : words) {
    wchar_t hex[16];
    std::swprintf(hex, sizeof hex / sizeof hex[0], L" %08X", static_cast<unsigned>(word));
    text += hex;
  }
  return text;
}

}  // namespace

uint32_t NetworkSeparatorWord(int fxMode) { return fxMode == 0 ? 3u : 4u; }

int IndexOfValue(BinaryImage& image, uint32_t value) {
  auto& table = image.ProgramConsts;
  const auto found = std::find(table.begin(), table.end(), value);
  if (found != table.end()) return static_cast<int>(found - table.begin());
  table.push_back(value);
  return static_cast<int>(table.size() - 1);
}

ExceptionParseBinaryInstructionError ConstantTableFullError(const std::wstring& operand, size_t needed) {
  const std::wstring holds = std::to_wstring(ConstantCapacity(CurrentProject().MemoryAreas.FxMode));
  const std::wstring needs = std::to_wstring(needed);
  ExceptionParseBinaryInstructionError error;
  error.AppendDetail(L"\r\n  " + operand + L" (" +
                     (CurrentLanguage() == kLanguageChinese
                          ? L"常数表已满：可容纳 " + holds + L" 个常数，程序需要 " + needs + L" 个"
                          : L"the constant table is full: it holds " + holds + L" constants, the program needs " +
                                needs) +
                     L")");
  return error;
}

void EncodeInstructions(BinaryImage& image, const std::vector<StlElement>& elements, std::vector<uint32_t>& words,
                        std::wstring* overflow) {
  const Project& project = CurrentProject();
  const InstructionLibrary& library = project.Instructions;
  const MemoryAreaManager& manager = project.MemoryAreas;
  std::wstring past;  // the first operand whose constant lies past the table
  for (const StlElement& element : elements) {
    if (element.definition < 0 || static_cast<size_t>(element.definition) >= library.FunStlList.size()) {
      throw ExceptionParseBinaryInstructionError();
    }
    const FunStlRecord& definition = library.FunStlList[static_cast<size_t>(element.definition)];
    if (element.operands.size() != definition.Operands.size()) throw ExceptionParseBinaryInstructionError();
    words.push_back(MakeHeadWord(definition, element.variant, manager.FxMode));
    const bool related = std::any_of(definition.Operands.begin(), definition.Operands.end(),
                                     [](const OperandDef& slot) { return slot.HasRelations(); });
    std::vector<const OperandDef*> slots;
    if (related) {
      for (const OperandDef& def : definition.Operands) slots.push_back(&def);
    }
    for (size_t j = 0; j < definition.Operands.size(); ++j) {
      // The slot as the other operands of the instruction limit it (S Q15.0, N: N at most 8); a
      // slot without relations stays as it is.
      const OperandDef& plain = definition.Operands[j];
      std::optional<OperandDef> limited;
      const OperandDef& def =
          plain.HasRelations() ? limited.emplace(SlotInInstruction(manager, slots, element.operands, j)) : plain;
      const std::wstring& text = element.operands[j];
      OperandWord word = 0;
      if (ParseSlotAddress(text, manager, def, word)) {
        words.push_back(word);
        continue;
      }
      const bool ipAddress = element.definition == kIpAddressInstructionIndex && j == 0;
      std::optional<uint32_t> constant;
      try {
        constant = EncodeConstantOperand(image, manager, def, text, ipAddress);
      } catch (ExceptionError& error) {
        error.AppendDetail(L"\r\n  " + DescribeRefusedOperand(manager, definition.Name, def, j, text));
        throw;
      }
      if (!constant && past.empty()) past = NameRefusedOperand(definition.Name, def, j, text);
      words.push_back(constant.value_or(0));
      CheckInterruptRoutine(project, manager, definition, def, j, text);
    }
  }
  if (past.empty()) return;
  if (overflow == nullptr) throw ConstantTableFullError(past, image.ProgramConsts.size());
  if (overflow->empty()) *overflow = past;
}

void EncodeNetworks(BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    const std::vector<Network>& networks, std::vector<uint32_t>& words,
                    ConstantTableOverflow* overflow) {
  const Project& project = CurrentProject();
  const uint32_t separator = NetworkSeparatorWord(project.MemoryAreas.FxMode);
  for (size_t i = 0; i < networks.size(); ++i) {
    try {
      const Network& network = networks[i];
      if (network.Kind != kNetworkStl) throw ExceptionParseBinaryInstructionError();
      words.push_back(separator);
      std::vector<StlElement> elements;
      try {
        ParseStlLines(project.Instructions, network.Lines, elements);
      } catch (const ExceptionAnalyzeIgnore&) {
        elements.clear();
      }
      std::vector<uint32_t> instructionWords;
      std::wstring past;
      EncodeInstructions(image, elements, instructionWords, overflow != nullptr ? &past : nullptr);
      words.insert(words.end(), instructionWords.begin(), instructionWords.end());
      if (!past.empty()) {
        if (overflow->Network < 0) {
          overflow->Key = key;
          overflow->Network = static_cast<int>(i);
          overflow->Operand = past;
        }
        ++overflow->Networks;
      }
    } catch (const ExceptionError& error) {
      ReportProgramNetworkError(program, key, error, report, static_cast<int>(i));
    }
  }
}

void DecodeInstructions(std::vector<StlElement>& elements, const std::vector<uint32_t>& constants,
                        const std::vector<uint32_t>& words) {
  const Project& project = CurrentProject();
  const InstructionLibrary& library = project.Instructions;
  const MemoryAreaManager& manager = project.MemoryAreas;
  const HeadLayout layout = LayoutOf(manager.FxMode);
  size_t position = 0;
  while (position < words.size()) {
    const size_t start = position;
    const uint32_t head = words[position++];
    const uint32_t marker = head & layout.markerMask;
    const size_t count = (head >> layout.countShift) & layout.countMax;
    const bool headWord = marker == layout.lowMarker || marker == layout.highMarker;
    // A failure names the instruction's words: its head word and the operand words it announces
    // (as many as there are; none when the head word is none).
    const std::span<const uint32_t> instruction(words.data() + start,
                                                1 + (headWord ? std::min(count, words.size() - position) : 0));
    try {
      if (!headWord) throw ExceptionParseBinaryInstructionError();
      if (count > words.size() - position) throw ExceptionParseBinaryInstructionError();
      const int code = static_cast<int>((head >> 16) | (marker == layout.highMarker ? kCodeHighBit : 0));
      std::vector<const FunStlRecord*> found;
      FindStlInstructionDefsByCode(found, library, code, count);
      if (found.empty()) throw ExceptionParseBinaryInstructionError();
      StlElement element = DecodeElement(library, manager, found, constants, instruction.subspan(1));
      element.variant = manager.FxMode == 0 ? static_cast<int>((head >> 4) & 0xF) : 0;
      elements.push_back(std::move(element));
    } catch (ExceptionError& error) {
      error.AppendDetail(DescribeInstructionWords(instruction));
      throw;
    }
    position += count;
  }
}

void DecodeNetworks(const BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    ProgramPage& page, const std::vector<uint32_t>& words, DecodeFailures* failures) {
  const Project& project = CurrentProject();
  const uint32_t separator = NetworkSeparatorWord(project.MemoryAreas.FxMode);
  std::vector<Network> networks;
  int decoded = 0;
  int position = 0;  // of the network among all networks of the page
  for (size_t at = 0; at < words.size(); ++position) {
    ++at;  // the separator; its value is not checked
    const auto end = std::find(words.begin() + static_cast<std::ptrdiff_t>(at), words.end(), separator);
    const std::vector<uint32_t> part(words.begin() + static_cast<std::ptrdiff_t>(at), end);
    at = static_cast<size_t>(end - words.begin());
    try {
      std::vector<StlElement> elements;
      DecodeInstructions(elements, image.ProgramConsts, part);
      Network network;
      network.Kind = kNetworkStl;
      try {
        FormatStlLines(project.Instructions, elements, network.Lines);
      } catch (const ExceptionAnalyzeIgnore&) {
        network.Lines.clear();
      }
      networks.push_back(std::move(network));
      ++decoded;
    } catch (const ExceptionError& error) {
      ReportProgramNetworkError(program, key, error, report, decoded);
      NoteDecodeFailure(failures, DecodedPageTitle(program, key), position, error);
    }
  }
  page.UndoLog.Networks = std::move(networks);
  page.UndoLog.ClearHistory();
}

}  // namespace Brenno
