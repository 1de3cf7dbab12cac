/*
 * Keeps the installed LinkUiServices in an atomic pointer that any thread may read. Installing
 * also hands it to the information output.
 */
#include "core/link/link_ui.h"

#include <atomic>

namespace Brenno {

namespace {
std::atomic<LinkUiServices*> g_linkUiServices{nullptr};
}  // namespace

void InstallLinkUiServices(LinkUiServices* services) {
  g_linkUiServices.store(services);
  InstallInformationOutput(services);
}

LinkUiServices* InstalledLinkUiServices() { return g_linkUiServices.load(); }

}  // namespace Brenno
