#include "core/compiler/instruction_words.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/compiler/block_report.h"
#include "core/convert/stl_analysis.h"
#include "core/convert/converter_model.h"
#include "core/convert/stl_generation.h"
#include "core/env/constant.h"
#include "core/env/data_type.h"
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
#include "core/program/definition_choice.h"
#include "core/program/program_block.h"
#include "core/program/stl_line.h"
#include "core/program/subroutine_calls.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/symbol_resolution.h"
#include "core/project/symbol_table.h"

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
// too narrow for the address refuses it like any other constant. Any other constant of the type
// (16#C0A80105) is the address's number, as the decimal form is.
uint32_t ParseIpAddressConstant(const std::wstring& text, const MemoryAreaManager& manager, int type) {
  std::array<uint8_t, 4> bytes{};
  if (!ParseIpv4Text(text, bytes)) {
    ConstantOperand number;
    if (!ParseConstantOperand(number, manager, type, text) || number.index != -1) {
      throw ExceptionParseBinaryInstructionError();
    }
    return number.value;
  }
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

// Operand slot j of the definition as the other operands of the instruction limit it (S Q15.0, N:
// N at most 8); nothing for a slot without relations, which stays as it is.
std::optional<OperandDef> LimitedSlot(const MemoryAreaManager& manager, const FunStlRecord& definition,
                                      const std::vector<std::wstring>& operands, size_t j) {
  if (!definition.Operands[j].HasRelations()) return std::nullopt;
  std::vector<const OperandDef*> slots;
  for (const OperandDef& def : definition.Operands) slots.push_back(&def);
  return SlotInInstruction(manager, slots, operands, j);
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

// The word compiling operand j of an instruction of the definition (its index in the library)
// writes, a constant added to the image's table; nothing when the constant lies past what an
// operand word can point at. A text the slot does not take throws
// ExceptionParseBinaryInstructionError naming the operand and what the slot takes.
std::optional<uint32_t> EncodeOperand(BinaryImage& image, const Project& project, const FunStlRecord& definition,
                                      int index, const std::vector<std::wstring>& operands, size_t j) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  const std::optional<OperandDef> limited = LimitedSlot(manager, definition, operands, j);
  const OperandDef& def = limited ? *limited : definition.Operands[j];
  const std::wstring& text = operands[j];
  OperandWord word = 0;
  if (ParseSlotAddress(text, manager, def, word)) return word;
  const bool ipAddress = index == kIpAddressInstructionIndex && j == 0;
  std::optional<uint32_t> constant;
  try {
    constant = EncodeConstantOperand(image, manager, def, text, ipAddress);
  } catch (ExceptionError& error) {
    error.AppendDetail(L"\r\n  " + DescribeRefusedOperand(manager, definition.Name, def, j, text,
                                                          StlRefusalContext(project.Instructions, definition,
                                                                            operands)));
    throw;
  }
  CheckInterruptRoutine(project, manager, definition, def, j, text);
  return constant;
}

// Whether a definition of the instruction's code and operand count other than `definition` takes
// the operand word in slot j as it stands: an address its format admits, a constant of its width.
// Earlier versions had one definition of such a code (the FX timer and counter coil) and wrote
// what that one took.
bool OtherDefinitionTakes(const MemoryAreaManager& manager, const std::vector<const FunStlRecord*>& found,
                          const FunStlRecord& definition, size_t j, OperandWord word) {
  OperandFields fields;
  UnpackOperandWord(word, manager, fields);
  std::wstring text;
  return std::any_of(found.begin(), found.end(), [&](const FunStlRecord* other) {
    if (other == &definition || j >= other->Operands.size()) return false;
    const std::wstring& format = other->Operands[j].Capacity;
    if (fields.slot != manager.ConstSlot) return FormatOperandWord(manager, format, word, text);
    return (ParseOperandFormatFlags(format) & kFormatConstant) != 0 && ParseOperandFormatWidth(format) == fields.width;
  });
}

// Slots that earlier versions compiled with a wider format than the catalog now gives them, with
// that format: an index register on the pulse outputs and on the speed input (FX), the characters
// of ASC as one word (FX), a high-speed counter or an analog input as the source of a real
// operation (CM3, the first version).
struct EarlierSlot {
  int fxMode;
  const wchar_t* instruction;
  const wchar_t* operand;
  const wchar_t* format;
};
constexpr EarlierSlot kEarlierSlots[] = {
    {1, L"PLSY", L"D", L"Tv:+:Yvz:"},   {1, L"DPLSY", L"D", L"Tv:+:Yvz:"}, {1, L"PLSR", L"D", L"Tv:+:Yvz:"},
    {1, L"DPLSR", L"D", L"Tv:+:Yvz:"},  {1, L"PWM", L"D", L"Tv:+:Yvz:"},   {1, L"SPD", L"S1", L"Tv:+:Xvz:"},
    {1, L"ASC", L"S", L"Wc:"},          {0, L"+R", L"IN1", L"Dvpc:"},     {0, L"+R", L"IN2", L"Dvpc:"},
    {0, L"-R", L"IN1", L"Dvpc:"},       {0, L"-R", L"IN2", L"Dvpc:"},     {0, L"*R", L"IN1", L"Dvpc:"},
    {0, L"*R", L"IN2", L"Dvpc:"},       {0, L"/R", L"IN1", L"Dvpc:"},     {0, L"/R", L"IN2", L"Dvpc:"},
    {0, L"SQRT", L"IN", L"Dvpc:"},      {0, L"EXP", L"IN", L"Dvpc:"},     {0, L"LN", L"IN", L"Dvpc:"},
    {0, L"SIN", L"IN", L"Dvpc:"},       {0, L"COS", L"IN", L"Dvpc:"},     {0, L"TAN", L"IN", L"Dvpc:"},
    {0, L"MOVR", L"IN", L"Dvpc:"},      {0, L"ROUND", L"IN", L"Dvpc:"},   {0, L"TRUNC", L"IN", L"Dvpc:"},
};

// The address an operand word names, read as it was written where earlier versions wrote what the
// slot's format no longer admits: what the slot's earlier format admits (EarlierSlotFormat), and
// what another definition of the code takes (a data register of one word as the set value of a
// 32-bit counter). An upload keeps them as they stand; compiling names the operand the
// instruction no longer takes, or writes the register pair the counter reads. Any other address
// the slot does not admit is not read.
bool FormatOperandWordAsWritten(const MemoryAreaManager& manager, const std::vector<const FunStlRecord*>& found,
                                const FunStlRecord& definition, size_t j, OperandWord word, std::wstring& text) {
  const wchar_t* earlier = EarlierSlotFormat(manager.FxMode, definition.Name, definition.Operands[j].Name);
  if (earlier != nullptr && FormatOperandWord(manager, earlier, word, text)) return true;
  return OtherDefinitionTakes(manager, found, definition, j, word) && OperandWordToText(manager, text, word);
}

enum class Unread { Address, NoAddress, Constant, NoConstant };

// The error for an operand word the slot does not read: "PLSY D D0: the instruction does not take
// this operand (operand word 00000588)", "LD S 000001F1: the operand word names a constant, which
// the slot does not take".
template <typename Error = ExceptionParseBinaryInstructionError>
[[noreturn]] void ThrowUnread(const MemoryAreaManager& manager, const FunStlRecord& definition, size_t j,
                              OperandWord word, Unread what) {
  const OperandDef& slot = definition.Operands[j];
  std::wstring text;
  try {
    if (what == Unread::Address && !OperandWordToText(manager, text, word)) what = Unread::NoAddress;
  } catch (const ExceptionError&) {
    what = Unread::NoAddress;
  }
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring detail = NameRefusedOperand(definition.Name, slot, j, what == Unread::Address ? text : HexWord(word));
  switch (what) {
    case Unread::Address: {
      // What the word is, its text being the same for other widths and regions: its width and
      // the range of its region and access.
      OperandFields fields;
      UnpackOperandWord(word, manager, fields);
      static const wchar_t* const kWidths[2][4] = {{L"bit", L"byte", L"word", L"double word"},
                                                   {L"位", L"字节", L"字", L"双字"}};
      std::wstring range;
      if (const MemoryRegion* region = RegionOfSlot(manager, fields.slot)) {
        for (const MemoryAccess& access : region->Accesses) {
          std::wstring first;
          std::wstring last;
          if (access.Width != fields.width) continue;
          DescribeAccessRange(*region, access, first, last);
          range = first + L" ~ " + last;
          break;
        }
      }
      const std::wstring width = kWidths[chinese ? 1 : 0][fields.width];
      const std::wstring hex = HexWord(word);
      if (chinese) {
        detail += L" 为 " + range + L" 中的" + width + L"，该指令不取此操作数（操作数字 " + hex + L"）";
      } else {
        detail += L" is a " + width + L" of " + range + L", which the instruction does not take (operand word " + hex + L")";
      }
      break;
    }
    case Unread::NoAddress:
      detail += PickText(L": the operand word names no address", L"：该操作数字不表示任何地址");
      break;
    case Unread::Constant:
      detail += PickText(L": the operand word names a constant, which the slot does not take",
                         L"：该操作数字表示常数，而该操作数不取常数");
      break;
    case Unread::NoConstant:
      detail += PickText(L": the operand word names no constant of the table", L"：该操作数字不表示常数表中的常数");
      break;
  }
  Error error;
  error.AppendDetail(L"\r\n  " + detail);
  throw error;
}

// Whether the slot's earlier format took constants of this width (ASC's characters, one word then).
bool EarlierConstantWidth(const MemoryAreaManager& manager, const FunStlRecord& definition, size_t j, int width) {
  const wchar_t* earlier = EarlierSlotFormat(manager.FxMode, definition.Name, definition.Operands[j].Name);
  return earlier != nullptr && (ParseOperandFormatFlags(earlier) & kFormatConstant) != 0 &&
         ParseOperandFormatWidth(earlier) == width;
}

// The data type a constant of a wider reference than its slot's is read in, where earlier versions
// wrote such a reference (the double-word set value of a 16-bit timer, which the other definition
// of the coil takes): the slot's type widened to the reference, so that the text is the number the
// PLC holds (OUT T0, K65535, for Compile All to name) rather than what its low bits read. Else the
// slot's own type.
int ConstantTypeAsWritten(const MemoryAreaManager& manager, const std::vector<const FunStlRecord*>& found,
                          const FunStlRecord& definition, size_t j, OperandWord word, int width) {
  const OperandDef& slot = definition.Operands[j];
  if (width <= ParseOperandFormatWidth(slot.Capacity) ||
      !(OtherDefinitionTakes(manager, found, definition, j, word) || EarlierConstantWidth(manager, definition, j, width))) {
    return slot.Const;
  }
  const bool dword = width == kWidthDword;
  switch (slot.Const) {
    case kDataTypeSint:
    case kDataTypeInt:
      return dword ? kDataTypeDint : kDataTypeInt;
    case kDataTypeUsint:
    case kDataTypeUint:
      return dword ? kDataTypeUdint : kDataTypeUint;
    case kDataTypeByte:
    case kDataTypeWord:
      return dword ? kDataTypeDword : kDataTypeWord;
    default:
      return slot.Const;
  }
}

// The operand texts of one instruction of the definition from its operand words; with
// `asWritten` an address the slot's format does not admit is read as earlier versions wrote it
// (FormatOperandWordAsWritten).
std::vector<std::wstring> DecodeOperandWords(const FunStlRecord& definition, const std::vector<const FunStlRecord*>& found,
                                             const MemoryAreaManager& manager, const std::vector<uint32_t>& constants,
                                             std::span<const uint32_t> words, bool asWritten) {
  std::vector<std::wstring> operands;
  operands.reserve(words.size());
  for (size_t j = 0; j < words.size(); ++j) {
    const OperandDef& def = definition.Operands[j];
    const uint32_t word = words[j];
    OperandFields fields;
    try {
      UnpackOperandWord(word, manager, fields);
    } catch (const ExceptionLogicError&) {
      ThrowUnread(manager, definition, j, word, Unread::NoAddress);
    }
    std::wstring text;
    if (fields.slot == manager.ConstSlot) {
      if ((ParseOperandFormatFlags(def.Capacity) & kFormatConstant) == 0) {
        ThrowUnread(manager, definition, j, word, Unread::Constant);
      }
      // A reference points at the start of a 4-byte entry.
      if (fields.byte % 4 != 0) ThrowUnread(manager, definition, j, word, Unread::NoConstant);
      const size_t k = static_cast<size_t>(fields.byte) / 4;
      if (k >= constants.size()) ThrowUnread<ExceptionParseBinaryError>(manager, definition, j, word, Unread::NoConstant);
      const ConstantOperand constant{constants[k], fields.kind == kKindValue ? -1 : fields.index};
      const int type = asWritten ? ConstantTypeAsWritten(manager, found, definition, j, word, fields.width) : def.Const;
      if (!FormatConstantOperand(manager, constant, type, text)) {
        ThrowUnread(manager, definition, j, word, Unread::NoConstant);
      }
    } else if (!FormatOperandWord(manager, def.Capacity, word, text) &&
               !(asWritten && FormatOperandWordAsWritten(manager, found, definition, j, word, text))) {
      ThrowUnread(manager, definition, j, word, Unread::Address);
    }
    operands.push_back(std::move(text));
  }
  return operands;
}

// Whether the text names exactly the address of the word, read in the word's own region and
// access: nothing of the word (digit groups on a bit, an index register on a plain value) is
// left out.
bool TextNamesAddress(const MemoryAreaManager& manager, OperandWord word, const std::wstring& text) {
  OperandFields held;
  UnpackOperandWord(word, manager, held);
  const MemoryRegion* region = RegionOfSlot(manager, held.slot);
  OperandAddress address;
  if (region == nullptr || !ScanOperandText(text, address)) return false;
  return std::any_of(region->Accesses.begin(), region->Accesses.end(), [&](const MemoryAccess& access) {
    OperandFields read;
    return access.Width == held.width && ComputeOperandOffset(*region, access, address, read) && read == held;
  });
}

// The number a reference of the width reads from a constant entry: its low bits, with their sign
// when the slot's data type has one.
int64_t ReadConstant(uint32_t value, int width, bool withSign) {
  const int bits = WidthBits(width);
  const uint64_t span = uint64_t{1} << bits;
  const uint64_t low = value & (span - 1);
  return withSign && bits > 1 && low >= span / 2 ? static_cast<int64_t>(low) - static_cast<int64_t>(span)
                                                 : static_cast<int64_t>(low);
}

[[noreturn]] void ThrowNotReadBack(const std::wstring& detail) {
  ExceptionParseBinaryInstructionError error;
  error.AppendDetail(L"\r\n  " + detail);
  throw error;
}

// "ADD S2 D4000Z5 compiles to 00005609, not to the operand word 0000560D the PLC holds".
[[noreturn]] void ThrowCompilesOtherwise(const std::wstring& operand, uint32_t compiled, uint32_t held,
                                         bool constant) {
  if (CurrentLanguage() == kLanguageChinese) {
    ThrowNotReadBack(operand + L" 编译为" + (constant ? L"常数 " : L" ") + HexWord(compiled) + L"，而非 PLC 中的" +
                     (constant ? L"常数 " : L"操作数字 ") + HexWord(held));
  }
  ThrowNotReadBack(operand + L" compiles to " + (constant ? L"the constant " : L"") + HexWord(compiled) + L", not to the " +
                   (constant ? L"constant " : L"operand word ") + HexWord(held) + L" the PLC holds");
}

// "OUT D M8000 cannot stand for the operand word 00000330 the PLC holds", "MOVR IN nan cannot
// stand for the constant 7FC00001 the PLC holds".
[[noreturn]] void ThrowCannotStandFor(const std::wstring& operand, uint32_t held, bool constant = false) {
  ThrowNotReadBack(constant ? DescribeWordsNotReadBack(operand, L"constant", L"常数", {held})
                            : DescribeWordsNotReadBack(operand, L"operand word", L"操作数字", {held}));
}

// An instruction read from the PLC must compile back to the words it was read from: its head word
// (the compiler chooses the definition by the text, as it does for a typed line), each address
// word or one naming the same memory alike, each constant by its value (its place in the table
// may change). What earlier versions wrote reads back as those versions meant it: a word another
// definition of the code takes (a one-word set value of a 32-bit counter becomes the register
// pair it counts to) and a constant of another width that is the same number in both. An operand
// the compiler refuses is named by Compile All, and its text must still stand for the word as a
// whole. Anything else the text cannot carry (a double word where the instruction reads a word,
// digit groups on a bit, a counter's value where it reads the counter's contact) throws
// ExceptionParseBinaryInstructionError naming the first such operand.
void CheckCompilesBack(const Project& project, const StlDefinitionIndex& index, const FunStlRecord& read,
                       const std::vector<const FunStlRecord*>& found, const std::vector<std::wstring>& operands,
                       const std::vector<uint32_t>& constants, std::span<const uint32_t> words) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  // The definition the compiler chooses by the text, among those of the name and operand count.
  const FunStlRecord* chosen = ChooseStlLineDefinition(index.Namesakes(read), operands);
  const int chosenIndex = StlInstructionDefIndex(project.Instructions, *chosen);
  if (chosen->Slot != read.Slot) {
    std::wstring line = read.Name;
    for (size_t j = 0; j < operands.size(); ++j) line += (j == 0 ? L" " : L", ") + operands[j];
    ThrowNotReadBack(line + PickText(L": another instruction code", L"：另一指令码"));
  }
  BinaryImage scratch;
  for (size_t j = 0; j < operands.size(); ++j) {
    const OperandDef& slot = chosen->Operands[j];
    // The operand as a refusal names it, built only for a refusal.
    const auto operand = [&] { return NameRefusedOperand(chosen->Name, slot, j, operands[j]); };
    OperandFields held;
    UnpackOperandWord(words[j], manager, held);
    const bool constant = held.slot == manager.ConstSlot;
    // The scratch image holds only this operand's constant, which so always has a position.
    scratch.ProgramConsts.clear();
    OperandWord compiled = 0;
    bool named = false;
    try {
      compiled = EncodeOperand(scratch, project, *chosen, chosenIndex, operands, j).value_or(0);
    } catch (const ExceptionError&) {
      // Compile All names the operand; what it names must be what the PLC holds.
      named = true;
      if (!constant) {
        if (TextNamesAddress(manager, words[j], operands[j])) continue;
        ThrowCannotStandFor(operand(), words[j]);
      }
      // A constant read in its wider reference's type is the number the PLC holds.
      const int wide = ConstantTypeAsWritten(manager, found, *chosen, j, words[j], held.width);
      std::wstring asHeld;
      if (wide != slot.Const &&
          FormatConstantOperand(manager, {constants[static_cast<size_t>(held.byte) / 4], held.kind == kKindValue ? -1 : held.index},
                                wide, asHeld) &&
          asHeld == operands[j]) {
        continue;
      }
      OperandDef typeOnly = slot;
      typeOnly.Ranges.clear();
      try {
        compiled = EncodeConstantOperand(scratch, manager, typeOnly, operands[j],
                                         chosenIndex == kIpAddressInstructionIndex && j == 0)
                       .value_or(0);
      } catch (const ExceptionError&) {
        ThrowCannotStandFor(operand(), constants[static_cast<size_t>(held.byte) / 4], true);
      }
    }
    OperandFields fields;
    UnpackOperandWord(compiled, manager, fields);
    const bool compiledConstant = fields.slot == manager.ConstSlot;
    if (constant && compiledConstant) {
      // A constant is compared by the number the reference reads, wherever the table holds it.
      const uint32_t heldValue = constants[static_cast<size_t>(held.byte) / 4];
      const uint32_t value = scratch.ProgramConsts[static_cast<size_t>(fields.byte) / 4];
      fields.byte = held.byte;
      PackOperandWord(compiled, manager, fields);
      OperandFields sameWidth = fields;
      sameWidth.width = held.width;
      const bool withSign =
          slot.Const >= kDataTypeBit && slot.Const < kDataTypeReal && IntegerTypeMin(slot.Const) < 0;
      if (sameWidth == held && fields.width == held.width) {
        if (ReadConstant(value, held.width, false) == ReadConstant(heldValue, held.width, false)) continue;
        if (named) ThrowCannotStandFor(operand(), heldValue, true);
        ThrowCompilesOtherwise(operand(), value, heldValue, true);
      }
      // Another width where earlier versions wrote it; their one-word constants read without a sign.
      if (sameWidth == held && held.width >= kWidthByte && fields.width >= kWidthByte &&
          (OtherDefinitionTakes(manager, found, *chosen, j, words[j]) ||
           EarlierConstantWidth(manager, *chosen, j, held.width)) &&
          ReadConstant(heldValue, held.width, withSign && held.width > fields.width) ==
              ReadConstant(value, fields.width, withSign)) {
        continue;
      }
    } else if (!constant && !compiledConstant) {
      if (SameAddress(manager, held, fields)) continue;
      OperandFields widened = held;
      widened.width = kWidthDword;
      if (held.width == kWidthWord && SameAddress(manager, widened, fields) &&
          OtherDefinitionTakes(manager, found, *chosen, j, words[j])) {
        continue;
      }
    }
    if (named) ThrowCannotStandFor(operand(), words[j]);
    ThrowCompilesOtherwise(operand(), compiled, words[j], false);
  }
}

