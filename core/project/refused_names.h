// What a refusal says of an operand written as a name (neither a number nor an address of the PLC
// type, WrittenAsOperand) that its slot does not take. The name is looked up as the program looks
// it up, among the project's symbols and the page's local variables ("#name" among the local
// variables only), and the refusal says what stands in the way:
// - a name that names nothing: "LD S Sensor (Sensor is no address of this PLC and no symbol)";
// - "#name" where the page has no such variable: "LD bit #Aa (SBR_0 has no variable Aa)", the page
//   named as the program shows it;
// - a name the table marks invalid: "LD bit 电机 (the symbol name is not valid: ...)";
// - a local variable of a width the slot does not take: "MOV_W IN #Speed (#Speed is a DINT; MOV_W
//   takes a word here)";
// - a symbol or variable whose address the slot refuses: "LD S Sensor (Sensor stands for X400,
//   which is refused here; the operand takes X000 ~ X377)", with the reason the slot gives for the
//   address ("...: as a 16-bit operand, K1Y374 reaches Y400, past the end of Y000 ~ Y377"); where
//   the slot would take the address, what the symbol table refuses of it (another symbol has the
//   same address; the address is none of the symbol's data type);
// in the current language. The ladder cell and Compile All name a refused name alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/program/var_entry.h"

#include "core/env/instruction_records.h"
#include "core/env/operand_slot.h"

#include "core/program/edit_advice.h"

namespace Brenno {

class Project;
class ProgramBlock;
struct Network;

// Where a row of a unit's variable table stands, for a table that shows no row numbers: "the 2nd
// TEMP row", "第 2 个 TEMP 行"; with the unit, "the 2nd TEMP row of MAIN", "MAIN 的第 2 个 TEMP 行".
std::wstring LocalRowPlace(const Project& project, int pageKey, const std::vector<VarEntry>& locals, std::size_t row,
                           bool withUnit);

// What a statement-list edit of the network of that number (of the unit with the key) says of the
// lines it left that no instruction reads, and of the operands it left refused until joined or
// written again (OperandBindingKind::Altered, Unsure, Piece): which, and why ("NETWORK 0: line 2
// "MOVW  #A" is no instruction ...; #A refused: it is a part of #Aa ..."). Empty when the edit left
// none that were not there before.
std::wstring DescribeEditRefusedOperands(const Project& project, int pageKey, const Network& before,
                                        const Network& after, int network);

// Of the operands a paste from elsewhere (another program unit or project, `origin`) brought as
// they showed into the unit with the key, those written as the name of a variable of the unit's
// own ("#Aa", "&#Aa") that the unit has no row of: a group for TextPastedForeign, empty when none.
PastedForeign FindPastedNamesOfNoVariable(const ProgramBlock& program, int key, ForeignOrigin origin,
                                          const std::vector<std::wstring>& operands);

// The refusal of the operand `written` (as typed, "&" or "*" in front kept) of operand slot
// `index` of the instruction on the page with the key (-1: none), its whole line
// ("LD S Sensor (...)"); `context` holds the instruction's operands with the names the program
// resolves replaced by their addresses. Empty when the text is written as an operand of the PLC
// type: the slot's refusal (DescribeRefusedOperand) names it.
std::wstring DescribeRefusedName(const Project& project, int pageKey, const std::wstring& instruction,
                                 const OperandDef& slot, std::size_t index, const std::wstring& written,
                                 const RefusalContext& context);

}  // namespace Brenno
