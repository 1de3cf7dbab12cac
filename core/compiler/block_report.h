// The compile report's lines of the block compilers beside those of the program: the headings
// and page names of the data and system blocks, their error lines, and the size lines of every
// block (core/program/compile_report.h has the report and the program block's lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/env/operand_word.h"
#include "core/program/compile_report.h"

namespace Brenno {

class DataBlockTable;
class ProgramBlock;
class SystemBlockTable;

// "Compiling Data Block ..." / "正在编译数据块 ...".
void ReportCompilingDataBlock(CompileReport& report);
// "Compiling System Block ..." / "正在编译系统块 ...".
void ReportCompilingSystemBlock(CompileReport& report);
// Four blanks and "name (address)" of the page: of the working page, else of the reference page
// (a decoder names a page before storing it); four blanks alone for a key the table lacks.
void ReportDataPageName(CompileReport& report, const DataBlockTable& table, int key);
void ReportSystemPageName(CompileReport& report, const SystemBlockTable& table, int key);

// Error lines (the page named as above): each counts one error, then writes when printing
// "    " + "name (address)" + "    " + "Error" (or "错误") + " : " + the error's message.
void ReportDataPageError(const DataBlockTable& table, int key, const ExceptionError& error, CompileReport& report);
void ReportSystemPageError(const SystemBlockTable& table, int key, const ExceptionError& error,
                           CompileReport& report);

// Warning lines (written when printing; they count nothing), one per row of the data block that
// holds something but is not complete and so is left out of the image:
// "    " + "name (address)" + "    " + "Warning" (or "警告") + " : " + "row <n> (<address>) left out: "
// + why (ExplainIncompleteDataRow), rows counted from 1.
void ReportIncompleteDataRows(CompileReport& report, const DataBlockTable& table, int key);

// ---- Size lines (written when printing; they count nothing). The percentage is
// used x 100 / capacity with one decimal; a capacity of 0 or less gives no percentage part,
// since no share of it can be stated. A block (or a part of the program block) larger than its
// capacity is followed by a warning line (ReportWarningLine, counting nothing) titled with the
// block: "    Program Block    Warning : instructions: <used> Byte(s), more than the <capacity>
// Byte(s) the PLC holds; the block does not fit the PLC" / "    程序块    警告 : 指令：<used> 字节，
// 超过 PLC 可容纳的 <capacity> 字节；该块装不进 PLC"; the data and system blocks name no part.
// "Size of Data Block : <used> Byte(s) (<p>%)" / "数据块大小 : <used> 字节 (<p>%)".
void ReportDataBlockSize(int capacity, CompileReport& report, long long used);
// "Size of System Block : ..." / "系统块大小 : ...".
void ReportSystemBlockSize(int capacity, CompileReport& report, long long used);
// "Size of Program Block : <c> + <i> Byte(s) (<pc>% + <pi>%)" / "程序块大小 : ... 字节 ...".
void ReportProgramBlockSize(int constantCapacity, long long instructionBytes, CompileReport& report,
                            long long constantBytes, int instructionCapacity);
// The warning line of the program's constants alone, as ReportProgramBlockSize writes it under the
// size line; for a program block that did not compile (no size line) whose constant table, which
// keeps the constants of failed networks too, is past the capacity all the same.
void ReportProgramConstantsOverCapacity(int constantCapacity, CompileReport& report, long long constantBytes);

// The percentage text of a size line: "2.5"; empty for a capacity of 0 or less.
std::wstring FormatSizePercent(long long used, int capacity);

// ---- Where a decode failed, for the message of a caller whose report is silent (the upload).
// One text per failed page or network: "name (address)" of the page (of the working page, else of
// the reference page; the key alone, or a program unit's address, for a key the table lacks),
// for a network ", NETWORK <n>" / "，网络 <n>" with n its position among all networks of the page
// from 0, then ": " / "：" and the error's message.
using DecodeFailures = std::vector<std::wstring>;
std::wstring DecodedPageTitle(const DataBlockTable& table, int key);
std::wstring DecodedPageTitle(const SystemBlockTable& table, int key);
std::wstring DecodedPageTitle(const ProgramBlock& program, int key);
// Appends the text of the failure when `failures` is given; `network` -1 for the page itself.
void NoteDecodeFailure(DecodeFailures* failures, const std::wstring& page, int network, const ExceptionError& error);
// Appends the first ten texts to the error's message, each on a line of its own, and then how
// many more there are.
void AppendDecodeFailures(ExceptionError& error, const DecodeFailures& failures);

// ---- Words read back from a PLC: what a decoded text compiles to is compared with the word the
// PLC holds.
// The region of the slot; null for a slot the memory map does not have.
const MemoryRegion* RegionOfSlot(const MemoryAreaManager& manager, int slot);
// Whether two address fields name the same bytes of memory alike: the same fields, or another
// region over the same bytes (the data registers D4000 to D4095 lie in two regions, and earlier
// versions wrote them in the one that now keeps D0 to D3999). Every other field (the kind or the
// data type a data word keeps there, the width, the index register) must be the same.
bool SameAddress(const MemoryAreaManager& manager, OperandFields held, OperandFields compiled);

// A word as the failure texts write it: eight hexadecimal digits ("0000560D").
std::wstring HexWord(uint32_t word);
// The detail of words read from a PLC that their text does not give back: "OUT D M8000 cannot
// stand for the operand word 00000330 the PLC holds" / "OUT D M8000 无法表示 PLC 中的操作数字
// 00000330"; `english` and `chinese` name the words ("operand word", "操作数字").
std::wstring DescribeWordsNotReadBack(const std::wstring& text, const wchar_t* english, const wchar_t* chinese,
                                      const std::vector<uint32_t>& words);

}  // namespace Brenno
