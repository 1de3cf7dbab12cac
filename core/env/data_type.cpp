/*
 * Looks up the type code tables. The range lookups take codes 0..9 and throw outside them; the
 * name lookups take 0..10 and give an empty text outside them.
 */
#include "core/env/data_type.h"

#include "core/env/exception_error.h"

namespace Brenno {

namespace {

// Indexed by type code, so the order must follow the DataType enum for the forward lookup and the
// reverse search alike.
const wchar_t* const kDataTypeWords[kDataTypeCount] = {
    L"Bit", L"Byte", L"Word", L"Dword", L"Sint", L"Int", L"Dint", L"Usint", L"Uint", L"Udint", L"Real",
};

const wchar_t* const kDataTypeTableNames[kDataTypeCount] = {
    L"BOOL", L"BYTE", L"WORD", L"DWORD", L"SINT", L"INT", L"DINT", L"USINT", L"UINT", L"UDINT", L"REAL",
};

}  // namespace

std::int64_t IntegerTypeMax(int type) {
  if (type < 0 || type >= kIntegerDataTypeCount) throw ExceptionLogicError();
  return IntegerTypeRangeTable[type].Maximum;
}

std::int64_t IntegerTypeMin(int type) {
  if (type < 0 || type >= kIntegerDataTypeCount) throw ExceptionLogicError();
  return IntegerTypeRangeTable[type].Minimum;
}

const wchar_t* DataTypeWord(int type) {
  if (type < 0 || type >= kDataTypeCount) return L"";
  return kDataTypeWords[type];
}

// A linear search over the eleven words in which the first exact match wins.
int DataTypeFromWord(const std::wstring& word) {
  for (int i = 0; i < kDataTypeCount; ++i) {
    if (word == kDataTypeWords[i]) return i;
  }
  return kDataTypeNone;
}

const wchar_t* DataTypeTableName(int type) {
  if (type < 0 || type >= kDataTypeCount) return L"";
  return kDataTypeTableNames[type];
}

}  // namespace Brenno