// The element of one instruction of the definitions found for its code and operand count, read so
// that it compiles back to its words (CheckCompilesBack). Definitions of one code and count (the
// FX timer and counter coil of the 16-bit devices and that of the 32-bit counters) take different
// operands: the first that reads them is the one. When none does, the operands are read as they
// were written, and the definition whose slots take the most of what was read is the one (the
// first of equals), as compiling the text chooses it. When none reads them, the error is that of
// the first definition that read them but not back, else that of the first.
StlElement DecodeElement(const Project& project, const StlDefinitionIndex& index,
                         const std::vector<const FunStlRecord*>& found, const std::vector<uint32_t>& constants,
                         std::span<const uint32_t> operandWords) {
  const InstructionLibrary& library = project.Instructions;
  const MemoryAreaManager& manager = project.MemoryAreas;
  std::exception_ptr notBack;
  std::exception_ptr unread;
  const auto read = [&](const FunStlRecord& definition, bool asWritten) -> std::optional<std::vector<std::wstring>> {
    std::vector<std::wstring> operands;
    try {
      operands = DecodeOperandWords(definition, found, manager, constants, operandWords, asWritten);
    } catch (const ExceptionError&) {
      if (!unread) unread = std::current_exception();
      return std::nullopt;
    }
    try {
      CheckCompilesBack(project, index, definition, found, operands, constants, operandWords);
    } catch (const ExceptionError&) {
      if (!notBack) notBack = std::current_exception();
      return std::nullopt;
    }
    return operands;
  };
  StlElement element;
  for (const FunStlRecord* definition : found) {
    if (std::optional<std::vector<std::wstring>> operands = read(*definition, false)) {
      element.operands = std::move(*operands);
      element.definition = StlInstructionDefIndex(library, *definition);
      return element;
    }
  }
  size_t taken = 0;
  for (const FunStlRecord* definition : found) {
    std::optional<std::vector<std::wstring>> operands = read(*definition, true);
    if (!operands) continue;
    const size_t count = CountOperandsTaken(*definition, *operands, manager);
    if (element.definition < 0 || count > taken) {
      element.operands = std::move(*operands);
      element.definition = StlInstructionDefIndex(library, *definition);
      taken = count;
    }
  }
  if (element.definition < 0) std::rethrow_exception(notBack ? notBack : unread);
  return element;
}

