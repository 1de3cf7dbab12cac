/*
 * Builds the default titles of reference pages, tests the form of a page or symbol name, and words
 * the fault of a row's address for the user.
 */
#include "core/project/paged_table.h"

#include <algorithm>
#include <locale>

#include "core/env/language.h"

namespace Brenno {

std::wstring TextRowAddressFault(const std::wstring& address, const std::wstring& type, bool ofType) {
  // An empty address is reported first, whatever ofType says; after that, ofType means the text is
  // of the type but repeated in another row.
  if (address.empty()) return PickText(L"no address", L"没有地址");
  if (ofType) return PickText(L"another row gives the same address", L"另一行使用同一地址");
  // The Chinese text puts the type after the address and 不是, so it is assembled here rather than
  // through PickText.
  if (CurrentLanguage() == kLanguageChinese) return address + L" 不是 " + type + L" 类型的地址";
  return address + L" is no " + type + L" address";
}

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
  // A name of ASCII characters only is checked with explicit ranges: "Motor_1" passes, and
  // "1Motor" fails on its first digit. Any non-ASCII character sends the whole name to the classic
  // locale's classification instead.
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
