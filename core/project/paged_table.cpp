#include "core/project/paged_table.h"

#include <algorithm>
#include <locale>

namespace Brenno {

std::wstring DefaultTablePageName(std::wstring_view prefix, int key) {
  return std::wstring(prefix) + L"_" + std::to_wstring(key);
}

std::wstring DefaultTablePageAddress(std::wstring_view prefix, int key) {
  return std::wstring(prefix) + std::to_wstring(key);
}

bool IsWellFormedTableName(std::wstring_view name) {
  if (name.empty()) return false;
  // The letters of most names are ASCII, read without the locale.
  const auto ascii = [](wchar_t c) { return c < 0x80; };
  const auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  const auto alnum = [&](wchar_t c) { return digit(c) || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
  if (std::all_of(name.begin(), name.end(), ascii)) {
    return !digit(name.front()) && std::all_of(name.begin(), name.end(), [&](wchar_t c) { return c == L'_' || alnum(c); });
  }
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale::classic());
  if (ctype.is(std::ctype_base::digit, name.front())) return false;
  for (const wchar_t c : name) {
    if (c != L'_' && !ctype.is(std::ctype_base::alnum, c)) return false;
  }
  return true;
}

}  // namespace Brenno