// Whether another definition has the definition's code and operand count, by definition index
// (the FX timer and counter coil: of the 16-bit devices and of the 32-bit counters).
// Found by sorting the indices by code and operand count: every unit of every Compile All asks, and
// the library holds hundreds of definitions.
std::vector<bool> DefinitionsSharingCode(const InstructionLibrary& library) {
  const std::vector<FunStlRecord>& list = library.FunStlList;
  const auto code = [&](size_t i) { return std::pair(list[i].Slot, list[i].Operands.size()); };
  std::vector<size_t> order(list.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return code(a) < code(b); });
  std::vector<bool> shared(list.size(), false);
  for (size_t k = 1; k < order.size(); ++k) {
    if (code(order[k]) != code(order[k - 1])) continue;
    shared[order[k]] = true;
    shared[order[k - 1]] = true;
  }
  return shared;
}

// The warning of an operand compiled to `compiled` when it is a double word whose text another
// definition of the code reads as the word at its start. Some earlier versions had one definition
// of such a code and compiled that word (the set value of a 32-bit counter in a data register): a
// PLC they programmed reads D10 alone where the program now has it read D10 and D11, and the text
// does not say which a program was written for. "OUT K D10 is read as the double word D10, D11;
// some earlier versions compiled the word D10 alone" / "OUT K D10 按双字 D10、D11 读取；部分早期版本只
// 编译字 D10"; empty for every other operand.
std::wstring DescribeWidenedOperand(const InstructionLibrary& library, const MemoryAreaManager& manager,
                                    const FunStlRecord& definition, size_t j, const std::wstring& text,
                                    OperandWord compiled) {
  OperandFields fields;
  UnpackOperandWord(compiled, manager, fields);
  if (fields.slot == manager.ConstSlot || fields.width != kWidthDword) return {};
  for (const FunStlRecord& other : library.FunStlList) {
    if (&other == &definition || other.Slot != definition.Slot || other.Operands.size() != definition.Operands.size()) {
      continue;
    }
    const std::wstring& format = other.Operands[j].Capacity;
    OperandWord word = 0;
    OperandFields one;
    try {
      if (!ParseOperandText(text, manager, format, word)) continue;
      UnpackOperandWord(word, manager, one);
    } catch (const ExceptionError&) {
      continue;
    }
    OperandFields widened = one;
    widened.width = kWidthDword;
    if (one.width != kWidthWord || !SameAddress(manager, widened, fields)) continue;
    OperandFields next = one;
    next.byte += WidthBits(kWidthWord) / 8;
    std::wstring high;
    try {
      PackOperandWord(word, manager, next);
      if (!FormatOperandWord(manager, format, word, high)) high.clear();
    } catch (const ExceptionError&) {
      high.clear();
    }
    const std::wstring operand = NameRefusedOperand(definition.Name, definition.Operands[j], j, text);
    const std::wstring pair = high.empty() ? text : text + PickText(L", ", L"、") + high;
    return CurrentLanguage() == kLanguageChinese
               ? operand + L" 按双字 " + pair + L" 读取；部分早期版本只编译字 " + text
               : operand + L" is read as the double word " + pair + L"; some earlier versions compiled the word " + text +
                     L" alone";
  }
  return {};
}

