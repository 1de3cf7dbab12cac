/*
 * Keeps the pages of a status chart: grids of cells that each hold an address text, the display
 * formats that address can be shown in, the selected format, and the last value and force state
 * read. Setting an address turns a symbol name into an address, scans it, matches it against the
 * width formats, and stores the canonical text as well as the formats. Values and force flags are
 * read from a snapshot of the online cache and written through the online cache. Cells are stored
 * column by column, and copy and paste move four tab-separated fields per cell, one line of cells
 * per text line.
 */
#include "core/project/status_chart.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/project/project_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_format.h"
#include "core/env/utilities.h"
#include "core/program/online_services.h"
#include "core/project/project.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// Type numbers of the chart, which index kChartTypeNames and are the values DisplayFormat::Type
// holds.
constexpr int kTypeBool = 0, kTypeByte = 1, kTypeWord = 2, kTypeDword = 3, kTypeSint = 4, kTypeInt = 5, kTypeDint = 6,
              kTypeUsint = 7, kTypeUint = 8, kTypeUdint = 9, kTypeReal = 10;

// Built-in type names, in the order of the constants above; TypeName falls back to them when the
// chart's own list has no entry.
constexpr std::array<const wchar_t*, 11> kChartTypeNames = {
    L"BOOL", L"BYTE", L"WORD", L"DWORD", L"SINT", L"INT", L"DINT", L"USINT", L"UINT", L"UDINT", L"REAL"};

// The width formats in the order they are tried, each with the types it offers.
struct FormatTypes {
  // Format text handed to MatchOperandTextWithFormat when testing an operand against this width.
  const wchar_t* Format;
  // Types appended, one DisplayFormat each and in this order, when the format matches.
  std::vector<int> Types;
};

// Each matching width appends its types in turn, so the format indexes follow this order. For
// example, a double word that matches only "Dvz:" gets DINT, UDINT, DWORD and REAL at indexes 0 to
// 3.
const std::vector<FormatTypes>& WidthFormats() {
  static const std::vector<FormatTypes> formats = {
      {L"Tvz:", {kTypeBool}},
      {L"Bvz:", {kTypeSint, kTypeUsint, kTypeByte}},
      {L"Wvz:", {kTypeInt, kTypeUint, kTypeWord}},
      {L"Dvz:", {kTypeDint, kTypeUdint, kTypeDword, kTypeReal}},
  };
  return formats;
}

// Tried only when no width format matched. It shows the operand as a DWORD.
const FormatTypes& AddressOfFormat() {
  static const FormatTypes format = {L"Da:", {kTypeDword}};
  return format;
}

// Also tried only when no width format matched. It offers every type but BOOL.
const FormatTypes& PointerFormat() {
  static const FormatTypes format = {
      L"Dp:", {kTypeSint, kTypeUsint, kTypeByte, kTypeInt, kTypeUint, kTypeWord, kTypeDint, kTypeUdint, kTypeDword, kTypeReal}};
  return format;
}

// The memory slots whose operands the chart shows only as aligned double words.
bool IsDoubleWordSlot(int slot) { return slot == 2 || slot == 3; }

// Off when no environment is installed.
bool ShowsSymbolicAddresses() {
  const ProjectEnvironment* environment = InstalledEnvironment();
  return environment != nullptr && environment->Config.SymbolicAddr != 0;
}

// The row of a cell; ExceptionLogicError for a key without a working page or a cell outside it.
size_t CellIndex(const StatusChart& chart, int key, int line, int group) {
  const std::vector<StatusRow>& rows = chart.GetPage(key);
  if (line < 0 || group < 0) throw ExceptionLogicError();
  const int64_t index = static_cast<int64_t>(line) + static_cast<int64_t>(group) * chart.SizeItemRow;
  if (index < 0 || static_cast<uint64_t>(index) >= rows.size()) throw ExceptionLogicError();
  return static_cast<size_t>(index);
}

StatusRow& CellAt(StatusChart& chart, int key, int line, int group) {
  return chart.GetPage(key)[CellIndex(chart, key, line, group)];
}

const StatusRow& CellAt(const StatusChart& chart, int key, int line, int group) {
  return chart.GetPage(key)[CellIndex(chart, key, line, group)];
}

