/*
 * Keeps one process-wide pointer to the installed online services and forwards each online request
 * to it, so callers need not carry the services. Each forwarding function loads the pointer at
 * call time. With nothing installed, a snapshot comes back default-built, stamping and breakpoint
 * writes do nothing, and both variable writes report false.
 */
#include "core/program/online_services.h"

#include <atomic>

namespace Brenno {

namespace {
std::atomic<const OnlineServices*> g_onlineServices{nullptr};
}  // namespace

// Passing nullptr uninstalls. Nothing here copies or frees the object, so it must stay alive while
// installed.
void InstallOnlineServices(const OnlineServices* services) { g_onlineServices.store(services); }

const OnlineServices* InstalledOnlineServices() { return g_onlineServices.load(); }

OnlineCacheSnapshot TakeCurrentOnlineSnapshot() {
  const OnlineServices* services = g_onlineServices.load();
  return services != nullptr ? services->TakeCurrentSnapshot() : OnlineCacheSnapshot();
}

void StampCurrentOnlineRequests(const OnlineCacheSnapshot& snapshot) {
  if (const OnlineServices* services = g_onlineServices.load()) services->StampCurrentRequests(snapshot);
}

void WriteDebugBreakPoint(const DebugRecord& record) {
  if (const OnlineServices* services = g_onlineServices.load()) services->WriteDebugBreakPoint(record);
}

bool WriteForcedVariable(OnlineCache& cache, const OperandFields& operand, uint8_t state) {
  const OnlineServices* services = g_onlineServices.load();
  return services != nullptr && services->WriteForcedVariable(cache, operand, state);
}

bool WriteVariable(OnlineCache& cache, const OperandFields& operand, const std::wstring& text, int dataType) {
  const OnlineServices* services = g_onlineServices.load();
  return services != nullptr && services->WriteVariable(cache, operand, text, dataType);
}

}  // namespace Brenno