// The warnings of the instructions of one network compiled to `words`, in order (see
// DescribeWidenedOperand).
std::vector<std::wstring> DescribeWidenedOperands(const Project& project, const std::vector<bool>& shared,
                                                  const std::vector<StlElement>& elements,
                                                  const std::vector<uint32_t>& words) {
  std::vector<std::wstring> warnings;
  size_t position = 0;
  for (const StlElement& element : elements) {
    const size_t index = static_cast<size_t>(element.definition);
    const FunStlRecord& definition = project.Instructions.FunStlList[index];
    for (size_t j = 0; shared[index] && j < definition.Operands.size(); ++j) {
      std::wstring warning = DescribeWidenedOperand(project.Instructions, project.MemoryAreas, definition, j,
                                                    element.operands[j], words[position + 1 + j]);
      if (!warning.empty()) warnings.push_back(std::move(warning));
    }
    position += 1 + definition.Operands.size();
  }
  return warnings;
}

// "\r\n  instruction words 0082001D 00000038": the words of an instruction that does not decode.
std::wstring DescribeInstructionWords(std::span<const uint32_t> words) {
  std::wstring text = std::wstring(L"\r\n  ") + PickText(L"instruction words", L"指令字");
  for (const uint32_t word : words) text += L" " + HexWord(word);
  return text;
}

}  // namespace