// The display format the cell shows, or null for an empty cell.
const DisplayFormat* SelectedFormat(const StatusRow& row) {
  // Also null when FormatIndex is -1 or past the formats the cell holds.
  if (row.Address.empty() || row.FormatIndex < 0 || static_cast<size_t>(row.FormatIndex) >= row.Formats.size()) {
    return nullptr;
  }
  return &row.Formats[static_cast<size_t>(row.FormatIndex)];
}

// Empty text for -1 or any index outside the list, as for a cell without a force state.
std::wstring ListText(const std::vector<std::wstring>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::wstring();
}

// The chart's own names win; an unknown type gives empty text.
std::wstring TypeName(const StatusChart& chart, int type) {
  if (type >= 0 && static_cast<size_t>(type) < chart.TypeNames.size()) return chart.TypeNames[static_cast<size_t>(type)];
  return type >= 0 && type < static_cast<int>(kChartTypeNames.size()) ? kChartTypeNames[static_cast<size_t>(type)] : L"";
}

// A display format turned back into its canonical text, made a symbol while symbolic addressing
// is on. False when the format's operand has no text on the PLC type.
bool PrintDisplayFormat(const DisplayFormat& format, OperandAddress& operand, std::wstring& text) {
  // The out parameters are written only after every step succeeds, so a failure leaves them as
  // they were.
  const Project& project = CurrentProject();
  try {
    OperandAddress printed;
    std::wstring printedText;
    if (!MatchOperandWordWithFormat(format.Format, project.MemoryAreas, format.Operand, printed)) return false;
    if (!PrintOperandAddress(printed, printedText)) return false;
    if (ShowsSymbolicAddresses()) LookupOperandSymbol(project.Symbols, printedText, kNoProgramUnit);
    operand = std::move(printed);
    text = std::move(printedText);
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

// A thrown ExceptionError counts as no match.
bool MatchFormat(const std::wstring& format, const OperandAddress& operand, OperandFields& fields) {
  try {
    return MatchOperandTextWithFormat(format, CurrentProject().MemoryAreas, operand, fields);
  } catch (const ExceptionError&) {
    return false;
  }
}

// Every type gets a copy of the same operand fields.
void AppendFormats(const FormatTypes& format, const OperandFields& fields, std::vector<DisplayFormat>& formats) {
  for (const int type : format.Types) formats.push_back(DisplayFormat{fields, format.Format, type});
}

// ---- The online cache as the chart reads and writes it.

// The force flag of a bit: 1 forced, 2 not forced, 255 unknown (offline, stale, not cached).
// Read with the cache's request flag, so that the monitor keeps polling what the chart shows.
uint8_t ReadForceFlag(const OnlineCacheSnapshot& snapshot, const OperandFields& fields) {
  // Reads from a copy, so the caller's snapshot is left as it was. The flag starts at 255 and so
  // stays unknown unless the read sets it.
  OnlineCacheSnapshot reading = snapshot;
  uint8_t flag = 255;
  ReadCachedBit(reading, fields, flag);
  StampCurrentOnlineRequests(reading);
  return flag;
}

// A plain variable of a slot with a force image: a bit, or a double word at a multiple of 4 in
// slots 2 and 3. The cache sizes its force images from the memory map when the project is
// built, so the answer does not depend on being online.
bool IsForceable(const OperandFields& fields) { return IsForceableOperand(CurrentProject().Online, fields); }

// False for an empty cell.
bool IsForceableCell(const StatusRow& row) {
  const DisplayFormat* format = SelectedFormat(row);
  return format != nullptr && IsForceable(format->Operand);
}

// The value and force writes of the chart: the online cache starts the write jobs while online.
bool WriteValue(const DisplayFormat& format, const std::wstring& text) {
  // Returns WriteVariable's answer; WriteChartValue passes it on through `started`.
  return WriteVariable(CurrentProject().Online, format.Operand, text, format.Type);
}
void WriteForce(const OperandFields& fields, uint8_t state) { WriteForcedVariable(CurrentProject().Online, fields, state); }

// A blank cell.
void Blank(StatusRow& row) { row = StatusRow(); }

// Moves every display format to a bit position (byte x 8 + bit).
std::vector<DisplayFormat> MoveFormats(std::vector<DisplayFormat> formats, int64_t position) {
  // Only byte and bit change; position 83 gives byte 10, bit 3. The vector arrives by value, so
  // the caller's copy keeps its address.
  for (DisplayFormat& format : formats) {
    format.Operand.byte = static_cast<int32_t>(position / 8);
    format.Operand.bit = static_cast<int32_t>(position % 8);
  }
  return formats;
}

// Fills consecutive cells from `start` with the operands from the first end to the last end of
// "first-last". Since cells go column by column, the run goes down the lines and goes on at the
// top of the next group. It returns true even when no cell took an operand.
bool SetChartRange(StatusChart& chart, int key, size_t start, const std::wstring& text) {
  std::vector<std::wstring> pieces;
  SplitText(pieces, text, L"-");
  // Exactly one "-" is taken; text with a second dash fails.
  if (pieces.size() != 2) return false;
  std::vector<DisplayFormat> firstFormats, lastFormats;
  OperandAddress firstOperand, lastOperand;
  if (!BuildDisplayFormats(pieces[0], firstFormats, firstOperand)) return false;
  if (!BuildDisplayFormats(pieces[1], lastFormats, lastOperand)) return false;
  // front() has an element because BuildDisplayFormats succeeds only with formats.
  const OperandFields& first = firstFormats.front().Operand;
  const OperandFields& last = lastFormats.front().Operand;
  if (first.kind != last.kind || first.slot != last.slot || first.width != last.width || first.group != last.group) {
    return false;
  }
  int64_t step = 0;
  try {
    // A grouped operand steps by its group count × 4 + 4 bits (group 3 steps 16); any other
    // operand steps by its width in bits.
    step = firstOperand.groups != -1 ? static_cast<int64_t>(first.group) * 4 + 4 : WidthBits(first.width);
  } catch (const ExceptionError&) {
    return false;
  }
  // A step below 1 would never advance the loop.
  if (step < 1) return false;
  // Bit positions. With a 16-bit step, ends at byte 0 and byte 6 give positions 0, 16, 32 and 48,
  // which is four cells. Reversed ends are swapped.
  int64_t from = static_cast<int64_t>(first.byte) * 8 + first.bit;
  int64_t to = static_cast<int64_t>(last.byte) * 8 + last.bit;
  if (to < from) std::swap(from, to);

  std::vector<StatusRow>& rows = chart.GetPage(key);
  size_t index = start;
  for (int64_t position = from; position <= to && index < rows.size(); position += step, ++index) {
    std::vector<DisplayFormat> formats = MoveFormats(firstFormats, position);
    OperandAddress operand;
    std::wstring address;
    // A position without printable text is skipped but still uses up a cell, which is left as it
    // was.
    if (!PrintDisplayFormat(formats.front(), operand, address)) continue;
    StatusRow& row = rows[index];
    row.Value.clear();
    row.FormatIndex = 0;
    row.Address = std::move(address);
    row.Operand = std::move(operand);
    row.Formats = std::move(formats);
  }
  return true;
}

// The display format in the data type of the global symbol that the typed text names, or that
// the cell's address (shown as that symbol while symbolic addressing is on) has; -1 when there is
// none, or no format shows that type.
int SymbolTypeFormat(const std::wstring& typed, const std::wstring& address,
                     const std::vector<DisplayFormat>& formats) {
  // Looks the text up as typed, then the cell's address as a name (it may already be a symbol),
  // then the address as an address; the first hit decides.
  const SymbolTable& symbols = CurrentProject().Symbols;
  const VarEntry* symbol = FindCompleteSymbolByName(symbols, typed);
  if (symbol == nullptr) symbol = FindCompleteSymbolByName(symbols, address);
  if (symbol == nullptr) symbol = FindCompleteSymbolByAddress(symbols, address);
  if (symbol == nullptr) return -1;
  // Symbols and charts number the data types alike, BOOL 0 to REAL 10.
  for (size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].Type == symbol->Type) return static_cast<int>(i);
  }
  return -1;
}

