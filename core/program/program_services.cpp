#include "core/program/program_services.h"

#include <utility>

#include "core/env/exception_error.h"

namespace Brenno {

namespace {
const ProgramServices* g_services = nullptr;
}  // namespace

void InstallProgramServices(const ProgramServices* services) { g_services = services; }

const ProgramServices* InstalledProgramServices() { return g_services; }

void OperandTextToAddress(const ProgramServices& services, std::wstring& text, int pageId) {
  const size_t mark = !text.empty() && (text.front() == L'&' || text.front() == L'*') ? 1 : 0;
  if (text.size() <= mark || text[mark] != L'#') {
    services.LookupSymbolNamePrefixed(text, pageId);
    return;
  }
  std::wstring address = text;
  if (services.LookupSymbolNamePrefixed(address, pageId)) text = std::move(address);
}

const ProgramServices& CurrentProgramServices() {
  if (g_services == nullptr) throw ExceptionLogicError();
  return *g_services;
}

}  // namespace Brenno
