/*
 * Formats the lines the block compilers write into a CompileReport: progress lines, page names,
 * counted page errors, warnings for incomplete data rows, and size lines with their share of the
 * PLC type's capacity plus a warning when a block exceeds it. Progress, name, warning and size
 * lines are written only when report.Print is set, while errors go through CountError either way.
 * Decode failures are kept as text lines in a DecodeFailures list by NoteDecodeFailure, and
 * AppendDecodeFailures later adds them to one error. The last helpers compare operand addresses
 * across memory regions and print words as hex.
 */
#include "core/compiler/block_report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/program/program_block.h"
#include "core/project/data_block_table.h"
#include "core/project/system_block_table.h"

namespace Brenno {

namespace {

// Builds "Title : amount Byte(s) (percent)", leaving the parenthesis out when percent is empty,
// e.g. "Size of Data Block : 120 Byte(s) (12.5%)"; the caller supplies any "%" sign.
std::wstring SizeLine(const wchar_t* englishTitle, const wchar_t* chineseTitle, const std::wstring& amount,
                      const std::wstring& percent) {
  std::wstring line = std::wstring(PickText(englishTitle, chineseTitle)) + L" : " + amount +
                      PickText(L" Byte(s)", L" 字节");
  if (!percent.empty()) line += L" (" + percent + L")";
  return line;
}

// The failures an upload message lists; the rest are counted.
constexpr size_t kListedDecodeFailures = 10;

// Falls back to the bare key number when neither the working nor the reference page gives a title,
// so a failure note still names its page.
template <class Table>
std::wstring TitleOrKey(const Table& table, int key) {
  const std::wstring title = DescribeWorkingOrReferencePage(table, key);
  return title.empty() ? std::to_wstring(key) : title;
}

// The capacities of the PLC type bound nothing the compiler writes; a block past its capacity is
// said in a warning line under the size line, so that the report does not read as a success:
// "    Program Block    Warning : instructions: <used> Byte(s), more than the <capacity> Byte(s)
// the PLC holds; the block does not fit the PLC" (no part named for a block of one part).
void ReportOverCapacity(CompileReport& report, const wchar_t* englishBlock, const wchar_t* chineseBlock,
                        const std::wstring& part, long long used, int capacity) {
  // A capacity of zero or less means the type gives none (no type yields 0), so nothing is warned;
  // a block exactly at its capacity is not warned either.
  if (capacity <= 0 || used <= capacity) return;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring text = part.empty() ? std::wstring() : part + (chinese ? L"：" : L": ");
  text += chinese ? std::to_wstring(used) + L" 字节，超过 PLC 可容纳的 " + std::to_wstring(capacity) + L" 字节；该块装不进 PLC"
                  : std::to_wstring(used) + L" Byte(s), more than the " + std::to_wstring(capacity) +
                        L" Byte(s) the PLC holds; the block does not fit the PLC";
  report.WriteLine(ReportWarningLine(PickText(englishBlock, chineseBlock), text));
}

}  // namespace

// One decimal of used against capacity, with no "%" sign, e.g. used 300 and capacity 2048 give
// "14.6"; a value past 100 is printed as it is, and a capacity of zero or less gives an empty
// string so callers can drop the percentage.
std::wstring FormatSizePercent(long long used, int capacity) {
  if (capacity <= 0) return {};
  const float percent = static_cast<float>(static_cast<double>(used) * 100.0 / static_cast<double>(capacity));
  wchar_t text[64];
  std::swprintf(text, sizeof text / sizeof text[0], L"%.1f", static_cast<double>(percent));
  return text;
}

void ReportCompilingDataBlock(CompileReport& report) {
  report.WriteLine(PickText(L"Compiling Data Block ...", L"正在编译数据块 ..."));
}

void ReportCompilingSystemBlock(CompileReport& report) {
  report.WriteLine(PickText(L"Compiling System Block ...", L"正在编译系统块 ..."));
}

void ReportDataPageName(CompileReport& report, const DataBlockTable& table, int key) {
  report.WriteLine(IndentText(DescribeWorkingOrReferencePage(table, key)));
}

void ReportSystemPageName(CompileReport& report, const SystemBlockTable& table, int key) {
  report.WriteLine(IndentText(DescribeWorkingOrReferencePage(table, key)));
}

void ReportDataPageError(const DataBlockTable& table, int key, const ExceptionError& error, CompileReport& report) {
  report.CountError(DescribeWorkingOrReferencePage(table, key), error);
}

void ReportSystemPageError(const SystemBlockTable& table, int key, const ExceptionError& error,
                           CompileReport& report) {
  report.CountError(DescribeWorkingOrReferencePage(table, key), error);
}

// Only a printing report warns, and only for a page that has a working page; rows are numbered
// from 1, and a row whose explanation is empty counts as complete and is skipped.
void ReportIncompleteDataRows(CompileReport& report, const DataBlockTable& table, int key) {
  if (!report.Print || !table.HasWorkingPage(key)) return;
  const std::vector<DataRow>& rows = table.GetPage(key);
  const std::wstring title = DescribeWorkingOrReferencePage(table, key);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::wstring why = ExplainIncompleteDataRow(table, rows[i]);
    if (why.empty()) continue;
    const std::wstring row = std::to_wstring(i + 1);
    const std::wstring address = rows[i].Address.empty() ? std::wstring(PickText(L"no address", L"无地址")) : rows[i].Address;
    report.WriteLine(ReportWarningLine(
        title, CurrentLanguage() == kLanguageChinese ? L"第 " + row + L" 行（" + address + L"）未编译：" + why
                                                     : L"row " + row + L" (" + address + L") left out: " + why));
  }
}

