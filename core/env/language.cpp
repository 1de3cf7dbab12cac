#include "core/env/language.h"

#include "platform/language.h"

namespace Brenno {

// The value is the process's one, which the programs without the core read as well.
int CurrentLanguage() { return platform::CurrentLanguage(); }

void SetCurrentLanguage(int language) { platform::SetCurrentLanguage(language); }

}  // namespace Brenno