// Half-open line and group ranges. Both must be non-empty and lie within the page.
bool IsBlockRange(const StatusChart& chart, int firstLine, int endLine, int firstGroup, int endGroup) {
  return firstLine >= 0 && firstLine < endLine && endLine <= chart.SizeItemRow && firstGroup >= 0 &&
         firstGroup < endGroup && endGroup <= chart.SizeItemColumn;
}

}  // namespace

// Zero when either dimension is not positive.
size_t StatusChartPageSize(const StatusChart& chart) {
  if (chart.SizeItemRow <= 0 || chart.SizeItemColumn <= 0) return 0;
  return static_cast<size_t>(chart.SizeItemRow) * static_cast<size_t>(chart.SizeItemColumn);
}

// ---- Lifecycle.

void ResetStatusChart(StatusChart& chart) {
  // Needs a project with a PLC type; otherwise it throws ExceptionLogicError.
  const Project& project = CurrentProject();
  if (project.Type == nullptr) throw ExceptionLogicError();
  ResetStatusChart(chart, project.Type->Description.StatusChart, project.Instructions.ReservedNames);
}

void ResetStatusChart(StatusChart& chart, const StatusChartSizes& sizes, const std::vector<std::wstring>& reservedNames) {
  // Starts from an empty chart, so earlier pages are dropped.
  chart = StatusChart();
  chart.SizePage = sizes.SizePage;
  chart.SizePageInit = sizes.SizePageInit;
  chart.SizeItemRow = sizes.SizeItemRow;
  chart.SizeItemColumn = sizes.SizeItemColumn;
  chart.ReservedNames = reservedNames;
  chart.TypeNames.assign(kChartTypeNames.begin(), kChartTypeNames.end());
  // The labels follow ForceState order (0 forced, 1 unforced, 2 unknown) in the language current
  // at reset; switching language later does not change them.
  if (CurrentLanguage() == kLanguageChinese) {
    chart.ForceLabels = {L"强制", L"未强制", L"未知"};
  } else {
    chart.ForceLabels = {L"Forced", L"Unforced", L"Unknown"};
  }
  const size_t cells = StatusChartPageSize(chart);
  // Builds only reference pages, keys 0 to SizePage-1, each with a full page of blank cells.
  for (int key = 0; key < chart.SizePage; ++key) {
    TablePage<StatusRow> page;
    page.Name = DefaultTablePageName(kStatusChartPagePrefix, key);
    page.Address = DefaultTablePageAddress(kStatusChartPagePrefix, key);
    page.Rows.resize(cells);
    chart.Reference.insert_or_assign(key, std::move(page));
  }
}

