// An operand written in a slot of an instruction. A constant is read by the data type of the slot
// and limited further by the slot's ranges (a loop number 0 to 7, a port 0 or 1); an address
// must be one of the slot's format and, in the regions the slot's address ranges name, lie in
// one of them (TON takes T32 to T63 and T96 to T255). A count may depend on another operand of
// the instruction: S Q15.0, N sets at most the 8 bits left in the Q area; SFTL's n2 may not
// exceed its n1. The editors, the painters, the compiler and the instruction dialogs read slot
// operands through these, so that what the instruction does not take is refused everywhere
// alike, and name what it takes in the same words.
#pragma once

#include <string>
#include <vector>

#include "core/env/constant.h"
#include "core/env/instruction_library.h"
#include "core/env/instruction_records.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_address.h"
#include "core/env/operand_word.h"

namespace Brenno {

// True when the value (as the slot's data type holds it) lies in one of the slot's ranges;
// always true for a slot without ranges.
bool ConstantFitsSlot(const OperandDef& slot, uint32_t value);

// The value as the slot's data type reads it: sign-extended for the signed types, else unsigned
// in the type's width.
int64_t SlotTypedValue(const OperandDef& slot, uint32_t value);

// ParseConstantOperand with the slot's data type, then the slot's ranges.
bool ParseSlotConstant(ConstantOperand& operand, const MemoryAreaManager& manager, const OperandDef& slot,
                       const std::wstring& text);

// CheckConstantOperand with the slot's data type, then the slot's ranges: the text is made
// canonical only when the slot takes the value.
bool CheckSlotConstant(const MemoryAreaManager& manager, const OperandDef& slot, std::wstring& text);

// Whether an address that the slot's format admits at this region and access also lies in the
// slot's address ranges: its whole span (all bits of K4M8000, of a word) inside one range of the
// region. Addresses of regions no range names, pointers and address-of operands always do.
bool AddressFitsSlot(const OperandDef& slot, const MemoryRegion& region, const MemoryAccess& access,
                     const OperandFields& fields);

// MatchOperandTextWithFormat with the slot's format, then the slot's address ranges. A malformed
// format throws as MatchOperandTextWithFormat does.
bool MatchSlotAddress(const OperandDef& slot, const MemoryAreaManager& manager, const OperandAddress& address,
                      OperandFields& fields, const MemoryRegion** region = nullptr,
                      const MemoryAccess** access = nullptr);

// ParseOperandText with the slot's format, then the slot's address ranges.
bool ParseSlotAddress(const std::wstring& text, const MemoryAreaManager& manager, const OperandDef& slot,
                      OperandWord& word);

// The slot as it stands in one instruction whose operand texts (addresses, not symbols) are
// given in slot order: a count of bits (Counts) is limited to the bits from its start operand to
// the end of that operand's region or address range, a count limited by another (AtMost) to
// that operand's value. Where the other operand cannot be read the slot stays as it is.
OperandDef SlotInInstruction(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                             const std::vector<std::wstring>& texts, std::size_t index);

// The values a constant of the slot may take: "0 ~ 7" for a slot with a range, "-64 ~ -1, 1 ~ 64"
// for one with two, else the values of its data type (TakenRangeText). They are named in the
// radix a refusal of the text names them in (RefusalRadix): "16#01 ~ 16#04" for a text written
// in hexadecimal, as the data type shows values for a text written in none.
std::wstring SlotRangeText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text = {});

// The addresses the slot admits that are of the kind of the text and, where there are such, of
// its region name, written as the slot takes them (digit groups in a word of bits) and joined
// where they overlap or follow one another: "D0 ~ D7998, D8000 ~ D8254" for the refused D7999 of
// a 32-bit source, "T32 ~ T63, T96 ~ T255" for a timer of TON, "K4M0 ~ K4M3056, K4M8030 ~ K4M8044,
// K4M8070 ~ K4M8240" for an M of a word whose special relays are limited to some ranges. Empty
// when the slot admits no address.
std::wstring SlotAddressText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text);

// What a refused operand text should have been: the addresses the slot admits (SlotAddressText)
// when the text is written as an address of the PLC type (a region's name, then digits) or the
// slot takes no constant, else the values it takes (SlotRangeText).
std::wstring SlotTakesText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text);

// How a refusal names an operand of an instruction: the instruction, the operand's name (or
// "operand <n>", counted from 1, for one without) and the text as written ("" for none):
// "OUT K 50".
std::wstring NameRefusedOperand(const std::wstring& instruction, const OperandDef& slot, size_t index,
                                const std::wstring& text);

