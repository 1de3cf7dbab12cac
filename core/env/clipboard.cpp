#include "core/env/clipboard.h"

#include <atomic>
#include <functional>
#include <string_view>

namespace Brenno {

namespace {
std::atomic<ClipboardService*> g_clipboard{nullptr};
}  // namespace

ClipboardFingerprint FingerprintOfBlock(const std::vector<uint8_t>& block) {
  const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
  return {ClipboardFingerprint::Block, block.size(), std::hash<std::string_view>()(bytes)};
}

ClipboardFingerprint FingerprintOfText(const std::wstring& text) {
  return {ClipboardFingerprint::Text, text.size(), std::hash<std::wstring_view>()(text)};
}

void InstallClipboardService(ClipboardService* service) { g_clipboard.store(service); }

ClipboardService* InstalledClipboardService() { return g_clipboard.load(); }

}  // namespace Brenno
