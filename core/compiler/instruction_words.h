// The instruction words of one program page: for each network a separator word (3 in FxMode 0,
// 4 in FxMode 1), then for each statement-list instruction a head word and one operand word per
// operand of its definition.
//
// Head word, FxMode 0: marker bits 0-3 (4, or 5 when bit 16 of the instruction code is set),
// variant bits 4-7, operand count bits 8-15, code bits 0-15 in bits 16-31.
// Head word, FxMode 1: marker bits 0-2 (5, or 6 for bit 16), operand count bits 3-5, code bits
// 0-15 in bits 16-31; no variant is stored.
//
// An operand word is the address as ParseOperandText packs it under the operand's format, or a
// reference into the image's constant table: an operand word of the memory map's constant
// region whose byte number is 4 x the constant's position, whose width is that of the format
// and whose index field holds the constant's index register (FxMode 1 only). The table holds
// every value once, in order of first use.
//
// The coders read the current project's instruction library and memory map.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_report.h"
#include "core/convert/converter_model.h"
#include "core/env/exception_error.h"
#include "core/program/network.h"

namespace Brenno {

class CompileReport;
class ProgramBlock;
class ProgramPage;
class StlDefinitionIndex;

// Separator word of the current layout.
uint32_t NetworkSeparatorWord(int fxMode);

// Where the program's constants first outgrew the constant table, the most constants an operand
// word can point at (16384 in FxMode 0, 2048 in FxMode 1): the page's key, the network's position
// and the operand as a refusal names it ("DMOV S K102048"); Network -1 while they fit. Networks
// counts the networks whose constants did not all fit.
struct ConstantTableOverflow {
  int Key = -1;
  int Network = -1;
  std::wstring Operand;
  int Networks = 0;
};

// A call of a subroutine the program does not hold (deleted, or moved to another number), a
// ladder call box by its name or a statement-list line by its mnemonic, throws
// ExceptionParseBinaryInstructionError: "the project has no subroutine SBR_0". The image would
// otherwise call a subroutine it does not hold.
void CheckCalledSubroutines(const ProgramBlock& program, const Network& network);

// Appends the words of the networks of the page with the key. Every network that fails (a
// ladder network, a line that matches no definition, an operand that compiles to nothing) is
// counted and reported once under the page's name and its position (a call of a subroutine the
// program does not hold among them, CheckCalledSubroutines), and the next network
// follows; the words of a failed network stay, so the caller must not use the page's words when
// any network failed. With `overflow`, a network whose constants do not all fit the table is
// neither counted nor reported but noted there, so that the caller can say once, when the whole
// program has added its constants, where the table overflowed and how many constants the program
// needs (ConstantTableFullError); the caller must not use the page's words either. A printing
// report also gets a warning line for each operand of a network that compiled which some earlier
// versions compiled otherwise: a double word whose text another definition of the code reads as
// one word (OUT C200, D10, the set value of a 32-bit counter, which they read from D10 alone).
// `explain`, when given, adds to the error of the network of that index what more the caller can
// say of it (what its ladder form lacks).
void EncodeNetworks(BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    const std::vector<Network>& networks, std::vector<uint32_t>& words,
                    ConstantTableOverflow* overflow = nullptr,
                    const std::function<std::wstring(std::size_t)>& explain = {});
// Appends the head and operand words of the elements, adding constants to the image's table.
// Throws ExceptionParseBinaryInstructionError for what does not compile, among them more
// operands than the head word's count field holds and a variant above 15. A constant past what
// the table holds is still added to it and its operand word is 0; the first such operand is named
// in `overflow` when given (where it holds nothing yet), else, once every element has added its
// constants, ConstantTableFullError names it and throws.
void EncodeInstructions(BinaryImage& image, const std::vector<StlElement>& elements, std::vector<uint32_t>& words,
                        std::wstring* overflow = nullptr);
// The refusal of a constant table that the program outgrew, with the operand where it overflowed
// and how many constants the program needs: "DMOV S K102048 (the constant table is full: it holds
// 2048 constants, the program needs 2200)" / "DMOV S K102048 (常数表已满：可容纳 2048 个常数，程序需要
// 2200 个)".
ExceptionParseBinaryInstructionError ConstantTableFullError(const std::wstring& operand, size_t needed);

// Replaces the page's networks by those decoded from the words and empties its undo history.
// A network that fails is counted and reported once (numbered by the networks decoded before
// it), noted in `failures` when given (numbered by its place in the words), and left out. The
// instructions are looked up in `definitions`, the index of the current library as it stands,
// which a decode of several pages builds once; without it the call builds its own.
void DecodeNetworks(const BinaryImage& image, CompileReport& report, const ProgramBlock& program, int key,
                    ProgramPage& page, const std::vector<uint32_t>& words, DecodeFailures* failures = nullptr,
                    const StlDefinitionIndex* definitions = nullptr);
// Appends one element per instruction of one network's words. An operand is read under its
// slot's format; an address the format does not admit is read as it was written only where
// earlier versions wrote it (the slot's earlier format, EarlierSlotFormat, and what the other
// definition of the code takes: a one-word data register as the set value of a 32-bit counter),
// and compiling then names the operand the instruction no longer takes. Every instruction read
// compiles back to its words (a constant by the number its reference reads), or compiling names
// the operand it refuses, whose text stands for the whole word: a word whose text compiles to
// another (digit groups on a bit, a register word between two Z registers, a constant reference
// of another width) is not read. Throws ExceptionParseBinaryInstructionError for a bad head
// word, an operand count above the words left, a code and count that name no definition, or an
// operand word that no definition of them reads back, naming the operand and why;
// ExceptionParseBinaryError for a constant position outside the table. The error's message ends
// with the words of the instruction that failed ("instruction words 0082001D 00000038 ...").
void DecodeInstructions(std::vector<StlElement>& elements, const std::vector<uint32_t>& constants,
                        const std::vector<uint32_t>& words);

// The format earlier versions compiled a slot with where it took more than the catalog's format
// now takes (an index register on the FX pulse outputs, a high-speed counter as the source of a
// CM3 real operation), by the FxMode, the instruction's name and the operand's name; null for
// every other slot. What that format admits is read from an uploaded image as it was written.
const wchar_t* EarlierSlotFormat(int fxMode, const std::wstring& instruction, const std::wstring& operand);

// Position of the value in the image's constant table, appended when absent.
int IndexOfValue(BinaryImage& image, uint32_t value);

}  // namespace Brenno
