#include "core/env/clipboard.h"

#include <atomic>

namespace Brenno {

namespace {
std::atomic<ClipboardService*> g_clipboard{nullptr};
}  // namespace

ClipboardPut ClipboardPut::OfBlock(std::vector<uint8_t> block) {
  ClipboardPut put;
  put.block_ = std::make_shared<const std::vector<uint8_t>>(std::move(block));
  return put;
}

ClipboardPut ClipboardPut::OfText(std::wstring text) {
  ClipboardPut put;
  put.text_ = std::make_shared<const std::wstring>(std::move(text));
  return put;
}

bool ClipboardPut::Holds(const std::vector<uint8_t>& block) const { return block_ != nullptr && *block_ == block; }

bool ClipboardPut::Holds(const std::wstring& text) const { return text_ != nullptr && *text_ == text; }

void InstallClipboardService(ClipboardService* service) { g_clipboard.store(service); }

ClipboardService* InstalledClipboardService() { return g_clipboard.load(); }

}  // namespace Brenno