// The instruction a refused operand stands in, where its name has other definitions: its
// operands as written (addresses, not symbols), the slots of the definition they were read with
// and those of the name's other definitions, each in the order the instruction is written.
// `written` says of each slot of `chosen` whether the instruction writes its operand (SlotsWritten).
struct RefusalContext {
  std::vector<std::wstring> operands;
  std::vector<const OperandDef*> chosen;
  std::vector<std::vector<const OperandDef*>> others;
  std::vector<bool> written;
};
// The context of a statement-list instruction and of a ladder element (operands in the order the
// instruction is typed, LadSlotsInTypedOrder).
RefusalContext StlRefusalContext(const InstructionLibrary& library, const FunStlRecord& definition,
                                 const std::vector<std::wstring>& operands);
RefusalContext LadRefusalContext(const InstructionLibrary& library, const FunLadRecord& definition,
                                 const std::vector<std::wstring>& operands);
// A ladder definition's slots in the order its instruction is typed (LadOperandOrder).
std::vector<const OperandDef*> LadSlotsInTypedOrder(const InstructionLibrary& library, const FunLadRecord& definition);
// Whether the instruction writes the operand of each slot, in the order of `slots`: a slot of the
// ladder definition's outputs, or one the instruction reads and writes back (ReadWrite). A
// statement-list slot is written where the ladder definitions the conversion rules make of the
// instruction, else all ladder definitions, hold the same slot as an output and never as an input.
std::vector<bool> SlotsWritten(const FunLadRecord& definition, const std::vector<const OperandDef*>& slots);
std::vector<bool> SlotsWritten(const InstructionLibrary& library, const FunStlRecord& definition);

// What the slot takes, by its width: "a word", "a real"; in Chinese "字", "实数". Empty for a slot
// of a malformed format or of no width.
std::wstring SlotWidthText(const OperandDef& slot);

// The refused operand named with what it should have been (SlotTakesText) and, where the text
// lies inside what that names or comes near it, why it is refused:
// - an address that starts inside an area the slot takes but runs past its end, or past the end of
//   the address range it starts in: "DMOV S D7999 (D0 ~ D7998, D8000 ~ D8254): as a 32-bit
//   operand, D7999 reaches D8000, past the end of its area", "MOV D K4M8016 (...): as a 16-bit
//   operand, K4M8016 reaches M8020, past the end of M8015 ~ M8019"; a word or double word of bits
//   is read whole from its first bit, whatever digit groups it names, and the bits of the area
//   say where it ends: "MOV D K1Y374 (...): as a 16-bit operand, K1Y374 reaches Y400, past the end
//   of Y000 ~ Y377";
// - an index register the type does not have: ": Z8 is no index register (Z0 ~ Z7, V0 ~ V7)";
// - digit groups or an index register the slot does not take as written: "OUT D K1Y000 (Y000 ~
//   Y377): write Y000 (no digit groups here)", ": write T0 (no index register here)";
// - the operand a longer definition of the name takes after the last one typed: "OUT D T1 (...):
//   T1 needs K… or a register after it (OUT T1, K…)";
// - for a bare decimal number the slot takes with the decimal prefix, how to type it
//   (PrefixAdvice): "OUT K 50 (K1 ~ K32767): write K50 (...)".
// - an address-of operand where the slot takes none, what it is and what the slot takes: "MOVW
//   OUT &VB0: &VB0 is the address of VB0; OUT takes a word to write to", "MOVW IN &VB0 (16#0000 ~
//   16#FFFF): &VB0 is the address of VB0; IN takes a word value, not an address";
// - a word of the values no real constant holds, in a slot of real constants: "MOVR IN inf (...):
//   inf reads as the real constant infinity, which IN does not take".
// With a context, what the slot takes is what the same slot of the name's other definitions of
// the operand count takes beside it, where they take the other operands at least as well as the
// chosen one: "OUT D C256 (C0 ~ C255)" of the 16-bit and the 32-bit counter coil.
std::wstring DescribeRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                    const OperandDef& slot, size_t index, const std::wstring& text);
std::wstring DescribeRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                    const OperandDef& slot, size_t index, const std::wstring& text,
                                    const RefusalContext& context);
