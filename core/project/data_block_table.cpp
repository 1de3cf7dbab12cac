/*
 * Implements the data block table over the shared paged-table helpers, reading the current project
 * (PLC type sizes, memory areas, symbol table) and the installed environment's symbolic-addressing
 * setting. Reset builds the reference pages from the type's sizes; the page and row edits then
 * work on the working pages. Row inserts, pastes, deletes and the setters end in ValidateDataRows,
 * which recomputes the check flags over every working page in two passes, because address
 * uniqueness spans all blocks. Clipboard text is written by RowText and read back by
 * PasteDataRowsFromText in the same tab-separated layout.
 */
#include "core/project/data_block_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/project/project_environment.h"
#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_format.h"
#include "core/env/utilities.h"
#include "core/project/project.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// Indexed by data type index; the order must match kAddressTemplates, and ListEntry falls back to
// it when the table's own list is short.
constexpr std::array<const wchar_t*, kDataRowTypeCount> kTypeNames = {
    L"BOOL", L"BYTE", L"WORD", L"DWORD", L"SINT", L"INT", L"DINT", L"USINT", L"UINT", L"UDINT", L"REAL"};

// One operand format per type index; types of the same width share the same text, so INT (5) and
// WORD (2) are checked against one template.
constexpr std::array<const wchar_t*, kDataRowTypeCount> kAddressTemplates = {
    L"Tv:-:Lv:", L"Bv:-:Lv:", L"Wv:-:Lv:", L"Dv:-:Lv:", L"Bv:-:Lv:", L"Wv:-:Lv:",
    L"Dv:-:Lv:", L"Bv:-:Lv:", L"Wv:-:Lv:", L"Dv:-:Lv:", L"Dv:-:Lv:"};

bool IsDataRowType(int type) { return type >= 0 && type < kDataRowTypeCount; }

// The table's entry for a valid type index; the fixed lists stand in for a table that was never
// reset (a snapshot built by hand).
std::wstring ListEntry(const std::vector<std::wstring>& list, const std::array<const wchar_t*, kDataRowTypeCount>& fixed,
                       int type) {
  // An invalid type gives an empty text, which is how RowText writes an empty type field and why
  // ExplainIncompleteDataRow never names such a type.
  if (!IsDataRowType(type)) return std::wstring();
  // A list shorter than the type index falls back to the fixed array: with an empty TypeNames,
  // type 5 yields kTypeNames[5], "INT".
  if (static_cast<size_t>(type) < list.size()) return list[static_cast<size_t>(type)];
  return fixed[static_cast<size_t>(type)];
}

// The limit is compared unsigned, so a SizeItem of -1 becomes 4294967295 here.
uint32_t RowLimit(const DataBlockTable& table) { return static_cast<uint32_t>(table.SizeItem); }

std::vector<DataRow>& RowsOf(DataBlockTable& table, int key) { return table.GetPage(key); }
const std::vector<DataRow>& RowsOf(const DataBlockTable& table, int key) { return table.GetPage(key); }

DataRow& RowAt(DataBlockTable& table, int key, int index) {
  std::vector<DataRow>& rows = RowsOf(table, key);
  // Covers only the row index; the key is resolved by GetPage before.
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) throw ExceptionLogicError();
  return rows[static_cast<size_t>(index)];
}

const DataRow& RowAt(const DataBlockTable& table, int key, int index) {
  // The const form reuses the mutable lookup and only reads through it.
  return RowAt(const_cast<DataBlockTable&>(table), key, index);
}

bool SymbolicAddressing() {
  // With no environment installed, symbolic addressing counts as off.
  const ProjectEnvironment* environment = InstalledEnvironment();
  return environment != nullptr && environment->Config.SymbolicAddr != 0;
}

// The address text checked against the type's template and written back in canonical form.
bool CanonicalAddress(const MemoryAreaManager& manager, const std::wstring& format, std::wstring& address) {
  try {
    OperandWord word = 0;
    std::wstring canonical;
    // The canonical text is built in locals and moved into the address only when both steps
    // succeed, so a failed check leaves the user's text as typed.
    if (!ParseOperandText(address, manager, format, word)) return false;
    if (!FormatOperandWord(manager, format, word, canonical)) return false;
    address = std::move(canonical);
    return true;
  } catch (const ExceptionError&) {
    // An address the operand coders cannot carry is an invalid row, not an error.
    return false;
  }
}

