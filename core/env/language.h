// The process-wide language value (platform/language.h): 1 English, 2 Chinese. It is fixed by
// start-up from the configuration file, and every bilingual text of the workbench picks its form by
// it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/language.h"

namespace Brenno {

using platform::CurrentLanguage;
using platform::kLanguageChinese;
using platform::kLanguageEnglish;
using platform::PickText;
using platform::SetCurrentLanguage;

// An English word of a data type with its article: "a DINT", "an INT" (UINT, USINT and UDINT are
// read "you-int": a).
inline std::wstring WithArticle(const std::wstring& word) {
  const bool vowel = !word.empty() && std::wstring(L"AEIO").find(word.front()) != std::wstring::npos;
  return (vowel ? L"an " : L"a ") + word;
}

// What an instruction of that name takes, for a sentence: "NOT takes no operand", "LD takes 1
// operand", "MOV_W takes 2 operands" ("NOT 不需要操作数", "LD 需要 1 个操作数").
inline std::wstring TextTakesOperands(const std::wstring& name, std::size_t count) {
  if (CurrentLanguage() == kLanguageChinese) {
    return name + (count == 0 ? std::wstring(L" 不需要操作数") : L" 需要 " + std::to_wstring(count) + L" 个操作数");
  }
  if (count == 0) return name + L" takes no operand";
  return name + L" takes " + std::to_wstring(count) + (count == 1 ? L" operand" : L" operands");
}

// How many operands were typed, for a sentence: "1 was typed", "3 were typed" ("已输入 1 个").
inline std::wstring TextOperandsTyped(std::size_t count) {
  if (CurrentLanguage() == kLanguageChinese) return L"已输入 " + std::to_wstring(count) + L" 个";
  return std::to_wstring(count) + (count == 1 ? L" was typed" : L" were typed");
}

}  // namespace Brenno
