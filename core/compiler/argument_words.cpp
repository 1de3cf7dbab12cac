/*
 * Converts a block's argument variables (IN, IN_OUT and OUT entries) to and from the argument
 * words the PLC holds, one word per argument. An argument word is the packed local address with
 * its kind field holding the area and its slot field holding the type. Encoding swaps those two in
 * before packing; decoding swaps them back before printing the address in the type's local format.
 * Each decoded entry is then encoded again and must give the same word.
 */
#include "core/compiler/argument_words.h"

#include "core/compiler/block_report.h"
#include "core/compiler/data_words.h"
#include "core/env/exception_error.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_word.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// A type outside the data row types or beyond the table's formats raises a parse error, so a bad
// slot field in a word from the PLC fails the decode instead of indexing past the table.
const std::wstring& LocalFormat(const SymbolTable& table, int type) {
  if (type < 0 || type >= kDataRowTypeCount || static_cast<size_t>(type) >= table.LocalAddressFormats.size()) {
    throw ExceptionParseBinaryArgumentError();
  }
  return table.LocalAddressFormats[static_cast<size_t>(type)];
}

// A decoded argument must compile back to the word the PLC holds: "IN1 L2 cannot stand for the
// argument word 00200138 the PLC holds".
void CheckArgumentReadsBack(const VarEntry& entry, uint32_t word) {
  std::vector<uint32_t> back;
  // An entry that cannot be encoded counts as not reading back, because the cleared result never
  // equals the one-word vector.
  try {
    EncodeArguments({entry}, back);
  } catch (const ExceptionError&) {
    back.clear();
  }
  if (back == std::vector<uint32_t>{word}) return;
  ExceptionParseBinaryArgumentError error;
  error.AppendDetail(L"\r\n  " +
                     DescribeWordsNotReadBack(entry.Name + L" " + entry.Address, L"argument word", L"参数字", {word}));
  throw error;
}

}  // namespace

std::wstring MakeArgumentName(int area, int number) {
  switch (area) {
    case kVarAreaIn: return L"IN" + std::to_wstring(number);
    case kVarAreaInOut: return L"IN_OUT" + std::to_wstring(number);
    case kVarAreaOut: return L"OUT" + std::to_wstring(number);
    default: throw MakeLogicError(L"\r\n  MakeArgumentName: no argument area " + std::to_wstring(area));
  }
}

// Appends to words without clearing them, and entries that are incomplete or outside the three
// argument areas give no word.
void EncodeArguments(const LocalVarTable& variables, std::vector<uint32_t>& words) {
  const Project& project = CurrentProject();
  const MemoryAreaManager& manager = project.MemoryAreas;
  for (const VarEntry& entry : variables) {
    if (entry.CheckFlags != kVarEntryComplete) continue;
    if (entry.Area != kVarAreaIn && entry.Area != kVarAreaInOut && entry.Area != kVarAreaOut) continue;
    const std::wstring& format = LocalFormat(project.Symbols, entry.Type);
    OperandAddress address;
    OperandFields fields;
    if (!ScanOperandText(entry.Address, address)) throw ExceptionParseBinaryArgumentError();
    if (!MatchOperandTextWithFormat(format, manager, address, fields)) throw ExceptionParseBinaryArgumentError();
    // Only a plain value in the local slot qualifies, so kind and slot can carry the area and
    // type.
    if (fields.kind != kKindValue || fields.slot != manager.LocalSlot) throw ExceptionParseBinaryArgumentError();
    fields.kind = entry.Area;
    fields.slot = entry.Type;
    OperandWord word = 0;
    try {
      PackOperandWordRaw(word, manager, fields);
    } catch (const ExceptionLogicError&) {
      throw ExceptionParseBinaryArgumentError();
    }
    words.push_back(word);
  }
}

void DecodeArguments(LocalVarTable& variables, const std::vector<uint32_t>& words) {
  const Project& project = CurrentProject();
  const MemoryAreaManager& manager = project.MemoryAreas;
  // Names are numbered per area from 1, so the second IN word becomes IN2 whatever other words lie
  // between.
  int counters[3] = {1, 1, 1};
  for (const uint32_t word : words) {
    if (word == kEmptyImageWord) continue;
    OperandFields fields;
    UnpackOperandWordRaw(word, manager, fields);
    const int area = fields.kind;
    const int type = fields.slot;
    if (area < kVarAreaIn || area > kVarAreaOut) throw ExceptionParseBinaryArgumentError();
    const std::wstring& format = LocalFormat(project.Symbols, type);
    VarEntry entry;
    entry.CheckFlags = kVarEntryComplete;
    entry.Area = area;
    entry.Type = type;
    entry.Name = MakeArgumentName(area, counters[area]++);
    fields.slot = manager.LocalSlot;
    fields.kind = kKindValue;
    OperandAddress address;
    if (!MatchOperandWordWithFormat(format, manager, fields, address)) throw ExceptionParseBinaryArgumentError();
    if (!PrintOperandAddress(address, entry.Address)) throw ExceptionParseBinaryArgumentError();
    CheckArgumentReadsBack(entry, word);
    variables.push_back(std::move(entry));
  }
}

}  // namespace Brenno