// The value text parsed and written back in canonical form; true when it is a constant of the
// type without index register.
bool CanonicalValue(const MemoryAreaManager& manager, int type, std::wstring& value) {
  try {
    ConstantOperand constant;
    std::wstring canonical;
    if (!ParseConstantOperand(constant, manager, type, value)) return false;
    if (!FormatConstantOperand(manager, constant, type, canonical)) return false;
    value = std::move(canonical);
    // A value that parses with an index register is still written back in canonical form but
    // reported as not valid.
    return constant.index == -1;
  } catch (const ExceptionError&) {
    return false;
  }
}

std::wstring RowText(const DataBlockTable& table, const DataRow& row) {
  // Fields in the order address, type name, value, comment, split again by tab and CR LF when
  // pasted.
  return row.Address + L"\t" + ListEntry(table.TypeNames, kTypeNames, row.Type) + L"\t" + row.Value + L"\t" +
         row.Comment + L"\r\n";
}

bool IsRowRange(size_t count, int first, int end) {
  // Half-open and non-empty: with 5 rows, first 2 and end 5 pass, while first 3 and end 3 or end 6
  // are refused.
  return first >= 0 && first < end && static_cast<size_t>(end) <= count;
}

}  // namespace

bool IntToWString(int value, std::wstring& text) {
  std::wostringstream stream;
  stream << value;
  text = stream.str();
  return true;
}

TablePage<DataRow> MakeDataBlockPage(std::wstring name, std::wstring address, std::wstring comment,
                                     std::vector<DataRow> rows) {
  TablePage<DataRow> page;
  page.Name = std::move(name);
  page.Address = std::move(address);
  page.Comment = std::move(comment);
  page.Rows = std::move(rows);
  return page;
}

std::pair<int, TablePage<DataRow>> MakeDataBlockEntry(int key, std::wstring name, std::wstring address,
                                                      std::wstring comment, std::vector<DataRow> rows) {
  return {key, MakeDataBlockPage(std::move(name), std::move(address), std::move(comment), std::move(rows))};
}

// ---- Lifecycle.

void ResetDataBlockTable(DataBlockTable& table) {
  const Project& project = CurrentProject();
  if (project.Type == nullptr) throw ExceptionLogicError();
  ResetDataBlockTable(table, project.Type->Description.DataBlock, project.Instructions.ReservedNames);
}

void ResetDataBlockTable(DataBlockTable& table, const DataBlockSizes& sizes,
                         const std::vector<std::wstring>& reservedNames) {
  // Starts from a default table so no working page, flag or earlier size survives a type change.
  table = DataBlockTable();
  table.SizePage = sizes.SizePage;
  table.SizePageInit = sizes.SizePageInit;
  table.SizeItem = sizes.SizeItem;
  table.SizeItemInit = sizes.SizeItemInit;
  table.ReservedNames = reservedNames;
  table.AddressTemplates.assign(kAddressTemplates.begin(), kAddressTemplates.end());
  table.TypeNames.assign(kTypeNames.begin(), kTypeNames.end());

  // A negative initial row count stands for no rows, not for four thousand million of them.
  const uint32_t initialRows = table.SizeItemInit < 0 ? 0u : static_cast<uint32_t>(table.SizeItemInit);
  // The initial row count is capped by the row limit: SizeItem 100 with SizeItemInit 200 gives 100
  // rows per page; a negative SizeItemInit gives 0.
  const size_t rowCount = std::min(RowLimit(table), initialRows);
  // Keys count from 0 to SizePage - 1, each page with an empty comment and rowCount blank rows.
  for (int key = 0; key < table.SizePage; ++key) {
    std::wstring number;
    IntToWString(key, number);
    table.Reference.insert(MakeDataBlockEntry(key, kDataBlockPagePrefix + (L"_" + number),
                                              kDataBlockPagePrefix + number, std::wstring(),
                                              std::vector<DataRow>(rowCount)));
  }
}

void CopyDataBlockTableContent(DataBlockTable& destination, const DataBlockTable& source) {
  // Only content is copied; the destination keeps its own sizes, templates and type names.
  destination.Working = source.Working;
  destination.Reference = source.Reference;
  destination.ReservedNames = source.ReservedNames;
}

void FillDefaultDataBlocks(DataBlockTable& table) {
  FillDefaultTablePages(table, table.SizePageInit);
  ValidateDataRows(table);
}