const wchar_t* EarlierSlotFormat(int fxMode, const std::wstring& instruction, const std::wstring& operand) {
  for (const EarlierSlot& slot : kEarlierSlots) {
    if (slot.fxMode == fxMode && instruction == slot.instruction && operand == slot.operand) return slot.format;
  }
  return nullptr;
}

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
    for (size_t j = 0; j < definition.Operands.size(); ++j) {
      const std::optional<uint32_t> word =
          EncodeOperand(image, project, definition, element.definition, element.operands, j);
      if (!word && past.empty()) past = NameRefusedOperand(definition.Name, definition.Operands[j], j, element.operands[j]);
      words.push_back(word.value_or(0));
    }
  }
  if (past.empty()) return;
  if (overflow == nullptr) throw ConstantTableFullError(past, image.ProgramConsts.size());
  if (overflow->empty()) *overflow = past;
}

namespace {

// The lines of the network at the position of the page as they are written, names not yet
// replaced by addresses: the page's statement list, or its ladder converted as it stands. The
// compiled lines where these do not line up with them, line by line and operand by operand.
std::vector<StlLine> WrittenLines(const ProgramBlock& program, int key, size_t position,
                                  const std::vector<StlLine>& compiled) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr || position >= page->Networks().size()) return compiled;
  const Network& source = page->Networks()[position];
  std::vector<StlLine> lines;
  if (source.Kind == kNetworkLad) {
    try {
      lines = MakeStlForm(ConverterLibrary(), source).Lines;
    } catch (const ExceptionError&) {
      return compiled;
    }
  } else {
    lines = source.Lines;
  }
  const bool alike = lines.size() == compiled.size() &&
                     std::equal(lines.begin(), lines.end(), compiled.begin(), [](const StlLine& a, const StlLine& b) {
                       return a.Operands.size() == b.Operands.size();
                     });
  return alike ? lines : compiled;
}

