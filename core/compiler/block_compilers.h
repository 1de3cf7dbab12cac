// The six block compilers between the current project and a BinaryImage: the encoders compile
// the data blocks, system pages and program pages into an empty image (working on copies with
// every symbol turned back into its address: the project is never changed); the decoders
// rebuild them in the current project from an uploaded image. Callers run the three of one
// direction in the order data, system, program with one report, then judge the run by
// CompileReport::TotalErrors (not 0: the run failed and its result is discarded).
//
// Every compiler opens a section in the report, counts one error per failed page or network
// and writes one line for it, and writes the block's size line only when its section counted no
// error. A failure inside one page never leaves the compiler: the page is counted and left out
// and the next page follows, so every section is closed on the way out.
#pragma once

#include "core/compiler/binary_image.h"
#include "core/compiler/block_report.h"
#include "core/convert/program_view_switch.h"
#include "core/project/data_block_table.h"
#include "core/project/system_block_table.h"

namespace Brenno {

class CompileReport;

void EncodeDataBlocks(CompileReport& report, BinaryImage& image);
void EncodeSystemBlock(CompileReport& report, BinaryImage& image);
// Arguments of every page first; any argument failure stops before the networks. A page whose
// conversion to statement list or any network fails gets no instruction entry; a network that
// calls a subroutine the program does not hold fails ("the project has no subroutine SBR_0"),
// and a ladder network that fails with a call box out of step with its subroutine says what the
// box lacks and how Return on it mends it. A parameter row of a subroutine that holds a name but
// is left out of its interface (a name not valid or doubled, no room in the local memory) is an
// error of its page, whose networks are compiled all the same. Networks whose
// constants the constant table cannot hold are one error, written after the pages: where the
// table overflowed first and how many constants the program needs (ConstantTableFullError). When
// the networks counted errors the size line is left out, but a constant table past the PLC's
// capacity is still warned about (ReportProgramConstantsOverCapacity).
void EncodeProgramBlocks(CompileReport& report, BinaryImage& image);
// The same; `forms` also receives, by page key and network index, the statement-list form of
// every ladder network that converted (with its operands as addresses), for a switch of the
// program to statement list that follows before the program changes.
void EncodeProgramBlocks(CompileReport& report, BinaryImage& image, PreparedStlForms* forms);

// The decoders note each page or network that fails in `failures` when given (block_report.h),
// for a caller whose report is silent to say where.
void DecodeDataBlocks(CompileReport& report, const BinaryImage& image, DecodeFailures* failures = nullptr);
void DecodeSystemBlock(CompileReport& report, const BinaryImage& image, DecodeFailures* failures = nullptr);
// A page key of the instruction words that no reference unit of the PLC type knows is counted
// as a page error (its words cannot be placed anywhere).
void DecodeProgramBlocks(CompileReport& report, const BinaryImage& image, DecodeFailures* failures = nullptr);

// The rows become the working page of the key with the reference page's titles; the key, or -1
// (nothing stored) when the key is no reference page.
int StoreDataBlockPage(int key, const std::vector<DataRow>& rows, DataBlockTable& table);
// The same for a system page.
int StoreSystemPage(SystemBlockTable& table, const std::vector<uint8_t>& bytes, int key);

}  // namespace Brenno