void NormalizeDataBlocks(DataBlockTable& table) {
  // DataBlockMatchesReference is the fit check applied to each page; pages it refuses are handled
  // by NormalizeTablePages.
  NormalizeTablePages(table, [](DataBlockTable& t, int key) { return DataBlockMatchesReference(t, key); });
  ValidateDataRows(table);
}

bool DataBlockMatchesReference(DataBlockTable& table, int key) {
  if (!TablePageTitlesFit(table, key)) return false;
  std::vector<DataRow>& rows = table.GetPage(key);
  // Rows over the limit are dropped in place even though the page is reported as fitting.
  if (rows.size() > RowLimit(table)) rows.resize(RowLimit(table));
  return true;
}

void ValidateDataRows(DataBlockTable& table) {
  const Project& project = CurrentProject();
  const MemoryAreaManager& manager = project.MemoryAreas;
  const SymbolTable& symbols = project.Symbols;
  const bool symbolic = SymbolicAddressing();
  const SymbolScope scope = CurrentSymbolScope(kNoProgramUnit);

  // First pass: each row on its own; the texts of the valid addresses are collected.
  std::unordered_map<std::wstring_view, int> validAddresses;  // the rows' texts, which stay as they are
  // First pass: flags are rebuilt from zero for every row, and addresses and values are rewritten
  // in canonical form as they pass.
  for (auto& [key, page] : table.Working) {
    for (DataRow& row : page.Rows) {
      row.CheckFlags = 0;
      // A row with an invalid type is only marked done; its address and value are neither checked
      // nor rewritten.
      if (!IsDataRowType(row.Type)) {
        row.CheckFlags = kDataCheckDone;
        continue;
      }
      row.CheckFlags = kDataCheckType;
      // A symbol is turned back into its address first, so the check always parses an address.
      LookupSymbolName(row.Address, scope, symbols);
      if (CanonicalAddress(manager, ListEntry(table.AddressTemplates, kAddressTemplates, row.Type), row.Address)) {
        row.CheckFlags |= kDataCheckAddress;
        // With symbolic addressing on, the address is shown as its symbol again, and that
        // displayed text is what gets counted below.
        if (symbolic) LookupOperandSymbol(symbols, row.Address, scope);
        // The map key views this row's own string, so no row address may change between here and
        // the end of the second pass.
        ++validAddresses[row.Address];
      }
      // The value is checked independently of the address, so a row can keep its value flag with a
      // bad address.
      if (CanonicalValue(manager, row.Type, row.Value)) row.CheckFlags |= kDataCheckValue;
      row.CheckFlags |= kDataCheckDone;
    }
  }
  // Second pass: an address that more than one row holds is valid for none of them.
  for (auto& [key, page] : table.Working) {
    for (DataRow& row : page.Rows) {
      // Every row sharing a counted text loses its address flag: two rows with the same address
      // give a count of 2 and both are cleared, not just the later one.
      if ((row.CheckFlags & kDataCheckAddress) != 0 && validAddresses[row.Address] > 1) {
        row.CheckFlags &= ~kDataCheckAddress;
      }
    }
  }
}

std::wstring ExplainIncompleteDataRow(const DataBlockTable& table, const DataRow& row) {
  // Complete rows and blank rows (no address, no value) have nothing to explain.
  if (row.CheckFlags == kDataRowComplete || (row.Address.empty() && row.Value.empty())) return {};
  const MemoryAreaManager& manager = CurrentProject().MemoryAreas;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::vector<std::wstring> reasons;
  // Without a valid type only that reason is given; address and value are not examined.
  if ((row.CheckFlags & kDataCheckType) == 0) {
    reasons.push_back(PickText(L"no data type", L"没有数据类型"));
  } else {
    const std::wstring type = ListEntry(table.TypeNames, kTypeNames, row.Type);
    if ((row.CheckFlags & kDataCheckAddress) == 0) {
      // The check runs on a copy because the row is const; ofType true means the address parses
      // under its type's template, so the flag was lost otherwise, as for an address held by more
      // than one row.
      std::wstring address = row.Address;
      const bool ofType = CanonicalAddress(manager, ListEntry(table.AddressTemplates, kAddressTemplates, row.Type), address);
      reasons.push_back(TextRowAddressFault(row.Address, type, ofType));
    }
    if ((row.CheckFlags & kDataCheckValue) == 0) {
      if (row.Value.empty()) {
        reasons.push_back(PickText(L"no initial value", L"没有初始值"));
      } else {
        const std::wstring range = TakenRangeText(manager, row.Type, row.Value);
        // The predicate tests each prefixed form offered by PrefixAdvice on a copy, so the row's
        // value is never touched.
        const std::wstring advice = PrefixAdvice(manager, row.Value, [&](const std::wstring& prefixed) {
          std::wstring value = prefixed;
          return CanonicalValue(manager, row.Type, value);
        });
        reasons.push_back((chinese ? L"值 " + row.Value + L" 不是 " + type + L" 类型的常数（" + range + L"）"
                                   : L"the value " + row.Value + L" is no " + type + L" constant (" + range + L")") +
                          advice);
      }
    }
  }
  std::wstring text;
  // Reasons join with the separator of the current language, in the order type, address, value.
  JoinText(text, reasons, PickText(L"; ", L"；"));
  return text;
}

