// The option that tells a program of the workbench its language, read back as the language it
// names; any other text names none.
#include "platform/language.h"

#include <gtest/gtest.h>

namespace {

TEST(Language, TheOptionNamesTheLanguageBothWays) {
  for (const int language : {platform::kLanguageEnglish, platform::kLanguageChinese}) {
    EXPECT_EQ(platform::LanguageOfOption(platform::LanguageOption(language)), language);
  }
  EXPECT_STREQ(platform::LanguageOption(platform::kLanguageChinese), "--language=zh");
  for (const char* other : {"", "--language=", "--language=de", "--language=EN", "-language=en", "--language=en "}) {
    EXPECT_EQ(platform::LanguageOfOption(other), 0) << other;
  }
}

}  // namespace