// Where the first operand a network's elements refuse is written as a name (a symbol, a local
// variable, a name the program does not know), the network is refused naming it as it is written
// and saying what it stands for (DescribeRefusedName: "LD S Sensor (Sensor is no address of this
// PLC and no symbol)", "LD bit 电机 (the symbol name is not valid: ...)"), rather than listing
// what the slot takes of the text its letters happen to start. Called only for a network that
// failed, so that a program that compiles pays nothing for it.
void ThrowRefusedName(const Project& project, const ProgramBlock& program, int key, size_t position,
                      const std::vector<StlLine>& lines, const std::vector<StlElement>& elements) {
  const InstructionLibrary& library = project.Instructions;
  const std::vector<StlLine> written = WrittenLines(program, key, position, lines);
  size_t line = 0;
  for (const StlElement& element : elements) {
    while (line < lines.size() && lines[line].Mnemonic.empty()) ++line;
    if (line == lines.size() || element.definition < 0 ||
        static_cast<size_t>(element.definition) >= library.FunStlList.size()) {
      return;
    }
    const FunStlRecord& definition = library.FunStlList[static_cast<size_t>(element.definition)];
    for (size_t j = 0; j < definition.Operands.size() && j < element.operands.size(); ++j) {
      BinaryImage scratch;
      try {
        EncodeOperand(scratch, project, definition, element.definition, element.operands, j);
        continue;
      } catch (const ExceptionError&) {
        // the first operand refused
      }
      const std::optional<OperandDef> limited = LimitedSlot(project.MemoryAreas, definition, element.operands, j);
      const std::wstring refusal =
          DescribeRefusedName(project, key, definition.Name, limited ? *limited : definition.Operands[j], j,
                              written[line].Operands[j], StlRefusalContext(library, definition, element.operands));
      if (refusal.empty()) return;
      ExceptionParseBinaryInstructionError error;
      error.AppendDetail(L"\r\n  " + refusal);
      throw error;
    }
    ++line;
  }
}