// The "%" is appended only for a positive capacity, so without one the percent string stays empty
// and SizeLine leaves out the parenthesis.
void ReportDataBlockSize(int capacity, CompileReport& report, long long used) {
  if (!report.Print) return;
  report.WriteLine(SizeLine(L"Size of Data Block", L"数据块大小", std::to_wstring(used), FormatSizePercent(used, capacity) +
                                                                                           (capacity > 0 ? L"%" : L"")));
  ReportOverCapacity(report, L"Data Block", L"数据块", {}, used, capacity);
}

void ReportSystemBlockSize(int capacity, CompileReport& report, long long used) {
  if (!report.Print) return;
  report.WriteLine(SizeLine(L"Size of System Block", L"系统块大小", std::to_wstring(used),
                            FormatSizePercent(used, capacity) + (capacity > 0 ? L"%" : L"")));
  ReportOverCapacity(report, L"System Block", L"系统块", {}, used, capacity);
}

// The amount reads "constants + instructions", e.g. "12 + 340 Byte(s) (0.6% + 16.6%)"; a part
// without capacity shows "-" in its place, and with neither capacity the parenthesis is left out.
// The constants warning comes before the instructions warning.
void ReportProgramBlockSize(int constantCapacity, long long instructionBytes, CompileReport& report,
                            long long constantBytes, int instructionCapacity) {
  if (!report.Print) return;
  const std::wstring constantPercent = FormatSizePercent(constantBytes, constantCapacity);
  const std::wstring instructionPercent = FormatSizePercent(instructionBytes, instructionCapacity);
  std::wstring percent;
  if (!constantPercent.empty() || !instructionPercent.empty()) {
    percent = (constantPercent.empty() ? L"-" : constantPercent + L"%") + L" + " +
              (instructionPercent.empty() ? L"-" : instructionPercent + L"%");
  }
  report.WriteLine(SizeLine(L"Size of Program Block", L"程序块大小",
                            std::to_wstring(constantBytes) + L" + " + std::to_wstring(instructionBytes), percent));
  ReportProgramConstantsOverCapacity(constantCapacity, report, constantBytes);
  ReportOverCapacity(report, L"Program Block", L"程序块", PickText(L"instructions", L"指令"), instructionBytes,
                     instructionCapacity);
}

void ReportProgramConstantsOverCapacity(int constantCapacity, CompileReport& report, long long constantBytes) {
  if (!report.Print) return;
  ReportOverCapacity(report, L"Program Block", L"程序块", PickText(L"constants", L"常数"), constantBytes,
                     constantCapacity);
}

