// The viewer's language for one test, English again after it.
#pragma once

#include "platform/language.h"

namespace trendtest {

class ViewerLanguage {
 public:
  explicit ViewerLanguage(int language) { platform::SetCurrentLanguage(language); }
  ~ViewerLanguage() { platform::SetCurrentLanguage(platform::kLanguageEnglish); }
  ViewerLanguage(const ViewerLanguage&) = delete;
  ViewerLanguage& operator=(const ViewerLanguage&) = delete;
};

}  // namespace trendtest