// ---- Pages.

int InsertDataBlock(DataBlockTable& table) {
  const int key = AddFirstFreeDataBlock(table);
  // Revalidation runs only when a page was actually added.
  if (key != -1) ValidateDataRows(table);
  return key;
}

int AddDataBlockFromReference(DataBlockTable& table, int key) { return AddTablePageFromReference(table, key); }

int AddFirstFreeDataBlock(DataBlockTable& table) { return AddFirstFreeTablePage(table); }

int RemoveDataBlock(DataBlockTable& table, int key) {
  // Existence is read before removal so that a refused removal skips revalidation.
  const bool removed = table.HasWorkingPage(key);
  const int next = RemoveTablePage(table, key);
  if (removed) ValidateDataRows(table);
  return next;
}

void PruneDataBlocks(DataBlockTable& table) { PruneTablePages(table); }

// ---- Rows.

bool CanInsertDataRow(const DataBlockTable& table, int key, int index) {
  const std::vector<DataRow>& rows = RowsOf(table, key);
  // The index may equal the row count (append), and the page must be below the limit.
  return rows.size() < RowLimit(table) && index >= 0 && static_cast<size_t>(index) <= rows.size();
}

int InsertDataRow(DataBlockTable& table, int key, int index) {
  if (!CanInsertDataRow(table, key, index)) return -1;
  std::vector<DataRow>& rows = RowsOf(table, key);
  rows.insert(rows.begin() + index, DataRow());
  ValidateDataRows(table);
  return index;
}

int PasteDataRows(DataBlockTable& table, int key, int index, const std::vector<DataRow>& rows) {
  std::vector<DataRow>& page = RowsOf(table, key);
  // The sum is widened before comparing so the check cannot wrap; both checks refuse before
  // anything is inserted.
  if (static_cast<uint64_t>(page.size()) + rows.size() > RowLimit(table)) return -1;
  if (index < 0 || static_cast<size_t>(index) > page.size()) return -1;
  page.insert(page.begin() + index, rows.begin(), rows.end());
  ValidateDataRows(table);
  return index;
}

bool CanDeleteDataRows(const DataBlockTable& table, int key, int first, int end) {
  return IsRowRange(RowsOf(table, key).size(), first, end);
}

int DeleteDataRows(DataBlockTable& table, int key, int first, int end) {
  if (!CanDeleteDataRows(table, key, first, end)) return -1;
  std::vector<DataRow>& rows = RowsOf(table, key);
  rows.erase(rows.begin() + first, rows.begin() + end);
  ValidateDataRows(table);
  // The result is the row to select: the first row after the deleted range if it exists, otherwise
  // the last row; with 5 rows, deleting 3..5 returns 2.
  if (static_cast<size_t>(first) < rows.size()) return first;
  if (!rows.empty()) return static_cast<int>(rows.size()) - 1;
  // An emptied page gets one blank row at 0, returning 0, or -1 when the row limit is zero.
  return InsertDataRow(table, key, 0);
}

const DataRow& GetDataRow(const DataBlockTable& table, int key, int index) { return RowAt(table, key, index); }
int GetDataRowType(const DataBlockTable& table, int key, int index) { return RowAt(table, key, index).Type; }
const std::wstring& GetDataRowAddress(const DataBlockTable& table, int key, int index) {
  return RowAt(table, key, index).Address;
}
const std::wstring& GetDataRowValue(const DataBlockTable& table, int key, int index) {
  return RowAt(table, key, index).Value;
}
const std::wstring& GetDataRowComment(const DataBlockTable& table, int key, int index) {
  return RowAt(table, key, index).Comment;
}

