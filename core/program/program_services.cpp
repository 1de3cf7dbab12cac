/*
 * Keeps the installed program services in one pointer shared by all callers; installing replaces
 * it, and the checked accessor throws rather than hand out null.
 */
#include "core/program/program_services.h"

#include "core/env/exception_error.h"

namespace Brenno {

namespace {
// Starts null, so CurrentProgramServices throws until services are installed.
const ProgramServices* g_programServices = nullptr;
}  // namespace

void InstallProgramServices(const ProgramServices* services) { g_programServices = services; }

const ProgramServices* InstalledProgramServices() { return g_programServices; }

const ProgramServices& CurrentProgramServices() {
  if (g_programServices == nullptr) throw ExceptionLogicError();
  return *g_programServices;
}

}  // namespace Brenno