void FillDefaultStatusCharts(StatusChart& chart) {
  // Refreshes after filling, so cells whose address no longer builds are blanked.
  FillDefaultTablePages(chart, chart.SizePageInit);
  RefreshStatusRows(chart);
}

void NormalizeStatusChart(StatusChart& chart) {
  // Page matching has a side effect: it resizes the rows of each page it accepts.
  NormalizeTablePages(chart, [](StatusChart& c, int key) { return StatusChartPageMatchesReference(c, key); });
  RefreshStatusRows(chart);
}

bool StatusChartPageMatchesReference(StatusChart& chart, int key) {
  if (!TablePageTitlesFit(chart, key)) return false;
  // Truncates extra cells or pads with blank ones, so CellIndex bounds agree with the chart sizes.
  chart.GetPage(key).resize(StatusChartPageSize(chart));
  return true;
}

// Rebuilds each working cell from its stored address and format index. It blanks the cell when the
// address no longer builds, the index is past the new formats, or the selected format cannot be
// printed. Value and FormatIndex are kept.
void RefreshStatusRows(StatusChart& chart) {
  for (auto& [key, page] : chart.Working) {
    for (StatusRow& row : page.Rows) {
      if (row.Address.empty()) {
        Blank(row);
        continue;
      }
      std::vector<DisplayFormat> formats;
      OperandAddress scanned;
      if (!BuildDisplayFormats(row.Address, formats, scanned) || row.FormatIndex < 0 ||
          static_cast<size_t>(row.FormatIndex) >= formats.size()) {
        Blank(row);
        continue;
      }
      OperandAddress operand;
      std::wstring address;
      // Prints with the selected format rather than the first, so the address shown follows the
      // chosen width.
      if (!PrintDisplayFormat(formats[static_cast<size_t>(row.FormatIndex)], operand, address)) {
        Blank(row);
        continue;
      }
      row.Address = std::move(address);
      row.Operand = std::move(operand);
      row.Formats = std::move(formats);
    }
  }
}

// ---- Pages.

int AddStatusChartFromReference(StatusChart& chart, int key) { return AddTablePageFromReference(chart, key); }
int AddFirstFreeStatusChart(StatusChart& chart) { return AddFirstFreeTablePage(chart); }
int RemoveStatusChart(StatusChart& chart, int key) { return RemoveTablePage(chart, key); }
void PruneStatusCharts(StatusChart& chart) { PruneTablePages(chart); }
const std::vector<StatusRow>& GetStatusChartPage(const StatusChart& chart, int key) { return chart.GetPage(key); }

