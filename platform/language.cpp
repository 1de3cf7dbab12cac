/*
 * Holds one language number per process in an atomic, and maps it to and from the exact
 * command-line texts "--language=en" and "--language=zh".
 */
#include "platform/language.h"

#include <atomic>

namespace platform {

namespace {
// Written during start-up before any worker thread exists, read everywhere afterwards.
std::atomic<int> g_language{kLanguageEnglish};
constexpr std::string_view kEnglishOption = "--language=en";
constexpr std::string_view kChineseOption = "--language=zh";
}  // namespace

int CurrentLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetCurrentLanguage(int language) { g_language.store(language, std::memory_order_relaxed); }

int LanguageOfOption(std::string_view option) {
  // Only an exact match counts: "--language=EN" or "--language=zh_CN" gives 0.
  if (option == kEnglishOption) return kLanguageEnglish;
  if (option == kChineseOption) return kLanguageChinese;
  return 0;
}

const char* LanguageOption(int language) {
  // Every value other than 2, 0 included, gives the English option. Both views cover string
  // literals, so data() points at text ended by a zero.
  return language == kLanguageChinese ? kChineseOption.data() : kEnglishOption.data();
}

}  // namespace platform