// The two parts of that refusal after the operand's name: what the slot takes ("D0 ~ D7998,
// D8000 ~ D8254", empty when it names nothing) and why, where it says why (": as a 32-bit operand,
// D7999 reaches D8000, past the end of its area"; empty otherwise).
struct OperandRefusal {
  std::wstring Takes;
  std::wstring Why;
};
OperandRefusal ExplainRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                     const OperandDef& slot, size_t index, const std::wstring& text,
                                     const RefusalContext& context);

// Whether a refusal reads the text as an operand of the PLC type rather than as a name: a number
// (or a text with a constant prefix), or an address as the PLC type writes it (a region's name and
// access, then digits; D0Z0 as well as D0Z, and D0Z8 with an index register the type does not
// have); in a slot of real constants also the words of the
// values no real constant holds (inf, nan), which are numbers there as -inf is. Any other text is
// a name: a symbol, a local variable ("#Speed"), or nothing the program knows.
bool WrittenAsOperand(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text);

// The interrupt routine the constant of an operand names, where the slot names one (ATCH INT):
// its number, or -1 for another slot or a text that is no constant of the slot.
int NamedInterruptRoutine(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text);
// The refusal of such an operand whose routine the program lacks: "ATCH INT 2 (the project has
// no interrupt routine INT2)".
std::wstring DescribeMissingInterruptRoutine(const std::wstring& instruction, const OperandDef& slot, size_t index,
                                             const std::wstring& text, int routine);

// FX program files (and the projects of earlier versions, whose FX constants were read unsigned)
// write a signed constant as the unsigned number of its bits: K65535 for K-1 in a 16-bit slot,
// K4294967295 for K-1 in a 32-bit one. Such a decimal constant of a signed slot of an FX type,
// beyond the type's maximum and below 2 to the power of its width, is rewritten as the signed
// number of the same bits (K-1), its index suffix kept, and true returned; a text that is not
// such a constant, or whose signed value the slot's range does not take (it then stays as it was
// written, to be refused as typed), is left alone.
bool SignedFormOfUnsigned(const MemoryAreaManager& manager, const OperandDef& slot, std::wstring& text);

// True when the slot takes the text as it stands: an operand of the slot's format, or a constant
// of its data type (whatever the slot's range).
bool SlotTakesOperand(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text);

// How many of the operands the definition's slots take (SlotTakesOperand), operands in the
// definition's order (a ladder definition's as OperandId, OperandIn, OperandOut).
size_t CountOperandsTaken(const FunStlRecord& def, const std::vector<std::wstring>& operands,
                          const MemoryAreaManager& manager);
size_t CountOperandsTaken(const FunLadRecord& def, const std::vector<std::wstring>& operands,
                          const MemoryAreaManager& manager);

// Of definitions that share a name and operand count (the FX timer and counter coil of the
// 16-bit devices and that of the 32-bit counters), the one the operands are written for: the one
// with the most operands of a kind its slots take (an address of a region the slot's format
// names, a number where it takes constants); of those, the one whose slots take the most of them
// (CountOperandsTaken), then the one with the most operands that at least start inside an area
// their slot takes (the 32-bit D7999, whose pair would reach D8000); the first of equals. A
// definition that takes them all is chosen; when none does, the refusal comes from the one that
// fits best and names the operand that fails there: OUT C255, D7999 is refused for its D7999, as
// the set value of the 32-bit counter, not for C255 as a 16-bit counter; OUT T256, K100000 for
// T256 as a timer. The only one when there is one, null when there is none. Symbols must have
// been replaced by their addresses.
const FunStlRecord* ChooseStlDefinition(const std::vector<const FunStlRecord*>& defs,
                                        const std::vector<std::wstring>& operands, const MemoryAreaManager& manager);
const FunLadRecord* ChooseLadDefinition(const std::vector<const FunLadRecord*>& defs,
                                        const std::vector<std::wstring>& operands, const MemoryAreaManager& manager);
// The same for ladder definitions with the operands in the order of the instruction, as a ladder
// cell takes them typed (each definition reads them in its own order, LadOperandOrder).
const FunLadRecord* ChooseTypedLadDefinition(const InstructionLibrary& library,
                                             const std::vector<const FunLadRecord*>& defs,
                                             const std::vector<std::wstring>& typed, const MemoryAreaManager& manager);

// The operand hint of the slot (DescribeOperandFormat) with the slot's address ranges in place of
// the whole regions they limit and the slot's constant ranges in place of the data type's.
bool DescribeOperandSlot(std::wstring& text, const OperandDef& slot, const MemoryAreaManager& manager,
                         const std::wstring& separator);

}  // namespace Brenno