std::wstring DecodedPageTitle(const DataBlockTable& table, int key) { return TitleOrKey(table, key); }

std::wstring DecodedPageTitle(const SystemBlockTable& table, int key) { return TitleOrKey(table, key); }

// The interrupt table is asked first, then the subroutine table; a key neither knows is named by
// its unit address.
std::wstring DecodedPageTitle(const ProgramBlock& program, int key) {
  std::wstring title = DescribeWorkingOrReferencePage(program.InterruptTable, key);
  if (title.empty()) title = DescribeWorkingOrReferencePage(program.SubroutineTable, key);
  return title.empty() ? ProgramUnitAddress(key) : title;
}

// A network of -1 marks a failure of the whole page, written without a network number; otherwise
// the line reads "page, NETWORK n: message".
void NoteDecodeFailure(DecodeFailures* failures, const std::wstring& page, int network, const ExceptionError& error) {
  if (failures == nullptr) return;
  std::wstring text = page;
  if (network >= 0) text += PickText(L", NETWORK ", L"，网络 ") + std::to_wstring(network);
  failures->push_back(text + PickText(L": ", L"：") + error.Message());
}

// At most ten failures are listed, the rest only counted: thirteen failures give ten lines and
// then "and 3 more".
void AppendDecodeFailures(ExceptionError& error, const DecodeFailures& failures) {
  for (size_t i = 0; i < failures.size() && i < kListedDecodeFailures; ++i) error.AppendDetail(L"\r\n  " + failures[i]);
  if (failures.size() <= kListedDecodeFailures) return;
  const std::wstring more = std::to_wstring(failures.size() - kListedDecodeFailures);
  error.AppendDetail(CurrentLanguage() == kLanguageChinese ? L"\r\n  另有 " + more + L" 处错误"
                                                           : L"\r\n  and " + more + L" more");
}

// The first region whose slot matches, or nullptr when no region has that slot.
const MemoryRegion* RegionOfSlot(const MemoryAreaManager& manager, int slot) {
  const auto region = std::find_if(manager.Regions.begin(), manager.Regions.end(),
                                   [&](const MemoryRegion& r) { return r.Slot == slot; });
  return region != manager.Regions.end() ? &*region : nullptr;
}

// Two operands name the same place when both slots resolve to regions of one area and each
// region's begin plus its byte offset give the same sum, added in 64 bits so it cannot overflow.
// Held is a by-value copy: once its slot and byte are made equal to compiled's, the other fields
// decide. Example: region A begins at 0 and region B at 100 in the same area; held A byte 104 and
// compiled B byte 4 both give 104.
bool SameAddress(const MemoryAreaManager& manager, OperandFields held, OperandFields compiled) {
  const MemoryRegion* heldRegion = RegionOfSlot(manager, held.slot);
  const MemoryRegion* compiledRegion = RegionOfSlot(manager, compiled.slot);
  if (heldRegion == nullptr || compiledRegion == nullptr || heldRegion->Area != compiledRegion->Area ||
      int64_t{heldRegion->AreaBegin} + held.byte != int64_t{compiledRegion->AreaBegin} + compiled.byte) {
    return false;
  }
  held.slot = compiled.slot;
  held.byte = compiled.byte;
  return held == compiled;
}

// Eight uppercase hex digits, padded with zeros.
std::wstring HexWord(uint32_t word) {
  wchar_t hex[16];
  std::swprintf(hex, sizeof hex / sizeof hex[0], L"%08X", static_cast<unsigned>(word));
  return hex;
}

// Each word is appended as " XXXXXXXX" after the text, in the sentence of the current language.
std::wstring DescribeWordsNotReadBack(const std::wstring& text, const wchar_t* english, const wchar_t* chinese,
                                      const std::vector<uint32_t>& words) {
  std::wstring hex;
  for (const uint32_t word : words) hex += L" " + HexWord(word);
  if (CurrentLanguage() == kLanguageChinese) return text + L" 无法表示 PLC 中的" + chinese + hex;
  return text + L" cannot stand for the " + english + hex + L" the PLC holds";
}

}  // namespace Brenno