// Every line of the network at the position of the page that the statement-list editor shows red
// (StlLineShowsUnread) refuses the network, each named as the editor shows it, with the names the
// page shows (DescribeUnreadStlLine): whatever its tokens rewritten to addresses would read as, and
// whatever made it (typed, read from a damaged file, left by an earlier release without its
// instruction). A ladder network's lines are made from its elements.
void ThrowUnreadLines(const ProgramBlock& program, int key, size_t position) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr || position >= page->Networks().size()) return;
  const Network& source = page->Networks()[position];
  if (source.Kind != kNetworkStl) return;
  std::wstring detail;
  for (size_t i = 0; i < source.Lines.size(); ++i) {
    const StlLine& line = source.Lines[i];
    if (StlLineShowsUnread(line, page->ViewState.PageId)) detail += L"\r\n  " + DescribeUnreadStlLine(line, i + 1);
  }
  if (detail.empty()) return;
  ExceptionAnalyzeError_Stl_StlElementError error;
  error.AppendDetail(detail);
  throw error;
}

}  // namespace

namespace {

// Throws the refusal of a call written with the name when it calls a subroutine the program does
// not hold.
void CheckCalledSubroutine(const ProgramBlock& program, const std::wstring& name) {
  const int missing = FindMissingCalledPageKey(program.SubroutineTable, name);
  if (missing == -1) return;
  ExceptionParseBinaryInstructionError error;
  error.AppendDetail(L"\r\n  " + TextNoSubroutine(missing));
  throw error;
}

// CheckCalledSubroutines of statement-list lines that parsed into the elements (one for each line
// with a mnemonic): only the lines that parsed as subroutine calls are looked up. A line that
// calls a subroutine the program does not hold either parses as a call (of the subroutine's
// number, which the library keeps) or does not parse, and the caller then looks at every line.
void CheckParsedCalls(const ProgramBlock& program, const InstructionLibrary& library,
                      const std::vector<StlLine>& lines, const std::vector<StlElement>& elements) {
  const size_t subroutines = static_cast<size_t>(std::max(library.SubroutineCount, 0));
  const size_t firstCall = library.FunStlList.size() - std::min(subroutines, library.FunStlList.size());
  size_t line = 0;
  for (const StlElement& element : elements) {
    while (line < lines.size() && lines[line].Mnemonic.empty()) ++line;
    if (line == lines.size()) return;
    if (element.definition >= 0 && static_cast<size_t>(element.definition) >= firstCall) {
      CheckCalledSubroutine(program, lines[line].Mnemonic);
    }
    ++line;
  }
}

}  // namespace

void CheckCalledSubroutines(const ProgramBlock& program, const Network& network) {
  if (network.Kind == kNetworkLad) {
    for (const LadElement& element : network.Grid.Elements) {
      if (const std::wstring* name = CallNameOf(element)) CheckCalledSubroutine(program, *name);
    }
  } else {
    for (const StlLine& line : network.Lines) {
      if (!line.Mnemonic.empty()) CheckCalledSubroutine(program, line.Mnemonic);
    }
  }
}