bool SetDataRowType(DataBlockTable& table, int key, int index, int type) {
  DataRow& row = RowAt(table, key, index);
  // An unchanged value skips revalidation and reports false.
  if (row.Type == type) return false;
  row.Type = type;
  ValidateDataRows(table);
  return true;
}

namespace {

// One setter body shared by address, value and comment through a pointer to member.
bool SetRowText(DataBlockTable& table, int key, int index, std::wstring DataRow::*field, const std::wstring& text) {
  DataRow& row = RowAt(table, key, index);
  if (row.*field == text) return false;
  row.*field = text;
  ValidateDataRows(table);
  return true;
}

}  // namespace

bool SetDataRowAddress(DataBlockTable& table, int key, int index, const std::wstring& address) {
  return SetRowText(table, key, index, &DataRow::Address, address);
}
bool SetDataRowValue(DataBlockTable& table, int key, int index, const std::wstring& value) {
  return SetRowText(table, key, index, &DataRow::Value, value);
}
bool SetDataRowComment(DataBlockTable& table, int key, int index, const std::wstring& comment) {
  return SetRowText(table, key, index, &DataRow::Comment, comment);
}

// ---- Plain text.

int CopyDataRowsAsText(const DataBlockTable& table, int key, int first, int end, std::wstring& text) {
  const std::vector<DataRow>& rows = RowsOf(table, key);
  // An invalid range returns -1 and leaves the caller's text untouched; success returns 0.
  if (!IsRowRange(rows.size(), first, end)) return -1;
  std::wstring out;
  for (int index = first; index < end; ++index) out += RowText(table, rows[static_cast<size_t>(index)]);
  text = std::move(out);
  return 0;
}

int CutDataRowsAsText(DataBlockTable& table, int key, int first, int end, std::wstring& text) {
  if (CopyDataRowsAsText(table, key, first, end, text) != 0) return -1;
  // The text is copied before deleting; the result is DeleteDataRows' row to select, or -1.
  return DeleteDataRows(table, key, first, end);
}

int PasteDataRowsFromText(DataBlockTable& table, int key, int index, const std::wstring& text) {
  const std::vector<DataRow>& page = RowsOf(table, key);
  // The insertion index is checked before any text is parsed.
  if (index < 0 || static_cast<size_t>(index) > page.size()) return -1;
  std::vector<std::wstring> lines;
  SplitText(lines, text, L"\r\n");
  // An empty last line, as text ending in CR LF may leave, is dropped; text with no other line is
  // refused.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return -1;

  std::vector<DataRow> rows;
  rows.reserve(lines.size());
  for (const std::wstring& line : lines) {
    std::vector<std::wstring> fields;
    SplitText(fields, line, L"\t");
    // Exactly four fields, so a tab inside a comment makes the whole paste fail.
    if (fields.size() != 4) return -1;
    int type = -1;
    // Exact, case-sensitive match against the table's type names, first match wins.
    for (int candidate = 0; candidate < kDataRowTypeCount; ++candidate) {
      if (ListEntry(table.TypeNames, kTypeNames, candidate) == fields[1]) {
        type = candidate;
        break;
      }
    }
    // One bad line refuses the whole paste; the rows built so far are discarded.
    if (type == -1) return -1;
    DataRow row;
    row.Type = type;
    row.Address = std::move(fields[0]);
    row.Value = std::move(fields[2]);
    row.Comment = std::move(fields[3]);
    rows.push_back(std::move(row));
  }
  // The row limit and index are applied again there, and the new rows get their flags from its
  // validation.
  return PasteDataRows(table, key, index, rows);
}

// ---- Symbolic addressing.

void ShowDataBlockSymbols(DataBlockTable& table) {
  const Project& project = CurrentProject();
  for (auto& [key, page] : table.Working) {
    // Only global symbols are looked up; the check flags are not recomputed, so they keep
    // describing the addresses.
    for (DataRow& row : page.Rows) LookupOperandSymbol(project.Symbols, row.Address, kNoProgramUnit);
  }
}

void ShowDataBlockAddresses(DataBlockTable& table) {
  const Project& project = CurrentProject();
  for (auto& [key, page] : table.Working) {
    for (DataRow& row : page.Rows) LookupSymbolName(row.Address, kNoProgramUnit, project.Symbols);
  }
}

}  // namespace Brenno
