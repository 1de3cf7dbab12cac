// The language a program of the workbench speaks, one value per process: 1 English, 2 Chinese.
// It starts at 1; each program fixes it at start-up (the workbench from its configuration file,
// the trend viewer from the language the workbench starts it with), and its texts pick their
// form by it.
#pragma once

#include <string_view>

namespace platform {

constexpr int kLanguageEnglish = 1;
constexpr int kLanguageChinese = 2;

int CurrentLanguage();
void SetCurrentLanguage(int language);

// The text for the current language (Chinese only for value 2).
inline const wchar_t* PickText(const wchar_t* english, const wchar_t* chinese) {
  return CurrentLanguage() == kLanguageChinese ? chinese : english;
}

// The language a command-line option names: "--language=en" (1) or "--language=zh" (2); 0 for
// any other text.
int LanguageOfOption(std::string_view option);
// The option that names the language: "--language=en" or "--language=zh".
const char* LanguageOption(int language);

}  // namespace platform
