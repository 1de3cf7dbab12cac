/*
 * Keeps the global symbol table: pages of VarEntry rows, per-type format lists copied from a fixed
 * type table, and a hash index over complete rows for lookups by name and by address. Row edits
 * (insert, paste, delete, setting a field) and normalizing end in ValidateSymbolEntries. It
 * recomputes each row's CheckFlags against the current memory map, stores valid addresses in
 * canonical form, clears the name or address check on duplicates and rebuilds the index. The index
 * remembers the page keys and row counts it was built from. When the pages no longer have that
 * shape, lookups fall back to a linear walk, and each index hit is checked against the row itself.
 * Name checks and their explanatory texts also serve local variables through the `local` flag.
 */
#include "core/project/symbol_table.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <string_view>

#include "core/project/project_environment.h"
#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/utilities.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// Prefix of the default page names and addresses made for each reference page.
const wchar_t* const kSymbolPagePrefix = L"USR";

// One name per area; only area 0 passes the area check in ValidateSymbolEntries.
const wchar_t* const kAreaNames[kVarAreaCount] = {L"IN", L"IN_OUT", L"OUT", L"TEMP"};

// One row per data type. Its position in kDataTypes is the type index stored in VarEntry::Type,
// and ResetSymbolTable copies its strings into the table's parallel lists.
struct DataTypeRow {
  const wchar_t* name;
  int widthClass;
  const wchar_t* localFormat;
  const wchar_t* inputFormat;
  const wchar_t* inOutFormat;
  const wchar_t* addressTemplate;
};

// Types of one widthClass share one set of format strings here, so BYTE, SINT and USINT differ
// only in name, as do DWORD, DINT, UDINT and REAL.
const DataTypeRow kDataTypes[] = {
    {L"BOOL", 0, L"Tv:", L"Tcavp:", L"Tavp:", L"Tv:-:Lv:"},  {L"BYTE", 1, L"Bv:", L"Bcavp:", L"Bavp:", L"Bv:-:Lv:"},
    {L"WORD", 2, L"Wv:", L"Wcavp:", L"Wavp:", L"Wv:-:Lv:"},  {L"DWORD", 3, L"Dv:", L"Dcavp:", L"Davp:", L"Dv:-:Lv:"},
    {L"SINT", 1, L"Bv:", L"Bcavp:", L"Bavp:", L"Bv:-:Lv:"},  {L"INT", 2, L"Wv:", L"Wcavp:", L"Wavp:", L"Wv:-:Lv:"},
    {L"DINT", 3, L"Dv:", L"Dcavp:", L"Davp:", L"Dv:-:Lv:"},  {L"USINT", 1, L"Bv:", L"Bcavp:", L"Bavp:", L"Bv:-:Lv:"},
    {L"UINT", 2, L"Wv:", L"Wcavp:", L"Wavp:", L"Wv:-:Lv:"},  {L"UDINT", 3, L"Dv:", L"Dcavp:", L"Davp:", L"Dv:-:Lv:"},
    {L"REAL", 3, L"Dv:", L"Dcavp:", L"Davp:", L"Dv:-:Lv:"},
};
// Eleven types, so valid type indexes run from 0 to 10.
constexpr int kTypeCount = static_cast<int>(sizeof(kDataTypes) / sizeof(kDataTypes[0]));

const Project* CurrentProjectToRead() {
  const ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr || environment->ProjectList.empty()) return nullptr;
  return &environment->ProjectList.back();
}

const MemoryAreaManager& CurrentMemoryAreas() {
  // An empty memory map used when there is no project, so validation and the name checks still
  // have a map to judge with.
  static const MemoryAreaManager kNoAreas;
  const Project* project = CurrentProjectToRead();
  return project != nullptr ? project->MemoryAreas : kNoAreas;
}

// The row limit of a page: SizeItemUser compared as an unsigned number.
uint64_t RowLimit(const SymbolTable& table) { return static_cast<uint32_t>(table.Sizes.SizeItemUser); }

