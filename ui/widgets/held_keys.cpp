/*
 * Records pressed keys and splits a run of held keys into the texts they type.
 */
#include "ui/widgets/held_keys.h"

namespace Brenno {

HeldKey HoldKey(const QKeyEvent& key, bool endsText) { return HeldKey{key.key(), key.modifiers(), key.text(), endsText}; }

std::vector<std::wstring> HeldTexts(const std::vector<HeldKey>& keys) {
  std::vector<std::wstring> texts(1);
  for (const HeldKey& key : keys) {
    if (key.EndsText) {
      texts.emplace_back();
    } else {
      texts.back() += key.Text.toStdWString();
    }
  }
  // Removes the empty texts left by leading or consecutive ending keys: [End, 'a', End, End]
  // builds {"", "a", "", ""} and gives {"a"}.
  std::erase(texts, std::wstring());
  return texts;
}

}  // namespace Brenno
