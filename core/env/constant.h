// Constant operands: integers written in radix 8, 10 or 16 (the radix prefixes and the default
// radix come from the PLC type's memory map) or reals, typed by a DataType, and in FxMode PLC
// types an index-register suffix (K10Z1, K10V). Validation with the canonical form, conversion to
// the 32-bit value the binary image stores and back, and the range text of a data type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/env/memory_area_manager.h"

namespace Brenno {

// Hexadecimal digit count of each data type 0..10; octal texts take twice as many digits.
inline constexpr int ConstantDigitTable[11] = {1, 2, 4, 8, 2, 4, 8, 2, 4, 8, 8};

struct ConstantOperand {
  uint32_t value = 0;  // integer types in the low bits, Real as IEEE float bits
  int index = -1;      // -1 none, 0..7 Z0..Z7, 8..15 V0..V7

  bool operator==(const ConstantOperand&) const = default;
};

// True when the text is a constant of the type; the text is then replaced by its canonical form
// (16#ff as a Word gives 16#00FF; 0100 as a Dint with default radix 10 gives 100). The whole text
// must be the number: "16#1g" is refused. A byte, word or double word also takes a negative
// number as its two's complement (-1 in a Word is 16#FFFF), and a signed type written in radix 8 or
// 16 is read as a bit pattern of its width (16#FFFF as an Int is -1); a negative value in radix 8
// or 16 is written as that bit pattern (16#-1 as a Sint gives 16#FF). A type outside 0..10 throws
// ExceptionLogicError.
bool CheckConstantText(const MemoryAreaManager& manager, std::wstring& text, int dataType);

// The same reading; stores the low 32 bits of the value (Real: the float's bits).
bool ParseConstantValue(const MemoryAreaManager& manager, uint32_t& value, int dataType, const std::wstring& text);

// The display text of a value: Byte, Word, Dword in hexadecimal with Prefix16, the other integer
// types in decimal (with Prefix10 unless the default radix is 10), Real in general form.
bool FormatConstantValue(int dataType, const MemoryAreaManager& manager, uint32_t value, std::wstring& text);

// The same three with the index-register suffix, which exists only when FxMode is not 0.
bool CheckConstantOperand(const MemoryAreaManager& manager, int dataType, std::wstring& text);
bool ParseConstantOperand(ConstantOperand& operand, const MemoryAreaManager& manager, int dataType,
                          const std::wstring& text);
bool FormatConstantOperand(const MemoryAreaManager& manager, const ConstantOperand& operand, int dataType,
                           std::wstring& text);

// "minimum ~ maximum" of the type ("-128 ~ 127", "16#00 ~ 16#FF", "REAL"), also stored in text.
// A type outside 0..10 throws ExceptionFormatError.
std::wstring FormatTypeRangeText(const MemoryAreaManager& manager, std::wstring& text, int dataType);

// ---- What a refusal of a constant text names.

// The radix the text is written in: 8, 10 or 16 by its prefix, else the map's default radix, when
// what follows is a number of that radix (a sign, then digits; an index suffix aside); 0 for any
// other text, a bare number on a map without a default radix among them.
int ConstantTextRadix(const MemoryAreaManager& manager, const std::wstring& text);

// The radix in which a refusal names the values of an integer type for a text written in
// `radix` (ConstantTextRadix): a signed type in decimal, where its values read as they are;
// another type in the radix written, and for a text written in none in the radix the type is
// shown in (hexadecimal for Byte, Word and Dword, else decimal).
int RefusalRadix(int dataType, int radix);

// A value of an integer type written in a radix as the type's values are named: the radix prefix
// unless the radix is the map's default, the type's digit count in radix 8 and 16 (a negative
// value there as its bit pattern), a decimal value with its sign.
std::wstring FormatIntegerInRadix(const MemoryAreaManager& manager, int dataType, int64_t value, int radix);

// The values the type takes, named in the radix RefusalRadix gives for the text, so that every
// value inside the range is taken as the text is written: "-32768 ~ 65535" for a Word written in
// decimal (a negative number is its two's complement), "16#0000 ~ 16#FFFF" written in
// hexadecimal, the range text of the type for a text written in no radix; for a Real the finite
// values ("-3.4028235e+38 ~ 3.4028235e+38"). A type outside 0..10 throws ExceptionFormatError.
std::wstring TakenRangeText(const MemoryAreaManager& manager, int dataType, const std::wstring& text);

// How to type a bare decimal number on a map whose constants all carry a prefix (FX writes K50
// and H32): ": write K50 (constants are written with K, hexadecimal ones with H)" in the user's
// language, when `takes` takes the text with the decimal prefix in front; empty for any other
// text or map.
std::wstring PrefixAdvice(const MemoryAreaManager& manager, const std::wstring& text,
                          const std::function<bool(const std::wstring&)>& takes);

}  // namespace Brenno