// The row count of each fresh reference page: SizeItemInitUser clamped at 0 and capped by the
// unsigned row limit. Example: SizeItemUser 256 with SizeItemInitUser 300 gives 256, and
// SizeItemInitUser -1 gives 0.
size_t ReferenceRowCount(const SymbolVarSizes& sizes) {
  const uint64_t initial = sizes.SizeItemInitUser < 0 ? 0 : static_cast<uint64_t>(sizes.SizeItemInitUser);
  return static_cast<size_t>(std::min<uint64_t>(static_cast<uint32_t>(sizes.SizeItemUser), initial));
}

std::vector<VarEntry>& Rows(SymbolTable& table, int key) { return table.GetPage(key); }

const VarEntry& EntryAt(const SymbolTable& table, int key, int index) {
  const std::vector<VarEntry>& rows = table.GetPage(key);
  // The getters and setters all pass through here, so an index outside the page throws
  // ExceptionLogicError instead of reading past the rows.
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) throw ExceptionLogicError();
  return rows[static_cast<size_t>(index)];
}

VarEntry& EntryAt(SymbolTable& table, int key, int index) {
  // Reuses the const version's check; the row returned belongs to the non-const table passed in.
  return const_cast<VarEntry&>(EntryAt(static_cast<const SymbolTable&>(table), key, index));
}

bool IsBadRange(int first, int end, size_t n) {
  // Ranges are half-open [first, end), must be non-empty and must lie within n rows. Example:
  // first 2 with end 2 is bad, and first 0 with end n is the whole page.
  return first < 0 || first >= end || static_cast<size_t>(end) > n;
}

// The address checked with the type's template; the canonical text on success.
bool CanonicalSymbolAddress(const MemoryAreaManager& manager, const std::wstring& format, const std::wstring& address,
                            std::wstring& canonical) {
  // A type without a template, such as an out-of-range type, which SymbolListText gives as an
  // empty text, can have no valid address.
  if (format.empty()) return false;
  try {
    OperandWord word = 0;
    // Parsing with the type's template and formatting back gives the canonical text; `canonical`
    // is written only when both succeed.
    if (!ParseOperandText(address, manager, format, word)) return false;
    std::wstring text;
    if (!FormatOperandWord(manager, format, word, text)) return false;
    canonical = std::move(text);
    return true;
  } catch (const ExceptionError&) {
    // A text the codec cannot take apart is no valid address of the type.
    return false;
  }
}

template <class Value>
bool SetIfChanged(SymbolTable& table, int key, int index, Value VarEntry::*field, const Value& value) {
  VarEntry& entry = EntryAt(table, key, index);
  // An unchanged value returns false without revalidating. Any change revalidates the whole table,
  // because a new name or address can make another row a duplicate or end its duplicate state.
  if (entry.*field == value) return false;
  entry.*field = value;
  ValidateSymbolEntries(table);
  return true;
}

// Hashed through string_view, so the hash depends only on the characters.
uint64_t TextHash(const std::wstring& text) { return std::hash<std::wstring_view>()(text); }

// The tag of a hash in a bucket: never 0, which marks an empty bucket.
uint32_t HashTag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32) | 1u; }

