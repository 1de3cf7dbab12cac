// The system clipboard for the core, on the toolkit's clipboard: Unicode text, and the
// workbench's private block under the format "BRENNO". GUI thread only.
#pragma once

#include <QSettings>

#include "core/env/clipboard.h"
#include "core/project/clip_payload.h"

namespace Brenno {

class QtClipboardService : public ClipboardService {
 public:
  bool PutText(const std::wstring& text) override;
  std::optional<std::wstring> GetText() override;
  bool PutTextWithPayload(const std::wstring& text, const std::vector<uint8_t>& payload) override;
  std::optional<std::vector<uint8_t>> GetTextPayload() override;
  bool HasPrivateFormat() const override { return true; }
  bool PutPrivateBlock(const std::vector<uint8_t>& block) override;
  std::optional<std::vector<uint8_t>> GetPrivateBlock() override;
  bool PutPrivateBlockWithPayload(const std::vector<uint8_t>& block, const std::vector<uint8_t>& payload) override;
  std::optional<std::vector<uint8_t>> GetPrivateBlockPayload() override;
};

// The salt of what goes beside a copy (clip_payload.h), kept in the user's profile: made at random
// the first time, and made anew when the value kept is missing or damaged.
ClipSalt KeptClipSalt(QSettings& profile);

}  // namespace Brenno