void EncodeNetworks(BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    const std::vector<Network>& networks, std::vector<uint32_t>& words,
                    ConstantTableOverflow* overflow, const std::function<std::wstring(std::size_t)>& explain) {
  const Project& project = CurrentProject();
  const uint32_t separator = NetworkSeparatorWord(project.MemoryAreas.FxMode);
  // Only a printing report says what compiles otherwise than earlier versions compiled it.
  const std::vector<bool> shared = report.Print ? DefinitionsSharingCode(project.Instructions) : std::vector<bool>{};
  for (size_t i = 0; i < networks.size(); ++i) {
    try {
      const Network& network = networks[i];
      if (network.Kind != kNetworkStl) throw ExceptionParseBinaryInstructionError();
      words.push_back(separator);
      std::vector<StlElement> elements;
      std::vector<uint32_t> instructionWords;
      std::wstring past;
      // A call of a subroutine the program does not hold is said before anything else the
      // network holds.
      try {
        ThrowUnreadLines(program, key, i);
        try {
          ParseStlLines(project.Instructions, network.Lines, elements);
        } catch (const ExceptionAnalyzeIgnore&) {
          elements.clear();
        }
      } catch (const ExceptionError&) {
        CheckCalledSubroutines(program, network);
        ThrowRefusedName(project, program, key, i, network.Lines, elements);
        throw;
      }
      CheckParsedCalls(program, project.Instructions, network.Lines, elements);
      try {
        EncodeInstructions(image, elements, instructionWords, overflow != nullptr ? &past : nullptr);
      } catch (const ExceptionError&) {
        ThrowRefusedName(project, program, key, i, network.Lines, elements);
        throw;
      }
      words.insert(words.end(), instructionWords.begin(), instructionWords.end());
      if (report.Print) {
        for (const std::wstring& warning : DescribeWidenedOperands(project, shared, elements, instructionWords)) {
          ReportProgramNetworkWarning(program, key, warning, report, static_cast<int>(i));
        }
      }
      if (!past.empty()) {
        if (overflow->Network < 0) {
          overflow->Key = key;
          overflow->Network = static_cast<int>(i);
          overflow->Operand = past;
        }
        ++overflow->Networks;
      }
    } catch (const ExceptionError& error) {
      ExceptionError said = error;
      if (explain) said.AppendDetail(explain(i));
      ReportProgramNetworkError(program, key, said, report, static_cast<int>(i));
    }
  }
}

namespace {

// DecodeInstructions with the definitions looked up in the index.
void DecodeIndexedInstructions(const StlDefinitionIndex& index, std::vector<StlElement>& elements,
                               const std::vector<uint32_t>& constants, std::span<const uint32_t> words) {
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
      const std::vector<const FunStlRecord*>& found = index.ByCode(code, count);
      if (found.empty()) throw ExceptionParseBinaryInstructionError();
      StlElement element = DecodeElement(project, index, found, constants, instruction.subspan(1));
      element.variant = manager.FxMode == 0 ? static_cast<int>((head >> 4) & 0xF) : 0;
      // Bits the layout leaves 0 must be 0: the compiler would write the head word without them.
      const FunStlRecord& definition = library.FunStlList[static_cast<size_t>(element.definition)];
      const uint32_t compiled = MakeHeadWord(definition, element.variant, manager.FxMode);
      if (compiled != head) {
        ThrowNotReadBack(CurrentLanguage() == kLanguageChinese
                             ? definition.Name + L" 编译为指令头字 " + HexWord(compiled) + L"，而非 PLC 中的 " + HexWord(head)
                             : definition.Name + L" compiles to the head word " + HexWord(compiled) + L", not to " +
                                   HexWord(head) + L" the PLC holds");
      }
      elements.push_back(std::move(element));
    } catch (ExceptionError& error) {
      error.AppendDetail(DescribeInstructionWords(instruction));
      throw;
    }
    position += count;
  }
}

}  // namespace

void DecodeInstructions(std::vector<StlElement>& elements, const std::vector<uint32_t>& constants,
                        const std::vector<uint32_t>& words) {
  DecodeIndexedInstructions(StlDefinitionIndex(CurrentProject().Instructions), elements, constants, words);
}

void DecodeNetworks(const BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    ProgramPage& page, const std::vector<uint32_t>& words, DecodeFailures* failures,
                    const StlDefinitionIndex* definitions) {
  const Project& project = CurrentProject();
  const uint32_t separator = NetworkSeparatorWord(project.MemoryAreas.FxMode);
  std::optional<StlDefinitionIndex> own;
  const StlDefinitionIndex& index = definitions != nullptr ? *definitions : own.emplace(project.Instructions);
  std::vector<Network> networks;
  int decoded = 0;
  int position = 0;  // of the network among all networks of the page
  for (size_t at = 0; at < words.size(); ++position) {
    ++at;  // the separator; its value is not checked
    const auto end = std::find(words.begin() + static_cast<std::ptrdiff_t>(at), words.end(), separator);
    const std::span<const uint32_t> part(words.begin() + static_cast<std::ptrdiff_t>(at), end);
    at = static_cast<size_t>(end - words.begin());
    try {
      std::vector<StlElement> elements;
      DecodeIndexedInstructions(index, elements, image.ProgramConsts, part);
      Network network;
      network.Kind = kNetworkStl;
      try {
        FormatStlLines(project.Instructions, std::move(elements), network.Lines);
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