// The first complete entry with the text, walking the pages in key order and the rows in order.
const VarEntry* WalkForComplete(const SymbolIndex::PageMap& pages, const std::wstring& text,
                                std::wstring VarEntry::*field) {
  for (const auto& [key, page] : pages) {
    for (const VarEntry& entry : page.Rows) {
      // The same completeness rule as the index: CheckFlags must equal kVarEntryComplete.
      if (entry.CheckFlags == kVarEntryComplete && entry.*field == text) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- index

void SymbolIndex::Rebuild(const PageMap& pages) {
  // Built from scratch. shape_ records each page's key and row count so that Fits can later tell
  // whether the places still point into pages of that shape.
  places_.clear();
  shape_.clear();
  uint32_t page = 0;
  for (const auto& [key, rows] : pages) {
    shape_.emplace_back(key, rows.Rows.size());
    for (size_t row = 0; row < rows.Rows.size(); ++row) {
      // Only complete rows get a place. A place is the page's ordinal in key order, not its key,
      // plus the row index.
      if (rows.Rows[row].CheckFlags == kVarEntryComplete) places_.push_back(Place{page, static_cast<uint32_t>(row)});
    }
    ++page;
  }
  // At most half full, so that a probe ends soon at an empty bucket.
  size_t size = 8;
  while (size < 2 * places_.size()) size *= 2;
  // Example: 5 complete rows give 16 buckets (8, then 16 because 8 < 10). The size stays a power
  // of two so masking can replace a modulo.
  byName_.assign(size, Bucket());
  byAddress_.assign(size, Bucket());
  // In table order: of two places with one text the first one inserted is met first.
  auto pageAt = pages.begin();
  uint32_t pageNumber = 0;
  for (uint32_t i = 0; i < places_.size(); ++i) {
    // Places are in ascending page order, so the page iterator only ever moves forward.
    for (; pageNumber < places_[i].Page; ++pageNumber) ++pageAt;
    const VarEntry& entry = pageAt->second.Rows[places_[i].Row];
    Insert(byName_, entry.Name, i);
    Insert(byAddress_, entry.Address, i);
  }
}

void SymbolIndex::Insert(std::vector<Bucket>& buckets, const std::wstring& text, uint32_t place) {
  const uint64_t hash = TextHash(text);
  const size_t mask = buckets.size() - 1;
  // Linear probing from the hash's low bits. Each bucket vector is at most half full, so the loop
  // always reaches an empty bucket.
  size_t at = static_cast<size_t>(hash) & mask;
  while (buckets[at].Tag != 0) at = (at + 1) & mask;
  // Only the tag of the high bits and the place are stored, not the text, so a lookup has to
  // compare the row itself.
  buckets[at] = Bucket{HashTag(hash), place};
}

// The index fits when the pages have the same keys in the same order and the same row counts as at
// the last rebuild; row contents are not compared.
bool SymbolIndex::Fits(const PageMap& pages) const {
  if (pages.size() != shape_.size()) return false;
  auto expected = shape_.begin();
  for (const auto& [key, page] : pages) {
    if (expected->first != key || expected->second != page.Rows.size()) return false;
    ++expected;
  }
  return true;
}

const VarEntry* SymbolIndex::Find(const PageMap& pages, const std::vector<Bucket>& buckets, const std::wstring& text,
                                  std::wstring VarEntry::*field) const {
  // Pages of another shape, such as after rows were inserted without a rebuild, are searched by
  // the linear walk instead.
  if (!Fits(pages)) return WalkForComplete(pages, text, field);
  // No complete rows means every bucket is empty.
  if (places_.empty()) return nullptr;
  const uint64_t hash = TextHash(text);
  const uint32_t tag = HashTag(hash);
  const size_t mask = buckets.size() - 1;
  // Probing stops at the first empty bucket. Equal tags only preselect: the row's own flags and
  // text decide, so a row edited since the rebuild is not returned under its old text.
  for (size_t at = static_cast<size_t>(hash) & mask; buckets[at].Tag != 0; at = (at + 1) & mask) {
    if (buckets[at].Tag != tag) continue;
    // The pages have the keys and sizes of the last rebuild, so the place exists.
    const Place& place = places_[buckets[at].Place];
    // std::next walks the map to the page ordinal, which takes time linear in the number of pages.
    const VarEntry& entry = std::next(pages.begin(), place.Page)->second.Rows[place.Row];
    if (entry.CheckFlags == kVarEntryComplete && entry.*field == text) return &entry;
  }
  return nullptr;
}

const VarEntry* SymbolIndex::FindByName(const PageMap& pages, const std::wstring& name) const {
  return Find(pages, byName_, name, &VarEntry::Name);
}

const VarEntry* SymbolIndex::FindByAddress(const PageMap& pages, const std::wstring& address) const {
  return Find(pages, byAddress_, address, &VarEntry::Address);
}

// Global lookups search the working pages, not the reference pages.
const VarEntry* FindCompleteSymbolByName(const SymbolTable& table, const std::wstring& name) {
  return table.Index.FindByName(table.Working, name);
}

const VarEntry* FindCompleteSymbolByAddress(const SymbolTable& table, const std::wstring& address) {
  return table.Index.FindByAddress(table.Working, address);
}

// ---------------------------------------------------------------- entries

int DataTypeWidthClass(int type) { return type >= 0 && type < kTypeCount ? kDataTypes[type].widthClass : -1; }

// An out-of-range index, such as a damaged type, yields a static empty string instead of throwing.
const std::wstring& SymbolListText(const std::vector<std::wstring>& list, int index) {
  static const std::wstring kEmpty;
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : kEmpty;
}

bool SymbolTable::operator==(const SymbolTable& other) const {
  const auto sizes = [](const SymbolVarSizes& s) {
    return std::vector<int>{s.SizeItemInt,  s.SizeItemInitInt,  s.SizeItemSbr,  s.SizeItemInitSbr,
                            s.SizePageUser, s.SizePageInitUser, s.SizeItemUser, s.SizeItemInitUser};
  };
  // Compares the pages, every size and each format list. ReservedNames and the index are not
  // compared, so two tables differing only there are equal.
  return static_cast<const PagedTable<VarEntry>&>(*this) == other && sizes(Sizes) == sizes(other.Sizes) &&
         AreaNames == other.AreaNames && LocalAddressFormats == other.LocalAddressFormats &&
         InputOperandFormats == other.InputOperandFormats && InOutOperandFormats == other.InOutOperandFormats &&
         AddressTemplates == other.AddressTemplates && TypeNames == other.TypeNames;
}

// ---------------------------------------------------------------- lifecycle

void ResetSymbolTable(SymbolTable& table) {
  const Project* project = CurrentProjectToRead();
  // Needs a current project with a type; without one, ExceptionLogicError is thrown.
  if (project == nullptr || project->Type == nullptr) throw ExceptionLogicError();
  ResetSymbolTable(table, project->Type->Description.SymbolVar, project->Instructions.ReservedNames);
}

void ResetSymbolTable(SymbolTable& table, const SymbolVarSizes& sizes, const std::vector<std::wstring>& reservedNames) {
  // Starting from a default table drops any earlier pages, lists and index.
  table = SymbolTable();
  table.Sizes = sizes;
  table.ReservedNames = reservedNames;
  // The lists are filled in kDataTypes order, so a list position equals the type index used by
  // VarEntry::Type.
  table.AreaNames.assign(std::begin(kAreaNames), std::end(kAreaNames));
  for (const DataTypeRow& row : kDataTypes) {
    table.LocalAddressFormats.emplace_back(row.localFormat);
    table.InputOperandFormats.emplace_back(row.inputFormat);
    table.InOutOperandFormats.emplace_back(row.inOutFormat);
    table.AddressTemplates.emplace_back(row.addressTemplate);
    table.TypeNames.emplace_back(row.name);
  }
  const size_t rows = ReferenceRowCount(sizes);
  // Creates SizePageUser reference pages keyed from 0 upward, each with ReferenceRowCount empty
  // rows; the working pages stay as the default table has them.
  for (int k = 0; k < sizes.SizePageUser; ++k) {
    TablePage<VarEntry> page;
    page.Name = DefaultTablePageName(kSymbolPagePrefix, k);
    page.Address = DefaultTablePageAddress(kSymbolPagePrefix, k);
    page.Rows.assign(rows, MakeEmptyVarEntry());
    table.Reference.emplace(k, std::move(page));
  }
}

void FillDefaultSymbolTables(SymbolTable& table) {
  // Copies SizePageInitUser pages into the working set, then validates, which also builds the
  // index.
  FillDefaultTablePages(table, table.Sizes.SizePageInitUser);
  ValidateSymbolEntries(table);
}

bool SymbolPageMatchesReference(SymbolTable& table, int key) {
  // A page whose titles do not fit is reported as not matching. A fitting page is cut down to the
  // row limit and kept: with a limit of 100, a page of 120 rows loses its last 20.
  if (!TablePageTitlesFit(table, key)) return false;
  std::vector<VarEntry>& rows = Rows(table, key);
  if (rows.size() > RowLimit(table)) rows.resize(static_cast<size_t>(RowLimit(table)));
  return true;
}

void NormalizeSymbolTable(SymbolTable& table) {
  // The callback judges page by page, and the whole table is validated once afterwards.
  NormalizeTablePages(table, [](SymbolTable& t, int key) { return SymbolPageMatchesReference(t, key); });
  ValidateSymbolEntries(table);
}

// Uses the current project's memory map, or an empty one without a project.
void ValidateSymbolEntries(SymbolTable& table) { ValidateSymbolEntries(table, CurrentMemoryAreas()); }

void ValidateSymbolEntries(SymbolTable& table, const MemoryAreaManager& manager) {
  std::map<std::wstring, int> names;
  std::map<std::wstring, int> addresses;
  for (auto& [key, page] : table.Working) {
    for (VarEntry& entry : page.Rows) {
      // Flags are rebuilt from zero for each row, so no check from an earlier pass survives.
      int flags = entry.Area == 0 ? kVarCheckArea : 0;
      if (entry.Type >= 0 && entry.Type < kTypeCount) flags |= kVarCheckType;
      // Only names valid as global symbols are counted, so an invalid name never makes a valid one
      // a duplicate.
      if (IsValidGlobalSymbolName(entry.Name, manager)) {
        flags |= kVarCheckName;
        ++names[entry.Name];
      }
      // The address is judged only for a known type, with that type's template. A valid address is
      // stored in canonical form before it is counted, so two spellings of one address count as
      // duplicates.
      if ((flags & kVarCheckType) != 0) {
        std::wstring canonical;
        if (CanonicalSymbolAddress(manager, SymbolListText(table.AddressTemplates, entry.Type), entry.Address,
                                   canonical)) {
          entry.Address = std::move(canonical);
          flags |= kVarCheckAddress;
          ++addresses[entry.Address];
        }
      }
      // kVarCheckDone marks the row as judged, whichever checks it passed.
      entry.CheckFlags = flags | kVarCheckDone;
    }
  }
  // Second pass: a name or address held by more than one valid row loses its check on every such
  // row, the first one included.
  for (auto& [key, page] : table.Working) {
    for (VarEntry& entry : page.Rows) {
      if ((entry.CheckFlags & kVarCheckName) != 0 && names[entry.Name] > 1) entry.CheckFlags &= ~kVarCheckName;
      if ((entry.CheckFlags & kVarCheckAddress) != 0 && addresses[entry.Address] > 1) {
        entry.CheckFlags &= ~kVarCheckAddress;
      }
    }
  }
  // The index is rebuilt last, from the final flags, so only rows still complete after the
  // duplicate pass are indexed.
  table.Index.Rebuild(table.Working);
}

void CopySymbolTable(const SymbolTable& table, SymbolTable& copy) { copy = table; }

void AssignSymbolTable(SymbolTable& target, const SymbolTable& source) { target = source; }

// Resets to a default table, dropping pages, lists and index.
void DestroySymbolTable(SymbolTable& table) { table = SymbolTable(); }

// ---------------------------------------------------------------- pages

int AddSymbolTableFromReference(SymbolTable& table, int key) { return AddTablePageFromReference(table, key); }

int AddFirstFreeSymbolTable(SymbolTable& table) { return AddFirstFreeTablePage(table); }

int InsertSymbolTable(SymbolTable& table) {
  const int key = AddFirstFreeSymbolTable(table);
  // A key of -1 means no page was added, and then nothing is revalidated.
  if (key != -1) ValidateSymbolEntries(table);
  return key;
}

int RemoveSymbolTable(SymbolTable& table, int key) { return RemoveTablePage(table, key); }

void PruneSymbolTables(SymbolTable& table) { PruneTablePages(table); }

// ---------------------------------------------------------------- rows

bool CanInsertSymbolEntry(const SymbolTable& table, int key, int index) {
  const size_t n = table.GetPage(key).size();
  // Insertion needs room below the row limit, and the index may equal n to append. Example: with a
  // limit of 4, a page of 3 rows accepts index 3, and a page of 4 rows accepts none.
  return n < RowLimit(table) && index >= 0 && static_cast<size_t>(index) <= n;
}

int InsertSymbolEntry(SymbolTable& table, int key, int index) {
  // Returns -1 when refused; on success, the index of the new empty row.
  if (!CanInsertSymbolEntry(table, key, index)) return -1;
  std::vector<VarEntry>& rows = Rows(table, key);
  rows.insert(rows.begin() + index, MakeEmptyVarEntry());
  ValidateSymbolEntries(table);
  return index;
}

int PasteSymbolEntries(SymbolTable& table, int key, int index, const std::vector<VarEntry>& entries) {
  std::vector<VarEntry>& rows = Rows(table, key);
  const size_t n = rows.size();
  // All pasted rows must fit together: a paste that would pass the row limit is refused as a
  // whole, with nothing inserted.
  if (n + entries.size() > RowLimit(table) || index < 0 || static_cast<size_t>(index) > n) return -1;
  rows.insert(rows.begin() + index, entries.begin(), entries.end());
  ValidateSymbolEntries(table);
  return index;
}

bool CanDeleteSymbolEntries(const SymbolTable& table, int key, int first, int end) {
  return !IsBadRange(first, end, table.GetPage(key).size());
}

int DeleteSymbolEntries(SymbolTable& table, int key, int first, int end) {
  if (!CanDeleteSymbolEntries(table, key, first, end)) return -1;
  std::vector<VarEntry>& rows = Rows(table, key);
  rows.erase(rows.begin() + first, rows.begin() + end);
  ValidateSymbolEntries(table);
  // Returns the row now at `first`, else the last row. A page emptied by the deletion gets one
  // fresh empty row at index 0 when the row limit allows it, and that insert validates again.
  if (static_cast<size_t>(first) < rows.size()) return first;
  if (rows.empty()) return InsertSymbolEntry(table, key, 0);
  return static_cast<int>(rows.size()) - 1;
}

const VarEntry& GetSymbolEntry(const SymbolTable& table, int key, int index) { return EntryAt(table, key, index); }

int GetSymbolEntryType(const SymbolTable& table, int key, int index) { return EntryAt(table, key, index).Type; }

const std::wstring& GetSymbolEntryName(const SymbolTable& table, int key, int index) {
  return EntryAt(table, key, index).Name;
}

const std::wstring& GetSymbolEntryAddress(const SymbolTable& table, int key, int index) {
  return EntryAt(table, key, index).Address;
}

const std::wstring& GetSymbolEntryComment(const SymbolTable& table, int key, int index) {
  return EntryAt(table, key, index).Comment;
}

bool SetSymbolEntryType(SymbolTable& table, int key, int index, int type) {
  return SetIfChanged(table, key, index, &VarEntry::Type, type);
}

bool SetSymbolEntryName(SymbolTable& table, int key, int index, const std::wstring& name) {
  return SetIfChanged(table, key, index, &VarEntry::Name, name);
}

bool SetSymbolEntryAddress(SymbolTable& table, int key, int index, const std::wstring& address) {
  return SetIfChanged(table, key, index, &VarEntry::Address, address);
}

bool SetSymbolEntryComment(SymbolTable& table, int key, int index, const std::wstring& comment) {
  return SetIfChanged(table, key, index, &VarEntry::Comment, comment);
}

// ---------------------------------------------------------------- clipboard text

int CopySymbolEntriesAsText(const SymbolTable& table, int key, int first, int end, std::wstring& text) {
  const std::vector<VarEntry>& rows = table.GetPage(key);
  // Each line holds Name, Address, type name and Comment, separated by tabs and ended by CR LF. A
  // bad range writes nothing and returns -1.
  if (IsBadRange(first, end, rows.size())) return -1;
  std::wstring out;
  for (int i = first; i < end; ++i) {
    const VarEntry& entry = rows[static_cast<size_t>(i)];
    // An index outside the type list (only a damaged file holds one) has no name: the field
    // stays empty, and such a line is refused when pasted back.
    out += entry.Name + L"\t" + entry.Address + L"\t" + SymbolListText(table.TypeNames, entry.Type) + L"\t" +
           entry.Comment + L"\r\n";
  }
  // `text` is replaced only after the whole range has been written.
  text = std::move(out);
  return 0;
}

int CutSymbolEntriesAsText(SymbolTable& table, int key, int first, int end, std::wstring& text) {
  // The rows are deleted only after the copy succeeded, and the result is that of
  // DeleteSymbolEntries.
  if (CopySymbolEntriesAsText(table, key, first, end, text) != 0) return -1;
  return DeleteSymbolEntries(table, key, first, end);
}

int PasteSymbolEntriesFromText(SymbolTable& table, int key, int index, const std::wstring& text) {
  const size_t n = table.GetPage(key).size();
  // The index is checked before the text is parsed; the row limit is checked later by
  // PasteSymbolEntries.
  if (index < 0 || static_cast<size_t>(index) > n) return -1;
  std::vector<std::wstring> lines;
  SplitText(lines, text, L"\r\n");
  // An empty last piece is dropped, and if no line remains the paste is refused.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return -1;
  std::vector<VarEntry> entries;
  for (const std::wstring& line : lines) {
    std::vector<std::wstring> fields;
    SplitText(fields, line, L"\t");
    // Every line needs exactly four fields. One bad line refuses the whole paste, and nothing is
    // inserted.
    if (fields.size() != 4) return -1;
    int type = -1;
    for (int t = 0; t < kTypeCount; ++t) {
      // Type names are compared exactly and case-sensitively against kDataTypes.
      if (fields[2] == kDataTypes[t].name) type = t;
    }
    if (type == -1) return -1;
    // The other VarEntry fields come from MakeEmptyVarEntry; the flags are set by the validation
    // in PasteSymbolEntries.
    VarEntry entry = MakeEmptyVarEntry();
    entry.Name = fields[0];
    entry.Address = fields[1];
    entry.Type = type;
    entry.Comment = fields[3];
    entries.push_back(std::move(entry));
  }
  return PasteSymbolEntries(table, key, index, entries);
}

// ---------------------------------------------------------------- shared

bool IsValidSymbolName(const std::wstring& name) { return IsValidSymbolName(name, CurrentMemoryAreas()); }

// True when the text parses to an operand word and writes back, or when the codec throws on it.
bool IsOperandAddressText(const std::wstring& text, const MemoryAreaManager& manager) {
  try {
    OperandWord word = 0;
    std::wstring written;
    return OperandTextToWord(text, manager, word) && OperandWordToText(manager, written, word);
  } catch (const ExceptionError&) {
    // Operand-shaped text that the word layout cannot hold: still no name.
    return true;
  }
}

bool IsValidSymbolName(const std::wstring& name, const MemoryAreaManager& manager) {
  // The letters first: they are read without a parse.
  return IsWellFormedTableName(name) && !IsOperandAddressText(name, manager);
}

bool IsConstantText(const std::wstring& text, const MemoryAreaManager& manager) {
  // A nonzero radix from ConstantTextRadix marks a constant; 0 means the text is none.
  return ConstantTextRadix(manager, text) != 0;
}

// Global symbol names must also not read as constants of the PLC.
bool IsValidGlobalSymbolName(const std::wstring& name, const MemoryAreaManager& manager) {
  return IsValidSymbolName(name, manager) && !IsConstantText(name, manager);
}

namespace {

// The classic locale, so the character classes used for names do not depend on the user's locale.
const std::ctype<wchar_t>& ClassicCharacters() { return std::use_facet<std::ctype<wchar_t>>(std::locale::classic()); }

// The first character of the name that no name may hold.
std::wstring::const_iterator StrayCharacter(const std::wstring& name) {
  const auto& ctype = ClassicCharacters();
  // Any character other than the underscore and a classic letter or digit is stray.
  return std::find_if(name.begin(), name.end(),
                      [&ctype](wchar_t c) { return c != L'_' && !ctype.is(std::ctype_base::alnum, c); });
}

}  // namespace

// Checks in a fixed order: empty, then no fault when the name check passed, then malformed (a
// stray character, else a leading digit), then address, then constant for globals only. A name
// that passes all of these is reported as SameName, the only check left that clears kVarCheckName.
SymbolNameFault FindSymbolNameFault(const VarEntry& entry, const MemoryAreaManager& manager, bool local) {
  const std::wstring& name = entry.Name;
  if (name.empty()) return SymbolNameFault::Empty;
  if ((entry.CheckFlags & kVarCheckName) != 0) return SymbolNameFault::None;
  if (!IsWellFormedTableName(name)) {
    return StrayCharacter(name) != name.end() ? SymbolNameFault::Character : SymbolNameFault::DigitFirst;
  }
  if (IsOperandAddressText(name, manager)) return SymbolNameFault::Address;
  return !local && IsConstantText(name, manager) ? SymbolNameFault::Constant : SymbolNameFault::SameName;
}

std::wstring SymbolNameFaultText(const VarEntry& entry, const MemoryAreaManager& manager, bool local) {
  const std::wstring characters = PickText(L"the letters A to Z and a to z, the digits 0 to 9 and the underscore _",
                                           L"字母 A～Z、a～z、数字 0～9 和下划线 _");
  switch (FindSymbolNameFault(entry, manager, local)) {
    case SymbolNameFault::None:
    // No fault and an empty name both give no text, so ExplainInvalidSymbolName stays silent for
    // them.
    case SymbolNameFault::Empty:
      return {};
    case SymbolNameFault::Character: {
      // Character is returned only when StrayCharacter found one, so this dereference is within
      // the name.
      const wchar_t stray = *StrayCharacter(entry.Name);
      // A space would not be seen: it is named.
      const std::wstring c = ClassicCharacters().is(std::ctype_base::space, stray)
                                 ? std::wstring(PickText(L"a space", L"空格"))
                                 : PickText(L"", L"“") + std::wstring(1, stray) + PickText(L"", L"”");
      return c + PickText(L" is not one of the characters a name may hold, ", L"不是符号名可用的字符，符号名只能包含") +
             characters;
    }
    case SymbolNameFault::DigitFirst:
      return PickText(L"a name does not begin with a digit; it holds ", L"符号名不能以数字开头，只能包含") + characters;
    case SymbolNameFault::Address:
      return PickText(L"it is an address of the PLC; a name holds ", L"这是 PLC 的地址，符号名只能包含") + characters +
             PickText(L" and is no address", L"，且不能是地址");
    case SymbolNameFault::Constant:
      return PickText(L"the program would read it as a constant of the PLC; a name holds ",
                      L"程序会把它读作 PLC 的常数，符号名只能包含") +
             characters + PickText(L" and is no constant", L"，且不能是常数");
    case SymbolNameFault::SameName:
      // The duplicate wording depends on `local`: the same page for local variables, any symbol
      // for globals.
      return local ? PickText(L"another variable of this page has the same name", L"本页另一个变量也使用此名称")
                   : PickText(L"another symbol has the same name", L"另一个符号也使用此名称");
  }
  return {};
}

std::wstring ExplainInvalidSymbolName(const VarEntry& entry, const MemoryAreaManager& manager, bool local) {
  const std::wstring why = SymbolNameFaultText(entry, manager, local);
  // An empty reason means there is nothing to explain.
  if (why.empty()) return {};
  return PickText(L"The symbol name ", L"符号名 ") + entry.Name + PickText(L" is not valid: ", L" 无效：") + why;
}

std::wstring ExplainInvalidSymbolAddress(const SymbolTable& table, const VarEntry& entry,
                                         const MemoryAreaManager& manager) {
  const int checked = kVarCheckType | kVarCheckDone;
  // Explains only rows validated with a known type whose address check failed. A passed address,
  // an unknown type or a row never validated gives no text.
  if ((entry.CheckFlags & checked) != checked || (entry.CheckFlags & kVarCheckAddress) != 0) return {};
  // A wholly blank row is not reported.
  if (entry.Name.empty() && entry.Address.empty()) return {};
  std::wstring canonical;
  // ofType is true for an address of the right type that lost its check only as a duplicate; the
  // canonical text itself is not used.
  const bool ofType =
      CanonicalSymbolAddress(manager, SymbolListText(table.AddressTemplates, entry.Type), entry.Address, canonical);
  return TextRowAddressFault(entry.Address, SymbolListText(table.TypeNames, entry.Type), ofType);
}

// Appends the pair at the end, so the pairs keep the order of the calls.
void PushIntPair(const std::pair<int, int>& pair, std::vector<std::pair<int, int>>& pairs) { pairs.push_back(pair); }

}  // namespace Brenno