// ---- Cells.

const std::wstring& GetChartAddress(const StatusChart& chart, int key, int line, int group) {
  return CellAt(chart, key, line, group).Address;
}

// False means nothing changed: the text equals the current address, or it could not be built, in
// which case the cell stays as it was.
bool SetChartAddress(StatusChart& chart, int key, int line, int group, const std::wstring& text) {
  const size_t index = CellIndex(chart, key, line, group);
  StatusRow& row = chart.GetPage(key)[index];
  if (text == row.Address) return false;
  if (text.empty()) {
    Blank(row);
    return true;
  }
  // Any "-" makes the text a range, which is written from this cell onward.
  if (text.find(L'-') != std::wstring::npos) return SetChartRange(chart, key, index, text);

  std::vector<DisplayFormat> formats;
  OperandAddress scanned;
  if (!BuildDisplayFormats(text, formats, scanned)) return false;
  OperandAddress operand;
  std::wstring address;
  if (!PrintDisplayFormat(formats.front(), operand, address)) return false;
  // An operand a global symbol names is shown in the symbol's data type; a double word of M memory
  // first as a REAL; every other operand in its first type.
  int selected = operand.prefix == L"MD" && formats.size() > 3 ? 3 : 0;
  if (const int typed = SymbolTypeFormat(text, address, formats); typed >= 0) selected = typed;
  row.Value.clear();
  row.FormatIndex = selected;
  row.Address = std::move(address);
  row.Operand = std::move(operand);
  row.Formats = std::move(formats);
  return true;
}

int GetChartFormatIndex(const StatusChart& chart, int key, int line, int group) {
  return CellAt(chart, key, line, group).FormatIndex;
}

// Refused when the index is unchanged, the cell is empty or has index -1, or the index is outside
// its formats.
bool SetChartFormatIndex(StatusChart& chart, int key, int line, int group, int index) {
  StatusRow& row = CellAt(chart, key, line, group);
  if (index == row.FormatIndex || row.FormatIndex == -1 || row.Address.empty()) return false;
  if (index < 0 || static_cast<size_t>(index) >= row.Formats.size()) return false;
  row.FormatIndex = index;
  return true;
}

// Names run parallel to the cell's formats, so name n is format index n; paste relies on this.
std::vector<std::wstring> GetChartFormatNames(const StatusChart& chart, int key, int line, int group) {
  const StatusRow& row = CellAt(chart, key, line, group);
  std::vector<std::wstring> names;
  if (row.Address.empty()) return names;
  for (const DisplayFormat& format : row.Formats) names.push_back(TypeName(chart, format.Type));
  return names;
}

std::wstring GetChartValueText(StatusChart& chart, int key, int line, int group) {
  StatusRow& row = CellAt(chart, key, line, group);
  // Cleared first, so an empty cell also ends with an empty value.
  row.Value.clear();
  const DisplayFormat* format = SelectedFormat(row);
  if (format == nullptr) return std::wstring();
  OnlineCacheSnapshot snapshot = TakeCurrentOnlineSnapshot();
  std::wstring text;
  ReadCachedValueText(snapshot, format->Operand, row.Operand.groups != -1, format->Type, text);
  // Stamping the request keeps the monitor polling this cell.
  StampCurrentOnlineRequests(snapshot);
  row.Value = text;
  return text;
}

// True means the cell has a format to write; `*started` (when given) tells whether a write job
// began.
bool WriteChartValue(StatusChart& chart, int key, int line, int group, const std::wstring& text, bool* started) {
  const DisplayFormat* format = SelectedFormat(CellAt(chart, key, line, group));
  if (format == nullptr) return false;
  const bool writing = WriteValue(*format, text);
  if (started != nullptr) *started = writing;
  return true;
}

int GetChartForceState(StatusChart& chart, int key, int line, int group) {
  StatusRow& row = CellAt(chart, key, line, group);
  row.ForceState = -1;
  const DisplayFormat* format = SelectedFormat(row);
  if (format == nullptr) return -1;
  if (!IsForceable(format->Operand)) return -1;
  // Maps cache flag 1 to 0 (forced), 2 to 1 (unforced), and anything else to 2 (unknown), which
  // are the ForceLabels indexes. The result is also stored in ForceState.
  switch (ReadForceFlag(TakeCurrentOnlineSnapshot(), format->Operand)) {
    case 1: row.ForceState = 0; break;
    case 2: row.ForceState = 1; break;
    default: row.ForceState = 2; break;
  }
  return row.ForceState;
}

bool SetChartForceState(StatusChart& chart, int key, int line, int group, int choice) {
  const StatusRow& row = CellAt(chart, key, line, group);
  if ((choice != 0 && choice != 1) || !CanForceChartCell(chart, key, line, group)) return false;
  // Choice 0 forces (flag 1) and choice 1 unforces (flag 2). SelectedFormat is not null here
  // because CanForceChartCell passed.
  WriteForce(SelectedFormat(row)->Operand, choice == 0 ? 1 : 2);
  return true;
}

bool CanForceChartCell(const StatusChart& chart, int key, int line, int group) {
  const DisplayFormat* format = SelectedFormat(CellAt(chart, key, line, group));
  // Uses IsForceWritableOperand, whereas force choices and states use IsForceable, so each
  // decision has its own test.
  return format != nullptr && IsForceWritableOperand(CurrentProject().Online, format->Operand);
}

// Lists each region name once. A region counts when bit 0 of byte 0 in its slot is force-writable.
std::vector<std::wstring> ListForceableAreas() {
  const Project& project = CurrentProject();
  std::vector<std::wstring> names;
  for (const MemoryRegion& region : project.MemoryAreas.Regions) {
    OperandFields bit{kKindValue, region.Slot, kWidthBit, 0, 0, 0, 0};
    if (!IsForceWritableOperand(project.Online, bit) ||
        std::find(names.begin(), names.end(), region.Name) != names.end()) {
      continue;
    }
    names.push_back(region.Name);
  }
  return names;
}

// Empty for a cell with no forceable selected format.
std::vector<std::wstring> GetChartForceChoices(const StatusChart& chart, int key, int line, int group) {
  const StatusRow& row = CellAt(chart, key, line, group);
  if (!IsForceableCell(row)) return {};
  return chart.ForceLabels;
}

// ---- Plain text.

int CopyChartRowsAsText(StatusChart& chart, int key, int firstLine, int endLine, int firstGroup, int endGroup,
                        std::wstring& text) {
  // -1 and `text` untouched for an invalid block; 0 otherwise.
  if (!IsBlockRange(chart, firstLine, endLine, firstGroup, endGroup)) return -1;
  std::wstring out;
  for (int line = firstLine; line < endLine; ++line) {
    for (int group = firstGroup; group < endGroup; ++group) {
      if (group != firstGroup) out += L"\t";
      const StatusRow& row = CellAt(chart, key, line, group);
      const DisplayFormat* format = SelectedFormat(row);
      out += row.Address;
      out += L"\t";
      out += format == nullptr ? std::wstring() : TypeName(chart, format->Type);
      out += L"\t";
      // Reading the value and force state also refreshes the cell's stored Value and ForceState.
      out += GetChartValueText(chart, key, line, group);
      out += L"\t";
      out += ListText(chart.ForceLabels, GetChartForceState(chart, key, line, group));
    }
    out += L"\r\n";
  }
  text = std::move(out);
  return 0;
}

int CutChartRowsAsText(StatusChart& chart, int key, int firstLine, int endLine, int firstGroup, int endGroup,
                       std::wstring& text) {
  // Clears the block only after the copy succeeded; an empty address blanks each cell.
  if (CopyChartRowsAsText(chart, key, firstLine, endLine, firstGroup, endGroup, text) != 0) return -1;
  for (int line = firstLine; line < endLine; ++line) {
    for (int group = firstGroup; group < endGroup; ++group) SetChartAddress(chart, key, line, group, std::wstring());
  }
  return 0;
}

int PasteChartRowsFromText(StatusChart& chart, int key, int line, int group, const std::wstring& text) {
  // The anchor cell must lie on the page.
  if (line < 0 || line >= chart.SizeItemRow || group < 0 || group >= chart.SizeItemColumn) return -1;
  std::vector<std::wstring> pieces;
  SplitText(pieces, text, L"\r\n");
  // Drops the empty piece left by a final CRLF.
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::vector<std::wstring> fields;
    SplitText(fields, pieces[k], L"\t");
    // A line whose field count is not a multiple of 4 stops the paste with -1; cells from earlier
    // lines stay pasted.
    if (fields.size() % 4 != 0) return -1;
    const int64_t target = static_cast<int64_t>(line) + static_cast<int64_t>(k);
    // Lines below the last row are skipped, and cells past the last group are dropped.
    if (target >= chart.SizeItemRow) continue;
    for (size_t j = 0; j * 4 < fields.size(); ++j) {
      const int64_t cellGroup = static_cast<int64_t>(group) + static_cast<int64_t>(j);
      if (cellGroup >= chart.SizeItemColumn) break;
      const int targetLine = static_cast<int>(target);
      const int targetGroup = static_cast<int>(cellGroup);
      // Only the address and type fields are used; the value and force fields are ignored. An
      // empty address blanks the cell.
      SetChartAddress(chart, key, targetLine, targetGroup, fields[4 * j]);
      const std::vector<std::wstring> names = GetChartFormatNames(chart, key, targetLine, targetGroup);
      for (size_t n = 0; n < names.size(); ++n) {
        // When no type name matches, the format SetChartAddress picked stays.
        if (names[n] == fields[4 * j + 1]) {
          SetChartFormatIndex(chart, key, targetLine, targetGroup, static_cast<int>(n));
          break;
        }
      }
    }
  }
  return 0;
}

// ---- Symbolic addressing.

void ShowChartSymbols(StatusChart& chart) {
  const Project& project = CurrentProject();
  for (auto& [key, page] : chart.Working) {
    // Only working pages are rewritten; each address is passed to LookupOperandSymbol as a global
    // (kNoProgramUnit) lookup.
    for (StatusRow& row : page.Rows) LookupOperandSymbol(project.Symbols, row.Address, kNoProgramUnit);
  }
}

void ShowChartAddresses(StatusChart& chart) {
  const Project& project = CurrentProject();
  for (auto& [key, page] : chart.Working) {
    // The reverse of ShowChartSymbols: each address is passed to LookupSymbolName for the global
    // symbols.
    for (StatusRow& row : page.Rows) LookupSymbolName(row.Address, kNoProgramUnit, project.Symbols);
  }
}

// Gives at most `count` examples, one per region name: the first address of a region's first
// access. Constant and local areas, regions without value use or accesses, and addresses that do
// not build are skipped.
std::vector<std::wstring> ListChartAddressExamples(size_t count) {
  std::vector<std::wstring> examples;
  std::vector<std::wstring> regions;
  for (const MemoryRegion& region : CurrentProject().MemoryAreas.Regions) {
    if (examples.size() >= count) break;
    if (region.Area == kAreaConst || region.Area == kAreaLocal || (region.Use & kKindValue) == 0 ||
        region.Accesses.empty() || std::find(regions.begin(), regions.end(), region.Name) != regions.end()) {
      continue;
    }
    std::wstring first;
    std::wstring last;
    DescribeAccessRange(region, region.Accesses.front(), first, last);
    std::vector<DisplayFormat> formats;
    OperandAddress operand;
    if (first.empty() || !BuildDisplayFormats(first, formats, operand)) continue;
    regions.push_back(region.Name);
    examples.push_back(first);
  }
  return examples;
}

bool BuildDisplayFormats(const std::wstring& text, std::vector<DisplayFormat>& formats, OperandAddress& operand) {
  formats.clear();
  if (text.empty()) return false;
  const Project& project = CurrentProject();
  std::wstring address = text;
  // A global symbol name is turned into its address before scanning; text that names no symbol
  // goes on as typed.
  LookupSymbolName(address, kNoProgramUnit, project.Symbols);
  if (!ScanOperandText(address, operand)) return false;

  for (const FormatTypes& width : WidthFormats()) {
    OperandFields fields;
    if (!MatchFormat(width.Format, operand, fields)) continue;
    // In slots 2 and 3, any matching width other than a double word at a byte that is a multiple
    // of 4 fails the whole build. For example, a double word at byte 6 gives 6 % 4 = 2, so it is
    // refused.
    if (IsDoubleWordSlot(fields.slot) && !(fields.width == kWidthDword && fields.byte % 4 == 0)) {
      formats.clear();
      return false;
    }
    AppendFormats(width, fields, formats);
  }
  // Address-of and pointer formats are offered only to an operand that no width format matched.
  if (formats.empty()) {
    OperandFields fields;
    if (MatchFormat(AddressOfFormat().Format, operand, fields)) AppendFormats(AddressOfFormat(), fields, formats);
    if (MatchFormat(PointerFormat().Format, operand, fields)) AppendFormats(PointerFormat(), fields, formats);
  }
  return !formats.empty();
}

}  // namespace Brenno
